#pragma once

#include <QString>

#include <optional>

struct Product;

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
