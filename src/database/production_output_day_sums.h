#pragma once

#include <QString>

class AppDatabase;

// The produced lines of manual and automatic runs per tenant, whole UTC day of their run,
// formula ("" for a manual run), run currency ("" without one), product ("" without one) and unit
// factor, kept by triggers in the transaction of every change, whoever writes: how many lines,
// their stored quantity, damage, total cost and own expenses, and their parts in cents of their
// runs' raw cost and system expenses. The production summary's and the cost report's totals add
// a year of a hundred thousand runs from these buckets. A line counts while both it and its run
// stand. Local derived data: not in the registry, never synchronised or exported.
inline const QString kProductionOutputDaySumsTable = QStringLiteral("production_output_day_sums");

// The produced lines of both kinds of run whose runs pass runCondition (SQL over the run's
// r.id, r.t (tenant), r.d (date), r.relation_id and r.cur, its values bound twice, once per kind),
// with the columns id, t, no, d, relation_id, cur, raw, labor, flow, lrow, pid, uf, qty, uc, tc,
// qdmg, exp and the line's parts in cents of its run's raw cost (mat) and system expenses (lab):
// by the lines' costs, else by their quantities, adding up to the run's whole amounts. The
// condition must be on the run only, as a part weighs every line of the run.
QString productionOutputLinePartsSql(const QString& runCondition);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the lines are summed again.
void ensureProductionOutputDaySums(AppDatabase& db, bool rebuild);
