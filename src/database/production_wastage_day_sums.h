#pragma once

#include <QString>

class AppDatabase;

// The raw lines of manual and automatic runs that lost or recycled anything, per tenant, whole UTC
// day of their run, material ("" without one), stored unit factor and the very damaged and
// recycled quantities stored, kept by triggers in the transaction of every change, whoever
// writes: how many lines and their damaged cost in whole cents (damaged × unit cost, both as
// stored). A bucket's lines share their quantities, so the wastage report converts them by the
// material's units as they stand when it reads and keeps or drops the bucket whole by the same
// rule as a line. A line counts while both it and its run stand. Local derived data: not in the
// registry, never synchronised or exported.
inline const QString kProductionWastageDaySumsTable = QStringLiteral("production_wastage_day_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the lines are summed again.
void ensureProductionWastageDaySums(AppDatabase& db, bool rebuild);
