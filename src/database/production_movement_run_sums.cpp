#include "database/production_movement_run_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace production_movement_run_sums {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, run_key, lines, qty_in, qty_out, cost)");

// As the report reads them (LIKE as the engine applies it); a movement of no run is no user's.
QString kept(const QString& row)
{
    return QStringLiteral("(%1.reference_type LIKE 'production%' OR %1.reference_type LIKE 'auto_production%') AND "
                          "%1.reference_id IS NOT NULL")
        .arg(row);
}

// A movement's bucket and figures (row: a table alias or the trigger's row), times sign.
QString figures(const QString& row, const QString& sign, bool grouped)
{
    const QString sum = grouped ? QStringLiteral("total") : QString();
    const QString count = grouped ? QStringLiteral("count(*)") : QStringLiteral("1");
    return QStringLiteral("%1.tenant_id, %2, %1.reference_id, %3 * %4, "
                          "%3 * %5(CASE WHEN %1.qty_delta > 0 THEN %1.qty_delta ELSE 0.0 END), "
                          "%3 * %5(CASE WHEN %1.qty_delta < 0 THEN -%1.qty_delta ELSE 0.0 END), "
                          "%3 * %5(abs(%1.qty_delta) * %1.unit_cost)")
        .arg(row, keptUtcDay(row + QStringLiteral(".movement_date")), sign, count, sum);
}

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, run_key) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("qty_in"), QStringLiteral("qty_out"), QStringLiteral("cost")}) + u';';
}

// A kept movement comes or goes; an emptied bucket goes with it.
QString rowChange(const QString& row, int sign, bool earlier = false)
{
    QString sql = QStringLiteral("INSERT INTO production_movement_run_sums ") + kColumns + QStringLiteral(" SELECT ")
        + figures(row, QString::number(sign), false) + QStringLiteral(" WHERE ") + kept(row) + mergeTail();
    // Adding a movement empties no bucket (earlier files looked all the same).
    if (sign < 0 || earlier)
        sql += QStringLiteral(" DELETE FROM production_movement_run_sums WHERE tenant_id = %1.tenant_id AND day = %2 AND "
                         "run_key = %1.reference_id AND lines <= 0;")
              .arg(row, keptUtcDay(row + QStringLiteral(".movement_date")));
    return sql;
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM production_movement_run_sums"));
    db.executor().execute(QStringLiteral("INSERT INTO production_movement_run_sums ") + kColumns + QStringLiteral(" SELECT ")
                          + figures(QStringLiteral("m"), QStringLiteral("1"), true) + QStringLiteral(" FROM stock_movements m WHERE ")
                          + kept(QStringLiteral("m")) + QStringLiteral(" GROUP BY 1, 2, 3") + mergeTail());
}

// Earlier: as files made before stored them, with the same figures.
std::vector<KeptTrigger> triggersOf(bool earlier)
{
    // Every sale and purchase writes movements: the triggers run only for production's.
    const QString table = QStringLiteral("stock_movements");
    const QString name = QStringLiteral("production_movement_run_sums");
    return {{name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, rowChange(QStringLiteral("NEW"), 1, earlier),
             kept(QStringLiteral("NEW"))},
            {name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, rowChange(QStringLiteral("OLD"), -1),
             kept(QStringLiteral("OLD"))},
            {name + QStringLiteral("_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, movement_date, qty_delta, unit_cost, reference_type, reference_id ON ") + table,
             rowChange(QStringLiteral("OLD"), -1) + u' ' + rowChange(QStringLiteral("NEW"), 1, earlier),
             QStringLiteral("(") + kept(QStringLiteral("OLD")) + QStringLiteral(") OR (") + kept(QStringLiteral("NEW")) + u')'}};
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        return TriggerKeptTable{
            kProductionMovementRunSumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS production_movement_run_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "run_key TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, qty_in REAL NOT NULL DEFAULT 0, "
                           "qty_out REAL NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, run_key)) "
                           "WITHOUT ROWID"),
            triggersOf(false),
            resum,
            QStringLiteral("the production movements' run sums were incomplete and were taken again"),
            {},
            {},
            keptTriggerMarks(triggersOf(true))};
    }();
    return table;
}

} // namespace production_movement_run_sums
} // namespace

void ensureProductionMovementRunSums(AppDatabase& db, bool rebuild)
{
    using namespace production_movement_run_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
