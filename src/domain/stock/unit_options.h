#pragma once

#include "domain/stock/unit_hierarchy.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;
struct Product;

// One unit a product is sold in: factor base units make one of it.
struct UnitOption {
    std::optional<QString> unitId;
    double factor = 1.0;
    QString name;
    bool operator==(const UnitOption&) const = default;
};

// The product's units, largest first: the base unit (factor 1, named "Unit" when its row is
// missing), then units 2 and 3 where the id is set and the factor above 0 ("Unit 2", "Unit 3").
QList<UnitOption> unitOptionsOf(const Product& product, const QHash<QString, QString>& unitNames);
// The same with the names read from the units table.
QList<UnitOption> loadUnitOptions(AppDatabase& db, const Product& product);

// " (quantity × factor base-unit)" for a unit other than the base; empty for factor 1.
QString unitQtyHint(const UnitOption& option, const QString& baseUnitName, double quantity);
// The amount per base unit times the factor of the product's largest unit.
double priceForUnitOne(const Product& product, double amountPerBaseUnit);
