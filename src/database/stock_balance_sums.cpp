/*
 * Keeps six summary tables of stock up to date inside the database, through SQL triggers on
 * movements, lots, products, warehouse stock and last-move dates. The builder functions turn a row
 * name (NEW or OLD) or an id into trigger text, either adding a signed difference or taking the
 * row again from its source. A recount function fills each table from nothing and has to reach the
 * same figures as the triggers, so both sides change together. Two tables are second level: the
 * values per tenant are summed from the holdings and the out-of-stock counts from the out-of-stock
 * records, which therefore have to exist first.
 */
#include "database/stock_balance_sums.h"

#include "database/app_database.h"
#include "database/stock_month_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace stock_balance_sums {

// The statements below are fixed text: only this file's names are put in.

// ---- per warehouse, type and month, without the product

QString typeMonthKey(const QString& row)
{
    // The four values form the NOT NULL primary key, so a NULL is folded to '': a movement without
    // a warehouse is kept under ''. The list goes into the INSERT as one placeholder, so its order
    // has to follow the column list there.
    return QStringLiteral("coalesce(%1.tenant_id, ''), coalesce(%1.warehouse_id, ''), coalesce(%1.movement_type, ''), %2")
        .arg(row, stockMonthSql(row + QStringLiteral(".movement_date")));
}

// The conflict target has to name exactly the primary key columns of the table; SQLite refuses an
// upsert whose target matches no unique constraint.
const QString kTypeMonthMerge = QStringLiteral(" ON CONFLICT (tenant_id, warehouse_id, movement_type, month) DO UPDATE SET ");

// A movement comes (sign 1) or goes (-1); an emptied month goes with it.
QString typeMonthChange(const QString& row, int sign)
{
    // A missing quantity counts as 0. SQLite's two-argument max and min return NULL when either
    // argument is NULL, and the NOT NULL sums would refuse that.
    const QString delta = QStringLiteral("coalesce(%1.qty_delta, 0)").arg(row);
    // Adds the movement's signed share to its month. Taking away a movement of -5 (sign -1)
    // inserts moves -1, qty 5, ins 0 and outs 5, so a month that stood at outs -5 returns to 0.
    // The outs are kept as negative numbers, and qty is ins plus outs.
    QString sql = QStringLiteral("INSERT INTO stock_type_month_sums (tenant_id, warehouse_id, movement_type, month, moves, qty, ins, outs) "
                                 "VALUES (%1, %2, %2 * %3, %2 * max(%3, 0), %2 * min(%3, 0))")
                      .arg(typeMonthKey(row), QString::number(sign), delta)
                  + kTypeMonthMerge
                  + keptSumsMerge(QStringLiteral("moves"), {QStringLiteral("qty"), QStringLiteral("ins"), QStringLiteral("outs")})
                  + u';';
    // Runs after the upsert, because only then does moves show what is left. Should the month have
    // had no row, the upsert has just made one with moves -1, and this removes it again. Adding a
    // movement cannot empty a month, so that case skips the step.
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM stock_type_month_sums WHERE tenant_id = coalesce(%1.tenant_id, '') "
                              "AND warehouse_id = coalesce(%1.warehouse_id, '') AND movement_type = coalesce(%1.movement_type, '') "
                              "AND month = %2 AND moves <= 0;")
                   .arg(row, stockMonthSql(row + QStringLiteral(".movement_date")));
    return sql;
}

// Fills the table from all movements, with the same folding of NULLs and the same split into ins
// and outs as typeMonthChange. A difference between the two would make the figures depend on
// whether a row was counted by a trigger or by a recount.
void recountTypeMonths(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_type_month_sums"));
    // Grouping by position means grouping by the folded values. With the raw columns, a NULL and
    // an empty warehouse would form two groups with one primary key and the INSERT would fail.
    // TOTAL gives 0.0 where SUM would give NULL, as for a group whose quantities are all NULL.
    db.executor().execute(QStringLiteral("INSERT INTO stock_type_month_sums (tenant_id, warehouse_id, movement_type, month, moves, qty, ins, "
                                         "outs) SELECT coalesce(tenant_id, ''), coalesce(warehouse_id, ''), coalesce(movement_type, ''), "
                                         "%1, count(*), TOTAL(qty_delta), TOTAL(max(coalesce(qty_delta, 0), 0)), "
                                         "TOTAL(min(coalesce(qty_delta, 0), 0)) FROM stock_movements GROUP BY 1, 2, 3, 4")
                              .arg(stockMonthSql(QStringLiteral("movement_date"))));
}

const TriggerKeptTable& typeMonths()
{
    // Built once, on the first call, and then shared by reference for the rest of the run.
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // The columns listed are the ones typeMonthChange reads from the row, so keep the two in
        // step. The update trigger has to take the OLD row away and add the NEW one, since a
        // changed date or warehouse moves the movement to another key.
        addKeptRowTriggers(triggers, QStringLiteral("stock_type_month_sums"), QStringLiteral("stock_movements"),
                           QStringLiteral("tenant_id, warehouse_id, movement_type, movement_date, qty_delta"),
                           [](const QString& row, int sign) { return typeMonthChange(row, sign); });
        return TriggerKeptTable{
            kStockTypeMonthSumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS stock_type_month_sums (tenant_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, "
                           "movement_type TEXT NOT NULL, month INTEGER NOT NULL, moves INTEGER NOT NULL DEFAULT 0, "
                           "qty REAL NOT NULL DEFAULT 0, ins REAL NOT NULL DEFAULT 0, outs REAL NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, warehouse_id, movement_type, month)) WITHOUT ROWID"),
            std::move(triggers),
            recountTypeMonths,
            QStringLiteral("the stock sums per warehouse, type and month were incomplete and were taken again"),
            {}};
    }();
    return table;
}

// ---- per product, over all time

// Whether the product of a tenant is one the stock balance lists.
QString listedSql(const QString& tenant, const QString& product)
{
    // Gives 1 or 0. A product whose tenant_id is NULL is not listed, since the comparison with
    // NULL is not true, even for holdings kept under the tenant ''. Mind that the arguments are
    // filled in with the product first.
    return QStringLiteral("EXISTS (SELECT 1 FROM products p WHERE p.id = %1 AND p.tenant_id = %2 AND p.is_deleted = 0)").arg(product, tenant);
}

const QString kHoldingsColumns = QStringLiteral("(tenant_id, product_id, listed, moves, qty, lots, lot_qty, lot_value)");

// The row carries two independent counts, each with its own sums: moves with qty, and lots with
// lot_qty and lot_value. The listed flag is left out on purpose of the merge: an existing row
// keeps the flag it has, and productChange is what renews it.
QString holdingsMerge()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, product_id) DO UPDATE SET ")
           + keptSumsMerge(QStringLiteral("moves"), {QStringLiteral("qty")}) + QStringLiteral(", ")
           + keptSumsMerge(QStringLiteral("lots"), {QStringLiteral("lot_qty"), QStringLiteral("lot_value")}) + u';';
}

// The row of a tenant and product goes once nothing counts in it.
QString holdingsEmptied(const QString& tenant, const QString& product)
{
    // Both counts have to be used up. A product with no movements but two open lots keeps its row,
    // and so does one with movements whose lots are all empty.
    return QStringLiteral(" DELETE FROM stock_product_holdings WHERE tenant_id = %1 AND product_id = %2 AND moves <= 0 AND lots <= 0;")
        .arg(tenant, product);
}

// Adds or takes away one movement and puts zeros in the three lot columns, so merging leaves the
// lot side of the row as it was. The listed value worked out here matters only when the row is
// new.
QString movementChange(const QString& row, int sign)
{
    const QString tenant = QStringLiteral("coalesce(%1.tenant_id, '')").arg(row);
    const QString product = QStringLiteral("coalesce(%1.product_id, '')").arg(row);
    QString sql = QStringLiteral("INSERT INTO stock_product_holdings ") + kHoldingsColumns
                  + QStringLiteral(" VALUES (%1, %2, %3, %4, %4 * coalesce(%5.qty_delta, 0), 0, 0, 0)")
                        .arg(tenant, product, listedSql(tenant, product), QString::number(sign), row)
                  + holdingsMerge();
    if (sign < 0)
        sql += holdingsEmptied(tenant, product);
    return sql;
}

// Only a lot with something left counts, as the balance reads lots.
QString lotChange(const QString& row, int sign)
{
    const QString tenant = QStringLiteral("coalesce(%1.tenant_id, '')").arg(row);
    const QString product = QStringLiteral("coalesce(%1.product_id, '')").arg(row);
    // The WHERE makes a used-up lot insert nothing. When a lot at cost 2 falls from 10 to 4, the
    // OLD side gives -1 lot, -10 and -20, the NEW side +1, 4 and 8; when it falls to 0, only the
    // OLD side counts. A lot without a cost still adds its quantity, with value 0.
    QString sql = QStringLiteral("INSERT INTO stock_product_holdings ") + kHoldingsColumns
                  + QStringLiteral(" SELECT %1, %2, %3, 0, 0, %4, %4 * %5.qty_remaining, %4 * coalesce(%5.qty_remaining * %5.unit_cost, 0) "
                                   "WHERE %5.qty_remaining > 0")
                        .arg(tenant, product, listedSql(tenant, product), QString::number(sign), row)
                  + holdingsMerge();
    if (sign < 0)
        sql += holdingsEmptied(tenant, product);
    return sql;
}

// A product made, deleted, undeleted or moved: the row of its tenant and id (a movement of
// another tenant never lists it) says again whether it is listed.
QString productChange(const QString& row)
{
    // The flag is worked out from the holdings row's own keys against products as they stand after
    // the change, so one text serves insert, delete and update: after a delete the EXISTS finds
    // nothing and gives 0. A product without holdings matches no row, and none is made.
    return QStringLiteral("UPDATE stock_product_holdings SET listed = %1 WHERE tenant_id = coalesce(%2.tenant_id, '') "
                          "AND product_id = %2.id;")
        .arg(listedSql(QStringLiteral("stock_product_holdings.tenant_id"), QStringLiteral("stock_product_holdings.product_id")), row);
}

void recountHoldings(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_product_holdings"));
    // Movements and lots are summed apart and then stacked with UNION ALL, because joining them
    // would repeat each movement for each lot. A product found on one side only still gets its
    // row, with zeros for the other. TOTAL returns a float, which the INTEGER columns store as a
    // whole number.
    db.executor().execute(
        QStringLiteral("INSERT INTO stock_product_holdings ") + kHoldingsColumns
        + QStringLiteral(" SELECT t, pid, %1, TOTAL(moves), TOTAL(qty), TOTAL(lots), TOTAL(lot_qty), TOTAL(lot_value) FROM ("
                         "SELECT coalesce(tenant_id, '') AS t, coalesce(product_id, '') AS pid, count(*) AS moves, TOTAL(qty_delta) AS qty, "
                         "0 AS lots, 0 AS lot_qty, 0 AS lot_value FROM stock_movements GROUP BY 1, 2 UNION ALL "
                         "SELECT coalesce(tenant_id, ''), coalesce(product_id, ''), 0, 0, count(*), TOTAL(qty_remaining), "
                         "TOTAL(coalesce(qty_remaining * unit_cost, 0)) FROM inventory_lots WHERE qty_remaining > 0 GROUP BY 1, 2) "
                         "GROUP BY t, pid")
              .arg(listedSql(QStringLiteral("t"), QStringLiteral("pid"))));
}

const TriggerKeptTable& holdings()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // Movements and lots feed the same table, so each set of triggers has its own name prefix
        // to keep the names apart.
        addKeptRowTriggers(triggers, QStringLiteral("stock_product_holdings_move"), QStringLiteral("stock_movements"),
                           QStringLiteral("tenant_id, product_id, qty_delta"),
                           [](const QString& row, int sign) { return movementChange(row, sign); });
        addKeptRowTriggers(triggers, QStringLiteral("stock_product_holdings_lot"), QStringLiteral("inventory_lots"),
                           QStringLiteral("tenant_id, product_id, qty_remaining, unit_cost"),
                           [](const QString& row, int sign) { return lotChange(row, sign); });
        triggers.push_back({QStringLiteral("stock_product_holdings_product_insert"), QStringLiteral("AFTER INSERT ON products"),
                            productChange(QStringLiteral("NEW"))});
        triggers.push_back({QStringLiteral("stock_product_holdings_product_delete"), QStringLiteral("AFTER DELETE ON products"),
                            productChange(QStringLiteral("OLD"))});
        // These three columns are the ones listedSql reads from products. Both the OLD and the NEW
        // key are retaken, because a changed id or tenant can unlist one holdings row and list
        // another.
        triggers.push_back({QStringLiteral("stock_product_holdings_product_update"),
                            QStringLiteral("AFTER UPDATE OF id, tenant_id, is_deleted ON products"),
                            productChange(QStringLiteral("OLD")) + u' ' + productChange(QStringLiteral("NEW"))});
        return TriggerKeptTable{
            kStockProductHoldingsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS stock_product_holdings (tenant_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                           "listed INTEGER NOT NULL DEFAULT 0, moves INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, "
                           "lots INTEGER NOT NULL DEFAULT 0, lot_qty REAL NOT NULL DEFAULT 0, lot_value REAL NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, product_id)) WITHOUT ROWID"),
            std::move(triggers),
            recountHoldings,
            QStringLiteral("the stock holdings per product were incomplete and were taken again"),
            {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_product_holdings_unlisted ON stock_product_holdings (tenant_id, product_id) "
                            "WHERE listed = 0")}};
    }();
    return table;
}

// ---- per tenant, the listed products' value

// What a product's holdings add to its tenant's value: its quantity at its remaining lots'
// average cost, as the stock balance values a listed product with lots.
QString valueOf(const QString& row)
{
    // There is no ELSE, so a product that is not valued gives NULL, which differs from a value of
    // 0. With qty 8, two lots, lot_qty 10 and lot_value 25 the result is 8 * 25 / 10 = 20. The
    // 0.0001 limit also keeps the division away from a lot quantity near zero.
    return QStringLiteral("CASE WHEN %1.listed = 1 AND %1.lots > 0 AND ABS(%1.lot_qty) > 0.0001 THEN %1.qty * %1.lot_value / %1.lot_qty END")
        .arg(row);
}

// A product's holdings come (sign 1) or go (-1); a tenant left with no valued product goes.
QString listedValueChange(const QString& row, int sign)
{
    // The inner SELECT names the value v, so it can be both tested and multiplied by the sign; a
    // NULL inserts nothing. If a product's value falls from 20 to 15, the OLD side gives -20 and
    // the NEW side 15, while products ends unchanged. In SQLite a WHERE before ON CONFLICT also
    // keeps the parser from reading ON as part of a join.
    QString sql = QStringLiteral("INSERT INTO stock_listed_values (tenant_id, products, value) SELECT %1.tenant_id, %2, %2 * v FROM "
                                 "(SELECT %3 AS v) WHERE v IS NOT NULL ON CONFLICT (tenant_id) DO UPDATE SET ")
                      .arg(row, QString::number(sign), valueOf(row))
                  + keptSumsMerge(QStringLiteral("products"), {QStringLiteral("value")}) + u';';
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM stock_listed_values WHERE tenant_id = %1.tenant_id AND products <= 0;").arg(row);
    return sql;
}

// Reads stock_product_holdings rather than the movements and lots, so the result is only as right
// as the holdings are at that moment.
void recountListedValues(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_listed_values"));
    db.executor().execute(QStringLiteral("INSERT INTO stock_listed_values (tenant_id, products, value) SELECT tenant_id, count(v), TOTAL(v) "
                                         "FROM (SELECT tenant_id, %1 AS v FROM stock_product_holdings h) WHERE v IS NOT NULL GROUP BY tenant_id")
                              .arg(valueOf(QStringLiteral("h"))));
}

// These triggers sit on a table that is itself written by triggers: a movement or lot changes the
// holdings, and that write in turn changes the tenant's value.
const TriggerKeptTable& listedValues()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        addKeptRowTriggers(triggers, QStringLiteral("stock_listed_values"), QStringLiteral("stock_product_holdings"),
                           QStringLiteral("tenant_id, listed, qty, lots, lot_qty, lot_value"),
                           [](const QString& row, int sign) { return listedValueChange(row, sign); });
        // Most holdings hold no lot: their changes run nothing.
        const QString valued = QStringLiteral("(%1) IS NOT NULL");
        // The indices rely on addKeptRowTriggers appending the insert, delete and update triggers
        // in that order. An insert trigger has only NEW and a delete trigger only OLD, so another
        // order would put a name in the condition that SQLite does not know there.
        triggers[0].when = valued.arg(valueOf(QStringLiteral("NEW")));
        triggers[1].when = valued.arg(valueOf(QStringLiteral("OLD")));
        // Either side is enough, since a product can gain or lose its value in one update. When
        // its first lot arrives OLD gives NULL and NEW a number; testing OLD alone would miss it.
        triggers[2].when = valued.arg(valueOf(QStringLiteral("OLD"))) + QStringLiteral(" OR ") + valued.arg(valueOf(QStringLiteral("NEW")));
        return TriggerKeptTable{
            kStockListedValuesTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS stock_listed_values (tenant_id TEXT NOT NULL PRIMARY KEY, "
                           "products INTEGER NOT NULL DEFAULT 0, value REAL NOT NULL DEFAULT 0) WITHOUT ROWID"),
            std::move(triggers),
            recountListedValues,
            QStringLiteral("the listed products' stock values per tenant were incomplete and were taken again"),
            {}};
    }();
    return table;
}

// ---- per tenant and warehouse, the open lots' batches

// A lot the batch-wise list counts: open, of a tenant and a product.
QString batchLotCounts(const QString& row)
{
    // Lots without a tenant or product are left out here, whereas the holdings fold them to ''. A
    // NULL quantity does not count either, as the comparison is then not true.
    return QStringLiteral("%1.qty_remaining > 0 AND %1.tenant_id IS NOT NULL AND %1.product_id IS NOT NULL").arg(row);
}

// A lot comes (sign 1) or goes (-1), and its batch with it when no other open lot holds that
// batch of the product in the warehouse (found along the open lots' batch index).
QString batchLotChange(const QString& row, int sign)
{
    // The lot itself is excluded by rowid because the triggers run after the change, when an
    // inserted or updated lot is already in the table. COALESCE makes a NULL and an empty batch
    // number one batch, and IS lets two lots without a warehouse match, which = would not.
    const QString alone = QStringLiteral("NOT EXISTS (SELECT 1 FROM inventory_lots x WHERE x.tenant_id = %1.tenant_id "
                                         "AND x.product_id = %1.product_id AND COALESCE(x.batch_number,'') = COALESCE(%1.batch_number,'') "
                                         "AND x.warehouse_id IS %1.warehouse_id AND x.qty_remaining > 0 AND x.rowid <> %1.rowid)")
                              .arg(row);
    // The NOT EXISTS gives 1 or 0, so batches moves by the sign only when the lot stands alone. A
    // second lot of a batch adds 1 to lots and 0 to batches. If a lone lot drops from 5 to 3 in
    // the same batch, the two sides give -1 and +1 and batches stays.
    QString sql = QStringLiteral("INSERT INTO stock_batch_sums (tenant_id, warehouse_id, batches, lots, qty, value) SELECT %1.tenant_id, "
                                 "COALESCE(%1.warehouse_id, ''), %2 * %3, %2, %2 * %1.qty_remaining, "
                                 "%2 * COALESCE(%1.qty_remaining * %1.unit_cost, 0) WHERE %4 "
                                 "ON CONFLICT (tenant_id, warehouse_id) DO UPDATE SET batches = batches + excluded.batches, ")
                      .arg(row, QString::number(sign), alone, batchLotCounts(row))
                  + keptSumsMerge(QStringLiteral("lots"), {QStringLiteral("qty"), QStringLiteral("value")}) + u';';
    // Tests lots, not batches, since each open lot counts there. The key is folded with COALESCE
    // just as in the INSERT, so lots without a warehouse find their row under ''.
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM stock_batch_sums WHERE tenant_id = %1.tenant_id AND warehouse_id = COALESCE(%1.warehouse_id, '') "
                              "AND lots <= 0;")
                   .arg(row);
    return sql;
}

void recountBatchSums(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_batch_sums"));
    // The inner query makes one row per batch, with its number of lots, and the outer one counts
    // those rows: two lots of one batch and one of another give batches 2 and lots 3. The inner
    // grouping keeps the raw warehouse_id, matching the IS comparison in batchLotChange; only the
    // outer key is folded.
    db.executor().execute(QStringLiteral("INSERT INTO stock_batch_sums (tenant_id, warehouse_id, batches, lots, qty, value) "
                                         "SELECT tenant_id, COALESCE(warehouse_id, ''), count(*), TOTAL(n), TOTAL(q), TOTAL(v) FROM ("
                                         "SELECT l.tenant_id AS tenant_id, l.warehouse_id AS warehouse_id, count(*) AS n, "
                                         "TOTAL(l.qty_remaining) AS q, TOTAL(COALESCE(l.qty_remaining * l.unit_cost, 0)) AS v "
                                         "FROM inventory_lots l WHERE %1 GROUP BY l.tenant_id, l.product_id, COALESCE(l.batch_number,''), "
                                         "l.warehouse_id) GROUP BY 1, 2")
                              .arg(batchLotCounts(QStringLiteral("l"))));
}

const TriggerKeptTable& batchSums()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // Besides the lot's amounts, the list holds the four columns that tell batches apart, as a
        // lot given another batch number or warehouse has to leave one batch and join another.
        addKeptRowTriggers(triggers, QStringLiteral("stock_batch_sums"), QStringLiteral("inventory_lots"),
                           QStringLiteral("tenant_id, product_id, batch_number, warehouse_id, qty_remaining, unit_cost"),
                           [](const QString& row, int sign) { return batchLotChange(row, sign); });
        // A used-up lot's changes run nothing.
        triggers[0].when = batchLotCounts(QStringLiteral("NEW"));
        triggers[1].when = batchLotCounts(QStringLiteral("OLD"));
        // A lot that is used up or refilled counts on one side only, so the update has to run when
        // either side counts.
        triggers[2].when = u'(' + batchLotCounts(QStringLiteral("OLD")) + QStringLiteral(") OR (") + batchLotCounts(QStringLiteral("NEW")) + u')';
        return TriggerKeptTable{
            kStockBatchSumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS stock_batch_sums (tenant_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, "
                           "batches INTEGER NOT NULL DEFAULT 0, lots INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, "
                           "value REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, warehouse_id)) WITHOUT ROWID"),
            std::move(triggers),
            recountBatchSums,
            QStringLiteral("the open batches per warehouse were incomplete and were taken again"),
            {}};
    }();
    return table;
}

// ---- the out-of-stock records, per product and per tenant

// How many of the listed product's stock records (its own quantity without any) hold nothing, as
// the out-of-stock list tells them.
QString outsOf(const QString& product)
{
    // A record without a quantity falls back on the product's own. With records of 0, 5 and NULL
    // and a product quantity of 0 the result is 2. A product with no record at all gives the
    // comparison itself, 1 or 0.
    return QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM product_warehouse_stock s WHERE s.product_id = %1.id) "
                          "THEN (SELECT count(*) FROM product_warehouse_stock s WHERE s.product_id = %1.id "
                          "AND COALESCE(COALESCE(s.quantity, %1.quantity), 0) <= 0.0001) "
                          "ELSE COALESCE(%1.quantity, 0) <= 0.0001 END")
        .arg(product);
}

// Whether the product holds anything (more or less than nothing) in some warehouse, as the stock
// by warehouse lists it.
const QString kHeldSql = QStringLiteral("EXISTS (SELECT 1 FROM product_warehouse_stock s WHERE s.product_id = p.id AND s.quantity <> 0)");

// The product's name and its kept last purchase and sale, as the out-of-stock list sorts by them.
QString outSortColumns(const QString& product)
{
    // Gives three values in the order name, last sale, last purchase, which has to match the end
    // of kOutRecordsColumns. A product without a row in product_last_moves gets NULL for both
    // dates.
    return QStringLiteral("%1.name_en, (SELECT k.last_sale FROM product_last_moves k WHERE k.product_id = %1.id), "
                          "(SELECT k.last_purchase FROM product_last_moves k WHERE k.product_id = %1.id)")
        .arg(product);
}

// Shared by retakeOuts and recountOutRecords, whose SELECT lists are matched to it by position.
const QString kOutRecordsColumns = QStringLiteral("(product_id, tenant_id, outs, held, name, last_sale, last_purchase)");

// The product's row taken again; an unlisted one has none.
QString retakeOuts(const QString& productId)
{
    // Works the row out afresh instead of adding a difference, so running it twice for one product
    // changes nothing more. The WHERE of the DO UPDATE skips a row that would stay the same, which
    // also spares the triggers that keep stock_out_counts. It compares with IS NOT because name
    // and dates may be NULL. The closing DELETE covers what the INSERT cannot: a product that is
    // gone or marked deleted selects no row, so its old one would stay.
    return QStringLiteral("INSERT INTO stock_out_records %4 SELECT p.id, COALESCE(p.tenant_id, ''), %2, %3, %5 "
                          "FROM products p WHERE p.id = %1 AND p.is_deleted = 0 ON CONFLICT (product_id) DO UPDATE SET "
                          "tenant_id = excluded.tenant_id, outs = excluded.outs, held = excluded.held, name = excluded.name, "
                          "last_sale = excluded.last_sale, last_purchase = excluded.last_purchase WHERE tenant_id IS NOT excluded.tenant_id "
                          "OR outs IS NOT excluded.outs OR held IS NOT excluded.held OR name IS NOT excluded.name "
                          "OR last_sale IS NOT excluded.last_sale OR last_purchase IS NOT excluded.last_purchase; "
                          "DELETE FROM stock_out_records WHERE product_id = %1 AND NOT EXISTS (SELECT 1 FROM products p WHERE p.id = %1 "
                          "AND p.is_deleted = 0);")
        .arg(productId, outsOf(QStringLiteral("p")), kHeldSql, kOutRecordsColumns, outSortColumns(QStringLiteral("p")));
}

// A product's kept dates moved: its row's copies follow (a product without a row has none).
QString retakeOutDates(const QString& productId)
{
    // Copies the two dates only and leaves outs and held alone, so the product's stock records are
    // not read. When the row in product_last_moves has been deleted, the subqueries give NULL and
    // the dates are cleared.
    return QStringLiteral("UPDATE stock_out_records SET last_sale = (SELECT k.last_sale FROM product_last_moves k WHERE k.product_id = %1), "
                          "last_purchase = (SELECT k.last_purchase FROM product_last_moves k WHERE k.product_id = %1) "
                          "WHERE product_id = %1;")
        .arg(productId);
}

void recountOutRecords(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_out_records"));
    // Uses the same expressions as retakeOuts. Each product not marked deleted gets a row, also
    // with outs 0, because the counts per tenant include all of them.
    db.executor().execute(QStringLiteral("INSERT INTO stock_out_records %3 SELECT p.id, "
                                         "COALESCE(p.tenant_id, ''), %1, %2, %4 FROM products p WHERE p.is_deleted = 0")
                              .arg(outsOf(QStringLiteral("p")), kHeldSql, kOutRecordsColumns, outSortColumns(QStringLiteral("p"))));
}

// Three tables feed these rows: warehouse stock and products retake the whole row,
// product_last_moves just its dates. Updates handle both the OLD and the NEW product id, so a
// stock record moved to another product corrects both rows.
const TriggerKeptTable& outRecords()
{
    // The conditions on the stock and product updates let through only changes that can alter the
    // row. A stock quantity going from 5 to 3 runs nothing; from 5 to 0 it crosses the 0.0001
    // limit and runs. A change to or from NULL runs too, as it switches the fallback to the
    // product's own quantity. The last function calls outRecords() again, so it must run only
    // after this static is built; entering it during its own initialization is undefined.
    static const TriggerKeptTable table{
        kStockOutRecordsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS stock_out_records (product_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT NOT NULL, "
                       "outs INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0, name TEXT, last_sale INTEGER, "
                       "last_purchase INTEGER) WITHOUT ROWID"),
        {
            {QStringLiteral("stock_out_records_stock_insert"), QStringLiteral("AFTER INSERT ON product_warehouse_stock"),
             retakeOuts(QStringLiteral("NEW.product_id"))},
            {QStringLiteral("stock_out_records_stock_delete"), QStringLiteral("AFTER DELETE ON product_warehouse_stock"),
             retakeOuts(QStringLiteral("OLD.product_id"))},
            {QStringLiteral("stock_out_records_stock_update"), QStringLiteral("AFTER UPDATE OF product_id, quantity ON product_warehouse_stock"),
             retakeOuts(QStringLiteral("OLD.product_id")) + u' ' + retakeOuts(QStringLiteral("NEW.product_id")),
             QStringLiteral("OLD.product_id IS NOT NEW.product_id OR (COALESCE(OLD.quantity, 0) <= 0.0001) <> (COALESCE(NEW.quantity, 0) <= 0.0001) "
                            "OR (OLD.quantity IS NULL) <> (NEW.quantity IS NULL) OR (OLD.quantity <> 0) IS NOT (NEW.quantity <> 0)")},
            {QStringLiteral("stock_out_records_product_insert"), QStringLiteral("AFTER INSERT ON products"), retakeOuts(QStringLiteral("NEW.id"))},
            {QStringLiteral("stock_out_records_product_delete"), QStringLiteral("AFTER DELETE ON products"), retakeOuts(QStringLiteral("OLD.id"))},
            {QStringLiteral("stock_out_records_product_update"),
             QStringLiteral("AFTER UPDATE OF id, tenant_id, is_deleted, quantity, name_en ON products"),
             retakeOuts(QStringLiteral("OLD.id")) + u' ' + retakeOuts(QStringLiteral("NEW.id")),
             QStringLiteral("OLD.id IS NOT NEW.id OR OLD.tenant_id IS NOT NEW.tenant_id OR OLD.is_deleted IS NOT NEW.is_deleted "
                            "OR (COALESCE(OLD.quantity, 0) <= 0.0001) <> (COALESCE(NEW.quantity, 0) <= 0.0001) OR OLD.name_en IS NOT NEW.name_en")},
            // Most sales move a date of a product already holding its row: one row rewritten.
            {QStringLiteral("stock_out_records_moves_insert"), QStringLiteral("AFTER INSERT ON product_last_moves"),
             retakeOutDates(QStringLiteral("NEW.product_id"))},
            {QStringLiteral("stock_out_records_moves_delete"), QStringLiteral("AFTER DELETE ON product_last_moves"),
             retakeOutDates(QStringLiteral("OLD.product_id"))},
            {QStringLiteral("stock_out_records_moves_update"), QStringLiteral("AFTER UPDATE OF product_id, last_sale, last_purchase ON product_last_moves"),
             retakeOutDates(QStringLiteral("OLD.product_id")) + u' ' + retakeOutDates(QStringLiteral("NEW.product_id")),
             QStringLiteral("OLD.product_id IS NOT NEW.product_id OR OLD.last_sale IS NOT NEW.last_sale OR OLD.last_purchase IS NOT NEW.last_purchase")},
        },
        recountOutRecords,
        QStringLiteral("the out-of-stock records per product were incomplete and were taken again"),
        // The out-of-stock list sorted by a date walks its products in that order, the ties by
        // name, and passes those before its page by their counts alone.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_out_records_last_sale ON stock_out_records (tenant_id, last_sale, name, outs) "
                        "WHERE outs > 0"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_stock_out_records_last_purchase ON stock_out_records (tenant_id, last_purchase, name, "
                        "outs) WHERE outs > 0")},
        // Files made before kept no names or dates.
        [](AppDatabase& db) { dropEarlierKeptForm(db, outRecords(), QStringLiteral("last_purchase")); }};
    return table;
}

QString outCountChange(const QString& row, int sign)
{
    // Each record counts as one product and brings its own outs and held. When a record goes from
    // outs 1 to 2, the OLD side gives -1 and the NEW side 2, so outs rises by 1 and products
    // stays.
    QString sql = QStringLiteral("INSERT INTO stock_out_counts (tenant_id, products, outs, held) VALUES (%1.tenant_id, %2, %2 * %1.outs, "
                                 "%2 * %1.held) ON CONFLICT (tenant_id) DO UPDATE SET products = products + excluded.products, "
                                 "outs = outs + excluded.outs, held = held + excluded.held;")
                      .arg(row, QString::number(sign));
    // The row is dropped by its number of products, not by outs: a tenant with nothing out of
    // stock still keeps its row.
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM stock_out_counts WHERE tenant_id = %1.tenant_id AND products <= 0;").arg(row);
    return sql;
}

void recountOutCounts(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_out_counts"));
    // Summed from stock_out_records, so those have to be complete before this runs.
    db.executor().execute(QStringLiteral("INSERT INTO stock_out_counts (tenant_id, products, outs, held) SELECT tenant_id, count(*), "
                                         "TOTAL(outs), TOTAL(held) FROM stock_out_records GROUP BY tenant_id"));
}

const TriggerKeptTable& outCounts()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // No condition is set on these triggers, unlike those of the listed values, since each
        // record counts in products whatever its outs and held are.
        addKeptRowTriggers(triggers, QStringLiteral("stock_out_counts"), QStringLiteral("stock_out_records"), QStringLiteral("tenant_id, outs, held"),
                           [](const QString& row, int sign) { return outCountChange(row, sign); });
        return TriggerKeptTable{
            kStockOutCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS stock_out_counts (tenant_id TEXT NOT NULL PRIMARY KEY, products INTEGER NOT NULL "
                           "DEFAULT 0, outs INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID"),
            std::move(triggers),
            recountOutCounts,
            QStringLiteral("the out-of-stock records per tenant were incomplete and were taken again"),
            {}};
    }();
    return table;
}

} // namespace stock_balance_sums
} // namespace

// Hands the same rebuild flag to each table. The order matters for the two second-level tables,
// whose triggers and recounts need their source table to be there already.
void ensureStockBalanceSums(AppDatabase& db, bool rebuild)
{
    using namespace stock_balance_sums;
    ensureTriggerKeptTable(db, typeMonths(), rebuild);
    ensureTriggerKeptTable(db, holdings(), rebuild);
    // Taken from the holdings, so made after them.
    ensureTriggerKeptTable(db, listedValues(), rebuild);
    ensureTriggerKeptTable(db, batchSums(), rebuild);
    ensureTriggerKeptTable(db, outRecords(), rebuild);
    // Taken from the records, so made after them.
    ensureTriggerKeptTable(db, outCounts(), rebuild);
}

// Takes down the triggers that hang on movements, lots, products, warehouse stock and last moves.
// From then on, changes to those tables no longer reach the sums, until ensureStockBalanceSums is
// called again. The triggers of listedValues and outCounts are not dropped here: they hang on
// stock_product_holdings and stock_out_records, and go on following what is written to those.
void dropStockBalanceSumsTriggers(AppDatabase& db)
{
    using namespace stock_balance_sums;
    dropKeptTriggers(db, typeMonths());
    dropKeptTriggers(db, holdings());
    dropKeptTriggers(db, batchSums());
    dropKeptTriggers(db, outRecords());
}
