// The balance sheet, profit and loss and trial balance tabs computed without a window over a
// book on a real file, and the screen over a business open on its worker, where every read of
// the statements runs.
#include "features/reports/financial_reports_screen.h"

#include "features/dashboard/open_business_test.h"
#include "financial_reports_test_support.h"
#include "support/wait.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "session/permission_state.h"
#include "session/report_currency.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <future>
#include <tuple>

namespace statement_tab_compute_test {

namespace {

const TranslateFunction english = [](const QString& key) { return kv::t(key); };

const char* const kStatementTabs[] = {kBalanceSheetTab, kProfitLossTab, kTrialBalanceTab};

// Each moment made here is ten in the morning, for entries and period bounds alike. A period
// ending at(2025, 3, 31) therefore stops at 10:00 that day, which changes no total because the
// book has no entry on 31 March.
QDateTime at(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0));
}

// The figures the old single read laid each statement out from, side by side with the tab's.
void expectSameStatement(const QString& tab, const StatementTabFigures& figures, const LoadedStatements& old)
{
    SCOPED_TRACE(tab.toStdString());
    EXPECT_EQ(figures.tab, tab);
    if (tab == QLatin1String(kTrialBalanceTab)) {
        const TrialBalanceData shown = figures.book.trialBalance(english);
        const TrialBalanceData before = old.book.trialBalance(english);
        // The sizes are asserted before the loops index both sides with the same i. A failed
        // ASSERT returns from this helper only, which is why it has to stay void; the calling test
        // goes on with its next check.
        ASSERT_EQ(shown.debitSections.size(), before.debitSections.size());
        ASSERT_EQ(shown.creditSections.size(), before.creditSections.size());
        for (size_t i = 0; i < shown.debitSections.size(); ++i) {
            EXPECT_EQ(shown.debitSections[i].titleKey, before.debitSections[i].titleKey);
            EXPECT_EQ(shown.debitSections[i].lines, before.debitSections[i].lines) << "rows and their order";
        }
        for (size_t i = 0; i < shown.creditSections.size(); ++i)
            EXPECT_EQ(shown.creditSections[i].lines, before.creditSections[i].lines);
    } else if (tab == QLatin1String(kProfitLossTab)) {
        const ProfitLossData shown = figures.book.profitLoss(english);
        const ProfitLossData before = old.book.profitLoss(english);
        EXPECT_EQ(shown.revenue, before.revenue);
        EXPECT_EQ(shown.expenses(), before.expenses());
        EXPECT_DOUBLE_EQ(shown.netIncome(), before.netIncome());
    } else {
        EXPECT_EQ(figures.book.positionTotals(), old.book.positionTotals());
        EXPECT_DOUBLE_EQ(figures.book.equity().subtotal(), old.book.equity().subtotal());
        EXPECT_DOUBLE_EQ(figures.book.equity().profit, old.book.equity().profit);
        // The withdrawals come from the partner figures kept beside the book, so comparing the
        // books alone would not cover them.
        EXPECT_DOUBLE_EQ(figures.partners.totalWithdrawals, old.partners.totalWithdrawals);
    }
    EXPECT_EQ(figures.book.accounts.size(), old.book.accounts.size());
}

// Cash, capital, sales and rent: 1,000 of capital (700 in January, 300 in June), a sale of 500
// in February and rent of 200 in July 2025, and a sale of 50 in December 2024.
class StatementTabComputeTest : public FinancialBookTest {
protected:
    // smallBook has to run first, because these entries post to its cash account. At the end of
    // 2025 cash stands at 700 + 300 + 500 - 200 + 50 = 1,350. With rent at 200 the debits make
    // 1,550, matched by capital of 1,000 and sales of 550.
    void book()
    {
        smallBook();
        addAccount(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("Sales"), QStringLiteral("income"),
                   QStringLiteral("credit"));
        addAccount(QStringLiteral("rent"), QStringLiteral("6100"), QStringLiteral("Rent"), QStringLiteral("expense"),
                   QStringLiteral("debit"));
        post(QStringLiteral("s1"), at(2025, 2, 3), QStringLiteral("cash"), QStringLiteral("sales"), 500);
        post(QStringLiteral("r1"), at(2025, 7, 1), QStringLiteral("rent"), QStringLiteral("cash"), 200);
        // The sale before the fiscal year tells balances from income: it counts in the trial
        // balance up to the period's end, but not in the income of 2025. Without it, a trial
        // balance limited to the year would give the same total as a cumulative one.
        post(QStringLiteral("s0"), at(2024, 12, 20), QStringLiteral("cash"), QStringLiteral("sales"), 50);
    }
    // An argument left out means the fiscal year 2025, while an explicit nullopt leaves the period
    // open on that side. The clock is the one also passed to loadStatements, so both reads agree
    // on what now is.
    ReportParams params(std::optional<QDateTime> from = year2025().startDate, std::optional<QDateTime> to = year2025().endDate)
    {
        ReportParams base;
        base.tenant = tenant;
        base.now = reportClock();
        base.tr = english;
        base.from = from;
        base.to = to;
        return base;
    }
    const ReportTabSpec& spec(const char* id)
    {
        const ReportTabSpec* found = findReportTab(financialReportTabs(), QString::fromLatin1(id));
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
};

// Each statement tab's own computation gives what the screen's single read of the period showed:
// the same statement, in the same order, for the whole year, one quarter and an open period.
TEST_F(StatementTabComputeTest, EachStatementComputesWhatTheSharedReadShowed)
{
    book();
    struct Period {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        double trialDebit; // of the trial balance
        double netIncome;  // of the profit and loss
    };
    // At the end of March cash is 50 + 700 + 500 = 1,250 and there is no rent yet. The trial
    // balance depends on the end alone, so the open start gives the same 1,250. Net income depends
    // on both ends: 500 for the quarter, 550 once the December 2024 sale falls inside, and 500 -
    // 200 = 300 for the year.
    const Period periods[] = {
        {"2025", year2025().startDate, year2025().endDate, 1550, 300},
        {"first quarter", at(2025, 1, 1), at(2025, 3, 31), 1250, 500},
        {"open start", std::nullopt, at(2025, 3, 31), 1250, 550},
    };
    for (const Period& period : periods) {
        SCOPED_TRACE(period.name);
        const ReportParams asked = params(period.from, period.to);
        const LoadedStatements old = loadStatements(db(), tenant, QString(), {period.from, period.to}, reportClock());
        for (const char* id : kStatementTabs) {
            const ReportTabSpec& tab = spec(id);
            ASSERT_TRUE(tab.compute) << id;
            ASSERT_TRUE(tab.print) << "keeps its own paper: " << id;
            const ReportModel model = tab.compute(db(), asked);
            EXPECT_EQ(model.title, kv::t(tab.labelKey));
            const StatementTabFigures* figures = statementFiguresOf(model);
            ASSERT_NE(figures, nullptr) << id;
            expectSameStatement(tab.id, *figures, old);
            EXPECT_EQ(figures->book.period.from, period.from);
            EXPECT_EQ(figures->book.period.to, period.to);
            // The heading holds a pair of dates, so it is checked only when both ends are given.
            // The open start is checked through the book's own period above.
            if (period.from && period.to) {
                ASSERT_TRUE(figures->biz.period) << "the period heads the statement";
                EXPECT_EQ(figures->biz.period->first, *period.from);
            }
            // The screen derives the same figures from its one read of the three.
            const ReportModel sharedModel = statementTabModel(tab.id, old, asked);
            const StatementTabFigures* shared = statementFiguresOf(sharedModel);
            ASSERT_NE(shared, nullptr);
            expectSameStatement(tab.id, *shared, old);
        }
        // Comparing two reads cannot show an error common to both, so the totals are also held
        // against figures worked out by hand.
        const ReportModel trial = spec(kTrialBalanceTab).compute(db(), asked);
        const TrialBalanceData data = statementFiguresOf(trial)->book.trialBalance(english);
        EXPECT_DOUBLE_EQ(data.totalDebit(), period.trialDebit);
        EXPECT_TRUE(data.balanced());
        const ReportModel profit = spec(kProfitLossTab).compute(db(), asked);
        EXPECT_DOUBLE_EQ(statementFiguresOf(profit)->book.profitLoss(english).netIncome(), period.netIncome);
    }
    EXPECT_EQ(statementFiguresOf(ReportModel{}), nullptr) << "a table's model carries no statement";
    // The general ledger is a tab of the screen but no statement, so asking for its statement
    // model throws instead of giving an empty one.
    EXPECT_THROW(statementTabModel(QStringLiteral("general_ledger"), {}, params()), std::invalid_argument);
}

// The state of the screen without a window: the read of the statements fills the three tabs, a
// failed read shows its error in the statement tabs only, a retry clears it, and a period being
// read keeps the figures shown.
TEST_F(StatementTabComputeTest, AFailedReadShowsInTheStatementTabsOnlyAndARetryReadsAgain)
{
    book();
    // The state is driven by hand: a default period, then beginLoad, then failLoad or finishLoad
    // with the period the answer belongs to. No read starts by itself, so the state between two
    // steps can be looked at.
    _FinancialReportsScreenState state;
    state.applyDefaultPeriod(year2025());
    const StatementPeriod year = state.period();
    const auto indexOf = [&](const char* id) { return state.indexOf(QString::fromLatin1(id)); };

    state.beginLoad(_FinancialReportsScreenState::LoadReason::first);
    for (const char* id : kStatementTabs)
        EXPECT_EQ(state.reports().shownBody(indexOf(id)), QStringLiteral("progress")) << id;
    state.failLoad(QStringLiteral("disk I/O error"), year);
    for (const char* id : kStatementTabs) {
        EXPECT_EQ(state.reports().shownBody(indexOf(id)), QStringLiteral("error")) << id;
        EXPECT_EQ(state.reports().error(indexOf(id)), QStringLiteral("disk I/O error"));
        // Nothing was read before the failure, so there are no earlier figures to fall back on and
        // the lookup gives null.
        EXPECT_EQ(state.statementFigures(QString::fromLatin1(id)), nullptr);
    }
    for (const char* id : {"general_ledger", "expense_report", "fx_gain_loss"})
        EXPECT_NE(state.reports().shownBody(indexOf(id)), QStringLiteral("error")) << "its own read: " << id;

    state.beginLoad(_FinancialReportsScreenState::LoadReason::refresh);
    EXPECT_EQ(state.reports().shownBody(indexOf(kTrialBalanceTab)), QStringLiteral("progress")) << "the retry reads again";
    ReportParams base = params();
    // The period asked for is handed in with the figures, which lets the state tell a current
    // answer from a late one.
    state.finishLoad(loadStatements(db(), tenant, QString(), year, reportClock()), year, base);
    for (const char* id : kStatementTabs) {
        EXPECT_EQ(state.reports().shownBody(indexOf(id)), QStringLiteral("table")) << id;
        const StatementTabFigures* figures = state.statementFigures(QString::fromLatin1(id));
        ASSERT_NE(figures, nullptr);
        const ReportModel computed = spec(id).compute(db(), params());
        expectSameStatement(QString::fromLatin1(id), *figures, loadStatements(db(), tenant, QString(), year, reportClock()));
        EXPECT_EQ(figures->book.upToEnd, statementFiguresOf(computed)->book.upToEnd);
    }

    // A new period: the year's figures stay shown until the quarter's are in; an answer of the
    // year after the quarter was asked for is dropped.
    const StatementPeriod quarter{at(2025, 1, 1), at(2025, 3, 31)};
    ASSERT_TRUE(state.setPeriod(quarter.from, quarter.to));
    state.beginLoad(_FinancialReportsScreenState::LoadReason::period);
    // The figures are looked up again on each call, because finishLoad may replace them and a
    // pointer kept from before could be stale.
    const auto trialDebit = [&] {
        return state.statementFigures(QString::fromLatin1(kTrialBalanceTab))->book.trialBalance(english).totalDebit();
    };
    EXPECT_DOUBLE_EQ(trialDebit(), 1550);
    // The year's answer arrives while the quarter is awaited. The total cannot show that it was
    // dropped, as it is 1,550 either way; the body still at progress does, since an accepted
    // answer would have turned it to table.
    state.finishLoad(loadStatements(db(), tenant, QString(), year, reportClock()), year, base);
    EXPECT_DOUBLE_EQ(trialDebit(), 1550);
    EXPECT_EQ(state.reports().shownBody(indexOf(kTrialBalanceTab)), QStringLiteral("progress"));
    state.finishLoad(loadStatements(db(), tenant, QString(), quarter, reportClock()), quarter, base);
    EXPECT_DOUBLE_EQ(trialDebit(), 1250);
    EXPECT_EQ(state.reports().shownBody(indexOf(kTrialBalanceTab)), QStringLiteral("table"));
}

// The screen over a business open on its worker, with the application's runner and preview.
class StatementsOnWorkerTest : public OpenBusinessTest {
protected:
    // The base class goes first, since the rows are inserted through m_interface. The book is one
    // balanced entry, 1,000 debited to cash and credited to cap, which gives the debit total of
    // 1,000 that the test reads off the screen.
    void SetUp() override
    {
        OpenBusinessTest::SetUp();
        for (const auto& [id, code, type, nature] :
             {std::tuple{"cash", "1000", "asset", "debit"}, std::tuple{"cap", "3000", "equity", "credit"}}) {
            auto row = CoaAccountsCompanion::insert(QString::fromLatin1(id), QStringLiteral("t1"), QString::fromLatin1(code),
                                                    QString::fromLatin1(id), QString::fromLatin1(type));
            row.accountNature = QString::fromLatin1(nature);
            m_interface->coaAccounts().insert(row);
        }
        auto entry = JournalEntriesCompanion::insert(QStringLiteral("e1"), QStringLiteral("t1"));
        entry.entryDate = at(2025, 1, 10);
        entry.createdAt = at(2025, 1, 10);
        m_interface->journalEntries().insert(entry);
        auto debit = JournalLinesCompanion::insert(QStringLiteral("e1d"), QStringLiteral("e1"), QStringLiteral("cash"));
        debit.debit = 1000;
        m_interface->journalLines().insert(debit);
        auto credit = JournalLinesCompanion::insert(QStringLiteral("e1c"), QStringLiteral("e1"), QStringLiteral("cap"));
        credit.credit = 1000;
        m_interface->journalLines().insert(credit);
        // The application's own lists of the open business (its years, its currencies) are
        // attached when it opens, before any screen: here before the worker is held.
        activeFiscalYearProvider().get();
        noReportingYearProvider().get();
        currencyListProvider().get();
        reportCurrencyIdProvider().get();
    }
    // The screen is destroyed before the base class tears the business down, because its
    // environment hands out m_interface and must not be asked for it afterwards.
    void TearDown() override
    {
        m_screen.reset();
        OpenBusinessTest::TearDown();
    }
    FinancialReportsScreen& open()
    {
        // The database is looked up through the fixture at each call instead of being fixed when
        // the screen is made. The preview only records its request, so a print ends as an entry in
        // previews and opens no window.
        FinancialReportsEnvironment env = financialTestEnvironment(QStringLiteral("t1"), m_rights);
        env.database = [this] { return m_interface; };
        env.preview = [this](QWidget*, const ReportPreviewRequest& request) { previews.push_back(request); };
        m_screen = std::make_unique<FinancialReportsScreen>(env);
        m_screen->resize(1366, 768);
        m_screen->show();
        return *m_screen;
    }
    // Keeps the worker occupied until the returned promise is set, so reads queued meanwhile have
    // to wait. Call set_value before waiting for a result, or the wait cannot be met.
    std::promise<void> holdWorker() { return OpenBusinessTest::holdWorker(&m_holder); }
    // Lets the interface thread handle its queued events, in three rounds so that events posted by
    // earlier ones get their turn too. With the worker held, whatever has changed afterwards was
    // done without it.
    static void turns()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    PermissionState m_rights;
    QObject m_holder;
    std::unique_ptr<FinancialReportsScreen> m_screen;
    std::vector<ReportPreviewRequest> previews;
};

TEST_F(StatementsOnWorkerTest, TheStatementsAndTheirPrintAreReadOnTheWorkerNeverOnTheInterfaceThread)
{
    // The hold is taken before the screen exists, so that even its first read has to wait.
    std::promise<void> release = holdWorker();
    FinancialReportsScreen& screen = open();
    turns();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("progress")) << "the statements are not read on the interface thread";
    EXPECT_TRUE(screen.state().loading());
    release.set_value();
    // The worker's answer reaches the screen through the interface thread's event loop, so the
    // test has to keep processing events while it waits.
    ASSERT_TRUE(processEventsUntil([&] { return screen.shownBody() == u"report"; }));

    for (const char* id : kStatementTabs) {
        SCOPED_TRACE(id);
        screen.selectTab(QString::fromLatin1(id));
        ASSERT_NE(screen.state().statementFigures(QString::fromLatin1(id)), nullptr);
        ASSERT_TRUE(screen.printButton()->isEnabled());
        previews.clear();
        // Each print gets its own hold, taken before the click, so an empty list shows that the
        // request depends on the worker. The list is cleared beforehand, or the previous tab's
        // request would satisfy the wait at once.
        std::promise<void> held = holdWorker();
        screen.printButton()->click();
        turns();
        EXPECT_TRUE(previews.empty()) << "the print's business facts are read on the worker";
        held.set_value();
        ASSERT_TRUE(processEventsUntil([&] { return !previews.empty(); }));
    }
    screen.selectTab(QString::fromLatin1(kTrialBalanceTab));
    const auto* debit = screen.tabBody()->findChild<QLabel*>(QStringLiteral("debitTotal"));
    ASSERT_NE(debit, nullptr);
    EXPECT_EQ(debit->text(), QStringLiteral("1,000"));

    // A refresh reads again on the worker; the indicator shows until it is in.
    std::promise<void> held = holdWorker();
    screen.refresh();
    turns();
    EXPECT_EQ(screen.shownBody(), QStringLiteral("progress"));
    held.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return screen.shownBody() == u"report"; }));
}

// The screen over the book with loads answered when the test says, and prints taken as inputs.
class StatementPrintWhileReadingTest : public StatementTabComputeTest {
protected:
    // Here load only stores the request with its callback until deliver answers it. The empty run
    // means that a tab with its own read never gets an answer, and printInputs catches the data
    // handed over for printing.
    FinancialReportsEnvironment environment()
    {
        FinancialReportsEnvironment env = financialTestEnvironment(tenant, rights);
        env.load = [this](const StatementPeriod& period, FinancialReportsEnvironment::Done done,
                          FinancialReportsEnvironment::Failed) { pending.emplace_back(period, std::move(done)); };
        env.run = [](QObject*, std::function<std::any(AppDatabase&)>, std::function<void(std::any)>, ReportEnvironment::Failed) {};
        env.printInputs = [this](const FinancialPrintInputs& inputs) { printed.push_back(inputs); };
        return env;
    }
    // Answers the newest request and forgets older ones. The list is emptied before done is
    // called, so a load started inside the callback would be kept. The read uses the period stored
    // with the request, not one chosen since.
    void deliver()
    {
        ASSERT_FALSE(pending.empty());
        auto [period, done] = std::move(pending.back());
        pending.clear();
        done(loadStatements(db(), tenant, QString(), period, reportClock()));
    }

    PermissionState rights;
    std::vector<std::pair<StatementPeriod, FinancialReportsEnvironment::Done>> pending;
    std::vector<FinancialPrintInputs> printed;
};

// While the figures of a new period are read the statement shown stays the last period's, and
// so does the period its paper is headed by.
TEST_F(StatementPrintWhileReadingTest, AStatementPrintedWhileANewPeriodIsReadIsHeadedByItsOwnPeriod)
{
    book();
    FinancialReportsScreen screen(environment());
    // The screen has already asked for its statements while being built; this answer puts the
    // year's figures on show.
    deliver();
    const StatementPeriod quarter{at(2025, 1, 1), at(2025, 3, 31)};
    for (const char* id : kStatementTabs) {
        SCOPED_TRACE(id);
        screen.selectTab(QString::fromLatin1(id));
        screen.changePeriod(quarter.from, quarter.to);
        ASSERT_EQ(pending.size(), 1u);
        printed.clear();
        // Printing is allowed while the load is pending, so figures and heading must come from the
        // same finished read. Mixed, a heading for the first quarter would stand over the year's
        // debit total of 1,550 instead of 1,250.
        screen.printButton()->click();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].from, year2025().startDate) << "the figures shown are the year's";
        EXPECT_EQ(printed[0].to, year2025().endDate);
        EXPECT_EQ(printed[0].statement.book.period.to, year2025().endDate);
        ASSERT_TRUE(printed[0].biz.period);
        EXPECT_EQ(printed[0].biz.period->second, year2025().endDate);
        deliver();
        printed.clear();
        screen.printButton()->click();
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].to, quarter.to) << "the quarter's, once they are in";
        EXPECT_DOUBLE_EQ(printed[0].statement.book.trialBalance(english).totalDebit(), 1250);
        // Back to the year, so that the next tab starts from the same figures. Answering at once
        // leaves nothing pending, which the size check of 1 relies on.
        screen.changePeriod(year2025().startDate, year2025().endDate);
        deliver();
    }
}

} // namespace

} // namespace statement_tab_compute_test
