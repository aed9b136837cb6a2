#pragma once

#include "database/schema_accounting.h"

#include <QHash>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Value rules of the inventory tables: composed ids, a product's unit levels and prices, the
// quantities of lines entered in a unit, lots, IMEIs and the depot.

namespace ProductType {
inline constexpr QLatin1String finishedGoods{"finished_goods"};
inline constexpr QLatin1String rawMaterial{"raw_material"};
} // namespace ProductType

namespace ImeiStatus {
inline constexpr QLatin1String available{"available"};
inline constexpr QLatin1String sold{"sold"};
inline constexpr QLatin1String damaged{"damaged"};
} // namespace ImeiStatus

namespace ImeiReferenceType {
inline constexpr QLatin1String salesInvoice{"sales_invoice"};
inline constexpr QLatin1String salesReturn{"sales_return"};
inline constexpr QLatin1String damage{"damage"};
} // namespace ImeiReferenceType

namespace TransferStatus {
inline constexpr QLatin1String completed{"completed"};
inline constexpr QLatin1String cancelled{"cancelled"};
inline constexpr QLatin1String pending{"pending"};
} // namespace TransferStatus

namespace AdjustmentType {
inline constexpr QLatin1String adjustment{"adjustment"};
inline constexpr QLatin1String damage{"damage"};
} // namespace AdjustmentType

namespace AdjustmentStatus {
inline constexpr QLatin1String completed{"completed"};
inline constexpr QLatin1String cancelled{"cancelled"};
} // namespace AdjustmentStatus

// --- Composed ids ----------------------------------------------------------------------------

// "pws_" + product id + "_" + warehouse id. Writers still find the row by product and warehouse.
QString productWarehouseStockId(const QString& productId, const QString& warehouseId);
// "pp_" + product id + "_" + currency id.
QString productPriceId(const QString& productId, const QString& currencyId);
// The damage document of a production entry carries an id beginning with "adj_prod_".
bool isProductionDamageAdjustmentId(const QString& adjustmentId);

// --- Units of a product ----------------------------------------------------------------------

struct ProductUnits {
    std::optional<QString> unitId;
    std::optional<QString> unit2Id;
    double unit2Factor = 1.0;
    std::optional<QString> unit3Id;
    double unit3Factor = 1.0;
};

struct UnitLevel {
    std::optional<QString> unitId;
    // Base units in one of this unit.
    double factor = 1.0;
    bool operator==(const UnitLevel&) const = default;
};

// The base unit (factor 1) and every further unit whose id is set and whose factor is above 0,
// largest first: the first level is the product's unit one, the base unit the last.
QList<UnitLevel> unitHierarchy(const ProductUnits& units);
double unitOneFactor(const ProductUnits& units);

struct UnitQuantity {
    double qty = 0.0;
    std::optional<QString> unitId;
    bool operator==(const UnitQuantity&) const = default;
};
// A base quantity in each level, largest unit first: base quantity ÷ the level's factor.
QList<UnitQuantity> breakdown(const QList<UnitLevel>& levels, double baseQuantity);
// A whole number without decimals; otherwise 3 decimals, trailing zeros and point dropped.
QString formatUnitQty(double number);
// A base quantity split over the levels, largest first: whole units of every level but the
// last, which keeps the rest (fraction included); the sign is carried by every part.
QList<UnitQuantity> mixedBreakdown(const QList<UnitLevel>& levels, double baseQuantity);
// A base quantity in mixed units, "2 Box 3 Pcs": empty parts are skipped except a lone zero of
// the base unit, a part without a name is the number alone.
using UnitNameOf = std::function<std::optional<QString>(const std::optional<QString>& unitId)>;
QString stockLabel(const ProductUnits& units, const UnitNameOf& nameOf, double baseQuantity);

// The factor a line's quantities were entered in: its own when above 0, else unit one's.
double lineUnitFactor(double storedUnitFactor, double unitOneBaseFactor);
// A stored base quantity shown in the line's unit; unchanged when no factor above 0 applies.
double quantityInLineUnit(double baseQuantity, double storedUnitFactor, double unitOneBaseFactor);

// --- Prices ----------------------------------------------------------------------------------

// Stored prices are per base unit: the form's price per unit one ÷ unit one's factor, and a
// screen's price for a unit is the stored price × that unit's factor.
double pricePerBaseUnit(double pricePerUnitOne, double unitOneBaseFactor);
double priceForUnit(double storedPricePerBaseUnit, double unitFactor);
// A price in the pricing currency converted at its stored rate; a missing or non-positive rate
// counts as 1.
double priceInBaseCurrency(double price, std::optional<double> exchangeRate);
// A new purchase price keeps the margin in money: new purchase + (old selling − old purchase).
double sellingPriceKeepingMargin(double newPurchasePrice, double oldSellingPrice, double oldPurchasePrice);

// NULL counts as 1 month.
int expiryAlertMonths(std::optional<int> storedMonths);

enum class StockLevel { InStock, Low, OutOfStock };
// No stock left is out of stock; at or below a threshold above 0 is low.
StockLevel stockLevelOf(double quantity, double lowQuantityThreshold);

inline constexpr qint64 maxProductImageBytes = 2097152;
QStringList productImageExtensions();

// --- Warehouses ------------------------------------------------------------------------------

struct WarehouseChoice {
    QString id;
    bool isDefault = false;
};
// The default warehouse first, then the smallest id; none when the tenant has none.
std::optional<QString> fallbackWarehouseId(const QList<WarehouseChoice>& warehouses);

// --- Lots, movements, IMEIs ------------------------------------------------------------------

enum class ConsumptionOrder { FirstInFirstOut, LastInFirstOut };
struct LotOrderKey {
    qint64 receivedAt = 0;
    qint64 createdAt = 0;
    qint64 rowid = 0;
};
// received_at, then created_at, then rowid: ascending for FIFO, descending for LIFO.
bool lotConsumedBefore(const LotOrderKey& a, const LotOrderKey& b, ConsumptionOrder order);

struct MovementCost {
    double qtyDelta = 0.0;
    double unitCost = 0.0;
};
// Σ −qty_delta × unit_cost.
double costOfGoods(const QList<MovementCost>& movements);

// Stored trimmed and upper-case.
QString normalizedImei(const QString& typed);
// Stored trimmed; blank as NULL.
std::optional<QString> normalizedBatchNumber(const QString& typed);

// --- Depot -----------------------------------------------------------------------------------

struct DepotReceipt {
    double qty = 0.0;
    double cost = 0.0;
};
inline constexpr double depotQuantityTolerance = 1e-9;
double depotOnHand(const QList<DepotReceipt>& stockIns, const QList<double>& stockOutQuantities);
// Σ qty × cost ÷ Σ qty, 0 when Σ qty is not above 1e-9.
double depotAverageCost(const QList<DepotReceipt>& stockIns);
// An issue may not exceed the quantity on hand by more than 1e-9.
bool depotIssueAllowed(double issueQty, double onHand);
// The code a depot row shows for its currency: no id stands for the base currency, the first
// row of the list flagged as base ("" when none is); an id the map does not hold gives "?".
QString depotCurrencyCode(const QHash<QString, Currency>& byId, const std::optional<QString>& currencyId,
                          const std::vector<Currency>& currencies);
