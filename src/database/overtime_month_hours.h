#pragma once

#include <QString>

class AppDatabase;

// Per tenant, employee and UTC month, the count and hours of the live overtime entries. Local
// derived data kept by triggers on the entries in the transaction of every change, whoever
// writes; not in the registry, so never synchronised or exported. The workforce summary sums the
// whole months of its range from it instead of reading every entry.
inline const QString kOvertimeMonthHoursTable = QStringLiteral("overtime_month_hours");
// The same per tenant and employee over all time, kept alike: a summary over every date reads a
// row an employee instead of every month of each.
inline const QString kOvertimeEmployeeHoursTable = QStringLiteral("overtime_employee_hours");

// The UTC month of a column of whole seconds as SQL: year * 12 + month - 1.
QString overtimeMonthSql(const QString& column);

// Creates both tables and their triggers where missing; when any was missing, or when rebuild is set,
// the sums are taken again from the entries.
void ensureOvertimeMonthHours(AppDatabase& db, bool rebuild);
// Drops its triggers before the entries' table is rebuilt.
void dropOvertimeMonthHoursTriggers(AppDatabase& db);
