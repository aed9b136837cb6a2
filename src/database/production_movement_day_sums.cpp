#include "database/production_movement_day_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace production_movement_day_sums {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, warehouse_key, product_key, direction, lines, qty_in, qty_out, cost)");

// As the report reads them: LIKE as the engine applies it.
QString isProduction(const QString& row)
{
    return QStringLiteral("(%1.reference_type LIKE 'production%' OR %1.reference_type LIKE 'auto_production%')").arg(row);
}

// A movement's bucket and figures (row: a table alias or the trigger's row), times sign.
QString figures(const QString& row, const QString& sign, bool grouped)
{
    const QString sum = grouped ? QStringLiteral("total") : QString();
    const QString count = grouped ? QStringLiteral("count(*)") : QStringLiteral("1");
    return QStringLiteral("%1.tenant_id, %2, coalesce(%1.warehouse_id, ''), coalesce(%1.product_id, ''), "
                          "CASE WHEN %1.qty_delta > 0 THEN 1 WHEN %1.qty_delta < 0 THEN -1 ELSE 0 END, %3 * %4, "
                          "%3 * %5(CASE WHEN %1.qty_delta > 0 THEN %1.qty_delta ELSE 0.0 END), "
                          "%3 * %5(CASE WHEN %1.qty_delta < 0 THEN -%1.qty_delta ELSE 0.0 END), "
                          "%3 * %5(abs(%1.qty_delta) * %1.unit_cost)")
        .arg(row, keptUtcDay(row + QStringLiteral(".movement_date")), sign, count, sum);
}

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, warehouse_key, product_key, direction) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("qty_in"), QStringLiteral("qty_out"), QStringLiteral("cost")})
        + u';';
}

// A production movement comes or goes; an emptied bucket goes with it.
QString rowChange(const QString& row, int sign, bool earlier = false)
{
    QString sql = QStringLiteral("INSERT INTO production_movement_day_sums ") + kColumns + QStringLiteral(" SELECT ")
        + figures(row, QString::number(sign), false) + QStringLiteral(" WHERE ") + isProduction(row) + mergeTail();
    // Adding a movement empties no bucket (earlier files looked all the same).
    if (sign < 0 || earlier)
        sql += QStringLiteral(" DELETE FROM production_movement_day_sums WHERE tenant_id = %1.tenant_id AND day = %2 AND lines <= 0;")
              .arg(row, keptUtcDay(row + QStringLiteral(".movement_date")));
    return sql;
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM production_movement_day_sums"));
    db.executor().execute(QStringLiteral("INSERT INTO production_movement_day_sums ") + kColumns + QStringLiteral(" SELECT ")
                          + figures(QStringLiteral("m"), QStringLiteral("1"), true)
                          + QStringLiteral(" FROM stock_movements m WHERE ") + isProduction(QStringLiteral("m"))
                          + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5") + mergeTail());
}

// Earlier: as files made before stored them, with the same figures.
std::vector<KeptTrigger> triggersOf(bool earlier)
{
    // Every sale and purchase writes movements: the triggers run only for production's.
    const QString table = QStringLiteral("stock_movements");
    const QString name = QStringLiteral("production_movement_day_sums");
    return {{name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, rowChange(QStringLiteral("NEW"), 1, earlier),
             isProduction(QStringLiteral("NEW"))},
            {name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, rowChange(QStringLiteral("OLD"), -1),
             isProduction(QStringLiteral("OLD"))},
            {name + QStringLiteral("_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, movement_date, warehouse_id, product_id, qty_delta, unit_cost, "
                            "reference_type ON ")
                 + table,
             rowChange(QStringLiteral("OLD"), -1) + u' ' + rowChange(QStringLiteral("NEW"), 1, earlier),
             isProduction(QStringLiteral("OLD")) + QStringLiteral(" OR ") + isProduction(QStringLiteral("NEW"))}};
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        return TriggerKeptTable{
            kProductionMovementDaySumsTable,
            QStringLiteral(
                "CREATE TABLE IF NOT EXISTS production_movement_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                "warehouse_key TEXT NOT NULL, product_key TEXT NOT NULL, direction INTEGER NOT NULL, "
                "lines INTEGER NOT NULL DEFAULT 0, qty_in REAL NOT NULL DEFAULT 0, qty_out REAL NOT NULL DEFAULT 0, "
                "cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, warehouse_key, product_key, direction))"),
            triggersOf(false),
            resum,
            QStringLiteral("the production movements' day sums were incomplete and were taken again"),
            {},
            // Files made before kept a bucket per batch too (direction was the key's sixth
            // column): a run's own batch made a bucket of nearly every produced movement.
            [](AppDatabase& db) { dropEarlierKeptForm(db, definition(), QStringLiteral("direction"), 5); },
            keptTriggerMarks(triggersOf(true))};
    }();
    return table;
}

} // namespace production_movement_day_sums
} // namespace

void ensureProductionMovementDaySums(AppDatabase& db, bool rebuild)
{
    using namespace production_movement_day_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
