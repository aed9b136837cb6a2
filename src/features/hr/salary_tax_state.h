#pragma once

#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "domain/payroll/salary_tax_service.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// A payroll month's name: the fixed Solar Hijri names ("Hamal" … "Hoot") whatever the language,
// else the translated Gregorian month.
QString salaryTaxMonthName(const QString& calendar, int month);

// The three cards above the months: withheld, paid, and their difference as it is (not snapped).
struct SalaryTaxTotals {
    double withheld = 0.0;
    double paid = 0.0;
    double remaining() const { return withheld - paid; }
};
SalaryTaxTotals salaryTaxTotals(const std::vector<SalaryTaxMonth>& months);

// What the salary tax tab shows: the tenant's months (latest first), their payments (newest
// first), the cash and bank accounts naming them (deleted ones too) and those a payment may
// come from (live ones by name).
struct SalaryTaxView {
    std::vector<SalaryTaxMonth> months;
    std::vector<SalaryTaxPayment> payments;
    QList<Account> namingAccounts;
    QList<Account> payers;
    QList<Currency> currencies;
};

// The pay-tax dialog without widgets: the month's remaining tax in base, the chosen account,
// currency (none for the base), its rate and code, the amount typed and the date.
class PayTaxDialogState {
public:
    struct Result {
        Account account;
        double amount = 0.0;
        std::optional<QString> currencyId;
        QDateTime date;
    };

    PayTaxDialogState(const SalaryTaxMonth& month, const QDateTime& now);

    double remaining() const { return m_remaining; }
    // Sets the currency from the ones the business has (none: the base); a currency not among
    // them keeps the previous one and yields the message to show.
    std::optional<QString> applyCurrency(const std::optional<QString>& currencyId, const QList<Currency>& currencies);
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    double rate() const { return m_rate; }
    const QString& currencyCode() const { return m_code; }

    QString amountText;
    QDateTime date;
    std::optional<Account> account;

    // The amount typed, "," removed; 0 for a text that is not a finite number.
    double typed() const;
    // The first refusal's key ("payrollSelectAccount", "amountMustBePositive", "salaryTaxOverpay")
    // or the result.
    std::variant<Result, QString> submit() const;

private:
    double m_remaining = 0.0;
    std::optional<QString> m_currencyId;
    double m_rate = 1.0;
    QString m_code;
};
