/*
 * Computes ids, unit splits, prices, lot order and depot figures from its arguments alone, with no
 * database access and no kept state. The unit functions build on each other: unitHierarchy
 * supplies the levels, mixedBreakdown splits a quantity over them and stockLabel turns the parts
 * into text. Callers load the rows and pass plain values in, so the same rule gives the same
 * answer wherever it is applied.
 */
#include "domain/stock/inventory_rules.h"

#include "domain/stock/unit_hierarchy.h"

#include <algorithm>
#include <cmath>
#include <tuple>

// The id follows from the pair, so "p1" and "w2" give "pws_p1_w2" on each call, and two writers
// creating the row separately arrive at the same id.
QString productWarehouseStockId(const QString& productId, const QString& warehouseId)
{
    return QStringLiteral("pws_") + productId + QLatin1Char('_') + warehouseId;
}

QString productPriceId(const QString& productId, const QString& currencyId)
{
    return QStringLiteral("pp_") + productId + QLatin1Char('_') + currencyId;
}

bool isProductionDamageAdjustmentId(const QString& adjustmentId)
{
    return adjustmentId.startsWith(QLatin1String("adj_prod_"));
}

QList<UnitLevel> unitHierarchy(const ProductUnits& units)
{
    return UnitHierarchy::fromStorage(units).levels();
}

// constFirst needs a non-empty list, so this rests on the hierarchy holding at least the base
// unit.
double unitOneFactor(const ProductUnits& units)
{
    return unitHierarchy(units).constFirst().factor;
}

// Each level restates the whole quantity; the results are alternatives, not parts to add up. With
// factors 12 and 1, a quantity of 30 gives 2.5 and 30, where mixedBreakdown gives 2 and 6.
QList<UnitQuantity> breakdown(const QList<UnitLevel>& levels, double baseQuantity)
{
    QList<UnitQuantity> parts;
    parts.reserve(levels.size());
    for (const UnitLevel& level : levels)
        parts << UnitQuantity{baseQuantity / level.factor, level.unitId};
    return parts;
}

QString formatUnitQty(double number)
{
    // Infinity and NaN skip this branch and come out below as text without a point, which the
    // trimming then leaves alone.
    if (std::isfinite(number) && number == std::trunc(number))
        return QString::number(number, 'f', 0);
    QString text = QString::number(number, 'f', 3);
    if (text.contains(QLatin1Char('.'))) {
        // 2.5 is first "2.500" and ends as "2.5"; 0.0004 rounds to "0.000" and ends as "0" once
        // the point is dropped as well.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

QList<UnitQuantity> mixedBreakdown(const QList<UnitLevel>& levels, double baseQuantity)
{
    // The split runs on the absolute value because floor rounds a negative number away from zero:
    // -30 with factors 12 and 1 gives -2 and -6, not -3 and 6.
    const double sign = baseQuantity < 0.0 ? -1.0 : 1.0;
    double remaining = std::fabs(baseQuantity);
    // fabs clears the sign of a NaN as well, so the input is put back as it came.
    if (std::isnan(remaining))
        remaining = baseQuantity;
    QList<UnitQuantity> parts;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const UnitLevel& level = levels[i];
        const bool last = i == levels.size() - 1;
        const double part = last ? remaining / level.factor : std::floor(remaining / level.factor);
        // A positive zero for the sign, so that no part reads "-0".
        parts << UnitQuantity{part == 0.0 ? 0.0 : sign * part, level.unitId};
        remaining -= part * level.factor;
    }
    return parts;
}

QString stockLabel(const ProductUnits& units, const UnitNameOf& nameOf, double baseQuantity)
{
    const QList<UnitQuantity> parts = mixedBreakdown(unitHierarchy(units), baseQuantity);
    QStringList texts;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        // Zero parts vanish unless nothing else was written: with a box of 12, a quantity of 24
        // reads "2 Box" and a quantity of 0 reads "0 Pcs".
        if (parts[i].qty == 0.0 && !(last && texts.isEmpty()))
            continue;
        QString text = formatUnitQty(parts[i].qty);
        const std::optional<QString> name = nameOf ? nameOf(parts[i].unitId) : std::nullopt;
        if (name && !name->isEmpty())
            text += u' ' + *name;
        texts << text;
    }
    return texts.join(u' ');
}

double lineUnitFactor(double storedUnitFactor, double unitOneBaseFactor)
{
    return storedUnitFactor > 0.0 ? storedUnitFactor : unitOneBaseFactor;
}

// With a base quantity of 30, no stored factor (0) and a unit one of 12, the line shows 2.5. The
// check on factor keeps a zero unit one from dividing.
double quantityInLineUnit(double baseQuantity, double storedUnitFactor, double unitOneBaseFactor)
{
    const double factor = lineUnitFactor(storedUnitFactor, unitOneBaseFactor);
    return factor > 0.0 ? baseQuantity / factor : baseQuantity;
}

// A box of 12 priced at 24 is stored as 2 per base unit, and priceForUnit with the factor 12 gives
// 24 again.
double pricePerBaseUnit(double pricePerUnitOne, double unitOneBaseFactor)
{
    return unitOneBaseFactor > 0.0 ? pricePerUnitOne / unitOneBaseFactor : pricePerUnitOne;
}

double priceForUnit(double storedPricePerBaseUnit, double unitFactor)
{
    return storedPricePerBaseUnit * unitFactor;
}

double priceInBaseCurrency(double price, std::optional<double> exchangeRate)
{
    const double rate = exchangeRate && *exchangeRate > 0.0 ? *exchangeRate : 1.0;
    return price * rate;
}

// Bought at 10 and sold at 15, a new purchase price of 12 gives 17: the margin stays 5 in money,
// so its percentage changes.
double sellingPriceKeepingMargin(double newPurchasePrice, double oldSellingPrice, double oldPurchasePrice)
{
    return newPurchasePrice + (oldSellingPrice - oldPurchasePrice);
}

int expiryAlertMonths(std::optional<int> storedMonths)
{
    return storedMonths.value_or(1);
}

// Empty stock is tested first, so it never reads as low. With a threshold of 5, a quantity of 5 is
// low and 5.5 is in stock; a threshold of 0 turns the low level off.
StockLevel stockLevelOf(double quantity, double lowQuantityThreshold)
{
    if (quantity <= 0.0)
        return StockLevel::OutOfStock;
    if (lowQuantityThreshold > 0.0 && quantity <= lowQuantityThreshold)
        return StockLevel::Low;
    return StockLevel::InStock;
}

QStringList productImageExtensions()
{
    return {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp")};
}

std::optional<QString> fallbackWarehouseId(const QList<WarehouseChoice>& warehouses)
{
    if (warehouses.isEmpty())
        return std::nullopt;
    // If several warehouses are flagged as default, the smallest id among them wins. Ids compare
    // as text, so "w10" comes before "w2".
    const auto first
        = std::min_element(warehouses.cbegin(), warehouses.cend(), [](const WarehouseChoice& a, const WarehouseChoice& b) {
              if (a.isDefault != b.isDefault)
                  return a.isDefault;
              return a.id < b.id;
          });
    return first->id;
}

bool lotConsumedBefore(const LotOrderKey& a, const LotOrderKey& b, ConsumptionOrder order)
{
    const auto keyA = std::tie(a.receivedAt, a.createdAt, a.rowid);
    const auto keyB = std::tie(b.receivedAt, b.createdAt, b.rowid);
    // Last-in order swaps the operands instead of negating the result, so equal keys compare false
    // both ways, as std::sort requires.
    return order == ConsumptionOrder::FirstInFirstOut ? keyA < keyB : keyB < keyA;
}

double costOfGoods(const QList<MovementCost>& movements)
{
    double cost = 0.0;
    // Outgoing movements have a negative quantity, so taking 3 at 4 adds 12 and bringing 1 back at
    // 4 takes 4 off, leaving 8.
    for (const MovementCost& movement : movements)
        cost += -movement.qtyDelta * movement.unitCost;
    return cost;
}

QString normalizedImei(const QString& typed)
{
    return typed.trimmed().toUpper();
}

std::optional<QString> normalizedBatchNumber(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

double depotOnHand(const QList<DepotReceipt>& stockIns, const QList<double>& stockOutQuantities)
{
    double onHand = 0.0;
    for (const DepotReceipt& receipt : stockIns)
        onHand += receipt.qty;
    for (double issued : stockOutQuantities)
        onHand -= issued;
    return onHand;
}

// Only receipts are weighed; issues do not move the average. 10 at 2 and 10 at 4 give 3.
double depotAverageCost(const QList<DepotReceipt>& stockIns)
{
    double quantity = 0.0;
    double value = 0.0;
    for (const DepotReceipt& receipt : stockIns) {
        quantity += receipt.qty;
        value += receipt.qty * receipt.cost;
    }
    return quantity > depotQuantityTolerance ? value / quantity : 0.0;
}

bool depotIssueAllowed(double issueQty, double onHand)
{
    return issueQty <= onHand + depotQuantityTolerance;
}

QString depotCurrencyCode(const QHash<QString, Currency>& byId, const std::optional<QString>& currencyId,
                          const std::vector<Currency>& currencies)
{
    if (!currencyId) {
        const auto base = std::find_if(currencies.begin(), currencies.end(), [](const Currency& c) { return c.isBase; });
        return base == currencies.end() ? QString() : base->code;
    }
    const auto found = byId.constFind(*currencyId);
    return found == byId.constEnd() ? QStringLiteral("?") : found->code;
}
