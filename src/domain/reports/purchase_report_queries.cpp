#include "domain/reports/purchase_report_queries.h"

#include "database/app_database.h"
#include "domain/reports/line_share_split.h"
#include "domain/reports/report_format.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

const QString kInvoiceRate = QStringLiteral("COALESCE(p.exchange_rate_at_invoice, 1)");
const QString kReturnRate = QStringLiteral("COALESCE(r.exchange_rate_at_return, 1)");

// The invoice conditions the purchase statements share: tenant, period, warehouse, supplier.
void invoiceConditions(ReportSqlFilter& filter, const QString& tenantId, const PurchaseReportFilter& values)
{
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("p.invoice_date"), values.from, values.to);
    filter.eq(QStringLiteral("p.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("p.supplier_id"), values.supplierId);
}

// A return belongs to the warehouse its purchase was made in; one without a purchase to none.
void returnWarehouse(ReportSqlFilter& filter, const std::optional<QString>& warehouseId)
{
    if (warehouseId)
        filter.add(QStringLiteral("r.original_invoice_id IN (SELECT w.id FROM purchase_invoices w WHERE w.warehouse_id = ?)"),
                   {SqlValue(*warehouseId)});
}

// Moments read as local time, rows in date order: each reading asks the system for its time
// zone, so the lines of one document, which share their moment, read it once.
class LocalMoments {
public:
    QDateTime at(qint64 seconds)
    {
        if (!m_last || *m_last != seconds) {
            m_last = seconds;
            m_moment = QDateTime::fromSecsSinceEpoch(seconds);
        }
        return m_moment;
    }

private:
    std::optional<qint64> m_last;
    QDateTime m_moment;
};

QString textOr(const SqlValue& value, const QString& fallback)
{
    return value.isNull() ? fallback : value.toText();
}

} // namespace

PurchaseSummary loadPurchaseSummary(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    const ReportLocalDay local(values.from, values.to);

    ReportSqlFilter invoices;
    invoiceConditions(invoices, tenantId, values);
    if (values.categoryId)
        invoices.add(QStringLiteral("p.id IN (SELECT DISTINCT i.invoice_id FROM purchase_invoice_items i "
                                    "JOIN products pr ON pr.id = i.product_id WHERE pr.category_id = ?)"),
                     {SqlValue(*values.categoryId)});
    const SqlResult invoiceRows = db.customSelect(
        QStringLiteral("SELECT ") + local.sql(QStringLiteral("p.invoice_date"))
            + QStringLiteral(" AS d, COUNT(*), COUNT(DISTINCT p.supplier_id), COALESCE(SUM(p.subtotal * %1), 0), "
                             "COALESCE(SUM(p.discount_amount * %1), 0), COALESCE(SUM(p.tax_amount * %1), 0), "
                             "COALESCE(SUM(p.total * %1), 0) FROM purchase_invoices p ")
                  .arg(kInvoiceRate)
            + invoices.where() + QStringLiteral(" GROUP BY d ORDER BY d DESC"),
        invoices.variables());

    // Base units of the lines; a line whose product is gone has no category and counts nowhere.
    ReportSqlFilter lines;
    invoiceConditions(lines, tenantId, values);
    lines.eq(QStringLiteral("pr.category_id"), values.categoryId);
    const SqlResult lineRows = db.customSelect(
        QStringLiteral("SELECT ") + local.sql(QStringLiteral("p.invoice_date"))
            + QStringLiteral(" AS d, COALESCE(SUM(i.quantity * i.unit_factor), 0) FROM purchase_invoices p "
                             "CROSS JOIN purchase_invoice_items i ON i.invoice_id = p.id JOIN products pr ON pr.id = i.product_id ")
            + lines.where() + QStringLiteral(" GROUP BY d"),
        lines.variables());
    QHash<QString, double> quantity;
    for (const auto& row : lineRows.rows)
        quantity.insert(local.text(row[0]), row[1].toReal());

    // The returns obey the warehouse and the category as the invoices do: those of the chosen
    // warehouse's purchases, and those with a line of the chosen category.
    ReportSqlFilter returns;
    returns.eq(QStringLiteral("r.tenant_id"), tenantId);
    returns.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    returns.eq(QStringLiteral("r.supplier_id"), values.supplierId);
    returnWarehouse(returns, values.warehouseId);
    if (values.categoryId)
        returns.add(QStringLiteral("r.id IN (SELECT ri.return_id FROM purchase_return_items ri "
                                   "JOIN products pr ON pr.id = ri.product_id WHERE pr.category_id = ?)"),
                    {SqlValue(*values.categoryId)});
    returns.add(QStringLiteral("r.status != 'cancelled'"));
    const SqlResult returnRows = db.customSelect(
        QStringLiteral("SELECT ") + local.sql(QStringLiteral("r.return_date"))
            + QStringLiteral(" AS d, COALESCE(SUM(r.returned_total * %1), 0) FROM purchase_returns r ").arg(kReturnRate)
            + returns.where() + QStringLiteral(" GROUP BY d"),
        returns.variables());
    QHash<QString, double> returned;
    for (const auto& row : returnRows.rows)
        returned.insert(local.text(row[0]), row[1].toReal());

    PurchaseSummary summary;
    PurchaseSummaryDay& totals = summary.totals;
    for (const auto& row : invoiceRows.rows) {
        PurchaseSummaryDay day;
        day.day = local.text(row[0]);
        day.invoices = row[1].toInt();
        day.suppliers = row[2].toInt();
        day.quantity = quantity.value(day.day);
        day.gross = row[3].toReal();
        day.discount = row[4].toReal();
        day.tax = row[5].toReal();
        day.net = row[6].toReal();
        day.returns = returned.value(day.day);
        totals.invoices += day.invoices;
        totals.suppliers += day.suppliers;
        totals.quantity += day.quantity;
        totals.gross += day.gross;
        totals.discount += day.discount;
        totals.tax += day.tax;
        totals.net += day.net;
        totals.returns += day.returns;
        summary.days.push_back(std::move(day));
    }
    return summary;
}

std::vector<PurchaseOrderLine> loadPurchaseOrderLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("p.invoice_date"), values.from, values.to);
    filter.eq(QStringLiteral("p.supplier_id"), values.supplierId);
    filter.eq(QStringLiteral("i.product_id"), values.productId);
    filter.eq(QStringLiteral("p.warehouse_id"), values.warehouseId);
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT p.invoice_number, p.invoice_date, a.name, i.name_en, i.quantity * i.unit_factor, "
                       "i.unit_price * %1, i.total * %1 FROM purchase_invoice_items i "
                       "JOIN purchase_invoices p ON p.id = i.invoice_id LEFT JOIN accounts a ON a.id = p.supplier_id ")
                .arg(kInvoiceRate)
            + filter.where() + QStringLiteral(" ORDER BY p.invoice_date DESC, i.rowid"),
        filter.variables());
    std::vector<PurchaseOrderLine> lines;
    lines.reserve(result.rows.size());
    LocalMoments moments;
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), moments.at(row[1].toInt()), textOr(row[2], QStringLiteral("—")), row[3].toText(),
                         row[4].toReal(), row[5].toReal(), row[6].toReal()});
    return lines;
}

std::vector<PurchaseReturnLine> loadPurchaseReturnLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("r.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    filter.eq(QStringLiteral("r.supplier_id"), values.supplierId);
    filter.eq(QStringLiteral("ri.product_id"), values.productId);
    filter.eq(QStringLiteral("r.reason"), values.returnReason);
    filter.add(QStringLiteral("r.status != 'cancelled'"));
    returnWarehouse(filter, values.warehouseId);
    // The supplier as the return recorded it: a later rename or deletion changes nothing.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT r.return_no, r.return_date, r.supplier_name, r.original_invoice_no, ri.product_name, ri.quantity, "
                       "ri.line_total * %1, r.reason FROM purchase_return_items ri JOIN purchase_returns r ON r.id = ri.return_id ")
                .arg(kReturnRate)
            + filter.where() + QStringLiteral(" ORDER BY r.return_date DESC, ri.rowid"),
        filter.variables());
    const QString dash = QStringLiteral("—");
    std::vector<PurchaseReturnLine> lines;
    lines.reserve(result.rows.size());
    LocalMoments moments;
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), moments.at(row[1].toInt()), textOr(row[2], dash), textOr(row[3], dash), row[4].toText(),
                         row[5].toReal(), row[6].toReal(), textOr(row[7], dash)});
    return lines;
}

std::vector<QString> loadPurchaseReturnReasons(AppDatabase& db, const QString& tenantId)
{
    std::vector<QString> reasons;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT DISTINCT reason FROM purchase_returns WHERE tenant_id = ? "
                                                          "AND reason IS NOT NULL AND reason <> '' ORDER BY reason"),
                                           {SqlValue(tenantId)})
                               .rows)
        reasons.push_back(row[0].toText());
    return reasons;
}

namespace {

const QString kDash = QStringLiteral("—");

// An average over a quantity too small to divide by is 0.
double perUnit(double amount, double quantity)
{
    return std::abs(quantity) > 0.0001 ? amount / quantity : 0.0;
}

// The invoices of the product tabs: tenant, period, supplier, warehouse (the invoice's own).
void productInvoiceConditions(ReportSqlFilter& filter, const QString& tenantId, const PurchaseReportFilter& values)
{
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("p.invoice_date"), values.from, values.to);
    filter.eq(QStringLiteral("p.supplier_id"), values.supplierId);
    filter.eq(QStringLiteral("p.warehouse_id"), values.warehouseId);
}

// Their lines: those invoices' lines of the product and the category.
ReportSqlFilter productLineConditions(const QString& tenantId, const PurchaseReportFilter& values)
{
    ReportSqlFilter filter;
    productInvoiceConditions(filter, tenantId, values);
    filter.eq(QStringLiteral("i.product_id"), values.productId);
    filter.eq(QStringLiteral("pr.category_id"), values.categoryId);
    return filter;
}

// The returned lines (of returns not cancelled) of the invoices the product tabs count, grouped
// by keys; a return of any other purchase belongs to other goods.
SqlResult returnsOfCountedInvoices(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                   const QString& keys)
{
    ReportSqlFilter invoices;
    productInvoiceConditions(invoices, tenantId, values);
    SqlArgs args{SqlValue(tenantId)};
    args.insert(args.end(), invoices.variables().begin(), invoices.variables().end());
    return db.customSelect(QStringLiteral("SELECT %1, COALESCE(SUM(ri.quantity), 0), COALESCE(SUM(ri.line_total * %2), 0) "
                                          "FROM purchase_return_items ri JOIN purchase_returns r ON r.id = ri.return_id "
                                          "WHERE r.status != 'cancelled' AND r.tenant_id = ? AND r.original_invoice_id IN "
                                          "(SELECT p.id FROM purchase_invoices p ")
                                   .arg(keys, kReturnRate)
                               + invoices.where() + QStringLiteral(") GROUP BY ") + keys,
                           args);
}

} // namespace

double PurchaseSupplierRow::outstanding() const
{
    return std::max(0.0, total - paid);
}

double PurchaseSupplierRow::overpaid() const
{
    return std::max(0.0, paid - total);
}

std::vector<PurchaseSupplierRow> loadPurchasesBySupplier(AppDatabase& db, const QString& tenantId,
                                                         const PurchaseReportFilter& values)
{
    ReportSqlFilter invoices;
    invoices.eq(QStringLiteral("p.tenant_id"), tenantId);
    invoices.dateRange(QStringLiteral("p.invoice_date"), values.from, values.to);
    invoices.eq(QStringLiteral("p.supplier_id"), values.supplierId);
    // The products counted per supplier do not depend on the group.
    ReportSqlFilter items = invoices;
    if (values.supplierGroupId)
        invoices.add(QStringLiteral("a.group_id = ?"), {SqlValue(*values.supplierGroupId)});
    const SqlResult invoiceRows = db.customSelect(
        QStringLiteral(
            "SELECT p.supplier_id, a.name, COUNT(*), COALESCE(SUM(p.discount_amount * %1), 0), "
            "COALESCE(SUM(p.tax_amount * %1), 0), COALESCE(SUM(p.total * %1), 0), COALESCE(SUM(p.amount_paid * %1), 0) "
            "FROM purchase_invoices p LEFT JOIN accounts a ON a.id = p.supplier_id ")
                .arg(kInvoiceRate)
            + invoices.where() + QStringLiteral(" GROUP BY p.supplier_id ORDER BY 6 DESC"),
        invoices.variables());
    const SqlResult itemRows
        = db.customSelect(QStringLiteral("SELECT p.supplier_id, COUNT(DISTINCT i.product_id) FROM purchase_invoices p "
                                         "CROSS JOIN purchase_invoice_items i ON i.invoice_id = p.id ")
                              + items.where() + QStringLiteral(" GROUP BY p.supplier_id"),
                          items.variables());
    QHash<QString, qint64> products;
    for (const auto& row : itemRows.rows)
        products.insert(row[0].isNull() ? QString() : row[0].toText(), row[1].toInt());

    std::vector<PurchaseSupplierRow> rows;
    rows.reserve(invoiceRows.rows.size());
    for (const auto& row : invoiceRows.rows) {
        PurchaseSupplierRow supplier;
        if (!row[0].isNull())
            supplier.supplierId = row[0].toText();
        supplier.name = textOr(row[1], kDash);
        supplier.invoices = row[2].toInt();
        supplier.products = products.value(supplier.supplierId.value_or(QString()));
        supplier.discount = row[3].toReal();
        supplier.tax = row[4].toReal();
        supplier.total = row[5].toReal();
        supplier.paid = row[6].toReal();
        rows.push_back(std::move(supplier));
    }
    return rows;
}

double PurchaseProductSupplierLine::averagePrice() const
{
    return perUnit(net(), quantity);
}

std::vector<PurchaseProductSupplierLine> loadPurchasesByProductSupplier(AppDatabase& db, const QString& tenantId,
                                                                        const PurchaseReportFilter& values)
{
    const ReportSqlFilter filter = productLineConditions(tenantId, values);
    // Lots a transit receipt made carry the transit as their reference, so only the purchase's own.
    const SqlResult lineRows = db.customSelect(
        QStringLiteral(
            "SELECT p.invoice_number, p.invoice_date, a.name, i.name_en, c.name_en, "
            "(SELECT GROUP_CONCAT(DISTINCT l.batch_number) FROM inventory_lots l WHERE l.reference_type = 'purchase_invoice' "
            "AND l.reference_id = i.invoice_id AND l.product_id = i.product_id), "
            "i.unit_price * %1, i.quantity * i.unit_price * i.discount_rate / 100.0 * %1, i.quantity * i.unit_price * %1, "
            "i.quantity, i.quantity * i.unit_factor, p.id, i.product_id "
            "FROM purchase_invoices p CROSS JOIN purchase_invoice_items i ON i.invoice_id = p.id "
            "JOIN products pr ON pr.id = i.product_id LEFT JOIN categories c ON c.id = pr.category_id "
            "LEFT JOIN accounts a ON a.id = p.supplier_id ")
                .arg(kInvoiceRate)
            + filter.where() + QStringLiteral(" ORDER BY p.invoice_date DESC, i.rowid"),
        filter.variables());

    // Returns of the lines' invoices only: a return of another purchase matches no line.
    const SqlResult returnRows
        = returnsOfCountedInvoices(db, tenantId, values, QStringLiteral("r.original_invoice_id, ri.product_id"));
    QHash<QString, LineShare> returned;
    for (const auto& row : returnRows.rows)
        returned.insert(row[0].toText() + QLatin1Char('|') + row[1].toText(), {row[2].toReal(), row[3].toReal()});

    std::vector<PurchaseProductSupplierLine> lines;
    lines.reserve(lineRows.rows.size());
    LocalMoments moments;
    // The lines of each returned invoice and product, to share its returns among them.
    QHash<QString, std::vector<std::size_t>> linesOfReturned;
    for (const auto& row : lineRows.rows) {
        PurchaseProductSupplierLine line;
        line.invoiceNumber = row[0].toText();
        line.date = moments.at(row[1].toInt());
        line.supplier = textOr(row[2], kDash);
        line.product = row[3].toText();
        line.category = textOr(row[4], kDash);
        line.batches = row[5].isNull() ? QString() : row[5].toText();
        line.unitPrice = row[6].toReal();
        line.discount = row[7].toReal();
        line.gross = row[8].toReal();
        line.quantity = row[9].toReal();
        line.baseQuantity = row[10].toReal();
        const QString key = row[11].toText() + QLatin1Char('|') + row[12].toText();
        if (returned.contains(key))
            linesOfReturned[key].push_back(lines.size());
        lines.push_back(std::move(line));
    }
    for (auto it = linesOfReturned.cbegin(); it != linesOfReturned.cend(); ++it) {
        std::vector<double> weights;
        for (std::size_t index : it.value())
            weights.push_back(lines[index].baseQuantity);
        const LineShare whole = returned.value(it.key());
        const std::vector<LineShare> shares = splitByBaseQuantity(weights, whole.quantity, whole.amount);
        for (std::size_t k = 0; k < shares.size(); ++k) {
            lines[it.value()[k]].returnedQuantity = shares[k].quantity;
            lines[it.value()[k]].returnedAmount = shares[k].amount;
        }
    }
    return lines;
}

double PurchaseProductRow::averagePrice() const
{
    return perUnit(amount, quantity);
}

std::vector<PurchaseProductRow> loadPurchasesByProduct(AppDatabase& db, const QString& tenantId,
                                                       const PurchaseReportFilter& values)
{
    const ReportSqlFilter filter = productLineConditions(tenantId, values);
    const SqlResult productRows = db.customSelect(
        QStringLiteral(
            "SELECT i.product_id, MIN(i.name_en), pr.sku, pr.barcode, c.name_en, COALESCE(SUM(i.quantity * i.unit_factor), 0), "
            "COALESCE(SUM(i.quantity * i.unit_price * %1), 0) "
            "FROM purchase_invoices p CROSS JOIN purchase_invoice_items i ON i.invoice_id = p.id "
            "JOIN products pr ON pr.id = i.product_id LEFT JOIN categories c ON c.id = pr.category_id ")
                .arg(kInvoiceRate)
            + filter.where() + QStringLiteral(" GROUP BY i.product_id ORDER BY 7 DESC"),
        filter.variables());

    // A return belongs to the goods it gives back: those of the invoices counted above.
    const SqlResult returnRows = returnsOfCountedInvoices(db, tenantId, values, QStringLiteral("ri.product_id"));
    QHash<QString, LineShare> returned;
    for (const auto& row : returnRows.rows)
        returned.insert(row[0].toText(), {row[1].toReal(), row[2].toReal()});

    std::vector<PurchaseProductRow> rows;
    rows.reserve(productRows.rows.size());
    for (const auto& row : productRows.rows) {
        PurchaseProductRow product;
        product.productId = row[0].toText();
        product.name = row[1].toText();
        const QString sku = row[2].isNull() ? QString() : row[2].toText();
        const QString barcode = row[3].isNull() ? QString() : row[3].toText();
        product.code = !sku.isEmpty() ? sku : !barcode.isEmpty() ? barcode : shortRefCode(product.productId);
        product.category = textOr(row[4], kDash);
        product.quantity = row[5].toReal();
        product.amount = row[6].toReal();
        const LineShare back = returned.value(product.productId);
        product.returnedQuantity = back.quantity;
        product.returnedAmount = back.amount;
        rows.push_back(std::move(product));
    }
    return rows;
}

double LandedCostLine::expensePerUnit() const
{
    return std::max(0.0, landedUnitCost - buyUnitCost);
}

double LandedCostLine::remainingQuantity() const
{
    return std::max(0.0, quantity - receivedQuantity);
}

std::vector<LandedCostLine> loadLandedCost(AppDatabase& db, const QString& tenantId, const QString& invoiceId)
{
    std::vector<LandedCostLine> lines;
    const SqlResult invoice = db.customSelect(
        QStringLiteral(
            "SELECT COALESCE(exchange_rate_at_invoice, 1), invoice_date FROM purchase_invoices WHERE id = ? AND tenant_id = ?"),
        {SqlValue(invoiceId), SqlValue(tenantId)});
    // Another business's invoice is no invoice here.
    if (invoice.rows.empty())
        return lines;
    const double rate = invoice.rows[0][0].toReal();
    const QDateTime invoiceDate = QDateTime::fromSecsSinceEpoch(invoice.rows[0][1].toInt());

    const SqlResult items = db.customSelect(
        QStringLiteral("SELECT id, name_en, quantity, unit_price, unit_factor, received_qty FROM purchase_invoice_items "
                       "WHERE invoice_id = ? ORDER BY rowid"),
        {SqlValue(invoiceId)});
    const SqlResult receipts = db.customSelect(
        QStringLiteral(
            "SELECT ti.purchase_item_id, ti.unit_cost_base, ti.real_unit_cost_base, ti.received_qty_base, t.transit_number, "
            "t.transit_date, t.notes, t.id FROM transit_items ti JOIN transits t ON t.id = ti.transit_id "
            "WHERE ti.purchase_invoice_id = ? ORDER BY t.transit_date, ti.rowid"),
        {SqlValue(invoiceId)});

    // Each transit once, and the receipts by line pointing at their transit.
    struct Transit {
        QString number;
        QString notes;
        QStringList expenses;
    };
    struct Receipt {
        double buy = 0;
        double landed = 0;
        double quantity = 0;
        qint64 date = 0;
        int transit = 0;
    };
    QStringList transitIds;
    QHash<QString, int> transitIndex;
    std::vector<Transit> transits;
    QHash<QString, std::vector<Receipt>> receiptsOfLine;
    for (const auto& row : receipts.rows) {
        const QString id = row[7].toText();
        auto found = transitIndex.constFind(id);
        if (found == transitIndex.constEnd()) {
            found = transitIndex.insert(id, static_cast<int>(transits.size()));
            transitIds << id;
            transits.push_back({row[4].toText(), row[6].isNull() ? QString() : row[6].toText().trimmed(), {}});
        }
        receiptsOfLine[row[0].toText()].push_back({row[1].toReal(), row[2].toReal(), row[3].toReal(), row[5].toInt(), *found});
    }
    // The expense texts of all the invoice's transits in one read.
    if (!transitIds.isEmpty()) {
        SqlArgs args;
        QStringList marks;
        for (const QString& id : std::as_const(transitIds)) {
            args.push_back(SqlValue(id));
            marks << QStringLiteral("?");
        }
        const SqlResult rows
            = db.customSelect(QStringLiteral("SELECT transit_id, description FROM transit_expenses WHERE transit_id IN (")
                                  + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY rowid"),
                              args);
        for (const auto& row : rows.rows) {
            const QString text = row[1].isNull() ? QString() : row[1].toText().trimmed();
            if (!text.isEmpty())
                transits[transitIndex.value(row[0].toText())].expenses << text;
        }
    }

    lines.reserve(items.rows.size());
    for (const auto& item : items.rows) {
        LandedCostLine line;
        line.item = item[1].toText();
        line.quantity = item[2].toReal();
        line.receivedQuantity = item[5].toReal();
        line.unitFactor = item[4].toReal() > 0 ? item[4].toReal() : 1.0;
        const double invoiceUnitCost = item[3].toReal() * rate / line.unitFactor;
        line.buyUnitCost = line.landedUnitCost = invoiceUnitCost;
        line.date = invoiceDate;
        double quantity = 0, buy = 0, landed = 0;
        std::optional<qint64> lastReceipt;
        QStringList parts;
        QSet<QString> seen;
        QSet<int> described;
        const auto addPart = [&](const QString& part) {
            if (!part.isEmpty() && !seen.contains(part)) {
                seen.insert(part);
                parts << part;
            }
        };
        for (const Receipt& receipt : receiptsOfLine.value(item[0].toText())) {
            quantity += receipt.quantity;
            buy += receipt.buy * receipt.quantity;
            landed += receipt.landed * receipt.quantity;
            lastReceipt = receipt.date;
            // A second receipt of one transit adds no text the first did not.
            if (described.contains(receipt.transit))
                continue;
            described.insert(receipt.transit);
            const Transit& transit = transits[receipt.transit];
            addPart(transit.number);
            for (const QString& text : transit.expenses)
                addPart(text);
            addPart(transit.notes);
        }
        // Read as local time once: each reading asks the system for its time zone.
        if (lastReceipt)
            line.date = QDateTime::fromSecsSinceEpoch(*lastReceipt);
        if (quantity > 0.0001) {
            line.buyUnitCost = buy / quantity;
            line.landedUnitCost = landed / quantity;
        }
        line.description = parts.join(QStringLiteral(" · "));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PurchaseInvoiceChoice> loadPurchaseInvoiceChoices(AppDatabase& db, const QString& tenantId)
{
    std::vector<PurchaseInvoiceChoice> choices;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id, invoice_number, supplier_id, invoice_date FROM purchase_invoices "
                                        "WHERE tenant_id = ? AND COALESCE(payment_status, '') != 'cancelled' "
                                        "ORDER BY invoice_date DESC, rowid DESC"),
                         {SqlValue(tenantId)})
             .rows) {
        PurchaseInvoiceChoice choice{row[0].toText(), row[1].toText(), std::nullopt,
                                     QDateTime::fromSecsSinceEpoch(row[3].toInt())};
        if (!row[2].isNull())
            choice.supplierId = row[2].toText();
        choices.push_back(std::move(choice));
    }
    return choices;
}
