// The automatic production register's state on real encrypted business files: the page read in
// SQL with its filters, its kept count and the quantities of its lines, the stored order and
// the texts of a row. One table per rule, a case per row.
#include "database/auto_production_day_counts.h"
#include "database/auto_production_day_sums.h"
#include "domain/production/production_fixture.h"
#include "features/production/auto_production_state.h"

namespace {

// Writes runs, lines, formulas and currencies straight into the tables, without the posting
// service, so a case can hold numbers, dates and missing records that a posted run would not have.
// read() then loads a page as the register does.
class AutoProductionRegisterTest : public ProductionTest {
protected:
    // Counts the runs added so far and makes their ids, so runs with the same production number
    // still have different ids.
    int m_runs = 0;
    // Ten in the morning, away from both ends of the day, so small shifts in a test stay inside
    // it.
    const QDateTime m_day = QDateTime(QDate(2024, 3, 7), QTime(10, 0));

    // Adds a run without lines and returns its id. The amounts are the same for each run: raw
    // 10.005, expenses 2, real 12.004. An empty tenantId means the fixture's tenant, and the
    // relation need not exist.
    QString addRun(const QString& number, const QDateTime& date, std::optional<QString> currency = std::nullopt,
                   const QString& relation = QStringLiteral("f-bread"), const QString& tenantId = {})
    {
        const QString id = QStringLiteral("arun-%1").arg(++m_runs);
        auto row = AutoProductionEntriesCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, relation, number);
        row.currencyId = currency;
        row.entryDate = date;
        // Three decimals on purpose: rounding each run before adding gives another total than
        // rounding the sum, which the figures tests rely on.
        row.totalRawCost = 10.005;
        row.systemExpenses = 2;
        row.totalRealCost = 12.004;
        db().autoProductionEntries().insert(row);
        return id;
    }
    void addFormula(const QString& id, const QString& name, const QString& primary, bool deleted = false)
    {
        auto row = ProductionRawRelationsCompanion::insert(id, tenant, primary);
        row.name = name;
        row.isDeleted = deleted;
        db().productionRawRelations().insert(row);
    }
    void addCurrency(const QString& id, const QString& code, bool base)
    {
        auto row = CurrenciesCompanion::insert(id, tenant, code, code, code);
        row.isBase = base;
        db().currencies().insert(row);
    }
    // Adds an output line in warehouse w1 without costs. Quantity and damage are in base units;
    // the factor tells in which unit the damage is shown.
    void addOutput(const QString& run, const QString& product, double qty, double damage, double factor)
    {
        auto row = AutoProductionOutputLinesCompanion::insert(AppDatabase::newId(), run, product, w1, qty, 0, 0);
        row.qtyDamage = damage;
        row.unitFactor = factor;
        db().autoProductionOutputLines().insert(row);
    }
    // Adds a raw line. Its quantity is fixed at 1 because the register takes only the damage from
    // raw lines.
    void addRaw(const QString& run, const QString& product, double damage, double factor)
    {
        auto row = AutoProductionRawLinesCompanion::insert(AppDatabase::newId(), run, product, w1, 1, 0, 0);
        row.qtyDamage = damage;
        row.unitFactor = factor;
        db().autoProductionRawLines().insert(row);
    }
    // The filter is taken by value, so the tenant is filled in on a copy and a case can leave it
    // out. The index counts pages from 0.
    AutoProductionPage read(AutoProductionFilter filter, int index = 0)
    {
        filter.tenantId = tenant;
        return loadAutoProductionPage(db(), filter, index);
    }
    static QStringList numbersOf(const AutoProductionPage& page)
    {
        QStringList numbers;
        for (const AutoProductionRow& row : page.slice.rows)
            numbers.append(row.entry.productionNumber);
        return numbers;
    }
};

} // namespace

TEST_F(AutoProductionRegisterTest, RunsStandInTheLowerCasedTextOrderOfTheirNumbers)
{
    struct Case {
        const char* name;
        QStringList stored;
        bool ascending;
        QStringList shown;
    };
    // The numbers are compared as lower-cased text, character by character. "APRD-100000" comes
    // before "APRD-99999" because 1 is less than 9 at the first place where they differ; the
    // length plays no part.
    const Case cases[] = {
        {"no runs", {}, false, {}},
        {"descending by default", {QStringLiteral("APRD-00001"), QStringLiteral("APRD-00003"), QStringLiteral("APRD-00002")}, false,
         {QStringLiteral("APRD-00003"), QStringLiteral("APRD-00002"), QStringLiteral("APRD-00001")}},
        {"case does not count", {QStringLiteral("aprd-00002"), QStringLiteral("APRD-00001"), QStringLiteral("APRD-00003")}, true,
         {QStringLiteral("APRD-00001"), QStringLiteral("aprd-00002"), QStringLiteral("APRD-00003")}},
        {"a six-digit counter sorts by its characters", {QStringLiteral("APRD-99999"), QStringLiteral("APRD-100000")}, true,
         {QStringLiteral("APRD-100000"), QStringLiteral("APRD-99999")}},
        {"a millisecond number after the counters beginning with 0",
         {QStringLiteral("APRD-1767000000000"), QStringLiteral("APRD-00042"), QStringLiteral("APRD-09999")}, true,
         {QStringLiteral("APRD-00042"), QStringLiteral("APRD-09999"), QStringLiteral("APRD-1767000000000")}},
        {"a repeated number stands next to its twin", {QStringLiteral("APRD-00002"), QStringLiteral("APRD-00001"), QStringLiteral("APRD-00002")},
         false, {QStringLiteral("APRD-00002"), QStringLiteral("APRD-00002"), QStringLiteral("APRD-00001")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty business, so the runs of the case before are neither
        // listed nor counted.
        freshBusiness();
        for (const QString& number : c.stored)
            addRun(number, m_day);
        const AutoProductionPage page = read(AutoProductionFilter{.ascending = c.ascending});
        EXPECT_EQ(numbersOf(page), c.shown);
        EXPECT_EQ(page.slice.total, c.shown.size());
    }
}

TEST_F(AutoProductionRegisterTest, PagesHoldFifteenRunsAndTheCountIsTheFilteredOnes)
{
    // Seventeen runs, two more than a page holds, with the counter padded to five digits so that
    // text order and number order agree.
    for (int i = 1; i <= 17; ++i)
        addRun(QStringLiteral("APRD-%1").arg(i, 5, 10, QLatin1Char('0')), m_day);
    // It would sort last, so if the tenant were ignored it would show up on the second page as
    // well as in the total.
    addRun(QStringLiteral("APRD-99999"), m_day, std::nullopt, QStringLiteral("f-bread"), QStringLiteral("other-tenant"));
    const AutoProductionPage first = read({.ascending = true});
    EXPECT_EQ(first.slice.total, 17) << "another tenant's run is not counted";
    EXPECT_EQ(first.slice.rows.size(), 15);
    EXPECT_EQ(first.slice.pageCount, 2);
    const AutoProductionPage second = read({.ascending = true}, 1);
    // Index 1 is the second page and holds the two runs left over from 17.
    EXPECT_EQ(numbersOf(second), (QStringList{QStringLiteral("APRD-00016"), QStringLiteral("APRD-00017")}));
    // Index 9 is brought back to the last page, 1, so a list that became shorter does not leave
    // the reader on an empty page.
    EXPECT_EQ(read({.ascending = true}, 9).slice.page, 1) << "a page beyond the last is the last";
}

TEST_F(AutoProductionRegisterTest, TheRangeAndTheCurrencyFilterRowsAndCountAlike)
{
    addCurrency(QStringLiteral("c-afn"), QStringLiteral("AFN"), true);
    addCurrency(QStringLiteral("c-usd"), QStringLiteral("USD"), false);
    const QDate day = m_day.date();
    // The runs sit on the edges of 7 March: A-1 on its first second, A-2 on its last, A-3 one
    // second before it and A-4 one second after. A-5 lies 40 days back, outside the ranges that
    // have a start.
    addRun(QStringLiteral("A-1"), QDateTime(day, QTime(0, 0)));
    addRun(QStringLiteral("A-2"), QDateTime(day, QTime(23, 59, 59)), QStringLiteral("c-afn"));
    addRun(QStringLiteral("A-3"), QDateTime(day.addDays(-1), QTime(23, 59, 59)), QStringLiteral("c-usd"));
    addRun(QStringLiteral("A-4"), QDateTime(day.addDays(1), QTime(0, 0)), QStringLiteral("c-usd"));
    addRun(QStringLiteral("A-5"), QDateTime(day.addDays(-40), QTime(8, 0)));
    const QDateTime start(day, QTime(0, 0));
    const QDateTime end(day, QTime(23, 59, 59));
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        std::optional<QString> currency;
        QStringList shown;
    };
    // Both ends belong to the range. From 6 March 12:00 to 8 March 06:00 takes A-3 and A-4 as
    // well, although only parts of those days are covered. A run without a currency counts under
    // the base currency, so c-afn finds A-1 and A-5 beside A-2.
    const Case cases[] = {
        {"all times, all currencies", {}, {}, {},
         {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3"), QStringLiteral("A-4"), QStringLiteral("A-5")}},
        {"one day from 00:00:00 to 23:59:59", start, end, {}, {QStringLiteral("A-1"), QStringLiteral("A-2")}},
        {"a start alone", start, {}, {}, {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-4")}},
        {"an end alone", {}, end, {}, {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3"), QStringLiteral("A-5")}},
        {"a range of many days with parts of days at both ends", QDateTime(day.addDays(-1), QTime(12, 0)),
         QDateTime(day.addDays(1), QTime(6, 0)), {}, {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3"), QStringLiteral("A-4")}},
        {"the base currency takes runs without one", {}, {}, QStringLiteral("c-afn"),
         {QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-5")}},
        {"another currency leaves them out", {}, {}, QStringLiteral("c-usd"), {QStringLiteral("A-3"), QStringLiteral("A-4")}},
        {"a currency and a day", start, end, QStringLiteral("c-usd"), {}},
        {"an unknown currency", {}, {}, QStringLiteral("c-gone"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoProductionPage page = read({.from = c.from, .to = c.to, .currencyId = c.currency, .ascending = true});
        EXPECT_EQ(numbersOf(page), c.shown);
        // The total has to agree with the rows for each filter; otherwise the pager would offer
        // pages that are empty or hide runs.
        EXPECT_EQ(page.slice.total, c.shown.size());
    }
}

TEST_F(AutoProductionRegisterTest, TheKeptCountFollowsEveryChangeOfTheRuns)
{
    const QString first = addRun(QStringLiteral("A-1"), m_day, QStringLiteral("c-usd"));
    addRun(QStringLiteral("A-2"), m_day);
    // Local midnight in epoch seconds. Adding 86399 gives the last second of the day, as the range
    // includes its end.
    const qint64 dayStart = QDateTime(m_day.date(), QTime(0, 0)).toSecsSinceEpoch();
    // An empty key list counts runs of any currency; an empty string in the list stands for runs
    // without one.
    const auto count = [&](const QStringList& keys) { return autoProductionRunCount(db(), tenant, dayStart, dayStart + 86399, keys); };
    EXPECT_EQ(count({}), 2);
    // The changes are plain SQL that goes through no service, so the kept count has to follow the
    // table itself.
    db().executor().execute(QStringLiteral("UPDATE auto_production_entries SET entry_date = entry_date + 86400 WHERE id = ?"), {first});
    EXPECT_EQ(count({}), 1) << "a run moved to the next day";
    // Day and currency change in one statement, so the run must leave its old bucket and enter the
    // new one for both at once.
    db().executor().execute(QStringLiteral("UPDATE auto_production_entries SET entry_date = entry_date - 86400, currency_id = NULL WHERE id = ?"),
                            {first});
    EXPECT_EQ(count({QString()}), 2) << "both without a currency now";
    db().executor().execute(QStringLiteral("DELETE FROM auto_production_entries WHERE id = ?"), {first});
    EXPECT_EQ(count({}), 1);
    // Buckets at zero or below would not change a sum but would pile up as runs are moved and
    // deleted.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM auto_production_day_counts WHERE n <= 0")).rows[0][0].toInt(), 0)
        << "an emptied bucket goes";
    ensureAutoProductionDayCounts(db(), true);
    EXPECT_EQ(count({}), 1) << "a recount gives the same";
}

TEST_F(AutoProductionRegisterTest, ARowNamesItsItemAndItsCurrency)
{
    addProduct(QStringLiteral("gone-main"), 1, 2);
    // The product's row stays and is only marked as deleted, which must hide its name as if it
    // were gone.
    db().executor().execute(QStringLiteral("UPDATE products SET is_deleted = 1 WHERE id = 'gone-main'"));
    // The relations of the cases: one with a name, one without, one deleted, and one without a
    // name whose main product is deleted. Runs can keep pointing to each of them.
    addFormula(QStringLiteral("f-named"), QStringLiteral("Bread loaf"), bread);
    addFormula(QStringLiteral("f-empty"), QString(), bread);
    addFormula(QStringLiteral("f-deleted"), QStringLiteral("Old"), bread, true);
    addFormula(QStringLiteral("f-main-gone"), QString(), QStringLiteral("gone-main"));
    struct Case {
        const char* name;
        QString relation;
        std::optional<QString> currency;
        bool baseExists;
        QString item;
        QString code;
    };
    // The item is the formula's name, else the main product's name, else a dash. A deleted formula
    // gives the dash even though it has a name, "Old", and its product still exists.
    const Case cases[] = {
        {"a named formula, the base currency for none", QStringLiteral("f-named"), {}, true, QStringLiteral("Bread loaf"), QStringLiteral("AFN")},
        {"an empty name: the main product's", QStringLiteral("f-empty"), QStringLiteral("c-usd"), true, QStringLiteral("Product bread"),
         QStringLiteral("USD")},
        {"a deleted formula", QStringLiteral("f-deleted"), {}, true, QStringLiteral("\u2014"), QStringLiteral("AFN")},
        {"a formula never there", QStringLiteral("f-nowhere"), {}, true, QStringLiteral("\u2014"), QStringLiteral("AFN")},
        {"a deleted main product", QStringLiteral("f-main-gone"), {}, true, QStringLiteral("\u2014"), QStringLiteral("AFN")},
        {"no base currency", QStringLiteral("f-named"), {}, false, QStringLiteral("Bread loaf"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs and currencies are rebuilt for each case; the formulas and products above are
        // shared by them.
        db().executor().execute(QStringLiteral("DELETE FROM auto_production_entries"));
        db().executor().execute(QStringLiteral("DELETE FROM currencies"));
        // In the last case AFN is still there but not marked as base, so a run without a currency
        // has no code to show and the text is empty.
        addCurrency(QStringLiteral("c-afn"), QStringLiteral("AFN"), c.baseExists);
        addCurrency(QStringLiteral("c-usd"), QStringLiteral("USD"), false);
        addRun(QStringLiteral("A-1"), m_day, c.currency, c.relation);
        const AutoProductionPage page = read({});
        ASSERT_EQ(page.slice.rows.size(), 1);
        EXPECT_EQ(page.slice.rows[0].itemName, c.item);
        EXPECT_EQ(page.slice.rows[0].currencyCode, c.code);
    }
}

TEST_F(AutoProductionRegisterTest, QuantitiesComeWithThePageInEachLinesUnit)
{
    addDozenProduct(QStringLiteral("nuts")); // unit one: the gross of 144
    struct Line {
        bool output;
        QString product;
        double qty;
        double damage;
        double factor;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        QString produced;
        QString damage;
    };
    // Produced quantities add up as stored: 1 bread and 144 nuts give 145. Damage is divided by
    // the line's factor, or by the product's unit one when the factor is 0: 288 / 144 = 2, and 24
    // / 12 + 36 / 12 = 5. For a product that no longer exists the 24 stays undivided.
    const Case cases[] = {
        {"no lines", {}, QStringLiteral("0"), QStringLiteral("0")},
        {"2.5 shows as 3", {{true, bread, 2.5, 0, 0}}, QStringLiteral("3"), QStringLiteral("0")},
        {"2.4 shows as 2", {{true, bread, 2.4, 0, 0}}, QStringLiteral("2"), QStringLiteral("0")},
        {"every output adds as stored, whatever its unit", {{true, bread, 1, 0, 0}, {true, QStringLiteral("nuts"), 144, 0, 12}},
         QStringLiteral("145"), QStringLiteral("0")},
        {"damage of factor 0 in the product's unit one", {{false, QStringLiteral("nuts"), 0, 288, 0}}, QStringLiteral("0"),
         QStringLiteral("2")},
        {"damage in the line's own unit", {{false, QStringLiteral("nuts"), 0, 24, 12}, {true, QStringLiteral("nuts"), 12, 36, 12}},
         QStringLiteral("12"), QStringLiteral("5")},
        {"a product gone counts in base units", {{false, QStringLiteral("vanished"), 0, 24, 12}}, QStringLiteral("0"),
         QStringLiteral("24")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_runs keeps counting, so the new runs get new ids and lines stored for an earlier case
        // cannot attach to them.
        db().executor().execute(QStringLiteral("DELETE FROM auto_production_entries"));
        const QString run = addRun(QStringLiteral("A-1"), m_day);
        // A neighbour on the same page whose lines must not mix in.
        const QString other = addRun(QStringLiteral("A-0"), m_day);
        // Amounts far above the cases' own, so a line credited to the wrong run is plain in the
        // result.
        addOutput(other, bread, 1000, 1000, 0);
        for (const Line& line : c.lines) {
            if (line.output)
                addOutput(run, line.product, line.qty, line.damage, line.factor);
            else
                addRaw(run, line.product, line.damage, line.factor);
        }
        const AutoProductionPage page = read({});
        // The order is descending by default, which puts A-1 first, so rows[0] below is the run
        // under test.
        ASSERT_EQ(numbersOf(page), (QStringList{QStringLiteral("A-1"), QStringLiteral("A-0")}));
        EXPECT_EQ(AutomaticProductionState::qtyText(page.slice.rows[0].producedQty), c.produced);
        EXPECT_EQ(AutomaticProductionState::qtyText(page.slice.rows[0].damageQty), c.damage);
    }
}

TEST_F(AutoProductionRegisterTest, TheStoredOrderAndTheFilterTheScreenAsksFor)
{
    // Written out in full because a stored order is found under this key; another key would leave
    // it unread and the register would open in descending order.
    EXPECT_EQ(AutomaticProductionState::sortPrefKey(), QStringLiteral("sort_asc__AutomaticProductionScreenState"));
    struct Case {
        const char* name;
        std::optional<QString> stored;
        bool ascending;
        QString toggled;
    };
    // Only the exact text "1" means ascending. Toggling gives the text to store for the opposite
    // order, so unknown text toggles to "1".
    const Case cases[] = {
        {"nothing stored: descending", {}, false, QStringLiteral("1")},
        {"1: ascending", QStringLiteral("1"), true, QStringLiteral("0")},
        {"0: descending", QStringLiteral("0"), false, QStringLiteral("1")},
        {"anything else: descending", QStringLiteral("yes"), false, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AutomaticProductionState state;
        state.applySortPref(c.stored);
        EXPECT_EQ(state.sortAsc(), c.ascending);
        EXPECT_EQ(state.registerFilter(tenant).ascending, c.ascending);
        // toggledSortPref() also flips the state, as the next check shows, so the order before it
        // has to be checked first.
        EXPECT_EQ(state.toggledSortPref(), c.toggled);
        EXPECT_EQ(state.sortAsc(), !c.ascending);
    }
    AutomaticProductionState state;
    EXPECT_EQ(state.rangeLabel(), QStringLiteral("Date Range"));
    state.setRange(QDateTime(QDate(2024, 3, 7), QTime(0, 0)), QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59)));
    state.chooseChip(QStringLiteral("c-usd"));
    // Day, month, year, with only the dates shown; the times of the range go into the filter
    // alone.
    EXPECT_EQ(state.rangeLabel(), QStringLiteral("07/03/2024 \u2013 09/03/2024"));
    const AutoProductionFilter filter = state.registerFilter(tenant);
    EXPECT_EQ(filter.tenantId, tenant);
    EXPECT_EQ(filter.from, QDateTime(QDate(2024, 3, 7), QTime(0, 0)));
    EXPECT_EQ(filter.currencyId, QStringLiteral("c-usd"));
    // With both ends empty the label returns to its prompt instead of keeping the last dates.
    state.setRange(std::nullopt, std::nullopt);
    EXPECT_EQ(state.rangeLabel(), QStringLiteral("Date Range")) << "all times clear the label";
}

TEST_F(AutoProductionRegisterTest, AmountsShowTwoDecimalsRoundedAwayFromZero)
{
    // Half a hundredth moves away from zero on both sides: 10.005 to 10.01 and -2.345 to -2.35. A
    // negative amount that rounds to nothing shows 0.00, without a minus sign.
    const std::pair<double, const char*> cases[] = {{10.005, "10.01"}, {12.004, "12.00"}, {-0.001, "0.00"}, {-2.345, "-2.35"}, {0, "0.00"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(AutomaticProductionState::amountText(value), QString::fromLatin1(text)) << value;
}

// The cards and the monthly chart cover every run of the filter, not the page: base amounts as
// stored, produced quantities without conversion, the local months of the clock's year only.
TEST_F(AutoProductionRegisterTest, TheFiguresAndTheMonthsCoverEveryRunOfTheFilter)
{
    // The clock is passed in, so the chart's year is 2026 on whatever day the test runs.
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));
    struct Run {
        QDateTime date;
        std::optional<QString> currency;
        double real;
        double produced;
    };
    // In the second case three runs of raw cost 10.005 make 30.015, shown as 30.02, and 2.5 + 1 +
    // 1 = 4.5 produced shows as 5. The 40 of January 2027 is in the real cost of 170 but in no
    // month. The axis ends at 1.25 times the largest month, 100 to 125, or at 10 when the months
    // are empty.
    const struct {
        const char* name;
        std::vector<Run> runs;
        AutoProductionFilter filter;
        QStringList cards;          // produced, raw, real, expense
        std::vector<double> months; // January to December
        double axisTop;
    } cases[] = {
        {"no runs", {}, {}, {"0", "0.00", "0.00", "0.00"}, std::vector<double>(12, 0.0), 10},
        {"31 December 23:59:59 counts in December, 1 January of the next year not",
         {{QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), std::nullopt, 100, 2.5},
          {QDateTime(QDate(2027, 1, 1), QTime(0, 0)), std::nullopt, 40, 1},
          {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), std::nullopt, 30, 1}},
         {},
         {"5", "30.02", "170.00", "6.00"},
         {30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100},
         125},
        {"a range in an earlier year: its sums, an empty chart",
         {{QDateTime(QDate(2025, 3, 1), QTime(9, 0)), std::nullopt, 50, 3}, {QDateTime(QDate(2026, 3, 1), QTime(9, 0)), std::nullopt, 70, 4}},
         {.from = QDateTime(QDate(2025, 1, 1), QTime(0, 0)), .to = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59))},
         {"3", "10.01", "50.00", "2.00"},
         std::vector<double>(12, 0.0),
         10},
        {"a foreign run adds its stored base amounts; the currency filter keeps it alone",
         {{QDateTime(QDate(2026, 2, 1), QTime(9, 0)), QStringLiteral("c-usd"), 80, 2},
          {QDateTime(QDate(2026, 2, 2), QTime(9, 0)), std::nullopt, 20, 2}},
         {.currencyId = QStringLiteral("c-usd")},
         {"2", "10.01", "80.00", "2.00"},
         {0, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // The business is new, so the ids and the production numbers can start from 1 again.
        m_runs = 0;
        addCurrency(QStringLiteral("c-usd"), QStringLiteral("USD"), false);
        for (const Run& run : c.runs) {
            const QString id = addRun(QStringLiteral("APRD-%1").arg(m_runs + 1), run.date, run.currency);
            // Replaces the 12.004 that addRun stores with the case's own cost, so the months can
            // be told apart.
            db().customStatement(QStringLiteral("UPDATE auto_production_entries SET total_real_cost = %1 WHERE id = '%2'").arg(run.real).arg(id));
            // The factor of 2.5 must have no effect: the produced card adds the quantities as
            // stored.
            addOutput(id, bread, run.produced, 0, 2.5);
        }
        // The cases are const, so the tenant is set on a copy.
        AutoProductionFilter filter = c.filter;
        filter.tenantId = tenant;
        AutomaticProductionState state;
        // The state gets the loaded figures directly, so the cards and the chart are checked
        // without a screen.
        state.setFigures(loadAutoProductionFigures(db(), filter, now));
        QStringList cards;
        for (const auto& card : state._statCards())
            cards.append(card.value);
        EXPECT_EQ(cards, c.cards);
        const BarChartData chart = state._monthlyChart(1000);
        std::vector<double> months;
        // Each month is a group with a single bar, hence the first value of each group.
        for (const auto& group : chart.values)
            months.push_back(group.front());
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(chart.axis.max, c.axisTop);
        EXPECT_EQ(chart.axis.min, 0);
    }
}

// A Dari or Pashto reader's chart runs from Hamal to Hoot of the Solar Hijri year holding the
// clock's day, each bar the runs of that month's local days; the Gregorian reader's the same
// runs from January to December. The runs sit on both years' ends.
TEST_F(AutoProductionRegisterTest, TheMonthsFollowTheCalendarTheReaderReads)
{
    const QDateTime now(QDate(2026, 6, 15), QTime(12, 0)); // 25 Jawza 1405
    const std::pair<QDateTime, double> runs[] = {
        {QDateTime(QDate(2026, 3, 20), QTime(23, 59, 59)), 11}, // the last second of 1404
        {QDateTime(QDate(2026, 3, 21), QTime(0, 0)), 20},       // 1 Hamal 1405
        {QDateTime(QDate(2026, 6, 15), QTime(9, 0)), 30},       // Jawza
        {QDateTime(QDate(2026, 12, 31), QTime(9, 0)), 40},      // Jadi
        {QDateTime(QDate(2027, 3, 20), QTime(23, 59, 59)), 50}, // 29 Hoot 1405
        {QDateTime(QDate(2027, 3, 21), QTime(0, 0)), 60},       // 1 Hamal 1406
    };
    // No line is added, since this test looks only at costs per month.
    for (const auto& [date, real] : runs) {
        const QString id = addRun(QStringLiteral("APRD-%1").arg(m_runs + 1), date);
        db().customStatement(QStringLiteral("UPDATE auto_production_entries SET total_real_cost = %1 WHERE id = '%2'").arg(real).arg(id));
    }
    // Solar Hijri 1405 leaves out the first and the last run, 11 and 60, and puts 20 in Hamal and
    // 50 in Hoot. Gregorian 2026 adds 11 and 20 to 31 in March and leaves out 50 and 60, which
    // fall in 2027. The axis tops are 50 × 1.25 = 62.5 and 40 × 1.25 = 50.
    const struct {
        FigureCalendar calendar;
        std::vector<double> months;
        int year;
        const char* firstWide;
        const char* lastNarrow;
        double axisTop;
    } cases[] = {
        {FigureCalendar::SolarHijri, {20, 0, 30, 0, 0, 0, 0, 0, 0, 40, 0, 50}, 1405, "حمل ۱۴۰۵", "حوت", 62.5},
        {FigureCalendar::Gregorian, {0, 0, 31, 0, 0, 30, 0, 0, 0, 0, 0, 40}, 2026, "Jan 2026", "Dec", 50},
    };
    // No range is set, so the runs left out of the months are left out by the calendar year and
    // not by the filter.
    AutoProductionFilter filter;
    filter.tenantId = tenant;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        AutomaticProductionState state;
        state.setFigures(loadAutoProductionFigures(db(), filter, now, c.calendar));
        EXPECT_EQ(state.figures().year, c.year);
        const BarChartData wide = state._monthlyChart(1000);
        std::vector<double> months;
        for (const auto& group : wide.values)
            months.push_back(group.front());
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(wide.axis.max, c.axisTop);
        // The wide label carries the year, in the reader's own digits for Solar Hijri. The names
        // are UTF-8 in the source, so fromLatin1 would garble them.
        EXPECT_EQ(wide.groupLabels.front(), QString::fromUtf8(c.firstWide));
        // The narrow chart drops the year, and its last label also shows that the twelve months
        // end with Hoot or December.
        EXPECT_EQ(state._monthlyChart(500).groupLabels.back(), QString::fromUtf8(c.lastNarrow));
    }
}

// More runs than a page: the figures still take them all.
TEST_F(AutoProductionRegisterTest, TheFiguresTakeEveryRunBeyondThePage)
{
    // addRun returns the id that addOutput takes, so each of the 40 runs has one line of 1 bread.
    for (int i = 0; i < 40; ++i)
        addOutput(addRun(QStringLiteral("APRD-%1").arg(i, 5, 10, QLatin1Char('0')), m_day), bread, 1, 0, 0);
    AutoProductionFilter filter;
    filter.tenantId = tenant;
    const AutoProductionFigures figures = loadAutoProductionFigures(db(), filter, m_day);
    EXPECT_EQ(figures.producedQty, 40);
    // 40 × 10.005 = 400.2, while rounding each run to 10.01 first would give 400.4. In the same
    // way the real cost is 480.16 and not 480.00.
    EXPECT_EQ(figures.rawCost, 400.2) << "summed as stored, rounded once";
    EXPECT_EQ(figures.realCost, 480.16);
    // Index 2 is March, the month of m_day, which also serves as the clock here.
    EXPECT_EQ(figures.monthRealCost[2], 480.16);
    // The same data read as a page still stops at 15, so the figures above cannot come from the
    // page.
    EXPECT_EQ(read({}).slice.rows.size(), 15);
}

// Wide, two by two and compact; the month labels keep their year from the wide width, where
// twelve of them fit side by side.
TEST_F(AutoProductionRegisterTest, TheCardsAndTheChartFollowTheWidth)
{
    // The widths lie on both sides of the two limits. From 900 the cards stand four in a row and
    // the month labels carry the year; below 600 the cards are compact and the bars narrow from 18
    // to 10.
    const struct {
        int width;
        int perRow;
        bool compact;
        int barWidth;
        const char* january;
    } cases[] = {{1200, 4, false, 18, "Jan 2024"}, {900, 4, false, 18, "Jan 2024"}, {899, 2, false, 18, "Jan"},
                 {600, 2, false, 18, "Jan"}, {599, 2, true, 10, "Jan"}};
    AutomaticProductionState state;
    AutoProductionFilter filter;
    filter.tenantId = tenant;
    // There are no runs; the clock's day alone sets the year 2024 that the wide labels show.
    state.setFigures(loadAutoProductionFigures(db(), filter, m_day));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AutomaticProductionState::statCardsPerRow(c.width), c.perRow);
        EXPECT_EQ(AutomaticProductionState::statCardsCompact(c.width), c.compact);
        const BarChartData chart = state._monthlyChart(c.width);
        EXPECT_EQ(chart.barWidth, c.barWidth);
        // An ASSERT, because front() on an empty list would be undefined.
        ASSERT_EQ(chart.groupLabels.size(), 12u);
        EXPECT_EQ(chart.groupLabels.front(), QString::fromLatin1(c.january));
    }
}

// The kept day sums agree with the runs and their lines summed directly, after every kind of
// change, over ranges of whole days, of parts of days and across the ends of a day, and after a
// recount.
TEST_F(AutoProductionRegisterTest, TheKeptDaySumsAgreeWithTheRunsAfterEveryChange)
{
    addCurrency(QStringLiteral("c-usd"), QStringLiteral("USD"), false);
    // Sums the runs directly, as the reference for the kept sums. The lines are added up in a
    // subquery per run, because a join would repeat a run's costs for each of its lines. SQLite's
    // total() gives 0 where sum() gives NULL, so an empty range reads as zeros.
    const auto plain = [&](std::optional<qint64> from, std::optional<qint64> to, const QStringList& keys) {
        QString sql = QStringLiteral("SELECT total((SELECT total(o.qty) FROM auto_production_output_lines o WHERE "
                                     "o.auto_production_entry_id = e.id)), total(total_raw_cost), total(total_real_cost), "
                                     "total(system_expenses) FROM auto_production_entries e WHERE tenant_id = ?");
        SqlArgs args{tenant};
        if (from) {
            sql += QStringLiteral(" AND entry_date >= ?");
            args.push_back(*from);
        }
        if (to) {
            sql += QStringLiteral(" AND entry_date <= ?");
            args.push_back(*to);
        }
        if (!keys.isEmpty()) {
            // One placeholder per key, bound below in the same order. A run without a currency
            // compares as an empty string, the key that stands for it in the kept sums too.
            sql += QStringLiteral(" AND coalesce(currency_id, '') IN (%1)").arg(QStringList(keys.size(), QStringLiteral("?")).join(u','));
            for (const QString& key : keys)
                args.push_back(key);
        }
        return rowsOf(sql, args);
    };
    // Puts the kept sums into the same text form as a row of the plain query, with the fields in
    // the same order, so the two can be compared as they are.
    const auto kept = [&](std::optional<qint64> from, std::optional<qint64> to, const QStringList& keys) {
        const AutoProductionSums sums = autoProductionSumsBetween(db(), tenant, from, to, keys);
        return std::vector<std::string>{
            QStringLiteral("%1|%2|%3|%4").arg(sums.produced).arg(sums.rawCost).arg(sums.realCost).arg(sums.expenses).toStdString()};
    };
    const qint64 day = m_day.toSecsSinceEpoch();
    // The open range can be answered from whole days. The others start or end at about 10:00 and
    // cut through a day, down to the single second of the last one, so kept days and single runs
    // have to be put together without counting a run twice.
    const struct {
        std::optional<qint64> from;
        std::optional<qint64> to;
        QStringList keys;
    } ranges[] = {{std::nullopt, std::nullopt, {}}, {day - 86400 * 3, day + 86400 * 3, {}}, {day - 3600, day + 3600, {}},
                  {day + 1, std::nullopt, {QStringLiteral("c-usd")}}, {std::nullopt, day, {QString()}}, {day, day, {}}};
    // Checks each range after a step; the step's name in the message tells which change the kept
    // sums missed.
    const auto agree = [&](const char* step) {
        for (const auto& r : ranges)
            EXPECT_EQ(kept(r.from, r.to, r.keys), plain(r.from, r.to, r.keys)) << step;
    };
    // Run a has two output lines, b stands two hours earlier in dollars, and c is on the next day
    // with no lines, so it adds costs but no quantity.
    const QString a = addRun(QStringLiteral("APRD-1"), m_day);
    addOutput(a, bread, 4, 0, 0);
    addOutput(a, cake, 2.5, 0, 0);
    const QString b = addRun(QStringLiteral("APRD-2"), m_day.addSecs(-2 * 3600), QStringLiteral("c-usd"));
    addOutput(b, bread, 7, 0, 0);
    const QString c = addRun(QStringLiteral("APRD-3"), m_day.addDays(1));
    agree("three runs");
    // Day and cost change together: the old amount has to leave the old day and 99 has to enter
    // the new one.
    db().customStatement(QStringLiteral("UPDATE auto_production_entries SET entry_date = entry_date - 86400 * 2, total_real_cost = 99 "
                                        "WHERE id = '%1'").arg(a));
    agree("a run moved two days back and re-costed");
    // The day stays the same; the run's costs and its 7 bread move from the dollar key to the one
    // for no currency.
    db().customStatement(QStringLiteral("UPDATE auto_production_entries SET currency_id = NULL WHERE id = '%1'").arg(b));
    agree("a run's currency changed");
    db().customStatement(QStringLiteral("UPDATE auto_production_output_lines SET qty = 11 WHERE auto_production_entry_id = '%1'").arg(b));
    // The 2.5 cake moves from run a to run c. The runs lie on different days, so the quantity must
    // leave one day's sum and enter the other's.
    db().customStatement(QStringLiteral("UPDATE auto_production_output_lines SET auto_production_entry_id = '%1' WHERE product_id = "
                                        "'cake'").arg(c));
    agree("a line's quantity changed and a line moved to another run");
    // The run goes while its bread line has not been removed. The plain query starts from the
    // runs, so that line counts no more, and the kept sums must drop its 4 as well.
    db().customStatement(QStringLiteral("DELETE FROM auto_production_entries WHERE id = '%1'").arg(a));
    agree("a run deleted before its lines");
    // The other order: the 11 bread goes with its line, so deleting the run afterwards must not
    // take it off a second time.
    db().customStatement(QStringLiteral("DELETE FROM auto_production_output_lines WHERE auto_production_entry_id = '%1'").arg(b));
    db().customStatement(QStringLiteral("DELETE FROM auto_production_entries WHERE id = '%1'").arg(b));
    agree("a run deleted after its lines");
    // Ordered by its first three columns, so the comparison does not depend on the order in which
    // the rows were written.
    const auto before = rowsOf(QStringLiteral("SELECT * FROM auto_production_day_sums ORDER BY 1, 2, 3"));
    ensureAutoProductionDaySums(db(), true);
    // The rebuilt table must match row for row, not just in its sums, so a leftover row for an
    // emptied day would show here.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM auto_production_day_sums ORDER BY 1, 2, 3")), before) << "a recount";
}
