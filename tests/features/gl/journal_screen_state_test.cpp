/*
 * Checks how the journal screen lists, posts, edits, verifies, prints and deletes vouchers, partly
 * through plain functions on hand-built entries and partly against a real database. The fixtures
 * build on each other: the first supplies currencies, a fiscal year view and voucher rows, the
 * next posts through the form, and the last edits what was posted. A state reads the fixture's
 * members through the callbacks of its environment, so years set before the state is created
 * decide the period it lists. Input then passes from the form or edit state through save, update
 * or delete into the rows, which the tests read back.
 */
#include "features/gl/journal_screen_state.h"

#include "database/app_database.h"
#include "domain/accounting/fiscal_year_service.h"

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Translations as keys in brackets, so a test sees which key a text came from.
QString bracketed(const QString& key)
{
    return QLatin1Char('[') + key + QLatin1Char(']');
}

// Keeps the two inputs a test may vary, currencies and years, as members and hands them to the
// state through callbacks. The voucher helper writes rows directly, so list tests do not depend on
// the posting path that the derived fixtures exercise.
class JournalStateTest : public GlFileTest {
protected:
    std::vector<Currency> currencies;
    // The view handed to the state, not rows in the database. Posting checks closed years against
    // the fiscal year table, so a test of a refused post must insert a row there, while a test of
    // the list or of openEdit sets this member.
    FiscalYearView years;

    void SetUp() override
    {
        // The base set-up comes first because the chart below is written to the database it
        // prepares. AFN is the base at rate 1, and USD is worth 70 of it, which is where 100 USD =
        // 7,000 AFN in the later tests comes from.
        GlFileTest::SetUp();
        currencies = {testCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), 1.0, true),
                      testCurrency(QStringLiteral("usd"), QStringLiteral("USD"), 70.0, false)};
        journalChart();
    }

    // The id doubles as the name, so a test that checks a shown name must set it afterwards. Dates
    // are stored as given, with the end at midnight of the last day in the tests here.
    static FiscalYear year(const QString& id, const QDateTime& start, const QDateTime& end, bool closed)
    {
        FiscalYear y;
        y.id = id;
        y.name = id;
        y.startDate = start;
        y.endDate = end;
        y.isClosed = closed;
        return y;
    }

    GlEnvironment journalEnv()
    {
        GlEnvironment e = env();
        // Both callbacks capture this and read the members when they are called. A test can
        // therefore change currencies or years after the environment exists, but the environment
        // must not be used once the fixture is gone.
        e.currencies = [this] { return currencies; };
        e.fiscalYearView = [this](const std::optional<FiscalYear>& selected) {
            // Works on a copy, so the selection lands in the returned view and the fixture's years
            // stay without one. The view does not check that the selected year is still closed;
            // dropping a reopened year is left to applyFiscalYearView.
            FiscalYearView view = years;
            view.selectedYear = selected;
            return view;
        };
        return e;
    }

    // Brings a state to the point where its screen would show it. With bookMode true it lists the
    // whole book, otherwise the vouchers of one period.
    std::unique_ptr<JournalScreenState> state(bool bookMode)
    {
        auto s = std::make_unique<JournalScreenState>(journalEnv(), bookMode, &bracketed);
        // The year view has to be applied before loadAll, because the period read depends on it;
        // the stored sort direction is also in place before the first list is taken.
        s->applyFiscalYearView(years);
        s->loadSortPref();
        s->loadAll();
        return s;
    }

    // Ties a party to a chart account through coaAccountId, which is how a line on that account
    // gets the party's type as its label. An omitted name falls back to the id.
    void party(const QString& id, const QString& type, const QString& coa, bool blocked = false, const QString& name = QString())
    {
        auto row = AccountsCompanion::insert(id, tenant, type, name.isEmpty() ? id : name);
        row.coaAccountId = coa;
        row.isBlocked = blocked;
        db().accounts().insert(row);
    }

    // A voucher posted by the journal screen: one debit and one credit, in their own currencies.
    void voucher(const QString& id, const QDateTime& date, const QString& debitAccount, const QString& creditAccount,
                 double amount, std::optional<QString> description = std::nullopt)
    {
        // The entry and its two lines are written together, so no reader meets a voucher with one
        // side. Both lines carry the same amount, which keeps it balanced without a 4300 line, and
        // the kind exchange_journal is what brings it into the voucher list.
        db().transaction([&] {
            entry(id, date, description, QStringLiteral("exchange_journal"));
            line(id, debitAccount, amount, 0.0);
            line(id, creditAccount, 0.0, amount);
        });
    }

    // The defaults describe a plain base line: no amount of its own, code AFN, not the exchange
    // difference. Setting fx marks a line that must not count as a leg, whatever its label says.
    static JournalCardLine cardLine(const QString& label, double debit, double credit,
                                    std::optional<double> original = std::nullopt, const QString& code = QStringLiteral("AFN"),
                                    bool fx = false)
    {
        return {label, debit, credit, original, code, fx};
    }
};

// With one debit and one credit leg a card shows each side's own amount and currency. With more
// legs it switches to base sums, since amounts in different currencies cannot be added, and the
// title names the first leg of each side and counts the rest.
TEST_F(JournalStateTest, CardDataOfTwoLegsCompoundEntriesAndMissingSides)
{
    struct Case {
        const char* name;
        std::vector<JournalCardLine> lines;
        std::optional<QString> description;
        JournalEntryCardData expected;
    };
    // In the first case the base amounts balance as 7000 = 6993.01 + 6.99, yet the 6.99 is left
    // out and the card reads 100.00 USD against 6993.01 AFN. In the second, three legs minus the
    // two named give +1, and the debit is 30 + 20 = 50.00 in the base, although the first line has
    // 2 USD of its own.
    const Case cases[] = {
        {"100 USD against 7,000 AFN: each side in its own currency, the 4300 line no leg",
         {cardLine("Bank: Dollars", 7000.0, 0.0, 100.0, "USD"), cardLine("Cash: Till", 0.0, 6993.01, 6993.01, "AFN"),
          cardLine("Exchange Gain/Loss", 0.0, 6.99, std::nullopt, "AFN", true)},
         std::nullopt,
         {"d", std::nullopt, "Bank: Dollars → Cash: Till", "100.00", "6993.01", "USD", "AFN", std::nullopt}},
        {"two debits and one credit: +1 and the base sums",
         {cardLine("Cash", 30.0, 0.0, 2.0, "USD"), cardLine("Bank", 20.0, 0.0), cardLine("Sales", 0.0, 50.0)},
         QStringLiteral("split"),
         {"d", std::nullopt, "Cash → Sales +1 — split", "50.00", "50.00", "BASE", "BASE", std::nullopt}},
        {"no credit line: a dash and no chip",
         {cardLine("Cash", 12.5, 0.0)},
         QString(),
         {"d", std::nullopt, "Cash → —", "12.50", "—", "AFN", "", std::nullopt}},
        {"only the 4300 line debits: no debit leg",
         {cardLine("Exchange Gain/Loss", 3.0, 0.0, std::nullopt, "AFN", true), cardLine("Cash", 0.0, 3.0)},
         std::nullopt,
         {"d", std::nullopt, "— → Cash", "—", "3.00", "", "AFN", std::nullopt}},
        {"a line without an amount of its own shows its base amount",
         {cardLine("Cash", 40.0, 0.0, std::nullopt, ""), cardLine("Bank", 0.0, 40.0, 40.0, "")},
         std::nullopt,
         {"d", std::nullopt, "Cash → Bank", "40.00", "40.00", "", "", std::nullopt}},
    };
    for (const Case& c : cases) {
        // The base code is passed as BASE, which no line uses, so a result shows whether a
        // currency came from the line or from the switch to base sums.
        const JournalEntryCardData data
            = journalCardData(QStringLiteral("BASE"), QStringLiteral("d"), c.description, std::nullopt, c.lines, std::nullopt);
        EXPECT_EQ(data, c.expected) << c.name << "\n got title " << data.title.toStdString() << " "
                                    << data.debitText.toStdString() << " " << data.creditText.toStdString();
    }
}

// A party type decides alone once it is present. An unknown one such as mystery gives no label
// even though the chart type asset has one, so there is no falling back; the chart type is used
// only when there is no party type.
TEST_F(JournalStateTest, TypeLabelsPreferThePartyType)
{
    struct Case {
        std::optional<QString> chart;
        std::optional<QString> party;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {QStringLiteral("asset"), QStringLiteral("other_income"), QStringLiteral("[otherIncome]")},
        {QStringLiteral("asset"), QStringLiteral("cash"), QStringLiteral("[cash]")},
        {QStringLiteral("asset"), QStringLiteral("mystery"), std::nullopt},
        {QStringLiteral("income"), std::nullopt, QStringLiteral("[incomeRevenue]")},
        {QStringLiteral("equity"), std::nullopt, QStringLiteral("[equity]")},
        {QStringLiteral("memo"), std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journalAccountTypeLabel(&bracketed, c.chart, c.party), c.label)
            << c.chart.value_or("-").toStdString() << "/" << c.party.value_or("-").toStdString();
}

// An account can be offered in two ways: through an unblocked party linked to it, or as the
// opening equity account 3900, which needs no party. The offered name is the chart account's, so
// the party p-cash appears as Cash.
TEST_F(JournalStateTest, PickablesAreUnblockedPartiesAndOpeningEquityByGroupThenName)
{
    account(QStringLiteral("equity"), QStringLiteral("3900"), QStringLiteral("equity"), QStringLiteral("credit"), std::nullopt,
            1000, QString(), true, QStringLiteral("Opening Balance Equity"));
    account(QStringLiteral("c-ali"), QStringLiteral("1200-1"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            1000, QString(), false, QStringLiteral("ali"));
    account(QStringLiteral("c-zed"), QStringLiteral("1200-2"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            1000, QString(), false, QStringLiteral("Zed"));
    account(QStringLiteral("c-blocked"), QStringLiteral("1200-3"), QStringLiteral("asset"), QStringLiteral("debit"), std::nullopt,
            1000, QString(), false, QStringLiteral("Blocked"));
    party(QStringLiteral("p-cash"), QStringLiteral("cash"), QStringLiteral("cash"));
    party(QStringLiteral("p-ali"), QStringLiteral("customer"), QStringLiteral("c-ali"));
    party(QStringLiteral("p-zed"), QStringLiteral("customer"), QStringLiteral("c-zed"));
    party(QStringLiteral("p-blocked"), QStringLiteral("customer"), QStringLiteral("c-blocked"), true);
    voucher(QStringLiteral("old"), clockTime, QStringLiteral("c-blocked"), QStringLiteral("cash"), 5.0);
    const auto s = state(false);
    QStringList offered;
    for (const JournalPickableAccount& pickable : s->pickables())
        offered << pickable.groupLabel() + QLatin1Char('/') + pickable.account.nameEn;
    // Plain code-unit order: "Zed" before "ali"; bank has no party and is not 3900.
    EXPECT_EQ(offered, (QStringList{"Cash/Cash", "Customer/Zed", "Customer/ali", "Equity/Opening Balance Equity"}));
    // nameFor answers only for accounts that are offered. A blocked party's account and one
    // without a party both give nothing, so a caller cannot use it to name the lines of old
    // vouchers.
    EXPECT_EQ(s->nameFor(QStringLiteral("c-zed")), QStringLiteral("Zed"));
    EXPECT_FALSE(s->nameFor(QStringLiteral("c-blocked")).has_value());
    EXPECT_FALSE(s->nameFor(QStringLiteral("bank")).has_value());
    // The blocked party's old voucher still names it.
    ASSERT_EQ(s->entries().size(), 1u);
    EXPECT_EQ(s->entries()[0].lines[0].labeled(), QStringLiteral("[customer]: Blocked"));
}

// A missing currency id means the base, with rate 1 and code AFN. An id that is not in the list
// also gets rate 1 but an empty code, so the code is what tells an unknown currency from the base;
// the rate alone does not.
TEST_F(JournalStateTest, RatesOfCurrenciesDefaultToOne)
{
    EXPECT_DOUBLE_EQ(JournalScreenState::rateFor(currencies, std::nullopt), 1.0);
    EXPECT_DOUBLE_EQ(JournalScreenState::rateFor(currencies, QStringLiteral("usd")), 70.0);
    EXPECT_DOUBLE_EQ(JournalScreenState::rateFor(currencies, QStringLiteral("gone")), 1.0);
    EXPECT_EQ(JournalScreenState::currencyCodeFor(std::nullopt, currencies), QStringLiteral("AFN"));
    EXPECT_EQ(JournalScreenState::currencyCodeFor(QStringLiteral("usd"), currencies), QStringLiteral("USD"));
    EXPECT_EQ(JournalScreenState::currencyCodeFor(QStringLiteral("gone"), currencies), QString());
}

// Fifteen vouchers fill exactly one page, so there is no pager until the sixteenth arrives. The
// letters a to o at the end of the descriptions give a known label order that is independent of
// how the rows are read.
TEST_F(JournalStateTest, VouchersOfTheWorkingYearSortedByLabelAndPagedByFifteen)
{
    years.hasAnyYears = true;
    years.activeYear = year(QStringLiteral("fy26"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0), false);
    // The voucher helper opens a transaction of its own, so those nest inside this one. The last
    // voucher lies one second before the year starts and must not be counted.
    db().transaction([&] {
        for (int i = 0; i < 15; ++i)
            voucher(QStringLiteral("v%1").arg(i), at(2026, 2, 1).addDays(i), QStringLiteral("cash"), QStringLiteral("bank"), 1.0,
                    QStringLiteral("n%1").arg(QChar(u'a' + i)));
        voucher(QStringLiteral("last-year"), at(2025, 12, 31, 23, 59, 59), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    });
    auto s = state(false);
    JournalScreenState::ListView view = s->listView();
    EXPECT_EQ(view.count, 15);
    EXPECT_FALSE(view.pager());
    // Descending by label at first: "— no" ... Z to A.
    EXPECT_EQ(JournalScreenState::entrySortLabel(*view.shown.front()), QStringLiteral("[asset]: Cash → [asset]: Bank — no"));
    voucher(QStringLiteral("v15"), at(2026, 3, 1), QStringLiteral("cash"), QStringLiteral("bank"), 1.0, QStringLiteral("np"));
    // The voucher was written behind the state's back, so the period is read again before a new
    // view is taken. Earlier views hold pointers to entries, so they are replaced after a reload
    // and not reused.
    s->loadPeriodEntries();
    view = s->listView();
    EXPECT_EQ(view.count, 16);
    EXPECT_TRUE(view.pager());
    EXPECT_EQ(view.pageCount, 2);
    // Pages count from 0. Descending order runs from np down to na, so the sixteenth entry, alone
    // on page 1, is v0 with the label ending in na.
    s->setPage(1);
    view = s->listView();
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown[0]->entry.id, QStringLiteral("v0"));
    // Reversing the order also returns to the first page, because the old page number would point
    // at unrelated entries. Ascending, na comes first, so v0 moves from the last place to the
    // front.
    s->toggleSort();
    view = s->listView();
    EXPECT_EQ(view.page, 0);
    EXPECT_EQ(view.shown.front()->entry.id, QStringLiteral("v0"));
}

// Without years the period opens at midnight of the clock's day, not at the current time, so a
// voucher at 00:00 today is in. It has no end, so one dated a year ahead is in as well.
TEST_F(JournalStateTest, WithoutAWorkingYearTheListStartsTodayWithoutEnd)
{
    voucher(QStringLiteral("yesterday"), clockTime.addDays(-1), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    voucher(QStringLiteral("morning"), QDateTime(clockTime.date(), QTime(0, 0)), QStringLiteral("cash"), QStringLiteral("bank"),
            1.0);
    voucher(QStringLiteral("next-year"), clockTime.addYears(1), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    const auto s = state(false);
    QStringList ids;
    for (const JournalWithLines* entry : s->listView().shown)
        ids << entry->entry.id;
    // The three vouchers have the same label, so their order says nothing about the period;
    // sorting the ids leaves only membership to compare.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"morning", "next-year"}));
}

TEST_F(JournalStateTest, AClosedYearHidesTheFormListsItsVouchersAndIsDroppedWhenReopened)
{
    // The end is stored as midnight of 31 December, yet the voucher at 23:59:59 that day is
    // expected below. The end date therefore counts as a whole day, and comparing with the stored
    // moment would lose that day's vouchers.
    const FiscalYear closed = year(QStringLiteral("fy25"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0), true);
    years.hasAnyYears = true;
    years.closedYears = {closed};
    years.activeYear = year(QStringLiteral("fy26"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0), false);
    voucher(QStringLiteral("in-2025"), at(2025, 6, 1), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    voucher(QStringLiteral("last-second"), at(2025, 12, 31, 23, 59, 59), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    voucher(QStringLiteral("in-2026"), at(2026, 2, 1), QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    auto s = state(false);
    EXPECT_TRUE(s->showsForm());
    ASSERT_EQ(s->listView().count, 1);
    // This environment reads years at each call, so it also sees the closed year removed further
    // down without being built again.
    const GlEnvironment e = journalEnv();
    s->selectYear(closed);
    // Choosing a year takes two steps: selectYear records it, and the view built for that
    // selection is then applied. The form is hidden only for the closed year; the vouchers of 2025
    // replace those of 2026 in the list.
    s->applyFiscalYearView(e.fiscalYearView(s->selectedYear()));
    EXPECT_FALSE(s->showsForm());
    QStringList ids;
    for (const JournalWithLines* entry : s->listView().shown)
        ids << entry->entry.id;
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"in-2025", "last-second"}));
    // Reopened: no longer among the closed years, so the list is the working year's again.
    years.closedYears.clear();
    s->applyFiscalYearView(e.fiscalYearView(s->selectedYear()));
    EXPECT_FALSE(s->selectedYear().has_value());
    EXPECT_TRUE(s->showsForm());
}

// The result tells the caller whether the period moved and the entries must be read again. The
// state starts without a year, so the first view counts as a change, the same view again does not,
// and a moved end date under the same id does.
TEST_F(JournalStateTest, AChangeOfTheWorkingYearAsksForANewReadOnce)
{
    auto s = state(false);
    FiscalYearView view;
    view.hasAnyYears = true;
    view.activeYear = year(QStringLiteral("fy26"), at(2026, 1, 1, 0, 0), at(2026, 12, 31, 0, 0), false);
    EXPECT_TRUE(s->applyFiscalYearView(view));
    EXPECT_FALSE(s->applyFiscalYearView(view));
    view.activeYear->endDate = at(2026, 6, 30, 0, 0);
    EXPECT_TRUE(s->applyFiscalYearView(view));
    // The book follows no year.
    auto book = state(true);
    view.activeYear->endDate = at(2026, 3, 31, 0, 0);
    EXPECT_FALSE(book->applyFiscalYearView(view));
}

// The stored text is compared with 1 exactly, so true does not count as ascending. Descending is
// the result for a missing value too, which makes it the default.
TEST_F(JournalStateTest, OnlyAStoredOneSortsAscending)
{
    struct Case {
        std::optional<QString> stored;
        bool ascending;
    };
    const Case cases[] = {{std::nullopt, false},
                          {QStringLiteral("1"), true},
                          {QStringLiteral("0"), false},
                          {QStringLiteral("true"), false},
                          {QString(), false}};
    for (const Case& c : cases) {
        db().setPref(JournalScreenState::kSortPrefKey, c.stored);
        EXPECT_EQ(state(true)->ascending(), c.ascending) << c.stored.value_or("none").toStdString();
    }
    EXPECT_EQ(JournalScreenState::kSortPrefKey, QStringLiteral("sort_asc__JournalScreenState"));
    // The last case left a value that reads as descending, so this state starts descending and the
    // first toggle writes 1. Each toggle stores its result at once, with no separate save.
    auto s = state(false);
    s->toggleSort();
    EXPECT_EQ(db().getPref(JournalScreenState::kSortPrefKey), QStringLiteral("1"));
    s->toggleSort();
    EXPECT_EQ(db().getPref(JournalScreenState::kSortPrefKey), QStringLiteral("0"));
}

// A comparison by code units would put Salary between the two spellings, because capital S lies
// after capital R and before small r. It would then stand at index 1 in both directions; ignoring
// case puts it at 2 ascending and 0 descending.
TEST_F(JournalStateTest, LabelsEqualButForCaseCompareEqual)
{
    voucher(QStringLiteral("upper"), clockTime, QStringLiteral("cash"), QStringLiteral("bank"), 1.0, QStringLiteral("RENT"));
    voucher(QStringLiteral("lower"), clockTime, QStringLiteral("cash"), QStringLiteral("bank"), 1.0, QStringLiteral("rent"));
    voucher(QStringLiteral("after"), clockTime, QStringLiteral("cash"), QStringLiteral("bank"), 1.0, QStringLiteral("Salary"));
    auto s = state(false);
    // The pass for false comes first because a new state without a stored preference sorts
    // descending. The toggle at the end of each pass sets up the next one.
    for (const bool ascending : {false, true}) {
        QStringList ids;
        for (const JournalWithLines* entry : s->listView().shown)
            ids << entry->entry.id;
        // The two rents stand together in either order; a stable sort keeps the read order.
        ASSERT_EQ(ids.size(), 3);
        EXPECT_EQ(ids.indexOf(QStringLiteral("after")), ascending ? 2 : 0);
        s->toggleSort();
    }
}

// In book mode the totals describe the whole filtered book while entries holds only the current
// page. 40 vouchers and one manual entry give 41, which makes pages of 15, 15 and 11.
TEST_F(JournalStateTest, AnAccountChosenOnPageThreeShowsPageOneAndThePagerCountsTheBook)
{
    party(QStringLiteral("p-cash"), QStringLiteral("cash"), QStringLiteral("cash"));
    db().transaction([&] {
        // Even numbers debit the till and odd ones the bank, so filtering by the till leaves 20 of
        // the 40. Zero-padded ids keep text order equal to number order, and each voucher falls
        // one day after the one before.
        for (int i = 0; i < 40; ++i)
            voucher(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addDays(i),
                    i % 2 ? QStringLiteral("bank") : QStringLiteral("cash"), QStringLiteral("fx"), 10.0);
        entry(QStringLiteral("manual"), at(2026, 3, 1));
    });
    auto s = state(true);
    EXPECT_EQ(s->bookTotal(), 41);
    EXPECT_EQ(s->listView().count, 41);
    EXPECT_EQ(s->listView().pageCount, 3);
    // Debit and credit totals exist only while an account is chosen. Without one there is no value
    // at all, which a caller must tell apart from a total of 0.
    EXPECT_FALSE(s->bookDebit().has_value());
    s->setPage(1);
    s->setPage(2);
    ASSERT_EQ(s->entries().size(), 11u);
    s->setBookAccount(s->accounts()[0]); // 1000, the till
    // The filter resets the page. Staying on page 2 would show nothing, since 20 matches fill only
    // two pages. The debit sum covers all of them, 20 times 10 = 200, not just the 15 entries
    // loaded.
    EXPECT_EQ(s->page(), 0);
    EXPECT_EQ(s->bookTotal(), 20);
    EXPECT_EQ(s->entries().size(), 15u);
    EXPECT_DOUBLE_EQ(s->bookDebit().value_or(-1), 200.0);
    EXPECT_DOUBLE_EQ(s->bookCredit().value_or(-1), 0.0);
    for (const JournalWithLines& entry : s->entries()) {
        EXPECT_TRUE(entry.lines[0].highlighted);
        EXPECT_EQ(entry.lines[0].labeled(), QStringLiteral("[cash]: Cash"));
        EXPECT_FALSE(entry.lines[1].highlighted);
    }
    // Newest first: the page starts with the latest of the till's vouchers.
    EXPECT_EQ(s->entries().front().entry.id, QStringLiteral("m38"));
    // An empty kind is a filter of its own and matches nothing here, while the missing value on
    // the next call removes the filter. The two must not be treated as the same.
    s->setBookRefType(QString());
    EXPECT_EQ(s->bookTotal(), 0);
    s->setBookRefType(std::nullopt);
    s->setBookAccount(std::nullopt);
    // The start is inclusive and the missing end leaves the range open. The last voucher, m39, is
    // 39 days after 1 January, which is 9 February, so it is in together with the entry of 1
    // March.
    s->setBookRange(at(2026, 2, 9), std::nullopt);
    EXPECT_EQ(s->bookTotal(), 2); // the last voucher and the manual entry
}

// Paging forward, jumping straight to a page and paging back must show the same entries. A step
// that continues from the neighbouring page and a jump that counts from the start agree only if
// the order is total.
TEST_F(JournalStateTest, StepsThroughTheBookMeetTheJumps)
{
    db().transaction([&] {
        // Three vouchers share each hour, so the date alone does not order them. The newest hour
        // has just two, m48 and m49, so a page of 15 takes 2 + 4 times 3 + 1 and ends inside a
        // group of equal dates; the later page ends fall inside groups too. Without a tie-breaker,
        // entries could repeat or go missing there.
        for (int i = 0; i < 50; ++i)
            voucher(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), at(2026, 1, 1).addSecs(3600 * (i / 3)),
                    QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    });
    auto s = state(true);
    QList<QStringList> stepped;
    for (int page = 0; page < 4; ++page) {
        s->setPage(page);
        QStringList ids;
        for (const JournalWithLines& entry : s->entries())
            ids << entry.entry.id;
        stepped << ids;
    }
    for (int page = 3; page >= 0; --page) {
        // A new state has no neighbouring page to start from, so setPage has to jump. The first
        // state walks backwards from page 3 in the same loop, which covers the third way of
        // reaching a page.
        auto fresh = state(true);
        fresh->setPage(page);
        QStringList ids;
        for (const JournalWithLines& entry : fresh->entries())
            ids << entry.entry.id;
        EXPECT_EQ(ids, stepped[page]) << page;
        s->setPage(page);
        QStringList back;
        for (const JournalWithLines& entry : s->entries())
            back << entry.entry.id;
        EXPECT_EQ(back, stepped[page]) << "back to " << page;
    }
}

// The list of kinds is taken from the entries in the book, so it is empty at first and gains the
// kind when the voucher is written, with no reload call. Only a lower bound is set on the
// callbacks, so a caller must cope with being notified more often than the list changes.
TEST_F(JournalStateTest, ReferenceTypesFollowTheBook)
{
    auto s = state(true);
    int changes = 0;
    s->watchReferenceTypes([&] { ++changes; });
    EXPECT_TRUE(s->refTypes().isEmpty());
    voucher(QStringLiteral("jv"), clockTime, QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    EXPECT_EQ(s->refTypes(), QStringList{QStringLiteral("exchange_journal")});
    EXPECT_GE(changes, 2);
}

// The label depends on updatedAt: without it an entry counts as never edited, whoever is named.
// The date is shown in both the Gregorian and the Persian calendar; 21 March 2026 is the first day
// of 1405.
TEST_F(JournalStateTest, EditedLabelsAndTheReadOnlyHint)
{
    db().users().insert(UsersCompanion::insert(QStringLiteral("u-1"), tenant, QStringLiteral("Mina")));
    auto s = state(false);
    JournalEntry entry;
    entry.entryDate = clockTime;
    EXPECT_FALSE(s->editedLabel(entry).has_value());
    entry.updatedAt = at(2026, 3, 21, 9, 0);
    entry.updatedBy = QStringLiteral("u-1");
    EXPECT_EQ(s->editedLabel(entry), QStringLiteral("[edited] 21/03/2026 | ۱۴۰۵ / ۱ / ۱  ·  Mina"));
    // A user id without a row drops the name together with the separator before it, so the label
    // does not end in a dangling dot or show a raw id.
    entry.updatedBy = QStringLiteral("deleted-user");
    EXPECT_EQ(s->editedLabel(entry), QStringLiteral("[edited] 21/03/2026 | ۱۴۰۵ / ۱ / ۱"));
    struct Case {
        std::optional<QString> type;
        const char* key;
    };
    // A missing or empty kind is treated like the screen's own kind: such an entry can be
    // read-only only because of its legs. Another kind means that the entry belongs to a document,
    // which the hint has to say.
    const Case cases[] = {{QStringLiteral("sales_invoice"), "entryFromDocumentHint"},
                          {QStringLiteral("exchange_journal"), "entryMultiLegHint"},
                          {std::nullopt, "entryMultiLegHint"},
                          {QString(), "entryMultiLegHint"}};
    for (const Case& c : cases) {
        entry.referenceType = c.type;
        EXPECT_EQ(JournalScreenState::readOnlyHintKey(entry), QString::fromLatin1(c.key)) << c.key;
    }
}

TEST_F(JournalStateTest, CardsOfTheBookCarryTheKindAndLinesOfDeletedAccountsADash)
{
    db().transaction([&] {
        entry(QStringLiteral("manual"), clockTime);
        // These lines name no currency, and the card still shows AFN, so a missing currency
        // resolves to the base code. The second line points to an account without a chart row,
        // which must leave the entry listed and not drop it or its line.
        line(QStringLiteral("manual"), QStringLiteral("cash"), 10.0, 0.0);
        line(QStringLiteral("manual"), QStringLiteral("deleted-account"), 0.0, 10.0);
    });
    auto book = state(true);
    ASSERT_EQ(book->entries().size(), 1u);
    const JournalEntryCardData data = book->cardData(book->entries()[0], currencies);
    EXPECT_EQ(data.refLabel, QStringLiteral("[refTypeManual]"));
    EXPECT_EQ(data.title, QStringLiteral("[asset]: Cash → —"));
    EXPECT_EQ(data.debitCurrency, QStringLiteral("AFN"));
    EXPECT_EQ(book->entries()[0].lines[1].code, QStringLiteral("—"));
    // The voucher list shows no kind.
    voucher(QStringLiteral("jv"), clockTime, QStringLiteral("cash"), QStringLiteral("bank"), 1.0);
    // Two entries are now in the database with the same date, but this list holds one: the manual
    // entry has no kind and so is not a voucher.
    auto vouchers = state(false);
    ASSERT_EQ(vouchers->entries().size(), 1u);
    EXPECT_FALSE(vouchers->cardData(vouchers->entries()[0], currencies).refLabel.has_value());
}

} // namespace

namespace {

// Vouchers posted from the form on a real file: golden lines as (code, debit, credit).
class JournalPostingTest : public JournalStateTest {
protected:
    void SetUp() override
    {
        JournalStateTest::SetUp();
        // Adds the currencies and the parties p-bank and p-till, so that posting can write to
        // party ledgers. It follows the base set-up, which has already created the chart,
        // including the 4300 account that is deleted next.
        journalCurrenciesAndParties();
        // No 4300 yet: the first voucher with a difference makes it.
        db().coaAccounts().deleteWhere(QStringLiteral("id = 'fx'"), {});
    }

    // The generated comparison tests the amounts for exact equality. That works only because
    // lines() rounds to two decimals first; a raw 7000 - 6993.01 need not equal the literal 6.99.
    struct Golden {
        QString code;
        double debit;
        double credit;
        bool operator==(const Golden&) const = default;
    };
    // Reads the posted lines back through the chart, so the result has account codes and not ids,
    // which matters for a 4300 account whose id is made during the post. Ordering by code gives
    // the golden lists a fixed order.
    std::vector<Golden> lines(const QString& entryId)
    {
        std::vector<Golden> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT c.account_code, l.debit, l.credit FROM journal_lines l "
                                                                "JOIN coa_accounts c ON c.id = l.coa_account_id "
                                                                "WHERE l.journal_entry_id = ? ORDER BY c.account_code"),
                                                 {entryId})
                                   .rows)
            out.push_back({row[0].toText(), std::round(row[1].toReal() * 100) / 100, std::round(row[2].toReal() * 100) / 100});
        return out;
    }

    // Fills the form as a user would and posts it, with the bank on the debit side and the till on
    // the credit side. It leaves the credit currency alone, so that side stays in the base unless
    // a test sets it.
    JournalScreenState::SaveOutcome save(JournalScreenState& s, const QString& debit, std::optional<QString> debitCurrency,
                                         const QString& credit, const QString& narration = QString())
    {
        JournalVoucherForm& form = s.form();
        form.debitAccountId = QStringLiteral("bank");
        form.creditAccountId = QStringLiteral("cash");
        form.debitCurrencyId = debitCurrency;
        form.debitText = debit;
        form.creditText = credit;
        form.narration = narration;
        return s.saveEntry(currencies);
    }
};

TEST_F(JournalPostingTest, VouchersPostTheirLinesAndTheDifferenceOn4300)
{
    struct Case {
        const char* name;
        QString debit;
        std::optional<QString> currency;
        QString credit;
        std::vector<Golden> golden;
    };
    // In the second case 100 USD at 70 is a debit of 7000, so 7000 - 6993.01 = 6.99 goes to the
    // credit of 4300. In the third, lines() would show 100.004 as 100 anyway; what counts is that
    // no third line appears, as 0.004 is less than a cent.
    const Case cases[] = {
        {"100 against 100 in the base", "100", std::nullopt, "100", {{"1000", 0, 100}, {"1100", 100, 0}}},
        {"100 USD at 70 against 6,993.01",
         "100",
         QStringLiteral("usd"),
         "6993.01",
         {{"1000", 0, 6993.01}, {"1100", 7000, 0}, {"4300", 0, 6.99}}},
        {"a difference of 0.004 posts no 4300 line", "100.004", std::nullopt, "100", {{"1000", 0, 100}, {"1100", 100, 0}}},
    };
    for (const Case& c : cases) {
        // Each case gets a new state but shares the database, so the second one is the first that
        // needs 4300 and the third finds it already there.
        auto s = state(false);
        const auto outcome = save(*s, c.debit, c.currency, c.credit);
        ASSERT_TRUE(outcome.posted) << c.name << " " << outcome.error.toStdString();
        EXPECT_EQ(outcome.messageKey, QStringLiteral("journalEntryPosted")) << c.name;
        EXPECT_EQ(lines(outcome.entryId), c.golden) << c.name;
        // The form is cleared for the next voucher; its date stays.
        EXPECT_TRUE(s->form().debitAccountId.isEmpty() && s->form().debitText.isEmpty()) << c.name;
        EXPECT_EQ(s->form().entryDate, QStringLiteral("2026-03-10")) << c.name;
    }
    // One push per posted voucher. The ledger sum after it is 100 and not 7000, because a party's
    // ledger keeps the voucher's own currency; the other two cases debit the bank in the base and
    // do not enter this sum.
    EXPECT_EQ(pushes, 3);
    // Each party's own ledger moved by its side, in its currency.
    EXPECT_NEAR(db()
                    .customSelect(QStringLiteral(
                        "SELECT TOTAL(amount) FROM currency_ledger_entries WHERE entity_id = 'p-bank' AND currency_id = 'usd'"))
                    .scalar()
                    .toReal(),
                100.0, 1e-9);
}

TEST_F(JournalPostingTest, ThePostedEntryCarriesNarrationDateAndKind)
{
    auto s = state(false);
    s->form().entryDate = QStringLiteral("2025-03-07");
    s->form().entryTime = QStringLiteral("09:05");
    // A narration of spaces is stored as no description at all, not as an empty one. The second
    // voucher shows the trimming of outer spaces, and that the text is copied to the lines as well
    // as to the entry.
    const auto blank = save(*s, "10", std::nullopt, "10", QStringLiteral("   "));
    ASSERT_TRUE(blank.posted) << blank.error.toStdString();
    const auto entry = db().journalEntries().findByKey(blank.entryId);
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->description.has_value());
    EXPECT_EQ(entry->referenceType, QStringLiteral("exchange_journal"));
    EXPECT_EQ(entry->entryDate, QDateTime(QDate(2025, 3, 7), QTime(9, 5)));
    EXPECT_EQ(entry->createdBy, QStringLiteral("user-1"));
    const auto named = save(*s, "10", std::nullopt, "10", QStringLiteral("  Rent  "));
    EXPECT_EQ(db().journalEntries().findByKey(named.entryId)->description, QStringLiteral("Rent"));
    for (const auto& row :
         db().journalLines().select(Query{.where = QStringLiteral("journal_entry_id = ?"), .args = {named.entryId}}))
        EXPECT_EQ(row.description, QStringLiteral("Rent"));
}

// The closed year is a row in the database but is missing from the state's view, so the form is
// still offered. The refusal therefore comes from the posting itself, which must hold even when
// the screen's view is out of date.
TEST_F(JournalPostingTest, AClosedPeriodKeepsTheFormAndPostsNothing)
{
    auto closed = FiscalYearsCompanion::insert(QStringLiteral("fy25"), tenant, QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0),
                                               at(2025, 12, 31, 0, 0));
    closed.isClosed = true;
    db().fiscalYears().insert(closed);
    auto s = state(false);
    s->form().entryDate = QStringLiteral("2025-06-01");
    const auto outcome = save(*s, "100", std::nullopt, "100", QStringLiteral("late"));
    EXPECT_FALSE(outcome.posted);
    EXPECT_EQ(outcome.messageKey, QStringLiteral("failedToPostJournal"));
    EXPECT_FALSE(outcome.error.isEmpty());
    // A failed post keeps what was typed, so the user can change the date and try again, and
    // saving is reset, since a form left in that state would stay blocked.
    EXPECT_EQ(s->form().debitText, QStringLiteral("100"));
    EXPECT_EQ(s->form().narration, QStringLiteral("late"));
    EXPECT_FALSE(s->form().saving);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM journal_entries")).scalar().toInt(), 0);
    EXPECT_EQ(pushes, 0);
}

// A missing right is reported through the refusal callback and leaves messageKey empty, so the
// caller shows no second message. An invalid form does the opposite: it returns a key and calls
// nothing.
TEST_F(JournalPostingTest, ARefusedOrIncompleteVoucherWritesNothing)
{
    PermissionMap viewOnly;
    viewOnly.set(QStringLiteral("journal"), {PermAction::view});
    rights.setPermissions(viewOnly);
    auto s = state(false);
    const auto refused = save(*s, "1", std::nullopt, "1");
    EXPECT_FALSE(refused.messageKey.has_value());
    EXPECT_EQ(refusals, QStringList{QStringLiteral("journal")});
    rights.setPermissions(allPermissions());
    s->form().debitAccountId = QStringLiteral("bank");
    s->form().creditAccountId = QStringLiteral("bank");
    EXPECT_EQ(s->saveEntry(currencies).messageKey, QStringLiteral("debitCreditMustDiffer"));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM journal_entries")).scalar().toInt(), 0);
}

// The 4300 account is created during the post, after the accounts were loaded. The state has to
// take it in by itself, as the test does not reload between the post and the second check.
TEST_F(JournalPostingTest, AnExchangeAccountMadeByAPostJoinsTheAccounts)
{
    auto s = state(false);
    const auto has4300 = [&] {
        return std::any_of(s->accounts().begin(), s->accounts().end(),
                           [](const CoaAccount& a) { return a.accountCode == u"4300"; });
    };
    EXPECT_FALSE(has4300());
    ASSERT_TRUE(save(*s, "100", QStringLiteral("usd"), "6993.01").posted);
    EXPECT_TRUE(has4300());
}

// The bank's party holds a balance in a single currency, USD, so picking the account suggests it.
// The credit side follows even though AFN had been picked by hand, and that choice is forgotten,
// so with equal currencies the rate becomes 1.0000.
TEST_F(JournalPostingTest, PickingAPartysAccountSuggestsItsOneCurrency)
{
    auto balance = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb_bank_p-bank_usd"), tenant, QStringLiteral("bank"),
                                                            QStringLiteral("p-bank"), QStringLiteral("usd"));
    balance.balance = 250.0;
    db().currencyRunningBalances().insert(balance);
    auto s = state(false);
    s->form().creditCurrencyId = QStringLiteral("afn");
    s->form().creditCurrencyChosen = true;
    s->debitAccountChanged(QStringLiteral("bank"));
    EXPECT_EQ(s->form().debitCurrencyId, QStringLiteral("usd"));
    EXPECT_EQ(s->form().creditCurrencyId, QStringLiteral("usd"));
    EXPECT_FALSE(s->form().creditCurrencyChosen);
    EXPECT_EQ(s->form().rateText, QStringLiteral("1.0000"));
    // The till holds nothing: both sides go back to the base.
    s->debitAccountChanged(QStringLiteral("cash"));
    EXPECT_FALSE(s->form().debitCurrencyId.has_value());
}

} // namespace

#include "features/gl/journal_edit_state.h"

namespace {

// Builds a line in memory without touching the database. The account id and its code are separate
// because 4300 appears only in the code; leaving out the currency and own amount describes a line
// in the base.
JournalLineWithAccount legLine(const QString& account, const QString& code, double debit, double credit,
                               std::optional<QString> currency = std::nullopt, std::optional<double> original = std::nullopt)
{
    JournalLine line;
    line.id = AppDatabase::newId();
    line.coaAccountId = account;
    line.debit = debit;
    line.credit = credit;
    line.currencyId = currency;
    line.originalAmount = original;
    return {line, code, code, std::nullopt, false};
}

// The time has seconds on purpose: the test that picks another day expects 14:45 and would not
// notice dropped seconds if they were 0 here. The id e1 belongs to no stored row.
JournalWithLines entryWith(std::optional<QString> type, std::vector<JournalLineWithAccount> lines)
{
    JournalWithLines out;
    out.entry.id = QStringLiteral("e1");
    out.entry.referenceType = std::move(type);
    out.entry.entryDate = QDateTime(QDate(2026, 3, 10), QTime(14, 45, 30));
    out.lines = std::move(lines);
    return out;
}

const std::vector<Currency> kEditCurrencies = {testCurrency(QStringLiteral("afn"), QStringLiteral("AFN"), 1.0, true),
                                               testCurrency(QStringLiteral("usd"), QStringLiteral("USD"), 70.0, false),
                                               testCurrency(QStringLiteral("eur"), QStringLiteral("EUR"), 80.0, false)};

// Takes the legs without checking them, so the entry passed in must have one debit and one credit
// that are not on 4300.
JournalEditState editOf(const JournalWithLines& entry)
{
    return JournalEditState(entry, journalVoucherLegs(entry), kEditCurrencies, true, true);
}

// Two conditions must both hold: the kind is exchange_journal, empty or missing, and there is
// exactly one debit and one credit leg once 4300 is left out. Two debits on the same account still
// count as two, and a 4300 debit does not stand in for the missing leg.
TEST(JournalEditRules, WhichEntriesOpenForEditing)
{
    const QString journal = QStringLiteral("exchange_journal");
    struct Case {
        const char* name;
        JournalWithLines entry;
        bool editable;
    };
    const Case cases[] = {
        {"a voucher", entryWith(journal, {legLine("cash", "1000", 10, 0), legLine("bank", "1100", 0, 10)}), true},
        {"a manual entry with a 4300 line",
         entryWith(std::nullopt, {legLine("cash", "1000", 10, 0), legLine("bank", "1100", 0, 9), legLine("fx", "4300", 0, 1)}),
         true},
        {"an empty kind", entryWith(QString(), {legLine("cash", "1000", 10, 0), legLine("bank", "1100", 0, 10)}), true},
        {"an expense", entryWith(QStringLiteral("expense"), {legLine("cash", "1000", 10, 0), legLine("bank", "1100", 0, 10)}),
         false},
        {"two debits",
         entryWith(journal, {legLine("cash", "1000", 5, 0), legLine("cash", "1000", 5, 0), legLine("bank", "1100", 0, 10)}),
         false},
        {"only 4300 debits", entryWith(journal, {legLine("fx", "4300", 3, 0), legLine("cash", "1000", 0, 3)}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(journalIsEditable(c.entry), c.editable) << c.name;
}

// Hour 0 and hour 12 both print as 12 and differ only in AM or PM, while 13 becomes 1. Hours are
// not padded but minutes are, as in 1:30 PM and 12:05 AM.
TEST(JournalEditRules, TwelveHourClock)
{
    const std::pair<QTime, const char*> cases[] = {{QTime(0, 5), "12:05 AM"},
                                                   {QTime(13, 30), "1:30 PM"},
                                                   {QTime(12, 0), "12:00 PM"},
                                                   {QTime(11, 59), "11:59 AM"},
                                                   {QTime(23, 1), "11:01 PM"}};
    for (const auto& [time, text] : cases)
        EXPECT_EQ(fmtClock(QDateTime(QDate(2026, 1, 1), time)), QString::fromLatin1(text));
}

// Opening derives the rate from the stored amounts, 7000 / 100 = 70.0000, and counts the credit
// currency as picked because it differs from the debit's. The operator then decides whether the
// credit is the debit times or divided by that rate.
TEST(JournalEditRules, AVoucherInTwoCurrenciesOpensAtItsRateAndTurnsIt)
{
    // 100 USD against 7,000 AFN.
    const JournalWithLines entry = entryWith(QStringLiteral("exchange_journal"),
                                             {legLine("bank", "1100", 7000, 0, QStringLiteral("usd"), 100.0),
                                              legLine("cash", "1000", 0, 7000, QStringLiteral("afn"), 7000.0)});
    JournalEditState edit = editOf(entry);
    EXPECT_EQ(edit.fields.debitText, QStringLiteral("100.00"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("7000.00"));
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("70.0000"));
    EXPECT_TRUE(edit.fields.rateMultiplies);
    EXPECT_TRUE(edit.fields.creditCurrencyChosen);
    EXPECT_TRUE(edit.cross());
    EXPECT_EQ(edit.rateHint(),
              (JournalVoucherForm::RateHint{QStringLiteral("USD"), QStringLiteral("70.0000"), QStringLiteral("AFN")}));
    // Turning the rate gives 1 / 70, shown with four decimals as 0.0143. The credit is worked out
    // from that shown text, 100 / 0.0143 = 6993.01, so the rounding costs 6.99 and becomes a real
    // difference.
    edit.pressRateOp(false);
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("0.0143"));
    // Dividing, the chip holds the credit currency.
    EXPECT_EQ(edit.rateHint()->from, QStringLiteral("AFN"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("6993.01"));
    // Pressing the highlighted one changes nothing but the credit it derives.
    edit.fields.creditText = QStringLiteral("1");
    // Dividing is already active, so the rate must not be turned a second time, which would give
    // about 69.93. The credit is still derived again and replaces the 1 typed by hand.
    edit.pressRateOp(false);
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("0.0143"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("6993.01"));
    // The rate between two foreign currencies goes through the base: 70 / 80 = 0.875. The
    // difference below is measured in the base as well, with the debit at the currency's own rate
    // of 70 and not at the rate in the field.
    EXPECT_NEAR(edit.editCrossRate(QStringLiteral("usd"), QStringLiteral("eur")), 0.875, 1e-12);
    EXPECT_NEAR(edit.difference(), 7000.0 - 6993.01, 1e-9);

    edit.pressRateOp(true);
    // 2.5 has an exact reciprocal in four decimals, 0.4000, so turning it back and forth loses
    // nothing. With 0.0143 the way back would not reach 70 again.
    edit.setRateText(QStringLiteral("2.5"));
    edit.pressRateOp(false);
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("0.4000"));
    edit.pressRateOp(true);
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("2.5000"));
    // A rate of 0, an empty one or one that is no number leaves the credit and hides the hint.
    for (const char* rate : {"0", "", "nan", "inf"}) {
        edit.fields.creditText = QStringLiteral("123.00");
        edit.setRateText(QString::fromLatin1(rate));
        EXPECT_EQ(edit.fields.creditText, QStringLiteral("123.00")) << rate;
        EXPECT_FALSE(edit.rateHint().has_value()) << rate;
    }
}

// Without a currency both sides are in the base, so the credit copies the debit in two decimals. A
// currency picked for the debit also moves the credit until the user picks one there, and from
// then on the two are independent.
TEST(JournalEditRules, OneCurrencyCopiesTheDebitAndTheDebitCurrencyDragsTheCreditUntilPicked)
{
    const JournalWithLines entry
        = entryWith(QStringLiteral("exchange_journal"), {legLine("bank", "1100", 50, 0), legLine("cash", "1000", 0, 50)});
    JournalEditState edit = editOf(entry);
    EXPECT_FALSE(edit.cross());
    EXPECT_FALSE(edit.fields.creditCurrencyChosen);
    edit.setDebitText(QStringLiteral("12.5"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("12.50"));
    // A debit of 0 or no number leaves the credit.
    for (const char* debit : {"0", "abc", "nan", "-inf"}) {
        edit.setDebitText(QString::fromLatin1(debit));
        EXPECT_EQ(edit.fields.creditText, QStringLiteral("12.50")) << debit;
    }
    edit.setDebitText(QStringLiteral("10"));
    // The credit follows to USD, so the rate is 1 and 10 stays 10.00. Picking the base for the
    // credit then makes it 10 times 70 = 700.00 and marks the choice, which is why EUR on the
    // debit leaves the credit in the base.
    edit.pickDebitCurrency(QStringLiteral("usd"));
    EXPECT_EQ(edit.fields.creditCurrencyId, QStringLiteral("usd"));
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("1.0000"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("10.00"));
    edit.pickCreditCurrency(std::nullopt);
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("70.0000"));
    EXPECT_EQ(edit.fields.creditText, QStringLiteral("700.00"));
    edit.pickDebitCurrency(QStringLiteral("eur"));
    EXPECT_FALSE(edit.fields.creditCurrencyId.has_value());
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("80.0000"));
    // Dividing, a currency change writes the reciprocal.
    edit.pressRateOp(false);
    edit.pickDebitCurrency(QStringLiteral("usd"));
    EXPECT_EQ(edit.fields.rateText, QStringLiteral("0.0143"));
}

TEST(JournalEditRules, ADayPickedKeepsTheTimeAndNamesComeFromMailNameOrNothing)
{
    const JournalWithLines entry
        = entryWith(QStringLiteral("exchange_journal"), {legLine("bank", "1100", 50, 0), legLine("cash", "1000", 0, 50)});
    JournalEditState edit = editOf(entry);
    edit.setDay(QDate(2026, 2, 1));
    // The new day takes over the hour and minute of the old date but not its 30 seconds.
    EXPECT_EQ(edit.entryDate, QDateTime(QDate(2026, 2, 1), QTime(14, 45)));
    User mailed;
    mailed.id = QStringLiteral("u1");
    mailed.name = QStringLiteral("Ahmad");
    mailed.email = QStringLiteral("a@x.af");
    User named = mailed;
    named.id = QStringLiteral("u2");
    named.email = QString();
    edit.usersById.insert(mailed.id, mailed);
    edit.usersById.insert(named.id, named);
    // The mail address wins over the name, and the name is used only when the address is empty. An
    // unknown or missing user gives no value, so the caller can leave the name out.
    EXPECT_EQ(edit.shownName(QStringLiteral("u1")), QStringLiteral("a@x.af"));
    EXPECT_EQ(edit.shownName(QStringLiteral("u2")), QStringLiteral("Ahmad"));
    EXPECT_FALSE(edit.shownName(QStringLiteral("gone")).has_value());
    EXPECT_FALSE(edit.shownName(std::nullopt).has_value());
}

// Editing posted vouchers on a real file.
class JournalEditFileTest : public JournalPostingTest {
protected:
    // Returns the id of a voucher made through the form, then reloads, so that the new entry can
    // be found in the state's list. The result is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    QString posted(JournalScreenState& s, const QString& debit, std::optional<QString> currency, const QString& credit)
    {
        const auto outcome = save(s, debit, std::move(currency), credit, QStringLiteral("first"));
        EXPECT_TRUE(outcome.posted) << outcome.error.toStdString();
        s.loadPeriodEntries();
        return outcome.entryId;
    }
    // The reference points into the state's own entries, so it is meant to be used before the next
    // reload, as the tests do by passing it straight to openEdit.
    const JournalWithLines& listed(JournalScreenState& s, const QString& id)
    {
        for (const JournalWithLines& e : s.entries())
            if (e.entry.id == id)
                return e;
        ADD_FAILURE() << "not listed " << id.toStdString();
        return s.entries().front();
    }
    // Every row an update touches, as text, to compare before and after.
    QStringList snapshot()
    {
        // Rows are ordered by id and the ids are part of the text, so lines that were deleted and
        // inserted again under new ids show up as a change even when their amounts are equal. The
        // outbox is compared by its row count.
        QStringList rows;
        for (const char* sql :
             {"SELECT id, coa_account_id, debit, credit, currency_id, original_amount FROM journal_lines ORDER BY id",
              "SELECT id, entry_date, description, reference_type, updated_at FROM journal_entries ORDER BY id",
              "SELECT id, amount, direction, currency_id FROM currency_ledger_entries ORDER BY id",
              "SELECT id, balance FROM currency_running_balances ORDER BY id", "SELECT id, balance FROM accounts ORDER BY id",
              "SELECT count(*) FROM sync_records"})
            for (const auto& row : db().customSelect(QString::fromLatin1(sql)).rows) {
                QStringList cells;
                for (const auto& cell : row)
                    cells << cell.toText();
                rows << cells.join(u'|');
            }
        return rows;
    }
    int syncCount() { return db().customSelect(QStringLiteral("SELECT count(*) FROM sync_records")).scalar().toInt(); }
};

TEST_F(JournalEditFileTest, ClosedYearsAndMissingLegsOpenNothing)
{
    // The helper uses the id as the name, so the name is set here to show that the message uses
    // the name and the dates, not the id.
    FiscalYear closed = year(QStringLiteral("fy25"), at(2025, 1, 1, 0, 0), at(2025, 12, 31, 0, 0), true);
    closed.name = QStringLiteral("FY 2025");
    years.closedYears = {closed};
    years.hasAnyYears = true;
    auto s = state(false);
    JournalWithLines old
        = entryWith(QStringLiteral("exchange_journal"), {legLine("bank", "1100", 5, 0), legLine("cash", "1000", 0, 5)});
    old.entry.entryDate = at(2025, 6, 1);
    // openEdit judges the entry it is given, not a stored row. A refusal leaves the state empty
    // and puts the text to show in error. The second entry is dated in March 2026, outside the
    // closed year, so it gets as far as the check for legs.
    EXPECT_EQ(s->openEdit(old).error, QStringLiteral("[fiscalYearReadOnlyHint] — FY 2025 (01/01/2025 – 31/12/2025)"));
    EXPECT_EQ(s->openEdit(old).state, nullptr);
    const JournalWithLines fxOnly
        = entryWith(QStringLiteral("exchange_journal"), {legLine("fx", "4300", 3, 0), legLine("cash", "1000", 0, 3)});
    EXPECT_EQ(s->openEdit(fxOnly).error, QStringLiteral("[entryMissingLeg]"));
}

TEST_F(JournalEditFileTest, AnUpdatePostsAgainUnderTheSameIdAndKeepsTheVerification)
{
    auto s = state(false);
    // A manual entry: no kind, verified, one debit and one credit.
    db().transaction([&] {
        entry(QStringLiteral("m1"), at(2026, 3, 9, 8, 0), QStringLiteral("old"));
        line(QStringLiteral("m1"), QStringLiteral("bank"), 40.0, 0.0);
        line(QStringLiteral("m1"), QStringLiteral("cash"), 0.0, 40.0);
        // Only the three verification columns are set, so the update leaves the date and
        // description of the entry as they were.
        JournalEntriesCompanion verified;
        verified.isVerified = true;
        verified.verifiedAt = std::optional<QDateTime>(at(2026, 3, 9, 9, 0));
        verified.verifiedBy = std::optional<QString>(QStringLiteral("user-2"));
        db().journalEntries().update(verified, QStringLiteral("id = 'm1'"), {});
    });
    // The entry is put together by hand because an entry without a kind is not in the voucher
    // list. Reading by debit in descending order puts the debit line first.
    JournalWithLines manual;
    manual.entry = *db().journalEntries().findByKey(QStringLiteral("m1"));
    for (const JournalLine& l : db().journalLines().select(
             Query{.where = QStringLiteral("journal_entry_id = 'm1'"), .orderBy = QStringLiteral("debit DESC")}))
        manual.lines.push_back(legLine(
            l.coaAccountId, l.coaAccountId == u"bank" ? QStringLiteral("1100") : QStringLiteral("1000"), l.debit, l.credit));
    auto opening = s->openEdit(manual);
    ASSERT_NE(opening.state, nullptr) << opening.error.toStdString();
    JournalEditState& edit = *opening.state;
    EXPECT_EQ(edit.fields.debitText, QStringLiteral("40.00"));
    // The order matters. USD on the debit drags the credit along, so the credit is put back to the
    // base afterwards, which makes the rate 70. A debit of 100 then derives 7000.00, and writing
    // creditText directly replaces it without another calculation, leaving the 6.99.
    edit.pickDebitCurrency(QStringLiteral("usd"));
    edit.pickCreditCurrency(std::nullopt);
    edit.setDebitText(QStringLiteral("100"));
    edit.fields.creditText = QStringLiteral("6993.01");
    edit.fields.narration = QStringLiteral("  changed  ");
    const int before = pushes;
    const auto outcome = s->doUpdate(edit);
    ASSERT_TRUE(outcome.done) << outcome.error.toStdString();
    EXPECT_EQ(outcome.messageKey, QStringLiteral("journalEntryUpdated"));
    EXPECT_NEAR(outcome.difference, 6.99, 1e-9);
    EXPECT_EQ(pushes, before + 1);
    // The lines of 40 are gone and the new ones stand under the same entry id. The entry also
    // gains the kind exchange_journal, so a manual entry becomes a voucher once it is updated
    // here.
    EXPECT_EQ(lines(QStringLiteral("m1")), (std::vector<Golden>{{"1000", 0, 6993.01}, {"1100", 7000, 0}, {"4300", 0, 6.99}}));
    const JournalEntry after = *db().journalEntries().findByKey(QStringLiteral("m1"));
    EXPECT_EQ(after.referenceType, QStringLiteral("exchange_journal"));
    EXPECT_EQ(after.description, QStringLiteral("changed"));
    EXPECT_EQ(after.entryDate, at(2026, 3, 9, 8, 0));
    // Verification survives although the lines were written anew, so an update has to carry it
    // over. It is kept apart from updatedBy: user-2 verified the entry, user-1 changed it.
    EXPECT_TRUE(after.isVerified);
    EXPECT_EQ(after.verifiedBy, QStringLiteral("user-2"));
    EXPECT_EQ(after.updatedBy, QStringLiteral("user-1"));
    EXPECT_TRUE(after.updatedAt.has_value());
    // The outbox carries the posted voucher, never its verification.
    const QString payload
        = db().customSelect(
                  QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = 'journal_entries' AND record_id = 'm1'"))
              .scalar()
              .toText();
    EXPECT_TRUE(payload.contains(QStringLiteral("\"lines\""))) << payload.toStdString();
    EXPECT_FALSE(payload.contains(QStringLiteral("verified"))) << payload.toStdString();
    // The print of the update shows what was posted.
    EXPECT_EQ(outcome.print.debitCurrencyCode, QStringLiteral("USD"));
    EXPECT_EQ(outcome.print.entryId, QStringLiteral("m1"));
    EXPECT_EQ(outcome.print.narration, QStringLiteral("changed"));
    // The party ledgers hold the new sides only.
    EXPECT_NEAR(db()
                    .customSelect(QStringLiteral(
                        "SELECT TOTAL(amount) FROM currency_ledger_entries WHERE entity_id = 'p-bank' AND currency_id = 'usd'"))
                    .scalar()
                    .toReal(),
                100.0, 1e-9);
    // One row for each party's side. The original lines were written without ledger rows, so two
    // is exactly what the update adds.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM currency_ledger_entries")).scalar().toInt(), 2);
}

TEST_F(JournalEditFileTest, AFailedPostAfterTheReversalChangesNoRow)
{
    auto closed = FiscalYearsCompanion::insert(QStringLiteral("fy25"), tenant, QStringLiteral("FY 2025"), at(2025, 1, 1, 0, 0),
                                               at(2025, 12, 31, 0, 0));
    closed.isClosed = true;
    db().fiscalYears().insert(closed);
    auto s = state(false);
    // Posted before the snapshot, on a date outside the closed year, so that a complete voucher
    // with ledger, balance and outbox rows exists and could be damaged by a half-finished update.
    const QString id = posted(*s, "100", QStringLiteral("usd"), "6993.01");
    const QStringList before = snapshot();
    const int pushesBefore = pushes;
    {
        // A date in the closed year: the reversal runs, the post refuses.
        auto opening = s->openEdit(listed(*s, id));
        ASSERT_NE(opening.state, nullptr);
        opening.state->setDay(QDate(2025, 6, 1));
        // Reversal and post have to share one transaction: without it the old ledger rows would be
        // gone and the new ones missing. doUpdate turns the failure into a message and clears
        // busy, so the dialog can be used again.
        const auto outcome = s->doUpdate(*opening.state);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.messageKey, QStringLiteral("failedToUpdate"));
        EXPECT_FALSE(outcome.error.isEmpty());
        EXPECT_FALSE(opening.state->busy);
        EXPECT_EQ(snapshot(), before);
    }
    // A currency that cannot be resolved, straight to the update.
    EXPECT_THROW(s->updateJournalEntry(id, {QStringLiteral("bank"), QStringLiteral("gone"), 100.0},
                                       {QStringLiteral("cash"), std::nullopt, 7000.0}, at(2026, 3, 10), QStringLiteral("x")),
                 std::exception);
    EXPECT_EQ(snapshot(), before);
    // The dialog's own check meets it before anything is written.
    auto opening = s->openEdit(listed(*s, id));
    // The field is set directly, because picking the currency would also derive a rate and a
    // credit from an unknown id. No push is expected from any of the three failures.
    opening.state->fields.debitCurrencyId = QStringLiteral("gone");
    EXPECT_EQ(s->doUpdate(*opening.state).messageKey, QStringLiteral("failedToUpdate"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(pushes, pushesBefore);
}

TEST_F(JournalEditFileTest, RefusedAndIncompleteUpdatesWriteNothing)
{
    auto s = state(false);
    const QString id = posted(*s, "10", std::nullopt, "10");
    const QStringList before = snapshot();
    struct Case {
        const char* name;
        QString debitAccount;
        QString creditAccount;
        QString debit;
        QString credit;
        const char* key;
    };
    const Case cases[] = {
        {"no credit account", "bank", "", "10", "10", "selectBothDebitCreditAccount"},
        {"the same account", "bank", "bank", "10", "10", "debitCreditMustDiffer"},
        {"nan", "bank", "cash", "nan", "10", "enterDebitCreditAmount"},
        {"inf", "bank", "cash", "10", "inf", "enterDebitCreditAmount"},
        {"zero", "bank", "cash", "0", "10", "enterDebitCreditAmount"},
    };
    // A new edit state is opened for each case, so values from one case do not reach the next.
    // busy must be false after a refusal as well as after a failure, otherwise the dialog would
    // stay locked.
    for (const Case& c : cases) {
        auto opening = s->openEdit(listed(*s, id));
        JournalEditState& edit = *opening.state;
        edit.fields.debitAccountId = c.debitAccount;
        edit.fields.creditAccountId = c.creditAccount;
        edit.fields.debitText = c.debit;
        edit.fields.creditText = c.credit;
        EXPECT_EQ(s->doUpdate(edit).messageKey, QString::fromLatin1(c.key)) << c.name;
        EXPECT_FALSE(edit.busy) << c.name;
        // The preview refuses the same, but lets one account stand on both sides.
        EXPECT_EQ(s->previewRefusal(edit).value_or(QString()),
                  c.debitAccount == c.creditAccount ? QString() : QString::fromLatin1(c.key))
            << c.name;
    }
    // Without the edit right: the check refuses, nothing is shown by the action.
    PermissionMap viewOnly;
    // Edit and delete are separate rights: with view and edit, canEdit holds and canDelete does
    // not. The set is then narrowed to view before the actions are tried.
    viewOnly.set(QStringLiteral("journal"), {PermAction::view, PermAction::edit});
    rights.setPermissions(viewOnly);
    EXPECT_TRUE(s->canEdit());
    EXPECT_FALSE(s->canDelete());
    viewOnly.set(QStringLiteral("journal"), {PermAction::view});
    rights.setPermissions(viewOnly);
    // Opened after the rights were narrowed, so the state's two flags are false. Viewing stays
    // possible, and each action checks the right itself instead of relying on the dialog to hide
    // its buttons.
    auto opening = s->openEdit(listed(*s, id));
    EXPECT_FALSE(opening.state->canEdit);
    EXPECT_FALSE(opening.state->canDelete);
    EXPECT_FALSE(s->doUpdate(*opening.state).messageKey.has_value());
    EXPECT_FALSE(s->doToggleVerified(*opening.state));
    EXPECT_FALSE(s->doDelete(*opening.state).messageKey.has_value());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(JournalEditFileTest, VerifyingStaysOnThisComputerAndUnverifyingEmptiesBothColumns)
{
    db().users().insert(UsersCompanion::insert(QStringLiteral("user-1"), tenant, QStringLiteral("Me")));
    auto s = state(false);
    const QString id = posted(*s, "10", std::nullopt, "10");
    // Counted after the post, which queues records and pushes of its own, so that a difference at
    // the end could come only from verifying.
    const int queued = syncCount();
    const int pushesBefore = pushes;
    auto opening = s->openEdit(listed(*s, id));
    JournalEditState& edit = *opening.state;
    // Writes the clock's time and the current user to the row and to the open dialog alike.
    // updatedAt stays empty, because verifying is not an edit and must not make the entry show as
    // edited.
    ASSERT_TRUE(s->doToggleVerified(edit));
    JournalEntry row = *db().journalEntries().findByKey(id);
    EXPECT_TRUE(row.isVerified);
    EXPECT_EQ(row.verifiedAt, clockTime);
    EXPECT_EQ(row.verifiedBy, QStringLiteral("user-1"));
    EXPECT_FALSE(row.updatedAt.has_value());
    EXPECT_TRUE(edit.isVerified);
    EXPECT_EQ(edit.shownName(QStringLiteral("user-1")), QStringLiteral("Me"));
    // The second call turns it off again. Time and user have to become null and not keep their old
    // values, or a row would name a verifier while not being verified.
    ASSERT_TRUE(s->doToggleVerified(edit));
    row = *db().journalEntries().findByKey(id);
    EXPECT_FALSE(row.isVerified);
    EXPECT_FALSE(row.verifiedAt.has_value());
    EXPECT_FALSE(row.verifiedBy.has_value());
    EXPECT_FALSE(edit.verifiedAt.has_value());
    EXPECT_EQ(syncCount(), queued);
    EXPECT_EQ(pushes, pushesBefore);
    // A busy dialog does not toggle.
    edit.busy = true;
    EXPECT_FALSE(s->doToggleVerified(edit));
}

TEST_F(JournalEditFileTest, ADeleteRestoresThePartyBalances)
{
    auto s = state(false);
    const QString id = posted(*s, "100", QStringLiteral("usd"), "6993.01");
    // Makes sure that the post moved the balance, since the check for 0 after the delete would
    // otherwise pass without a reversal.
    EXPECT_NE(db().customSelect(QStringLiteral("SELECT balance FROM accounts WHERE id = 'p-bank'")).scalar().toReal(), 0.0);
    auto opening = s->openEdit(listed(*s, id));
    const int pushesBefore = pushes;
    // Deleting undoes the party balances as well as removing the entry, its lines and its ledger
    // rows. It is also queued once for the outbox and pushed once, so the removal reaches the
    // sync, unlike a verification.
    const auto outcome = s->doDelete(*opening.state);
    ASSERT_TRUE(outcome.done) << outcome.error.toStdString();
    EXPECT_EQ(outcome.messageKey, QStringLiteral("entryDeleted"));
    EXPECT_EQ(pushes, pushesBefore + 1);
    EXPECT_FALSE(db().journalEntries().findByKey(id).has_value());
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM journal_lines")).scalar().toInt(), 0);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM currency_ledger_entries")).scalar().toInt(), 0);
    for (const char* party : {"p-bank", "p-till"})
        EXPECT_NEAR(db().customSelect(QStringLiteral("SELECT balance FROM accounts WHERE id = ?"), {QString::fromLatin1(party)})
                        .scalar()
                        .toReal(),
                    0.0, 1e-9)
            << party;
    EXPECT_EQ(db()
                  .customSelect(QStringLiteral(
                      "SELECT count(*) FROM sync_records WHERE entity_table = 'journal_entries' AND operation = 'delete'"))
                  .scalar()
                  .toInt(),
              1);
    // The state reads its entries again after the delete, so the removed voucher is gone from the
    // list without a call from the test.
    EXPECT_TRUE(s->entries().empty());
}

TEST_F(JournalEditFileTest, PrintedSidesShowTheirCodesAndBalances)
{
    auto s = state(false);
    const QString id = posted(*s, "100", QStringLiteral("usd"), "6993.01");
    // The balance is the party's in the currency asked for, so the bank shows 100 in USD and not
    // 7000. A missing currency asks for the base, as for the till below.
    const JournalVoucherSide bank = s->acctInfo(QStringLiteral("bank"), QStringLiteral("usd"));
    EXPECT_EQ(bank.code, QStringLiteral("1100"));
    EXPECT_NEAR(bank.balance, 100.0, 1e-9);
    // The till is a cash account: a credit lowers it.
    EXPECT_NEAR(s->acctInfo(QStringLiteral("cash"), std::nullopt).balance, -6993.01, 1e-9);
    // A chart account without a party: its code and 0.
    const JournalVoucherSide fx = s->acctInfo(QStringLiteral("fx-none"), std::nullopt);
    // No chart row has this id, so the code is empty too and the lookup returns blanks instead of
    // failing.
    EXPECT_EQ(fx.code, QString());
    EXPECT_EQ(fx.balance, 0.0);
    // Added after the state was loaded, and its code is still found. It has no party, which by
    // itself does not empty the code.
    account(QStringLiteral("eq"), QStringLiteral("3900"), QStringLiteral("equity"), QStringLiteral("credit"));
    EXPECT_EQ(s->acctInfo(QStringLiteral("eq"), std::nullopt).code, QStringLiteral("3900"));
    // The voucher is posted for its effect on the balances; its id is not needed, and the macro
    // keeps the compiler from warning about it.
    Q_UNUSED(id);
}

} // namespace
