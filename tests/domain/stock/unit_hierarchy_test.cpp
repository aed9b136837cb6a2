/*
 * Checks how a product's units of measure become ordered levels and how quantities, prices and
 * labels are worked out from them. The large table builds each hierarchy either from stored
 * columns or from a typed chain, reads its levels and breakdowns, and then sends it through
 * toStorage and a Product to see whether the same levels return. The smaller tests pin the stored
 * column order, number formats and conversion hints. Those need no database; only the last test
 * does, because it reads unit names from the units table.
 */
#include "domain/stock/unit_options.h"

#include "stock_fixture.h"

#include <QHash>

#include <cmath>

#include <gtest/gtest.h>

namespace {

const QString pc = QStringLiteral("pc");
const QString box = QStringLiteral("box");
const QString carton = QStringLiteral("carton");
const QString alt = QStringLiteral("alt");

// Fills the five unit columns and leaves the rest of the product at its defaults, which is enough
// for the functions tested here. It is the step from toStorage to fromProduct in the round trip.
Product productWith(const UnitStorage& storage)
{
    Product product;
    product.unitId = storage.unitId;
    product.unit2Id = storage.unit2Id;
    product.unit2Factor = storage.unit2Factor;
    product.unit3Id = storage.unit3Id;
    product.unit3Factor = storage.unit3Factor;
    return product;
}

// Must stay below the four ids, because objects at namespace scope in one file are initialised in
// the order of their definitions.
const QHash<QString, QString> unitNames{{pc, QStringLiteral("Piece")},
                                        {box, QStringLiteral("Box")},
                                        {carton, QStringLiteral("Carton")},
                                        {alt, QStringLiteral("Alt")}};

// Answers none both for a level without an id and for an id without a name. The contains test
// matters, since value alone would return an empty string for an unknown id.
std::optional<QString> nameOf(const std::optional<QString>& id)
{
    if (!id || !unitNames.contains(*id))
        return std::nullopt;
    return unitNames.value(*id);
}

// A level without a unit shows as a dash, so the order and the missing ids can be compared as one
// plain list.
QStringList idsOf(const QList<UnitLevel>& levels)
{
    QStringList ids;
    for (const UnitLevel& level : levels)
        ids << level.unitId.value_or(QStringLiteral("-"));
    return ids;
}

// Marks a factor as given, in contrast to std::nullopt for a factor that is missing from a typed
// chain.
std::optional<double> f(double value)
{
    return value;
}

// Every edge of the unit arithmetic in one table: how the levels come out of stored columns or a
// typed chain, how a quantity splits over them and reads, and whether storage gives them back.
TEST(ProductUnits, EdgeCasesOfLevelsBreakdownsAndLabels)
{
    struct Case {
        const char* name;
        UnitHierarchy units;
        QStringList ids;
        // Base units held by one unit of each level, in the order of ids.
        QList<double> factors;
        // How many of each later level make one of the first. With factors 120, 12 and 1 this is
        // 120 / 12 = 10 and 120 / 1 = 120. A single level has nothing to compare with, so the list
        // is empty.
        QList<double> perUnitOne;
        double quantity;
        // Whole units of each level from the largest down, with the remainder in the last one. A
        // quantity of 250 over 120, 12 and 1 gives 2 cartons for 240, no box because 10 is less
        // than 12, and 10 pieces.
        QList<double> mixed;
        // Parts of zero are left out, so 2, 0, 10 reads "2 Carton 10 Piece". When all parts are
        // zero the base unit is still named, as in "0 Piece".
        QString label;
        int options;
        // False in the rows whose levels share a factor, because nothing in the storage then tells
        // which of them came first.
        bool roundTrips = true;
    };
    const double nan = std::nan("");
    // The two builders count factors in opposite directions. fromStorage takes base units per
    // unit, so a carton is 120 and a box 12. topDown takes how many of a unit fit into the first
    // one, so 10 boxes and 120 pieces per carton become the same factors 120, 120 / 10 = 12 and 1.
    // A bad factor also differs: fromStorage drops the unit, while topDown keeps it and counts the
    // factor as 1.
    const Case cases[] = {
        {"a base unit alone is one level and its quantity one part",
         UnitHierarchy::fromStorage(pc, std::nullopt, 1, std::nullopt, 1),
         {"pc"},
         {1},
         {},
         7,
         {7},
         "7 Piece",
         1},
        {"no unit at all is one level without an id and numbers without names",
         UnitHierarchy::fromStorage(std::nullopt, std::nullopt, 1, std::nullopt, 1),
         {"-"},
         {1},
         {},
         7,
         {7},
         "7",
         1},
        {"unit 2 with factor 0 is ignored",
         UnitHierarchy::fromStorage(pc, box, 0, std::nullopt, 1),
         {"pc"},
         {1},
         {},
         5,
         {5},
         "5 Piece",
         1},
        {"unit 2 with a negative factor is ignored",
         UnitHierarchy::fromStorage(pc, box, -12, std::nullopt, 1),
         {"pc"},
         {1},
         {},
         5,
         {5},
         "5 Piece",
         1},
        {"unit 2 with a NaN factor is ignored",
         UnitHierarchy::fromStorage(pc, box, nan, std::nullopt, 1),
         {"pc"},
         {1},
         {},
         5,
         {5},
         "5 Piece",
         1},
        {"unit 3 counts in storage without unit 2",
         UnitHierarchy::fromStorage(pc, std::nullopt, 1, box, 12),
         {"box", "pc"},
         {12, 1},
         {12},
         27,
         {2, 3},
         "2 Box 3 Piece",
         2},
        {"a second unit of factor 1 ties and the base unit stays first",
         UnitHierarchy::fromStorage(pc, alt, 1, std::nullopt, 1),
         {"pc", "alt"},
         {1, 1},
         {1},
         4,
         {4, 0},
         "4 Piece",
         2,
         false},
        {"sorted storage reads largest first",
         UnitHierarchy::fromStorage(pc, box, 12, carton, 120),
         {"carton", "box", "pc"},
         {120, 12, 1},
         {10, 120},
         250,
         {2, 0, 10},
         "2 Carton 10 Piece",
         3},
        {"unsorted storage gives the same levels",
         UnitHierarchy::fromStorage(pc, carton, 120, box, 12),
         {"carton", "box", "pc"},
         {120, 12, 1},
         {10, 120},
         250,
         {2, 0, 10},
         "2 Carton 10 Piece",
         3},
        {"a chain typed top down counts each factor per unit one",
         UnitHierarchy::topDown({carton, box, pc}, {f(10), f(120)}),
         {"carton", "box", "pc"},
         {120, 12, 1},
         {10, 120},
         250,
         {2, 0, 10},
         "2 Carton 10 Piece",
         3},
        {"a chain with an empty first id is one level without a unit",
         UnitHierarchy::topDown({QString(), box, pc}, {f(12), f(24)}),
         {"-"},
         {1},
         {},
         3,
         {3},
         "3",
         1},
        {"a missing second id ends the chain",
         UnitHierarchy::topDown({box, std::nullopt, pc}, {f(12), f(24)}),
         {"box"},
         {1},
         {},
         3,
         {3},
         "3 Box",
         1},
        {"a missing factor counts as 1",
         UnitHierarchy::topDown({box, pc}, {std::nullopt}),
         {"box", "pc"},
         {1, 1},
         {1},
         2,
         {2, 0},
         "2 Box",
         2,
         false},
        {"NaN, zero and negative factors count as 1",
         UnitHierarchy::topDown({carton, box, pc}, {f(nan), f(-4)}),
         {"carton", "box", "pc"},
         {1, 1, 1},
         {1, 1},
         2,
         {2, 0, 0},
         "2 Carton",
         3,
         false},
        {"a zero factor counts as 1",
         UnitHierarchy::topDown({box, pc}, {f(0)}),
         {"box", "pc"},
         {1, 1},
         {1},
         1,
         {1, 0},
         "1 Box",
         2,
         false},
        {"fractional stock stays in the base unit",
         UnitHierarchy::fromStorage(pc, box, 12, std::nullopt, 1),
         {"box", "pc"},
         {12, 1},
         {12},
         2.5,
         {0, 2.5},
         "2.5 Piece",
         2},
        {"negative stock keeps its sign on every non-zero part",
         UnitHierarchy::fromStorage(pc, box, 12, std::nullopt, 1),
         {"box", "pc"},
         {12, 1},
         {12},
         -27,
         {-2, -3},
         "-2 Box -3 Piece",
         2},
        {"negative whole boxes skip the empty base part",
         UnitHierarchy::fromStorage(pc, box, 12, std::nullopt, 1),
         {"box", "pc"},
         {12, 1},
         {12},
         -24,
         {-2, 0},
         "-2 Box",
         2},
        {"zero still reads in the base unit",
         UnitHierarchy::fromStorage(pc, box, 12, std::nullopt, 1),
         {"box", "pc"},
         {12, 1},
         {12},
         0,
         {0, 0},
         "0 Piece",
         2},
        {"negative zero reads as zero",
         UnitHierarchy::fromStorage(pc, box, 12, std::nullopt, 1),
         {"box", "pc"},
         {12, 1},
         {12},
         -0.0,
         {0, 0},
         "0 Piece",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UnitHierarchy& units = c.units;
        EXPECT_EQ(idsOf(units.levels()), c.ids);
        // Has to be an ASSERT, because the checks below index c.factors by level and would run
        // past its end on a mismatch.
        ASSERT_EQ(units.levelCount(), c.factors.size());
        QList<double> factors;
        for (const UnitLevel& level : units.levels())
            factors << level.factor;
        EXPECT_EQ(factors, c.factors);
        // Prices are kept per unit of the first level, so the price factor is that level's factor,
        // such as 120 for a carton.
        EXPECT_DOUBLE_EQ(units.priceUnitFactor(), c.factors.first());
        EXPECT_EQ(units.baseUnitId().value_or(QStringLiteral("-")), c.ids.last());
        EXPECT_EQ(units.unitIdAt(units.levelCount()), std::nullopt) << "beyond the last level is none";
        QList<double> perUnitOne;
        // Stops one short of the level count, as index i compares the first level with level i +
        // 1.
        for (int i = 0; i + 1 < units.levelCount(); ++i)
            perUnitOne << units.perUnitOne(i);
        EXPECT_EQ(perUnitOne, c.perUnitOne);

        QList<double> same;
        // Unlike the mixed form, each part here states the whole quantity in its own unit: 27
        // pieces with a box of 12 are 2.25 boxes and also 27 pieces. Multiplying by the factor
        // must lead back to the quantity, up to rounding.
        for (const UnitQty& part : units.breakdown(c.quantity))
            same << part.qty;
        ASSERT_EQ(same.size(), c.factors.size());
        for (qsizetype i = 0; i < same.size(); ++i)
            EXPECT_DOUBLE_EQ(same[i] * c.factors[i], c.quantity) << "every part is the whole quantity";
        QList<double> mixed;
        for (const UnitQty& part : units.mixedBreakdown(c.quantity))
            mixed << part.qty;
        // Negative zero compares equal to zero here, so it is the label check below that would
        // notice a stray minus sign.
        EXPECT_EQ(mixed, c.mixed);

        // Tied factors come back from storage in storage order, so labels are read from a
        // product only where the levels survive the trip.
        const Product product = productWith(units.toStorage());
        // Each level offers one option, including levels that share a factor.
        EXPECT_EQ(unitOptionsOf(product, unitNames).size(), c.options);
        if (c.roundTrips) {
            EXPECT_EQ(UnitHierarchy::fromProduct(product), units) << "storage gives the same levels back";
            EXPECT_EQ(stockLabel(product, nameOf, c.quantity), c.label);
        }
    }
}

TEST(ProductUnits, StorageOfATypedChainPutsTheBaseUnitFirst)
{
    // The typed factors count per carton and the stored ones per piece, so the 10 boxes to a
    // carton have to turn into 12 pieces to a box.
    const UnitStorage stored = UnitHierarchy::topDown({carton, box, pc}, {f(10), f(120)}).toStorage();
    EXPECT_EQ(stored.unitId, pc);
    EXPECT_EQ(stored.unit2Id, box);
    EXPECT_DOUBLE_EQ(stored.unit2Factor, 12);
    EXPECT_EQ(stored.unit3Id, carton);
    EXPECT_DOUBLE_EQ(stored.unit3Factor, 120);

    // With a single unit the spare columns hold no id and the neutral factor 1.
    const UnitStorage single = UnitHierarchy::topDown({box}, {}).toStorage();
    EXPECT_EQ(single.unitId, box);
    EXPECT_EQ(single.unit2Id, std::nullopt);
    EXPECT_DOUBLE_EQ(single.unit2Factor, 1);
    EXPECT_EQ(single.unit3Id, std::nullopt);
    EXPECT_DOUBLE_EQ(single.unit3Factor, 1);
}

TEST(ProductUnits, QuantitiesAndPricesInUnitOneAndTypedHints)
{
    // Unit one is the box here. Stock is divided by its factor, 30 / 12 = 2.5, while a price per
    // piece is multiplied, 2 * 12 = 24. Without units the factor is 1 and the stock stays 30.
    const Product boxes = productWith(UnitStorage{pc, box, 12, std::nullopt, 1});
    EXPECT_DOUBLE_EQ(stockInUnitOne(boxes, 30), 2.5);
    EXPECT_DOUBLE_EQ(priceForUnitOne(boxes, 2), 24);
    EXPECT_DOUBLE_EQ(stockInUnitOne(productWith(UnitStorage{}), 30), 30);

    struct Format {
        double number;
        const char* text;
    };
    // Rounds to at most three decimals and drops trailing zeros: 12.3456 becomes 12.346, and
    // 2.0004 becomes 2 with no decimal point left.
    for (const Format& c : {Format{2.0, "2"}, Format{2.5, "2.5"}, Format{0.1234, "0.123"}, Format{-0.5, "-0.5"},
                            Format{2.0004, "2"}, Format{0.0001, "0"}, Format{12.3456, "12.346"}})
        EXPECT_EQ(formatUnitQty(c.number), QString::fromLatin1(c.text)) << c.number;

    struct Hint {
        UnitOption option;
        double quantity;
        const char* text;
    };
    // The hint converts into base units and is empty when the option's factor is 1, where it would
    // only repeat the number. Whole results have no decimals, 2 * 12 = 24, while fractional ones
    // have two, 1.5 * 5 = 7.50, unlike formatUnitQty, which would write 7.5.
    const Hint hints[] = {
        {UnitOption{pc, 1, QStringLiteral("Piece")}, 9, ""},
        {UnitOption{box, 12, QStringLiteral("Box")}, 0, " (0 Piece)"},
        {UnitOption{box, 12, QStringLiteral("Box")}, 2, " (24 Piece)"},
        {UnitOption{box, 5, QStringLiteral("Box")}, 1.5, " (7.50 Piece)"},
    };
    for (const Hint& c : hints)
        EXPECT_EQ(unitQtyHint(c.option, QStringLiteral("Piece"), c.quantity), QString::fromLatin1(c.text)) << c.quantity;
}

class UnitOptionsTest : public StockTest {};

TEST_F(UnitOptionsTest, OptionsReadTheirNamesFromTheUnitsTableLargestFirst)
{
    // Only pc and carton get a row. The box is left out so that its name has to come from the
    // fallback.
    db().units().insert(UnitsCompanion::insert(pc, tenant, QStringLiteral("Piece")));
    db().units().insert(UnitsCompanion::insert(carton, tenant, QStringLiteral("Carton")));
    const Product product = productWith(UnitStorage{pc, box, 12, carton, 120});
    const QList<UnitOption> options = loadUnitOptions(db(), product);
    const QList<UnitOption> expected{UnitOption{carton, 120, QStringLiteral("Carton")},
                                     UnitOption{box, 12, QStringLiteral("Unit 2")}, UnitOption{pc, 1, QStringLiteral("Piece")}};
    EXPECT_EQ(options, expected) << "a unit without its row takes the fallback name";

    const QList<UnitOption> none = loadUnitOptions(db(), productWith(UnitStorage{}));
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping
    // and would split the list at its commas.
    EXPECT_EQ(none, (QList<UnitOption>{UnitOption{std::nullopt, 1, QStringLiteral("Unit")}}));
}

} // namespace
