/*
 * Runs the SQL behind the purchase reports and turns the rows into plain structs: the daily
 * summary, order lines, returns, suppliers, products and landed cost. The summing loaders split
 * the period: whole local days come from tables of kept sums, and the seconds left over at either
 * end are added from the invoices or their lines. Both parts must narrow by the same filters, so
 * the condition builders come in matching pairs steered by a LineScope. Where the kept sums cannot
 * answer a filter, the rows of the entire period are read instead. Paged loaders use the kept
 * counts to skip whole days or sort keys before reading a page.
 */
#include "domain/reports/purchase_report_queries.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/purchase_category_days.h"
#include "database/purchase_line_day_totals.h"
#include "domain/reports/line_share_split.h"
#include "domain/reports/report_format.h"
#include "domain/reports/report_local_day.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

namespace {

// An invoice without a stored rate counts at 1, so its amounts are taken as they stand; a NULL
// rate would make the product NULL and the sums would pass over the row. An amount of 200 counts
// as 300 at rate 1.5 and as 200 with no rate. The text names the alias p, so a statement using it
// must call purchase_invoices p.
const QString kInvoiceRate = QStringLiteral("COALESCE(p.exchange_rate_at_invoice, 1)");
const QString kReturnRate = QStringLiteral("COALESCE(r.exchange_rate_at_return, 1)");

// The invoice conditions the purchase statements share: tenant, period, warehouse, supplier.
void invoiceConditions(ReportSqlFilter& filter, const QString& tenantId, const PurchaseReportFilter& values)
{
    // The statement must read purchase_invoices under the alias p. The period here goes through
    // dateRange, while invoiceSeconds takes exact seconds for the parts beside the kept days.
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("p.invoice_date"), values.from, values.to);
    filter.eq(QStringLiteral("p.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("p.supplier_id"), values.supplierId);
}

// A return belongs to the warehouse its purchase was made in; one without a purchase to none.
void returnWarehouse(ReportSqlFilter& filter, const std::optional<QString>& warehouseId)
{
    // Without a chosen warehouse nothing is added and returns without a purchase stay in. With
    // one, a NULL original_invoice_id matches no invoice, so those returns drop out.
    if (warehouseId)
        // Looked up per return of the period, not a set of every invoice of the warehouse.
        filter.add(QStringLiteral("EXISTS (SELECT 1 FROM purchase_invoices w WHERE w.id = r.original_invoice_id AND "
                                  "w.warehouse_id = ?)"),
                   {SqlValue(*warehouseId)});
}

// Moments read as local time, rows in date order: each reading asks the system for its time
// zone, so the lines of one document, which share their moment, read it once.
class LocalMoments {
public:
    // Remembers only the last moment converted. Rows in another order still get the right answer,
    // they just convert more often. The optional keeps "nothing read yet" apart from second 0,
    // which is a valid moment.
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

// Only NULL gives way to the fallback; a stored empty text is returned as it is.
QString textOr(const SqlValue& value, const QString& fallback)
{
    return value.isNull() ? fallback : value.toText();
}

// The first and last second of the period, as the report filters bind them.
std::optional<qint64> firstSecond(const PurchaseReportFilter& values)
{
    // The start is taken to the second as given and is not moved back to midnight, so a period may
    // begin in the middle of a day. That part of a day ends up in the "before" edge of edgesOf.
    return values.from ? std::optional<qint64>(values.from->toSecsSinceEpoch()) : std::nullopt;
}
std::optional<qint64> lastSecond(const PurchaseReportFilter& values)
{
    if (!values.to)
        return std::nullopt;
    // The end is stretched to the last second of its local day, whatever time it carries: 10 March
    // 09:00 becomes 10 March 23:59:59. The result is an inclusive bound, which is why the
    // conditions built on it use <= and the edges add or subtract one second.
    return QDateTime(values.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
}

// Which of the screen's filters narrow a tab's lines beyond the period, warehouse and supplier,
// and whether lines whose product is gone drop out.
struct LineScope {
    // The category condition names pr.category_id when lines are read, so a scope that sets
    // category has to set joinsProducts too. A flag left false means the filter is ignored, even
    // when the screen has a value for it.
    bool product = false;
    bool category = false;
    bool joinsProducts = false;
};

// The lines of the product tabs: the product and category filters apply, lines of a product
// that is gone drop out.
const LineScope kProductLinesScope{true, true, true};

struct LineSums {
    qint64 lines = 0;
    double baseQuantity = 0;
    double lineTotal = 0;
    double gross = 0;
    double discount = 0;

    // Expects five columns in this order: line count, base quantity, line total, gross, discount.
    // It adds to what is there, so the same object can collect one row per kept range and one per
    // edge.
    void add(const std::vector<SqlValue>& row)
    {
        lines += row[0].toInt();
        baseQuantity += row[1].toReal();
        lineTotal += row[2].toReal();
        gross += row[3].toReal();
        discount += row[4].toReal();
    }
};

// Invoices dated from..to (seconds, both included; none: open).
void invoiceSeconds(ReportSqlFilter& filter, std::optional<qint64> from, std::optional<qint64> to)
{
    if (from)
        filter.add(QStringLiteral("p.invoice_date >= ?"), {SqlValue(*from)});
    if (to)
        filter.add(QStringLiteral("p.invoice_date <= ?"), {SqlValue(*to)});
}

// The lines of the tenant's invoices dated from..to (seconds, both included; none: open) that the
// tab's filters keep.
ReportSqlFilter lineConditions(const QString& tenantId, const PurchaseReportFilter& values, const LineScope& scope,
                               std::optional<qint64> from, std::optional<qint64> to)
{
    // Takes its bounds as seconds rather than from the filter, so the same conditions serve the
    // full period, one edge beside the kept days, or a page start moved back in time. Its twin for
    // the kept day sums is keptConditions; a filter added to one has to be added to the other, or
    // the two parts of a sum would count different lines.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("p.tenant_id"), tenantId);
    invoiceSeconds(filter, from, to);
    filter.eq(QStringLiteral("p.warehouse_id"), values.warehouseId);
    filter.eq(QStringLiteral("p.supplier_id"), values.supplierId);
    if (scope.product)
        filter.eq(QStringLiteral("i.product_id"), values.productId);
    if (scope.category)
        filter.eq(QStringLiteral("pr.category_id"), values.categoryId);
    return filter;
}

QString linesSource(const LineScope& scope)
{
    // SQLite keeps the written order of a CROSS JOIN, so the invoices are narrowed by tenant and
    // period first and the lines are then looked up per invoice. The plain JOIN on products is
    // also what drops lines whose product is gone.
    return QStringLiteral("FROM purchase_invoices p CROSS JOIN purchase_invoice_items i ON i.invoice_id = p.id ")
           + (scope.joinsProducts ? QStringLiteral("JOIN products pr ON pr.id = i.product_id ") : QString());
}

// The column order is the one LineSums::add reads. Gross is quantity times unit price before
// discount, and the discount is a percentage of it: 10 pieces at 5 with 20 percent off and a rate
// of 2 give gross 100 and discount 20. SQLite's total() returns 0 over no rows where SUM would
// return NULL, so an empty period needs no special case.
const QString kLineSums = QStringLiteral(
    "count(*), total(i.quantity * i.unit_factor), total(i.total * COALESCE(p.exchange_rate_at_invoice, 1)), "
    "total(i.quantity * i.unit_price * COALESCE(p.exchange_rate_at_invoice, 1)), "
    "total(i.quantity * i.unit_price * i.discount_rate / 100.0 * COALESCE(p.exchange_rate_at_invoice, 1))");

void addDirectLineSums(LineSums& sums, AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                       const LineScope& scope, std::optional<qint64> from, std::optional<qint64> to)
{
    const ReportSqlFilter filter = lineConditions(tenantId, values, scope, from, to);
    const SqlResult rows = db.customSelect(QStringLiteral("SELECT ") + kLineSums + u' ' + linesSource(scope) + filter.where(),
                                           filter.variables());
    // An aggregate without GROUP BY yields exactly one row, even when no line matches, so front()
    // has a row to read.
    sums.add(rows.rows.front());
}

// The kept days that lie whole inside the period, for filters the kept sums can answer (no
// supplier, no product); none when they cannot, or when no day fits.
struct KeptDays {
    // Seconds added to a stored moment to reach local time; the days are numbered from 1970 in
    // that local time. Day d therefore begins at second d * 86400 - offset: with an offset of
    // 7200, day 100 begins at 8,632,800.
    int offset = 0;
    WholeDays days;
};
std::optional<KeptDays> keptDaysFor(AppDatabase& db, const PurchaseReportFilter& values, const LineScope& scope,
                                    bool keptBySupplierAndProduct = false)
{
    // The day sums hold no supplier and no product, so a filter on either rules them out. A
    // product the scope ignores does no harm. Callers that pass keptBySupplierAndProduct read
    // tables which do carry those keys, and only want the days worked out.
    if (!keptBySupplierAndProduct && (values.supplierId || (scope.product && values.productId)))
        return std::nullopt;
    // Without an offset the kept sums cannot be lined up with the period, so the caller falls back
    // to reading the lines.
    const std::optional<int> offset = purchaseLineDaysOffset(db);
    if (!offset)
        return std::nullopt;
    // Both ends are shifted by the offset before being cut into days, so that the cuts fall on
    // local midnight and not on midnight UTC. An open end stays open.
    const std::optional<qint64> from = firstSecond(values);
    const std::optional<qint64> to = lastSecond(values);
    const WholeDays days = wholeDaysWithin(from ? std::optional<qint64>(*from + *offset) : std::nullopt,
                                           to ? std::optional<qint64>(*to + *offset) : std::nullopt);
    if (days.empty())
        return std::nullopt;
    return KeptDays{*offset, days};
}

// The kept rows of those days that the filters keep.
ReportSqlFilter keptConditions(const QString& tenantId, const PurchaseReportFilter& values, const LineScope& scope,
                               const WholeDays& days)
{
    // The counterpart of lineConditions for purchase_line_day_totals. Supplier and product are not
    // tested here because keptDaysFor has already refused them when they matter.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("tenant_id"), tenantId);
    filter.add(QStringLiteral("day BETWEEN ? AND ?"), {SqlValue(days.first), SqlValue(days.last)});
    filter.eq(QStringLiteral("warehouse_id"), values.warehouseId);
    // Stands in for the join on products in linesSource: both leave out the lines of products that
    // are gone.
    if (scope.joinsProducts)
        filter.add(QStringLiteral("has_product = 1"));
    if (scope.category)
        filter.eq(QStringLiteral("category_id"), values.categoryId);
    return filter;
}

// The seconds of the period outside the kept days: before the first and after the last.
struct PeriodEdges {
    std::optional<std::pair<qint64, qint64>> before;
    std::optional<std::pair<qint64, qint64>> after;
};
PeriodEdges edgesOf(const PurchaseReportFilter& values, const KeptDays& kept)
{
    // The edges and the kept days must meet without overlap, or lines would be counted twice or
    // lost. With offset 0 and kept days 100 to 101, the days cover seconds 8,640,000 to 8,812,799.
    // A period from 8,600,000 to 8,812,900 then leaves 8,600,000 to 8,639,999 before and 8,812,800
    // to 8,812,900 after. An open end has no edge, since the kept days run on without a bound
    // there.
    PeriodEdges edges;
    const std::optional<qint64> from = firstSecond(values);
    const std::optional<qint64> to = lastSecond(values);
    if (from && *from < kept.days.first * 86400 - kept.offset)
        edges.before = std::pair{*from, kept.days.first * 86400 - kept.offset - 1};
    if (to && *to >= (kept.days.last + 1) * 86400 - kept.offset)
        edges.after = std::pair{(kept.days.last + 1) * 86400 - kept.offset, *to};
    return edges;
}

std::optional<LineSums> productLineSums(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                        const LineScope& scope);
std::optional<LineSums> supplierLineSums(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                         const LineScope& scope);

// What the period's lines add up to: whole days from the kept sums, the rest from the lines.
LineSums lineSums(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values, const LineScope& scope)
{
    // The narrowest source is tried first. One product without a supplier is answered by the
    // product sums, one supplier without a product by the supplier line sums, and neither by the
    // day sums below. When the scope applies a product and a supplier is chosen as well, all three
    // refuse and the lines of the period are read.
    if (std::optional<LineSums> product = productLineSums(db, tenantId, values, scope))
        return *product;
    if (std::optional<LineSums> supplier = supplierLineSums(db, tenantId, values, scope))
        return *supplier;
    LineSums sums;
    const std::optional<KeptDays> kept = keptDaysFor(db, values, scope);
    if (!kept) {
        addDirectLineSums(sums, db, tenantId, values, scope, firstSecond(values), lastSecond(values));
        return sums;
    }
    const ReportSqlFilter filter = keptConditions(tenantId, values, scope, kept->days);
    sums.add(db.customSelect(QStringLiteral("SELECT total(lines), total(base_quantity), total(line_total), total(gross), "
                                            "total(discount) FROM purchase_line_day_totals ")
                                 + filter.where(),
                             filter.variables())
                 .rows.front());
    // The kept rows cover whole days only; without these one or two extra reads the purchases of a
    // period's cut-off days would be missing.
    const PeriodEdges edges = edgesOf(values, *kept);
    for (const auto& edge : {edges.before, edges.after})
        if (edge)
            addDirectLineSums(sums, db, tenantId, values, scope, edge->first, edge->second);
    return sums;
}

// The kept product sums that cover the whole days of the period: whole months from the monthly
// rows, the days beside them from the daily ones.
struct BucketRange {
    // Both bounds are included. Day buckets count from 1970, month buckets are written as year
    // times 100 plus month, such as 202403.
    int span = 0; // 0: days, 1: months (yyyymm)
    qint64 first = 0;
    qint64 last = 0;
};
std::vector<BucketRange> bucketRanges(qint64 firstDay, qint64 lastDay)
{
    // Cuts the days so that no day is covered by both a monthly and a daily row. 15 January to 10
    // April 2024 gives the days 15 to 31 January, the months 202402 to 202403, and the days 1 to
    // 10 April. Both arguments must be real day numbers, as they are turned into dates.
    const QDate epoch(1970, 1, 1);
    const QDate first = epoch.addDays(firstDay);
    const QDate last = epoch.addDays(lastDay);
    const QDate monthsFrom = first.day() == 1 ? first : QDate(first.year(), first.month(), 1).addMonths(1);
    const QDate monthsTo = last.addDays(1).day() == 1 ? last : QDate(last.year(), last.month(), 1).addDays(-1);
    // No full month fits. For 15 January to 10 February the first full month would start on 1
    // February and the last would end on 31 January, so the days are read as a single range.
    if (monthsFrom > monthsTo)
        return {{0, firstDay, lastDay}};
    // These numbers have gaps, since 202401 follows 202312, but they rise with time. A BETWEEN
    // over them therefore picks the right months across a year's end.
    const auto month = [](const QDate& date) { return qint64(date.year() * 100 + date.month()); };
    std::vector<BucketRange> ranges;
    if (firstDay < epoch.daysTo(monthsFrom))
        ranges.push_back({0, firstDay, epoch.daysTo(monthsFrom) - 1});
    ranges.push_back({1, month(monthsFrom), month(monthsTo)});
    if (epoch.daysTo(monthsTo) < lastDay)
        ranges.push_back({0, epoch.daysTo(monthsTo) + 1, lastDay});
    return ranges;
}

// The ranges may be empty while the edges are set: the period then holds no kept day of this
// tenant, yet its edge seconds still have to be read. This differs from having no ProductKept at
// all, which sends the caller to the lines for the full period.
struct ProductKept {
    std::vector<BucketRange> ranges;
    PeriodEdges edges;
};
// None when nothing is kept (no line at all, or the lines are read whole anyway).
// The kept days bound an open end by those of the table named (fixed text of this file).
std::optional<ProductKept> productKeptFor(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                          const QString& boundsTable = kPurchaseSupplierTotalsTable)
{
    std::optional<KeptDays> kept = keptDaysFor(db, values, kProductLinesScope, true);
    if (!kept)
        return std::nullopt;
    // An open end reaches the first or last day kept.
    const auto bound = [&](const char* which) {
        // The function name and the table go into the SQL text, so they must stay fixed strings
        // from the code; only the tenant is bound. Daily rows alone are asked, because a month
        // bucket is not a day number.
        return db.customSelect(QStringLiteral("SELECT %1(bucket) FROM %2 WHERE tenant_id = ? AND span = 0")
                                   .arg(QLatin1String(which), boundsTable),
                               {SqlValue(tenantId)})
            .scalar();
    };
    ProductKept result;
    // Set before the early return below, so that a tenant without kept rows still has the edges
    // read.
    result.edges = edgesOf(values, *kept);
    if (!values.from || !values.to) {
        const SqlValue first = bound("min");
        if (first.isNull())
            return result;
        // bucketRanges needs real dates at both ends, so each open end is replaced by the first or
        // last day the table holds. The given end keeps the day worked out from the period.
        if (!values.from)
            kept->days.first = first.toInt();
        if (!values.to)
            kept->days.last = bound("max").toInt();
    }
    // The days can cross when only one end is given: a period that ends before the first kept day
    // leaves nothing between them, and no range is made.
    if (kept->days.first <= kept->days.last)
        result.ranges = bucketRanges(kept->days.first, kept->days.last);
    return result;
}

// The kept supplier sums of the range, of the chosen supplier only when one is.
ReportSqlFilter supplierBucketConditions(const QString& tenantId, const PurchaseReportFilter& values, const BucketRange& range)
{
    // There is no warehouse condition because these sums are not divided by warehouse;
    // supplierGroups gives up when one is chosen. has_supplier is tested beside the id because
    // invoices without a supplier have rows in the same table.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("tenant_id"), tenantId);
    filter.add(QStringLiteral("span = ?"), {SqlValue(qint64(range.span))});
    filter.add(QStringLiteral("bucket BETWEEN ? AND ?"), {SqlValue(range.first), SqlValue(range.last)});
    if (values.supplierId)
        filter.add(QStringLiteral("has_supplier = 1 AND supplier_id = ?"), {SqlValue(*values.supplierId)});
    return filter;
}

ReportSqlFilter productBucketConditions(const QString& tenantId, const PurchaseReportFilter& values, const BucketRange& range,
                                        bool products)
{
    // The rows must be read under the alias b. The supplier condition only works on a table that
    // holds the supplier, so callers switch to kPurchaseProductDayTotalsTable when one is chosen
    // and use the smaller kPurchaseProductTotalsTable otherwise.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("b.tenant_id"), tenantId);
    filter.add(QStringLiteral("b.span = ?"), {SqlValue(qint64(range.span))});
    filter.add(QStringLiteral("b.bucket BETWEEN ? AND ?"), {SqlValue(range.first), SqlValue(range.last)});
    filter.eq(QStringLiteral("b.supplier_id"), values.supplierId);
    if (products) {
        filter.eq(QStringLiteral("b.warehouse_id"), values.warehouseId);
        filter.eq(QStringLiteral("b.product_id"), values.productId);
    }
    return filter;
}

// The sums of the kept rows of each range, as read gives them, and of the lines of the rest of
// the period.
LineSums sumsOverRanges(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values, const LineScope& scope,
                        const ProductKept& kept, const std::function<SqlResult(const BucketRange&)>& read)
{
    // read must return one row per call with the five columns LineSums::add expects, narrowed
    // exactly as the scope narrows the lines, because the edges are added from the lines to the
    // same sums.
    LineSums sums;
    for (const BucketRange& range : kept.ranges)
        sums.add(read(range).rows.front());
    for (const auto& edge : {kept.edges.before, kept.edges.after})
        if (edge)
            addDirectLineSums(sums, db, tenantId, values, scope, edge->first, edge->second);
    return sums;
}

// The lines of one product without a supplier chosen: whole months and days from the kept
// product sums, the rest of the period from the lines; none for other filters.
std::optional<LineSums> productLineSums(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                        const LineScope& scope)
{
    // The table read here has no supplier, hence the refusal when one is chosen. A scope that
    // ignores the product is refused too, since its sums must cover all products.
    if (!scope.product || !values.productId || values.supplierId)
        return std::nullopt;
    const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values);
    if (!kept)
        return std::nullopt;
    return sumsOverRanges(db, tenantId, values, scope, *kept, [&](const BucketRange& range) {
        ReportSqlFilter filter = productBucketConditions(tenantId, values, range, true);
        // The category is the one the product has now, as it is for the edges read from the lines.
        // The condition needs pr, so it relies on the scope joining the products.
        if (scope.category)
            filter.eq(QStringLiteral("pr.category_id"), values.categoryId);
        return db.customSelect(QStringLiteral("SELECT total(b.lines), total(b.base_quantity), total(b.line_total), "
                                              "total(b.amount), total(b.discount) FROM %1 b ")
                                       .arg(kPurchaseProductTotalsTable)
                                   + (scope.joinsProducts ? QStringLiteral("JOIN products pr ON pr.id = b.product_id ") : QString())
                                   + filter.where(),
                               filter.variables());
    });
}

// The kept supplier line sums of the chosen supplier in a range of days or months, narrowed as
// the scope narrows the lines.
ReportSqlFilter supplierLineConditions(const QString& tenantId, const PurchaseReportFilter& values, const LineScope& scope,
                                       const BucketRange& range)
{
    // Both callers come here only with a supplier chosen, so the fallback id is there to give the
    // bound value a type and is not meant as a filter.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("tenant_id"), tenantId);
    filter.add(QStringLiteral("has_supplier = 1 AND supplier_id = ?"), {SqlValue(values.supplierId.value_or(QString()))});
    filter.add(QStringLiteral("span = ?"), {SqlValue(qint64(range.span))});
    filter.add(QStringLiteral("bucket BETWEEN ? AND ?"), {SqlValue(range.first), SqlValue(range.last)});
    filter.eq(QStringLiteral("warehouse_id"), values.warehouseId);
    if (scope.joinsProducts)
        filter.add(QStringLiteral("has_product = 1"));
    if (scope.category)
        filter.eq(QStringLiteral("category_id"), values.categoryId);
    return filter;
}

// The lines of one supplier without a product chosen: whole months and days from the kept
// supplier line sums, the rest of the period from the lines; none for other filters.
std::optional<LineSums> supplierLineSums(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                         const LineScope& scope)
{
    // These sums only tell whether a line has a product, not which one, so a product filter that
    // the scope applies cannot be answered from them.
    if (!values.supplierId || (scope.product && values.productId))
        return std::nullopt;
    const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values, kPurchaseSupplierTotalsTable);
    if (!kept)
        return std::nullopt;
    return sumsOverRanges(db, tenantId, values, scope, *kept, [&](const BucketRange& range) {
        const ReportSqlFilter filter = supplierLineConditions(tenantId, values, scope, range);
        return db.customSelect(QStringLiteral("SELECT total(lines), total(base_quantity), total(line_total), total(gross), "
                                              "total(discount) FROM purchase_supplier_line_totals ")
                                   + filter.where(),
                               filter.variables());
    });
}

} // namespace

// Collects three sets of figures by local day: the invoices, the base units of their lines, and
// the returns. Each has its own source and they meet in the last loop through the day's text. The
// invoice rows decide which days are listed; quantity and returns are looked up for those days and
// are 0 where a day has none.
PurchaseSummary loadPurchaseSummary(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    const ReportLocalDay local(values.from, values.to);

    // A chosen category keeps an invoice when at least one of its lines belongs to it, and the
    // invoice then counts with its full amounts. The quantity further down is narrower: it adds
    // only the lines of the category.
    ReportSqlFilter invoices;
    invoiceConditions(invoices, tenantId, values);
    // Each invoice of the period tests its own few lines.
    if (values.categoryId)
        invoices.add(QStringLiteral("EXISTS (SELECT 1 FROM purchase_invoice_items i JOIN products pr ON pr.id = i.product_id "
                                    "WHERE i.invoice_id = p.id AND pr.category_id = ?)"),
                     {SqlValue(*values.categoryId)});
    // The invoices per day: whole kept days from the kept invoice sums (those of the category when
    // one narrows them) unless a supplier does, the rest of the period from the invoices.
    std::vector<std::vector<SqlValue>> invoiceRows;
    // Works on a copy of the invoice conditions, which already hold the period, so each call only
    // tightens them. Called with two empty bounds it reads the entire period.
    const auto addInvoiceDays = [&](std::optional<qint64> from, std::optional<qint64> to) {
        ReportSqlFilter part = invoices;
        invoiceSeconds(part, from, to);
        SqlResult rows = db.customSelect(
            QStringLiteral("SELECT ") + local.sql(QStringLiteral("p.invoice_date"))
                + QStringLiteral(" AS d, COUNT(*), COUNT(DISTINCT p.supplier_id), COALESCE(SUM(p.subtotal * %1), 0), "
                                 "COALESCE(SUM(p.discount_amount * %1), 0), COALESCE(SUM(p.tax_amount * %1), 0), "
                                 "COALESCE(SUM(p.total * %1), 0) FROM purchase_invoices p ")
                      .arg(kInvoiceRate)
                + part.where() + QStringLiteral(" GROUP BY d"),
            part.variables());
        for (auto& row : rows.rows)
            invoiceRows.push_back(std::move(row));
    };
    // Every flag is off because the category is answered by choosing another table and the product
    // does not narrow this tab. A supplier does, and the kept invoice days do not hold one, so it
    // sends the read to the invoices.
    const LineScope invoiceScope{false, false, false};
    const std::optional<KeptDays> invoiceKept = values.supplierId ? std::nullopt : keptDaysFor(db, values, invoiceScope);
    // Kept days begin at midnight of the offset they were built with. If the report reads its days
    // with another offset, the same number would mean other hours, so the rows are then grouped
    // from the invoices themselves.
    if (invoiceKept && local.offset() == invoiceKept->offset) {
        ReportSqlFilter kept;
        kept.eq(QStringLiteral("tenant_id"), tenantId);
        kept.eq(QStringLiteral("category_id"), values.categoryId);
        kept.add(QStringLiteral("day BETWEEN ? AND ?"), {SqlValue(invoiceKept->days.first), SqlValue(invoiceKept->days.last)});
        // Rows over all warehouses are kept apart from those of a single one because a distinct
        // count cannot be added up: a supplier who delivered to two warehouses on one day would
        // count as 2. The flag picks one kind, never both.
        kept.add(QStringLiteral("every_warehouse = ?"), {SqlValue(qint64(values.warehouseId ? 0 : 1))});
        kept.eq(QStringLiteral("warehouse_id"), values.warehouseId ? values.warehouseId : std::optional<QString>(QString()));
        // Leaves out days whose invoices are all gone, which would otherwise be listed as empty
        // days.
        kept.add(QStringLiteral("invoices > 0"));
        for (auto& row : db.customSelect(QStringLiteral("SELECT day, invoices, suppliers, subtotal, discount, tax, total FROM %1 ")
                                                 .arg(values.categoryId ? kPurchaseCategoryDaysTable : kPurchaseInvoiceDayTotalsTable)
                                             + kept.where(),
                                         kept.variables())
                             .rows)
            invoiceRows.push_back(std::move(row));
        // The edge seconds belong to local days outside the kept ones, so no day receives two rows
        // and the rows need no merging.
        const PeriodEdges edges = edgesOf(values, *invoiceKept);
        for (const auto& edge : {edges.before, edges.after})
            if (edge)
                addInvoiceDays(edge->first, edge->second);
    } else {
        addInvoiceDays(std::nullopt, std::nullopt);
    }
    // Latest day first.
    std::sort(invoiceRows.begin(), invoiceRows.end(),
              [&local](const auto& a, const auto& b) { return local.text(a[0]) > local.text(b[0]); });

    // Base units of the lines; a line whose product is gone has no category and counts nowhere.
    // Whole local days come from the kept sums when they were kept for this zone's offset.
    QHash<QString, double> quantity;
    // The product filter does not narrow the summary, so the flag for it stays off and the kept
    // sums remain usable when one is set.
    const LineScope summaryLines{false, true, true};
    const auto addLineDays = [&](std::optional<qint64> from, std::optional<qint64> to) {
        const ReportSqlFilter lines = lineConditions(tenantId, values, summaryLines, from, to);
        const SqlResult lineRows = db.customSelect(
            QStringLiteral("SELECT ") + local.sql(QStringLiteral("p.invoice_date"))
                + QStringLiteral(" AS d, COALESCE(SUM(i.quantity * i.unit_factor), 0) ") + linesSource(summaryLines)
                + lines.where() + QStringLiteral(" GROUP BY d"),
            lines.variables());
        for (const auto& row : lineRows.rows)
            quantity[local.text(row[0])] += row[1].toReal();
    };
    // A supplier's lines come from the supplier line sums, the others' from the day sums.
    const std::optional<KeptDays> kept = keptDaysFor(db, values, summaryLines, values.supplierId.has_value());
    if (kept && local.offset() == kept->offset) {
        // Span 0 asks for daily rows only, since a monthly row could not be divided over the days
        // of the summary. The open ends need no replacing here: the days serve as plain bounds of
        // a BETWEEN and are never turned into dates.
        const ReportSqlFilter filter
            = values.supplierId ? supplierLineConditions(tenantId, values, summaryLines, {0, kept->days.first, kept->days.last})
                                : keptConditions(tenantId, values, summaryLines, kept->days);
        for (const auto& row : db.customSelect(QStringLiteral("SELECT %1, total(base_quantity) FROM %2 ")
                                                       .arg(values.supplierId ? QStringLiteral("bucket") : QStringLiteral("day"),
                                                            values.supplierId ? kPurchaseSupplierLineTotalsTable
                                                                              : kPurchaseLineDayTotalsTable)
                                                   + filter.where() + QStringLiteral(" GROUP BY 1"),
                                               filter.variables())
                                   .rows)
            quantity[local.text(row[0])] += row[1].toReal();
        const PeriodEdges edges = edgesOf(values, *kept);
        for (const auto& edge : {edges.before, edges.after})
            if (edge)
                addLineDays(edge->first, edge->second);
    } else {
        addLineDays(firstSecond(values), lastSecond(values));
    }

    // The returns obey the warehouse and the category as the invoices do: those of the chosen
    // warehouse's purchases, and those with a line of the chosen category.
    ReportSqlFilter returns;
    returns.eq(QStringLiteral("r.tenant_id"), tenantId);
    returns.dateRange(QStringLiteral("r.return_date"), values.from, values.to);
    returns.eq(QStringLiteral("r.supplier_id"), values.supplierId);
    returnWarehouse(returns, values.warehouseId);
    // As with the invoices, one line of the category is enough, and the return then counts with
    // its full total.
    if (values.categoryId)
        returns.add(QStringLiteral("r.id IN (SELECT ri.return_id FROM purchase_return_items ri "
                                   "JOIN products pr ON pr.id = ri.product_id WHERE pr.category_id = ?)"),
                    {SqlValue(*values.categoryId)});
    // A cancelled return gives nothing back, so it must not lower the purchases of its day.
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
    // The totals add up the listed days, the supplier counts included: a supplier bought from on
    // three days adds 3. The day is moved into the list last, after the totals have read it.
    for (const auto& row : invoiceRows) {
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

// Reads the entire list without paging. The accounts are joined loosely, so a line whose supplier
// has no account stays and shows a dash. Products are not joined at all: a line of a deleted
// product stays too, under the name stored on the line.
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

namespace {

// The ORDER BY of a page: the column's key, then the tab's own order, whose last key is unique.
template <typename Column>
QString pageOrder(const PurchaseLinePage<Column>& page, QString (*keyOf)(Column))
{
    // The rowid at the end makes the order complete. Without it, lines of equal date could come in
    // a different order from one page's query to the next, and a line might show twice or not at
    // all. productSupplierPageOf replaces exactly this text, so the two have to change together.
    const QString own = QStringLiteral("p.invoice_date DESC, i.rowid");
    if (!page.sortBy)
        return own;
    // Sorting by total, ascending, gives the total's expression ASC, then the invoice date DESC,
    // then the rowid. The key goes into the statement as text, so keyOf must return only fixed
    // expressions and never anything typed by a user.
    return keyOf(*page.sortBy) + (page.ascending ? QStringLiteral(" ASC, ") : QStringLiteral(" DESC, ")) + own;
}

// Each key repeats the expression the page selects, so the order matches the figures shown. A
// missing supplier sorts as the dash it is displayed as. supplierGroups and nameGroups rebuild the
// supplier and item keys from kept sums; changing either key here means changing them as well.
QString orderKey(PurchaseOrderColumn column)
{
    using C = PurchaseOrderColumn;
    switch (column) {
    case C::number:
        return QStringLiteral("lower(p.invoice_number)");
    case C::date:
        return QStringLiteral("p.invoice_date");
    case C::supplier:
        return QStringLiteral("lower(COALESCE(a.name, '—'))");
    case C::item:
        return QStringLiteral("lower(i.name_en)");
    case C::quantity:
        return QStringLiteral("i.quantity * i.unit_factor");
    case C::unitPrice:
        return QStringLiteral("i.unit_price * ") + kInvoiceRate;
    case C::total:
        return QStringLiteral("i.total * ") + kInvoiceRate;
    }
    return QStringLiteral("p.invoice_date");
}

// The two values go last because LIMIT and OFFSET are the last placeholders of the statement. A
// negative limit would mean "no limit" to SQLite and return the entire list, so both are raised to
// 0.
SqlArgs withPage(SqlArgs args, int limit, int offset)
{
    args.push_back(SqlValue(qint64(std::max(0, limit))));
    args.push_back(SqlValue(qint64(std::max(0, offset))));
    return args;
}

// The order list applies the product but not the category, and keeps the lines of products that
// are gone. Totals, pages and group counts all use this one scope, so that the count agrees with
// the lines that can be paged to.
const LineScope kOrderLines{true, false, false};

} // namespace

PurchaseOrderTotals loadPurchaseOrderTotals(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    const LineSums sums = lineSums(db, tenantId, values, kOrderLines);
    return {sums.lines, sums.baseQuantity, sums.lineTotal};
}

namespace {

// A page in the list's own order, or in a sorted one, of the lines the filter keeps.
std::vector<PurchaseOrderLine> orderPageOf(AppDatabase& db, const ReportSqlFilter& filter,
                                           const PurchaseLinePage<PurchaseOrderColumn>& page)
{
    // The selected columns fill PurchaseOrderLine by position, so their order must follow its
    // members. The page's limit and offset are bound after the filter's values.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT p.invoice_number, p.invoice_date, a.name, i.name_en, i.quantity * i.unit_factor, "
                       "i.unit_price * %1, i.total * %1 ")
                .arg(kInvoiceRate)
            + linesSource(kOrderLines) + QStringLiteral("LEFT JOIN accounts a ON a.id = p.supplier_id ") + filter.where()
            + QStringLiteral(" ORDER BY ") + pageOrder(page, &orderKey) + QStringLiteral(" LIMIT ? OFFSET ?"),
        withPage(filter.variables(), page.limit, page.offset));
    std::vector<PurchaseOrderLine> lines;
    lines.reserve(result.rows.size());
    LocalMoments moments;
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), moments.at(row[1].toInt()), textOr(row[2], QStringLiteral("—")), row[3].toText(),
                         row[4].toReal(), row[5].toReal(), row[6].toReal()});
    return lines;
}

// Where a page deep in the list's own order (newest first) starts: the kept line counts of the
// whole days after it are skipped, so the lines read from the last second left, at the offset
// left. None when the counts are not kept for these filters.
struct PageStart {
    // Together these replace the end of the period and the page's offset: lines up to this second,
    // with so many of them still to skip.
    qint64 lastSecond = 0;
    int offset = 0;
};
std::optional<PageStart> deepPageStart(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                       const LineScope& scope, int offset)
{
    // Paging by offset makes the engine step over every row before the page; counting by day
    // avoids that. The same conditions that rule out the day sums elsewhere rule them out here,
    // and a first page has nothing to skip.
    const std::optional<KeptDays> kept = keptDaysFor(db, values, scope);
    if (!kept || offset <= 0)
        return std::nullopt;
    // With an open end the bound starts at the largest possible second, which every invoice
    // passes.
    PageStart start{lastSecond(values).value_or(std::numeric_limits<qint64>::max()), offset};
    const PeriodEdges edges = edgesOf(values, *kept);
    // The newest lines come first in the list, so those after the last kept day have to be counted
    // before any kept day is skipped. If the page starts among them, the period's own end is
    // already the right place to read from.
    if (edges.after) {
        const ReportSqlFilter after = lineConditions(tenantId, values, scope, edges.after->first, edges.after->second);
        const qint64 lines = db.customSelect(QStringLiteral("SELECT count(*) ") + linesSource(scope) + after.where(),
                                             after.variables())
                                 .scalar()
                                 .toInt();
        if (start.offset < lines)
            return start;
        start.offset -= static_cast<int>(lines);
        start.lastSecond = edges.after->first - 1;
    }
    // Walks the days from newest to oldest. With an offset of 250 and days of 100, 120 and 80
    // lines, the first two are skipped and leave 30, which the third can satisfy. The page is then
    // read from the last second before the second day began, at offset 30. The lines per day are
    // summed over the warehouses the filter keeps.
    const ReportSqlFilter filter = keptConditions(tenantId, values, scope, kept->days);
    for (const auto& row : db.customSelect(QStringLiteral("SELECT day, total(lines) FROM purchase_line_day_totals ")
                                               + filter.where() + QStringLiteral(" GROUP BY day ORDER BY day DESC"),
                                           filter.variables())
                               .rows) {
        const qint64 lines = row[1].toInt();
        // Strictly less: an offset equal to the day's count skips that day in full and starts at
        // the first line of the next older one.
        if (start.offset < lines)
            break;
        start.offset -= static_cast<int>(lines);
        // The second just before this day began, shifted back from local time to the stored one.
        // If all days are used up, the offset left over applies to the lines before the first kept
        // day.
        start.lastSecond = row[0].toInt() * 86400 - kept->offset - 1;
    }
    return start;
}

// The lines of one key of a text sort, and how many the period holds.
struct KeyGroup {
    // The key in the lowered form that the sort compares. It decides the group's place and, where
    // no supplier ids can be used, also finds the group's lines again.
    QString key;
    qint64 lines = 0;
    QStringList supplierIds; // the suppliers whose lines these are, when every one has a name
    bool unnamed = false;    // lines without a supplier's name are among them
};

// A page of a list sorted by a key that many lines share: whole keys before the page are
// skipped by their counts, and the page is read from its keys' lines in the list's own order.
template <typename Line, typename Read>
std::vector<Line> pageOverGroups(std::vector<KeyGroup> groups, bool ascending, int offset, int limit, Read read)
{
    // As the engine compares text: byte by byte.
    std::sort(groups.begin(), groups.end(), [](const KeyGroup& a, const KeyGroup& b) { return a.key.toUtf8() < b.key.toUtf8(); });
    // Only the order of the keys is turned round. Within one key the lines stay newest first in
    // both directions, just as the ORDER BY of pageOrder would leave them.
    if (!ascending)
        std::reverse(groups.begin(), groups.end());
    std::vector<Line> lines;
    // With keys of 40, 25 and 60 lines, an offset of 50 and a limit of 20, the first key is
    // skipped and leaves 10. The second gives its last 15 lines and the third gives 5 from its
    // start. The counts must match what read can find, or the pages would shift against each
    // other.
    qint64 skip = std::max(0, offset);
    for (const KeyGroup& group : groups) {
        if (static_cast<int>(lines.size()) >= limit)
            break;
        if (skip >= group.lines) {
            skip -= group.lines;
            continue;
        }
        // read gets the lines still to skip inside this key and the room left on the page. After
        // the first key that is read, every further one starts at 0.
        std::vector<Line> part = read(group, static_cast<int>(skip), limit - static_cast<int>(lines.size()));
        lines.insert(lines.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        skip = 0;
    }
    return lines;
}

// The period's lines per supplier name as the sort compares it, from the kept supplier sums;
// none when a warehouse or product narrows the lines, which those sums do not keep.
std::optional<std::vector<KeyGroup>> supplierGroups(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
{
    if (values.warehouseId || values.productId)
        return std::nullopt;
    const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values, kPurchaseSupplierTotalsTable);
    if (!kept)
        return std::nullopt;
    // Keyed by whether there is a supplier and by its id, so invoices without one never mix with
    // those of an account. The same pair can come from months, days and edges, hence the adding
    // up.
    std::map<std::pair<bool, QString>, qint64> counts;
    const auto add = [&counts](const SqlResult& result) {
        for (const auto& row : result.rows)
            counts[{row[0].toInt() != 0, row[1].toText()}] += row[2].toInt();
    };
    for (const BucketRange& range : kept->ranges) {
        ReportSqlFilter filter = supplierBucketConditions(tenantId, values, range);
        filter.add(QStringLiteral("lines > 0"));
        add(db.customSelect(QStringLiteral("SELECT has_supplier, supplier_id, total(lines) FROM purchase_supplier_totals ")
                                + filter.where() + QStringLiteral(" GROUP BY 1, 2"),
                            filter.variables()));
    }
    for (const auto& edge : {kept->edges.before, kept->edges.after})
        if (edge) {
            // Grouped and shaped like the kept rows above, so one function can add both. The scope
            // is that of the order list, whose lines these counts stand for.
            const ReportSqlFilter lines = lineConditions(tenantId, values, kOrderLines, edge->first, edge->second);
            add(db.customSelect(QStringLiteral("SELECT p.supplier_id IS NOT NULL, COALESCE(p.supplier_id, ''), count(*) ")
                                    + linesSource(kOrderLines) + lines.where() + QStringLiteral(" GROUP BY 1, 2"),
                                lines.variables()));
        }
    // The names as the sort lowers them; no account or no name sorts as the dash.
    SqlArgs ids;
    QStringList marks;
    for (const auto& [key, lines] : counts)
        if (key.first && lines > 0) {
            ids.push_back(SqlValue(key.second));
            marks << QStringLiteral("?");
        }
    // Lowered by the engine and not by Qt, because the result has to equal what lower() yields in
    // the ORDER BY and in keepSupplierGroup. SQLite's own lower() folds only ASCII letters, while
    // Qt folds others too.
    QHash<QString, QString> names;
    if (!ids.empty())
        for (const auto& row : db.customSelect(QStringLiteral("SELECT id, lower(name) FROM accounts WHERE name IS NOT NULL AND id IN (")
                                                   + marks.join(u',') + u')',
                                               ids)
                                   .rows)
            names.insert(row[0].toText(), row[1].toText());
    const QString dash = db.customSelect(QStringLiteral("SELECT lower('—')")).scalar().toText();
    QHash<QString, KeyGroup> groups;
    for (const auto& [key, lines] : counts) {
        if (lines <= 0)
            continue;
        // Suppliers whose names differ only in case share a group: "ACME" with 30 lines and "Acme"
        // with 12 form one key of 42, holding both ids. A supplier without a readable name goes
        // under the dash and marks the group as unnamed, even if an account is really called that.
        const bool named = key.first && names.contains(key.second);
        KeyGroup& group = groups[named ? names.value(key.second) : dash];
        group.key = named ? names.value(key.second) : dash;
        group.lines += lines;
        if (named)
            group.supplierIds << key.second;
        else
            group.unnamed = true;
    }
    return std::vector<KeyGroup>(groups.begin(), groups.end());
}

// The period's lines per lowered name they were bought under, from the kept product sums (with
// the supplier only when one narrows them); with products, only lines of products that exist.
std::optional<std::vector<KeyGroup>> nameGroups(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                                const LineScope& scope)
{
    // Every filter of the product tabs can be answered here, because the product sums hold
    // warehouse, product and name, and the table with suppliers is used when one is chosen.
    const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values);
    if (!kept)
        return std::nullopt;
    QHash<QString, qint64> counts;
    const auto add = [&counts](const SqlResult& result) {
        for (const auto& row : result.rows)
            counts[row[0].toText()] += row[1].toInt();
    };
    // The table without suppliers gives the same counts from fewer rows, so the larger one is read
    // only when a supplier needs it.
    const QString table = values.supplierId ? kPurchaseProductDayTotalsTable : kPurchaseProductTotalsTable;
    for (const BucketRange& range : kept->ranges) {
        ReportSqlFilter filter = productBucketConditions(tenantId, values, range, true);
        if (scope.category)
            filter.eq(QStringLiteral("pr.category_id"), values.categoryId);
        add(db.customSelect(QStringLiteral("SELECT lower(b.name_en), total(b.lines) FROM %1 b ").arg(table)
                                + (scope.joinsProducts ? QStringLiteral("JOIN products pr ON pr.id = b.product_id ") : QString())
                                + filter.where() + QStringLiteral(" GROUP BY 1"),
                            filter.variables()));
    }
    // The edges take the name from the lines themselves and lower it the same way, so a name
    // bought both on a kept day and in an edge ends in one group.
    for (const auto& edge : {kept->edges.before, kept->edges.after})
        if (edge) {
            const ReportSqlFilter lines = lineConditions(tenantId, values, scope, edge->first, edge->second);
            add(db.customSelect(QStringLiteral("SELECT lower(i.name_en), count(*) ") + linesSource(scope) + lines.where()
                                    + QStringLiteral(" GROUP BY 1"),
                                lines.variables()));
        }
    std::vector<KeyGroup> groups;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > 0)
            groups.push_back({it.key(), it.value(), {}, false});
    return groups;
}

// The lines of a supplier name's key: by their suppliers' ids, which an index finds, when every
// one has a name.
void keepSupplierGroup(ReportSqlFilter& filter, const KeyGroup& group)
{
    // An unnamed group holds lines without a supplier, which no list of ids could find, so it is
    // matched by the text the sort uses. That condition needs the accounts joined under the alias
    // a, as orderPageOf does.
    if (group.unnamed) {
        filter.add(QStringLiteral("lower(COALESCE(a.name, '—')) = ?"), {SqlValue(group.key)});
        return;
    }
    QStringList marks;
    SqlArgs ids;
    for (const QString& id : group.supplierIds) {
        marks << QStringLiteral("?");
        ids.push_back(SqlValue(id));
    }
    filter.add(QStringLiteral("p.supplier_id IN (") + marks.join(u',') + u')', ids);
}

} // namespace

// Picks the cheapest way to the page. The list's own order skips whole days, a sort by supplier or
// item skips whole keys, and any other sort, or counts that are not kept, leaves sorting and
// skipping to the engine. All ways must return the same lines for the same page, since a change of
// filter can switch between them.
std::vector<PurchaseOrderLine> loadPurchaseOrderPage(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                                     const PurchaseLinePage<PurchaseOrderColumn>& page)
{
    using C = PurchaseOrderColumn;
    // Only the end of the period varies: deepPageStart moves it back, and the other ways use the
    // last second as it is.
    const auto linesOf = [&](std::optional<qint64> to) { return lineConditions(tenantId, values, kOrderLines, firstSecond(values), to); };
    if (!page.sortBy) {
        if (const std::optional<PageStart> start = deepPageStart(db, tenantId, values, kOrderLines, page.offset)) {
            PurchaseLinePage<C> rest = page;
            rest.offset = start->offset;
            return orderPageOf(db, linesOf(start->lastSecond), rest);
        }
    } else if (*page.sortBy == C::supplier || *page.sortBy == C::item) {
        const bool bySupplier = *page.sortBy == C::supplier;
        if (const auto groups
            = bySupplier ? supplierGroups(db, tenantId, values) : nameGroups(db, tenantId, values, kOrderLines)) {
            return pageOverGroups<PurchaseOrderLine>(*groups, page.ascending, page.offset, page.limit,
                                                     [&](const KeyGroup& group, int offset, int limit) {
                                                         ReportSqlFilter filter = linesOf(lastSecond(values));
                                                         if (bySupplier)
                                                             keepSupplierGroup(filter, group);
                                                         else
                                                             filter.add(QStringLiteral("lower(i.name_en) = ?"),
                                                                        {SqlValue(group.key)});
                                                         // Inside a group every line has the same key, so the
                                                         // list's own order is what decides, and the
                                                         // direction has already been handled by the order of
                                                         // the groups.
                                                         return orderPageOf(db, filter, {offset, limit, std::nullopt, true});
                                                     });
        }
    }
    return orderPageOf(db, linesOf(lastSecond(values)), page);
}

// Lists the single lines of returns that were not cancelled, each amount at the rate of its return
// and not of the purchase. The period goes by the date of the return, so goods bought long before
// it still appear.
std::vector<PurchaseReturnReportLine> loadPurchaseReturnLines(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values)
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
    std::vector<PurchaseReturnReportLine> lines;
    lines.reserve(result.rows.size());
    LocalMoments moments;
    for (const auto& row : result.rows)
        lines.push_back({row[0].toText(), moments.at(row[1].toInt()), textOr(row[2], dash), textOr(row[3], dash), row[4].toText(),
                         row[5].toReal(), row[6].toReal(), textOr(row[7], dash)});
    return lines;
}

std::vector<QString> loadPurchaseReturnReasons(AppDatabase& db, const QString& tenantId)
{
    // The texts are returned exactly as stored, because loadPurchaseReturnLines compares the
    // chosen reason by equality. Two spellings that differ in case are therefore two entries.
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
    // 90 over 3 gives 30, while 90 over 0.00005 gives 0 and not a huge price. The sign is ignored
    // in the test, so negative quantities still divide. productSupplierKey repeats this limit in
    // SQL for sorting.
    return std::abs(quantity) > 0.0001 ? amount / quantity : 0.0;
}

// The invoices of the product tabs: tenant, period, supplier, warehouse (the invoice's own).
void productInvoiceConditions(ReportSqlFilter& filter, const QString& tenantId, const PurchaseReportFilter& values)
{
    // Also used inside the EXISTS of returnsOfCountedInvoices, so it may name only columns of
    // purchase_invoices p. Conditions on the lines or the products belong in
    // productLineConditions.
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
    // Whether a return counts depends on the date of its purchase, not its own: goods bought in
    // the period and sent back after it are still deducted. The keys are put into the text twice,
    // for the columns and the grouping, so they must be fixed column names. In the result they
    // come first, followed by the quantity and the amount.
    ReportSqlFilter invoices;
    productInvoiceConditions(invoices, tenantId, values);
    // The tenant is bound first because its placeholder stands before those of the inner invoice
    // conditions.
    SqlArgs args{SqlValue(tenantId)};
    args.insert(args.end(), invoices.variables().begin(), invoices.variables().end());
    return db.customSelect(QStringLiteral("SELECT %1, COALESCE(SUM(ri.quantity), 0), COALESCE(SUM(ri.line_total * %2), 0) "
                                          "FROM purchase_return_items ri JOIN purchase_returns r ON r.id = ri.return_id "
                                          "WHERE r.status != 'cancelled' AND r.tenant_id = ? AND EXISTS "
                                          "(SELECT 1 FROM purchase_invoices p ")
                                   .arg(keys, kReturnRate)
                               + invoices.where() + QStringLiteral(" AND p.id = r.original_invoice_id) GROUP BY ") + keys,
                           args);
}

// The kept returned pairs of the invoices the product tabs count (tenant, period, supplier,
// warehouse); with the line filters, only pairs with a line of an existing product (joined as pr)
// of the product and category chosen.
ReportSqlFilter returnedPairConditions(const QString& tenantId, const PurchaseReportFilter& values, bool lineFilters)
{
    // Written for purchase_returned_pairs read as q, and dated by the invoice like
    // returnsOfCountedInvoices. Without the line filters, the pairs of all products come back and
    // the caller picks those it lists.
    ReportSqlFilter filter;
    filter.eq(QStringLiteral("q.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("q.invoice_date"), values.from, values.to);
    filter.eq(QStringLiteral("q.supplier_id"), values.supplierId);
    filter.eq(QStringLiteral("q.warehouse_id"), values.warehouseId);
    if (lineFilters) {
        filter.add(QStringLiteral("q.lines > 0"));
        filter.eq(QStringLiteral("q.product_id"), values.productId);
        filter.eq(QStringLiteral("pr.category_id"), values.categoryId);
    }
    return filter;
}

} // namespace

double PurchaseSupplierRow::outstanding() const
{
    // Together with overpaid this splits the difference into two figures of which at most one is
    // above 0. With a total of 100 and 120 paid, nothing is outstanding and 20 is overpaid.
    return std::max(0.0, total - paid);
}

double PurchaseSupplierRow::overpaid() const
{
    return std::max(0.0, paid - total);
}

std::vector<PurchaseSupplierRow> loadPurchasesBySupplier(AppDatabase& db, const QString& tenantId,
                                                         const PurchaseReportFilter& values)
{
    // Per supplier (the invoices without one apart from those of a supplier id ""): whole months
    // and days from the kept supplier sums, the rest of the period from the invoices.
    struct Bought {
        std::optional<QString> supplierId;
        qint64 invoices = 0;
        double discount = 0, tax = 0, total = 0, paid = 0;
    };
    // The flag comes first in the key, so the entry without a supplier sorts before all others.
    // The stable sort at the end relies on this order for equal totals.
    std::map<std::pair<bool, QString>, Bought> bought;
    const auto add = [&bought](const SqlResult& result) {
        for (const auto& row : result.rows) {
            const bool has = row[0].toInt() != 0;
            // The entry is created on first sight and added to afterwards, because one supplier
            // can come from several months, single days and both edges.
            Bought& supplier = bought[{has, row[1].toText()}];
            if (has)
                supplier.supplierId = row[1].toText();
            supplier.invoices += row[2].toInt();
            supplier.discount += row[3].toReal();
            supplier.tax += row[4].toReal();
            supplier.total += row[5].toReal();
            supplier.paid += row[6].toReal();
        }
    };
    // A group keeps the invoices of its suppliers' accounts; an invoice without one is in none.
    const QString inGroup = QStringLiteral(" IN (SELECT a.id FROM accounts a WHERE a.group_id = ?)");
    const auto addInvoices = [&](std::optional<qint64> from, std::optional<qint64> to) {
        ReportSqlFilter invoices;
        invoices.eq(QStringLiteral("p.tenant_id"), tenantId);
        invoiceSeconds(invoices, from, to);
        invoices.eq(QStringLiteral("p.supplier_id"), values.supplierId);
        if (values.supplierGroupId)
            invoices.add(QStringLiteral("p.supplier_id") + inGroup, {SqlValue(*values.supplierGroupId)});
        add(db.customSelect(QStringLiteral("SELECT p.supplier_id IS NOT NULL, COALESCE(p.supplier_id, ''), COUNT(*), "
                                           "total(p.discount_amount * %1), total(p.tax_amount * %1), total(p.total * %1), "
                                           "total(p.amount_paid * %1) FROM purchase_invoices p ")
                                .arg(kInvoiceRate)
                            + invoices.where() + QStringLiteral(" GROUP BY 1, 2"),
                            invoices.variables()));
    };
    const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values, kPurchaseSupplierTotalsTable);
    if (kept) {
        for (const BucketRange& range : kept->ranges) {
            ReportSqlFilter filter = supplierBucketConditions(tenantId, values, range);
            // The flag is tested as well, so that rows without a supplier cannot enter a group
            // through their id column.
            if (values.supplierGroupId)
                filter.add(QStringLiteral("has_supplier = 1 AND supplier_id") + inGroup, {SqlValue(*values.supplierGroupId)});
            filter.add(QStringLiteral("invoices > 0"));
            add(db.customSelect(QStringLiteral("SELECT has_supplier, supplier_id, total(invoices), total(discount), total(tax), "
                                               "total(total), total(paid) FROM purchase_supplier_totals ")
                                    + filter.where() + QStringLiteral(" GROUP BY 1, 2"),
                                filter.variables()));
        }
        for (const auto& edge : {kept->edges.before, kept->edges.after})
            if (edge)
                addInvoices(edge->first, edge->second);
    } else {
        addInvoices(firstSecond(values), lastSecond(values));
    }

    // The distinct products of each supplier, whatever its group: the pairs bought on a kept day
    // of the period, and those of the lines of the rest of it.
    QSet<std::pair<QString, QString>> pairs;
    const auto addPairs = [&pairs](const SqlResult& result) {
        for (const auto& row : result.rows)
            pairs.insert({row[0].isNull() ? QString() : row[0].toText(), row[1].toText()});
    };
    const auto addLinePairs = [&](std::optional<qint64> from, std::optional<qint64> to) {
        // Keeps only the period and the supplier from the filter. The group is left out on purpose
        // of the count, not of the list: pairs of suppliers outside it are never looked up.
        const ReportSqlFilter lines = lineConditions(tenantId, PurchaseReportFilter{values.from, values.to, values.supplierId},
                                                     LineScope{}, from, to);
        addPairs(db.customSelect(QStringLiteral("SELECT DISTINCT p.supplier_id, i.product_id ") + linesSource(LineScope{})
                                     + lines.where(),
                                 lines.variables()));
    };
    if (kept) {
        // Works out the same days as productKeptFor did with the same arguments, so it has a value
        // whenever kept has one. The days are needed here as plain numbers, not as ranges of
        // months.
        const std::optional<KeptDays> days = keptDaysFor(db, values, kProductLinesScope, true);
        ReportSqlFilter filter;
        filter.eq(QStringLiteral("a.tenant_id"), tenantId);
        // In this table the span 1 rows carry the first and last day a pair was bought, while the
        // span 0 rows are one per day. Pairs without any line left are passed over.
        filter.add(QStringLiteral("a.span = 1 AND a.lines > 0"));
        if (values.supplierId)
            filter.add(QStringLiteral("a.has_supplier = 1 AND a.supplier_id = ?"), {SqlValue(*values.supplierId)});
        // A pair whose first or last day falls in the period was bought in it, one bought only
        // before or after it was not; only a pair bought both before and after it is looked for
        // on a day of the period, by its key. Over the whole book every pair ever bought is in it.
        if (values.from || values.to) {
            // The eight values below fill the placeholders in order, first and last alternating.
            // For days 100 to 130, a pair bought first on day 90 and last on 110 is in, and one
            // from day 10 to 50 is out. One from day 90 to 140 needs the daily rows to show a
            // purchase in between.
            const SqlValue first(days->days.first);
            const SqlValue last(days->days.last);
            filter.add(QStringLiteral("(a.first_day BETWEEN ? AND ? OR a.last_day BETWEEN ? AND ? OR (a.first_day < ? AND "
                                      "a.last_day > ? AND EXISTS (SELECT 1 FROM purchase_supplier_products d WHERE d.tenant_id = "
                                      "a.tenant_id AND d.span = 0 AND d.has_supplier = a.has_supplier AND d.supplier_id = "
                                      "a.supplier_id AND d.product_id = a.product_id AND d.bucket BETWEEN ? AND ? AND d.lines > "
                                      "0)))"),
                       {first, last, first, last, first, last, first, last});
        }
        addPairs(db.customSelect(QStringLiteral("SELECT a.supplier_id, a.product_id FROM purchase_supplier_products a ")
                                     + filter.where(),
                                 filter.variables()));
        for (const auto& edge : {kept->edges.before, kept->edges.after})
            if (edge)
                addLinePairs(edge->first, edge->second);
    } else {
        addLinePairs(firstSecond(values), lastSecond(values));
    }
    // Counts how many different products each supplier id has, which is simply the number of its
    // pairs.
    QHash<QString, qint64> products;
    for (const auto& pair : std::as_const(pairs))
        ++products[pair.first];

    // The names of the suppliers' accounts, read once each.
    QHash<QString, QString> names;
    {
        // Only suppliers that will be listed are asked for. One without an account, or whose
        // account has no name, stays out of the map and gets the dash below.
        SqlArgs ids;
        QStringList marks;
        for (const auto& [key, supplier] : bought)
            if (supplier.invoices > 0 && supplier.supplierId) {
                ids.push_back(SqlValue(*supplier.supplierId));
                marks << QStringLiteral("?");
            }
        if (!ids.empty())
            for (const auto& row : db.customSelect(QStringLiteral("SELECT id, name FROM accounts WHERE id IN (")
                                                       + marks.join(u',') + u')',
                                                   ids)
                                       .rows)
                if (!row[1].isNull())
                    names.insert(row[0].toText(), row[1].toText());
    }

    std::vector<PurchaseSupplierRow> rows;
    for (const auto& [key, bought] : bought) {
        // A supplier without invoices left in the period is not listed.
        if (bought.invoices <= 0)
            continue;
        PurchaseSupplierRow supplier;
        supplier.supplierId = bought.supplierId;
        supplier.name = bought.supplierId ? names.value(*bought.supplierId, kDash) : kDash;
        supplier.invoices = bought.invoices;
        supplier.products = products.value(key.first ? key.second : QString());
        supplier.discount = bought.discount;
        supplier.tax = bought.tax;
        supplier.total = bought.total;
        supplier.paid = bought.paid;
        rows.push_back(std::move(supplier));
    }
    // Largest total first; equal totals in the order of their suppliers (none first).
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.total > b.total; });
    return rows;
}

double PurchaseProductSupplierLine::averagePrice() const
{
    // Per unit as bought on the line, not per base unit, and after everything that net() takes
    // off.
    return perUnit(net(), quantity);
}

std::vector<PurchaseProductSupplierLine> loadPurchasesByProductSupplier(AppDatabase& db, const QString& tenantId,
                                                                        const PurchaseReportFilter& values)
{
    // Reads every line of the period with the batches received for it, then hands each line its
    // part of the returns. A return is stored per invoice and product, and one invoice may hold
    // the same product on several lines, so the sharing needs all of them at hand.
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
    // Keyed by invoice id and product id. The two last columns of each line row build the same
    // key, which is how lines and returns find each other.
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
        // Only lines with something returned are collected, by their index in the result. Indexes
        // stay valid while the vector grows.
        if (returned.contains(key))
            linesOfReturned[key].push_back(lines.size());
        lines.push_back(std::move(line));
    }
    for (auto it = linesOfReturned.cbegin(); it != linesOfReturned.cend(); ++it) {
        // The weights are passed in the order of the collected indexes, so share k belongs to the
        // line at index k of that list. Base units are used because two lines of one product may
        // be in different units.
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

namespace {

const LineScope kProductLines = kProductLinesScope;

// The returns (not cancelled) of each invoice and product, in the base currency at each return's rate.
const QString kReturnedPairs = QStringLiteral(
    "SELECT r.original_invoice_id AS invoice_id, ri.product_id AS product_id, total(ri.quantity) AS quantity, "
    "total(ri.line_total * COALESCE(r.exchange_rate_at_return, 1)) AS amount FROM purchase_return_items ri "
    "JOIN purchase_returns r ON r.id = ri.return_id WHERE r.status != 'cancelled' AND r.tenant_id = ?");

// These keys sort the outer query, so they use the names the inner one gives its columns and not
// the tables' own. The batches are the exception: they are looked up through q, the inner query's
// alias, since no column holds them.
QString productSupplierKey(PurchaseProductSupplierColumn column)
{
    using C = PurchaseProductSupplierColumn;
    switch (column) {
    case C::number:
        return QStringLiteral("lower(number)");
    case C::date:
        return QStringLiteral("invoice_date");
    case C::supplier:
        return QStringLiteral("lower(COALESCE(supplier, '—'))");
    case C::product:
        return QStringLiteral("lower(product)");
    case C::category:
        return QStringLiteral("lower(COALESCE(category, '—'))");
    case C::batches:
        return QStringLiteral("lower(COALESCE((SELECT GROUP_CONCAT(DISTINCT l.batch_number) FROM inventory_lots l WHERE "
                              "l.reference_type = 'purchase_invoice' AND l.reference_id = q.invoice_id AND l.product_id = "
                              "q.product_id), ''))");
    case C::unitPrice:
        return QStringLiteral("unit_price");
    case C::discount:
        return QStringLiteral("discount");
    case C::returnedQuantity:
        return QStringLiteral("returned_quantity");
    case C::returnedAmount:
        return QStringLiteral("returned_amount");
    case C::averagePrice:
        // The limit of 0.0001 is the one perUnit uses, so lines shown with an average of 0 are
        // also sorted as 0.
        return QStringLiteral("CASE WHEN abs(quantity) > 0.0001 THEN (gross - discount - returned_amount) / quantity ELSE 0 END");
    case C::gross:
        return QStringLiteral("gross");
    case C::net:
        return QStringLiteral("gross - discount - returned_amount");
    }
    return QStringLiteral("invoice_date");
}

bool sortsByReturns(const std::optional<PurchaseProductSupplierColumn>& column)
{
    using C = PurchaseProductSupplierColumn;
    // These columns depend on a line's share of the returns, which is costly to work out for every
    // line. Sorts that do not need it let productSupplierLinesOf do it for the page's lines only.
    return column && (*column == C::returnedQuantity || *column == C::returnedAmount || *column == C::averagePrice
                      || *column == C::net);
}

} // namespace

PurchaseProductSupplierTotals loadPurchaseProductSupplierTotals(AppDatabase& db, const QString& tenantId,
                                                                const PurchaseReportFilter& values)
{
    const LineSums sums = lineSums(db, tenantId, values, kProductLines);
    // The lines of an invoice and product share all its returns, so the returns of every listed
    // invoice and product add up to what the lines were given of them: the kept pairs that have
    // a line of an existing product.
    const ReportSqlFilter pairs = returnedPairConditions(tenantId, values, true);
    const double returned = db.customSelect(QStringLiteral("SELECT total(q.amount) FROM purchase_returned_pairs q JOIN products pr "
                                                           "ON pr.id = q.product_id ")
                                                + pairs.where(),
                                            pairs.variables())
                                .scalar()
                                .toReal();
    // Lines, gross and net, the net being what is left after discounts and returns: gross 1000
    // with a discount of 50 and 200 returned gives 750.
    return {sums.lines, sums.gross, sums.gross - sums.discount - returned};
}

namespace {

std::vector<PurchaseProductSupplierLine> productSupplierLinesOf(AppDatabase& db, const QString& tenantId, const SqlResult& lineRows);

// A page of the lines the filter keeps, in the list's own order or a sorted one.
std::vector<PurchaseProductSupplierLine> productSupplierPageOf(AppDatabase& db, const QString& tenantId,
                                                               const ReportSqlFilter& filter,
                                                               const PurchaseLinePage<PurchaseProductSupplierColumn>& page)
{
    const QString rate = kInvoiceRate;
    // productSupplierLinesOf reads these thirteen columns by position, so a new one may only be
    // added after line_order. Both special sorts below append theirs there.
    QString columns = QStringLiteral(
                          "p.invoice_number AS number, p.invoice_date AS invoice_date, a.name AS supplier, i.name_en AS product, "
                          "c.name_en AS category, i.unit_price * %1 AS unit_price, "
                          "i.quantity * i.unit_price * i.discount_rate / 100.0 * %1 AS discount, "
                          "i.quantity * i.unit_price * %1 AS gross, i.quantity AS quantity, i.quantity * i.unit_factor AS "
                          "base_quantity, p.id AS invoice_id, i.product_id AS product_id, i.rowid AS line_order")
                          .arg(rate);
    QString source = linesSource(kProductLines)
                     + QStringLiteral("LEFT JOIN categories c ON c.id = pr.category_id LEFT JOIN accounts a ON a.id = "
                                      "p.supplier_id ");
    SqlArgs args;
    QString order = pageOrder(page, &productSupplierKey);
    // pageOrder writes the list's own order with table aliases, which do not exist outside the
    // inner query. The text replaced must be the same as in pageOrder, otherwise nothing is
    // replaced and the statement fails on unknown names.
    order.replace(QStringLiteral("p.invoice_date DESC, i.rowid"), QStringLiteral("invoice_date DESC, line_order"));
    if (page.sortBy == PurchaseProductSupplierColumn::net) {
        // By the kept nets, read in their index's order: the lines of the period come as found.
        source = QStringLiteral("SELECT * FROM (SELECT ") + columns
                 + QStringLiteral(", n.net AS kept_net, n.invoice_date AS kept_date FROM purchase_line_nets n CROSS JOIN purchase_invoice_items i ON i.id = "
                                  "n.line_id CROSS JOIN purchase_invoices p ON p.id = i.invoice_id JOIN products pr ON pr.id = "
                                  "i.product_id LEFT JOIN categories c ON c.id = pr.category_id LEFT JOIN accounts a ON a.id = "
                                  "p.supplier_id ");
        // The kept date, which the index holds, so that only lines of one net and moment are sorted.
        order = QStringLiteral("kept_net %1, kept_date DESC, line_order")
                    .arg(page.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
        // The tenant is tested on the kept nets as well as on the invoices, so that the index led
        // by them can be used from its first column on. The value is bound after the filter's own,
        // where its condition stands.
        ReportSqlFilter kept = filter;
        kept.eq(QStringLiteral("n.tenant_id"), tenantId);
        args = kept.variables();
        const SqlResult lineRows = db.customSelect(source + kept.where() + QStringLiteral(") q ORDER BY ") + order
                                                       + QStringLiteral(" LIMIT ? OFFSET ?"),
                                                   withPage(args, page.limit, page.offset));
        return productSupplierLinesOf(db, tenantId, lineRows);
    }
    // Sorted by what the returns give a line, its share is worked out for every line first.
    if (sortsByReturns(page.sortBy)) {
        // Only a returned invoice and product reads its lines' weights.
        const QString share = QStringLiteral(
            "CASE WHEN b.invoice_id IS NULL THEN 0.0 ELSE (SELECT CASE WHEN total(max(x.quantity * x.unit_factor, 0)) > 0 THEN "
            "max(i.quantity * i.unit_factor, 0) / total(max(x.quantity * x.unit_factor, 0)) ELSE 1.0 / count(*) END FROM "
            "purchase_invoice_items x JOIN products px ON px.id = x.product_id WHERE x.invoice_id = i.invoice_id AND "
            "x.product_id = i.product_id) END");
        // A line takes its part of the returns by base units: lines of 10 and 30 with 8 returned
        // get 2 and 6. Negative units weigh 0, and when no line weighs anything each gets an equal
        // part. This only decides the order; the figures shown come from splitByBaseQuantity, so
        // the two rules have to agree.
        columns += QStringLiteral(", COALESCE(b.quantity, 0) * (%1) AS returned_quantity, COALESCE(b.amount, 0) * (%1) AS "
                                  "returned_amount")
                       .arg(share);
        source = QStringLiteral("WITH b AS (") + kReturnedPairs + QStringLiteral(" GROUP BY 1, 2) SELECT * FROM (SELECT ")
                 + columns + u' ' + source
                 + QStringLiteral("LEFT JOIN b ON b.invoice_id = i.invoice_id AND b.product_id = i.product_id ");
        // The returns in the WITH part stand at the front of the statement, so their tenant is
        // bound before the filter's values.
        args.push_back(SqlValue(tenantId));
    } else {
        source = QStringLiteral("SELECT * FROM (SELECT ") + columns + u' ' + source;
    }
    args.insert(args.end(), filter.variables().begin(), filter.variables().end());
    const SqlResult lineRows = db.customSelect(source + filter.where() + QStringLiteral(") q ORDER BY ") + order
                                                   + QStringLiteral(" LIMIT ? OFFSET ?"),
                                               withPage(args, page.limit, page.offset));
    return productSupplierLinesOf(db, tenantId, lineRows);
}

// The page's lines with their batches and their shares of the returns, from the rows read.
std::vector<PurchaseProductSupplierLine> productSupplierLinesOf(AppDatabase& db, const QString& tenantId, const SqlResult& lineRows)
{
    std::vector<PurchaseProductSupplierLine> lines;
    // Nothing to look up, and the lists of ids below would be empty.
    if (lineRows.rows.empty())
        return lines;
    // The page's invoices, for their batches and for the returns and lines they share them over.
    QStringList marks;
    SqlArgs invoiceIds;
    QSet<QString> seen;
    // Several lines of a page often share an invoice, so each id is bound once.
    for (const auto& row : lineRows.rows)
        if (const QString id = row[10].toText(); !seen.contains(id)) {
            seen.insert(id);
            marks << QStringLiteral("?");
            invoiceIds.push_back(SqlValue(id));
        }
    const QString inInvoices = QStringLiteral(" IN (") + marks.join(u',') + u')';
    const auto pairKey = [](const SqlValue& invoice, const SqlValue& product) {
        return invoice.toText() + QLatin1Char('|') + product.toText();
    };
    QHash<QString, QString> batches;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT l.reference_id, l.product_id, GROUP_CONCAT(DISTINCT "
                                                          "l.batch_number) FROM inventory_lots l WHERE l.reference_type = "
                                                          "'purchase_invoice' AND l.reference_id")
                                               + inInvoices + QStringLiteral(" GROUP BY 1, 2"),
                                           invoiceIds)
                               .rows)
        if (!row[2].isNull())
            batches.insert(pairKey(row[0], row[1]), row[2].toText());
    // kReturnedPairs already ends in a condition on the tenant, so the ids are bound after it and
    // their condition is appended with AND.
    SqlArgs returnArgs{SqlValue(tenantId)};
    returnArgs.insert(returnArgs.end(), invoiceIds.begin(), invoiceIds.end());
    QHash<QString, LineShare> returned;
    for (const auto& row : db.customSelect(kReturnedPairs + QStringLiteral(" AND r.original_invoice_id") + inInvoices
                                               + QStringLiteral(" GROUP BY 1, 2"),
                                           returnArgs)
                               .rows)
        returned.insert(pairKey(row[0], row[1]), {row[2].toReal(), row[3].toReal()});
    // Every line of a returned invoice and product, in stored order, as the whole list shares them.
    QHash<QString, std::vector<std::pair<qint64, double>>> siblings;
    // A page may show one line of a pair whose others are on another page or before the offset.
    // The share has to be taken from all of them, or it would change with the paging. Products are
    // joined here as in the list, so the same lines take part.
    if (!returned.isEmpty())
        for (const auto& row : db.customSelect(QStringLiteral("SELECT i.invoice_id, i.product_id, i.rowid, i.quantity * "
                                                              "i.unit_factor FROM purchase_invoice_items i JOIN products pr ON "
                                                              "pr.id = i.product_id WHERE i.invoice_id")
                                                   + inInvoices + QStringLiteral(" ORDER BY i.rowid"),
                                               invoiceIds)
                                   .rows)
            if (const QString key = pairKey(row[0], row[1]); returned.contains(key))
                siblings[key].push_back({row[2].toInt(), row[3].toReal()});

    lines.reserve(lineRows.rows.size());
    LocalMoments moments;
    for (const auto& row : lineRows.rows) {
        PurchaseProductSupplierLine line;
        line.invoiceNumber = row[0].toText();
        line.date = moments.at(row[1].toInt());
        line.supplier = textOr(row[2], kDash);
        line.product = row[3].toText();
        line.category = textOr(row[4], kDash);
        line.unitPrice = row[5].toReal();
        line.discount = row[6].toReal();
        line.gross = row[7].toReal();
        line.quantity = row[8].toReal();
        line.baseQuantity = row[9].toReal();
        const QString key = pairKey(row[10], row[11]);
        line.batches = batches.value(key);
        if (returned.contains(key)) {
            // The lines of the pair come in rowid order, and the shown line is found among them by
            // its rowid. Its share stands at the same place in the result of the split.
            const auto& pairLines = siblings[key];
            std::vector<double> weights;
            std::size_t position = 0;
            for (std::size_t k = 0; k < pairLines.size(); ++k) {
                weights.push_back(pairLines[k].second);
                if (pairLines[k].first == row[12].toInt())
                    position = k;
            }
            const LineShare whole = returned.value(key);
            const std::vector<LineShare> shares = splitByBaseQuantity(weights, whole.quantity, whole.amount);
            if (position < shares.size()) {
                line.returnedQuantity = shares[position].quantity;
                line.returnedAmount = shares[position].amount;
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// Works like loadPurchaseOrderPage with the scope of the product tabs: whole days are skipped in
// the list's own order and whole names in a sort by product. The other columns, the supplier
// included, are sorted by the engine.
std::vector<PurchaseProductSupplierLine>
loadPurchaseProductSupplierPage(AppDatabase& db, const QString& tenantId, const PurchaseReportFilter& values,
                                const PurchaseLinePage<PurchaseProductSupplierColumn>& page)
{
    using C = PurchaseProductSupplierColumn;
    const auto linesOf = [&](std::optional<qint64> to) {
        return lineConditions(tenantId, values, kProductLines, firstSecond(values), to);
    };
    if (!page.sortBy) {
        if (const std::optional<PageStart> start = deepPageStart(db, tenantId, values, kProductLines, page.offset)) {
            PurchaseLinePage<C> rest = page;
            rest.offset = start->offset;
            return productSupplierPageOf(db, tenantId, linesOf(start->lastSecond), rest);
        }
    } else if (*page.sortBy == C::product) {
        if (const auto groups = nameGroups(db, tenantId, values, kProductLines)) {
            return pageOverGroups<PurchaseProductSupplierLine>(
                *groups, page.ascending, page.offset, page.limit, [&](const KeyGroup& group, int offset, int limit) {
                    ReportSqlFilter filter = linesOf(lastSecond(values));
                    // Compares the name stored on the line, lowered by the engine, because that is
                    // the key nameGroups counted by.
                    filter.add(QStringLiteral("lower(i.name_en) = ?"), {SqlValue(group.key)});
                    return productSupplierPageOf(db, tenantId, filter, {offset, limit, std::nullopt, true});
                });
        }
    }
    return productSupplierPageOf(db, tenantId, linesOf(lastSecond(values)), page);
}

double PurchaseProductRow::averagePrice() const
{
    // Per base unit and before any deduction: the amount is quantity times price, so neither
    // discounts nor returns lower this average.
    return perUnit(amount, quantity);
}

std::vector<PurchaseProductRow> loadPurchasesByProduct(AppDatabase& db, const QString& tenantId,
                                                       const PurchaseReportFilter& values)
{
    // Per product: its name, code columns, category, base units, amount and line count. Whole
    // months and days come from the kept product sums, the rest of the period from the lines.
    struct Bought {
        // Kept as SQL values so that NULL can still be told from an empty text when the code and
        // category are chosen below.
        SqlValue name, sku, barcode, category;
        double quantity = 0;
        double amount = 0;
        qint64 lines = 0;
    };
    QHash<QString, Bought> bought;
    QStringList order;
    const auto add = [&](const SqlResult& result) {
        for (const auto& row : result.rows) {
            const QString id = row[0].toText();
            auto found = bought.find(id);
            if (found == bought.end()) {
                order << id;
                found = bought.insert(id, {});
            }
            // Takes the smallest name over all the parts of the period, as MIN does within each
            // part. A part that has no name, because its kept rows hold no lines any more, does
            // not replace one already found.
            if (!row[1].isNull() && (found->name.isNull() || row[1].toText() < found->name.toText()))
                found->name = row[1];
            // These come from the product and its category as they are now, the same in each part,
            // so writing them again changes nothing.
            found->sku = row[2];
            found->barcode = row[3];
            found->category = row[4];
            found->quantity += row[5].toReal();
            found->amount += row[6].toReal();
            found->lines += row[7].toInt();
        }
    };
    // Gives the same eight columns in the same order as the read of the kept sums, so one function
    // can add both.
    const QString fromLines = QStringLiteral(
        "SELECT i.product_id, MIN(i.name_en), pr.sku, pr.barcode, c.name_en, total(i.quantity * i.unit_factor), "
        "total(i.quantity * i.unit_price * %1), count(*) FROM purchase_invoices p CROSS JOIN purchase_invoice_items i ON "
        "i.invoice_id = p.id JOIN products pr ON pr.id = i.product_id LEFT JOIN categories c ON c.id = pr.category_id ")
                                  .arg(kInvoiceRate);
    const auto addLines = [&](std::optional<qint64> from, std::optional<qint64> to) {
        const ReportSqlFilter filter = lineConditions(tenantId, values, kProductLinesScope, from, to);
        add(db.customSelect(fromLines + filter.where() + QStringLiteral(" GROUP BY i.product_id"), filter.variables()));
    };
    if (const std::optional<ProductKept> kept = productKeptFor(db, tenantId, values)) {
        // Without a supplier the sums kept without one are read, a few hundred rows a month.
        const QString table = values.supplierId ? kPurchaseProductDayTotalsTable : kPurchaseProductTotalsTable;
        for (const BucketRange& range : kept->ranges) {
            const ReportSqlFilter filter = productBucketConditions(tenantId, values, range, true);
            // Summed first, so that each product is looked up once.
            add(db.customSelect(QStringLiteral("SELECT g.product_id, g.name, pr.sku, pr.barcode, c.name_en, g.quantity, g.amount, "
                                               "g.lines FROM (SELECT b.product_id, MIN(CASE WHEN b.lines > 0 THEN b.name_en END) "
                                               "AS name, total(b.base_quantity) AS quantity, total(b.amount) AS amount, "
                                               "total(b.lines) AS lines FROM %1 b ")
                                    .arg(table)
                                + filter.where()
                                    + QStringLiteral(" GROUP BY b.product_id) g JOIN products pr ON pr.id = g.product_id LEFT JOIN "
                                                     "categories c ON c.id = pr.category_id")
                                    + (values.categoryId ? QStringLiteral(" WHERE pr.category_id = ?") : QString()),
                                [&] {
                                    // The category is tested outside the inner sum, once the
                                    // products are joined, so its placeholder is the last one and
                                    // its value is bound after all others.
                                    SqlArgs args = filter.variables();
                                    if (values.categoryId)
                                        args.push_back(SqlValue(*values.categoryId));
                                    return args;
                                }()));
        }
        for (const auto& edge : {kept->edges.before, kept->edges.after})
            if (edge)
                addLines(edge->first, edge->second);
    } else {
        addLines(firstSecond(values), lastSecond(values));
    }
    // Largest amount first; equal amounts in the order of the products' ids.
    std::vector<std::pair<QString, const Bought*>> listed;
    // Keeps pointers into the hash. That holds because each id in order already has an entry: the
    // lookup inserts nothing, and nothing is added to bought afterwards. Products without a line
    // left are not listed.
    for (const QString& id : std::as_const(order))
        if (const Bought& product = bought[id]; product.lines > 0)
            listed.push_back({id, &product});
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) {
        // Comparing the ids for equal amounts gives the same order on every run, which a hash
        // would not.
        return a.second->amount != b.second->amount ? a.second->amount > b.second->amount : a.first < b.first;
    });

    // A return belongs to the goods it gives back: those of the invoices counted above.
    const ReportSqlFilter pairs = returnedPairConditions(tenantId, values, false);
    const SqlResult returnRows = db.customSelect(
        QStringLiteral("SELECT q.product_id, total(q.quantity), total(q.amount) FROM purchase_returned_pairs q ") + pairs.where()
            + QStringLiteral(" GROUP BY q.product_id"),
        pairs.variables());
    QHash<QString, LineShare> returned;
    for (const auto& row : returnRows.rows)
        returned.insert(row[0].toText(), {row[1].toReal(), row[2].toReal()});

    std::vector<PurchaseProductRow> rows;
    rows.reserve(listed.size());
    for (const auto& [id, bought] : listed) {
        PurchaseProductRow product;
        product.productId = id;
        product.name = bought->name.toText();
        const QString sku = bought->sku.isNull() ? QString() : bought->sku.toText();
        const QString barcode = bought->barcode.isNull() ? QString() : bought->barcode.toText();
        // The first that is not empty: the SKU, then the barcode, then a short code made from the
        // id, so a row always has something to be found by.
        product.code = !sku.isEmpty() ? sku : !barcode.isEmpty() ? barcode : shortRefCode(product.productId);
        product.category = textOr(bought->category, kDash);
        product.quantity = bought->quantity;
        product.amount = bought->amount;
        const LineShare back = returned.value(product.productId);
        product.returnedQuantity = back.quantity;
        product.returnedAmount = back.amount;
        rows.push_back(std::move(product));
    }
    return rows;
}

double LandedCostLine::expensePerUnit() const
{
    // Never negative: a buying cost of 10 and a landed cost of 12.5 give 2.5, while a landed cost
    // below the buying cost gives 0.
    return std::max(0.0, landedUnitCost - buyUnitCost);
}

double LandedCostLine::remainingQuantity() const
{
    // More received than ordered leaves 0 and not a negative rest.
    return std::max(0.0, quantity - receivedQuantity);
}

// Shows what each line of one invoice cost to buy and to bring in, per base unit. A line not yet
// received has its invoice price for both. Once it has receipts, both are averages over them,
// weighted by the quantity received.
std::vector<LandedCostLine> loadLandedCost(AppDatabase& db, const QString& tenantId, const QString& invoiceId)
{
    std::vector<LandedCostLine> lines;
    // This is the only read that tests the tenant; the later ones go by the invoice id alone, so
    // it has to come first and end the method when nothing is found.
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
    // The receipts summed per line by the engine, with the line's transits in the order they were
    // stored: an invoice of 500 lines in 40 transits hands over 500 rows, not 20,000.
    const QChar separator(0x1f);
    // Costs are summed as unit cost times quantity, so that dividing by the summed quantity later
    // gives a weighted average. The ids are joined with character 31, the same as the separator
    // they are split by. The condition is appended as text and must be a fixed string.
    const auto readReceipts = [&](const QString& condition) {
        return db.customSelect(
            QStringLiteral("SELECT purchase_item_id, total(received_qty_base), total(unit_cost_base * received_qty_base), "
                           "total(real_unit_cost_base * received_qty_base), group_concat(transit_id, char(31) ORDER BY rowid) "
                           "FROM transit_items WHERE purchase_invoice_id = ?")
                + condition + QStringLiteral(" GROUP BY purchase_item_id"),
            {SqlValue(invoiceId)});
    };
    SqlResult receipts = readReceipts({});

    struct Transit {
        QString number;
        QString notes;
        qint64 date = 0;
        QStringList expenses;
        // Set once the transit's own row has been found. Ids that only appear in receipts keep it
        // false and are removed below.
        bool read = false;
    };
    QHash<QString, Transit> transits;
    QStringList transitIds;
    for (const auto& row : receipts.rows)
        for (const QString& id : row[4].toText().split(separator, Qt::SkipEmptyParts))
            if (!transits.contains(id)) {
                transits.insert(id, {});
                transitIds << id;
            }
    // Every transit of the invoice with its expense texts in one read.
    if (!transitIds.isEmpty()) {
        SqlArgs args;
        QStringList marks;
        for (const QString& id : std::as_const(transitIds)) {
            args.push_back(SqlValue(id));
            marks << QStringLiteral("?");
        }
        // Gives one row per expense, and one with an empty description for a transit that has
        // none. The transit's own fields repeat on each row and are simply written again, while
        // the expense texts pile up in the order they were stored.
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT t.id, t.transit_number, t.transit_date, t.notes, e.description FROM transits t "
                           "LEFT JOIN transit_expenses e ON e.transit_id = t.id WHERE t.id IN (")
                + marks.join(QLatin1Char(',')) + QStringLiteral(") ORDER BY e.rowid"),
            args);
        for (const auto& row : rows.rows) {
            Transit& transit = transits[row[0].toText()];
            transit.number = row[1].toText();
            transit.date = row[2].toInt();
            transit.read = true;
            transit.notes = row[3].isNull() ? QString() : row[3].toText().trimmed();
            const QString text = row[4].isNull() ? QString() : row[4].toText().trimmed();
            if (!text.isEmpty())
                transit.expenses << text;
        }
        // A receipt whose transit is gone counts nowhere: read again without those.
        bool missing = false;
        // erase returns the next position, so the loop steps forward only when it keeps an entry.
        for (auto it = transits.begin(); it != transits.end();) {
            if (it->read) {
                ++it;
            } else {
                missing = true;
                it = transits.erase(it);
            }
        }
        // The engine has already summed the receipts of missing transits into the totals, and they
        // cannot be taken out of a finished sum. The second read costs something only in this rare
        // case.
        if (missing)
            receipts = readReceipts(QStringLiteral(" AND transit_id IN (SELECT id FROM transits)"));
    }

    // What a line's receipts add up to; lines received in the same transits share their text.
    struct Received {
        double quantity = 0;
        double buy = 0;
        double landed = 0;
        QString transits;
    };
    QHash<QString, Received> receivedOf;
    for (const auto& row : receipts.rows)
        receivedOf.insert(row[0].toText(), {row[1].toReal(), row[2].toReal(), row[3].toReal(), row[4].toText()});
    struct Described {
        std::optional<qint64> lastDate;
        QString text;
    };
    QHash<QString, Described> describedOf;
    // The joined ids are the key, so lines that came in the same transits in the same order build
    // their text once. The reference points into the hash and holds only until the next call adds
    // an entry, so it must be used at once.
    const auto describe = [&](const QString& ids) -> const Described& {
        auto found = describedOf.constFind(ids);
        if (found != describedOf.constEnd())
            return *found;
        // The transits of the line by date, those of one date in the order they were stored.
        QStringList order;
        // A line received twice in one transit has its id twice in the list; it is described once.
        for (const QString& id : ids.split(separator, Qt::SkipEmptyParts))
            if (!order.contains(id) && transits.contains(id))
                order << id;
        std::stable_sort(order.begin(), order.end(),
                         [&](const QString& a, const QString& b) { return transits[a].date < transits[b].date; });
        Described described;
        QStringList parts;
        const auto addPart = [&parts](const QString& part) {
            // A text already present is left out. Two transits T-1 and T-2 that both have the
            // expense "Freight" read "T-1 · Freight · T-2".
            if (!part.isEmpty() && !parts.contains(part))
                parts << part;
        };
        for (const QString& id : std::as_const(order)) {
            const Transit& transit = transits[id];
            addPart(transit.number);
            for (const QString& text : transit.expenses)
                addPart(text);
            addPart(transit.notes);
            // The transits are in date order, so the last one through the loop leaves the latest
            // date.
            described.lastDate = transit.date;
        }
        described.text = parts.join(QStringLiteral(" · "));
        return *describedOf.insert(ids, std::move(described));
    };

    lines.reserve(items.rows.size());
    for (const auto& item : items.rows) {
        LandedCostLine line;
        line.item = item[1].toText();
        line.quantity = item[2].toReal();
        line.receivedQuantity = item[5].toReal();
        // A factor of 0 or less would divide by zero or turn the cost negative, so it counts as 1.
        line.unitFactor = item[4].toReal() > 0 ? item[4].toReal() : 1.0;
        // The price is per unit as bought: a box of 12 at 120 with a rate of 1.5 costs 15 per base
        // unit.
        const double invoiceUnitCost = item[3].toReal() * rate / line.unitFactor;
        line.buyUnitCost = line.landedUnitCost = invoiceUnitCost;
        line.date = invoiceDate;
        const auto received = receivedOf.constFind(item[0].toText());
        if (received != receivedOf.constEnd()) {
            // The line's date becomes that of its latest transit; without one it stays the date of
            // the invoice.
            const Described& described = describe(received->transits);
            if (described.lastDate)
                line.date = QDateTime::fromSecsSinceEpoch(*described.lastDate);
            // Receipts of 10 at 4 and 30 at 6 sum to 220 over 40, which is 5.5 each. Below this
            // small quantity the invoice cost stays, as the division would mean nothing, but the
            // date and the description are still taken from the transits.
            if (received->quantity > 0.0001) {
                line.buyUnitCost = received->buy / received->quantity;
                line.landedUnitCost = received->landed / received->quantity;
            }
            line.description = described.text;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PurchaseInvoiceChoice> loadPurchaseInvoiceChoices(AppDatabase& db, const QString& tenantId)
{
    std::vector<PurchaseInvoiceChoice> choices;
    // The COALESCE keeps invoices without a payment status: comparing NULL with a text yields
    // NULL, and the row would be left out. Invoices of one moment are listed with the last stored
    // first.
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
