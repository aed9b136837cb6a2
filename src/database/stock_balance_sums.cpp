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
    return QStringLiteral("coalesce(%1.tenant_id, ''), coalesce(%1.warehouse_id, ''), coalesce(%1.movement_type, ''), %2")
        .arg(row, stockMonthSql(row + QStringLiteral(".movement_date")));
}

const QString kTypeMonthMerge = QStringLiteral(" ON CONFLICT (tenant_id, warehouse_id, movement_type, month) DO UPDATE SET ");

// A movement comes (sign 1) or goes (-1); an emptied month goes with it.
QString typeMonthChange(const QString& row, int sign)
{
    const QString delta = QStringLiteral("coalesce(%1.qty_delta, 0)").arg(row);
    QString sql = QStringLiteral("INSERT INTO stock_type_month_sums (tenant_id, warehouse_id, movement_type, month, moves, qty, ins, outs) "
                                 "VALUES (%1, %2, %2 * %3, %2 * max(%3, 0), %2 * min(%3, 0))")
                      .arg(typeMonthKey(row), QString::number(sign), delta)
                  + kTypeMonthMerge
                  + keptSumsMerge(QStringLiteral("moves"), {QStringLiteral("qty"), QStringLiteral("ins"), QStringLiteral("outs")})
                  + u';';
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM stock_type_month_sums WHERE tenant_id = coalesce(%1.tenant_id, '') "
                              "AND warehouse_id = coalesce(%1.warehouse_id, '') AND movement_type = coalesce(%1.movement_type, '') "
                              "AND month = %2 AND moves <= 0;")
                   .arg(row, stockMonthSql(row + QStringLiteral(".movement_date")));
    return sql;
}

void recountTypeMonths(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_type_month_sums"));
    db.executor().execute(QStringLiteral("INSERT INTO stock_type_month_sums (tenant_id, warehouse_id, movement_type, month, moves, qty, ins, "
                                         "outs) SELECT coalesce(tenant_id, ''), coalesce(warehouse_id, ''), coalesce(movement_type, ''), "
                                         "%1, count(*), TOTAL(qty_delta), TOTAL(max(coalesce(qty_delta, 0), 0)), "
                                         "TOTAL(min(coalesce(qty_delta, 0), 0)) FROM stock_movements GROUP BY 1, 2, 3, 4")
                              .arg(stockMonthSql(QStringLiteral("movement_date"))));
}

const TriggerKeptTable& typeMonths()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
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
    return QStringLiteral("EXISTS (SELECT 1 FROM products p WHERE p.id = %1 AND p.tenant_id = %2 AND p.is_deleted = 0)").arg(product, tenant);
}

const QString kHoldingsColumns = QStringLiteral("(tenant_id, product_id, listed, moves, qty, lots, lot_qty, lot_value)");

QString holdingsMerge()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, product_id) DO UPDATE SET ")
           + keptSumsMerge(QStringLiteral("moves"), {QStringLiteral("qty")}) + QStringLiteral(", ")
           + keptSumsMerge(QStringLiteral("lots"), {QStringLiteral("lot_qty"), QStringLiteral("lot_value")}) + u';';
}

// The row of a tenant and product goes once nothing counts in it.
QString holdingsEmptied(const QString& tenant, const QString& product)
{
    return QStringLiteral(" DELETE FROM stock_product_holdings WHERE tenant_id = %1 AND product_id = %2 AND moves <= 0 AND lots <= 0;")
        .arg(tenant, product);
}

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
    return QStringLiteral("UPDATE stock_product_holdings SET listed = %1 WHERE tenant_id = coalesce(%2.tenant_id, '') "
                          "AND product_id = %2.id;")
        .arg(listedSql(QStringLiteral("stock_product_holdings.tenant_id"), QStringLiteral("stock_product_holdings.product_id")), row);
}

void recountHoldings(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_product_holdings"));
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

} // namespace stock_balance_sums
} // namespace

void ensureStockBalanceSums(AppDatabase& db, bool rebuild)
{
    using namespace stock_balance_sums;
    ensureTriggerKeptTable(db, typeMonths(), rebuild);
    ensureTriggerKeptTable(db, holdings(), rebuild);
}

void dropStockBalanceSumsTriggers(AppDatabase& db)
{
    using namespace stock_balance_sums;
    dropKeptTriggers(db, typeMonths());
    dropKeptTriggers(db, holdings());
}
