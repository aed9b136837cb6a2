/*
 * Turns the form's typed text into checked numbers and terms, and a stored loan back into text.
 * The parsing methods read the text anew on each call and keep nothing, and both the live display
 * and loanTermsOf() rely on them, so the two agree on what counts as a number. saveLoan() then
 * passes the checked terms to HrLoanService, with editingId deciding between an update and a new
 * loan.
 */
#include "features/hr/loan_form_state.h"

#include "base/rate_text.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"

#include <cmath>

LoanFormValues LoanFormValues::fresh(const QDateTime& now, const QString& number, std::optional<QString> userId)
{
    LoanFormValues values;
    values.loanNumber = number;
    values.loanDate = now;
    values.firstInstallmentDate = now;
    values.paymentDate = now;
    values.paidByUserId = std::move(userId);
    return values;
}

LoanFormValues LoanFormValues::of(const HrLoan& loan)
{
    LoanFormValues values;
    // This id is what later makes a save an update and asks for the edit right instead of the add
    // right.
    values.editingId = loan.id;
    values.loanNumber = loan.loanNumber;
    values.loanDate = loan.loanDate;
    values.employeeId = loan.employeeId;
    values.loanType = loan.loanType;
    // Whole amounts without decimals, else two.
    values.amountText = loan.amount == std::floor(loan.amount) ? QString::number(loan.amount, 'f', 0)
                                                                : QString::number(loan.amount, 'f', 2);
    values.descriptionText = loan.description.value_or(QString());
    values.repaymentMethod = loan.repaymentMethod;
    values.installmentCountText = QString::number(loan.installmentCount);
    values.firstInstallmentDate = loan.firstInstallmentDate;
    values.paymentAccountId = loan.paymentAccountId;
    // A loan stored without a payment date shows its loan date, and the next save sends that day
    // as the payment date.
    values.paymentDate = loan.paymentDate.value_or(loan.loanDate);
    values.referenceText = loan.referenceNo.value_or(QString());
    values.paidByUserId = loan.paidByUserId;
    return values;
}

std::optional<double> LoanFormValues::amount() const
{
    QString text = amountText.trimmed();
    // "1,250" is a grouped thousand as typed on every keyboard of the business.
    text.remove(u',');
    return finiteNumber(text);
}

std::optional<int> LoanFormValues::installmentCount() const
{
    bool ok = false;
    // An empty text or "3.5" yields none, while "0" and "-2" come through as numbers, so each
    // caller tests the range itself.
    const int count = installmentCountText.trimmed().toInt(&ok);
    return ok ? std::optional<int>(count) : std::nullopt;
}

QString LoanFormValues::lastInstallmentText() const
{
    const std::optional<int> count = installmentCount();
    if (!count || *count <= 0)
        return QStringLiteral("\u2014");
    return dualDateText(HrLoanService::lastInstallmentDateFor(firstInstallmentDate, *count));
}

std::optional<double> LoanFormValues::installmentAmount() const
{
    const std::optional<double> total = amount();
    const std::optional<int> count = installmentCount();
    if (!total || !count || !(*total > 0.0) || *count <= 0)
        return std::nullopt;
    // Left unrounded: 1000 over 3 is 333.33 and on. It only feeds the displayed line, as the terms
    // carry the amount and the count instead.
    return *total / *count;
}

// A refusal comes back as a translation key and not as a sentence, so the caller has to translate
// it.
std::variant<LoanTerms, QString> loanTermsOf(const LoanFormValues& values, const std::optional<QString>& currencyId)
{
    // The service's own order: employee, amount, count.
    if (!values.employeeId || values.employeeId->isEmpty())
        return QStringLiteral("selectEmployee");
    const std::optional<double> amount = values.amount();
    if (!amount || !(*amount > 0.0))
        return QStringLiteral("loanAmountInvalid");
    const std::optional<int> count = values.installmentCount();
    if (!count || *count < 1)
        return QStringLiteral("loanInstallmentsInvalid");
    LoanTerms terms;
    terms.loanDate = values.loanDate;
    terms.employeeId = *values.employeeId;
    terms.currencyId = currencyId;
    terms.amount = *amount;
    terms.loanType = values.loanType;
    terms.description = values.descriptionText;
    terms.repaymentMethod = values.repaymentMethod;
    terms.installmentCount = *count;
    terms.firstInstallmentDate = values.firstInstallmentDate;
    terms.paymentAccountId = values.paymentAccountId;
    terms.paymentDate = values.paymentDate;
    terms.referenceNo = values.referenceText;
    terms.paidByUserId = values.paidByUserId;
    return terms;
}

QString saveLoan(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId, const LoanFormValues& values,
                 const LoanTerms& terms, const HrLoanService::Clock& clock)
{
    HrLoanService service(db, tenantId, userId, clock);
    QString id;
    if (values.editingId) {
        service.updateLoan(*values.editingId, terms);
        id = *values.editingId;
    } else {
        id = service.createLoan(terms);
    }
    // Read back because the service may have given another number than the form showed; the form's
    // own serves only if the row is not found.
    const auto saved = db.hrLoans().findByKey(id);
    return saved ? saved->loanNumber : values.loanNumber;
}
