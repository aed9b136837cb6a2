#pragma once

#include "base/domain_input_error.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// A loan refused before anything was written; the key's text is shown in the user's language.
class LoanException : public DomainInputError {
public:
    using DomainInputError::DomainInputError;
};

// What a loan is lent on: the form's values, as the user gave them.
struct LoanTerms {
    QDateTime loanDate;
    QString employeeId;
    std::optional<QString> currencyId; // none: the base currency
    double amount = 0.0;
    QString loanType;
    QString description;
    QString repaymentMethod;
    int installmentCount = 1;
    QDateTime firstInstallmentDate;
    std::optional<QString> paymentAccountId;
    std::optional<QDateTime> paymentDate;
    QString referenceNo;
    std::optional<QString> paidByUserId;
};

// How far a loan is paid back: the amount, one instalment, what is left (within 0 and the
// amount) and what its repayment rows add up to.
struct LoanProgress {
    double amount = 0.0;
    double installment = 0.0;
    double remaining = 0.0;
    double repaid = 0.0;
    bool operator==(const LoanProgress&) const = default;
};

// The tenant's loans to employees: paid out of a cash or bank account, the system cash account
// when none is named (Dr 1250 / Cr the account, its ledger row, bank-ledger row and balance), recovered by payslips oldest loan first, and
// reversed at the rate they were made at when edited or deleted. Each write is one transaction
// with its outbox records; the payroll operations join the payslip's transaction.
class HrLoanService {
public:
    using Clock = std::function<QDateTime()>;
    HrLoanService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // Live loans not deleted, latest loan date first.
    std::shared_ptr<LiveQuery> watchLoans(std::function<void(std::vector<HrLoan>)> onResult) const;
    std::shared_ptr<LiveQuery> watchRepayments(std::function<void(std::vector<HrLoanRepayment>)> onResult) const;
    std::vector<HrLoan> loans() const;
    std::optional<HrLoan> byId(const QString& loanId) const;
    std::vector<HrLoanRepayment> repaymentsOf(const QString& loanId) const;
    LoanProgress progressOf(const QString& loanId) const;
    QString nextLoanNumber() const;
    // Instalment n of a loan whose first instalment falls on first.
    static QDateTime lastInstallmentDateFor(const QDateTime& first, int installmentNumber);

    QString createLoan(const LoanTerms& terms, const std::optional<QString>& existingId = std::nullopt,
                       const std::optional<QString>& existingNumber = std::nullopt);
    // Refused once any instalment was recovered; re-rated at today's rate.
    void updateLoan(const QString& loanId, const LoanTerms& terms);
    // A loan already deleted is left alone. Salary recoveries on unpaid payslips are given back
    // and those payslips re-posted; one on a paid payslip refuses the delete.
    void deleteLoan(const QString& loanId);

    // The instalments due by the period end that the payslip can pay, oldest loan first; runs in
    // the payslip's transaction. Yields the total recovered.
    double allocateForPayroll(const QString& employeeId, const QString& payrollRecordId, const QDateTime& periodEnd,
                              double available);
    void releaseForPayroll(const QString& payrollRecordId);

private:
    std::optional<HrLoan> ownLoan(const QString& loanId) const;
    void validate(const LoanTerms& terms) const;
    // The period checks of a payout and, when given, of a reversal of the stored loan.
    void assertPostingDatesOpen(const LoanTerms& terms) const;
    QString writeLoan(const LoanTerms& terms, const std::optional<QString>& existingId,
                      const std::optional<QString>& existingNumber);
    void postDisbursement(const std::optional<QString>& paymentAccountId, const std::optional<QString>& currencyId,
                          const QDateTime& date, const QString& loanId, const QString& loanNumber, double amount, double rate,
                          const QString& refSuffix, bool reverse);
    void reverseDisbursement(const HrLoan& loan, const QString& suffix);
    void postRepaymentReversal(const HrLoanRepayment& repayment, const HrLoan& loan);
    void settleIfCleared(const QString& loanId);
    void queueLoan(const QString& loanId, const QString& operation);
    void queueRepaymentDeleted(const QString& repaymentId);
    QDateTime now() const;

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
