#include "domain/reports/inventory_report_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "database/stock_month_totals.h"
#include "domain/reports/expiry_classification.h"
#include "domain/reports/report_format.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <tuple>

namespace {

std::optional<QString> textOrNone(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// The last second of the to day, local time, as every report bounds its end.
std::optional<qint64> lastSecondOf(const std::optional<QDateTime>& to)
{
    if (!to)
        return std::nullopt;
    return QDateTime(to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
}

// The product columns the stock lists share, in this order, and the joins they need.
const QString kProductColumns = QStringLiteral(
    "p.id AS pid, p.sku AS sku, p.barcode AS barcode, p.name_en AS name, COALESCE(c.name_en,'—') AS category, "
    "COALESCE(u.name_en,'—') AS unit, p.purchase_price AS cost, p.unit_id AS cu1, p.unit2_id AS cu2, p.unit2_factor AS cf2, "
    "p.unit3_id AS cu3, p.unit3_factor AS cf3");
const QString kProductJoins
    = QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN units u ON u.id = p.unit_id ");
constexpr std::size_t kProductColumnCount = 12;

StockProductRow productOf(const SqlResult& result, std::size_t index, const std::optional<QString>& unitId)
{
    const auto& row = result.rows[index];
    StockProductRow product;
    product.id = row[0].toText();
    product.code = _itemCode(textOrNone(row[1]), textOrNone(row[2]), product.id);
    product.name = row[3].toText();
    product.category = row[4].toText();
    product.unit = row[5].toText();
    product.cost = row[6].toReal();
    product.unitFactor = reportUnitFactor(ReportSqlRow(result, index), unitId);
    return product;
}

std::optional<QString> activeUnitName(AppDatabase& db, const std::optional<QString>& unitId)
{
    if (!unitId)
        return std::nullopt;
    return textOrNone(
        db.customSelect(QStringLiteral("SELECT name_en FROM units WHERE id = ? AND is_active = 1"), {SqlValue(*unitId)}).scalar());
}

std::vector<StockBalanceWarehouse> shownWarehouses(AppDatabase& db, const QString& tenantId, const std::optional<QString>& warehouseId)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("tenant_id"), tenantId);
    filter.eq(QStringLiteral("id"), warehouseId);
    std::vector<StockBalanceWarehouse> warehouses;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id, name_en FROM warehouses ") + filter.where() + QStringLiteral(" ORDER BY rowid"),
                         filter.variables())
             .rows)
        warehouses.push_back({row[0].toText(), row[1].toText()});
    return warehouses;
}

void supplierClause(ReportSqlFilter& filter, const std::optional<QString>& supplierId)
{
    if (supplierId)
        filter.add(QStringLiteral("p.id IN (SELECT DISTINCT pi.product_id FROM purchase_invoice_items pi "
                                  "JOIN purchase_invoices pu ON pu.id = pi.invoice_id WHERE pu.supplier_id = ?)"),
                   {SqlValue(*supplierId)});
}

// A statement's text and the values bound to its placeholders, in their order.
struct BoundSql {
    QString sql;
    SqlArgs args;

    BoundSql& operator+=(const BoundSql& more)
    {
        sql += more.sql;
        args.insert(args.end(), more.args.begin(), more.args.end());
        return *this;
    }
};

// The joins of the names tables (category c, unit u, warehouse w of the stock record s) that a
// statement's text reads, and only those: a list sorted without them reads its products from
// their report index alone instead of every product's row.
QString namesJoinedFor(const QString& sql)
{
    QString joins;
    if (sql.contains(QLatin1String("c.name_en")))
        joins += QStringLiteral(" LEFT JOIN categories c ON c.id = p.category_id");
    if (sql.contains(QLatin1String("u.name_en")))
        joins += QStringLiteral(" LEFT JOIN units u ON u.id = p.unit_id");
    if (sql.contains(QLatin1String("w.name_en")))
        joins += QStringLiteral(" LEFT JOIN warehouses w ON w.id = s.warehouse_id");
    return joins;
}

const QString kAllStockNames = QStringLiteral(" LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN units u ON u.id = p.unit_id "
                                              "LEFT JOIN warehouses w ON w.id = s.warehouse_id");

// The FROM and WHERE of the stock of each product per warehouse record, or its own quantity
// without one; a chosen warehouse narrows the join, and with narrowWhere also the rows. The names
// tables are joined as names asks (namesJoinedFor, kAllStockNames; none for a count).
BoundSql warehouseStockFrom(const QString& tenantId, const InventoryReportFilter& values, const std::optional<QString>& supplierId,
                            bool narrowWhere, const QString& names, const QString& condition, const SqlArgs& conditionArgs)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.id"), values.productId);
    if (narrowWhere)
        filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
    supplierClause(filter, supplierId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    filter.add(condition, conditionArgs);
    BoundSql from{QStringLiteral(" FROM products p LEFT JOIN product_warehouse_stock s ON s.product_id = p.id"), {}};
    if (values.warehouseId) {
        from.sql += QStringLiteral(" AND s.warehouse_id = ?");
        from.args.push_back(SqlValue(*values.warehouseId));
    }
    from.sql += names;
    from += BoundSql{u' ' + filter.where(), filter.variables()};
    return from;
}

const QString kWarehouseStockColumns
    = QStringLiteral(", COALESCE(w.name_en,'—'), COALESCE(s.quantity, p.quantity), p.low_quantity_threshold");

// The stock of each product per warehouse record, or its own quantity without one; a chosen
// warehouse narrows the join, and with narrowWhere also the rows.
SqlResult warehouseStockRows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                             const std::optional<QString>& supplierId, bool narrowWhere, const QString& extraColumns,
                             const QString& condition, const SqlArgs& conditionArgs)
{
    const BoundSql from = warehouseStockFrom(tenantId, values, supplierId, narrowWhere, kAllStockNames, condition, conditionArgs);
    // Rows of one product follow the warehouses' names, so two runs list them alike.
    return db.customSelect(QStringLiteral("SELECT ") + kProductColumns + kWarehouseStockColumns + extraColumns + from.sql
                               + QStringLiteral(" ORDER BY p.name_en, p.id, w.name_en, s.warehouse_id"),
                           from.args);
}

// The last purchase and the last sale of p, one look-up in the kept dates (a sale of an invoice
// cancelled since is no sale).
const QString kLastPurchaseSql
    = QStringLiteral("(SELECT k.last_purchase FROM product_last_moves k WHERE k.product_id = p.id)");
const QString kLastSaleSql = QStringLiteral("(SELECT k.last_sale FROM product_last_moves k WHERE k.product_id = p.id)");

std::optional<QDateTime> dateOrNone(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(value.toInt());
}

// The products not deleted of the unit and category chosen, and of the item when it narrows.
ReportSqlFilter unitProductFilter(const QString& tenantId, const InventoryReportFilter& values, bool byItem)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    if (byItem)
        filter.eq(QStringLiteral("p.id"), values.productId);
    applyUnitConvFilter(filter, values.unitId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    return filter;
}

ReportSqlFilter availabilityFilter(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.eq(QStringLiteral("p.id"), values.productId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.brand_id"), values.brandId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    return filter;
}

// No unit and no price on the availability: only what it shows is read.
const QString kAvailabilitySelect
    = QStringLiteral("SELECT p.id, p.sku, p.barcode, p.name_en, COALESCE(c.name_en,'—'), p.quantity, p.low_quantity_threshold "
                     "FROM products p LEFT JOIN categories c ON c.id = p.category_id ");

StockAvailabilityRow availabilityRowOf(const std::vector<SqlValue>& row)
{
    StockAvailabilityRow line;
    line.product.id = row[0].toText();
    line.product.code = _itemCode(textOrNone(row[1]), textOrNone(row[2]), line.product.id);
    line.product.name = row[3].toText();
    line.product.category = row[4].toText();
    line.quantity = row[5].toReal();
    line.reorderLevel = row[6].toReal();
    return line;
}

// A low or out-of-stock row of a statement that reads the product and warehouse stock columns,
// then the two dates when it has them.
StockLevelRow warehouseStockRowOf(const SqlResult& result, std::size_t index, bool dates)
{
    const auto& row = result.rows[index];
    StockLevelRow line{productOf(result, index, std::nullopt), row[kProductColumnCount].toText(),
                           row[kProductColumnCount + 1].toReal(), row[kProductColumnCount + 2].toReal(), std::nullopt, std::nullopt};
    if (dates) {
        line.lastPurchase = dateOrNone(row[kProductColumnCount + 3]);
        line.lastSale = dateOrNone(row[kProductColumnCount + 4]);
    }
    return line;
}

// A product read as id, SKU, barcode, name and category, in that order.
StockProductRow codedProductOf(const std::vector<SqlValue>& row)
{
    StockProductRow product;
    product.id = row[0].toText();
    product.code = _itemCode(textOrNone(row[1]), textOrNone(row[2]), product.id);
    product.name = row[3].toText();
    product.category = row[4].toText();
    return product;
}

// More unlisted products than this are summed by the whole grouping instead (their ids are bound).
constexpr qsizetype kUnlistedAtMost = 2000;

// The products a tenant's movements or lots name that no stock list shows (deleted, or of no
// product at all), along the kept holdings' partial index.
QStringList unlistedProducts(AppDatabase& db, const QString& tenantId)
{
    QStringList unlisted;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT product_id FROM stock_product_holdings WHERE tenant_id = ? AND listed = 0"),
                                           {SqlValue(tenantId)})
                               .rows)
        unlisted << row[0].toText();
    return unlisted;
}

// The products the stock balance lists.
ReportSqlFilter balanceProductFilter(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter products;
    products.eq(QStringLiteral("p.tenant_id"), tenantId);
    products.eq(QStringLiteral("p.id"), values.productId);
    applyUnitConvFilter(products, values.unitId);
    products.eq(QStringLiteral("p.category_id"), values.categoryId);
    products.eq(QStringLiteral("p.brand_id"), values.brandId);
    products.eq(QStringLiteral("p.manufacturer_id"), values.manufacturerId);
    products.add(QStringLiteral("p.is_deleted = 0"));
    return products;
}

} // namespace

StockStatus stockStatusOf(double quantity, double reorderLevel)
{
    if (quantity <= kOutOfStockAtMost)
        return StockStatus::OutOfStock;
    return quantity > reorderLevel ? StockStatus::InStock : StockStatus::LowStock;
}

QString _itemCode(const std::optional<QString>& sku, const std::optional<QString>& barcode, const QString& id)
{
    if (sku && !sku->isEmpty())
        return *sku;
    if (barcode && !barcode->isEmpty())
        return *barcode;
    return shortRefCode(id);
}

std::vector<StockBalanceLine> computeStockBalance(const std::vector<StockBalanceProduct>& products,
                                                  const std::vector<StockMovementSums>& movements,
                                                  const QHash<QString, StockLotSums>& lots, bool oneWarehouse)
{
    std::vector<StockBalanceLine> lines;
    lines.reserve(products.size());
    QHash<QString, size_t> lineOf;
    for (const StockBalanceProduct& product : products) {
        lineOf.insert(product.id, lines.size());
        lines.push_back(StockBalanceLine{product});
    }
    for (const StockMovementSums& sums : movements) {
        const auto found = lineOf.constFind(sums.productId);
        if (found == lineOf.constEnd())
            continue;
        StockBalanceLine& line = lines[*found];
        line.opening += sums.before;
        line.closing += sums.before + sums.within;
        if (sums.warehouseId)
            line.byWarehouse[*sums.warehouseId] += sums.before + sums.within;
        // Damage, adjustments and the stock a product starts with have columns of their own.
        // A transfer's two legs cancel over all warehouses, so there it is another movement;
        // into or out of the one warehouse shown it is stock in or out. Every other type
        // (purchases, sales, returns and their cancellations, reversals, a voided transit,
        // production) is in or out by its sign, as the item's ledger reads it.
        const QString& type = sums.type;
        if (type == u"opening")
            line.opening += sums.within;
        else if (type == u"damage" || type == u"production_damage")
            line.damage -= sums.within;
        else if (type == u"adjustment")
            line.adjustment += sums.within;
        else if (!oneWarehouse && (type == u"transfer_in" || type == u"transfer_out"))
            line.otherMovements += sums.within;
        else if (sums.within >= 0)
            line.stockIn += sums.within;
        else
            line.stockOut -= sums.within;
    }
    for (StockBalanceLine& line : lines) {
        // A warehouse whose movements come to nothing holds none of it, as a page reads it.
        for (auto it = line.byWarehouse.begin(); it != line.byWarehouse.end();)
            it = it.value() == 0.0 ? line.byWarehouse.erase(it) : std::next(it);
        const auto lot = lots.constFind(line.product.id);
        if (lot != lots.constEnd() && std::abs(lot->quantity) > 0.0001)
            line.averageCost = lot->value / lot->quantity;
        line.value = line.closing * line.averageCost;
        line.noCostLots = line.closing > kOutOfStockAtMost && line.averageCost == 0.0;
    }
    return lines;
}

std::vector<StockMovementSums> loadStockMovementSums(AppDatabase& db, const QString& tenantId,
                                                     const std::optional<QString>& warehouseId, std::optional<qint64> from,
                                                     std::optional<qint64> lastSecond, const std::optional<QString>& productId)
{
    // Whole months from the kept totals in one grouped statement, split at the start and cut at
    // the end; the part of a month at either end from the movements themselves. A start after
    // the end leaves nothing within.
    if (from && lastSecond && *from > *lastSecond + 1)
        from = *lastSecond + 1;
    const std::optional<StockMonthCut> start = from ? std::optional<StockMonthCut>(stockMonthCut(*from)) : std::nullopt;
    const std::optional<StockMonthCut> end
        = lastSecond ? std::optional<StockMonthCut>(stockMonthCut(*lastSecond + 1)) : std::nullopt;
    SqlArgs args;
    QString before = QStringLiteral("0");
    if (start) {
        before = QStringLiteral("TOTAL(CASE WHEN month < ? THEN qty END)");
        args.push_back(SqlValue(start->cutMonth));
    }
    QString upTo = QStringLiteral("TOTAL(qty)");
    if (end) {
        upTo = QStringLiteral("TOTAL(CASE WHEN month < ? THEN qty END)");
        args.push_back(SqlValue(end->cutMonth));
    }
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("tenant_id"), tenantId);
    kept.eq(QStringLiteral("product_id"), productId);
    kept.eq(QStringLiteral("warehouse_id"), warehouseId);
    if (end)
        kept.add(QStringLiteral("month < ?"), {SqlValue(end->cutMonth)});
    args.insert(args.end(), kept.variables().begin(), kept.variables().end());

    struct Figures {
        double before = 0;
        double upTo = 0;
    };
    using Key = std::tuple<QString, QString, QString>;
    std::map<Key, Figures> groups;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT product_id, warehouse_id, movement_type, ") + before + u',' + upTo
                                               + QStringLiteral(" FROM stock_month_totals ") + kept.where()
                                               + QStringLiteral(" GROUP BY product_id, warehouse_id, movement_type"),
                                           args)
                               .rows) {
        Figures& figures = groups[{row[0].toText(), row[1].toText(), row[2].toText()}];
        figures.before += row[3].toReal();
        figures.upTo += row[4].toReal();
    }
    const auto correct = [&](const StockMonthCut& cut, double Figures::*field) {
        if (cut.rawFrom >= cut.rawUntil)
            return;
        ReportSqlFilter raw;
        raw.eq(QStringLiteral("m.tenant_id"), tenantId);
        raw.eq(QStringLiteral("m.product_id"), productId);
        raw.add(QStringLiteral("m.movement_date >= ?"), {SqlValue(cut.rawFrom)});
        raw.add(QStringLiteral("m.movement_date < ?"), {SqlValue(cut.rawUntil)});
        raw.eq(QStringLiteral("m.warehouse_id"), warehouseId);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT m.product_id, m.warehouse_id, m.movement_type, TOTAL(m.qty_delta) "
                                                              "FROM stock_movements m ")
                                                   + raw.where() + QStringLiteral(" GROUP BY 1, 2, 3"),
                                               raw.variables())
                                   .rows)
            groups[{row[0].toText(), row[1].toText(), row[2].toText()}].*field += cut.sign * row[3].toReal();
    };
    if (start)
        correct(*start, &Figures::before);
    if (end)
        correct(*end, &Figures::upTo);

    std::vector<StockMovementSums> sums;
    sums.reserve(groups.size());
    for (const auto& [key, figures] : groups) {
        const auto& [product, warehouse, type] = key;
        sums.push_back({product, warehouse.isEmpty() ? std::nullopt : std::optional<QString>(warehouse), type, figures.before,
                        figures.upTo - figures.before});
    }
    return sums;
}

StockBalanceReport loadStockBalance(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockBalanceReport report;

    const ReportSqlFilter products = balanceProductFilter(tenantId, values);
    const SqlResult productRows = db.customSelect(
        QStringLiteral("SELECT p.id AS pid, p.sku AS sku, p.barcode AS barcode, p.name_en AS name, "
                       "COALESCE(c.name_en,'—') AS category, COALESCE(b.name_en,'—') AS brand, COALESCE(u.name_en,'—') AS unit, "
                       "p.low_quantity_threshold AS threshold, p.unit_id AS cu1, p.unit2_id AS cu2, p.unit2_factor AS cf2, "
                       "p.unit3_id AS cu3, p.unit3_factor AS cf3 FROM products p LEFT JOIN categories c ON c.id = p.category_id "
                       "LEFT JOIN brands b ON b.id = p.brand_id LEFT JOIN units u ON u.id = p.unit_id ")
            + products.where() + QStringLiteral(" ORDER BY p.name_en, p.id"),
        products.variables());
    std::vector<StockBalanceProduct> list;
    list.reserve(productRows.rows.size());
    for (std::size_t i = 0; i < productRows.rows.size(); ++i) {
        const auto& row = productRows.rows[i];
        StockBalanceProduct product;
        product.id = row[0].toText();
        product.code = _itemCode(textOrNone(row[1]), textOrNone(row[2]), product.id);
        product.name = row[3].toText();
        product.category = row[4].toText();
        product.brand = row[5].toText();
        product.unit = row[6].toText();
        product.threshold = row[7].toReal();
        product.unitFactor = reportUnitFactor(ReportSqlRow(productRows, i), values.unitId);
        list.push_back(std::move(product));
    }

    // One item chosen: its own movements only, not every product's to keep one line.
    const std::vector<StockMovementSums> sums
        = loadStockMovementSums(db, tenantId, values.warehouseId,
                                values.from ? std::optional<qint64>(values.from->toSecsSinceEpoch()) : std::nullopt,
                                lastSecondOf(values.to), values.productId);

    ReportSqlFilter lotFilter;
    lotFilter.eq(QStringLiteral("l.tenant_id"), tenantId);
    lotFilter.eq(QStringLiteral("l.product_id"), values.productId);
    lotFilter.eq(QStringLiteral("l.warehouse_id"), values.warehouseId);
    lotFilter.add(QStringLiteral("l.qty_remaining > 0"));
    QHash<QString, StockLotSums> lots;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT l.product_id, TOTAL(l.qty_remaining), "
                                                          "TOTAL(l.qty_remaining * l.unit_cost) FROM inventory_lots l ")
                                               + lotFilter.where() + QStringLiteral(" GROUP BY l.product_id"),
                                           lotFilter.variables())
                               .rows)
        lots.insert(row[0].toText(), {row[1].toReal(), row[2].toReal()});

    report.lines = computeStockBalance(list, sums, lots, values.warehouseId.has_value());

    report.warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    report.unitName = activeUnitName(db, values.unitId);
    return report;
}

namespace {

// The number of the document a movement refers to, looked up by the reference's kind.
const QString kLedgerDocumentNumber = QStringLiteral(
    "CASE WHEN m.reference_type IN ('sales_invoice', 'sale_edit', 'sale_cancel') THEN (SELECT x.invoice_number FROM sales_invoices x "
    "WHERE x.id = m.reference_id) WHEN m.reference_type IN ('purchase_invoice', 'purchase_edit', 'purchase_delete') THEN "
    "(SELECT x.invoice_number FROM purchase_invoices x WHERE x.id = m.reference_id) WHEN m.reference_type IN ('sales_return', "
    "'sales_return_cancel') THEN (SELECT x.return_no FROM sales_returns x WHERE x.id = m.reference_id) WHEN m.reference_type IN "
    "('purchase_return', 'purchase_return_cancel') THEN (SELECT x.return_no FROM purchase_returns x WHERE x.id = m.reference_id) "
    "WHEN m.reference_type IN ('adjustment', 'stock_adjustment', 'damage') THEN (SELECT x.adjustment_no FROM stock_adjustments x "
    "WHERE x.id = m.reference_id) END");

} // namespace

StockLedger loadStockLedger(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockLedger ledger;
    if (!values.productId)
        return ledger;
    const SqlResult product = db.customSelect(QStringLiteral("SELECT id, sku, barcode, name_en FROM products WHERE id = ?"),
                                              {SqlValue(*values.productId)});
    if (product.rows.empty())
        return ledger;
    const auto& p = product.rows.front();
    ledger.product = StockLedgerProduct{p[0].toText(), _itemCode(textOrNone(p[1]), textOrNone(p[2]), p[0].toText()), p[3].toText()};

    ReportSqlFilter filter;
    filter.eq(QStringLiteral("m.tenant_id"), tenantId);
    filter.eq(QStringLiteral("m.product_id"), values.productId);
    filter.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("m.movement_type"), values.movementType);
    if (values.from) {
        ReportSqlFilter before = filter;
        before.add(QStringLiteral("m.movement_date < ?"), {SqlValue(values.from->toSecsSinceEpoch())});
        ledger.opening = db.customSelect(QStringLiteral("SELECT TOTAL(m.qty_delta) FROM stock_movements m ") + before.where(),
                                         before.variables())
                             .scalar()
                             .toReal();
        filter.add(QStringLiteral("m.movement_date >= ?"), {SqlValue(values.from->toSecsSinceEpoch())});
    }
    if (const std::optional<qint64> toSec = lastSecondOf(values.to))
        filter.add(QStringLiteral("m.movement_date <= ?"), {SqlValue(*toSec)});
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT m.movement_date, m.movement_type, m.qty_delta, m.unit_cost, COALESCE(w.name_en,'—'), "
                       "m.reference_type, m.reference_id, COALESCE(m.batch_number,''), ")
            + kLedgerDocumentNumber
            + QStringLiteral(" FROM stock_movements m LEFT JOIN warehouses w ON w.id = m.warehouse_id ")
            + filter.where() + QStringLiteral(" ORDER BY m.movement_date ASC, m.created_at ASC, m.rowid ASC"),
        filter.variables());
    ledger.movements.reserve(rows.rows.size());
    for (const auto& row : rows.rows)
        ledger.movements.push_back({QDateTime::fromSecsSinceEpoch(row[0].toInt()), row[1].toText(), row[2].toReal(), row[3].toReal(),
                                    row[4].toText(), textOrNone(row[5]), textOrNone(row[6]), row[7].toText(), textOrNone(row[8])});
    return ledger;
}

std::vector<StockTransferLine> loadStockTransfers(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("t.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("t.transfer_date"), values.from, values.to);
    filter.eq(QStringLiteral("i.product_id"), values.productId);
    if (values.warehouseId)
        filter.add(QStringLiteral("(t.from_warehouse_id = ? OR t.to_warehouse_id = ?)"),
                   {SqlValue(*values.warehouseId), SqlValue(*values.warehouseId)});
    if (values.categoryId)
        filter.add(QStringLiteral("i.product_id IN (SELECT id FROM products WHERE category_id = ?)"), {SqlValue(*values.categoryId)});
    filter.add(QStringLiteral("t.status != 'cancelled'"));
    // Lines of one transfer, and transfers of one second, as they were written.
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT t.id, t.transfer_date, i.product_id, p.sku, p.barcode, p.name_en, COALESCE(fw.name_en,'—'), "
                       "COALESCE(tw.name_en,'—'), i.quantity FROM warehouse_transfer_items i "
                       "JOIN warehouse_transfers t ON t.id = i.transfer_id JOIN products p ON p.id = i.product_id "
                       "LEFT JOIN warehouses fw ON fw.id = t.from_warehouse_id LEFT JOIN warehouses tw ON tw.id = t.to_warehouse_id ")
            + filter.where() + QStringLiteral(" ORDER BY t.transfer_date DESC, t.rowid, i.rowid"),
        filter.variables());
    std::vector<StockTransferLine> lines;
    lines.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        const QString productId = row[2].toText();
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), productId,
                         _itemCode(textOrNone(row[3]), textOrNone(row[4]), productId), row[5].toText(), row[6].toText(),
                         row[7].toText(), row[8].toReal()});
    }
    return lines;
}

std::vector<StockAvailabilityRow> loadStockAvailability(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    const ReportSqlFilter filter = availabilityFilter(tenantId, values);
    const SqlResult result = db.customSelect(kAvailabilitySelect + filter.where() + QStringLiteral(" ORDER BY p.name_en, p.id"),
                                             filter.variables());
    std::vector<StockAvailabilityRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows)
        rows.push_back(availabilityRowOf(row));
    return rows;
}

StockByWarehouseReport loadStockByWarehouse(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockByWarehouseReport report;
    const ReportSqlFilter filter = unitProductFilter(tenantId, values, true);
    const SqlResult products = db.customSelect(QStringLiteral("SELECT ") + kProductColumns + QStringLiteral(" FROM products p ")
                                                   + kProductJoins + filter.where() + QStringLiteral(" ORDER BY p.name_en, p.id"),
                                               filter.variables());
    QHash<QString, std::size_t> rowOf;
    for (std::size_t i = 0; i < products.rows.size(); ++i) {
        rowOf.insert(products.rows[i][0].toText(), report.rows.size());
        report.rows.push_back({productOf(products, i, values.unitId), 0, {}});
    }
    // The records of other tenants' products find no row above.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT s.product_id, s.warehouse_id, s.quantity FROM product_warehouse_stock s "
                                                          "WHERE s.quantity <> 0"))
                               .rows) {
        const auto found = rowOf.constFind(row[0].toText());
        if (found == rowOf.constEnd())
            continue;
        StockByWarehouseRow& line = report.rows[*found];
        line.byWarehouse[row[1].toText()] += row[2].toReal();
        line.total += row[2].toReal();
    }
    // Only products holding something somewhere; the stock of every warehouse counts in the
    // total, whichever warehouse's column is shown.
    std::erase_if(report.rows, [](const StockByWarehouseRow& row) { return row.byWarehouse.isEmpty(); });
    report.warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    report.unitName = activeUnitName(db, values.unitId);
    return report;
}

StockByCategoryReport loadStockByCategory(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockByCategoryReport report;
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    applyUnitConvFilter(filter, values.unitId);
    filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT ") + kProductColumns + QStringLiteral(", COALESCE(SUM(s.quantity),0) FROM products p ") + kProductJoins
            + QStringLiteral("LEFT JOIN product_warehouse_stock s ON s.product_id = p.id ") + filter.where()
            + QStringLiteral(" GROUP BY p.id ORDER BY category, p.name_en, p.id"),
        filter.variables());
    report.rows.reserve(result.rows.size());
    for (std::size_t i = 0; i < result.rows.size(); ++i)
        report.rows.push_back({productOf(result, i, values.unitId), result.rows[i][kProductColumnCount].toReal()});
    report.unitName = activeUnitName(db, values.unitId);
    return report;
}

std::vector<StockAdjustmentLine> loadStockAdjustments(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                      const std::optional<QString>& adjustmentType)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("a.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("a.adjustment_date"), values.from, values.to);
    filter.eq(QStringLiteral("a.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("a.adjustment_type"), adjustmentType);
    // Whole adjustments: the other lines of one that holds the item are listed too.
    if (values.productId)
        filter.add(QStringLiteral("a.id IN (SELECT DISTINCT adjustment_id FROM stock_adjustment_items WHERE product_id = ?)"),
                   {SqlValue(*values.productId)});
    filter.add(QStringLiteral("a.status != 'cancelled'"));
    const SqlResult rows = db.customSelect(
        QStringLiteral("SELECT a.id, a.adjustment_no, a.adjustment_date, i.product_id, i.product_name, COALESCE(w.name_en,'—'), "
                       "i.qty_before, i.qty_change, a.adjustment_type, COALESCE(a.reason,'—'), COALESCE(u.name,'—'), "
                       "(SELECT GROUP_CONCAT(DISTINCT m.batch_number) FROM stock_movements m WHERE m.reference_type = 'stock_adjustment' "
                       "AND m.reference_id = a.id AND m.product_id = i.product_id AND m.batch_number IS NOT NULL "
                       "AND m.batch_number <> ''), p.sku, p.barcode "
                       "FROM stock_adjustment_items i JOIN stock_adjustments a ON a.id = i.adjustment_id "
                       "LEFT JOIN warehouses w ON w.id = a.warehouse_id LEFT JOIN users u ON u.id = a.created_by_user_id "
                       "LEFT JOIN products p ON p.id = i.product_id ")
            + filter.where() + QStringLiteral(" ORDER BY a.adjustment_date DESC, a.rowid, i.rowid"),
        filter.variables());
    std::vector<StockAdjustmentLine> lines;
    lines.reserve(rows.rows.size());
    for (const auto& row : rows.rows) {
        const QString productId = row[3].toText();
        lines.push_back({row[0].toText(), row[1].toText(), QDateTime::fromSecsSinceEpoch(row[2].toInt()), productId,
                         _itemCode(textOrNone(row[12]), textOrNone(row[13]), productId), row[4].toText(), row[5].toText(),
                         row[6].toReal(), row[7].toReal(), row[8].toText(), row[9].toText(), row[10].toText(),
                         row[11].isNull() ? QString() : row[11].toText()});
    }
    return lines;
}

std::vector<StockLevelRow> loadLowStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                            const std::optional<QString>& supplierId)
{
    // The range is read in SQL to keep the rows few; stockStatusOf decides.
    const SqlResult result = warehouseStockRows(
        db, tenantId, values, supplierId, true, {},
        QStringLiteral("p.low_quantity_threshold > 0 AND COALESCE(s.quantity, p.quantity) > ? "
                       "AND COALESCE(s.quantity, p.quantity) <= p.low_quantity_threshold"),
        {SqlValue(kOutOfStockAtMost)});
    std::vector<StockLevelRow> rows;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        StockLevelRow line = warehouseStockRowOf(result, i, false);
        if (stockStatusOf(line.quantity, line.reorderLevel) == StockStatus::LowStock)
            rows.push_back(std::move(line));
    }
    return rows;
}

std::vector<StockLevelRow> loadOutOfStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                              const std::optional<QString>& supplierId)
{
    InventoryReportFilter narrowed = values;
    narrowed.productId.reset();
    const QString dates = u',' + kLastPurchaseSql + u',' + kLastSaleSql;
    const SqlResult result = warehouseStockRows(db, tenantId, narrowed, supplierId, false, dates,
                                                QStringLiteral("COALESCE(s.quantity, p.quantity) <= ?"), {SqlValue(kOutOfStockAtMost)});
    std::vector<StockLevelRow> rows;
    for (std::size_t i = 0; i < result.rows.size(); ++i) {
        StockLevelRow line = warehouseStockRowOf(result, i, true);
        if (stockStatusOf(line.quantity, line.reorderLevel) == StockStatus::OutOfStock)
            rows.push_back(std::move(line));
    }
    return rows;
}

int fastMovingDayCount(const std::optional<QDateTime>& from, const std::optional<QDateTime>& to)
{
    if (!from || !to)
        return 30;
    const qint64 days = from->secsTo(*to) / 86400 + 1;
    return static_cast<int>(std::clamp<qint64>(days, 1, 100000));
}

std::vector<ExpiryRow> loadExpiryRows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values, const QDate& today)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("l.tenant_id"), tenantId);
    filter.eq(QStringLiteral("l.product_id"), values.productId);
    filter.eq(QStringLiteral("l.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.brand_id"), values.brandId);
    filter.eq(QStringLiteral("p.manufacturer_id"), values.manufacturerId);
    filter.add(QStringLiteral("p.is_deleted = 0 AND l.qty_remaining > 0 AND COALESCE(l.expiry_date, p.expiry_date) IS NOT NULL"));
    // A window starts at most 31 days a month before its expiry day, so a lot expiring later
    // than that after today is fine and never read; two days more cover the hours a local day
    // can be off. classifyExpiryDay decides for those read.
    const SqlValue midnight(QDateTime(today, QTime(0, 0)).toSecsSinceEpoch());
    filter.add(QStringLiteral("COALESCE(l.expiry_date, p.expiry_date) < ? + "
                              "(MAX(COALESCE(p.expiry_alert_months, 1), 0) * 31 + 2) * 86400"),
               {midnight});
    // The same bound for the widest window of any product, on the lots' own dates: it narrows
    // their index before any product is looked up.
    filter.add(QStringLiteral("(l.expiry_date IS NULL OR l.expiry_date < ? + (MAX(COALESCE((SELECT MAX(COALESCE(expiry_alert_months, 1)) "
                              "FROM products WHERE tenant_id = ?), 0), 0) * 31 + 2) * 86400)"),
               {midnight, SqlValue(tenantId)});
    // The lots that hold stock first, along their own index (it carries all that is read of a
    // lot), then each one's product.
    const ReportLocalDay localDay(std::nullopt, std::nullopt);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT p.id, p.sku, p.barcode, p.name_en, COALESCE(c.name_en,'—'), COALESCE(b.name_en,'—'), "
                       "COALESCE(mf.name_en,'—'), COALESCE(u.name_en,''), COALESCE(l.batch_number,''), l.qty_remaining, l.unit_cost, ")
            + localDay.sql(QStringLiteral("COALESCE(l.expiry_date, p.expiry_date)"))
            + QStringLiteral(", p.expiry_alert_months "
                       "FROM inventory_lots l CROSS JOIN products p ON p.id = l.product_id LEFT JOIN categories c ON c.id = p.category_id "
                       "LEFT JOIN brands b ON b.id = p.brand_id LEFT JOIN manufacturers mf ON mf.id = p.manufacturer_id "
                       "LEFT JOIN units u ON u.id = p.unit_id ")
            + filter.where(),
        filter.variables());
    std::vector<ExpiryRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        const QDate expiry = QDate::fromString(localDay.text(row[11]), Qt::ISODate);
        const std::optional<int> months = row[12].isNull() ? std::nullopt : std::optional<int>(static_cast<int>(row[12].toInt()));
        const ExpiryClassification classified = classifyExpiryDay(months, expiry, today);
        if (!classified.expired() && !classified.nearExpiry())
            continue;
        const double quantity = row[9].toReal();
        rows.push_back({_itemCode(textOrNone(row[1]), textOrNone(row[2]), row[0].toText()), row[3].toText(), row[4].toText(),
                        row[5].toText(), row[6].toText(), row[7].toText(), row[8].toText(), quantity, quantity * row[10].toReal(),
                        expiry, classified.daysLeft, classified.inAlertWindow});
    }
    return rows;
}

namespace {

const QString kItemCodeSql
    = QStringLiteral("COALESCE(NULLIF(p.sku,''), NULLIF(p.barcode,''), upper(substr(replace(p.id,'-',''), -8)))");
const QString kCategorySql = QStringLiteral("COALESCE(c.name_en,'—')");
const QString kUnitSql = QStringLiteral("COALESCE(u.name_en,'—')");
const QString kShelfQuantitySql = QStringLiteral("COALESCE(s.quantity, p.quantity)");

// Base units in one of the chosen unit, as reportUnitFactor reads them.
BoundSql unitFactorSql(const std::optional<QString>& unitId)
{
    if (!unitId)
        return {QStringLiteral("1"), {}};
    const SqlValue unit(*unitId);
    return {QStringLiteral("(CASE WHEN p.unit_id = ? THEN 1 WHEN p.unit2_id = ? AND p.unit2_factor > 0 THEN p.unit2_factor "
                           "WHEN p.unit3_id = ? AND p.unit3_factor > 0 THEN p.unit3_factor ELSE 1 END)"),
            {unit, unit, unit}};
}

BoundSql operator+(BoundSql a, const BoundSql& b)
{
    a += b;
    return a;
}
BoundSql sqlText(const QString& text)
{
    return {text, {}};
}

// A list's sortable columns: label key and what SQL orders it by.
using SortColumns = std::vector<std::pair<QString, BoundSql>>;

// The chosen column first, then the list's own order; then the page's place.
BoundSql pageOrder(const SortColumns& columns, const InventoryPage& page, const QString& ownOrder)
{
    BoundSql order = sqlText(QStringLiteral(" ORDER BY "));
    for (const auto& [key, sql] : columns)
        if (page.sortKey == key) {
            order += sql;
            order.sql += page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ");
            break;
        }
    order.sql += ownOrder + QStringLiteral(" LIMIT ? OFFSET ?");
    order.args.push_back(SqlValue(std::max(0, page.limit)));
    order.args.push_back(SqlValue(std::max(0, page.offset)));
    return order;
}

// "?, ?, ?" and the ids bound to them.
BoundSql idList(const QStringList& ids)
{
    BoundSql list;
    for (const QString& id : ids) {
        list.sql += list.args.empty() ? QStringLiteral("?") : QStringLiteral(", ?");
        list.args.push_back(SqlValue(id));
    }
    return list;
}

// A product's quantity over its stock rows, one warehouse's when given.
BoundSql productQuantitySql(const std::optional<QString>& warehouseId)
{
    BoundSql sql = sqlText(QStringLiteral("(SELECT TOTAL(s.quantity) FROM product_warehouse_stock s WHERE s.product_id = p.id"));
    if (warehouseId) {
        sql.sql += QStringLiteral(" AND s.warehouse_id = ?");
        sql.args.push_back(SqlValue(*warehouseId));
    }
    sql.sql += u')';
    return sql;
}

ReportSqlFilter byWarehouseFilter(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter = unitProductFilter(tenantId, values, true);
    // Only products holding something somewhere, looked up per product as the products are read
    // in name order.
    filter.add(QStringLiteral("(SELECT 1 FROM product_warehouse_stock s WHERE s.product_id = p.id AND s.quantity <> 0 LIMIT 1) IS NOT NULL"));
    return filter;
}

ReportSqlFilter byCategoryFilter(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter = unitProductFilter(tenantId, values, false);
    // With a warehouse only the products with a stock record there.
    if (values.warehouseId)
        filter.add(QStringLiteral("p.id IN (SELECT s.product_id FROM product_warehouse_stock s WHERE s.warehouse_id = ?)"),
                   {SqlValue(*values.warehouseId)});
    return filter;
}

QStringList productIdsOf(const SqlResult& result)
{
    QStringList ids;
    for (const auto& row : result.rows)
        ids << row[0].toText();
    return ids;
}

int countOf(AppDatabase& db, const BoundSql& from)
{
    return static_cast<int>(db.customSelect(QStringLiteral("SELECT COUNT(*)") + from.sql, from.args).scalar().toInt());
}

// A stock record is told apart by its rowid, which its product index carries: a page sorted over
// every record then reads the index alone, not each record's row for its id.
const QString kWarehouseStockOrder = QStringLiteral("p.name_en, p.id, w.name_en, s.warehouse_id, s.rowid");

const BoundSql kLowCondition{QStringLiteral("p.low_quantity_threshold > 0 AND ")
                                 + stockStatusSql(kShelfQuantitySql, QStringLiteral("p.low_quantity_threshold")) + QStringLiteral(" = 1"),
                             {}};
const BoundSql kOutCondition{stockStatusSql(kShelfQuantitySql, QStringLiteral("p.low_quantity_threshold")) + QStringLiteral(" = 2"), {}};

InventoryReportFilter outOfStockFilter(const InventoryReportFilter& values)
{
    // The item chosen on other tabs does not narrow this one.
    InventoryReportFilter narrowed = values;
    narrowed.productId.reset();
    return narrowed;
}

// The columns a low or out-of-stock list sorts by before its own ones.
SortColumns warehouseStockSorts()
{
    return {{QStringLiteral("itemCode"), sqlText(kItemCodeSql)},
            {QStringLiteral("itemName"), sqlText(QStringLiteral("p.name_en"))},
            {QStringLiteral("category"), sqlText(kCategorySql)},
            {QStringLiteral("warehouse"), sqlText(QStringLiteral("COALESCE(w.name_en,'—')"))},
            {QStringLiteral("currentQuantity"), sqlText(kShelfQuantitySql)}};
}

// One page of products: their ids sorted first over the filter alone, then only the page's rows
// read whole, in that order; sorting the whole list carries one id per product, not every column.
SqlResult pageProducts(AppDatabase& db, const ReportSqlFilter& filter, const SortColumns& sorts, const InventoryPage& page,
                       const QString& ownOrder)
{
    const BoundSql order = pageOrder(sorts, page, ownOrder);
    const BoundSql ordered
        = BoundSql{QStringLiteral("SELECT p.id FROM products p") + namesJoinedFor(order.sql) + u' ' + filter.where(), filter.variables()}
          + order;
    QStringList ids;
    for (const auto& row : db.customSelect(ordered.sql, ordered.args).rows)
        ids << row[0].toText();
    if (ids.isEmpty())
        return {};
    const BoundSql whole = sqlText(QStringLiteral("SELECT ") + kProductColumns + QStringLiteral(" FROM products p ") + kProductJoins
                                   + QStringLiteral("WHERE p.id IN ("))
                           + idList(ids) + sqlText(QStringLiteral(")"));
    SqlResult products = db.customSelect(whole.sql, whole.args);
    std::sort(products.rows.begin(), products.rows.end(),
              [&ids](const auto& a, const auto& b) { return ids.indexOf(a[0].toText()) < ids.indexOf(b[0].toText()); });
    return products;
}

// fromWith gives the list's FROM and WHERE with the names tables asked for joined.
// ownOrder and product name the list's own order and the product's id as the FROM has them.
std::vector<StockLevelRow> warehouseStockPage(AppDatabase& db, const std::function<BoundSql(const QString&)>& fromWith,
                                              const SortColumns& sorts, const InventoryPage& page,
                                              const QString& ownOrder = kWarehouseStockOrder, const QString& product = QStringLiteral("p.id"))
{
    // The page's records are found by their ids alone, then read whole: sorting the whole list
    // carries two ids per row instead of every column shown.
    const BoundSql order = pageOrder(sorts, page, ownOrder);
    const BoundSql found = sqlText(QStringLiteral("SELECT ") + product + QStringLiteral(", s.rowid")) + fromWith(namesJoinedFor(order.sql)) + order;
    std::vector<StockLevelRow> rows;
    for (const auto& key : db.customSelect(found.sql, found.args).rows) {
        const SqlResult result = db.customSelect(
            QStringLiteral("SELECT ") + kProductColumns + kWarehouseStockColumns + QStringLiteral(" FROM products p ") + kProductJoins
                + QStringLiteral("LEFT JOIN product_warehouse_stock s ON s.rowid = ?2 LEFT JOIN warehouses w ON w.id = s.warehouse_id "
                                 "WHERE p.id = ?1"),
            {key[0], key[1]});
        if (!result.rows.empty())
            rows.push_back(warehouseStockRowOf(result, 0, false));
    }
    return rows;
}

} // namespace

QString stockStatusSql(const QString& quantity, const QString& reorderLevel)
{
    return QStringLiteral("(CASE WHEN COALESCE(%1, 0) <= %3 THEN 2 WHEN COALESCE(%1, 0) > COALESCE(%2, 0) THEN 0 ELSE 1 END)")
        .arg(quantity, reorderLevel, QString::number(kOutOfStockAtMost, 'g', 17));
}

int StockStatusCounts::of(StockStatus status) const
{
    switch (status) {
    case StockStatus::InStock:
        return inStock;
    case StockStatus::LowStock:
        return lowStock;
    case StockStatus::OutOfStock:
        break;
    }
    return outOfStock;
}

StockStatusCounts countStockAvailability(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    const ReportSqlFilter filter = availabilityFilter(tenantId, values);
    StockStatusCounts counts;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT ")
                                               + stockStatusSql(QStringLiteral("p.quantity"), QStringLiteral("p.low_quantity_threshold"))
                                               + QStringLiteral(", COUNT(*) FROM products p ") + filter.where()
                                               + QStringLiteral(" GROUP BY 1"),
                                           filter.variables())
                               .rows) {
        const int count = static_cast<int>(row[1].toInt());
        switch (row[0].toInt()) {
        case 0:
            counts.inStock = count;
            break;
        case 1:
            counts.lowStock = count;
            break;
        default:
            counts.outOfStock = count;
        }
    }
    return counts;
}

std::vector<StockAvailabilityRow> loadStockAvailabilityPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                            std::optional<StockStatus> status, const InventoryPage& page)
{
    const QString statusSql = stockStatusSql(QStringLiteral("p.quantity"), QStringLiteral("p.low_quantity_threshold"));
    ReportSqlFilter filter = availabilityFilter(tenantId, values);
    if (status)
        filter.add(statusSql + QStringLiteral(" = ?"), {SqlValue(static_cast<int>(*status))});
    const SortColumns sorts{{QStringLiteral("itemCode"), sqlText(kItemCodeSql)},
                            {QStringLiteral("itemName"), sqlText(QStringLiteral("p.name_en"))},
                            {QStringLiteral("category"), sqlText(kCategorySql)},
                            {QStringLiteral("availableStock"), sqlText(QStringLiteral("p.quantity"))},
                            {QStringLiteral("reorderLevel"), sqlText(QStringLiteral("p.low_quantity_threshold"))},
                            {QStringLiteral("stockStatus"), sqlText(statusSql)}};
    const BoundSql statement = BoundSql{kAvailabilitySelect + filter.where(), filter.variables()}
                               + pageOrder(sorts, page, QStringLiteral("p.name_en, p.id"));
    std::vector<StockAvailabilityRow> rows;
    for (const auto& row : db.customSelect(statement.sql, statement.args).rows)
        rows.push_back(availabilityRowOf(row));
    return rows;
}

StockByWarehouseReport loadStockByWarehouseHead(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockByWarehouseReport report;
    report.warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    report.unitName = activeUnitName(db, values.unitId);
    return report;
}

int countStockByWarehouse(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    // Unnarrowed, every listed product holding stock is counted already.
    if (!values.productId && !values.unitId && !values.categoryId)
        return static_cast<int>(
            db.customSelect(QStringLiteral("SELECT IFNULL(SUM(held), 0) FROM stock_out_counts WHERE tenant_id = ?"), {SqlValue(tenantId)})
                .scalar()
                .toInt());
    const ReportSqlFilter filter = byWarehouseFilter(tenantId, values);
    return countOf(db, {QStringLiteral(" FROM products p ") + filter.where(), filter.variables()});
}

std::vector<StockByWarehouseRow> loadStockByWarehousePage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                          const InventoryPage& page)
{
    const ReportSqlFilter filter = byWarehouseFilter(tenantId, values);
    const BoundSql factor = unitFactorSql(values.unitId);
    const BoundSql total = productQuantitySql(std::nullopt);
    SortColumns sorts{{QStringLiteral("itemCode"), sqlText(kItemCodeSql)},
                      {QStringLiteral("itemName"), sqlText(QStringLiteral("p.name_en"))},
                      {QStringLiteral("category"), sqlText(kCategorySql)},
                      {QStringLiteral("unit"), sqlText(kUnitSql)},
                      {QStringLiteral("cost"), sqlText(QStringLiteral("p.purchase_price * ")) + factor},
                      {QStringLiteral("availableQuantity"), total + sqlText(QStringLiteral(" / ")) + factor},
                      {QStringLiteral("stockValue"), total + sqlText(QStringLiteral(" * p.purchase_price"))}};
    const QString warehousePrefix = QStringLiteral("warehouse:");
    if (page.sortKey && page.sortKey->startsWith(warehousePrefix))
        sorts.push_back({*page.sortKey, productQuantitySql(page.sortKey->mid(warehousePrefix.size())) + sqlText(QStringLiteral(" / ")) + factor});
    const SqlResult products = pageProducts(db, filter, sorts, page, QStringLiteral("p.name_en, p.id"));
    std::vector<StockByWarehouseRow> rows;
    QHash<QString, std::size_t> rowOf;
    for (std::size_t i = 0; i < products.rows.size(); ++i) {
        rowOf.insert(products.rows[i][0].toText(), rows.size());
        rows.push_back({productOf(products, i, values.unitId), 0, {}});
    }
    if (rows.empty())
        return rows;
    // The stock of the page's products only.
    const BoundSql ids = idList(productIdsOf(products));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT product_id, warehouse_id, quantity FROM product_warehouse_stock "
                                                          "WHERE quantity <> 0 AND product_id IN (")
                                               + ids.sql + u')',
                                           ids.args)
                               .rows) {
        StockByWarehouseRow& line = rows[rowOf.value(row[0].toText())];
        line.byWarehouse[row[1].toText()] += row[2].toReal();
        line.total += row[2].toReal();
    }
    return rows;
}

StockByCategoryTotals sumStockByCategory(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    const ReportSqlFilter filter = byCategoryFilter(tenantId, values);
    // The value of a row is its base quantity at the purchase price, whatever the unit.
    const BoundSql statement = sqlText(QStringLiteral("SELECT COUNT(*), TOTAL(")) + productQuantitySql(values.warehouseId)
                               + BoundSql{QStringLiteral(" * p.purchase_price) FROM products p ") + filter.where(), filter.variables()};
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    return {static_cast<int>(result.rows.front()[0].toInt()), result.rows.front()[1].toReal()};
}

StockByCategoryReport loadStockByCategoryPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                              const InventoryPage& page)
{
    StockByCategoryReport report;
    report.unitName = activeUnitName(db, values.unitId);
    const ReportSqlFilter filter = byCategoryFilter(tenantId, values);
    const BoundSql factor = unitFactorSql(values.unitId);
    const BoundSql quantity = productQuantitySql(values.warehouseId);
    const SortColumns sorts{{QStringLiteral("category"), sqlText(kCategorySql)},
                            {QStringLiteral("itemCode"), sqlText(kItemCodeSql)},
                            {QStringLiteral("itemName"), sqlText(QStringLiteral("p.name_en"))},
                            {QStringLiteral("unit"), sqlText(kUnitSql)},
                            {QStringLiteral("quantity"), quantity + sqlText(QStringLiteral(" / ")) + factor},
                            {QStringLiteral("unitCost"), sqlText(QStringLiteral("p.purchase_price * ")) + factor},
                            {QStringLiteral("totalValue"), quantity + sqlText(QStringLiteral(" * p.purchase_price"))}};
    // The page's ids first, sorted over the index and the category names alone; then only their
    // rows are read whole.
    const SqlResult products = pageProducts(db, filter, sorts, page, kCategorySql + QStringLiteral(", p.name_en, p.id"));
    if (products.rows.empty())
        return report;
    QHash<QString, double> quantities;
    BoundSql sums = sqlText(QStringLiteral("SELECT s.product_id, TOTAL(s.quantity) FROM product_warehouse_stock s WHERE s.product_id IN ("))
                    + idList(productIdsOf(products)) + sqlText(QStringLiteral(")"));
    if (values.warehouseId)
        sums += BoundSql{QStringLiteral(" AND s.warehouse_id = ?"), {SqlValue(*values.warehouseId)}};
    sums.sql += QStringLiteral(" GROUP BY s.product_id");
    for (const auto& row : db.customSelect(sums.sql, sums.args).rows)
        quantities.insert(row[0].toText(), row[1].toReal());
    for (std::size_t i = 0; i < products.rows.size(); ++i) {
        StockProductRow product = productOf(products, i, values.unitId);
        const double onHand = quantities.value(product.id);
        report.rows.push_back({std::move(product), onHand});
    }
    return report;
}

int countLowStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values, const std::optional<QString>& supplierId)
{
    return countOf(db, warehouseStockFrom(tenantId, values, supplierId, true, {}, kLowCondition.sql, kLowCondition.args));
}

std::vector<StockLevelRow> loadLowStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                const std::optional<QString>& supplierId, const InventoryPage& page)
{
    SortColumns sorts = warehouseStockSorts();
    sorts.push_back({QStringLiteral("reorderLevel"), sqlText(QStringLiteral("p.low_quantity_threshold"))});
    return warehouseStockPage(
        db,
        [&](const QString& names) {
            return warehouseStockFrom(tenantId, values, supplierId, true, names, kLowCondition.sql, kLowCondition.args);
        },
        sorts, page);
}

int countOutOfStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values, const std::optional<QString>& supplierId)
{
    // Unnarrowed, every listed product's empty records are counted already.
    if (!values.categoryId && !values.warehouseId && !supplierId)
        return static_cast<int>(
            db.customSelect(QStringLiteral("SELECT IFNULL(SUM(outs), 0) FROM stock_out_counts WHERE tenant_id = ?"), {SqlValue(tenantId)})
                .scalar()
                .toInt());
    return countOf(db,
                   warehouseStockFrom(tenantId, outOfStockFilter(values), supplierId, false, {}, kOutCondition.sql, kOutCondition.args));
}

std::vector<StockLevelRow> loadOutOfStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                  const std::optional<QString>& supplierId, const InventoryPage& page)
{
    const bool byDate = page.sortKey == u"lastPurchaseDate" || page.sortKey == u"lastSalesDate";
    std::vector<StockLevelRow> rows;
    if (byDate && !values.categoryId && !values.warehouseId && !supplierId) {
        // Unnarrowed and sorted by a date: the products out are walked in that date's order along
        // their kept records (ties by their kept names), and those before the page are passed by
        // their kept count of rows; only the page's products' stock records are read.
        const bool bySale = page.sortKey == u"lastSalesDate";
        const QString date = bySale ? QStringLiteral("r.last_sale") : QStringLiteral("r.last_purchase");
        // Named: both indexes hold the products out, and only the date's own gives its order.
        const QString walked = QStringLiteral(" FROM stock_out_records r INDEXED BY ")
                               + (bySale ? QStringLiteral("idx_stock_out_records_last_sale") : QStringLiteral("idx_stock_out_records_last_purchase"));
        const QString productOrder = QStringLiteral(" ORDER BY ") + date + (page.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                                     + QStringLiteral(", r.name, r.product_id");
        const int offset = std::max(0, page.offset);
        const int limit = std::max(0, page.limit);
        // Each product out is one row at least, so the page's products are among these.
        const SqlResult products
            = db.customSelect(QStringLiteral("SELECT r.product_id, r.outs") + walked + QStringLiteral(" WHERE r.tenant_id = ? AND r.outs > 0")
                                  + productOrder + QStringLiteral(" LIMIT ?"),
                              {SqlValue(tenantId), SqlValue(static_cast<qint64>(offset) + limit)});
        qint64 before = 0; // the rows of the products passed
        qint64 seen = 0;
        QStringList pageProducts;
        for (const auto& row : products.rows) {
            seen += row[1].toInt();
            if (pageProducts.isEmpty() && seen <= offset) {
                before = seen;
                continue;
            }
            pageProducts << row[0].toText();
            if (seen >= static_cast<qint64>(offset) + limit)
                break;
        }
        if (pageProducts.isEmpty() || limit == 0)
            return {};
        const BoundSql ids = idList(pageProducts);
        const SortColumns sorts{{*page.sortKey, sqlText(date)}};
        // The page's products, found above among the tenant's products out, by their keys (no
        // partial index of the products out would be read whole for them).
        InventoryPage within = page;
        within.offset = static_cast<int>(offset - before);
        rows = warehouseStockPage(
            db,
            [&](const QString& names) {
                return BoundSql{QStringLiteral(" FROM stock_out_records r LEFT JOIN product_warehouse_stock s ON s.product_id = r.product_id") + names
                                    + QStringLiteral(" WHERE r.product_id IN (") + ids.sql
                                    + QStringLiteral(") AND COALESCE(COALESCE(s.quantity, (SELECT x.quantity FROM products x WHERE "
                                                     "x.id = r.product_id)), 0) <= ")
                                    + QString::number(kOutOfStockAtMost, 'g', 17),
                                ids.args};
            },
            sorts, within, QStringLiteral("r.name, r.product_id, w.name_en, s.warehouse_id, s.rowid"), QStringLiteral("r.product_id"));
    } else {
        SortColumns sorts = warehouseStockSorts();
        sorts.push_back({QStringLiteral("lastPurchaseDate"), sqlText(kLastPurchaseSql)});
        sorts.push_back({QStringLiteral("lastSalesDate"), sqlText(kLastSaleSql)});
        rows = warehouseStockPage(
            db,
            [&](const QString& names) {
                return warehouseStockFrom(tenantId, outOfStockFilter(values), supplierId, false, names, kOutCondition.sql,
                                          kOutCondition.args);
            },
            sorts, page);
    }
    if (rows.empty())
        return rows;
    // The dates of the page's products only, each one look-up along the product's movements.
    QStringList productIds;
    for (const StockLevelRow& row : rows)
        productIds << row.product.id;
    const BoundSql ids = idList(productIds);
    QHash<QString, std::pair<std::optional<QDateTime>, std::optional<QDateTime>>> dates;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT p.id, ") + kLastPurchaseSql + u',' + kLastSaleSql
                                               + QStringLiteral(" FROM products p WHERE p.id IN (") + ids.sql + u')',
                                           ids.args)
                               .rows)
        dates.insert(row[0].toText(), {dateOrNone(row[1]), dateOrNone(row[2])});
    for (StockLevelRow& row : rows)
        std::tie(row.lastPurchase, row.lastSale) = dates.value(row.product.id);
    return rows;
}

namespace {

// A movement of p that moved it out for good: a sale on an invoice that was not cancelled since
// (cancelling keeps the sale's movement and adds its reversal), or the output of a production
// run; of the chosen warehouse (the kept dates hold it of any warehouse).
QString movedOutSql()
{
    return QStringLiteral("m.product_id = p.id AND m.movement_type IN ('sale','production') AND m.warehouse_id = ? "
                          "AND NOT EXISTS (SELECT 1 FROM sales_invoices si WHERE si.id = m.reference_id "
                          "AND si.payment_status = 'cancelled')");
}

// The newest such movement: of any warehouse one look-up in the kept dates, of one warehouse
// read newest first along the product's index.
BoundSql lastMovementSql(const std::optional<QString>& warehouseId)
{
    if (!warehouseId)
        return sqlText(QStringLiteral("(SELECT k.last_out FROM product_last_moves k WHERE k.product_id = p.id)"));
    return BoundSql{QStringLiteral("(SELECT m.movement_date FROM stock_movements m WHERE ") + movedOutSql()
                        + QStringLiteral(" ORDER BY m.movement_date DESC LIMIT 1)"),
                    {SqlValue(*warehouseId)}};
}

// Whether p moved out after the cutoff: of any warehouse by the kept date, of one a short range
// of the product's index, so that a list tells its idle products without finding each one's
// last movement.
BoundSql movedAfterSql(const std::optional<QString>& warehouseId, const QDateTime& cutoff)
{
    if (!warehouseId)
        return BoundSql{QStringLiteral("EXISTS (SELECT 1 FROM product_last_moves k WHERE k.product_id = p.id AND k.last_out > ?)"),
                        {SqlValue(cutoff.toSecsSinceEpoch())}};
    return BoundSql{QStringLiteral("EXISTS (SELECT 1 FROM stock_movements m WHERE m.movement_date > ? AND ") + movedOutSql()
                        + u')',
                    {SqlValue(cutoff.toSecsSinceEpoch()), SqlValue(*warehouseId)}};
}

// A product's creation read from its own row only when asked: the idle lists ask it of the
// products that never moved out alone, so their counts and sorts read the products' report index
// and not every product's row.
const QString kCreatedAtSql = QStringLiteral("(SELECT x.created_at FROM products x WHERE x.rowid = p.rowid)");

// An idle list: the product's stock joins and conditions without the names, its quantity and
// the moment its days count from (the last movement; for the non-moving list else the product's
// creation), its warehouse column and its own order, which ends in ids.
struct IdleList {
    QString joins;
    BoundSql where;
    BoundSql quantity;
    BoundSql last;
    bool sinceCreated = false;
    QString warehouse; // the warehouse's name in SQL, "''" without the column
    QString ownOrder;

    BoundSql from(bool names) const
    {
        QString tables = QStringLiteral(" FROM products p ") + joins;
        if (names)
            tables += QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id ")
                      + (sinceCreated ? QStringLiteral("LEFT JOIN warehouses w ON w.id = s.warehouse_id ") : QString());
        return BoundSql{tables, {}} + where;
    }
    BoundSql since() const
    {
        return sinceCreated ? sqlText(QStringLiteral("COALESCE(")) + last + sqlText(QStringLiteral(", ") + kCreatedAtSql + u')') : last;
    }
};

BoundSql whereOf(const ReportSqlFilter& filter)
{
    return BoundSql{filter.where(), filter.variables()};
}

IdleList slowMovingList(const QString& tenantId, const InventoryReportFilter& values, const QDateTime& cutoff)
{
    IdleList list;
    // With a warehouse the stock beside the date is that warehouse's, not the product's overall.
    list.quantity = values.warehouseId ? productQuantitySql(values.warehouseId) : sqlText(QStringLiteral("p.quantity"));
    list.last = lastMovementSql(values.warehouseId);
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    const BoundSql idle = list.quantity + sqlText(QStringLiteral(" > 0 AND NOT ")) + movedAfterSql(values.warehouseId, cutoff);
    filter.add(idle.sql, idle.args);
    list.where = whereOf(filter);
    list.warehouse = QStringLiteral("''");
    list.ownOrder = QStringLiteral("p.name_en, p.id");
    return list;
}

IdleList nonMovingList(const QString& tenantId, const InventoryReportFilter& values, const QDateTime& cutoff)
{
    IdleList list;
    list.joins = QStringLiteral("LEFT JOIN product_warehouse_stock s ON s.product_id = p.id ");
    list.quantity = sqlText(kShelfQuantitySql);
    list.last = lastMovementSql(std::nullopt);
    list.sinceCreated = true;
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    // A product without a record in the chosen warehouse holds nothing there.
    filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    filter.add(kShelfQuantitySql + QStringLiteral(" > ?"), {SqlValue(kOutOfStockAtMost)});
    // Its last movement anywhere, else its creation, at or before the cutoff: one look-up along
    // the product's movements, newest first.
    const BoundSql idle = list.since() + BoundSql{QStringLiteral(" <= ?"), {SqlValue(cutoff.toSecsSinceEpoch())}};
    filter.add(idle.sql, idle.args);
    list.where = whereOf(filter);
    list.warehouse = QStringLiteral("COALESCE(w.name_en,'—')");
    list.ownOrder = QStringLiteral("p.name_en, p.id, COALESCE(w.name_en,'—'), s.warehouse_id, s.rowid");
    return list;
}

IdleStockTotals idleTotals(AppDatabase& db, const IdleList& list)
{
    const BoundSql statement = sqlText(QStringLiteral("SELECT COUNT(*), TOTAL(")) + list.quantity
                               + sqlText(QStringLiteral(" * p.purchase_price)")) + list.from(false);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    if (result.rows.empty())
        return {};
    return {static_cast<int>(result.rows.front()[0].toInt()), result.rows.front()[1].toReal()};
}

// The columns an idle list sorts by before its own ones; its days as whole days of 24 hours up
// to now, none (never moved) the longest of all.
SortColumns idleSorts(const IdleList& list, const QDateTime& now)
{
    const BoundSql days = BoundSql{QStringLiteral("COALESCE((? - "), {SqlValue(now.toSecsSinceEpoch())}} + list.since()
                          + sqlText(QStringLiteral(") / 86400, 9223372036854775807)"));
    return {{QStringLiteral("itemCode"), sqlText(kItemCodeSql)},
            {QStringLiteral("itemName"), sqlText(QStringLiteral("p.name_en"))},
            {QStringLiteral("category"), sqlText(kCategorySql)},
            {QStringLiteral("warehouse"), sqlText(list.warehouse)},
            {QStringLiteral("currentStock"), list.quantity},
            {QStringLiteral("currentQuantity"), list.quantity},
            {QStringLiteral("cost"), sqlText(QStringLiteral("p.purchase_price"))},
            {QStringLiteral("stockValue"), list.quantity + sqlText(QStringLiteral(" * p.purchase_price"))},
            {QStringLiteral("lastMovementDate"), list.since()},
            {QStringLiteral("lastTransactionDate"), list.since()},
            {QStringLiteral("daysWithoutMovement"), days},
            {QStringLiteral("daysInactive"), days}};
}

// The list whole in its own order with each row's last movement, or one page in the chosen
// column's order with the last movements of its products only.
std::vector<IdleStockRow> idleRows(AppDatabase& db, const IdleList& list, const QDateTime& now, const std::optional<InventoryPage>& page)
{
    BoundSql statement = sqlText(QStringLiteral("SELECT p.id, p.sku, p.barcode, p.name_en, ") + kCategorySql + u',' + list.warehouse
                                 + u',')
                         + list.quantity + sqlText(QStringLiteral(", p.purchase_price, p.created_at, "))
                         + (page ? sqlText(QStringLiteral("NULL")) : list.last) + list.from(true);
    if (page)
        statement += pageOrder(idleSorts(list, now), *page, list.ownOrder);
    else
        statement.sql += QStringLiteral(" ORDER BY ") + list.ownOrder;
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    std::vector<IdleStockRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        IdleStockRow line;
        line.product = codedProductOf(row);
        line.warehouse = row[5].toText();
        line.quantity = row[6].toReal();
        line.product.cost = row[7].toReal();
        line.createdAt = QDateTime::fromSecsSinceEpoch(row[8].toInt());
        line.lastMovement = dateOrNone(row[9]);
        rows.push_back(std::move(line));
    }
    if (!page || rows.empty())
        return rows;
    // The page's products' last movements, each one look-up along the product's movements.
    QStringList ids;
    for (const IdleStockRow& row : rows)
        if (!ids.contains(row.product.id))
            ids << row.product.id;
    const BoundSql lasts = sqlText(QStringLiteral("SELECT p.id, ")) + list.last
                           + sqlText(QStringLiteral(" FROM products p WHERE p.id IN (")) + idList(ids) + sqlText(QStringLiteral(")"));
    QHash<QString, std::optional<QDateTime>> lastOf;
    for (const auto& row : db.customSelect(lasts.sql, lasts.args).rows)
        lastOf.insert(row[0].toText(), dateOrNone(row[1]));
    for (IdleStockRow& row : rows)
        row.lastMovement = lastOf.value(row.product.id);
    return rows;
}

} // namespace

std::vector<IdleStockRow> loadSlowMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                         const QDateTime& cutoff)
{
    return idleRows(db, slowMovingList(tenantId, values, cutoff), {}, std::nullopt);
}

std::vector<IdleStockRow> loadNonMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                        const QDateTime& cutoff)
{
    return idleRows(db, nonMovingList(tenantId, values, cutoff), {}, std::nullopt);
}

IdleStockTotals sumSlowMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values, const QDateTime& cutoff)
{
    return idleTotals(db, slowMovingList(tenantId, values, cutoff));
}

std::vector<IdleStockRow> loadSlowMovingPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                             const QDateTime& cutoff, const QDateTime& now, const InventoryPage& page)
{
    return idleRows(db, slowMovingList(tenantId, values, cutoff), now, page);
}

IdleStockTotals sumNonMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values, const QDateTime& cutoff)
{
    return idleTotals(db, nonMovingList(tenantId, values, cutoff));
}

std::vector<IdleStockRow> loadNonMovingPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                            const QDateTime& cutoff, const QDateTime& now, const InventoryPage& page)
{
    return idleRows(db, nonMovingList(tenantId, values, cutoff), now, page);
}

namespace {

// The lots that still hold stock under the tab's filters.
ReportSqlFilter openLotsFilter(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("l.tenant_id"), tenantId);
    filter.eq(QStringLiteral("l.product_id"), values.productId);
    filter.eq(QStringLiteral("l.warehouse_id"), values.warehouseId);
    // A lot at or below nothing holds no stock and no value, as in the stock balance.
    filter.add(QStringLiteral("l.qty_remaining > 0"));
    return filter;
}

// The batches still on hand, one row per product, batch number and warehouse. The live products
// are walked in name order and each one's open lots read from their index in batch order, so a
// page in the list's own order (product name, then batch) stops soon after its rows.
BoundSql batchGroups(const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter filter = openLotsFilter(tenantId, values);
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.add(QStringLiteral("p.is_deleted = 0"));
    return sqlText(QStringLiteral("SELECT COALESCE(l.batch_number,'') AS batch, SUM(l.qty_remaining) AS qty, "
                                  "SUM(l.qty_remaining * l.unit_cost) AS value, MAX(COALESCE(l.expiry_date, p.expiry_date)) AS expiry, "
                                  "p.name_en AS name, p.id AS product, l.warehouse_id AS warehouse "
                                  "FROM products p CROSS JOIN inventory_lots l ON l.product_id = p.id "))
           + whereOf(filter)
           + sqlText(QStringLiteral(" GROUP BY p.name_en, COALESCE(l.batch_number,''), p.id, l.warehouse_id "
                                    "HAVING SUM(l.qty_remaining) > 0"));
}

// The same groups with the same columns, each product's open lots grouped as their index holds
// them (no sort of every lot) and then named: for a sort by a column, which reads every group
// anyway. A lot without an expiry date of its own takes its product's, as above.
BoundSql lotGroups(const QString& tenantId, const InventoryReportFilter& values)
{
    return sqlText(QStringLiteral("SELECT lg.batch AS batch, lg.qty AS qty, lg.value AS value, CASE WHEN lg.undated > 0 "
                                  "AND p.expiry_date IS NOT NULL AND (lg.expiry IS NULL OR p.expiry_date > lg.expiry) "
                                  "THEN p.expiry_date ELSE lg.expiry END AS expiry, p.name_en AS name, lg.product AS product, "
                                  "lg.warehouse AS warehouse FROM (SELECT l.product_id AS product, COALESCE(l.batch_number,'') AS batch, "
                                  "l.warehouse_id AS warehouse, SUM(l.qty_remaining) AS qty, SUM(l.qty_remaining * l.unit_cost) AS value, "
                                  "MAX(l.expiry_date) AS expiry, COUNT(*) - COUNT(l.expiry_date) AS undated FROM inventory_lots l "))
           + whereOf(openLotsFilter(tenantId, values))
           + BoundSql{QStringLiteral(" GROUP BY l.product_id, COALESCE(l.batch_number,''), l.warehouse_id HAVING SUM(l.qty_remaining) > 0) lg "
                                     "CROSS JOIN products p ON p.id = lg.product WHERE p.tenant_id = ? AND p.is_deleted = 0"),
                      {SqlValue(tenantId)}};
}

const QString kBatchOwnOrder = QStringLiteral("name, batch, product, warehouse");

std::vector<BatchStockRow> batchRows(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                     const std::optional<InventoryPage>& page, const QString& noBatch)
{
    // Sorted by a column, each row keeps its place in the own order, which a numbering of the
    // whole list gives; in the own order a row's place follows from the page's start.
    const bool sorted = page && page->sortKey && *page->sortKey != u"srNo";
    const bool backwards = page && page->sortKey && !sorted && !page->ascending;
    BoundSql statement;
    if (sorted) {
        statement = sqlText(QStringLiteral("SELECT batch, qty, value, expiry, place FROM (SELECT g.*, row_number() OVER (ORDER BY ")
                            + kBatchOwnOrder + QStringLiteral(") AS place FROM ("))
                    + lotGroups(tenantId, values) + sqlText(QStringLiteral(") g)"));
        // As the table sorts its cells: the batch by its shown text; rows equal in the column in
        // the list's own order.
        const SortColumns sorts{
            {QStringLiteral("batchNumber"), BoundSql{QStringLiteral("lower(CASE batch WHEN '' THEN ? ELSE batch END)"), {SqlValue(noBatch)}}},
            {QStringLiteral("expiryDate"), sqlText(QStringLiteral("expiry"))},
            {QStringLiteral("availableQuantity"), sqlText(QStringLiteral("qty"))},
            {QStringLiteral("availableQuantityValue"), sqlText(QStringLiteral("value"))}};
        statement += pageOrder(sorts, *page, QStringLiteral("place"));
    } else {
        // Ordered as grouped, with no second sort of every group.
        statement = batchGroups(tenantId, values);
        const QString order = backwards ? QStringLiteral("p.name_en DESC, COALESCE(l.batch_number,'') DESC, p.id DESC, l.warehouse_id DESC")
                                        : QStringLiteral("p.name_en, COALESCE(l.batch_number,''), p.id, l.warehouse_id");
        if (page)
            statement += pageOrder({}, InventoryPage{page->offset, page->limit, std::nullopt, true}, order);
        else
            statement.sql += QStringLiteral(" ORDER BY ") + order;
    }
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    int count = 0;
    if (backwards)
        count = sumBatchWiseStock(db, tenantId, values).rows;
    const int first = page ? std::max(0, page->offset) : 0;
    std::vector<BatchStockRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        const int at = first + static_cast<int>(rows.size());
        const int place = sorted ? static_cast<int>(row[4].toInt()) : backwards ? count - at : at + 1;
        rows.push_back({row[0].toText(), row[1].toReal(), row[2].toReal(), dateOrNone(row[3]), place});
    }
    return rows;
}

} // namespace

std::vector<BatchStockRow> loadBatchWiseStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    return batchRows(db, tenantId, values, std::nullopt, {});
}

namespace {

// The batches of the open lots, counted with their quantity and value, from the lots' index in
// its order, without the products' names: of the listed products, or of the products named,
// listed or not.
BatchStockTotals countBatchGroups(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                  const std::optional<QStringList>& ids)
{
    ReportSqlFilter filter = openLotsFilter(tenantId, values);
    if (ids) {
        const BoundSql list = idList(*ids);
        filter.add(QStringLiteral("l.product_id IN (") + list.sql + u')', list.args);
    } else {
        filter.add(QStringLiteral("l.product_id IN (SELECT p.id FROM products p WHERE p.tenant_id = ? AND p.is_deleted = 0)"),
                   {SqlValue(tenantId)});
    }
    const BoundSql statement
        = sqlText(QStringLiteral("SELECT COUNT(*), TOTAL(qty), TOTAL(value) FROM (SELECT SUM(l.qty_remaining) AS qty, "
                                 "SUM(l.qty_remaining * l.unit_cost) AS value FROM inventory_lots l "))
          + whereOf(filter)
          + sqlText(QStringLiteral(" GROUP BY l.product_id, COALESCE(l.batch_number,''), l.warehouse_id HAVING SUM(l.qty_remaining) > 0)"));
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    if (result.rows.empty())
        return {};
    return {static_cast<int>(result.rows.front()[0].toInt()), result.rows.front()[1].toReal(), result.rows.front()[2].toReal()};
}

} // namespace

BatchStockTotals sumBatchWiseStock(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    if (values.productId)
        return countBatchGroups(db, tenantId, values, std::nullopt);
    // Every product's batches at once from the kept sums per warehouse, less the few unlisted
    // products' (deleted, or of no product at all), which hold lots.
    const QStringList unlisted = unlistedProducts(db, tenantId);
    if (unlisted.size() > kUnlistedAtMost)
        return countBatchGroups(db, tenantId, values, std::nullopt);
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("tenant_id"), tenantId);
    kept.eq(QStringLiteral("warehouse_id"), values.warehouseId);
    const SqlResult sums
        = db.customSelect(QStringLiteral("SELECT IFNULL(SUM(batches), 0), TOTAL(qty), TOTAL(value) FROM stock_batch_sums ") + kept.where(), kept.variables());
    BatchStockTotals totals{static_cast<int>(sums.rows.front()[0].toInt()), sums.rows.front()[1].toReal(), sums.rows.front()[2].toReal()};
    if (!unlisted.isEmpty()) {
        const BatchStockTotals off = countBatchGroups(db, tenantId, values, unlisted);
        totals.rows -= off.rows;
        totals.quantity -= off.quantity;
        totals.value -= off.value;
    }
    return totals;
}

std::vector<BatchStockRow> loadBatchWiseStockPage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                  const InventoryPage& page, const QString& noBatch)
{
    return batchRows(db, tenantId, values, page, noBatch);
}

std::vector<FastMovingRow> loadFastMoving(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    ReportSqlFilter lines;
    lines.eq(QStringLiteral("s.tenant_id"), tenantId);
    lines.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    lines.add(QStringLiteral("s.payment_status <> 'cancelled'"));
    lines.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
    ReportSqlFilter products;
    products.eq(QStringLiteral("p.category_id"), values.categoryId);
    // The range's lines summed per product with its invoices counted, before any product is
    // looked up: only the products listed are, not one per line. A line without a usable
    // factor counts in the unit it was sold in, as the sale did.
    const BoundSql statement
        = sqlText(QStringLiteral("SELECT g.product, p.sku, p.barcode, g.name, COALESCE(c.name_en,'—'), p.quantity, g.qty, g.revenue, "
                                 "g.txns FROM (SELECT i.product_id AS product, MAX(i.name_en) AS name, "
                                 "TOTAL(i.quantity * CASE WHEN i.unit_factor > 0 THEN i.unit_factor ELSE 1 END) AS qty, "
                                 "TOTAL(i.total * COALESCE(s.exchange_rate_at_invoice,1)) AS revenue, COUNT(DISTINCT s.rowid) AS txns "
                                 "FROM sales_invoices s JOIN sales_invoice_items i ON i.invoice_id = s.id "))
          + whereOf(lines)
          + sqlText(QStringLiteral(" GROUP BY i.product_id HAVING txns >= 4) g "
                                   "JOIN products p ON p.id = g.product LEFT JOIN categories c ON c.id = p.category_id "))
          + whereOf(products) + sqlText(QStringLiteral(" ORDER BY g.qty DESC, g.product"));
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    std::vector<FastMovingRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        FastMovingRow line;
        line.product = codedProductOf(row);
        line.stock = row[5].toReal();
        line.quantity = row[6].toReal();
        line.revenue = row[7].toReal();
        line.invoices = static_cast<int>(row[8].toInt());
        rows.push_back(std::move(line));
    }
    return rows;
}

namespace {

// The column a group of one movement type counts in, as computeStockBalance sorts it: 1 the
// opening stock, 2 damage, 3 adjustments, 4 transfers, 0 in or out by its sign.
const QString kBalanceClassSql = QStringLiteral("CASE movement_type WHEN 'opening' THEN 1 WHEN 'damage' THEN 2 "
                                                "WHEN 'production_damage' THEN 2 WHEN 'adjustment' THEN 3 "
                                                "WHEN 'transfer_in' THEN 4 WHEN 'transfer_out' THEN 4 ELSE 0 END");

// The stock balance's figures worked out in SQL as loadStockMovementSums and computeStockBalance
// work them out: the movements per product, warehouse and type before the start (b) and within
// the range (w), whole months from the kept totals and the part of a month at either end from
// the movements, added to their month's group; then per product. Of the given products only
// when given.
// Movement types a read keeps to (only) or leaves out; none named: every type.
struct BalanceTypes {
    QStringList types;
    bool only = false;
};

// Where the range cuts the months at its start and at its end (none: open); a start after the
// end leaves nothing within.
std::pair<std::optional<StockMonthCut>, std::optional<StockMonthCut>> balanceRangeCuts(const InventoryReportFilter& values)
{
    const std::optional<qint64> lastSecond = lastSecondOf(values.to);
    std::optional<StockMonthCut> start, end;
    if (lastSecond)
        end = stockMonthCut(*lastSecond + 1);
    if (values.from) {
        const qint64 from = values.from->toSecsSinceEpoch();
        start = stockMonthCut(lastSecond ? std::min(from, *lastSecond + 1) : from);
    }
    return {start, end};
}

BoundSql balanceGroupsSql(const QString& tenantId, const InventoryReportFilter& values, const std::optional<QStringList>& ids,
                          const BalanceTypes& types = {})
{
    const auto [start, end] = balanceRangeCuts(values);
    const auto narrow = [&](ReportSqlFilter& filter, const QString& prefix) {
        filter.eq(prefix + QStringLiteral("tenant_id"), tenantId);
        filter.eq(prefix + QStringLiteral("product_id"), values.productId);
        filter.eq(prefix + QStringLiteral("warehouse_id"), values.warehouseId);
        if (ids) {
            const BoundSql list = idList(*ids);
            filter.add(prefix + QStringLiteral("product_id IN (") + list.sql + u')', list.args);
        }
        if (!types.types.isEmpty()) {
            const BoundSql list = idList(types.types);
            filter.add(QStringLiteral("COALESCE(") + prefix + QStringLiteral("movement_type,'')") + (types.only ? QStringLiteral(" IN (") : QStringLiteral(" NOT IN (")) + list.sql + u')',
                       list.args);
        } else if (types.only) {
            filter.add(QStringLiteral("0"));
        }
    };
    // Every movement is in its month's group, so the parts read from the movements find theirs.
    // Each group's column (kBalanceClassSql) is worked out once, from its type.
    BoundSql kept = sqlText(QStringLiteral("k AS (SELECT product_id AS pid, warehouse_id AS wid, movement_type AS type, ")
                            + kBalanceClassSql + QStringLiteral(" AS cls, "));
    if (start)
        kept += BoundSql{QStringLiteral("TOTAL(CASE WHEN month < ? THEN qty END)"), {SqlValue(start->cutMonth)}};
    else
        kept.sql += u'0';
    kept.sql += QStringLiteral(" AS b, ");
    if (end)
        kept += BoundSql{QStringLiteral("TOTAL(CASE WHEN month < ? THEN qty END)"), {SqlValue(end->cutMonth)}};
    else
        kept.sql += QStringLiteral("TOTAL(qty)");
    kept.sql += QStringLiteral(" AS u FROM stock_month_totals ");
    ReportSqlFilter keptFilter;
    narrow(keptFilter, {});
    // The groups come in the key's order anyway; saying so lets a product's figures be summed
    // as its groups pass instead of sorting every group by product first.
    kept += whereOf(keptFilter)
            + sqlText(QStringLiteral(" GROUP BY product_id, warehouse_id, movement_type ORDER BY product_id, warehouse_id, movement_type)"));

    BoundSql parts;
    const auto part = [&](const StockMonthCut& cut, bool before) {
        if (cut.rawFrom >= cut.rawUntil)
            return;
        ReportSqlFilter raw;
        narrow(raw, QStringLiteral("m."));
        raw.add(QStringLiteral("m.movement_date >= ?"), {SqlValue(cut.rawFrom)});
        raw.add(QStringLiteral("m.movement_date < ?"), {SqlValue(cut.rawUntil)});
        const QString figure = QString::number(cut.sign, 'g', 17) + QStringLiteral(" * TOTAL(m.qty_delta)");
        if (!parts.sql.isEmpty())
            parts.sql += QStringLiteral(" UNION ALL ");
        parts += sqlText(QStringLiteral("SELECT m.product_id AS pid, COALESCE(m.warehouse_id,'') AS wid, "
                                        "COALESCE(m.movement_type,'') AS type, ")
                         + (before ? figure + QStringLiteral(" AS b, 0 AS u") : QStringLiteral("0 AS b, ") + figure + QStringLiteral(" AS u"))
                         + QStringLiteral(" FROM stock_movements m "))
                 + whereOf(raw) + sqlText(QStringLiteral(" GROUP BY 1, 2, 3"));
    };
    if (start)
        part(*start, true);
    if (end)
        part(*end, false);

    BoundSql with = sqlText(QStringLiteral("WITH ")) + kept;
    if (parts.sql.isEmpty()) {
        with.sql += QStringLiteral(", g AS (SELECT pid, wid, type, cls, b, u - b AS w FROM k)");
        return with;
    }
    with += sqlText(QStringLiteral(", c AS (SELECT pid, wid, type, TOTAL(b) AS b, TOTAL(u) AS u FROM ("))
            + parts + sqlText(QStringLiteral(") GROUP BY 1, 2, 3)"));
    with.sql += QStringLiteral(", g AS (SELECT k.pid AS pid, k.wid AS wid, k.type AS type, k.cls AS cls, k.b + COALESCE(c.b,0) AS b, "
                               "k.u + COALESCE(c.u,0) - k.b - COALESCE(c.b,0) AS w FROM k LEFT JOIN c "
                               "ON c.pid = k.pid AND c.wid = k.wid AND c.type = k.type)");
    return with;
}

// The remaining lots per product, their quantity q and value v at cost.
BoundSql balanceLotsSql(const QString& tenantId, const InventoryReportFilter& values, const std::optional<QStringList>& ids)
{
    ReportSqlFilter lots;
    lots.eq(QStringLiteral("l.tenant_id"), tenantId);
    lots.eq(QStringLiteral("l.product_id"), values.productId);
    lots.eq(QStringLiteral("l.warehouse_id"), values.warehouseId);
    if (ids) {
        const BoundSql list = idList(*ids);
        lots.add(QStringLiteral("l.product_id IN (") + list.sql + u')', list.args);
    }
    lots.add(QStringLiteral("l.qty_remaining > 0"));
    return sqlText(QStringLiteral(", lot AS (SELECT l.product_id AS pid, TOTAL(l.qty_remaining) AS q, "
                                  "TOTAL(l.qty_remaining * l.unit_cost) AS v FROM inventory_lots l "))
           + whereOf(lots) + sqlText(QStringLiteral(" GROUP BY l.product_id)"));
}

const QString kBalanceAverageSql = QStringLiteral("CASE WHEN ABS(COALESCE(lot.q,0)) > 0.0001 THEN lot.v / lot.q ELSE 0 END");

// The figures' columns of a product over its groups g, as computeStockBalance sorts them: damage,
// adjustments and the opening stock have columns of their own; a transfer over all warehouses is
// another movement; the rest is in or out by its sign. Their names follow each.
QString balanceFiguresSql(bool oneWarehouse)
{
    const QString inOrOut = oneWarehouse ? QStringLiteral("g.cls IN (0,4)") : QStringLiteral("g.cls = 0");
    return QStringLiteral("TOTAL(g.b) + TOTAL(CASE WHEN g.cls = 1 THEN g.w END) AS opening, TOTAL(CASE WHEN ") + inOrOut
           + QStringLiteral(" AND g.w >= 0 THEN g.w END) AS stock_in, TOTAL(CASE WHEN ") + inOrOut
           + QStringLiteral(" AND g.w < 0 THEN -g.w END) AS stock_out, TOTAL(CASE WHEN g.cls = 2 THEN -g.w END) AS damage, "
                            "TOTAL(CASE WHEN g.cls = 3 THEN g.w END) AS adjustment, ")
           + (oneWarehouse ? QStringLiteral("0") : QStringLiteral("TOTAL(CASE WHEN g.cls = 4 THEN g.w END)"))
           + QStringLiteral(" AS other, TOTAL(g.b + g.w) AS closing");
}

// Each shown warehouse's part of the groups' closing, as w0, w1 ...
BoundSql balanceWarehousesSql(const std::vector<StockBalanceWarehouse>& warehouses)
{
    BoundSql sql;
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        sql += BoundSql{QStringLiteral(", TOTAL(CASE WHEN g.wid = ? THEN g.b + g.w END) AS w%1").arg(i), {SqlValue(warehouses[i].id)}};
    return sql;
}

// The value of the listed products' closing at their lots' average cost, summed: only the
// products that hold lots can be worth anything, and each one's closing is its months before the
// end's cut from the kept totals and the part of a month at the end from its movements.
BoundSql balanceValueSql(const QString& tenantId, const InventoryReportFilter& values)
{
    const std::optional<qint64> lastSecond = lastSecondOf(values.to);
    // Open at the end: every month, nothing from the movements.
    const StockMonthCut end = lastSecond ? stockMonthCut(*lastSecond + 1) : StockMonthCut{};
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("t.tenant_id"), tenantId);
    kept.add(QStringLiteral("t.product_id = p.id"));
    kept.eq(QStringLiteral("t.warehouse_id"), values.warehouseId);
    if (lastSecond)
        kept.add(QStringLiteral("t.month < ?"), {SqlValue(end.cutMonth)});
    BoundSql closing = sqlText(QStringLiteral("(SELECT TOTAL(t.qty) FROM stock_month_totals t ")) + whereOf(kept) + sqlText(QStringLiteral(")"));
    if (end.rawFrom < end.rawUntil) {
        ReportSqlFilter raw;
        raw.eq(QStringLiteral("m.tenant_id"), tenantId);
        raw.add(QStringLiteral("m.product_id = p.id"));
        raw.add(QStringLiteral("m.movement_date >= ?"), {SqlValue(end.rawFrom)});
        raw.add(QStringLiteral("m.movement_date < ?"), {SqlValue(end.rawUntil)});
        raw.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
        closing += sqlText(QStringLiteral(" + ") + QString::number(end.sign, 'g', 17)
                           + QStringLiteral(" * (SELECT TOTAL(m.qty_delta) FROM stock_movements m "))
                   + whereOf(raw) + sqlText(QStringLiteral(")"));
    }
    BoundSql lots = balanceLotsSql(tenantId, values, std::nullopt);
    lots.sql.remove(0, 2); // its leading ", "
    return sqlText(QStringLiteral("WITH ")) + lots + sqlText(QStringLiteral(" SELECT TOTAL(CASE WHEN ABS(lot.q) > 0.0001 THEN ("))
           + closing + sqlText(QStringLiteral(") * lot.v / lot.q END) FROM lot JOIN products p ON p.id = lot.pid "))
           + whereOf(balanceProductFilter(tenantId, values));
}

// Each product's figures f over its groups, product by product as the kept totals hold them
// (the groups come in that order, so no product's groups wait to be sorted).
BoundSql balanceProductFiguresSql(const QString& tenantId, const InventoryReportFilter& values, const std::optional<QStringList>& ids,
                                  const std::vector<StockBalanceWarehouse>& warehouses, const BalanceTypes& types = {})
{
    return balanceGroupsSql(tenantId, values, ids, types)
           + sqlText(QStringLiteral(", f AS (SELECT g.pid AS pid, ") + balanceFiguresSql(values.warehouseId.has_value()))
           + balanceWarehousesSql(warehouses) + sqlText(QStringLiteral(" FROM g GROUP BY g.pid)"));
}

// The stock balance's rows r in SQL: a product's columns and its figures in base units, its
// lots' average cost and its warehouses' closing (w0, w1 ... in the order given).
BoundSql balanceRowsSql(const QString& tenantId, const InventoryReportFilter& values, const std::optional<QStringList>& ids,
                        const std::vector<StockBalanceWarehouse>& warehouses)
{
    BoundSql sql = balanceProductFiguresSql(tenantId, values, ids, warehouses);

    sql += balanceLotsSql(tenantId, values, ids);

    ReportSqlFilter products = balanceProductFilter(tenantId, values);
    if (ids) {
        const BoundSql list = idList(*ids);
        products.add(QStringLiteral("p.id IN (") + list.sql + u')', list.args);
    }
    sql += sqlText(QStringLiteral(", r AS (SELECT p.id AS pid, p.sku AS sku, p.barcode AS barcode, p.name_en AS name, "
                                  "COALESCE(c.name_en,'—') AS category, COALESCE(b.name_en,'—') AS brand, "
                                  "COALESCE(u.name_en,'—') AS unit, COALESCE(p.low_quantity_threshold,0) AS threshold, "))
           + unitFactorSql(values.unitId)
           + sqlText(QStringLiteral(" AS factor, COALESCE(f.opening,0) AS opening, COALESCE(f.stock_in,0) AS stock_in, "
                                    "COALESCE(f.stock_out,0) AS stock_out, COALESCE(f.damage,0) AS damage, "
                                    "COALESCE(f.adjustment,0) AS adjustment, COALESCE(f.other,0) AS other, "
                                    "COALESCE(f.closing,0) AS closing, ")
                           + kBalanceAverageSql + QStringLiteral(" AS average"));
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        sql.sql += QStringLiteral(", COALESCE(f.w%1,0) AS w%1").arg(i);
    sql += sqlText(QStringLiteral(" FROM products p LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN brands b ON b.id = p.brand_id "
                                  "LEFT JOIN units u ON u.id = p.unit_id LEFT JOIN f ON f.pid = p.id LEFT JOIN lot ON lot.pid = p.id "))
           + whereOf(products) + sqlText(QStringLiteral(")"));
    return sql;
}

// The rows of one status only, when given.
BoundSql balanceStatusWhere(std::optional<StockStatus> status)
{
    if (!status)
        return {};
    return BoundSql{QStringLiteral(" WHERE ") + stockStatusSql(QStringLiteral("closing"), QStringLiteral("threshold")) + QStringLiteral(" = ?"),
                    {SqlValue(static_cast<int>(*status))}};
}

const QString kBalanceOwnOrder = QStringLiteral("name, pid");

StockBalanceTotals totalsOf(const std::vector<SqlValue>& row, int first, std::size_t warehouses)
{
    StockBalanceTotals totals;
    const auto at = [&](int i) { return row[static_cast<std::size_t>(first + i)].toReal(); };
    totals.opening = at(0);
    totals.stockIn = at(1);
    totals.stockOut = at(2);
    totals.damage = at(3);
    totals.adjustment = at(4);
    totals.otherMovements = at(5);
    totals.closing = at(6);
    totals.value = at(7);
    for (std::size_t i = 0; i < warehouses; ++i)
        totals.byWarehouse.push_back(at(8 + static_cast<int>(i)));
    return totals;
}

// The quantities' totals of the products' figures over their groups (of the types given), each
// product summed once: of the listed products, or of the products named, listed or not.
StockBalanceTotals sumBalanceFigures(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                     const std::vector<StockBalanceWarehouse>& warehouses, const std::optional<QStringList>& ids,
                                     const BalanceTypes& types)
{
    BoundSql quantities = balanceProductFiguresSql(tenantId, values, ids, warehouses, types)
                          + sqlText(QStringLiteral(" SELECT TOTAL(opening), TOTAL(stock_in), TOTAL(stock_out), TOTAL(damage), "
                                                   "TOTAL(adjustment), TOTAL(other), TOTAL(closing), 0"));
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        quantities.sql += QStringLiteral(", TOTAL(w%1)").arg(i);
    quantities += sqlText(QStringLiteral(" FROM f"));
    if (!ids)
        quantities += sqlText(QStringLiteral(" WHERE f.pid IN (SELECT p.id FROM products p ")) + whereOf(balanceProductFilter(tenantId, values))
                      + sqlText(QStringLiteral(")"));
    const SqlResult result = db.customSelect(quantities.sql, quantities.args);
    if (result.rows.empty()) {
        StockBalanceTotals none;
        none.byWarehouse.assign(warehouses.size(), 0.0);
        return none;
    }
    return totalsOf(result.rows.front(), 0, warehouses.size());
}

// One warehouse and type's movements before the range (b) and within it (w), and within it
// apart those that add (ins) and those that take away (outs).
struct TypeFigures {
    double b = 0;
    double w = 0;
    double ins = 0;
    double outs = 0;
};

// The figures per warehouse and type over every product, from the kept sums without the product
// (whole months) and the movements (the part of a month at either end), cut as
// balanceGroupsSql cuts them.
std::map<std::pair<QString, QString>, TypeFigures> balanceTypeFigures(AppDatabase& db, const QString& tenantId,
                                                                      const InventoryReportFilter& values)
{
    const auto [start, end] = balanceRangeCuts(values);
    const SqlValue startMonth(start ? start->cutMonth : std::numeric_limits<qint64>::min());
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("tenant_id"), tenantId);
    kept.eq(QStringLiteral("warehouse_id"), values.warehouseId);
    if (end)
        kept.add(QStringLiteral("month < ?"), {SqlValue(end->cutMonth)});
    SqlArgs args{startMonth, startMonth, startMonth, startMonth};
    args.insert(args.end(), kept.variables().begin(), kept.variables().end());
    std::map<std::pair<QString, QString>, TypeFigures> figures;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT warehouse_id, movement_type, TOTAL(CASE WHEN month < ? THEN qty END), "
                                                          "TOTAL(CASE WHEN month >= ? THEN qty END), TOTAL(CASE WHEN month >= ? THEN ins END), "
                                                          "TOTAL(CASE WHEN month >= ? THEN outs END) FROM stock_type_month_sums ")
                                               + kept.where() + QStringLiteral(" GROUP BY warehouse_id, movement_type"),
                                           args)
                               .rows)
        figures[{row[0].toText(), row[1].toText()}] = {row[2].toReal(), row[3].toReal(), row[4].toReal(), row[5].toReal()};
    // The start's part counts before the range and not in it; the end's part in it.
    const auto part = [&](const StockMonthCut& cut, bool atStart) {
        if (cut.rawFrom >= cut.rawUntil)
            return;
        ReportSqlFilter raw;
        raw.eq(QStringLiteral("m.tenant_id"), tenantId);
        raw.add(QStringLiteral("m.movement_date >= ?"), {SqlValue(cut.rawFrom)});
        raw.add(QStringLiteral("m.movement_date < ?"), {SqlValue(cut.rawUntil)});
        raw.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
        const double sign = atStart ? -cut.sign : cut.sign;
        for (const auto& row : db.customSelect(QStringLiteral("SELECT COALESCE(m.warehouse_id,''), COALESCE(m.movement_type,''), "
                                                              "TOTAL(m.qty_delta), TOTAL(max(COALESCE(m.qty_delta,0),0)), "
                                                              "TOTAL(min(COALESCE(m.qty_delta,0),0)) FROM stock_movements m ")
                                                   + raw.where() + QStringLiteral(" GROUP BY 1, 2"),
                                               raw.variables())
                                   .rows) {
            TypeFigures& f = figures[{row[0].toText(), row[1].toText()}];
            if (atStart)
                f.b += cut.sign * row[2].toReal();
            f.w += sign * row[2].toReal();
            f.ins += sign * row[3].toReal();
            f.outs += sign * row[4].toReal();
        }
    };
    if (start)
        part(*start, true);
    if (end)
        part(*end, false);
    return figures;
}

// The column a type counts in, as kBalanceClassSql gives it.
int balanceClassOf(const QString& type)
{
    if (type == u"opening")
        return 1;
    if (type == u"damage" || type == u"production_damage")
        return 2;
    if (type == u"adjustment")
        return 3;
    if (type == u"transfer_in" || type == u"transfer_out")
        return 4;
    return 0;
}


// The listed products' quantity totals, when no filter narrows the products but the warehouse:
// every product's at once from the kept sums without the product, less the few unlisted
// products' (deleted, or of no product at all). In or out is decided per product, warehouse and
// type by the sign of what it moved; a type whose movements of a warehouse within the range go
// both ways is summed product by product, and every other type is in or out as a whole. None
// when there are too many unlisted products.
std::optional<StockBalanceTotals> sumStockBalanceKept(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                      const std::vector<StockBalanceWarehouse>& warehouses)
{
    if (values.productId || values.unitId || values.categoryId || values.brandId || values.manufacturerId)
        return std::nullopt;
    const QStringList unlisted = unlistedProducts(db, tenantId);
    if (unlisted.size() > kUnlistedAtMost)
        return std::nullopt;
    const bool oneWarehouse = values.warehouseId.has_value();
    const auto inOrOut = [oneWarehouse](int cls) { return cls == 0 || (oneWarehouse && cls == 4); };
    const std::map<std::pair<QString, QString>, TypeFigures> figures = balanceTypeFigures(db, tenantId, values);
    QStringList bothWays;
    for (const auto& [key, f] : figures)
        if (inOrOut(balanceClassOf(key.second)) && f.ins > 1e-12 && f.outs < -1e-12 && !bothWays.contains(key.second))
            bothWays << key.second;

    StockBalanceTotals totals;
    totals.byWarehouse.assign(warehouses.size(), 0.0);
    for (const auto& [key, f] : figures) {
        if (bothWays.contains(key.second))
            continue;
        const int cls = balanceClassOf(key.second);
        totals.opening += f.b + (cls == 1 ? f.w : 0.0);
        if (inOrOut(cls)) {
            totals.stockIn += f.ins;
            totals.stockOut -= f.outs;
        }
        if (cls == 2)
            totals.damage -= f.w;
        if (cls == 3)
            totals.adjustment += f.w;
        if (cls == 4 && !oneWarehouse)
            totals.otherMovements += f.w;
        totals.closing += f.b + f.w;
        for (std::size_t i = 0; i < warehouses.size(); ++i)
            if (warehouses[i].id == key.first)
                totals.byWarehouse[i] += f.b + f.w;
    }
    const auto add = [&totals](const StockBalanceTotals& part, double sign) {
        totals.opening += sign * part.opening;
        totals.stockIn += sign * part.stockIn;
        totals.stockOut += sign * part.stockOut;
        totals.damage += sign * part.damage;
        totals.adjustment += sign * part.adjustment;
        totals.otherMovements += sign * part.otherMovements;
        totals.closing += sign * part.closing;
        for (std::size_t i = 0; i < totals.byWarehouse.size() && i < part.byWarehouse.size(); ++i)
            totals.byWarehouse[i] += sign * part.byWarehouse[i];
    };
    if (!unlisted.isEmpty())
        add(sumBalanceFigures(db, tenantId, values, warehouses, unlisted, {bothWays, false}), -1.0);
    if (!bothWays.isEmpty())
        add(sumBalanceFigures(db, tenantId, values, warehouses, std::nullopt, {bothWays, true}), 1.0);
    return totals;
}

// The listed products' closing at their lots' average cost, summed over every warehouse: the kept
// value of their quantity over all time, less what the products that moved after the end moved
// then, at the same average cost.
double balanceKeptValue(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    const double allTime
        = db.customSelect(QStringLiteral("SELECT TOTAL(value) FROM stock_listed_values WHERE tenant_id = ?"), {SqlValue(tenantId)})
              .scalar()
              .toReal();
    const std::optional<qint64> lastSecond = lastSecondOf(values.to);
    if (!lastSecond)
        return allTime;
    const double after
        = db.customSelect(QStringLiteral("SELECT TOTAL(CASE WHEN h.listed = 1 AND h.lots > 0 AND ABS(h.lot_qty) > 0.0001 "
                                         "THEN a.q * h.lot_value / h.lot_qty END) FROM (SELECT m.product_id AS pid, TOTAL(m.qty_delta) AS q "
                                         "FROM stock_movements m WHERE m.tenant_id = ?1 AND m.movement_date > ?2 GROUP BY m.product_id) a "
                                         "JOIN stock_product_holdings h ON h.tenant_id = ?1 AND h.product_id = a.pid"),
                          {SqlValue(tenantId), SqlValue(*lastSecond)})
              .scalar()
              .toReal();
    return allTime - after;
}

// Without a unit every product counts in base units and without a status every listed one
// counts: the quantities' totals are the listed products' figures summed in one pass, each
// product looked up among the listed once, or the kept sums without the product when no filter
// narrows the products; the value is summed apart over the products that hold lots.
StockBalanceTotals sumStockBalanceGroups(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                         const std::vector<StockBalanceWarehouse>& warehouses)
{
    const ReportSqlFilter products = balanceProductFilter(tenantId, values);
    std::optional<StockBalanceTotals> kept = sumStockBalanceKept(db, tenantId, values, warehouses);
    StockBalanceTotals totals = kept ? std::move(*kept) : sumBalanceFigures(db, tenantId, values, warehouses, std::nullopt, {});
    if (kept && !values.warehouseId) {
        totals.value = balanceKeptValue(db, tenantId, values);
    } else {
        const BoundSql value = balanceValueSql(tenantId, values);
        totals.value = db.customSelect(value.sql, value.args).scalar().toReal();
    }
    // Without a filter on the products every listed one counts: the kept count per tenant.
    totals.rows = kept ? static_cast<int>(countedRows(db, productStatusCounts(), {SqlValue(tenantId), SqlValue(0)}, {}))
                       : countOf(db, {QStringLiteral(" FROM products p ") + products.where(), products.variables()});
    return totals;
}

// The listed products' ids in the order of the page asked for by their own columns, as r names
// them, without figures.
BoundSql balanceProductOrderSql(const QString& tenantId, const InventoryReportFilter& values, const SortColumns& sorts,
                                const InventoryPage& page)
{
    return sqlText(QStringLiteral("SELECT pid FROM (SELECT p.id AS pid, p.sku AS sku, p.barcode AS barcode, p.name_en AS name, "
                                  "COALESCE(c.name_en,'—') AS category, COALESCE(b.name_en,'—') AS brand, "
                                  "COALESCE(u.name_en,'—') AS unit FROM products p LEFT JOIN categories c ON c.id = p.category_id "
                                  "LEFT JOIN brands b ON b.id = p.brand_id LEFT JOIN units u ON u.id = p.unit_id "))
           + whereOf(balanceProductFilter(tenantId, values)) + sqlText(QStringLiteral(")")) + pageOrder(sorts, page, kBalanceOwnOrder);
}

// The lines in the order of their keys (each with its line's place), ties in the order they came.
std::vector<StockBalanceLine> arrangedBalanceLines(std::vector<StockBalanceLine> lines, std::vector<std::pair<double, std::size_t>> keys,
                                                   bool ascending)
{
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : b.first < a.first;
    });
    std::vector<StockBalanceLine> arranged;
    arranged.reserve(lines.size());
    for (const auto& key : keys)
        arranged.push_back(std::move(lines[key.second]));
    return arranged;
}

} // namespace

StockBalanceReport loadStockBalanceHead(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values)
{
    StockBalanceReport report;
    report.warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    report.unitName = activeUnitName(db, values.unitId);
    return report;
}

StockBalanceTotals sumStockBalance(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                   std::optional<StockStatus> status)
{
    const std::vector<StockBalanceWarehouse> warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    if (!status && !values.unitId)
        return sumStockBalanceGroups(db, tenantId, values, warehouses);
    // Quantities in the chosen unit, product by product; the value at the lots' cost in base units.
    BoundSql statement = balanceRowsSql(tenantId, values, std::nullopt, warehouses)
                         + sqlText(QStringLiteral(" SELECT COUNT(*), TOTAL(opening / factor), TOTAL(stock_in / factor), "
                                                  "TOTAL(stock_out / factor), TOTAL(damage / factor), TOTAL(adjustment / factor), "
                                                  "TOTAL(other / factor), TOTAL(closing / factor), TOTAL(closing * average)"));
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        statement.sql += QStringLiteral(", TOTAL(w%1 / factor)").arg(i);
    statement += sqlText(QStringLiteral(" FROM r")) + balanceStatusWhere(status);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    if (result.rows.empty())
        return {};
    StockBalanceTotals totals = totalsOf(result.rows.front(), 1, warehouses.size());
    totals.rows = static_cast<int>(result.rows.front()[0].toInt());
    return totals;
}

std::vector<StockBalanceLine> loadStockBalancePage(AppDatabase& db, const QString& tenantId, const InventoryReportFilter& values,
                                                   std::optional<StockStatus> status, const InventoryPage& page)
{
    // Every warehouse's closing, as loadStockBalance keeps it on a line.
    const std::vector<StockBalanceWarehouse> warehouses = shownWarehouses(db, tenantId, values.warehouseId);
    SortColumns sorts{{QStringLiteral("itemCode"), sqlText(QStringLiteral("COALESCE(NULLIF(sku,''), NULLIF(barcode,''), "
                                                                          "upper(substr(replace(pid,'-',''), -8)))"))},
                      {QStringLiteral("itemName"), sqlText(QStringLiteral("name"))},
                      {QStringLiteral("category"), sqlText(QStringLiteral("category"))},
                      {QStringLiteral("brand"), sqlText(QStringLiteral("brand"))},
                      {QStringLiteral("unit"), sqlText(QStringLiteral("unit"))},
                      {QStringLiteral("openingQuantity"), sqlText(QStringLiteral("opening / factor"))},
                      {QStringLiteral("stockInQuantity"), sqlText(QStringLiteral("stock_in / factor"))},
                      {QStringLiteral("stockOutQuantity"), sqlText(QStringLiteral("stock_out / factor"))},
                      {QStringLiteral("damage"), sqlText(QStringLiteral("damage / factor"))},
                      {QStringLiteral("adjustmentQuantity"), sqlText(QStringLiteral("adjustment / factor"))},
                      {QStringLiteral("otherMovements"), sqlText(QStringLiteral("other / factor"))},
                      {QStringLiteral("closingQuantity"), sqlText(QStringLiteral("closing / factor"))},
                      {QStringLiteral("unitCost"), sqlText(QStringLiteral("average * factor"))},
                      {QStringLiteral("totalStockValue"), sqlText(QStringLiteral("closing * average"))}};
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        sorts.push_back({QStringLiteral("warehouse:") + warehouses[i].id, sqlText(QStringLiteral("w%1 / factor").arg(i))});
    // Without a status or a figure to sort by, the page's products are found by their own
    // columns alone and only theirs are summed.
    static const QStringList byProduct{QStringLiteral("itemCode"), QStringLiteral("itemName"), QStringLiteral("category"),
                                       QStringLiteral("brand"), QStringLiteral("unit")};
    std::optional<QStringList> ids;
    // A page longer than this (a print's or a CSV's) is every row: it binds no list of ids.
    constexpr int kListedIdsAtMost = 2000;
    if (page.offset == 0 && page.limit > kListedIdsAtMost) {
        // Every row as the whole read works them out, no slower than the tab read before it had
        // pages; in the products' own columns' order from SQL, or by a figure as a page in SQL
        // sorts by it (the figure, then the products' own order the lines come in).
        std::vector<StockBalanceLine> lines = loadStockBalance(db, tenantId, values).lines;
        if (status)
            std::erase_if(lines, [&](const StockBalanceLine& line) { return stockStatusOf(line.closing, line.product.threshold) != *status; });
        if (page.sortKey && byProduct.contains(*page.sortKey)) {
            InventoryPage whole = page;
            whole.limit = std::numeric_limits<int>::max();
            const BoundSql found = balanceProductOrderSql(tenantId, values, sorts, whole);
            QHash<QString, int> place;
            for (const auto& row : db.customSelect(found.sql, found.args).rows)
                place.insert(row[0].toText(), static_cast<int>(place.size()));
            std::vector<std::pair<double, std::size_t>> keys;
            keys.reserve(lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                keys.emplace_back(place.value(lines[i].product.id), i);
            lines = arrangedBalanceLines(std::move(lines), std::move(keys), true);
        } else if (page.sortKey) {
            const QString key = *page.sortKey;
            // The quantity columns, shown in the chosen unit.
            static const std::vector<std::pair<QString, double StockBalanceLine::*>> quantities{
                {QStringLiteral("openingQuantity"), &StockBalanceLine::opening},
                {QStringLiteral("stockInQuantity"), &StockBalanceLine::stockIn},
                {QStringLiteral("stockOutQuantity"), &StockBalanceLine::stockOut},
                {QStringLiteral("damage"), &StockBalanceLine::damage},
                {QStringLiteral("adjustmentQuantity"), &StockBalanceLine::adjustment},
                {QStringLiteral("otherMovements"), &StockBalanceLine::otherMovements},
                {QStringLiteral("closingQuantity"), &StockBalanceLine::closing}};
            const auto quantity = std::find_if(quantities.begin(), quantities.end(), [&key](const auto& q) { return q.first == key; });
            const auto figure = [&key, &quantity](const StockBalanceLine& line) {
                const double factor = line.product.unitFactor > 0 ? line.product.unitFactor : 1.0;
                if (quantity != quantities.end())
                    return line.*(quantity->second) / factor;
                if (key == u"unitCost")
                    return line.averageCost * factor;
                if (key == u"totalStockValue")
                    return line.closing * line.averageCost;
                return line.byWarehouse.value(key.mid(QStringLiteral("warehouse:").size())) / factor;
            };
            std::vector<std::pair<double, std::size_t>> keys;
            keys.reserve(lines.size());
            for (std::size_t i = 0; i < lines.size(); ++i)
                keys.emplace_back(figure(lines[i]), i);
            lines = arrangedBalanceLines(std::move(lines), std::move(keys), page.ascending);
        }
        if (lines.size() > static_cast<std::size_t>(page.limit))
            lines.resize(static_cast<std::size_t>(page.limit));
        return lines;
    }
    if (!status && (!page.sortKey || byProduct.contains(*page.sortKey))) {
        const BoundSql found = balanceProductOrderSql(tenantId, values, sorts, page);
        ids = QStringList();
        for (const auto& row : db.customSelect(found.sql, found.args).rows)
            *ids << row[0].toText();
        if (ids->isEmpty())
            return {};
    }
    BoundSql statement = balanceRowsSql(tenantId, values, ids, warehouses)
                         + sqlText(QStringLiteral(" SELECT pid, sku, barcode, name, category, brand, unit, threshold, factor, opening, "
                                                  "stock_in, stock_out, damage, adjustment, other, closing, average"));
    for (std::size_t i = 0; i < warehouses.size(); ++i)
        statement.sql += QStringLiteral(", w%1").arg(i);
    statement += sqlText(QStringLiteral(" FROM r")) + balanceStatusWhere(status);
    if (ids)
        statement.sql += QStringLiteral(" ORDER BY ") + kBalanceOwnOrder;
    else
        statement += pageOrder(sorts, page, kBalanceOwnOrder);
    const SqlResult result = db.customSelect(statement.sql, statement.args);
    std::vector<StockBalanceLine> lines;
    lines.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        StockBalanceLine line;
        line.product.id = row[0].toText();
        line.product.code = _itemCode(textOrNone(row[1]), textOrNone(row[2]), line.product.id);
        line.product.name = row[3].toText();
        line.product.category = row[4].toText();
        line.product.brand = row[5].toText();
        line.product.unit = row[6].toText();
        line.product.threshold = row[7].toReal();
        line.product.unitFactor = row[8].toReal();
        line.opening = row[9].toReal();
        line.stockIn = row[10].toReal();
        line.stockOut = row[11].toReal();
        line.damage = row[12].toReal();
        line.adjustment = row[13].toReal();
        line.otherMovements = row[14].toReal();
        line.closing = row[15].toReal();
        line.averageCost = row[16].toReal();
        for (std::size_t i = 0; i < warehouses.size(); ++i)
            if (const double quantity = row[17 + i].toReal(); quantity != 0.0)
                line.byWarehouse.insert(warehouses[i].id, quantity);
        line.value = line.closing * line.averageCost;
        line.noCostLots = line.closing > kOutOfStockAtMost && line.averageCost == 0.0;
        lines.push_back(std::move(line));
    }
    if (ids) {
        // In the page's order, which the products' own columns gave.
        QHash<QString, int> place;
        for (int i = 0; i < ids->size(); ++i)
            place.insert(ids->at(i), i);
        std::sort(lines.begin(), lines.end(), [&place](const StockBalanceLine& a, const StockBalanceLine& b) {
            return place.value(a.product.id) < place.value(b.product.id);
        });
    }
    return lines;
}
