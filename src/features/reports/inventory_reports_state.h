#pragma once

#include "domain/reports/inventory_report_queries.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;

// The business's switches the inventory reports follow: the product columns and chips they show
// and the batch and expiry tabs they add.
struct InventoryReportSwitches {
    std::function<bool()> showCategory;
    std::function<bool()> showBrand;
    std::function<bool()> showManufacturer;
    std::function<bool()> useBatch;
    std::function<bool()> useExpiry;
};

// The product columns a computation shows, as the stored switches say when it runs.
struct InventoryProductColumns {
    bool category = true;
    bool brand = false;
    bool manufacturer = false;
    bool batch = false;
};
InventoryProductColumns loadInventoryProductColumns(AppDatabase& db);

// The name the inventory reports' tabs are registered under.
inline constexpr char kInventoryReportTabs[] = "inventory";

// The chips' lists, read once the screen opens, each in the database's order: warehouses,
// products not deleted, active categories, brands, manufacturers and units, suppliers.
ReportLookups loadInventoryReportLookups(AppDatabase& db, const ReportParams& params);

// The filter values an inventory tab reads, from its parameters.
InventoryReportFilter inventoryReportFilterOf(const ReportParams& params);
// The stock status chosen on a tab, none for all.
std::optional<StockStatus> stockStatusChoice(const ReportParams& params);

// The stock balance: a row per product in the chosen unit with a column per shown warehouse, the
// totals row and two tiles. A chosen status leaves the other products out of rows and totals.
ReportModel stockBalanceModel(const StockBalanceReport& report, std::optional<StockStatus> status,
                              const InventoryProductColumns& columns, const TranslateFunction& tr);
// The stock ledger of one item: a row per movement with its running balance, and four tiles.
ReportModel stockLedgerModel(const StockLedger& ledger, bool itemChosen, const InventoryProductColumns& columns,
                             const TranslateFunction& tr);
// The transfers: a row per item line, the totals row and two tiles.
ReportModel stockTransferModel(const std::vector<StockTransferLine>& lines, const TranslateFunction& tr);

// The availability: a row per product with its status (a chosen status keeps its products), and
// the three status counts over every product read.
ReportModel stockAvailabilityModel(const std::vector<StockAvailabilityRow>& rows, std::optional<StockStatus> status,
                                   const InventoryProductColumns& columns, const TranslateFunction& tr);
// A row per stocked product with its total at purchase price and a column per shown warehouse.
ReportModel stockByWarehouseModel(const StockByWarehouseReport& report, const InventoryProductColumns& columns,
                                  const TranslateFunction& tr);
// A row per product by category, the value at purchase price, the totals row and its tile.
ReportModel stockByCategoryModel(const StockByCategoryReport& report, const InventoryProductColumns& columns,
                                 const TranslateFunction& tr);
// A row per adjustment line with before, after and difference, and the count of each kind.
ReportModel stockAdjustmentModel(const std::vector<StockAdjustmentLine>& lines, const InventoryProductColumns& columns,
                                 const TranslateFunction& tr);
// The low products per warehouse and their count.
ReportModel lowStockModel(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& columns,
                          const TranslateFunction& tr);
// The empty products per warehouse with their last purchase and sale, and their count.
ReportModel outOfStockModel(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& columns,
                            const TranslateFunction& tr);

// Every inventory tab in tab order; the batch and
// expiry tabs come whatever the switches say (see presentInventoryTabs).
QList<ReportTabSpec> inventoryReportTabs(const InventoryReportSwitches& switches);
// The tabs the switches show now: the twelve fixed ones, then batch-wise with use_batch, then
// near-expiry and expired with use_expiry.
QList<ReportTabSpec> presentInventoryTabs(const QList<ReportTabSpec>& tabs, const InventoryReportSwitches& switches);
// The screen: its title, its icon, the present tabs and the lookups.
ReportScreenSpec inventoryReportsScreenSpec(const InventoryReportSwitches& switches);

// Products idle since the cutoff: a row each with its stock at purchase price, the day of its
// last sale or production ("never" without one) and the whole days since then, counted to now.
ReportModel slowMovingModel(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& columns,
                            const TranslateFunction& tr);
// The same read a page at a time: the columns, tiles and count, then the rows of one page.
ReportModel slowMovingHead(const IdleStockTotals& totals, const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> slowMovingRows(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& columns,
                                const TranslateFunction& tr);
// The most sold products ranked, with the daily average over the day count.
ReportModel fastMovingModel(const std::vector<FastMovingRow>& rows, int dayCount, const InventoryProductColumns& columns,
                            const TranslateFunction& tr);
// Per product and warehouse, stock with no sale or production (or creation) since the cutoff.
ReportModel nonMovingModel(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& columns,
                           const TranslateFunction& tr);
ReportModel nonMovingHead(const IdleStockTotals& totals, const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> nonMovingRows(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& columns);
// A row per batch on hand, numbered, with the totals row and two tiles.
ReportModel batchWiseModel(const std::vector<BatchStockRow>& rows, const TranslateFunction& tr);
// The batch-wise list read a page at a time: its columns, totals and count, then its rows.
ReportModel batchWiseHead(const BatchStockTotals& totals, const TranslateFunction& tr);
QList<ReportRow> batchWiseRows(const std::vector<BatchStockRow>& rows, const TranslateFunction& tr);
// The lots within their window and not expired, soonest first.
ReportModel nearExpiryModel(std::vector<ExpiryRow> rows, const InventoryProductColumns& columns, const TranslateFunction& tr);
// The lots past their expiry day, longest expired first.
ReportModel expiredStockModel(std::vector<ExpiryRow> rows, const InventoryProductColumns& columns, const TranslateFunction& tr);

// The expiry tabs' lots, read once for a tenant, filter and day and handed to both tabs; a
// write to the file since makes them read again. Safe to use from any thread.
class ExpiryRowsCache {
public:
    ExpiryRowsCache();
    ~ExpiryRowsCache();
    ExpiryRowsCache(const ExpiryRowsCache&) = delete;
    ExpiryRowsCache& operator=(const ExpiryRowsCache&) = delete;

    std::vector<ExpiryRow> rows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter, const QDate& today);

private:
    struct Held;
    std::unique_ptr<Held> m_held;
};

// The page a table asks for, as the stock lists read it: the sorted column's label found among
// the label keys (translated by tr) or the warehouses' names.
InventoryPage inventoryPageOf(const ReportPageRequest& request, const QStringList& sortKeys, const TranslateFunction& tr,
                              const std::vector<StockBalanceWarehouse>& warehouses = {});

// The paged stock lists: each head gives the columns, tiles, totals and the number of rows of the
// whole list, without rows; each rows function gives the cells of one page read.
ReportModel stockAvailabilityHead(const StockStatusCounts& counts, std::optional<StockStatus> status,
                                  const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> stockAvailabilityRows(const std::vector<StockAvailabilityRow>& rows, const InventoryProductColumns& columns,
                                       const TranslateFunction& tr);
ReportModel stockByWarehouseHead(const StockByWarehouseReport& head, int rowCount, const InventoryProductColumns& columns,
                                 const TranslateFunction& tr);
QList<ReportRow> stockByWarehouseRows(const StockByWarehouseReport& report, const InventoryProductColumns& columns);
ReportModel stockByCategoryHead(const StockByCategoryTotals& totals, const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> stockByCategoryRows(const StockByCategoryReport& report, const InventoryProductColumns& columns);
ReportModel lowStockHead(int rowCount, const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> lowStockRows(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& columns);
ReportModel outOfStockHead(int rowCount, const InventoryProductColumns& columns, const TranslateFunction& tr);
QList<ReportRow> outOfStockRows(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& columns);
ReportModel stockBalanceHead(const StockBalanceReport& head, const StockBalanceTotals& totals, const InventoryProductColumns& columns,
                             const TranslateFunction& tr);
QList<ReportRow> stockBalanceRows(const StockBalanceReport& report, const InventoryProductColumns& columns, const TranslateFunction& tr);
