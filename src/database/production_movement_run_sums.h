#pragma once

#include <QString>

class AppDatabase;

// The stock movements of production that name a run (a reference type beginning "production" or
// "auto_production" and a reference id), per tenant, whole UTC day of the movement and run id,
// kept by triggers in the transaction of every change, whoever writes: how many movements, the
// quantities in and out and their cost (each movement's quantity times its unit cost). A user's
// movement totals add the buckets of the runs the user has an entry on, so they read one row per
// run and day, not every movement. The run id is the movement's own, whether or not the run is
// still there (a deleted run's reversals keep it). Local derived data: not in the registry,
// never synchronised or exported.
inline const QString kProductionMovementRunSumsTable = QStringLiteral("production_movement_run_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the movements are summed again.
void ensureProductionMovementRunSums(AppDatabase& db, bool rebuild);
