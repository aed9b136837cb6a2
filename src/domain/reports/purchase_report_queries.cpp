#include "domain/reports/purchase_report_queries.h"

#include "database/app_database.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>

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
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), textOr(row[2], QStringLiteral("—")),
                         row[3].toText(), row[4].toReal(), row[5].toReal(), row[6].toReal()});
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
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), QDateTime::fromSecsSinceEpoch(row[1].toInt()), textOr(row[2], dash), textOr(row[3], dash),
                         row[4].toText(), row[5].toReal(), row[6].toReal(), textOr(row[7], dash)});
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
