#include "domain/reports/sales_report_services.h"

#include "database/app_database.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <algorithm>

namespace {

const QString kRate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");

// The service invoices of the period and customer that were not deleted, read as s; the
// invoice tab narrows them by the stored payment status too.
ReportSqlFilter serviceConditions(const QString& tenantId, const SalesReportFilter& values, bool byStatus)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
    if (byStatus)
        filter.eq(QStringLiteral("s.payment_status"), values.paymentStatus);
    filter.add(QStringLiteral("s.is_deleted = 0"));
    return filter;
}

// The walk-in label is the first value of every statement below, written "?1" wherever it is
// read: the plain "?" after it number on from 2 in the order they are written.
SqlArgs walkInFirst(const QString& walkInLabel, const ReportSqlFilter& filter)
{
    SqlArgs args{SqlValue(walkInLabel)};
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    return args;
}

// Invoices s with their customers a.
const QString kInvoiceColumns = QStringLiteral(
    "SELECT s.invoice_number, s.invoice_date, COALESCE(a.name, ?1), s.subtotal * %1, s.discount_amount * %1, s.tax_amount * %1, "
    "s.total * %1, s.amount_paid * %1 ");
const QString kInvoiceOwnOrder = QStringLiteral("s.invoice_date DESC, s.id");

std::vector<ServiceInvoiceReportRow> invoiceRowsOf(const SqlResult& result)
{
    std::vector<ServiceInvoiceReportRow> rows;
    rows.reserve(result.rows.size());
    ReportLocalMoments moments;
    for (const auto& values : result.rows) {
        ServiceInvoiceReportRow row{values[0].toText(), moments.at(values[1].toInt()), values[2].toText(),
                                    values[3].toReal(), values[4].toReal(), values[5].toReal(), values[6].toReal(), values[7].toReal()};
        row.due = std::max(0.0, row.total - row.paid);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lines i of invoices s, their customers a and units u.
const QString kLineColumns = QStringLiteral(
    "SELECT s.invoice_date, i.name_en, u.id, COALESCE(u.name_en, '—'), i.unit_price * %1, i.quantity, s.invoice_number, "
    "COALESCE(a.name, ?1), i.total * %1 ");
const QString kLineOwnOrder = QStringLiteral("s.invoice_date DESC, s.id, i.rowid");

std::vector<ServiceRevenueRow> lineRowsOf(const SqlResult& result)
{
    std::vector<ServiceRevenueRow> rows;
    rows.reserve(result.rows.size());
    ReportLocalMoments moments;
    for (const auto& values : result.rows)
        rows.push_back({moments.at(values[0].toInt()), values[1].toText(),
                        values[2].isNull() ? std::nullopt : std::optional<QString>(values[2].toText()), values[3].toText(),
                        values[4].toReal(), values[5].toReal(), values[6].toText(), values[7].toText(), values[8].toReal()});
    return rows;
}

// A column's order and then the tab's own; texts folded as the table folds them.
QString orderBy(const QString& key, bool text, bool ascending, const QString& own)
{
    if (key.isEmpty())
        return QStringLiteral(" ORDER BY ") + own;
    return QStringLiteral(" ORDER BY ") + (text ? QStringLiteral("fold_search(%1)").arg(key) : key)
        + (ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
}

} // namespace

std::vector<ServiceInvoiceReportRow> loadServiceInvoiceReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                              const QString& walkInLabel)
{
    const ReportSqlFilter filter = serviceConditions(tenantId, values, true);
    return invoiceRowsOf(db.customSelect(kInvoiceColumns.arg(kRate)
                                             + QStringLiteral("FROM service_invoices s LEFT JOIN accounts a ON a.id = s.customer_id ")
                                             + filter.where() + QStringLiteral(" ORDER BY ") + kInvoiceOwnOrder,
                                         walkInFirst(walkInLabel, filter)));
}

ServiceInvoiceTotals loadServiceInvoiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    const ReportSqlFilter filter = serviceConditions(tenantId, values, true);
    const auto row = db.customSelect(QStringLiteral("SELECT COUNT(*), total(s.subtotal * %1), total(s.discount_amount * %1), "
                                                    "total(s.tax_amount * %1), total(s.total * %1), total(s.amount_paid * %1), "
                                                    "total(MAX(s.total * %1 - s.amount_paid * %1, 0)) FROM service_invoices s ")
                                             .arg(kRate)
                                         + filter.where(),
                                     filter.variables())
                         .rows.front();
    return {row[0].toInt(), row[1].toReal(), row[2].toReal(), row[3].toReal(), row[4].toReal(), row[5].toReal(), row[6].toReal()};
}

std::vector<ServiceInvoiceReportRow> loadServiceInvoicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                            const QString& walkInLabel, const ServiceInvoicePageRequest& request)
{
    QString key;
    bool text = false;
    switch (request.sort) {
    case ServiceInvoiceSort::Newest: break;
    case ServiceInvoiceSort::Number: key = QStringLiteral("s.invoice_number"), text = true; break;
    case ServiceInvoiceSort::Date: key = QStringLiteral("s.invoice_date"); break;
    case ServiceInvoiceSort::CustomerName: key = QStringLiteral("COALESCE(a.name, ?1)"), text = true; break;
    case ServiceInvoiceSort::Subtotal: key = QStringLiteral("s.subtotal * %1").arg(kRate); break;
    case ServiceInvoiceSort::Discount: key = QStringLiteral("s.discount_amount * %1").arg(kRate); break;
    case ServiceInvoiceSort::Tax: key = QStringLiteral("s.tax_amount * %1").arg(kRate); break;
    case ServiceInvoiceSort::Total: key = QStringLiteral("s.total * %1").arg(kRate); break;
    case ServiceInvoiceSort::Paid: key = QStringLiteral("s.amount_paid * %1").arg(kRate); break;
    case ServiceInvoiceSort::Due: key = QStringLiteral("MAX(s.total * %1 - s.amount_paid * %1, 0)").arg(kRate); break;
    }
    const ReportSqlFilter filter = serviceConditions(tenantId, values, true);
    const QString order = orderBy(key, text, request.ascending, kInvoiceOwnOrder);
    // The page's invoices are chosen first, the customers joined only for an order by their
    // names, so the invoices skipped before the page read none.
    const QString customers = QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id ");
    const QString chosen = QStringLiteral("SELECT s.rowid AS pick FROM service_invoices s ")
        + (request.sort == ServiceInvoiceSort::CustomerName ? customers : QString()) + filter.where() + order
        + QStringLiteral(" LIMIT ? OFFSET ?");
    SqlArgs args = walkInFirst(walkInLabel, filter);
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    return invoiceRowsOf(db.customSelect(kInvoiceColumns.arg(kRate) + QStringLiteral("FROM (") + chosen
                                             + QStringLiteral(") p JOIN service_invoices s ON s.rowid = p.pick ") + customers + order,
                                         args));
}

std::vector<ServiceRevenueRow> loadServiceRevenue(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                  const QString& walkInLabel)
{
    const ReportSqlFilter filter = serviceConditions(tenantId, values, false);
    return lineRowsOf(db.customSelect(kLineColumns.arg(kRate)
                                          + QStringLiteral("FROM service_invoices s CROSS JOIN service_invoice_items i ON i.invoice_id = s.id "
                                                           "LEFT JOIN accounts a ON a.id = s.customer_id LEFT JOIN units u ON u.id = i.unit_id ")
                                          + filter.where() + QStringLiteral(" ORDER BY ") + kLineOwnOrder,
                                      walkInFirst(walkInLabel, filter)));
}

ServiceRevenueTotals loadServiceRevenueTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    const ReportSqlFilter filter = serviceConditions(tenantId, values, false);
    // A line whose unit is gone counts as one without a unit, as its row shows it.
    const auto row = db.customSelect(QStringLiteral("SELECT COUNT(*), total(i.quantity), total(i.total * %1), COUNT(DISTINCT u.id), "
                                                    "COUNT(u.id) FROM service_invoices s CROSS JOIN service_invoice_items i "
                                                    "ON i.invoice_id = s.id LEFT JOIN units u ON u.id = i.unit_id ")
                                             .arg(kRate)
                                         + filter.where(),
                                     filter.variables())
                         .rows.front();
    ServiceRevenueTotals totals{row[0].toInt(), row[1].toReal(), row[2].toReal()};
    const qint64 units = row[3].toInt(), withUnit = row[4].toInt();
    totals.oneUnit = units == 0 || (units == 1 && withUnit == totals.lines);
    return totals;
}

std::vector<ServiceRevenueRow> loadServiceRevenuePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                      const QString& walkInLabel, const ServiceRevenuePageRequest& request)
{
    QString key;
    bool text = false;
    switch (request.sort) {
    case ServiceRevenueSort::Newest: break;
    case ServiceRevenueSort::Date: key = QStringLiteral("s.invoice_date"); break;
    case ServiceRevenueSort::Service: key = QStringLiteral("i.name_en"), text = true; break;
    case ServiceRevenueSort::Unit: key = QStringLiteral("COALESCE(u.name_en, '—')"), text = true; break;
    case ServiceRevenueSort::Rate: key = QStringLiteral("i.unit_price * %1").arg(kRate); break;
    case ServiceRevenueSort::Quantity: key = QStringLiteral("i.quantity"); break;
    case ServiceRevenueSort::Number: key = QStringLiteral("s.invoice_number"), text = true; break;
    case ServiceRevenueSort::CustomerName: key = QStringLiteral("COALESCE(a.name, ?1)"), text = true; break;
    case ServiceRevenueSort::Amount: key = QStringLiteral("i.total * %1").arg(kRate); break;
    }
    const ReportSqlFilter filter = serviceConditions(tenantId, values, false);
    const QString order = orderBy(key, text, request.ascending, kLineOwnOrder);
    const QString customers = QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id ");
    const QString units = QStringLiteral("LEFT JOIN units u ON u.id = i.unit_id ");
    // The page's lines are chosen first; names are joined only for an order by them.
    const QString chosen = QStringLiteral("SELECT i.rowid AS pick FROM service_invoices s CROSS JOIN service_invoice_items i "
                                          "ON i.invoice_id = s.id ")
        + (request.sort == ServiceRevenueSort::CustomerName ? customers : QString())
        + (request.sort == ServiceRevenueSort::Unit ? units : QString()) + filter.where() + order + QStringLiteral(" LIMIT ? OFFSET ?");
    SqlArgs args = walkInFirst(walkInLabel, filter);
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    return lineRowsOf(db.customSelect(kLineColumns.arg(kRate) + QStringLiteral("FROM (") + chosen
                                          + QStringLiteral(") p JOIN service_invoice_items i ON i.rowid = p.pick "
                                                           "JOIN service_invoices s ON s.id = i.invoice_id ")
                                          + customers + units + order,
                                      args));
}
