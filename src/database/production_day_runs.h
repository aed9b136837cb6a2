#pragma once

#include <QString>

class AppDatabase;

// The runs of both kinds of production per tenant and whole UTC day of their entry date, kept by
// triggers in the transaction of every change, whoever writes (a pulled run or audit entry
// included): how many runs the day holds (kind every), of them how many a user has any audit
// entry on (kind user, key the user id) and how many made a product (kind product, key the
// product id, of any output line). A day whose runs all carry the chosen key is answered by the
// day sums of every run; a day with none of them is skipped; only the other days read their
// runs. A run without audit entries counts under every and no user; an entry or line of a run
// not (or no longer) stored counts nowhere. Local derived data: not in the registry, never
// synchronised or exported.
inline const QString kProductionDayRunsTable = QStringLiteral("production_day_runs");

enum class ProductionDayRunsKind : int {
    every = 0,
    user = 1,
    product = 2,
    // Of the same runs by the days of their production movements (of the run sums' rows): how many
    // runs have movements that day (each movement of no run counted as one more), and of them how
    // many a user has an entry on.
    movementEvery = 3,
    movementUser = 4,
};

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the runs are counted again.
void ensureProductionDayRuns(AppDatabase& db, bool rebuild);
