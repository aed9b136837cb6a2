#include "database/production_output_day_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace production_output_day_sums {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, relation_key, product_key, unit_factor, lines, qty, qty_damage, total_cost)");

// The two kinds of run: their tables, the line's run column and the run's formula.
struct Flow {
    QString name;
    QString runs;
    QString lines;
    QString runColumn;
    QString relationColumn; // none for a manual run
};

const Flow kManual{QStringLiteral("manual"), QStringLiteral("production_entries"), QStringLiteral("production_output_lines"),
                   QStringLiteral("production_entry_id"), QString()};
const Flow kAuto{QStringLiteral("auto"), QStringLiteral("auto_production_entries"), QStringLiteral("auto_production_output_lines"),
                 QStringLiteral("auto_production_entry_id"), QStringLiteral("relation_id")};

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, relation_key, product_key, unit_factor) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("qty"), QStringLiteral("qty_damage"), QStringLiteral("total_cost")})
        + u';';
}

// The figures of lines line (a table alias, or the trigger's row) of runs run as a bucket row,
// times sign.
QString figures(const Flow& flow, int sign, const QString& run, const QString& line)
{
    const QString s = QString::number(sign);
    const QString relation = flow.relationColumn.isEmpty() ? QStringLiteral("''")
                                                           : QStringLiteral("coalesce(%1.%2, '')").arg(run, flow.relationColumn);
    return QStringLiteral("%4.tenant_id, %1, %2, coalesce(%5.product_id, ''), coalesce(%5.unit_factor, 0.0), %3 * count(*), "
                          "%3 * total(%5.qty), %3 * total(coalesce(%5.qty_damage, 0.0)), %3 * total(%5.total_cost)")
        .arg(keptUtcDay(run + QStringLiteral(".entry_date")), relation, s, run, line);
}

// Emptied buckets of the tenant's day go, so the days do not pile up as zeros.
QString dropEmpty(const QString& tenant, const QString& day)
{
    return QStringLiteral(" DELETE FROM production_output_day_sums WHERE tenant_id = %1 AND day = %2 AND lines <= 0;").arg(tenant, day);
}

// A run brings or takes away the lines it holds as it comes or goes (the service writes its
// lines after it and removes them before it, but another writer may order them otherwise).
std::function<QString(const QString&, int)> runRow(const Flow& flow)
{
    return [flow](const QString& row, int sign) {
        return QStringLiteral("INSERT INTO production_output_day_sums ") + kColumns + QStringLiteral(" SELECT ")
            + figures(flow, sign, row, QStringLiteral("l"))
            + QStringLiteral(" FROM %1 l WHERE l.%2 = %3.id GROUP BY 1, 2, 3, 4, 5").arg(flow.lines, flow.runColumn, row) + mergeTail()
            + dropEmpty(row + QStringLiteral(".tenant_id"), keptUtcDay(row + QStringLiteral(".entry_date")));
    };
}

// A line counts in its run's bucket while the run stands.
std::function<QString(const QString&, int)> lineRow(const Flow& flow)
{
    return [flow](const QString& row, int sign) {
        return QStringLiteral("INSERT INTO production_output_day_sums ") + kColumns + QStringLiteral(" SELECT ")
            + figures(flow, sign, QStringLiteral("r"), row)
            + QStringLiteral(" FROM %1 r WHERE r.id = %2.%3 GROUP BY 1, 2, 3, 4, 5").arg(flow.runs, row, flow.runColumn) + mergeTail()
            + dropEmpty(QStringLiteral("(SELECT r.tenant_id FROM %1 r WHERE r.id = %2.%3)").arg(flow.runs, row, flow.runColumn),
                        QStringLiteral("(SELECT %4 FROM %1 r WHERE r.id = %2.%3)")
                            .arg(flow.runs, row, flow.runColumn, keptUtcDay(QStringLiteral("r.entry_date"))));
    };
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM production_output_day_sums"));
    for (const Flow* flow : {&kManual, &kAuto})
        db.executor().execute(QStringLiteral("INSERT INTO production_output_day_sums ") + kColumns + QStringLiteral(" SELECT ")
                              + figures(*flow, 1, QStringLiteral("r"), QStringLiteral("l"))
                              + QStringLiteral(" FROM %1 l JOIN %2 r ON r.id = l.%3 WHERE 1 GROUP BY 1, 2, 3, 4, 5")
                                    .arg(flow->lines, flow->runs, flow->runColumn)
                              + mergeTail());
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        addKeptRowTriggers(triggers, QStringLiteral("production_output_day_sums_manual_run"), kManual.runs,
                           QStringLiteral("id, tenant_id, entry_date"), runRow(kManual));
        addKeptRowTriggers(triggers, QStringLiteral("production_output_day_sums_manual_line"), kManual.lines,
                           QStringLiteral("production_entry_id, product_id, unit_factor, qty, qty_damage, total_cost"), lineRow(kManual));
        addKeptRowTriggers(triggers, QStringLiteral("production_output_day_sums_auto_run"), kAuto.runs,
                           QStringLiteral("id, tenant_id, entry_date, relation_id"), runRow(kAuto));
        addKeptRowTriggers(triggers, QStringLiteral("production_output_day_sums_auto_line"), kAuto.lines,
                           QStringLiteral("auto_production_entry_id, product_id, unit_factor, qty, qty_damage, total_cost"), lineRow(kAuto));
        return TriggerKeptTable{
            kProductionOutputDaySumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS production_output_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "relation_key TEXT NOT NULL, product_key TEXT NOT NULL, unit_factor REAL NOT NULL, "
                           "lines INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, qty_damage REAL NOT NULL DEFAULT 0, "
                           "total_cost REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, relation_key, product_key, unit_factor))"),
            std::move(triggers),
            resum,
            QStringLiteral("the produced lines' day sums were incomplete and were taken again"),
            {}};
    }();
    return table;
}

} // namespace production_output_day_sums
} // namespace

void ensureProductionOutputDaySums(AppDatabase& db, bool rebuild)
{
    using namespace production_output_day_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
