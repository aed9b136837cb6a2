#pragma once

#include "domain/stock/inventory_rules.h"

#include <QList>
#include <QString>

#include <optional>

struct Product;

// The five unit columns of a product row as one value.
using UnitStorage = ProductUnits;
using UnitQty = UnitQuantity;

// A product's units as levels from the largest ("unit one") down to the base unit; a level's
// factor counts base units in one of it. Never empty: a product without units has one level
// (1, none). Rebuilt from the row at each use.
class UnitHierarchy {
public:
    static UnitHierarchy fromStorage(const std::optional<QString>& baseUnitId, const std::optional<QString>& unit2Id,
                                     double unit2Factor, const std::optional<QString>& unit3Id, double unit3Factor);
    static UnitHierarchy fromStorage(const UnitStorage& storage);
    static UnitHierarchy fromProduct(const Product& product);
    // A chain typed from unit one downwards: the first missing or empty id ends it; factors[k]
    // says how many units of chain position k + 1 make one unit one (missing, NaN or not above 0
    // count as 1). Levels keep the chain's order.
    static UnitHierarchy topDown(const QList<std::optional<QString>>& unitIds, const QList<std::optional<double>>& factors);

    const QList<UnitLevel>& levels() const { return m_levels; }
    int levelCount() const { return static_cast<int>(m_levels.size()); }
    // Base units in one unit one.
    double priceUnitFactor() const { return m_levels.constFirst().factor; }
    std::optional<QString> baseUnitId() const { return m_levels.constLast().unitId; }
    std::optional<QString> unitIdAt(int index) const;
    // Units of level i + 1 in one unit one; the caller keeps i + 1 below levelCount().
    double perUnitOne(int i) const;
    QList<UnitQty> breakdown(double baseQuantity) const;
    QList<UnitQty> mixedBreakdown(double baseQuantity) const;
    // Base unit in unit_id, the next level up in unit2, the one above in unit3.
    UnitStorage toStorage() const;

    bool operator==(const UnitHierarchy&) const = default;

private:
    explicit UnitHierarchy(QList<UnitLevel> levels);
    QList<UnitLevel> m_levels;
};

UnitStorage unitStorageOf(const Product& product);

// A base quantity counted in unit one; unchanged when unit one has no factor above 0.
double stockInUnitOne(const Product& product, double baseQuantity);
// A base quantity in the product's units, "2 Box 3 Piece".
QString stockLabel(const Product& product, const UnitNameOf& nameOf, double baseQuantity);
