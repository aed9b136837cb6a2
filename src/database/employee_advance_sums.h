#pragma once

#include <QString>

class AppDatabase;

// Per tenant and employee, the live salary advances' sums split as the advances tab values and
// narrows them: by whether each is still due (more than 0.009 owed after what paid payslips
// recovered) and by its rate, either valued as kept (at its posting's rate, or 1 without a
// currency: at_today 0, currency_id '') or in its currency's own units, to be valued at today's
// rate of currency_id (at_today 1). Figures in millionths: amount, recovered and what is owed
// (the amount less what was recovered, floored at 0). Kept by triggers on the advances and on
// employee_advance_figures, so it follows every recovery, payslip and posting those follow.
// Local derived data: never synchronised or exported.
inline const QString kEmployeeAdvanceSumsTable = QStringLiteral("employee_advance_sums");

// Creates the table and its triggers where missing (after employee_advance_figures); when any
// was missing, or when rebuild is set, the sums are taken again from the rows.
void ensureEmployeeAdvanceSums(AppDatabase& db, bool rebuild);
// Drops its triggers before the advances are rebuilt.
void dropEmployeeAdvanceSumsTriggers(AppDatabase& db);
