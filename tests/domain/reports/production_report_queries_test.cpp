/*
 * Checks the production report queries: the summary, cost, wastage and movement tabs, their totals
 * and the choices behind their filters. The share, wastage and margin rules are tested first as
 * plain functions, without a database. The database tests write runs, lines, audit entries and
 * movements through the fixture, then read a page and its totals under one filter and hold them
 * against each other or against figures worked by hand. Because totals come partly from sums kept
 * by triggers, several tests apply SQL changes one after another, compare again after each, and
 * end by forcing a recount. The fixture must have its database and catalogue in place before a
 * test writes rows, and rows of tenant t2 are there to be left out.
 */
#include "domain/reports/production_report_queries.h"

#include "database/app_database.h"
#include "database/production_day_runs.h"
#include "database/production_movement_day_sums.h"
#include "database/production_movement_run_sums.h"
#include "database/production_output_day_sums.h"
#include "database/production_wastage_day_sums.h"
#include "domain/stock/production_units.h"

#include "support/business_file.h"
#include "support/production_movement_sums.h"
#include "support/production_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace production_report_queries_test {

namespace {

// The tenant whose reports are read. Rows that a test writes under t2 must not show in a page, a
// total or a choice asked for this one.
const QString kTenant = QStringLiteral("t1");

// A moment in 2026 as seconds since the epoch. The default of 10 o'clock lies inside the day, so a
// range of whole days keeps the run, while one starting at 12:00 on the same day drops it.
qint64 day(int month, int dayOfMonth, int hour = 10)
{
    // The moment is in local time, as are the range bounds the tests build, so rows and bounds
    // agree on where a day begins whatever the time zone of the machine.
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(hour, 0)).toSecsSinceEpoch();
}

// Production runs written straight into the tables of a real encrypted business file, as the
// manual and automatic production services leave them.
class ProductionReportQueriesTest : public BusinessFileTest, public ProductionRows {
protected:
    // The order matters: the base class sets up first because db() is used right after it, and the
    // row writer must have been given that database before seedCatalogue writes through it.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        writeTo(db());
        seedCatalogue();
    }
    // A filter with nothing set, which stands for the tenant's whole history in the calls below.
    ProductionReportFilter all() const { return {}; }

    // Each change (SQL with %1 for the moment given; "" for none) applied in turn, then checked.
    void afterEachChange(const std::vector<std::pair<const char*, const char*>>& changes, qint64 moment,
                         const std::function<void(const char*)>& check)
    {
        // The changes pile up: each statement runs on the rows the earlier ones left, so an entry
        // may rely on a line or run added before it. Moving an entry can change what the later
        // ones test.
        for (const auto& [change, sql] : changes) {
            // An empty statement runs no SQL but is still followed by the check, which is how the
            // rows as first written get tested before they are changed. A first failure there
            // points to the reading, a later one to the upkeep of the sums.
            if (*sql)
                db().customStatement(QString::fromLatin1(sql).replace(QStringLiteral("%1"), QString::number(moment)));
            // The name of the change is passed on so that a failure tells after which statement
            // the totals parted from the rows.
            check(change);
        }
    }

    // The kept table's buckets are what a recount of the rows finds.
    void expectARecountFindsTheKeptBuckets(const QString& table, void (*ensure)(AppDatabase&, bool))
    {
        // Reads the whole table as text, one string per bucket. The keys are compared as well as
        // the sums, so a bucket left behind with zero figures counts as a difference too.
        const auto buckets = [&] {
            QStringList rows;
            // Sorting by the first six columns makes the two readings comparable whatever order
            // the rows are stored in. SQLite rejects a column number beyond the result, so a table
            // checked here needs at least six columns.
            for (const auto& row : db().customSelect(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5, 6")).rows) {
                QStringList cells;
                for (const SqlValue& cell : row)
                    cells << cell.toText();
                rows << cells.join(u'|');
            }
            return rows;
        };
        // Taken before the recount below, which may write the table anew; read afterwards, it
        // would compare the recount with itself.
        const QStringList kept = buckets();
        // Two empty tables would be equal and prove nothing, so the test must leave at least one
        // bucket behind.
        EXPECT_FALSE(kept.isEmpty());
        // The second argument asks for a recount although the sums are already there. What it
        // finds in the rows must be the very buckets that the triggers reached step by step.
        ensure(db(), true);
        EXPECT_EQ(buckets(), kept) << "a recount finds the buckets the triggers kept";
    }
};

// Like day(), with minutes, for moments close to midnight: 23:30 and 0:10 fall on different days
// although they are 40 minutes apart, which is where a day sum can go to the wrong bucket.
qint64 at(int month, int dayOfMonth, int hour, int minute)
{
    return QDateTime(QDate(2026, month, dayOfMonth), QTime(hour, minute)).toSecsSinceEpoch();
}

// ---- The plain rules ----------------------------------------------------------------------------

TEST(ProductionShareRules, ARunsCostIsSharedByCostElseByQuantityAndThePartsAddUpToTheWhole)
{
    // One run to be shared out. A line is given as its cost, its quantity and its own expenses, in
    // currency units; an expected part is its material and its expenses in whole cents. So {560,
    // 1, 60} under a raw cost of 500 becomes {50000, 6000}.
    struct Case {
        const char* name;
        double raw;
        double expenses;
        std::vector<ProductionShareLine> lines;
        std::vector<ProductionLineCost> parts;
        bool whole;  // the material parts add up to the raw cost
    };
    // In the first case the costs 900 and 300 weigh 0.75 and 0.25, so 1000 splits into 750 and 250
    // and the expenses of 200 into 150 and 50. With costs of 0 the quantities 2 and 1 weigh
    // instead: 90 gives 60 and 30, and 30 gives 20 and 10, the second line adding its own 5. The
    // thirds are what rounding the running total gives: 33.33, 66.67 and 100.00 differ by 33.33,
    // 33.34 and 33.33. Likewise a cent over seven lines lands on the fourth, where 4/7 first
    // rounds up to 1.
    const std::vector<Case> cases{
        {"by cost 900 / 300", 1000, 200, {{900, 5, 0}, {300, 5, 0}}, {{75000, 15000}, {25000, 5000}}, true},
        {"one line keeps everything and adds its own expenses", 500, 0, {{560, 1, 60}}, {{50000, 6000}}, true},
        {"costs of 0 share by quantity", 90, 30, {{0, 2, 0}, {0, 1, 5}}, {{6000, 2000}, {3000, 1500}}, true},
        {"nothing weighs: no part but the line's own", 90, 30, {{0, 0, 4}}, {{0, 400}}, false},
        {"thirds round and still add up", 100, 0, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, {{3333, 0}, {3334, 0}, {3333, 0}}, true},
        {"a cent over seven lines", 0.01, 0, std::vector<ProductionShareLine>(7, {1, 1, 0}),
         {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {0, 0}}, true},
        {"no lines", 100, 10, {}, {}, false},
    };
    for (const Case& c : cases) {
        const std::vector<ProductionLineCost> parts = shareProductionRunCost(c.raw, c.expenses, c.lines);
        EXPECT_EQ(parts, c.parts) << c.name;
        // The sum is kept in integer cents, so the comparison with the raw cost below is exact and
        // needs no tolerance.
        qint64 sum = 0;
        for (const ProductionLineCost& part : parts)
            sum += part.materialCents;
        // Compares two truths rather than two amounts: a case marked false must miss the raw cost.
        // With one line that has neither cost nor quantity the parts sum to 0 while the raw cost
        // is 9000 cents; with no lines they sum to 0 against 10000.
        EXPECT_EQ(sum == std::llround(c.raw * 100), c.whole) << c.name;
    }
}

// Damage and recycling count together for the percent, but the cost is that of the damage alone:
// with 5 damaged and 3 recycled of 100 at 2 each, the loss is 8, the percent 8.0 and the cost 10.
TEST(ProductionShareRules, WastageFiguresAndTheThresholdOfAMillionth)
{
    // The expected figures are in the order actual damage, damage and recycling together, percent,
    // recycled quantity, cost. The three flags say whether the row is shown without a type chosen,
    // under damaged and under recycled.
    struct Case {
        const char* name;
        double used, damaged, recycled, unitCost;
        ProductionWastage figures;
        bool any, damagedType, recycledType;
    };
    // The percent is missing, not 0, when nothing was used, since there is nothing to divide by.
    // The last case has a damage too small to show: its figures keep the tiny quantity, while
    // percent and cost round to 0 and all three flags are false.
    const std::vector<Case> cases{
        {"100 used, 5 damaged, 3 recycled", 100, 5, 3, 2, {5, 8, 8.0, 3, 10}, true, true, true},
        {"nothing used: no percent", 0, 2, 0, 1.5, {2, 2, std::nullopt, 0, 3}, true, true, false},
        {"recycled only", 50, 0, 1, 4, {0, 1, 2.0, 1, 0}, true, false, true},
        {"a damage of 0.0000005 is none", 10, 0.0000005, 0, 1, {0.0000005, 0.0000005, 0.0, 0, 0}, false, false, false},
    };
    for (const Case& c : cases) {
        const ProductionWastage w = productionWastage(c.used, c.damaged, c.recycled, c.unitCost);
        EXPECT_EQ(w, c.figures) << c.name;
        // The same figures are put to the rule three times. A row with recycling alone passes
        // without a type and under recycled but not under damaged, so the choice of type looks at
        // one quantity and the open choice at either.
        EXPECT_EQ(productionWastageShown(w, std::nullopt), c.any) << c.name;
        EXPECT_EQ(productionWastageShown(w, QStringLiteral("damaged")), c.damagedType) << c.name;
        EXPECT_EQ(productionWastageShown(w, QStringLiteral("recycled")), c.recycledType) << c.name;
    }
}

// The margin is profit as a percent of sales, rounded to one decimal: 1 of 3 gives 33.3. It may be
// negative, as -50 of 100 shows.
TEST(ProductionShareRules, MarginHasOneDecimalAndNoneWithoutSales)
{
    // Sales of 0.004 come to 0.00 in cents and are treated like sales of 0: the margin is absent
    // rather than a huge percent of next to nothing.
    const std::vector<std::tuple<double, double, std::optional<double>>> cases{
        {200, 1000, 20.0}, {-800, 0, std::nullopt}, {1, 3, 33.3}, {-50, 100, -50.0}, {1, 0.004, std::nullopt}};
    for (const auto& [profit, sales, margin] : cases)
        EXPECT_EQ(productionMargin(profit, sales), margin) << profit << " of " << sales;
}

// ---- Summary ------------------------------------------------------------------------------------

TEST_F(ProductionReportQueriesTest, SummaryListsEveryProducedLineNewestFirstWithUnitsFormulaAndCreator)
{
    // The runs are written out of date order, and MP-2 shares its day with AP-1, so the order of
    // the page has to come from the query and not from the order of writing.
    manualRun("m1", "MP-1", day(3, 1), 500);
    // The stored quantity and unit cost are for base units. With a factor of 2.5 the line reads as
    // 10 / 2.5 = 4 units at 50 * 2.5 = 125 each, and the total of 500 stays as it is.
    output(true, "m1", "bread", 10, 50, 500, 0, 0, 2.5);  // 10 base units in lines of 2.5: 4
    output(true, "m1", "cake", 3, 20, 60, 1);
    autoRun("a1", "AP-1", day(3, 5), "f1", 1000, 200);
    // With a stored factor of 0 the product's own units decide: 24 pieces are 2 boxes of 12 at 2 *
    // 12 = 24 each, again with the total unchanged at 48.
    output(false, "a1", "tea", 24, 2, 48, 0, 0, 0);  // no factor: boxes of 12
    manualRun("m2", "MP-2", day(3, 5), 0);           // no output: never shown
    autoRun("a2", "AP-2", day(3, 2), "f2", 0, 0);
    // With no product to look up, the name shows as a dash and the quantity stays as stored, and
    // the line still counts in the totals.
    output(false, "a2", "gone", 7, 1, 7);             // a product not in the catalogue
    // The factor of 10 is there to be ignored: the product is deleted, so its 20 pieces must stay
    // 20 rather than turn into 2 boxes.
    exec("INSERT INTO products (id, tenant_id, name_en, unit_id, unit2_id, unit2_factor, is_deleted) VALUES "
         "('old', 't1', 'Old', 'pc', 'box', 10, 1)");
    output(false, "a2", "old", 20, 1, 20, 0, 0, 0);  // deleted since: its stored figures, unconverted
    audit("m1", "create", "u1", "Amina", day(3, 1));
    // Two create entries for one run must not double its lines. The run keeps one creator, that of
    // the entry with the later time.
    audit("m1", "create", "u2", "Bashir", day(3, 2));  // the later create entry wins
    audit("a1", "create", "u1", "  ", day(3, 5));      // a nameless creator
    audit("a2", "update", "u3", "Carim", day(3, 6));   // an edit only: no creator

    // The page is given as an offset and a limit. Fifteen rows are more than this test writes, so
    // the whole answer is on it.
    const std::vector<ProductionSummaryLine> lines = loadProductionSummaryPage(db(), kTenant, all(), {0, 15});
    struct Row {
        QString number, product, formula;
        double qty, damage, unitCost, total;
        QString creator;
    };
    // AP-1 of 5 March comes first, then AP-2 of 2 March, then MP-1 of 1 March; within a run the
    // lines keep the order they were written in. The formula shows as a dash both for a manual run
    // and for f2, which has no name to show.
    const std::vector<Row> expected{
        {"AP-1", "Tea", "Bread mix", 2, 0, 24, 48, "—"},
        {"AP-2", "—", "—", 7, 0, 1, 7, "—"},
        {"AP-2", "—", "—", 20, 0, 1, 20, "—"},
        {"MP-1", "Bread", "—", 4, 0, 125, 500, "Bashir"},
        {"MP-1", "Cake", "—", 3, 1, 20, 60, "Bashir"},
    };
    // The test stops here when the counts differ, because the loop below reads expected[i] for
    // each line returned.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProductionSummaryLine& l = lines[i];
        const Row& e = expected[i];
        // The columns are compared as one tuple, so a failure prints the entire row with its
        // index. The amounts divide evenly, which makes exact comparison of doubles sound here.
        EXPECT_EQ(std::tuple(l.runNumber, l.product, l.formula, l.quantity, l.damage, l.unitCost, l.totalCost, l.creator),
                  std::tuple(e.number, e.product, e.formula, e.qty, e.damage, e.unitCost, e.total, e.creator))
            << i;
    }
    // The totals add up the quantities in the units shown: 2 + 7 + 20 + 4 + 3 = 36. The costs are
    // 48 + 7 + 20 + 500 + 60 = 635, and the damage is the 1 of the cake line.
    const ProductionSummaryTotals totals = loadProductionSummaryTotals(db(), kTenant, all());
    EXPECT_EQ(std::tuple(totals.lines, totals.quantity, totals.damage, totals.totalCost), std::tuple(qint64(5), 36.0, 1.0, 635.0));
}

// Each filter is tried on the same few runs, and the expected rows are also counted against the
// totals, so the page and the totals must narrow alike.
TEST_F(ProductionReportQueriesTest, SummaryFiltersNarrowInSqlAndTheUserFilterKeepsARunTheUserTouched)
{
    manualRun("m1", "MP-1", day(3, 1), 500);
    output(true, "m1", "bread", 10, 50, 500);
    output(true, "m1", "cake", 3, 20, 60);
    autoRun("a1", "AP-1", day(3, 5), "f1", 100, 0);
    output(false, "a1", "bread", 2, 50, 100);
    // Its date lies inside the range tested below and its product is bread, so tenant is all that
    // keeps this run out of those results.
    manualRun("x1", "OTHER", day(3, 3), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    output(true, "x1", "bread", 1, 1, 1);
    audit("m1", "create", "u1", "Amina", day(3, 1));
    // An entry that edits a run counts for the user filter, although the summary does not take its
    // user as the creator.
    audit("a1", "update", "u2", "Bashir", day(3, 6));
    manualRun("m3", "MP-3", day(4, 1), 5);  // no audit entry at all
    output(true, "m3", "bread", 1, 5, 5);

    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList rows;  // number and product
    };
    ProductionReportFilter product, formula, run, userEdit, userNone, range, startOnly;
    product.productId = QStringLiteral("bread");
    formula.relationId = QStringLiteral("f1");
    run.runId = QStringLiteral("m1");
    userEdit.userId = QStringLiteral("u2");
    userNone.userId = QStringLiteral("nobody");
    range.from = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    // The end is given as midnight at the start of 5 March, yet the run at 10:00 that day is
    // expected: the last day of a range counts to its end. The range therefore holds 2 to 5 March,
    // and the runs of 1 March and 1 April fall outside.
    range.to = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    startOnly.from = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    // The product filter works on lines, not runs: MP-1 made bread and cake, and under bread its
    // cake line goes. The formula filter leaves manual runs out, since they have no formula to
    // match.
    const std::vector<Case> cases{
        {"all, one tenant", all(), {"MP-3 Bread", "AP-1 Bread", "MP-1 Bread", "MP-1 Cake"}},
        {"product: only its lines", product, {"MP-3 Bread", "AP-1 Bread", "MP-1 Bread"}},
        {"formula: manual runs never match", formula, {"AP-1 Bread"}},
        {"run", run, {"MP-1 Bread", "MP-1 Cake"}},
        {"a user who only edited", userEdit, {"AP-1 Bread"}},
        {"a user without entries", userNone, {}},
        {"range to the end of its last day", range, {"AP-1 Bread"}},
        {"a start only", startOnly, {"MP-3 Bread", "AP-1 Bread"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (const ProductionSummaryLine& line : loadProductionSummaryPage(db(), kTenant, c.filter, {0, 15}))
            rows << line.runNumber + u' ' + line.product;
        EXPECT_EQ(rows, c.rows) << c.name;
        // This holds because the page of 15 takes in all the rows a case expects. With more rows
        // than a page the totals would still count the whole set.
        EXPECT_EQ(loadProductionSummaryTotals(db(), kTenant, c.filter).lines, c.rows.size()) << c.name;
    }
}

// The summary's totals come from kept day sums, the parts of a day at a range's ends from the
// lines: after every kind of change they are what the lines themselves add up to, read page by
// page, under every filter the sums know; and a recount finds the same buckets.
TEST_F(ProductionReportQueriesTest, SummaryTotalsFromTheKeptDaySumsAreTheLinesOwnAfterEveryChange)
{
    manualRun("m1", "MP-1", day(3, 1), 500);
    output(true, "m1", "bread", 10, 50, 500, 1);
    output(true, "m1", "cake", 3, 20, 60);
    // Two pieces of a box of 12 are 0.1666... boxes, a quantity no double holds exactly. It is the
    // reason the sums below are compared within a small tolerance.
    output(true, "m1", "tea", 2, 30, 60, 0, 0, 0);  // no factor: boxes of 12
    autoRun("a1", "AP-1", day(3, 5), "f1", 100, 0);
    output(false, "a1", "bread", 2, 50, 100, 1);
    manualRun("x1", "OTHER", day(3, 3), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    output(true, "x1", "bread", 1, 1, 1);

    // The filters cover both ways a total is read. Whole days can be answered by buckets; a start
    // at 12:00 on 2 March needs the lines of that day from noon on. The range of 2 to 4 March and
    // the one for formula f2 match nothing of this tenant at first and fill up through the
    // changes, so leaving an empty bucket is tested too.
    ProductionReportFilter range, lateStart, bread, mix, plain;
    range.from = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    range.to = QDateTime(QDate(2026, 3, 4), QTime(0, 0));
    lateStart.from = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    bread.productId = QStringLiteral("bread");
    mix.relationId = QStringLiteral("f1");
    plain.relationId = QStringLiteral("f2");
    plain.from = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"all", all()}, {"whole days", range}, {"from midday", lateStart}, {"product", bread}, {"formula", mix}, {"other formula from a day", plain}};
    const auto expectTotalsAreTheLines = [&](const char* change) {
        for (const auto& [name, filter] : filters) {
            ProductionSummaryTotals lines;
            // A limit of 1000 is far above what the test writes, so one page holds every row and
            // the loop below adds up the full set.
            for (const ProductionSummaryLine& line : loadProductionSummaryPage(db(), kTenant, filter, {0, 1000})) {
                ++lines.lines;
                lines.quantity += line.quantity;
                lines.damage += line.damage;
                lines.totalCost += line.totalCost;
            }
            const ProductionSummaryTotals kept = loadProductionSummaryTotals(db(), kTenant, filter);
            // The count is an integer and must match exactly. The other figures are doubles added
            // and taken away in a different order than here, so they may differ in the last
            // digits.
            EXPECT_EQ(kept.lines, lines.lines) << change << ", " << name;
            EXPECT_NEAR(kept.quantity, lines.quantity, 1e-9) << change << ", " << name;
            EXPECT_NEAR(kept.damage, lines.damage, 1e-9) << change << ", " << name;
            EXPECT_NEAR(kept.totalCost, lines.totalCost, 1e-9) << change << ", " << name;
        }
    };
    // Each statement moves figures between buckets in another way: by day, formula, product or
    // tenant. Deleting a run takes its lines out of the report while they are still in the table,
    // so deleting those lines afterwards must not subtract them a second time.
    const std::vector<std::pair<const char*, const char*>> changes{
        {"the first runs", ""},
        {"a run late on a day a range starts in", "INSERT INTO production_entries (id, tenant_id, production_number, entry_date, total_raw_cost) "
                                                  "VALUES ('m2', 't1', 'MP-2', %1, 5)"},
        {"its line", "INSERT INTO production_output_lines (id, production_entry_id, product_id, warehouse_id, qty, unit_cost, total_cost, "
                     "unit_factor) VALUES ('o-late', 'm2', 'cake', 'w1', 4, 2, 8, 1)"},
        {"a line removed", "DELETE FROM production_output_lines WHERE production_entry_id = 'm1' AND product_id = 'cake'"},
        {"a run moved to another day", "UPDATE production_entries SET entry_date = %2 WHERE id = 'm1'"},
        {"a run given another formula", "UPDATE auto_production_entries SET relation_id = 'f2' WHERE id = 'a1'"},
        {"a line's product and figures changed", "UPDATE auto_production_output_lines SET product_id = 'cake', qty = 7, qty_damage = 2, "
                                                 "total_cost = 70, unit_factor = 0 WHERE auto_production_entry_id = 'a1'"},
        {"a run moved to another tenant", "UPDATE production_entries SET tenant_id = 't2' WHERE id = 'm2'"},
        {"a run removed before its lines", "DELETE FROM auto_production_entries WHERE id = 'a1'"},
        {"its lines removed after it", "DELETE FROM auto_production_output_lines WHERE auto_production_entry_id = 'a1'"},
    };
    for (const auto& [change, sql] : changes) {
        // Two moments are filled in: %1 is 23:30 on 2 March, inside the range that starts at noon
        // that day, and %2 is 0:30 on 4 March, half an hour into the last day of the range of
        // whole days. Both sit close to a day's edge, where a wrong day would show.
        if (*sql)
            db().customStatement(QString::fromLatin1(sql).replace(QStringLiteral("%1"), QString::number(at(3, 2, 23, 30)))
                                     .replace(QStringLiteral("%2"), QString::number(at(3, 4, 0, 30))));
        expectTotalsAreTheLines(change);
    }
    // The comparisons above show that the totals are right under these filters; this shows that
    // the stored buckets themselves are, including keys that no filter here asks for.
    expectARecountFindsTheKeptBuckets(QStringLiteral("production_output_day_sums"), &ensureProductionOutputDaySums);
}

// Twenty runs on twenty days make two pages of 15 and 5 rows, so a row repeated or lost between
// them would be seen.
TEST_F(ProductionReportQueriesTest, SummaryPagesFollowOneAnotherAndSortInSql)
{
    for (int i = 0; i < 20; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        // The number is padded to two digits, MP-00 to MP-19, and grows with the date, so the
        // expected order can be read off the numbers.
        manualRun(id, QStringLiteral("MP-%1").arg(i, 2, 10, QLatin1Char('0')), day(3, 1 + i), 10);
        // The total cost falls from 100 to 81 as the runs get newer, which makes the last run the
        // cheapest one.
        output(true, id, i % 2 ? QStringLiteral("bread") : QStringLiteral("cake"), 1, 10, 100 - i);
    }
    const auto numbers = [](const std::vector<ProductionSummaryLine>& lines) {
        QStringList list;
        for (const ProductionSummaryLine& line : lines)
            list << line.runNumber;
        return list;
    };
    const QStringList first = numbers(loadProductionSummaryPage(db(), kTenant, all(), {0, 15}));
    // The offset counts rows, not pages: 15 skips MP-19 to MP-05 and leaves the five oldest.
    const QStringList second = numbers(loadProductionSummaryPage(db(), kTenant, all(), {15, 15}));
    ASSERT_EQ(first.size(), 15);
    EXPECT_EQ(first.front(), QStringLiteral("MP-19"));
    EXPECT_EQ(second, (QStringList{"MP-04", "MP-03", "MP-02", "MP-01", "MP-00"}));
    // The last two values are the column to sort by and whether it ascends. The three lowest
    // totals are 81, 82 and 83, of MP-19, MP-18 and MP-17.
    ProductionReportPage cheapest{0, 3, QStringLiteral("totalCost"), true};
    EXPECT_EQ(numbers(loadProductionSummaryPage(db(), kTenant, all(), cheapest)), (QStringList{"MP-19", "MP-18", "MP-17"}));
    // A name that is no sortable column must neither fail nor reach the SQL as it stands; the page
    // falls back to newest first, even though ascending is asked for.
    ProductionReportPage unknown{0, 2, QStringLiteral("no such column"), true};
    EXPECT_EQ(numbers(loadProductionSummaryPage(db(), kTenant, all(), unknown)), (QStringList{"MP-19", "MP-18"}))
        << "a column that is not sorted in SQL keeps the tab's order";
}

// ---- Cost and profit ----------------------------------------------------------------------------

TEST_F(ProductionReportQueriesTest, CostSharesProfitAndMarginPerProducedLine)
{
    // Bread and cake cost 900 and 300, so they carry 0.75 and 0.25 of the run: 750 and 250 of the
    // raw cost, 150 and 50 of the expenses.
    autoRun("a1", "AP-1", day(3, 5), "f1", 1000, 200);
    output(false, "a1", "bread", 10, 90, 900);
    output(false, "a1", "cake", 5, 60, 300);
    // A single line takes the whole raw cost of 500, and the 60 of expenses are its own, not the
    // run's.
    manualRun("m1", "MP-1", day(3, 4), 500, {}, QStringLiteral("usd"));
    output(true, "m1", "bread", 10, 56, 560, 0, 60);
    // The currency is not found, and the code then shown is AFN. Both lines cost 0, so the 90 are
    // shared by quantity, 60 for two breads and 30 for one cake, and the row says so through
    // sharedByQuantity.
    manualRun("m2", "MP-2", day(3, 3), 90, {}, QStringLiteral("gone"));
    output(true, "m2", "bread", 2, 0, 0);
    output(true, "m2", "cake", 1, 0, 0, 0, 5);
    // One line with a cost is enough to share by cost: bread carries all 800, and the cake gets 0
    // although its quantity is the same, with sharedByQuantity false.
    manualRun("m3", "MP-3", day(3, 2), 800);
    output(true, "m3", "bread", 10, 80, 800);
    output(true, "m3", "cake", 10, 0, 0);

    struct Row {
        QString number, product;
        double material, expenses, total, price, sales, profit;
        std::optional<double> margin;
        QString currency;
        bool byQuantity;
    };
    // Profit is the sales value less the line's stored total cost, not less material and expenses.
    // So MP-2's bread, with a total of 0, earns the full 200 at a margin of 100 although it
    // carries 60 of material. Cake has no selling price here, which gives sales of 0, a loss of
    // 300 on AP-1 and no margin.
    const std::vector<Row> expected{
        {"AP-1", "Bread", 750, 150, 900, 100, 1000, 100, 10.0, "AFN", false},
        {"AP-1", "Cake", 250, 50, 300, 0, 0, -300, std::nullopt, "AFN", false},
        {"MP-1", "Bread", 500, 60, 560, 100, 1000, 440, 44.0, "USD", false},
        {"MP-2", "Bread", 60, 0, 0, 100, 200, 200, 100.0, "AFN", true},
        {"MP-2", "Cake", 30, 5, 0, 0, 0, 0, std::nullopt, "AFN", true},
        {"MP-3", "Bread", 800, 0, 800, 100, 1000, 200, 20.0, "AFN", false},
        {"MP-3", "Cake", 0, 0, 0, 0, 0, 0, std::nullopt, "AFN", false},
    };
    const std::vector<ProductionCostLine> lines = loadProductionCostPage(db(), kTenant, all(), {0, 15});
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ProductionCostLine& l = lines[i];
        const Row& e = expected[i];
        EXPECT_EQ(std::tuple(l.runNumber, l.product, l.materialCost, l.expenses, l.totalCost, l.sellingPrice, l.salesValue,
                             l.grossProfit, l.margin, l.currencyCode, l.sharedByQuantity),
                  std::tuple(e.number, e.product, e.material, e.expenses, e.total, e.price, e.sales, e.profit, e.margin, e.currency,
                             e.byQuantity))
            << i;
    }
    // The margin of the totals is worked from the sums, 640 of 3200 = 20.0, and is not an average
    // of the rows' margins. The material is 750 + 250 + 500 + 60 + 30 + 800 = 2390.
    const ProductionCostTotals totals = loadProductionCostTotals(db(), kTenant, all());
    EXPECT_EQ(std::tuple(totals.lines, totals.quantity, totals.materialCost, totals.expenses, totals.totalCost, totals.salesValue,
                         totals.grossProfit, totals.margin),
              std::tuple(qint64(7), 48.0, 2390.0, 265.0, 2560.0, 3200.0, 640.0, std::optional<double>(20.0)));
}

// A filter hides lines but must not change how a run was shared. If the shares were worked from
// the filtered lines alone, the cake of AP-1 would carry the full 1000 instead of 250.
TEST_F(ProductionReportQueriesTest, CostFiltersKeepTheSharesOfTheWholeRun)
{
    autoRun("a1", "AP-1", day(3, 5), "f1", 1000, 200, QStringLiteral("usd"));
    output(false, "a1", "bread", 10, 90, 900);
    output(false, "a1", "cake", 5, 60, 300);
    manualRun("m1", "MP-1", day(3, 4), 500);
    output(true, "m1", "cake", 10, 56, 560, 0, 60);
    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList rows;  // number, product, material cost
        double materialTotal;
    };
    ProductionReportFilter cake, formula, dollars;
    cake.productId = QStringLiteral("cake");
    formula.relationId = QStringLiteral("f1");
    dollars.currencyId = QStringLiteral("usd");
    // Under cake the total is 250 + 500 = 750, less than the raw cost of AP-1 alone, because its
    // bread part stays with a line that is not shown.
    const std::vector<Case> cases{
        {"the second product keeps its 0.25", cake, {"AP-1 Cake 250", "MP-1 Cake 500"}, 750},
        {"a formula hides the manual run", formula, {"AP-1 Bread 750", "AP-1 Cake 250"}, 1000},
        {"the run's currency", dollars, {"AP-1 Bread 750", "AP-1 Cake 250"}, 1000},
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (const ProductionCostLine& line : loadProductionCostPage(db(), kTenant, c.filter, {0, 15}))
            rows << QStringLiteral("%1 %2 %3").arg(line.runNumber, line.product).arg(line.materialCost);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(loadProductionCostTotals(db(), kTenant, c.filter).materialCost, c.materialTotal) << c.name;
    }
}

// The cost tab's totals come from kept day sums of each line's part of its run, the parts of a
// day at a range's ends and a run or a user from the lines: under every filter, read in every
// order page by page, the rows add up to the totals, in whole cents for the shared costs, after
// every kind of change; and a recount finds the same buckets.
TEST_F(ProductionReportQueriesTest, CostTotalsFromTheKeptDaySumsAreTheRowsOwnAfterEveryChange)
{
    // Thirds that do not round evenly, a run shared by quantity, a dollar run, a formula run.
    manualRun("m1", "MP-1", at(3, 1, 10, 0), 100);
    // The raw cost of 100 falls on three lines of equal cost, as 33.33, 33.34 and 33.33. Two of
    // them are bread and meet in one product's sums, so the odd cent must be kept with the right
    // product. Their own expenses of 1.5 and 0.25 come on top.
    output(true, "m1", "bread", 3, 10, 30, 0, 1.5);
    output(true, "m1", "cake", 3, 10, 30);
    output(true, "m1", "bread", 3, 10, 30, 0, 0.25);
    // Its day's buckets shared with another run.
    manualRun("m4", "MP-4", at(3, 1, 12, 0), 40);
    // Forty over three equal lines gives 13.33, 13.34 and 13.33, all on bread and on the same day
    // as MP-1, so both runs feed one bucket while each must still add up to its own cost.
    for (int i = 0; i < 3; ++i)
        output(true, "m4", "bread", 2, 10, 20);
    manualRun("m2", "MP-2", at(3, 2, 23, 30), 10, {}, QStringLiteral("usd"));
    output(true, "m2", "cake", 1, 0, 0);
    output(true, "m2", "tea", 2, 0, 0, 0, 0, 0);
    // The line costs of 630, 300 and 70 add up to 1000, so the raw cost splits without rounding.
    // The expenses of 200.01 do not, and have cents to hand out.
    autoRun("a1", "AP-1", at(3, 3, 8, 0), "f1", 1000, 200.01);
    output(false, "a1", "bread", 7, 90, 630);
    output(false, "a1", "cake", 5, 60, 300);
    output(false, "a1", "tea", 1, 70, 70);
    // Ten minutes past midnight on 4 March puts the run just outside the range of whole days that
    // ends with 3 March.
    autoRun("a2", "AP-2", at(3, 4, 0, 10), "f2", 55.55, 0, QStringLiteral("usd"));
    output(false, "a2", "bread", 1, 0, 10);
    manualRun("x1", "OTHER", at(3, 3, 9, 0), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    output(true, "x1", "bread", 1, 1, 1);
    audit("m2", "create", QStringLiteral("u1"), QStringLiteral("Ahmad"), at(3, 2, 23, 30));

    // Besides the plain filters there are combinations the sums must answer together, such as
    // bread in dollars, and two they cannot, a single run and a user, whose totals are worked from
    // the lines.
    ProductionReportFilter range, lateStart, earlyEnd, bread, mix, dollars, breadInDollars, run, user;
    range.from = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    range.to = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
    lateStart.from = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    earlyEnd.to = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    // Starting at 11:00 on 1 March leaves out MP-1 at 10:00 and keeps MP-4 at 12:00, so that day's
    // bucket cannot be used as a whole; 2 March counts to its end and still takes in MP-2 at
    // 23:30.
    earlyEnd.from = QDateTime(QDate(2026, 3, 1), QTime(11, 0));
    bread.productId = QStringLiteral("bread");
    mix.relationId = QStringLiteral("f1");
    dollars.currencyId = QStringLiteral("usd");
    breadInDollars.productId = QStringLiteral("bread");
    breadInDollars.currencyId = QStringLiteral("usd");
    run.runId = QStringLiteral("a1");
    user.userId = QStringLiteral("u1");
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"all", all()},       {"whole days", range},   {"from midday", lateStart}, {"from a morning to a day", earlyEnd},
        {"product", bread},   {"formula", mix},        {"currency", dollars},      {"product in a currency", breadInDollars},
        {"run", run},         {"user", user}};
    // The tab's own order has to come first: its pass gathers the rows and sums that the later
    // orders and the totals are compared with.
    const std::vector<std::optional<QString>> orders{std::nullopt, QStringLiteral("product"), QStringLiteral("grossProfit"),
                                                     QStringLiteral("productionNo")};
    const auto rowText = [](const ProductionCostLine& l) {
        // The text of a row leaves out the sales value and the profit. Two lines alike in all six
        // columns give the same text, which does no harm, since the lists are compared with their
        // repeats.
        return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(l.runNumber, l.product).arg(l.quantity).arg(l.materialCost).arg(l.expenses).arg(l.totalCost);
    };
    const auto expectTotalsAreTheRows = [&](const char* change) {
        for (const auto& [name, filter] : filters) {
            QStringList ownOrder;
            qint64 lines = 0, material = 0, expenses = 0;
            double quantity = 0, cost = 0, sales = 0;
            for (const std::optional<QString>& order : orders) {
                QStringList read;
                // Reads two rows at a time until a page comes back short. When the number of rows
                // is even, one more page is read and found empty.
                for (int offset = 0;; offset += 2) {
                    const std::vector<ProductionCostLine> page
                        = loadProductionCostPage(db(), kTenant, filter, {offset, 2, order, false});
                    for (const ProductionCostLine& line : page) {
                        read << rowText(line);
                        // The other orders return the same rows again; adding them as well would
                        // count each line four times.
                        if (order)
                            continue;
                        ++lines;
                        quantity += line.quantity;
                        // Shared costs are added in whole cents line by line, as the parts were
                        // handed out, so a total that was a cent off would fail. The line totals
                        // and sales are not shared and are rounded once, after adding.
                        material += std::llround(line.materialCost * 100);
                        expenses += std::llround(line.expenses * 100);
                        cost += line.totalCost;
                        sales += line.quantity * line.sellingPrice;
                    }
                    // A short page is the last one; without this the loop would not end, as its
                    // header has no condition.
                    if (page.size() < 2)
                        break;
                }
                if (!order)
                    ownOrder = read;
                // The orders differ by design, so both lists are sorted before they are compared.
                // What is tested is that paging neither skips nor repeats a row where many rows
                // share the sort value, as with a product that occurs on several lines.
                read.sort();
                QStringList own = ownOrder;
                own.sort();
                EXPECT_EQ(read, own) << change << ", " << name << ", pages sorted by " << qPrintable(order.value_or("own"));
            }
            const ProductionCostTotals totals = loadProductionCostTotals(db(), kTenant, filter);
            // The figures are turned into integers, quantities in millionths and amounts in cents,
            // so noise in the doubles is dropped while a difference of a cent still fails. The
            // profit is expected to be sales less cost.
            EXPECT_EQ(std::tuple(totals.lines, std::llround(totals.quantity * 1e6), std::llround(totals.materialCost * 100),
                                 std::llround(totals.expenses * 100), std::llround(totals.totalCost * 100),
                                 std::llround(totals.salesValue * 100), std::llround(totals.grossProfit * 100)),
                      std::tuple(lines, std::llround(quantity * 1e6), material, expenses, std::llround(cost * 100),
                                 std::llround(sales * 100), std::llround((sales - cost) * 100)))
                << change << ", " << name;
        }
    };
    // The material total of a single run, read through the run filter. It shows whether the parts
    // of one run add up without the other runs covering a difference.
    const auto runMaterial = [&](const char* runId) {
        ProductionReportFilter one;
        one.runId = QString::fromLatin1(runId);
        return loadProductionCostTotals(db(), kTenant, one).materialCost;
    };
    // Asked before the changes start, since m1 moves to another tenant in the course of them and
    // would then give nothing.
    EXPECT_EQ(runMaterial("m1"), 100.0) << "thirds of 100 add up to it";
    EXPECT_EQ(runMaterial("m2"), 10.0) << "a run without costs shares by quantity";
    // The new line of cost 10 makes m1's weights 30, 30, 30 and 10, so its old lines drop from
    // about 33.33 to 30. Moved to m2 with a cost of 45, it ends sharing by quantity there and
    // takes all 10 of the raw cost, while m1 returns to thirds. The insert that meets an existing
    // id runs as an update changing run, quantity and cost at once. After the cake line is gone,
    // a1's bread and tea weigh 630 and 70, so they carry 0.9 and 0.1.
    const std::vector<std::pair<const char*, const char*>> changes{
        {"the first runs", ""},
        {"a line added to a run reweighs its other lines",
         "INSERT INTO production_output_lines (id, production_entry_id, product_id, warehouse_id, qty, unit_cost, total_cost, "
         "unit_factor) VALUES ('o-more', 'm1', 'tea', 'w1', 4, 2.5, 10, 1)"},
        {"a line's cost changed", "UPDATE production_output_lines SET total_cost = 45 WHERE id = 'o-more'"},
        {"a line moved to another run", "UPDATE production_output_lines SET production_entry_id = 'm2' WHERE id = 'o-more'"},
        {"a line written again as it is pulled, moved back with new figures",
         "INSERT INTO production_output_lines (id, production_entry_id, product_id, warehouse_id, qty, unit_cost, total_cost, "
         "unit_factor) VALUES ('o-more', 'm1', 'tea', 'w1', 5, 3, 15, 1) ON CONFLICT (id) DO UPDATE SET "
         "production_entry_id = excluded.production_entry_id, qty = excluded.qty, total_cost = excluded.total_cost"},
        {"a line removed", "DELETE FROM auto_production_output_lines WHERE auto_production_entry_id = 'a1' AND product_id = 'cake'"},
        {"a run's raw cost and expenses changed", "UPDATE auto_production_entries SET total_raw_cost = 999.99, system_expenses = 7 "
                                                  "WHERE id = 'a1'"},
        {"a run moved to another currency and day", "UPDATE production_entries SET currency_id = 'afn', entry_date = %1 WHERE id = 'm2'"},
        {"a run moved to another tenant", "UPDATE production_entries SET tenant_id = 't2' WHERE id = 'm1'"},
        {"a run removed before its lines", "DELETE FROM auto_production_entries WHERE id = 'a2'"},
        {"its lines removed after it", "DELETE FROM auto_production_output_lines WHERE auto_production_entry_id = 'a2'"},
    };
    // The moment filled in is 6:00 on 1 March. The run moved there lands on a day that already has
    // buckets, and before the 11:00 at which one of the filters starts.
    afterEachChange(changes, at(3, 1, 6, 0), expectTotalsAreTheRows);
    // Reweighing touches lines that the statement itself did not, so the stored parts of a run's
    // other lines are what this recount tests most.
    expectARecountFindsTheKeptBuckets(QStringLiteral("production_output_day_sums"), &ensureProductionOutputDaySums);
}

// ---- Wastage ------------------------------------------------------------------------------------

TEST_F(ProductionReportQueriesTest, WastageRowsWithTheChosenProductReasonAndTypes)
{
    // The run's note is shown as the reason of the wastage with the spaces around it removed; a
    // note of spaces alone, as on MP-2, shows as a dash.
    manualRun("m1", "MP-1", day(3, 1), 500, QStringLiteral("  burnt tray  "));
    // Cake is written before bread, and without a product chosen the run's wastage is shown under
    // cake. A run with two products still gives one row per material, not one per product.
    output(true, "m1", "cake", 1, 1, 1);
    output(true, "m1", "bread", 1, 1, 1);
    raw(true, "m1", "flour", 100, 5, 3, 2);
    raw(true, "m1", "sugar", 10, 0, 0, 1);  // no loss: never shown
    autoRun("a1", "AP-1", day(3, 2), "f1", 10, 0);
    output(false, "a1", "bread", 1, 1, 1);
    // Nothing used but 2 damaged: the row is shown, its percent is absent and its cost is 2 * 1.5
    // = 3.
    raw(false, "a1", "sugar", 0, 2, 0, 1.5);
    manualRun("m2", "MP-2", day(3, 3), 1, QStringLiteral("   "));
    output(true, "m2", "cake", 1, 1, 1);
    raw(true, "m2", "flour", 10, 0.0000005, 0, 1);  // counts as no damage
    raw(true, "m2", "sugar", 20, 0, 2, 1);
    audit("m1", "create", "u1", "Amina", day(3, 1));

    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList rows;  // number, product, material, percent, reason, creator
    };
    ProductionReportFilter bread, recycled, damaged, sugar;
    bread.productId = QStringLiteral("bread");
    recycled.wastageType = QStringLiteral("recycled");
    damaged.wastageType = QStringLiteral("damaged");
    sugar.materialId = QStringLiteral("sugar");
    // The percents are 2 of 20 = 10 for MP-2 and 5 + 3 of 100 = 8 for MP-1. Choosing bread changes
    // which product is named on MP-1 but not its wastage. Recycled leaves out AP-1, whose one
    // lossy line has damage alone.
    const std::vector<Case> cases{
        {"all", all(), {"MP-2 Cake Sugar 10 — —", "AP-1 Bread Sugar — — —", "MP-1 Cake Flour 8 burnt tray Amina"}},
        {"a chosen product shows on the runs that made it", bread, {"AP-1 Bread Sugar — — —", "MP-1 Bread Flour 8 burnt tray Amina"}},
        {"recycled hides automatic runs", recycled, {"MP-2 Cake Sugar 10 — —", "MP-1 Cake Flour 8 burnt tray Amina"}},
        {"damaged", damaged, {"AP-1 Bread Sugar — — —", "MP-1 Cake Flour 8 burnt tray Amina"}},
        {"a material", sugar, {"MP-2 Cake Sugar 10 — —", "AP-1 Bread Sugar — — —"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        // The row is flattened to text with a dash for a missing percent, so an absent value and a
        // percent of 0 would read differently.
        for (const ProductionWastageRow& row : loadProductionWastagePage(db(), kTenant, c.filter, {0, 15}))
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(row.runNumber, row.product, row.material,
                             row.figures.percent ? QString::number(*row.figures.percent) : QStringLiteral("—"), row.reason, row.creator);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(loadProductionWastageTotals(db(), kTenant, c.filter).lines, static_cast<qint64>(c.rows.size())) << c.name;
    }
    const std::vector<ProductionWastageRow> rows = loadProductionWastagePage(db(), kTenant, all(), {0, 15});
    // The next two checks index into the rows, so the test stops here if there are fewer. Newest
    // first, MP-1 is at index 2 and AP-1 at index 1.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].figures, (ProductionWastage{5, 8, 8.0, 3, 10}));
    EXPECT_EQ(rows[1].figures.cost, 3.0);
}

// The lines shown, paged and summed in SQL, are those productionWastageShown keeps after each
// line is converted to its unit one, and the totals are the shown lines' figures added up.
TEST_F(ProductionReportQueriesTest, WastageShownPagedAndSummedInTheLinesUnitOne)
{
    // Salt comes in pieces and boxes of 12 and has a third unit with a factor of 0, which must not
    // be taken as its largest. The second product is deleted but keeps its box of 12, so a query
    // that converted it all the same would be found out.
    exec("INSERT INTO products (id, tenant_id, name_en, unit_id, unit2_id, unit2_factor, unit3_id, unit3_factor, product_type, "
         "is_deleted) VALUES ('salt', 't1', 'Salt', 'pc', 'box', 12, 'kg', 0, 'raw_material', 0), "
         "('gone', 't1', 'Gone', 'pc', 'box', 12, NULL, 1, 'raw_material', 1)");
    // The quantities and the unit cost are given per base unit, together with the factor stored on
    // the line.
    struct Line {
        const char* material;
        double used, damaged, recycled, unitCost, factor;
    };
    // Base quantities; a factor of 0 takes the product's largest unit (12 for both).
    const std::vector<Line> lines{
        {"salt", 24, 0.000006, 0, 1, 12},       // 0.0000005 of a box: none
        {"salt", 24, 0.000024, 0, 1, 12},       // 0.000002 of a box
        {"salt", 24, 0, 0.000006, 1, 0},        // unit one by the product: none
        {"salt", 120, 12, 6, 0.5, 0},           // 1 box damaged, 0.5 recycled, at 6.00 a box
        {"gone", 10, 0.000006, 0, 1, 0},        // no product to convert by: shown as it is
        {"flour", 100, 5, 3, 2, 1},
        {"sugar", 30, 3, 0, 0.335, 1},          // a cost on the half cent
    };
    manualRun("m1", "MP-1", day(3, 1), 100);
    output(true, "m1", "bread", 1, 1, 1);
    // Written in list order into a single run, so the expected rows can follow the list without
    // sorting.
    for (const Line& line : lines)
        raw(true, "m1", QString::fromLatin1(line.material), line.used, line.damaged, line.recycled, line.unitCost, line.factor);

    struct Case {
        const char* name;
        std::optional<QString> type;
    };
    // No type, damaged and recycled: the three ways in which the rule decides on a row. The filter
    // and the rule below get the same value.
    const std::vector<Case> cases{{"either", std::nullopt}, {"damaged", QStringLiteral("damaged")}, {"recycled", QStringLiteral("recycled")}};
    for (const Case& c : cases) {
        ProductionReportFilter filter;
        filter.wastageType = c.type;
        const std::vector<ProductionWastageRow> shown = loadProductionWastagePage(db(), kTenant, filter, {0, 50});
        // Expected: every line converted here and kept by the rule, in line order (one run).
        QStringList expected;
        ProductionWastageTotals sum;
        for (const Line& line : lines) {
            // Converted by the unit rules themselves; a deleted material is not converted.
            const std::optional<Product> material = db().products().findByKey(QString::fromLatin1(line.material));
            // A deleted product is still found by its key, so its flag has to be looked at;
            // otherwise the expectation would convert what the report leaves as stored.
            const bool known = material && !material->isDeleted;
            // Turns a base quantity into the unit the report shows. The cost goes the other way:
            // 12 damaged pieces of salt become 1 box, and 0.5 a piece becomes 6.00 a box, so the
            // loss stays at 6.
            const auto one = [&](double quantity) { return known ? productionUnitOneQty(*material, line.factor, quantity) : quantity; };
            const double unitCost = known ? productionUnitOneCost(*material, line.unitCost, line.factor) : line.unitCost;
            const ProductionWastage w = productionWastage(one(line.used), one(line.damaged), one(line.recycled), unitCost);
            // The threshold is applied after the conversion. 0.000006 of a piece would pass as it
            // is, but as 0.0000005 of a box it counts as nothing, and the line drops out.
            if (!productionWastageShown(w, c.type))
                continue;
            expected << QStringLiteral("%1 %2 %3 %4").arg(line.material).arg(w.actual).arg(w.recycled).arg(w.cost);
            // The sums are gathered after the rule has dropped the lines it hides, because the
            // totals must not count a loss that no row shows.
            ++sum.lines;
            sum.actual += w.actual;
            sum.recycled += w.recycled;
            sum.cost += w.cost;
        }
        // The page gives names while the expectation uses ids. In this list a name in lower case
        // is the id, and the deleted product, shown as a dash, is put back by hand.
        QStringList got;
        for (const ProductionWastageRow& row : shown)
            got << QStringLiteral("%1 %2 %3 %4")
                       .arg(row.material == QStringLiteral("—") ? QStringLiteral("gone") : row.material.toLower())
                       .arg(row.figures.actual)
                       .arg(row.figures.recycled)
                       .arg(row.figures.cost);
        EXPECT_EQ(got, expected) << c.name;
        const ProductionWastageTotals totals = loadProductionWastageTotals(db(), kTenant, filter);
        EXPECT_EQ(totals.lines, sum.lines) << c.name;
        EXPECT_NEAR(totals.actual, sum.actual, 1e-9) << c.name;
        EXPECT_NEAR(totals.recycled, sum.recycled, 1e-9) << c.name;
        // Damage in the totals takes in both kinds of loss, what was damaged and what was
        // recycled.
        EXPECT_NEAR(totals.damage, sum.actual + sum.recycled, 1e-9) << c.name;
        EXPECT_NEAR(totals.cost, sum.cost, 1e-9) << c.name;
    }

    // A page is a window of the same order, and a sorted column orders the whole set first.
    const std::vector<ProductionWastageRow> whole = loadProductionWastagePage(db(), kTenant, all(), {0, 50});
    // Of the seven lines the two salt lines with 0.0000005 of a box are left out, which leaves
    // five.
    ASSERT_EQ(whole.size(), 5u);
    // The offset of 2 must give the third and fourth of the whole list. One is compared by
    // material and the other by figures.
    const std::vector<ProductionWastageRow> second = loadProductionWastagePage(db(), kTenant, all(), {2, 2});
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].material, whole[2].material);
    EXPECT_EQ(second[1].figures, whole[3].figures);
    // False asks for the highest first. The damaged flour costs 5 * 2 = 10 and the salt 6; neither
    // is first in line order, so the sort has to come before the page is cut.
    ProductionReportPage dearest{0, 2, QStringLiteral("wastageCost"), false};
    QStringList top;
    for (const ProductionWastageRow& row : loadProductionWastagePage(db(), kTenant, all(), dearest))
        top << QStringLiteral("%1 %2").arg(row.material).arg(row.figures.cost);
    EXPECT_EQ(top, (QStringList{"Flour 10", "Salt 6"}));
}

// Each kind of run gives its newest lines to a page: read page by page, manual and automatic runs
// interleave newest first, the higher number first on a day, under the tab's filters.
TEST_F(ProductionReportQueriesTest, WastagePagesOfBothKindsFollowOneAnotherNewestFirst)
{
    // The two kinds of run are stored in different tables, so a page has to merge them by date.
    // The runs are written so that the kinds alternate, and one day, 2 March, has both.
    manualRun("m1", "MP-1", day(3, 1), 10);
    raw(true, "m1", "flour", 10, 1, 0, 2);
    autoRun("a1", "AP-1", day(3, 2), "f1", 10, 0);
    output(false, "a1", "cake", 1, 1, 1);
    raw(false, "a1", "flour", 10, 2, 0, 2);
    raw(false, "a1", "sugar", 10, 3, 0, 2);
    // On the same day and hour as AP-1; the higher number puts MP-2 first. Its loss is recycling
    // alone, so it appears below with a damaged quantity of 0.
    manualRun("m2", "MP-2", day(3, 2), 10);
    raw(true, "m2", "sugar", 10, 0, 4, 2);
    manualRun("m3", "MP-3", day(3, 4), 10);
    output(true, "m3", "cake", 1, 1, 1);
    raw(true, "m3", "flour", 10, 5, 0, 2);
    autoRun("a2", "AP-2", day(3, 5), "f1", 10, 0);
    raw(false, "a2", "flour", 10, 0, 0, 2);  // no loss: never shown
    raw(false, "a2", "sugar", 10, 6, 0, 2);

    ProductionReportFilter flour, cake, damaged, untilMidDay, sinceMidDay, flourUntilMidDay;
    flour.materialId = QStringLiteral("flour");
    cake.productId = QStringLiteral("cake");
    damaged.wastageType = QStringLiteral("damaged");
    // A period cut inside a day: its newest lines come from the lines, the whole days from the sums.
    untilMidDay.to = QDateTime::fromSecsSinceEpoch(day(3, 4, 12));
    // Noon on 2 March comes after both runs of that day, which were made at 10:00, so neither may
    // show, although the day itself is partly in the period.
    sinceMidDay.from = QDateTime::fromSecsSinceEpoch(day(3, 2, 12));
    // Copied before the material is set, so this filter has the same cut day and narrows by
    // material on top of it.
    flourUntilMidDay = untilMidDay;
    flourUntilMidDay.materialId = QStringLiteral("flour");
    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList rows;  // number and damaged quantity, newest first
    };
    // The two lines of AP-1 stay in the order written, 2 before 3, and stay next to each other
    // although a page ends between them or around them. Under cake both are kept, because the run
    // made it, whatever material was lost.
    const std::vector<Case> cases{
        {"all", all(), {"AP-2 6", "MP-3 5", "MP-2 0", "AP-1 2", "AP-1 3", "MP-1 1"}},
        {"one material", flour, {"MP-3 5", "AP-1 2", "MP-1 1"}},
        {"the runs that made a product", cake, {"MP-3 5", "AP-1 2", "AP-1 3"}},
        {"damaged only", damaged, {"AP-2 6", "MP-3 5", "AP-1 2", "AP-1 3", "MP-1 1"}},
        {"until the middle of a day", untilMidDay, {"MP-3 5", "MP-2 0", "AP-1 2", "AP-1 3", "MP-1 1"}},
        {"since the middle of a day", sinceMidDay, {"AP-2 6", "MP-3 5"}},
        {"one material until the middle of a day", flourUntilMidDay, {"MP-3 5", "AP-1 2", "MP-1 1"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        // Ten pages of two read well past the six rows there are. Pages beyond the end must be
        // empty; a row repeated there would lengthen the list and fail.
        for (int offset = 0; offset < 20; offset += 2)
            for (const ProductionWastageRow& row : loadProductionWastagePage(db(), kTenant, c.filter, {offset, 2}))
                rows << QStringLiteral("%1 %2").arg(row.runNumber).arg(row.figures.actual);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(loadProductionWastageTotals(db(), kTenant, c.filter).lines, c.rows.size()) << c.name;
    }
}

// Under a product chip the tab shows the lines of the runs that made it, of either kind, whatever
// else they made; a run deleted leaves its lines out. A product as common as the most made one
// (bread, cake) is summed as the period's whole less the other runs' lines, a rarer one (tea) from
// its runs' lines: both must be the shown rows' own, in whole days and with a day cut at an end.
TEST_F(ProductionReportQueriesTest, WastageOfAChosenProductIsTheLinesOfTheRunsThatMadeIt)
{
    // This run made both bread and cake, so its flour loss shows under either product, each time
    // under the name chosen, and would count twice if the two totals were added.
    manualRun("m1", "MP-1", at(3, 1, 10, 0), 100);
    output(true, "m1", "bread", 1, 1, 1);
    output(true, "m1", "cake", 1, 1, 1);  // a run making two products
    raw(true, "m1", "flour", 100, 5, 3, 2);
    autoRun("a1", "AP-1", at(3, 1, 15, 0), "f1", 10, 0);
    output(false, "a1", "bread", 1, 1, 1);  // the same product made by an automatic run
    raw(false, "a1", "sugar", 10, 2, 0, 1.5);
    manualRun("m2", "MP-2", at(3, 2, 9, 0), 10);
    output(true, "m2", "cake", 1, 1, 1);
    raw(true, "m2", "sugar", 20, 0, 2, 1);
    raw(true, "m2", "flour", 20, 4, 0, 1);
    manualRun("m3", "MP-3", at(3, 2, 12, 0), 10);
    output(true, "m3", "bread", 1, 1, 1);
    raw(true, "m3", "flour", 10, 7, 0, 1);
    manualRun("m5", "MP-5", at(3, 3, 18, 0), 10);
    output(true, "m5", "tea", 1, 1, 1);
    raw(true, "m5", "flour", 10, 1, 0, 3);
    raw(true, "m5", "sugar", 10, 0, 0, 3);  // no loss: never shown
    manualRun("m6", "MP-6", at(3, 3, 20, 0), 10);
    // A second cake run on 3 March, the day of the one tea run, so that day's losses have to be
    // told apart by run rather than by date.
    output(true, "m6", "cake", 1, 1, 1);
    raw(true, "m6", "flour", 10, 2, 0, 1);
    // Deleted: its lines stay behind but are no run's.
    exec("DELETE FROM production_entries WHERE id = 'm3'");

    // The last field is the cost of the damage in cents, worked by hand. The bounds are optional,
    // so one case can leave both open while another cuts a day.
    struct Case {
        const char* name;
        const char* product;
        std::optional<QDateTime> from, to;
        QStringList rows;  // number, product, material and damaged quantity, newest first
        qint64 cents;
    };
    const QDateTime firstDay(QDate(2026, 3, 1), QTime(0, 0));
    const QDateTime secondDay(QDate(2026, 3, 2), QTime(0, 0));
    const QDateTime afternoon(QDate(2026, 3, 1), QTime(12, 0));
    // Bread: 2 * 1.5 for AP-1 and 5 * 2 for MP-1 make 13.00. Cake: 2 for MP-6, 4 for MP-2's flour,
    // nothing for its recycled sugar and 10 for MP-1 make 16.00; up to 2 March the 2 of MP-6 go,
    // leaving 14.00. From noon on 1 March MP-1 at 10:00 falls away and AP-1 at 15:00 stays, with
    // 3.00. Flour is used but never produced here, so as a chosen product it matches no run.
    const std::vector<Case> cases{
        {"made by both kinds of run", "bread", {}, {}, {"AP-1 Bread Sugar 2", "MP-1 Bread Flour 5"}, 1300},
        {"made beside another product", "cake", {}, {}, {"MP-6 Cake Flour 2", "MP-2 Cake Sugar 0", "MP-2 Cake Flour 4", "MP-1 Cake Flour 5"},
         1600},
        {"made in one run of five", "tea", {}, {}, {"MP-5 Tea Flour 1"}, 300},
        {"in whole days", "cake", firstDay, secondDay, {"MP-2 Cake Sugar 0", "MP-2 Cake Flour 4", "MP-1 Cake Flour 5"}, 1400},
        {"from an afternoon", "bread", afternoon, secondDay, {"AP-1 Bread Sugar 2"}, 300},
        {"made by no run", "flour", {}, {}, {}, 0},
    };
    for (const Case& c : cases) {
        ProductionReportFilter filter;
        filter.productId = QString::fromLatin1(c.product);
        filter.from = c.from;
        filter.to = c.to;
        QStringList rows;
        qint64 lines = 0, cents = 0;
        double actual = 0, recycled = 0;
        for (const ProductionWastageRow& row : loadProductionWastagePage(db(), kTenant, filter, {0, 50})) {
            rows << QStringLiteral("%1 %2 %3 %4").arg(row.runNumber, row.product, row.material).arg(row.figures.actual);
            ++lines;
            cents += std::llround(row.figures.cost * 100);
            actual += row.figures.actual;
            recycled += row.figures.recycled;
        }
        EXPECT_EQ(rows, c.rows) << c.name;
        const ProductionWastageTotals totals = loadProductionWastageTotals(db(), kTenant, filter);
        // Ties the totals to the rows just read, while the next check ties the rows to the figures
        // worked by hand. Without both, rows and totals could be wrong in the same way.
        EXPECT_EQ(std::pair(totals.lines, std::llround(totals.cost * 100)), std::pair(lines, cents)) << c.name;
        EXPECT_EQ(cents, c.cents) << c.name;
        EXPECT_NEAR(totals.actual, actual, 1e-9) << c.name;
        EXPECT_NEAR(totals.recycled, recycled, 1e-9) << c.name;
    }
}

// The totals read from the kept buckets for whole days and from the lines at either end, or from
// the lines alone under a filter the buckets do not know, are the shown lines' own, after every
// kind of change, converted by the materials' units as they stand.
TEST_F(ProductionReportQueriesTest, WastageTotalsFromTheKeptDaySumsAreTheRowsOwnAfterEveryChange)
{
    // Flour and sugar are counted in whole figures, tea in boxes. The lines are picked so that the
    // day sums have to keep apart what can be added up and what depends on a threshold, a unit or
    // a rounding.
    manualRun("m1", "MP-1", at(3, 1, 10, 0), 100);
    output(true, "m1", "bread", 1, 1, 1);
    raw(true, "m1", "flour", 100, 5, 3, 2);
    raw(true, "m1", "sugar", 10, 0, 0, 1);            // no loss: never shown
    raw(true, "m1", "tea", 24, 0.000006, 0, 1, 0);    // half a millionth of a box: shown only in pieces
    // Three at 0.335 come to 1.005, just on the half cent. Rows and totals have to round that line
    // to the same cent.
    raw(true, "m1", "sugar", 30, 3, 0, 0.335);        // a cost on the half cent
    // The same quantities on the same day: one bucket of two lines.
    manualRun("m4", "MP-4", at(3, 1, 12, 0), 40);
    output(true, "m4", "cake", 1, 1, 1);
    // The quantities are those of MP-1's flour line but the unit cost is 2.5 instead of 2, so
    // lines that share a bucket still need their own costs: 12.50 here and 10.00 there.
    raw(true, "m4", "flour", 100, 5, 3, 2.5);
    manualRun("m2", "MP-2", at(3, 2, 23, 30), 10);
    output(true, "m2", "cake", 1, 1, 1);
    raw(true, "m2", "sugar", 20, 0, 2, 1);
    autoRun("a1", "AP-1", at(3, 3, 8, 0), "f1", 10, 0);
    output(false, "a1", "bread", 1, 1, 1);
    raw(false, "a1", "sugar", 10, 2, 0, 1.5);
    raw(false, "a1", "flour", 10, 0.0000005, 0, 2);  // counts as no damage
    manualRun("x1", "OTHER", at(3, 3, 9, 0), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    raw(true, "x1", "flour", 10, 1, 0, 2);
    audit("m2", "create", QStringLiteral("u1"), QStringLiteral("Ahmad"), at(3, 2, 23, 30));

    // A start at 11:00 on 1 March drops MP-1 and keeps MP-4, both of one day. The start on 28
    // February cuts a day without runs, so the part read from lines is empty and the rest comes
    // from whole days.
    ProductionReportFilter range, lateStart, earlyEnd, sugar, damaged, recycled, bread, run, user;
    range.from = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    range.to = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    lateStart.from = QDateTime(QDate(2026, 3, 1), QTime(11, 0));
    earlyEnd.from = QDateTime(QDate(2026, 2, 28), QTime(11, 0));
    earlyEnd.to = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    sugar.materialId = QStringLiteral("sugar");
    damaged.wastageType = QStringLiteral("damaged");
    recycled.wastageType = QStringLiteral("recycled");
    bread.productId = QStringLiteral("bread");
    run.runId = QStringLiteral("m1");
    user.userId = QStringLiteral("u1");
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"all", all()},       {"whole days", range}, {"from midday", lateStart}, {"from a morning to a day", earlyEnd},
        {"material", sugar},  {"damaged", damaged},  {"recycled", recycled},     {"product", bread},
        {"run", run},         {"user", user}};
    const auto expectTotalsAreTheRows = [&](const char* change) {
        for (const auto& [name, filter] : filters) {
            qint64 lines = 0, cents = 0;
            double actual = 0, recycledQty = 0;
            // Pages of two rows, read until one comes back short, so the comparison also covers
            // how pages follow one another after each change.
            for (int offset = 0;; offset += 2) {
                const std::vector<ProductionWastageRow> page = loadProductionWastagePage(db(), kTenant, filter, {offset, 2});
                for (const ProductionWastageRow& row : page) {
                    ++lines;
                    actual += row.figures.actual;
                    recycledQty += row.figures.recycled;
                    // Each row's cost is rounded before it is added, as it is shown. The total
                    // must equal the shown cents and not the rounded sum of unrounded costs.
                    cents += std::llround(row.figures.cost * 100);
                }
                if (page.size() < 2)
                    break;
            }
            const ProductionWastageTotals totals = loadProductionWastageTotals(db(), kTenant, filter);
            EXPECT_EQ(std::pair(totals.lines, std::llround(totals.cost * 100)), std::pair(lines, cents)) << change << ", " << name;
            EXPECT_NEAR(totals.actual, actual, 1e-9) << change << ", " << name;
            EXPECT_NEAR(totals.recycled, recycledQty, 1e-9) << change << ", " << name;
            EXPECT_NEAR(totals.damage, actual + recycledQty, 1e-9) << change << ", " << name;
        }
    };
    ProductionReportFilter tea;
    tea.materialId = QStringLiteral("tea");
    // Asks anew at each call, so the same line can be counted before the changes and after them.
    const auto teaLines = [&] { return loadProductionWastageTotals(db(), kTenant, tea).lines; };
    // Two of the changes touch no production line: giving tea a factor of 1 and deleting flour
    // alter what a stored quantity means, and the totals must follow without a line being written.
    // The line w-more starts with the quantities of an existing bucket, then leaves it, changes
    // run, and is overwritten as sugar. Runs are deleted both before and after their lines,
    // because either order must take the figures off once.
    const std::vector<std::pair<const char*, const char*>> changes{
        {"the first runs", ""},
        {"a line with another's quantities joins its bucket",
         "INSERT INTO production_raw_lines (id, production_entry_id, product_id, warehouse_id, lot_id, qty_used, qty_recycle, "
         "qty_damage, unit_cost, total_cost, unit_factor) VALUES ('w-more', 'm4', 'flour', 'w1', '', 100, 3, 5, 1, 100, 1)"},
        {"a line's damage changed", "UPDATE production_raw_lines SET qty_damage = 4 WHERE id = 'w-more'"},
        {"a line moved to another run", "UPDATE production_raw_lines SET production_entry_id = 'm2' WHERE id = 'w-more'"},
        {"a line written again as it is pulled, moved back with new figures",
         "INSERT INTO production_raw_lines (id, production_entry_id, product_id, warehouse_id, lot_id, qty_used, qty_recycle, "
         "qty_damage, unit_cost, total_cost, unit_factor) VALUES ('w-more', 'm1', 'sugar', 'w1', '', 9, 1, 1, 3, 27, 1) ON CONFLICT "
         "(id) DO UPDATE SET production_entry_id = excluded.production_entry_id, product_id = excluded.product_id, "
         "qty_damage = excluded.qty_damage, qty_recycle = excluded.qty_recycle, unit_cost = excluded.unit_cost"},
        {"an automatic line removed", "DELETE FROM auto_production_raw_lines WHERE auto_production_entry_id = 'a1' AND product_id = 'sugar'"},
        {"a material counted in pieces now", "UPDATE products SET unit2_factor = 1 WHERE id = 'tea'"},
        {"a material deleted", "UPDATE products SET is_deleted = 1 WHERE id = 'flour'"},
        {"a run moved to another day", "UPDATE production_entries SET entry_date = %1 WHERE id = 'm2'"},
        {"a run moved to another tenant", "UPDATE production_entries SET tenant_id = 't2' WHERE id = 'm4'"},
        {"a run removed before its lines", "DELETE FROM auto_production_entries WHERE id = 'a1'"},
        {"its lines removed after it", "DELETE FROM auto_production_raw_lines WHERE auto_production_entry_id = 'a1'"},
        {"a run's lines removed before it", "DELETE FROM production_raw_lines WHERE production_entry_id = 'm4'"},
        {"then the run", "DELETE FROM production_entries WHERE id = 'm4'"},
    };
    // The tea line lost 0.000006 pieces, which is 0.0000005 of a box of 12. Once the factor
    // becomes 1 the same 0.000006 is above the threshold, and the count checked after the changes
    // turns to 1.
    EXPECT_EQ(teaLines(), 0) << "half a millionth of a box is no loss";
    // The moment is 6:00 on 1 March, which brings m2 from 2 March into a day that has buckets
    // already, and before the 11:00 start of one filter.
    afterEachChange(changes, at(3, 1, 6, 0), expectTotalsAreTheRows);
    EXPECT_EQ(teaLines(), 1) << "counted in pieces, the same line is a loss";
    expectARecountFindsTheKeptBuckets(kProductionWastageDaySumsTable, &ensureProductionWastageDaySums);
}

// ---- Stock movements ----------------------------------------------------------------------------

TEST_F(ProductionReportQueriesTest, MovementsOldestFirstWithABalanceOnlyForOneItem)
{
    // Quantities are signed: below zero leaves the stock, above zero enters it. Each movement
    // names a reference type and a reference id, from which the run's number and creator are
    // found.
    manualRun("m1", "MP-1", day(3, 1), 100);
    audit("m1", "create", "u1", "Amina", day(3, 1));
    movement("flour", -10, 3, "production_consume", "production", "m1", day(3, 1, 9));
    movement("bread", 4, 25, "production", "production", "m1", day(3, 1, 10), QStringLiteral("B-7"));
    movement("flour", -2, 3, "production_consume", "auto_production", "late", day(3, 2));  // a run not found
    // A reference type that merely begins with the word still counts as production. Without a
    // reference id there is no run, so number and creator are dashes, and a batch of spaces shows
    // as a dash too.
    movement("cake", 1, 5, "production", "production_extra", {}, day(3, 3), QStringLiteral("  "), QStringLiteral("w2"));
    movement("bread", 50, 1, "purchase", "purchase", "p1", day(3, 1));  // not production
    // A product without a unit: the unit column must show a dash and the movement must not drop
    // out of the list.
    exec("INSERT INTO products (id, tenant_id, name_en, product_type) VALUES ('loose', 't1', 'Loose', 'raw_material')");
    movement("loose", -1, 2, "production_consume", "production", "m1", day(3, 4));

    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList rows;  // number, product, in, out, balance, batch, unit, creator
    };
    ProductionReportFilter bread, both, flour, in, user, warehouse, run, runFlour;
    run.runId = QStringLiteral("m1");
    runFlour.runId = QStringLiteral("m1");
    runFlour.materialId = QStringLiteral("flour");
    bread.productId = QStringLiteral("bread");
    // A product and a material together mean either one, not both at once, which no single
    // movement could satisfy.
    both.productId = QStringLiteral("bread");
    both.materialId = QStringLiteral("flour");
    flour.materialId = QStringLiteral("flour");
    in.movementType = QStringLiteral("in");
    user.userId = QStringLiteral("u1");
    warehouse.warehouseId = QStringLiteral("w2");
    // Leaves the fields in the order number, product, quantity, balance, batch, unit, creator,
    // with a dash for an absent balance, so that a missing balance cannot pass for 0.
    const auto text = [](const ProductionMovementLine& l) {
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
            .arg(l.runNumber, l.product, QString::number(l.quantity), l.balance ? QString::number(*l.balance) : QStringLiteral("—"),
                 l.batch, l.unit, l.creator);
    };
    // The balance is a running sum over the rows listed, oldest first: flour goes to -10 and then
    // to -12. It is given when one item is chosen, since adding pieces of flour to pieces of bread
    // would mean nothing. With the run chosen too it starts within the run and ends at -10.
    const std::vector<Case> cases{
        {"all: no balance across items", all(),
         {"MP-1 Flour -10 — — Piece Amina", "MP-1 Bread 4 — B-7 Piece Amina", "— Flour -2 — — Piece —", "— Cake 1 — — Piece —",
          "MP-1 Loose -1 — — — Amina"}},
        {"one product: a running balance", bread, {"MP-1 Bread 4 4 B-7 Piece Amina"}},
        {"one material", flour, {"MP-1 Flour -10 -10 — Piece Amina", "— Flour -2 -12 — Piece —"}},
        {"both: either, no balance", both,
         {"MP-1 Flour -10 — — Piece Amina", "MP-1 Bread 4 — B-7 Piece Amina", "— Flour -2 — — Piece —"}},
        {"in only", in, {"MP-1 Bread 4 — B-7 Piece Amina", "— Cake 1 — — Piece —"}},
        {"the user's runs", user, {"MP-1 Flour -10 — — Piece Amina", "MP-1 Bread 4 — B-7 Piece Amina", "MP-1 Loose -1 — — — Amina"}},
        {"a warehouse", warehouse, {"— Cake 1 — — Piece —"}},
        {"a run's", run, {"MP-1 Flour -10 — — Piece Amina", "MP-1 Bread 4 — B-7 Piece Amina", "MP-1 Loose -1 — — — Amina"}},
        {"a run's material: its balance in the run", runFlour, {"MP-1 Flour -10 -10 — Piece Amina"}},
    };
    for (const Case& c : cases) {
        QStringList rows;
        for (const ProductionMovementLine& line : loadProductionMovementPage(db(), kTenant, c.filter, {0, 15}))
            rows << text(line);
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    const ProductionMovementTotals totals = loadProductionMovementTotals(db(), kTenant, all());
    // In and out are both positive sums: 4 + 1 = 5 in and 10 + 2 + 1 = 13 out. The cost adds
    // quantity times unit cost whatever the direction: 30 + 100 + 6 + 5 + 2 = 143. The purchase is
    // in none of them.
    EXPECT_EQ(std::tuple(totals.lines, totals.in, totals.out, totals.cost), std::tuple(qint64(5), 5.0, 13.0, 143.0));
    const std::vector<ProductionMovementLine> lines = loadProductionMovementPage(db(), kTenant, all(), {0, 15});
    // The raw types come through unchanged. Index 3 is the cake movement, fourth in order of date.
    EXPECT_EQ(lines[3].referenceType, QStringLiteral("production_extra")) << "as stored, for the screen to name";
    EXPECT_EQ(lines[0].movementType, QStringLiteral("production_consume"));
}

// The movements' totals come from kept day sums, the parts of a day at a range's ends and a run
// or a user from the movements: under every filter they are what the page's rows add up to,
// after every kind of change; and a recount finds the same buckets.
TEST_F(ProductionReportQueriesTest, MovementTotalsFromTheKeptDaySumsAreTheRowsOwnAfterEveryChange)
{
    // The costs include fractions such as 3.33 and 25.5, and two bread movements share day, hour,
    // warehouse and product while their batches differ, so they can meet in one bucket.
    manualRun("m1", "MP-1", day(3, 1), 100);
    audit("m1", "create", "u1", "Amina", day(3, 1));
    movement("flour", -10, 3.33, "production_consume", "production", "m1", at(3, 1, 9, 0));
    movement("bread", 4, 25.5, "production", "production", "m1", at(3, 1, 10, 0), QStringLiteral("B-7"));
    movement("bread", 2, 25.5, "production", "production", "m1", at(3, 1, 10, 0), QStringLiteral(""));
    // Half an hour before midnight on 2 March, and in the second warehouse, so this movement tests
    // the last minutes of a day together with the warehouse key.
    movement("flour", -2, 3, "production_damage", "auto_production", "a9", at(3, 2, 23, 30), {}, QStringLiteral("w2"));
    movement("cake", 0, 5, "production", "PRODUCTION_extra", {}, at(3, 3, 0, 30));
    movement("bread", 50, 1, "purchase", "purchase", "p1", at(3, 1, 11, 0));  // not production
    movement("sugar", -3, 2, "production_consume", {}, "m1", at(3, 2, 8, 0));  // no reference type

    ProductionReportFilter range, lateStart, bread, both, w2, in, out, batch, blankBatch, run, user;
    range.from = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
    range.to = QDateTime(QDate(2026, 3, 3), QTime(0, 0));
    // A start at 9:30 falls between the flour movement at 9:00 and the bread at 10:00, so part of
    // 1 March has to be read from the movements.
    lateStart.from = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
    bread.productId = QStringLiteral("bread");
    both.productId = QStringLiteral("bread");
    both.materialId = QStringLiteral("flour");
    w2.warehouseId = QStringLiteral("w2");
    in.movementType = QStringLiteral("in");
    out.movementType = QStringLiteral("out");
    batch.batch = QStringLiteral("B-7");
    blankBatch.batch = QStringLiteral("");
    run.runId = QStringLiteral("m1");
    user.userId = QStringLiteral("u1");
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"all", all()},         {"whole days", range}, {"from a morning", lateStart}, {"product", bread}, {"product and material", both},
        {"warehouse", w2},      {"in", in},            {"out", out},                  {"batch", batch},   {"blank batch", blankBatch},
        {"run", run},           {"user", user}};
    const auto expectTotalsAreTheRows = [&](const char* change) {
        for (const auto& [name, filter] : filters) {
            // Both sides are reduced to the same record of integer figures, one from the totals
            // and one from the rows of the pages, and compared under each filter.
            EXPECT_EQ(movementFigures(loadProductionMovementTotals(db(), kTenant, filter)), movementRowFigures(db(), kTenant, filter))
                << change << ", " << name;
        }
    };
    // A movement can enter or leave the sums without being added or deleted: changing the
    // reference type turns a purchase into production and a production movement into a sale.
    // Turning B-7 from 4 to -4 moves it from the sums of what came in to those of what went out.
    // Each statement finds its rows by values the earlier ones left, so the order must be kept.
    const std::vector<std::pair<const char*, const char*>> changes{
        {"the first movements", ""},
        {"a quantity and cost changed", "UPDATE stock_movements SET qty_delta = -7, unit_cost = 4.1 WHERE product_id = 'flour' AND "
                                        "warehouse_id = 'w1'"},
        {"a movement turned from in to out", "UPDATE stock_movements SET qty_delta = -4 WHERE batch_number = 'B-7'"},
        {"a movement moved to another day, warehouse and batch",
         "UPDATE stock_movements SET movement_date = %1, warehouse_id = 'w2', batch_number = 'B-7' WHERE qty_delta = 2"},
        {"a purchase turned into production", "UPDATE stock_movements SET reference_type = 'production' WHERE movement_type = 'purchase'"},
        {"a production movement turned into a sale", "UPDATE stock_movements SET reference_type = 'sale' WHERE product_id = 'cake'"},
        {"a movement moved to another tenant", "UPDATE stock_movements SET tenant_id = 't2' WHERE product_id = 'flour' AND "
                                               "warehouse_id = 'w2'"},
        {"a movement of the run left without it", "UPDATE stock_movements SET reference_id = NULL WHERE product_id = 'bread' AND "
                                                  "qty_delta = 2"},
        {"a movement removed", "DELETE FROM stock_movements WHERE batch_number = 'B-7' AND qty_delta = -4"},
    };
    // The moment is 23:45 on 2 March, which takes the movement from the partly read day into the
    // last quarter of an hour of the next one.
    afterEachChange(changes, at(3, 2, 23, 45), expectTotalsAreTheRows);
    expectARecountFindsTheKeptBuckets(QStringLiteral("production_movement_day_sums"), &ensureProductionMovementDaySums);
    // Movements are summed a second way, by run, and this snapshot is taken before the recount so
    // that there is something to compare it with.
    const QStringList keptRunSums = movementRunSumRows(db());
    EXPECT_EQ(keptRunSums.size(), 3) << "m1, the purchase made production and a9 of the other tenant";
    ensureProductionMovementRunSums(db(), true);
    EXPECT_EQ(movementRunSumRows(db()), keptRunSums) << "a recount finds the run sums the triggers kept";
}

// A file made before kept a bucket per batch; opened, it has the sums made again without one,
// their figures the movements' own, and a batch's totals are those of its movements.
TEST_F(ProductionReportQueriesTest, MovementDaySumsOfAnEarlierFileAreMadeAgainWithoutBatches)
{
    // Two batches of one product on one day: under the earlier layout they had a bucket each, now
    // they share one, and a batch's own figures have to come from the movements.
    movement("bread", 4, 25.5, "production", "production", "m1", at(3, 1, 10, 0), QStringLiteral("B-7"));
    movement("bread", 2, 25.5, "production", "production", "m2", at(3, 1, 11, 0), QStringLiteral("B-8"));
    movement("flour", -10, 3, "production_consume", "production", "m1", at(3, 1, 9, 0));
    // Puts the database back into the earlier shape in a single transaction, so the file is not
    // left with half of the old layout if a statement fails.
    db().transaction([&] {
        // The triggers go before the table they keep, so that none is left writing to the sums
        // while the table is exchanged.
        for (const char* event : {"insert", "delete", "update"})
            exec(QStringLiteral("DROP TRIGGER production_movement_day_sums_%1").arg(QLatin1String(event)).toUtf8().constData());
        exec("DROP TABLE production_movement_day_sums");
        // The table is created empty and with batch_key in its primary key. Correct totals after
        // reopening therefore cannot come from old rows; the sums must have been built from the
        // movements.
        exec("CREATE TABLE production_movement_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, warehouse_key TEXT NOT NULL, "
             "product_key TEXT NOT NULL, batch_key TEXT NOT NULL, direction INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
             "qty_in REAL NOT NULL DEFAULT 0, qty_out REAL NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, "
             "day, warehouse_key, product_key, batch_key, direction))");
    });
    // Opening the file is the step under test: nothing else in this test asks for the sums to be
    // made again before the totals are read.
    reopen();
    // Looks at the table's columns themselves, because correct totals alone would not show that
    // the old layout is gone.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM pragma_table_info('production_movement_day_sums') WHERE name = "
                                               "'batch_key'"))
                  .scalar()
                  .toInt(),
              0);
    ProductionReportFilter batch;
    batch.batch = QStringLiteral("B-8");
    // The figures are lines, quantity in and out in millionths, and cost in cents: 4 + 2 = 6 in,
    // 10 out, and 102 + 51 + 30 = 183.00. For batch B-8 alone it is 2 in at 25.5, so 51.00.
    EXPECT_EQ(movementFigures(loadProductionMovementTotals(db(), kTenant, all())), (MovementFigures{3, 6000000, 10000000, 18300}));
    EXPECT_EQ(movementFigures(loadProductionMovementTotals(db(), kTenant, batch)), (MovementFigures{1, 2000000, 0, 5100}));
    expectARecountFindsTheKeptBuckets(QStringLiteral("production_movement_day_sums"), &ensureProductionMovementDaySums);
}

// A user's runs are those the user has any entry on, whichever kind of run and whichever way the
// totals are read: a day all of whose runs are the user's from the day sums, a day with some of
// them from its lines. A run without entries, another tenant's run and a run
// deleted since keep out of every user's totals.
TEST_F(ProductionReportQueriesTest, TheUserChipKeepsTheRunsTheUserTouchedOnEveryTab)
{
    // Each run has a different tie to the users: created by one, created by one and edited by
    // another, or with no entry at all. The rows of each tab differ, so a tab that mixed up the
    // users would show it in its own figures.
    manualRun("m1", "MP-1", day(3, 1), 500);
    output(true, "m1", "bread", 10, 50, 500);
    output(true, "m1", "cake", 3, 20, 60);
    raw(true, "m1", "flour", 100, 5, 3, 2);
    audit("m1", "create", "u1", "Amina", day(3, 1));
    autoRun("a1", "AP-1", day(3, 2), "f1", 100, 0);
    output(false, "a1", "bread", 2, 50, 100);
    raw(false, "a1", "sugar", 10, 2, 0, 1.5);
    audit("a1", "create", "u2", "Bashir", day(3, 2));
    // An edit an hour after another user's create entry makes the run count for both users, while
    // its creator stays the one who made it.
    audit("a1", "update", "u1", "Amina", day(3, 2, 11));
    manualRun("m2", "MP-2", day(3, 3), 20);
    output(true, "m2", "cake", 1, 20, 20);
    raw(true, "m2", "sugar", 20, 0, 2, 1);
    audit("m2", "create", "u2", "Bashir", day(3, 3));
    manualRun("m3", "MP-3", day(3, 4), 5);  // no audit entry at all
    output(true, "m3", "bread", 1, 5, 5);
    raw(true, "m3", "flour", 10, 1, 0, 2);
    manualRun("m4", "MP-4", day(3, 5), 7);  // made by one user, deleted by another
    output(true, "m4", "bread", 7, 1, 7);
    raw(true, "m4", "flour", 10, 4, 0, 2);
    audit("m4", "create", "u1", "Amina", day(3, 5));
    audit("m4", "delete", "u2", "Bashir", day(3, 5, 11));
    // The lines are removed before the run itself, and the audit entries stay behind. Under the
    // user filter this run has to be recognised as gone although its entries still name both
    // users.
    exec("DELETE FROM production_output_lines WHERE production_entry_id = 'm4'");
    exec("DELETE FROM production_raw_lines WHERE production_entry_id = 'm4'");
    exec("DELETE FROM production_entries WHERE id = 'm4'");
    manualRun("m5", "MP-5", day(3, 6), 20);  // a run of many lines, so one entry is few
    for (int i = 0; i < 20; ++i)
        output(true, "m5", "tea", 1, 1, 1);
    audit("m5", "create", "u3", "Dawood", day(3, 6));
    manualRun("x1", "OTHER", day(3, 3), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    output(true, "x1", "bread", 1, 1, 1);
    raw(true, "x1", "flour", 10, 1, 0, 2);
    audit("x1", "create", "u1", "Amina", day(3, 3));
    // The movements are the one tab where a deleted run leaves something: MP-4's flour movement
    // stays in the stock and is still expected among those of the users who touched the run.
    movement("flour", -10, 2, "production_consume", "production", "m1", day(3, 1));
    movement("bread", 10, 50, "production", "production", "m1", day(3, 1, 11));
    movement("sugar", -10, 1.5, "production_consume", "auto_production", "a1", day(3, 2));
    movement("bread", 1, 5, "production", "production", "m3", day(3, 4));
    movement("flour", -10, 2, "production_consume", "production", "m4", day(3, 5));  // left by the deleted run
    movement("cake", 1, 1, "production", "production", {}, day(3, 6));               // of no run

    using Sums = std::tuple<qint64, qint64, qint64>;               // lines, quantity in millionths, cost in cents
    using Wastage = std::tuple<qint64, qint64, qint64, qint64>;    // lines, actual, recycled, cost in cents
    using Movements = std::tuple<qint64, qint64, qint64, qint64>;  // lines, in, out, cost in cents
    // One filter with what each tab must give for it. The summary and cost tabs share their lines,
    // so the figures held here are for summary, wastage and movements.
    struct Case {
        const char* name;
        ProductionReportFilter filter;
        QStringList summaryRows;
        Sums summary;
        Wastage wastage;
        Movements movements;
    };
    // Builds a filter from a user and, where given, a product and a start. The values are moved
    // in, as they are the lambda's own copies.
    const auto user = [](const char* id, std::optional<QString> product = std::nullopt, std::optional<QDateTime> from = std::nullopt) {
        ProductionReportFilter f;
        f.userId = QString::fromLatin1(id);
        f.productId = std::move(product);
        f.from = std::move(from);
        return f;
    };
    // For u1 the summary has 10 + 3 + 2 = 15 units at 500 + 60 + 100 = 660.00. The movements are
    // four: MP-1's two, AP-1's one and the flour left by the deleted MP-4, costing 20 + 500 + 15 +
    // 20 = 555.00. A start at 9:30 on 2 March gives the same as one at midnight, because AP-1 was
    // made at 10:00, but the day then has to be read from its lines.
    const std::vector<Case> cases{
        {"a creator of one kind and editor of the other", user("u1"), {"AP-1 Bread", "MP-1 Bread", "MP-1 Cake"}, {3, 15000000, 66000},
         {2, 7000000, 3000000, 1300}, {4, 10000000, 30000000, 55500}},
        {"the other kind's creator and the deleter", user("u2"), {"MP-2 Cake", "AP-1 Bread"}, {2, 3000000, 12000},
         {2, 2000000, 2000000, 300}, {2, 0, 20000000, 3500}},
        {"with a product", user("u2", QStringLiteral("cake")), {"MP-2 Cake"}, {1, 1000000, 2000}, {1, 0, 2000000, 0}, {0, 0, 0, 0}},
        {"from a day on", user("u1", std::nullopt, QDateTime(QDate(2026, 3, 2), QTime(0, 0))), {"AP-1 Bread"}, {1, 2000000, 10000},
         {1, 2000000, 0, 300}, {2, 0, 20000000, 3500}},
        {"from the middle of a day", user("u1", std::nullopt, QDateTime(QDate(2026, 3, 2), QTime(9, 30))), {"AP-1 Bread"},
         {1, 2000000, 10000}, {1, 2000000, 0, 300}, {2, 0, 20000000, 3500}},
        {"a user on one run among many lines", user("u3"), QStringList(20, QStringLiteral("MP-5 Tea")), {20, 20000000, 2000},
         {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"a user on no run", user("nobody"), {}, {0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    const auto millionths = [](double quantity) { return std::llround(quantity * 1e6); };
    const auto centsOf = [](double amount) { return std::llround(amount * 100); };
    for (const Case& c : cases) {
        QStringList rows;
        for (const ProductionSummaryLine& line : loadProductionSummaryPage(db(), kTenant, c.filter, {0, 50}))
            rows << line.runNumber + u' ' + line.product;
        EXPECT_EQ(rows, c.summaryRows) << c.name;
        const ProductionSummaryTotals summary = loadProductionSummaryTotals(db(), kTenant, c.filter);
        EXPECT_EQ(Sums(summary.lines, millionths(summary.quantity), centsOf(summary.totalCost)), c.summary) << c.name;
        // The first value of the expected tuple is the number of lines, so the page is held to the
        // same count as the totals.
        EXPECT_EQ(loadProductionWastagePage(db(), kTenant, c.filter, {0, 50}).size(), static_cast<std::size_t>(std::get<0>(c.wastage)))
            << c.name;
        const ProductionWastageTotals wastage = loadProductionWastageTotals(db(), kTenant, c.filter);
        EXPECT_EQ(Wastage(wastage.lines, millionths(wastage.actual), millionths(wastage.recycled), centsOf(wastage.cost)), c.wastage)
            << c.name;
        EXPECT_EQ(loadProductionMovementPage(db(), kTenant, c.filter, {0, 50}).size(), static_cast<std::size_t>(std::get<0>(c.movements)))
            << c.name;
        const ProductionMovementTotals movements = loadProductionMovementTotals(db(), kTenant, c.filter);
        EXPECT_EQ(Movements(movements.lines, millionths(movements.in), millionths(movements.out), centsOf(movements.cost)), c.movements)
            << c.name;
    }
}

// The runs of each day counted whole and by user, which the user chip's totals lean on: a day
// whose runs are all the user's is taken from the day sums of every run, a day with only some of
// them from its runs. Each change below can leave a count wrong in a way that turns a day whole
// or empty for a user; the totals must stay the sums of the rows the pages list, and the counts
// what a recount finds.
TEST_F(ProductionReportQueriesTest, TheUserChipsTotalsFollowTheRunsOfEachDayAfterEveryChange)
{
    // The product exists but is deleted, so the run that made it shows a dash for the product and
    // still belongs to its user and its day.
    exec("INSERT INTO products (id, tenant_id, name_en, unit_id, product_type, is_deleted) VALUES "
         "('gone', 't1', 'Gone', 'pc', 'finished_goods', 1)");
    // One output and one raw line a run. 10 March: one run of each user and one without any
    // entry; 11 March: two runs of u1, one with two create entries, and one u2 only edited; 12
    // March: a run of a product deleted since; 13 March: u1's alone; 14 March: a run pulled from
    // another device, its entry written before the run.
    struct Run {
        // A run with its one output line and its one raw line. The output's total also serves as
        // the raw cost of the run, so material cost and total cost agree in the cost figures
        // below.
        const char* id;
        const char* number;
        qint64 when;
        const char* product;
        double qty, unitCost, total;
        const char* material;
        double used, damaged, recycled, materialCost;
    };
    const std::vector<Run> runs{
        {"m1", "MP-1", day(3, 10, 10), "bread", 10, 50, 500, "flour", 100, 5, 3, 2},
        {"m2", "MP-2", day(3, 10, 11), "cake", 2, 20, 40, "sugar", 20, 1, 0, 1},
        {"m3", "MP-3", day(3, 10, 12), "bread", 1, 5, 5, "flour", 10, 1, 0, 2},
        {"m4", "MP-4", day(3, 11, 10), "cake", 3, 10, 30, "flour", 10, 2, 0, 2},
        {"a1", "AP-1", day(3, 11, 11), "bread", 4, 25, 100, "sugar", 10, 2, 0, 1.5},
        {"m6", "MP-6", day(3, 11, 12), "bread", 1, 10, 10, "flour", 5, 1, 0, 2},
        {"m5", "MP-5", day(3, 12, 10), "gone", 5, 2, 10, "flour", 10, 1, 0, 2},
        {"m8", "MP-8", day(3, 13, 10), "cake", 1, 8, 8, "sugar", 4, 1, 1, 1},
        {"p1", "MP-7", day(3, 14, 10), "bread", 2, 6, 12, "flour", 6, 2, 0, 2},
    };
    // An entry can arrive before the run it names. It must count for nothing until the run exists
    // and then make the run u2's, so the counts have to react to the writing of runs as well as of
    // entries.
    audit("p1", "create", "u2", "Bashir", day(3, 14, 9));
    for (const Run& run : runs) {
        // The first letter of the id tells the kind here: ids starting with a are automatic runs,
        // all the others manual.
        const bool manual = run.id[0] != 'a';
        if (manual)
            manualRun(run.id, run.number, run.when, run.total);
        else
            autoRun(run.id, run.number, run.when, "f1", run.total, 0);
        output(manual, run.id, run.product, run.qty, run.unitCost, run.total);
        raw(manual, run.id, run.material, run.used, run.damaged, run.recycled, run.materialCost);
    }
    audit("m1", "create", "u1", "Amina", day(3, 10, 10));
    audit("m2", "create", "u2", "Bashir", day(3, 10, 11));
    // Makes the run belong to u1 as well: of the three runs of 10 March u1 then has two, which is
    // still not the whole day.
    audit("m2", "update", "u1", "Amina", day(3, 10, 12));
    audit("m4", "create", "u1", "Amina", day(3, 11, 10));
    audit("a1", "create", "u1", "Amina", day(3, 11, 11));
    // A second create entry by the same user. It must not count the run twice, or 11 March would
    // seem to have three runs of u1 out of three and be taken as whole, although MP-6 is not u1's.
    audit("a1", "create", "u1", "Amina Q", day(3, 11, 12));
    audit("m6", "update", "u2", "Bashir", day(3, 11, 13));
    audit("m5", "create", "u2", "Bashir", day(3, 12, 10));
    audit("m8", "create", "u1", "Amina", day(3, 13, 10));
    // The runs' stock movements, m1's taken back a day after its run.
    movement("flour", -100, 2, "production_consume", "production", "m1", day(3, 10, 10));
    movement("bread", 10, 50, "production", "production", "m1", day(3, 10, 10));
    movement("sugar", -20, 1, "production_consume", "production", "m2", day(3, 10, 11));
    movement("cake", 2, 20, "production", "production", "m2", day(3, 10, 11));
    movement("flour", -10, 2, "production_consume", "production", "m3", day(3, 10, 12));
    // The reversal falls on the day after its run. Movements are dated by themselves while the
    // user comes from the run, so whether a day of runs is all u1's does not settle whose
    // movements that day holds.
    movement("flour", 100, 2, "production_reverse", "production", "m1", day(3, 11, 9));
    movement("sugar", -10, 1.5, "production_consume", "auto_production", "a1", day(3, 11, 11));
    movement("bread", 4, 25, "production", "auto_production", "a1", day(3, 11, 11));
    movement("bread", 2, 6, "production", "production", "p1", day(3, 14, 10));

    // Every line's run, product and creator as the summary lists them, newest first.
    const auto listed = [&](const ProductionReportFilter& filter) {
        QStringList rows;
        for (const ProductionSummaryLine& line : loadProductionSummaryPage(db(), kTenant, filter, {0, 200}))
            rows << line.runNumber + u' ' + line.product + u' ' + line.creator;
        return rows;
    };
    // Builds a filter from its parts. A null user leaves the user unset, which gives the cases
    // with a product and no user.
    const auto chips = [](const char* userId, std::optional<QDateTime> from = std::nullopt, std::optional<QDateTime> to = std::nullopt,
                         std::optional<QString> product = std::nullopt) {
        ProductionReportFilter f;
        if (userId)
            f.userId = QString::fromLatin1(userId);
        f.from = std::move(from);
        f.to = std::move(to);
        f.productId = std::move(product);
        return f;
    };
    EXPECT_EQ(listed(all()), QStringList({"MP-7 Bread Bashir", "MP-8 Cake Amina", "MP-5 — Bashir", "MP-6 Bread —", "AP-1 Bread Amina Q",
                                          "MP-4 Cake Amina", "MP-3 Bread —", "MP-2 Cake Bashir", "MP-1 Bread Amina"}))
        << "a run without a create entry shows no creator, the later of two create entries wins, a deleted product shows none";
    EXPECT_EQ(listed(chips("u1")), QStringList({"MP-8 Cake Amina", "AP-1 Bread Amina Q", "MP-4 Cake Amina", "MP-2 Cake Bashir",
                                               "MP-1 Bread Amina"}));
    // MP-2 is in the lists of both users: u2 created it and u1 edited it. MP-3, without an entry,
    // is in neither.
    EXPECT_EQ(listed(chips("u2")), QStringList({"MP-7 Bread Bashir", "MP-5 — Bashir", "MP-6 Bread —", "MP-2 Cake Bashir"}));

    const auto millionths = [](double quantity) { return std::llround(quantity * 1e6); };
    const auto centsOf = [](double amount) { return std::llround(amount * 100); };
    using Figures = std::vector<qint64>;
    // What each tab's totals say, and what its rows add up to.
    const auto totalsOf = [&](const ProductionReportFilter& f) {
        // Fifteen figures in a fixed order: three of the summary, four of the cost tab, four of
        // wastage and four of the movements. rowsOf fills the same places by index, so a figure
        // added here must be added there too.
        const ProductionSummaryTotals summary = loadProductionSummaryTotals(db(), kTenant, f);
        const ProductionCostTotals cost = loadProductionCostTotals(db(), kTenant, f);
        const ProductionWastageTotals wastage = loadProductionWastageTotals(db(), kTenant, f);
        const ProductionMovementTotals movements = loadProductionMovementTotals(db(), kTenant, f);
        return Figures{summary.lines, millionths(summary.quantity), centsOf(summary.totalCost), cost.lines, millionths(cost.quantity),
                       centsOf(cost.totalCost), centsOf(cost.materialCost), wastage.lines, millionths(wastage.actual),
                       millionths(wastage.recycled), centsOf(wastage.cost), movements.lines, millionths(movements.in),
                       millionths(movements.out), centsOf(movements.cost)};
    };
    const auto rowsOf = [&](const ProductionReportFilter& f) {
        // Fifteen zeros, so a filter that matches nothing yields the same shape as the totals and
        // compares equal to totals of 0.
        Figures sums(15, 0);
        for (const ProductionSummaryLine& line : loadProductionSummaryPage(db(), kTenant, f, {0, 200})) {
            sums[0] += 1;
            sums[1] += millionths(line.quantity);
            sums[2] += centsOf(line.totalCost);
        }
        for (const ProductionCostLine& line : loadProductionCostPage(db(), kTenant, f, {0, 200})) {
            sums[3] += 1;
            sums[4] += millionths(line.quantity);
            sums[5] += centsOf(line.totalCost);
            sums[6] += centsOf(line.materialCost);
        }
        for (const ProductionWastageRow& row : loadProductionWastagePage(db(), kTenant, f, {0, 200})) {
            sums[7] += 1;
            sums[8] += millionths(row.figures.actual);
            sums[9] += millionths(row.figures.recycled);
            sums[10] += centsOf(row.figures.cost);
        }
        double cost = 0;
        for (const ProductionMovementLine& line : loadProductionMovementPage(db(), kTenant, f, {0, 200})) {
            sums[11] += 1;
            // The sign decides the place, 12 for what came in and 13 for what went out, and the
            // size is added as a positive amount, as the totals do.
            sums[line.quantity > 0 ? 12 : 13] += millionths(std::abs(line.quantity));
            // The cost of the movements is added unrounded and turned into cents once at the end,
            // unlike the costs of the three other tabs, which are rounded row by row.
            cost += std::abs(line.quantity) * line.unitCost;
        }
        sums[14] = centsOf(cost);
        return sums;
    };
    const auto counts = [&] {
        QStringList rows;
        // The kept counts by tenant, kind, item and day. The sort covers all four key columns, so
        // two readings line up row by row.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, kind, item_key, day, runs FROM production_day_runs "
                                                                "ORDER BY 1, 2, 3, 4"))
                                   .rows)
            rows << QStringLiteral("%1|%2|%3|%4|%5").arg(row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText());
        return rows;
    };
    // The starts at 10:30 on 11 March fall between MP-4 at 10:00 and AP-1 at 11:00, so that day
    // cannot be taken whole even for a user who has all its runs. The end on 12 March counts to
    // the end of that day and keeps MP-5. The last two have a product but no user, as the counts
    // hold more than users.
    const std::vector<std::pair<const char*, ProductionReportFilter>> filters{
        {"u1", chips("u1")},
        {"u2", chips("u2")},
        {"a user on no run", chips("u3")},
        {"u1 from the middle of 11 March", chips("u1", QDateTime(QDate(2026, 3, 11), QTime(10, 30)))},
        {"u2 until the end of 12 March", chips("u2", std::nullopt, QDateTime(QDate(2026, 3, 12), QTime(0, 0)))},
        {"u1 from 11 March with bread", chips("u1", QDateTime(QDate(2026, 3, 11), QTime(0, 0)), std::nullopt, QStringLiteral("bread"))},
        {"bread, no user", chips(nullptr, std::nullopt, std::nullopt, QStringLiteral("bread"))},
        {"cake from the middle of 11 March", chips(nullptr, QDateTime(QDate(2026, 3, 11), QTime(10, 30)), std::nullopt, QStringLiteral("cake"))},
    };
    // Figures of u1 and u2 as written, by hand: u1 keeps m1, m2, m4, a1 and m8; u2 m2, m6, m5 and p1.
    EXPECT_EQ(totalsOf(chips("u1")),
              (Figures{5, 20000000, 67800, 5, 20000000, 67800, 67800, 5, 11000000, 4000000, 1900, 7, 116000000, 130000000, 107500}));
    // For u2: 2 + 1 + 5 + 2 = 10 units at 40 + 10 + 10 + 12 = 72.00; damage of 1 + 1 + 1 + 2 = 5
    // costing 1 + 2 + 2 + 4 = 9.00; and three movements, 2 + 2 in and 20 out, worth 20 + 40 + 12 =
    // 72.00.
    EXPECT_EQ(totalsOf(chips("u2")), (Figures{4, 10000000, 7200, 4, 10000000, 7200, 7200, 4, 5000000, 0, 900, 3, 4000000, 20000000, 7200}));
    // Several changes alter whose day it is without touching a figure. Moving m3, which has no
    // entry, to 13 March ends that day being all u1's, and deleting m8 then leaves u1 nothing on
    // it. An entry counts for a run when it names the table of the run's own kind: the pulled run
    // is lost to u2 once its entry names the automatic table, and an entry on products with the id
    // m4 gives u2 nothing. The run x1 shares day and user with t1's runs but not the tenant; its
    // date is two days before the moment given, 11 March.
    afterEachChange(
        {{"as written", ""},
         {"the create entry of m1 taken away", "DELETE FROM audit_logs WHERE record_id = 'm1'"},
         {"one of the two create entries of a1 taken away",
          "DELETE FROM audit_logs WHERE rowid = (SELECT max(rowid) FROM audit_logs WHERE record_id = 'a1')"},
         {"m6's entry made u1's, so 11 March is all u1's", "UPDATE audit_logs SET user_id = 'u1' WHERE record_id = 'm6'"},
         {"the pulled run's entry names the other kind's table",
          "UPDATE audit_logs SET entity_table = 'auto_production_entries' WHERE record_id = 'p1'"},
         {"m3 moved to u1's 13 March", "UPDATE production_entries SET entry_date = %1 WHERE id = 'm3'"},
         {"m8 deleted", "DELETE FROM production_entries WHERE id = 'm8'"},
         {"a1's movements of bread handed to m6", "UPDATE stock_movements SET reference_id = 'm6', reference_type = 'production' WHERE "
                                                  "reference_id = 'a1' AND product_id = 'bread'"},
         {"m1's reversal taken away", "DELETE FROM stock_movements WHERE reference_id = 'm1' AND qty_delta > 0 AND product_id = 'flour'"},
         {"a1's bread line made cake", "UPDATE auto_production_output_lines SET product_id = 'cake' WHERE auto_production_entry_id = 'a1'"},
         {"a run of another tenant by u1 on 11 March",
          "INSERT INTO production_entries (id, tenant_id, production_number, currency_id, total_raw_cost, entry_date) VALUES "
          "('x1', 't2', 'OTHER', 'afn', 1, %1 - 2 * 86400)"},
         {"its entry", "INSERT INTO audit_logs (id, tenant_id, occurred_at, user_id, user_name, module, action, entity_table, record_id) "
                       "VALUES ('ax1', 't2', %1, 'u1', 'Amina', 'production', 'create', 'production_entries', 'x1')"},
         {"an entry of another table on u2's run", "INSERT INTO audit_logs (id, tenant_id, occurred_at, user_id, user_name, module, action, "
                                                    "entity_table, record_id) VALUES ('ay1', 't1', %1, 'u2', 'Bashir', 'stock', 'update', "
                                                    "'products', 'm4')"}},
        day(3, 13, 9), [&](const char* change) {
            // Totals and rows are read anew for each filter after each change, so a wrong count
            // shows under the filter whose day it turned whole or empty.
            for (const auto& [name, filter] : filters)
                EXPECT_EQ(totalsOf(filter), rowsOf(filter)) << change << ", " << name;
            // Read before the recount is forced, so the comparison is between what the triggers
            // kept and what the rows say.
            const QStringList kept = counts();
            ensureProductionDayRuns(db(), true);
            // Joined into one string, so that a failure prints both sets of counts in full.
            EXPECT_EQ(counts().join(u' ').toStdString(), kept.join(u' ').toStdString()) << change << ": a recount finds the kept counts";
        });
    // The changes reached the chip: 11 March is all u1's, m1 and m8 are no longer u1's.
    EXPECT_EQ(listed(chips("u1")), QStringList({"MP-6 Bread —", "AP-1 Cake Amina", "MP-4 Cake Amina", "MP-2 Cake Bashir"}));
    // The text looked for is tenant t1, kind 1 and user u1, so each match is one day on which u1
    // has runs. Two are left: 10 March with MP-2 and 11 March with MP-4, AP-1 and MP-6.
    EXPECT_EQ(counts().filter(QStringLiteral("t1|1|u1|")).size(), 2) << qPrintable(counts().join(u' '));
}

// Runs, materials, formulas and batches are offered as pairs of a value to filter by and a text to
// show. Both kinds of run go into one list, the newer AP-1 ahead of MP-1.
TEST_F(ProductionReportQueriesTest, ChoicesAreTheTenantsWithRunsNewestFirst)
{
    manualRun("m1", "MP-1", day(3, 1), 1);
    autoRun("a1", "AP-1", day(3, 2), "f1", 1, 0);
    // The newest run of all belongs to the other tenant; if tenants were mixed it would head the
    // list of runs, and its batch would show up among the batches.
    manualRun("x1", "OTHER", day(3, 3), 1, {}, QStringLiteral("afn"), QStringLiteral("t2"));
    // Both batches are on lines of the same run and product, B-2 written first, while the choices
    // give B-1 first.
    output(true, "m1", "bread", 1, 1, 1, 0, 0, 1, QStringLiteral("B-2"));
    output(true, "m1", "bread", 1, 1, 1, 0, 0, 1, QStringLiteral("B-1"));
    output(true, "x1", "bread", 1, 1, 1, 0, 0, 1, QStringLiteral("THEIRS"));
    const ProductionReportChoices choices = loadProductionReportChoices(db(), kTenant);
    using Pairs = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(choices.runs, (Pairs{{"a1", "AP-1"}, {"m1", "MP-1"}}));
    EXPECT_EQ(choices.materials, (Pairs{{"flour", "Flour"}, {"sugar", "Sugar"}}));
    // A formula without a name to show is still offered, with a dash, so its runs can be filtered
    // by it.
    EXPECT_EQ(choices.formulas, (Pairs{{"f1", "Bread mix"}, {"f2", "—"}}));
    // A batch has no name apart from itself, so both halves of the pair are the same text.
    EXPECT_EQ(choices.batches, (Pairs{{"B-1", "B-1"}, {"B-2", "B-2"}}));
}

} // namespace

} // namespace production_report_queries_test

