#include "database/production_day_runs.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <vector>

namespace {
namespace production_day_runs {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, kind, item_key, day, runs)");
const QString kRunTables = QStringLiteral("('production_entries','auto_production_entries')");

// Rows that put a run under a key of a kind: the key column, the run column, and which rows
// count (%1: the row), as the reports ask them.
struct Source {
    QString table;
    QString key;
    QString run;
    QString counts;
};
struct Kind {
    int number;
    std::vector<Source> sources;
};

// A user has an entry on a run (the trail's production entries, as its partial index holds
// them); a run made a product when one of its output lines is of it.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all{
        {int(ProductionDayRunsKind::user),
         {{QStringLiteral("audit_logs"), QStringLiteral("user_id"), QStringLiteral("record_id"),
           QStringLiteral("%1.entity_table IN ") + kRunTables + QStringLiteral(" AND %1.user_id IS NOT NULL")}}},
        {int(ProductionDayRunsKind::product),
         {{QStringLiteral("production_output_lines"), QStringLiteral("product_id"), QStringLiteral("production_entry_id"),
           QStringLiteral("%1.product_id IS NOT NULL")},
          {QStringLiteral("auto_production_output_lines"), QStringLiteral("product_id"), QStringLiteral("auto_production_entry_id"),
           QStringLiteral("%1.product_id IS NOT NULL")}}},
    };
    return all;
}

QString counted(const Source& source, const QString& row)
{
    return QString(source.counts).replace(QStringLiteral("%1"), row);
}

// A stock movement of production that names no run, as the day sums of the movements keep it.
QString runlessMovement(const QString& row)
{
    return QStringLiteral("(%1.reference_type LIKE 'production%' OR %1.reference_type LIKE 'auto_production%') AND %1.reference_id IS NULL")
        .arg(row);
}

// The stored run of an id, as (t, d): its tenant and entry date.
QString runOf(const QString& id)
{
    return QStringLiteral("(SELECT tenant_id AS t, entry_date AS d FROM production_entries WHERE id = %1 UNION ALL "
                          "SELECT tenant_id, entry_date FROM auto_production_entries WHERE id = %1)")
        .arg(id);
}

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, kind, item_key, day) DO UPDATE SET runs = runs + excluded.runs;");
}

QString insertInto()
{
    return QStringLiteral("INSERT INTO production_day_runs ") + kColumns + QStringLiteral(" ");
}

// The statement that takes away the counts a change emptied: a change that adds (sign 1) empties
// none, so only files made before ran it then (earlier: their form, the same figures).
QString emptiedGo(int sign, bool earlier, const QString& sql)
{
    return sign < 0 || earlier ? sql : QString();
}

// The run's days of production movements (the run sums' rows of its id) as a user's entry on it
// comes or goes: the first and the last of the user's entries on the run change them.
QString userMovementDays(const QString& row, int sign, const QStringList& elsewhere, bool earlier)
{
    return insertInto() + QStringLiteral("SELECT k.tenant_id, %1, %2.user_id, k.day, %3 FROM production_movement_run_sums k WHERE "
                                         "k.run_key = %2.record_id AND %4 AND NOT (")
                              .arg(QString::number(int(ProductionDayRunsKind::movementUser)), row, QString::number(sign),
                                   counted(kinds().front().sources.front(), row))
        + elsewhere.join(QStringLiteral(" OR ")) + u')' + mergeTail()
        + emptiedGo(sign, earlier,
                    QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND (tenant_id, kind, item_key, day) IN (SELECT "
                                   "k.tenant_id, %1, %2.user_id, k.day FROM production_movement_run_sums k WHERE k.run_key = %2.record_id);")
                        .arg(QString::number(int(ProductionDayRunsKind::movementUser)), row));
}

// A row of source (row NEW or OLD) comes or goes: its key gains or loses the run only when no
// other counted row of the kind names the two.
QString sourceChange(const Kind& kind, const Source& source, const QString& row, int sign, bool earlier)
{
    const QString key = row + u'.' + source.key;
    const QString run = row + u'.' + source.run;
    QStringList elsewhere;
    for (const Source& other : kind.sources)
        elsewhere << QStringLiteral("EXISTS (SELECT 1 FROM ") + other.table + QStringLiteral(" x WHERE ") + counted(other, QStringLiteral("x"))
                + QStringLiteral(" AND x.") + other.key + QStringLiteral(" = ") + key + QStringLiteral(" AND x.") + other.run
                + QStringLiteral(" = ") + run + (other.table == source.table ? QStringLiteral(" AND x.rowid <> ") + row + QStringLiteral(".rowid") : QString())
                + u')';
    const QString day = keptUtcDay(QStringLiteral("r.d"));
    const QString number = QString::number(kind.number);
    const QString movementDays = kind.number == int(ProductionDayRunsKind::user) ? userMovementDays(row, sign, elsewhere, earlier) : QString();
    return movementDays + insertInto() + QStringLiteral("SELECT r.t, ") + number + QStringLiteral(", ") + key + QStringLiteral(", ") + day
        + QStringLiteral(", ") + QString::number(sign) + QStringLiteral(" FROM ") + runOf(run) + QStringLiteral(" r WHERE ")
        + counted(source, row) + QStringLiteral(" AND NOT (") + elsewhere.join(QStringLiteral(" OR ")) + u')' + mergeTail()
        + emptiedGo(sign, earlier,
                    QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND (tenant_id, kind, item_key, day) IN (SELECT r.t, ")
                        + number + QStringLiteral(", ") + key + QStringLiteral(", ") + day + QStringLiteral(" FROM ") + runOf(run)
                        + QStringLiteral(" r);"));
}

// A run sums' row (row NEW or OLD: a run's movements of a day) comes or goes: the day's count of
// runs with movements, and that of each user with an entry on the run.
QString movementDayChange(const QString& row, int sign, bool earlier)
{
    const QString s = QString::number(sign);
    const QString every = QString::number(int(ProductionDayRunsKind::movementEvery));
    const QString user = QString::number(int(ProductionDayRunsKind::movementUser));
    const QString users = QStringLiteral("FROM audit_logs a WHERE a.entity_table IN ") + kRunTables
        + QStringLiteral(" AND a.user_id IS NOT NULL AND a.record_id = %1.run_key").arg(row);
    return insertInto() + QStringLiteral("VALUES (%1.tenant_id, %2, '', %1.day, %3)").arg(row, every, s) + mergeTail()
        + emptiedGo(sign, earlier,
                    QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND tenant_id = %1.tenant_id AND kind = %2 AND "
                                   "item_key = '' AND day = %1.day;")
                        .arg(row, every))
        + u' ' + insertInto() + QStringLiteral("SELECT %1.tenant_id, %2, a.user_id, %1.day, %3 ").arg(row, user, s) + users
        + QStringLiteral(" GROUP BY a.user_id") + mergeTail()
        + emptiedGo(sign, earlier,
                    QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND (tenant_id, kind, item_key, day) IN (SELECT "
                                   "%1.tenant_id, %2, a.user_id, %1.day ")
                            .arg(row, user)
                        + users + QStringLiteral(");"));
}

// A production movement of no run (row NEW or OLD) comes or goes: it counts among its day's runs
// with movements, so that no user's count fills that day (the day sums hold it, no user's runs).
QString runlessMovementChange(const QString& row, int sign)
{
    const QString every = QString::number(int(ProductionDayRunsKind::movementEvery));
    const QString day = keptUtcDay(row + QStringLiteral(".movement_date"));
    return insertInto() + QStringLiteral("SELECT %1.tenant_id, %2, '', %3, %4 WHERE ").arg(row, every, day, QString::number(sign))
        + runlessMovement(row) + mergeTail()
        + QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND tenant_id = %1.tenant_id AND kind = %2 AND item_key = '' "
                         "AND day = %3;")
              .arg(row, every, day);
}

// The keys of a kind on the run of id, each once.
QString keysOfRun(const Kind& kind, const QString& id)
{
    QStringList keys;
    for (const Source& source : kind.sources)
        keys << QStringLiteral("SELECT x.") + source.key + QStringLiteral(" AS k FROM ") + source.table + QStringLiteral(" x WHERE ")
                + counted(source, QStringLiteral("x")) + QStringLiteral(" AND x.") + source.run + QStringLiteral(" = ") + id;
    return keys.join(QStringLiteral(" UNION "));
}

// A run (row NEW or OLD) comes or goes: its day's count, and that of each key on it.
QString runChange(const QString& row, int sign, bool earlier)
{
    const QString day = keptUtcDay(row + QStringLiteral(".entry_date"));
    const QString s = QString::number(sign);
    QString sql = insertInto() + QStringLiteral("VALUES (%1.tenant_id, 0, '', %2, %3)").arg(row, day, s) + mergeTail()
        + emptiedGo(sign, earlier,
                    QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND tenant_id = %1.tenant_id AND kind = 0 AND "
                                   "item_key = '' AND day = %2;")
                        .arg(row, day));
    for (const Kind& kind : kinds()) {
        const QString number = QString::number(kind.number);
        const QString keys = keysOfRun(kind, row + QStringLiteral(".id"));
        sql += u' ' + insertInto() + QStringLiteral("SELECT ") + row + QStringLiteral(".tenant_id, ") + number + QStringLiteral(", m.k, ")
            + day + QStringLiteral(", ") + s + QStringLiteral(" FROM (") + keys + QStringLiteral(") m WHERE 1") + mergeTail()
            + emptiedGo(sign, earlier,
                        QStringLiteral(" DELETE FROM production_day_runs WHERE runs <= 0 AND (tenant_id, kind, item_key, day) IN (SELECT ")
                            + row + QStringLiteral(".tenant_id, ") + number + QStringLiteral(", m.k, ") + day + QStringLiteral(" FROM (")
                            + keys + QStringLiteral(") m);"));
    }
    return sql;
}

void recount(AppDatabase& db)
{
    const QString runs = QStringLiteral("(SELECT id, tenant_id, entry_date FROM production_entries UNION ALL SELECT id, tenant_id, "
                                        "entry_date FROM auto_production_entries) r");
    const QString day = keptUtcDay(QStringLiteral("r.entry_date"));
    db.executor().execute(QStringLiteral("DELETE FROM production_day_runs"));
    db.executor().execute(insertInto() + QStringLiteral("SELECT r.tenant_id, 0, '', ") + day + QStringLiteral(", count(*) FROM ") + runs
                          + QStringLiteral(" GROUP BY 1, 4"));
    for (const Kind& kind : kinds()) {
        QStringList pairs;
        for (const Source& source : kind.sources)
            pairs << QStringLiteral("SELECT x.") + source.key + QStringLiteral(" AS k, x.") + source.run + QStringLiteral(" AS run FROM ")
                    + source.table + QStringLiteral(" x WHERE ") + counted(source, QStringLiteral("x"));
        db.executor().execute(insertInto() + QStringLiteral("SELECT r.tenant_id, ") + QString::number(kind.number)
                              + QStringLiteral(", m.k, ") + day + QStringLiteral(", count(*) FROM (SELECT DISTINCT k, run FROM (") + pairs.join(QStringLiteral(" UNION ALL "))
                              + QStringLiteral(")) m JOIN ") + runs + QStringLiteral(" ON r.id = m.run GROUP BY 1, 3, 4"));
    }
    db.executor().execute(insertInto() + QStringLiteral("SELECT t, %1, '', d, count(*) FROM (SELECT tenant_id AS t, day AS d FROM "
                                                        "production_movement_run_sums UNION ALL SELECT m.tenant_id, %2 FROM stock_movements m "
                                                        "WHERE %3) GROUP BY 1, 4")
                                             .arg(QString::number(int(ProductionDayRunsKind::movementEvery)),
                                                  keptUtcDay(QStringLiteral("m.movement_date")), runlessMovement(QStringLiteral("m"))));
    db.executor().execute(insertInto() + QStringLiteral("SELECT k.tenant_id, %1, u.user_id, k.day, count(*) FROM production_movement_run_sums k "
                                                        "JOIN (SELECT DISTINCT a.user_id AS user_id, a.record_id AS record_id FROM audit_logs a "
                                                        "WHERE a.entity_table IN ")
                                             .arg(int(ProductionDayRunsKind::movementUser))
                          + kRunTables + QStringLiteral(" AND a.user_id IS NOT NULL) u ON u.record_id = k.run_key GROUP BY 1, 3, 4"));
}

// The runs' table whose lines a source names (none for the trail).
QString runsOfLines(const Source& source)
{
    if (source.table == QStringLiteral("production_output_lines"))
        return QStringLiteral("production_entries");
    if (source.table == QStringLiteral("auto_production_output_lines"))
        return QStringLiteral("auto_production_entries");
    return {};
}

// Earlier: as files made before stored them, with the same figures.
std::vector<KeptTrigger> triggersOf(bool earlier)
{
    const QString name = QStringLiteral("production_day_runs");
    std::vector<KeptTrigger> triggers;
    for (const Kind& kind : kinds())
        for (const Source& source : kind.sources) {
            // The trail takes an entry of every audited write: the triggers run only for the rows counted.
            const QString own = name + u'_' + source.table;
            const QString watched = source.key + QStringLiteral(", ") + source.run
                + (source.table == QStringLiteral("audit_logs") ? QStringLiteral(", entity_table") : QString());
            // The services write a new run's lines before the run, whose insert counts them all.
            QString inserted = counted(source, QStringLiteral("NEW"));
            if (!earlier && !runsOfLines(source).isEmpty())
                inserted += QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 WHERE id = NEW.%2)").arg(runsOfLines(source), source.run);
            triggers.push_back({own + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + source.table,
                                sourceChange(kind, source, QStringLiteral("NEW"), 1, earlier), inserted});
            triggers.push_back({own + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + source.table,
                                sourceChange(kind, source, QStringLiteral("OLD"), -1, earlier), counted(source, QStringLiteral("OLD"))});
            triggers.push_back({own + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(watched, source.table),
                                sourceChange(kind, source, QStringLiteral("OLD"), -1, earlier) + u' '
                                    + sourceChange(kind, source, QStringLiteral("NEW"), 1, earlier),
                                QStringLiteral("(") + counted(source, QStringLiteral("OLD")) + QStringLiteral(") OR (")
                                    + counted(source, QStringLiteral("NEW")) + u')'});
        }
    for (const QString& runs : {QStringLiteral("production_entries"), QStringLiteral("auto_production_entries")})
        addKeptRowTriggers(triggers, name + u'_' + runs, runs, QStringLiteral("id, tenant_id, entry_date"),
                           [earlier](const QString& row, int sign) { return runChange(row, sign, earlier); });
    addKeptRowTriggers(triggers, name + QStringLiteral("_movement_days"), QStringLiteral("production_movement_run_sums"),
                       QStringLiteral("tenant_id, day, run_key"),
                       [earlier](const QString& row, int sign) { return movementDayChange(row, sign, earlier); });
    // Every sale and purchase writes movements: the triggers run only for production's of no run.
    const QString movements = QStringLiteral("stock_movements");
    const QString runless = name + QStringLiteral("_runless_movement");
    triggers.push_back({runless + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + movements,
                        runlessMovementChange(QStringLiteral("NEW"), 1), runlessMovement(QStringLiteral("NEW"))});
    triggers.push_back({runless + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + movements,
                        runlessMovementChange(QStringLiteral("OLD"), -1), runlessMovement(QStringLiteral("OLD"))});
    triggers.push_back({runless + QStringLiteral("_update"),
                        QStringLiteral("AFTER UPDATE OF tenant_id, movement_date, reference_type, reference_id ON ") + movements,
                        runlessMovementChange(QStringLiteral("OLD"), -1) + u' ' + runlessMovementChange(QStringLiteral("NEW"), 1),
                        QStringLiteral("(") + runlessMovement(QStringLiteral("OLD")) + QStringLiteral(") OR (")
                            + runlessMovement(QStringLiteral("NEW")) + u')'});
    return triggers;
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        return TriggerKeptTable{
            kProductionDayRunsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS production_day_runs (tenant_id TEXT NOT NULL, kind INTEGER NOT NULL, "
                           "item_key TEXT NOT NULL, day INTEGER NOT NULL, runs INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, kind, item_key, day)) WITHOUT ROWID"),
            triggersOf(false),
            recount,
            QStringLiteral("the production runs' day counts were incomplete and were taken again"),
            // A user's first entry on a run finds the run's movement days along it.
            {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_production_movement_run_sums_run ON production_movement_run_sums (run_key)")},
            {},
            keptTriggerMarks(triggersOf(true))};
    }();
    return table;
}

} // namespace production_day_runs
} // namespace

void ensureProductionDayRuns(AppDatabase& db, bool rebuild)
{
    using namespace production_day_runs;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
