#pragma once

#include "database/schema_hr.h"
#include "domain/hr/hr_rules.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class AppDatabase;

// The figures of a payslip, from rows the caller has read: pure, nothing is written. Amounts are
// in the employee's own currency.

namespace PayrollDayBasis {
inline constexpr QLatin1String thirty{"30"};
inline constexpr QLatin1String twentySix{"26"};
inline constexpr QLatin1String actual{"actual"};
} // namespace PayrollDayBasis

struct PayrollOvertime {
    double amount = 0.0;
    int minutes = 0;
    bool operator==(const PayrollOvertime&) const = default;
};
// The employee's live overtime rows dated inside the period (both ends counted): amounts summed
// and rounded to the cent, hourly rows adding their hours as whole minutes.
PayrollOvertime overtimeForPeriod(const QString& employeeId, const std::vector<OvertimeEntry>& rows,
                                  const PayrollPeriod& period);

struct PayrollUnpaidLeave {
    double amount = 0.0;
    int days = 0;
    bool operator==(const PayrollUnpaidLeave&) const = default;
};
// The employee's approved, live leave of an unpaid type inside the period, at the daily rate. A
// daily or hourly employee is paid only for time worked, so their days cost nothing here.
PayrollUnpaidLeave unpaidLeaveForPeriod(const QString& dayBasis, const Employee& employee, const PayrollPeriod& period,
                                        const std::vector<LeaveRequest>& requests, const std::optional<Shift>& shift,
                                        const std::map<QString, LeaveType>& typesById);

// Hours of the shift's working day: 8 without a shift or for a shift of no length.
double payrollShiftHours(const std::optional<Shift>& shift);
// Monthly: salary ÷ 30, 26 or the period's days; daily: the wage; hourly: wage × the shift's hours.
double payrollDailyRate(const QString& dayBasis, const Employee& employee, const PayrollPeriod& period,
                        const std::optional<Shift>& shift);
// "30", "26" or "actual"; anything else stored (or nothing) reads "30".
QString loadPayrollDayBasis(AppDatabase& db);

// A fixed tax is the month's amount; a percentage (capped at 100) is taken on the pay given; a
// value of 0, below or not a number gives none. The employee list and form show the same figure.
double employeeTaxAmount(const QString& taxType, double pay, double taxValue);
// The employee's tax on the period's basic pay, never above earnings − unpaid leave nor below 0.
double payrollTaxFor(const Employee& employee, double basicPay, double earnings, double unpaidLeave);
double payrollNet(const PayrollRecord& payslip);

// The basic pay of the period. Monthly: salary × days employed ÷ the period's days (joining and
// leaving days counted). Daily: the wage × the days marked present or late plus approved paid-leave
// days. Hourly: the wage × the hours between check-in and check-out of those days (the shift's length
// without a check-out) plus the shift's hours per paid-leave day. Rounded to the cent.
double payrollBasicForPeriod(const Employee& employee, const PayrollPeriod& period,
                             const std::vector<AttendanceRecord>& attendance, const std::vector<LeaveRequest>& requests,
                             const std::map<QString, LeaveType>& typesById, const std::optional<Shift>& shift);

// The accrual's split of the stored figures: the recoveries (advance, loan, tax) count only up to
// the stored deductions, the rest of which (unpaid leave, corrections) lowers the expense.
double payrollAccrualAmount(const PayrollRecord& payslip);
double payrollLoanCredit(const PayrollRecord& payslip);
double payrollTaxCredit(const PayrollRecord& payslip);
QString payrollAccrualJournalId(const QString& payslipId);
// The end of the day the payslip was made, or the period's last day when it was made later.
QDateTime payrollAccrualDate(const PayrollRecord& payslip);

// Minutes as hours: "2h", "1h 30m", "0h".
QString payrollHoursLabel(int minutes);

// "March 2024" through the month keys; a Solar Hijri month by its Afghan name, in Dari script with
// Persian digits when right to left.
QString payrollPeriodLabel(const PayrollPeriod& period, bool rightToLeft,
                           const std::function<QString(const QString&)>& translate);
