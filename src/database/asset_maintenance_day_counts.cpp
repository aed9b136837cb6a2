/*
 * Keeps a tally of live maintenance records in step with SQL triggers and answers range counts
 * from it. row() writes the change for one record, recount() fills the table from nothing, and
 * definition() bundles both for the shared helpers that ensure and drop call. Both writers take
 * the day from keptUtcDay and fold a missing type or status into the empty text, so they must
 * change together. The range count reads the tally, so the table has to exist first.
 */
#include "database/asset_maintenance_day_counts.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace asset_maintenance_day_counts {

// The statements below are fixed text: only this file's names are put in. A record without a
// type or a status is kept under the empty text, which no chosen value reads (see below).
QString row(const QString& r, int sign)
{
    // A deleted record or one without a tenant selects no row, so it neither adds nor subtracts.
    // On an existing key the signed 1 is added to n: 3 with a negative sign becomes 2.
    return QStringLiteral("INSERT INTO asset_maintenance_day_counts (tenant_id, day, maintenance_type, status, n) SELECT %1.tenant_id, "
                          "%2, coalesce(%1.maintenance_type, ''), coalesce(%1.status, ''), %3 WHERE %1.is_deleted = 0 "
                          "AND %1.tenant_id IS NOT NULL ON CONFLICT (tenant_id, day, maintenance_type, status) DO UPDATE SET n = n + excluded.n;")
        .arg(r, keptUtcDay(r + QStringLiteral(".maintenance_date")), sign > 0 ? QStringLiteral("1") : QStringLiteral("-1"));
}

void recount(AppDatabase& db)
{
    // The insert below has no conflict clause, so rows left here would break the primary key.
    db.executor().execute(QStringLiteral("DELETE FROM asset_maintenance_day_counts"));
    db.executor().execute(QStringLiteral("INSERT INTO asset_maintenance_day_counts (tenant_id, day, maintenance_type, status, n) SELECT "
                                         "m.tenant_id, %1, coalesce(m.maintenance_type, ''), coalesce(m.status, ''), count(*) FROM "
                                         "asset_maintenances m WHERE m.is_deleted = 0 AND m.tenant_id IS NOT NULL GROUP BY 1, 2, 3, 4")
                              .arg(keptUtcDay(QStringLiteral("m.maintenance_date"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers;
        // The listed columns are the ones row() reads; keep the two in step.
        addKeptRowTriggers(triggers, QStringLiteral("asset_maintenance_day_counts"), QStringLiteral("asset_maintenances"),
                           QStringLiteral("tenant_id, maintenance_date, maintenance_type, status, is_deleted"), row);
        return TriggerKeptTable{
            kAssetMaintenanceDayCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS asset_maintenance_day_counts (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                           "maintenance_type TEXT NOT NULL, status TEXT NOT NULL, n INTEGER NOT NULL DEFAULT 0, "
                           "PRIMARY KEY (tenant_id, day, maintenance_type, status)) WITHOUT ROWID"),
            std::move(triggers),
            recount,
            QStringLiteral("the maintenance records' day counts were incomplete and were taken again"),
            {}};
    }();
    return table;
}

} // namespace asset_maintenance_day_counts
} // namespace

qint64 assetMaintenanceCountBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to,
                                    const std::optional<QString>& maintenanceType, const std::optional<QString>& status)
{
    if (from && to && *from > *to)
        return 0;
    // An empty choice is never a record's stored value as the records read it, but the kept empty
    // text stands for none too: such a choice reads the records alone.
    const bool kept = !(maintenanceType && maintenanceType->isEmpty()) && !(status && status->isEmpty());
    // Both tables name these two columns alike, so one suffix serves either query. Its
    // placeholders come last, which is why scalar appends chosenArgs after the caller's own.
    QString chosen;
    SqlArgs chosenArgs;
    if (maintenanceType) {
        chosen += QStringLiteral(" AND maintenance_type = ?");
        chosenArgs.push_back(*maintenanceType);
    }
    if (status) {
        chosen += QStringLiteral(" AND status = ?");
        chosenArgs.push_back(*status);
    }
    const auto scalar = [&](const QString& sql, SqlArgs args) {
        args.insert(args.end(), chosenArgs.begin(), chosenArgs.end());
        const SqlResult result = db.customSelect(sql + chosen, args);
        return result.rows.empty() ? qint64(0) : result.rows.front()[0].toInt();
    };
    // Counts from the records themselves, both ends included; an open end becomes the smallest or
    // largest qint64.
    const auto direct = [&](std::optional<qint64> first, std::optional<qint64> last) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM asset_maintenances WHERE tenant_id = ? AND is_deleted = 0 "
                                     "AND maintenance_date BETWEEN ? AND ?"),
                      {tenantId, first.value_or(std::numeric_limits<qint64>::min()), last.value_or(std::numeric_limits<qint64>::max())});
    };
    // For example, 90000 to 300000 holds only day 2 whole (172800 to 259199). The tally gives that
    // day, and the records give 90000 to 172799 and 259200 to 300000.
    const WholeDays days = wholeDaysWithin(from, to);
    if (!kept || days.empty())
        return direct(from, to);
    qint64 count = scalar(QStringLiteral("SELECT COALESCE(SUM(n), 0) FROM asset_maintenance_day_counts WHERE tenant_id = ? "
                                         "AND day BETWEEN ? AND ?"),
                          {tenantId, days.first, days.last});
    // Stopping one second before the first whole day keeps a record at its midnight from being
    // counted twice.
    if (from && *from < days.first * 86400)
        count += direct(*from, days.first * 86400 - 1);
    if (to && *to >= (days.last + 1) * 86400)
        count += direct((days.last + 1) * 86400, *to);
    return count;
}

void ensureAssetMaintenanceDayCounts(AppDatabase& db, bool rebuild)
{
    using namespace asset_maintenance_day_counts;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// Record changes made after this go uncounted until ensureAssetMaintenanceDayCounts restores the
// triggers and, having found them missing, takes the counts again.
void dropAssetMaintenanceDayCountsTriggers(AppDatabase& db)
{
    using namespace asset_maintenance_day_counts;
    dropKeptTriggers(db, definition());
}
