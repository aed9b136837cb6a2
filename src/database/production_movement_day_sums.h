#pragma once

#include <QString>

class AppDatabase;

// The stock movements of production (a reference type beginning "production" or
// "auto_production") per tenant, whole UTC day of the movement, warehouse, product and
// direction (1 into stock, -1 out of it, 0 neither), kept by triggers in the transaction of
// every change, whoever writes: how many movements, the quantities in and out and their cost
// (each movement's quantity times its unit cost). The production stock movement report's totals
// add a year of movements from these buckets; a batch's are read from its movements, as each
// run may carry a batch of its own. Local derived data: not in the registry, never synchronised
// or exported.
inline const QString kProductionMovementDaySumsTable = QStringLiteral("production_movement_day_sums");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the movements are summed again.
void ensureProductionMovementDaySums(AppDatabase& db, bool rebuild);
