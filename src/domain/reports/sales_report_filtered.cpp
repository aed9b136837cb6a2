/*
 * Reads sales figures from kept totals instead of walking every invoice. For the summary,
 * salesSummaryKeptAt tells whether the kept days match the caller's zone offset, and
 * loadSalesSummaryKeptDays then adds them up by day. The currency breakdown combines two sources:
 * kept totals for whole days and blocks, and the invoices themselves for the parts of a day at the
 * ends of the period. Both sources are merged by currency id before averages, names and order are
 * worked out.
 */
#include "domain/reports/sales_report_filtered.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>

#include <algorithm>

namespace {

} // namespace

// Looks for a row at a different offset in either table, whatever its tenant. With 10800 asked,
// one row at 7200 makes the answer false; two empty tables make it true.
bool salesSummaryKeptAt(AppDatabase& db, int zoneOffset)
{
    // Written as two ranges, so the keys, which lead with the offset, answer at once: "<>" would
    // walk every kept row.
    return db.customSelect(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM sales_day_slice_totals WHERE zone_offset < ?1 OR zone_offset > ?1) "
                                          "AND NOT EXISTS (SELECT 1 FROM sales_day_slice_sums WHERE zone_offset < ?1 OR zone_offset > ?1)"),
                           {SqlValue(qint64(zoneOffset))})
               .scalar()
               .toInt()
        != 0;
}

std::vector<SalesSummaryKeptDay> loadSalesSummaryKeptDays(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                          int zoneOffset, const std::vector<std::pair<qint64, qint64>>& days)
{
    std::vector<SalesSummaryKeptDay> out;
    // Without ranges the day condition would be "()", which is not valid SQL.
    if (days.empty())
        return out;
    ReportSqlFilter filter;
    filter.add(QStringLiteral("zone_offset = ?"), {SqlValue(qint64(zoneOffset))});
    filter.eq(QStringLiteral("tenant_id"), tenantId);
    filter.eq(QStringLiteral("category_id"), values.categoryId.value_or(QString())); // "": everything
    QString table = QStringLiteral("sales_day_slice_sums");
    QString customers = QStringLiteral("total(customers)");
    if (values.customerId) {
        // The customer's own slice rows; the walk-ins are kept under the filter's own marker.
        table = QStringLiteral("sales_day_slice_totals");
        // The chosen customer may have several slices in a day, by seller or warehouse, so adding
        // up rows would count them repeatedly. This gives 1 for a day with invoices and 0 for a
        // day with none, such as one holding only returns.
        customers = QStringLiteral("count(DISTINCT CASE WHEN invoices > 0 THEN customer_id END)");
        // Plain eq, not eqCustomer: the marker is matched here as a stored value, where IS NULL
        // would miss it. A seller or warehouse not chosen adds no condition, so the slices of the
        // different ones are summed.
        filter.eq(QStringLiteral("customer_id"), values.customerId);
        filter.eq(QStringLiteral("seller_id"), values.salespersonId);
        filter.eq(QStringLiteral("warehouse_id"), values.warehouseId);
    } else {
        // The day sums have rows of their own under "*" for no seller or warehouse chosen. Leaving
        // the condition out would add those rows to the single sellers' and warehouses' rows and
        // count sales more than once.
        filter.eq(QStringLiteral("seller_id"), values.salespersonId.value_or(QStringLiteral("*")));
        filter.eq(QStringLiteral("warehouse_id"), values.warehouseId.value_or(QStringLiteral("*")));
    }
    QStringList ranges;
    SqlArgs bounds;
    for (const auto& [first, last] : days) {
        ranges << QStringLiteral("day BETWEEN ? AND ?");
        bounds.push_back(SqlValue(first));
        bounds.push_back(SqlValue(last));
    }
    // The brackets keep the OR inside the other conditions: AND binds tighter, so without them the
    // second range onwards would ignore tenant and offset. A day that lies in two ranges is still
    // read once.
    filter.add(QLatin1Char('(') + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')'), bounds);
    // The column order is what the row indexes below rely on. Days without a kept row are absent
    // from the result rather than zero, and no order of days is promised.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT day, %1, total(invoices), total(subtotal), total(discount), total(tax), "
                                                          "total(total), total(lines), total(gross), total(service_sale), "
                                                          "total(service_cost), total(movements), total(cost), total(returns), total(returned), "
                                                          "total(returned_tax) FROM %2 ")
                                               .arg(customers, table)
                                               + filter.where() + QStringLiteral(" GROUP BY day"),
                                           filter.variables())
                              .rows) {
        SalesSummaryKeptDay day;
        day.day = row[0].toInt();
        // SQLite's total() returns a floating-point number even for counts, hence the casts.
        day.customers = static_cast<qint64>(row[1].toReal());
        day.invoices = static_cast<qint64>(row[2].toReal());
        day.subtotal = row[3].toReal();
        day.discount = row[4].toReal();
        day.tax = row[5].toReal();
        day.total = row[6].toReal();
        day.lines = static_cast<qint64>(row[7].toReal());
        day.gross = row[8].toReal();
        day.serviceSale = row[9].toReal();
        day.serviceCost = row[10].toReal();
        day.movements = static_cast<qint64>(row[11].toReal());
        day.cost = row[12].toReal();
        day.returns = static_cast<qint64>(row[13].toReal());
        day.returned = row[14].toReal();
        day.returnedTax = row[15].toReal();
        out.push_back(day);
    }
    return out;
}

namespace {

// One invoice currency's figures of a period ("" for invoices without one).
struct CurrencySums {
    qint64 invoices = 0;
    // rates adds up one exchange rate per invoice and is divided by the count only at the end;
    // base adds each invoice's total times its own rate.
    double rates = 0, native = 0, base = 0;
};

} // namespace

std::vector<SalesByCurrencyRow> loadSalesByCurrency(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    QHash<QString, CurrencySums> sums;
    // Both queries must select id, count, rates, native and base in this order. Adding into the
    // same entry lets a currency found in the kept days and at the edges end up as one row.
    const auto add = [&sums](const SqlResult& result) {
        for (const auto& row : result.rows) {
            CurrencySums& sum = sums[row[0].toText()];
            sum.invoices += static_cast<qint64>(row[1].toReal());
            sum.rates += row[2].toReal();
            sum.native += row[3].toReal();
            sum.base += row[4].toReal();
        }
    };
    // The whole days and blocks from the kept totals, the parts of a day at either end from the
    // invoices themselves.
    const auto [from, to] = salesPeriodSeconds(values);
    const SalesKeptParts parts = salesKeptPartsWithin(from, to);
    if (!parts.blocks.empty() || !parts.days.empty()) {
        // The tenant goes in first because its placeholder comes first; the bucket values are
        // appended after it.
        SqlArgs args{SqlValue(tenantId)};
        const QString buckets = salesKeptBucketsSql(parts, args);
        add(db.customSelect(QStringLiteral("SELECT k.currency_id, total(k.invoices), total(k.rates), total(k.native), total(k.base) FROM "
                                           "sales_currency_totals k WHERE k.tenant_id = ? AND ")
                                + buckets + QStringLiteral(" GROUP BY k.currency_id"),
                            args));
    }
    // Cancelled invoices are left out, and a missing rate counts as 1. An invoice of 100 at rate
    // 1.5 adds 1.5 to rates, 100 to native and 150 to base. GROUP BY 1 groups on the coalesced id,
    // so invoices without a currency share the key "".
    for (const auto& [first, last] : parts.seconds)
        add(db.customSelect(QStringLiteral("SELECT coalesce(s.currency_id, ''), count(*), total(coalesce(s.exchange_rate_at_invoice, 1)), "
                                           "total(coalesce(s.total, 0)), total(coalesce(s.total, 0) * coalesce(s.exchange_rate_at_invoice, 1)) "
                                           "FROM sales_invoices s WHERE s.tenant_id = ? AND s.invoice_date BETWEEN ? AND ? AND "
                                           "s.payment_status <> 'cancelled' GROUP BY 1"),
                            {SqlValue(tenantId), SqlValue(first), SqlValue(last)}));

    QHash<QString, std::pair<QString, QString>> known; // id: code and symbol
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, code, symbol FROM currencies")).rows)
        known.insert(row[0].toText(), {row[1].toText(), row[2].toText()});
    std::vector<std::pair<QString, SalesByCurrencyRow>> rows;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        // Also keeps the division for the average rate below away from zero.
        if (it->invoices <= 0)
            continue;
        // Without a currency, or with one not found: "BASE".
        const auto found = known.constFind(it.key());
        SalesByCurrencyRow row;
        // Rows stay separate by id, so two ids not found give two rows that both read "BASE".
        row.code = found != known.cend() && !it.key().isEmpty() ? found->first : QStringLiteral("BASE");
        row.symbol = found != known.cend() && !it.key().isEmpty() ? found->second : QString();
        row.invoices = it->invoices;
        // A plain average over invoices, not weighted by amount. 100 at 1.5 and 300 at 2.5 give a
        // rate of 2, a native total of 400 and a base total of 900, so native times rate need not
        // equal base.
        row.rate = it->rates / static_cast<double>(it->invoices);
        row.nativeTotal = it->native;
        row.baseTotal = it->base;
        rows.emplace_back(it.key(), row);
    }
    // Largest base total first. QHash has no fixed order, so ties go by currency id to keep the
    // list the same from one call to the next; that is why the id travels with each row until
    // here.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.second.baseTotal != b.second.baseTotal ? a.second.baseTotal > b.second.baseTotal : a.first < b.first;
    });
    std::vector<SalesByCurrencyRow> out;
    out.reserve(rows.size());
    for (auto& [id, row] : rows)
        out.push_back(std::move(row));
    return out;
}
