/*
 * Builds the figures of the sales reports in the base currency. A period is either read whole from
 * the invoices, lines, movements and returns, or split: its whole days and blocks then come from
 * kept totals, and the parts of a day at either end from the rows. Both ways add into the same
 * maps, keyed by day, customer or product, and finish in shared functions that work out net, cost,
 * profit and margin. The maps therefore have to be complete before those functions run, and a
 * figure added to one way has to be added to the other.
 */
#include "domain/reports/sales_report_queries.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"
#include "domain/reports/report_format.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"
#include "domain/reports/sales_report_filtered.h"
#include "domain/reports/sales_report_lines.h"
#include "domain/reports/sales_report_reads.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Bound as a value where the summary narrows its movements to chosen invoices. Other statements
// here write the same text out as a literal, so the two spellings have to stay equal.
const QString kSalesInvoice = QStringLiteral("sales_invoice");

using LocalDay = ReportLocalDay;

// The stock that left for sales, edits and returns, in the base currency; a cancelled invoice's
// movements never count.
const QString kCostMovements = QStringLiteral("m.movement_type IN ") + kSalesCostMovementTypes
    + QStringLiteral(" AND (m.reference_id IS NULL OR m.reference_id NOT IN (SELECT c.id FROM sales_invoices c WHERE "
                     "c.payment_status = 'cancelled'))");
// Turns an amount in the invoice's currency into the base currency: 250 at a rate of 3.75 reads
// 937.5, and an invoice without a rate counts at 1, so 250 stays 250. The text names the alias s,
// so a statement that uses it has to read the invoices as s.
const QString kInvoiceRate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");

// The invoice lines of the period that are not cancelled, by product, its category and brand,
// and the invoice's warehouse; the statement reads the lines as i, their invoices as s and
// their products as p.
void productLineConditions(ReportSqlFilter& filter, const QString& tenantId, const SalesReportFilter& values)
{
    // The customer is not among these conditions: the list of lines adds it after this call, while
    // the product tab goes without it. Category and brand are tested on p, so a statement using
    // them has to join the products.
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
    filter.eq(QStringLiteral("i.product_id"), values.productId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.brand_id"), values.brandId);
    filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
}

// Placeholders are matched by position. A value whose mark stands ahead of the WHERE clause, such
// as the walk-in label in the select list or the tenant of a cost statement, has to lead the
// filter's own values, or every later value would land on the wrong mark.
SqlArgs boundFirst(const SqlValue& first, const ReportSqlFilter& filter)
{
    SqlArgs args{first};
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    return args;
}

} // namespace

// The filtered summary's names for the shared period and bucket helpers.
std::pair<std::optional<qint64>, std::optional<qint64>> salesPeriodSeconds(const SalesReportFilter& values)
{
    // An end comes back empty when the period is open on that side, so it has to be tested before
    // anything is added to it, as loadSalesSummary does with its shift.
    return periodSeconds(values);
}

QString salesKeptBucketsSql(const SalesKeptParts& parts, SqlArgs& args)
{
    return keptBuckets(parts, args);
}

namespace {

// Each product's returns of the period, in base units and in the base currency, from the chosen
// warehouse only.
QHash<QString, QPair<double, double>> productReturns(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    // Keyed by product id. Callers read it with value(), so a product without returns gives a pair
    // of zeros. Category and brand are not applied here: the sold products are narrowed by their
    // own statement and the rest in addUnsoldProducts, so the map may hold products that get no
    // row.
    ReportSqlFilter returned;
    returned.eq(QStringLiteral("r.tenant_id"), tenantId);
    returned.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    returned.eq(QStringLiteral("ri.product_id"), values.productId);
    returned.eq(QStringLiteral("r.warehouse_id"), values.warehouseId);
    returned.add(QStringLiteral("r.status != 'cancelled'"));
    QHash<QString, QPair<double, double>> returns;
    // The quantity is signed: a return line adds its base units and an exchange line takes them
    // off, because its goods went out. Three boxes of 12 brought back and 5 single pieces handed
    // out give 36 - 5 = 31. A stored factor of 0 becomes null and then 1, so such a line counts
    // its quantity as it stands.
    for (const auto& row : db.customSelect(
                                 QStringLiteral("SELECT ri.product_id, COALESCE(SUM(ri.quantity * COALESCE(NULLIF(ri.unit_factor, 0), 1) * "
                                                "CASE WHEN ri.item_type = 'exchange' THEN -1 ELSE 1 END), 0), COALESCE(SUM(%1), 0) "
                                                "FROM sales_returns r CROSS JOIN sales_return_items ri ON ri.return_id = r.id ")
                                         .arg(salesReturnLineAmountSql(QStringLiteral("ri"), QStringLiteral("r")))
                                     + returned.where() + QStringLiteral(" GROUP BY ri.product_id"),
                                 returned.variables())
                              .rows)
        returns.insert(row[0].toText(), {row[1].toReal(), row[2].toReal()});
    return returns;
}

} // namespace

// A net within 0.0001 of zero gives a margin of 0 instead of a division by almost nothing. Profit
// 30 on net 120 gives 25, and so does -30 on -120, which happens when returns outweigh sales, so
// the sign of the margin alone does not tell a loss. The margin order of loadSalesInvoicePage
// repeats this rule in SQL and has to keep the same threshold.
double salesMarginPercent(double profit, double netSales)
{
    return std::abs(netSales) > 0.0001 ? profit / netSales * 100.0 : 0.0;
}

namespace {

// One day of the summary before its figures are put together.
struct SummaryDay {
    qint64 invoices = 0;
    qint64 customers = 0;
    double subtotal = 0, discount = 0, tax = 0, total = 0;
    // Empty until a line of the day is met, which is not the same as zero: summaryOf takes the
    // subtotal as the day's gross sales when this is empty, and the lines plus the services when
    // it holds a value, even 0.
    std::optional<double> itemsGross;
    // The returns are held before tax with their tax beside them, so summaryOf can take each off
    // the right figure. The movement cost is signed: goods that leave raise it and goods that come
    // back lower it.
    double servicesSale = 0, servicesCost = 0, returns = 0, returnedTax = 0, movementCost = 0;
};

using SummaryDays = QHash<QString, SummaryDay>;
// Narrows a statement to a period on a date column.
using SummaryPeriod = std::function<void(ReportSqlFilter&, const QString& column)>;

// The report's period on a date column.
SummaryPeriod wholePeriodOf(const SalesReportFilter& values)
{
    // The filter is captured by reference, so the function returned here must not outlive the
    // filter it was made from. Callers use it up within the call that received the filter.
    return [&values](ReportSqlFilter& filter, const QString& column) { filter.dateRange(column, values.from, values.to); };
}

// The returns of the summary, not cancelled ones, narrowed as its invoices are.
ReportSqlFilter summaryReturnsFilter(const QString& tenantId, const SalesReportFilter& values, const SummaryPeriod& period)
{
    ReportSqlFilter returns;
    returns.eq(QStringLiteral("r.tenant_id"), tenantId);
    // The period arrives as a function so that the same conditions serve the whole period as well
    // as a part of a day given in seconds.
    period(returns, QStringLiteral("r.return_date"));
    returns.eq(QStringLiteral("r.warehouse_id"), values.warehouseId);
    returns.eqCustomer(QStringLiteral("r.customer_id"), values.customerId);
    if (values.salespersonId)
        // Each return looks its invoice's seller up in the invoices' kept figures (every
        // invoice, in rows a fraction of the invoice's size), rather than listing every
        // invoice of the seller.
        returns.add(QStringLiteral("EXISTS (SELECT 1 FROM sales_invoice_figures x WHERE x.invoice_id = r.original_invoice_id AND "
                                   "x.sold_by_user_id = ?)"),
                    {SqlValue(*values.salespersonId)});
    // The return is tested by its id, so one with several lines of the category is still counted
    // once. Joining the lines instead would repeat the return's amount for each of them.
    if (values.categoryId)
        returns.add(QStringLiteral("r.id IN (SELECT ri.return_id FROM sales_return_items ri JOIN products p ON p.id = ri.product_id "
                                   "WHERE p.category_id = ?)"),
                    {SqlValue(*values.categoryId)});
    returns.add(QStringLiteral("r.status != 'cancelled'"));
    return returns;
}

// Adds the sales (invoices, lines, movements, services) and, when asked, the returns of the
// period to the days; found gets every day with an invoice, a line, a return or a movement.
void addSummaryFigures(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const ReportLocalDay& local,
                       const SummaryPeriod& period, bool sales, bool withReturns, SummaryDays& days, QSet<QString>& found)
{
    // Gives the SQL expression that groups a column of seconds by local day. The grouped value is
    // turned back into a key by local.text, and both have to come from the same ReportLocalDay,
    // since days and found are matched by that key.
    const auto localDay = [&local](const char* column) { return local.sql(QString::fromLatin1(column)); };
    // The product is read only to narrow by its category. The invoices come first, found by their
    // date, then their own lines.
    const auto productJoin = [&values](const QString& table) {
        // Without a category the join is left out, and p is then not named by the conditions
        // either. A new condition on p would need this join whether or not a category is chosen.
        return values.categoryId ? QStringLiteral("JOIN products p ON p.id = ") + table + QStringLiteral(".product_id ") : QString();
    };
    // Shared by the statements over invoices, lines and services, so that the three speak of the
    // same invoices. A condition put into one of them alone would set gross sales and services
    // against a different set of invoices than the subtotal.
    const auto invoiceConditionsOf = [&](ReportSqlFilter& filter) {
        filter.eq(QStringLiteral("s.tenant_id"), tenantId);
        period(filter, QStringLiteral("s.invoice_date"));
        filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
        filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
        filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
        filter.eq(QStringLiteral("s.sold_by_user_id"), values.salespersonId);
    };
    const QString rate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");
    // Sales and returns are switched separately because loadSalesSummary, with a category chosen,
    // takes the sales of the day parts through one call and the returns of the whole period
    // through another.
    if (sales) {
        // The invoices of the day, a category choice keeping those with a line of it.
        ReportSqlFilter invoices;
        invoiceConditionsOf(invoices);
        // The test by id keeps an invoice once however many of its lines are of the category. Its
        // subtotal, discount, tax and total are then those of the whole invoice, while the line
        // sum further down counts the category's lines alone.
        if (values.categoryId)
            invoices.add(QStringLiteral("s.id IN (SELECT i.invoice_id FROM sales_invoice_items i JOIN products p ON p.id = i.product_id "
                                        "WHERE p.category_id = ?)"),
                         {SqlValue(*values.categoryId)});
        // COUNT(DISTINCT) passes over nulls, so a missing customer is given a name of its own and
        // the walk-ins of a day count together as one customer. Two invoices to one customer and
        // three to walk-ins make 5 invoices and 2 customers.
        for (const auto& row : db.customSelect(
                                     QStringLiteral("SELECT ") + localDay("s.invoice_date")
                                         + QStringLiteral(" AS d, COUNT(*) AS cnt, COUNT(DISTINCT COALESCE(s.customer_id, 'walkin')) AS customers, "
                                                          "COALESCE(SUM(s.subtotal * %1), 0), COALESCE(SUM(s.discount_amount * %1), 0), "
                                                          "COALESCE(SUM(s.tax_amount * %1), 0), COALESCE(SUM(s.total * %1), 0) "
                                                          "FROM sales_invoices s ")
                                               .arg(rate)
                                         + invoices.where() + QStringLiteral(" GROUP BY d"),
                                     invoices.variables())
                                  .rows) {
            // The subscript creates the day on first use. The figures are added and not assigned,
            // because several calls, one for each part of a day, and the kept totals fill the same
            // map.
            SummaryDay& day = days[local.text(row[0])];
            found.insert(local.text(row[0]));
            day.invoices += row[1].toInt();
            day.customers += row[2].toInt();
            day.subtotal += row[3].toReal();
            day.discount += row[4].toReal();
            day.tax += row[5].toReal();
            day.total += row[6].toReal();
        }

        // The lines' quantity times price, only the chosen category's.
        ReportSqlFilter lines;
        invoiceConditionsOf(lines);
        lines.eq(QStringLiteral("p.category_id"), values.categoryId);
        // In SQLite a CROSS JOIN fixes the order of the loops: the invoices are found first by
        // tenant and date, and then the lines of each are looked up. The lines have a statement of
        // their own because joining them to the invoice sums would count a subtotal once per line.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT ") + localDay("s.invoice_date")
                                                   + QStringLiteral(" AS d, COALESCE(SUM(i.quantity * i.unit_price * %1), 0) FROM sales_invoices s "
                                                                    "CROSS JOIN sales_invoice_items i ON i.invoice_id = s.id %2")
                                                         .arg(rate, productJoin(QStringLiteral("i")))
                                                   + lines.where() + QStringLiteral(" GROUP BY d"),
                                               lines.variables())
                                  .rows) {
            found.insert(local.text(row[0]));
            SummaryDay& day = days[local.text(row[0])];
            day.itemsGross = day.itemsGross.value_or(0.0) + row[1].toReal();
        }

        // The cost of goods sold: sales add cost, returns take it back; a cancelled invoice's
        // movements never count. Movement costs are in the base currency. With a customer or a
        // seller chosen, only their invoices' movements: their returns' goods come after.
        ReportSqlFilter movements;
        movements.eq(QStringLiteral("m.tenant_id"), tenantId);
        movements.add(kCostMovements);
        // Cost follows the day of the movement and not that of the invoice, so goods that move on
        // a later day change the cost of that later day.
        period(movements, QStringLiteral("m.movement_date"));
        movements.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
        movements.eq(QStringLiteral("p.category_id"), values.categoryId);
        // A chosen seller and a chosen customer each add their own condition, so with both set a
        // movement counts when its invoice was sold by that seller to that customer.
        if (values.salespersonId)
            movements.add(QStringLiteral("m.reference_type = ? AND m.reference_id IN "
                                         "(SELECT x.id FROM sales_invoices x WHERE x.sold_by_user_id = ?)"),
                          {SqlValue(kSalesInvoice), SqlValue(*values.salespersonId)});
        if (values.customerId) {
            // The customer's condition is built on the alias x in a filter of its own, and its
            // clauses and values are then lifted into the subquery. The reference type leads the
            // values because its mark stands first in the text.
            ReportSqlFilter customer;
            customer.eqCustomer(QStringLiteral("x.customer_id"), values.customerId);
            SqlArgs args{SqlValue(kSalesInvoice)};
            args.insert(args.end(), customer.variables().begin(), customer.variables().end());
            movements.add(QStringLiteral("m.reference_type = ? AND m.reference_id IN (SELECT x.id FROM sales_invoices x WHERE ")
                              + customer.clauses().join(QStringLiteral(" AND ")) + QLatin1Char(')'),
                          args);
        }
        // Goods that leave have a negative qty_delta, so the minus sign turns them into a positive
        // cost: 3 out at 40 add 120 and 1 back at 40 takes 40 off, which leaves 80.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT ") + localDay("m.movement_date")
                                                   + QStringLiteral(" AS d, COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) FROM stock_movements m ")
                                                   + productJoin(QStringLiteral("m")) + movements.where() + QStringLiteral(" GROUP BY d"),
                                               movements.variables())
                                  .rows) {
            found.insert(local.text(row[0]));
            days[local.text(row[0])].movementCost += row[1].toReal();
        }

        // The services sold on the invoices, not with a category chosen (services have none). A
        // day with services only has no row of its own.
        if (!values.categoryId) {
            ReportSqlFilter services;
            invoiceConditionsOf(services);
            for (const auto& row : db.customSelect(
                                         QStringLiteral("SELECT ") + localDay("s.invoice_date")
                                             + QStringLiteral(" AS d, COALESCE(SUM(a.qty * a.sale_price * %1), 0), COALESCE(SUM(a.qty * a.cost * %1), 0) "
                                                              "FROM sales_invoices s CROSS JOIN sale_additional_services a ON a.sale_invoice_id = s.id ")
                                                   .arg(rate)
                                             + services.where() + QStringLiteral(" GROUP BY d"),
                                         services.variables())
                                      .rows) {
                SummaryDay& day = days[local.text(row[0])];
                // Both amounts are converted at the invoice's rate: 2 sold at 50 with a cost of 30
                // each, at 3.75, give 375 and 225. The first goes into gross sales when the day
                // has lines, the second into the cost of sales, and neither changes net sales.
                day.servicesSale += row[1].toReal();
                day.servicesCost += row[2].toReal();
            }
        }
    }

    if (withReturns) {
        const ReportSqlFilter returns = summaryReturnsFilter(tenantId, values, period);
        // SQLite's total() gives 0.0 where SUM gives null, so neither amount needs a COALESCE. The
        // amount and its tax stay apart because net sales take off the first alone, while the
        // day's total takes off both.
        for (const auto& row : db.customSelect(QStringLiteral("SELECT ") + localDay("r.return_date")
                                                   + QStringLiteral(" AS d, total(%1), total(%2) FROM sales_returns r ")
                                                         .arg(salesReturnAmountSql(QStringLiteral("r")), salesReturnTaxSql(QStringLiteral("r")))
                                                   + returns.where() + QStringLiteral(" GROUP BY d"),
                                               returns.variables())
                                  .rows) {
            found.insert(local.text(row[0]));
            days[local.text(row[0])].returns += row[1].toReal();
            days[local.text(row[0])].returnedTax += row[2].toReal();
        }
    }
}

// With a customer or a seller chosen the day's movements are only those of their invoices: the
// goods their returns took back come off the cost of the return's day, by the rule of every tab
// that takes a return's amount off (salesReturnMovementCostSql), as the statements do. Without
// such a choice the return's own movements are among the day's already.
void addChosenReturnsGoodsCost(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const ReportLocalDay& local,
                               const SummaryPeriod& period, SummaryDays& days, QSet<QString>& found)
{
    if (!values.customerId && !values.salespersonId)
        return;
    const ReportSqlFilter returns = summaryReturnsFilter(tenantId, values, period);
    for (const auto& row : db.customSelect(QStringLiteral("SELECT ") + local.sql(QStringLiteral("r.return_date"))
                                               + QStringLiteral(" AS d, total(%1) FROM sales_returns r ")
                                                     .arg(salesReturnMovementCostSql(QStringLiteral("r")))
                                               + returns.where() + QStringLiteral(" GROUP BY d"),
                                           returns.variables())
                              .rows) {
        found.insert(local.text(row[0]));
        // The shared expression carries its own sign, negative for goods brought back, so it is
        // added and not subtracted: 500 out and -120 back leave a cost of 380.
        days[local.text(row[0])].movementCost += row[1].toReal();
    }
}

// The summary of the found days, latest first, with its totals.
SalesSummary summaryOf(const SummaryDays& days, const QSet<QString>& found)
{
    // The found set decides which days get a row. A day that holds nothing but services is in the
    // map without being found, and it stays out of the rows and of the totals alike.
    QStringList order(found.begin(), found.end());
    // The keys are written as year, month and day with leading zeros, so their order as text is
    // their order in time, and the greatest comes first.
    std::sort(order.begin(), order.end(), std::greater<QString>());
    SalesSummary summary;
    SalesSummaryDay& totals = summary.totals;
    for (const QString& key : std::as_const(order)) {
        const SummaryDay day = days.value(key);
        SalesSummaryDay row;
        row.day = key;
        row.invoices = day.invoices;
        row.customers = day.customers;
        // A day with lines shows their quantity times price plus the services sold. A day without
        // any line falls back on the invoices' subtotal, so its gross sales do not drop to the
        // services alone.
        row.grossSales = day.itemsGross ? *day.itemsGross + day.servicesSale : day.subtotal;
        row.discount = day.discount;
        row.returns = day.returns;
        // A subtotal of 1000 with a discount of 50 and returns of 100 leaves 850. Against a cost
        // of 600 that is a profit of 250 and a margin of about 29.4.
        row.netSales = day.subtotal - day.discount - day.returns;
        // Returns come off before tax and take their tax off, as revenue and the tax payable do.
        row.tax = day.tax - day.returnedTax;
        // Unlike net sales, the total loses the returned tax as well. With the same 850 of net
        // sales, a total of 1092.50 less 100 returned and 15 of its tax leaves 977.50, which is
        // the net plus the remaining tax of 127.50.
        row.total = day.total - day.returns - day.returnedTax;
        row.costOfSales = day.movementCost + day.servicesCost;
        row.grossProfit = row.netSales - row.costOfSales;
        row.margin = salesMarginPercent(row.grossProfit, row.netSales);
        totals.invoices += row.invoices;
        // Adds up the counts of the days, so a customer who bought on three days is counted three
        // times here. The total is one of daily customers and not of different ones over the
        // period.
        totals.customers += row.customers;
        totals.grossSales += row.grossSales;
        totals.discount += row.discount;
        totals.returns += row.returns;
        totals.netSales += row.netSales;
        totals.tax += row.tax;
        totals.total += row.total;
        totals.costOfSales += row.costOfSales;
        totals.grossProfit += row.grossProfit;
        summary.days.push_back(row);
    }
    // Worked out from the summed profit and net and not averaged over the days. A day with 10 on
    // 100 and another with 90 on 300 give 100 on 400, a margin of 25, while the mean of their
    // margins would be 20.
    totals.margin = salesMarginPercent(totals.grossProfit, totals.netSales);
    return summary;
}

} // namespace

// Takes every figure from the rows, so it depends neither on the kept totals nor on the offset
// they were kept at, which is why loadSalesSummary can fall back on it. Both adding steps have to
// run before summaryOf, because it reads days and found once.
SalesSummary loadSalesSummaryFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    SummaryDays days;
    QSet<QString> found; // the days of the invoices, lines, returns and movements
    const ReportLocalDay local(values.from, values.to);
    const SummaryPeriod period = wholePeriodOf(values);
    addSummaryFigures(db, tenantId, values, local, period, true, true, days, found);
    addChosenReturnsGoodsCost(db, tenantId, values, local, period, days, found);
    return summaryOf(days, found);
}

SalesSummary loadSalesSummary(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    // The kept totals count days at one offset: when the zone changes its offset within the
    // period, or when the totals were kept at another offset, the summary is read from the rows.
    const ReportLocalDay local(values.from, values.to);
    const int kept = salesDayTotalsOffset();
    if (local.offset() != kept || !salesSummaryKeptAt(db, kept))
        return loadSalesSummaryFromRows(db, tenantId, values);

    SummaryDays days;
    QSet<QString> found;
    // The whole local days from the kept totals, the parts of a day at either end from the rows.
    auto [from, to] = salesPeriodSeconds(values);
    // The kept days are local ones, so the seconds are moved by the offset before they are cut
    // into days: at 10800, a moment at 22:00 UTC reads 01:00 and belongs to the next day. The
    // shift comes off again before the rows are read, as their columns hold unshifted seconds.
    const qint64 shift = kept;
    // An open end is passed on empty and gets no shift added. It comes back as the smallest or
    // largest 64-bit value in the ranges of blocks.
    const SalesKeptParts parts = salesKeptPartsWithin(from ? std::optional<qint64>(*from + shift) : std::nullopt,
                                                      to ? std::optional<qint64>(*to + shift) : std::nullopt);
    std::vector<std::pair<qint64, qint64>> ranges;
    // A block is 32 days, so block 600 stands for days 19200 to 19231, and the ranges of blocks
    // become ranges of days that one call can read. The smallest and largest values mark an open
    // end and pass through untouched, because multiplying them would overflow a signed integer.
    for (const auto& [first, last] : parts.blocks)
        ranges.emplace_back(first == std::numeric_limits<qint64>::min() ? first : first * 32,
                            last == std::numeric_limits<qint64>::max() ? last : last * 32 + 31);
    ranges.insert(ranges.end(), parts.days.begin(), parts.days.end());
    // Days are numbered from 0 at the epoch. The text has to be spelled exactly as the keys
    // local.text gives, since kept days and days read from rows meet in the same maps and are
    // sorted together.
    const auto dayText = [](qint64 day) { return QDate(1970, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd")); };
    for (const SalesSummaryKeptDay& stored : loadSalesSummaryKeptDays(db, tenantId, values, kept, ranges)) {
        const QString key = dayText(stored.day);
        SummaryDay& day = days[key];
        day.customers += stored.customers;
        day.invoices += stored.invoices;
        day.subtotal += stored.subtotal;
        day.discount += stored.discount;
        day.tax += stored.tax;
        day.total += stored.total;
        // Leaves the value empty for a kept day without lines, so that summaryOf falls back on the
        // subtotal just as it does for a day read from the rows.
        if (stored.lines > 0)
            day.itemsGross = day.itemsGross.value_or(0.0) + stored.gross;
        day.servicesSale += stored.serviceSale;
        day.servicesCost += stored.serviceCost;
        day.movementCost += stored.cost;
        day.returns += stored.returned;
        day.returnedTax += stored.returnedTax;
        // A kept day can carry services alone. It is then in the map but not marked as found and
        // gets no row, the same outcome as in addSummaryFigures.
        if (stored.invoices > 0 || stored.lines > 0 || stored.movements > 0 || stored.returns > 0)
            found.insert(key);
    }
    // The returns are kept with the whole days except a category's, which are read from the
    // returns of the whole period.
    const bool keptReturns = !values.categoryId;
    for (const auto& [first, last] : parts.seconds) {
        // The parts were worked out in shifted seconds and the columns hold unshifted ones, so the
        // shift is taken off both ends. BETWEEN includes both ends, so the last second of a part
        // belongs to it.
        const qint64 a = first - shift, b = last - shift;
        addSummaryFigures(db, tenantId, values, local,
                          [a, b](ReportSqlFilter& filter, const QString& column) {
                              filter.add(column + QStringLiteral(" BETWEEN ? AND ?"), {SqlValue(a), SqlValue(b)});
                          },
                          true, keptReturns, days, found);
    }
    // With a category chosen the loop above left the returns out, so this call, with the sales
    // switched off, counts them once for the whole period. Switching them on in both places would
    // double the returns of the day parts.
    if (!keptReturns) {
        const SummaryPeriod period = wholePeriodOf(values);
        addSummaryFigures(db, tenantId, values, local, period, false, true, days, found);
    }
    // Runs once over the whole period and not inside the loop, which covers just the parts of a
    // day. The returned goods of the whole days would otherwise be missing from the cost of a
    // chosen customer or seller.
    addChosenReturnsGoodsCost(db, tenantId, values, local, wholePeriodOf(values), days, found);
    return summaryOf(days, found);
}

namespace {

// The invoice tab's conditions: period, customer, seller, and cancelled invoices only when that
// status is asked for, and then only they; on the invoices or on their kept figures (alias f).
ReportSqlFilter invoiceReportFilter(const QString& tenantId, const SalesReportFilter& values, QChar alias = u's')
{
    // The invoices and their kept figures share the names of these columns, so one set of
    // conditions serves both tables and the list, its pages and its totals keep the same invoices.
    const auto on = [alias](const char* column) { return alias + QLatin1Char('.') + QLatin1String(column); };
    ReportSqlFilter filter;
    filter.eq(on("tenant_id"), tenantId);
    filter.dateRange(on("invoice_date"), values.from, values.to);
    filter.eqCustomer(on("customer_id"), values.customerId);
    filter.eq(on("sold_by_user_id"), values.salespersonId);
    if (values.paymentStatus)
        filter.eq(on("payment_status"), values.paymentStatus);
    else
        filter.add(on("payment_status") + QStringLiteral(" <> 'cancelled'"));
    return filter;
}

// The columns are read by position, 0 to 11, in invoiceReportRows. The one placeholder is the
// walk-in label and has to be bound first. loadSalesInvoicePage rewrites this text by searching
// for the label's COALESCE and for the FROM clause, so the spelling and spacing of both have to
// stay as they are, or its replacements would find nothing.
const QString kInvoiceReportColumns = QStringLiteral(
    "SELECT s.id, s.invoice_number, s.invoice_date, s.customer_id, s.payment_status, COALESCE(a.name, ?), "
    "COALESCE(u.name, '—'), s.subtotal * %1, s.discount_amount * %1, s.tax_amount * %1, s.total * %1, "
    "s.amount_paid * %1 FROM sales_invoices s LEFT JOIN accounts a ON a.id = s.customer_id "
    "LEFT JOIN users u ON u.id = s.sold_by_user_id ");

// The cost of the stock that left for an invoice not cancelled, and of its services.
QString invoiceMovementCost(const QString& notCancelled)
{
    // The %1 stays open for the invoices wanted: a subquery for the list and its totals, a run of
    // ids for a page. The tenant is the first value to bind. Movements without a reference drop
    // out at the IN test.
    return QStringLiteral("SELECT COALESCE(m.reference_id, ''), COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) FROM stock_movements m "
                          "WHERE m.tenant_id = ? AND m.movement_type IN ")
        + kSalesCostMovementTypes + QStringLiteral(" AND m.reference_type = 'sales_invoice' AND (m.reference_id IS NULL OR ")
        + notCancelled + QStringLiteral(") AND m.reference_id IN (%1) GROUP BY m.reference_id");
}
const QString kInvoiceMovementCost = invoiceMovementCost(
    QStringLiteral("m.reference_id NOT IN (SELECT c.id FROM sales_invoices c WHERE c.payment_status = 'cancelled')"));
// A page's few invoices each look their own status up, rather than every cancelled invoice of
// the book being listed (a read of the whole invoice table on a cold file). The index is named:
// without statistics the engine walks the tenant's movements by day instead.
const QString kPageMovementCost =
    invoiceMovementCost(QStringLiteral("NOT EXISTS (SELECT 1 FROM sales_invoices c WHERE c.id = m.reference_id AND c.payment_status = 'cancelled')"))
        .replace(QStringLiteral("FROM stock_movements m "), QStringLiteral("FROM stock_movements m INDEXED BY idx_stock_movements_reference "));
// Service costs are held in the invoice's currency and are converted here, while movement costs
// are in the base currency already. The statement has no tenant mark, so callers bind nothing
// ahead of the values of the ids or of their subquery.
const QString kInvoiceServiceCost = QStringLiteral(
    "SELECT a.sale_invoice_id, COALESCE(SUM(a.qty * a.cost * COALESCE(s.exchange_rate_at_invoice, 1)), 0) FROM sale_additional_services a "
    "JOIN sales_invoices s ON s.id = a.sale_invoice_id WHERE s.payment_status <> 'cancelled' AND a.sale_invoice_id IN (%1) "
    "GROUP BY a.sale_invoice_id");

// Keeps the order of the result and adds what the statement does not give: the amount due, net,
// cost, profit and margin. An invoice missing from the cost map counts a cost of 0.
std::vector<SalesInvoiceReportRow> invoiceReportRows(const SqlResult& invoices, const QHash<QString, double>& cost)
{
    std::vector<SalesInvoiceReportRow> rows;
    rows.reserve(invoices.rows.size());
    for (const auto& values : invoices.rows) {
        SalesInvoiceReportRow row;
        row.invoiceId = values[0].toText();
        row.invoiceNumber = values[1].toText();
        row.date = QDateTime::fromSecsSinceEpoch(values[2].toInt());
        if (!values[3].isNull())
            row.customerId = values[3].toText();
        row.status = values[4].toText();
        row.customerName = values[5].toText();
        row.salesperson = values[6].toText();
        row.subtotal = values[7].toReal();
        row.discount = values[8].toReal();
        row.tax = values[9].toReal();
        row.total = values[10].toReal();
        row.paid = values[11].toReal();
        // An overpaid invoice owes nothing: 100 with 120 paid shows 0 and not -20. The totals
        // floor each invoice in the same way before they add, so the rows and their sum agree.
        row.due = std::max(0.0, row.total - row.paid);
        // A cancelled invoice sells nothing. The cost statements leave it out too, so its profit
        // and margin are 0 while its total and paid amounts still show.
        row.net = row.status == u"cancelled" ? 0.0 : row.subtotal - row.discount;
        row.cost = cost.value(row.invoiceId);
        row.profit = row.net - row.cost;
        row.margin = salesMarginPercent(row.profit, row.net);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

std::vector<SalesInvoiceReportRow> loadSalesInvoiceReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                          const QString& walkInLabel)
{
    const ReportSqlFilter filter = invoiceReportFilter(tenantId, values);
    const SqlResult invoices = db.customSelect(kInvoiceReportColumns.arg(kInvoiceRate) + filter.where()
                                                   + QStringLiteral(" ORDER BY s.invoice_date DESC"),
                                               boundFirst(SqlValue(walkInLabel), filter));

    // The costs of the same invoices only, by their ids.
    const QString chosen = QStringLiteral("SELECT s.id FROM sales_invoices s ") + filter.where();
    // The movement costs go in first, with insert, and the service costs are added on top. In the
    // other order insert would overwrite the services of an invoice that also moved stock.
    QHash<QString, double> cost;
    for (const auto& row : db.customSelect(kInvoiceMovementCost.arg(chosen), boundFirst(SqlValue(tenantId), filter)).rows)
        cost.insert(row[0].toText(), row[1].toReal());
    for (const auto& row : db.customSelect(kInvoiceServiceCost.arg(chosen), filter.variables()).rows)
        cost[row[0].toText()] += row[1].toReal();
    return invoiceReportRows(invoices, cost);
}

SalesInvoiceTotals loadSalesInvoiceTotalsFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    const ReportSqlFilter filter = invoiceReportFilter(tenantId, values);
    SalesInvoiceTotals totals;
    // An aggregate without GROUP BY gives one row even when no invoice matches, so front() has a
    // row to read, and total() then gives 0.0. The net of a cancelled invoice is set to 0 as in
    // invoiceReportRows, while its total and paid amounts are counted.
    const auto row = db.customSelect(QStringLiteral("SELECT COUNT(*), total(s.total * %1), total(s.amount_paid * %1), "
                                                    "total(MAX(s.total - s.amount_paid, 0) * %1), total(CASE WHEN s.payment_status = "
                                                    "'cancelled' THEN 0 ELSE (s.subtotal - s.discount_amount) * %1 END) FROM sales_invoices s ")
                                         .arg(kInvoiceRate)
                                         + filter.where(),
                                     filter.variables())
                         .rows.front();
    totals.invoices = row[0].toInt();
    totals.total = row[1].toReal();
    totals.paid = row[2].toReal();
    totals.due = row[3].toReal();
    totals.net = row[4].toReal();
    // The costs are read for the invoices the same conditions choose and summed here. Joining the
    // movements to the statement above would repeat an invoice's total once per movement.
    const QString chosen = QStringLiteral("SELECT s.id FROM sales_invoices s ") + filter.where();
    for (const auto& cost : db.customSelect(kInvoiceMovementCost.arg(chosen), boundFirst(SqlValue(tenantId), filter)).rows)
        totals.cost += cost[1].toReal();
    for (const auto& cost : db.customSelect(kInvoiceServiceCost.arg(chosen), filter.variables()).rows)
        totals.cost += cost[1].toReal();
    return totals;
}

namespace {

// From this far into an order a page asks how many rows there are, to read from the nearer end.
constexpr qint64 kFarPage = 600;

} // namespace

// Reads a page in two steps: an inner statement picks the page's invoice ids, and an outer one
// reads names and amounts for those few. The order is written on both, because a join does not
// promise to keep the order of its subquery. The costs are then looked up for the page's ids
// alone.
std::vector<SalesInvoiceReportRow> loadSalesInvoicePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                        const QString& walkInLabel, const SalesInvoicePageRequest& request)
{
    const ReportSqlFilter filter = invoiceReportFilter(tenantId, values);
    const QString rate = kInvoiceRate;
    QString order;
    // This switch covers the orders read from the invoices and the names; the others get their
    // expression in the second switch. A new order needs an expression in one of the two, or the
    // ORDER BY would have nothing to sort by.
    switch (request.sort) {
    case SalesInvoiceSort::Number: order = QStringLiteral("s.invoice_number"); break;
    case SalesInvoiceSort::CustomerCode: order = QStringLiteral("s.customer_id"); break;
    case SalesInvoiceSort::CustomerName: order = QStringLiteral("COALESCE(a.name, ?2)"); break;
    case SalesInvoiceSort::Salesperson: order = QStringLiteral("COALESCE(u.name, '—')"); break;
    case SalesInvoiceSort::Subtotal: order = QStringLiteral("s.subtotal * %1").arg(rate); break;
    case SalesInvoiceSort::Discount: order = QStringLiteral("s.discount_amount * %1").arg(rate); break;
    case SalesInvoiceSort::Tax: order = QStringLiteral("s.tax_amount * %1").arg(rate); break;
    default: break; // read from the kept figures below
    }
    const QString direction = request.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // The tenant and the walk-in label are numbered first, so the orders can name them.
    SqlArgs args{SqlValue(tenantId), SqlValue(walkInLabel)};
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    QString columns = kInvoiceReportColumns.arg(rate);
    // SQLite gives a bare mark the number after the highest one used before it, so its value would
    // depend on where it stands in the finished text. Naming the label ?2 lets the column and the
    // order by customer name share one value wherever they stand.
    columns.replace(QStringLiteral("COALESCE(a.name, ?)"), QStringLiteral("COALESCE(a.name, ?2)"));
    // Numbered after the two leading values.
    const auto numbered = [](QString where) {
        // Two bare marks in the conditions become ?3 and ?4. After each replacement the index
        // moves past the mark and the digits just written, so a mark is not numbered twice. Any
        // question mark counts as a placeholder here, so the conditions must not hold one inside a
        // quoted text.
        for (int i = 0, next = 3; (i = where.indexOf(u'?', i)) >= 0; ++i, ++next)
            where.replace(i, 1, QStringLiteral("?%1").arg(next)), i += QString::number(next).size();
        return where;
    };
    // The highest number the conditions use. With three filter values it is 5, so the limit is ?6
    // and the offset ?7, the places where args has them.
    const qsizetype bound = 2 + static_cast<qsizetype>(filter.variables().size());
    const QString limit = QStringLiteral(" LIMIT ?%1 OFFSET ?%2").arg(bound + 1).arg(bound + 2);
    // The orders of the kept figures of each invoice choose the page from them alone, along the
    // index of their period; costs are rounded so that no summing residue reorders equal ones.
    QString kept;
    switch (request.sort) {
    case SalesInvoiceSort::Date: kept = QStringLiteral("f.invoice_date"); break;
    case SalesInvoiceSort::Total: kept = QStringLiteral("f.total"); break;
    case SalesInvoiceSort::Paid: kept = QStringLiteral("f.paid"); break;
    case SalesInvoiceSort::Due: kept = QStringLiteral("f.due"); break;
    case SalesInvoiceSort::Cost: kept = QStringLiteral("round(f.cost, 6)"); break;
    case SalesInvoiceSort::Profit: kept = QStringLiteral("round(f.net - f.cost, 6)"); break;
    // The rule of salesMarginPercent written in SQL, threshold included. If the two differed, the
    // page could be sorted by other margins than those it shows.
    case SalesInvoiceSort::Margin:
        kept = QStringLiteral("round(CASE WHEN abs(f.net) > 0.0001 THEN (f.net - f.cost) / f.net * 100.0 ELSE 0 END, 6)");
        break;
    default: break;
    }
    // Over the whole book the orders by cost, profit and margin walk their own indexes; within
    // a period its invoices are sorted (the "+" keeps the engine from walking the whole index).
    if ((request.sort == SalesInvoiceSort::Cost || request.sort == SalesInvoiceSort::Profit || request.sort == SalesInvoiceSort::Margin)
        && (values.from || values.to))
        kept.prepend(u'+');
    QString ordered;
    if (!kept.isEmpty()) {
        // Far into the date order the whole days before the page are counted, not walked.
        ReportSqlFilter figures = invoiceReportFilter(tenantId, values, u'f');
        qint64 offset = request.offset;
        if (request.sort == SalesInvoiceSort::Date) {
            // The bound and the offset belong together: the rows beyond the bound have been
            // counted and taken off the offset. If 4900 of 5000 rows to skip lie outside the
            // bound, 100 remain to be walked. Applying the bound with the full offset would skip
            // those 4900 twice.
            const SalesDatePageStart start = salesInvoiceDatePageStart(db, tenantId, values, figures, offset, !request.ascending);
            if (start.bound)
                figures.add(request.ascending ? QStringLiteral("f.invoice_date >= ?") : QStringLiteral("f.invoice_date <= ?"),
                            {SqlValue(*start.bound)});
            offset = start.offset;
        }
        // A page past the middle of an order that is sorted, not walked, is read from the far end
        // in the opposite order: the sort then keeps the rows after the page only, not all before it.
        qint64 limit = request.limit;
        // Turns the inner choice of ids alone. The outer order keeps the direction that was asked
        // for, so a page picked from the far end still comes back the right way round.
        QString chosenDirection = direction;
        if (request.sort != SalesInvoiceSort::Date && offset >= kFarPage) {
            // Binds the filter's own values and nothing before them, so the conditions keep their
            // bare marks here. Numbered ones would start at ?3 and miss their values.
            const qint64 count = db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoice_figures f ") + figures.where(),
                                                 figures.variables())
                                     .scalar()
                                     .toInt();
            // With 1000 invoices, an offset of 990 and a limit of 15, the end is 1000, so the 10
            // first rows of the opposite order are read at offset 0. An offset of 1200 gives a
            // limit of 0 and an empty page, which is why the limit is held at 0 or more.
            if (offset > count / 2) {
                const qint64 end = std::min(count, offset + limit);
                limit = std::max<qint64>(0, end - offset);
                offset = count - end;
                chosenDirection = request.ascending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
            }
        }
        // The values are put together again because the conditions on f may now include the date
        // bound, and the limit and offset may have changed. Their numbers are counted from these
        // conditions and not from the ones on s.
        args = {SqlValue(tenantId), SqlValue(walkInLabel)};
        args.insert(args.end(), figures.variables().begin(), figures.variables().end());
        args.push_back(SqlValue(limit));
        args.push_back(SqlValue(offset));
        const qsizetype last = 2 + static_cast<qsizetype>(figures.variables().size());
        // The invoice id settles ties. Without it, invoices with equal totals could change places
        // between two reads, and a page could repeat one or miss one. It turns with the main
        // order, so that the opposite reading is an exact mirror.
        ordered = QStringLiteral(" ORDER BY ") + kept + direction + QStringLiteral(", f.invoice_id") + direction;
        const QString chosen = QStringLiteral("SELECT f.invoice_id AS pid FROM sales_invoice_figures f ") + numbered(figures.where())
            + QStringLiteral(" ORDER BY ") + kept + chosenDirection + QStringLiteral(", f.invoice_id") + chosenDirection
            + QStringLiteral(" LIMIT ?%1 OFFSET ?%2").arg(last + 1).arg(last + 2);
        // The chosen ids take the place of the invoices table in the FROM clause. The figures are
        // joined again outside because the outer order sorts by a column of f.
        columns.replace(QStringLiteral("FROM sales_invoices s "), QStringLiteral("FROM (") + chosen
                                                                     + QStringLiteral(") p JOIN sales_invoices s ON s.id = p.pid "
                                                                                      "JOIN sales_invoice_figures f ON f.invoice_id = s.id "));
    } else {
        // The page is chosen from the invoices alone (the names joined only for an order by
        // them), so the rows skipped before it read no names.
        const bool byName = request.sort == SalesInvoiceSort::CustomerName || request.sort == SalesInvoiceSort::Salesperson;
        ordered = QStringLiteral(" ORDER BY ") + order + direction + QStringLiteral(", s.id") + direction;
        const QString chosen = QStringLiteral("SELECT s.id AS pid FROM sales_invoices s ")
            + (byName ? QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id LEFT JOIN users u ON u.id = s.sold_by_user_id ")
                      : QString())
            + numbered(filter.where()) + ordered + limit;
        columns.replace(QStringLiteral("FROM sales_invoices s "), QStringLiteral("FROM (") + chosen + QStringLiteral(") p JOIN sales_invoices s ON s.id = p.pid "));
    }
    const SqlResult invoices = db.customSelect(columns + ordered, args);
    QStringList ids;
    for (const auto& row : invoices.rows)
        ids << row[0].toText();
    QHash<QString, double> costs;
    // Here too the movement costs are inserted before the service costs are added to them, so the
    // order of these two reads matters.
    forIdChunks(db, kPageMovementCost, {SqlValue(tenantId)}, ids,
                [&costs](const std::vector<SqlValue>& row) { costs.insert(row[0].toText(), row[1].toReal()); });
    forIdChunks(db, kInvoiceServiceCost, {}, ids, [&costs](const std::vector<SqlValue>& row) { costs[row[0].toText()] += row[1].toReal(); });
    return invoiceReportRows(invoices, costs);
}

std::vector<SalesByCurrencyRow> loadSalesByCurrencyFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    // The report by currency narrows by tenant and period alone; the filter's other choices are
    // not applied to it.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
    // Invoices without a currency form one group, shown as BASE with no symbol. The rate is a
    // plain mean over invoices and not weighted by amount: 100 at 3 and 300 at 4 show a rate of
    // 3.5, a total of 400 and a base total of 1500. The base total therefore cannot be worked out
    // from the other two.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT COALESCE(MAX(c.code), 'BASE'), COALESCE(MAX(c.symbol), ''), COUNT(*), "
                       "COALESCE(AVG(COALESCE(s.exchange_rate_at_invoice, 1)), 1), COALESCE(SUM(s.total), 0), "
                       "COALESCE(SUM(s.total * COALESCE(s.exchange_rate_at_invoice, 1)), 0) AS base_total "
                       "FROM sales_invoices s LEFT JOIN currencies c ON c.id = s.currency_id ")
            + filter.where() + QStringLiteral(" GROUP BY s.currency_id ORDER BY base_total DESC"),
        filter.variables());
    std::vector<SalesByCurrencyRow> rows;
    for (const auto& values : result.rows)
        rows.push_back({values[0].toText(), values[1].toText(), values[2].toInt(), values[3].toReal(), values[4].toReal(),
                        values[5].toReal()});
    return rows;
}

std::vector<SalesReturnRow> loadSalesReturns(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                             const QString& walkInLabel)
{
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("r.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    filter.eqCustomer(QStringLiteral("r.customer_id"), values.customerId);
    filter.eq(QStringLiteral("r.reason"), values.returnReason);
    // The product picks the returns through their ids and is not tested on the joined lines, so a
    // return that contains it is still listed with its other lines.
    if (values.productId)
        filter.add(QStringLiteral("r.id IN (SELECT DISTINCT return_id FROM sales_return_items WHERE product_id = ?)"),
                   {SqlValue(*values.productId)});
    filter.add(QStringLiteral("r.status != 'cancelled'"));
    // The returns with every line of theirs, return and exchange lines alike, in base units, in
    // one pass: a return's lines follow it in the order they were written.
    SqlArgs args{SqlValue(walkInLabel)};
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    // The left join keeps a return without lines as a single row whose line columns are null.
    // Sorting by id after the date keeps the lines of one return together even when several share
    // a moment, and the loop below relies on that to tell where a return ends.
    const SqlResult returns = db.customSelect(
        QStringLiteral("SELECT r.id, r.return_no, r.return_date, r.original_invoice_no, COALESCE(r.customer_name, ?), "
                       "r.returned_total * COALESCE(r.exchange_rate_at_return, 1), r.reason, ri.id IS NOT NULL, ri.product_name, "
                       "ri.quantity * COALESCE(NULLIF(ri.unit_factor, 0), 1), COALESCE(u.name_en, '') FROM sales_returns r "
                       "LEFT JOIN sales_return_items ri ON ri.return_id = r.id LEFT JOIN products p ON p.id = ri.product_id "
                       "LEFT JOIN units u ON u.id = p.unit_id ")
            + filter.where() + QStringLiteral(" ORDER BY r.return_date DESC, r.id, ri.rowid"),
        args);
    std::vector<SalesReturnRow> rows;
    ReportLocalMoments moments;
    // The base unit a return's lines share: none met yet, the one met, or mixed (also when one has none).
    std::optional<QString> shared;
    // This and the shared unit describe the return being read, so both are cleared when the next
    // one starts.
    bool mixed = false;
    // Settles the unit of the return just read, and does nothing before the first one. It has to
    // run once more after the loop, or the last return would be left without its unit.
    const auto close = [&] {
        if (!rows.empty() && !mixed && shared && !shared->isEmpty())
            rows.back().unit = shared;
    };
    for (const auto& values : returns.rows) {
        // The return's own columns repeat on each of its lines, so they are taken from the first
        // row alone. Adding the amount on every row would multiply it by the number of lines.
        if (rows.empty() || rows.back().returnId != values[0].toText()) {
            close();
            shared.reset();
            mixed = false;
            SalesReturnRow row;
            row.returnId = values[0].toText();
            row.returnNumber = values[1].toText();
            row.date = moments.at(values[2].toInt());
            if (!values[3].isNull())
                row.invoiceNumber = values[3].toText();
            row.customerName = values[4].toText();
            row.amount = values[5].toReal();
            if (!values[6].isNull())
                row.reason = values[6].toText();
            rows.push_back(std::move(row));
        }
        if (values[7].toInt() == 0)
            continue; // a return without lines
        SalesReturnRow& row = rows.back();
        row.items << values[8].toText();
        // Return and exchange lines both add here, so 2 brought back and 1 handed out read 3. The
        // product tab takes exchange goods off instead.
        row.quantity += values[9].toReal();
        // Two lines in the same unit give the return that unit. Lines in different units make it
        // mixed, and a product without a unit reads as an empty text, which leaves the return
        // without one as well.
        const QString unit = values[10].toText();
        if (!shared)
            shared = unit;
        else if (*shared != unit)
            mixed = true;
    }
    close();
    return rows;
}

namespace {

// One customer's (or all walk-ins', under "") figures of a period, before returns.
struct CustomerSums {
    // Lines are counted apart from invoices because customerRowsOf has to tell an invoice without
    // lines from one whose lines add up to zero.
    qint64 invoices = 0, lines = 0;
    double subtotal = 0, discount = 0, paid = 0, total = 0, due = 0, gross = 0, quantity = 0, cost = 0, serviceSale = 0,
           serviceCost = 0;
};

// Adds the figures of the invoices the period condition keeps (on s.invoice_date) to the sums:
// the customer, seller and group narrow them.
void addCustomerSums(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                     const std::function<void(ReportSqlFilter&)>& period, QHash<QString, CustomerSums>& sums)
{
    // A missing customer becomes an empty text, so the walk-ins share one entry. The kept totals
    // hold them under the same empty id, which lets both sources add into one map.
    const QString key = QStringLiteral("COALESCE(s.customer_id, '')");
    const QString accountJoin = values.customerGroupId ? QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id ") : QString();
    // The tenant's column is a parameter because the movements test it on m while the conditions
    // on the invoice stay on s. The condition on a is added with a group chosen, when the join to
    // the accounts is there too.
    const auto invoiceFilter = [&](const QString& tenantColumn) {
        ReportSqlFilter filter;
        filter.eq(tenantColumn, tenantId);
        period(filter);
        filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
        filter.eq(QStringLiteral("s.sold_by_user_id"), values.salespersonId);
        filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
        filter.eq(QStringLiteral("a.group_id"), values.customerGroupId);
        return filter;
    };
    const ReportSqlFilter invoices = invoiceFilter(QStringLiteral("s.tenant_id"));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT %1, COUNT(*), COALESCE(SUM(s.subtotal * %2), 0), "
                                                          "COALESCE(SUM(s.discount_amount * %2), 0), COALESCE(SUM(s.amount_paid * %2), 0), "
                                                          "COALESCE(SUM(s.total * %2), 0), COALESCE(SUM(MAX(s.total - s.amount_paid, 0) * %2), 0) "
                                                          "FROM sales_invoices s ")
                                                   .arg(key, kInvoiceRate)
                                               + accountJoin + invoices.where() + QStringLiteral(" GROUP BY 1"),
                                           invoices.variables())
                              .rows) {
        CustomerSums& sum = sums[row[0].toText()];
        sum.invoices += row[1].toInt();
        sum.subtotal += row[2].toReal();
        sum.discount += row[3].toReal();
        sum.paid += row[4].toReal();
        sum.total += row[5].toReal();
        // Each invoice is floored at 0 before the sum: one that is 50 short and another overpaid
        // by 20 leave 50 due and not 30.
        sum.due += row[6].toReal();
    }
    // The lines are summed apart from the invoices, since joined to them an invoice of 300 with
    // three lines would count 900.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT %1, COUNT(*), COALESCE(SUM(i.quantity * i.unit_price * %2), 0), "
                                                          "COALESCE(SUM(i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)), 0) "
                                                          "FROM sales_invoices s CROSS JOIN sales_invoice_items i ON i.invoice_id = s.id ")
                                                   .arg(key, kInvoiceRate)
                                               + accountJoin + invoices.where() + QStringLiteral(" GROUP BY 1"),
                                           invoices.variables())
                              .rows) {
        CustomerSums& sum = sums[row[0].toText()];
        sum.lines += row[1].toInt();
        sum.gross += row[2].toReal();
        sum.quantity += row[3].toReal();
    }
    // The stock taken out for the invoices themselves.
    ReportSqlFilter movements = invoiceFilter(QStringLiteral("m.tenant_id"));
    // The period here still tests the invoice's date, so a movement made on a later day counts
    // with its invoice. The summary by day dates the same movement by its own day.
    movements.add(kCostMovements);
    movements.add(QStringLiteral("m.reference_type = 'sales_invoice'"));
    for (const auto& row : db.customSelect(QStringLiteral("SELECT %1, COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) "
                                                          "FROM stock_movements m JOIN sales_invoices s ON s.id = m.reference_id ")
                                                   .arg(key)
                                               + accountJoin + movements.where() + QStringLiteral(" GROUP BY 1"),
                                           movements.variables())
                              .rows)
        sums[row[0].toText()].cost += row[1].toReal();
    for (const auto& row : db.customSelect(QStringLiteral("SELECT %1, COALESCE(SUM(x.qty * x.sale_price * %2), 0), "
                                                          "COALESCE(SUM(x.qty * x.cost * %2), 0) FROM sale_additional_services x "
                                                          "JOIN sales_invoices s ON s.id = x.sale_invoice_id ")
                                                   .arg(key, kInvoiceRate)
                                               + accountJoin + invoices.where() + QStringLiteral(" GROUP BY 1"),
                                           invoices.variables())
                              .rows) {
        CustomerSums& sum = sums[row[0].toText()];
        sum.serviceSale += row[1].toReal();
        sum.serviceCost += row[2].toReal();
    }
}

// The rows of the customers with invoices, with the period's returns by the return's own
// customer whoever sold, largest total first.
std::vector<SalesByCustomerRow> customerRowsOf(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                               const QHash<QString, CustomerSums>& sums, const QString& walkInLabel)
{
    // A return takes its goods' cost back with its amount, as the statements do.
    QHash<QString, double> returns, returnedCost;
    // Neither seller nor group narrows this read. With a seller chosen, the returns serve the
    // customers already in the sums; a group is checked further down against the account of each
    // customer who has returns but no invoice.
    ReportSqlFilter returned;
    returned.eq(QStringLiteral("r.tenant_id"), tenantId);
    returned.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    returned.eqCustomer(QStringLiteral("r.customer_id"), values.customerId);
    returned.add(QStringLiteral("r.status != 'cancelled'"));
    // The second argument stands first in the statement: column 1 is the returned amount and
    // column 2 the cost of its goods.
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT COALESCE(r.customer_id, ''), total(%2), total(%1) FROM sales_returns r ")
                                 .arg(salesReturnMovementCostSql(QStringLiteral("r")), salesReturnAmountSql(QStringLiteral("r")))
                             + returned.where() + QStringLiteral(" GROUP BY 1"),
                         returned.variables())
             .rows) {
        returns.insert(row[0].toText(), row[1].toReal());
        returnedCost.insert(row[0].toText(), row[2].toReal());
    }

    // A customer who bought nothing in the period but brought goods back in it has a row too, so
    // the tab totals as the profit and loss does; not with a seller chosen, whose buyers are those
    // of the seller's invoices, and with a group chosen only the group's.
    QHash<QString, CustomerSums> all = sums;
    QSet<QString> returnedOnly;
    if (!values.salespersonId)
        for (auto it = returns.cbegin(); it != returns.cend(); ++it)
            if (all.value(it.key()).invoices <= 0) {
                // An entry without sales is made so that the loops below meet this customer. With
                // 200 brought back whose goods cost 120, the row shows net -200, cost -120, profit
                // -80 and a margin of 40.
                returnedOnly.insert(it.key());
                all[it.key()].invoices = 0;
            }

    QStringList ids;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if ((it->invoices > 0 || returnedOnly.contains(it.key())) && !it.key().isEmpty())
            ids << it.key();
    // A customer without an account reads as the walk-in label, as the walk-ins do.
    QHash<QString, QString> names, groups;
    forIdChunks(db, QStringLiteral("SELECT id, name, group_id FROM accounts WHERE id IN (%1)"), {}, ids,
                [&](const std::vector<SqlValue>& row) {
                    names.insert(row[0].toText(), row[1].toText());
                    groups.insert(row[0].toText(), row[2].toText());
                });

    std::vector<SalesByCustomerRow> rows;
    std::vector<double> totals;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        const CustomerSums& sum = *it;
        // A customer with invoices was narrowed to the group when the sums were read, so the group
        // is tested here just for those with returns alone. Walk-ins have no account and so belong
        // to no group.
        if (returnedOnly.contains(it.key())) {
            if (values.customerGroupId && (it.key().isEmpty() || groups.value(it.key()) != *values.customerGroupId))
                continue;
        } else if (sum.invoices <= 0) {
            // Sums without an invoice give no row unless the customer brought goods back, so an
            // empty entry from the kept totals does not appear in the tab.
            continue;
        }
        SalesByCustomerRow row;
        if (!it.key().isEmpty())
            row.customerId = it.key();
        row.name = names.value(it.key(), walkInLabel);
        row.invoices = sum.invoices;
        row.discount = sum.discount;
        row.paid = sum.paid;
        row.outstanding = sum.due;
        row.quantity = sum.lines > 0 ? sum.quantity : 0.0;
        // The same rule as the summary's: lines plus services where there are lines, the subtotal
        // where there are none.
        row.grossSales = sum.lines > 0 ? sum.gross + sum.serviceSale : sum.subtotal;
        row.returns = returns.value(it.key());
        row.netSales = sum.subtotal - row.discount - row.returns;
        // The returned goods' cost is negative already, so it is added to the cost of the stock
        // and the services.
        row.cost = sum.cost + sum.serviceCost + returnedCost.value(it.key());
        row.grossProfit = row.netSales - row.cost;
        row.margin = salesMarginPercent(row.grossProfit, row.netSales);
        rows.push_back(std::move(row));
        // Kept beside the rows index by index for sorting, so a row has to be added to both
        // vectors or to neither.
        totals.push_back(sum.total);
    }
    std::vector<std::size_t> order(rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted and not the rows, because the order depends on the totals held beside
    // them. The map yields customers in no fixed order, so ties are settled by the customer id,
    // with the walk-ins' empty one first.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return totals[a] != totals[b] ? totals[a] > totals[b] : rows[a].customerId.value_or(QString()) < rows[b].customerId.value_or(QString());
    });
    std::vector<SalesByCustomerRow> sorted;
    sorted.reserve(rows.size());
    // Each index occurs once in the order, so each row is moved out a single time.
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    return sorted;
}

} // namespace

// Takes the whole period from the invoices under one date condition. It shares customerRowsOf with
// loadSalesByCustomer, so the two differ in where the sums come from and not in how a row is made
// of them.
std::vector<SalesByCustomerRow> loadSalesByCustomerFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                            const QString& walkInLabel)
{
    QHash<QString, CustomerSums> sums;
    addCustomerSums(db, tenantId, values,
                    [&values](ReportSqlFilter& filter) { filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to); },
                    sums);
    return customerRowsOf(db, tenantId, values, sums, walkInLabel);
}

namespace {

// Each customer's figures of the period: the whole days and blocks from the kept totals, the
// parts of a day at either end from the invoices themselves.
QHash<QString, CustomerSums> customerSumsOf(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    QHash<QString, CustomerSums> sums;
    const auto [from, to] = salesPeriodSeconds(values);
    // No offset is added to the seconds here, unlike in loadSalesSummary. These totals give one
    // sum for the whole period, so the place where a day is cut does not show in the result; it
    // decides just how much is read from the invoices.
    const SalesKeptParts parts = salesKeptPartsWithin(from, to);
    // The same customer can turn up in more than one range of buckets, so the figures are added to
    // what is there already.
    forKeptRanges(parts.blocks, parts.days, [&](const QString& buckets, const SqlArgs& bucketArgs) {
        ReportSqlFilter kept;
        kept.eq(QStringLiteral("k.tenant_id"), tenantId);
        kept.add(buckets, bucketArgs);
        // Walk-ins stand under an empty customer id in the kept totals, so the marker for them is
        // turned into an empty text before it is compared.
        if (values.customerId)
            kept.add(QStringLiteral("k.customer_id = ?"),
                     {SqlValue(*values.customerId == QStringLiteral("__walkin__") ? QString() : *values.customerId)});
        kept.eq(QStringLiteral("k.seller_id"), values.salespersonId);
        kept.eq(QStringLiteral("a.group_id"), values.customerGroupId);
        const QString accountJoin = values.customerGroupId ? QStringLiteral("LEFT JOIN accounts a ON a.id = k.customer_id ") : QString();
        for (const auto& row : db.customSelect(QStringLiteral("SELECT k.customer_id, total(k.invoices), total(k.subtotal), total(k.discount), "
                                                              "total(k.paid), total(k.total), total(k.due), total(k.lines), total(k.gross), "
                                                              "total(k.quantity), total(k.cost), total(k.service_sale), total(k.service_cost) "
                                                              "FROM sales_customer_totals k ")
                                                   + accountJoin + kept.where() + QStringLiteral(" GROUP BY k.customer_id"),
                                               kept.variables())
                                  .rows) {
            CustomerSums& sum = sums[row[0].toText()];
            // total() gives a real number even for a column of counts, so the value is cast back.
            // A double holds whole numbers exactly up to 2 to the power of 53.
            sum.invoices += static_cast<qint64>(row[1].toReal());
            sum.subtotal += row[2].toReal();
            sum.discount += row[3].toReal();
            sum.paid += row[4].toReal();
            sum.total += row[5].toReal();
            sum.due += row[6].toReal();
            sum.lines += static_cast<qint64>(row[7].toReal());
            sum.gross += row[8].toReal();
            sum.quantity += row[9].toReal();
            sum.cost += row[10].toReal();
            sum.serviceSale += row[11].toReal();
            sum.serviceCost += row[12].toReal();
        }
    });
    // The leftover seconds lie outside the ranges of buckets read above and go through the same
    // function as the reading from rows, into the same map.
    for (const auto& [first, last] : parts.seconds)
        addCustomerSums(db, tenantId, values,
                        [first, last](ReportSqlFilter& filter) {
                            filter.add(QStringLiteral("s.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
                        },
                        sums);
    return sums;
}

} // namespace

// Just the sales come from the kept totals. The returns are read from their rows over the whole
// period inside customerRowsOf, so the returns of the day parts need no treatment of their own.
std::vector<SalesByCustomerRow> loadSalesByCustomer(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                    const QString& walkInLabel)
{
    return customerRowsOf(db, tenantId, values, customerSumsOf(db, tenantId, values), walkInLabel);
}

namespace {

// A product's row of the product tab from its figures of the period.
SalesByProductRow productRowOf(const QString& productId, const QString& name, const QString& category, const QString& code,
                               double quantity, double amount, double discount, const QPair<double, double>& back, double cost)
{
    SalesByProductRow row;
    row.productId = productId;
    row.name = name;
    row.category = category;
    row.code = code;
    row.quantity = quantity;
    row.salesAmount = amount;
    row.discount = discount;
    // The pair holds base units first and money second, as productReturns fills it. Both are
    // doubles, so the compiler would not notice if they were swapped.
    row.returnedQuantity = back.first;
    row.returnedAmount = back.second;
    // The discount here is the one given on the lines. A discount on a whole invoice is not
    // divided among products, so the net of this tab can differ from the summary's.
    row.netSales = row.salesAmount - row.discount - row.returnedAmount;
    row.cost = cost;
    row.grossProfit = row.netSales - row.cost;
    row.margin = salesMarginPercent(row.grossProfit, row.netSales);
    return row;
}

// The products that sold nothing in the period but came back in it, went out in exchange or
// moved the cost of goods sold: each has a row too, so the tab totals as the profit and loss
// does. Those the category and brand chosen keep, by product id, after the rows.
void addUnsoldProducts(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const QSet<QString>& sold,
                       const QHash<QString, QPair<double, double>>& returns, const QHash<QString, double>& cost,
                       std::vector<SalesByProductRow>& rows)
{
    QStringList ids;
    for (auto it = returns.cbegin(); it != returns.cend(); ++it)
        if (!it.key().isEmpty() && !sold.contains(it.key()))
            ids << it.key();
    // A product that also came back is in the list from the loop above, so it is left out here and
    // gets one row. The small threshold passes over what adding and subtracting doubles leaves
    // behind, such as 1e-12 where a cost cancels out.
    for (auto it = cost.cbegin(); it != cost.cend(); ++it)
        if (!it.key().isEmpty() && !sold.contains(it.key()) && !returns.contains(it.key()) && std::abs(*it) > 1e-9)
            ids << it.key();
    if (ids.isEmpty())
        return;
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("p.category_id"), values.categoryId);
    kept.eq(QStringLiteral("p.brand_id"), values.brandId);
    const QString narrowed = kept.clauses().isEmpty() ? QString() : QStringLiteral(" AND ") + kept.clauses().join(QStringLiteral(" AND "));
    // The values follow the marks in the text: the tenant first, then category and brand if
    // chosen. The product ids come after them, so the narrowing text has to stand before the IN
    // list.
    SqlArgs leading{SqlValue(tenantId)};
    leading.insert(leading.end(), kept.variables().begin(), kept.variables().end());
    std::vector<SalesByProductRow> unsold;
    forIdChunks(db,
                QStringLiteral("SELECT p.id, p.name_en, COALESCE(c.name_en, '—'), CASE WHEN p.is_deleted = 0 THEN "
                               "COALESCE(NULLIF(p.sku, ''), NULLIF(p.barcode, '')) END FROM products p LEFT JOIN categories c "
                               "ON c.id = p.category_id WHERE p.tenant_id = ?")
                    + narrowed + QStringLiteral(" AND p.id IN (%1)"),
                leading, ids, [&](const std::vector<SqlValue>& row) {
                    const QString id = row[0].toText();
                    // Nothing was sold, so quantity, amount and discount are 0 and the net is the
                    // returned amount with its sign turned. 80 brought back with a cost of -50
                    // gives net -80 and profit -30.
                    unsold.push_back(productRowOf(id, row[1].toText(), row[2].toText(),
                                                  row[3].isNull() ? shortRefCode(id) : row[3].toText(), 0, 0, 0, returns.value(id),
                                                  cost.value(id)));
                });
    // The ids come from hash maps in no fixed order, so the rows are sorted to make two readings
    // agree. loadSalesByProductFromRows leaves them in this order at the end of its list, while
    // loadSalesByProduct sorts them again with the others.
    std::sort(unsold.begin(), unsold.end(),
              [](const SalesByProductRow& a, const SalesByProductRow& b) { return a.productId < b.productId; });
    rows.insert(rows.end(), unsold.begin(), unsold.end());
}

} // namespace

std::vector<SalesByProductRow> loadSalesByProductFromRows(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    ReportSqlFilter sales;
    productLineConditions(sales, tenantId, values);
    // A product deleted since, or without either code, is known by the short form of its id.
    const SqlResult salesRows = db.customSelect(
        QStringLiteral("SELECT i.product_id, MAX(i.name_en), COALESCE(MAX(c.name_en), '—'), "
                       "MAX(CASE WHEN p.is_deleted = 0 THEN COALESCE(NULLIF(p.sku, ''), NULLIF(p.barcode, '')) END), "
                       "COALESCE(SUM(i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)), 0), "
                       "COALESCE(SUM(i.quantity * i.unit_price * %1), 0) AS amount, "
                       "COALESCE(SUM(i.quantity * i.unit_price * i.discount_rate / 100.0 * %1), 0) "
                       "FROM sales_invoices s CROSS JOIN sales_invoice_items i ON i.invoice_id = s.id "
                       "JOIN products p ON p.id = i.product_id LEFT JOIN categories c ON c.id = p.category_id ")
                .arg(kInvoiceRate)
            + sales.where() + QStringLiteral(" GROUP BY i.product_id ORDER BY amount DESC"),
        sales.variables());

    const QHash<QString, QPair<double, double>> returns = productReturns(db, tenantId, values);

    // Category and brand are not tested here, so the map can hold the cost of products outside the
    // choice. Such a cost does no harm: it is read by the id of a sold product, or passes through
    // addUnsoldProducts, which applies both.
    ReportSqlFilter movements;
    movements.eq(QStringLiteral("m.tenant_id"), tenantId);
    movements.add(kCostMovements);
    movements.dateRange(QStringLiteral("m.movement_date"), values.from, values.to);
    movements.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
    movements.eq(QStringLiteral("m.product_id"), values.productId);
    QHash<QString, double> cost;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT m.product_id, COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) "
                                                          "FROM stock_movements m ")
                                               + movements.where() + QStringLiteral(" GROUP BY m.product_id"),
                                           movements.variables())
                              .rows)
        cost.insert(row[0].toText(), row[1].toReal());

    std::vector<SalesByProductRow> rows;
    rows.reserve(salesRows.rows.size());
    QSet<QString> sold;
    for (const auto& line : salesRows.rows) {
        const QString id = line[0].toText();
        sold.insert(id);
        rows.push_back(productRowOf(id, line[1].toText(), line[2].toText(), line[3].isNull() ? shortRefCode(id) : line[3].toText(),
                                    line[4].toReal(), line[5].toReal(), line[6].toReal(), returns.value(id), cost.value(id)));
    }
    addUnsoldProducts(db, tenantId, values, sold, returns, cost, rows);
    return rows;
}

std::vector<SalesLineReportRow> loadSalesLineReport(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                    const QString& walkInLabel)
{
    ReportSqlFilter filter;
    productLineConditions(filter, tenantId, values);
    // Added after the shared conditions because the product tab uses them without a customer.
    filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
    const SqlResult lines = db.customSelect(
        salesLineColumns()
            + QStringLiteral(" FROM sales_invoices s CROSS JOIN sales_invoice_items i ON i.invoice_id = s.id "
                             "JOIN products p ON p.id = i.product_id LEFT JOIN categories c ON c.id = p.category_id "
                             "LEFT JOIN accounts a ON a.id = s.customer_id LEFT JOIN units un ON un.id = COALESCE(i.unit_id, p.unit_id) ")
            + filter.where() + QStringLiteral(" ORDER BY s.invoice_date DESC, s.id, i.rowid"),
        boundFirst(SqlValue(walkInLabel), filter));
    // A period without any invoice line can still have goods that stand on no line, so they are
    // returned instead of an empty list.
    if (lines.rows.empty())
        return loadSalesOffLineGoods(db, tenantId, values, walkInLabel);

    // Each product of an invoice: its lines, whose base quantities share its returns and cost.
    const auto keyOf = [](const QString& invoice, const QString& product) { return invoice + QLatin1Char('|') + product; };
    // Positions 2, 6 and 14 of a row are the invoice id, the product id and the base quantity, as
    // salesLineColumns lays them out. A column put in before them has to move these numbers too.
    // The vectors hold indexes into the result, which are also the indexes of the report rows made
    // from it.
    QHash<QString, std::vector<std::size_t>> linesOf;
    QStringList invoiceIds;
    QSet<QString> seen;
    for (std::size_t i = 0; i < lines.rows.size(); ++i) {
        const auto& row = lines.rows[i];
        linesOf[keyOf(row[2].toText(), row[6].toText())].push_back(i);
        // Each invoice is listed once however many lines it has. An id given twice could fall into
        // two chunks, and the last of the three reads below, which adds to the cost, would then
        // count it twice.
        if (!seen.contains(row[2].toText())) {
            seen.insert(row[2].toText());
            invoiceIds << row[2].toText();
        }
    }

    // Only the listed invoices' returns, whenever made, and the stock taken out for them; the
    // listed invoices are not cancelled.
    QHash<QString, double> returned, cost;
    // The %2 is filled with replace because arg() fills the lowest number first and would put this
    // text in place of %1, which has to stay open for the ids.
    forIdChunks(db,
                QStringLiteral("SELECT r.original_invoice_id, ri.product_id, total(%2) FROM sales_returns r CROSS JOIN "
                               "sales_return_items ri ON ri.return_id = r.id WHERE r.tenant_id = ? AND r.status != 'cancelled' "
                               "AND r.original_invoice_id IN (%1) GROUP BY r.original_invoice_id, ri.product_id")
                    .replace(QStringLiteral("%2"), salesReturnLineAmountSql(QStringLiteral("ri"), QStringLiteral("r"))),
                {SqlValue(tenantId)}, invoiceIds,
                [&](const std::vector<SqlValue>& row) { returned.insert(keyOf(row[0].toText(), row[1].toText()), row[2].toReal()); });
    forIdChunks(db,
                QStringLiteral("SELECT m.reference_id, m.product_id, COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) "
                               "FROM stock_movements m WHERE m.tenant_id = ? AND m.movement_type IN %2 AND m.reference_type = "
                               "'sales_invoice' AND m.reference_id IN (%1) GROUP BY m.reference_id, m.product_id")
                    .replace(QStringLiteral("%2"), kSalesCostMovementTypes),
                {SqlValue(tenantId)}, invoiceIds,
                [&](const std::vector<SqlValue>& row) { cost.insert(keyOf(row[0].toText(), row[1].toText()), row[2].toReal()); });
    // A product on two lines of one return is reduced to a single pair, because the cost of its
    // movements is taken per return and product and would otherwise count twice. This read adds to
    // the cost, so it has to follow the one above, which inserts it.
    forIdChunks(db,
                QStringLiteral("SELECT r.original_invoice_id, ri.product_id, total(%2) FROM sales_returns r JOIN "
                               "(SELECT DISTINCT return_id, product_id FROM sales_return_items) ri ON ri.return_id = r.id "
                               "WHERE r.tenant_id = ? AND r.status != 'cancelled' AND r.original_invoice_id IN (%1) "
                               "GROUP BY r.original_invoice_id, ri.product_id")
                    .replace(QStringLiteral("%2"), salesReturnMovementCostSql(QStringLiteral("r"), QStringLiteral("ri.product_id"))),
                {SqlValue(tenantId)}, invoiceIds,
                [&](const std::vector<SqlValue>& row) { cost[keyOf(row[0].toText(), row[1].toText())] += row[2].toReal(); });

    std::vector<SalesLineReportRow> rows;
    rows.reserve(lines.rows.size());
    for (const auto& values : lines.rows)
        rows.push_back(salesLineRowOf(values));
    // A lone line keeps the whole; lines of one product share by base quantity.
    for (auto it = linesOf.cbegin(); it != linesOf.cend(); ++it) {
        // Holds pointers into the report rows, so nothing may be added to that vector while they
        // are in use: growing it could move the rows. The goods on no line are appended after this
        // loop for that reason.
        std::vector<SalesLineReportRow*> shared;
        std::vector<double> weights;
        for (const std::size_t i : *it) {
            shared.push_back(&rows[i]);
            weights.push_back(lines.rows[i][14].toReal());
        }
        // Lines of 6 and 2 base units that share a return of 80 and a cost of 400 take 60 and 20
        // of the return and 300 and 100 of the cost.
        shareSalesLineFigures(shared, weights, returned.value(it.key()), cost.value(it.key()));
    }
    // These goods come with their figures complete, so they are added after the sharing and take
    // no part in it.
    for (SalesLineReportRow& goods : loadSalesOffLineGoods(db, tenantId, values, walkInLabel))
        rows.push_back(std::move(goods));
    return rows;
}

std::vector<SalesByProductRow> loadSalesByProduct(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    // The whole days and blocks of the period from the kept totals, the parts of a day at either
    // end from the lines and movements themselves; the product narrows by its category and brand.
    struct Product {
        QString name, category;
        std::optional<QString> code;
        // Stays at 0 for a product whose stock moved without a line in the period. Such a product
        // is left to addUnsoldProducts further down.
        qint64 lines = 0;
        double quantity = 0, amount = 0, discount = 0, cost = 0;
    };
    QHash<QString, Product> products;
    const auto [from, to] = salesPeriodSeconds(values);
    const SalesKeptParts parts = salesKeptPartsWithin(from, to);
    // The product columns every read takes: name, category, code.
    const auto takeProduct = [&products](const std::vector<SqlValue>& row) -> Product& {
        Product& product = products[row[0].toText()];
        // A product can be met in several reads, so the greatest name so far is kept, just as MAX
        // does within one statement. Which read comes first then makes no difference.
        if (row[1].toText() > product.name)
            product.name = row[1].toText();
        product.category = row[2].toText();
        if (!row[3].isNull())
            product.code = row[3].toText();
        return product;
    };
    // Stands after the product id and the name in each read that takeProduct serves, so category
    // and code are at positions 2 and 3 and the sums start at 4.
    const QString productColumns = QStringLiteral(
        "COALESCE(MAX(c.name_en), '—'), MAX(CASE WHEN p.is_deleted = 0 THEN COALESCE(NULLIF(p.sku, ''), NULLIF(p.barcode, '')) END)");

    // The kept cost is in the same table as the kept sales, so one statement gives both. At the
    // ends of the period they are read by two.
    forKeptRanges(parts.blocks, parts.days, [&](const QString& buckets, const SqlArgs& bucketArgs) {
        ReportSqlFilter kept;
        kept.eq(QStringLiteral("k.tenant_id"), tenantId);
        kept.add(buckets, bucketArgs);
        kept.eq(QStringLiteral("k.product_id"), values.productId);
        kept.eq(QStringLiteral("p.category_id"), values.categoryId);
        kept.eq(QStringLiteral("p.brand_id"), values.brandId);
        kept.eq(QStringLiteral("k.warehouse_id"), values.warehouseId);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT k.product_id, COALESCE(MAX(k.name), ''), ") + productColumns
                                                   + QStringLiteral(", total(k.lines), total(k.quantity), total(k.amount), "
                                                                    "total(k.discount), total(k.cost) FROM sales_product_totals k "
                                                                    "JOIN products p ON p.id = k.product_id "
                                                                    "LEFT JOIN categories c ON c.id = p.category_id ")
                                                   + kept.where() + QStringLiteral(" GROUP BY k.product_id"),
                                               kept.variables())
                                  .rows) {
            Product& product = takeProduct(row);
            product.lines += static_cast<qint64>(row[4].toReal());
            product.quantity += row[5].toReal();
            product.amount += row[6].toReal();
            product.discount += row[7].toReal();
            product.cost += row[8].toReal();
        }
    });
    for (const auto& [first, last] : parts.seconds) {
        // The dates are cleared in a copy so that the shared conditions add no period of their
        // own; the exact seconds of this part are added instead, and the other choices stay as
        // they are.
        SalesReportFilter edge = values;
        edge.from.reset();
        edge.to.reset();
        ReportSqlFilter sales;
        productLineConditions(sales, tenantId, edge);
        sales.add(QStringLiteral("s.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
        for (const auto& row : db.customSelect(
                                     QStringLiteral("SELECT i.product_id, MAX(i.name_en), ") + productColumns
                                         + QStringLiteral(", COUNT(*), COALESCE(SUM(i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)), 0), "
                                                          "COALESCE(SUM(i.quantity * i.unit_price * %1), 0), "
                                                          "COALESCE(SUM(i.quantity * i.unit_price * i.discount_rate / 100.0 * %1), 0) "
                                                          "FROM sales_invoices s CROSS JOIN sales_invoice_items i ON i.invoice_id = s.id "
                                                          "JOIN products p ON p.id = i.product_id "
                                                          "LEFT JOIN categories c ON c.id = p.category_id ")
                                               .arg(kInvoiceRate)
                                         + sales.where() + QStringLiteral(" GROUP BY i.product_id"),
                                     sales.variables())
                                  .rows) {
            Product& product = takeProduct(row);
            product.lines += row[4].toInt();
            product.quantity += row[5].toReal();
            product.amount += row[6].toReal();
            product.discount += row[7].toReal();
        }
        ReportSqlFilter movements;
        movements.eq(QStringLiteral("m.tenant_id"), tenantId);
        movements.add(kCostMovements);
        // The movement's own date is tested against the same seconds as the invoices above, so an
        // invoice's sale and its cost can fall into different parts of the period and still meet
        // in one product.
        movements.add(QStringLiteral("m.movement_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
        movements.eq(QStringLiteral("m.warehouse_id"), values.warehouseId);
        movements.eq(QStringLiteral("m.product_id"), values.productId);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT m.product_id, COALESCE(SUM(-m.qty_delta * m.unit_cost), 0) "
                                                              "FROM stock_movements m ")
                                                   + movements.where() + QStringLiteral(" GROUP BY m.product_id"),
                                               movements.variables())
                                  .rows)
            // Its lines may lie in the other end of the period: a product without any has no row.
            products[row[0].toText()].cost += row[1].toReal();
    }

    const QHash<QString, QPair<double, double>> returns = productReturns(db, tenantId, values);

    // A product sold in the period has a row from its sums; one that only came back or moved
    // stock is read after them.
    std::vector<SalesByProductRow> rows;
    QSet<QString> sold;
    QHash<QString, double> unsoldCost;
    for (auto it = products.cbegin(); it != products.cend(); ++it) {
        // Without a line there is neither a name nor a quantity to show, so just the cost is
        // handed on. Whether the product gets a row is then decided by its returns, by the size of
        // that cost and by the chosen category and brand.
        if (it->lines <= 0) {
            unsoldCost.insert(it.key(), it->cost);
            continue;
        }
        sold.insert(it.key());
        rows.push_back(productRowOf(it.key(), it->name, it->category, it->code.value_or(shortRefCode(it.key())), it->quantity,
                                    it->amount, it->discount, returns.value(it.key()), it->cost));
    }
    addUnsoldProducts(db, tenantId, values, sold, returns, unsoldCost, rows);
    // The products come out of a hash map in no fixed order, so equal amounts are settled by the
    // product id. The unsold ones have an amount of 0 and are sorted among the others here.
    std::sort(rows.begin(), rows.end(), [](const SalesByProductRow& a, const SalesByProductRow& b) {
        return a.salesAmount != b.salesAmount ? a.salesAmount > b.salesAmount : a.productId < b.productId;
    });
    return rows;
}

SalesInvoiceTotals loadSalesInvoiceTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    // The kept totals know no payment status: the kept figures of each invoice do.
    if (values.paymentStatus)
        return loadSalesInvoiceTotalsFromFigures(db, invoiceReportFilter(tenantId, values, u'f'));
    // A copy with just the period, the customer and the seller. customerSumsOf would also apply a
    // customer group, which the conditions of the invoice tab do not know, and the totals would
    // then disagree with the listed invoices.
    SalesReportFilter own;
    own.from = values.from;
    own.to = values.to;
    own.customerId = values.customerId;
    own.salespersonId = values.salespersonId;
    SalesInvoiceTotals totals;
    // Every invoice belongs to one customer or to the walk-ins, so adding the customers' sums
    // gives the figures of all invoices in the choice. The amount due was floored per invoice
    // before it was summed, as in loadSalesInvoiceTotalsFromRows.
    for (const CustomerSums& sum : customerSumsOf(db, tenantId, own)) {
        totals.invoices += sum.invoices;
        totals.total += sum.total;
        totals.paid += sum.paid;
        totals.due += sum.due;
        totals.net += sum.subtotal - sum.discount;
        // Stock and services of the invoices themselves. Goods brought back are not taken off
        // here, because this tab takes no returns off its net sales either.
        totals.cost += sum.cost + sum.serviceCost;
    }
    return totals;
}
