#pragma once

#include "database/schema_hr.h"
#include "domain/payroll/hr_loan_service.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <variant>

class AppDatabase;

// The loan form's values without widgets: a new loan starts as personal, recovered from salary in
// one instalment, dated now on every date; an existing loan brings its own values.
struct LoanFormValues {
    std::optional<QString> editingId; // none for a new loan
    QString loanNumber = QStringLiteral("\u2026");
    QDateTime loanDate;
    std::optional<QString> employeeId;
    QString loanType = QStringLiteral("personal");
    QString amountText;
    QString descriptionText;
    QString repaymentMethod = QStringLiteral("salary");
    QString installmentCountText = QStringLiteral("1");
    QDateTime firstInstallmentDate;
    std::optional<QString> paymentAccountId; // none: the system cash account pays
    QDateTime paymentDate;
    QString referenceText;
    std::optional<QString> paidByUserId;

    // A new loan's values at now, the number shown and the signed-in user as paid by.
    static LoanFormValues fresh(const QDateTime& now, const QString& number = QStringLiteral("\u2026"),
                                std::optional<QString> userId = std::nullopt);
    // The values of a stored loan.
    static LoanFormValues of(const HrLoan& loan);

    // The typed amount, or none when it is not a finite number; never 0 for letters.
    std::optional<double> amount() const;
    // The typed count, or none when it is not a whole number.
    std::optional<int> installmentCount() const;
    // The last instalment's date shown, "—" while the count is not above 0.
    QString lastInstallmentText() const;
    // The instalment line's amount: shown only with an amount and a count above 0.
    std::optional<double> installmentAmount() const;

    bool operator==(const LoanFormValues&) const = default;
};

// The terms a save sends, or the key of the first refusal the service would give, checked here
// so a text that is not a number never reaches the service as 0.
std::variant<LoanTerms, QString> loanTermsOf(const LoanFormValues& values, const std::optional<QString>& currencyId);

// A save on the business file through the loans service (one transaction; without a chosen
// payment account the payout leaves the tenant's system cash account, with its ledger row).
// Yields the number the loan was saved under (a new loan's is drawn inside the transaction).
// Throws what the service refuses.
QString saveLoan(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId, const LoanFormValues& values,
                 const LoanTerms& terms, const HrLoanService::Clock& clock = {});
