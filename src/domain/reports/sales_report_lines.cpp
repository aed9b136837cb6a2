#include "domain/reports/sales_report_lines.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "domain/reports/line_share_split.h"
#include "domain/reports/report_sql_filter.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kInvoiceRate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");

// The conditions of the tab's lines on their invoice s and product p; the product chosen is
// tested on the column named. Cancelled invoices never count.
void lineConditions(ReportSqlFilter& filter, const QString& tenantId, const SalesReportFilter& values, const QString& productColumn)
{
    filter.eq(QStringLiteral("s.tenant_id"), tenantId);
    filter.dateRange(QStringLiteral("s.invoice_date"), values.from, values.to);
    filter.add(QStringLiteral("s.payment_status <> 'cancelled'"));
    filter.eq(productColumn, values.productId);
    filter.eq(QStringLiteral("p.category_id"), values.categoryId);
    filter.eq(QStringLiteral("p.brand_id"), values.brandId);
    filter.eq(QStringLiteral("s.warehouse_id"), values.warehouseId);
    filter.eqCustomer(QStringLiteral("s.customer_id"), values.customerId);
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

// Runs the statement once per chunk of ids, "%1" standing for the chunk's placeholders, after
// the leading values: a few hundred ids a statement keep within what the engine binds.
template <typename Row>
void forChunks(AppDatabase& db, const QString& sql, const SqlArgs& leading, const QList<SqlValue>& ids, Row&& row)
{
    constexpr qsizetype kChunk = 400;
    for (qsizetype start = 0; start < ids.size(); start += kChunk) {
        SqlArgs args = leading;
        QStringList marks;
        for (qsizetype i = start; i < std::min(ids.size(), start + kChunk); ++i) {
            args.push_back(ids[i]);
            marks << QStringLiteral("?");
        }
        for (const auto& values : db.customSelect(sql.arg(marks.join(QLatin1Char(','))), args).rows)
            row(values);
    }
}

QString pairKey(const QString& invoice, const QString& product)
{
    return invoice + QLatin1Char('|') + product;
}

} // namespace

SalesLineTotals loadSalesLineTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values)
{
    LineSums sums;
    if (values.customerId) {
        // One customer's invoices are found by their own index; the kept days know no customer.
        ReportSqlFilter filter;
        lineConditions(filter, tenantId, values, QStringLiteral("lp.product_id"));
        addInvoicePairs(db, filter, sums);
    } else {
        std::optional<qint64> from, to;
        if (values.from)
            from = values.from->toSecsSinceEpoch();
        if (values.to)
            to = QDateTime(values.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        const SalesKeptParts parts = salesKeptPartsWithin(from, to);
        if (!parts.blocks.empty() || !parts.days.empty()) {
            QStringList any;
            SqlArgs bucketArgs;
            const auto addRange = [&](int span, const std::pair<qint64, qint64>& range) {
                any << QStringLiteral("(k.span = %1 AND k.bucket BETWEEN ? AND ?)").arg(span);
                bucketArgs.push_back(SqlValue(range.first));
                bucketArgs.push_back(SqlValue(range.second));
            };
            for (const auto& range : parts.blocks)
                addRange(32, range);
            for (const auto& range : parts.days)
                addRange(1, range);
            ReportSqlFilter kept;
            kept.eq(QStringLiteral("k.tenant_id"), tenantId);
            kept.add(QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')'), bucketArgs);
            kept.eq(QStringLiteral("k.product_id"), values.productId);
            kept.eq(QStringLiteral("p.category_id"), values.categoryId);
            kept.eq(QStringLiteral("p.brand_id"), values.brandId);
            kept.eq(QStringLiteral("k.warehouse_id"), values.warehouseId);
            sums.add(db.customSelect(QStringLiteral("SELECT total(k.lines), total(k.net), total(k.returned), total(k.cost) FROM "
                                                    "sales_line_totals k JOIN products p ON p.id = k.product_id ")
                                         + kept.where(),
                                     kept.variables())
                         .rows.front());
        }
        for (const auto& [first, last] : parts.seconds) {
            SalesReportFilter edge = values;
            edge.from.reset();
            edge.to.reset();
            ReportSqlFilter filter;
            lineConditions(filter, tenantId, edge, QStringLiteral("lp.product_id"));
            filter.add(QStringLiteral("s.invoice_date BETWEEN ? AND ?"), {SqlValue(first), SqlValue(last)});
            addInvoicePairs(db, filter, sums);
        }
    }
    SalesLineTotals totals;
    totals.lines = static_cast<qint64>(std::llround(sums.lines));
    totals.net = sums.net - sums.returned;
    totals.profit = totals.net - sums.cost;
    return totals;
}

std::vector<SalesLineReportRow> loadSalesLinePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& values,
                                                  const QString& walkInLabel, const SalesLinePageRequest& request)
{
    ReportSqlFilter filter;
    lineConditions(filter, tenantId, values, QStringLiteral("i.product_id"));
    // A line's part of its product's returns (or cost) on the invoice, as the whole list shares
    // them: by base quantity, equally when no line weighs anything. Rounded so that the last
    // line's remainder does not reorder lines of the same figure.
    const auto share = [](const char* of) {
        return QStringLiteral("(CASE WHEN lp.weight > 0 THEN lp.%1 * abs(i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)) / lp.weight "
                              "ELSE lp.%1 / lp.lines END)")
            .arg(QLatin1String(of));
    };
    const QString net = QStringLiteral("(i.quantity * i.unit_price * %1 - i.quantity * i.unit_price * i.discount_rate / 100.0 * %1 - %2)")
                            .arg(kInvoiceRate, share("returned"));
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
    case SalesLineSort::Product: key = QStringLiteral("i.name_en"); break;
    case SalesLineSort::Category:
        key = QStringLiteral("COALESCE(c.name_en, '—')");
        joins = QStringLiteral("LEFT JOIN categories c ON c.id = p.category_id ");
        break;
    case SalesLineSort::Batches:
        key = QStringLiteral("COALESCE((SELECT GROUP_CONCAT(DISTINCT m.batch_number) FROM stock_movements m WHERE m.reference_type = "
                             "'sales_invoice' AND m.reference_id = s.id AND m.product_id = i.product_id AND m.batch_number IS NOT NULL), '')");
        break;
    case SalesLineSort::Quantity: key = QStringLiteral("i.quantity"); break;
    case SalesLineSort::Price: key = QStringLiteral("i.unit_price * %1").arg(kInvoiceRate); break;
    case SalesLineSort::Discount: key = QStringLiteral("i.quantity * i.unit_price * i.discount_rate / 100.0 * %1").arg(kInvoiceRate); break;
    case SalesLineSort::Returned:
        key = QStringLiteral("round(%1, 6)").arg(share("returned"));
        joins = pairs;
        break;
    case SalesLineSort::Net:
        key = QStringLiteral("round(%1, 6)").arg(net);
        joins = pairs;
        break;
    case SalesLineSort::Profit:
        key = QStringLiteral("round(%1 - %2, 6)").arg(net, share("cost"));
        joins = pairs;
        break;
    }
    const QString direction = request.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // The tenant (the same for every line) leads the date orders, so that the engine walks the
    // invoices' date index rather than sorting the whole period.
    const QString order = key.isEmpty() ? QStringLiteral("s.tenant_id DESC, s.invoice_date DESC, s.id ASC, i.rowid ASC")
                                        : key + direction + QStringLiteral(", s.id") + direction + QStringLiteral(", i.rowid") + direction;
    SqlArgs args = filter.variables();
    if (byName)
        args.push_back(SqlValue(walkInLabel));
    args.push_back(SqlValue(qint64(request.limit)));
    args.push_back(SqlValue(qint64(request.offset)));
    // The page's lines are chosen first, reading only what the order needs.
    QList<SqlValue> chosen;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT i.rowid FROM sales_invoices s CROSS JOIN sales_invoice_items i ON "
                                                          "i.invoice_id = s.id JOIN products p ON p.id = i.product_id ")
                                               + joins + filter.where() + QStringLiteral(" ORDER BY ") + order
                                               + QStringLiteral(" LIMIT ? OFFSET ?"),
                                           args)
                              .rows)
        chosen.append(row[0]);
    if (chosen.isEmpty())
        return {};

    QHash<qint64, SalesLineReportRow> byLine;
    QList<SqlValue> invoiceIds;
    QSet<QString> pageInvoices, pagePairs;
    forChunks(db,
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
    forChunks(db,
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
    forChunks(db, QStringLiteral("SELECT invoice_id, product_id, returned, cost FROM sales_line_pairs WHERE invoice_id IN (%1)"), {},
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
