/*
 * Checks that a second desk, reading a business through the network client, gets the same answers
 * as the host that holds the file. A book is generated once for the suite, and each test copies
 * it, hosts the copy and opens a client to it. Every comparison turns a query's result into a
 * short text, once on the host's database and once through the desk, and expects equal texts. Two
 * empty answers would match as well, so the tests also check that the host's side has data.
 */
#include "base/localization/translate.h"
#include "business_generator.h"
#include "features/catalogue/catalogue_queries.h"
#include "features/dashboard/dashboard_queries.h"
#include "features/dashboard/journal_transactions_state.h"
#include "features/expenses/expenses_queries.h"
#include "features/gl/gl_queries.h"
#include "features/parties/accounts_list_queries.h"
#include "features/pos/pos_queries.h"
#include "features/purchases/purchases_list_queries.h"
#include "domain/reports/statement_queries.h"
#include "features/reports/reports_screens.h"
#include "features/reports/statements_state.h"
#include "features/sales/sales_list_queries.h"
#include "features/stock/stock_queries.h"
#include "features/users/staff_list_queries.h"
#include "live_test_host.h"
#include "platform/business_files/active_account.h"
#include "support/temp_folder.h"
#include "ui/state/report_tab_declaration.h"
#include "ui/state/report_tabs_state.h"
#include "ui/state/returns_list_state.h"

#include <functional>

namespace {

// The queries filter by tenant, so this has to equal the tenant the generator writes; with another
// value the reads would come back empty on both desks.
const QString kTenant = QStringLiteral("bench-tenant");

// What a read showed, in a few words: two databases that show the same book say the same.
using Read = std::function<QString(AppDatabase& db)>;

// Puts the shown count first, although it is the second argument: slice(60, 15) reads "15 of 60".
// The check for filled lists relies on this, since a page without rows then starts with "0 ".
QString slice(int total, qsizetype shown)
{
    return QStringLiteral("%1 of %2").arg(shown).arg(total);
}

QString cellText(const ReportCell& cell)
{
    // A figure contributes its text and its value to two decimals, so a difference smaller than
    // that does not show in the comparison.
    if (cell.isFigure())
        return cell.text + QString::number(cell.value, 'f', 2);
    return cell.kind == ReportCell::Kind::Date ? cell.date.toString(Qt::ISODate) : cell.text;
}

// Flattens a report into one line: tiles first, then the cells row by row, then the totals if
// there are any. Cell order is part of the text, so the same rows in another order count as a
// difference.
QString modelText(const ReportModel& model)
{
    QStringList cells;
    for (const ReportTile& tile : model.tiles)
        cells << tile.label + u'=' + cellText(tile.value);
    for (const ReportRow& row : model.rows())
        for (const ReportCell& cell : row.cells)
            cells << cellText(cell);
    if (model.totals())
        for (const ReportCell& cell : *model.totals())
            cells << cellText(cell);
    // The cells are appended after the counts are filled in; a percent sign in a cell is therefore
    // not taken for a placeholder.
    return QStringLiteral("%1 rows %2 tiles: ").arg(model.rows().size()).arg(model.tiles.size()) + cells.join(u'|');
}

// A generated book of every kind of document, hosted on 127.0.0.1 and opened by a second desk
// through the live client, as the business list opens one.
class SecondDeskTest : public TempFolderTest {
protected:
    // Generating the book is done once for the whole suite. Tests must not open this file
    // themselves: they work on copies, so it stays as generated.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>();
        GeneratorOptions options;
        options.invoices = 60;
        options.products = 12;
        options.parties = 8;
        options.path = s_folder->filePath(QStringLiteral("book.db"));
        options.password = QStringLiteral("pw");
        generateBusiness(options);
        // The report screens register their tabs as the application starts them.
        registerReportsScreens();
    }
    // Resetting the pointer deletes the temporary folder with the book in it, rather than leaving
    // that to static destruction at exit.
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        TempFolderTest::SetUp();
        const QString file = path(QStringLiteral("host.db"));
        // A copy of its own for each test keeps anything written while hosting it away from the
        // other tests.
        ASSERT_TRUE(QFile::copy(s_folder->filePath(QStringLiteral("book.db")), file));
        host = std::make_unique<LiveTestHost>(file);
        QString failure;
        desk = host->openClient(&failure);
        // Stops the test here with the client's error text, since the reads below dereference
        // desk.
        ASSERT_TRUE(desk) << failure.toStdString();
        now = QDateTime::currentDateTime();
        // A wide range, from 1 January three years back to the end of tomorrow: for a day in 2025
        // it starts on 1 January 2022. Both ends come from the single now taken above, so the two
        // desks are asked for the same period.
        from = QDateTime(QDate(now.date().year() - 3, 1, 1), QTime(0, 0));
        to = QDateTime(now.date().addDays(1), QTime(23, 59, 59));
        // The first user in the file stands in as the reader of reports and statements. It is
        // looked up on the host once, so both desks pass the same id.
        user = host->business()->call([](AppDatabase& db) {
            return db.customSelect(QStringLiteral("SELECT id FROM users ORDER BY rowid LIMIT 1")).scalar().toText();
        });
    }
    // The order matters: the client goes first, while its host is still running, and the host
    // last. The connected flag is static and would otherwise carry over into later tests in the
    // same process.
    void TearDown() override
    {
        desk.reset();
        ActiveAccount::setRemoteConnected(false);
        host.reset();
    }

    // The read on the second desk must not fail, and must show what it shows on the host; the
    // host's answer is returned.
    QString expectSameOnBothDesks(const QString& name, const Read& read)
    {
        SCOPED_TRACE(name.toStdString());
        // The host's read runs inside call(), with the database the business hands over, while the
        // desk's read is made directly on the client's AppDatabase from the test's own thread.
        const QString onHost = host->business()->call([&](AppDatabase& db) { return read(db); });
        // An exception on the desk becomes a failure under this read's name, so a loop over many
        // reads still goes on to the rest. A failure on the host is not caught here, as there
        // would be nothing to compare with.
        try {
            EXPECT_EQ(read(*desk), onHost);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "failed on the second desk: " << error.what();
        }
        return onHost;
    }

    // Every field comes from values fixed in SetUp, so calling this again within a test gives the
    // same period, user and time.
    ReportParams params() const
    {
        ReportParams p;
        p.from = from;
        p.to = to;
        p.tenant = kTenant;
        p.user = user;
        p.now = now;
        p.tr = [](const QString& key) { return kv::t(key); };
        return p;
    }

    // Shared by all tests of the suite and set before the first of them; the members below are
    // made anew for each test.
    static inline std::unique_ptr<QTemporaryDir> s_folder;
    std::unique_ptr<LiveTestHost> host;
    std::shared_ptr<AppDatabase> desk;
    QDateTime now;
    QDateTime from;
    QDateTime to;
    QString user;
};

TEST_F(SecondDeskTest, EveryRegisteredReportTabComputesOnTheSecondDeskAsOnTheHost)
{
    const QStringList screens = registeredReportScreens();
    // Without this check an empty registry would leave the loops below with nothing to compare.
    ASSERT_FALSE(screens.isEmpty());
    int tabs = 0;
    int withRows = 0;
    for (const QString& screen : screens) {
        for (const ReportTabSpec& tab : registeredReportTabs(screen)) {
            if (!tab.compute)
                continue; // the financial statements read their book below
            ++tabs;
            const ReportParams p = params();
            // A tab read a page at a time shows its figures with its first page.
            const auto shown = [&](AppDatabase& db) { return tab.paged() ? readReportFirstPage(tab, db, p, {}).model : tab.compute(db, p); };
            // The name joins screen and tab id, so a mismatch points to the tab at fault.
            expectSameOnBothDesks(screen + u'/' + tab.id, [&](AppDatabase& db) { return modelText(shown(db)); });
            // Computes the tab once more on the host just to see whether it has rows; tiles or
            // totals alone do not count.
            withRows += host->business()->call([&](AppDatabase& db) { return shown(db).rows().isEmpty() ? 0 : 1; });
        }
    }
    EXPECT_GT(tabs, 0);
    // The generated book fills most tabs: a desk that read nothing would not pass for the host.
    EXPECT_GT(withRows, tabs / 2) << withRows << " of " << tabs << " tabs have rows";
}

TEST_F(SecondDeskTest, TheFinancialStatementsAndTheirLedgerTabsReadOnTheSecondDeskAsOnTheHost)
{
    const StatementPeriod period{from, to};
    expectSameOnBothDesks(QStringLiteral("statements"), [&](AppDatabase& db) {
        const LoadedStatements loaded = loadStatements(db, kTenant, user, period, now);
        QStringList totals;
        // Debit and credit are written out for each account key, so a difference in one account
        // shows even where the sums agree.
        for (auto it = loaded.book.upToEnd.begin(); it != loaded.book.upToEnd.end(); ++it)
            totals << it.key() + QStringLiteral(" %1/%2").arg(it.value().debit).arg(it.value().credit);
        // Sorting removes the container's own iteration order from the text, which need not be the
        // same for two separately loaded books.
        totals.sort();
        return QStringLiteral("%1 accounts, %2 expense lines, partners %3/%4, biz %5: ")
                   .arg(loaded.book.accounts.size())
                   .arg(loaded.book.expenseTypeLines.size())
                   .arg(loaded.partners.withdrawals.size())
                   .arg(loaded.partners.distributions.size())
                   .arg(loaded.biz.name)
            + totals.join(u',');
    });
    expectSameOnBothDesks(QStringLiteral("ledger tabs"), [&](AppDatabase& db) {
        const TranslateFunction tr = [](const QString& k) { return kv::t(k); };
        // Loads the ledger as its tab does: a first page of 15 rows with the row count, then 15
        // more from row 15 on. The second read checks that the desk also pages past the start.
        const GeneralLedgerPage page = loadGeneralLedgerPage(db, kTenant, period, GeneralLedgerFilter{}, std::nullopt, 15, tr);
        const std::vector<GeneralLedgerRow> deeper = loadGeneralLedgerRowsAt(db, kTenant, period, GeneralLedgerFilter{}, 15, 15, tr);
        return QStringLiteral("%1 ledger rows (%2 on the first page, %3 on the second), %4 expenses, %5 exchange rows")
            .arg(page.rowCount)
            .arg(page.rows.size())
            .arg(deeper.size())
            .arg(loadExpenseRows(db, kTenant, period, std::nullopt, tr).size())
            .arg(loadFxGainLossRows(db, kTenant, period).size());
    });
    // Statements of an empty book would agree on both desks, so the book must hold journal entries
    // for the comparisons above to mean something.
    const int entries = host->business()->call([](AppDatabase& db) {
        return static_cast<int>(db.customSelect(QStringLiteral("SELECT count(*) FROM journal_entries")).scalar().toInt());
    });
    EXPECT_GT(entries, 0);
}

TEST_F(SecondDeskTest, EveryListReadsItsPagesOnTheSecondDeskAsOnTheHost)
{
    struct Case {
        const char* list;
        Read read;
        // True unless a case says otherwise. A false value only skips the check for rows; the two
        // desks are still compared.
        bool filled = true; // the generated book has rows for it
    };
    const auto returns = [](ReturnsKind kind) -> Read {
        // The kind is captured by value because the returned function is called later, after this
        // call and its argument are gone.
        return [kind](AppDatabase& db) {
            ReturnsListFilter filter;
            filter.kind = kind;
            filter.tenantId = kTenant;
            const ReturnsListPage read = loadReturnsPage(db, filter, 0);
            return slice(read.slice.total, read.slice.rows.size()) + QStringLiteral(", %1 returned").arg(read.returnedSum);
        };
    };
    const Case cases[] = {
        {"sales",
         [&](AppDatabase& db) {
             // The frame is read with its badge and counts, so the figures around the list are
             // compared along with the page.
             SalesFrameFilter filter;
             filter.list.tenantId = kTenant;
             filter.today = now.date();
             const SalesFramePage read = loadSalesFramePage(db, filter, 0);
             return slice(read.page.slice.total, read.page.slice.rows.size())
                 + QStringLiteral(", badge %1, %2 counted").arg(read.counts.badge).arg(read.counts.stats.count);
         }},
        {"purchases",
         [&](AppDatabase& db) {
             PurchasesListFilter filter;
             filter.tenantId = kTenant;
             const PurchasesFramePage read = loadPurchasesFramePage(db, filter, 0);
             return slice(read.page.slice.total, read.page.slice.rows.size())
                 + QStringLiteral(", %1 vendors").arg(read.vendors.size());
         }},
        {"sales returns", returns(ReturnsKind::sales)},
        {"purchase returns", returns(ReturnsKind::purchase)},
        {"expenses",
         [&](AppDatabase& db) {
             // Page 0 is the first page, as in the other paged lists here. The text keeps the
             // total and the number of rows, not their contents.
             ExpenseListFilter filter;
             filter.tenantId = kTenant;
             const ExpenseListPage read = loadExpenseListPage(db, filter, 0);
             return slice(read.slice.total, read.slice.rows.size()) + QStringLiteral(", %1 types").arg(read.types.size());
         }},
        {"expense types", [&](AppDatabase& db) { return QString::number(loadExpenseTypes(db, kTenant).size()); }},
        {"stock adjustments",
         [&](AppDatabase& db) {
             StockAdjustmentsFilter filter;
             filter.tenantId = kTenant;
             const StockAdjustmentsPage read = loadStockAdjustmentsPage(db, filter, 0);
             return slice(read.slice.total, read.slice.rows.size()) + QStringLiteral(", %1 net").arg(read.stats.netImpact);
         },
         false},
        {"staff",
         [&](AppDatabase& db) {
             StaffListFilter filter;
             filter.tenantId = kTenant;
             const StaffListPage read = loadStaffListPage(db, filter, 0);
             return slice(read.slice.total, read.slice.rows.size()) + QStringLiteral(", %1 users").arg(read.titleCount);
         }},
        {"accounts",
         [&](AppDatabase& db) {
             const AccountsPage read = accountsPage(db, kTenant, AccountsListQuery{});
             return slice(read.total, read.rows.size());
         }},
        {"products",
         [&](AppDatabase& db) {
             ProductListFilter filter;
             filter.tenantId = kTenant;
             const ProductListPage read = loadProductListPage(db, filter, 0, now);
             return slice(read.slice.total, read.slice.rows.size()) + QStringLiteral(", %1 prices").arg(read.prices.size());
         }},
        {"chart of accounts",
         [&](AppDatabase& db) {
             // Accounts and balances come from two separate queries, and both counts go into the
             // text; the check for rows looks at the first one, the accounts.
             return QStringLiteral("%1 accounts, %2 balances")
                 .arg(loadCoaAccounts(db, kTenant).size())
                 .arg(loadCoaBalances(db, kTenant).size());
         }},
        {"journal book",
         [&](AppDatabase& db) {
             const JournalBookPage read = loadJournalBookPage(db, kTenant, JournalBookFilter{}, 0);
             return slice(static_cast<int>(read.total), static_cast<qsizetype>(read.rows.size()));
         },
         false}, // it lists vouchers; the generated book's entries are all posted by documents
        {"dashboard",
         [&](AppDatabase& db) {
             // One text covers two reads, the journal totals and the product counts, so a
             // difference in either fails the case. Amounts are fixed to two decimals.
             JournalTransactionsRequest request;
             request.tenantId = kTenant;
             const JournalTransactions read = loadJournalTransactions(db, request, [](const QString& k) { return kv::t(k); });
             const DashboardProductCounts products = countDashboardProducts(db, kTenant);
             return QStringLiteral("%1 entries %2/%3, %4 products, %5 low")
                 .arg(read.entryCount)
                 .arg(read.debitTotal, 0, 'f', 2)
                 .arg(read.creditTotal, 0, 'f', 2)
                 .arg(products.products)
                 .arg(products.lowStock);
         }},
        {"till",
         [&](AppDatabase& db) {
             // Reads what the till offers for sale and the customers it can sell to, each as a
             // plain count.
             return QStringLiteral("%1 products, %2 customers")
                 .arg(tillProducts(db, kTenant).size())
                 .arg(tillAccounts(db, kTenant, QStringLiteral("customer"), false).size());
         }},
    };
    for (const Case& c : cases) {
        const QString onHost = expectSameOnBothDesks(QString::fromLatin1(c.list), c.read);
        if (c.filled) {
            // Looks at the leading number only: "0 of 0" and a bare "0" count as empty, while "10
            // of 60" passes because its zero is not the first character.
            EXPECT_FALSE(onHost.startsWith(QLatin1String("0 ")) || onHost == QLatin1String("0"))
                << c.list << ": " << onHost.toStdString();
        }
    }
}

} // namespace
