#pragma once

#include <QString>

class AppDatabase;

// Per tenant and salary advance, what its recoveries took (count, and cents in all and by paid
// payslips of the tenant) and the rate of its first ledger row. Local derived data kept by
// triggers on the recoveries, the payslips and the ledger rows in the transaction of every change,
// whoever writes (pulled rows too); not in the registry, so never synchronised or exported. The
// advances report reads an advance's figures by one look-up instead of its recoveries, their
// payslips and its ledger rows. An advance without recoveries or ledger rows has no row.
inline const QString kEmployeeAdvanceFiguresTable = QStringLiteral("employee_advance_figures");

// An advance's figures as SQL on its row of the table joined as `figures` (0 without one): what
// was recovered, and the part of that by paid payslips.
QString employeeAdvanceRecoveredSql(const QString& figures);
QString employeeAdvancePaidSql(const QString& figures);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is set,
// the figures are taken again from the rows.
void ensureEmployeeAdvanceFigures(AppDatabase& db, bool rebuild);
// Drops its triggers before the recoveries, the payslips or the ledger rows are rebuilt.
void dropEmployeeAdvanceFiguresTriggers(AppDatabase& db);
