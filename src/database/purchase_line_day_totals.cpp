#include "database/purchase_line_day_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QDateTime>

namespace {

// The statements below are fixed text: only this file's names and the offset are put in.

const QString kColumns = QStringLiteral(
    "tenant_id, zone_offset, day, warehouse_id, has_product, category_id, lines, base_quantity, line_total, gross, discount");

QString dayOf(const QString& invoice, int offset)
{
    return keptUtcDay(QStringLiteral("(%1.invoice_date + %2)").arg(invoice).arg(offset));
}

// The sums of the lines (alias line) of invoices (alias invoice), negated when sign is "-".
QString sums(const QString& line, const QString& invoice, const QString& sign)
{
    const QString rate = QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(invoice);
    return QStringLiteral("%1count(*), %1total(%2.quantity * %2.unit_factor), %1total(%2.total * %3), "
                          "%1total(%2.quantity * %2.unit_price * %3), "
                          "%1total(%2.quantity * %2.unit_price * %2.discount_rate / 100.0 * %3)")
        .arg(sign, line, rate);
}

// Adds what the select gives to the table's rows of its key; the summed columns of a row whose
// last line went are set to exactly zero.
QString upsertInto(const QString& table, const QString& columns, const QString& key, std::initializer_list<const char*> summed,
                   const QString& select)
{
    QString update = QStringLiteral("lines = lines + excluded.lines");
    for (const char* column : summed)
        update += QStringLiteral(", %1 = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE %1 + excluded.%1 END")
                      .arg(QLatin1String(column));
    return QStringLiteral("INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5;").arg(table, columns, select, key, update);
}

QString upsert(const QString& select)
{
    return upsertInto(kPurchaseLineDayTotalsTable, kColumns,
                      QStringLiteral("tenant_id, day, warehouse_id, has_product, category_id"),
                      {"base_quantity", "line_total", "gross", "discount"}, select);
}

// One line (NEW or OLD), under its invoice's day and warehouse and its product's category.
QString oneLine(const QString& line, const QString& sign, int offset)
{
    return upsert(QStringLiteral("SELECT p.tenant_id, %1, %2, coalesce(p.warehouse_id, ''), pr.id IS NOT NULL, "
                                 "coalesce(pr.category_id, ''), %3 FROM purchase_invoices p LEFT JOIN products pr ON pr.id = "
                                 "%4.product_id WHERE p.id = %4.invoice_id GROUP BY 1, 3, 4, 5, 6")
                      .arg(offset)
                      .arg(dayOf(QStringLiteral("p"), offset), sums(line, QStringLiteral("p"), sign), line));
}

// The lines of one invoice (NEW or OLD, whose row may be gone), when the condition holds.
QString invoiceLines(const QString& invoice, const QString& sign, int offset, const QString& condition = QStringLiteral("1"))
{
    return upsert(QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(%1.warehouse_id, ''), pr.id IS NOT NULL, "
                                 "coalesce(pr.category_id, ''), %4 FROM purchase_invoice_items i LEFT JOIN products pr ON "
                                 "pr.id = i.product_id WHERE i.invoice_id = %1.id AND (%5) GROUP BY 1, 3, 4, 5, 6")
                      .arg(invoice)
                      .arg(offset)
                      .arg(dayOf(invoice, offset), sums(QStringLiteral("i"), invoice, sign), condition));
}

// The lines of one product id, moved under the given product state.
QString productLines(const QString& productId, const QString& sign, const QString& hasProduct, const QString& category,
                     int offset, const QString& condition)
{
    return upsert(QStringLiteral("SELECT p.tenant_id, %1, %2, coalesce(p.warehouse_id, ''), %3, %4, %5 FROM "
                                 "purchase_invoice_items i JOIN purchase_invoices p ON p.id = i.invoice_id WHERE "
                                 "i.product_id = %6 AND (%7) GROUP BY 1, 3, 4, 5, 6")
                      .arg(offset)
                      .arg(dayOf(QStringLiteral("p"), offset), hasProduct, category,
                           sums(QStringLiteral("i"), QStringLiteral("p"), sign), productId, condition));
}

std::vector<KeptTrigger> triggers(int offset)
{
    const QString minus = QStringLiteral("-");
    const QString plus;
    const QString newLine = QStringLiteral("NEW");
    const QString oldLine = QStringLiteral("OLD");
    const QString invoiceChanged
        = QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT "
                         "NEW.invoice_date OR OLD.warehouse_id IS NOT NEW.warehouse_id OR OLD.exchange_rate_at_invoice IS NOT "
                         "NEW.exchange_rate_at_invoice");
    const QString productChanged = QStringLiteral("OLD.id IS NOT NEW.id OR OLD.category_id IS NOT NEW.category_id");
    const QString oldCategory = QStringLiteral("coalesce(OLD.category_id, '')");
    const QString newCategory = QStringLiteral("coalesce(NEW.category_id, '')");
    const QString prefix = QStringLiteral("purchase_line_day_totals_");
    return {
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         oneLine(newLine, plus, offset)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         oneLine(oldLine, minus, offset)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id, quantity, unit_price, unit_factor, discount_rate, total ON "
                        "purchase_invoice_items"),
         oneLine(oldLine, minus, offset) + u' ' + oneLine(newLine, plus, offset)},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         invoiceLines(newLine, plus, offset)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         invoiceLines(oldLine, minus, offset)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, exchange_rate_at_invoice ON purchase_invoices"),
         invoiceLines(oldLine, minus, offset, invoiceChanged) + u' ' + invoiceLines(newLine, plus, offset, invoiceChanged)},
        {prefix + QStringLiteral("product_insert"), QStringLiteral("AFTER INSERT ON products"),
         productLines(QStringLiteral("NEW.id"), minus, QStringLiteral("0"), QStringLiteral("''"), offset, QStringLiteral("1"))
             + u' '
             + productLines(QStringLiteral("NEW.id"), plus, QStringLiteral("1"), newCategory, offset, QStringLiteral("1"))},
        {prefix + QStringLiteral("product_delete"), QStringLiteral("AFTER DELETE ON products"),
         productLines(QStringLiteral("OLD.id"), minus, QStringLiteral("1"), oldCategory, offset, QStringLiteral("1")) + u' '
             + productLines(QStringLiteral("OLD.id"), plus, QStringLiteral("0"), QStringLiteral("''"), offset,
                            QStringLiteral("1"))},
        // The lines of the old id leave the old category for the new one, or for no product when
        // the id changed; the lines of a new id join it.
        {prefix + QStringLiteral("product_update"), QStringLiteral("AFTER UPDATE OF id, category_id ON products"),
         productLines(QStringLiteral("OLD.id"), minus, QStringLiteral("1"), oldCategory, offset, productChanged) + u' '
             + productLines(QStringLiteral("OLD.id"), plus, QStringLiteral("NEW.id = OLD.id"),
                            QStringLiteral("CASE WHEN NEW.id = OLD.id THEN %1 ELSE '' END").arg(newCategory), offset,
                            productChanged)
             + u' '
             + productLines(QStringLiteral("NEW.id"), minus, QStringLiteral("0"), QStringLiteral("''"), offset,
                            QStringLiteral("OLD.id IS NOT NEW.id"))
             + u' '
             + productLines(QStringLiteral("NEW.id"), plus, QStringLiteral("1"), newCategory, offset,
                            QStringLiteral("OLD.id IS NOT NEW.id"))},
    };
}

TriggerKeptTable definition(int offset)
{
    return TriggerKeptTable{
        kPurchaseLineDayTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_line_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                       "NULL, day INTEGER NOT NULL, warehouse_id TEXT NOT NULL, has_product INTEGER NOT NULL, category_id TEXT "
                       "NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, line_total REAL "
                       "NOT NULL DEFAULT 0.0, gross REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, day, warehouse_id, has_product, category_id))"),
        triggers(offset),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_line_day_totals"));
            db.executor().execute(
                QStringLiteral("INSERT INTO purchase_line_day_totals (%1) SELECT p.tenant_id, %2, %3, coalesce(p.warehouse_id, "
                               "''), pr.id IS NOT NULL, coalesce(pr.category_id, ''), %4 FROM purchase_invoice_items i JOIN "
                               "purchase_invoices p ON p.id = i.invoice_id LEFT JOIN products pr ON pr.id = i.product_id "
                               "GROUP BY 1, 3, 4, 5, 6")
                    .arg(kColumns)
                    .arg(offset)
                    .arg(dayOf(QStringLiteral("p"), offset), sums(QStringLiteral("i"), QStringLiteral("p"), QString())));
        },
        QStringLiteral("the purchase reports' line sums were incomplete and were taken again"),
        {}};
}

// The product sums: each line under its invoice's day and its month, its warehouse and supplier,
// its product and the name it was bought under.
const QString kProductColumns = QStringLiteral("tenant_id, zone_offset, span, bucket, warehouse_id, supplier_id, product_id, "
                                               "name_en, lines, base_quantity, amount");

QString bucketOf(const QString& invoice, int offset, int span)
{
    const QString day = dayOf(invoice, offset);
    return span == 0 ? day : QStringLiteral("CAST(strftime('%Y%m', %1 * 86400, 'unixepoch') AS INTEGER)").arg(day);
}

QString productSums(const QString& line, const QString& invoice, const QString& sign)
{
    return QStringLiteral("%1count(*), %1total(%2.quantity * %2.unit_factor), "
                          "%1total(%2.quantity * %2.unit_price * coalesce(%3.exchange_rate_at_invoice, 1))")
        .arg(sign, line, invoice);
}

QString productUpsert(const QString& select)
{
    return upsertInto(kPurchaseProductDayTotalsTable, kProductColumns,
                      QStringLiteral("tenant_id, span, bucket, warehouse_id, supplier_id, product_id, name_en"),
                      {"base_quantity", "amount"}, select);
}

// One line (NEW or OLD) under both spans.
QString productLine(const QString& line, const QString& sign, int offset)
{
    QString statements;
    for (int span : {0, 1})
        statements += productUpsert(QStringLiteral("SELECT p.tenant_id, %1, %2, %3, coalesce(p.warehouse_id, ''), "
                                                   "coalesce(p.supplier_id, ''), %4.product_id, %4.name_en, %5 FROM "
                                                   "purchase_invoices p WHERE p.id = %4.invoice_id GROUP BY 1, 3, 4, 5, 6, 7, 8")
                                        .arg(offset)
                                        .arg(span)
                                        .arg(bucketOf(QStringLiteral("p"), offset, span), line,
                                             productSums(line, QStringLiteral("p"), sign)))
                      + u' ';
    return statements.trimmed();
}

// The lines of one invoice (NEW or OLD) under both spans, when the condition holds.
QString productInvoice(const QString& invoice, const QString& sign, int offset, const QString& condition = QStringLiteral("1"))
{
    QString statements;
    for (int span : {0, 1})
        statements += productUpsert(QStringLiteral("SELECT %1.tenant_id, %2, %3, %4, coalesce(%1.warehouse_id, ''), "
                                                   "coalesce(%1.supplier_id, ''), i.product_id, i.name_en, %5 FROM "
                                                   "purchase_invoice_items i WHERE i.invoice_id = %1.id AND (%6) GROUP BY 1, 3, "
                                                   "4, 5, 6, 7, 8")
                                        .arg(invoice)
                                        .arg(offset)
                                        .arg(span)
                                        .arg(bucketOf(invoice, offset, span), productSums(QStringLiteral("i"), invoice, sign),
                                             condition))
                      + u' ';
    return statements.trimmed();
}

TriggerKeptTable productDefinition(int offset)
{
    const QString prefix = QStringLiteral("purchase_product_day_totals_");
    const QString changed = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
        "OLD.warehouse_id IS NOT NEW.warehouse_id OR OLD.supplier_id IS NOT NEW.supplier_id OR OLD.exchange_rate_at_invoice "
        "IS NOT NEW.exchange_rate_at_invoice");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const QString minus = QStringLiteral("-");
    std::vector<KeptTrigger> triggers{
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         productLine(newRow, {}, offset)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         productLine(oldRow, minus, offset)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id, name_en, quantity, unit_price, unit_factor ON "
                        "purchase_invoice_items"),
         productLine(oldRow, minus, offset) + u' ' + productLine(newRow, {}, offset)},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         productInvoice(newRow, {}, offset)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         productInvoice(oldRow, minus, offset)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, supplier_id, exchange_rate_at_invoice ON "
                        "purchase_invoices"),
         productInvoice(oldRow, minus, offset, changed) + u' ' + productInvoice(newRow, {}, offset, changed)},
    };
    return TriggerKeptTable{
        kPurchaseProductDayTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_product_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                       "NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, supplier_id TEXT NOT "
                       "NULL, product_id TEXT NOT NULL, name_en TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity "
                       "REAL NOT NULL DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, span, bucket, "
                       "warehouse_id, supplier_id, product_id, name_en))"),
        std::move(triggers),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_product_day_totals"));
            for (int span : {0, 1})
                db.executor().execute(
                    QStringLiteral("INSERT INTO purchase_product_day_totals (%1) SELECT p.tenant_id, %2, %3, %4, "
                                   "coalesce(p.warehouse_id, ''), coalesce(p.supplier_id, ''), i.product_id, i.name_en, %5 FROM "
                                   "purchase_invoice_items i JOIN purchase_invoices p ON p.id = i.invoice_id GROUP BY 1, 3, 4, "
                                   "5, 6, 7, 8")
                        .arg(kProductColumns)
                        .arg(offset)
                        .arg(span)
                        .arg(bucketOf(QStringLiteral("p"), offset, span),
                             productSums(QStringLiteral("i"), QStringLiteral("p"), QString())));
        },
        QStringLiteral("the purchase reports' product sums were incomplete and were taken again"),
        {}};
}

} // namespace

std::optional<int> purchaseLineDaysOffset(AppDatabase& db)
{
    const SqlResult row = db.customSelect(QStringLiteral("SELECT zone_offset FROM purchase_line_day_totals LIMIT 1"));
    if (row.rows.empty())
        return std::nullopt;
    return static_cast<int>(row.scalar().toInt());
}

void ensurePurchaseLineDayTotals(AppDatabase& db, bool rebuild)
{
    // Triggers made for another offset read as stale, so the sums are taken again by today's.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    ensureTriggerKeptTable(db, definition(offset), rebuild);
    ensureTriggerKeptTable(db, productDefinition(offset), rebuild);
}

void dropPurchaseLineDayTotalsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, definition(0));
    dropKeptTriggers(db, productDefinition(0));
}
