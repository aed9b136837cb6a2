/*
 * Tests the all-entries journal: CoaJournalState pages through a tenant's entries, narrows them by
 * date and loads the details of one entry. Most tests write entries through the fixture, then call
 * reload(), which reads the count and the current page from the database; changes to the data or
 * the date filter are followed by a new reload() before anything is checked. Details and currency
 * are loaded by calls of their own and need no reload(). The last test follows a payslip from its
 * stored row through the opening steps to the journal and the expense account's list.
 */
#include "features/gl/coa_journal_state.h"

#include "base/localization/account_names.h"
#include "base/localization/builtin_catalogue.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "features/gl/coa_account_entries.h"
#include "session/business_opening.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

namespace {

class CoaJournalTest : public GlFileTest {
protected:
    void SetUp() override
    {
        // This override hides the base SetUp, so it has to be called by hand before the accounts
        // are added.
        GlFileTest::SetUp();
        account(QStringLiteral("cash"), QStringLiteral("1000"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Cash"));
        account(QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("income"), QStringLiteral("credit"), std::nullopt,
                1000, QString(), false, QStringLiteral("Sales"));
    }

    // n entries of one balanced pair each, one a day from the first of January 2026 at noon.
    void days(int n, int firstDay = 0)
    {
        // Index i sets the id, the day and the amount together: i = 15 gives je-015 on 16 January
        // with 25.00 on each side. A second call needs a firstDay past the earlier ones, or the
        // ids would repeat.
        db().transaction([&] {
            for (int i = firstDay; i < firstDay + n; ++i)
                posting(QStringLiteral("je-%1").arg(i, 3, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i),
                        QStringLiteral("cash"), QStringLiteral("sales"), 10.0 + i);
        });
    }

    // Reduces rows to their entry ids, in list order, so that pages can be compared as plain
    // lists.
    static QStringList ids(const std::vector<JournalListRow>& rows)
    {
        QStringList out;
        for (const JournalListRow& row : rows)
            out << row.entry.id;
        return out;
    }
};

TEST_F(CoaJournalTest, FifteenEntriesMakeOnePageAndSixteenTwo)
{
    CoaJournalState state(env());
    state.reload();
    EXPECT_EQ(state.count(), 0);
    // An empty journal still counts as one page, so the page number has no zero case.
    EXPECT_EQ(state.pageCount(), 1);
    EXPECT_TRUE(state.rows().empty());

    days(15);
    state.reload();
    EXPECT_EQ(state.pageCount(), 1);
    EXPECT_EQ(state.rows().size(), 15u);
    EXPECT_FALSE(state.canGoOn());

    // The sixteenth entry opens a second page, but reload() stays on page 1; only nextPage() moves
    // on and loads the single row left over.
    days(1, 15);
    state.reload();
    EXPECT_EQ(state.count(), 16);
    EXPECT_EQ(state.pageCount(), 2);
    EXPECT_EQ(state.page(), 1);
    EXPECT_TRUE(state.canGoOn());
    state.nextPage();
    EXPECT_EQ(state.page(), 2);
    EXPECT_EQ(ids(state.rows()), QStringList{"je-015"});
    EXPECT_FALSE(state.canGoOn());
}

TEST_F(CoaJournalTest, ARowCarriesItsEntrysTotalsAndLineCount)
{
    db().transaction([&] {
        entry(QStringLiteral("three"), at(2026, 2, 1));
        line(QStringLiteral("three"), QStringLiteral("cash"), 60, 0);
        line(QStringLiteral("three"), QStringLiteral("cash"), 40, 0);
        line(QStringLiteral("three"), QStringLiteral("sales"), 0, 100);
        // An entry without lines must still be listed, with zero totals and a line count of 0,
        // rather than drop out because there is nothing to add up.
        entry(QStringLiteral("empty"), at(2026, 2, 2));
    });
    CoaJournalState state(env());
    state.reload();
    ASSERT_EQ(state.rows().size(), 2u);
    // The default order is oldest first, so the entry of 1 February is row 0. Its debits of 60 and
    // 40 add up to the one credit of 100, over three lines.
    const JournalListRow& three = state.rows()[0];
    EXPECT_DOUBLE_EQ(three.debit, 100.0);
    EXPECT_DOUBLE_EQ(three.credit, 100.0);
    EXPECT_EQ(three.lineCount, 3);
    const JournalListRow& empty = state.rows()[1];
    EXPECT_EQ(empty.lineCount, 0);
    EXPECT_DOUBLE_EQ(empty.debit, 0.0);
}

TEST_F(CoaJournalTest, StepsThroughThePagesBesideTheCurrentOneInBothOrders)
{
    days(40);
    // Two entries on one day, told apart by creation time and then id.
    db().transaction([&] {
        // The ties are written in the order b, a, 0, while the expected order is 0, a, b: tie-0
        // was created an hour earlier, and the other two share a creation time and fall back to
        // their ids.
        entry(QStringLiteral("tie-b"), at(2026, 1, 5), std::nullopt, std::nullopt, std::nullopt, at(2026, 1, 5, 8));
        entry(QStringLiteral("tie-a"), at(2026, 1, 5), std::nullopt, std::nullopt, std::nullopt, at(2026, 1, 5, 8));
        entry(QStringLiteral("tie-0"), at(2026, 1, 5), std::nullopt, std::nullopt, std::nullopt, at(2026, 1, 5, 7));
    });
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "oldest first" : "newest first");
        CoaJournalState state(env());
        // A new state starts oldest first, so one toggle before the first load gives the other
        // order.
        if (!ascending)
            state.toggleSort();
        state.reload();
        const JournalListFilter filter = state.filter();
        QStringList walked = ids(state.rows());
        while (state.canGoOn()) {
            state.nextPage();
            // Stepping must land on the same rows as reading the page by its offset. Page 2 starts
            // at offset 1 * 15 = 15 and page 3 at 30. A mismatch would mean that a step skips or
            // repeats entries at the page edge.
            EXPECT_EQ(ids(state.rows()), ids(loadJournalPageAt(db(), filter, qint64(state.page() - 1) * kJournalPageSize)));
            walked << ids(state.rows());
        }
        EXPECT_EQ(state.page(), 3);
        EXPECT_EQ(walked.size(), 43);
        // removeDuplicates() returns how many items it removed. With 43 ids walked (40 days and 3
        // ties) and none removed, each entry was seen exactly once over the pages of 15, 15 and
        // 13.
        EXPECT_EQ(walked.removeDuplicates(), 0);
        // Going back is checked as well, from page 3 to page 1.
        state.previousPage();
        state.previousPage();
        EXPECT_EQ(state.page(), 1);
        EXPECT_EQ(ids(state.rows()), ids(loadJournalPageAt(db(), filter, 0)));
        // The day of the ties holds them in creation-time order, then by id.
        const qsizetype first = walked.indexOf(QStringLiteral("tie-0"));
        const QStringList ties = ascending ? QStringList{"tie-0", "tie-a", "tie-b"} : QStringList{"tie-b", "tie-a", "tie-0"};
        // Newest first reverses the whole order, creation time and id included, so the group then
        // begins with tie-b instead of tie-0.
        const qsizetype start = ascending ? first : walked.indexOf(QStringLiteral("tie-b"));
        EXPECT_EQ(walked.mid(start, 3), ties);
    }
}

TEST_F(CoaJournalTest, NarrowingTheDatesPullsThePageBackToTheLastOne)
{
    days(40);
    CoaJournalState state(env());
    state.reload();
    state.nextPage();
    state.nextPage();
    // Forty entries fill three pages, and the state stands on the last one when the dates are
    // narrowed.
    EXPECT_EQ(state.page(), 3);
    state.setFrom(QDate(2026, 1, 1));
    state.setTo(QDate(2026, 1, 20));
    state.reload();
    EXPECT_EQ(state.count(), 20);
    // Twenty entries from 1 to 20 January make two pages, so page 3 no longer exists and reload()
    // falls back to page 2, which holds the last five. Without that the user would face an empty
    // page.
    EXPECT_EQ(state.page(), 2);
    EXPECT_EQ(ids(state.rows()), (QStringList{"je-015", "je-016", "je-017", "je-018", "je-019"}));
}

TEST_F(CoaJournalTest, TheDateBoundsIncludeTheWholeLastDay)
{
    struct Case {
        const char* id;
        QDateTime date;
        bool listed;
    };
    // The range takes in the first instant of the from date and the last second of the to date,
    // but not midnight of the day after. Comparing against the start of 31 March would lose that
    // whole day.
    const Case cases[] = {
        {"at-from", at(2026, 3, 1, 0, 0, 0), true},
        {"before-from", at(2026, 2, 28, 23, 59, 59), false},
        {"last-second", at(2026, 3, 31, 23, 59, 59), true},
        {"next-day", at(2026, 4, 1, 0, 0, 0), false},
    };
    for (const Case& c : cases)
        entry(QString::fromUtf8(c.id), c.date);
    CoaJournalState state(env());
    state.setFrom(QDate(2026, 3, 1));
    state.setTo(QDate(2026, 3, 31));
    state.reload();
    QStringList expected;
    for (const Case& c : cases) {
        // inRange() and the database filter must agree on each date, so the same table is checked
        // against both.
        EXPECT_EQ(state.inRange(c.date), c.listed) << c.id;
        // The expected ids are gathered in table order, which matches the list only because the
        // two listed cases stand in date order. Keep to that when adding cases.
        if (c.listed)
            expected << QString::fromUtf8(c.id);
    }
    EXPECT_EQ(ids(state.rows()), expected);

    // The from date now lies after the to date, which is still 31 March. Such a range gives an
    // empty list, not an error.
    state.setFrom(QDate(2026, 4, 1));
    state.reload();
    EXPECT_EQ(state.count(), 0);
    EXPECT_TRUE(state.rows().empty());
    // Clearing lifts both bounds, so the entries outside March return and all four are counted.
    state.clearDates();
    state.reload();
    EXPECT_EQ(state.count(), 4);
}

TEST_F(CoaJournalTest, ListsOnlyTheTenantsEntriesWhateverPostedThem)
{
    entry(QStringLiteral("manual"), at(2026, 1, 1));
    // Entries posted from an invoice or a payroll run are listed beside the manual one; only the
    // entry of tenant t2 is left out.
    entry(QStringLiteral("sale"), at(2026, 1, 2), std::nullopt, QStringLiteral("sales_invoice"), QStringLiteral("inv-1"));
    entry(QStringLiteral("payroll"), at(2026, 1, 3), std::nullopt, QStringLiteral("payroll_run"));
    entry(QStringLiteral("foreign"), at(2026, 1, 4), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
          QStringLiteral("t2"));
    CoaJournalState state(env());
    state.reload();
    EXPECT_EQ(ids(state.rows()), (QStringList{"manual", "sale", "payroll"}));
}

TEST_F(CoaJournalTest, TheDetailsSayWhetherTheEntryBalances)
{
    struct Case {
        const char* name;
        double debit;
        double credit;
        bool balanced;
        const char* diff; // the unbalanced text's amount
    };
    // The difference is debit less credit, so credits over debits give a negative amount. That
    // text is wrapped in the marks U+2066 and U+2069, which keep the sign and amount in
    // left-to-right order inside right-to-left text. A gap of 0.005 still balances and one of 0.02
    // does not, so the tolerance lies between them.
    const Case cases[] = {
        {"debits 2 cents over", 100.00, 99.98, false, "AFN0.02"},
        {"credits 2 cents over", 99.98, 100.00, false, "\u2066-AFN0.02\u2069"},
        {"half a cent apart still balances", 100.005, 100.00, true, nullptr},
        {"no lines at all", 0, 0, true, nullptr},
    };
    CoaJournalState state(env());
    // The expected texts begin with the fixture's base symbol, which money() uses only after this
    // call.
    state.loadCurrency();
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.name);
        entry(id, at(2026, 1, 1));
        // A zero amount writes no line, so the last case is an entry with no lines at all, and 0
        // against 0 balances.
        if (c.debit > 0)
            line(id, QStringLiteral("cash"), c.debit, 0);
        if (c.credit > 0)
            line(id, QStringLiteral("sales"), 0, c.credit);
        const CoaJournalState::Details details = state.loadDetails(id);
        EXPECT_EQ(details.balanced(), c.balanced) << c.name;
        // Balanced cases have no amount to show, and their null diff skips this check.
        if (c.diff) {
            EXPECT_EQ(state.money(details.diff()), QString::fromUtf8(c.diff)) << c.name;
        }
    }
}

TEST_F(CoaJournalTest, ALineOnADeletedAccountHasNoName)
{
    entry(QStringLiteral("e"), at(2026, 1, 1));
    line(QStringLiteral("e"), QStringLiteral("cash"), 5, 0);
    // No account with the id "gone" exists. The line must stay in the details without a name,
    // since dropping it would make the entry look unbalanced.
    line(QStringLiteral("e"), QStringLiteral("gone"), 0, 5);
    CoaJournalState state(env());
    const auto details = state.loadDetails(QStringLiteral("e"));
    ASSERT_EQ(details.lines.size(), 2u);
    EXPECT_EQ(details.lines[0].accountName, std::optional<QString>(QStringLiteral("Cash")));
    EXPECT_EQ(details.lines[1].accountName, std::nullopt);
}

TEST_F(CoaJournalTest, AmountsStartWithTheBaseSymbolOnceItIsRead)
{
    CoaJournalState state(env());
    // Until the currency is read, money() falls back to its own symbol; the change to baseSymbol
    // below takes effect through loadCurrency().
    EXPECT_EQ(state.money(1250), QStringLiteral("₨1250.00"));
    baseSymbol = QStringLiteral("؋");
    state.loadCurrency();
    EXPECT_EQ(state.money(1250), QStringLiteral("؋1250.00"));
    EXPECT_EQ(CoaJournalState::shortId(QStringLiteral("abcde")), QStringLiteral("ABCDE"));
    // A long id is cut to its last eight characters in capitals, while one of five characters is
    // kept whole.
    EXPECT_EQ(CoaJournalState::shortId(QStringLiteral("0123456789abcdef0123456789abcdef0123")), QStringLiteral("CDEF0123"));
}


// A payslip written without its accrual (an older file, a pulled row) gets it when the business
// opens, and the user finds it where every entry is listed: the all-entries journal with its lines
// to the cent, and the salary expense account's entries, its description in the reader's language.
TEST_F(CoaJournalTest, APayslipsAccrualPostedOnOpeningIsListedWithItsLinesAndInTheExpenseAccountsEntries)
{
    // The accrual's description ends in this employee's name, so the employee has to be stored
    // before the opening steps run.
    db().employees().insert(EmployeesCompanion::insert(QStringLiteral("emp-1"), tenant, QStringLiteral("Karim Ahmadi"),
                                                       QStringLiteral("male"), at(2020, 1, 1), QStringLiteral("monthly"), 30000,
                                                       QStringLiteral("shift-day"), QStringLiteral("dept"), QStringLiteral("desig")));
    // payrollPeriod() gives an optional; value() throws if the month is not valid, which fails the
    // test here instead of further on.
    const PayrollPeriod period = payrollPeriod(QStringLiteral("gregorian"), 2026, 3).value();
    const QString payslipId = payrollRecordId(QStringLiteral("emp-1"), period.calendar, period.year, period.month);
    auto payslip = PayrollRecordsCompanion::insert(payslipId, tenant, QStringLiteral("emp-1"), period.calendar, period.year,
                                                   period.month, period.periodStart, period.periodEnd, QStringLiteral("monthly"),
                                                   30000, 30000, 5000);
    payslip.advanceRecovered = 2000;
    payslip.loanDeduction = 1500;
    payslip.taxDeduction = 1000;
    // The creation time matters: the accrual is dated by this day, 10 March, and not by the end of
    // the period.
    payslip.createdAt = at(2026, 3, 10, 14, 20);
    db().payrollRecords().insert(payslip);

    CoaJournalState state(env());
    state.reload();
    ASSERT_EQ(state.count(), 0) << "nothing is posted before the business opens";

    EXPECT_EQ(runOpeningSteps(db(), openingSteps()), QStringList());
    state.reload();
    ASSERT_EQ(state.rows().size(), 1u);
    const JournalListRow& row = state.rows().front();
    // The entry's id is derived from the payslip's id, so the test can name the exact entry it
    // expects.
    EXPECT_EQ(row.entry.id, payrollAccrualJournalId(payslipId));
    // The entry is dated at the last second of the day the payslip was created, not at 14:20.
    EXPECT_EQ(row.entry.entryDate, at(2026, 3, 10, 23, 59, 59));
    EXPECT_EQ(row.debit, 29500.0);
    EXPECT_EQ(row.credit, 29500.0);
    EXPECT_EQ(row.lineCount, 4);
    const CoaJournalState::Details details = state.loadDetails(row.entry.id);
    EXPECT_TRUE(details.balanced());
    std::vector<std::tuple<QString, double, double>> lines;
    // Names and amounts are gathered into tuples so that one comparison covers the order of the
    // lines as well. A line without an account name would show as "?".
    for (const JournalDetailLine& line : details.lines)
        lines.emplace_back(line.accountName.value_or(QStringLiteral("?")), line.debit, line.credit);
    // The credits 27000 + 1500 + 1000 make up the debit of 29500. The recovered advance of 2000
    // has no line of its own.
    EXPECT_EQ(lines, (std::vector<std::tuple<QString, double, double>>{{QStringLiteral("Salaries & Wages"), 29500, 0},
                                                                       {QStringLiteral("Salaries Payable"), 0, 27000},
                                                                       {QStringLiteral("Employee Loans Receivable"), 0, 1500},
                                                                       {QStringLiteral("Salary Tax Payable"), 0, 1000}}));

    // SetUp here adds only cash and sales, so the expense account is looked up by its code within
    // the tenant, as its id is not known to the test.
    const auto expense = db().coaAccounts().selectOne(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = '5100'"), .args = {tenant}});
    ASSERT_TRUE(expense);
    const std::vector<CoaEntryLine> entries = loadCoaAccountEntries(db(), tenant, {expense->id}, false);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().referenceType, QStringLiteral("payroll_accrual"));
    EXPECT_EQ(entries.front().debit, 29500.0);
    EXPECT_EQ(entries.front().runningBalance, 29500.0);
    // The stored description is turned into the reader's language only when shown, so one stored
    // text has to give both the English and the Persian wording. The inner lambda copies the
    // language code and looks up each key in that language.
    const auto shownIn = [&](const char* language) {
        const QString code = QString::fromLatin1(language);
        return account_names::journalDescription(
            entries.front().description, [code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
    };
    EXPECT_EQ(shownIn("en"), QStringLiteral("Payroll: Karim Ahmadi"));
    EXPECT_EQ(shownIn("fa"), QStringLiteral("معاش: Karim Ahmadi")) << "only the typed name stays as typed";

    // The steps run at each opening of the business, so a second run over the same payslip must
    // leave the count at 1.
    EXPECT_EQ(runOpeningSteps(db(), openingSteps()), QStringList());
    state.reload();
    EXPECT_EQ(state.count(), 1) << "opening again posts nothing twice";
}

} // namespace
