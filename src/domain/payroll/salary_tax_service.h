#pragma once

#include "database/schema_accounting.h"
#include "database/schema_hr.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// One payroll month of salary tax in base currency: what its payslips withheld (as their
// accruals credited 2060) and what its payments paid.
struct SalaryTaxMonth {
    QString calendar;
    int year = 0;
    int month = 0;
    QDateTime periodEnd;
    double withheld = 0.0;
    double paid = 0.0;

    // withheld − paid, a magnitude below 0.005 counting as 0; an overpaid month stays negative.
    double remaining() const;
    bool operator==(const SalaryTaxMonth&) const = default;
};

// The tax withheld on the tenant's payslips per month, its payments from a cash or bank account
// (Dr 2060 / Cr the account, its ledger row, bank-ledger row and balance) and their removal.
class SalaryTaxService {
public:
    using Clock = std::function<QDateTime()>;
    SalaryTaxService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt, Clock clock = {});

    // Latest period end first; one grouped read of payslips, their accruals and the payments.
    std::vector<SalaryTaxMonth> months() const;
    // months() again whenever payslips, payments, journals or currencies change; runs off the
    // interface thread.
    std::shared_ptr<LiveQuery> watchMonths(std::function<void(std::vector<SalaryTaxMonth>)> onResult) const;
    // Latest paid date first.
    std::vector<SalaryTaxPayment> payments() const;
    std::vector<SalaryTaxPayment> paymentsOf(const QString& calendar, int year, int month) const;
    std::shared_ptr<LiveQuery> watchPayments(std::function<void(std::vector<SalaryTaxPayment>)> onResult) const;

    // Refuses an amount not above 0, an account neither cash nor bank, a closed period and more
    // than the month's remaining tax (within 0.01). Yields the payment's id.
    QString pay(const Account& account, const QString& calendar, int year, int month, double amount, const QDateTime& date,
                const std::optional<QString>& currencyId = std::nullopt,
                const std::optional<QString>& description = std::nullopt);
    // Nothing for an unknown id; a closed period refuses.
    void deletePayment(const QString& paymentId);

private:
    SalaryTaxMonth monthOf(const QString& calendar, int year, int month) const;

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
    Clock m_clock;
};
