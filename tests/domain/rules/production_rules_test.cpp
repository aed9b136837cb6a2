/*
 * Checks the cost arithmetic of manual and automatic production runs against figures worked out by
 * hand. For manual runs, entries are first turned into line amounts, and those amounts then go
 * into the acceptance check or the totals, so a mistake in a line also shows in the later sums.
 * The tests keep no shared state and do not depend on each other's order.
 */
#include "domain/production/production_rules.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

TEST(ManualProduction, RawLinesStoreWhatLeftTheLotAndCostOnlyWhatWentIn)
{
    struct Case {
        const char* name;
        RawLineEntry entry;
        double net, damaged, totalCost, netCost;
    };
    // An entry reads used, recycled, damaged, unit factor and cost per base unit. In the first row
    // the net is 10 - 2 = 8, the total cost 8 * 3 = 24 and the net cost (8 - 1) * 3 = 21. In the
    // third row the net is 3, so damage of 9 is written off as 3 and nothing is left as net cost.
    const Case cases[] = {
        {"10 used, 2 recycled, 1 damaged at 3.0", {10, 2, 1, 1, 3.0}, 8, 1, 24, 21},
        {"a fully recycled line costs nothing", {5, 5, 0, 1, 3.0}, 0, 0, 0, 0},
        {"damage beyond the net keeps its value but only the net is written off", {4, 1, 9, 1, 2.0}, 3, 3, 6, 0},
        {"quantities in a unit of 12 are stored in base units", {2, 0, 0, 12, 0.5}, 24, 0, 12, 12},
    };
    for (const Case& c : cases) {
        const RawLineAmounts line = manualRawLineAmounts(c.entry);
        EXPECT_DOUBLE_EQ(line.netQuantity, c.net) << c.name;
        EXPECT_DOUBLE_EQ(line.damagedQuantity, c.damaged) << c.name;
        EXPECT_DOUBLE_EQ(line.totalCost, c.totalCost) << c.name;
        EXPECT_DOUBLE_EQ(line.netCost, c.netCost) << c.name;
        // Unlike damagedQuantity, qtyDamage is not capped at the net: the third row expects 9 here
        // and 3 there. It is still converted to base units.
        EXPECT_DOUBLE_EQ(line.qtyDamage, c.entry.damaged * c.entry.factor) << c.name << ": damage is kept as entered";
    }
    const RawLineAmounts withDamage = manualRawLineAmounts({10, 2, 1, 1, 3.0});
    const RawLineAmounts plain = manualRawLineAmounts({4, 0, 0, 1, 5.0});
    // Adds the net costs, 21 + 20, not the total costs, 24 + 20.
    EXPECT_DOUBLE_EQ(manualTotalRawCost({withDamage, plain}), 41) << "the raw cost leaves out the damaged part";
}

TEST(ManualProduction, TheFormTakesARawLineOnlyWithinTheLot)
{
    // The lot has to cover the net of 8, not the 10 used, and an exact fit is accepted.
    EXPECT_TRUE(manualRawLineAccepted(manualRawLineAmounts({10, 2, 1, 1, 3.0}), 8));
    EXPECT_FALSE(manualRawLineAccepted(manualRawLineAmounts({10, 2, 1, 1, 3.0}), 7.9));
    EXPECT_FALSE(manualRawLineAccepted(manualRawLineAmounts({0, 0, 0, 1, 3.0}), 10)) << "nothing used";
    EXPECT_FALSE(manualRawLineAccepted(manualRawLineAmounts({5, 6, 0, 1, 3.0}), 10)) << "recycle above use";
    EXPECT_FALSE(manualRawLineAccepted(manualRawLineAmounts({5, 0, 6, 1, 3.0}), 10)) << "damage above use";
}

TEST(ManualProduction, OutputLinesShareTheRawCostAndAddTheirOwnExpenses)
{
    // An output entry reads quantity, damaged, factor, percent of the raw cost, own expenses and
    // whether there is a lot. Here 60 % of 1000 is 600, the expenses make it 620, and 620 / 10
    // gives 62 per unit.
    const OutputLineAmounts main = manualOutputLineAmounts({10, 0, 1, 60, 20, true}, 1000);
    EXPECT_DOUBLE_EQ(main.share, 600);
    EXPECT_DOUBLE_EQ(main.totalCost, 620);
    EXPECT_DOUBLE_EQ(main.unitCost, 62);
    const OutputLineAmounts byProduct = manualOutputLineAmounts({5, 2, 1, 40, 0, true}, 1000);
    EXPECT_DOUBLE_EQ(byProduct.damageCost, 160);
    // Only the shares are added, 600 + 400. The main line's expenses of 20 stay out, and the
    // by-product's damage is not taken off.
    EXPECT_DOUBLE_EQ(manualTotalProducedCost({main, byProduct}), 1000) << "60 and 40 % give the raw cost";

    const OutputLineAmounts thirty = manualOutputLineAmounts({5, 0, 1, 30, 0, true}, 1000);
    EXPECT_DOUBLE_EQ(manualTotalProducedCost({main, thirty}), 900) << "60 and 30 % give 0.9 of it";

    EXPECT_DOUBLE_EQ(manualOutputLineAmounts({0, 0, 1, 50, 10, true}, 1000).unitCost, 0) << "qty 0 has no unit cost";
    EXPECT_DOUBLE_EQ(manualOutputLineAmounts({5, 2, 1, 40, 0, false}, 1000).damageCost, 0) << "no lot, no damage";
    EXPECT_DOUBLE_EQ(manualOutputLineAmounts({5, 9, 1, 40, 0, true}, 1000).damageCost, 400)
        << "damage is capped at the quantity made";
}

TEST(ProductionFormulas, ARunScalesTheFormulaAndTheMainProductTakesTheRest)
{
    // 5 * 3 / 2 = 7.5: the second argument is the quantity to make, the third the primary quantity
    // of the formula.
    EXPECT_DOUBLE_EQ(scaledFormulaQuantity(5, 3, 2), 7.5);
    EXPECT_DOUBLE_EQ(scaledFormulaQuantity(5, 3, 0), 5) << "a primary quantity of 0 scales by 1";
    EXPECT_DOUBLE_EQ(mainProductCostPercent({30, 20}), 50);
    // By-products at 120 % leave the main product 0, not -20.
    EXPECT_DOUBLE_EQ(mainProductCostPercent({70, 50}), 0);
    EXPECT_DOUBLE_EQ(mainProductCostPercent({}), 100);
}

TEST(AutoProduction, TheRunCostIsSplitByPercentOfTheRealCost)
{
    EXPECT_DOUBLE_EQ(autoProductionRate(false, 70), 70);
    EXPECT_DOUBLE_EQ(autoProductionRate(true, 70), 1);
    EXPECT_DOUBLE_EQ(autoProductionRate(false, 0), 1);
    const double realCost = 1000;
    // The main product adds 0, the by-products 700 and 500. Nothing scales the by-products back to
    // 100 %.
    const double produced = autoOutputLineCost(mainProductCostPercent({70, 50}), realCost) + autoOutputLineCost(70, realCost)
        + autoOutputLineCost(50, realCost);
    EXPECT_DOUBLE_EQ(produced, 1200) << "by-products over 100 % exceed the real cost";
    EXPECT_DOUBLE_EQ(autoRawLineUnitCost(30, 0), 0);
    EXPECT_DOUBLE_EQ(autoRawLineUnitCost(30, 12), 2.5);
    // 5 + 2 from the first list and 1 * 10 from the second give 17.
    EXPECT_DOUBLE_EQ(autoTotalDamageCost({5, 2}, {{1, 10}, {1e-10, 99}}), 17) << "tiny output damage counts as 0";
}

TEST(ProductionNumbers, SuggestedAndBlankNumbers)
{
    // The suggestion is the given number plus one, padded to five digits; the blank numbers below
    // take their argument unchanged and unpadded.
    EXPECT_EQ(suggestedManualProductionNumber(41), "PRD-00042");
    EXPECT_EQ(suggestedAutoProductionNumber(0), "APRD-00001");
    EXPECT_EQ(blankManualProductionNumber(1700000000000), "PRD-1700000000000");
    EXPECT_EQ(blankAutoProductionNumber(5), "APRD-5");
}

} // namespace
