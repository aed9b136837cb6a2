#include "database/sales_line_kept_totals.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/trigger_kept_table.h"

#include <algorithm>
#include <string_view>

namespace {

const TriggerKeptTable& figuresDefinition();

// The statements below are fixed text: only this file's names and expressions are put in.

const QString kCostTypes = kSalesCostMovementTypes;

// The keys of the lines tab's orders each invoice keeps the bounds of, by their names.
const QStringList kBoundedKeys{QStringLiteral("profit"),   QStringLiteral("name"),     QStringLiteral("quantity"), QStringLiteral("price"),
                               QStringLiteral("discount"), QStringLiteral("returned"), QStringLiteral("net"),      QStringLiteral("batches")};

// The bounds of the lines of the invoices that meet a condition on their figures row (as the
// tab reads each line i of invoice s with its kept product figures lp): the highest and lowest
// of each key, none while it has no such line.
QString boundsWhere(const QString& condition)
{
    QStringList columns, bounds;
    for (const QString& key : kBoundedKeys) {
        columns << QStringLiteral("line_top_") + key << QStringLiteral("line_low_") + key;
        bounds << QStringLiteral("max(%1), min(%1)").arg(salesLineKeySql(key));
    }
    return QStringLiteral("UPDATE sales_invoice_figures SET (%1) = (SELECT %2 FROM sales_invoices s JOIN sales_invoice_items i "
                          "ON i.invoice_id = s.id JOIN sales_line_pairs lp ON lp.invoice_id = s.id AND lp.product_id = i.product_id "
                          "WHERE s.id = sales_invoice_figures.invoice_id AND s.payment_status <> 'cancelled') WHERE %3;")
        .arg(columns.join(QStringLiteral(", ")), bounds.join(QStringLiteral(", ")), condition);
}

// The bounds of one invoice widened by the lines of a product whose kept figures were just
// added (NEW): the bounds before left those lines out, as a line counts only with its product's
// figures, so the highest and lowest of all are those of the two. One product's lines are read
// instead of the whole invoice's at each of its products.
QString boundsWidenedByNewPair()
{
    QStringList columns, bounds, widened;
    for (const QString& key : kBoundedKeys) {
        for (const char* side : {"top", "low"}) {
            const QString column = QStringLiteral("line_%1_%2").arg(QLatin1StringView(side), key);
            const QString pick = std::string_view(side) == "top" ? QStringLiteral("max") : QStringLiteral("min");
            columns << column;
            bounds << QStringLiteral("%1(%2) AS %3").arg(pick, salesLineKeySql(key), column);
            widened << QStringLiteral("%1(coalesce(sales_invoice_figures.%2, n.%2), coalesce(n.%2, sales_invoice_figures.%2))")
                           .arg(pick, column);
        }
    }
    return QStringLiteral("UPDATE sales_invoice_figures SET (%1) = (SELECT %2 FROM (SELECT %3 FROM sales_invoices s JOIN "
                          "sales_invoice_items i ON i.invoice_id = s.id JOIN sales_line_pairs lp ON lp.invoice_id = s.id AND "
                          "lp.product_id = i.product_id WHERE s.id = NEW.invoice_id AND lp.product_id = NEW.product_id AND "
                          "s.payment_status <> 'cancelled') n) WHERE invoice_id = NEW.invoice_id;")
        .arg(columns.join(QStringLiteral(", ")), widened.join(QStringLiteral(", ")), bounds.join(QStringLiteral(", ")));
}

// Insert takes the new row, delete the old one, an update both; body gives the statements for a
// row name (NEW or OLD) and a sign.
template <typename Body>
void addTriggers(std::vector<KeptTrigger>& out, const QString& name, const QString& table, const QString& watched, Body body)
{
    out.push_back({name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, body(QStringLiteral("NEW"), 1)});
    out.push_back({name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, body(QStringLiteral("OLD"), -1)});
    out.push_back({name + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(watched, table),
                   body(QStringLiteral("OLD"), -1) + u' ' + body(QStringLiteral("NEW"), 1)});
}

// The products of invoices not cancelled that meet a condition on the invoice s and its lines i.
// The "+" keeps the engine on the invoice's few returns, not every return of the tenant (which
// made each sale's lines slower as the book grew).
QString pairsWhere(const QString& condition)
{
    const QString rate = QStringLiteral("coalesce(s.exchange_rate_at_invoice, 1)");
    return QStringLiteral(
               "INSERT INTO sales_line_pairs (invoice_id, product_id, tenant_id, invoice_date, warehouse_id, walk_in, lines, weight, net, "
               "returned, cost) SELECT s.id, coalesce(i.product_id, ''), s.tenant_id, s.invoice_date, coalesce(s.warehouse_id, ''), "
               "s.customer_id IS NULL, "
               "count(*), total(abs(i.quantity * coalesce(nullif(i.unit_factor, 0), 1))), total(i.quantity * i.unit_price * %1) - "
               "total(i.quantity * i.unit_price * i.discount_rate / 100.0 * %1), "
               "(SELECT total(%5) FROM sales_returns r JOIN sales_return_items ri "
               "ON ri.return_id = r.id WHERE r.original_invoice_id = s.id AND +r.tenant_id = s.tenant_id AND r.status != 'cancelled' "
               "AND ri.product_id = i.product_id), "
               "(SELECT total(-m.qty_delta * m.unit_cost) FROM stock_movements m WHERE m.reference_id = s.id AND "
               "m.tenant_id = s.tenant_id AND m.reference_type = 'sales_invoice' AND m.movement_type IN %2 AND "
               "m.product_id = i.product_id) + (SELECT total(%4) FROM sales_returns r WHERE r.original_invoice_id = s.id AND "
               "+r.tenant_id = s.tenant_id AND r.status != 'cancelled') FROM sales_invoices s JOIN sales_invoice_items i ON i.invoice_id = s.id "
               "WHERE s.payment_status <> 'cancelled' AND %3 GROUP BY s.id, coalesce(i.product_id, '');")
        .arg(rate, kCostTypes, condition, salesReturnMovementCostSql(QStringLiteral("r"), QStringLiteral("i.product_id")),
             salesReturnLineAmountSql(QStringLiteral("ri"), QStringLiteral("r")));
}

// Works one product of an invoice out again (either may be an expression of the trigger's row).
QString pairAgain(const QString& invoice, const QString& product)
{
    return QStringLiteral("DELETE FROM sales_line_pairs WHERE invoice_id = %1 AND product_id = coalesce(%2, ''); ").arg(invoice, product)
        + pairsWhere(QStringLiteral("s.id = %1 AND coalesce(i.product_id, '') = coalesce(%2, '')").arg(invoice, product));
}

// Works every product of an invoice out again (when the condition holds).
QString invoicePairsAgain(const QString& invoice, const QString& when = QString())
{
    const QString also = when.isEmpty() ? QString() : QStringLiteral(" AND ") + when;
    return QStringLiteral("DELETE FROM sales_line_pairs WHERE invoice_id = %1%2; ").arg(invoice, also)
        + pairsWhere(QStringLiteral("s.id = %1%2").arg(invoice, also));
}

// The figures of the invoices s that meet a condition; with the line bounds of the invoice
// named by linesOf, when given, in the same write.
QString figuresWhere(const QString& condition, const QString& linesOf = QString())
{
    const QString rate = QStringLiteral("coalesce(s.exchange_rate_at_invoice, 1)");
    QString boundColumns, boundValues, boundSets, boundSource;
    if (!linesOf.isEmpty()) {
        QStringList columns, keys, bounds, sets;
        for (const QString& key : kBoundedKeys) {
            keys << QStringLiteral("%1 AS k_%2").arg(salesLineKeySql(key), key);
            for (const char* side : {"top", "low"}) {
                const QString column = QStringLiteral("line_%1_%2").arg(QLatin1StringView(side), key);
                columns << column;
                bounds << QStringLiteral("%1(k_%2) AS %3")
                              .arg(std::string_view(side) == "top" ? QStringLiteral("max") : QStringLiteral("min"), key, column);
                sets << QStringLiteral("%1 = excluded.%1").arg(column);
            }
        }
        boundColumns = QStringLiteral(", ") + columns.join(QStringLiteral(", "));
        boundValues = QStringLiteral(", b.") + columns.join(QStringLiteral(", b."));
        boundSets = QStringLiteral(", ") + sets.join(QStringLiteral(", "));
        // Each line's keys are worked out once for both its bounds (the limit keeps the lines'
        // select from being folded into the bounds').
        boundSource = QStringLiteral(", (SELECT %1 FROM (SELECT %2 FROM sales_invoices s JOIN sales_invoice_items i ON i.invoice_id = s.id "
                                     "JOIN sales_line_pairs lp ON lp.invoice_id = s.id AND lp.product_id = i.product_id WHERE s.id = %3 "
                                     "AND s.payment_status <> 'cancelled' LIMIT -1)) b")
                          .arg(bounds.join(QStringLiteral(", ")), keys.join(QStringLiteral(", ")), linesOf);
    }
    return QStringLiteral(
               "INSERT INTO sales_invoice_figures (invoice_id, tenant_id, invoice_date, payment_status, customer_id, "
               "sold_by_user_id, invoice_number, total, "
               "paid, due, net, cost%4) SELECT s.id, s.tenant_id, s.invoice_date, s.payment_status, s.customer_id, s.sold_by_user_id, "
               "s.invoice_number, "
               "s.total * %1, s.amount_paid * %1, max(s.total - s.amount_paid, 0) * %1, CASE WHEN s.payment_status = 'cancelled' "
               "THEN 0.0 ELSE (s.subtotal - s.discount_amount) * %1 END, CASE WHEN s.payment_status = 'cancelled' THEN 0.0 ELSE "
               "(SELECT total(-m.qty_delta * m.unit_cost) FROM stock_movements m WHERE m.reference_id = s.id AND "
               "m.tenant_id = s.tenant_id AND m.reference_type = 'sales_invoice' AND m.movement_type IN %2) + "
               "(SELECT total(x.qty * x.cost * %1) FROM sale_additional_services x WHERE x.sale_invoice_id = s.id) END%5 "
               "FROM sales_invoices s%6 WHERE %3 ON CONFLICT (invoice_id) DO UPDATE SET tenant_id = excluded.tenant_id, "
               "invoice_date = excluded.invoice_date, payment_status = excluded.payment_status, customer_id = excluded.customer_id, "
               "sold_by_user_id = excluded.sold_by_user_id, invoice_number = excluded.invoice_number, total = excluded.total, paid = excluded.paid, due = excluded.due, "
               "net = excluded.net, cost = excluded.cost%7;")
        .arg(rate, kCostTypes, condition, boundColumns, boundValues, boundSource, boundSets);
}

// One invoice's figures worked out again, in place (an index entry moves only when its columns
// change); with its line bounds when the invoice row itself changed, as its lines' figures may
// have been worked out before its figures row was made. Only when the condition holds, if given.
QString figuresAgain(const QString& invoice, bool bounds, const QString& when = QString())
{
    const QString also = when.isEmpty() ? QString() : QStringLiteral(" AND ") + when;
    return QStringLiteral("DELETE FROM sales_invoice_figures WHERE invoice_id = %1 AND NOT EXISTS (SELECT 1 FROM sales_invoices "
                          "WHERE id = %1)%2; ")
               .arg(invoice, also)
        + figuresWhere(QStringLiteral("s.id = ") + invoice + also, bounds ? invoice : QString());
}



// The invoice's columns its products' figures are made of.
const QString kPairInvoiceColumns
    = QStringLiteral("id, tenant_id, invoice_date, warehouse_id, customer_id, payment_status, exchange_rate_at_invoice");

// Whether an update changed any of the columns.
QString changedOf(const QString& columns)
{
    QStringList changes;
    for (const QString& column : columns.split(QStringLiteral(", ")))
        changes << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(column);
    return u'(' + changes.join(QStringLiteral(" OR ")) + u')';
}

std::vector<KeptTrigger> pairTriggers()
{
    const QString prefix = QStringLiteral("sales_line_pairs_");
    std::vector<KeptTrigger> out;
    // An invoice row works out its products and then its own figures with their line bounds,
    // in one write of its figures row: a sale writes the row after its lines, so the bounds are
    // taken once from all its products instead of widened at each. Deleted, its figures go first,
    // so its products leave no bounds to be taken again.
    const QString invoiceColumns = kPairInvoiceColumns
        + QStringLiteral(", sold_by_user_id, invoice_number, total, amount_paid, subtotal, discount_amount");
    out.push_back({prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"),
                   invoicePairsAgain(QStringLiteral("NEW.id")) + u' ' + figuresAgain(QStringLiteral("NEW.id"), true)});
    out.push_back({prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"),
                   figuresAgain(QStringLiteral("OLD.id"), true) + u' ' + invoicePairsAgain(QStringLiteral("OLD.id"))});
    // The old id's work is that of the new one unless the id changed.
    const QString moved = QStringLiteral("OLD.id IS NOT NEW.id");
    out.push_back({prefix + QStringLiteral("invoice_update"), QStringLiteral("AFTER UPDATE OF %1 ON sales_invoices").arg(invoiceColumns),
                   figuresAgain(QStringLiteral("OLD.id"), true, moved) + u' ' + invoicePairsAgain(QStringLiteral("OLD.id"), moved) + u' '
                       + invoicePairsAgain(QStringLiteral("NEW.id"), changedOf(kPairInvoiceColumns)) + u' '
                       + figuresAgain(QStringLiteral("NEW.id"), true)});
    addTriggers(out, prefix + QStringLiteral("line"), QStringLiteral("sales_invoice_items"),
                QStringLiteral("invoice_id, product_id, quantity, unit_price, unit_factor, discount_rate"), [](const QString& row, int) {
                    return pairAgain(row + QStringLiteral(".invoice_id"), row + QStringLiteral(".product_id"));
                });
    addTriggers(out, prefix + QStringLiteral("return"), QStringLiteral("sales_returns"),
                QStringLiteral("id, tenant_id, original_invoice_id, status, exchange_rate_at_return"),
                [](const QString& row, int) { return invoicePairsAgain(row + QStringLiteral(".original_invoice_id")); });
    addTriggers(out, prefix + QStringLiteral("return_line"), QStringLiteral("sales_return_items"),
                QStringLiteral("return_id, product_id, line_total, tax_amount, item_type"), [](const QString& row, int) {
                    return pairAgain(QStringLiteral("(SELECT r.original_invoice_id FROM sales_returns r WHERE r.id = %1.return_id)").arg(row),
                                     row + QStringLiteral(".product_id"));
                });
    addTriggers(out, prefix + QStringLiteral("movement"), QStringLiteral("stock_movements"),
                QStringLiteral("tenant_id, product_id, qty_delta, unit_cost, movement_type, reference_type, reference_id"),
                [](const QString& row, int) {
                    // A return's movements belong to the invoice it returns.
                    return pairAgain(row + QStringLiteral(".reference_id"), row + QStringLiteral(".product_id")) + u' '
                        + pairAgain(QStringLiteral("(SELECT r.original_invoice_id FROM sales_returns r WHERE r.id = %1.reference_id AND "
                                                   "%1.reference_type = 'sales_return')")
                                        .arg(row),
                                    row + QStringLiteral(".product_id"));
                });
    return out;
}

const QString kPairsCreate = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS sales_line_pairs (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, tenant_id TEXT, "
    "invoice_date INTEGER, warehouse_id TEXT NOT NULL, walk_in INTEGER NOT NULL, lines INTEGER NOT NULL, weight REAL NOT NULL, net REAL NOT NULL, "
    "returned REAL NOT NULL, cost REAL NOT NULL, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID");

// A table of the form before the walk-ins were told apart is made again; its triggers go with it.
void dropWithoutWalkIns(AppDatabase& db, const QString& table)
{
    const SqlResult columns = db.customSelect(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {SqlValue(table)});
    if (columns.rows.empty()
        || std::any_of(columns.rows.begin(), columns.rows.end(), [](const auto& row) { return row[0].toText() == QStringLiteral("walk_in"); }))
        return;
    db.executor().execute(QStringLiteral("DROP TABLE ") + table);
}

// The UTC day, or the block of 32 days (floor(day / 32), also before 1970), of a date column.
QString bucketOf(int span, const QString& column)
{
    const QString day = keptUtcDay(column);
    return span == 1 ? day : QStringLiteral("((%1 - (%1 < 0) * 31) / 32)").arg(day);
}

const QString kTotalsColumns =
    QStringLiteral("INSERT INTO sales_line_totals (tenant_id, span, bucket, product_id, warehouse_id, walk_in, lines, net, returned, cost) ");

// An emptied bucket is set to exactly zero, so no rounding residue stays behind.
const QString kTotalsMerge = QStringLiteral(
    " ON CONFLICT (tenant_id, span, bucket, product_id, warehouse_id, walk_in) DO UPDATE SET "
    "net = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE net + excluded.net END, "
    "returned = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE returned + excluded.returned END, "
    "cost = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE cost + excluded.cost END, "
    "lines = lines + excluded.lines;");

// The totals take each product of an invoice row of the table above with a sign.
QString totalsRow(const QString& row, int sign)
{
    QString out;
    for (const int span : {1, 32})
        out += kTotalsColumns
            + QStringLiteral("SELECT %1.tenant_id, %2, %3, %1.product_id, %1.warehouse_id, %1.walk_in, %4 * %1.lines, %4 * %1.net, %4 * %1.returned, "
                             "%4 * %1.cost WHERE %1.tenant_id IS NOT NULL")
                  .arg(row, QString::number(span), bucketOf(span, row + QStringLiteral(".invoice_date")), QString::number(sign))
            + kTotalsMerge + u' ';
    return out.trimmed();
}

void recountTotals(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM sales_line_totals"));
    for (const int span : {1, 32})
        db.executor().execute(kTotalsColumns
                              + QStringLiteral("SELECT tenant_id, %1, %2, product_id, warehouse_id, walk_in, sum(lines), total(net), total(returned), "
                                               "total(cost) FROM sales_line_pairs WHERE tenant_id IS NOT NULL GROUP BY 1, 3, 4, 5, 6")
                                    .arg(QString::number(span), bucketOf(span, QStringLiteral("invoice_date"))));
}

const TriggerKeptTable& totalsDefinition()
{
    static const TriggerKeptTable table{
        kSalesLineTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_line_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, "
                       "product_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, walk_in INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                       "net REAL NOT NULL DEFAULT 0.0, returned REAL NOT NULL DEFAULT 0.0, cost REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, span, bucket, product_id, warehouse_id, walk_in))"),
        [] {
            std::vector<KeptTrigger> out;
            addTriggers(out, QStringLiteral("sales_line_totals_pair"), QStringLiteral("sales_line_pairs"),
                        QStringLiteral("tenant_id, invoice_date, warehouse_id, walk_in, product_id, lines, net, returned, cost"), totalsRow);
            return out;
        }(),
        recountTotals,
        QStringLiteral("the sales line totals were incomplete and were taken again"),
        {},
        [](AppDatabase& db) { dropWithoutWalkIns(db, kSalesLineTotalsTable); }};
    return table;
}

void recountPairs(AppDatabase& db)
{
    // The totals and the invoices' line bounds are taken again from the new figures once these
    // are in, not row by row.
    dropKeptTriggers(db, totalsDefinition());
    dropKeptTriggers(db, figuresDefinition());
    db.executor().execute(QStringLiteral("DELETE FROM sales_line_pairs"));
    db.executor().execute(pairsWhere(QStringLiteral("1")));
}

const TriggerKeptTable& pairsDefinition()
{
    static const TriggerKeptTable table{kSalesLinePairsTable, kPairsCreate, pairTriggers(), recountPairs,
                                        QStringLiteral("the sales line figures were incomplete and were taken again"), {},
                                        [](AppDatabase& db) { dropWithoutWalkIns(db, kSalesLinePairsTable); },
                                        // The invoice rows' triggers before they kept the invoices' figures too, which
                                        // the figures' own triggers kept then by the same rule.
                                        {QStringLiteral("21bfeefc8953b94f"), QStringLiteral("204ee16bc725ead4"),
                                         QStringLiteral("4789b39ef3a2b54e")}};
    // No mark of the texts that read every return of the tenant: those left the returned goods'
    // cost in the pairs, so a file of before counts its pairs again.
    return table;
}

// The goods of each product the returns of an invoice moved that is on no line of it (handed
// out in an exchange, or such goods brought back later), for the invoices s and products that
// meet a condition: what went out less what came back, its amount before tax as the revenue
// takes it, its stock's cost and its batches. Each return's goods of a product are summed
// first, so that its movements' cost is taken once.
QString offLineGoodsWhere(const QString& condition)
{
    return QStringLiteral(
               "INSERT INTO sales_off_line_goods (invoice_id, product_id, tenant_id, invoice_date, warehouse_id, customer_id, quantity, "
               "amount, cost, batches) SELECT x.invoice_id, x.product_id, s.tenant_id, s.invoice_date, s.warehouse_id, s.customer_id, "
               "total(x.quantity), total(x.amount), total(x.cost), "
               "(SELECT GROUP_CONCAT(DISTINCT m.batch_number) FROM sales_returns r CROSS JOIN stock_movements m INDEXED BY "
               "idx_stock_movements_reference ON m.reference_id = r.id AND m.reference_type = 'sales_return' AND m.product_id = "
               "x.product_id WHERE r.original_invoice_id = x.invoice_id AND r.status != 'cancelled' AND m.batch_number IS NOT NULL) "
               "FROM (SELECT s.id AS invoice_id, ri.product_id AS product_id, total(CASE WHEN ri.item_type = 'exchange' THEN 1 ELSE -1 "
               "END * ri.quantity * coalesce(nullif(ri.unit_factor, 0), 1)) AS quantity, -total(%1) AS amount, %2 AS cost "
               "FROM sales_invoices s CROSS JOIN sales_returns r ON r.original_invoice_id = s.id CROSS JOIN sales_return_items ri ON "
               "ri.return_id = r.id WHERE +r.tenant_id = s.tenant_id AND r.status != 'cancelled' AND s.payment_status <> 'cancelled' "
               "AND ri.product_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM sales_invoice_items i WHERE i.invoice_id = s.id AND "
               "i.product_id = ri.product_id) AND %3 GROUP BY r.id, ri.product_id) x JOIN sales_invoices s ON s.id = x.invoice_id "
               "GROUP BY x.invoice_id, x.product_id;")
        .arg(salesReturnLineAmountSql(QStringLiteral("ri"), QStringLiteral("r")),
             // Along the return's own movements, not every movement of the product.
             salesReturnMovementCostSql(QStringLiteral("r"), QStringLiteral("ri.product_id"),
                                        QStringLiteral("INDEXED BY idx_stock_movements_reference")),
             condition);
}

// One product of an invoice, or every product of it (product empty), worked out again.
QString offLineGoodsAgain(const QString& invoice, const QString& product = QString())
{
    if (product.isEmpty())
        return QStringLiteral("DELETE FROM sales_off_line_goods WHERE invoice_id = %1; ").arg(invoice)
            + offLineGoodsWhere(QStringLiteral("s.id = %1").arg(invoice));
    return QStringLiteral("DELETE FROM sales_off_line_goods WHERE invoice_id = %1 AND product_id = %2; ").arg(invoice, product)
        + offLineGoodsWhere(QStringLiteral("s.id = %1 AND ri.product_id = %2").arg(invoice, product));
}

// The invoice a return (its id an expression of the trigger's row) returns.
QString returnedInvoiceOf(const QString& returnId)
{
    return QStringLiteral("(SELECT r.original_invoice_id FROM sales_returns r WHERE r.id = %1)").arg(returnId);
}

std::vector<KeptTrigger> offLineGoodsTriggers()
{
    const QString prefix = QStringLiteral("sales_off_line_goods_");
    std::vector<KeptTrigger> out;
    // A sale's own writes cost two look-ups each and write nothing: its invoice has no returns
    // yet. A payment changes the status without cancelling and works nothing out.
    addTriggers(out, prefix + QStringLiteral("invoice"), QStringLiteral("sales_invoices"),
                QStringLiteral("id, tenant_id, invoice_date, warehouse_id, customer_id, payment_status"),
                [](const QString& row, int) { return offLineGoodsAgain(row + QStringLiteral(".id")); });
    out.back().when = QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT "
                                     "NEW.invoice_date OR OLD.warehouse_id IS NOT NEW.warehouse_id OR OLD.customer_id IS NOT "
                                     "NEW.customer_id OR (OLD.payment_status = 'cancelled') IS NOT (NEW.payment_status = 'cancelled')");
    // A line of the product takes its goods off the list; the last one gone brings them back.
    addTriggers(out, prefix + QStringLiteral("line"), QStringLiteral("sales_invoice_items"), QStringLiteral("invoice_id, product_id"),
                [](const QString& row, int) {
                    return offLineGoodsAgain(row + QStringLiteral(".invoice_id"), row + QStringLiteral(".product_id"));
                });
    addTriggers(out, prefix + QStringLiteral("return"), QStringLiteral("sales_returns"),
                QStringLiteral("id, tenant_id, original_invoice_id, status, exchange_rate_at_return"),
                [](const QString& row, int) { return offLineGoodsAgain(row + QStringLiteral(".original_invoice_id")); });
    addTriggers(out, prefix + QStringLiteral("return_line"), QStringLiteral("sales_return_items"),
                QStringLiteral("return_id, product_id, quantity, unit_factor, line_total, tax_amount, item_type"),
                [](const QString& row, int) {
                    return offLineGoodsAgain(returnedInvoiceOf(row + QStringLiteral(".return_id")), row + QStringLiteral(".product_id"));
                });
    // Only a return's movements count here.
    for (const char* event : {"insert", "delete"}) {
        const QString row = QLatin1StringView(event) == QLatin1StringView("insert") ? QStringLiteral("NEW") : QStringLiteral("OLD");
        out.push_back({prefix + QStringLiteral("movement_") + QLatin1String(event),
                       QStringLiteral("AFTER %1 ON stock_movements").arg(QString::fromLatin1(event).toUpper()),
                       offLineGoodsAgain(returnedInvoiceOf(row + QStringLiteral(".reference_id")), row + QStringLiteral(".product_id")),
                       row + QStringLiteral(".reference_type = 'sales_return'")});
    }
    out.push_back({prefix + QStringLiteral("movement_update"),
                   QStringLiteral("AFTER UPDATE OF tenant_id, product_id, qty_delta, unit_cost, movement_type, reference_type, "
                                  "reference_id, batch_number ON stock_movements"),
                   offLineGoodsAgain(returnedInvoiceOf(QStringLiteral("OLD.reference_id")), QStringLiteral("OLD.product_id")) + u' '
                       + offLineGoodsAgain(returnedInvoiceOf(QStringLiteral("NEW.reference_id")), QStringLiteral("NEW.product_id")),
                   QStringLiteral("OLD.reference_type = 'sales_return' OR NEW.reference_type = 'sales_return'")});
    return out;
}

const TriggerKeptTable& offLineGoodsDefinition()
{
    static const TriggerKeptTable table{
        kSalesOffLineGoodsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_off_line_goods (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, tenant_id TEXT, "
                       "invoice_date INTEGER, warehouse_id TEXT, customer_id TEXT, quantity REAL NOT NULL, amount REAL NOT NULL, "
                       "cost REAL NOT NULL, batches TEXT, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID"),
        offLineGoodsTriggers(),
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM sales_off_line_goods"));
            db.executor().execute(offLineGoodsWhere(QStringLiteral("1")));
        },
        QStringLiteral("the goods of sales returns on no line of their invoice were incomplete and were taken again"),
        // The lines tab counts and pages a period's goods from this index, the rest of a row
        // read for the rows of its page alone.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_off_line_goods_period ON sales_off_line_goods (tenant_id, invoice_date, "
                        "customer_id, warehouse_id, product_id, amount, cost)")}};
    return table;
}

// A table of a form before the lines' batch bounds is made again. The invoice rows' triggers of
// the figures go: the products' triggers on the invoices keep the figures now.
void dropEarlierFigures(AppDatabase& db)
{
    for (const char* event : {"insert", "delete", "update"})
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS sales_invoice_figures_invoice_") + QLatin1String(event));
    const SqlResult columns = db.customSelect(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {SqlValue(kSalesInvoiceFiguresTable)});
    if (columns.rows.empty()
        || std::any_of(columns.rows.begin(), columns.rows.end(), [](const auto& row) { return row[0].toText() == QStringLiteral("line_top_batches"); }))
        return;
    dropKeptTriggers(db, figuresDefinition());
    db.executor().execute(QStringLiteral("DROP TABLE sales_invoice_figures"));
}

const TriggerKeptTable& figuresDefinition()
{
    static const TriggerKeptTable table{
        kSalesInvoiceFiguresTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_invoice_figures (invoice_id TEXT PRIMARY KEY NOT NULL, tenant_id TEXT, "
                       "invoice_date INTEGER, payment_status TEXT, customer_id TEXT, sold_by_user_id TEXT, total REAL, paid REAL, due REAL, "
                       "net REAL, cost REAL, line_top_profit REAL, line_low_profit REAL, line_top_name TEXT, line_low_name TEXT, "
                       "line_top_quantity REAL, line_low_quantity REAL, line_top_price REAL, line_low_price REAL, line_top_discount REAL, "
                       "line_low_discount REAL, line_top_returned REAL, line_low_returned REAL, line_top_net REAL, line_low_net REAL, "
                       "invoice_number TEXT, line_top_batches TEXT, line_low_batches TEXT)"),
        [] {
            const QString prefix = QStringLiteral("sales_invoice_figures_");
            std::vector<KeptTrigger> out;
            // The invoice row's own changes are followed with its products' (see the products' triggers).
            addTriggers(out, prefix + QStringLiteral("movement"), QStringLiteral("stock_movements"),
                        QStringLiteral("tenant_id, qty_delta, unit_cost, movement_type, reference_type, reference_id"),
                        [](const QString& row, int) { return figuresAgain(row + QStringLiteral(".reference_id"), false); });
            addTriggers(out, prefix + QStringLiteral("service"), QStringLiteral("sale_additional_services"),
                        QStringLiteral("sale_invoice_id, qty, cost"),
                        [](const QString& row, int) { return figuresAgain(row + QStringLiteral(".sale_invoice_id"), false); });
            // The line bounds follow the lines' kept figures, and the lines' names; a product's
            // new figures only widen them.
            out.push_back({prefix + QStringLiteral("pair_insert"), QStringLiteral("AFTER INSERT ON sales_line_pairs"),
                           boundsWidenedByNewPair()});
            out.push_back({prefix + QStringLiteral("pair_delete"), QStringLiteral("AFTER DELETE ON sales_line_pairs"),
                           boundsWhere(QStringLiteral("invoice_id = OLD.invoice_id"))});
            out.push_back({prefix + QStringLiteral("pair_update"),
                           QStringLiteral("AFTER UPDATE OF invoice_id, product_id, lines, weight, net, returned, cost ON sales_line_pairs"),
                           boundsWhere(QStringLiteral("invoice_id = OLD.invoice_id")) + u' '
                               + boundsWhere(QStringLiteral("invoice_id = NEW.invoice_id"))});
            out.push_back({prefix + QStringLiteral("line_name"), QStringLiteral("AFTER UPDATE OF name_en ON sales_invoice_items"),
                           boundsWhere(QStringLiteral("invoice_id = NEW.invoice_id"))});
            // A batch number changes no product figures, but it is part of the lines' batches (a
            // movement moved to another invoice works both out again through their figures).
            out.push_back({prefix + QStringLiteral("movement_batch"), QStringLiteral("AFTER UPDATE OF batch_number ON stock_movements"),
                           boundsWhere(QStringLiteral("invoice_id = NEW.reference_id"))});
            return out;
        }(),
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM sales_invoice_figures"));
            db.executor().execute(figuresWhere(QStringLiteral("1")));
            db.executor().execute(boundsWhere(QStringLiteral("1")));
        },
        QStringLiteral("the sales invoice figures were incomplete and were taken again"),
        // The invoice tab's pages and totals read a period in date order from the first index
        // alone; over the whole book its orders by cost, profit and margin walk the others.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_period ON sales_invoice_figures (tenant_id, invoice_date, "
                        "payment_status, customer_id, sold_by_user_id, net, cost, total, paid, due, invoice_id)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_cost ON sales_invoice_figures (tenant_id, "
                        "round(cost, 6), invoice_id)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_profit ON sales_invoice_figures (tenant_id, "
                        "round(net - cost, 6), invoice_id)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_margin ON sales_invoice_figures (tenant_id, "
                        "round(CASE WHEN abs(net) > 0.0001 THEN (net - cost) / net * 100.0 ELSE 0 END, 6), invoice_id)"),
         // The lines tab by profit walks the invoices by the bound of their lines in the order's
         // direction, the period and the walk-ins told from the index alone; its other bounded
         // orders read the period's part of the last index, which holds all their bounds (an
         // index of each would cost every sale a page or two more).
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_line_top_profit ON sales_invoice_figures (tenant_id, "
                        "line_top_profit, invoice_id, invoice_date, customer_id) WHERE line_top_profit IS NOT NULL"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_line_low_profit ON sales_invoice_figures (tenant_id, "
                        "line_low_profit, invoice_id, invoice_date, customer_id) WHERE line_low_profit IS NOT NULL"),
         // The lines tab by customer reads each customer's invoices in invoice id order.
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_customer ON sales_invoice_figures (tenant_id, "
                        "customer_id, invoice_id, invoice_date)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_sales_invoice_figures_line_bounds ON sales_invoice_figures (tenant_id, "
                        "invoice_date, customer_id, invoice_id, line_top_name, line_low_name, line_top_quantity, line_low_quantity, line_top_price, line_low_price, "
                        "line_top_discount, line_low_discount, line_top_returned, line_low_returned, line_top_net, line_low_net, "
                        "invoice_number, line_top_batches, line_low_batches)")},
        dropEarlierFigures};
    return table;
}

} // namespace

void ensureSalesLineKeptTotals(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, pairsDefinition(), rebuild);
    ensureTriggerKeptTable(db, totalsDefinition(), rebuild);
    ensureTriggerKeptTable(db, figuresDefinition(), rebuild);
    ensureTriggerKeptTable(db, offLineGoodsDefinition(), rebuild);
}

void dropSalesLineKeptTotalsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, pairsDefinition());
    dropKeptTriggers(db, totalsDefinition());
    dropKeptTriggers(db, figuresDefinition());
    dropKeptTriggers(db, offLineGoodsDefinition());
}

QString salesReturnMovementCostSql(const QString& returnAlias, const QString& productColumn, const QString& indexedBy)
{
    const QString product = productColumn.isEmpty() ? QString() : QStringLiteral(" AND m.product_id = ") + productColumn;
    const QString index = indexedBy.isEmpty() ? QString() : QStringLiteral(" ") + indexedBy;
    return QStringLiteral("(SELECT total(-m.qty_delta * m.unit_cost) FROM stock_movements m%4 WHERE m.reference_id = %1.id AND "
                          "m.reference_type = 'sales_return' AND m.tenant_id = %1.tenant_id AND m.movement_type IN %2%3)")
        .arg(returnAlias, kCostTypes, product, index);
}

QString salesReturnAmountSql(const QString& returnAlias)
{
    return QStringLiteral("((coalesce(%1.returned_subtotal, 0) - coalesce(%1.exchange_subtotal, 0)) * coalesce(%1.exchange_rate_at_return, 1))")
        .arg(returnAlias);
}

QString salesReturnTaxSql(const QString& returnAlias)
{
    return QStringLiteral("((coalesce(%1.returned_tax, 0) - coalesce(%1.exchange_tax, 0)) * coalesce(%1.exchange_rate_at_return, 1))")
        .arg(returnAlias);
}

QString salesReturnLineAmountSql(const QString& itemAlias, const QString& returnAlias)
{
    return QStringLiteral("(CASE WHEN %1.item_type = 'exchange' THEN -1 ELSE 1 END * (%1.line_total - coalesce(%1.tax_amount, 0)) * "
                          "coalesce(%2.exchange_rate_at_return, 1))")
        .arg(itemAlias, returnAlias);
}

QString salesLineShareSql(const QString& figure)
{
    return QStringLiteral("(CASE WHEN lp.weight > 0 THEN lp.%1 * abs(i.quantity * COALESCE(NULLIF(i.unit_factor, 0), 1)) / lp.weight "
                          "ELSE lp.%1 / lp.lines END)")
        .arg(figure);
}

QString salesLineNetSql()
{
    return QStringLiteral("(i.quantity * i.unit_price * %1 - i.quantity * i.unit_price * i.discount_rate / 100.0 * %1 - %2)")
        .arg(QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)"), salesLineShareSql(QStringLiteral("returned")));
}

QString salesLineKeySql(const QString& key)
{
    const QString rate = QStringLiteral("COALESCE(s.exchange_rate_at_invoice, 1)");
    if (key == u"profit")
        return QStringLiteral("round(%1 - %2, 6)").arg(salesLineNetSql(), salesLineShareSql(QStringLiteral("cost")));
    if (key == u"name")
        return QStringLiteral("i.name_en");
    if (key == u"quantity")
        return QStringLiteral("i.quantity");
    if (key == u"price")
        return QStringLiteral("i.unit_price * %1").arg(rate);
    if (key == u"discount")
        return QStringLiteral("i.quantity * i.unit_price * i.discount_rate / 100.0 * %1").arg(rate);
    if (key == u"batches")
        return QStringLiteral("COALESCE((SELECT GROUP_CONCAT(DISTINCT m.batch_number) FROM stock_movements m WHERE m.reference_type = "
                              "'sales_invoice' AND m.reference_id = s.id AND m.product_id = i.product_id AND m.batch_number IS NOT "
                              "NULL), '')");
    if (key == u"returned")
        return QStringLiteral("round(%1, 6)").arg(salesLineShareSql(QStringLiteral("returned")));
    return QStringLiteral("round(%1, 6)").arg(salesLineNetSql());
}
