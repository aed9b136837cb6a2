/*
 * Keeps a bucket of count and base total for each tenant, UTC day and status, and answers a period
 * by adding whole buckets to direct reads of its cut-off ends. Three triggers do the keeping: an
 * insert adds the row, a delete takes it out, and an update takes OLD out before it puts NEW in,
 * so a changed date or status moves between buckets. The triggers and recount share dayOf and
 * baseOf, so a full retake puts an estimate where the triggers would. ensureEstimateDayTotals has
 * to run before estimateFiguresBetween, which reads the kept table without creating it.
 */
#include "database/estimate_day_totals.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace estimate_day_totals {

// The statements below are fixed text: only this file's names are put in.
QString dayOf(const QString& row)
{
    // SQLite division cuts towards zero, so a negative remainder takes one more off to reach the
    // day's floor: second 86399 gives 0, 86400 gives 1, and -1 gives 0 - 1 = -1 instead of falling
    // into day 0.
    return QStringLiteral("(CAST(%1.estimate_date AS INTEGER) / 86400 - (CAST(%1.estimate_date AS INTEGER) % 86400 < 0))").arg(row);
}

QString baseOf(const QString& row)
{
    return QStringLiteral("(%1.total * coalesce(%1.exchange_rate_at_estimate, 1))").arg(row);
}

QString addRow(const QString& row)
{
    return QStringLiteral("INSERT INTO estimate_day_totals (tenant_id, day, status, estimates, base_total) "
                          "VALUES (%1.tenant_id, %2, %1.status, 1, %3) "
                          "ON CONFLICT (tenant_id, day, status) DO UPDATE SET estimates = estimates + 1, "
                          "base_total = base_total + excluded.base_total;")
        .arg(row, dayOf(row), baseOf(row));
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString removeRow(const QString& row)
{
    // Both assignments read the row as it was before the update, so estimates <= 1 means this is
    // the last estimate of its bucket. The emptied row stays, with a count of 0.
    return QStringLiteral("UPDATE estimate_day_totals SET base_total = CASE WHEN estimates <= 1 THEN 0.0 ELSE base_total - %3 END, "
                          "estimates = estimates - 1 WHERE tenant_id = %1.tenant_id AND day = %2 AND status = %1.status;")
        .arg(row, dayOf(row), baseOf(row));
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM estimate_day_totals"));
    db.executor().execute(QStringLiteral("INSERT INTO estimate_day_totals (tenant_id, day, status, estimates, base_total) "
                                         "SELECT e.tenant_id, %1, e.status, count(*), total(%2) FROM estimates e GROUP BY 1, 2, 3")
                              .arg(dayOf(QStringLiteral("e")), baseOf(QStringLiteral("e"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kEstimateDayTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS estimate_day_totals (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "status TEXT NOT NULL, estimates INTEGER NOT NULL DEFAULT 0, base_total REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, day, status))"),
        {
            {QStringLiteral("estimate_day_totals_insert"), QStringLiteral("AFTER INSERT ON estimates"), addRow(QStringLiteral("NEW"))},
            {QStringLiteral("estimate_day_totals_delete"), QStringLiteral("AFTER DELETE ON estimates"), removeRow(QStringLiteral("OLD"))},
            {QStringLiteral("estimate_day_totals_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, estimate_date, status, total, exchange_rate_at_estimate ON estimates"),
             removeRow(QStringLiteral("OLD")) + u' ' + addRow(QStringLiteral("NEW"))},
        },
        recount,
        QStringLiteral("the estimates list's figures were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace estimate_day_totals
} // namespace

EstimateFiguresBetween estimateFiguresBetween(AppDatabase& db, const QString& tenantId, const std::optional<QString>& status,
                                              std::optional<qint64> from, std::optional<qint64> to)
{
    EstimateFiguresBetween figures;
    if (from && to && *from > *to)
        return figures;
    const QString statusTest = status ? QStringLiteral(" AND status = ?") : QString();
    const auto add = [&](const SqlResult& rows) {
        if (rows.rows.empty())
            return;
        figures.estimates += rows.rows.front()[0].toInt();
        figures.baseTotal += rows.rows.front()[1].toReal();
    };
    // Reads the estimates themselves with either end open. Its product has to stay the same as
    // baseOf's, or the ends of a period would be valued differently from its whole days. The
    // arguments are pushed in the order of the question marks: tenant, first, last, status.
    const auto direct = [&](std::optional<qint64> first, std::optional<qint64> last) {
        SqlArgs args{tenantId};
        QString sql = QStringLiteral("SELECT count(*), total(total * coalesce(exchange_rate_at_estimate, 1)) FROM estimates "
                                     "WHERE tenant_id = ?");
        if (first) {
            sql += QStringLiteral(" AND estimate_date >= ?");
            args.push_back(*first);
        }
        if (last) {
            sql += QStringLiteral(" AND estimate_date <= ?");
            args.push_back(*last);
        }
        sql += statusTest;
        if (status)
            args.push_back(*status);
        add(db.customSelect(sql, args));
    };
    const WholeDays days = wholeDaysWithin(from, to);
    // A range such as 100000..150000 lies inside day 1 and holds no whole day, so one direct read
    // answers it.
    if (days.empty()) {
        direct(from, to);
        return figures;
    }
    SqlArgs args{tenantId, days.first, days.last};
    if (status)
        args.push_back(*status);
    add(db.customSelect(QStringLiteral("SELECT total(estimates), total(base_total) FROM estimate_day_totals WHERE tenant_id = ? "
                                       "AND day BETWEEN ? AND ?")
                            + statusTest,
                        args));
    // With from at 100000 the first whole day is 2, which starts at 172800, so 100000..172799 is
    // read directly. A from at midnight leaves nothing to read here, and no second is counted
    // twice.
    if (from && *from < days.first * 86400)
        direct(*from, days.first * 86400 - 1);
    if (to && *to >= (days.last + 1) * 86400)
        direct((days.last + 1) * 86400, *to);
    return figures;
}

void ensureEstimateDayTotals(AppDatabase& db, bool rebuild)
{
    using namespace estimate_day_totals;
    ensureTriggerKeptTable(db, definition(), rebuild);
}
