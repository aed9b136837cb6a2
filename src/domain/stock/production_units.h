#pragma once

#include <QString>

#include <QList>

#include <optional>

struct Product;
struct UnitOption;

// Quantities of production and transfer lines are entered in a unit of the product and stored
// in base units. A line that kept no unit factor (written before units were recorded) counts
// in the product's unit one, its largest unit.

// The line's factor when above 0, else the base factor of the product's unit one.
double productionFactor(const Product& product, std::optional<double> unitFactor);
// The unit id of the product's unit one; none when that level has no unit.
std::optional<QString> productionUnitOneId(const Product& product);
// A base quantity in the line's unit: divided by productionFactor when that is above 0.
double productionUnitOneQty(const Product& product, std::optional<double> unitFactor, double baseQuantity);
// A cost per base unit as the cost of one line unit: times productionFactor. Without a factor,
// the cost of one unit one.
double productionUnitOneCost(const Product& product, double costPerBaseUnit, std::optional<double> unitFactor = std::nullopt);
// The unit a line is labelled with: its own id when its factor is above 0 (even when that id is
// none), else unit one's.
std::optional<QString> productionLineUnitId(const Product& product, const std::optional<QString>& unitId, double unitFactor);
// The option a stored line was entered in: with a factor above 0 the option of its unit id, else
// of the same factor; failing both, and for a line without a factor, the first (largest) option.
// None for an empty list.
std::optional<UnitOption> productionUnitOption(const QList<UnitOption>& options, const std::optional<QString>& unitId,
                                               double unitFactor);
// A line's total cost per base unit: total ÷ (quantity × productionFactor), 0 when that is not above 0.
double productionBaseUnitCost(const Product& product, double totalCost, double quantity, std::optional<double> unitFactor);
