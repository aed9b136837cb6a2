/*
 * Arranges a product's units as levels with factors in base units, from stored columns or from a
 * typed chain, and converts them back to columns. The routes into it meet in the private
 * constructor, which guarantees at least one level. The breakdowns and labels are passed on to
 * free functions; this code only supplies the levels.
 */
#include "domain/stock/unit_hierarchy.h"

#include "database/app_database.h"

#include <cmath>
#include <utility>

UnitHierarchy::UnitHierarchy(QList<UnitLevel> levels)
    : m_levels(std::move(levels))
{
    // The accessors read the first and last level without checking, so an empty list must not get
    // past this point.
    if (m_levels.isEmpty())
        m_levels << UnitLevel{std::nullopt, 1.0};
}

UnitHierarchy UnitHierarchy::fromStorage(const std::optional<QString>& baseUnitId, const std::optional<QString>& unit2Id,
                                         double unit2Factor, const std::optional<QString>& unit3Id, double unit3Factor)
{
    // An empty id is no unit; NaN fails the comparison and drops the unit too.
    const auto counts = [](const std::optional<QString>& id, double factor) { return id && !id->isEmpty() && factor > 0.0; };
    // The base unit goes in first with factor 1. A unit 2 of 12 and a unit 3 of 144 then build up
    // as 12, 1 and finally 144, 12, 1.
    QList<UnitLevel> levels{UnitLevel{baseUnitId, 1.0}};
    const auto insertByFactor = [&](const std::optional<QString>& id, double factor) {
        // Largest first; a tie goes behind what is there, so equal factors keep base, 2, 3.
        qsizetype at = 0;
        while (at < levels.size() && levels[at].factor >= factor)
            ++at;
        levels.insert(at, UnitLevel{id, factor});
    };
    if (counts(unit2Id, unit2Factor))
        insertByFactor(unit2Id, unit2Factor);
    if (counts(unit3Id, unit3Factor))
        insertByFactor(unit3Id, unit3Factor);
    return UnitHierarchy(std::move(levels));
}

UnitHierarchy UnitHierarchy::fromStorage(const UnitStorage& storage)
{
    return fromStorage(storage.unitId, storage.unit2Id, storage.unit2Factor, storage.unit3Id, storage.unit3Factor);
}

UnitHierarchy UnitHierarchy::fromProduct(const Product& product)
{
    return fromStorage(unitStorageOf(product));
}

UnitHierarchy UnitHierarchy::topDown(const QList<std::optional<QString>>& unitIds, const QList<std::optional<double>>& factors)
{
    QList<QString> chain;
    for (const std::optional<QString>& id : unitIds) {
        if (!id || id->isEmpty())
            break;
        chain << *id;
    }
    if (chain.isEmpty())
        return UnitHierarchy({});
    // Each factor already counts its units per one unit one: they are not multiplied along.
    QList<double> perUnitOne{1.0};
    for (qsizetype i = 1; i < chain.size(); ++i) {
        double factor = 1.0;
        // The factors start at the second unit, so the one for chain position i sits at i - 1; the
        // list may be shorter than the chain.
        if (i - 1 < factors.size() && factors[i - 1])
            factor = *factors[i - 1];
        if (std::isnan(factor) || !(factor > 0.0))
            factor = 1.0;
        perUnitOne << factor;
    }
    // Turns counts per unit one into base units per level. For carton, box and piece with factors
    // 10 and 120, the counts are 1, 10 and 120, and the levels become 120, 12 and 1.
    const double last = perUnitOne.constLast();
    QList<UnitLevel> levels;
    for (qsizetype i = 0; i < chain.size(); ++i)
        levels << UnitLevel{chain[i], last / perUnitOne[i]};
    return UnitHierarchy(std::move(levels));
}

std::optional<QString> UnitHierarchy::unitIdAt(int index) const
{
    if (index < 0 || index >= levelCount())
        return std::nullopt;
    return m_levels[index].unitId;
}

double UnitHierarchy::perUnitOne(int i) const
{
    // The way back from topDown's division: levels 120, 12 and 1 give 10 for i = 0 and 120 for i =
    // 1.
    return m_levels.constFirst().factor / m_levels.at(i + 1).factor;
}

QList<UnitQty> UnitHierarchy::breakdown(double baseQuantity) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::breakdown(m_levels, baseQuantity);
}

QList<UnitQty> UnitHierarchy::mixedBreakdown(double baseQuantity) const
{
    return ::mixedBreakdown(m_levels, baseQuantity);
}

UnitStorage UnitHierarchy::toStorage() const
{
    // Counted from the end, since the last level goes to the base column. Levels 120, 12 and 1
    // store 12 as the second factor and 120 as the third; the last level's own factor has no
    // column.
    const qsizetype n = m_levels.size();
    UnitStorage storage;
    storage.unitId = m_levels[n - 1].unitId;
    if (n >= 2) {
        storage.unit2Id = m_levels[n - 2].unitId;
        storage.unit2Factor = m_levels[n - 2].factor;
    }
    if (n >= 3) {
        storage.unit3Id = m_levels[n - 3].unitId;
        storage.unit3Factor = m_levels[n - 3].factor;
    }
    return storage;
}

UnitStorage unitStorageOf(const Product& product)
{
    return UnitStorage{product.unitId, product.unit2Id, product.unit2Factor, product.unit3Id, product.unit3Factor};
}

double stockInUnitOne(const Product& product, double baseQuantity)
{
    const double factor = UnitHierarchy::fromProduct(product).priceUnitFactor();
    // With 12 pieces to a box, 30 pieces answer 2.5.
    return factor > 0.0 ? baseQuantity / factor : baseQuantity;
}

QString stockLabel(const Product& product, const UnitNameOf& nameOf, double baseQuantity)
{
    return stockLabel(unitStorageOf(product), nameOf, baseQuantity);
}
