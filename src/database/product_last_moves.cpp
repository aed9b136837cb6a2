/*
 * Keeps one row per product with the dates of its last purchase, last sale and last outgoing
 * movement, derived from stock_movements and from which sales invoices are cancelled. A new
 * movement is merged cheaply by moving dates forward. A deleted or changed movement, or an invoice
 * becoming or ceasing to be cancelled, can move a date back, so the products concerned are looked
 * up again. The rules for what counts are written in the lookups, in the insert path and in the
 * full recount, and must be changed in all of them together.
 */
#include "database/product_last_moves.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace product_last_moves {

// The statements below are fixed text: only this file's names are put in.

// The product's row taken again from its movements; a product left with neither date goes.
QString retake(const QString& productId)
{
    // The upsert writes all three dates, NULL ones included, so a date whose last movement is gone
    // is cleared. A product with nothing left gets a row of NULLs for a moment, which the DELETE
    // then removes. The WHERE skips a movement without a product and also lets SQLite read ON
    // CONFLICT as the upsert clause rather than as a join condition.
    return QStringLiteral("INSERT INTO product_last_moves (product_id, last_purchase, last_sale, last_out) SELECT %1, %2, %3, %4 "
                          "WHERE %1 IS NOT NULL ON CONFLICT (product_id) DO UPDATE SET last_purchase = excluded.last_purchase, "
                          "last_sale = excluded.last_sale, last_out = excluded.last_out; "
                          "DELETE FROM product_last_moves WHERE product_id = %1 AND last_purchase IS NULL AND last_sale IS NULL "
                          "AND last_out IS NULL;")
        .arg(productId, productLastPurchaseSql(productId), productLastSaleSql(productId), productLastOutSql(productId));
}

// A new movement only moves a date forward: no walk along the product's movements.
QString addMovement()
{
    // A movement stands unless its reference is a cancelled invoice, so one with no reference, or
    // with a reference to something else, counts.
    const QString standing = QStringLiteral("NOT EXISTS (SELECT 1 FROM sales_invoices si WHERE si.id = NEW.reference_id "
                                            "AND si.payment_status = 'cancelled')");
    const QString purchase = QStringLiteral("(NEW.movement_type = 'purchase' AND NEW.qty_delta > 0)");
    const QString sale = QStringLiteral("(NEW.movement_type = 'sale' AND NEW.qty_delta < 0 AND %1)").arg(standing);
    // Outgoing movements are counted without looking at the sign of the quantity. A sale with a
    // quantity of 0 or more therefore sets last_out but not last_sale.
    const QString out = QStringLiteral("(NEW.movement_type IN ('sale', 'production') AND %1)").arg(standing);
    const auto later = [](const char* column) {
        // The bare column is the stored date and excluded the new one. A stored NULL is replaced
        // by the new date less 1, so 300 against NULL compares 300 > 299 and is taken. Against a
        // stored 500 it loses and 500 stays. When the new movement does not set this date,
        // excluded is NULL, the comparison is not true and the stored date is kept.
        return QStringLiteral("%1 = CASE WHEN excluded.%1 > coalesce(%1, excluded.%1 - 1) THEN excluded.%1 ELSE %1 END")
            .arg(QLatin1String(column));
    };
    // The last condition keeps a movement that sets none of the dates, such as a purchase with a
    // negative quantity, from creating an empty row.
    return QStringLiteral("INSERT INTO product_last_moves (product_id, last_purchase, last_sale, last_out) SELECT NEW.product_id, "
                          "CASE WHEN %1 THEN NEW.movement_date END, CASE WHEN %2 THEN NEW.movement_date END, "
                          "CASE WHEN %3 THEN NEW.movement_date END WHERE NEW.product_id IS NOT NULL AND NEW.movement_date IS NOT NULL "
                          "AND (%1 OR %2 OR %3) ON CONFLICT (product_id) DO UPDATE SET %4, %5, %6;")
        .arg(purchase, sale, out, later("last_purchase"), later("last_sale"), later("last_out"));
}

// The products sold on an invoice, each taken again: its cancelling (or undoing one) changes
// which of their sales count.
QString retakeInvoiceProducts(const QString& row)
{
    // The triggers using this run after the invoice has changed, so the lookups already see its
    // new status. WHERE true is there for SQLite's parser, which would otherwise take ON CONFLICT
    // as a join condition of the subquery. The DELETE is limited to the same invoice's products,
    // so its cost follows the invoice and not the whole table.
    return QStringLiteral("INSERT INTO product_last_moves (product_id, last_purchase, last_sale, last_out) SELECT x.product_id, %2, %3, "
                          "%4 FROM (SELECT DISTINCT m.product_id FROM stock_movements m WHERE m.reference_id = %1.id "
                          "AND m.movement_type IN ('sale', 'production') AND m.product_id IS NOT NULL) x WHERE true "
                          "ON CONFLICT (product_id) DO UPDATE SET last_purchase = excluded.last_purchase, "
                          "last_sale = excluded.last_sale, last_out = excluded.last_out; "
                          "DELETE FROM product_last_moves WHERE last_purchase IS NULL AND last_sale IS NULL AND last_out IS NULL "
                          "AND product_id IN (SELECT m.product_id FROM stock_movements m WHERE m.reference_id = %1.id "
                          "AND m.movement_type IN ('sale', 'production'));")
        .arg(row, productLastPurchaseSql(QStringLiteral("x.product_id")), productLastSaleSql(QStringLiteral("x.product_id")),
             productLastOutSql(QStringLiteral("x.product_id")));
}

// The movement types that can set a date. The triggers on stock_movements test it first, so other
// types run no statement, and a further type would have to be added here as well as in the rules.
const QString kDated = QStringLiteral("('purchase', 'sale', 'production')");

// Applies the lookups' rules in one grouped pass over the movements instead of three lookups a
// product.
void recount(AppDatabase& db)
{
    const QString standing = QStringLiteral("NOT EXISTS (SELECT 1 FROM sales_invoices si WHERE si.id = m.reference_id "
                                            "AND si.payment_status = 'cancelled')");
    db.executor().execute(QStringLiteral("DELETE FROM product_last_moves"));
    // A CASE without ELSE gives NULL and max() skips NULLs, so each column sees just the movements
    // that count for it. The outer SELECT drops products left with no date, as the triggers do.
    db.executor().execute(
        QStringLiteral("INSERT INTO product_last_moves (product_id, last_purchase, last_sale, last_out) SELECT * FROM (SELECT "
                       "m.product_id AS product_id, "
                       "max(CASE WHEN m.movement_type = 'purchase' AND m.qty_delta > 0 THEN m.movement_date END) AS last_purchase, "
                       "max(CASE WHEN m.movement_type = 'sale' AND m.qty_delta < 0 AND %1 THEN m.movement_date END) AS last_sale, "
                       "max(CASE WHEN m.movement_type IN ('sale', 'production') AND %1 THEN m.movement_date END) AS last_out "
                       "FROM stock_movements m WHERE m.product_id IS NOT NULL AND m.movement_type IN %2 GROUP BY m.product_id) "
                       "WHERE last_purchase IS NOT NULL OR last_sale IS NOT NULL OR last_out IS NOT NULL")
            .arg(standing, kDated));
}

// Built once, on first use, and shared by creating and dropping, so both work with the same
// trigger names.
const TriggerKeptTable& definition()
{
    // A changed movement retakes its old and its new product, since it may have moved between
    // them. An invoice inserted or deleted matters when it is cancelled, because movements without
    // an invoice already count; one that arrives cancelled after its movements takes them out
    // again. For an update, coalesce makes a NULL status count as not cancelled, so a change
    // between two other statuses runs nothing, while a new id always does.
    static const TriggerKeptTable table{
        kProductLastMovesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS product_last_moves (product_id TEXT NOT NULL PRIMARY KEY, last_purchase INTEGER, "
                       "last_sale INTEGER, last_out INTEGER) WITHOUT ROWID"),
        {
            {QStringLiteral("product_last_moves_insert"), QStringLiteral("AFTER INSERT ON stock_movements"), addMovement(),
             QStringLiteral("NEW.movement_type IN ") + kDated},
            {QStringLiteral("product_last_moves_delete"), QStringLiteral("AFTER DELETE ON stock_movements"),
             retake(QStringLiteral("OLD.product_id")), QStringLiteral("OLD.movement_type IN ") + kDated},
            {QStringLiteral("product_last_moves_update"),
             QStringLiteral("AFTER UPDATE OF product_id, movement_type, qty_delta, movement_date, reference_id ON stock_movements"),
             retake(QStringLiteral("OLD.product_id")) + u' ' + retake(QStringLiteral("NEW.product_id")),
             QStringLiteral("OLD.movement_type IN %1 OR NEW.movement_type IN %1").arg(kDated)},
            {QStringLiteral("product_last_moves_invoice_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"),
             retakeInvoiceProducts(QStringLiteral("NEW")), QStringLiteral("NEW.payment_status = 'cancelled'")},
            {QStringLiteral("product_last_moves_invoice_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"),
             retakeInvoiceProducts(QStringLiteral("OLD")), QStringLiteral("OLD.payment_status = 'cancelled'")},
            {QStringLiteral("product_last_moves_invoice_update"), QStringLiteral("AFTER UPDATE OF id, payment_status ON sales_invoices"),
             retakeInvoiceProducts(QStringLiteral("OLD")) + u' ' + retakeInvoiceProducts(QStringLiteral("NEW")),
             QStringLiteral("OLD.id IS NOT NEW.id OR (coalesce(OLD.payment_status, '') = 'cancelled') <> "
                            "(coalesce(NEW.payment_status, '') = 'cancelled')")},
        },
        recount,
        QStringLiteral("the products' last purchase and sale dates were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace product_last_moves
} // namespace

// The argument is SQL text such as NEW.product_id or x.product_id, not a value to bind. With no
// matching movement the subquery yields NULL, which the callers store as no date.
QString productLastPurchaseSql(const QString& productId)
{
    return QStringLiteral("(SELECT m.movement_date FROM stock_movements m WHERE m.product_id = %1 AND m.movement_type = 'purchase' "
                          "AND m.qty_delta > 0 ORDER BY m.movement_date DESC LIMIT 1)")
        .arg(productId);
}

// Needs a negative quantity, so a sale row that brings stock back is passed over, as are those of
// cancelled invoices.
QString productLastSaleSql(const QString& productId)
{
    return QStringLiteral("(SELECT m.movement_date FROM stock_movements m WHERE m.product_id = %1 AND m.movement_type = 'sale' "
                          "AND m.qty_delta < 0 AND NOT EXISTS (SELECT 1 FROM sales_invoices si WHERE si.id = m.reference_id "
                          "AND si.payment_status = 'cancelled') ORDER BY m.movement_date DESC LIMIT 1)")
        .arg(productId);
}

// Differs from the last sale in taking production movements too and in leaving the quantity's sign
// aside.
QString productLastOutSql(const QString& productId)
{
    return QStringLiteral("(SELECT m.movement_date FROM stock_movements m WHERE m.product_id = %1 AND m.movement_type IN "
                          "('sale','production') AND NOT EXISTS (SELECT 1 FROM sales_invoices si WHERE si.id = m.reference_id "
                          "AND si.payment_status = 'cancelled') ORDER BY m.movement_date DESC LIMIT 1)")
        .arg(productId);
}

void ensureProductLastMoves(AppDatabase& db, bool rebuild)
{
    using namespace product_last_moves;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// Once the triggers are gone, changes to movements or invoices no longer reach the table until
// ensureProductLastMoves has run again.
void dropProductLastMovesTriggers(AppDatabase& db)
{
    using namespace product_last_moves;
    dropKeptTriggers(db, definition());
}
