#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// The estimates counted per tenant, whole UTC day and status, with the sum of their totals in
// the base currency (each total at its stored rate, 1 without one). Local derived data kept by
// triggers in the transaction of every change, whoever writes; not in the registry, so never
// synchronised or exported. The estimates list reads its counts and figures from a few rows a
// day instead of counting a million estimates.
inline const QString kEstimateDayTotalsTable = QStringLiteral("estimate_day_totals");

struct EstimateFiguresBetween {
    qint64 estimates = 0;
    double baseTotal = 0.0;
};

// The tenant's estimates dated from..to (whole seconds, both ends included; none: open), of one
// status or all. Whole days come from the kept rows, the parts of a day at either end from the
// estimates themselves.
EstimateFiguresBetween estimateFiguresBetween(AppDatabase& db, const QString& tenantId, const std::optional<QString>& status,
                                              std::optional<qint64> from, std::optional<qint64> to);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the figures are taken again from the estimates.
void ensureEstimateDayTotals(AppDatabase& db, bool rebuild);
