/*
 * Loads the service invoice, service revenue and additional service tabs of the sales report, each
 * as a full list, a set of totals and a sorted page. Every loader builds a filter, splices a
 * currency factor into its amounts, runs the statement and maps columns to rows by position. The
 * full list and the page of a tab share a row mapper, so their column orders must agree. A page
 * picks its row keys in an inner statement with limit and offset, then joins back for the columns
 * and sorts again. Additional service totals and pages read sales_service_rows, while the full
 * list reads the sale tables themselves.
 */
#include "domain/reports/sales_report_services.h"

#include "database/app_database.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>

#include <algorithm>

namespace {

// Spliced in as %1 behind each amount to convert it at the rate stored on the invoice: 100 at a
// rate of 3.5 reads as 350. An invoice without a rate counts at 1, since a null factor would turn
// the whole amount into null.
const QString kRate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");

// The service invoices of the period and customer that were not deleted, read as s; the
// invoice tab narrows them by the stored payment status too.
ReportSqlFilter serviceConditions(const QString& tenantId, const SalesReportFilter& values, bool byStatus)
{
    // Each condition names its table by the alias s, so a statement using this filter must read
    // service_invoices as s.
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
    // The order here must follow the order of the placeholders in the text. With three filter
    // values the label is 1, the filter takes 2 to 4, and a page's limit and offset, appended
    // later, become 5 and 6. This holds because "?1" stands in the select list, ahead of the first
    // plain "?".
    SqlArgs args{SqlValue(walkInLabel)};
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    return args;
}

// Invoices s with their customers a.
const QString kInvoiceColumns = QStringLiteral(
    "SELECT s.invoice_number, s.invoice_date, COALESCE(a.name, ?1), s.subtotal * %1, s.discount_amount * %1, s.tax_amount * %1, "
    "s.total * %1, s.amount_paid * %1 ");
// The id after the date settles invoices of the same moment, so successive pages cut one fixed
// sequence and neither repeat nor skip a row.
const QString kInvoiceOwnOrder = QStringLiteral("s.invoice_date DESC, s.id");

// Reads the columns by their position in kInvoiceColumns; a column added or moved there has to be
// followed here.
std::vector<ServiceInvoiceReportRow> invoiceRowsOf(const SqlResult& result)
{
    std::vector<ServiceInvoiceReportRow> rows;
    rows.reserve(result.rows.size());
    ReportLocalMoments moments;
    for (const auto& values : result.rows) {
        ServiceInvoiceReportRow row{values[0].toText(), moments.at(values[1].toInt()), values[2].toText(),
                                    values[3].toReal(), values[4].toReal(), values[5].toReal(), values[6].toReal(), values[7].toReal()};
        // An overpaid invoice owes nothing rather than a negative sum: a total of 100 with 120
        // paid gives 0. The totals statement and the sort by due apply the same floor in SQL, and
        // all three must stay alike.
        row.due = std::max(0.0, row.total - row.paid);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Lines i of invoices s, their customers a and units u.
const QString kLineColumns = QStringLiteral(
    "SELECT s.invoice_date, i.name_en, u.id, COALESCE(u.name_en, '—'), i.unit_price * %1, i.quantity, s.invoice_number, "
    "COALESCE(a.name, ?1), i.total * %1 ");
// Lines of one invoice follow their rowid, which also makes the order complete for paging.
const QString kLineOwnOrder = QStringLiteral("s.invoice_date DESC, s.id, i.rowid");

// Positions follow kLineColumns. The unit's id stays empty when no unit was joined, while its name
// column already holds the dash, so a caller can tell a missing unit from a unit by the id.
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
    // Without a column the direction has no effect, because the tab's own order carries its own
    // directions.
    if (key.isEmpty())
        return QStringLiteral(" ORDER BY ") + own;
    // The own order comes after the column to settle equal values and keeps its directions
    // whichever way the column runs. Sorting by quantity ascending gives "i.quantity ASC,
    // s.invoice_date DESC, s.id, i.rowid".
    return QStringLiteral(" ORDER BY ") + (text ? QStringLiteral("fold_search(%1)").arg(key) : key)
        + (ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
}

} // namespace

// The left join keeps invoices whose customer is not found; their name column then takes the
// walk-in label.
std::vector<ServiceInvoiceReportRow> loadServiceInvoiceReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                              const QString& walkInLabel)
{
    const ReportSqlFilter filter = serviceConditions(tenantId, values, true);
    return invoiceRowsOf(db.customSelect(kInvoiceColumns.arg(kRate)
                                             + QStringLiteral("FROM service_invoices s LEFT JOIN accounts a ON a.id = s.customer_id ")
                                             + filter.where() + QStringLiteral(" ORDER BY ") + kInvoiceOwnOrder,
                                         walkInFirst(walkInLabel, filter)));
}

// The amount due is floored per invoice before it is summed, so an overpayment of 20 on one
// invoice does not reduce the 50 open on another: the result is 50, not 30. SQLite's total() gives
// 0.0 where sum() would give null, and an aggregate without grouping returns one row even when no
// invoice matches, which is what front() relies on.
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

// The same key and order text serve both the inner choice and the outer statement, which works
// because both use the aliases s and a. The outer statement must sort again, as a join does not
// promise to keep the order of the rows it was fed.
std::vector<ServiceInvoiceReportRow> loadServiceInvoicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                            const QString& walkInLabel, const ServiceInvoicePageRequest& request)
{
    QString key;
    bool text = false;
    switch (request.sort) {
    // The key stays empty, so orderBy falls back to newest first.
    case ServiceInvoiceSort::Newest: break;
    case ServiceInvoiceSort::Number: key = QStringLiteral("s.invoice_number"), text = true; break;
    case ServiceInvoiceSort::Date: key = QStringLiteral("s.invoice_date"); break;
    // Sorts by the name as shown, so walk-in invoices stand together under their label. This key
    // reads a, which is why the inner statement needs the customer join for it.
    case ServiceInvoiceSort::CustomerName: key = QStringLiteral("COALESCE(a.name, ?1)"), text = true; break;
    case ServiceInvoiceSort::Subtotal: key = QStringLiteral("s.subtotal * %1").arg(kRate); break;
    case ServiceInvoiceSort::Discount: key = QStringLiteral("s.discount_amount * %1").arg(kRate); break;
    case ServiceInvoiceSort::Tax: key = QStringLiteral("s.tax_amount * %1").arg(kRate); break;
    case ServiceInvoiceSort::Total: key = QStringLiteral("s.total * %1").arg(kRate); break;
    case ServiceInvoiceSort::Paid: key = QStringLiteral("s.amount_paid * %1").arg(kRate); break;
    // The floor puts overpaid and fully paid invoices level at 0, where the own order arranges
    // them.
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
    // Limit and offset go last because their placeholders end the inner statement, and the outer
    // part after it adds no plain "?".
    SqlArgs args = walkInFirst(walkInLabel, filter);
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    return invoiceRowsOf(db.customSelect(kInvoiceColumns.arg(kRate) + QStringLiteral("FROM (") + chosen
                                             + QStringLiteral(") p JOIN service_invoices s ON s.rowid = p.pick ") + customers + order,
                                         args));
}

// The payment status is left out of the conditions here, unlike on the invoice tab; the revenue
// totals and page do the same, so all three cover the same lines. SQLite does not reorder the
// tables of a CROSS JOIN, so invoices are narrowed first and their lines looked up after.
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

// COUNT(u.id) skips lines that joined no unit, and the distinct count gives the number of
// different units. Together with the line count they tell whether the quantities may be read as
// one sum in one unit.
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
    // True when no line has a unit, or when all lines share a single one. Five lines all in the
    // same unit pass; if one of the five has no unit, withUnit is 4 and the test fails. An empty
    // period passes through the first part.
    totals.oneUnit = units == 0 || (units == 1 && withUnit == totals.lines);
    return totals;
}

// Works as the invoice page does, but the picked key is the line's rowid, and the outer statement
// reaches the invoice from the line.
std::vector<ServiceRevenueRow> loadServiceRevenuePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                      const QString& walkInLabel, const ServiceRevenuePageRequest& request)
{
    QString key;
    bool text = false;
    switch (request.sort) {
    case ServiceRevenueSort::Newest: break;
    case ServiceRevenueSort::Date: key = QStringLiteral("s.invoice_date"); break;
    case ServiceRevenueSort::Service: key = QStringLiteral("i.name_en"), text = true; break;
    // Uses the dash shown in the row, so lines without a unit sort by it instead of as nulls. The
    // key reads u, so the unit join must then be in the inner statement as well.
    case ServiceRevenueSort::Unit: key = QStringLiteral("COALESCE(u.name_en, '—')"), text = true; break;
    case ServiceRevenueSort::Rate: key = QStringLiteral("i.unit_price * %1").arg(kRate); break;
    case ServiceRevenueSort::Quantity: key = QStringLiteral("i.quantity"); break;
    case ServiceRevenueSort::Number: key = QStringLiteral("s.invoice_number"), text = true; break;
    case ServiceRevenueSort::CustomerName: key = QStringLiteral("COALESCE(a.name, ?1)"), text = true; break;
    case ServiceRevenueSort::Amount: key = QStringLiteral("i.total * %1").arg(kRate); break;
    }
    // Must match the conditions of loadServiceRevenueTotals, or the line count there would not fit
    // the pages here.
    const ReportSqlFilter filter = serviceConditions(tenantId, values, false);
    const QString order = orderBy(key, text, request.ascending, kLineOwnOrder);
    const QString customers = QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id ");
    const QString units = QStringLiteral("LEFT JOIN units u ON u.id = i.unit_id ");
    // The page's lines are chosen first; names are joined only for an order by them.
    const QString chosen = QStringLiteral("SELECT i.rowid AS pick FROM service_invoices s CROSS JOIN service_invoice_items i "
                                          "ON i.invoice_id = s.id ")
        + (request.sort == ServiceRevenueSort::CustomerName ? customers : QString())
        + (request.sort == ServiceRevenueSort::Unit ? units : QString()) + filter.where() + order + QStringLiteral(" LIMIT ? OFFSET ?");
    // The outer statement repeats no condition, since the picked rowids already settle which lines
    // appear; the filter's values are therefore bound once.
    SqlArgs args = walkInFirst(walkInLabel, filter);
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    return lineRowsOf(db.customSelect(kLineColumns.arg(kRate) + QStringLiteral("FROM (") + chosen
                                          + QStringLiteral(") p JOIN service_invoice_items i ON i.rowid = p.pick "
                                                           "JOIN service_invoices s ON s.id = i.invoice_id ")
                                          + customers + units + order,
                                      args));
}

namespace {

// The codes of the tenant's currencies by id, and the first base currency's code ("" without one).
struct CurrencyCodes {
    QHash<QString, QString> byId;
    QString base;
    // A missing id and an id that is not among the tenant's currencies both give the base code.
    QString of(const SqlValue& id) const { return id.isNull() ? base : byId.value(id.toText(), base); }
};

CurrencyCodes currencyCodes(AppDatabase& db, const QString& tenantId)
{
    CurrencyCodes codes;
    // Rowid order decides which currency counts as first when several are marked as base.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, code, is_base FROM currencies WHERE tenant_id = ? ORDER BY rowid"),
                                           {SqlValue(tenantId)})
                               .rows) {
        codes.byId.insert(row[0].toText(), row[1].toText());
        // Once a code is set, later base currencies are passed over, though their codes still
        // enter byId.
        if (codes.base.isEmpty() && row[2].toInt() != 0)
            codes.base = row[1].toText();
    }
    return codes;
}

// A service's row from its columns, from the first on: description, unit, quantity, unit cost
// and price in the tab's currency, the entered unit cost and its currency, vendor, customer and
// invoice number.
AdditionalServiceRow additionalServiceOf(const std::vector<SqlValue>& values, const CurrencyCodes& codes)
{
    // Two statements feed this, the full list and the page, so the first ten columns of both must
    // keep this order. The page adds its place as an eleventh column, which is read by the caller.
    AdditionalServiceRow row;
    row.description = values[0].toText();
    row.unit = values[1].isNull() ? std::nullopt : std::optional<QString>(values[1].toText());
    row.quantity = values[2].toReal();
    row.cost = values[3].toReal();
    row.price = values[4].toReal();
    // This amount is in the currency named by owedCode and is not converted: a quantity of 3 at an
    // entered cost of 50 owes 150 there, whatever factor the cost and price columns carry.
    row.owed = row.quantity * values[5].toReal();
    row.owedCode = codes.of(values[6]);
    row.vendor = values[7].toText();
    row.customerName = values[8].toText();
    row.invoiceNumber = values[9].toText();
    return row;
}

// The kept service rows k of the period, customer, vendor and currency (their invoices are never
// cancelled ones).
ReportSqlFilter keptServiceConditions(const QString& tenantId, const SalesReportFilter& values)
{
    // The conditions read k alone, so a statement can count or pick rows without joining invoices
    // or accounts.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("k.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("k.invoice_date"), values.from, values.to);
    filter.eqCustomer(QStringLiteral("k.customer_id"), values.customerId);
    filter.eq(QStringLiteral("k.vendor_id"), values.vendorId);
    filter.eq(QStringLiteral("k.currency_id"), values.currencyId);
    return filter;
}

// In a chosen currency the amounts are as stored; otherwise in the base currency.
QString keptFactor(const SalesReportFilter& values)
{
    // A chosen currency is also a condition in the filter, so the unconverted amounts are all in
    // that currency and can be added up. Without one, rows of several currencies meet, and each is
    // multiplied by its own rate first.
    return values.currencyId ? QStringLiteral("1") : QStringLiteral("k.rate");
}

// Invoice and service id close the order, so each row has a definite place. Row numbers depend on
// that as well as the paging.
const QString kServiceOwnOrder = QStringLiteral("k.invoice_date DESC, k.sale_invoice_id, k.sort_order, k.service_id");
// The exact reverse of kServiceOwnOrder, term by term. A change to one must be mirrored in the
// other, or numbers would no longer run down evenly.
const QString kServiceOwnOrderBack = QStringLiteral("k.invoice_date ASC, k.sale_invoice_id DESC, k.sort_order DESC, k.service_id DESC");

} // namespace

std::vector<AdditionalServiceRow> loadAdditionalServices(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                         const QString& walkInLabel)
{
    const CurrencyCodes codes = currencyCodes(db, tenantId);
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
    filter.eq(QStringLiteral("x.vendor_id"), values.vendorId);
    filter.eq(QStringLiteral("s.currency_id"), values.currencyId);
    filter.add(QStringLiteral("s.payment_status != 'cancelled'"));
    // The same choice as keptFactor, made on the invoice's own rate because this statement does
    // not read the kept rows.
    const QString factor = values.currencyId ? QStringLiteral("1") : kRate;
    // The owed cost and its currency are chosen by the same test: an entered cost goes with the
    // service's currency, and without one the service's cost goes with the invoice's currency.
    // Changing just one of the two would label an amount with the wrong code.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT x.description, x.unit_name, x.qty, x.cost * %1, x.sale_price * %1, COALESCE(x.entry_cost, x.cost), "
                       "CASE WHEN x.entry_cost IS NOT NULL THEN x.currency_id ELSE s.currency_id END, COALESCE(v.name, '—'), "
                       "COALESCE(c.name, ?1), s.invoice_number FROM sale_additional_services x "
                       "JOIN sales_invoices s ON s.id = x.sale_invoice_id LEFT JOIN accounts v ON v.id = x.vendor_id "
                       "LEFT JOIN accounts c ON c.id = s.customer_id ")
                .arg(factor)
            + filter.where() + QStringLiteral(" ORDER BY s.invoice_date DESC, s.id, x.sort_order, x.id"),
        walkInFirst(walkInLabel, filter));
    std::vector<AdditionalServiceRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows)
        rows.push_back(additionalServiceOf(row, codes));
    return rows;
}

// No names are needed, so the accounts are not joined and the filter's values are bound without
// the walk-in label. The factor follows keptFactor, as on the page, so the totals are in the
// currency of the rows.
AdditionalServiceTotals loadAdditionalServiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    const ReportSqlFilter filter = keptServiceConditions(tenantId, values);
    // Each service's figures as its row works them out: the quantity times the converted unit figure.
    const auto row = db.customSelect(QStringLiteral("SELECT COUNT(*), total(k.qty * (k.cost * %1)), total(k.qty * (k.sale_price * %1)) "
                                                    "FROM sales_service_rows k ")
                                             .arg(keptFactor(values))
                                         + filter.where(),
                                     filter.variables())
                         .rows.front();
    return {row[0].toInt(), row[1].toReal(), row[2].toReal()};
}

// Each row carries a number, its place in the tab's own order, which stays with the service
// however the page is sorted.
std::vector<AdditionalServicePageRow> loadAdditionalServicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                                const QString& walkInLabel, const AdditionalServicePageRequest& request)
{
    const QString f = keptFactor(values);
    QString key;
    bool text = false;
    switch (request.sort) {
    // Neither sets a key. Number ascending is the own order itself, and its descending case is
    // taken up by back below; Newest ignores the direction.
    case AdditionalServiceSort::Newest:
    case AdditionalServiceSort::Number: break;
    case AdditionalServiceSort::Description: key = QStringLiteral("k.description"), text = true; break;
    case AdditionalServiceSort::Vendor: key = QStringLiteral("COALESCE(v.name, '—')"), text = true; break;
    case AdditionalServiceSort::Quantity: key = QStringLiteral("k.qty"); break;
    case AdditionalServiceSort::Cost: key = QStringLiteral("k.cost * %1").arg(f); break;
    case AdditionalServiceSort::Price: key = QStringLiteral("k.sale_price * %1").arg(f); break;
    case AdditionalServiceSort::TotalCost: key = QStringLiteral("k.qty * (k.cost * %1)").arg(f); break;
    case AdditionalServiceSort::TotalSale: key = QStringLiteral("k.qty * (k.sale_price * %1)").arg(f); break;
    // Profit is worked out per unit and then multiplied: a price of 80, a cost of 50 and a
    // quantity of 2 give 60.
    case AdditionalServiceSort::Profit: key = QStringLiteral("(k.sale_price * %1 - k.cost * %1) * k.qty").arg(f); break;
    // Compares the bare figures without conversion, so amounts owed in different currencies are
    // ranked by number alone.
    case AdditionalServiceSort::Owed: key = QStringLiteral("k.qty * k.owed_cost"); break;
    case AdditionalServiceSort::CustomerName: key = QStringLiteral("COALESCE(c.name, ?1)"), text = true; break;
    case AdditionalServiceSort::InvoiceNumber: key = QStringLiteral("k.invoice_number"), text = true; break;
    }
    // Descending numbers need the whole own order reversed, which orderBy cannot do, as it appends
    // the own order unchanged.
    const bool back = request.sort == AdditionalServiceSort::Number && !request.ascending;
    const QString order = back ? QStringLiteral(" ORDER BY ") + kServiceOwnOrderBack : orderBy(key, text, request.ascending, kServiceOwnOrder);
    // Along the own order a row's number is its place; in any other order each row carries the
    // place it has in the own order among the period's rows.
    const bool along = key.isEmpty() && !back;
    // The names are joined before the page is chosen only for an order by them.
    const bool byName = request.sort == AdditionalServiceSort::Vendor || request.sort == AdditionalServiceSort::CustomerName;
    const QString names = QStringLiteral("LEFT JOIN accounts v ON v.id = k.vendor_id LEFT JOIN accounts c ON c.id = k.customer_id ");
    const ReportSqlFilter filter = keptServiceConditions(tenantId, values);
    // An invoice id and a service id together identify a kept row. The window function numbers all
    // filtered rows before the limit cuts the page, so with 40 rows the first page of descending
    // numbers starts at 40. Along the own order NULL spares that numbering.
    const QString chosen = QStringLiteral("SELECT k.sale_invoice_id AS pick_invoice, k.service_id AS pick_service, ")
        + (along ? QStringLiteral("NULL") : QStringLiteral("row_number() OVER (ORDER BY %1)").arg(kServiceOwnOrder))
        + QStringLiteral(" AS place FROM sales_service_rows k ") + (byName ? names : QString()) + filter.where() + order
        + QStringLiteral(" LIMIT ? OFFSET ?");
    SqlArgs args = walkInFirst(walkInLabel, filter);
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    // Names are joined here for display in any order. The inner place is passed through as the
    // last column.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT k.description, k.unit_name, k.qty, k.cost * %1, k.sale_price * %1, k.owed_cost, k.owed_currency_id, "
                       "COALESCE(v.name, '—'), COALESCE(c.name, ?1), k.invoice_number, p.place FROM (")
                .arg(f)
            + chosen
            + QStringLiteral(") p JOIN sales_service_rows k ON k.sale_invoice_id = p.pick_invoice AND k.service_id = p.pick_service ")
            + names + order,
        args);
    const CurrencyCodes codes = currencyCodes(db, tenantId);
    std::vector<AdditionalServicePageRow> rows;
    rows.reserve(result.rows.size());
    for (const auto& row : result.rows) {
        // The size is taken before the row is added, hence the one: with an offset of 50, the
        // third row finds two rows present and gets 53.
        const qint64 number = along ? qint64(request.offset) + qint64(rows.size()) + 1 : row[10].toInt();
        rows.push_back({number, additionalServiceOf(row, codes)});
    }
    return rows;
}
