#pragma once

#include <QString>

class AppDatabase;

// The produced lines of manual and automatic runs per tenant, whole UTC day of their run,
// formula ("" for a manual run), product ("" without one) and unit factor, kept by triggers in
// the transaction of every change, whoever writes: how many lines and their stored quantity,
// damage and total cost. The production summary's totals add a year of a hundred thousand runs
// from these buckets. A line counts while both it and its run stand. Local derived data: not in
// the registry, never synchronised or exported.
inline const QString kProductionOutputDaySumsTable = QStringLiteral("production_output_day_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the lines are summed again.
void ensureProductionOutputDaySums(AppDatabase& db, bool rebuild);
