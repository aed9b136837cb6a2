/*
 * Drives the financial reports screen, its state class and the currency and filter-line helpers
 * through tab rights, default periods, loading, failure and printing. The fixture's environment
 * replaces the real loader with a queue: a test builds the screen, looks at what shows while the
 * load is open, then answers it with deliver() or calls the stored failure callback itself. Print
 * requests are collected in a vector too, so a test can build the PDF from them and compare its
 * text. Rights and working year live in the fixture and are read through a pointer and a lambda,
 * which lets a test change them after the environment has been made.
 */
#include "features/reports/financial_reports_screen.h"
#include "features/reports/reports_hub_state.h"

#include "financial_reports_test_support.h"
#include "print/pdf_read_back.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "features/reports/balance_sheet_view.h"
#include "features/reports/profit_loss_view.h"
#include "features/reports/trial_balance_view.h"
#include "session/permission_state.h"
#include "ui/widgets/report_screen_shell.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// The rate counts base units for one unit of this currency, so amounts are divided by it: 700 at a
// rate of 70 reads as 10.
Currency currency(const QString& id, const QString& code, const QString& symbol, double rate, bool base)
{
    Currency c;
    c.id = id;
    c.code = code;
    c.symbol = symbol;
    c.exchangeRate = rate;
    c.isBase = base;
    return c;
}

// Starts from the full map and empties one entry, so a tab that disappears under it can be put
// down to this right alone.
PermissionMap withoutProfitLoss()
{
    PermissionMap map = allPermissions();
    map.set(QStringLiteral("reports.profitLoss"), {});
    return map;
}

// Searches the whole tree below root by object name. A missing label gives a marker text instead
// of a null access, so the comparison fails and prints what it found. The root itself must not be
// null.
QString labelText(const QWidget* root, const char* name)
{
    const auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// The screen over a real file: loads run when the test lets them, so what shows meanwhile can be checked.
class FinancialReportsScreenTest : public FinancialBookTest {
protected:
    // A load the screen has asked for and nobody has answered yet. Both callbacks are kept, so the
    // test decides whether it succeeds or fails.
    struct Pending {
        StatementPeriod period;
        FinancialReportsEnvironment::Done done;
        FinancialReportsEnvironment::Failed failed;
    };

    // Puts full rights back on each call, so a test that needs fewer must take them away after
    // calling this. The lambdas capture the fixture, which outlives the screens because those are
    // locals of the test body.
    FinancialReportsEnvironment environment()
    {
        rights.setPermissions(allPermissions());
        FinancialReportsEnvironment env(SignedIn(QStringLiteral("u1"), tenant));
        env.permissions = &rights;
        env.navigate = [this](const QString& to) { visited << to; };
        env.clock = &reportClock;
        // Reads the member when the screen asks, not when the environment is built, so resetting
        // workingYear afterwards still takes effect.
        env.workingYear = [this] { return workingYear; };
        env.noReportingYear = [] { return false; };
        env.load = [this](const StatementPeriod& period, FinancialReportsEnvironment::Done done,
                          FinancialReportsEnvironment::Failed failed) {
            pending.push_back({period, std::move(done), std::move(failed)});
        };
        env.printInputs = [this](const FinancialPrintInputs& inputs) { printed.push_back(inputs); };
        return env;
    }
    // Answers the newest load from the file.
    void deliver()
    {
        // A fatal assertion in a helper leaves just the helper; the test body goes on and fails at
        // its next check.
        ASSERT_FALSE(pending.empty());
        // Taken out of the queue, and the queue emptied, before done runs: a load started from
        // inside the callback would otherwise be wiped by the clear. Older unanswered loads are
        // dropped without an answer.
        Pending next = std::move(pending.back());
        pending.clear();
        next.done(loadStatements(db(), tenant, QString(), next.period, reportClock()));
    }

    // The screen holds a pointer to this object, so a change made here reaches a screen that is
    // already open.
    PermissionState rights;
    std::optional<FiscalYear> workingYear = year2025();
    std::vector<Pending> pending;
    std::vector<FinancialPrintInputs> printed;
    QStringList visited;
};

TEST(StatementCurrency, TheBaseCurrencyAChosenOneAndTheirTexts)
{
    // With no currencies at all the code AFN stands in, and it doubles as the symbol.
    const StatementCurrency none = statementCurrencyFor({}, std::nullopt);
    EXPECT_EQ(none.code, QStringLiteral("AFN"));
    EXPECT_EQ(none.symbol, QStringLiteral("AFN"));
    // The two formats differ: money() writes the symbol, two decimals and a minus sign without
    // grouping, while number() groups thousands, puts negatives in brackets and drops the decimals
    // of a whole amount.
    EXPECT_EQ(none.money(1234.5), QStringLiteral("AFN 1234.50")) << "no grouping on the ledger tabs";
    EXPECT_EQ(none.number(-1234.5), QStringLiteral("(1,234.50)"));

    const std::vector<Currency> list = {currency(QStringLiteral("afn"), QStringLiteral("AFN"), QStringLiteral("؋"), 1, true),
                                        currency(QStringLiteral("usd"), QStringLiteral("USD"), QStringLiteral("$"), 70, false),
                                        currency(QStringLiteral("eur"), QStringLiteral("EUR"), QString(), 0, false)};
    const StatementCurrency usd = statementCurrencyFor(list, QStringLiteral("usd"));
    EXPECT_EQ(usd.number(700), QStringLiteral("10"));
    EXPECT_EQ(usd.money(700), QStringLiteral("$ 10.00"));
    EXPECT_EQ(usd.money(-700), QStringLiteral("$ -10.00"));
    EXPECT_EQ(usd.code, QStringLiteral("USD"));

    // A rate of 0 cannot be divided by, so the factor falls back to 1. The empty symbol is a
    // separate fallback, to the code.
    const StatementCurrency eur = statementCurrencyFor(list, QStringLiteral("eur"));
    EXPECT_DOUBLE_EQ(eur.factor, 1.0) << "a rate of 0 leaves the amounts unconverted";
    EXPECT_EQ(eur.symbol, QStringLiteral("EUR")) << "an empty symbol shows the code";

    // An id that is not in the list falls back to the base currency with its own symbol, unlike
    // the empty list above, where the code takes the symbol's place.
    const StatementCurrency base = statementCurrencyFor(list, QStringLiteral("gone"));
    EXPECT_EQ(base.code, QStringLiteral("AFN"));
    EXPECT_EQ(base.symbol, QStringLiteral("؋"));
}

TEST(StatementFilterLines, AnOpenEndPrintsDotsAndTheCurrencyAlwaysShows)
{
    const auto tr
        = [](const QString& key) { return key == u"dateRange" ? QStringLiteral("Date Range") : QStringLiteral("Currency"); };
    const StatementCurrency afn{QStringLiteral("؋"), QStringLiteral("AFN"), 1};
    // The date is written day first: 5 March 2024 becomes 05/03/2024. The missing end still gets
    // its place in the range, as dots.
    const QList<ReportMetaLine> fromOnly = statementFilterLines(QDateTime(QDate(2024, 3, 5), QTime(0, 0)), std::nullopt, afn, tr);
    ASSERT_EQ(fromOnly.size(), 2);
    EXPECT_EQ(fromOnly[0].label, QStringLiteral("Date Range"));
    EXPECT_EQ(fromOnly[0].value, QStringLiteral("05/03/2024 – ..."));
    EXPECT_EQ(fromOnly[1].value, QStringLiteral("؋ (AFN)"));
    EXPECT_EQ(statementFilterLines(std::nullopt, std::nullopt, afn, tr).size(), 1) << "no period, only the currency";
}

TEST(FinancialReportsState, TheTabsAndTheProfitLossRight)
{
    PermissionState rights;
    rights.setPermissions(allPermissions());
    _FinancialReportsScreenState state;
    ASSERT_EQ(state.tabsFor(&rights).size(), 6);
    rights.setPermissions(withoutProfitLoss());
    const QList<ReportTabSpec> five = state.tabsFor(&rights);
    ASSERT_EQ(five.size(), 5);
    // The trial balance moves up to index 1 once profit and loss is gone, so a tab's position
    // depends on the rights and its id is the stable handle.
    EXPECT_EQ(five[1].id, QStringLiteral("trial_balance"));
    for (const ReportTabSpec& tab : state.tabs())
        EXPECT_TRUE(tab.print) << "every financial tab keeps its own paper: " << qPrintable(tab.id);

    EXPECT_EQ(state.tab(), QStringLiteral("balance_sheet"));
    // The state counts as loading from construction, before any load has been asked for, so a new
    // screen starts with the indicator and not with an empty report.
    EXPECT_TRUE(state.loading());
    EXPECT_TRUE(state.ledgerAscending());
    // selectTab takes no rights: the selection succeeds here although the right is withheld at
    // this moment. Checking it against the rights is the job of applyRights, which keeps an
    // allowed tab and sends a forbidden one back to the balance sheet.
    state.selectTab(QStringLiteral("profit_loss"));
    rights.setPermissions(allPermissions());
    state.applyRights(&rights);
    EXPECT_EQ(state.tab(), QStringLiteral("profit_loss"));
    rights.setPermissions(withoutProfitLoss());
    state.applyRights(&rights);
    EXPECT_EQ(state.tab(), QStringLiteral("balance_sheet"));
    state.selectTab(QStringLiteral("ledger"));
    EXPECT_EQ(state.tab(), QStringLiteral("balance_sheet")) << "an undeclared tab is never selected";
}

TEST(FinancialReportsState, ThePeriodFollowsTheWorkingYearOncePerChange)
{
    _FinancialReportsScreenState state;
    // Without a year nothing is applied and the period stays open. The return value tells the
    // caller whether the period was set.
    EXPECT_FALSE(state.applyDefaultPeriod(std::nullopt));
    EXPECT_FALSE(state.from());
    FiscalYear year = year2025();
    EXPECT_TRUE(state.applyDefaultPeriod(year));
    EXPECT_EQ(state.from(), year.startDate);
    state.setPeriod(QDateTime(QDate(2025, 2, 1), QTime(0, 0)), std::nullopt);
    EXPECT_FALSE(state.applyDefaultPeriod(year)) << "the user's period stays while the year is unchanged";
    EXPECT_EQ(state.from(), QDateTime(QDate(2025, 2, 1), QTime(0, 0)));
    // Closing the year counts as a change although its dates are the same, so the default period
    // is applied again and replaces the one the user chose.
    year.isClosed = true;
    EXPECT_TRUE(state.applyDefaultPeriod(year));
    EXPECT_EQ(state.to(), year.endDate);
}

TEST_F(FinancialReportsScreenTest, FiveTabsWithoutTheProfitLossRightAndASelectedOneFallsBack)
{
    FinancialReportsScreen screen(environment());
    ASSERT_EQ(screen.tabPills().size(), 6);
    screen.selectTab(QStringLiteral("profit_loss"));
    EXPECT_EQ(screen.state().tab(), QStringLiteral("profit_loss"));
    // The change is made while the screen is open on the forbidden tab: the pills are rebuilt and
    // the selection falls back without a reload or a new screen.
    rights.setPermissions(withoutProfitLoss());
    ASSERT_EQ(screen.tabPills().size(), 5);
    for (const ReportTabPill* pill : screen.tabPills())
        EXPECT_NE(pill->objectName(), QStringLiteral("profit_loss"));
    EXPECT_EQ(screen.state().tab(), QStringLiteral("balance_sheet"));
    screen.selectTab(QStringLiteral("profit_loss"));
    EXPECT_EQ(screen.state().tab(), QStringLiteral("balance_sheet")) << "never shown without the right";

    screen.backButton()->click();
    EXPECT_EQ(visited, QStringList{QStringLiteral("/reports")});
}

// The six statements share one screen: each entry of the report centre opens it on its own tab,
// through the route the router builds the screen from.
TEST_F(FinancialReportsScreenTest, EachReportCentreEntryOpensItsOwnTab)
{
    const QList<_Group> groups = _ReportsHubScreenState::_buildGroups();
    ASSERT_FALSE(groups.isEmpty());
    QStringList opened;
    QStringList tabs;
    // Goes through the first group of the centre; its entries for other reports are skipped by
    // their route.
    for (const _Report& report : groups.front().reports) {
        if (!report.route.startsWith(QStringLiteral("/reports/financial")))
            continue;
        SCOPED_TRACE(report.title.toStdString());
        const QUrl url(report.route);
        FinancialReportsEnvironment env = environment();
        // The tab travels as the route's query parameter. A route without one gives an empty
        // string, which the cases below show to open the balance sheet.
        env.initialTab = QUrlQuery(url).queryItemValue(QStringLiteral("tab"));
        FinancialReportsScreen screen(std::move(env));
        EXPECT_EQ(url.path(), QStringLiteral("/reports/financial"));
        // Compares translated texts, so the centre's title and the tab's label have to stay the
        // same wording.
        EXPECT_EQ(kv::t(screen.state().labelKeyOf(screen.state().tab())), report.title)
            << "the screen opens on the entry's tab";
        opened << report.title;
        tabs << screen.state().tab();
    }
    // Without this count the test would pass even if the prefix matched no route and the loop
    // checked nothing.
    EXPECT_EQ(opened.size(), 6);
    tabs.removeDuplicates();
    EXPECT_EQ(tabs.size(), 6) << "no two entries open the same tab";

    struct Case {
        const char* tab;
        const char* opens;
    };
    // A missing, an undeclared and a wrongly cased id all end on the balance sheet; ids are
    // matched case-sensitively.
    const Case unknown[] = {{"", "balance_sheet"}, {"ledger", "balance_sheet"}, {"TRIAL_BALANCE", "balance_sheet"}};
    for (const Case& c : unknown) {
        FinancialReportsEnvironment env = environment();
        env.initialTab = QString::fromLatin1(c.tab);
        FinancialReportsScreen screen(std::move(env));
        EXPECT_EQ(screen.state().tab(), QString::fromLatin1(c.opens)) << c.tab;
    }
    // Without the right to it, the profit and loss entry still never shows that tab.
    FinancialReportsEnvironment env = environment();
    // Has to follow environment(), which grants everything again.
    rights.setPermissions(withoutProfitLoss());
    env.initialTab = QStringLiteral("profit_loss");
    FinancialReportsScreen screen(std::move(env));
    EXPECT_EQ(screen.state().tab(), QStringLiteral("balance_sheet"));
}

TEST_F(FinancialReportsScreenTest, APeriodChangeKeepsTheStatementAndOnlyRefreshShowsTheIndicator)
{
    smallBook();
    FinancialReportsScreen screen(environment());
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].period.from, year2025().startDate) << "the first load is of the working year";
    EXPECT_EQ(screen.shownBody(), QStringLiteral("progress")) << "the first load shows the indicator";
    deliver();
    screen.selectTab(QStringLiteral("trial_balance"));
    ASSERT_EQ(screen.shownBody(), QStringLiteral("report"));
    EXPECT_EQ(labelText(screen.tabBody(), "debitTotal"), QStringLiteral("1,000"));

    screen.changePeriod(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0)));
    // One open load also shows that switching to the trial balance above asked for none: the tabs
    // share one loaded set of statements.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(screen.shownBody(), QStringLiteral("report")) << "no indicator for a period change";
    EXPECT_EQ(labelText(screen.tabBody(), "debitTotal"), QStringLiteral("1,000")) << "the shown figures stay until the new ones";
    // The total goes from 1,000 for the year to 700 for January to March, which proves that the
    // figures were read again for the shorter period.
    deliver();
    EXPECT_EQ(labelText(screen.tabBody(), "debitTotal"), QStringLiteral("700"));

    // The partner figures of the first period are still there after the second load, because they
    // are stored under their from and to dates.
    EXPECT_TRUE(screen.state()._partnersFor(year2025().startDate, year2025().endDate)) << "kept per period";
    EXPECT_TRUE(
        screen.state()._partnersFor(QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 3, 31), QTime(0, 0))));
    EXPECT_FALSE(screen.state()._partnersFor(std::nullopt, std::nullopt)) << "a period never loaded";

    // Refresh loads the chosen period again, not the working year, so the total stays at 700 after
    // the indicator has gone.
    screen.refresh();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("progress"));
    deliver();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("report"));
    EXPECT_EQ(labelText(screen.tabBody(), "debitTotal"), QStringLiteral("700"));
}

TEST_F(FinancialReportsScreenTest, AFailedLoadShowsItsErrorAndRetryLoadsAgain)
{
    smallBook();
    FinancialReportsScreen screen(environment());
    ASSERT_EQ(pending.size(), 1u);
    // Answers the load by its failure callback. The queue is then cleared so that the size check
    // after the retry counts new loads alone.
    pending.back().failed(QStringLiteral("disk I/O error"));
    pending.clear();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("error")) << "never a spinner for ever";
    EXPECT_FALSE(screen.state().loading());
    EXPECT_TRUE(screen.errorText().contains(QStringLiteral("disk I/O error")));
    EXPECT_FALSE(screen.printButton()->isEnabled());

    // Retry goes back to the indicator and asks for exactly one load; its success must also remove
    // the stored error.
    screen.retryButton()->click();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(screen.shownBody(), QStringLiteral("progress"));
    deliver();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("report"));
    EXPECT_FALSE(screen.state().error());
}

TEST_F(FinancialReportsScreenTest, TheStatementTabsPrintAndTakeThePeriodAndCurrency)
{
    smallBook();
    FinancialReportsScreen screen(environment());
    deliver();
    EXPECT_TRUE(screen.tabBody()->objectName().endsWith(QStringLiteral("balance_sheet")));
    EXPECT_NE(qobject_cast<_BalanceSheetView*>(screen.tabBody()), nullptr);
    testTheme();
    // A4 in points, 72 to the inch: 210 mm is 595.28 and 297 mm is 841.89.
    const PageFormat a4{595.28, 841.89, 36, 36, 36, 36};
    // Without a translation cache the print shows the keys themselves.
    struct Case {
        QString tab;
        QString title;
        QString figure;
    };
    // The text read back from the PDF has its spaces removed, so an account name and its amount
    // run together, as in Cash1,000. The titles are the translation keys in capitals. The small
    // book has no income or cost in it, hence the net result of 0.
    const Case cases[] = {
        {QStringLiteral("balance_sheet"), QStringLiteral("BALANCESHEET"), QStringLiteral("Cash1,000")},
        {QStringLiteral("profit_loss"), QStringLiteral("PROFITLOSS"), QStringLiteral("NETINCOMELOSS0")},
        {QStringLiteral("trial_balance"), QStringLiteral("TRIALBALANCE"), QStringLiteral("Cash1,000")},
    };
    for (const Case& c : cases) {
        screen.selectTab(c.tab);
        EXPECT_TRUE(screen.tabBody()->objectName().endsWith(c.tab));
        if (c.tab == u"profit_loss") {
            EXPECT_NE(qobject_cast<_ProfitLossView*>(screen.tabBody()), nullptr);
        }
        ASSERT_TRUE(screen.printButton()->isEnabled()) << qPrintable(c.tab);
        // Emptied for each tab so that the size check proves one click makes one print.
        printed.clear();
        screen.printButton()->click();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].tab, c.tab);
        EXPECT_EQ(printed[0].to, year2025().endDate);
        EXPECT_EQ(printed[0].currency.code, QStringLiteral("AFN"));
        ASSERT_TRUE(printed[0].biz.period);
        EXPECT_EQ(printed[0].biz.period->first, year2025().startDate) << "the chosen period heads the print";
        const PdfReadBack pdf(financialReportDocument(printed[0], QStringLiteral("en"), a4, reportClock()));
        ASSERT_TRUE(pdf.ready()) << qPrintable(c.tab);
        // The title has to be on the first page, while the figure may stand on any page.
        EXPECT_TRUE(pdf.compactText(0).contains(c.title)) << qPrintable(c.tab);
        EXPECT_TRUE(pdf.compactTextOfAll().contains(c.figure)) << qPrintable(c.tab);
    }
}

TEST_F(FinancialReportsScreenTest, WithoutAWorkingYearTheNoticeTakesTheBody)
{
    FinancialReportsEnvironment env = environment();
    env.noReportingYear = [] { return true; };
    workingYear.reset();
    FinancialReportsScreen screen(env);
    // The load is still asked for, with an open start, and its success does not bring the report
    // back: the notice wins over loaded statements.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_FALSE(pending[0].period.from) << "no year, no period set by the start";
    deliver();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("noFiscalYear"));
}

// The print's business facts are read on the report runner, never at the tap: the preview opens
// with the runner's answer, and a failed read says so instead of opening.
TEST_F(FinancialReportsScreenTest, ThePrintReadsTheBusinessOnTheRunnerBeforeThePreviewOpens)
{
    smallBook();
    FinancialReportsEnvironment env = environment();
    // With no collector set, the click takes the screen's own way: a read on the runner, then the
    // preview.
    env.printInputs = nullptr;
    // A read handed to the runner and not yet carried out. The owner's object name is kept to tell
    // which runner it was given to.
    struct Run {
        QString runner;
        std::function<std::any(AppDatabase&)> compute;
        std::function<void(std::any)> done;
        ReportEnvironment::Failed failed;
    };
    std::vector<Run> runs;
    env.run = [&runs](QObject* owner, std::function<std::any(AppDatabase&)> compute, std::function<void(std::any)> done,
                      ReportEnvironment::Failed failed) {
        runs.push_back({owner->objectName(), std::move(compute), std::move(done), std::move(failed)});
    };
    std::vector<ReportPreviewRequest> previews;
    env.preview = [&previews](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
    FinancialReportsScreen screen(env);
    deliver();
    runs.clear(); // the lookups' read
    for (const char* tab : {"balance_sheet", "trial_balance"}) {
        SCOPED_TRACE(tab);
        screen.selectTab(QString::fromLatin1(tab));
        previews.clear();
        screen.printButton()->click();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].runner, QStringLiteral("reads_print"));
        EXPECT_TRUE(previews.empty()) << "nothing opens before the read is in";
        // Moved out before the list is cleared, as clearing would destroy the callbacks about to
        // be called.
        Run run = std::move(runs[0]);
        runs.clear();
        // Plays the runner's part in two steps: compute reads the database, then done gets the
        // result, and that is when the preview may open.
        run.done(run.compute(db()));
        ASSERT_EQ(previews.size(), 1u);
        testTheme();
        // prepare() returns a function, and calling that one produces the PDF bytes; hence the
        // second pair of brackets.
        const PdfReadBack pdf(previews[0].prepare(QStringLiteral("en"), PageFormat{595.28, 841.89, 36, 36, 36, 36})());
        ASSERT_TRUE(pdf.ready());
        EXPECT_TRUE(pdf.compactTextOfAll().contains(QStringLiteral("Cash1,000")));
    }
    previews.clear();
    // The loop has left the trial balance selected, so this is a print that worked a moment ago
    // and now fails in its read alone.
    screen.printButton()->click();
    ASSERT_EQ(runs.size(), 1u);
    runs[0].failed(QStringLiteral("database is locked"));
    EXPECT_TRUE(previews.empty()) << "a failed read opens no preview";
}

} // namespace
