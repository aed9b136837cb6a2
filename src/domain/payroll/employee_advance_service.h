#pragma once

#include "base/domain_input_error.h"
#include "database/schema_accounting.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// A refused advance: the key says why in the user's language ("advanceAmountInvalid",
// "advanceAccountInvalid", "advanceEmployeeRequired", "advanceAlreadyRecovered").
class AdvanceException : public DomainInputError {
public:
    using DomainInputError::DomainInputError;
};

enum class AdvanceStatus { due, receivedBySalary };

// One line of the advances tab and report.
struct AdvanceRow {
    EmployeeAdvance advance;
    QString employeeName;
    QString departmentName;
    QString paidFromName;
    // What the employee still owed on earlier advances just before this one.
    double previousDue = 0.0;
    double deductedByPayslips = 0.0;
    double totalDue = 0.0;
    AdvanceStatus status = AdvanceStatus::due;
};

// Salary advances paid from cash or bank and recovered by payslips oldest first. Made per use
// with the open database, the tenant and the signed-in user.
class EmployeeAdvanceService {
public:
    EmployeeAdvanceService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    // Records or edits an advance with its postings (ledger row, journal, balance, bank row) and
    // spreads the employee's unpaid payslips' recoveries again, in one transaction. An edit keeps
    // its number and, unless its currency changed, the rate of its first posting. Yields the id.
    QString save(const QDateTime& date, const QString& employeeId, const std::optional<QString>& editedId,
                 const std::optional<QString>& notes, const Account& paidFrom, double amount);
    // Soft-deletes the advance, undoes its postings and releases its recoveries.
    void remove(const QString& advanceId);

    // The next "ADV-" number after every number stored in this file, deleted and pulled ones included.
    QString nextNumber();
    std::vector<EmployeeAdvance> advancesOf(const QString& employeeId);
    QHash<QString, double> recoveredByAdvance();
    double outstandingFor(const QString& employeeId);
    // Newest first, with the tab's figures.
    std::vector<AdvanceRow> rows();

    // Inside the caller's payroll transaction: the payslip's earlier recoveries are dropped, then
    // open advances are recovered oldest first up to the amount. Yields what was recovered, to the cent.
    double allocateForPayroll(const QString& employeeId, const QString& payslipId, double available);
    void releaseForPayroll(const QString& payslipId);

private:
    bool isLockedByPaidPayslip(const QString& advanceId);
    QHash<QString, double> recoveredByPaidPayslips();
    void reverseMoney(const QString& advanceId);
    void queue(const QString& advanceId, const QString& operation);
    void refreshUnpaidPayslipsOf(const QString& employeeId);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};

// Notes as the schema keeps them: trimmed, none instead of an empty text.
std::optional<QString> storedNotes(const std::optional<QString>& notes);
