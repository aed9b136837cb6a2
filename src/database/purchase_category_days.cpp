/*
 * Builds the SQL that keeps purchase invoices summed per tenant, product category and day, in two
 * tables that depend on each other. Supplier rows hold the invoices and base-currency amounts of
 * one supplier and warehouse, and day rows add them up for each warehouse and for all warehouses
 * together, with a count of distinct suppliers. Triggers on invoice lines and invoices move one
 * invoice at a time through membership(), while triggers on products move many at once through
 * productMoves(), which counts the touched days again. The supplier count is worked out from the
 * supplier rows, so the order in which the two tables are written matters. The full rebuild fills
 * the supplier rows from the invoices and then derives the day rows from them.
 */
#include "database/purchase_category_days.h"

#include "database/app_database.h"
#include "database/purchase_kept_sql.h"
#include "database/trigger_kept_table.h"

namespace {
namespace purchase_category_days {

using namespace purchase_kept_sql;

// The statements below are fixed text: only this file's names and the offset are put in.

const QString kPairColumns = QStringLiteral("tenant_id, category_id, day, has_supplier, supplier_id, warehouse_id, zone_offset, "
                                            "invoices, subtotal, discount, tax, total");
// These are the primary key columns of the supplier table, so the two lists must change together.
// has_supplier keeps an invoice without a supplier apart from one whose stored supplier id is an
// empty text, since both have '' in supplier_id.
const QString kPairKey = QStringLiteral("tenant_id, category_id, day, has_supplier, supplier_id, warehouse_id");
// The SELECTs in membership() and daysFromPairs() fill these columns by position, so a column
// added or moved here must be added or moved in both.
const QString kDayColumns = QStringLiteral("tenant_id, category_id, day, every_warehouse, warehouse_id, zone_offset, invoices, "
                                           "suppliers, subtotal, discount, tax, total");
// every_warehouse is part of the key because the row for all warehouses and the row for invoices
// without a warehouse both have '' as warehouse_id.
const QString kDayKey = QStringLiteral("tenant_id, category_id, day, every_warehouse, warehouse_id");

// The invoice's amounts in the base currency, negated when sign is "-".
QString amounts(const QString& invoice, const QString& sign)
{
    // An invoice counts with its whole amounts in each category it holds, not with its lines'
    // share. One of 100 with lines in two categories adds 100 to both, so totals must not be added
    // up across categories.
    const QString rate = invoiceRate(invoice);
    return QStringLiteral("%1(%2.subtotal * %3), %1(%2.discount_amount * %3), %1(%2.tax_amount * %3), %1(%2.total * %3)")
        .arg(sign, invoice, rate);
}

// An invoice (alias invoice) joins (sign "") or leaves ("-") the categories the source gives (a
// FROM … WHERE … with one row per category, the expression category): its supplier row counts it,
// and its day rows count its supplier once no other invoice of the supplier on that day (in that
// warehouse, for a warehouse's row) is in the category. The supplier rows are read before an
// invoice joins and after it leaves, so the test sees the other invoices only.
QString membership(const QString& invoice, const QString& category, const QString& source, const QString& sign, int offset)
{
    // The day depends on the offset, which is also stored in the row as zone_offset.
    const QString day = dayOf(invoice, offset);
    // A missing warehouse becomes '', as the key columns are NOT NULL and a NULL would never equal
    // another in the EXISTS test below.
    const QString warehouse = QStringLiteral("coalesce(%1.warehouse_id, '')").arg(invoice);
    // The source yields one row per category, so each row written here has a key of its own. The
    // sign stands before a bracket: (1) adds the invoice, -(1) takes it away.
    const QString pair = upsertCounting(
        kPurchaseCategoryInvoicesTable, kPairColumns, kPairKey, {"invoices"}, {"subtotal", "discount", "tax", "total"},
        QStringLiteral("SELECT %1.tenant_id, %2, %3, %1.supplier_id IS NOT NULL, coalesce(%1.supplier_id, ''), %4, "
                       "%5, %6(1), %7 %8")
            .arg(invoice, category, day, warehouse, QString::number(offset), sign, amounts(invoice, sign), source));
    // Two day rows change per category: the one for all warehouses, then the one for the invoice's
    // own warehouse. Say supplier S has an invoice in warehouse A and a second one joins on the
    // same day in warehouse B. The all-warehouses row finds S already there and adds 0 suppliers,
    // while B's row finds none and adds 1.
    QStringList days;
    for (bool every : {true, false}) {
        const QString alone
            = QStringLiteral("(CASE WHEN %1.supplier_id IS NULL OR EXISTS (SELECT 1 FROM purchase_category_invoices q WHERE "
                             "q.tenant_id = %1.tenant_id AND q.category_id = %2 AND q.day = %3 AND q.has_supplier = 1 AND "
                             "q.supplier_id = %1.supplier_id%4 AND q.invoices > 0) THEN 0 ELSE 1 END)")
                  .arg(invoice, category, day, every ? QString() : QStringLiteral(" AND q.warehouse_id = ") + warehouse);
        // The sign goes before the supplier test as well, so a leaving invoice takes its supplier
        // off the count only when the supplier has no other invoice left there.
        days << upsertCounting(kPurchaseCategoryDaysTable, kDayColumns, kDayKey, {"invoices", "suppliers"},
                               {"subtotal", "discount", "tax", "total"},
                               QStringLiteral("SELECT %1.tenant_id, %2, %3, %4, %5, %6, %7(1), %7%8, %9 %10")
                                   .arg(invoice, category, day, every ? QStringLiteral("1") : QStringLiteral("0"),
                                        every ? QStringLiteral("''") : warehouse, QString::number(offset), sign, alone,
                                        amounts(invoice, sign), source));
    }
    // In the other order an invoice would find its own supplier row: a joining supplier would
    // never be counted, and a leaving one never taken off.
    return sign.isEmpty() ? days.join(u' ') + u' ' + pair : pair + u' ' + days.join(u' ');
}

// The category of one line (NEW or OLD) that its invoice holds through no other line.
QString lineSource(const QString& line, const QString& condition)
{
    // The line's own rowid is left out because after an insert or update the table already holds
    // the line. With a second line of the same category on the invoice nothing is returned, as the
    // invoice's membership does not change. A line whose invoice is not stored yet also gives
    // nothing; the invoice's insert trigger counts its categories later. Callers must use the
    // aliases p and pr.
    return QStringLiteral("FROM purchase_invoices p JOIN products pr ON pr.id = %1.product_id WHERE p.id = %1.invoice_id AND "
                          "pr.category_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM purchase_invoice_items y JOIN products py ON "
                          "py.id = y.product_id WHERE y.invoice_id = p.id AND py.category_id = pr.category_id AND y.rowid <> "
                          "%1.rowid) AND (%2)")
        .arg(line, condition);
}

// The categories of one invoice's lines (NEW or OLD).
QString invoiceSource(const QString& invoice, const QString& condition)
{
    // DISTINCT makes an invoice with three lines of one category count once in it. The invoice
    // itself is not in this FROM, so callers name it as NEW or OLD and take the category from k.
    return QStringLiteral("FROM (SELECT DISTINCT py.category_id AS category_id FROM purchase_invoice_items y JOIN products py ON "
                          "py.id = y.product_id WHERE y.invoice_id = %1.id AND py.category_id IS NOT NULL) k WHERE (%2)")
        .arg(invoice, condition);
}

// The day rows of the days (tenant, category, day) the select gives, counted again from the
// supplier rows; condition narrows the supplier rows (q) to them.
QString daysFromPairs(const QString& condition)
{
    // These are plain INSERTs without a conflict clause, so the day rows concerned must be deleted
    // first.
    QStringList statements;
    // A supplier has one row per warehouse, so the all-warehouses row needs count(DISTINCT).
    // Within one warehouse each supplier has a single row and adding up the matches is enough.
    // With 2 invoices of S in A and 1 in B, the rows read 3 invoices and 1 supplier for all, 2 and
    // 1 for A, 1 and 1 for B.
    for (bool every : {true, false})
        statements << QStringLiteral("INSERT INTO purchase_category_days (%1) SELECT q.tenant_id, q.category_id, q.day, %2, %3, "
                                     "max(q.zone_offset), total(q.invoices), %4, total(q.subtotal), total(q.discount), "
                                     "total(q.tax), total(q.total) FROM purchase_category_invoices q WHERE q.invoices <> 0 AND "
                                     "(%5) GROUP BY q.tenant_id, q.category_id, q.day%6;")
                          .arg(kDayColumns, every ? QStringLiteral("1") : QStringLiteral("0"),
                               every ? QStringLiteral("''") : QStringLiteral("q.warehouse_id"),
                               every ? QStringLiteral("count(DISTINCT CASE WHEN q.has_supplier = 1 AND q.invoices > 0 THEN "
                                                      "q.supplier_id END)")
                                     : QStringLiteral("total(q.has_supplier = 1 AND q.invoices > 0)"),
                               condition, every ? QString() : QStringLiteral(", q.warehouse_id"));
    // Each statement ends in its own semicolon: the triggers use the text whole, and the rebuild
    // splits it there.
    return statements.join(u' ');
}

// A product that comes, goes or changes its id or category moves the invoices with its lines
// between categories: each such invoice and category (old or new) compares whether it held a
// line of the category before (the other products' lines as they are, the product's own as its
// old row had them) and now. The supplier rows take the differences, and the days touched count
// their day rows again from them.
QString productMoves(const QString& oldId, const QString& oldCategory, const QString& newId, const QString& newCategory,
                     int offset, const QString& condition = QStringLiteral("1"))
{
    // One side is NULL when a product is inserted or deleted. IN never matches a NULL, so only
    // lines of the real id are found.
    const QString ids = QStringLiteral("(%1, %2)").arg(oldId, newId);
    // The trigger runs after the change, so products already holds the new state.
    const QString now = QStringLiteral("EXISTS (SELECT 1 FROM purchase_invoice_items y JOIN products py ON py.id = y.product_id "
                                       "WHERE y.invoice_id = p.id AND py.category_id = c.category_id)");
    // Lines of the new id are left out of the first test, since the join would give them the
    // category the product has only now. On an insert the old category is NULL and the second test
    // is false for every category.
    const QString before = QStringLiteral("(EXISTS (SELECT 1 FROM purchase_invoice_items y JOIN products py ON py.id = "
                                          "y.product_id WHERE y.invoice_id = p.id AND py.category_id = c.category_id AND "
                                          "y.product_id IS NOT %1 AND y.product_id IS NOT %2) OR (c.category_id IS %3 AND EXISTS "
                                          "(SELECT 1 FROM purchase_invoice_items y WHERE y.invoice_id = p.id AND y.product_id = "
                                          "%1)))")
                               .arg(oldId, newId, oldCategory);
    // delta is 1 when the invoice enters the category, -1 when it leaves and 0 when nothing
    // changes. Say a product moves from A to B on an invoice that has another product of A: A
    // gives 1 - 1 = 0 and B gives 1 - 0 = 1. UNION, not UNION ALL, lists a category once when only
    // the product's id changed; otherwise the difference would be taken twice.
    const QString moved
        = QStringLiteral("SELECT p.*, c.category_id AS moved_category, (%1) - (%2) AS delta FROM purchase_invoices "
                         "p JOIN (SELECT %3 AS category_id UNION SELECT %4) c ON c.category_id IS NOT NULL WHERE "
                         "p.id IN (SELECT y.invoice_id FROM purchase_invoice_items y WHERE y.product_id IN %5) AND (%6)")
              .arg(now, before, oldCategory, newCategory, ids, condition);
    const QString rate = invoiceRate(QStringLiteral("m"));
    // Several invoices can share a supplier row's key, so their differences are added up by key
    // before the upsert.
    const QString pairs = upsertCounting(
        kPurchaseCategoryInvoicesTable, kPairColumns, kPairKey, {"invoices"}, {"subtotal", "discount", "tax", "total"},
        QStringLiteral("SELECT m.tenant_id, m.moved_category, %1, m.supplier_id IS NOT NULL, coalesce(m.supplier_id, "
                       "''), coalesce(m.warehouse_id, ''), %2, total(m.delta), total(m.delta * m.subtotal * %3), "
                       "total(m.delta * m.discount_amount * %3), total(m.delta * m.tax_amount * %3), "
                       "total(m.delta * m.total * %3) FROM (%4) m WHERE m.delta <> 0 GROUP BY 1, 2, 3, 4, 5, 6")
            .arg(dayOf(QStringLiteral("m"), offset), QString::number(offset), rate, moved));
    // The moved rows are read again here, after the supplier rows were written. The result is the
    // same, because the query reads only invoices, lines and products, not the kept tables.
    const QString touched
        = QStringLiteral("(q.tenant_id, q.category_id, q.day) IN (SELECT m.tenant_id, m.moved_category, %1 FROM "
                         "(%2) m WHERE m.delta <> 0)")
              .arg(dayOf(QStringLiteral("m"), offset), moved);
    QString clear = touched;
    // The DELETE has no alias q, so the prefix is taken off. The searched text must match the one
    // in touched letter for letter, or the replacement does nothing and q stays unknown to the
    // statement.
    clear.replace(QStringLiteral("(q.tenant_id, q.category_id, q.day)"), QStringLiteral("(tenant_id, category_id, day)"));
    // The days are counted again rather than adjusted, because many invoices move in one
    // statement. Two invoices of one supplier entering a category on the same day would each find
    // no other there and count the supplier twice. A day left without invoices is deleted and gets
    // no new row.
    return pairs + QStringLiteral(" DELETE FROM purchase_category_days WHERE ") + clear + u';' + u' ' + daysFromPairs(touched);
}

// The conditions for real changes stand in the WHERE of each source, not in the triggers' own
// condition.
std::vector<KeptTrigger> triggers(int offset)
{
    const QString prefix = kPurchaseCategoryInvoicesTable + u'_';
    const QString always = QStringLiteral("1");
    // IS NOT also compares NULLs, so a change from or to NULL counts as a change.
    const QString lineMoved = QStringLiteral("OLD.invoice_id IS NOT NEW.invoice_id OR OLD.product_id IS NOT NEW.product_id");
    // The columns are the same as in the UPDATE OF list of the invoice_update trigger. A column
    // put in only one of the two would have a change to it alone go uncounted.
    const QString invoiceChanged = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
        "OLD.warehouse_id IS NOT NEW.warehouse_id OR OLD.supplier_id IS NOT NEW.supplier_id OR OLD.exchange_rate_at_invoice "
        "IS NOT NEW.exchange_rate_at_invoice OR OLD.subtotal IS NOT NEW.subtotal OR OLD.discount_amount IS NOT "
        "NEW.discount_amount OR OLD.tax_amount IS NOT NEW.tax_amount OR OLD.total IS NOT NEW.total");
    const QString p = QStringLiteral("p");
    const QString lineCategory = QStringLiteral("pr.category_id");
    const QString invoiceCategory = QStringLiteral("k.category_id");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const QString minus = QStringLiteral("-");
    const QString none = QStringLiteral("NULL");
    // An update is written as the old row leaving and the new row joining. A total changed from
    // 100 to 120 takes off 1 invoice and 100, then adds 1 invoice and 120, which also covers a
    // change of day, supplier or warehouse. The leaving half must come first, so that the joining
    // half does not find the invoice's old supplier row.
    return {
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         membership(p, lineCategory, lineSource(newRow, always), {}, offset)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         membership(p, lineCategory, lineSource(oldRow, always), minus, offset)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id ON purchase_invoice_items"),
         membership(p, lineCategory, lineSource(oldRow, lineMoved), minus, offset) + u' '
             + membership(p, lineCategory, lineSource(newRow, lineMoved), {}, offset)},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         membership(newRow, invoiceCategory, invoiceSource(newRow, always), {}, offset)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         membership(oldRow, invoiceCategory, invoiceSource(oldRow, always), minus, offset)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, supplier_id, exchange_rate_at_invoice, "
                        "subtotal, discount_amount, tax_amount, total ON purchase_invoices"),
         membership(oldRow, invoiceCategory, invoiceSource(oldRow, invoiceChanged), minus, offset) + u' '
             + membership(newRow, invoiceCategory, invoiceSource(newRow, invoiceChanged), {}, offset)},
        {prefix + QStringLiteral("product_insert"), QStringLiteral("AFTER INSERT ON products"),
         productMoves(none, none, QStringLiteral("NEW.id"), QStringLiteral("NEW.category_id"), offset)},
        {prefix + QStringLiteral("product_delete"), QStringLiteral("AFTER DELETE ON products"),
         productMoves(QStringLiteral("OLD.id"), QStringLiteral("OLD.category_id"), none, none, offset)},
        {prefix + QStringLiteral("product_update"), QStringLiteral("AFTER UPDATE OF id, category_id ON products"),
         productMoves(QStringLiteral("OLD.id"), QStringLiteral("OLD.category_id"), QStringLiteral("NEW.id"),
                      QStringLiteral("NEW.category_id"), offset,
                      QStringLiteral("OLD.id IS NOT NEW.id OR OLD.category_id IS NOT NEW.category_id"))},
    };
}

} // namespace purchase_category_days
} // namespace

// The offset is written into the trigger text and into the rebuild, so both place an invoice on
// the same day.
TriggerKeptTable purchaseCategoryDaysDefinition(int offset)
{
    using namespace purchase_category_days;
    return TriggerKeptTable{
        kPurchaseCategoryInvoicesTable,
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS purchase_category_invoices (tenant_id TEXT NOT NULL, category_id TEXT NOT NULL, "
            "day INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, warehouse_id TEXT NOT "
            "NULL, zone_offset INTEGER NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT "
            "0.0, discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
            "PRIMARY KEY (tenant_id, category_id, day, has_supplier, supplier_id, warehouse_id)) WITHOUT ROWID"),
        triggers(offset),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_category_invoices"));
            // The day rows must go too, as they are inserted again below without a conflict
            // clause.
            db.executor().execute(QStringLiteral("DELETE FROM purchase_category_days"));
            const QString rate = invoiceRate(QStringLiteral("p"));
            // The inner DISTINCT reduces the lines to pairs of invoice and category before the
            // join, so an invoice with several lines of a category adds its amounts once.
            db.executor().execute(
                QStringLiteral(
                    "INSERT INTO purchase_category_invoices (%1) SELECT p.tenant_id, k.category_id, %2, p.supplier_id IS "
                    "NOT NULL, coalesce(p.supplier_id, ''), coalesce(p.warehouse_id, ''), %3, count(*), "
                    "total(p.subtotal * %4), total(p.discount_amount * %4), total(p.tax_amount * %4), total(p.total * "
                    "%4) FROM (SELECT DISTINCT y.invoice_id, py.category_id FROM purchase_invoice_items y JOIN products "
                    "py ON py.id = y.product_id WHERE py.category_id IS NOT NULL) k JOIN purchase_invoices p ON p.id = "
                    "k.invoice_id GROUP BY 1, 2, 3, 4, 5, 6")
                    .arg(kPairColumns, dayOf(QStringLiteral("p"), offset), QString::number(offset), rate));
            // The condition 1 takes in all supplier rows, which must be complete by now. Splitting
            // at semicolons works because neither statement has one inside its text.
            for (const QString& statement : daysFromPairs(QStringLiteral("1")).split(u';', Qt::SkipEmptyParts))
                if (!statement.trimmed().isEmpty())
                    db.executor().execute(statement.trimmed());
        },
        QStringLiteral("the purchase reports' category sums were incomplete and were taken again"),
        // The day rows, made with the supplier rows they are counted from.
        {QStringLiteral(
            "CREATE TABLE IF NOT EXISTS purchase_category_days (tenant_id TEXT NOT NULL, category_id TEXT NOT NULL, day "
            "INTEGER NOT NULL, every_warehouse INTEGER NOT NULL, warehouse_id TEXT NOT NULL, zone_offset INTEGER NOT "
            "NULL, invoices INTEGER NOT NULL DEFAULT 0, suppliers INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL "
            "DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL "
            "DEFAULT 0.0, PRIMARY KEY (tenant_id, category_id, day, every_warehouse, warehouse_id)) WITHOUT ROWID")}};
}
