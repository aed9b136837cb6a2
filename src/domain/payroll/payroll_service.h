#pragma once

#include "base/domain_input_error.h"
#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "domain/accounting/journal_posting.h"
#include "domain/hr/hr_rules.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// An edit of a paid payslip was refused; the key carries "This payslip is already paid — mark it
// unpaid before editing." in the user's language.
class PayrollAlreadyPaidException : public DomainInputError {
public:
    PayrollAlreadyPaidException() : DomainInputError(QStringLiteral("payrollAlreadyPaid")) {}
};

// What payroll takes of the staff loans, inside payroll's own transaction: the loans service
// (HrLoanService) unless a test installs its own with setPayrollLoanRecovery.
class PayrollLoanRecovery {
public:
    virtual ~PayrollLoanRecovery() = default;
    // Drops the payslip's earlier repayments, then takes instalments dated periodEnd up to the
    // amount; yields what was taken.
    virtual double allocateForPayroll(const QString& employeeId, const QString& payslipId, const QDateTime& periodEnd,
                                      double available) = 0;
    virtual void releaseForPayroll(const QString& payslipId) = 0;
};
using PayrollLoanRecoveryFactory = std::function<std::unique_ptr<PayrollLoanRecovery>(
    AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId)>;
void setPayrollLoanRecovery(PayrollLoanRecoveryFactory factory);

// The fresh figures of a payslip from the overtime and leave recorded now.
struct PayrollAdjustments {
    PayrollRecord record;
    int overtimeMinutes = 0;
    double overtimeAmount = 0.0;
    int unpaidDays = 0;
    double unpaidDeduction = 0.0;
    // The period's basic pay: the stored one for monthly staff, the time worked for daily and
    // hourly staff (their attendance may be marked after the payslip was made).
    double basicPay = 0.0;
};

// Why generation left a payable employee without a payslip: no day or hour worked in the period
// (daily and hourly staff), or a payslip of the other calendar already covers some of its days.
namespace PayrollLeftOutReason {
inline constexpr QLatin1String noTimeWorked{"payrollLeftOutNoTime"};
inline constexpr QLatin1String otherCalendar{"payrollLeftOutOtherCalendar"};
} // namespace PayrollLeftOutReason

struct PayrollLeftOut {
    QString employeeId;
    QString name;
    // A catalogue key of PayrollLeftOutReason.
    QString reason;
    bool operator==(const PayrollLeftOut&) const = default;
};

struct PayrollGeneration {
    int created = 0;
    std::vector<PayrollLeftOut> leftOut;
};

// The payable employees of the period among the given ones: the tenant's, live, "active", joined
// by its last day and not gone before its first; sorted by name ignoring case.
std::vector<Employee> employeesForPayroll(const std::vector<Employee>& employees, const PayrollPeriod& period,
                                          const QString& tenantId);

// Stores "30", "26" or "actual" as the business's day basis, with its outbox record and audit
// entry; anything else is refused ("payrollDayBasisInvalid") and nothing is written.
void savePayrollDayBasis(AppDatabase& db, const QString& tenantId, const QString& basis);

// The cash and bank accounts a payslip may be paid from: the tenant's live ones, system accounts
// first, then cash before bank, then by name ignoring case.
std::vector<Account> payrollPaymentAccounts(AppDatabase& db, const QString& tenantId);

// The unpaid-leave part of the stored deductions, as the accrual and the recalculation count it:
// what the tax, advance and loan recoveries do not explain (unpaid leave and corrections).
double payrollStoredUnpaidLeave(const PayrollRecord& payslip);

struct PayrollRecomputed {
    double deduction = 0.0;
    double overtimeAmount = 0.0;
    int overtimeMinutes = 0;
    int unpaidDays = 0;
    bool operator==(const PayrollRecomputed&) const = default;
};

// Payslips and their salary accrual in the books. Made per use with the open database, the
// tenant and the signed-in user (none for the start-up repairs).
class PayrollService {
public:
    PayrollService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    // The period's payslips of the payable employees among the given ones that have none, each
    // with its recoveries, its accrual and its "create" record, in one transaction. Refuses a
    // period whose accruals would fall in a closed year (ClosedPeriodException) before any write.
    // An employee already paid for the period is skipped; one with no time worked, or whose
    // payslip of the other calendar covers some of the period's days, is left out and named.
    PayrollGeneration generate(const std::vector<Employee>& employees, const PayrollPeriod& period);
    // Pays the whole net of an unpaid payslip from a cash or bank account on the date's day: 2050
    // cleared at the accrual's rate, the account credited at the day's rate, the difference on
    // 4300, its ledger, bank-ledger and balance moved. A paid or unknown payslip is left as it
    // is. Refuses an account that is not the tenant's live cash or bank account
    // ("payrollAccountNotCashOrBank"), a negative net ("payrollNetNegative") and a closed year.
    void markPaid(const QString& payslipId, const Account& account, const QDateTime& date);
    // Takes the payment back (its journal, ledger and bank rows, balances restored), the accrual
    // kept; refuses a payment dated in a closed year.
    void markUnpaid(const QString& payslipId);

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

    // The payslip's figures from the tenant's overtime, leave and shift rows of its employee and
    // period; none for an unknown payslip.
    std::optional<PayrollAdjustments> pendingAdjustments(const QString& payslipId);
    // Brings an unpaid payslip up to date: fresh overtime, leave and tax, advances and loans
    // allocated again, the accrual rewritten and the payslip queued, in one transaction. Refuses a
    // paid payslip (PayrollAlreadyPaidException) and a closed year (ClosedPeriodException) first.
    PayrollRecomputed recomputeFromRecords(const QString& payslipId);
    // The user's own figures for an unpaid payslip, with its note (trimmed, none when blank); the
    // accrual follows in the same transaction. Refuses a negative amount ("payrollAmountsNegative"),
    // a paid payslip and a closed year before any write.
    void updateAmounts(const QString& payslipId, const std::optional<QString>& note, double earnings, double deductions);
    // Inside the advance service's transaction: re-spreads an unpaid payslip's advance recovery.
    void refreshAdvanceRecovery(const QString& payslipId);
    // Deletes a payslip with its payment, accrual, recoveries and repayments, in one transaction;
    // refuses first when any of its postings lies in a closed year.
    void remove(const QString& payslipId);
    // Queues the payslip row for the cloud.
    void queue(const QString& payslipId, const QString& operation);

    std::shared_ptr<LiveQuery> watchRecord(const QString& payslipId,
                                           std::function<void(std::optional<PayrollRecord>)> onResult) const;
    std::shared_ptr<LiveQuery> watchEmployee(const QString& employeeId,
                                             std::function<void(std::vector<PayrollRecord>)> onResult) const;
    std::shared_ptr<LiveQuery> watchAll(std::function<void(std::vector<PayrollRecord>)> onResult) const;
    // The tenant's payslips, newer periods first, then by last change.
    std::vector<PayrollRecord> all() const;

private:
    void postPayment(const PayrollRecord& payslip, const Account& account, const QDateTime& payDate,
                     const QString& description, double net);
    // Base units per unit of the payslip's currency as its accrual posted them (the stored rate
    // while it has none).
    double accrualRate(const PayrollRecord& payslip);
    JournalLineWrite accountGlLine(const Account& account, double credit, const QString& description);
    void reversePayment(const QString& payslipId);
    std::unique_ptr<PayrollLoanRecovery> loans();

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
