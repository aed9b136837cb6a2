#pragma once

#include "database/schema_hr.h"

#include <QString>

#include <optional>

class AppDatabase;

// Payslips and their salary accrual in the books. Made per use with the open database, the
// tenant and the signed-in user (none for the start-up repairs).
class PayrollService {
public:
    PayrollService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    // Writes, rewrites or removes the payslip's accrual entry from its stored figures: salary
    // expense (5100) against salaries payable (2050), with the loan (1250) and the tax (2060) split
    // off, each line in cents. A payslip already posted keeps the rate of that posting. Runs
    // inside the caller's transaction; an unknown payslip is skipped.
    void postAccrual(const QString& payslipId);
    // Deletes an entry with its lines and queues its deletion; nothing when it does not exist.
    void removeJournal(const QString& journalId);
    // Base units per unit of the currency: 1 for none, an unknown or the base currency, or a rate of 0.
    double baseRate(const std::optional<QString>& currencyId);

    // For a user's change of the payslip: refuses with ClosedPeriodException when its accrual would
    // be written, moved or removed inside a closed fiscal year. Writes nothing.
    void assertAccrualOpen(const PayrollRecord& payslip);
    // Whether the accrual of the payslip can be written without touching a closed year.
    bool accrualIsOpen(const PayrollRecord& payslip);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};

// At opening: posts the accrual of every payslip that has none; yields the entries written.
// A payslip dated in a closed year is left alone. One transaction.
int backfillPayrollAccruals(AppDatabase& db);
// At opening: moves each accrual entry whose date differs from the payslip's rule, never into or
// out of a closed year; yields the entries moved. One transaction.
int healPayrollAccrualDates(AppDatabase& db);
