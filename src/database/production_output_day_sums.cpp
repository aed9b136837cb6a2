#include "database/production_output_day_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace production_output_day_sums {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, relation_key, currency_key, product_key, unit_factor, lines, qty, "
                                        "qty_damage, total_cost, expenses, material_cents, labor_cents)");

// The two kinds of run: their tables, the line's run column, the run's formula and expenses, the
// line's own expenses.
struct Flow {
    QString name;
    QString runs;
    QString lines;
    QString runColumn;
    QString relation;
    QString labor;
    QString expenses;
};

const Flow kManual{QStringLiteral("manual"), QStringLiteral("production_entries"), QStringLiteral("production_output_lines"),
                   QStringLiteral("production_entry_id"), QStringLiteral("NULL"), QStringLiteral("0.0"),
                   QStringLiteral("COALESCE(l.expenses, 0.0)")};
const Flow kAuto{QStringLiteral("auto"), QStringLiteral("auto_production_entries"), QStringLiteral("auto_production_output_lines"),
                 QStringLiteral("auto_production_entry_id"), QStringLiteral("relation_id"), QStringLiteral("system_expenses"),
                 QStringLiteral("0.0")};

// A line's part in cents of its run's amount in cents (column amount): by the line's cost, or by
// its quantity when the run's costs add up to nothing; the parts are differences of rounded
// running sums, so a run's add up to its whole amount.
QString partOf(const QString& amount)
{
    return QStringLiteral("CASE WHEN abs(w.st) >= 1e-7 THEN round(w.%1 * (w.bt + w.tc) / w.st) - round(w.%1 * w.bt / w.st) "
                          "WHEN abs(w.sq) >= 1e-7 THEN round(w.%1 * (w.bq + w.qty) / w.sq) - round(w.%1 * w.bq / w.sq) ELSE 0.0 END")
        .arg(amount);
}

// The lines of one kind whose runs pass the condition, with their parts. The run's sums are
// windows over all its lines in line order, so the condition must be on the run only.
QString linePartsOf(const Flow& flow, const QString& runCondition)
{
    return QStringLiteral("SELECT w.*, ") + partOf(QStringLiteral("rc")) + QStringLiteral(" AS mat, ") + partOf(QStringLiteral("lc"))
        + QStringLiteral(" AS lab FROM (SELECT r.id AS id, r.t AS t, r.no AS no, r.d AS d, r.relation_id AS relation_id, r.cur AS cur, "
                         "r.raw AS raw, r.labor AS labor, '%1' AS flow, l.rowid AS lrow, l.product_id AS pid, l.unit_factor AS uf, "
                         "l.qty AS qty, l.unit_cost AS uc, l.total_cost AS tc, COALESCE(l.qty_damage, 0.0) AS qdmg, %2 AS exp, "
                         "round(r.raw * 100.0) AS rc, round(r.labor * 100.0) AS lc, total(l.total_cost) OVER whole AS st, "
                         "total(l.qty) OVER whole AS sq, total(l.total_cost) OVER before AS bt, total(l.qty) OVER before AS bq "
                         "FROM %3 l JOIN (SELECT id, tenant_id AS t, production_number AS no, entry_date AS d, %4 AS relation_id, "
                         "currency_id AS cur, total_raw_cost AS raw, %5 AS labor FROM %6) r ON r.id = l.%7 WHERE ")
              .arg(flow.name, flow.expenses, flow.lines, flow.relation, flow.labor, flow.runs, flow.runColumn)
        + runCondition
        + QStringLiteral(" WINDOW whole AS (PARTITION BY r.id ORDER BY l.rowid ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED "
                         "FOLLOWING), before AS (PARTITION BY r.id ORDER BY l.rowid ROWS BETWEEN UNBOUNDED PRECEDING AND 1 "
                         "PRECEDING)) w");
}

QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, relation_key, currency_key, product_key, unit_factor) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("lines"),
                        {QStringLiteral("qty"), QStringLiteral("qty_damage"), QStringLiteral("total_cost"), QStringLiteral("expenses"),
                         QStringLiteral("material_cents"), QStringLiteral("labor_cents")})
        + u';';
}

// The buckets of the lines of runs that pass the condition, times sign.
QString bucketsOf(const Flow& flow, int sign, const QString& runCondition)
{
    const QString s = QString::number(sign);
    return QStringLiteral("INSERT INTO production_output_day_sums ") + kColumns
        + QStringLiteral(" SELECT g.t, %1, coalesce(g.relation_id, ''), coalesce(g.cur, ''), coalesce(g.pid, ''), "
                         "coalesce(g.uf, 0.0), %2 * count(*), %2 * total(g.qty), %2 * total(g.qdmg), %2 * total(g.tc), "
                         "%2 * total(g.exp), %2 * total(g.mat), %2 * total(g.lab) FROM (")
              .arg(keptUtcDay(QStringLiteral("g.d")), s)
        + linePartsOf(flow, runCondition) + QStringLiteral(") g GROUP BY 1, 2, 3, 4, 5, 6") + mergeTail();
}

// A run's buckets (the run id given as SQL) taken away or brought back. A line's part depends on
// every line of its run, so a change takes the run's figures away before it and brings them back
// after it; emptied buckets of the run's day go, so the days do not pile up as zeros. Bringing
// back only adds lines, so it empties none (earlier files looked for them all the same).
QString runBucketsSql(const Flow& flow, int sign, const QString& runId, bool earlier)
{
    QString sql = bucketsOf(flow, sign, QStringLiteral("r.id = ") + runId);
    if (sign < 0 || earlier)
        sql += QStringLiteral(" DELETE FROM production_output_day_sums WHERE (tenant_id, day) IN (SELECT tenant_id, %1 FROM %2 "
                              "WHERE id = %3) AND lines <= 0;")
                   .arg(keptUtcDay(QStringLiteral("entry_date")), flow.runs, runId);
    return sql;
}

// The triggers of one kind of run; earlier: as files made before stored them, with the same figures.
void addFlowTriggers(std::vector<KeptTrigger>& out, const Flow& flow, bool earlier)
{
    const auto runBuckets = [earlier](const Flow& f, int sign, const QString& runId) {
        return runBucketsSql(f, sign, runId, earlier);
    };
    // The services write a new run's lines before the run: until it is stored a line has no
    // bucket, and the run's own insert takes them all at once.
    const QString runStored = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE id = NEW.%2)").arg(flow.runs, flow.runColumn);
    const QString name = QStringLiteral("production_output_day_sums_") + flow.name;
    const QString line = name + QStringLiteral("_line");
    const QString run = name + QStringLiteral("_run");
    const QString lineRun = u'.' + flow.runColumn;
    const QString lineWatched = flow.runColumn + QStringLiteral(", product_id, unit_factor, qty, qty_damage, total_cost")
        + (flow.expenses == QStringLiteral("0.0") ? QString() : QStringLiteral(", expenses"));
    const QString runWatched = QStringLiteral("id, tenant_id, entry_date, currency_id, total_raw_cost")
        + (flow.relation == QStringLiteral("NULL") ? QString() : QStringLiteral(", relation_id, system_expenses"));
    const QString before = QStringLiteral("BEFORE %1 ON ");
    const QString after = QStringLiteral("AFTER %1 ON ");
    const QString ins = QStringLiteral("INSERT"), del = QStringLiteral("DELETE");
    const QString lineUpdate = QStringLiteral("UPDATE OF ") + lineWatched;
    // An insert that meets its line already there turns into that line's update (an upsert), whose
    // own triggers take the run away and bring it back.
    const QString newLine = QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 WHERE id = NEW.id)").arg(flow.lines);
    out.push_back({line + QStringLiteral("_before_insert"), before.arg(ins) + flow.lines, runBuckets(flow, -1, QStringLiteral("NEW") + lineRun),
                   earlier ? newLine : newLine + QStringLiteral(" AND ") + runStored});
    out.push_back({line + QStringLiteral("_insert"), after.arg(ins) + flow.lines, runBuckets(flow, 1, QStringLiteral("NEW") + lineRun),
                   earlier ? QString() : runStored});
    out.push_back({line + QStringLiteral("_before_delete"), before.arg(del) + flow.lines, runBuckets(flow, -1, QStringLiteral("OLD") + lineRun)});
    out.push_back({line + QStringLiteral("_delete"), after.arg(del) + flow.lines, runBuckets(flow, 1, QStringLiteral("OLD") + lineRun)});
    // A line moved to another run changes both.
    const QString bothRuns = QStringLiteral("(SELECT NEW%1 WHERE NEW%1 IS NOT OLD%1)").arg(lineRun);
    out.push_back({line + QStringLiteral("_before_update"), before.arg(lineUpdate) + flow.lines,
                   runBuckets(flow, -1, QStringLiteral("OLD") + lineRun) + u' ' + runBuckets(flow, -1, bothRuns)});
    out.push_back({line + QStringLiteral("_update"), after.arg(lineUpdate) + flow.lines,
                   runBuckets(flow, 1, QStringLiteral("OLD") + lineRun) + u' ' + runBuckets(flow, 1, bothRuns)});
    // A run brings or takes away the lines it holds as it comes or goes, whichever order a writer
    // keeps.
    const QString runUpdate = QStringLiteral("UPDATE OF ") + runWatched;
    out.push_back({run + QStringLiteral("_insert"), after.arg(ins) + flow.runs, runBuckets(flow, 1, QStringLiteral("NEW.id"))});
    out.push_back({run + QStringLiteral("_delete"), before.arg(del) + flow.runs, runBuckets(flow, -1, QStringLiteral("OLD.id"))});
    out.push_back({run + QStringLiteral("_before_update"), before.arg(runUpdate) + flow.runs, runBuckets(flow, -1, QStringLiteral("OLD.id"))});
    out.push_back({run + QStringLiteral("_update"), after.arg(runUpdate) + flow.runs, runBuckets(flow, 1, QStringLiteral("NEW.id"))});
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM production_output_day_sums"));
    for (const Flow* flow : {&kManual, &kAuto})
        db.executor().execute(bucketsOf(*flow, 1, QStringLiteral("1")));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        std::vector<KeptTrigger> earlier;
        for (const Flow* flow : {&kManual, &kAuto}) {
            addFlowTriggers(triggers, *flow, false);
            addFlowTriggers(earlier, *flow, true);
        }
        return TriggerKeptTable{
            kProductionOutputDaySumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS production_output_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "relation_key TEXT NOT NULL, currency_key TEXT NOT NULL, product_key TEXT NOT NULL, unit_factor REAL NOT NULL, "
                           "lines INTEGER NOT NULL DEFAULT 0, qty REAL NOT NULL DEFAULT 0, qty_damage REAL NOT NULL DEFAULT 0, "
                           "total_cost REAL NOT NULL DEFAULT 0, expenses REAL NOT NULL DEFAULT 0, material_cents REAL NOT NULL "
                           "DEFAULT 0, labor_cents REAL NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, relation_key, currency_key, "
                           "product_key, unit_factor))"),
            std::move(triggers),
            resum,
            QStringLiteral("the produced lines' day sums were incomplete and were taken again"),
            {},
            // Files made before the sums knew the run's currency and its shared costs.
            [](AppDatabase& db) { dropEarlierKeptForm(db, definition(), QStringLiteral("currency_key")); },
            keptTriggerMarks(earlier)};
    }();
    return table;
}

} // namespace production_output_day_sums
} // namespace

QString productionOutputLinePartsSql(const QString& runCondition)
{
    using namespace production_output_day_sums;
    return linePartsOf(kManual, runCondition) + QStringLiteral(" UNION ALL ") + linePartsOf(kAuto, runCondition);
}

void ensureProductionOutputDaySums(AppDatabase& db, bool rebuild)
{
    using namespace production_output_day_sums;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
