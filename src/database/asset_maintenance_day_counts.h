#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The live maintenance records counted per tenant, UTC day, type and posting status. Local
// derived data kept by triggers in the transaction of every change, whoever writes; not in the
// registry, so never synchronised or exported. The maintenance report counts a range's records
// from at most a day per row instead of walking the range's records.
inline const QString kAssetMaintenanceDayCountsTable = QStringLiteral("asset_maintenance_day_counts");

// The tenant's live records dated from..to (whole seconds, both ends included; none: open), of
// one type and one posting status when given. The whole days inside come from the kept counts,
// the parts of a day at either end from the records themselves.
qint64 assetMaintenanceCountBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to,
                                    const std::optional<QString>& maintenanceType, const std::optional<QString>& status);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the counts are taken again from the records.
void ensureAssetMaintenanceDayCounts(AppDatabase& db, bool rebuild);
// Drops its triggers before the records are rebuilt.
void dropAssetMaintenanceDayCountsTriggers(AppDatabase& db);
