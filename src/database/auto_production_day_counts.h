#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// The automatic production runs per tenant, whole UTC day and currency ("" for a run saved
// without one), kept by triggers in the transaction of every change, whoever writes. The
// register counts a million runs from a few thousand buckets instead of the runs themselves.
// Local derived data: not in the registry, never synchronised or exported.
inline const QString kAutoProductionDayCountsTable = QStringLiteral("auto_production_day_counts");

// Creates the table, its triggers and the register's indexes where missing; when any was
// missing, or when rebuild is set, the runs are counted again.
void ensureAutoProductionDayCounts(AppDatabase& db, bool rebuild);

// The tenant's runs dated from..to (whole seconds, both ends included; none: open) whose
// currency key is one of currencyKeys (empty: any). The whole days inside come from the
// buckets, the parts of a day at either end from the runs themselves.
qint64 autoProductionRunCount(AppDatabase& db, const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to,
                              const QStringList& currencyKeys);
