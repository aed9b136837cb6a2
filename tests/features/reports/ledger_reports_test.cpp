/*
 * Tests the general ledger, expense and exchange tabs from rows in an encrypted book to the cells
 * on screen, the CSV text and the printed PDF. The fixture writes entries and expenses, then gives
 * the screen an environment whose reads run at once on that book and are counted by kind, so a
 * test can check the figures and also how often they were read. Print clicks are caught as inputs,
 * and the tests build the document from them and read its text back. A read can replace the tab's
 * view, so a view has to be fetched again after every step that reads. The last test needs no book
 * and builds its ledger rows by hand.
 */
#include "features/reports/financial_reports_screen.h"

#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"
#include "support/wait.h"

#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/reports/ledger_report_tables.h"
#include "domain/reports/report_csv.h"
#include "features/reports/expense_report_view.h"
#include "features/reports/financial_ledger_queries.h"
#include "features/reports/fx_gain_loss_view.h"
#include "features/reports/general_ledger_view.h"
#include "features/reports/sort_direction_button.h"
#include "print/ledger_report_pdf.h"
#include "session/permission_state.h"
#include "ui/widgets/floating_panel.h"
#include "ui/widgets/report_buttons.h"
#include "ui/widgets/report_column_filter.h"
#include "ui/widgets/report_filter_dropdown.h"
#include "ui/widgets/report_stat.h"
#include "ui/widgets/report_table.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ledger_reports_test {

namespace {

const TranslateFunction english = [](const QString& key) { return kv::t(key); };
// Width and height of A4 in points, then four margins of 20.
const PageFormat kA4{595.28, 841.89, 20, 20, 20, 20};

// The hour matters where two entries share a day: the paging tests pass it to give such entries
// different times.
QDateTime at(int year, int month, int day, int hour = 10)
{
    return QDateTime(QDate(year, month, day), QTime(hour, 0));
}

// One line of a journal entry. A side left out is 0, and both sides may be 0, which the ledger
// tests use for a line that moves nothing.
struct Posting {
    QString account;
    double debit = 0;
    double credit = 0;
};

// A book on a real encrypted file, read as the screen reads it, and the screen over it.
class LedgerTabsTest : public FinancialBookTest {
protected:
    // Writes the entry row before its lines, since they refer to it. Line ids are the entry id
    // plus a counter, so entry z1 gets z11 and z12. The helper does not check that debits equal
    // credits; the caller has to pass both sides. An empty description is left unset instead of
    // being stored as empty text.
    void entry(const QString& id, const QDateTime& date, const std::vector<Posting>& postings, const QString& description = {})
    {
        auto row = JournalEntriesCompanion::insert(id, tenant);
        row.entryDate = date;
        row.createdAt = date;
        if (!description.isEmpty())
            row.description = std::optional<QString>(description);
        db().journalEntries().insert(row);
        int n = 0;
        for (const Posting& posting : postings) {
            auto line = JournalLinesCompanion::insert(id + QString::number(++n), id, posting.account);
            line.debit = posting.debit;
            line.credit = posting.credit;
            db().journalLines().insert(line);
        }
    }
    // The type id is stored as given, without a look whether such a type exists, so a test can
    // write an expense whose type is missing. The rate may be absent as well.
    void expense(const QString& id, const QString& type, double amount, std::optional<double> rate, const QDateTime& date)
    {
        auto row = ExpensesCompanion::insert(id, tenant, type, amount);
        row.exchangeRateAtEntry = rate;
        row.expenseDate = date;
        row.paymentMethod = QStringLiteral("cash");
        db().expenses().insert(row);
    }
    // Zed (1200-1) and adam (1200-2), customers; a supplier of credit nature; sales as the other side.
    void ledgerBook()
    {
        // Codes and names are chosen to sort differently: by code Zed comes before adam, by name
        // adam comes first. The small a matters too, since a comparison by character code would
        // put adam after Zed.
        addAccount(QStringLiteral("zed"), QStringLiteral("1200-1"), QStringLiteral("Zed"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("adam"), QStringLiteral("1200-2"), QStringLiteral("adam"), QStringLiteral("asset"),
                   QStringLiteral("debit"));
        addAccount(QStringLiteral("sup"), QStringLiteral("2000-1"), QStringLiteral("Supplier"), QStringLiteral("liability"),
                   QStringLiteral("credit"));
        addAccount(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("Sales"), QStringLiteral("income"),
                   QStringLiteral("credit"));
        // Lies one day before the year under test. It must not show in the year's rows or
        // balances, but it puts Zed at 1000 when the whole book is read.
        entry(QStringLiteral("old"), at(2024, 12, 31), {{QStringLiteral("zed"), 1000, 0}, {QStringLiteral("sales"), 0, 1000}});
        entry(QStringLiteral("z1"), at(2025, 2, 1), {{QStringLiteral("zed"), 50, 0}, {QStringLiteral("sales"), 0, 50}});
        entry(QStringLiteral("a1"), at(2025, 2, 2), {{QStringLiteral("adam"), 10, 0}, {QStringLiteral("sales"), 0, 10}});
        entry(QStringLiteral("z2"), at(2025, 2, 3), {{QStringLiteral("zed"), 20, 0}, {QStringLiteral("sales"), 0, 20}});
        // Both sides are 0. The line still has to be listed with the balance carried on, and a
        // filter for debits has to drop it. The description is on the entry, not on the line.
        entry(QStringLiteral("a2"), at(2025, 2, 4), {{QStringLiteral("adam"), 0, 0}, {QStringLiteral("sales"), 0, 0}},
              QStringLiteral("nothing"));
        entry(QStringLiteral("s1"), at(2025, 2, 5), {{QStringLiteral("sales"), 100, 0}, {QStringLiteral("sup"), 0, 100}});
        entry(QStringLiteral("s2"), at(2025, 2, 6), {{QStringLiteral("sup"), 30, 0}, {QStringLiteral("sales"), 0, 30}});
    }
    // The general ledger's rows as the tab's query reads them, every page at once.
    std::vector<GeneralLedgerRow> ledgerRows(const LedgerChoices& choices, std::optional<QDateTime> from = year2025().startDate,
                                             std::optional<QDateTime> to = year2025().endDate)
    {
        // Reads through the query the tab uses, but without pages, so the tests can hold its
        // result against what the screen shows page by page. Passing nullopt for both dates reads
        // the whole book.
        return loadGeneralLedgerRows(db(), tenant, {from, to}, generalLedgerFilterOf(choices), english);
    }

    // Replaces the reads, the print and the runner with versions that work directly on the
    // fixture. The callbacks hold a pointer to the fixture, so a screen made with them must not
    // outlive it; the tests keep theirs as locals.
    FinancialReportsEnvironment environment()
    {
        FinancialReportsEnvironment env = financialTestEnvironment(tenant, rights);
        env.load
            = [this](const StatementPeriod& period, FinancialReportsEnvironment::Done done, FinancialReportsEnvironment::Failed) {
                  ++loads;
                  done(loadStatements(db(), tenant, QString(), period, reportClock()));
              };
        // The tabs' computations run in place on the file, each kind counted by its runner.
        env.run = [this](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                         ReportEnvironment::Failed failed) {
            // The name of the object that asks tells the kinds of read apart. General ledger pages
            // and exports count as page reads, lookups are not counted, and the rest counts as a
            // tab computation. A renamed runner would move to the wrong counter and change the
            // expected numbers in the tests.
            const QString runner = owner->objectName();
            if (runner == u"reads_general_ledger" || runner == u"reads_export")
                ++pageLoads;
            else if (runner != u"reads_lookups")
                ++ledgerLoads;
            // Stands after the counting, so a failed read is counted like a good one. Lookups
            // still succeed, which limits the failure to the rows of the tabs.
            if (failLedger && runner != u"reads_lookups") {
                failed(QStringLiteral("database is locked"));
                return;
            }
            done(compute(db()));
        };
        // Gives a print that reads for itself the fixture's book. Such reads do not pass through
        // run and so do not show in the counters.
        env.readInPrint = [this](const std::function<void(AppDatabase&)>& read) { read(db()); };
        // Keeps the inputs instead of printing. Tests check the choices in them and can change
        // them before building the document.
        env.printInputs = [this](const FinancialPrintInputs& inputs) { printed.push_back(inputs); };
        return env;
    }

    PermissionState rights;
    // Reads of the statements. Filters, sort direction and page steps are expected to leave this
    // at 1.
    int loads = 0;
    // Computations for the expense and exchange tabs, failed ones included.
    int ledgerLoads = 0;
    // Pages read for the general ledger, plus reads for an export.
    int pageLoads = 0;
    // While true, the next ledger, expense or exchange read reports an error. Tests set it back
    // before they click retry.
    bool failLedger = false;
    std::vector<FinancialPrintInputs> printed;
};

template <typename View>
View* shownView(const FinancialReportsScreen& screen)
{
    // Gives null when the tab's body is another kind of widget, for example the error with its
    // retry button. Tests therefore check the result before they use it, and some wait for it to
    // become non-null.
    return qobject_cast<View*>(screen.tabBody());
}

// Until the general ledger shows the page it asked for, or the error of its read.
void waitForLedgerPage(FinancialReportsScreen& screen)
{
    // A failed ASSERT here leaves this helper but not the test that called it. The test goes on,
    // which is one more reason for the null checks after each wait.
    ASSERT_TRUE(processEventsUntil([&] { return screen.ledgerTabSettled(); }));
}

// Selects a ledger-style tab; its figures are computed after the tab is first drawn.
void showTab(FinancialReportsScreen& screen, const char* tab)
{
    screen.selectTab(QString::fromLatin1(tab));
    waitForLedgerPage(screen);
}

QStringList texts(const ReportModel& model, int row)
{
    return model.rowTexts(row, {}, ReportCurrencyView{});
}

// Reads one column from top to bottom. A row with too few cells gives an empty text instead of a
// crash, so a wrong column count shows up as a plain difference in the comparison.
QStringList column(const ReportModel& model, int index)
{
    QStringList cells;
    for (int row = 0; row < model.rows().size(); ++row)
        cells.append(texts(model, row).value(index));
    return cells;
}

QStringList tileValues(const LedgerViewFrame& view)
{
    QStringList values;
    for (const ReportStat* stat : view.stats())
        values.append(stat->value());
    return values;
}

// Picks an entry with the keyboard. The first Down opens the list, then row further presses move
// the mark and Return takes it, so row 1 means two presses of Down in all. Once open, a dropdown
// with a search box gets the keys through that box.
void choose(ReportFilterDropdown* dropdown, int row)
{
    dropdown->setFocus();
    QTest::keyClick(dropdown, Qt::Key_Down);
    ASSERT_TRUE(dropdown->isOpen());
    QWidget* target = dropdown->searchBox() ? static_cast<QWidget*>(dropdown->searchBox()) : dropdown;
    for (int i = 0; i < row; ++i)
        QTest::keyClick(target, Qt::Key_Down);
    QTest::keyClick(target, Qt::Key_Return);
}

// Checks the query without a screen: the order of accounts, the sign of the balance by account
// nature, the start of the balance in the period, the debit filter and the reversed order.
TEST_F(LedgerTabsTest, AccountsSortByNameInLowerCaseAndEachRunningBalanceRestartsInThePeriod)
{
    ledgerBook();
    const std::vector<GeneralLedgerRow> rows = ledgerRows({});
    struct Expected {
        QString code;
        double debit;
        double credit;
        double balance;
    };
    // adam before Supplier before Zed; the 2024 line of Zed is not carried in; the supplier is
    // of credit nature: a credit of 100 then a debit of 30 read 100 then 70.
    const std::vector<Expected> expected
        = {{QStringLiteral("1200-2"), 10, 0, 10}, {QStringLiteral("1200-2"), 0, 0, 10},  {QStringLiteral("2000-1"), 0, 100, 100},
           {QStringLiteral("2000-1"), 30, 0, 70}, {QStringLiteral("1200-1"), 50, 0, 50}, {QStringLiteral("1200-1"), 20, 0, 70}};
    // Has to stop the test on a difference, because the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].accountCode, expected[i].code) << i;
        EXPECT_DOUBLE_EQ(rows[i].debit, expected[i].debit) << i;
        EXPECT_DOUBLE_EQ(rows[i].credit, expected[i].credit) << i;
        EXPECT_DOUBLE_EQ(rows[i].runningBalance, expected[i].balance) << i;
    }

    // Over the whole book Zed starts from the 2024 line.
    const std::vector<GeneralLedgerRow> whole = ledgerRows({}, std::nullopt, std::nullopt);
    // One row more than for the year, the 2024 line. Zed sorts last, so the final balance is 1000
    // + 50 + 20 = 1070.
    ASSERT_EQ(whole.size(), 7u);
    EXPECT_DOUBLE_EQ(whole.back().runningBalance, 1070);

    LedgerChoices debits;
    debits.journalType = QStringLiteral("debit");
    const std::vector<GeneralLedgerRow> debitRows = ledgerRows(debits);
    // The four are adam 10, Supplier 30, Zed 50 and Zed 20. Supplier is of credit nature and its
    // credit of 100 is filtered out, so its balance is 0 - 30 = -30.
    ASSERT_EQ(debitRows.size(), 4u) << "only lines with a debit above 0";
    EXPECT_EQ(debitRows[1].accountCode, QStringLiteral("2000-1"));
    EXPECT_DOUBLE_EQ(debitRows[1].runningBalance, -30) << "the balance sums the debit lines only";

    LedgerChoices descending;
    descending.ascending = false;
    const std::vector<GeneralLedgerRow> reversed = ledgerRows(descending);
    ASSERT_EQ(reversed.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(reversed[i].journalNo, rows[rows.size() - 1 - i].journalNo);
        EXPECT_DOUBLE_EQ(reversed[i].runningBalance, rows[rows.size() - 1 - i].runningBalance) << "Z–A keeps the A–Z balances";
    }
}

// Follows one screen through a series of choices, and each part builds on the state left by the
// one before. The read counts near the end cover the whole series, so a step added in between may
// change them.
TEST_F(LedgerTabsTest, TheLedgerTabDrawsDashesTilesAndTotalsAndEachChoiceReadsItsFirstPage)
{
    ledgerBook();
    FinancialReportsScreen screen(environment());
    screen.resize(1280, 800);
    screen.show();
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    showTab(screen, "general_ledger");
    ASSERT_EQ(loads, 1);
    auto* view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    const ReportModel& model = *view->model();
    // Sales takes part in every entry but has no row, since the income account is left out of this
    // ledger. With it there would be twelve rows.
    ASSERT_EQ(model.rows().size(), 6);
    EXPECT_EQ(model.columns.size(), 9);
    EXPECT_EQ(model.columns[8].label, QStringLiteral("Running Balance"));
    EXPECT_EQ(model.columns[0].width, 86);
    EXPECT_EQ(model.columns[8].width, 120);
    // Row 1 is adam's second line, with 0 on both sides: amounts of 0 show as dashes, while the
    // balance stays at the 10 of the line before.
    EXPECT_EQ(texts(model, 1).mid(6), (QStringList{QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("AFN 10.00")}))
        << "a line of 0 and 0 carries the balance";
    EXPECT_EQ(texts(model, 1)[0], QStringLiteral("04/02/2025"));
    EXPECT_EQ(texts(model, 1)[5], QStringLiteral("nothing")) << "the entry's description stands in for the line's";
    ASSERT_TRUE(model.totals());
    // Debits are 10 + 30 + 50 + 20 = 110 and the credit is the supplier's 100. The balance column
    // has no total, because running balances of different accounts do not add up to a figure. The
    // third tile below is the difference, 110 - 100 = 10.
    EXPECT_EQ(ledgerCellTexts(*model.totals()),
              (QStringList{QString(), QString(), QString(), QString(), QStringLiteral("TOTAL"), QString(),
                           QStringLiteral("AFN 110.00"), QStringLiteral("AFN 100.00"), QString()}));
    EXPECT_EQ(tileValues(*view),
              (QStringList{QStringLiteral("AFN 110.00"), QStringLiteral("AFN 100.00"), QStringLiteral("AFN 10.00")}));
    EXPECT_EQ(column(model, 3),
              (QStringList{QStringLiteral("1200-2"), QStringLiteral("1200-2"), QStringLiteral("2000-1"), QStringLiteral("2000-1"),
                           QStringLiteral("1200-1"), QStringLiteral("1200-1")}));
    EXPECT_EQ(_GeneralLedgerView::accountOptions(screen.state().loaded()->book.accounts).value(0).label,
              QStringLiteral("1200-1 — Zed"))
        << "accounts by code, the other groups' accounts left out";
    EXPECT_EQ(_GeneralLedgerView::accountOptions(screen.state().loaded()->book.accounts).size(), 3);

    // Z–A: the rows turn round and keep their balances.
    ASSERT_EQ(view->directionButton()->text(), QStringLiteral("A–Z"));
    view->directionButton()->click();
    waitForLedgerPage(screen);
    // The read for the new direction may have put another view in the tab, so the old pointer must
    // not be used after the wait.
    view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->directionButton()->text(), QStringLiteral("Z–A"));
    // The last row of A–Z is now the first: Zed's line of 20 with the balance 70 it had before.
    EXPECT_EQ(texts(*view->model(), 0)[3], QStringLiteral("1200-1"));
    EXPECT_EQ(texts(*view->model(), 0)[8], QStringLiteral("AFN 70.00"));
    EXPECT_EQ(view->table()->state()._page(), 0);

    // "Debit (Dr)" from the journal-type dropdown, by the keyboard.
    choose(view->journalTypeFilter(), 1);
    EXPECT_EQ(screen.state().choice(QString::fromLatin1(kLedgerSideChoice)), QStringLiteral("debit"));
    waitForLedgerPage(screen);
    view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    // The same four debit lines as in the query test. No credits remain, so the credit tile goes
    // to zero.
    EXPECT_EQ(view->model()->rows().size(), 4);
    EXPECT_EQ(tileValues(*view).value(1), QStringLiteral("AFN 0.00"));
    EXPECT_EQ(view->journalTypeFilter()->pillText(), QStringLiteral("Debit (Dr)"));

    // A hidden column reaches the table and the CSV, not the held rows.
    view->columnFilter()->toggle(QStringLiteral("Description"));
    // No wait is needed here: hiding a column starts no read, but the view is still fetched again
    // in case it was rebuilt.
    view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(screen.state().hidden(QStringLiteral("general_ledger")).contains(QStringLiteral("Description")));
    EXPECT_EQ(view->table()->effectiveColumns().size(), 8);
    EXPECT_TRUE(screen.exportButton()->isEnabled());
    // Both line endings are accepted, and empty parts are skipped so that the line break at the
    // end does not count as a row. The display order is passed in, so the CSV follows the order
    // seen on screen.
    const QStringList csv = reportCsvText(*view->model(), view->hiddenColumns(), ReportCurrencyView{}, view->displayOrder())
                                .split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 6) << "the header, four rows and the totals";
    EXPECT_FALSE(csv[0].contains(QStringLiteral("Description")));
    EXPECT_TRUE(csv[0].contains(QStringLiteral("Running Balance")));
    // The first data row is Zed's 20, since Z–A is still on. Its balance is 50 + 20 = 70.
    EXPECT_TRUE(csv[1].endsWith(QStringLiteral(",20,0,70"))) << "figures go out as numbers, a dash as 0: " << qPrintable(csv[1]);
    EXPECT_EQ(loads, 1) << "filters and direction read the ledger's page, not the statements";
    EXPECT_EQ(pageLoads, 3) << "the first page, Z–A and the debits; a hidden column reads nothing";
    EXPECT_EQ(ledgerLoads, 0) << "the expense and exchange rows are not read for the ledger";
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("ledgerPager"))->isVisibleTo(view)) << "one page, no pager";

    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].choices.journalType, QStringLiteral("debit"));
    EXPECT_FALSE(printed[0].choices.ascending);
    testTheme();
    // Without a translation cache the print shows the keys themselves.
    const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock()));
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactTextOfAll();
    // The screen hides by label and the print by key: the label Description has become the key
    // description on the way into the inputs.
    EXPECT_EQ(printed[0].hiddenKeys, QSet<QString>{QStringLiteral("description")});
    EXPECT_FALSE(text.contains(QStringLiteral("DESCRIPTION"))) << "the column the screen hides is left out of the print";
    EXPECT_TRUE(text.contains(QStringLiteral("RUNNINGBALANCE"))) << qPrintable(text);

    // With the column of the totals' label hidden the label moves to the first empty one.
    printed[0].hiddenKeys = {QStringLiteral("accountName")};
    const QString withoutNames
        = PdfReadBack(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock())).compactTextOfAll();
    // Replacing the set hides the account name and brings the description back. The total's label
    // would normally stand in the hidden column and must still be printed.
    EXPECT_FALSE(withoutNames.contains(QStringLiteral("ACCOUNTNAME")));
    EXPECT_TRUE(withoutNames.contains(QStringLiteral("trialTotal"))) << qPrintable(withoutNames);
    // This text is from the first document, made before the hidden keys were changed. The debit
    // filter was on, so the totals are 110 and 0. Compact text has no spaces, which is why label
    // and amounts run together.
    EXPECT_TRUE(text.contains(QStringLiteral("trialTotalAFN110.00AFN0.00"))) << qPrintable(text);
}

// No accounts or entries are written. Screen and print differ on purpose: the screen leaves the
// totals row out, while the paper prints it with zeros.
TEST_F(LedgerTabsTest, AnEmptyLedgerShowsItsTextAndZeroTilesWhileThePrintKeepsAZeroTotalsRow)
{
    FinancialReportsScreen screen(environment());
    showTab(screen, "general_ledger");
    auto* view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->model()->rows().isEmpty());
    EXPECT_FALSE(view->model()->totals()) << "no totals row on screen";
    ASSERT_NE(view->table()->emptyState(), nullptr);
    EXPECT_FALSE(view->table()->emptyState()->isHidden());
    EXPECT_EQ(tileValues(*view), (QStringList(3, QStringLiteral("AFN 0.00"))));
    EXPECT_FALSE(screen.exportButton()->isEnabled()) << "nothing to export";

    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    testTheme();
    const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock()));
    ASSERT_TRUE(pdf.ready());
    // missingInOrder is compared with a null text, which stands for every piece being found in the
    // order given. When one is missing, the failure message shows it.
    EXPECT_EQ(missingInOrder(pdf.compactText(0),
                             {QStringLiteral("GENERALLEDGERREPORT"), QStringLiteral("dateRange:01/01/2025–31/12/2025"),
                              QStringLiteral("DATE"), QStringLiteral("JOURNALNUMBER"), QStringLiteral("RUNNINGBALANCE"),
                              QStringLiteral("trialTotalAFN0.00AFN0.00"), QStringLiteral("generatedOn")}),
              QString());
}

TEST_F(LedgerTabsTest, ExpensesCountInBaseCurrencyWithDashesAndUncategorizedNewestFirst)
{
    // Fuel is the one type that exists. The type removed, used by the second expense, has no row
    // and so falls under Uncategorized.
    db().expenseTypes().insert(ExpenseTypesCompanion::insert(QStringLiteral("fuel"), tenant, QStringLiteral("Fuel")));
    expense(QStringLiteral("x1"), QStringLiteral("fuel"), 100, 85.0, at(2025, 3, 1));
    // Without a rate the amount counts as it stands, 40. Together with 100 x 85 = 8500 the total
    // is 8540.
    expense(QStringLiteral("x2"), QStringLiteral("removed"), 40, std::nullopt, at(2025, 3, 2));
    expense(QStringLiteral("x3"), QStringLiteral("fuel"), 5, 1.0, at(2024, 3, 2));
    FinancialReportsScreen screen(environment());
    screen.resize(1280, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    showTab(screen, "expense_report");
    auto* view = shownView<_ExpenseReportView>(screen);
    ASSERT_NE(view, nullptr);
    const ReportModel& model = *view->model();
    ASSERT_EQ(model.rows().size(), 2) << "the 2024 expense is outside the period";
    EXPECT_EQ(texts(model, 0),
              (QStringList{QStringLiteral("02/03/2025"), QStringLiteral("—"), QStringLiteral("Uncategorized"),
                           QStringLiteral("AFN 40.00"), QStringLiteral("—"), QStringLiteral("Cash"), QStringLiteral("—")}));
    EXPECT_EQ(texts(model, 1)[3], QStringLiteral("AFN 8500.00")) << "100 at 85 is 8,500 in base currency";
    EXPECT_EQ(ledgerCellTexts(*model.totals()).mid(2, 2), (QStringList{QStringLiteral("Total"), QStringLiteral("AFN 8540.00")}));
    EXPECT_EQ(tileValues(*view), (QStringList{QStringLiteral("AFN 8540.00"), QStringLiteral("2")}));

    // Entry 1 is the first real type; the entry before it admits all types.
    choose(view->typeFilter(), 1);
    EXPECT_EQ(screen.state().choice(QString::fromLatin1(kExpenseTypeChoice)), QStringLiteral("fuel"));
    waitForLedgerPage(screen);
    view = shownView<_ExpenseReportView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rows().size(), 1);
    EXPECT_EQ(loads, 1);
    // One computation when the tab was first shown and one for the filter. The statements were not
    // read again, as the count before this one shows.
    EXPECT_EQ(ledgerLoads, 2) << "the type filter computes the tab again";

    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    testTheme();
    const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock()));
    ASSERT_TRUE(pdf.ready());
    // The print follows the filter: only the fuel expense is left, so the total is 8500.00 and not
    // the 8540.00 seen before.
    EXPECT_EQ(missingInOrder(pdf.compactText(0),
                             {QStringLiteral("EXPENSEREPORTTAB"), QStringLiteral("REFERENCENO"), QStringLiteral("01/03/2025"),
                              QStringLiteral("AFN8500.00"), QStringLiteral("totalAFN8500.00")}),
              QString());
}

// The empty expense tab behaves like the empty ledger: no totals row on screen, zero tiles, and a
// zero total on paper.
TEST_F(LedgerTabsTest, NoExpensesShowTheEmptyTextAndPrintAZeroTotal)
{
    FinancialReportsScreen screen(environment());
    showTab(screen, "expense_report");
    auto* view = shownView<_ExpenseReportView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->model()->totals());
    EXPECT_FALSE(view->table()->emptyState()->isHidden());
    EXPECT_EQ(tileValues(*view), (QStringList{QStringLiteral("AFN 0.00"), QStringLiteral("0")}));
    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    testTheme();
    const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock()));
    EXPECT_TRUE(pdf.compactText(0).contains(QStringLiteral("totalAFN0.00")));
}

// Follows the exchange account's lines from the book to the table, its colours, its tiles and its
// print.
TEST_F(LedgerTabsTest, ExchangeLinesAreGreenGainsAndRedLossesWithTheNetAndThePrintIsTheExchangeTable)
{
    addAccount(QStringLiteral("fx"), QStringLiteral("4300"), QStringLiteral("Exchange Gain/Loss"), QStringLiteral("income"),
               QStringLiteral("credit"));
    addAccount(QStringLiteral("bank"), QStringLiteral("1100"), QStringLiteral("Bank"), QStringLiteral("asset"),
               QStringLiteral("debit"));
    // A credit on the exchange account is a gain and a debit is a loss. The bank takes the other
    // side, so the gain names Bank as the debited account.
    entry(QStringLiteral("g"), at(2025, 4, 1), {{QStringLiteral("bank"), 12.5, 0}, {QStringLiteral("fx"), 0, 12.5}});
    entry(QStringLiteral("l"), at(2025, 4, 2), {{QStringLiteral("fx"), 7, 0}, {QStringLiteral("bank"), 0, 7}});
    // With 0.003 this lies under the limit of 0.004 and must be missing from the rows, the count
    // and the net.
    entry(QStringLiteral("tiny"), at(2025, 4, 3), {{QStringLiteral("bank"), 0.003, 0}, {QStringLiteral("fx"), 0, 0.003}});
    FinancialReportsScreen screen(environment());
    showTab(screen, "fx_gain_loss");
    auto* view = shownView<_FxGainLossView>(screen);
    ASSERT_NE(view, nullptr);
    const ReportModel& model = *view->model();
    ASSERT_EQ(model.rows().size(), 2) << "a line under 0.004 is not listed";
    EXPECT_EQ(column(model, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(texts(model, 0)[1], QStringLiteral("02/04/2025")) << "newest first";
    EXPECT_EQ(texts(model, 0)[4], QStringLiteral("AFN 7.00")) << "a loss without its sign";
    EXPECT_EQ(texts(model, 1)[4], QStringLiteral("AFN 12.50"));
    EXPECT_EQ(texts(model, 1)[2], QStringLiteral("Bank"));
    EXPECT_EQ(texts(model, 0)[2], QStringLiteral("—")) << "no other account is debited on the loss";
    const ReportCellColors colors = _FxGainLossView::cellColors(model);
    ASSERT_EQ(colors.size(), 2);
    // Rows are newest first, so row 0 is the loss in red and row 1 the gain in green. Only the
    // cells about the result are coloured; the debited account in column 2 keeps the normal
    // colour.
    EXPECT_EQ(colors[0][4], QColor(0xEF, 0x44, 0x44));
    EXPECT_EQ(colors[0][3], QColor(0xEF, 0x44, 0x44));
    EXPECT_EQ(colors[1][4], QColor(0x10, 0xB9, 0x81));
    EXPECT_FALSE(colors[1][2]);
    // Gains, losses, net and number of lines: 12.50 - 7.00 = 5.50 over 2 lines.
    EXPECT_EQ(
        tileValues(*view),
        (QStringList{QStringLiteral("AFN 12.50"), QStringLiteral("AFN 7.00"), QStringLiteral("AFN 5.50"), QStringLiteral("2")}));
    EXPECT_EQ(ledgerCellTexts(*model.totals()).mid(3), (QStringList{QStringLiteral("Net"), QStringLiteral("AFN 5.50")}));

    // The mended dispatch: the exchange tab prints the exchange table under its own title.
    ASSERT_TRUE(screen.printButton()->isEnabled());
    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(screen.state().labelKeyOf(printed[0].tab), QStringLiteral("fxGainLossReport"));
    testTheme();
    const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock()));
    ASSERT_TRUE(pdf.ready());
    const QString text = pdf.compactText(0);
    EXPECT_FALSE(text.contains(QStringLiteral("TRIALBALANCE")));
    // The loss comes before the gain, so the paper keeps the screen's newest-first order.
    EXPECT_EQ(missingInOrder(text,
                             {QStringLiteral("FXGAINLOSSREPORT"), QStringLiteral("#"), QStringLiteral("DEBITACCOUNT"),
                              QStringLiteral("AMOUNT"), QStringLiteral("AFN7.00"), QStringLiteral("AFN12.50"),
                              QStringLiteral("netAFN5.50")}),
              QString());
}

// Counts reads while moving between tabs, with one failure on each path. The counters are never
// reset, so every expected number includes the steps before it.
TEST_F(LedgerTabsTest, TheLedgerRowsAreReadOnlyForALedgerTabOncePerLoadAndAFailedReadOffersARetry)
{
    ledgerBook();
    FinancialReportsScreen screen(environment());
    screen.selectTab(QStringLiteral("trial_balance"));
    // Gives a read posted by the tab change the chance to run. Without this pass the two zero
    // counts could hold just because nothing had happened yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(ledgerLoads, 0) << "the statements do not wait for the ledger's rows";
    EXPECT_EQ(pageLoads, 0);

    // The general ledger's page.
    failLedger = true;
    // The wait also ends on an error, so showTab can be used for a read that is meant to fail.
    showTab(screen, "general_ledger");
    EXPECT_EQ(pageLoads, 1);
    EXPECT_EQ(ledgerLoads, 0);
    ASSERT_NE(screen.tabBody()->findChild<QPushButton*>(QStringLiteral("ledgerRetry")), nullptr);
    EXPECT_FALSE(screen.exportButton()->isVisible());
    failLedger = false;
    screen.tabBody()->findChild<QPushButton*>(QStringLiteral("ledgerRetry"))->click();
    // Waits for the view itself and not for the settled state, so the test goes on only once the
    // error has given way to the table.
    ASSERT_TRUE(processEventsUntil([&] { return shownView<_GeneralLedgerView>(screen) != nullptr; }));
    EXPECT_EQ(pageLoads, 2);
    EXPECT_EQ(shownView<_GeneralLedgerView>(screen)->model()->rows().size(), 6);

    // The expense and exchange tabs' one read.
    failLedger = true;
    showTab(screen, "expense_report");
    EXPECT_EQ(ledgerLoads, 1);
    ASSERT_NE(screen.tabBody()->findChild<QPushButton*>(QStringLiteral("ledgerRetry")), nullptr);
    EXPECT_FALSE(screen.printButton()->isEnabled()) << "nothing to print while the rows are missing";
    EXPECT_FALSE(screen.exportButton()->isVisible());
    failLedger = false;
    screen.tabBody()->findChild<QPushButton*>(QStringLiteral("ledgerRetry"))->click();
    ASSERT_TRUE(processEventsUntil([&] { return shownView<_ExpenseReportView>(screen) != nullptr; }));
    EXPECT_EQ(ledgerLoads, 2);
    showTab(screen, "fx_gain_loss");
    EXPECT_EQ(ledgerLoads, 3) << "each tab computes its own figures";
    showTab(screen, "expense_report");
    EXPECT_EQ(ledgerLoads, 3) << "a tab shown again keeps the figures of its unchanged choices";

    // From 5 February the supplier's credit of that day and its debit of the next day remain. The
    // lines of adam and Zed all lie earlier.
    screen.changePeriod(QDateTime(QDate(2025, 2, 5), QTime(0, 0)), year2025().endDate);
    showTab(screen, "general_ledger");
    EXPECT_EQ(pageLoads, 3) << "a new period is read again";
    auto* view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->rows().size(), 2) << "only the supplier's lines from 5 February";
}

// Walks forward to the last page and back again. Rows must match the unpaged read, while tiles and
// totals have to stay those of the whole period.
TEST_F(LedgerTabsTest, TheLedgerTabStepsThroughPagesWithThePeriodsTotalsAndPrintsEveryRow)
{
    ledgerBook();
    // 40 more lines of Zed: 46 rows in all, four pages of 15.
    for (int i = 0; i < 40; ++i)
        entry(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2025, 3, 1 + i % 28, 8 + i / 28),
              {{QStringLiteral("zed"), double(i + 1), 0}, {QStringLiteral("sales"), 0, double(i + 1)}});
    // Six rows of the base book and forty more. The dates go round after 28 days, with the hour
    // raised by one: i = 0 is 1 March at 8:00 and i = 28 is 1 March at 9:00. The expected order is
    // therefore taken from the query, not from the loop.
    const std::vector<GeneralLedgerRow> all = ledgerRows({});
    ASSERT_EQ(all.size(), 46u);
    FinancialReportsScreen screen(environment());
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    showTab(screen, "general_ledger");

    const auto shownJournals = [&] {
        QStringList numbers = column(*shownView<_GeneralLedgerView>(screen)->model(), 1);
        return numbers;
    };
    // The slice a page should hold. The bound stops at the end of the list: page 4 starts at row
    // 45 and holds a single row, the last of 46.
    const auto expectedJournals = [&](size_t first) {
        QStringList numbers;
        for (size_t i = first; i < std::min(all.size(), first + 15); ++i)
            numbers << all[i].journalNo;
        return numbers;
    };
    // What to click and what the pager must show afterwards: the page number, and whether the back
    // and next buttons are enabled.
    struct Step {
        const char* button; // none: the first page as shown
        int page;
        bool back;
        bool on;
    };
    const Step steps[] = {{nullptr, 1, false, true},           {"ledgerNextPage", 2, true, true},
                          {"ledgerNextPage", 3, true, true},   {"ledgerNextPage", 4, true, false},
                          {"ledgerPreviousPage", 3, true, true}, {"ledgerPreviousPage", 2, true, true},
                          {"ledgerPreviousPage", 1, false, true}};
    for (const Step& step : steps) {
        // Names the page in a failure message, since all steps share the same checks. Pages 1, 2
        // and 3 occur twice, once on the way forward and once on the way back.
        SCOPED_TRACE(step.page);
        if (step.button) {
            shownView<_GeneralLedgerView>(screen)->findChild<QToolButton*>(QString::fromLatin1(step.button))->click();
            waitForLedgerPage(screen);
        }
        auto* view = shownView<_GeneralLedgerView>(screen);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shownJournals(), expectedJournals(size_t(step.page - 1) * 15));
        // Column 8 of the page's first row is compared with the unpaged read. A balance that
        // started again on each page would already differ on page 2.
        EXPECT_EQ(texts(*view->model(), 0)[8], all[size_t(step.page - 1) * 15].runningBalance == 0
                                                   ? QStringLiteral("AFN 0.00")
                                                   : QStringLiteral("AFN %1").arg(all[size_t(step.page - 1) * 15].runningBalance, 0, 'f', 2))
            << "the running balance goes on from the pages before";
        EXPECT_EQ(view->pageText()->text(), QStringLiteral("Page %1 of 4").arg(step.page));
        EXPECT_FALSE(view->table()->paged()) << "one pager: the table holds the page read, the tab's pager steps";
        EXPECT_EQ(view->previousPageButton()->isEnabled(), step.back);
        EXPECT_EQ(view->nextPageButton()->isEnabled(), step.on);
        // 110 + (1 + ... + 40) = 930 debit, 100 credit: of the period, on every page.
        EXPECT_EQ(tileValues(*view), (QStringList{QStringLiteral("AFN 930.00"), QStringLiteral("AFN 100.00"),
                                                  QStringLiteral("AFN 830.00")}));
        EXPECT_EQ(ledgerCellTexts(*view->model()->totals()).mid(6, 2),
                  (QStringList{QStringLiteral("AFN 930.00"), QStringLiteral("AFN 100.00")}));
    }
    // The first page, three steps forward and three back. Going back to a page seen before reads
    // it again.
    EXPECT_EQ(pageLoads, 1 + 3 + 3) << "every step reads its page";

    // The print holds every row, not the page.
    screen.printButton()->click();
    ASSERT_EQ(printed.size(), 1u);
    testTheme();
    const QString text
        = PdfReadBack(financialReportDocument(printed[0], QStringLiteral("en"), kA4, reportClock())).compactTextOfAll();
    QStringList journals;
    for (const GeneralLedgerRow& row : all)
        journals << row.journalNo;
    // The journal numbers of all 46 rows must stand in the document in the order of the query,
    // although the tab holds one page.
    EXPECT_EQ(missingInOrder(text, journals), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("trialTotalAFN930.00AFN100.00"))) << qPrintable(text);

    // On page 2 a choice goes back to the first page of what it admits.
    shownView<_GeneralLedgerView>(screen)->nextPageButton()->click();
    waitForLedgerPage(screen);
    // Entry 2 is the credit side. One row is left, so staying on page 2 would show nothing; the
    // tab has to go back to page 1.
    choose(shownView<_GeneralLedgerView>(screen)->journalTypeFilter(), 2);
    waitForLedgerPage(screen);
    auto* view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageText()->text(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(view->model()->rows().size(), 1) << "the supplier's one credit";
}

// A refresh reads the book again: the general ledger shows the first page of what it holds now.
TEST_F(LedgerTabsTest, ARefreshReadsTheLedgerAgainFromItsFirstPage)
{
    ledgerBook();
    for (int i = 0; i < 40; ++i)
        entry(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2025, 3, 1 + i % 28, 8 + i / 28),
              {{QStringLiteral("zed"), double(i + 1), 0}, {QStringLiteral("sales"), 0, double(i + 1)}});
    FinancialReportsScreen screen(environment());
    screen.resize(1366, 768);
    showTab(screen, "general_ledger");
    // Leaves the first page before the refresh, as otherwise the return to it could not be seen.
    shownView<_GeneralLedgerView>(screen)->nextPageButton()->click();
    waitForLedgerPage(screen);
    ASSERT_EQ(shownView<_GeneralLedgerView>(screen)->pageText()->text(), QStringLiteral("Page 2 of 4"));
    // Later reads are counted from here, so the check does not depend on how many were needed to
    // reach page 2.
    const int reads = pageLoads;

    // Adds one row and 5 to the debits: 47 rows still fill four pages, and the debit tile goes
    // from 930 to 935.
    entry(QStringLiteral("late"), at(2025, 4, 1, 9), {{QStringLiteral("zed"), 5, 0}, {QStringLiteral("sales"), 0, 5}});
    screen.refresh();
    waitForLedgerPage(screen);
    auto* view = shownView<_GeneralLedgerView>(screen);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(pageLoads, reads + 1) << "read again";
    EXPECT_EQ(view->pageText()->text(), QStringLiteral("Page 1 of 4"));
    EXPECT_EQ(column(*view->model(), 1).value(0), ledgerRows({}).front().journalNo);
    EXPECT_EQ(tileValues(*view).value(0), QStringLiteral("AFN 935.00")) << "with the line written since";
}

// The ledger's print from the file to the paper, pinned to a picture of it kept beside the
// tests: on a short page the rows run over a page break, Zed's first line over the whole book is
// the 2024 one it opens with, and each running balance stands on its row's page.
TEST_F(LedgerTabsTest, ThePrintOfAFewRowsAcrossAPageBreakKeepsItsTextsAndPlaces)
{
    ledgerBook();
    // Every third line, starting with the second, is a credit for Zed and the others are debits.
    // The credits are 7.25 x (1 + 4 + 7 + 10) = 159.50 and the debits 12.50 x 52 = 650. Every
    // fourth line has a long description, so the rows are not all alike.
    for (int i = 0; i < 12; ++i)
        entry(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), at(2025, 4, 1 + i, 9),
              {{QStringLiteral("zed"), i % 3 == 1 ? 0.0 : 12.5 * (i + 1), i % 3 == 1 ? 7.25 * i : 0.0},
               {QStringLiteral("sales"), i % 3 == 1 ? 7.25 * i : 0.0, i % 3 == 1 ? 0.0 : 12.5 * (i + 1)}},
              i % 4 == 0 ? QStringLiteral("Goods sold on credit, invoice %1").arg(700 + i) : QString());
    // Only 420 points high with margins of 36, which leaves 348 for the content. The page is short
    // so that 14 rows already need a second one.
    const PageFormat shortPage{595.28, 420, 36, 36, 36, 36};
    const auto money = [](double amount) { return QStringLiteral("AFN ") + QString::number(amount, 'f', 2); };
    const PdfLookup english = [](const QString& key) { return kv::t(key); };
    // A key without a text of its own in the catalogue is printed as the key, so a missing
    // translation shows up in the picture instead of leaving a gap.
    const PdfLookup dari = [](const QString& key) {
        const QString text = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key);
        return text.isEmpty() ? key : text;
    };
    const struct {
        const char* name;
        bool whole;
        bool ascending;
        bool rtl;
        double firstBalance; // what the first printed row of Zed reads
    } cases[] = {
        {"english_year_ascending", false, true, false, 50},
        // Z-A opens with the whole: 1000 + 50 + 20, then 650 of debits and 159.50 of credits.
        {"english_whole_descending", true, false, false, 1560.5},
        {"dari_year_ascending", false, true, true, 50},
    };
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    QStringList picture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerChoices choices;
        choices.accountId = QStringLiteral("zed");
        choices.ascending = c.ascending;
        const std::vector<GeneralLedgerRow> rows
            = c.whole ? ledgerRows(choices, std::nullopt, std::nullopt) : ledgerRows(choices);
        // Two lines of the year and the twelve written above make 14; the whole book adds the 2024
        // line.
        ASSERT_EQ(rows.size(), c.whole ? 15u : 14u);
        EXPECT_DOUBLE_EQ(rows.front().runningBalance, c.firstBalance);
        if (c.whole) {
            EXPECT_DOUBLE_EQ(rows.back().runningBalance, 1000) << "the 2024 line the book opens with, last in Z-A";
        }
        // The direction goes both to the document and to the builder below, and the two must agree
        // with the language used for the labels.
        pdf::Document document(theme.font, c.rtl ? Qt::RightToLeft : Qt::LeftToRight);
        buildGeneralLedgerPdf(document, theme, rows, money, {{QStringLiteral("Currency"), QStringLiteral("AFN (AFN)")}},
                              QColor(0xE5, 0xE7, 0xEB), shortPage, c.rtl ? dari : english, PrintLetterhead{}, c.rtl,
                              reportClock());
        const PdfReadBack pdf(document.save());
        ASSERT_TRUE(pdf.ready());
        ASSERT_GE(pdf.pageCount(), 2) << "the rows run over a page break";
        picture << QStringLiteral("== %1: %2 pages").arg(QLatin1String(c.name)).arg(pdf.pageCount());
        // Each row's journal number and its running balance on one page, the pages in the rows' order.
        int page = 0;
        // Two decimals keep the kept file readable and hide differences smaller than a hundredth
        // of a point.
        const auto box = [](const QRectF& r) {
            return QStringLiteral("%1,%2 %3x%4").arg(r.left(), 0, 'f', 2).arg(r.top(), 0, 'f', 2).arg(r.width(), 0, 'f', 2).arg(r.height(), 0, 'f', 2);
        };
        for (const GeneralLedgerRow& row : rows) {
            // The page number only moves forward. A row printed on an earlier page than the row
            // before it is not found, the search runs past the last page, and the check below
            // fails.
            while (page < pdf.pageCount() && pdf.find(page, row.journalNo).isNull())
                ++page;
            ASSERT_LT(page, pdf.pageCount()) << row.journalNo.toStdString() << " printed in order";
            const QRectF journal = pdf.find(page, row.journalNo);
            const QString balance = money(row.runningBalance);
            // Compact text has no spaces, so the space in the amount is removed before the search:
            // AFN 50.00 is looked up as AFN50.00.
            EXPECT_TRUE(pdf.compactText(page).contains(QString(balance).remove(QLatin1Char(' '))))
                << balance.toStdString() << " on the page of its row";
            // Pages are counted from 1 in the picture and from 0 in the code.
            picture << QStringLiteral("page %1 row %2 at %3 balance %4").arg(page + 1).arg(row.journalNo, box(journal), balance);
        }
        for (int p = 0; p < pdf.pageCount(); ++p) {
            picture << QStringLiteral("-- page %1").arg(p + 1);
            for (const QString& line : pdf.text(p).split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts))
                picture << line.trimmed();
        }
    }
    const QString file = QStringLiteral(KESTROVAN_GOLDEN_DIR "/general_ledger_print.txt");
    const QString drawn = picture.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // With this variable set, the test writes the picture and ends as skipped, not as passed,
    // because nothing was compared. It has to be run again without the variable to check the
    // result. The file is written after all three cases have been drawn and have passed their
    // stopping checks.
    if (std::getenv("KESTROVAN_WRITE_GOLDEN")) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        out.write(drawn.toUtf8());
        GTEST_SKIP() << "picture written";
    }
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << "missing " << file.toStdString();
    const QStringList kept = QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'));
    const QStringList now = drawn.split(QLatin1Char('\n'));
    // Runs to the end of the longer text. value() gives an empty text past the end of the shorter
    // one, so missing and extra lines both count as differences. The test stops at the first,
    // because one shifted line would make all the following ones differ.
    for (qsizetype i = 0; i < std::max(kept.size(), now.size()); ++i)
        ASSERT_EQ(now.value(i).toStdString(), kept.value(i).toStdString()) << "line " << i + 1 << " of " << file.toStdString();
}

// Feeds rows straight to the PDF builder, so this test depends on neither the query nor the
// screen.
TEST(LedgerPdf, ThreeHundredRowsRunOverPagesWithTheHeaderOnEachAndTheTotalsLastMirroredInDari)
{
    const ReportPdfTheme theme = ReportPdfTheme::create(testTheme());
    std::vector<GeneralLedgerRow> rows;
    // Each row debits 0.50, so the printed total must be 150.00. The running balance is set to i +
    // 1 without regard to the debits; the last row's AFN 300.00 therefore shows that the builder
    // prints the given balance and does not compute its own.
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("1200-1"), QStringLiteral("Zed"), 0, at(2025, 2, 1), 0.5, QStringLiteral("Sale"),
                        QStringLiteral("JV%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Ref"), double(i + 1)});
    const auto money = [](double amount) { return QStringLiteral("AFN ") + QString::number(amount, 'f', 2); };
    const PdfLookup englishLookup = [](const QString& key) { return kv::t(key); };
    const QList<ReportMetaLine> meta{{QStringLiteral("Currency"), QStringLiteral("AFN (AFN)")}};
    pdf::Document document(theme.font);
    buildGeneralLedgerPdf(document, theme, rows, money, meta, QColor(0xE5, 0xE7, 0xEB), kA4, englishLookup, PrintLetterhead{},
                          false, reportClock());
    const PdfReadBack pdf(document.save());
    ASSERT_TRUE(pdf.ready());
    ASSERT_GT(pdf.pageCount(), 2);
    for (int page = 0; page < pdf.pageCount(); ++page) {
        EXPECT_EQ(missingInOrder(pdf.compactText(page),
                                 {QStringLiteral("DATE"), QStringLiteral("JOURNALNUMBER"), QStringLiteral("REFERENCENUMBER"),
                                  QStringLiteral("ACCOUNTCODE"), QStringLiteral("ACCOUNTNAME"), QStringLiteral("DESCRIPTION"),
                                  QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("RUNNINGBALANCE")}),
                  QString())
            << "the header row on page " << page;
        // Both directions are checked at once: the word has to be on the last page and must be
        // missing from the others.
        EXPECT_EQ(pdf.compactText(page).contains(QStringLiteral("TOTAL")), page == pdf.pageCount() - 1) << page;
    }
    EXPECT_EQ(missingInOrder(pdf.compactTextOfAll(),
                             {QStringLiteral("JV000"), QStringLiteral("JV299"), QStringLiteral("AFN300.00"),
                              QStringLiteral("TOTALAFN150.00AFN0.00"), QStringLiteral("Generatedon")}),
              QString());
    // 36 points round the page: the header row starts at the left margin.
    const QRectF date = pdf.find(0, QStringLiteral("DATE"));
    // The left margin of 36 plus 6 for the space inside the cell, with 3 points of tolerance for
    // the shape of the first letter.
    EXPECT_NEAR(date.left(), 36 + 6, 3);

    const PdfLookup dari = [](const QString& key) {
        const QString text = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key);
        return text.isEmpty() ? key : text;
    };
    pdf::Document mirrored(theme.font, Qt::RightToLeft);
    // Three rows fit on the first page, and their first balance, 1.00, is what the position check
    // below looks for.
    buildGeneralLedgerPdf(mirrored, theme, {rows.begin(), rows.begin() + 3}, money, meta, QColor(0xE5, 0xE7, 0xEB), kA4, dari,
                          PrintLetterhead{}, true, reportClock());
    const PdfReadBack rtl(mirrored.save());
    ASSERT_TRUE(rtl.ready());
    // The credit column is the accounting side, not the word for a sale on credit, on paper and on screen.
    EXPECT_TRUE(rtl.compactText(0).contains(dari(QStringLiteral("accountingCredit")))) << rtl.compactText(0).toStdString();
    EXPECT_FALSE(rtl.compactText(0).contains(dari(QStringLiteral("credit")))) << rtl.compactText(0).toStdString();
    // Column 7 is the credit column. The model behind the screen has to use the same accounting
    // word as the paper, so both are checked here.
    EXPECT_EQ(generalLedgerModel({}, money, 1.0, dari).columns.value(7).label, dari(QStringLiteral("accountingCredit")));
    const QRectF day = rtl.find(0, QStringLiteral("01/02/2025"));
    const QRectF code = rtl.find(0, QStringLiteral("1200-1"));
    const QRectF balance = rtl.find(0, QStringLiteral("AFN1.00"));
    // A text that is not found gives a null rectangle with its left edge at 0. Without these
    // checks the comparisons of positions below could pass on a missing text.
    ASSERT_FALSE(day.isNull());
    ASSERT_FALSE(code.isNull());
    ASSERT_FALSE(balance.isNull());
    EXPECT_GT(day.left(), code.left()) << "the date column stands at the right";
    EXPECT_GT(code.left(), balance.left()) << "the running balance at the left";
    EXPECT_LT(balance.left(), 36 + 6 + 3) << "a right-aligned figure moves to the left edge of its cell";
}

} // namespace

} // namespace ledger_reports_test
