#include "database/production_wastage_day_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace production_wastage_day_sums {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, material_key, unit_factor, damaged, recycled, lines, cost_cents)");

// The two kinds of run: their tables, the line's run column and its recycled quantity (automatic
// production records none).
struct Flow {
    QString name;
    QString runs;
    QString lines;
    QString runColumn;
    QString recycled;  // of the line named %1
    QString watched;
};

const Flow kManual{QStringLiteral("manual"), QStringLiteral("production_entries"), QStringLiteral("production_raw_lines"),
                   QStringLiteral("production_entry_id"), QStringLiteral("coalesce(%1.qty_recycle, 0.0)"),
                   QStringLiteral("production_entry_id, product_id, unit_factor, qty_damage, qty_recycle, unit_cost")};
const Flow kAuto{QStringLiteral("auto"), QStringLiteral("auto_production_entries"), QStringLiteral("auto_production_raw_lines"),
                 QStringLiteral("auto_production_entry_id"), QStringLiteral("0.0"),
                 QStringLiteral("auto_production_entry_id, product_id, unit_factor, qty_damage, unit_cost")};

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, material_key, unit_factor, damaged, recycled) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("cost_cents")}) + u';';
}

// The bucket columns of line l (its run's tenant t and moment d given as SQL), its count and
// cents times sign, and the condition that it lost or recycled anything: no other line ever shows.
struct LineSql {
    QString columns;
    QString lost;
};
LineSql lineSql(const Flow& flow, const QString& l, const QString& t, const QString& d, const QString& count, int sign)
{
    const QString s = QString::number(sign);
    const QString damaged = QStringLiteral("coalesce(%1.qty_damage, 0.0)").arg(l);
    // An automatic line recycles nothing: its text names no line, and arg() would warn.
    const QString recycled = flow.recycled.contains(QLatin1String("%1")) ? flow.recycled.arg(l) : flow.recycled;
    return {QStringLiteral("%1, %2, coalesce(%3.product_id, ''), coalesce(%3.unit_factor, 0.0), %4, %5, %6 * %7, "
                           "%6 * total(round(%4 * %3.unit_cost * 100.0))")
                .arg(t, keptUtcDay(d), l, damaged, recycled, s, count),
            QStringLiteral("(%1 > 0 OR %2 > 0)").arg(damaged, recycled)};
}

QString insertInto()
{
    return QStringLiteral("INSERT INTO production_wastage_day_sums ") + kColumns + QStringLiteral(" SELECT ");
}

// A line as a trigger sees it (row NEW or OLD): its own bucket under its run's tenant and day.
QString lineRow(const Flow& flow, const QString& row, int sign)
{
    const LineSql line = lineSql(flow, row, QStringLiteral("r.tenant_id"), QStringLiteral("r.entry_date"), QStringLiteral("1"), sign);
    QString sql = insertInto() + line.columns + QStringLiteral(" FROM %1 r WHERE r.id = %2.%3 AND ").arg(flow.runs, row, flow.runColumn)
        + line.lost + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6") + mergeTail();
    // An emptied bucket goes, so the days do not pile up as zeros.
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM production_wastage_day_sums WHERE lines <= 0 AND (tenant_id, day) IN (SELECT tenant_id, %1 "
                              "FROM %2 WHERE id = %3.%4);")
                   .arg(keptUtcDay(QStringLiteral("entry_date")), flow.runs, row, flow.runColumn);
    return sql;
}

// A run as a trigger sees it: the buckets of the lines it holds as it comes or goes.
QString runRow(const Flow& flow, const QString& row, int sign)
{
    const QString day = keptUtcDay(row + QStringLiteral(".entry_date"));
    const LineSql line = lineSql(flow, QStringLiteral("l"), row + QStringLiteral(".tenant_id"), row + QStringLiteral(".entry_date"),
                                 QStringLiteral("count(*)"), sign);
    QString sql = insertInto() + line.columns + QStringLiteral(" FROM %1 l WHERE l.%2 = %3.id AND ").arg(flow.lines, flow.runColumn, row)
        + line.lost + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6") + mergeTail();
    if (sign < 0)
        sql += QStringLiteral(" DELETE FROM production_wastage_day_sums WHERE lines <= 0 AND tenant_id = %1.tenant_id AND day = %2;")
                   .arg(row, day);
    return sql;
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM production_wastage_day_sums"));
    for (const Flow* flow : {&kManual, &kAuto}) {
        const LineSql line = lineSql(*flow, QStringLiteral("l"), QStringLiteral("r.tenant_id"), QStringLiteral("r.entry_date"),
                                     QStringLiteral("count(*)"), 1);
        db.executor().execute(insertInto() + line.columns + QStringLiteral(" FROM %1 l JOIN %2 r ON r.id = l.%3 WHERE ")
                                  .arg(flow->lines, flow->runs, flow->runColumn)
                              + line.lost + QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6") + mergeTail());
    }
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        for (const Flow* flow : {&kManual, &kAuto}) {
            const QString name = QStringLiteral("production_wastage_day_sums_") + flow->name;
            addKeptRowTriggers(triggers, name + QStringLiteral("_line"), flow->lines, flow->watched,
                               [flow](const QString& row, int sign) { return lineRow(*flow, row, sign); });
            // The services write a new run's lines before the run, whose insert takes them all: a
            // line of no stored run has no bucket yet.
            triggers[triggers.size() - 3].when
                = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE id = NEW.%2)").arg(flow->runs, flow->runColumn);
            addKeptRowTriggers(triggers, name + QStringLiteral("_run"), flow->runs, QStringLiteral("id, tenant_id, entry_date"),
                               [flow](const QString& row, int sign) { return runRow(*flow, row, sign); });
        }
        std::vector<KeptTrigger> earlier = triggers;
        for (KeptTrigger& trigger : earlier)
            trigger.when.clear();
        return TriggerKeptTable{
            kProductionWastageDaySumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS production_wastage_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "material_key TEXT NOT NULL, unit_factor REAL NOT NULL, damaged REAL NOT NULL, recycled REAL NOT NULL, "
                           "lines INTEGER NOT NULL DEFAULT 0, cost_cents REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, "
                           "material_key, unit_factor, damaged, recycled))"),
            std::move(triggers),
            resum,
            QStringLiteral("the wastage lines' day sums were incomplete and were taken again"),
            {},
            {},
            keptTriggerMarks(earlier)};
    }();
    return table;
}

} // namespace production_wastage_day_sums
} // namespace

void ensureProductionWastageDaySums(AppDatabase& db, bool rebuild)
{
    using namespace production_wastage_day_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
