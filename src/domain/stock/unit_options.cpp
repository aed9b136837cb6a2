#include "domain/stock/unit_options.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/stock/inventory_rules.h"

#include <algorithm>
#include <cmath>

namespace {

ProductUnits unitsOf(const Product& product)
{
    return ProductUnits{product.unitId, product.unit2Id, product.unit2Factor, product.unit3Id, product.unit3Factor};
}

} // namespace

QList<UnitOption> unitOptionsOf(const Product& product, const QHash<QString, QString>& unitNames)
{
    const auto named = [&](const std::optional<QString>& id, const QString& fallback) {
        const QString name = id ? unitNames.value(*id) : QString();
        return name.isEmpty() ? fallback : name;
    };
    // Largest factor first; equal factors keep their order. At most three units, so a plain
    // insertion does (and keeps clear of a false uninitialised warning in the library's sort).
    QList<UnitOption> options;
    const auto add = [&](const std::optional<QString>& id, double factor, const QString& fallback) {
        qsizetype at = 0;
        while (at < options.size() && options[at].factor >= factor)
            ++at;
        options.insert(at, UnitOption{id, factor, named(id, fallback)});
    };
    // A unit the product does not name reads in the user's language, as the rest of the grid.
    const auto numbered = [](int level) {
        return kv::t(QStringLiteral("unitNumbered"), QStringLiteral("Unit {number}"),
                     {{QStringLiteral("number"), QString::number(level)}});
    };
    add(product.unitId, 1.0, kv::t(QStringLiteral("unit"), QStringLiteral("Unit")));
    if (product.unit2Id && product.unit2Factor > 0.0)
        add(product.unit2Id, product.unit2Factor, numbered(2));
    if (product.unit3Id && product.unit3Factor > 0.0)
        add(product.unit3Id, product.unit3Factor, numbered(3));
    return options;
}

QList<UnitOption> loadUnitOptions(AppDatabase& db, const Product& product)
{
    QHash<QString, QString> names;
    for (const Unit& unit : db.units().select())
        names.insert(unit.id, unit.nameEn);
    return unitOptionsOf(product, names);
}

QString unitQtyHint(const UnitOption& option, const QString& baseUnitName, double quantity)
{
    if (option.factor == 1.0)
        return {};
    const double base = quantity * option.factor;
    const bool whole = std::abs(base - std::round(base)) < 1e-9;
    return QStringLiteral(" (") + QString::number(base, 'f', whole ? 0 : 2) + QLatin1Char(' ') + baseUnitName + QLatin1Char(')');
}

double priceForUnitOne(const Product& product, double amountPerBaseUnit)
{
    return amountPerBaseUnit * unitOneFactor(unitsOf(product));
}
