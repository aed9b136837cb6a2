/*
 * Converts quantities and costs between a line's unit and base units, and picks the unit a line is
 * shown in. The conversions share one factor, the line's own or that of the first level of the
 * product's unit hierarchy, so quantities and costs of a line stay consistent.
 */
#include "domain/stock/production_units.h"

#include "database/schema_tables.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/unit_options.h"

namespace {

// Callers take the first level unchecked, so the hierarchy must hold at least one.
QList<UnitLevel> levelsOf(const Product& product)
{
    return unitHierarchy(
        ProductUnits{product.unitId, product.unit2Id, product.unit2Factor, product.unit3Id, product.unit3Factor});
}

} // namespace

double productionFactor(const Product& product, std::optional<double> unitFactor)
{
    if (unitFactor && *unitFactor > 0.0)
        return *unitFactor;
    return levelsOf(product).constFirst().factor;
}

std::optional<QString> productionUnitOneId(const Product& product)
{
    const std::optional<QString> id = levelsOf(product).constFirst().unitId;
    // An empty id is reported as no unit.
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

double productionUnitOneQty(const Product& product, std::optional<double> unitFactor, double baseQuantity)
{
    const double factor = productionFactor(product, unitFactor);
    return factor > 0.0 ? baseQuantity / factor : baseQuantity;
}

double productionUnitOneCost(const Product& product, double costPerBaseUnit, std::optional<double> unitFactor)
{
    // With a factor of 12, a base cost of 5 becomes 60, while 24 base units become 2.
    return costPerBaseUnit * productionFactor(product, unitFactor);
}

std::optional<QString> productionLineUnitId(const Product& product, const std::optional<QString>& unitId, double unitFactor)
{
    if (unitFactor > 0.0)
        return unitId;
    return productionUnitOneId(product);
}

std::optional<UnitOption> productionUnitOption(const QList<UnitOption>& options, const std::optional<QString>& unitId,
                                               double unitFactor)
{
    if (options.isEmpty())
        return std::nullopt;
    if (unitFactor > 0.0) {
        for (const UnitOption& option : options) {
            if (option.unitId == unitId)
                return option;
        }
        // Factors are tried in a second pass, so a matching id later in the list beats an earlier
        // equal factor.
        for (const UnitOption& option : options) {
            if (option.factor == unitFactor)
                return option;
        }
    }
    return options.constFirst();
}

double productionBaseUnitCost(const Product& product, double totalCost, double quantity, std::optional<double> unitFactor)
{
    // A total of 120 for 2 units of factor 12 gives 120 / 24 = 5.
    const double divisor = quantity * productionFactor(product, unitFactor);
    return divisor > 0.0 ? totalCost / divisor : 0.0;
}
