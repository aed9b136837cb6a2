// The unit rules of production lines: which factor a line counts in, which unit labels it and
// which option restores its choice, with every division guarded.
#include "database/schema_tables.h"
#include "domain/stock/production_units.h"
#include "domain/stock/unit_options.h"

#include <gtest/gtest.h>

#include <limits>

namespace production_units_test {

// Units left out keep no id and a factor of 0, so a product can have one, two or three levels, and
// the base unit itself may be missing too.
Product unitsProduct(std::optional<QString> base, std::optional<QString> second = std::nullopt, double secondFactor = 0,
                     std::optional<QString> third = std::nullopt, double thirdFactor = 0)
{
    Product product;
    product.id = QStringLiteral("p");
    product.unitId = std::move(base);
    product.unit2Id = std::move(second);
    product.unit2Factor = secondFactor;
    product.unit3Id = std::move(third);
    product.unit3Factor = thirdFactor;
    return product;
}

// These products stay at namespace scope because the case tables below hold references to them,
// not copies.
const Product baseOnly = unitsProduct(QStringLiteral("pc"));
const Product dozens = unitsProduct(QStringLiteral("pc"), QStringLiteral("dz"), 12, QStringLiteral("gr"), 144);
// The second unit has an id but a factor of 0, so treating it as a level would mean dividing by
// zero.
const Product zeroSecond = unitsProduct(QStringLiteral("pc"), QStringLiteral("box"), 0);
// Comparisons such as < or == with NaN are false, so a guard that only rejects factors of 0 or
// less would let it through.
const double notANumber = std::numeric_limits<double>::quiet_NaN();

TEST(ProductionUnitsTest, TheFactorFallsBackToUnitOneAndEveryDivisionIsGuarded)
{
    const struct {
        const char* name;
        const Product& product;
        // An absent factor, 0, a negative number and NaN are the same case: the line counts in the
        // product's largest usable unit.
        std::optional<double> factor;
        double expectedFactor;
        double base;       // a base quantity
        // The base quantity divided by the factor, for example 288 / 12 = 24 dozens or 288 / 144 =
        // 2 gross.
        double inUnit;     // productionUnitOneQty of it
        // Cost goes the other way and is multiplied: 2.5 * 12 = 30 for a dozen, 2.5 * 144 = 360
        // for a gross.
        double costOfOne;  // productionUnitOneCost of a cost of 2.5 per base unit
    } cases[] = {
        {"base only, factor 0", baseOnly, 0.0, 1, 7, 7, 2.5},
        {"1/12/144 with factor 12", dozens, 12.0, 12, 288, 24, 30},
        {"1/12/144 without a factor counts in the gross", dozens, std::nullopt, 144, 288, 2, 360},
        {"1/12/144 with factor 0", dozens, 0.0, 144, 288, 2, 360},
        {"a negative factor is no factor", dozens, -12.0, 144, 288, 2, 360},
        {"NaN is no factor", dozens, notANumber, 144, 288, 2, 360},
        {"a second unit of factor 0 is no level", zeroSecond, std::nullopt, 1, 5, 5, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Exact comparison of doubles works here because these inputs and results are all
        // represented exactly in binary; a factor such as 0.1 would need a tolerance.
        EXPECT_EQ(productionFactor(c.product, c.factor), c.expectedFactor);
        EXPECT_EQ(productionUnitOneQty(c.product, c.factor, c.base), c.inUnit);
        EXPECT_EQ(productionUnitOneCost(c.product, 2.5, c.factor), c.costOfOne);
    }
    EXPECT_EQ(productionUnitOneId(baseOnly), QStringLiteral("pc"));
    // Unit one is the largest level with a usable factor, not the base unit.
    EXPECT_EQ(productionUnitOneId(dozens), QStringLiteral("gr"));
    EXPECT_EQ(productionUnitOneId(zeroSecond), QStringLiteral("pc"));
    // Without a base unit there is no label to fall back on, so the answer is empty instead of an
    // empty string.
    EXPECT_EQ(productionUnitOneId(unitsProduct(std::nullopt)), std::nullopt);

    const struct {
        const char* name;
        double total;
        double quantity;
        std::optional<double> factor;
        // The total is spread over quantity times factor: 100 / (5 * 4) = 5, and without a factor
        // the gross applies, 720 / (5 * 144) = 1. A quantity of 0 or less gives 0, not infinity or
        // a negative cost.
        double expected;
    } costs[] = {
        {"100 over nothing", 100, 0, 12.0, 0},
        {"100 over 5 of factor 4", 100, 5, 4.0, 5},
        {"100 over 5 in unit one (the gross)", 720, 5, std::nullopt, 1},
        {"100 over a negative quantity", 100, -5, 4.0, 0},
    };
    for (const auto& c : costs) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(productionBaseUnitCost(dozens, c.total, c.quantity, c.factor), c.expected);
    }
}

TEST(ProductionUnitsTest, AStoredLineRestoresItsUnitByIdThenFactorAndElseTheLargest)
{
    const UnitOption gross{QStringLiteral("gr"), 144, QStringLiteral("Gross")};
    const UnitOption dozen{QStringLiteral("dz"), 12, QStringLiteral("Dozen")};
    const UnitOption piece{QStringLiteral("pc"), 1, QStringLiteral("Piece")};
    const UnitOption unnamed{std::nullopt, 6, QStringLiteral("Unit 2")};
    // Gross has the largest factor and also stands first, as the fallback rows expect it. One
    // option has no id, which lets an absent id be matched.
    const QList<UnitOption> options{gross, dozen, unnamed, piece};
    const struct {
        const char* name;
        std::optional<QString> unitId;
        // The factor is looked at first: 0 or NaN skips the id match and yields the largest
        // option. Otherwise the id decides, and the factor is used when no option has that id.
        double factor;
        std::optional<UnitOption> expected;
    } cases[] = {
        {"its own unit", QStringLiteral("dz"), 12, dozen},
        {"its unit id wins over the factor", QStringLiteral("pc"), 12, piece},
        {"an unknown id finds the same factor", QStringLiteral("case"), 12, dozen},
        {"an unknown id and factor give the largest", QStringLiteral("case"), 7, gross},
        {"an absent id matches the option without one", std::nullopt, 6, unnamed},
        {"factor 0 always gives the largest, whatever its id", QStringLiteral("pc"), 0, gross},
        {"NaN counts as no factor", QStringLiteral("pc"), notANumber, gross},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(productionUnitOption(options, c.unitId, c.factor), c.expected);
    }
    // With no options there is nothing to fall back to, so the result is empty.
    EXPECT_EQ(productionUnitOption({}, QStringLiteral("pc"), 1), std::nullopt);

    // A line's label: its own unit id with a factor, even an absent one; else unit one's.
    EXPECT_EQ(productionLineUnitId(dozens, QStringLiteral("dz"), 12), QStringLiteral("dz"));
    // Factor 5 fits no level of the product, yet being positive it is enough to keep the line's
    // own missing id.
    EXPECT_EQ(productionLineUnitId(dozens, std::nullopt, 5), std::nullopt);
    // A factor of 0 makes the stored id count for nothing, so the label is the gross, in which
    // such a line is counted.
    EXPECT_EQ(productionLineUnitId(dozens, QStringLiteral("dz"), 0), QStringLiteral("gr"));
    EXPECT_EQ(productionLineUnitId(baseOnly, std::nullopt, 0), QStringLiteral("pc"));
}

} // namespace production_units_test
