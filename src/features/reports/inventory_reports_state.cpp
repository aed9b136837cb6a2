/*
 * Builds the stock report tabs and the models they show. A paged tab has two halves that must
 * agree: compute counts and sums in the database and makes a head of titles, columns, totals and
 * tiles, while page reads one slice and makes rows in the same column order. The whole-list
 * variants of those reports sum rows already read and join the same head and rows. A tab without a
 * page function puts all its rows into the computed model. Filters come from the chips' ids,
 * optional columns from feature flags read anew for each call.
 */
#include "features/reports/inventory_reports_state.h"

#include "base/reference_labels.h"
#include "database/app_database.h"
#include "domain/reports/report_format.h"
#include "domain/settings/feature_flags.h"
#include "domain/trade/invoice_numbers.h"
#include "features/reports/report_icon_state.h"
#include "ui/state/stock_movement_meta.h"

#include <QMutex>
#include <QTimeZone>
#include <QMutexLocker>

#include <algorithm>

namespace {
namespace inventory_reports_state {

// "#" before a document number; the mark keeps it there in a right-to-left line.
const QString kNumberSign = QStringLiteral(" \u200E#");

// This helper and the three after it give columns of a fixed width, used by the wide tables;
// flexColumn gives a column a share of the free width instead.
ReportColumn column(const QString& label, double width, ReportSortKind sort)
{
    return ReportColumn::fixed(label, width, sort);
}
ReportColumn text(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr(QString::fromLatin1(key)), width, ReportSortKind::Text);
}
// The sort kind matters as much as the width: a quantity sorted as text would put 10 before 9.
ReportColumn number(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr(QString::fromLatin1(key)), width, ReportSortKind::Number);
}
ReportColumn date(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr(QString::fromLatin1(key)), width, ReportSortKind::Date);
}

// Text is the default sort, so a column of figures or dates has to name its kind, or it would be
// sorted by its letters.
ReportColumn flexColumn(const TranslateFunction& tr, const char* key, int flex, ReportSortKind sort = ReportSortKind::Text)
{
    return ReportColumn::flexible(tr(QString::fromLatin1(key)), flex, sort);
}

QString statusKey(StockStatus status)
{
    // Out of stock leaves the switch and takes the return below it, so the function gives a key on
    // every path.
    switch (status) {
    case StockStatus::InStock:
        return QStringLiteral("inStock");
    case StockStatus::LowStock:
        return QStringLiteral("lowStock");
    case StockStatus::OutOfStock:
        break;
    }
    return QStringLiteral("outOfStock");
}

// The code, the name and, while categories are shown, the category: how the stock lists begin.
QList<ReportCell> productCells(const StockProductRow& product, bool category)
{
    // Gives two cells, or three with the category. The head of each list that starts this way must
    // add its category column under the same condition, or all later cells would stand under the
    // wrong heading.
    QList<ReportCell> cells{ReportCell::ofText(product.code), ReportCell::ofText(product.name)};
    if (category)
        cells << ReportCell::ofText(product.category);
    return cells;
}

// A missing date becomes a text cell with a dash.
ReportCell dateOrDash(const std::optional<QDateTime>& date)
{
    return date ? ReportCell::ofDate(*date) : ReportCell::ofText(QStringLiteral("—"));
}

// A paged list's head holding every row, as a tab computed whole shows it.
ReportModel withAllRows(ReportModel head, const QList<ReportRow>& rows)
{
    // The head comes with a paged row count, which would announce rows still to be read. It is
    // cleared because the rows are added right here, each with its key if it has one.
    head.pagedRowCount.reset();
    for (const ReportRow& row : rows)
        head.addRow(row.cells, row.key);
    return head;
}

// A list of one row per product and warehouse: its title, columns and count tile.
ReportModel warehouseListHead(const TranslateFunction& tr, const char* title, const QString& pdfFileName, QList<ReportColumn> columns,
                              ReportTile tile, int rowCount)
{
    // The row count goes into the model for paging; the tile arrives ready made, since its label
    // and tone differ between the two lists that use this head.
    ReportModel model;
    model.title = tr(QString::fromLatin1(title));
    model.pdfFileName = pdfFileName;
    model.columns = std::move(columns);
    model.tiles = {std::move(tile)};
    model.pagedRowCount = rowCount;
    return model;
}

// How such a row begins: the product, the warehouse and the quantity there.
QList<ReportCell> warehouseStockCells(const StockLevelRow& row, bool category)
{
    // Each of the two lists adds its own last cells after these. The quantity is the stock in that
    // one warehouse, as it was read.
    return productCells(row.product, category) << ReportCell::ofText(row.warehouse) << ReportCell::ofQty(row.quantity);
}

// The sortable columns of the paged lists, by their label keys.
const QStringList kAvailabilitySortKeys{QStringLiteral("itemCode"),       QStringLiteral("itemName"),     QStringLiteral("category"),
                                        QStringLiteral("availableStock"), QStringLiteral("reorderLevel"), QStringLiteral("stockStatus")};
// These repeat the label keys of stockBalanceHead, because inventoryPageOf finds the sorted column
// by translating each key and comparing it with the heading. A column that is missing here leaves
// the page without a sort key. The warehouse columns are not listed: their headings are data and
// are matched separately.
const QStringList kStockBalanceSortKeys{
    QStringLiteral("itemCode"),         QStringLiteral("itemName"),        QStringLiteral("category"),
    QStringLiteral("brand"),            QStringLiteral("unit"),            QStringLiteral("openingQuantity"),
    QStringLiteral("stockInQuantity"),  QStringLiteral("stockOutQuantity"), QStringLiteral("damage"),
    QStringLiteral("adjustmentQuantity"), QStringLiteral("otherMovements"), QStringLiteral("closingQuantity"),
    QStringLiteral("unitCost"),         QStringLiteral("totalStockValue")};
// As with the stock balance, the columns for single warehouses are absent here and are matched by
// the warehouse's name.
const QStringList kByWarehouseSortKeys{QStringLiteral("itemCode"), QStringLiteral("itemName"),          QStringLiteral("category"),
                                       QStringLiteral("unit"),     QStringLiteral("cost"),              QStringLiteral("availableQuantity"),
                                       QStringLiteral("stockValue")};
// Hidden columns may stay in such a list: a heading that is not shown cannot be the sorted one.
const QStringList kByCategorySortKeys{QStringLiteral("category"), QStringLiteral("itemCode"), QStringLiteral("itemName"),
                                      QStringLiteral("unit"),     QStringLiteral("quantity"), QStringLiteral("unitCost"),
                                      QStringLiteral("totalValue")};
const QStringList kLowStockSortKeys{QStringLiteral("itemCode"),  QStringLiteral("itemName"),        QStringLiteral("category"),
                                    QStringLiteral("warehouse"), QStringLiteral("currentQuantity"), QStringLiteral("reorderLevel")};
const QStringList kOutOfStockSortKeys{QStringLiteral("itemCode"),        QStringLiteral("itemName"),         QStringLiteral("category"),
                                      QStringLiteral("warehouse"),       QStringLiteral("currentQuantity"), QStringLiteral("lastPurchaseDate"),
                                      QStringLiteral("lastSalesDate")};

// The cost and stock value columns are sortable by key as well, so the page query has to know each
// of these keys, also those of derived figures.
const QStringList kSlowMovingSortKeys{QStringLiteral("itemCode"),     QStringLiteral("itemName"),
                                      QStringLiteral("category"),     QStringLiteral("currentStock"),
                                      QStringLiteral("cost"),         QStringLiteral("lastMovementDate"),
                                      QStringLiteral("daysWithoutMovement"), QStringLiteral("stockValue")};
const QStringList kNonMovingSortKeys{QStringLiteral("itemCode"),        QStringLiteral("itemName"),   QStringLiteral("category"),
                                     QStringLiteral("warehouse"),       QStringLiteral("currentQuantity"),
                                     QStringLiteral("stockValue"),      QStringLiteral("lastTransactionDate"),
                                     QStringLiteral("daysInactive")};

// The serial number can be sorted here because it is a value of the row, read together with it,
// and not a counter of the page.
const QStringList kBatchWiseSortKeys{QStringLiteral("srNo"), QStringLiteral("batchNumber"), QStringLiteral("expiryDate"),
                                     QStringLiteral("availableQuantity"), QStringLiteral("availableQuantityValue")};

// The position carries the meaning: 0 is in stock, 1 low, 2 out of stock. The status chip and
// stockStatusChoice both go by it, so the order must not change on one side alone.
const QString kStatusValues[] = {QStringLiteral("in_stock"), QStringLiteral("low_stock"), QStringLiteral("out_of_stock")};

// A closed box, the inventory reports' mark.
QIcon boxIcon()
{
    // The lid is a closed outline of five points, the last equal to the first. The sides start and
    // end at its left and right corners, and the last line is the front edge from (6.5, 6.5) down
    // to (6.5, 12).
    return reportLineIcon([](QPainter& p) {
        const QPointF lid[] = {{1.5, 4}, {6.5, 1.5}, {11.5, 4}, {6.5, 6.5}, {1.5, 4}};
        p.drawPolyline(lid, 5);
        const QPointF sides[] = {{1.5, 4}, {1.5, 9.5}, {6.5, 12}, {11.5, 9.5}, {11.5, 4}};
        p.drawPolyline(sides, 5);
        p.drawLine(QPointF(6.5, 6.5), QPointF(6.5, 12));
    });
}

} // namespace inventory_reports_state
} // namespace

// Decides which optional columns the lists show. The category is judged by another test than the
// other three, so the pairing of flag and test has to be kept when a column is added.
InventoryProductColumns loadInventoryProductColumns(AppDatabase& db)
{
    const FeatureFlagMap flags = loadFeatureFlagRows(db);
    InventoryProductColumns columns;
    columns.category = settingIsNotOff(flags, QStringLiteral("show_category"));
    columns.brand = settingIsOn(flags, QStringLiteral("show_brand"));
    columns.manufacturer = settingIsOn(flags, QStringLiteral("show_manufacturer"));
    columns.batch = settingIsOn(flags, QStringLiteral("use_batch"));
    return columns;
}

// Reads the lists the chips offer. Warehouses are given without a condition, products unless
// deleted, the other master data only while active.
ReportLookups loadInventoryReportLookups(AppDatabase& db, const ReportParams& params)
{
    const SqlArgs tenant{params.tenant};
    ReportLookups lookups;
    // The name is the key under which a chip finds its list, as given in the third argument of the
    // chips in inventoryReportTabs. Each query must select id and name in that order and take the
    // tenant as its single parameter.
    const auto read = [&](const char* name, const char* sql) {
        lookups.insert(QString::fromLatin1(name), readReportOptions(db, QString::fromLatin1(sql), tenant));
    };
    read("warehouses", "SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid");
    read("products", "SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid");
    read("categories", "SELECT id, name_en FROM categories WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid");
    read("brands", "SELECT id, name_en FROM brands WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid");
    read("manufacturers", "SELECT id, name_en FROM manufacturers WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid");
    read("units", "SELECT id, name_en FROM units WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid");
    // Suppliers are accounts of type vendor, so their name column and their deletion flag differ
    // from those of the lists above.
    read("suppliers", "SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'vendor' AND is_deleted = 0 ORDER BY rowid");
    return lookups;
}

// Carries over the period and the chips that narrow most stock queries; note that the chip "item"
// fills the product. The supplier, the stock status, the adjustment type and the day counts are
// not part of this filter and are handed to the queries separately.
InventoryReportFilter inventoryReportFilterOf(const ReportParams& params)
{
    InventoryReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.warehouseId = params.choice(QStringLiteral("warehouse"));
    filter.productId = params.choice(QStringLiteral("item"));
    filter.unitId = params.choice(QStringLiteral("unit"));
    filter.categoryId = params.choice(QStringLiteral("category"));
    filter.brandId = params.choice(QStringLiteral("brand"));
    filter.manufacturerId = params.choice(QStringLiteral("manufacturer"));
    filter.movementType = params.choice(QStringLiteral("txnType"));
    return filter;
}

// No choice, or a value that is none of the three, gives no status, which the callers take as
// every status.
std::optional<StockStatus> stockStatusChoice(const ReportParams& params)
{
    using namespace inventory_reports_state;
    const std::optional<QString> value = params.choice(QStringLiteral("stockStatus"));
    if (value == kStatusValues[0])
        return StockStatus::InStock;
    if (value == kStatusValues[1])
        return StockStatus::LowStock;
    if (value == kStatusValues[2])
        return StockStatus::OutOfStock;
    return std::nullopt;
}

// Makes the stock balance without its rows: columns, totals, tiles and the row count. Twelve
// columns are fixed, category and brand come on top when shown, and one more follows for each
// warehouse, so two warehouses with both options on give 16.
ReportModel stockBalanceHead(const StockBalanceReport& head, const StockBalanceTotals& totals, const InventoryProductColumns& shown,
                             const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockBalanceReport"));
    model.pdfFileName = QStringLiteral("Stock_Balance_Report.pdf");
    model.columns = {text(tr, "itemCode", 90), text(tr, "itemName", 150)};
    // Each optional column is added under a condition that returns below for the totals row and
    // again in stockBalanceRows. The three places must keep the same order.
    if (shown.category)
        model.columns << text(tr, "category", 100);
    if (shown.brand)
        model.columns << text(tr, "brand", 100);
    model.columns << text(tr, "unit", 80) << number(tr, "openingQuantity", 100) << number(tr, "stockInQuantity", 100)
                  << number(tr, "stockOutQuantity", 100) << number(tr, "damage", 90) << number(tr, "adjustmentQuantity", 100)
                  << number(tr, "otherMovements", 100) << number(tr, "closingQuantity", 100) << number(tr, "unitCost", 100)
                  << number(tr, "totalStockValue", 110);
    // Warehouse names are the business's own words, not translated.
    for (const StockBalanceWarehouse& warehouse : head.warehouses)
        model.columns << column(warehouse.name, 100, ReportSortKind::Number);
    // Without rows no totals row is set. Otherwise it has one cell for each column: blanks stand
    // under the code, the unit and the unit cost, for which a sum would say nothing.
    if (totals.rows > 0) {
        const ReportCell empty = ReportCell::ofText({});
        QList<ReportCell> cells{empty, ReportCell::ofText(tr(QStringLiteral("total")))};
        if (shown.category)
            cells << empty;
        if (shown.brand)
            cells << empty;
        cells << empty << ReportCell::ofQty(totals.opening) << ReportCell::ofQty(totals.stockIn) << ReportCell::ofQty(totals.stockOut)
              << ReportCell::ofQty(totals.damage) << ReportCell::ofQty(totals.adjustment) << ReportCell::ofQty(totals.otherMovements)
              << ReportCell::ofQty(totals.closing) << empty << ReportCell::ofMoney(totals.value);
        // A warehouse without a sum gets 0, so the totals row is as wide as the columns even when
        // the list of sums is shorter than the list of warehouses.
        for (std::size_t w = 0; w < head.warehouses.size(); ++w)
            cells << ReportCell::ofQty(w < totals.byWarehouse.size() ? totals.byWarehouse[w] : 0.0);
        model.setTotals(std::move(cells));
    }
    using Tone = ReportTile::Tone;
    // The stock by category values at purchase price; this value is the lots' cost.
    model.tiles = {{tr(QStringLiteral("closingQuantity")), ReportCell::ofQty(totals.closing), Tone::Neutral},
                   {tr(QStringLiteral("valueAtLotCost")), ReportCell::ofMoney(totals.value), Tone::Positive}};
    // The count of the filtered products, from which the screen knows how many rows it can ask the
    // page function for.
    model.pagedRowCount = totals.rows;
    return model;
}

// Turns balance lines into rows, in the column order of stockBalanceHead. Quantities are kept in
// the base unit and shown in the display unit, while the stock value is the same in both.
QList<ReportRow> stockBalanceRows(const StockBalanceReport& report, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    const QString noCost = tr(QStringLiteral("noCostLots"));
    QList<ReportRow> rows;
    for (const StockBalanceLine& line : report.lines) {
        // The factor says how many base units one display unit holds. A factor of zero or less is
        // taken as 1, which shows base quantities and avoids a division by zero.
        const double factor = line.product.unitFactor > 0 ? line.product.unitFactor : 1.0;
        QList<ReportCell> cells{ReportCell::ofText(line.product.code), ReportCell::ofText(line.product.name)};
        if (shown.category)
            cells << ReportCell::ofText(line.product.category);
        if (shown.brand)
            cells << ReportCell::ofText(line.product.brand);
        // Quantities are divided by the factor and the cost is multiplied by it, so their product
        // stays the same: 24 base units at 5 with a factor of 12 show as 2 at 60, and both make
        // 120. A line flagged for lots without cost gets a text in place of the average.
        cells << ReportCell::ofText(report.unitName.value_or(line.product.unit)) << ReportCell::ofQty(line.opening / factor)
              << ReportCell::ofQty(line.stockIn / factor) << ReportCell::ofQty(line.stockOut / factor)
              << ReportCell::ofQty(line.damage / factor) << ReportCell::ofQty(line.adjustment / factor)
              << ReportCell::ofQty(line.otherMovements / factor) << ReportCell::ofQty(line.closing / factor)
              << (line.noCostLots ? ReportCell::ofText(noCost) : ReportCell::ofMoney(line.averageCost * factor))
              << ReportCell::ofMoney(line.value);
        // The order of the warehouses is that of the headings. A product that has no entry for a
        // warehouse shows 0 there.
        for (const StockBalanceWarehouse& warehouse : report.warehouses)
            cells << ReportCell::ofQty(line.byWarehouse.value(warehouse.id) / factor);
        // The product id goes along as the row's key, which the other lists here leave empty.
        rows.append({std::move(cells), line.product.id});
    }
    return rows;
}

// The same report from lines that are already in memory: filters them by status, sums what is left
// and joins head and rows. The sums have to follow the same rules as the ones the paged tab gets
// from the database.
ReportModel stockBalanceModel(const StockBalanceReport& report, std::optional<StockStatus> status,
                              const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // Copied for the warehouses and the unit name; the lines are then refilled with the ones that
    // pass.
    StockBalanceReport kept = report;
    kept.lines.clear();
    StockBalanceTotals totals;
    // Sized before the loop, which adds to the sums by position.
    totals.byWarehouse.assign(report.warehouses.size(), 0.0);
    for (const StockBalanceLine& line : report.lines) {
        // The status is judged on base quantities, before the unit factor is applied, because the
        // threshold is compared with the closing stock as it is stored.
        if (status && stockStatusOf(line.closing, line.product.threshold) != *status)
            continue;
        const double factor = line.product.unitFactor > 0 ? line.product.unitFactor : 1.0;
        ++totals.rows;
        totals.opening += line.opening / factor;
        totals.stockIn += line.stockIn / factor;
        totals.stockOut += line.stockOut / factor;
        totals.damage += line.damage / factor;
        totals.adjustment += line.adjustment / factor;
        totals.otherMovements += line.otherMovements / factor;
        totals.closing += line.closing / factor;
        totals.value += line.value;
        // Sums are kept in the order of the warehouses, the order in which the head reads them.
        for (std::size_t w = 0; w < report.warehouses.size(); ++w)
            totals.byWarehouse[w] += line.byWarehouse.value(report.warehouses[w].id) / factor;
        kept.lines.push_back(line);
    }
    // The row count in the head is dropped again by withAllRows, as all rows are in the model.
    return withAllRows(stockBalanceHead(kept, totals, shown, tr), stockBalanceRows(kept, shown, tr));
}

// Counts every row by status but keeps only the rows of the chosen one, so the tiles show the
// whole picture while the list is narrowed. With 10 in stock, 3 low and 2 out, choosing low gives
// tiles of 10, 3 and 2 over a list of 3 rows.
ReportModel stockAvailabilityModel(const std::vector<StockAvailabilityRow>& rows, std::optional<StockStatus> status,
                                   const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    StockStatusCounts counts;
    std::vector<StockAvailabilityRow> kept;
    for (const StockAvailabilityRow& row : rows) {
        const StockStatus rowStatus = stockStatusOf(row.quantity, row.reorderLevel);
        // The conditional picks one of the three counters itself, not a copy of it, and that
        // counter is raised.
        ++(rowStatus == StockStatus::InStock ? counts.inStock : rowStatus == StockStatus::LowStock ? counts.lowStock : counts.outOfStock);
        if (!status || rowStatus == *status)
            kept.push_back(row);
    }
    return withAllRows(stockAvailabilityHead(counts, status, shown, tr), stockAvailabilityRows(kept, shown, tr));
}

ReportModel stockByWarehouseModel(const StockByWarehouseReport& report, const InventoryProductColumns& shown,
                                  const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // The report serves both halves: the head takes its warehouses, the row function its rows.
    return withAllRows(stockByWarehouseHead(report, static_cast<int>(report.rows.size()), shown, tr), stockByWarehouseRows(report, shown));
}

ReportModel stockByCategoryModel(const StockByCategoryReport& report, const InventoryProductColumns& shown,
                                 const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    StockByCategoryTotals totals;
    totals.rows = static_cast<int>(report.rows.size());
    // Base quantity times cost, without the unit factor, as in the value column of
    // stockByCategoryRows; the total therefore equals the sum of the column.
    for (const StockByCategoryRow& row : report.rows)
        totals.value += row.quantity * row.product.cost;
    return withAllRows(stockByCategoryHead(totals, shown, tr), stockByCategoryRows(report, shown));
}

// Builds the adjustment list whole, one row for each adjusted item, and counts recounts and
// damages on the way for the tiles.
ReportModel stockAdjustmentModel(const std::vector<StockAdjustmentLine>& lines, const InventoryProductColumns& shown,
                                 const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockAdjustmentReport"));
    model.pdfFileName = QStringLiteral("Stock_Adjustment_Report.pdf");
    model.columns = {text(tr, "adjustmentNumber", 110), date(tr, "adjustmentDate", 90), text(tr, "itemCode", 90),
                     text(tr, "itemName", 140)};
    // The batch column appears only while batches are in use; the cell in the loop is added under
    // the same condition.
    if (shown.batch)
        model.columns << text(tr, "batchNumber", 120);
    model.columns << text(tr, "warehouse", 110) << number(tr, "systemQuantity", 100) << number(tr, "physicalQuantity", 100)
                  << number(tr, "differenceQuantity", 100) << text(tr, "adjustmentType", 100) << text(tr, "reasonNotes", 120)
                  << text(tr, "approvedBy", 100);
    const QString noBatch = tr(QStringLiteral("noBatch"));
    const QString damage = tr(QStringLiteral("damage"));
    const QString recount = tr(QStringLiteral("adjustmentTypeRecount"));
    int recounts = 0, damages = 0;
    for (const StockAdjustmentLine& line : lines) {
        // One test divides all lines: whatever is not of type damage is shown and counted as a
        // recount.
        const bool isDamage = line.type == u"damage";
        QList<ReportCell> cells{ReportCell::ofText(line.number), ReportCell::ofDate(line.date), ReportCell::ofText(line.code),
                                ReportCell::ofText(line.name)};
        if (shown.batch)
            cells << ReportCell::ofText(line.batches.isEmpty() ? noBatch : line.batches);
        // The line holds the stock before and the change, so the counted quantity is worked out:
        // 10 before and a change of -3 give 7. The difference keeps its sign.
        cells << ReportCell::ofText(line.warehouse) << ReportCell::ofQty(line.before) << ReportCell::ofQty(line.before + line.change)
              << ReportCell::ofQty(line.change)
              << ReportCell::ofText(isDamage ? damage : recount).toned(isDamage ? ReportCellTone::Bad : ReportCellTone::Warning)
              << ReportCell::ofText(line.reason)
              << ReportCell::ofText(line.user);
        model.addRow(std::move(cells));
        // Raises one of the two counters. They count item lines, so an adjustment with three items
        // adds 3.
        ++(isDamage ? damages : recounts);
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{recount, ReportCell::ofNumber(recounts), Tone::Neutral}, {damage, ReportCell::ofNumber(damages), Tone::Negative}};
    return model;
}

ReportModel lowStockModel(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // The number of rows read is at once the tile's figure, as the database count is for the paged
    // tab.
    return withAllRows(lowStockHead(static_cast<int>(rows.size()), shown, tr), lowStockRows(rows, shown));
}

ReportModel outOfStockModel(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    return withAllRows(outOfStockHead(static_cast<int>(rows.size()), shown, tr), outOfStockRows(rows, shown));
}

// The movements of one product with a running balance. It relies on the movements coming in time
// order and on the opening quantity covering all that happened before the first of them.
ReportModel stockLedgerModel(const StockLedger& ledger, bool itemChosen, const InventoryProductColumns& shown,
                             const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockLedgerReport"));
    model.pdfFileName = QStringLiteral("Stock_Ledger_Report.pdf");
    // A ledger mixes no products, so without a chosen item there is only a hint to pick one: the
    // model leaves here with no columns, rows or tiles.
    if (!itemChosen) {
        model.emptyText = tr(QStringLiteral("selectItemToViewLedger"));
        return model;
    }
    // An item was chosen but the ledger has no product for it; this is told apart from a product
    // that merely had no movements.
    if (!ledger.product) {
        model.emptyText = tr(QStringLiteral("noData"));
        return model;
    }
    const bool batch = shown.batch;
    model.columns = {text(tr, "itemCode", 90), text(tr, "itemName", 130), date(tr, "transactionDate", 90),
                     text(tr, "referenceNumber", 140)};
    if (batch)
        model.columns << text(tr, "batchNumber", 120);
    model.columns << text(tr, "warehouse", 110) << text(tr, "transactionType", 100) << number(tr, "openingQuantity", 90)
                  << number(tr, "quantityIn", 90) << number(tr, "quantityOut", 90) << number(tr, "balanceQuantity", 100)
                  << number(tr, "unitCost", 90) << number(tr, "totalValue", 100);
    model.emptyText = tr(QStringLiteral("noStockMovements"));

    const QString noBatch = tr(QStringLiteral("noBatch"));
    // The balance starts at the opening quantity, not at 0. An opening of 10 followed by +5 and -3
    // gives 15 and then 12.
    double balance = ledger.opening, totalIn = 0, totalOut = 0;
    for (const StockLedgerMovement& move : ledger.movements) {
        // The sign of the quantity decides the column: -3 becomes 0 in and 3 out. Both figures are
        // kept positive, so the two tiles can be read as plain sums.
        const double in = move.quantity > 0 ? move.quantity : 0;
        const double out = move.quantity < 0 ? -move.quantity : 0;
        // Changed before the cells are made, so each row shows the balance after its own movement.
        balance += move.quantity;
        QString reference = stockReferenceTypeLabel(move.referenceType);
        // The number the document's list shows; the short id only where there is none.
        if (move.documentNumber && !move.documentNumber->isEmpty())
            reference += kNumberSign + printableInvoiceNumber(*move.documentNumber);
        else if (move.referenceId)
            reference += kNumberSign + move.referenceId->left(8).toUpper();
        QList<ReportCell> cells{ReportCell::ofText(ledger.product->code), ReportCell::ofText(ledger.product->name),
                                ReportCell::ofDate(move.date), ReportCell::ofText(reference)};
        if (batch)
            cells << ReportCell::ofText(move.batch.isEmpty() ? noBatch : move.batch);
        // The opening column repeats the ledger's opening quantity on each row; it is the balance
        // column that moves on.
        cells << ReportCell::ofText(move.warehouse) << ReportCell::ofText(stockMovementTypeMeta(move.type).label)
              << ReportCell::ofQty(ledger.opening) << ReportCell::ofQty(in) << ReportCell::ofQty(out) << ReportCell::ofQty(balance)
              << ReportCell::ofMoney(move.unitCost) << ReportCell::ofMoney(move.unitCost * balance);
        model.addRow(std::move(cells));
        totalIn += in;
        totalOut += out;
    }
    using Tone = ReportTile::Tone;
    // After the loop the balance is the closing stock, equal to opening plus in minus out. Without
    // movements it is the opening quantity.
    model.tiles = {{tr(QStringLiteral("openingQuantity")), ReportCell::ofQty(ledger.opening), Tone::Neutral},
                   {tr(QStringLiteral("quantityIn")), ReportCell::ofQty(totalIn), Tone::Positive},
                   {tr(QStringLiteral("quantityOut")), ReportCell::ofQty(totalOut), Tone::Negative},
                   {tr(QStringLiteral("balanceQuantity")), ReportCell::ofQty(balance), Tone::Positive}};
    return model;
}

// Lists transfers between warehouses, one row for each transferred item. Quantity in and quantity
// out are two columns of one figure, so their totals are equal as well.
ReportModel stockTransferModel(const std::vector<StockTransferLine>& lines, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockTransferReport"));
    model.pdfFileName = QStringLiteral("Stock_Transfer_Report.pdf");
    model.columns = {date(tr, "date", 90),
                     text(tr, "itemCode", 90),
                     text(tr, "itemName", 150),
                     text(tr, "sourceWarehouse", 120),
                     text(tr, "destinationWarehouse", 120),
                     number(tr, "quantityIn", 90),
                     number(tr, "quantityOut", 90),
                     text(tr, "referenceNumber", 110),
                     text(tr, "user", 90)};
    const QString dash = QStringLiteral("—");
    double sum = 0;
    for (const StockTransferLine& line : lines) {
        // The same quantity leaves the source and reaches the destination.
        model.addRow({ReportCell::ofDate(line.date), ReportCell::ofText(line.code), ReportCell::ofText(line.name),
                      ReportCell::ofText(line.fromWarehouse), ReportCell::ofText(line.toWarehouse), ReportCell::ofQty(line.quantity),
                      ReportCell::ofQty(line.quantity), ReportCell::ofText(shortRefCode(line.transferId)), ReportCell::ofText(dash)});
        sum += line.quantity;
    }
    // Nine cells for nine columns, with the word for total under the item name. An empty list gets
    // no totals row.
    if (!lines.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, ReportCell::ofQty(sum),
                         ReportCell::ofQty(sum), empty, empty});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("transfers")), ReportCell::ofNumber(static_cast<double>(lines.size())), Tone::Neutral},
                   {tr(QStringLiteral("totalQuantity")), ReportCell::ofQty(sum), Tone::Positive}};
    return model;
}

// The tabs of idle and fast stock, batches and expiry, on the screen's own chips.
static QList<ReportTabSpec> movementAndLotTabs(const ReportFilterSpec& warehouse, const ReportFilterSpec& item,
                                               const ReportFilterSpec& category, const ReportFilterSpec& brand,
                                               const ReportFilterSpec& manufacturer, const QSet<QString>& productTables);

// Declares the tabs in the order they appear: nine here and the idle, fast, batch and expiry tabs
// after them. All are declared regardless of the switches; presentInventoryTabs takes out those
// that are not in use.
QList<ReportTabSpec> inventoryReportTabs(const InventoryReportSwitches& switches)
{
    using namespace inventory_reports_state;
    // Makes a chip whose options come from a named list of loadInventoryReportLookups. The last
    // argument is a condition for offering the chip, passed on as a function so that it can be
    // asked again later.
    const auto lookup = [](const char* id, const char* label, const char* list, std::function<bool()> offered = {}) {
        return ReportFilterSpec{QString::fromLatin1(id), QString::fromLatin1(label), {}, QString::fromLatin1(list),
                                std::move(offered)};
    };
    const ReportFilterSpec warehouse = lookup("warehouse", "warehouse", "warehouses");
    const ReportFilterSpec item = lookup("item", "item", "products");
    const ReportFilterSpec unit = lookup("unit", "unit", "units");
    const ReportFilterSpec category = lookup("category", "category", "categories", switches.showCategory);
    const ReportFilterSpec brand = lookup("brand", "brand", "brands", switches.showBrand);
    const ReportFilterSpec manufacturer = lookup("manufacturer", "company", "manufacturers", switches.showManufacturer);
    // This chip has fixed options instead of a list: label key first, then the value that
    // stockStatusChoice recognises.
    const ReportFilterSpec status{QStringLiteral("stockStatus"),
                                  QStringLiteral("stockStatus"),
                                  {{QStringLiteral("inStock"), kStatusValues[0]},
                                   {QStringLiteral("lowStock"), kStatusValues[1]},
                                   {QStringLiteral("outOfStock"), kStatusValues[2]}},
                                  {},
                                  {}};
    // The type is both the value to filter by and the end of the label key, so a type added here
    // needs a translation under "stockMovement_" and its name.
    QList<ReportFilterOption> types;
    for (const char* type : {"purchase", "sale", "production", "adjustment", "damage", "transfer_in", "transfer_out", "opening"})
        types.append({QStringLiteral("stockMovement_") + QString::fromLatin1(type), QString::fromLatin1(type)});
    const ReportFilterSpec txnType{QStringLiteral("txnType"), QStringLiteral("transactionType"), types, {}, {}};

    // Includes pos_settings, as the tabs that call loadInventoryProductColumns have to follow a
    // change of the shown columns. The transfer and batch tabs do not call it and leave that table
    // out.
    const QSet<QString> productTables{QStringLiteral("products"), QStringLiteral("categories"), QStringLiteral("brands"),
                                      QStringLiteral("units"), QStringLiteral("warehouses"), QStringLiteral("pos_settings")};

    ReportTabSpec balance;
    balance.id = QStringLiteral("stock_balance");
    balance.labelKey = QStringLiteral("stockBalanceReport");
    balance.filters = {warehouse, item, unit, category, brand, manufacturer, status};
    balance.columnsKey = QStringLiteral("rep_cols_inventory_stock_balance");
    // A column is named here by its label key, the same key that stockBalanceHead translates for
    // the heading.
    balance.hiddenByDefault = {QStringLiteral("otherMovements")};
    balance.printsPeriod = false;
    balance.readsEveryRowAtOnce = true;
    balance.tables = productTables + QSet<QString>{QStringLiteral("stock_movements"), QStringLiteral("inventory_lots")};
    // Reads the sums only. The status is passed to the sum and not to the head, since the
    // warehouses and the unit name do not depend on it.
    balance.compute = [](AppDatabase& db, const ReportParams& params) {
        const InventoryReportFilter filter = inventoryReportFilterOf(params);
        return stockBalanceHead(loadStockBalanceHead(db, params.tenant, filter),
                                sumStockBalance(db, params.tenant, filter, stockStatusChoice(params)), loadInventoryProductColumns(db),
                                params.tr);
    };
    // Must narrow by the same filter and status as compute above, or the count would promise rows
    // that the pages do not hold.
    balance.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const InventoryReportFilter filter = inventoryReportFilterOf(params);
        StockBalanceReport report = loadStockBalanceHead(db, params.tenant, filter);
        // The warehouses are loaded before the page because a click on a warehouse heading can
        // only be understood with their names at hand.
        report.lines = loadStockBalancePage(db, params.tenant, filter, stockStatusChoice(params),
                                            inventoryPageOf(request, kStockBalanceSortKeys, params.tr, report.warehouses));
        return stockBalanceRows(report, loadInventoryProductColumns(db), params.tr);
    };

    ReportTabSpec ledger;
    ledger.id = QStringLiteral("stock_ledger");
    ledger.labelKey = QStringLiteral("stockLedgerReport");
    ledger.filters = {item, warehouse, txnType};
    ledger.columnsKey = QStringLiteral("rep_cols_inventory_stock_ledger");
    ledger.emptyKey = QStringLiteral("noStockMovements");
    ledger.tables = {QStringLiteral("products"), QStringLiteral("warehouses"), QStringLiteral("stock_movements"),
                     QStringLiteral("pos_settings")};
    // This tab has no page function: a running balance needs all the movements before a row, so
    // the ledger is built whole.
    ledger.compute = [](AppDatabase& db, const ReportParams& params) {
        const InventoryReportFilter filter = inventoryReportFilterOf(params);
        return stockLedgerModel(loadStockLedger(db, params.tenant, filter), filter.productId.has_value(),
                                loadInventoryProductColumns(db), params.tr);
    };

    ReportTabSpec transfer;
    transfer.id = QStringLiteral("stock_transfer");
    transfer.labelKey = QStringLiteral("stockTransferReport");
    transfer.filters = {warehouse, item, category};
    transfer.columnsKey = QStringLiteral("rep_cols_inventory_stock_transfer");
    transfer.tables = {QStringLiteral("warehouse_transfers"), QStringLiteral("warehouse_transfer_items"), QStringLiteral("products"),
                       QStringLiteral("warehouses")};
    transfer.compute = [](AppDatabase& db, const ReportParams& params) {
        return stockTransferModel(loadStockTransfers(db, params.tenant, inventoryReportFilterOf(params)), params.tr);
    };

    const ReportFilterSpec supplier = lookup("supplier", "supplier", "suppliers");
    // The label speaks of a recount while the stored value is "adjustment"; the query is given the
    // value.
    const ReportFilterSpec adjustmentType{QStringLiteral("adjustmentType"),
                                          QStringLiteral("adjustmentType"),
                                          {{QStringLiteral("adjustmentTypeRecount"), QStringLiteral("adjustment")},
                                           {QStringLiteral("damage"), QStringLiteral("damage")}},
                                          {},
                                          {}};
    const QSet<QString> stockTables = productTables + QSet<QString>{QStringLiteral("product_warehouse_stock")};
    // Fills the fields that the following tabs have in common. Anything special, such as a page
    // function or an empty text, is set on the returned spec afterwards.
    const auto tab = [](const char* id, const char* label, const char* columnsKey, QList<ReportFilterSpec> filters,
                        QSet<QString> tables, std::function<ReportModel(AppDatabase&, const ReportParams&)> compute) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(label);
        spec.columnsKey = QString::fromLatin1(columnsKey);
        spec.filters = std::move(filters);
        spec.tables = std::move(tables);
        spec.compute = std::move(compute);
        return spec;
    };
    // Their period chip is shown as on every stock tab; only the adjustments read it.
    ReportTabSpec availability = tab("stock_availability", "stockAvailabilityReport", "rep_cols_inventory_stock_availability",
                                     {item, category, brand, status}, productTables, [](AppDatabase& db, const ReportParams& params) {
                                         return stockAvailabilityHead(countStockAvailability(db, params.tenant, inventoryReportFilterOf(params)),
                                                                      stockStatusChoice(params), loadInventoryProductColumns(db), params.tr);
                                     });
    // The status reaches the page query, while the count in compute takes none: it needs all three
    // groups for the tiles, and the head picks the right one as row count.
    availability.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const InventoryPage page = inventoryPageOf(request, kAvailabilitySortKeys, params.tr);
        return stockAvailabilityRows(
            loadStockAvailabilityPage(db, params.tenant, inventoryReportFilterOf(params), stockStatusChoice(params), page),
            loadInventoryProductColumns(db), params.tr);
    };
    ReportTabSpec byWarehouse = tab("stock_by_warehouse", "stockByWarehouseReport", "rep_cols_inventory_by_warehouse",
                                    {warehouse, item, unit, category}, stockTables, [](AppDatabase& db, const ReportParams& params) {
                                        const InventoryReportFilter filter = inventoryReportFilterOf(params);
                                        return stockByWarehouseHead(loadStockByWarehouseHead(db, params.tenant, filter),
                                                                    countStockByWarehouse(db, params.tenant, filter),
                                                                    loadInventoryProductColumns(db), params.tr);
                                    });
    // Loads the warehouses again, since compute and page are separate calls and share nothing but
    // their parameters. They are needed both for the sort key and for the cells.
    byWarehouse.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const InventoryReportFilter filter = inventoryReportFilterOf(params);
        StockByWarehouseReport report = loadStockByWarehouseHead(db, params.tenant, filter);
        report.rows = loadStockByWarehousePage(db, params.tenant, filter,
                                               inventoryPageOf(request, kByWarehouseSortKeys, params.tr, report.warehouses));
        return stockByWarehouseRows(report, loadInventoryProductColumns(db));
    };
    ReportTabSpec byCategory = tab("stock_by_category", "stockByCategoryReport", "rep_cols_inventory_by_category",
                                   {category, warehouse, unit}, stockTables, [](AppDatabase& db, const ReportParams& params) {
                                       return stockByCategoryHead(sumStockByCategory(db, params.tenant, inventoryReportFilterOf(params)),
                                                                  loadInventoryProductColumns(db), params.tr);
                                   });
    // The same filter as in the sum above; the page request adds only the slice and the order.
    byCategory.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return stockByCategoryRows(loadStockByCategoryPage(db, params.tenant, inventoryReportFilterOf(params),
                                                           inventoryPageOf(request, kByCategorySortKeys, params.tr)),
                                   loadInventoryProductColumns(db));
    };
    ReportTabSpec adjustments = tab(
        "stock_adjustment", "stockAdjustmentReport", "rep_cols_inventory_stock_adjustment", {warehouse, item, adjustmentType},
        {QStringLiteral("stock_adjustments"), QStringLiteral("stock_adjustment_items"), QStringLiteral("warehouses"),
         QStringLiteral("users"), QStringLiteral("products"), QStringLiteral("stock_movements"), QStringLiteral("pos_settings")},
        [](AppDatabase& db, const ReportParams& params) {
            return stockAdjustmentModel(loadStockAdjustments(db, params.tenant, inventoryReportFilterOf(params),
                                                             params.choice(QStringLiteral("adjustmentType"))),
                                        loadInventoryProductColumns(db), params.tr);
        });
    // The low stock and out of stock tabs also follow the purchase tables, so a new or changed
    // purchase makes both of them stale.
    const QSet<QString> purchaseTables{QStringLiteral("purchase_invoices"), QStringLiteral("purchase_invoice_items")};
    ReportTabSpec low = tab("low_stock", "lowStockReport", "rep_cols_inventory_low_stock", {warehouse, category, supplier, item},
                            stockTables + purchaseTables, [](AppDatabase& db, const ReportParams& params) {
                                return lowStockHead(countLowStock(db, params.tenant, inventoryReportFilterOf(params),
                                                                  params.choice(QStringLiteral("supplier"))),
                                                    loadInventoryProductColumns(db), params.tr);
                            });
    // The supplier is read from the chip here and in compute alike, because the common filter does
    // not carry it. Leaving it out on one side would make count and rows differ.
    low.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return lowStockRows(loadLowStockPage(db, params.tenant, inventoryReportFilterOf(params), params.choice(QStringLiteral("supplier")),
                                             inventoryPageOf(request, kLowStockSortKeys, params.tr)),
                            loadInventoryProductColumns(db));
    };
    low.emptyKey = QStringLiteral("noLowStockItems");
    ReportTabSpec out = tab("out_of_stock", "outOfStockReport", "rep_cols_inventory_out_of_stock", {warehouse, category, supplier},
                            stockTables + purchaseTables
                                + QSet<QString>{QStringLiteral("stock_movements"), QStringLiteral("sales_invoices")},
                            [](AppDatabase& db, const ReportParams& params) {
                                return outOfStockHead(countOutOfStock(db, params.tenant, inventoryReportFilterOf(params),
                                                                      params.choice(QStringLiteral("supplier"))),
                                                      loadInventoryProductColumns(db), params.tr);
                            });
    // Rows carry the dates of the last purchase and the last sale, which is why movements and
    // sales invoices are among this tab's tables.
    out.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return outOfStockRows(loadOutOfStockPage(db, params.tenant, inventoryReportFilterOf(params),
                                                 params.choice(QStringLiteral("supplier")),
                                                 inventoryPageOf(request, kOutOfStockSortKeys, params.tr)),
                              loadInventoryProductColumns(db));
    };
    out.emptyKey = QStringLiteral("noOutOfStockItems");
    // The lists of current stock print no period: the period does not narrow them.
    for (ReportTabSpec* current : {&availability, &byWarehouse, &byCategory, &low, &out})
        current->printsPeriod = false;

    // The specs are copied into the list, so every change to them has to be made above this line.
    return QList<ReportTabSpec>{balance, ledger, transfer, availability, byWarehouse, byCategory, adjustments, low, out}
           + movementAndLotTabs(warehouse, item, category, brand, manufacturer, productTables);
}

QList<ReportTabSpec> presentInventoryTabs(const QList<ReportTabSpec>& tabs, const InventoryReportSwitches& switches)
{
    // A switch that was not supplied counts as off, so a caller that gives no functions gets no
    // batch or expiry tabs. Both are asked once, before the loop, and the result holds for the
    // spec being built.
    const bool batch = switches.useBatch && switches.useBatch();
    const bool expiry = switches.useExpiry && switches.useExpiry();
    QList<ReportTabSpec> present;
    for (const ReportTabSpec& tab : tabs) {
        // Goes by the tab's id; an id renamed in movementAndLotTabs has to be renamed here as
        // well, or the tab would stay on show with batches switched off.
        if (tab.id == u"batch_wise" && !batch)
            continue;
        if ((tab.id == u"near_expiry" || tab.id == u"expired_stock") && !expiry)
            continue;
        present.append(tab);
    }
    return present;
}

ReportScreenSpec inventoryReportsScreenSpec(const InventoryReportSwitches& switches)
{
    using namespace inventory_reports_state;
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("inventoryReports");
    spec.icon = boxIcon();
    // The set of tabs is settled when the spec is built. The chips for category, brand and
    // manufacturer keep their switches as functions.
    spec.tabs = presentInventoryTabs(inventoryReportTabs(switches), switches);
    spec.lookups = &loadInventoryReportLookups;
    // A warehouse or item chosen on one stock tab narrows that tab only: another tab opened
    // later shows all its rows, never an empty list under a filter it does not show.
    spec.choicesPerTab = true;
    return spec;
}

namespace {
namespace inventory_reports_state {

// Whole days of 24 hours from then to now, the part of a day left over dropped.
qint64 wholeDaysBetween(const QDateTime& then, const QDateTime& now)
{
    // A movement 47 hours ago is 1 day old, since 169200 seconds hold one full day of 86400.
    // Calendar days do not matter: yesterday evening to this morning is 0.
    return then.secsTo(now) / 86400;
}

QString unitSuffixed(const QString& quantity, const QString& unit)
{
    // Without a unit nothing is added, so no trailing space is left after the figure.
    return unit.isEmpty() ? quantity : quantity + QLatin1Char(' ') + unit;
}

// A calendar day as a date cell's moment: fixed to UTC, so that tens of thousands of cells need
// no conversion to local time (each one a look at the zone files) and show the same day.
QDateTime dayCellMoment(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// Near-expiry and expired lots alike: the product columns the switches show, then quantity with
// unit, batch, value and expiry day.
ReportModel expiryModel(const std::vector<ExpiryRow>& rows, const InventoryProductColumns& shown, bool withDays,
                        const TranslateFunction& tr)
{
    // The title and the file name are left open for the two callers, which also decide which lots
    // are listed. The flag for the days adds one more column at the end.
    ReportModel model;
    model.columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 3)};
    if (shown.category)
        model.columns << flexColumn(tr, "category", 2);
    if (shown.brand)
        model.columns << flexColumn(tr, "brand", 2);
    if (shown.manufacturer)
        model.columns << flexColumn(tr, "company", 2);
    model.columns << flexColumn(tr, "availableQuantity", 2, ReportSortKind::Number) << flexColumn(tr, "batchNumber", 2)
                  << flexColumn(tr, "availableQuantityValue", 2, ReportSortKind::Number)
                  << flexColumn(tr, "expiryDate", 2, ReportSortKind::Date);
    // This column comes last, so its cell and its blank in the totals row can be added last too.
    if (withDays)
        model.columns << flexColumn(tr, "daysUntilExpiry", 2, ReportSortKind::Number);
    const QString noBatch = tr(QStringLiteral("noBatch"));
    double quantity = 0, value = 0;
    // Stays true while each row has the unit of the first one, which decides whether a summed
    // quantity means anything.
    bool oneUnit = true;
    for (const ExpiryRow& row : rows) {
        QList<ReportCell> cells{ReportCell::ofText(row.code), ReportCell::ofText(row.name)};
        if (shown.category)
            cells << ReportCell::ofText(row.category);
        if (shown.brand)
            cells << ReportCell::ofText(row.brand);
        if (shown.manufacturer)
            cells << ReportCell::ofText(row.manufacturer);
        // The number sorts the column and the text with its unit is shown, so 9 kg comes before 10
        // kg. The expiry goes in as a bare calendar day and must not shift with the time zone.
        cells << ReportCell::ofNumber(row.quantity, unitSuffixed(fmtQty(row.quantity), row.unit))
              << ReportCell::ofText(row.batch.isEmpty() ? noBatch : row.batch) << ReportCell::ofMoney(row.value)
              << ReportCell::ofDate(dayCellMoment(row.expiry));
        if (withDays)
            cells << ReportCell::ofNumber(row.daysLeft, QString::number(row.daysLeft));
        model.addRow(std::move(cells));
        quantity += row.quantity;
        value += row.value;
        oneUnit = oneUnit && row.unit == rows.front().unit;
    }
    // Quantities of different units do not add up: then the lots are counted instead.
    const QString lots = tr(QStringLiteral("lotCount")).replace(QStringLiteral("{count}"), QString::number(rows.size()));
    // Lots of 5 kg and 3 kg give "8 kg"; a lot of 5 kg and one of 3 pieces give a count of 2 lots.
    // The same cell is used in the totals row and in the tile.
    const ReportCell quantityCell = oneUnit && !rows.empty()
                                        ? ReportCell::ofNumber(quantity, unitSuffixed(fmtQty(quantity), rows.front().unit))
                                        : ReportCell::ofNumber(static_cast<double>(rows.size()), lots);
    if (!rows.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        QList<ReportCell> totals{empty, ReportCell::ofText(tr(QStringLiteral("total")))};
        // One blank for each optional column shown, in the order of the headings; only the number
        // of blanks matters, since they are alike.
        for (bool column : {shown.category, shown.brand, shown.manufacturer}) {
            if (column)
                totals << empty;
        }
        totals << quantityCell << empty << ReportCell::ofMoney(value) << empty;
        if (withDays)
            totals << empty;
        model.setTotals(std::move(totals));
    }
    using Tone = ReportTile::Tone;
    // The list without days is the one of expired lots, and its figures are toned as a loss.
    const Tone tone = withDays ? Tone::Neutral : Tone::Negative;
    model.tiles = {{tr(oneUnit ? QStringLiteral("availableQuantity") : QStringLiteral("numberOfLots")), quantityCell, tone},
                   {tr(QStringLiteral("availableQuantityValue")), ReportCell::ofMoney(value), withDays ? Tone::Positive : Tone::Negative}};
    return model;
}

} // namespace inventory_reports_state
} // namespace

// The head for stock without recent movement. The count and the value come ready summed, either
// from the database or from idleTotalsOf.
ReportModel slowMovingHead(const IdleStockTotals& totals, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("slowMovingReport"));
    model.pdfFileName = QStringLiteral("Slow_Moving_Report.pdf");
    model.columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 3)};
    if (shown.category)
        model.columns << flexColumn(tr, "category", 2);
    model.columns << flexColumn(tr, "currentStock", 2, ReportSortKind::Number) << flexColumn(tr, "cost", 2, ReportSortKind::Number)
                  << flexColumn(tr, "lastMovementDate", 2, ReportSortKind::Date)
                  << flexColumn(tr, "daysWithoutMovement", 2, ReportSortKind::Number)
                  << flexColumn(tr, "stockValue", 2, ReportSortKind::Number);
    using Tone = ReportTile::Tone;
    // The tile bears the report's own title as label and shows how many products the list has.
    model.tiles = {{tr(QStringLiteral("slowMovingReport")), ReportCell::ofNumber(totals.rows), Tone::Neutral},
                   {tr(QStringLiteral("stockValue")), ReportCell::ofMoney(totals.value), Tone::Neutral}};
    model.pagedRowCount = totals.rows;
    return model;
}

// The current time is passed in and not read from the clock, so all rows of a page are measured
// against one moment, the one the cutoff was taken from.
QList<ReportRow> slowMovingRows(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& shown,
                                const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    const QString never = tr(QStringLiteral("never"));
    QList<ReportRow> list;
    for (const IdleStockRow& row : rows) {
        QList<ReportCell> cells = productCells(row.product, shown.category);
        cells << ReportCell::ofQty(row.quantity) << ReportCell::ofMoney(row.product.cost);
        // Two cells are added on either path. Without a movement there is no day count to give,
        // and a text and a dash keep the later cells under their headings.
        if (row.lastMovement) {
            const qint64 days = wholeDaysBetween(*row.lastMovement, now);
            cells << ReportCell::ofDate(*row.lastMovement) << ReportCell::ofNumber(static_cast<double>(days), QString::number(days));
        } else {
            cells << ReportCell::ofText(never) << ReportCell::ofText(QStringLiteral("—"));
        }
        // Stock times purchase cost, the figure that idleTotalsOf adds up for the tile.
        cells << ReportCell::ofMoney(row.quantity * row.product.cost);
        list.append({std::move(cells), std::nullopt});
    }
    return list;
}

// The totals of rows read whole, as their list's count and sum give them.
IdleStockTotals idleTotalsOf(const std::vector<IdleStockRow>& rows)
{
    // Used by the slow-moving and the non-moving model alike, as both list the same kind of row.
    // No rows leave the value as the struct starts it.
    IdleStockTotals totals;
    totals.rows = static_cast<int>(rows.size());
    for (const IdleStockRow& row : rows)
        totals.value += row.quantity * row.product.cost;
    return totals;
}

ReportModel slowMovingModel(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& shown,
                            const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // Takes the rows as idle already: no cutoff is applied here, the choice was made when they
    // were read.
    return withAllRows(slowMovingHead(idleTotalsOf(rows), shown, tr), slowMovingRows(rows, now, shown, tr));
}

// Built whole, since the rank of a product is its place in the list. The rows must arrive in the
// order of rank, because nothing is sorted here.
ReportModel fastMovingModel(const std::vector<FastMovingRow>& rows, int dayCount, const InventoryProductColumns& shown,
                            const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("fastMovingReport"));
    model.pdfFileName = QStringLiteral("Fast_Moving_Report.pdf");
    model.columns = {number(tr, "rank", 60), text(tr, "itemCode", 90), text(tr, "itemName", 150)};
    if (shown.category)
        model.columns << text(tr, "category", 100);
    model.columns << number(tr, "quantitySold", 90) << number(tr, "salesAmount", 100) << number(tr, "numberOfTransactions", 100)
                  << number(tr, "averageDailySales", 110) << number(tr, "currentStock", 90);
    // The rank reads as text at the start of the row, so it stays left like the code beside it.
    model.columns.first().numeric = false;
    // Guards the division for the daily average: a period of no days counts as one. With 45 sold
    // in 30 days the average is 1.5.
    const int days = std::max(1, dayCount);
    double quantity = 0, revenue = 0;
    int rank = 0;
    for (const FastMovingRow& row : rows) {
        ++rank;
        QList<ReportCell> cells{ReportCell::ofNumber(rank, QString::number(rank)), ReportCell::ofText(row.product.code),
                                ReportCell::ofText(row.product.name)};
        if (shown.category)
            cells << ReportCell::ofText(row.product.category);
        // The daily average divides by the days of the period, not by the days with sales. The
        // invoice count has its own text so that it appears as a whole number.
        cells << ReportCell::ofQty(row.quantity) << ReportCell::ofMoney(row.revenue)
              << ReportCell::ofNumber(row.invoices, QString::number(row.invoices)) << ReportCell::ofQty(row.quantity / days)
              << ReportCell::ofQty(row.stock);
        model.addRow(std::move(cells));
        quantity += row.quantity;
        revenue += row.revenue;
    }
    using Tone = ReportTile::Tone;
    // Sums over the listed rows only; if the reading was limited, so are these figures.
    model.tiles = {{tr(QStringLiteral("fastMovingReport")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Positive},
                   {tr(QStringLiteral("quantitySold")), ReportCell::ofQty(quantity), Tone::Neutral},
                   {tr(QStringLiteral("salesAmount")), ReportCell::ofMoney(revenue), Tone::Positive}};
    return model;
}

// Differs from the slow-moving head by its warehouse column: a row here is a product in one
// warehouse, and the count tile counts such rows.
ReportModel nonMovingHead(const IdleStockTotals& totals, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("nonMovingReport"));
    model.pdfFileName = QStringLiteral("Non_Moving_Report.pdf");
    model.columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 3)};
    if (shown.category)
        model.columns << flexColumn(tr, "category", 2);
    model.columns << flexColumn(tr, "warehouse", 2) << flexColumn(tr, "currentQuantity", 2, ReportSortKind::Number)
                  << flexColumn(tr, "stockValue", 2, ReportSortKind::Number)
                  << flexColumn(tr, "lastTransactionDate", 2, ReportSortKind::Date)
                  << flexColumn(tr, "daysInactive", 2, ReportSortKind::Number);
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("nonMovingReport")), ReportCell::ofNumber(totals.rows), Tone::Negative},
                   {tr(QStringLiteral("stockValue")), ReportCell::ofMoney(totals.value), Tone::Neutral}};
    model.pagedRowCount = totals.rows;
    return model;
}

// Needs no translation function, because each row ends up with a date: there is no word for never
// in this list.
QList<ReportRow> nonMovingRows(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& shown)
{
    using namespace inventory_reports_state;
    QList<ReportRow> list;
    for (const IdleStockRow& row : rows) {
        // Never sold nor produced: idle since it was made.
        const QDateTime last = row.lastMovement.value_or(row.createdAt);
        // Measured from the date shown in the row, so the date and the number of days always
        // agree.
        const qint64 days = wholeDaysBetween(last, now);
        QList<ReportCell> cells = productCells(row.product, shown.category);
        cells << ReportCell::ofText(row.warehouse) << ReportCell::ofQty(row.quantity)
              << ReportCell::ofMoney(row.quantity * row.product.cost) << ReportCell::ofDate(last)
              << ReportCell::ofNumber(static_cast<double>(days), QString::number(days));
        list.append({std::move(cells), std::nullopt});
    }
    return list;
}

ReportModel nonMovingModel(const std::vector<IdleStockRow>& rows, const QDateTime& now, const InventoryProductColumns& shown,
                           const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // The rows are taken as they are; whether each is idle long enough was settled by the query
    // that read them.
    return withAllRows(nonMovingHead(idleTotalsOf(rows), shown, tr), nonMovingRows(rows, now, shown));
}

// The head of the list of batches. It takes no product columns, as a row stands for a batch and
// names no product.
ReportModel batchWiseHead(const BatchStockTotals& totals, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("batchWiseItemReport"));
    model.pdfFileName = QStringLiteral("Batch_Wise_Item_Report.pdf");
    model.columns = {flexColumn(tr, "srNo", 1), flexColumn(tr, "batchNumber", 3), flexColumn(tr, "expiryDate", 2, ReportSortKind::Date),
                     flexColumn(tr, "availableQuantity", 2, ReportSortKind::Number),
                     flexColumn(tr, "availableQuantityValue", 2, ReportSortKind::Number)};
    // The place reads as text at the start of the row but sorts as the number it is (10 after 9).
    model.columns.first().sortKind = ReportSortKind::Number;
    // Blanks stand under the serial number and the expiry date. The quantity is summed over all
    // batches that pass the filter, not over the page.
    if (totals.rows > 0) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, ReportCell::ofQty(totals.quantity),
                         ReportCell::ofMoney(totals.value)});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("availableQuantity")), ReportCell::ofQty(totals.quantity), Tone::Neutral},
                   {tr(QStringLiteral("availableQuantityValue")), ReportCell::ofMoney(totals.value), Tone::Positive}};
    model.pagedRowCount = totals.rows;
    return model;
}

// The serial number is read with the row and not counted from an offset, so this function needs no
// page position. A row without a batch shows the translated text, one without an expiry date a
// dash.
QList<ReportRow> batchWiseRows(const std::vector<BatchStockRow>& rows, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    const QString noBatch = tr(QStringLiteral("noBatch"));
    QList<ReportRow> list;
    for (const BatchStockRow& row : rows)
        list.append({{ReportCell::ofNumber(row.place, QString::number(row.place)),
                      ReportCell::ofText(row.batch.isEmpty() ? noBatch : row.batch), dateOrDash(row.expiry), ReportCell::ofQty(row.quantity),
                      ReportCell::ofMoney(row.value)},
                     std::nullopt});
    return list;
}

ReportModel batchWiseModel(const std::vector<BatchStockRow>& rows, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // Repeats in memory what sumBatchWiseStock delivers for the paged tab.
    BatchStockTotals totals;
    totals.rows = static_cast<int>(rows.size());
    for (const BatchStockRow& row : rows) {
        totals.quantity += row.quantity;
        totals.value += row.value;
    }
    return withAllRows(batchWiseHead(totals, tr), batchWiseRows(rows, tr));
}

// Takes its rows by value, because it removes and sorts some of them while the caller's list has
// to stay whole for the other expiry tab.
ReportModel nearExpiryModel(std::vector<ExpiryRow> rows, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    // A lot that expires today has 0 days left and still belongs here; from -1 on it is expired.
    // Lots beyond the alert window are left out as well.
    std::erase_if(rows, [](const ExpiryRow& row) { return row.daysLeft < 0 || !row.inAlertWindow; });
    // The most urgent lots come first. The sort is stable, so lots with the same number of days
    // keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const ExpiryRow& a, const ExpiryRow& b) { return a.daysLeft < b.daysLeft; });
    ReportModel model = expiryModel(rows, shown, true, tr);
    model.title = tr(QStringLiteral("nearExpiryStockReport"));
    model.pdfFileName = QStringLiteral("Near_Expiry_Stock_Report.pdf");
    return model;
}

// The counterpart of nearExpiryModel over the same rows. The two tests on daysLeft exclude each
// other, so no lot appears in both reports.
ReportModel expiredStockModel(std::vector<ExpiryRow> rows, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    std::erase_if(rows, [](const ExpiryRow& row) { return row.daysLeft >= 0; });
    // The lot that expired longest ago comes first: -40 stands before -3.
    std::stable_sort(rows.begin(), rows.end(), [](const ExpiryRow& a, const ExpiryRow& b) { return a.daysLeft < b.daysLeft; });
    ReportModel model = expiryModel(rows, shown, false, tr);
    model.title = tr(QStringLiteral("expiredStockReport"));
    model.pdfFileName = QStringLiteral("Expired_Stock_Report.pdf");
    return model;
}

// Holds one result, the latest, with what it was read for and the state of the database at that
// time. The mutex guards the other three fields, so they must be touched only while it is held.
struct ExpiryRowsCache::Held {
    QMutex mutex;
    QString key;
    // What the file had been through when the rows were read: its writes on this connection and
    // the commits of any other.
    QString stamp;
    std::vector<ExpiryRow> rows;
};

ExpiryRowsCache::ExpiryRowsCache()
    : m_held(std::make_unique<Held>())
{
}

// Defined here and not in the class, because the unique_ptr can destroy Held only where that type
// is complete.
ExpiryRowsCache::~ExpiryRowsCache() = default;

// Gives the lots for a filter, from memory if nothing has changed since they were last read. The
// caller gets a copy, which it may sort and shorten without harm to the kept rows.
std::vector<ExpiryRow> ExpiryRowsCache::rows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& filter,
                                             const QDate& today)
{
    // The equals sign tells a chosen value from no choice, even when the chosen value is an empty
    // text.
    const auto part = [](const std::optional<QString>& value) { return value ? QLatin1Char('=') + *value : QString(); };
    // Holds everything the rows depend on: the tenant, the day from which the days left are
    // counted, and the five chips of the expiry tabs. A further filter for these tabs has to be
    // added here, or the rows of another choice would be returned. The separator is a control
    // character, which keeps neighbouring parts apart.
    const QString key = QStringList{tenantId, today.toString(Qt::ISODate), part(filter.productId), part(filter.warehouseId),
                                    part(filter.categoryId), part(filter.brandId), part(filter.manufacturerId)}
                            .join(QLatin1Char('\x1f'));
    QString stamp;
    try {
        // In SQLite total_changes() grows with the writes of this connection, and data_version
        // changes when another connection commits. Only both together notice every change; a stamp
        // looks like "12/3".
        const SqlResult result
            = db.customSelect(QStringLiteral("SELECT total_changes(), (SELECT data_version FROM pragma_data_version())"));
        if (!result.empty())
            stamp = result.rows.front()[0].toText() + QLatin1Char('/') + result.rows.front()[1].toText();
    } catch (const std::exception&) {
        // A connection that cannot tell its writes keeps nothing: each tab reads for itself.
    }
    // Held until the function returns, the reading included. A second tab that asks meanwhile
    // waits and then finds the rows, rather than reading them a second time.
    QMutexLocker lock(&m_held->mutex);
    // An empty stamp never matches, so without a known state of the database the kept rows are not
    // used.
    if (!stamp.isEmpty() && m_held->key == key && m_held->stamp == stamp)
        return m_held->rows;
    // The stamp was taken before this read. A write in between makes the kept stamp older than the
    // rows, which costs one needless read later but never hands out old rows.
    std::vector<ExpiryRow> read = loadExpiryRows(db, tenantId, filter, today);
    // Without a stamp the key is emptied as well, so what is stored below cannot be taken for a
    // valid entry.
    m_held->key = stamp.isEmpty() ? QString() : key;
    m_held->stamp = stamp;
    m_held->rows = read;
    return read;
}

static QList<ReportTabSpec> movementAndLotTabs(const ReportFilterSpec& warehouse, const ReportFilterSpec& item,
                                               const ReportFilterSpec& category, const ReportFilterSpec& brand,
                                               const ReportFilterSpec& manufacturer, const QSet<QString>& productTables)
{
    using namespace inventory_reports_state;
    // Makes a chip that takes a number of days instead of an option, with the given default and
    // the unit's label key.
    const auto dayCount = [](const char* id, const char* label, int days) {
        ReportFilterSpec count{QString::fromLatin1(id), QString::fromLatin1(label), {}, {}, {}};
        count.countDefault = days;
        count.countUnitKey = QStringLiteral("days");
        return count;
    };
    // Falls back when nothing was chosen or the text is not a count. The fallback must equal the
    // default of the chip, 60 for slow and 90 for non-moving stock, or the tab would use another
    // number than the chip shows.
    const auto days = [](const ReportParams& params, const char* id, int fallback) {
        const std::optional<int> chosen = parseReportCount(params.choice(QString::fromLatin1(id)).value_or(QString()));
        return chosen.value_or(fallback);
    };
    const auto tab = [](const char* id, const char* label, const char* columnsKey, QList<ReportFilterSpec> filters, QSet<QString> tables,
                        std::function<ReportModel(AppDatabase&, const ReportParams&)> compute) {
        ReportTabSpec spec;
        spec.id = QString::fromLatin1(id);
        spec.labelKey = QString::fromLatin1(label);
        spec.columnsKey = QString::fromLatin1(columnsKey);
        spec.filters = std::move(filters);
        spec.tables = std::move(tables);
        spec.compute = std::move(compute);
        return spec;
    };
    // Cancelling an invoice changes whether its sale counts as movement.
    const QSet<QString> movementTables = productTables
                                         + QSet<QString>{QStringLiteral("stock_movements"), QStringLiteral("sales_invoices"),
                                                         QStringLiteral("product_warehouse_stock")};

    ReportTabSpec slow = tab("slow_moving", "slowMovingReport", "rep_cols_inventory_slow_moving",
                             {warehouse, category, dayCount("slowDays", "daysWithoutMovement", 60)}, movementTables,
                             [days](AppDatabase& db, const ReportParams& params) {
                                 // Stock whose last movement lies before this moment is slow. For
                                 // 60 days that is 5184000 seconds back from the time of the
                                 // request. The product is formed in 64 bits, because in 32 bits
                                 // it would overflow from 24856 days on.
                                 const QDateTime cutoff = params.now.addSecs(-qint64(days(params, "slowDays", 60)) * 86400);
                                 return slowMovingHead(sumSlowMoving(db, params.tenant, inventoryReportFilterOf(params), cutoff),
                                                       loadInventoryProductColumns(db), params.tr);
                             });
    slow.page = [days](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        // Worked out again in the same way as in compute, from the day count and the time in the
        // parameters; with another cutoff the count and the rows would not match.
        const QDateTime cutoff = params.now.addSecs(-qint64(days(params, "slowDays", 60)) * 86400);
        return slowMovingRows(loadSlowMovingPage(db, params.tenant, inventoryReportFilterOf(params), cutoff, params.now,
                                                 inventoryPageOf(request, kSlowMovingSortKeys, params.tr)),
                              params.now, loadInventoryProductColumns(db), params.tr);
    };
    // The only one of these three movement tabs that lists its rows without paging, and the one
    // that reads the chosen period: the period sets both the sales and the days they are averaged
    // over.
    ReportTabSpec fast = tab("fast_moving", "fastMovingReport", "rep_cols_inventory_fast_moving", {warehouse, category},
                             productTables + QSet<QString>{QStringLiteral("sales_invoices"), QStringLiteral("sales_invoice_items")},
                             [](AppDatabase& db, const ReportParams& params) {
                                 return fastMovingModel(loadFastMoving(db, params.tenant, inventoryReportFilterOf(params)),
                                                        fastMovingDayCount(params.from, params.to), loadInventoryProductColumns(db),
                                                        params.tr);
                             });
    fast.emptyKey = QStringLiteral("noData");
    ReportTabSpec non = tab("non_moving", "nonMovingReport", "rep_cols_inventory_non_moving",
                            {warehouse, category, dayCount("nonMovingDays", "inactiveDays", 90)}, movementTables,
                            [days](AppDatabase& db, const ReportParams& params) {
                                // The same reckoning as for slow stock but with the other chip and
                                // its default of 90 days.
                                const QDateTime cutoff = params.now.addSecs(-qint64(days(params, "nonMovingDays", 90)) * 86400);
                                return nonMovingHead(sumNonMoving(db, params.tenant, inventoryReportFilterOf(params), cutoff),
                                                     loadInventoryProductColumns(db), params.tr);
                            });
    non.page = [days](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        const QDateTime cutoff = params.now.addSecs(-qint64(days(params, "nonMovingDays", 90)) * 86400);
        return nonMovingRows(loadNonMovingPage(db, params.tenant, inventoryReportFilterOf(params), cutoff, params.now,
                                               inventoryPageOf(request, kNonMovingSortKeys, params.tr)),
                             params.now, loadInventoryProductColumns(db));
    };

    // The expiry tabs add these to the product tables, while the batch tab gets by with these two.
    const QSet<QString> lotTables{QStringLiteral("inventory_lots"), QStringLiteral("products")};
    ReportTabSpec batch = tab("batch_wise", "batchWiseItemReport", "rep_cols_inventory_batch_wise_v4", {item, warehouse}, lotTables,
                              [](AppDatabase& db, const ReportParams& params) {
                                  return batchWiseHead(sumBatchWiseStock(db, params.tenant, inventoryReportFilterOf(params)), params.tr);
                              });
    // The text shown for an empty batch is handed to the query too, so the query and the row
    // function work with the same word.
    batch.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return batchWiseRows(loadBatchWiseStockPage(db, params.tenant, inventoryReportFilterOf(params),
                                                    inventoryPageOf(request, kBatchWiseSortKeys, params.tr),
                                                    params.tr(QStringLiteral("noBatch"))),
                             params.tr);
    };
    // What is in stock by batch does not depend on the period; the two expiry tabs are marked
    // likewise.
    batch.readsPeriod = false;

    // Both expiry tabs list classes of the same lots: what one read the other takes.
    const auto cache = std::make_shared<ExpiryRowsCache>();
    const QSet<QString> expiryTables = productTables + lotTables + QSet<QString>{QStringLiteral("manufacturers")};
    const QList<ReportFilterSpec> expiryFilters{item, warehouse, category, brand, manufacturer};
    // Each copy of this lambda shares the one cache, which lives as long as a tab holds such a
    // copy. Today is the local calendar day, so a lot expires at local midnight and not at
    // midnight UTC.
    const auto expiryRows = [cache](AppDatabase& db, const ReportParams& params) {
        return cache->rows(db, params.tenant, inventoryReportFilterOf(params), params.now.toLocalTime().date());
    };
    // Takes all lots from the cache and picks its own class from them. Opening the other expiry
    // tab afterwards with the same filter needs no second read of the lots.
    ReportTabSpec near = tab("near_expiry", "nearExpiryStockReport", "rep_cols_inventory_near_expiry_v2", expiryFilters, expiryTables,
                             [expiryRows](AppDatabase& db, const ReportParams& params) {
                                 return nearExpiryModel(expiryRows(db, params), loadInventoryProductColumns(db), params.tr);
                             });
    near.readsPeriod = false;
    ReportTabSpec expired = tab("expired_stock", "expiredStockReport", "rep_cols_inventory_expired_stock_v2", expiryFilters,
                                expiryTables, [expiryRows](AppDatabase& db, const ReportParams& params) {
                                    return expiredStockModel(expiryRows(db, params), loadInventoryProductColumns(db), params.tr);
                                });
    expired.readsPeriod = false;
    // The order in which the tabs appear, after the nine that inventoryReportTabs puts before
    // them.
    return {slow, fast, non, batch, near, expired};
}

// Turns a page request into the terms of the queries. The sorted column arrives as its translated
// heading and leaves as a key that does not depend on the language.
InventoryPage inventoryPageOf(const ReportPageRequest& request, const QStringList& sortKeys, const TranslateFunction& tr,
                              const std::vector<StockBalanceWarehouse>& warehouses)
{
    InventoryPage page;
    page.offset = request.offset;
    page.limit = request.limit;
    page.ascending = request.ascending;
    // Without a sorted column the slice alone is passed on and the sort key keeps its default.
    if (!request.sortLabel)
        return page;
    // The fixed headings are tried before the warehouses, so a warehouse that happens to be named
    // like a column gives way to that column. The first match ends the search.
    for (const QString& key : sortKeys)
        if (tr(key) == *request.sortLabel) {
            page.sortKey = key;
            return page;
        }
    // The prefix keeps a warehouse id apart from the column keys, and the id, not the name, goes
    // to the query. With two warehouses of one name the first is taken.
    for (const StockBalanceWarehouse& warehouse : warehouses)
        if (warehouse.name == *request.sortLabel) {
            page.sortKey = QStringLiteral("warehouse:") + warehouse.id;
            return page;
        }
    // The heading was not recognised: the page is still read, with no sort key set.
    return page;
}

// The three tiles always show all three groups, whatever status is chosen, so the user sees what
// the chip leaves out.
ReportModel stockAvailabilityHead(const StockStatusCounts& counts, std::optional<StockStatus> status,
                                  const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockAvailabilityReport"));
    model.pdfFileName = QStringLiteral("Stock_Availability_Report.pdf");
    model.columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 4)};
    if (shown.category)
        model.columns << flexColumn(tr, "category", 3);
    model.columns << flexColumn(tr, "availableStock", 2, ReportSortKind::Number) << flexColumn(tr, "reorderLevel", 2, ReportSortKind::Number)
                  << flexColumn(tr, "stockStatus", 2);
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("inStock")), ReportCell::ofNumber(counts.inStock), Tone::Positive},
                   {tr(QStringLiteral("lowStock")), ReportCell::ofNumber(counts.lowStock), Tone::Neutral},
                   {tr(QStringLiteral("outOfStock")), ReportCell::ofNumber(counts.outOfStock), Tone::Negative}};
    // With a chosen status only that group's rows are listed. For counts of 10, 3 and 2 the list
    // has 3 rows under low stock and 15 without a choice.
    model.pagedRowCount = status ? counts.of(*status) : counts.inStock + counts.lowStock + counts.outOfStock;
    return model;
}

QList<ReportRow> stockAvailabilityRows(const std::vector<StockAvailabilityRow>& rows, const InventoryProductColumns& shown,
                                       const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    QList<ReportRow> list;
    for (const StockAvailabilityRow& row : rows) {
        // Judged from the same two figures the row shows, so text and colour agree with the
        // quantity and the reorder level beside them.
        const StockStatus rowStatus = stockStatusOf(row.quantity, row.reorderLevel);
        const ReportCellTone tone = rowStatus == StockStatus::InStock    ? ReportCellTone::Good
                                    : rowStatus == StockStatus::LowStock ? ReportCellTone::Warning
                                                                         : ReportCellTone::Bad;
        QList<ReportCell> cells = productCells(row.product, shown.category);
        cells << ReportCell::ofQty(row.quantity) << ReportCell::ofQty(row.reorderLevel)
              << ReportCell::ofText(tr(statusKey(rowStatus))).toned(tone);
        list.append({std::move(cells), std::nullopt});
    }
    return list;
}

// Takes only the warehouses from the report, so the paged tab can call it before any row has been
// read. There are no tiles and no totals row here.
ReportModel stockByWarehouseHead(const StockByWarehouseReport& head, int rowCount, const InventoryProductColumns& shown,
                                 const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockByWarehouseReport"));
    model.pdfFileName = QStringLiteral("Stock_By_Warehouse_Report.pdf");
    model.columns = {text(tr, "itemCode", 90), text(tr, "itemName", 150)};
    if (shown.category)
        model.columns << text(tr, "category", 100);
    model.columns << text(tr, "unit", 70) << number(tr, "cost", 90) << number(tr, "availableQuantity", 100)
                  << number(tr, "stockValue", 110);
    // Headings are the plain names, added last; the row function appends one cell for each
    // warehouse in the same order.
    for (const StockBalanceWarehouse& warehouse : head.warehouses)
        model.columns << column(warehouse.name, 100, ReportSortKind::Number);
    model.pagedRowCount = rowCount;
    return model;
}

QList<ReportRow> stockByWarehouseRows(const StockByWarehouseReport& report, const InventoryProductColumns& shown)
{
    using namespace inventory_reports_state;
    QList<ReportRow> list;
    for (const StockByWarehouseRow& row : report.rows) {
        // As in the stock balance, a missing or negative factor counts as 1. With a factor of 12
        // and a cost of 5 the row shows 60 for the unit, and 24 base units appear as 2.
        const double factor = row.product.unitFactor > 0 ? row.product.unitFactor : 1.0;
        QList<ReportCell> cells = productCells(row.product, shown.category);
        // The value is the base quantity at the purchase price, whatever the unit.
        cells << ReportCell::ofText(report.unitName.value_or(row.product.unit)) << ReportCell::ofMoney(row.product.cost * factor)
              << ReportCell::ofQty(row.total / factor) << ReportCell::ofMoney(row.total * row.product.cost);
        // A warehouse that has no entry for the product shows 0, which keeps the row as wide as
        // the headings.
        for (const StockBalanceWarehouse& warehouse : report.warehouses)
            cells << ReportCell::ofQty(row.byWarehouse.value(warehouse.id) / factor);
        list.append({std::move(cells), std::nullopt});
    }
    return list;
}

ReportModel stockByCategoryHead(const StockByCategoryTotals& totals, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("stockByCategoryReport"));
    model.pdfFileName = QStringLiteral("Stock_By_Category_Report.pdf");
    // Here the category leads the row, unlike in the other lists; when it is hidden, the code
    // moves to the front.
    if (shown.category)
        model.columns << flexColumn(tr, "category", 3);
    model.columns << flexColumn(tr, "itemCode", 2) << flexColumn(tr, "itemName", 4) << flexColumn(tr, "unit", 2)
                  << flexColumn(tr, "quantity", 2, ReportSortKind::Number) << flexColumn(tr, "unitCost", 2, ReportSortKind::Number)
                  << flexColumn(tr, "totalValue", 2, ReportSortKind::Number);
    // The word for total stands under the unit. Quantity and unit cost stay blank and only the
    // value is summed.
    if (totals.rows > 0) {
        const ReportCell empty = ReportCell::ofText({});
        QList<ReportCell> cells;
        if (shown.category)
            cells << empty;
        cells << empty << empty << ReportCell::ofText(tr(QStringLiteral("total"))) << empty << empty << ReportCell::ofMoney(totals.value);
        model.setTotals(std::move(cells));
    }
    // The stock balance values at the lots' cost; this value is the purchase price.
    model.tiles = {{tr(QStringLiteral("valueAtPurchasePrice")), ReportCell::ofMoney(totals.value), ReportTile::Tone::Positive}};
    model.pagedRowCount = totals.rows;
    return model;
}

// Builds its first cells itself, since productCells would put the category after the name.
QList<ReportRow> stockByCategoryRows(const StockByCategoryReport& report, const InventoryProductColumns& shown)
{
    QList<ReportRow> list;
    for (const StockByCategoryRow& row : report.rows) {
        // The factor changes the shown quantity and unit cost only. The value is taken from the
        // base figures, so the choice of a unit does not alter it.
        const double factor = row.product.unitFactor > 0 ? row.product.unitFactor : 1.0;
        QList<ReportCell> cells;
        if (shown.category)
            cells << ReportCell::ofText(row.product.category);
        cells << ReportCell::ofText(row.product.code) << ReportCell::ofText(row.product.name)
              << ReportCell::ofText(report.unitName.value_or(row.product.unit)) << ReportCell::ofQty(row.quantity / factor)
              << ReportCell::ofMoney(row.product.cost * factor) << ReportCell::ofMoney(row.quantity * row.product.cost);
        list.append({std::move(cells), std::nullopt});
    }
    return list;
}

// The count is used twice, as the figure of the tile and as the number of rows to page through, so
// the two cannot differ.
ReportModel lowStockHead(int rowCount, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    QList<ReportColumn> columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 4)};
    if (shown.category)
        columns << flexColumn(tr, "category", 3);
    // The reorder level comes last, as lowStockRows appends it after the cells it shares with the
    // out of stock list.
    columns << flexColumn(tr, "warehouse", 3) << flexColumn(tr, "currentQuantity", 2, ReportSortKind::Number)
            << flexColumn(tr, "reorderLevel", 2, ReportSortKind::Number);
    return warehouseListHead(tr, "lowStockReport", QStringLiteral("Low_Stock_Report.pdf"), std::move(columns),
                             {tr(QStringLiteral("lowStock")), ReportCell::ofNumber(rowCount), ReportTile::Tone::Neutral}, rowCount);
}

// Does not check the level again: which rows are low was decided when they were read.
QList<ReportRow> lowStockRows(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& shown)
{
    using namespace inventory_reports_state;
    QList<ReportRow> list;
    for (const StockLevelRow& row : rows)
        list.append({warehouseStockCells(row, shown.category) << ReportCell::ofQty(row.reorderLevel), std::nullopt});
    return list;
}

// The same beginning as the low stock list, followed by two dates in place of the reorder level.
// The tile has the negative tone.
ReportModel outOfStockHead(int rowCount, const InventoryProductColumns& shown, const TranslateFunction& tr)
{
    using namespace inventory_reports_state;
    QList<ReportColumn> columns = {flexColumn(tr, "itemCode", 2), flexColumn(tr, "itemName", 3)};
    if (shown.category)
        columns << flexColumn(tr, "category", 2);
    columns << flexColumn(tr, "warehouse", 2) << flexColumn(tr, "currentQuantity", 2, ReportSortKind::Number)
            << flexColumn(tr, "lastPurchaseDate", 2, ReportSortKind::Date) << flexColumn(tr, "lastSalesDate", 2, ReportSortKind::Date);
    return warehouseListHead(tr, "outOfStockReport", QStringLiteral("Out_Of_Stock_Report.pdf"), std::move(columns),
                             {tr(QStringLiteral("outOfStock")), ReportCell::ofNumber(rowCount), ReportTile::Tone::Negative}, rowCount);
}

// An item never purchased or never sold has no such date and gets a dash in that column. The
// purchase date must come first, as in the headings.
QList<ReportRow> outOfStockRows(const std::vector<StockLevelRow>& rows, const InventoryProductColumns& shown)
{
    using namespace inventory_reports_state;
    QList<ReportRow> list;
    for (const StockLevelRow& row : rows)
        list.append({warehouseStockCells(row, shown.category) << dateOrDash(row.lastPurchase) << dateOrDash(row.lastSale), std::nullopt});
    return list;
}
