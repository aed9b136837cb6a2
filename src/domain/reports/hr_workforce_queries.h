#pragma once

#include "domain/reports/hr_report_queries.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// ---- Employees -----------------------------------------------------------------------------------

// The three chips of every HR tab and the employee screen's own: gender, payslip type, status.
struct HrWorkforceFilter {
    HrReportFilter scope;
    std::optional<QString> gender;
    std::optional<QString> payslipType;
    std::optional<QString> employeeStatus;
};

// The tenant's employees not deleted that pass all six chips, as a condition on the employee column.
void addHrWorkforceScope(ReportSqlFilter& filter, const QString& employeeColumn, const QString& tenantId, const HrWorkforceFilter& f);

struct HrEmployeeLine {
    QString id;
    QString name;
    QString gender;
    QString departmentId;
    QString designationId;
    QString shiftId;
    QDateTime joiningDate;
    std::optional<QDateTime> leavingDate;
    QString status;
    QString payslipType;
    double salary = 0;
    QString taxType;
    double taxValue = 0;
    std::optional<QString> currencyId;
    std::optional<QString> phone;
    std::optional<QString> taxpayerId;
    std::optional<QString> bankName;
    std::optional<QString> accountHolder;
    std::optional<QString> accountNumber;
    bool operator==(const HrEmployeeLine&) const = default;
};

// By lower-cased name. joinedOrLeftInRange keeps those who joined, or left, within the period.
std::vector<HrEmployeeLine> loadHrEmployeeLines(AppDatabase& db, const QString& tenantId, const HrWorkforceFilter& f,
                                                bool joinedOrLeftInRange = false);

// Whole days from joining to leaving (or now), toward zero; none when negative.
std::optional<qint64> hrServiceDays(const QDateTime& joining, const std::optional<QDateTime>& leaving, const QDateTime& now);

// ---- The workforce summary -----------------------------------------------------------------------

// Money in base currency. Outstanding advances and loans count each one at 0 or more, so an
// overpaid one never hides another's debt.
struct HrWorkforceFigures {
    qint64 total = 0, active = 0, joined = 0, resigned = 0;
    qint64 presentToday = 0, absentToday = 0, onLeaveToday = 0, lateToday = 0;
    double overtimeHours = 0;
    qint64 pendingLeave = 0;
    double outstandingAdvances = 0, outstandingLoans = 0, currentPayroll = 0, unpaidSalary = 0;
    bool operator==(const HrWorkforceFigures&) const = default;
};
// "Today" is now's local date at midnight.
HrWorkforceFigures loadHrWorkforceFigures(AppDatabase& db, const QString& tenantId, const HrWorkforceFilter& f, const QDateTime& now,
                                          const HrLookups& lookups);

// ---- Payslips ------------------------------------------------------------------------------------

enum class HrPayslipSet {
    // The status chip applies; placed by period end.
    All,
    // As All, only those with deductions above 0.
    WithDeductions,
    // Paid only, whatever the status chip; placed by paid date, else period end.
    Paid,
};

struct HrPayslipFilter {
    HrReportFilter scope;
    std::optional<QString> paidAccountId;
};

// A payslip with the rate it is valued at: the rate its accrual posted, else its currency's
// stored rate; paidBase is what its payment posted in base currency, when paid and found.
struct HrPayslipLine {
    QString id;
    QString employeeId;
    int periodYear = 0;
    int periodMonth = 0;
    // The calendar of the month: "hijri" or Gregorian.
    QString calendar;
    QDateTime periodEnd;
    double basicSalary = 0, overtimeAmount = 0, earnings = 0, deductions = 0, advanceRecovered = 0, loanDeduction = 0;
    qint64 unpaidLeaveDays = 0;
    std::optional<QString> currencyId;
    QString status;
    std::optional<QDateTime> paidDate;
    std::optional<QString> paidFromAccountId;
    double rate = 1;
    std::optional<double> paidBase;
    bool operator==(const HrPayslipLine&) const = default;

    double net() const;
    // Deductions less advance and loan, never below 0.
    double otherDeductions() const;
    // What the payment posted, else the net at the payslip's rate.
    double paidNetBase() const;
};

// Totals in base currency over the whole set.
struct HrPayslipTotals {
    qint64 rows = 0;
    double basic = 0, overtime = 0, earnings = 0, deductions = 0, net = 0;
    double advance = 0, loan = 0, other = 0;
    qint64 unpaidLeaveDays = 0;
    double paidNet = 0;
    // "paid" without a paid date, placed by their period end.
    qint64 paidWithoutDate = 0;
    bool operator==(const HrPayslipTotals&) const = default;
};

HrPayslipTotals loadHrPayslipTotals(AppDatabase& db, const QString& tenantId, HrPayslipSet set, const HrPayslipFilter& f);
// Newest first (by period start; Paid by paid date, else period end); sortKey a column's label key.
std::vector<HrPayslipLine> loadHrPayslipPage(AppDatabase& db, const QString& tenantId, HrPayslipSet set, const HrPayslipFilter& f,
                                             const HrReportPage& page);
