#include "domain/reports/sales_report_lines.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"
#include "domain/reports/line_share_split.h"
#include "domain/reports/report_sql_filter.h"
#include "domain/reports/sales_line_day_spans.h"
#include "domain/reports/sales_report_reads.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kInvoiceRate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");

// How the invoices s of the tab's lines are found: by the conditions on their columns, or by
// their ids given, the conditions only testing them. Without statistics the engine would rather
// walk the tenant's part of an invoice index than look up the ids: "+" keeps it on the ids.
enum class InvoicesFound { ByConditions, ByIds };

// The filter's conditions on an invoice's columns (each the prefix and its name) and on its
// product p, the product chosen tested on the column named.
void invoiceProductConditions(ReportSqlFilter& filter, const QString& tenantId, const SalesReportFilter& values, const QString& prefix,
                              const QString& productColumn)
{
    filter.eq(prefix + QStringLiteral("tenant_id"), tenantId);
    filter.dateRange(prefix + QStringLiteral("invoice_date"), values.from, values.to);
    filter.eq(productColumn, values.productId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.brand_id"), values.brandId);
    filter.eq(prefix + QStringLiteral("warehouse_id"), values.warehouseId);
    filter.eqCustomer(prefix + QStringLiteral("customer_id"), values.customerId);
}

// The conditions of the tab's lines on their invoice s and product p; the product chosen is
// tested on the column named. Cancelled invoices never count.
void lineConditions(ReportSqlFilter& filter, const QString& tenantId, const SalesReportFilter& values, const QString& productColumn,
                    InvoicesFound found = InvoicesFound::ByConditions)
{
    invoiceProductConditions(filter, tenantId, values, found == InvoicesFound::ByIds ? QStringLiteral("+s.") : QStringLiteral("s."),
                             productColumn);
    filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
}

// Lines, net before returns, returned and cost.
struct LineSums {
    double lines = 0, net = 0, returned = 0, cost = 0;
    void add(const std::vector<SqlValue>& row)
    {
        lines += row[0].toReal();
        net += row[1].toReal();
        returned += row[2].toReal();
        cost += row[3].toReal();
    }
};

// The per-invoice figures of the products of the invoices that meet the filter.
void addInvoicePairs(AppDatabase& db, const ReportSqlFilter& filter, LineSums& sums)
{
    sums.add(db.customSelect(QStringLiteral("SELECT total(lp.lines), total(lp.net), total(lp.returned), total(lp.cost) FROM sales_invoices s "
                                            "CROSS JOIN sales_line_pairs lp ON lp.invoice_id = s.id JOIN products p ON p.id = lp.product_id ")
                                 + filter.where(),
                             filter.variables())
                 .rows.front());
}

// The products' figures of the invoices that meet the filter's other conditions within a span
// of seconds: the part of a period the kept day totals do not cover.
void addSpanPairs(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, qint64 first, qint64 last, LineSums& sums)
{
    SalesReportFilter edge = values;
    edge.from.reset();
    edge.to.reset();
    ReportSqlFilter filter;
    lineConditions(filter, tenantId, edge, QStringLiteral("lp.product_id"));
    filter.add(QStringLiteral("s.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
    addInvoicePairs(db, filter, sums);
}

// One customer chosen: the kept totals tell only the walk-ins apart.
bool namedCustomer(const SalesReportFilter& values)
{
    return values.customerId && *values.customerId != QStringLiteral("__walkin__");
}

// The kept line totals of buckets for the filter's product, category, brand, warehouse and
// walk-ins.
ReportSqlFilter keptLineFilter(const QString& tenantId, const SalesReportFilter& values, const QString& buckets, const SqlArgs& bucketArgs)
{
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("k.tenant_id"), tenantId);
    kept.add(buckets, bucketArgs);
    kept.eq(QStringLiteral("k.product_id"), values.productId);
    kept.eq(QStringLiteral("p.category_id"), values.categoryId);
    kept.eq(QStringLiteral("p.brand_id"), values.brandId);
    kept.eq(QStringLiteral("k.warehouse_id"), values.warehouseId);
    if (values.customerId == QStringLiteral("__walkin__"))
        kept.add(QStringLiteral("k.walk_in = 1"));
    return kept;
}

bool productChipChosen(const SalesReportFilter& values)
{
    return values.productId || values.categoryId || values.brandId;
}

// A product, category or brand chosen that no product meets: the tab has no line.
bool noProductChosen(AppDatabase& db, const SalesReportFilter& values)
{
    if (!productChipChosen(values))
        return false;
    ReportSqlFilter products;
    products.eq(QStringLiteral("p.id"), values.productId);
    products.eq(QStringLiteral("p.category_id"), values.categoryId);
    products.eq(QStringLiteral("p.brand_id"), values.brandId);
    return db.customSelect(QStringLiteral("SELECT EXISTS (SELECT 1 FROM products p ") + products.where() + QStringLiteral(")"),
                           products.variables())
               .scalar()
               .toInt()
        == 0;
}

// A row's invoice, customer, product, category, quantity and unit, the first nine columns
// both the lines and the goods on none of them are read with.
SalesLineReportRow salesLineHeadOf(const std::vector<SqlValue>& values)
{
    SalesLineReportRow row;
    row.invoiceNumber = values[0].toText();
    row.date = QDateTime::fromSecsSinceEpoch(values[1].toInt());
    row.invoiceId = values[2].toText();
    row.customerName = values[3].toText();
    row.productName = values[4].toText();
    row.category = values[5].toText();
    row.productId = values[6].toText();
    row.quantity = values[7].toReal();
    row.unit = values[8].toText();
    return row;
}

QString pairKey(const QString& invoice, const QString& product)
{
    return invoice + QLatin1Char('|') + product;
}

// How the invoices' kept figures f bound the key of their lines in an order: the highest of
// them walked downwards, the lowest upwards (an expression on f and what join adds, with its
// values), compared as text or as figures, read through an index or not.
struct LineBound {
    QString sql;
    bool text = false;
    QString join;
    SqlArgs args;
    QString indexedBy;
};

// The lines of a page in an order whose key each invoice's kept figures bound: the
// invoices of the period are walked by that bound in the order's direction, in growing
// batches, their lines that meet the filter read with their keys, until the lines at or before
// the last bound walked fill the page. No line of an invoice not yet walked can come before
// them, ties included (they go by the invoice id, then the line, the same way).
QList<SqlValue> walkedByBound(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const ReportSqlFilter& lines,
                              const QString& key, const QString& joins, const SqlArgs& keyArgs, const LineBound& bound, bool ascending,
                              qint64 offset, qint64 limit)
{
    const bool text = bound.text;
    struct Walked {
        SqlValue key;
        QByteArray invoice;
        qint64 line = 0;
    };
    // As the engine orders them: figures as numbers, texts by their bytes.
    const auto compare = [text](const SqlValue& a, const SqlValue& b) {
        if (text) {
            const QByteArray x = a.toText().toUtf8(), y = b.toText().toUtf8();
            return x < y ? -1 : (y < x ? 1 : 0);
        }
        const double x = a.toReal(), y = b.toReal();
        return x < y ? -1 : (y < x ? 1 : 0);
    };
    // Whether a comes before b in the order (or is b).
    const auto before = [&](const SqlValue& aKey, const QByteArray& aInvoice, const SqlValue& bKey, const QByteArray& bInvoice) {
        const int c = compare(aKey, bKey);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return ascending ? aInvoice <= bInvoice : aInvoice >= bInvoice;
    };
    ReportSqlFilter invoices;
    invoices.eq(QStringLiteral("f.tenant_id"), tenantId);
    invoices.dateRange(QStringLiteral("f.invoice_date"), values.from, values.to);
    if (values.customerId)
        invoices.add(QStringLiteral("f.customer_id IS NULL")); // the walk-ins
    if (bound.args.empty())
        invoices.add(bound.sql + QStringLiteral(" IS NOT NULL"));
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString lineSql = QStringLiteral("SELECT i.rowid, s.id, %1 FROM sales_invoices s CROSS JOIN sales_invoice_items i ON "
                                           "i.invoice_id = s.id JOIN products p ON p.id = i.product_id ")
                                .arg(key)
        + joins + lines.where() + QStringLiteral(" AND s.id IN (%1)");
    std::vector<Walked> found;
    std::optional<std::pair<SqlValue, QByteArray>> last;
    qint64 batch = std::max<qint64>(64, offset + limit);
    for (;;) {
        ReportSqlFilter part = invoices;
        if (last) {
            SqlArgs after = bound.args;
            after.push_back(last->first);
            after.push_back(SqlValue(QString::fromUtf8(last->second)));
            part.add(QStringLiteral("(%1, f.invoice_id) %2 (?, ?)").arg(bound.sql, ascending ? QStringLiteral(">") : QStringLiteral("<")), after);
        }
        SqlArgs args = bound.args;
        for (const SqlValue& value : part.variables())
            args.push_back(value);
        args.push_back(SqlValue(batch));
        const auto walked = db.customSelect(QStringLiteral("SELECT f.invoice_id, %1 FROM sales_invoice_figures f %2%3").arg(bound.sql, bound.indexedBy, bound.join)
                                                + part.where() + QStringLiteral(" ORDER BY 2%1, f.invoice_id%1 LIMIT ?").arg(direction),
                                            args)
                                .rows;
        QList<SqlValue> ids;
        for (const auto& row : walked)
            ids.append(row[0]);
        if (!walked.empty())
            last = std::make_pair(walked.back()[1], walked.back()[0].toText().toUtf8());
        SqlArgs leading = keyArgs;
        for (const SqlValue& value : lines.variables())
            leading.push_back(value);
        forIdChunks(db, lineSql, leading, ids, [&](const std::vector<SqlValue>& row) {
            found.push_back({row[2], row[1].toText().toUtf8(), row[0].toInt()});
        });
        const bool exhausted = qint64(walked.size()) < batch;
        const qint64 settled = exhausted ? qint64(found.size()) : std::count_if(found.begin(), found.end(), [&](const Walked& w) {
            return before(w.key, w.invoice, last->first, last->second);
        });
        if (exhausted || settled >= offset + limit)
            break;
        batch = std::min<qint64>(batch * 2, 8192);
    }
    std::sort(found.begin(), found.end(), [&](const Walked& a, const Walked& b) {
        const int c = compare(a.key, b.key);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        if (a.invoice != b.invoice)
            return ascending ? a.invoice < b.invoice : b.invoice < a.invoice;
        return ascending ? a.line < b.line : b.line < a.line;
    });
    QList<SqlValue> chosen;
    for (qint64 k = offset; k < std::min<qint64>(offset + limit, qint64(found.size())); ++k)
        chosen.append(SqlValue(found[std::size_t(k)].line));
    return chosen;
}

// The lines of a page in date order from the spans of seconds that hold it, read in turn.
QList<SqlValue> linesOfSpans(AppDatabase& db, const ReportSqlFilter& filter, const QString& joins, const QString& order,
                             const std::vector<std::pair<qint64, qint64>>& spans, qint64 offset, qint64 limit)
{
    QList<SqlValue> lines;
    for (const auto& [first, last] : spans) {
        if (lines.size() >= offset + limit)
            break;
        ReportSqlFilter within = filter;
        within.add(QStringLiteral("s.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
        SqlArgs args = within.variables();
        args.push_back(SqlValue(offset + limit - lines.size()));
        for (const auto& row : db.customSelect(QStringLiteral("SELECT i.rowid FROM sales_invoices s CROSS JOIN sales_invoice_items i ON "
                                                              "i.invoice_id = s.id JOIN products p ON p.id = i.product_id ")
                                                   + joins + within.where() + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ?"),
                                               args)
                                  .rows)
            lines.append(row[0]);
    }
    return lines.mid(offset, limit);
}

// The lines of a page in an order by a key whose values are few and known before the lines are
// read (categories' names, customers' names), each given once: the values are taken in the
// order's direction, and the lines of each, which go by the invoice id and their place on it,
// are read along the invoices that may hold them in the same direction, in growing batches,
// until the page is full. invoicesOf gives, in that direction, the next ids of such invoices
// after the one given (the same id may come more than once in a row), fewer than asked when
// there are no more.
using KeyInvoices = std::function<QList<SqlValue>(const SqlValue& value, const std::optional<SqlValue>& after, qint64 count)>;

QList<SqlValue> walkedByKeyValues(AppDatabase& db, const ReportSqlFilter& lines, const QString& key, const QString& joins,
                                  const SqlArgs& keyArgs, std::vector<SqlValue> keyValues, bool ascending, qint64 offset, qint64 limit,
                                  const KeyInvoices& invoicesOf)
{
    // As the engine orders texts: by their bytes.
    std::sort(keyValues.begin(), keyValues.end(), [ascending](const SqlValue& a, const SqlValue& b) {
        const QByteArray x = a.toText().toUtf8(), y = b.toText().toUtf8();
        return ascending ? x < y : y < x;
    });
    const QString lineSql = QStringLiteral("SELECT i.rowid, s.id FROM sales_invoices s CROSS JOIN sales_invoice_items i ON "
                                           "i.invoice_id = s.id JOIN products p ON p.id = i.product_id ")
        + joins + lines.where() + QStringLiteral(" AND %1 = ? AND s.id IN (%2)").arg(key, QStringLiteral("%1"));
    struct Found {
        QByteArray invoice;
        qint64 line = 0;
    };
    std::vector<Found> found;
    const qint64 wanted = offset + limit;
    for (const SqlValue& value : keyValues) {
        SqlArgs leading = lines.variables();
        leading.insert(leading.end(), keyArgs.begin(), keyArgs.end());
        leading.push_back(value);
        std::optional<SqlValue> after;
        qint64 batch = std::max<qint64>(64, wanted - qint64(found.size()));
        for (;;) {
            const QList<SqlValue> walked = invoicesOf(value, after, batch);
            QList<SqlValue> ids;
            for (const SqlValue& id : walked)
                if (ids.isEmpty() || ids.back().toText() != id.toText())
                    ids.append(id);
            if (!walked.isEmpty())
                after = walked.back();
            std::vector<Found> part;
            forIdChunks(db, lineSql, leading, ids,
                        [&](const std::vector<SqlValue>& row) { part.push_back({row[1].toText().toUtf8(), row[0].toInt()}); });
            std::sort(part.begin(), part.end(), [ascending](const Found& a, const Found& b) {
                if (a.invoice != b.invoice)
                    return ascending ? a.invoice < b.invoice : b.invoice < a.invoice;
                return ascending ? a.line < b.line : b.line < a.line;
            });
            found.insert(found.end(), part.begin(), part.end());
            if (qint64(found.size()) >= wanted || qint64(walked.size()) < batch)
                break;
            batch = std::min<qint64>(batch * 2, 8192);
        }
        if (qint64(found.size()) >= wanted)
            break;
    }
    QList<SqlValue> chosen;
    for (qint64 k = offset; k < std::min<qint64>(wanted, qint64(found.size())); ++k)
        chosen.append(SqlValue(found[std::size_t(k)].line));
    return chosen;
}

// The kept totals' blocks of 32 days k that cover the period, with its values.
QString keptBlocksCovering(const SalesReportFilter& values, SqlArgs& args)
{
    const auto [from, to] = periodSeconds(values);
    const auto blockOf = [](qint64 second) {
        const qint64 day = second / 86400 - (second % 86400 < 0);
        return day / 32 - (day % 32 < 0);
    };
    QString blocks = QStringLiteral("k.span = 32");
    if (from) {
        blocks += QStringLiteral(" AND k.bucket >= ?");
        args.push_back(SqlValue(blockOf(*from)));
    }
    if (to) {
        blocks += QStringLiteral(" AND k.bucket <= ?");
        args.push_back(SqlValue(blockOf(*to)));
    }
    return blocks;
}

// What a line's category reads as in the tab: lines of products without one (or whose category
// is gone) under "—".
const QString kCategoryKey = QStringLiteral("COALESCE(c.name_en, '—')");

// The lines of a page by category: the categories' names that the kept line totals hold lines
// of in the blocks that cover the period (for the filter's product, category, brand and
// warehouse), each read along the kept product figures of the invoices in invoice id order.
QList<SqlValue> walkedByCategory(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const ReportSqlFilter& lines,
                                 bool ascending, qint64 offset, qint64 limit)
{
    SqlArgs blockArgs;
    const QString blocks = keptBlocksCovering(values, blockArgs) + QStringLiteral(" AND k.lines <> 0");
    const ReportSqlFilter kept = keptLineFilter(tenantId, values, blocks, blockArgs);
    std::vector<SqlValue> names;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT DISTINCT %1 FROM sales_line_totals k JOIN products p ON p.id = k.product_id "
                                                          "LEFT JOIN categories c ON c.id = p.category_id ")
                                               .arg(kCategoryKey)
                                               + kept.where(),
                                           kept.variables())
                              .rows)
        names.push_back(row[0]);
    // The products' figures of the period's invoices, a superset of the lines the filter keeps.
    ReportSqlFilter pairs;
    pairs.eq(QStringLiteral("lp.tenant_id"), tenantId);
    pairs.dateRange(QStringLiteral("lp.invoice_date"), values.from, values.to);
    pairs.eq(QStringLiteral("lp.product_id"), values.productId);
    if (values.warehouseId)
        pairs.add(QStringLiteral("lp.warehouse_id = ?"), {SqlValue(*values.warehouseId)});
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return walkedByKeyValues(
        db, lines, kCategoryKey, QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id "), {}, names, ascending, offset, limit,
        [&](const SqlValue& name, const std::optional<SqlValue>& after, qint64 count) {
            ReportSqlFilter part = pairs;
            part.add(QStringLiteral("lp.product_id IN (SELECT p.id FROM products p LEFT JOIN categories c ON c.id = p.category_id "
                                    "WHERE %1 = ?)")
                         .arg(kCategoryKey),
                     {name});
            if (after)
                part.add(ascending ? QStringLiteral("lp.invoice_id > ?") : QStringLiteral("lp.invoice_id < ?"), {*after});
            SqlArgs args = part.variables();
            args.push_back(SqlValue(count));
            QList<SqlValue> ids;
            for (const auto& row : db.customSelect(QStringLiteral("SELECT lp.invoice_id FROM sales_line_pairs lp ") + part.where()
                                                       + QStringLiteral(" ORDER BY lp.invoice_id%1 LIMIT ?").arg(direction),
                                                   args)
                                      .rows)
                ids.append(row[0]);
            return ids;
        });
}

// The lines of a page by customer: the customers the kept totals hold invoices of in the blocks
// that cover the period, grouped by the names the tab shows (the walk-ins, customers without an
// account and customers named as the walk-ins under one), each group's invoices read along the
// invoice figures' customer index in invoice id order.
QList<SqlValue> walkedByCustomer(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values, const ReportSqlFilter& lines,
                                 const QString& walkInLabel, bool ascending, qint64 offset, qint64 limit)
{
    ReportSqlFilter kept;
    kept.eq(QStringLiteral("k.tenant_id"), tenantId);
    SqlArgs blockArgs;
    kept.add(keptBlocksCovering(values, blockArgs) + QStringLiteral(" AND k.invoices <> 0"), blockArgs);
    // The walk-ins are kept under "".
    if (values.customerId)
        kept.add(QStringLiteral("k.customer_id = ''"));
    QList<SqlValue> customers;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT DISTINCT k.customer_id FROM sales_customer_totals k ") + kept.where(),
                                           kept.variables())
                              .rows)
        customers.append(row[0]);
    QHash<QString, QString> names;
    forIdChunks(db, QStringLiteral("SELECT id, name FROM accounts WHERE id IN (%1) AND name IS NOT NULL"), {}, customers,
                [&](const std::vector<SqlValue>& row) { names.insert(row[0].toText(), row[1].toText()); });
    QHash<QString, std::vector<SqlValue>> members;
    for (const SqlValue& customer : std::as_const(customers)) {
        const QString id = customer.toText();
        auto& group = members[names.value(id, walkInLabel)];
        group.push_back(customer);
        if (id.isEmpty())
            group.push_back(SqlValue()); // the walk-ins themselves
    }
    std::vector<SqlValue> keyValues;
    for (auto group = members.cbegin(); group != members.cend(); ++group)
        keyValues.push_back(SqlValue(group.key()));
    ReportSqlFilter invoices;
    invoices.eq(QStringLiteral("f.tenant_id"), tenantId);
    invoices.dateRange(QStringLiteral("f.invoice_date"), values.from, values.to);
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    return walkedByKeyValues(
        db, lines, QStringLiteral("COALESCE(a.name, ?)"), QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id "),
        {SqlValue(walkInLabel)}, keyValues, ascending, offset, limit,
        [&](const SqlValue& name, const std::optional<SqlValue>& after, qint64 count) {
            // The first of each member's next invoices are the first of the group's.
            std::vector<QString> ids;
            for (const SqlValue& customer : members.value(name.toText())) {
                ReportSqlFilter part = invoices;
                if (customer.isNull())
                    part.add(QStringLiteral("f.customer_id IS NULL"));
                else
                    part.add(QStringLiteral("f.customer_id = ?"), {customer});
                if (after)
                    part.add(ascending ? QStringLiteral("f.invoice_id > ?") : QStringLiteral("f.invoice_id < ?"), {*after});
                SqlArgs args = part.variables();
                args.push_back(SqlValue(count));
                for (const auto& row : db.customSelect(QStringLiteral("SELECT f.invoice_id FROM sales_invoice_figures f "
                                                                      "INDEXED BY idx_sales_invoice_figures_customer ")
                                                           + part.where() + QStringLiteral(" ORDER BY f.invoice_id%1 LIMIT ?").arg(direction),
                                                       args)
                                          .rows)
                    ids.push_back(row[0].toText());
            }
            std::sort(ids.begin(), ids.end(), [ascending](const QString& a, const QString& b) {
                const QByteArray x = a.toUtf8(), y = b.toUtf8();
                return ascending ? x < y : y < x;
            });
            QList<SqlValue> first;
            for (std::size_t k = 0; k < std::min<std::size_t>(ids.size(), std::size_t(count)); ++k)
                first.append(SqlValue(ids[k]));
            return first;
        });
}

} // namespace

SalesDatePageStart salesDatePageStart(const SalesReportFilter& values, qint64 offset, bool newestFirst,
                                      const std::function<std::vector<SalesBucketCount>(const QString& buckets, const SqlArgs& args)>& kept,
                                      const std::function<qint64(qint64 first, qint64 last)>& edge)
{
    SalesDatePageStart start{std::nullopt, offset};
    // The first few pages are walked: counting would cost more than it saves.
    constexpr qint64 kWalkedAtMost = 60;
    if (offset <= kWalkedAtMost)
        return start;
    struct Segment {
        qint64 first = 0, last = 0, rows = 0;
        int span = 0; // 0: a part of a day
        qint64 bucket = 0;
    };
    const auto keptSegments = [&](const std::vector<std::pair<qint64, qint64>>& blocks, const std::vector<std::pair<qint64, qint64>>& days) {
        std::vector<Segment> out;
        forKeptRanges(blocks, days, [&](const QString& buckets, const SqlArgs& args) {
            for (const SalesBucketCount& count : kept(buckets, args)) {
                const qint64 length = count.span == 32 ? 32 : 1;
                out.push_back({count.bucket * length * 86400, (count.bucket + 1) * length * 86400 - 1, count.rows, count.span, count.bucket});
            }
        });
        return out;
    };
    // Passes whole segments in the order's direction; the segment the page starts in, if any.
    const auto walk = [&](std::vector<Segment> segments) -> std::optional<Segment> {
        std::sort(segments.begin(), segments.end(),
                  [newestFirst](const Segment& a, const Segment& b) { return newestFirst ? a.first > b.first : a.first < b.first; });
        for (const Segment& segment : segments) {
            if (start.offset < segment.rows)
                return segment;
            start.offset -= segment.rows;
            start.bound = newestFirst ? segment.first - 1 : segment.last + 1;
        }
        return std::nullopt;
    };
    const auto [from, to] = periodSeconds(values);
    const SalesKeptParts parts = salesKeptPartsWithin(from, to);
    std::vector<Segment> segments = keptSegments(parts.blocks, parts.days);
    for (const auto& [first, last] : parts.seconds)
        segments.push_back({first, last, edge(first, last), 0, 0});
    const std::optional<Segment> within = walk(segments);
    // In a block: its days.
    if (within && within->span == 32)
        walk(keptSegments({}, {{within->bucket * 32, within->bucket * 32 + 31}}));
    return start;
}

namespace {

// The kept goods g on no line of their invoice, of products p, that meet the filter.
ReportSqlFilter offLineGoodsFilter(const QString& tenantId, const SalesReportFilter& values)
{
    ReportSqlFilter filter;
    invoiceProductConditions(filter, tenantId, values, QStringLiteral("g."), QStringLiteral("g.product_id"));
    return filter;
}

const QString kOffLineGoodsFrom = QStringLiteral(" FROM sales_off_line_goods g JOIN products p ON p.id = g.product_id ");

// Their count, amount and cost, without the names a row shows.
LineSums offLineGoodsSums(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    const ReportSqlFilter filter = offLineGoodsFilter(tenantId, values);
    LineSums sums;
    sums.add(db.customSelect(QStringLiteral("SELECT count(*), total(g.amount), 0, total(g.cost)") + kOffLineGoodsFrom + filter.where(),
                             filter.variables())
                 .rows.front());
    return sums;
}

// The kept goods that meet the conditions as rows of the tab, in the order given.
std::vector<SalesLineReportRow> offLineGoodsRows(AppDatabase& db, const QString& walkInLabel, const QString& where, const SqlArgs& whereArgs,
                                                 const QString& order)
{
    SqlArgs args{SqlValue(walkInLabel)};
    args.insert(args.end(), whereArgs.begin(), whereArgs.end());
    const SqlResult found = db.customSelect(
        QStringLiteral("SELECT s.invoice_number, s.invoice_date, s.id, COALESCE(a.name, ?), p.name_en, COALESCE(c.name_en, '—'), g.product_id, "
                       "g.quantity, COALESCE(un.name_en, ''), g.amount, g.cost, g.batches")
            + kOffLineGoodsFrom
            + QStringLiteral("JOIN sales_invoices s ON s.id = g.invoice_id LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN accounts a "
                             "ON a.id = g.customer_id LEFT JOIN units un ON un.id = p.unit_id ")
            + where + order,
        args);
    std::vector<SalesLineReportRow> rows;
    rows.reserve(found.rows.size());
    for (const auto& values : found.rows) {
        SalesLineReportRow row = salesLineHeadOf(values);
        row.netSales = values[9].toReal();
        row.price = std::abs(row.quantity) > 1e-9 ? row.netSales / row.quantity : 0.0;
        row.cost = values[10].toReal();
        row.profit = row.netSales - row.cost;
        if (!values[11].isNull() && !values[11].toText().isEmpty())
            row.batches = values[11].toText();
        rows.push_back(std::move(row));
    }
    return rows;
}

// The key of an order as the goods' rows read it, with the joins it needs; none for the
// newest first and for the columns these rows hold nothing in (discount, returned).
struct OffLineGoodsKey {
    QString key;
    QString joins;
};
OffLineGoodsKey offLineGoodsKey(SalesLineSort sort)
{
    switch (sort) {
    case SalesLineSort::Newest:
    case SalesLineSort::Discount:
    case SalesLineSort::Returned: return {};
    case SalesLineSort::Number:
        return {QStringLiteral("s.invoice_number"), QStringLiteral("JOIN sales_invoices s ON s.id = g.invoice_id ")};
    case SalesLineSort::Date: return {QStringLiteral("g.invoice_date"), {}};
    case SalesLineSort::Customer:
        return {QStringLiteral("COALESCE(a.name, ?)"), QStringLiteral("LEFT JOIN accounts a ON a.id = g.customer_id ")};
    case SalesLineSort::Product: return {QStringLiteral("p.name_en"), {}};
    case SalesLineSort::Category:
        return {QStringLiteral("COALESCE(c.name_en, '—')"), QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id ")};
    case SalesLineSort::Batches: return {QStringLiteral("COALESCE(g.batches, '')"), {}};
    case SalesLineSort::Quantity: return {QStringLiteral("g.quantity"), {}};
    case SalesLineSort::Price: return {QStringLiteral("CASE WHEN abs(g.quantity) > 1e-9 THEN g.amount / g.quantity ELSE 0.0 END"), {}};
    case SalesLineSort::Net: return {QStringLiteral("g.amount"), {}};
    case SalesLineSort::Profit: return {QStringLiteral("(g.amount - g.cost)"), {}};
    }
    return {};
}

// A page of the goods (count rows from the first) in the tab's order: ties by the invoice id,
// then the product, in the same direction; the newest invoice first ties them ascending. Only
// the page's rows are read with their names.
std::vector<SalesLineReportRow> offLineGoodsPage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                 const QString& walkInLabel, SalesLineSort sort, bool ascending, qint64 first, qint64 count)
{
    const ReportSqlFilter filter = offLineGoodsFilter(tenantId, values);
    const OffLineGoodsKey key = offLineGoodsKey(sort);
    const QString direction = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString order = sort == SalesLineSort::Newest
        ? QStringLiteral(" ORDER BY g.invoice_date DESC, g.invoice_id, g.product_id")
        : QStringLiteral(" ORDER BY ") + (key.key.isEmpty() ? QString() : key.key + direction + QStringLiteral(", ")) + QStringLiteral("g.invoice_id")
            + direction + QStringLiteral(", g.product_id") + direction;
    // The conditions' variables, then the key's (a customer's name for a walk-in), then the page.
    SqlArgs args = filter.variables();
    if (sort == SalesLineSort::Customer)
        args.push_back(SqlValue(walkInLabel));
    args.push_back(SqlValue(count));
    args.push_back(SqlValue(first));
    const SqlResult keys = db.customSelect(QStringLiteral("SELECT g.invoice_id, g.product_id") + kOffLineGoodsFrom + key.joins + filter.where()
                                               + order + QStringLiteral(" LIMIT ? OFFSET ?"),
                                           args);
    if (keys.rows.empty())
        return {};
    QStringList pairs;
    SqlArgs pairArgs;
    for (const auto& row : keys.rows) {
        pairs << QStringLiteral("(?, ?)");
        pairArgs.push_back(row[0]);
        pairArgs.push_back(row[1]);
    }
    std::vector<SalesLineReportRow> found = offLineGoodsRows(
        db, walkInLabel, QStringLiteral("WHERE (g.invoice_id, g.product_id) IN (VALUES %1)").arg(pairs.join(QStringLiteral(", "))), pairArgs,
        QString());
    // Back in the page's order.
    QHash<QString, std::size_t> place;
    for (std::size_t k = 0; k < keys.rows.size(); ++k)
        place.insert(pairKey(keys.rows[k][0].toText(), keys.rows[k][1].toText()), k);
    std::sort(found.begin(), found.end(), [&place](const SalesLineReportRow& a, const SalesLineReportRow& b) {
        return place.value(pairKey(a.invoiceId, a.productId)) < place.value(pairKey(b.invoiceId, b.productId));
    });
    return found;
}

} // namespace

std::vector<SalesLineReportRow> loadSalesOffLineGoods(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                      const QString& walkInLabel)
{
    if (noProductChosen(db, values))
        return {};
    const ReportSqlFilter filter = offLineGoodsFilter(tenantId, values);
    return offLineGoodsRows(db, walkInLabel, filter.where(), filter.variables(),
                            QStringLiteral(" ORDER BY g.invoice_date DESC, g.invoice_id, g.product_id"));
}

namespace {

// A page of the invoices' own lines alone.
std::vector<SalesLineReportRow> invoiceLinePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                const QString& walkInLabel, const SalesLinePageRequest& request);

// The kept figures of the invoices' own lines.
LineSums invoiceLineSums(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    LineSums sums;
    if (namedCustomer(values)) {
        // One customer's invoices are found by their own index; the kept days know no customer.
        ReportSqlFilter filter;
        lineConditions(filter, tenantId, values, QStringLiteral("lp.product_id"));
        addInvoicePairs(db, filter, sums);
    } else {
        const auto [from, to] = periodSeconds(values);
        const SalesKeptParts parts = salesKeptPartsWithin(from, to);
        forKeptRanges(parts.blocks, parts.days, [&](const QString& buckets, const SqlArgs& bucketArgs) {
            const ReportSqlFilter kept = keptLineFilter(tenantId, values, buckets, bucketArgs);
            sums.add(db.customSelect(QStringLiteral("SELECT total(k.lines), total(k.net), total(k.returned), total(k.cost) FROM "
                                                    "sales_line_totals k JOIN products p ON p.id = k.product_id ")
                                         + kept.where(),
                                     kept.variables())
                         .rows.front());
        });
        for (const auto& [first, last] : parts.seconds)
            addSpanPairs(db, tenantId, values, first, last, sums);
    }
    return sums;
}

} // namespace

SalesLineTotals loadSalesLineTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    if (noProductChosen(db, values))
        return {};
    const LineSums sums = invoiceLineSums(db, tenantId, values);
    SalesLineTotals totals;
    totals.lines = static_cast<qint64>(std::llround(sums.lines));
    totals.net = sums.net - sums.returned;
    totals.profit = totals.net - sums.cost;
    const LineSums goods = offLineGoodsSums(db, tenantId, values);
    totals.lines += static_cast<qint64>(std::llround(goods.lines));
    totals.net += goods.net;
    totals.profit += goods.net - goods.cost;
    return totals;
}

std::vector<SalesLineReportRow> loadSalesLinePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                  const QString& walkInLabel, const SalesLinePageRequest& request)
{
    if (noProductChosen(db, values))
        return {};
    std::vector<SalesLineReportRow> rows = invoiceLinePage(db, tenantId, values, walkInLabel, request);
    if (qint64(rows.size()) >= request.limit)
        return rows;
    // The page reaches past the invoices' lines: the goods on none of them follow.
    const qint64 invoiceLines =
        rows.empty() ? std::llround(invoiceLineSums(db, tenantId, values).lines) : qint64(request.offset) + qint64(rows.size());
    const qint64 first = std::max<qint64>(0, qint64(request.offset) - invoiceLines);
    for (SalesLineReportRow& goods : offLineGoodsPage(db, tenantId, values, walkInLabel, request.sort, request.ascending, first,
                                                      qint64(request.limit) - qint64(rows.size())))
        rows.push_back(std::move(goods));
    return rows;
}

namespace {

std::vector<SalesLineReportRow> invoiceLinePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                const QString& walkInLabel, const SalesLinePageRequest& request)
{
    ReportSqlFilter filter;
    lineConditions(filter, tenantId, values, QStringLiteral("i.product_id"));
    // The walks read the lines of the invoices they have found.
    ReportSqlFilter walkedLines;
    lineConditions(walkedLines, tenantId, values, QStringLiteral("i.product_id"), InvoicesFound::ByIds);
    QString key, joins;
    bool byName = false;
    const QString pairs = QStringLiteral("JOIN sales_line_pairs lp ON lp.invoice_id = s.id AND lp.product_id = i.product_id ");
    switch (request.sort) {
    case SalesLineSort::Newest: break;
    case SalesLineSort::Number: key = QStringLiteral("s.invoice_number"); break;
    case SalesLineSort::Date:
        key = QStringLiteral("s.tenant_id") + (request.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
            + QStringLiteral(", s.invoice_date");
        break;
    case SalesLineSort::Customer:
        key = QStringLiteral("COALESCE(a.name, ?)");
        joins = QStringLiteral("LEFT JOIN accounts a ON a.id = s.customer_id ");
        byName = true;
        break;
    case SalesLineSort::Product: key = salesLineKeySql(QStringLiteral("name")); break;
    case SalesLineSort::Category:
        key = kCategoryKey;
        joins = QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id ");
        break;
    case SalesLineSort::Batches: key = salesLineKeySql(QStringLiteral("batches")); break;
    case SalesLineSort::Quantity: key = salesLineKeySql(QStringLiteral("quantity")); break;
    case SalesLineSort::Price: key = salesLineKeySql(QStringLiteral("price")); break;
    case SalesLineSort::Discount: key = salesLineKeySql(QStringLiteral("discount")); break;
    case SalesLineSort::Returned:
        key = salesLineKeySql(QStringLiteral("returned"));
        joins = pairs;
        break;
    case SalesLineSort::Net:
        key = salesLineKeySql(QStringLiteral("net"));
        joins = pairs;
        break;
    case SalesLineSort::Profit:
        key = salesLineKeySql(QStringLiteral("profit"));
        joins = pairs;
        break;
    }
    const QString direction = request.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // Far into a date order, the whole days before the page are counted from the kept totals
    // (they know the walk-ins, no other customer).
    qint64 offset = request.offset;
    const bool newestFirst = request.sort == SalesLineSort::Newest || !request.ascending;
    std::optional<std::vector<std::pair<qint64, qint64>>> spans;
    if ((request.sort == SalesLineSort::Newest || request.sort == SalesLineSort::Date) && !namedCustomer(values)) {
        const auto keptCounts = [&](const QString& buckets, const SqlArgs& args) {
            const ReportSqlFilter kept = keptLineFilter(tenantId, values, buckets, args);
            std::vector<SalesBucketCount> counts;
            for (const auto& row : db.customSelect(QStringLiteral("SELECT k.span, k.bucket, sum(k.lines) FROM sales_line_totals k "
                                                                  "JOIN products p ON p.id = k.product_id ")
                                                       + kept.where() + QStringLiteral(" GROUP BY k.span, k.bucket"),
                                                   kept.variables())
                                      .rows)
                counts.push_back({int(row[0].toInt()), row[1].toInt(), row[2].toInt()});
            return counts;
        };
        const auto edgeCount = [&](qint64 first, qint64 last) {
            LineSums sums;
            addSpanPairs(db, tenantId, values, first, last, sums);
            return static_cast<qint64>(std::llround(sums.lines));
        };
        const SalesDatePageStart start = salesDatePageStart(values, offset, newestFirst, keptCounts, edgeCount);
        if (start.bound)
            filter.add(newestFirst ? QStringLiteral("s.invoice_date <= ?") : QStringLiteral("s.invoice_date >= ?"), {SqlValue(*start.bound)});
        offset = start.offset;
        // A product, category or brand may leave a line here and there: only the days that
        // hold the page are read, not the invoices between them.
        if (productChipChosen(values))
            spans = salesDatePageSpans(values, start, request.limit, newestFirst, keptCounts, edgeCount);
    }
    // The tenant (the same for every line) leads the date orders, so that the engine walks the
    // invoices' date index rather than sorting the whole period.
    const QString order = key.isEmpty() ? QStringLiteral("s.tenant_id DESC, s.invoice_date DESC, s.id ASC, i.rowid ASC")
                                        : key + direction + QStringLiteral(", s.id") + direction + QStringLiteral(", i.rowid") + direction;
    SqlArgs args = filter.variables();
    if (byName)
        args.push_back(SqlValue(walkInLabel));
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(offset));
    // The page's lines are chosen first, reading only what the order needs. Over all customers
    // or the walk-ins: by category and by customer a name at a time; in the orders whose keys
    // the invoices keep bounds of, along those bounds. One customer's lines are few enough to
    // order whole.
    QList<SqlValue> chosen;
    QString bounded;
    switch (request.sort) {
    case SalesLineSort::Product: bounded = QStringLiteral("name"); break;
    case SalesLineSort::Quantity: bounded = QStringLiteral("quantity"); break;
    case SalesLineSort::Price: bounded = QStringLiteral("price"); break;
    case SalesLineSort::Discount: bounded = QStringLiteral("discount"); break;
    case SalesLineSort::Returned: bounded = QStringLiteral("returned"); break;
    case SalesLineSort::Net: bounded = QStringLiteral("net"); break;
    case SalesLineSort::Batches: bounded = QStringLiteral("batches"); break;
    case SalesLineSort::Profit: bounded = QStringLiteral("profit"); break;
    default: break;
    }
    if (request.sort == SalesLineSort::Number)
        bounded = QStringLiteral("invoice");
    const bool allOrWalkIns = !namedCustomer(values);
    if (spans) {
        chosen = linesOfSpans(db, filter, joins, order, *spans, offset, request.limit);
    } else if (request.sort == SalesLineSort::Category && allOrWalkIns) {
        chosen = walkedByCategory(db, tenantId, values, walkedLines, request.ascending, offset, request.limit);
    } else if (request.sort == SalesLineSort::Customer && allOrWalkIns) {
        chosen = walkedByCustomer(db, tenantId, values, walkedLines, walkInLabel, request.ascending, offset, request.limit);
    } else if (!bounded.isEmpty() && allOrWalkIns) {
        // The bounds other than profit are read from the period's part of the index that holds
        // them all. An invoice's number is the key of each of its lines.
        LineBound bound{(request.ascending ? QStringLiteral("f.line_low_") : QStringLiteral("f.line_top_")) + bounded,
                        bounded == u"name" || bounded == u"batches",
                        {},
                        {},
                        QStringLiteral("INDEXED BY idx_sales_invoice_figures_line_bounds ")};
        if (bounded == u"profit")
            bound.indexedBy.clear();
        else if (request.sort == SalesLineSort::Number)
            bound = {QStringLiteral("f.invoice_number"), true, {}, {}, bound.indexedBy};
        const SqlArgs keyArgs = byName ? SqlArgs{SqlValue(walkInLabel)} : SqlArgs{};
        chosen = walkedByBound(db, tenantId, values, walkedLines, key, joins, keyArgs, bound, request.ascending, offset, request.limit);
    } else {
        for (const auto& row : db.customSelect(QStringLiteral("SELECT i.rowid FROM sales_invoices s CROSS JOIN sales_invoice_items i ON "
                                                              "i.invoice_id = s.id JOIN products p ON p.id = i.product_id ")
                                                   + joins + filter.where() + QStringLiteral(" ORDER BY ") + order
                                                   + QStringLiteral(" LIMIT ? OFFSET ?"),
                                               args)
                                  .rows)
            chosen.append(row[0]);
    }
    if (chosen.isEmpty())
        return {};

    QHash<qint64, SalesLineReportRow> byLine;
    QList<SqlValue> invoiceIds;
    QSet<QString> pageInvoices, pagePairs;
    forIdChunks(db,
              salesLineColumns()
                  + QStringLiteral(", i.rowid FROM sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id JOIN products p ON "
                                   "p.id = i.product_id LEFT JOIN categories c ON c.id = p.category_id LEFT JOIN accounts a ON "
                                   "a.id = s.customer_id LEFT JOIN units un ON un.id = COALESCE(i.unit_id, p.unit_id) "
                                   "WHERE i.rowid IN (%1)"),
              {SqlValue(walkInLabel)}, chosen, [&](const std::vector<SqlValue>& values) {
                  SalesLineReportRow row = salesLineRowOf(values);
                  if (!pageInvoices.contains(row.invoiceId)) {
                      pageInvoices.insert(row.invoiceId);
                      invoiceIds.append(SqlValue(row.invoiceId));
                  }
                  pagePairs.insert(pairKey(row.invoiceId, row.productId));
                  byLine.insert(values[15].toInt(), std::move(row));
              });

    // Every line of the page's products on their invoices, in their order, to share by; the
    // lines off the page take their parts too but are not kept.
    struct Pair {
        std::vector<SalesLineReportRow> rows;
        std::vector<qint64> lines;
        std::vector<double> weights;
        double returned = 0, cost = 0;
    };
    QHash<QString, Pair> shared;
    forIdChunks(db,
              QStringLiteral("SELECT i.invoice_id, i.product_id, i.rowid, i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1) "
                             "FROM sales_invoice_items i WHERE i.invoice_id IN (%1) ORDER BY i.rowid"),
              {}, invoiceIds, [&](const std::vector<SqlValue>& values) {
                  const QString key = pairKey(values[0].toText(), values[1].toText());
                  if (!pagePairs.contains(key))
                      return;
                  Pair& pair = shared[key];
                  pair.lines.push_back(values[2].toInt());
                  pair.weights.push_back(values[3].toReal());
              });
    forIdChunks(db, QStringLiteral("SELECT invoice_id, product_id, returned, cost FROM sales_line_pairs WHERE invoice_id IN (%1)"), {},
              invoiceIds, [&](const std::vector<SqlValue>& values) {
                  const auto found = shared.find(pairKey(values[0].toText(), values[1].toText()));
                  if (found == shared.end())
                      return;
                  found->returned = values[2].toReal();
                  found->cost = values[3].toReal();
              });
    for (Pair& pair : shared) {
        std::vector<SalesLineReportRow*> lines;
        pair.rows.resize(pair.lines.size());
        for (std::size_t k = 0; k < pair.lines.size(); ++k) {
            const auto found = byLine.find(pair.lines[k]);
            lines.push_back(found == byLine.end() ? &pair.rows[k] : &*found);
        }
        shareSalesLineFigures(lines, pair.weights, pair.returned, pair.cost);
    }
    std::vector<SalesLineReportRow> rows;
    rows.reserve(static_cast<std::size_t>(chosen.size()));
    for (const SqlValue& line : std::as_const(chosen))
        rows.push_back(byLine.value(line.toInt()));
    return rows;
}

} // namespace

QString salesLineColumns()
{
    return QStringLiteral("SELECT s.invoice_number, s.invoice_date, s.id, COALESCE(a.name, ?), i.name_en, COALESCE(c.name_en, '—'), "
                          "i.product_id, i.quantity, COALESCE(un.name_en, ''), i.unit_price, "
                          "i.quantity * i.unit_price * i.discount_rate / 100.0, i.quantity * i.unit_price, %1, "
                          "(SELECT GROUP_CONCAT(DISTINCT m.batch_number) FROM stock_movements m WHERE m.reference_type = 'sales_invoice' "
                          "AND m.reference_id = s.id AND m.product_id = i.product_id AND m.batch_number IS NOT NULL), "
                          "i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)")
        .arg(kInvoiceRate);
}

SalesLineReportRow salesLineRowOf(const std::vector<SqlValue>& values)
{
    SalesLineReportRow row = salesLineHeadOf(values);
    const double rate = values[12].toReal();
    row.price = values[9].toReal() * rate;
    row.discount = values[10].toReal() * rate;
    const QString batches = values[13].isNull() ? QString() : values[13].toText();
    if (!batches.isEmpty())
        row.batches = batches;
    row.netSales = values[11].toReal() * rate - row.discount;
    row.profit = row.netSales;
    return row;
}

void shareSalesLineFigures(const std::vector<SalesLineReportRow*>& lines, const std::vector<double>& baseQuantities, double returned,
                           double cost)
{
    std::vector<double> weights;
    weights.reserve(baseQuantities.size());
    for (const double base : baseQuantities)
        weights.push_back(std::abs(base));
    const std::vector<LineShare> returns = splitByBaseQuantity(weights, 0.0, returned);
    const std::vector<LineShare> costs = splitByBaseQuantity(weights, 0.0, cost);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        SalesLineReportRow& row = *lines[k];
        row.returned = returns[k].amount;
        row.cost = costs[k].amount;
        row.netSales -= row.returned;
        row.profit = row.netSales - row.cost;
    }
}

SalesDatePageStart salesInvoiceDatePageStart(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                             const ReportSqlFilter& figures, qint64 offset, bool newestFirst)
{
    if (values.paymentStatus)
        return {std::nullopt, offset};
    return salesDatePageStart(
        values, offset, newestFirst,
        [&](const QString& buckets, const SqlArgs& args) {
            ReportSqlFilter kept;
            kept.eq(QStringLiteral("k.tenant_id"), tenantId);
            kept.add(buckets, args);
            // The walk-ins and the sales without a seller are kept under "".
            if (values.customerId)
                kept.add(QStringLiteral("k.customer_id = ?"),
                         {SqlValue(*values.customerId == QStringLiteral("__walkin__") ? QString() : *values.customerId)});
            kept.eq(QStringLiteral("k.seller_id"), values.salespersonId);
            std::vector<SalesBucketCount> counts;
            for (const auto& row : db.customSelect(QStringLiteral("SELECT k.span, k.bucket, total(k.invoices) FROM sales_customer_totals k ")
                                                       + kept.where() + QStringLiteral(" GROUP BY k.span, k.bucket"),
                                                   kept.variables())
                                      .rows)
                counts.push_back({int(row[0].toInt()), row[1].toInt(), static_cast<qint64>(std::llround(row[2].toReal()))});
            return counts;
        },
        [&](qint64 first, qint64 last) {
            ReportSqlFilter part = figures;
            part.add(QStringLiteral("f.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
            return db.customSelect(QStringLiteral("SELECT count(*) FROM sales_invoice_figures f ") + part.where(), part.variables())
                .scalar()
                .toInt();
        });
}

SalesInvoiceTotals loadSalesInvoiceTotalsFromFigures(AppDatabase& db, const ReportSqlFilter& filter)
{
    const auto row = db.customSelect(QStringLiteral("SELECT count(*), total(f.total), total(f.paid), total(f.due), total(f.net), "
                                                    "total(f.cost) FROM sales_invoice_figures f ")
                                         + filter.where(),
                                     filter.variables())
                         .rows.front();
    SalesInvoiceTotals totals;
    totals.invoices = row[0].toInt();
    totals.total = row[1].toReal();
    totals.paid = row[2].toReal();
    totals.due = row[3].toReal();
    totals.net = row[4].toReal();
    totals.cost = row[5].toReal();
    return totals;
}
