/*
 * Keeps the produced quantity and three cost amounts of the runs summed per tenant, UTC day and
 * currency, and adds them up for a date range. Triggers on the runs and on their output lines feed
 * the same buckets: runRow carries a whole run in or out, lineRow a single line. resum builds the
 * same figures from the rows alone, so a change to what a bucket holds must be made in all three.
 * Range sums take whole days from the buckets and the rest from the rows.
 */
#include "database/auto_production_day_sums.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {

// The statements below are fixed text: only this file's names are put in.

const QString kColumns = QStringLiteral("(tenant_id, day, currency_key, runs, produced, raw_cost, real_cost, expenses)");

// Turns the INSERT before it into an addition to the bucket already there. Removal uses the same
// path with negative figures, so runRow and lineRow need no separate UPDATE.
QString mergeTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, day, currency_key) DO UPDATE SET ")
        + keptSumsMerge(QStringLiteral("runs"), {QStringLiteral("produced"), QStringLiteral("raw_cost"), QStringLiteral("real_cost"),
                                                 QStringLiteral("expenses")})
        + u';';
}

// A run with the output quantities it holds as it comes or goes (its lines come after it and go
// before it when the service writes, but another writer may order them otherwise).
QString runRow(const QString& row, int sign)
{
    // The sign multiplies every figure of the run: 1 adds it to its bucket, -1 takes it out.
    const QString s = QString::number(sign);
    // total() gives 0.0 for a run without lines, where sum() would give NULL and break the NOT
    // NULL column. Lines already there are counted with the run: if lines of 5 and 3 were written
    // first, lineRow found no run and added nothing, and the run now brings 8. If the run comes
    // first it brings 0, and the lines add 5 and 3 themselves.
    return QStringLiteral("INSERT INTO auto_production_day_sums ") + kColumns
        + QStringLiteral(" VALUES (%1.tenant_id, %2, coalesce(%1.currency_id, ''), %3, %3 * (SELECT total(o.qty) FROM "
                         "auto_production_output_lines o WHERE o.auto_production_entry_id = %1.id), %3 * %1.total_raw_cost, "
                         "%3 * %1.total_real_cost, %3 * %1.system_expenses)")
              .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")), s)
        + mergeTail()
        // An emptied bucket goes, so the days do not pile up as zeros.
        + QStringLiteral(" DELETE FROM auto_production_day_sums WHERE runs <= 0 AND tenant_id = %1.tenant_id AND day = %2 AND "
                         "currency_key = coalesce(%1.currency_id, '');")
              .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")));
}

// An output line counts in the bucket of its run while the run stands.
QString lineRow(const QString& row, int sign)
{
    // The line brings 0 runs and changes only produced. When its run is gone the SELECT yields no
    // row, so a quantity that runRow already took out with the run is not taken out again. The
    // WHERE is also needed for parsing: without one, SQLite can read the ON of ON CONFLICT as a
    // join condition.
    return QStringLiteral("INSERT INTO auto_production_day_sums ") + kColumns
        + QStringLiteral(" SELECT e.tenant_id, %2, coalesce(e.currency_id, ''), 0, %3 * %1.qty, 0.0, 0.0, 0.0 FROM "
                         "auto_production_entries e WHERE e.id = %1.auto_production_entry_id")
              .arg(row, keptUtcDay(QStringLiteral("e.entry_date")), QString::number(sign))
        + mergeTail();
}

void resum(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM auto_production_day_sums"));
    // The lines are summed in a subquery per run, not joined: a join would repeat the run's
    // amounts for each line, so a raw cost of 100 with three lines would count as 300.
    db.executor().execute(
        QStringLiteral("INSERT INTO auto_production_day_sums ") + kColumns
        + QStringLiteral(" SELECT tenant_id, %1, coalesce(currency_id, ''), count(*), total((SELECT total(o.qty) FROM "
                         "auto_production_output_lines o WHERE o.auto_production_entry_id = e.id)), total(total_raw_cost), "
                         "total(total_real_cost), total(system_expenses) FROM auto_production_entries e GROUP BY 1, 2, 3")
              .arg(keptUtcDay(QStringLiteral("entry_date"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // These are the columns, apart from the run's id, that runRow reads. One missing here
        // would let its updates pass without reaching the sums.
        addKeptRowTriggers(triggers, QStringLiteral("auto_production_day_sums_run"), QStringLiteral("auto_production_entries"),
                           QStringLiteral("tenant_id, entry_date, currency_id, total_raw_cost, total_real_cost, system_expenses"),
                           runRow);
        addKeptRowTriggers(triggers, QStringLiteral("auto_production_day_sums_line"), QStringLiteral("auto_production_output_lines"),
                           QStringLiteral("auto_production_entry_id, qty"), lineRow);
        // The index list at the end is empty: the index on tenant_id and entry_date that serves
        // the edge queries is made with the day counts' table.
        return TriggerKeptTable{
            kAutoProductionDaySumsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS auto_production_day_sums (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "currency_key TEXT NOT NULL, runs INTEGER NOT NULL DEFAULT 0, produced REAL NOT NULL DEFAULT 0, "
                           "raw_cost REAL NOT NULL DEFAULT 0, real_cost REAL NOT NULL DEFAULT 0, expenses REAL NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, day, currency_key))"),
            std::move(triggers),
            resum,
            QStringLiteral("the automatic production sums were incomplete and were taken again"),
            {}};
    }();
    return table;
}

AutoProductionSums sumsOf(const SqlResult& rows)
{
    if (rows.rows.empty())
        return {};
    // Read by position: both queries must select produced, raw cost, real cost and expenses in the
    // order of the struct's fields.
    const auto& row = rows.rows.front();
    return {row[0].toReal(), row[1].toReal(), row[2].toReal(), row[3].toReal()};
}

void add(AutoProductionSums& to, const AutoProductionSums& more)
{
    to.produced += more.produced;
    to.rawCost += more.rawCost;
    to.realCost += more.realCost;
    to.expenses += more.expenses;
}

} // namespace

void ensureAutoProductionDaySums(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, definition(), rebuild);
}

AutoProductionSums autoProductionSumsBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                             std::optional<qint64> to, const QStringList& currencyKeys)
{
    QString currencyTest;
    SqlArgs currencyArgs;
    if (!currencyKeys.isEmpty()) {
        QStringList marks;
        for (const QString& key : currencyKeys) {
            marks << QStringLiteral("?");
            currencyArgs.push_back(key);
        }
        currencyTest = QStringLiteral(" AND %2 IN (") + marks.join(u',') + u')';
    }
    const auto buckets = [&](std::optional<qint64> firstDay, std::optional<qint64> lastDay) {
        QString sql = QStringLiteral("SELECT total(produced), total(raw_cost), total(real_cost), total(expenses) FROM "
                                     "auto_production_day_sums WHERE tenant_id = ?");
        SqlArgs args{tenantId};
        if (firstDay) {
            sql += QStringLiteral(" AND day >= ?");
            args.push_back(*firstDay);
        }
        if (lastDay) {
            sql += QStringLiteral(" AND day <= ?");
            args.push_back(*lastDay);
        }
        // The buckets hold the coalesced key, so the column is compared as it is; the direct query
        // below must coalesce currency_id itself, or runs without a currency would never match.
        sql += QString(currencyTest).replace(QStringLiteral("%2"), QStringLiteral("currency_key"));
        for (const SqlValue& value : currencyArgs)
            args.push_back(value);
        return sumsOf(db.customSelect(sql, args));
    };
    // A part of a day: the runs and their lines themselves, through the date and line indexes.
    const auto direct = [&](qint64 first, qint64 last) {
        SqlArgs args{tenantId, first, last};
        for (const SqlValue& value : currencyArgs)
            args.push_back(value);
        return sumsOf(db.customSelect(
            QStringLiteral("SELECT total((SELECT total(o.qty) FROM auto_production_output_lines o WHERE o.auto_production_entry_id = "
                           "e.id)), total(e.total_raw_cost), total(e.total_real_cost), total(e.system_expenses) FROM "
                           "auto_production_entries e WHERE e.tenant_id = ? AND e.entry_date BETWEEN ? AND ?")
                + QString(currencyTest).replace(QStringLiteral("%2"), QStringLiteral("coalesce(e.currency_id, '')")),
            args));
    };
    const KeptDayParts parts = keptDayParts(from, to);
    AutoProductionSums total;
    if (parts.empty)
        return total;
    // Without a whole day the bucket query must be skipped, since absent day bounds would mean an
    // open range and sum all of the tenant's days.
    if (parts.wholeDays)
        total = buckets(parts.firstDay, parts.lastDay);
    // Both ends of an edge are included, as BETWEEN reads them, and its rows are added on top of
    // the bucket sums.
    for (const auto& [first, last] : parts.edges)
        add(total, direct(first, last));
    return total;
}
