#include "database/purchase_line_day_totals.h"

#include "database/app_database.h"
#include "database/purchase_category_days.h"
#include "database/purchase_kept_sql.h"
#include "database/trigger_kept_table.h"

#include <QDateTime>

#include <algorithm>
#include <functional>

namespace purchase_kept_sql {

QString dayOf(const QString& invoice, int offset)
{
    return keptUtcDay(QStringLiteral("(%1.invoice_date + %2)").arg(invoice).arg(offset));
}

QString bucketOf(const QString& invoice, int offset, int span)
{
    const QString day = dayOf(invoice, offset);
    return span == 0 ? day : QStringLiteral("CAST(strftime('%Y%m', %1 * 86400, 'unixepoch') AS INTEGER)").arg(day);
}

QString invoiceRate(const QString& invoice)
{
    return QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(invoice);
}

QString upsertCounting(const QString& table, const QString& columns, const QString& key,
                       std::initializer_list<const char*> counts, std::initializer_list<const char*> summed, const QString& select)
{
    const QString count = QLatin1String(*counts.begin());
    QStringList update;
    for (const char* column : counts)
        update << QStringLiteral("%1 = %1 + excluded.%1").arg(QLatin1String(column));
    for (const char* column : summed)
        update << QStringLiteral("%1 = CASE WHEN %2 + excluded.%2 = 0 THEN 0.0 ELSE %1 + excluded.%1 END")
                      .arg(QLatin1String(column), count);
    return QStringLiteral("INSERT INTO %1 (%2) %3 ON CONFLICT (%4) DO UPDATE SET %5;")
        .arg(table, columns, select, key, update.join(QStringLiteral(", ")));
}

} // namespace purchase_kept_sql

namespace {
namespace purchase_line_day_totals {

using namespace purchase_kept_sql;

// The statements below are fixed text: only this file's names and the offset are put in.

const QString kColumns = QStringLiteral(
    "tenant_id, zone_offset, day, warehouse_id, has_product, category_id, lines, base_quantity, line_total, gross, discount");

// The line sums per kept day, or per supplier (has_supplier 0: the invoices without one) and kept
// day (span 0) and month (span 1): each line under its invoice's warehouse and its product's
// category, or no product.
struct LineSumsKind {
    QString table;
    bool bySupplier = false;

    QString columns() const
    {
        return bySupplier ? QStringLiteral("tenant_id, zone_offset, has_supplier, supplier_id, span, bucket, warehouse_id, "
                                           "has_product, category_id, lines, base_quantity, line_total, gross, discount")
                          : kColumns;
    }
    QString key() const
    {
        return bySupplier ? QStringLiteral("tenant_id, has_supplier, supplier_id, span, bucket, warehouse_id, has_product, "
                                           "category_id")
                          : QStringLiteral("tenant_id, day, warehouse_id, has_product, category_id");
    }
    // The key columns of an invoice between the offset and the warehouse.
    QString keyOf(const QString& invoice, int offset, int span) const
    {
        if (!bySupplier)
            return dayOf(invoice, offset);
        return QStringLiteral("%1.supplier_id IS NOT NULL, coalesce(%1.supplier_id, ''), %2, ")
                   .arg(invoice, QString::number(span))
               + bucketOf(invoice, offset, span);
    }
    // The GROUP BY of the selects below: every key column.
    QString groups() const { return bySupplier ? QStringLiteral("1, 3, 4, 5, 6, 7, 8, 9") : QStringLiteral("1, 3, 4, 5, 6"); }
    std::vector<int> spans() const { return bySupplier ? std::vector<int>{0, 1} : std::vector<int>{0}; }
};

// The sums of the lines (alias line) of invoices (alias invoice), negated when sign is "-".
QString sums(const QString& line, const QString& invoice, const QString& sign)
{
    const QString rate = QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(invoice);
    return QStringLiteral("%1count(*), %1total(%2.quantity * %2.unit_factor), %1total(%2.total * %3), "
                          "%1total(%2.quantity * %2.unit_price * %3), "
                          "%1total(%2.quantity * %2.unit_price * %2.discount_rate / 100.0 * %3)")
        .arg(sign, line, rate);
}

QString upsertInto(const QString& table, const QString& columns, const QString& key, std::initializer_list<const char*> summed,
                   const QString& select)
{
    return upsertCounting(table, columns, key, {"lines"}, summed, select);
}

// The select (given the key of a span) upserted once for each span the table keeps.
QString upsert(const LineSumsKind& kind, const std::function<QString(int span)>& select)
{
    QStringList statements;
    for (int span : kind.spans())
        statements << upsertInto(kind.table, kind.columns(), kind.key(), {"base_quantity", "line_total", "gross", "discount"},
                                 select(span));
    return statements.join(u' ');
}

// One line (NEW or OLD), under its invoice's day and warehouse and its product's category.
QString oneLine(const LineSumsKind& kind, const QString& line, const QString& sign, int offset)
{
    return upsert(kind, [&](int span) {
        return QStringLiteral("SELECT p.tenant_id, %1, %2, coalesce(p.warehouse_id, ''), pr.id IS NOT NULL, "
                              "coalesce(pr.category_id, ''), %3 FROM purchase_invoices p LEFT JOIN products pr ON pr.id = "
                              "%4.product_id WHERE p.id = %4.invoice_id GROUP BY %5")
            .arg(QString::number(offset), kind.keyOf(QStringLiteral("p"), offset, span), sums(line, QStringLiteral("p"), sign),
                 line, kind.groups());
    });
}

// The lines of one invoice (NEW or OLD, whose row may be gone), when the condition holds.
QString invoiceLines(const LineSumsKind& kind, const QString& invoice, const QString& sign, int offset,
                     const QString& condition = QStringLiteral("1"))
{
    return upsert(kind, [&](int span) {
        return QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(%1.warehouse_id, ''), pr.id IS NOT NULL, "
                              "coalesce(pr.category_id, ''), %4 FROM purchase_invoice_items i LEFT JOIN products pr ON "
                              "pr.id = i.product_id WHERE i.invoice_id = %1.id AND (%5) GROUP BY %6")
            .arg(invoice, QString::number(offset), kind.keyOf(invoice, offset, span), sums(QStringLiteral("i"), invoice, sign),
                 condition, kind.groups());
    });
}

// The lines of one product id, moved under the given product state.
QString productLines(const LineSumsKind& kind, const QString& productId, const QString& sign, const QString& hasProduct,
                     const QString& category, int offset, const QString& condition)
{
    return upsert(kind, [&](int span) {
        return QStringLiteral("SELECT p.tenant_id, %1, %2, coalesce(p.warehouse_id, ''), %3, %4, %5 FROM "
                              "purchase_invoice_items i JOIN purchase_invoices p ON p.id = i.invoice_id WHERE "
                              "i.product_id = %6 AND (%7) GROUP BY %8")
            .arg(QString::number(offset), kind.keyOf(QStringLiteral("p"), offset, span), hasProduct, category,
                 sums(QStringLiteral("i"), QStringLiteral("p"), sign), productId, condition, kind.groups());
    });
}

std::vector<KeptTrigger> triggers(const LineSumsKind& kind, int offset)
{
    const QString minus = QStringLiteral("-");
    const QString plus;
    const QString newLine = QStringLiteral("NEW");
    const QString oldLine = QStringLiteral("OLD");
    const QString invoiceChanged
        = QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT "
                         "NEW.invoice_date OR OLD.warehouse_id IS NOT NEW.warehouse_id OR %1OLD.exchange_rate_at_invoice IS NOT "
                         "NEW.exchange_rate_at_invoice")
              .arg(kind.bySupplier ? QStringLiteral("OLD.supplier_id IS NOT NEW.supplier_id OR ") : QString());
    const QString productChanged = QStringLiteral("OLD.id IS NOT NEW.id OR OLD.category_id IS NOT NEW.category_id");
    const QString oldCategory = QStringLiteral("coalesce(OLD.category_id, '')");
    const QString newCategory = QStringLiteral("coalesce(NEW.category_id, '')");
    const QString prefix = kind.table + u'_';
    return {
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         oneLine(kind, newLine, plus, offset)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         oneLine(kind, oldLine, minus, offset)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id, quantity, unit_price, unit_factor, discount_rate, total ON "
                        "purchase_invoice_items"),
         oneLine(kind, oldLine, minus, offset) + u' ' + oneLine(kind, newLine, plus, offset)},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         invoiceLines(kind, newLine, plus, offset)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         invoiceLines(kind, oldLine, minus, offset)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, %1exchange_rate_at_invoice ON purchase_invoices")
             .arg(kind.bySupplier ? QStringLiteral("supplier_id, ") : QString()),
         invoiceLines(kind, oldLine, minus, offset, invoiceChanged) + u' '
             + invoiceLines(kind, newLine, plus, offset, invoiceChanged)},
        {prefix + QStringLiteral("product_insert"), QStringLiteral("AFTER INSERT ON products"),
         productLines(kind, QStringLiteral("NEW.id"), minus, QStringLiteral("0"), QStringLiteral("''"), offset,
                      QStringLiteral("1"))
             + u' '
             + productLines(kind, QStringLiteral("NEW.id"), plus, QStringLiteral("1"), newCategory, offset, QStringLiteral("1"))},
        {prefix + QStringLiteral("product_delete"), QStringLiteral("AFTER DELETE ON products"),
         productLines(kind, QStringLiteral("OLD.id"), minus, QStringLiteral("1"), oldCategory, offset, QStringLiteral("1"))
             + u' '
             + productLines(kind, QStringLiteral("OLD.id"), plus, QStringLiteral("0"), QStringLiteral("''"), offset,
                            QStringLiteral("1"))},
        // The lines of the old id leave the old category for the new one, or for no product when
        // the id changed; the lines of a new id join it.
        {prefix + QStringLiteral("product_update"), QStringLiteral("AFTER UPDATE OF id, category_id ON products"),
         productLines(kind, QStringLiteral("OLD.id"), minus, QStringLiteral("1"), oldCategory, offset, productChanged) + u' '
             + productLines(kind, QStringLiteral("OLD.id"), plus, QStringLiteral("NEW.id = OLD.id"),
                            QStringLiteral("CASE WHEN NEW.id = OLD.id THEN %1 ELSE '' END").arg(newCategory), offset,
                            productChanged)
             + u' '
             + productLines(kind, QStringLiteral("NEW.id"), minus, QStringLiteral("0"), QStringLiteral("''"), offset,
                            QStringLiteral("OLD.id IS NOT NEW.id"))
             + u' '
             + productLines(kind, QStringLiteral("NEW.id"), plus, QStringLiteral("1"), newCategory, offset,
                            QStringLiteral("OLD.id IS NOT NEW.id"))},
    };
}

TriggerKeptTable lineSumsDefinition(const LineSumsKind& kind, const QString& createSql, const QString& incompleteNote, int offset)
{
    return TriggerKeptTable{
        kind.table,
        createSql,
        triggers(kind, offset),
        [kind, offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM %1").arg(kind.table));
            for (int span : kind.spans())
                db.executor().execute(
                    QStringLiteral("INSERT INTO %1 (%2) SELECT p.tenant_id, %3, %4, coalesce(p.warehouse_id, ''), pr.id IS NOT "
                                   "NULL, coalesce(pr.category_id, ''), %5 FROM purchase_invoice_items i JOIN purchase_invoices p "
                                   "ON p.id = i.invoice_id LEFT JOIN products pr ON pr.id = i.product_id GROUP BY %6")
                        .arg(kind.table, kind.columns(), QString::number(offset), kind.keyOf(QStringLiteral("p"), offset, span),
                             sums(QStringLiteral("i"), QStringLiteral("p"), QString()), kind.groups()));
        },
        incompleteNote,
        {}};
}

TriggerKeptTable definition(int offset)
{
    return lineSumsDefinition(
        {kPurchaseLineDayTotalsTable, false},
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_line_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                       "NULL, day INTEGER NOT NULL, warehouse_id TEXT NOT NULL, has_product INTEGER NOT NULL, category_id TEXT "
                       "NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, line_total REAL "
                       "NOT NULL DEFAULT 0.0, gross REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, day, warehouse_id, has_product, category_id))"),
        QStringLiteral("the purchase reports' line sums were incomplete and were taken again"), offset);
}

// A supplier's lines read a few rows a month, where the lines themselves lie all over the file.
TriggerKeptTable supplierLinesDefinition(int offset)
{
    return lineSumsDefinition(
        {kPurchaseSupplierLineTotalsTable, true},
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_supplier_line_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER "
                       "NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, span INTEGER NOT NULL, bucket INTEGER "
                       "NOT NULL, warehouse_id TEXT NOT NULL, has_product INTEGER NOT NULL, category_id TEXT NOT NULL, lines "
                       "INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, line_total REAL NOT NULL DEFAULT "
                       "0.0, gross REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, "
                       "has_supplier, supplier_id, span, bucket, warehouse_id, has_product, category_id)) WITHOUT ROWID"),
        QStringLiteral("the purchase reports' supplier line sums were incomplete and were taken again"), offset);
}

// The product sums: each line under its invoice's day and its month, its warehouse (and supplier
// when the table keeps them), its product and the name it was bought under.
struct ProductSums {
    QString table;
    bool bySupplier = true;
    // The lines' stored totals and discounts too, for the line tabs narrowed to a product.
    bool lineFigures = false;

    QString columns() const
    {
        return QStringLiteral("tenant_id, zone_offset, span, bucket, warehouse_id, %1product_id, name_en, lines, base_quantity, "
                              "amount%2")
            .arg(bySupplier ? QStringLiteral("supplier_id, ") : QString(),
                 lineFigures ? QStringLiteral(", line_total, discount") : QString());
    }
    // With the supplier first, so that one supplier's rows lie together.
    QString key() const
    {
        return bySupplier ? QStringLiteral("tenant_id, supplier_id, span, bucket, warehouse_id, product_id, name_en")
                          : QStringLiteral("tenant_id, span, bucket, warehouse_id, product_id, name_en");
    }
    // The supplier column of an invoice (with its comma), when kept.
    QString supplierOf(const QString& invoice) const
    {
        return bySupplier ? QStringLiteral("coalesce(%1.supplier_id, ''), ").arg(invoice) : QString();
    }
    // The GROUP BY of the selects below, whose key columns are 1, 3, 4, 5 and on.
    QString groups() const { return bySupplier ? QStringLiteral("1, 3, 4, 5, 6, 7, 8") : QStringLiteral("1, 3, 4, 5, 6, 7"); }
};


QString productSums(const ProductSums& kind, const QString& line, const QString& invoice, const QString& sign)
{
    return QStringLiteral("%1count(*), %1total(%2.quantity * %2.unit_factor), "
                          "%1total(%2.quantity * %2.unit_price * coalesce(%3.exchange_rate_at_invoice, 1))%4")
        .arg(sign, line, invoice,
             kind.lineFigures ? QStringLiteral(", %1total(%2.total * coalesce(%3.exchange_rate_at_invoice, 1)), "
                                               "%1total(%2.quantity * %2.unit_price * %2.discount_rate / 100.0 * "
                                               "coalesce(%3.exchange_rate_at_invoice, 1))")
                                    .arg(sign, line, invoice)
                              : QString());
}

QString productUpsert(const ProductSums& kind, const QString& select)
{
    if (kind.lineFigures)
        return upsertInto(kind.table, kind.columns(), kind.key(), {"base_quantity", "amount", "line_total", "discount"}, select);
    return upsertInto(kind.table, kind.columns(), kind.key(), {"base_quantity", "amount"}, select);
}

// One line (NEW or OLD) under both spans.
QString productLine(const ProductSums& kind, const QString& line, const QString& sign, int offset)
{
    QString statements;
    for (int span : {0, 1})
        statements += productUpsert(kind, QStringLiteral("SELECT p.tenant_id, %1, %2, %3, coalesce(p.warehouse_id, ''), %4%5.product_id, "
                                                         "%5.name_en, %6 FROM purchase_invoices p WHERE p.id = %5.invoice_id GROUP "
                                                         "BY %7")
                                              .arg(offset)
                                              .arg(span)
                                              .arg(bucketOf(QStringLiteral("p"), offset, span), kind.supplierOf(QStringLiteral("p")),
                                                   line, productSums(kind, line, QStringLiteral("p"), sign), kind.groups()))
                      + u' ';
    return statements.trimmed();
}

// The lines of one invoice (NEW or OLD) under both spans, when the condition holds.
QString productInvoice(const ProductSums& kind, const QString& invoice, const QString& sign, int offset,
                       const QString& condition = QStringLiteral("1"))
{
    QString statements;
    for (int span : {0, 1})
        statements += productUpsert(kind, QStringLiteral("SELECT %1.tenant_id, %2, %3, %4, coalesce(%1.warehouse_id, ''), "
                                                         "%5i.product_id, i.name_en, %6 FROM purchase_invoice_items i WHERE "
                                                         "i.invoice_id = %1.id AND (%7) GROUP BY %8")
                                              .arg(invoice)
                                              .arg(offset)
                                              .arg(span)
                                              .arg(bucketOf(invoice, offset, span), kind.supplierOf(invoice),
                                                   productSums(kind, QStringLiteral("i"), invoice, sign), condition, kind.groups()))
                      + u' ';
    return statements.trimmed();
}

TriggerKeptTable productDefinition(const ProductSums& kind, int offset)
{
    const QString prefix = kind.table + u'_';
    const QString changed = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
        "OLD.warehouse_id IS NOT NEW.warehouse_id OR %1OLD.exchange_rate_at_invoice IS NOT NEW.exchange_rate_at_invoice")
        .arg(kind.bySupplier ? QStringLiteral("OLD.supplier_id IS NOT NEW.supplier_id OR ") : QString());
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const QString minus = QStringLiteral("-");
    std::vector<KeptTrigger> triggers{
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         productLine(kind, newRow, {}, offset)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         productLine(kind, oldRow, minus, offset)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id, name_en, quantity, unit_price, unit_factor%1 ON "
                        "purchase_invoice_items")
             .arg(kind.lineFigures ? QStringLiteral(", discount_rate, total") : QString()),
         productLine(kind, oldRow, minus, offset) + u' ' + productLine(kind, newRow, {}, offset)},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         productInvoice(kind, newRow, {}, offset)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         productInvoice(kind, oldRow, minus, offset)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, %1exchange_rate_at_invoice ON "
                        "purchase_invoices")
             .arg(kind.bySupplier ? QStringLiteral("supplier_id, ") : QString()),
         productInvoice(kind, oldRow, minus, offset, changed) + u' ' + productInvoice(kind, newRow, {}, offset, changed)},
    };
    // Read by their key alone.
    const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                                          "NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, %2"
                                          "product_id TEXT NOT NULL, name_en TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                                          "base_quantity REAL NOT NULL DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, %5PRIMARY "
                                          "KEY (%3))%4")
                               .arg(kind.table, kind.bySupplier ? QStringLiteral("supplier_id TEXT NOT NULL, ") : QString(),
                                    kind.key(), QStringLiteral(" WITHOUT ROWID"),
                                    kind.lineFigures ? QStringLiteral("line_total REAL NOT NULL DEFAULT 0.0, discount REAL NOT "
                                                                      "NULL DEFAULT 0.0, ")
                                                     : QString());
    return TriggerKeptTable{
        kind.table,
        create,
        std::move(triggers),
        [kind, offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM %1").arg(kind.table));
            for (int span : {0, 1})
                db.executor().execute(
                    QStringLiteral("INSERT INTO %1 (%2) SELECT p.tenant_id, %3, %4, %5, coalesce(p.warehouse_id, ''), %6"
                                   "i.product_id, i.name_en, %7 FROM purchase_invoice_items i JOIN purchase_invoices p ON p.id "
                                   "= i.invoice_id GROUP BY %8")
                        .arg(kind.table, kind.columns())
                        .arg(offset)
                        .arg(span)
                        .arg(bucketOf(QStringLiteral("p"), offset, span), kind.supplierOf(QStringLiteral("p")),
                             productSums(kind, QStringLiteral("i"), QStringLiteral("p"), QString()), kind.groups()));
        },
        QStringLiteral("the purchase reports' product sums were incomplete and were taken again"),
        {}};
}

ProductSums productSupplierSums()
{
    return {kPurchaseProductDayTotalsTable, true};
}
ProductSums productOnlySums()
{
    return {kPurchaseProductTotalsTable, false, true};
}

// The sums per product without the supplier as files made before kept them, without the lines'
// totals and discounts.
void dropEarlierProductTotals(AppDatabase& db)
{
    dropEarlierKeptForm(db, productDefinition(productOnlySums(), 0), QStringLiteral("discount"));
}

// The sums per product and supplier as files made before kept them, by bucket before supplier.
void dropEarlierProductSupplierSums(AppDatabase& db)
{
    dropEarlierKeptForm(db, productDefinition(productSupplierSums(), 0), QStringLiteral("supplier_id"), 2);
}

// The invoices summed per kept day, for each warehouse (every_warehouse 0) and for all of them
// (every_warehouse 1, warehouse ""), with the number of distinct suppliers they came from.
const QString kInvoiceDayColumns = QStringLiteral(
    "tenant_id, zone_offset, day, every_warehouse, warehouse_id, invoices, suppliers, subtotal, discount, tax, total");


// 1 when no invoice of the row's tenant but those excluded (ids) comes from its supplier on its
// kept day (in its warehouse too, when asked), else 0; an invoice without a supplier counts none.
// Read from the invoices themselves, so the count stays exact whatever order rows change in.
QString aloneOfSupplier(const QString& invoice, int offset, bool inWarehouse, const QString& excluded)
{
    const QString start = QStringLiteral("(%1 * 86400 - %2)").arg(dayOf(invoice, offset)).arg(offset);
    const QString warehouse = inWarehouse
                                  ? QStringLiteral(" AND coalesce(x.warehouse_id, '') = coalesce(%1.warehouse_id, '')").arg(invoice)
                                  : QString();
    return QStringLiteral("(CASE WHEN %1.supplier_id IS NULL OR EXISTS (SELECT 1 FROM purchase_invoices x WHERE x.tenant_id = "
                          "%1.tenant_id AND x.supplier_id = %1.supplier_id AND x.invoice_date >= %2 AND x.invoice_date < %2 + "
                          "86400 AND x.id NOT IN (%3)%4) THEN 0 ELSE 1 END)")
        .arg(invoice, start, excluded, warehouse);
}

// One invoice row (NEW or OLD) added (sign "") or taken away ("-") when the condition holds.
QString invoiceDayRows(const QString& invoice, const QString& sign, int offset, const QString& excluded,
                       const QString& condition)
{
    QString statements;
    for (bool every : {false, true}) {
        const QString rate = invoiceRate(invoice);
        const QString select
            = QStringLiteral("SELECT %1.tenant_id, %2, %3, %4, %5, %6(1), %6%7, %6(%1.subtotal * %8), %6(%1.discount_amount * "
                             "%8), %6(%1.tax_amount * %8), %6(%1.total * %8) WHERE (%9)")
                  .arg(invoice, QString::number(offset), dayOf(invoice, offset), every ? QStringLiteral("1") : QStringLiteral("0"),
                       every ? QStringLiteral("''") : QStringLiteral("coalesce(%1.warehouse_id, '')").arg(invoice), sign,
                       aloneOfSupplier(invoice, offset, !every, excluded), rate, condition);
        statements += upsertCounting(kPurchaseInvoiceDayTotalsTable, kInvoiceDayColumns,
                                     QStringLiteral("tenant_id, day, every_warehouse, warehouse_id"), {"invoices", "suppliers"},
                                     {"subtotal", "discount", "tax", "total"}, select)
                      + u' ';
    }
    return statements.trimmed();
}

TriggerKeptTable invoiceDayDefinition(int offset)
{
    const QString prefix = kPurchaseInvoiceDayTotalsTable + u'_';
    const QString changed = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
        "OLD.warehouse_id IS NOT NEW.warehouse_id OR OLD.supplier_id IS NOT NEW.supplier_id OR OLD.exchange_rate_at_invoice "
        "IS NOT NEW.exchange_rate_at_invoice OR OLD.subtotal IS NOT NEW.subtotal OR OLD.discount_amount IS NOT "
        "NEW.discount_amount OR OLD.tax_amount IS NOT NEW.tax_amount OR OLD.total IS NOT NEW.total");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const QString minus = QStringLiteral("-");
    std::vector<KeptTrigger> triggers{
        {prefix + QStringLiteral("insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         invoiceDayRows(newRow, {}, offset, QStringLiteral("NEW.id"), QStringLiteral("1"))},
        {prefix + QStringLiteral("delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         invoiceDayRows(oldRow, minus, offset, QStringLiteral("OLD.id"), QStringLiteral("1"))},
        // The changed row is left out of both tests: the old values go as if it were deleted
        // first, the new ones come as if it were inserted after.
        {prefix + QStringLiteral("update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, supplier_id, exchange_rate_at_invoice, "
                        "subtotal, discount_amount, tax_amount, total ON purchase_invoices"),
         invoiceDayRows(oldRow, minus, offset, QStringLiteral("OLD.id, NEW.id"), changed) + u' '
             + invoiceDayRows(newRow, {}, offset, QStringLiteral("NEW.id"), changed)},
    };
    return TriggerKeptTable{
        kPurchaseInvoiceDayTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_invoice_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                       "NULL, day INTEGER NOT NULL, every_warehouse INTEGER NOT NULL, warehouse_id TEXT NOT NULL, invoices "
                       "INTEGER NOT NULL DEFAULT 0, suppliers INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, "
                       "discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, day, every_warehouse, warehouse_id)) WITHOUT ROWID"),
        std::move(triggers),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_invoice_day_totals"));
            const QString rate = invoiceRate(QStringLiteral("p"));
            for (bool every : {false, true})
                db.executor().execute(
                    QStringLiteral("INSERT INTO purchase_invoice_day_totals (%1) SELECT p.tenant_id, %2, %3, %4, %5, count(*), "
                                   "count(DISTINCT p.supplier_id), total(p.subtotal * %6), total(p.discount_amount * %6), "
                                   "total(p.tax_amount * %6), total(p.total * %6) FROM purchase_invoices p GROUP BY 1, 3, 5")
                        .arg(kInvoiceDayColumns, QString::number(offset), dayOf(QStringLiteral("p"), offset),
                             every ? QStringLiteral("1") : QStringLiteral("0"),
                             every ? QStringLiteral("''") : QStringLiteral("coalesce(p.warehouse_id, '')"), rate));
        },
        QStringLiteral("the purchase reports' invoice sums were incomplete and were taken again"),
        {}};
}

// The statements that add (sign "") or take away ("-") one row (NEW or OLD) when the condition holds.
using RowStatements = std::function<QString(const QString& row, const QString& sign, const QString& condition)>;

// The six triggers of a table kept from the invoices and their lines: an update moves the old
// row's part to the new one when the columns listed changed as the condition says.
std::vector<KeptTrigger> invoiceAndLineTriggers(const QString& table, const RowStatements& invoice, const QString& invoiceColumns,
                                                const QString& invoiceChanged, const RowStatements& line,
                                                const QString& lineColumns, const QString& lineChanged)
{
    const QString prefix = table + u'_';
    const QString always = QStringLiteral("1");
    const QString newRow = QStringLiteral("NEW");
    const QString oldRow = QStringLiteral("OLD");
    const QString minus = QStringLiteral("-");
    return {
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"), invoice(newRow, {}, always)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         invoice(oldRow, minus, always)},
        {prefix + QStringLiteral("invoice_update"), QStringLiteral("AFTER UPDATE OF %1 ON purchase_invoices").arg(invoiceColumns),
         invoice(oldRow, minus, invoiceChanged) + u' ' + invoice(newRow, {}, invoiceChanged)},
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"), line(newRow, {}, always)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         line(oldRow, minus, always)},
        {prefix + QStringLiteral("line_update"), QStringLiteral("AFTER UPDATE OF %1 ON purchase_invoice_items").arg(lineColumns),
         line(oldRow, minus, lineChanged) + u' ' + line(newRow, {}, lineChanged)},
    };
}

// The invoices and lines summed per supplier (has_supplier 0: the invoices without one), per
// kept day (span 0) and month (span 1): the invoices with their discount, tax, total and paid
// amount in the base currency, and the number of their lines.
const QString kSupplierColumns = QStringLiteral(
    "tenant_id, zone_offset, span, bucket, has_supplier, supplier_id, invoices, lines, discount, tax, total, paid");

QString supplierUpsert(const QString& select)
{
    return upsertCounting(kPurchaseSupplierTotalsTable, kSupplierColumns,
                          QStringLiteral("tenant_id, span, bucket, has_supplier, supplier_id"), {"invoices", "lines"},
                          {"discount", "tax", "total", "paid"}, select);
}

// The invoice row's columns before its counts: tenant, offset, span, bucket and supplier.
QString supplierKeyOf(const QString& invoice, int offset, int span)
{
    return QStringLiteral("%1.tenant_id, %2, %3, %4, %1.supplier_id IS NOT NULL, coalesce(%1.supplier_id, '')")
        .arg(invoice, QString::number(offset), QString::number(span), bucketOf(invoice, offset, span));
}

// One invoice row with its lines, when the condition holds.
QString supplierInvoice(const QString& invoice, const QString& sign, int offset, const QString& condition)
{
    QString statements;
    const QString rate = invoiceRate(invoice);
    for (int span : {0, 1})
        statements += supplierUpsert(QStringLiteral("SELECT %1, %2(1), %2(SELECT count(*) FROM purchase_invoice_items i WHERE "
                                                    "i.invoice_id = %3.id), %2(%3.discount_amount * %4), %2(%3.tax_amount * %4), "
                                                    "%2(%3.total * %4), %2(%3.amount_paid * %4) WHERE (%5)")
                                         .arg(supplierKeyOf(invoice, offset, span), sign, invoice, rate, condition))
                      + u' ';
    return statements.trimmed();
}

// One line (NEW or OLD) under its invoice, when the condition holds.
QString supplierLine(const QString& line, const QString& sign, int offset, const QString& condition)
{
    QString statements;
    for (int span : {0, 1})
        statements += supplierUpsert(QStringLiteral("SELECT %1, 0, %2(1), 0.0, 0.0, 0.0, 0.0 FROM purchase_invoices p WHERE p.id "
                                                    "= %3.invoice_id AND (%4)")
                                         .arg(supplierKeyOf(QStringLiteral("p"), offset, span), sign, line, condition))
                      + u' ';
    return statements.trimmed();
}

TriggerKeptTable supplierDefinition(int offset)
{
    const QString changed = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
        "OLD.supplier_id IS NOT NEW.supplier_id OR OLD.exchange_rate_at_invoice IS NOT NEW.exchange_rate_at_invoice OR "
        "OLD.discount_amount IS NOT NEW.discount_amount OR OLD.tax_amount IS NOT NEW.tax_amount OR OLD.total IS NOT NEW.total "
        "OR OLD.amount_paid IS NOT NEW.amount_paid");
    std::vector<KeptTrigger> triggers = invoiceAndLineTriggers(
        kPurchaseSupplierTotalsTable,
        [offset](const QString& row, const QString& sign, const QString& condition) {
            return supplierInvoice(row, sign, offset, condition);
        },
        QStringLiteral("id, tenant_id, invoice_date, supplier_id, exchange_rate_at_invoice, discount_amount, tax_amount, total, "
                       "amount_paid"),
        changed,
        [offset](const QString& row, const QString& sign, const QString& condition) {
            return supplierLine(row, sign, offset, condition);
        },
        QStringLiteral("invoice_id"), QStringLiteral("OLD.invoice_id IS NOT NEW.invoice_id"));
    return TriggerKeptTable{
        kPurchaseSupplierTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_supplier_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT NULL, "
                       "span INTEGER NOT NULL, bucket INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, "
                       "invoices INTEGER NOT NULL DEFAULT 0, lines INTEGER NOT NULL DEFAULT 0, discount REAL NOT NULL DEFAULT "
                       "0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, paid REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, span, bucket, has_supplier, supplier_id)) WITHOUT ROWID"),
        std::move(triggers),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_supplier_totals"));
            const QString rate = invoiceRate(QStringLiteral("p"));
            for (int span : {0, 1})
                db.executor().execute(
                    QStringLiteral("INSERT INTO purchase_supplier_totals (%1) SELECT %2, count(*), total((SELECT count(*) FROM "
                                   "purchase_invoice_items i WHERE i.invoice_id = p.id)), total(p.discount_amount * %3), "
                                   "total(p.tax_amount * %3), total(p.total * %3), total(p.amount_paid * %3) FROM "
                                   "purchase_invoices p GROUP BY 1, 3, 4, 5, 6")
                        .arg(kSupplierColumns, supplierKeyOf(QStringLiteral("p"), offset, span), rate));
        },
        QStringLiteral("the purchase reports' supplier sums were incomplete and were taken again"),
        {}};
}

// The lines per supplier and product, per kept day (span 0) and for all time (span 1, bucket 0):
// a period's distinct products of a supplier test each pair it ever bought for a day inside.
// The all-time row of a pair also keeps the first and last kept day it was bought on, so that a
// period holding either needs no look at the days between.
const QString kSupplierProductColumns
    = QStringLiteral("tenant_id, zone_offset, span, has_supplier, supplier_id, product_id, bucket, lines, first_day, last_day");

// The select gives the key, the lines and the day twice; an added line widens the pair's days,
// a removed one has them taken again from its daily rows (pairDays).
QString supplierProductUpsert(const QString& select)
{
    return QStringLiteral("INSERT INTO purchase_supplier_products (%1) %2 ON CONFLICT (tenant_id, span, has_supplier, "
                          "supplier_id, product_id, bucket) DO UPDATE SET lines = lines + excluded.lines, first_day = "
                          "min(coalesce(first_day, excluded.first_day), excluded.first_day), last_day = "
                          "max(coalesce(last_day, excluded.last_day), excluded.last_day);")
        .arg(kSupplierProductColumns, select);
}

QString pairBucketOf(const QString& invoice, int offset, int span)
{
    return span == 0 ? dayOf(invoice, offset) : QStringLiteral("0");
}

// The first and last day of the all-time rows of the pairs the select gives (tenant, has
// supplier, supplier, product), taken again from their daily rows that still count lines.
QString pairDays(const QString& pairs)
{
    // The row updated is named by its table: a trigger's statement takes no alias for it.
    QStringList bounds;
    for (const char* which : {"min", "max"})
        bounds << QStringLiteral("(SELECT %1(d.bucket) FROM purchase_supplier_products d WHERE d.tenant_id = "
                                 "purchase_supplier_products.tenant_id AND d.span = 0 AND d.has_supplier = "
                                 "purchase_supplier_products.has_supplier AND d.supplier_id = purchase_supplier_products.supplier_id "
                                 "AND d.product_id = purchase_supplier_products.product_id AND d.lines > 0)")
                      .arg(QLatin1String(which));
    return QStringLiteral("UPDATE purchase_supplier_products SET first_day = %1, last_day = %2 WHERE span = 1 AND bucket = 0 AND "
                          "(tenant_id, has_supplier, supplier_id, product_id) IN (%3);")
        .arg(bounds[0], bounds[1], pairs);
}

QString supplierProductLine(const QString& line, const QString& sign, int offset, const QString& condition)
{
    QString statements;
    const QString day = dayOf(QStringLiteral("p"), offset);
    for (int span : {0, 1})
        statements += supplierProductUpsert(
                          QStringLiteral("SELECT p.tenant_id, %1, %2, p.supplier_id IS NOT NULL, coalesce(p.supplier_id, ''), "
                                         "%3.product_id, %4, %5(1), %7, %7 FROM purchase_invoices p WHERE p.id = %3.invoice_id AND "
                                         "(%6)")
                              .arg(QString::number(offset), QString::number(span), line,
                                   pairBucketOf(QStringLiteral("p"), offset, span), sign, condition, day))
                      + u' ';
    if (!sign.isEmpty())
        statements += pairDays(QStringLiteral("SELECT p.tenant_id, p.supplier_id IS NOT NULL, coalesce(p.supplier_id, ''), "
                                              "%1.product_id FROM purchase_invoices p WHERE p.id = %1.invoice_id AND (%2)")
                                   .arg(line, condition));
    return statements.trimmed();
}

QString supplierProductInvoice(const QString& invoice, const QString& sign, int offset, const QString& condition)
{
    QString statements;
    for (int span : {0, 1})
        statements += supplierProductUpsert(
                          QStringLiteral("SELECT %1.tenant_id, %2, %3, %1.supplier_id IS NOT NULL, coalesce(%1.supplier_id, ''), "
                                         "i.product_id, %4, %5count(*), %7, %7 FROM purchase_invoice_items i WHERE i.invoice_id = "
                                         "%1.id AND (%6) GROUP BY i.product_id")
                              .arg(invoice, QString::number(offset), QString::number(span),
                                   pairBucketOf(invoice, offset, span), sign, condition, dayOf(invoice, offset)))
                      + u' ';
    if (!sign.isEmpty())
        statements += pairDays(QStringLiteral("SELECT %1.tenant_id, %1.supplier_id IS NOT NULL, coalesce(%1.supplier_id, ''), "
                                              "i.product_id FROM purchase_invoice_items i WHERE i.invoice_id = %1.id AND (%2)")
                                   .arg(invoice, condition));
    return statements.trimmed();
}

TriggerKeptTable supplierProductDefinition(int offset)
{
    std::vector<KeptTrigger> triggers = invoiceAndLineTriggers(
        kPurchaseSupplierProductsTable,
        [offset](const QString& row, const QString& sign, const QString& condition) {
            return supplierProductInvoice(row, sign, offset, condition);
        },
        QStringLiteral("id, tenant_id, invoice_date, supplier_id"),
        QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.invoice_date IS NOT NEW.invoice_date OR "
                       "OLD.supplier_id IS NOT NEW.supplier_id"),
        [offset](const QString& row, const QString& sign, const QString& condition) {
            return supplierProductLine(row, sign, offset, condition);
        },
        QStringLiteral("invoice_id, product_id"),
        QStringLiteral("OLD.invoice_id IS NOT NEW.invoice_id OR OLD.product_id IS NOT NEW.product_id"));
    TriggerKeptTable table{
        kPurchaseSupplierProductsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_supplier_products (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                       "NULL, span INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, product_id TEXT NOT "
                       "NULL, bucket INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, first_day INTEGER, last_day INTEGER, "
                       "PRIMARY KEY (tenant_id, span, has_supplier, supplier_id, product_id, bucket)) WITHOUT ROWID"),
        std::move(triggers),
        [offset](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_supplier_products"));
            const QString day = dayOf(QStringLiteral("p"), offset);
            for (int span : {0, 1})
                db.executor().execute(QStringLiteral("INSERT INTO purchase_supplier_products (%1) SELECT p.tenant_id, %2, %3, "
                                                     "p.supplier_id IS NOT NULL, coalesce(p.supplier_id, ''), i.product_id, %4, "
                                                     "count(*), min(%5), max(%5) FROM purchase_invoice_items i JOIN "
                                                     "purchase_invoices p ON p.id = i.invoice_id GROUP BY 1, 4, 5, 6, 7")
                                          .arg(kSupplierProductColumns, QString::number(offset), QString::number(span),
                                               pairBucketOf(QStringLiteral("p"), offset, span), day));
        },
        QStringLiteral("the purchase reports' supplier products were incomplete and were taken again"),
        {}};
    // Files made before kept no days on the all-time rows.
    table.prepare = [](AppDatabase& db) { dropEarlierKeptForm(db, supplierProductDefinition(0), QStringLiteral("first_day")); };
    return table;
}

// The share of its invoice's returns of a product that a line (i) bears: by base quantity over
// the invoice's lines of that product (an existing product's), evenly when none has any; none
// (null) when the product is gone.
QString lineReturnWeight()
{
    return QStringLiteral(
        "(SELECT CASE WHEN total(max(x.quantity * x.unit_factor, 0)) > 0 THEN max(i.quantity * i.unit_factor, 0) "
        "/ total(max(x.quantity * x.unit_factor, 0)) ELSE 1.0 / count(*) END FROM purchase_invoice_items x JOIN "
        "products px ON px.id = x.product_id WHERE x.invoice_id = i.invoice_id AND +x.product_id = i.product_id)");
}

// Each purchase line's net in the base currency, as the lines by product and supplier show it:
// its gross less its discount less its share of the returns (not cancelled) of its product from
// its invoice, with its invoice's tenant and day for the index a page sorted by net reads. The
// "+" keeps the engine on the invoice's returns, not every return of the tenant.
QString lineNet()
{
    const QString gross = QStringLiteral("i.quantity * i.unit_price * coalesce(p.exchange_rate_at_invoice, 1)");
    const QString returns = QStringLiteral(
        "FROM purchase_return_items ri JOIN purchase_returns r ON r.id = ri.return_id WHERE r.status != 'cancelled' AND "
        "+r.tenant_id = p.tenant_id AND r.original_invoice_id = i.invoice_id AND ri.product_id = i.product_id");
    // The weights are read only for a line whose product was returned from its invoice.
    return QStringLiteral("%1 - i.quantity * i.unit_price * i.discount_rate / 100.0 * coalesce(p.exchange_rate_at_invoice, 1) - "
                          "coalesce((SELECT total(ri.line_total * coalesce(r.exchange_rate_at_return, 1)) * %2 %3 HAVING "
                          "count(*) > 0), 0.0)")
        .arg(gross, lineReturnWeight(), returns);
}

// The nets of the lines the condition (on i, the line, and p, its invoice) keeps, made again. A
// "+" before a product column keeps the engine on the invoice's few lines, not the product's many.
QString netsOf(const QString& condition)
{
    // An upsert rather than a replace: a writer's own OR IGNORE would turn a replace into nothing.
    return QStringLiteral("INSERT INTO purchase_line_nets (line_id, tenant_id, invoice_date, net) SELECT i.id, p.tenant_id, "
                          "p.invoice_date, %1 FROM purchase_invoice_items i JOIN purchase_invoices p ON p.id = i.invoice_id "
                          "WHERE %2 ON CONFLICT (line_id) DO UPDATE SET tenant_id = excluded.tenant_id, invoice_date = "
                          "excluded.invoice_date, net = excluded.net;")
        .arg(lineNet(), condition);
}

QString pairNets(const QString& invoice, const QString& product)
{
    return netsOf(QStringLiteral("i.invoice_id = %1 AND +i.product_id = %2").arg(invoice, product));
}

// The nets take off (sign "-") or give back ("+") what the shares select (line_id, share) gives
// each line. A return and a return's item each change only their own shares: the other returns
// of the invoice are not read again. A change of a line, invoice or product makes the nets
// again, so they never depend on the order of changes.
QString movedNets(const QString& sign, const QString& shares)
{
    return QStringLiteral("UPDATE purchase_line_nets SET net = net %1 d.share FROM (%2) d WHERE purchase_line_nets.line_id = "
                          "d.line_id;")
        .arg(sign, shares);
}

// Whether a return (r, a row or NEW or OLD) counts for the lines of invoice p.
QString returnCounts(const QString& back)
{
    return QStringLiteral("%1.status != 'cancelled' AND %1.tenant_id = p.tenant_id").arg(back);
}

// The shares of a return (NEW or OLD) by its items as they stand, summed per line.
QString returnShares(const QString& back, const QString& sign, const QString& condition)
{
    return movedNets(sign,
                     QStringLiteral("SELECT i.id AS line_id, coalesce(total(ri.line_total * coalesce(%1.exchange_rate_at_return, "
                                    "1)) * %2, 0.0) AS share FROM purchase_return_items ri JOIN purchase_invoice_items i ON "
                                    "i.invoice_id = %1.original_invoice_id AND +i.product_id = ri.product_id JOIN "
                                    "purchase_invoices p ON p.id = i.invoice_id WHERE ri.return_id = %1.id AND %3 AND (%4) "
                                    "GROUP BY i.id")
                         .arg(back, lineReturnWeight(), returnCounts(back), condition));
}

// The shares of one return item (NEW or OLD) under its return as it stands.
QString returnItemShares(const QString& item, const QString& sign, const QString& condition)
{
    return movedNets(sign,
                     QStringLiteral("SELECT i.id AS line_id, coalesce(%1.line_total * coalesce(r.exchange_rate_at_return, 1) "
                                    "* %2, 0.0) AS share FROM purchase_returns r JOIN purchase_invoices p ON p.id = "
                                    "r.original_invoice_id JOIN purchase_invoice_items i ON i.invoice_id = p.id AND "
                                    "+i.product_id = %1.product_id WHERE r.id = %1.return_id AND %3 AND (%4)")
                         .arg(item, lineReturnWeight(), returnCounts(QStringLiteral("r")), condition));
}

TriggerKeptTable lineNetsDefinition()
{
    const QString prefix = kPurchaseLineNetsTable + u'_';
    const QString dropLine = QStringLiteral("DELETE FROM purchase_line_nets WHERE line_id = OLD.id;");
    const QString dropInvoice = QStringLiteral(
        "DELETE FROM purchase_line_nets WHERE line_id IN (SELECT i.id FROM purchase_invoice_items i WHERE i.invoice_id = OLD.id);");
    // A save that writes a return or an item again as it was moves no share: giving one back and
    // taking it off again would leave rounding behind.
    const QString returnMoved = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.original_invoice_id IS NOT NEW.original_invoice_id OR "
        "(OLD.status != 'cancelled') IS NOT (NEW.status != 'cancelled') OR OLD.exchange_rate_at_return IS NOT "
        "NEW.exchange_rate_at_return");
    const QString itemMoved = QStringLiteral(
        "OLD.return_id IS NOT NEW.return_id OR OLD.product_id IS NOT NEW.product_id OR OLD.line_total IS NOT NEW.line_total");
    std::vector<KeptTrigger> triggers{
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         pairNets(QStringLiteral("NEW.invoice_id"), QStringLiteral("NEW.product_id"))},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         dropLine + u' ' + pairNets(QStringLiteral("OLD.invoice_id"), QStringLiteral("OLD.product_id"))},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF id, invoice_id, product_id, quantity, unit_price, unit_factor, discount_rate ON "
                        "purchase_invoice_items"),
         dropLine + u' ' + pairNets(QStringLiteral("OLD.invoice_id"), QStringLiteral("OLD.product_id")) + u' '
             + pairNets(QStringLiteral("NEW.invoice_id"), QStringLiteral("NEW.product_id"))},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         netsOf(QStringLiteral("i.invoice_id = NEW.id"))},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"), dropInvoice},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, exchange_rate_at_invoice ON purchase_invoices"),
         dropInvoice + u' ' + netsOf(QStringLiteral("i.invoice_id = NEW.id"))},
        {prefix + QStringLiteral("return_insert"), QStringLiteral("AFTER INSERT ON purchase_returns"),
         returnShares(QStringLiteral("NEW"), QStringLiteral("-"), QStringLiteral("1"))},
        {prefix + QStringLiteral("return_delete"), QStringLiteral("AFTER DELETE ON purchase_returns"),
         returnShares(QStringLiteral("OLD"), QStringLiteral("+"), QStringLiteral("1"))},
        {prefix + QStringLiteral("return_update"),
         QStringLiteral(
             "AFTER UPDATE OF id, tenant_id, original_invoice_id, status, exchange_rate_at_return ON purchase_returns"),
         returnShares(QStringLiteral("OLD"), QStringLiteral("+"), returnMoved) + u' '
             + returnShares(QStringLiteral("NEW"), QStringLiteral("-"), returnMoved)},
        {prefix + QStringLiteral("return_item_insert"), QStringLiteral("AFTER INSERT ON purchase_return_items"),
         returnItemShares(QStringLiteral("NEW"), QStringLiteral("-"), QStringLiteral("1"))},
        {prefix + QStringLiteral("return_item_delete"), QStringLiteral("AFTER DELETE ON purchase_return_items"),
         returnItemShares(QStringLiteral("OLD"), QStringLiteral("+"), QStringLiteral("1"))},
        {prefix + QStringLiteral("return_item_update"),
         QStringLiteral("AFTER UPDATE OF return_id, product_id, line_total ON purchase_return_items"),
         returnItemShares(QStringLiteral("OLD"), QStringLiteral("+"), itemMoved) + u' '
             + returnItemShares(QStringLiteral("NEW"), QStringLiteral("-"), itemMoved)},
        // A product that comes or goes changes the weights its lines share returns by.
        {prefix + QStringLiteral("product_insert"), QStringLiteral("AFTER INSERT ON products"),
         netsOf(QStringLiteral("i.product_id = NEW.id"))},
        {prefix + QStringLiteral("product_delete"), QStringLiteral("AFTER DELETE ON products"),
         netsOf(QStringLiteral("i.product_id = OLD.id"))},
        {prefix + QStringLiteral("product_update"), QStringLiteral("AFTER UPDATE OF id ON products"),
         netsOf(QStringLiteral("i.product_id IN (OLD.id, NEW.id)"))},
    };
    return TriggerKeptTable{
        kPurchaseLineNetsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_line_nets (line_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT NOT NULL, "
                       "invoice_date INTEGER NOT NULL, net REAL) WITHOUT ROWID"),
        std::move(triggers),
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_line_nets"));
            db.executor().execute(netsOf(QStringLiteral("1")));
        },
        QStringLiteral("the purchase reports' line nets were incomplete and were taken again"),
        // Read newest first within a net either way: backwards for the largest first.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_line_nets_down ON purchase_line_nets (tenant_id, net, "
                        "invoice_date)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_line_nets_up ON purchase_line_nets (tenant_id, net, invoice_date "
                        "DESC)")},
        {},
        // Before the returns were read by their invoice only.
        {QStringLiteral("16b746575b043db1"), QStringLiteral("fadd71810b29c2db"), QStringLiteral("4e4cb06eb3e4e695"),
         QStringLiteral("e35018c34fa6f3b1"), QStringLiteral("cf01cc2e887ddad7"), QStringLiteral("94f4a9bf6eaf3a04"),
         QStringLiteral("c6fa7cf8e5fb134a"), QStringLiteral("cb7e3ffa02aa9692"), QStringLiteral("e4a4383bb13fda50"),
         QStringLiteral("cef5308805e6ea24"), QStringLiteral("9a4e38e6cdf8bb12"), QStringLiteral("4684f5350cba5edd"),
         QStringLiteral("de69535acde16d95"), QStringLiteral("5ff3c70b2b52bf56"), QStringLiteral("50db9d10334e7e03")}};
}

// The returns (not cancelled, of the invoice's tenant) of each purchase invoice and product that
// has any, with the invoice's tenant, date, warehouse and supplier and the number of the invoice's
// lines of that product: a period's returned amount is read from a few rows per returned pair
// instead of looking up the invoice and lines of every returned line. Each change makes the
// pairs it touches again from the returns, so the rows never depend on the order of changes.
// The "+" keeps the engine on the invoice's returns, not every return of the tenant.
QString returnedPairsOf(const QString& condition)
{
    return QStringLiteral(
               "INSERT INTO purchase_returned_pairs (invoice_id, product_id, tenant_id, invoice_date, warehouse_id, supplier_id, "
               "lines, quantity, amount) SELECT p.id, ri.product_id, p.tenant_id, p.invoice_date, p.warehouse_id, p.supplier_id, "
               "(SELECT count(*) FROM purchase_invoice_items i WHERE i.invoice_id = p.id AND +i.product_id = ri.product_id), "
               "total(ri.quantity), total(ri.line_total * coalesce(r.exchange_rate_at_return, 1)) FROM purchase_invoices p JOIN "
               "purchase_returns r ON r.original_invoice_id = p.id JOIN purchase_return_items ri ON ri.return_id = r.id WHERE "
               "r.status != 'cancelled' AND +r.tenant_id = p.tenant_id AND ri.product_id IS NOT NULL AND (%1) GROUP BY p.id, "
               "ri.product_id;")
        .arg(condition);
}

// Every pair of one invoice (an id, or a select of one), made again.
QString invoiceReturnedPairs(const QString& invoice)
{
    return QStringLiteral("DELETE FROM purchase_returned_pairs WHERE invoice_id = %1; ").arg(invoice)
           + returnedPairsOf(QStringLiteral("p.id = %1").arg(invoice));
}

// A line changes only its pair's count of lines.
QString lineReturnedPair(const QString& line)
{
    return QStringLiteral("UPDATE purchase_returned_pairs SET lines = (SELECT count(*) FROM purchase_invoice_items i WHERE "
                          "i.invoice_id = %1.invoice_id AND +i.product_id = %1.product_id) WHERE invoice_id = %1.invoice_id AND "
                          "product_id = %1.product_id;")
        .arg(line);
}

TriggerKeptTable returnedPairsDefinition()
{
    const QString prefix = kPurchaseReturnedPairsTable + u'_';
    const QString returnOf = QStringLiteral("(SELECT rr.original_invoice_id FROM purchase_returns rr WHERE rr.id = %1.return_id)");
    const QString itemsCameFirst = QStringLiteral("EXISTS (SELECT 1 FROM purchase_return_items x WHERE x.return_id = NEW.id)");
    const QString returnChanged = QStringLiteral(
        "OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.original_invoice_id IS NOT NEW.original_invoice_id OR "
        "OLD.status IS NOT NEW.status OR OLD.exchange_rate_at_return IS NOT NEW.exchange_rate_at_return");
    const QString itemChanged = QStringLiteral("OLD.return_id IS NOT NEW.return_id OR OLD.product_id IS NOT NEW.product_id OR "
                                               "OLD.quantity IS NOT NEW.quantity OR OLD.line_total IS NOT NEW.line_total");
    std::vector<KeptTrigger> triggers{
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON purchase_invoice_items"),
         lineReturnedPair(QStringLiteral("NEW"))},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON purchase_invoice_items"),
         lineReturnedPair(QStringLiteral("OLD"))},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id ON purchase_invoice_items"),
         lineReturnedPair(QStringLiteral("OLD")) + u' ' + lineReturnedPair(QStringLiteral("NEW"))},
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON purchase_invoices"),
         invoiceReturnedPairs(QStringLiteral("NEW.id"))},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON purchase_invoices"),
         QStringLiteral("DELETE FROM purchase_returned_pairs WHERE invoice_id = OLD.id;")},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, supplier_id ON purchase_invoices"),
         invoiceReturnedPairs(QStringLiteral("OLD.id")) + u' ' + invoiceReturnedPairs(QStringLiteral("NEW.id"))},
        // A return is written before its items: only a return whose items came first (a pulled
        // row) changes any pair here, and the others of its invoice are left as they are. The
        // invoice is named only then, so a return of the desk reads none of its invoice's returns.
        {prefix + QStringLiteral("return_insert"), QStringLiteral("AFTER INSERT ON purchase_returns"),
         QStringLiteral("DELETE FROM purchase_returned_pairs WHERE invoice_id = NEW.original_invoice_id AND %1; ")
                 .arg(itemsCameFirst)
             + returnedPairsOf(QStringLiteral("p.id = (SELECT NEW.original_invoice_id WHERE %1)").arg(itemsCameFirst))},
        {prefix + QStringLiteral("return_delete"), QStringLiteral("AFTER DELETE ON purchase_returns"),
         invoiceReturnedPairs(QStringLiteral("OLD.original_invoice_id"))},
        // A return saved again as it was changes no pair, and one that stays with its invoice (a
        // cancel) makes that invoice's pairs again once.
        {prefix + QStringLiteral("return_update"),
         QStringLiteral(
             "AFTER UPDATE OF id, tenant_id, original_invoice_id, status, exchange_rate_at_return ON purchase_returns"),
         invoiceReturnedPairs(QStringLiteral("(SELECT OLD.original_invoice_id WHERE %1)").arg(returnChanged)) + u' '
             + invoiceReturnedPairs(QStringLiteral("(SELECT NEW.original_invoice_id WHERE OLD.original_invoice_id IS NOT "
                                                   "NEW.original_invoice_id)"))},
        // A new item adds to its own pair; taking the invoice's pairs again would read every
        // earlier return of the invoice at each item.
        {prefix + QStringLiteral("return_item_insert"), QStringLiteral("AFTER INSERT ON purchase_return_items"),
         QStringLiteral(
             "INSERT INTO purchase_returned_pairs (invoice_id, product_id, tenant_id, invoice_date, warehouse_id, supplier_id, "
             "lines, quantity, amount) SELECT p.id, NEW.product_id, p.tenant_id, p.invoice_date, p.warehouse_id, p.supplier_id, "
             "(SELECT count(*) FROM purchase_invoice_items i WHERE i.invoice_id = p.id AND +i.product_id = NEW.product_id), "
             "coalesce(NEW.quantity + 0.0, 0.0), coalesce(NEW.line_total * coalesce(r.exchange_rate_at_return, 1) + 0.0, 0.0) "
             "FROM purchase_returns r JOIN purchase_invoices p ON p.id = r.original_invoice_id WHERE r.id = NEW.return_id AND "
             "r.status != 'cancelled' AND r.tenant_id = p.tenant_id AND NEW.product_id IS NOT NULL ON CONFLICT (invoice_id, "
             "product_id) DO UPDATE SET quantity = quantity + excluded.quantity, amount = amount + excluded.amount;")},
        {prefix + QStringLiteral("return_item_delete"), QStringLiteral("AFTER DELETE ON purchase_return_items"),
         invoiceReturnedPairs(returnOf.arg(QStringLiteral("OLD")))},
        {prefix + QStringLiteral("return_item_update"),
         QStringLiteral("AFTER UPDATE OF return_id, product_id, quantity, line_total ON purchase_return_items"),
         invoiceReturnedPairs(QStringLiteral("(SELECT %1 WHERE %2)").arg(returnOf.arg(QStringLiteral("OLD")), itemChanged)) + u' '
             + invoiceReturnedPairs(QStringLiteral("(SELECT %1 WHERE OLD.return_id IS NOT NEW.return_id)")
                                        .arg(returnOf.arg(QStringLiteral("NEW"))))},
    };
    return TriggerKeptTable{
        kPurchaseReturnedPairsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS purchase_returned_pairs (invoice_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                       "tenant_id TEXT, invoice_date INTEGER, warehouse_id TEXT, supplier_id TEXT, lines INTEGER NOT NULL, "
                       "quantity REAL NOT NULL, amount REAL NOT NULL, PRIMARY KEY (invoice_id, product_id)) WITHOUT ROWID"),
        std::move(triggers),
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM purchase_returned_pairs"));
            db.executor().execute(returnedPairsOf(QStringLiteral("1")));
        },
        QStringLiteral("the purchase reports' returned pairs were incomplete and were taken again"),
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_purchase_returned_pairs_date ON purchase_returned_pairs (tenant_id, "
                        "invoice_date)")},
        {},
        // Before the returns were read by their invoice only.
        {QStringLiteral("b667abca964a655c"), QStringLiteral("2e8ebe490042e5b8"), QStringLiteral("8b4c807ca5989964"),
         QStringLiteral("1a9027f791538682"), QStringLiteral("a8da747c9f5bde01"), QStringLiteral("5e29c72abf93cbad"),
         QStringLiteral("d37529cf27a73d55"), QStringLiteral("bee434697c609dc2"), QStringLiteral("2ee7003d484bf2e0"),
         QStringLiteral("0774b74f926c284f"), QStringLiteral("6bc1acd564fc9ef5"), QStringLiteral("1cf72a65f126fd8b")}};
}

} // namespace purchase_line_day_totals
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
    using namespace purchase_line_day_totals;
    // Triggers made for another offset read as stale, so the sums are taken again by today's.
    const int offset = QDateTime::currentDateTime().offsetFromUtc();
    ensureTriggerKeptTable(db, definition(offset), rebuild);
    TriggerKeptTable productSupplier = productDefinition(productSupplierSums(), offset);
    productSupplier.prepare = &dropEarlierProductSupplierSums;
    ensureTriggerKeptTable(db, productSupplier, rebuild);
    TriggerKeptTable productOnly = productDefinition(productOnlySums(), offset);
    productOnly.prepare = &dropEarlierProductTotals;
    ensureTriggerKeptTable(db, productOnly, rebuild);
    ensureTriggerKeptTable(db, invoiceDayDefinition(offset), rebuild);
    ensureTriggerKeptTable(db, supplierDefinition(offset), rebuild);
    ensureTriggerKeptTable(db, supplierProductDefinition(offset), rebuild);
    ensureTriggerKeptTable(db, lineNetsDefinition(), rebuild);
    ensureTriggerKeptTable(db, returnedPairsDefinition(), rebuild);
    ensureTriggerKeptTable(db, supplierLinesDefinition(offset), rebuild);
    ensureTriggerKeptTable(db, purchaseCategoryDaysDefinition(offset), rebuild);
}

void dropPurchaseLineDayTotalsTriggers(AppDatabase& db)
{
    using namespace purchase_line_day_totals;
    dropKeptTriggers(db, definition(0));
    dropKeptTriggers(db, productDefinition(productSupplierSums(), 0));
    dropKeptTriggers(db, productDefinition(productOnlySums(), 0));
    dropKeptTriggers(db, invoiceDayDefinition(0));
    dropKeptTriggers(db, supplierDefinition(0));
    dropKeptTriggers(db, supplierProductDefinition(0));
    dropKeptTriggers(db, lineNetsDefinition());
    dropKeptTriggers(db, returnedPairsDefinition());
    dropKeptTriggers(db, supplierLinesDefinition(0));
    dropKeptTriggers(db, purchaseCategoryDaysDefinition(0));
}
