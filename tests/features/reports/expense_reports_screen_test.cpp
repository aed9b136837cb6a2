/*
 * Drives the expense reports screen as a user would and compares the rows, tiles and printed PDF
 * with a handful of vouchers written straight into the database. The screen reaches the outside
 * through an environment the fixture fills in: its database work is put in a queue and its print
 * previews are recorded. Nothing queued runs until deliver is called, so a test changes something,
 * delivers, and only then reads the screen. The working year is read from the fixture, and the
 * display currency from state shared by the whole process, which is cleared after each test.
 */
#include "features/reports/expense_reports_screen.h"

#include "print/pdf_read_back.h"
#include "support/business_file.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "print/pdf_fonts.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/report_currency.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_table.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kExpenseScreenTenant = QStringLiteral("t1");

// Noon by default keeps a voucher well inside its day, away from the midnights at which the
// periods begin and end.
QDateTime expenseDay(int month, int day, int hour = 12)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

// The expense reports over a real file: fuel and rent in March and April of the working year,
// one rent voucher of the year before; what waits for the worker runs when the test says.
class ExpenseReportsScreenTest : public BusinessFileTest {
protected:
    // The base comes first because it opens the file that the inserts below write to.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        PdfFonts::setAssetFolder(QStringLiteral(KESTROVAN_TEST_ASSET_DIR));
        rights.setPermissions(allPermissions());
        for (const auto& [id, name] : {std::pair{"fuel", "Fuel"}, std::pair{"rent", "Rent"}})
            db().customStatement(QStringLiteral("INSERT INTO expense_types (id, tenant_id, name_en, is_active) VALUES (?, ?, ?, 1)"),
                                 {QString::fromLatin1(id), kExpenseScreenTenant, QString::fromLatin1(name)});
        // Within 2026 fuel comes to 40 + 25.5 = 65.5 and rent to 300, together 365.5; by month,
        // March has 340 and April 25.5. The tests expect these sums, so a change here changes them
        // all. If the 999 of December 2025 slipped in, rent would read 1299.
        expense(QStringLiteral("e1"), QStringLiteral("fuel"), 40, expenseDay(3, 2));
        expense(QStringLiteral("e2"), QStringLiteral("rent"), 300, expenseDay(3, 5));
        expense(QStringLiteral("e3"), QStringLiteral("fuel"), 25.5, expenseDay(4, 9));
        expense(QStringLiteral("e4"), QStringLiteral("rent"), 999, QDateTime(QDate(2025, 12, 30), QTime(9, 0)));
        year.id = QStringLiteral("fy26");
        year.tenantId = kExpenseScreenTenant;
        year.name = QStringLiteral("2026");
        year.startDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        year.endDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
    }
    // Both currency values outlive the fixture, so a test that picks dollars would otherwise
    // change the amounts of the next one.
    void TearDown() override
    {
        currencyState().currencies().set(std::nullopt);
        reportCurrencyIdProvider().set(std::nullopt);
        BusinessFileTest::TearDown();
    }
    // Writes the row without going through a service. The date is stored as seconds since the
    // epoch, and the exchange rate of 1 leaves the amount as given.
    void expense(const QString& id, const QString& type, double amount, const QDateTime& when)
    {
        db().customStatement(QStringLiteral("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, "
                                            "exchange_rate_at_entry, expense_date) VALUES (?, ?, ?, ?, 'cash', 1, ?)"),
                             {id, kExpenseScreenTenant, type, amount, when.toSecsSinceEpoch()});
    }
    // The callbacks hold the fixture's address, so a screen opened with this environment must be
    // gone before the fixture is.
    ReportEnvironment environment()
    {
        ReportEnvironment env(SignedIn(QStringLiteral("u1"), kExpenseScreenTenant));
        env.permissions = &rights;
        env.navigate = [](const QString&) {};
        // The fixture owns the database, so the shared pointer gets a deleter that does nothing;
        // the default one would delete it when the screen lets go.
        env.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        // The year is copied at each call, so a test can change its dates before it opens the
        // screen.
        env.workingYear = [this] { return std::optional<FiscalYear>(year); };
        env.noReportingYear = [] { return false; };
        // Stands in for the worker: the job is only stored, with copies of its three callbacks,
        // since it runs after this call has returned.
        env.run = [this](QObject*, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                         ReportEnvironment::Failed failed) {
            pending.push_back([this, compute, done, failed] {
                std::any result;
                // Only the computing is guarded. If it throws, failed gets the message and done is
                // not called; an exception from done itself goes on to the test.
                try {
                    result = compute(db());
                } catch (const std::exception& error) {
                    failed(QString::fromUtf8(error.what()));
                    return;
                }
                done(std::move(result));
            });
        };
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        return env;
    }
    // Events are handled first because a change may reach the screen as a posted event that then
    // asks for work. The loop goes on until the queue is empty, since a finished job or the events
    // after it can add another.
    void deliver()
    {
        QCoreApplication::processEvents();
        while (!pending.empty()) {
            // The job is moved out and erased before it runs: it may add to the same vector, which
            // could move the elements while one of them is being executed.
            auto next = std::move(pending.front());
            pending.erase(pending.begin());
            next();
            QCoreApplication::processEvents();
        }
    }
    // The first load is delivered here, so the caller gets a screen that already shows its
    // figures.
    std::unique_ptr<ExpenseReportsScreen> open()
    {
        auto screen = std::make_unique<ExpenseReportsScreen>(environment());
        screen->resize(1366, 768);
        screen->show();
        deliver();
        return screen;
    }
    void showTab(ExpenseReportsScreen& screen, const char* id)
    {
        screen.selectTab(QString::fromLatin1(id));
        deliver();
    }
    // Follows the table's own list of shown rows, so the comparison covers their order as well as
    // their texts.
    static QList<QStringList> rowsOf(const ReportTable& table)
    {
        QList<QStringList> rows;
        for (int row : table.shownRows())
            rows << table.shownTexts(row);
        return rows;
    }

    // The environment points at this object, so the screen sees the fixture's rights rather than a
    // copy.
    PermissionState rights;
    FiscalYear year;
    std::vector<std::function<void()>> pending;
    std::vector<ReportPreviewRequest> previews;
};

TEST_F(ExpenseReportsScreenTest, BothTabsStartOnTheWorkingYearAndShareOnePeriod)
{
    auto screen = open();
    ASSERT_EQ(screen->tabCount(), 2);
    EXPECT_EQ(screen->state().from(), year.startDate) << "the working year is the start";
    ASSERT_EQ(screen->shownBody(0), QStringLiteral("table"));
    // The expected amounts are formatted with the view the screen's currency comes from, so the
    // test checks sums and order and not the format of money.
    const ReportCurrencyView view = reportCurrencyProvider().get();
    EXPECT_EQ(rowsOf(*screen->table(0)), (QList<QStringList>{{"Rent", "1", view.fmt(300)}, {"Fuel", "2", view.fmt(65.5)}}))
        << "the year before is left out; largest total first";
    EXPECT_EQ(screen->tiles(0), (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("totalExpenses")), view.fmt(365.5)}}));

    showTab(*screen, "expense_by_month");
    ASSERT_EQ(screen->shownBody(1), QStringLiteral("table"));
    EXPECT_EQ(rowsOf(*screen->table(1)), (QList<QStringList>{{"2026-04", "1", view.fmt(25.5)}, {"2026-03", "2", view.fmt(340)}}))
        << "newest month first";

    // A period chosen on one tab is the other's too.
    screen->changePeriod(QDateTime(QDate(2026, 3, 4), QTime(0, 0)), QDateTime(QDate(2026, 4, 30), QTime(0, 0)));
    deliver();
    // The period now begins on 4 March, so the fuel voucher of 2 March drops out: March falls from
    // 340 to 300 and fuel from 65.5 to 25.5, each with a count of 1.
    EXPECT_EQ(rowsOf(*screen->table(1)), (QList<QStringList>{{"2026-04", "1", view.fmt(25.5)}, {"2026-03", "1", view.fmt(300)}}));
    showTab(*screen, "expense_by_type");
    EXPECT_EQ(rowsOf(*screen->table(0)), (QList<QStringList>{{"Rent", "1", view.fmt(300)}, {"Fuel", "1", view.fmt(25.5)}}));
}

TEST_F(ExpenseReportsScreenTest, APeriodWithoutExpensesShowsTheEmptyTextAZeroTileAndNoPrint)
{
    // The dates have to change before open, because the screen takes its starting period from the
    // working year.
    year.startDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    year.endDate = QDateTime(QDate(2030, 12, 31), QTime(0, 0));
    auto screen = open();
    for (int tab = 0; tab < 2; ++tab) {
        screen->selectTab(screen->state().tabs()[tab].id);
        deliver();
        // An empty period is still shown as a table, with the message inside it, and not as
        // another kind of body.
        ASSERT_EQ(screen->shownBody(tab), QStringLiteral("table")) << tab;
        EXPECT_TRUE(screen->table(tab)->shownRows().isEmpty()) << tab;
        EXPECT_EQ(screen->table(tab)->emptyText(), kv::t(QStringLiteral("noDataForPeriod"))) << tab;
        EXPECT_FALSE(screen->printButton(tab)->isEnabled()) << tab;
    }
    EXPECT_EQ(screen->tiles(0),
              (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("totalExpenses")), reportCurrencyProvider().get().fmt(0)}}));
}

TEST_F(ExpenseReportsScreenTest, AHiddenCountStaysHiddenOnTheNextVisitAndIsLeftOutOfThePrint)
{
    const QString count = kv::t(QStringLiteral("count"));
    {
        auto screen = open();
        // The column is addressed by its translated label, and that same label is what the
        // preference stores.
        screen->columnFilter(0)->toggle(count);
        deliver();
        EXPECT_EQ(db().getPref(QStringLiteral("rep_cols_expense_by_type")), count) << "kept under the tab's own key";
        screen->printButton(0)->click();
        ASSERT_EQ(previews.size(), 1u);
        EXPECT_EQ(previews[0].fileName, QStringLiteral("Expenses_By_Type.pdf"));
        // Preparing gives back a function, and the second pair of brackets calls it to make the
        // PDF.
        const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), a4PageFormat())());
        ASSERT_TRUE(pdf.ready());
        const QString text = pdf.compactTextOfAll();
        EXPECT_TRUE(text.contains(QStringLiteral("ExpenseType"), Qt::CaseInsensitive)) << text.toStdString();
        // Finding a row's text shows that the page was really read, so the missing Count below
        // means something.
        EXPECT_TRUE(text.contains(QStringLiteral("Rent")));
        EXPECT_FALSE(text.contains(QStringLiteral("Count"))) << "the hidden column is not printed";
    }
    // The first screen was destroyed at the end of the block, so the hidden column can only be
    // known from the stored preference.
    auto again = open();
    QStringList shown;
    for (const ReportEffectiveColumn& column : again->table(0)->effectiveColumns())
        shown << column.column.label;
    EXPECT_EQ(shown, (QStringList{kv::t(QStringLiteral("expenseType")), kv::t(QStringLiteral("amount"))}));
    showTab(*again, "expense_by_month");
    EXPECT_EQ(again->table(1)->effectiveColumns().size(), 3) << "the other tab keeps its own choice";
}

TEST_F(ExpenseReportsScreenTest, AnotherDisplayCurrencyRedrawsEveryAmountAndTheTile)
{
    auto screen = open();
    Currency afn;
    afn.id = QStringLiteral("afn");
    afn.code = QStringLiteral("AFN");
    afn.symbol = QStringLiteral("؋");
    afn.exchangeRate = 1;
    afn.isBase = true;
    Currency usd;
    usd.id = QStringLiteral("usd");
    usd.code = QStringLiteral("USD");
    usd.symbol = QStringLiteral("$");
    // One dollar is worth 50 of the base currency, so amounts are divided by 50: 300 becomes 6.00,
    // 65.5 becomes 1.31 and the total of 365.5 becomes 7.31.
    usd.exchangeRate = 50;
    // The list is set before the choice, so that the id chosen next names a currency already in
    // it.
    currencyState().currencies().set(std::vector<Currency>{afn, usd});
    reportCurrencyIdProvider().set(QStringLiteral("usd"));
    deliver();
    EXPECT_EQ(rowsOf(*screen->table(0)), (QList<QStringList>{{"Rent", "1", "$6.00"}, {"Fuel", "2", "$1.31"}}));
    EXPECT_EQ(screen->tiles(0), (QList<QPair<QString, QString>>{{kv::t(QStringLiteral("totalExpenses")), "$7.31"}}));
    showTab(*screen, "expense_by_month");
    EXPECT_EQ(rowsOf(*screen->table(1)), (QList<QStringList>{{"2026-04", "1", "$0.51"}, {"2026-03", "2", "$6.80"}}));
}

TEST_F(ExpenseReportsScreenTest, ANewVoucherMakesTheShownFiguresStale)
{
    auto screen = open();
    // Rent leads with 300 before the write, which makes the change of the first row below a sign
    // of a new computation.
    ASSERT_EQ(screen->table(0)->shownTexts(0).value(0), QStringLiteral("Rent"));
    expense(QStringLiteral("e5"), QStringLiteral("fuel"), 1000, expenseDay(5, 1));
    // As the service's write tells every reader on commit.
    db().notifyUpdates({QStringLiteral("expenses")});
    deliver();
    // Fuel is now 40 + 25.5 + 1000 = 1065.5 over three vouchers and moves above rent, as the
    // largest total comes first.
    EXPECT_EQ(screen->table(0)->shownTexts(0), (QStringList{"Fuel", "3", reportCurrencyProvider().get().fmt(1065.5)}))
        << "a write to the expenses computes the shown tab again";
}

} // namespace
