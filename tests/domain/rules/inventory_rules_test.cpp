/*
 * Feeds literal inputs to the free stock rule functions and compares what they return with values
 * worked out by hand, so a changed rule shows up as a failed expectation. The tests share no state
 * and can run in any order. Where a rule has many cases, a local table holds one row per case and
 * a loop checks it, adding the row's name to the failure message. The include of qstring_printer.h
 * makes a failing QString comparison print quoted text.
 */
#include "domain/stock/inventory_rules.h"
#include "qstring_printer.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QStringList levelIds(const QList<UnitLevel>& levels)
{
    QStringList ids;
    for (const UnitLevel& level : levels)
        ids << level.unitId.value_or(QStringLiteral("<none>"));
    return ids;
}

TEST(InventoryIds, StockAndPriceRowsHaveIdsEveryDeviceDerivesAlike)
{
    // The ids are built purely from their parts, so the same product and warehouse lead to the
    // same row id wherever it is computed. The adjustment check looks for its marker at the start:
    // the last id merely ends with it and is refused.
    EXPECT_EQ(productWarehouseStockId("p1", "w2"), "pws_p1_w2");
    EXPECT_EQ(productPriceId("p1", "usd"), "pp_p1_usd");
    EXPECT_TRUE(isProductionDamageAdjustmentId("adj_prod_run-4"));
    EXPECT_FALSE(isProductionDamageAdjustmentId("6f1c2d3e-adj_prod_"));
}

TEST(UnitHierarchy, UnitsCountOnlyWithAnIdAndAFactorAboveZeroAndRunFromTheLargestDown)
{
    struct Case {
        const char* name;
        ProductUnits units;
        QStringList ids;
        QList<double> factors;
    };
    // Each ProductUnits row reads base id, unit2 id, unit2 factor, unit3 id, unit3 factor. The
    // factors count base units, so the base level has factor 1 and closes the expected lists.
    const Case cases[] = {
        {"a product with only its base unit has one level", {QString("pc"), std::nullopt, 1.0, std::nullopt, 1.0}, {"pc"}, {1.0}},
        {"units stored base, larger, largest read largest first",
         {QString("pc"), QString("pack"), 6.0, QString("box"), 24.0},
         {"box", "pack", "pc"},
         {24.0, 6.0, 1.0}},
        {"a larger unit2 than unit3 still reads largest first",
         {QString("pc"), QString("box"), 24.0, QString("pack"), 6.0},
         {"box", "pack", "pc"},
         {24.0, 6.0, 1.0}},
        {"unit2 with factor 0 does not count",
         {QString("pc"), QString("pack"), 0.0, QString("box"), 12.0},
         {"box", "pc"},
         {12.0, 1.0}},
        {"unit3 without unit2 gives two levels",
         {QString("pc"), std::nullopt, 1.0, QString("box"), 12.0},
         {"box", "pc"},
         {12.0, 1.0}},
        {"an empty id does not count", {QString("pc"), QString(""), 5.0, std::nullopt, 1.0}, {"pc"}, {1.0}},
        {"a base unit without id is still the last level",
         {std::nullopt, QString("box"), 10.0, std::nullopt, 1.0},
         {"box", "<none>"},
         {10.0, 1.0}},
    };
    for (const Case& c : cases) {
        const QList<UnitLevel> levels = unitHierarchy(c.units);
        EXPECT_EQ(levelIds(levels), c.ids) << c.name;
        QList<double> factors;
        for (const UnitLevel& level : levels)
            factors << level.factor;
        EXPECT_EQ(factors, c.factors) << c.name;
        // Unit one is the first, largest level: with factors 6 and 24 it is 24. Every row needs at
        // least one expected factor, because first() must not be called on an empty list.
        EXPECT_DOUBLE_EQ(unitOneFactor(c.units), c.factors.first()) << c.name;
    }
}

TEST(UnitHierarchy, LineQuantitiesReadInTheirOwnUnitOrInUnitOne)
{
    // The arguments are the quantity in base units, the line's own factor and the factor of unit
    // one. A line factor of 0 falls back to unit one, so 12 / 12 gives 1.
    EXPECT_DOUBLE_EQ(quantityInLineUnit(12, 3, 12), 4) << "factor 3 with 12 base units shows 4";
    EXPECT_DOUBLE_EQ(quantityInLineUnit(12, 0, 12), 1) << "no unit recorded reads in unit one";
    EXPECT_DOUBLE_EQ(quantityInLineUnit(12, 0, 0), 12) << "without any factor the quantity stays";
    EXPECT_DOUBLE_EQ(lineUnitFactor(0, 12) * 2, 24) << "2 entered without a unit of a 12-unit product is 24";
}

TEST(ProductPrices, PricesArePerBaseUnitInTheBaseCurrency)
{
    EXPECT_DOUBLE_EQ(priceForUnit(1.5, 12), 18.0);
    EXPECT_DOUBLE_EQ(pricePerBaseUnit(18.0, 12), 1.5);
    EXPECT_DOUBLE_EQ(priceInBaseCurrency(2, 80.0), 160.0);
    EXPECT_DOUBLE_EQ(priceInBaseCurrency(2, 0.0), 2.0) << "a non-positive rate counts as 1";
    EXPECT_DOUBLE_EQ(priceInBaseCurrency(2, std::nullopt), 2.0);
    // The arguments are the new cost, the old price and the old cost: 9 - 5 leaves a margin of 4,
    // and 6 + 4 gives 10.
    EXPECT_DOUBLE_EQ(sellingPriceKeepingMargin(6.0, 9.0, 5.0), 10.0) << "the margin of 4 stays";
    EXPECT_EQ(expiryAlertMonths(std::nullopt), 1);
    EXPECT_EQ(expiryAlertMonths(3), 3);
}

TEST(ProductStock, LowStockNeedsStockLeftAndAThresholdAboveZero)
{
    struct Case {
        const char* name;
        double quantity, threshold;
        StockLevel level;
    };
    // Being out of stock is decided before the threshold is looked at: a quantity of 0 is also
    // below 5, yet must not read as low.
    const Case cases[] = {
        {"nothing left is out of stock", 0, 5, StockLevel::OutOfStock},
        {"negative stock is out of stock", -2, 5, StockLevel::OutOfStock},
        {"at the threshold is low", 5, 5, StockLevel::Low},
        {"above the threshold is in stock", 5.5, 5, StockLevel::InStock},
        {"a threshold of 0 never reports low", 1, 0, StockLevel::InStock},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stockLevelOf(c.quantity, c.threshold), c.level) << c.name;
    EXPECT_EQ(maxProductImageBytes, 2097152);
    EXPECT_TRUE(productImageExtensions().contains("bmp"));
}

TEST(Warehouses, TheFallbackIsTheDefaultThenTheSmallestId)
{
    // The default "c" wins although "a" is the smaller id; without a default, list order does not
    // matter and "a" beats the earlier "b".
    EXPECT_EQ(fallbackWarehouseId({{"b", false}, {"c", true}, {"a", false}}), QString("c"));
    EXPECT_EQ(fallbackWarehouseId({{"b", false}, {"a", false}}), QString("a"));
    EXPECT_EQ(fallbackWarehouseId({}), std::nullopt);
}

TEST(InventoryLots, LotsAreConsumedByReceivedThenCreatedThenRowid)
{
    // Each key reads received, created, rowid. Rowids 4 and 3 tie on the first two values, so the
    // rowid has to settle their order; std::sort is not stable and would otherwise leave it open.
    const QList<LotOrderKey> lots = {{200, 10, 1}, {100, 30, 2}, {100, 20, 4}, {100, 20, 3}};
    QList<LotOrderKey> fifo = lots;
    std::sort(fifo.begin(), fifo.end(), [](const LotOrderKey& a, const LotOrderKey& b) {
        return lotConsumedBefore(a, b, ConsumptionOrder::FirstInFirstOut);
    });
    QList<qint64> fifoRowids;
    for (const LotOrderKey& lot : fifo)
        fifoRowids << lot.rowid;
    EXPECT_EQ(fifoRowids, QList<qint64>({3, 4, 2, 1}));

    QList<LotOrderKey> lifo = lots;
    std::sort(lifo.begin(), lifo.end(), [](const LotOrderKey& a, const LotOrderKey& b) {
        return lotConsumedBefore(a, b, ConsumptionOrder::LastInFirstOut);
    });
    QList<qint64> lifoRowids;
    for (const LotOrderKey& lot : lifo)
        lifoRowids << lot.rowid;
    // The last-in order is the exact reverse of the first-in one, tie-break included, so rowid 4
    // now comes before 3.
    EXPECT_EQ(lifoRowids, QList<qint64>({1, 2, 4, 3}));
}

TEST(StockMovements, CostOfGoodsCountsWhatLeftStock)
{
    // Quantities leaving stock are negative and count as positive cost: 3 * 5 + 1 * 7 = 22.
    EXPECT_DOUBLE_EQ(costOfGoods({{-3, 5.0}, {-1, 7.0}}), 22.0);
    EXPECT_DOUBLE_EQ(costOfGoods({{-3, 5.0}, {3, 5.0}}), 0.0) << "a reversal cancels the sale";
}

TEST(StockTexts, ImeisAndBatchesAreStoredTrimmed)
{
    EXPECT_EQ(normalizedImei("  ab12cd "), "AB12CD");
    EXPECT_EQ(normalizedBatchNumber(" L-7 "), QString("L-7"));
    EXPECT_EQ(normalizedBatchNumber("   "), std::nullopt);
}

TEST(Depot, OnHandAndAverageCostComeFromReceiptsAndIssues)
{
    const QList<DepotReceipt> ins = {{10, 2.0}, {30, 4.0}};
    EXPECT_DOUBLE_EQ(depotOnHand(ins, {15, 5}), 20.0);
    // The average is weighted by quantity: (10 * 2 + 30 * 4) / 40 = 3.5. Issues play no part in
    // it.
    EXPECT_DOUBLE_EQ(depotAverageCost(ins), 3.5);
    EXPECT_DOUBLE_EQ(depotAverageCost({}), 0.0);
    EXPECT_DOUBLE_EQ(depotAverageCost({{1e-10, 50}}), 0.0) << "a quantity of 1e-9 or less has no average";
    EXPECT_DOUBLE_EQ(depotOnHand({{1, 1}}, {3}), -2.0) << "nothing keeps the quantity from falling below zero";
    // The issue may exceed the stock by a rounding error: 5e-10 too much passes, 1e-5 too much
    // does not.
    EXPECT_TRUE(depotIssueAllowed(20.0000000005, 20));
    EXPECT_FALSE(depotIssueAllowed(20.00001, 20));
}

} // namespace
