#pragma once

#include "domain/reports/hr_report_queries.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What the benefit tabs are narrowed by beyond the three chips and the period.
struct HrBenefitFilter {
    HrReportFilter scope;
    // "due" or "received".
    std::optional<QString> advanceStatus;
    // "active" (any status but "settled") or "settled".
    std::optional<QString> loanStatus;
    std::optional<QString> loanType;
    // "salary" or "manual".
    std::optional<QString> repaymentSource;
};

// ---- Advances ------------------------------------------------------------------------------------

struct HrAdvanceLine {
    QString id;
    QString number;
    QDateTime date;
    QString employeeId;
    // The advance's own department, else the employee's.
    QString departmentId;
    double amount = 0;
    std::optional<QString> currencyId;
    // The rate the advance was posted at; none without a ledger row.
    std::optional<double> postedRate;
    QString paidFromAccountId;
    QString paidBy;
    // Everything recovered against it, and the part of that by payslips not yet paid.
    double recovered = 0;
    double recoveredUnpaid = 0;
    bool operator==(const HrAdvanceLine&) const = default;

    // Recovered beyond the amount is no debt: floored at 0.
    double due() const;
    // Due while what paid payslips recovered leaves more than 0.009 owed.
    bool isDue() const;
};

// The live advances of scoped employees dated in the period, newest first, narrowed by status.
std::vector<HrAdvanceLine> loadHrAdvances(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f);

// The figures of every advance loadHrAdvances lists, in the base currency at each advance's rate.
struct HrAdvanceTotals {
    qint64 rows = 0;
    double amount = 0;
    double recovered = 0;
    double due = 0;
    // Advances in another currency without their ledger row: at today's rate.
    qint64 atTodaysRate = 0;
    bool operator==(const HrAdvanceTotals&) const = default;
};
HrAdvanceTotals loadHrAdvanceTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f);
// A page of that list in the sorted column's order (sort keys are the advances tab's column keys);
// the posting rate and what was recovered are read for the page's advances only.
std::vector<HrAdvanceLine> loadHrAdvancePage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                             const HrReportPage& page);

// ---- Loans ---------------------------------------------------------------------------------------

struct HrLoanLine {
    QString id;
    QString number;
    QDateTime date;
    QString employeeId;
    QString loanType;
    double amount = 0;
    std::optional<QString> currencyId;
    // The rate kept with the loan when it is above 0.
    std::optional<double> rateAtLoan;
    int installmentCount = 0;
    QString repaymentMethod;
    QString paymentAccountId;
    QString status;
    // Every repayment ever recorded on it, in the loan's currency.
    double repaid = 0;
    bool operator==(const HrLoanLine&) const = default;

    // Floored at 0, as the loan screens show it; what was paid beyond the amount.
    double outstanding() const;
    double overpaid() const;
};

// The live loans of scoped employees made in the period, newest first.
std::vector<HrLoanLine> loadHrLoans(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f);

// ---- Repayments ----------------------------------------------------------------------------------

struct HrRepaymentLine {
    QString id;
    QDateTime date;
    QString loanId;
    QString loanNumber;
    QString employeeId;
    double amount = 0;
    // In the base currency as the books valued it; today's rate only for an old row kept
    // without its base amount and a loan without its rate.
    double baseAmount = 0;
    bool atTodaysRate = false;
    QString source;
    QString accountId;
    std::optional<QString> note;
    bool operator==(const HrRepaymentLine&) const = default;
};

struct HrRepaymentTotals {
    qint64 rows = 0;
    double baseAmount = 0;
    bool anyAtTodaysRate = false;
    bool operator==(const HrRepaymentTotals&) const = default;
};

// The repayments of live loans of scoped employees dated in the period, newest first.
HrRepaymentTotals loadHrRepaymentTotals(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f);
std::vector<HrRepaymentLine> loadHrRepaymentPage(AppDatabase& db, const QString& tenantId, const HrBenefitFilter& f,
                                                 const HrReportPage& page);
