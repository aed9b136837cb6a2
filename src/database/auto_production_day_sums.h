#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// The automatic production runs' figures per tenant, whole UTC day and currency ("" for a run
// saved without one), kept by triggers in the transaction of every change, whoever writes: the
// runs, the stored output quantities in base units and the three base amounts. The register's
// cards and monthly chart sum a million runs from a few thousand buckets. Local derived data:
// not in the registry, never synchronised or exported.
inline const QString kAutoProductionDaySumsTable = QStringLiteral("auto_production_day_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the runs are summed again.
void ensureAutoProductionDaySums(AppDatabase& db, bool rebuild);

struct AutoProductionSums {
    double produced = 0.0;
    double rawCost = 0.0;
    double realCost = 0.0;
    double expenses = 0.0;
};

// The tenant's runs dated from..to (whole seconds, both ends included; none: open) whose currency
// key is one of currencyKeys (empty: any), summed unrounded. The whole days inside come from the
// buckets, the parts of a day at either end from the runs and their lines themselves.
AutoProductionSums autoProductionSumsBetween(AppDatabase& db, const QString& tenantId, std::optional<qint64> from,
                                             std::optional<qint64> to, const QStringList& currencyKeys);
