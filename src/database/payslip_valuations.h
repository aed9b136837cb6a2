#pragma once

#include <QString>

class AppDatabase;

// Per payslip, its figures as the payroll reports read them (employee, status, period, paid date
// and account, currency and amounts) with what the books valued it at: the rate its accrual's
// lines posted in its currency (the first such line with a rate above 0; none: not posted) and the
// base amount of its latest payment (the latest payroll credit in the currency ledger; none: not
// paid through it). Local derived data kept by triggers on the payslips, the journal lines and the
// ledger rows in the transaction of every change, whoever writes (pulled rows too); not in the
// registry, so never synchronised or exported. The payroll reports sum and sort one narrow row a
// payslip instead of the payslip, its accrual's lines and its payments.
inline const QString kPayslipValuationsTable = QStringLiteral("payslip_valuations");

// A kept payslip's rate (joined as `row`): 1 in the base currency, else its accrual's posted rate,
// else its currency's stored rate (not above 0 counts as 1), else 1.
QString payslipValuationRateSql(const QString& row);
// What a paid payslip's payment posted in base currency (none when unpaid or never posted).
QString payslipValuationPaidBaseSql(const QString& row);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is set,
// the rows are taken again from the payslips, their lines and their payments.
void ensurePayslipValuations(AppDatabase& db, bool rebuild);
// Drops its triggers before the payslips', the lines' or the ledger's table is rebuilt.
void dropPayslipValuationsTriggers(AppDatabase& db);
