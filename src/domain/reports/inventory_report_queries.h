#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the inventory report tabs are narrowed by; none means all. Quantities are read in base
// units and amounts in the base currency; the tabs convert them only for display.
struct InventoryReportFilter {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    std::optional<QString> warehouseId;
    std::optional<QString> productId;
    std::optional<QString> unitId;
    std::optional<QString> categoryId;
    std::optional<QString> brandId;
    std::optional<QString> manufacturerId;
    std::optional<QString> movementType;
};

// Where a quantity stands against the product's reorder level; every tab judges by this one
// rule, so a product never counts under two statuses.
enum class StockStatus { InStock, LowStock, OutOfStock };
// Up to 0.0001 on hand (nothing, or a remainder of rounding) is out of stock; up to the reorder
// level low; above it in stock.
inline constexpr double kOutOfStockAtMost = 0.0001;
StockStatus stockStatusOf(double quantity, double reorderLevel);

// The code a report shows for a product: its SKU, else its barcode, else the short code of its id.
QString _itemCode(const std::optional<QString>& sku, const std::optional<QString>& barcode, const QString& id);

// A product as the stock balance lists it, with what its units need.
struct StockBalanceProduct {
    QString id;
    QString code;     // _itemCode
    QString name;
    QString category; // "—" without one
    QString brand;    // "—" without one
    QString unit;     // the base unit's name, "—" without one
    double threshold = 0;
    double unitFactor = 1; // base units in one chosen unit

    bool operator==(const StockBalanceProduct&) const = default;
};

// One product, warehouse and movement type: what moved before the range and within it (up to
// the end of its last day).
struct StockMovementSums {
    QString productId;
    std::optional<QString> warehouseId;
    QString type;
    double before = 0;
    double within = 0;
};

// Per product, warehouse and type: what moved before from and what moved from then up to the
// last second (seconds since 1970; none: open at that end), one warehouse's and one product's
// only when given.
std::vector<StockMovementSums> loadStockMovementSums(AppDatabase& db, const QString& tenantId,
                                                     const std::optional<QString>& warehouseId, std::optional<qint64> from,
                                                     std::optional<qint64> lastSecond,
                                                     const std::optional<QString>& productId = std::nullopt);

// The lots that still hold stock: their quantity and their value at cost.
struct StockLotSums {
    double quantity = 0;
    double value = 0;
};

// One product's figures, all in base units and the base currency. Opening stock entered within
// the period counts as opening; transfers are in otherMovements over all warehouses (where their
// legs cancel) and in or out of one warehouse; returns, their cancellations, reversals and
// production are in or out by their sign; so that
// opening + stockIn - stockOut - damage + adjustment + otherMovements = closing.
struct StockBalanceLine {
    StockBalanceProduct product;
    double opening = 0;
    double stockIn = 0;
    double stockOut = 0;
    double damage = 0;
    double adjustment = 0;
    double otherMovements = 0;
    double closing = 0;
    QHash<QString, double> byWarehouse;
    double averageCost = 0;
    double value = 0;
    // Stock on hand that no remaining lot prices: its value reads 0 for want of a cost.
    bool noCostLots = false;

    bool operator==(const StockBalanceLine&) const = default;
};

// The products' lines in the products' order, from the grouped movements and the lots; with
// oneWarehouse the movements are of one warehouse.
std::vector<StockBalanceLine> computeStockBalance(const std::vector<StockBalanceProduct>& products,
                                                  const std::vector<StockMovementSums>& movements,
                                                  const QHash<QString, StockLotSums>& lots, bool oneWarehouse);

struct StockBalanceWarehouse {
    QString id;
    QString name;
};

struct StockBalanceReport {
    std::vector<StockBalanceLine> lines;
    // The warehouse columns: all of them, or the chosen one.
    std::vector<StockBalanceWarehouse> warehouses;
    // The chosen unit's name when it is an active unit.
    std::optional<QString> unitName;
};

// The products not deleted that the filter keeps, by name; the movements summed by SQL per
// product, warehouse and type and split at the range start; the remaining lots per product.
StockBalanceReport loadStockBalance(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// One movement of the stock ledger.
struct StockLedgerMovement {
    QDateTime date;
    QString type;
    double quantity = 0; // signed, base units
    double unitCost = 0;
    QString warehouse;   // "—" without one
    std::optional<QString> referenceType;
    std::optional<QString> referenceId;
    QString batch;       // "" without one
    // The number the document's list shows (an invoice's, a return's, an adjustment's); none
    // when the reference names no numbered document.
    std::optional<QString> documentNumber = std::nullopt;

    bool operator==(const StockLedgerMovement&) const = default;
};

struct StockLedgerProduct {
    QString id;
    QString code;
    QString name;
};

struct StockLedger {
    // None when the chosen id is no product (deleted ones are found).
    std::optional<StockLedgerProduct> product;
    // What the chosen movements add up to before the range; 0 without a start.
    double opening = 0;
    // Within the range, by date and then as written.
    std::vector<StockLedgerMovement> movements;
};

// The chosen item's movements, narrowed by warehouse and type; no item reads nothing.
StockLedger loadStockLedger(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// One item line of a warehouse transfer that is not cancelled.
struct StockTransferLine {
    QString transferId;
    QDateTime date;
    QString productId;
    QString code;
    QString name;
    QString fromWarehouse; // "—" when the warehouse is gone
    QString toWarehouse;
    double quantity = 0;   // base units

    bool operator==(const StockTransferLine&) const = default;
};

// Newest transfer first; a warehouse keeps the transfers out of it and into it.
std::vector<StockTransferLine> loadStockTransfers(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// What the stock lists of one product read: its code, names and units.
struct StockProductRow {
    QString id;
    QString code;     // _itemCode
    QString name;
    QString category; // "—" without one
    QString unit;     // the base unit's name, "—" without one
    double unitFactor = 1; // base units in the chosen unit
    double cost = 0;       // purchase price per base unit

    bool operator==(const StockProductRow&) const = default;
};

// One product with its overall quantity and reorder level, as the availability tab lists it.
struct StockAvailabilityRow {
    StockProductRow product;
    double quantity = 0;
    double reorderLevel = 0;

    bool operator==(const StockAvailabilityRow&) const = default;
};

// The products not deleted, by name, narrowed by item, category and brand.
std::vector<StockAvailabilityRow> loadStockAvailability(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// A product that holds stock somewhere, with its quantity per warehouse.
struct StockByWarehouseRow {
    StockProductRow product;
    double total = 0; // every warehouse, base units
    QHash<QString, double> byWarehouse;

    bool operator==(const StockByWarehouseRow&) const = default;
};

struct StockByWarehouseReport {
    std::vector<StockByWarehouseRow> rows;
    // The warehouse columns: all of them, or the chosen one; the chosen one picks columns only.
    std::vector<StockBalanceWarehouse> warehouses;
    std::optional<QString> unitName;
};

// The products not deleted that hold a quantity other than 0 in some warehouse, by name.
StockByWarehouseReport loadStockByWarehouse(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

struct StockByCategoryRow {
    StockProductRow product;
    double quantity = 0; // base units, of the chosen warehouse or of all

    bool operator==(const StockByCategoryRow&) const = default;
};

struct StockByCategoryReport {
    std::vector<StockByCategoryRow> rows;
    std::optional<QString> unitName;
};

// The products not deleted by category name and then name; with a warehouse only those with a
// stock record there.
StockByCategoryReport loadStockByCategory(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// One item line of a stock adjustment that is not cancelled.
struct StockAdjustmentLine {
    QString adjustmentId;
    QString number;
    QDateTime date;
    QString productId;
    QString code;    // _itemCode of the product, the short id when it is gone
    QString name;    // as recorded on the line
    QString warehouse;
    double before = 0;
    double change = 0;
    QString type;    // "adjustment" or "damage"
    QString reason;  // "—" without one
    QString user;    // "—" without one
    QString batches; // the line's batch numbers joined by ",", "" without any

    bool operator==(const StockAdjustmentLine&) const = default;
};

// Newest adjustment first; an item keeps every line of the adjustments that hold it.
std::vector<StockAdjustmentLine> loadStockAdjustments(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                      const std::optional<QString>& adjustmentType);

// One product's stock in one warehouse (or overall, without a stock record).
struct StockLevelRow {
    StockProductRow product;
    QString warehouse; // "—" without a stock record
    double quantity = 0;
    double reorderLevel = 0;
    std::optional<QDateTime> lastPurchase;
    std::optional<QDateTime> lastSale;

    bool operator==(const StockLevelRow&) const = default;
};

// The products at or below their reorder level but above nothing, per warehouse, by name and
// then warehouse; a reorder level of 0 or less lists nothing.
std::vector<StockLevelRow> loadLowStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                            const std::optional<QString>& supplierId);
// The products with nothing on hand per warehouse, by name and then warehouse, with the dates
// they were last bought and last sold (sales that were cancelled do not count).
std::vector<StockLevelRow> loadOutOfStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                              const std::optional<QString>& supplierId);

// A product in stock that has not moved for a while: neither sold (on an invoice that stands)
// nor produced since its last such movement, or, for the non-moving list, since it was made.
struct IdleStockRow {
    StockProductRow product;
    QString warehouse;  // the non-moving list's stock record, "—" without one
    double quantity = 0; // base units
    std::optional<QDateTime> lastMovement;
    QDateTime createdAt;

    bool operator==(const IdleStockRow&) const = default;
};

// The products not deleted with more than nothing on hand whose last sale or production is at
// or before the cutoff, or never was, by name. With a warehouse chosen both the quantity and the
// last movement are that warehouse's.
std::vector<IdleStockRow> loadSlowMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                         const QDateTime& cutoff);
// Per product and stock record, more than 0.0001 on hand, whose last sale or production
// anywhere (else its creation) is at or before the cutoff, by name and warehouse. With a
// warehouse chosen only that warehouse's records.
std::vector<IdleStockRow> loadNonMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                        const QDateTime& cutoff);

// A product sold on at least four invoices that stand within the range.
struct FastMovingRow {
    StockProductRow product; // name as written on one of its invoice lines
    double stock = 0;        // the product's overall quantity
    double quantity = 0;     // sold, base units
    double revenue = 0;      // base currency
    int invoices = 0;

    bool operator==(const FastMovingRow&) const = default;
};

// Most sold first; the invoice's warehouse narrows, not the line's.
std::vector<FastMovingRow> loadFastMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
// The days a range's daily average divides by: 30 without both ends, else its days counted
// from the start through the end day, held between 1 and 100,000.
int fastMovingDayCount(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to);

// One batch of one product in one warehouse that still holds stock.
struct BatchStockRow {
    QString batch; // "" for the lots without a batch number
    double quantity = 0;
    double value = 0; // at the lots' cost
    // The latest expiry of its lots (a lot's own, else its product's); none without any.
    std::optional<QDateTime> expiry;
    // Its place in the list's own order, from 1.
    int place = 0;

    bool operator==(const BatchStockRow&) const = default;
};

// By product name and then batch.
std::vector<BatchStockRow> loadBatchWiseStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);

// A lot with stock and an expiry date (its own, else its product's), classified on a day.
struct ExpiryRow {
    QString code;
    QString name;
    QString category;     // "—" without one
    QString brand;        // "—" without one
    QString manufacturer; // "—" without one
    QString unit;         // the base unit's name, "" without one
    QString batch;        // "" without one
    double quantity = 0;
    double value = 0;     // at the lot's cost
    QDate expiry;         // the local day
    int daysLeft = 0;
    bool inAlertWindow = false;

    bool operator==(const ExpiryRow&) const = default;
};

// The lots that are expired or within their window on that day, in no order: every condition
// in SQL, the classification classifyExpiry's.
std::vector<ExpiryRow> loadExpiryRows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter, const QDate& today);

// One page of a stock list read in SQL: where it starts, how many rows, and the column it is
// sorted by (the column's label key, or "warehouse:" and the warehouse id for a warehouse
// column; none: the list's own order). Rows equal in that column keep the list's own order,
// which ends in ids, so pages never overlap.
struct InventoryPage {
    int offset = 0;
    int limit = 15;
    std::optional<QString> sortKey;
    bool ascending = true;
};

// stockStatusOf as an SQL expression over two expressions: 0 in stock, 1 low, 2 out, the order
// of StockStatus.
QString stockStatusSql(const QString& quantity, const QString& reorderLevel);

struct StockStatusCounts {
    int inStock = 0;
    int lowStock = 0;
    int outOfStock = 0;

    int of(StockStatus status) const;
    bool operator==(const StockStatusCounts&) const = default;
};

// The availability's products counted per status, whatever status is shown.
StockStatusCounts countStockAvailability(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
// One page of the availability's products, of one status when given.
std::vector<StockAvailabilityRow> loadStockAvailabilityPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                            std::optional<StockStatus> status, const InventoryPage& page);

// The stock by warehouse without rows: its warehouse columns and unit, and how many products it lists.
StockByWarehouseReport loadStockByWarehouseHead(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
int countStockByWarehouse(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
// One page of its products with their quantity in every warehouse.
std::vector<StockByWarehouseRow> loadStockByWarehousePage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                          const InventoryPage& page);

// How many products the stock by category lists and their value at purchase price.
struct StockByCategoryTotals {
    int rows = 0;
    double value = 0;
};
StockByCategoryTotals sumStockByCategory(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
// One page of its products with their quantity; the unit's name as the whole list has it.
StockByCategoryReport loadStockByCategoryPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                              const InventoryPage& page);

// The low and out-of-stock lists counted, and one page of each (the out-of-stock one with the
// last purchase and sale of the page's products only).
int countLowStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter, const std::optional<QString>& supplierId);
std::vector<StockLevelRow> loadLowStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                const std::optional<QString>& supplierId, const InventoryPage& page);
int countOutOfStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                    const std::optional<QString>& supplierId);
std::vector<StockLevelRow> loadOutOfStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                  const std::optional<QString>& supplierId, const InventoryPage& page);

// The stock balance read a page at a time: its rows counted and its totals worked out per
// product in SQL (quantities in the chosen unit, the value in the base currency), of one status
// when given.
struct StockBalanceTotals {
    int rows = 0;
    double opening = 0;
    double stockIn = 0;
    double stockOut = 0;
    double damage = 0;
    double adjustment = 0;
    double otherMovements = 0;
    double closing = 0;
    double value = 0;
    // Per shown warehouse, in their order.
    std::vector<double> byWarehouse;

    bool operator==(const StockBalanceTotals&) const = default;
};
// Its warehouse columns and unit, without lines.
StockBalanceReport loadStockBalanceHead(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
StockBalanceTotals sumStockBalance(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                   std::optional<StockStatus> status);
// One page of its lines, their figures as loadStockBalance gives them.
std::vector<StockBalanceLine> loadStockBalancePage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                   std::optional<StockStatus> status, const InventoryPage& page);

// How many rows an idle list holds and their stock value at purchase price.
struct IdleStockTotals {
    int rows = 0;
    double value = 0;

    bool operator==(const IdleStockTotals&) const = default;
};
// The slow and non-moving lists counted, and one page of each (now counts the days a page is
// sorted by); the last movements are read for the page's products only.
IdleStockTotals sumSlowMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter, const QDateTime& cutoff);
std::vector<IdleStockRow> loadSlowMovingPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                             const QDateTime& cutoff, const QDateTime& now, const InventoryPage& page);
IdleStockTotals sumNonMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter, const QDateTime& cutoff);
std::vector<IdleStockRow> loadNonMovingPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                            const QDateTime& cutoff, const QDateTime& now, const InventoryPage& page);

// How many batches the batch-wise list holds, their quantity and their value at cost.
struct BatchStockTotals {
    int rows = 0;
    double quantity = 0;
    double value = 0;

    bool operator==(const BatchStockTotals&) const = default;
};
BatchStockTotals sumBatchWiseStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter);
// One page of the batches, each with its place in the list's own order; noBatch is the text the
// lots without a batch number show, which a sort by the batch orders them by.
std::vector<BatchStockRow> loadBatchWiseStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                                  const InventoryPage& page, const QString& noBatch);
