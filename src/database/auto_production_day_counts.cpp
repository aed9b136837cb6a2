/*
 * Keeps a table of run counts per tenant, UTC day and currency through triggers on
 * auto_production_entries, and answers range counts from it. addRun and removeRun write the
 * trigger statements, recount fills the table from the runs, and definition gathers them for
 * ensureTriggerKeptTable. A range count adds the buckets of its whole days to direct counts at its
 * cut ends, so both paths must agree on what a day and a currency key are.
 */
#include "database/auto_production_day_counts.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {

// A run without a currency needs the coalesced key: the column is NOT NULL, and removeRun must
// find the same bucket again.
QString addRun(const QString& row)
{
    return QStringLiteral("INSERT INTO auto_production_day_counts (tenant_id, day, currency_key, n) "
                          "VALUES (%1.tenant_id, %2, coalesce(%1.currency_id, ''), 1) "
                          "ON CONFLICT (tenant_id, day, currency_key) DO UPDATE SET n = n + 1;")
        .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")));
}

// An emptied bucket goes, so the days do not pile up as zeros.
QString removeRun(const QString& row)
{
    const QString match
        = QStringLiteral("tenant_id = %1.tenant_id AND day = %2 AND currency_key = coalesce(%1.currency_id, '')")
              .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")));
    // The decrement must come before the deletion: a bucket with n = 1 falls to 0 and only then
    // meets n <= 0, while one with n = 3 falls to 2 and stays.
    return QStringLiteral("UPDATE auto_production_day_counts SET n = n - 1 WHERE %1; "
                          "DELETE FROM auto_production_day_counts WHERE n <= 0 AND %1;")
        .arg(match);
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM auto_production_day_counts"));
    db.executor().execute(QStringLiteral("INSERT INTO auto_production_day_counts (tenant_id, day, currency_key, n) "
                                         "SELECT tenant_id, %1, coalesce(currency_id, ''), count(*) FROM auto_production_entries "
                                         "GROUP BY 1, 2, 3")
                              .arg(keptUtcDay(QStringLiteral("entry_date"))));
}

const TriggerKeptTable& definition()
{
    // The update trigger names just the columns that make up the bucket key, and moves the run
    // from its OLD bucket to its NEW one. A column added to the key has to join that list too.
    static const TriggerKeptTable table{
        kAutoProductionDayCountsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS auto_production_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "currency_key TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, day, currency_key))"),
        {
            {QStringLiteral("auto_production_day_counts_insert"), QStringLiteral("AFTER INSERT ON auto_production_entries"),
             addRun(QStringLiteral("NEW"))},
            {QStringLiteral("auto_production_day_counts_delete"), QStringLiteral("AFTER DELETE ON auto_production_entries"),
             removeRun(QStringLiteral("OLD"))},
            {QStringLiteral("auto_production_day_counts_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, entry_date, currency_id ON auto_production_entries"),
             removeRun(QStringLiteral("OLD")) + u' ' + addRun(QStringLiteral("NEW"))},
        },
        recount,
        QStringLiteral("the automatic production counts were incomplete and were taken again"),
        // The register's pages in the order of the numbers, a day's runs for the edges of a range, and
        // a run's lines.
        {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_auto_production_list_number ON auto_production_entries "
                        "(tenant_id, lower(production_number))"),
         // A run's lines (the page's quantities, the figures, the detail and a deletion) are found
         // through the lines' indexes by run that the file's own indexes make.
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_auto_production_list_date ON auto_production_entries (tenant_id, entry_date)")}};
    return table;
}

qint64 floorDay(qint64 seconds)
{
    // C++ division rounds toward zero, which would put times before 1970 a day too late: -1 /
    // 86400 is 0, and the negative remainder makes it day -1. For -86400 the remainder is 0 and -1
    // stands.
    return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0);
}

} // namespace

void ensureAutoProductionDayCounts(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, definition(), rebuild);
}

qint64 autoProductionRunCount(AppDatabase& db, const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to,
                              const QStringList& currencyKeys)
{
    QString currencyTest;
    SqlArgs currencyArgs;
    if (!currencyKeys.isEmpty()) {
        QStringList marks;
        for (const QString& key : currencyKeys) {
            marks << QStringLiteral("?");
            currencyArgs.push_back(key);
        }
        // %2 stays in the text until each query puts in its own key expression. The keys are bound
        // last, after the tenant and the dates, because their marks come last.
        currencyTest = QStringLiteral(" AND %2 IN (") + marks.join(u',') + u')';
    }
    auto bucketSum = [&](std::optional<qint64> firstDay, std::optional<qint64> lastDay) {
        QString sql = QStringLiteral("SELECT coalesce(sum(n), 0) FROM auto_production_day_counts WHERE tenant_id = ?");
        SqlArgs args{tenantId};
        if (firstDay) {
            sql += QStringLiteral(" AND day >= ?");
            args.push_back(*firstDay);
        }
        if (lastDay) {
            sql += QStringLiteral(" AND day <= ?");
            args.push_back(*lastDay);
        }
        sql += QString(currencyTest).replace(QStringLiteral("%2"), QStringLiteral("currency_key"));
        for (const SqlValue& value : currencyArgs)
            args.push_back(value);
        const SqlResult rows = db.customSelect(sql, args);
        return rows.rows.empty() ? qint64(0) : rows.rows[0][0].toInt();
    };
    // A part of a day: the runs themselves, through the date index.
    auto direct = [&](qint64 first, qint64 last) {
        SqlArgs args{tenantId, first, last};
        for (const SqlValue& value : currencyArgs)
            args.push_back(value);
        const SqlResult rows = db.customSelect(
            QStringLiteral("SELECT count(*) FROM auto_production_entries WHERE tenant_id = ? AND entry_date BETWEEN ? AND ?")
                + QString(currencyTest).replace(QStringLiteral("%2"), QStringLiteral("coalesce(currency_id, '')")),
            args);
        return rows.rows.empty() ? qint64(0) : rows.rows[0][0].toInt();
    };
    if (from && to && *from > *to)
        return 0;
    // The whole days inside the range.
    const std::optional<qint64> firstDay = from ? std::optional<qint64>(floorDay(*from + 86399)) : std::nullopt;
    // For 100000..300000, from rounds up to day 2 (186399 / 86400), and to + 1 falls in day 3, so
    // day 2 is also the last whole one. The added second lets a range ending at 259199 keep day 2.
    const std::optional<qint64> lastDay = to ? std::optional<qint64>(floorDay(*to + 1) - 1) : std::nullopt;
    // No whole day fits, though the range may still cross midnight. The two edge counts below
    // would overlap within a single day and count its runs twice.
    if (firstDay && lastDay && *firstDay > *lastDay)
        return direct(*from, *to);
    qint64 total = bucketSum(firstDay, lastDay);
    // BETWEEN includes both ends, so this edge stops one second before the first whole day. In the
    // example, 100000..172799 here and 259200..300000 below meet bucket day 2 without overlap. An
    // open end has no edge.
    if (from && *from < *firstDay * 86400)
        total += direct(*from, *firstDay * 86400 - 1);
    if (to && *to >= (*lastDay + 1) * 86400)
        total += direct((*lastDay + 1) * 86400, *to);
    return total;
}
