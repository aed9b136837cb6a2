#pragma once

#include "base/money.h"
#include "database/schema_hr.h"

#include <QDate>
#include <QDateTime>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// Value rules of the HR tables: composed ids, how their date-times are stored, shift lengths,
// leave days, overtime pay, payroll periods and sums, advances and staff loans.

namespace AttendanceStatus {
inline constexpr QLatin1String present{"present"};
inline constexpr QLatin1String late{"late"};
inline constexpr QLatin1String absent{"absent"};
inline constexpr QLatin1String leave{"leave"};
} // namespace AttendanceStatus

namespace Gender {
inline constexpr QLatin1String male{"male"};
inline constexpr QLatin1String female{"female"};
} // namespace Gender

namespace EmployeeStatus {
inline constexpr QLatin1String active{"active"};
inline constexpr QLatin1String inactive{"inactive"};
} // namespace EmployeeStatus

namespace PayslipType {
inline constexpr QLatin1String monthly{"monthly"};
inline constexpr QLatin1String daily{"daily"};
inline constexpr QLatin1String hourly{"hourly"};
} // namespace PayslipType

namespace SalaryTaxType {
inline constexpr QLatin1String percent{"percent"};
inline constexpr QLatin1String fixed{"fixed"};
} // namespace SalaryTaxType

namespace PayrollCalendar {
inline constexpr QLatin1String gregorian{"gregorian"};
// A month of the Solar Hijri calendar.
inline constexpr QLatin1String hijri{"hijri"};
} // namespace PayrollCalendar

namespace PayrollStatus {
inline constexpr QLatin1String unpaid{"unpaid"};
inline constexpr QLatin1String paid{"paid"};
} // namespace PayrollStatus

namespace LeaveRequestStatus {
inline constexpr QLatin1String pending{"pending"};
inline constexpr QLatin1String approved{"approved"};
inline constexpr QLatin1String rejected{"rejected"};
} // namespace LeaveRequestStatus

namespace OvertimeMode {
inline constexpr QLatin1String hourly{"hourly"};
inline constexpr QLatin1String fixed{"fixed"};
} // namespace OvertimeMode

namespace AdvancePaidBy {
inline constexpr QLatin1String cash{"cash"};
inline constexpr QLatin1String bank{"bank"};
} // namespace AdvancePaidBy

namespace LoanType {
inline constexpr QLatin1String personal{"personal"};
inline constexpr QLatin1String emergency{"emergency"};
inline constexpr QLatin1String housing{"housing"};
inline constexpr QLatin1String other{"other"};
} // namespace LoanType

namespace LoanRepaymentMethod {
inline constexpr QLatin1String salary{"salary"};
inline constexpr QLatin1String manual{"manual"};
inline constexpr QLatin1String both{"both"};
} // namespace LoanRepaymentMethod

namespace LoanStatus {
inline constexpr QLatin1String active{"active"};
inline constexpr QLatin1String settled{"settled"};
} // namespace LoanStatus

namespace LoanRepaymentSource {
inline constexpr QLatin1String salary{"salary"};
inline constexpr QLatin1String manual{"manual"};
} // namespace LoanRepaymentSource

// --- Composed ids ----------------------------------------------------------------------------

// "att_" + employee id + "_" + the local day as year (unpadded), month and day (two digits each).
QString attendanceRecordId(const QString& employeeId, const QDate& day);
// calendar + "_" + year (unpadded) + "_" + month (two digits): "hijri_1403_07".
QString payrollPeriodKey(const QString& calendar, int periodYear, int periodMonth);
// "pay_" + employee id + "_" + period key.
QString payrollRecordId(const QString& employeeId, const QString& calendar, int periodYear, int periodMonth);
// "adv_rec_" + payroll record id + "_" + advance id.
QString advanceRecoveryId(const QString& payrollRecordId, const QString& advanceId);

// --- Storage of date-times -------------------------------------------------------------------

// Whole milliseconds divided by 1000 with the remainder dropped towards zero: before 1970 the
// second at or after the moment is stored, not the one before it.
qint64 hrStoredSeconds(const QDateTime& moment);

// --- Shifts, leave, overtime -----------------------------------------------------------------

// (check-out − check-in) modulo 1440: a shift may end on the next day.
int shiftLengthMinutes(int checkInMinutes, int checkOutMinutes);
// Calendar days from the first to the last, both included.
int leaveDays(const QDate& fromDate, const QDate& toDate);
// hours × rate, rounded to 2 decimals.
double hourlyOvertimeAmount(double hours, double rate);

// The calendar day of a moment: local midnight of its local date.
QDateTime hrCalendarDay(const QDateTime& moment);

// Days from the first to the last, both counted, each taken by its local date; counted by the
// calendar, so a day that a clock change shortens still counts whole.
int leaveDaysBetween(const QDateTime& fromDate, const QDateTime& toDate);
// The request's days that fall inside start … end (both counted, by date); 0 when none. Status and
// deletion are the caller's to choose.
int leaveDaysInRange(const LeaveRequest& request, const QDateTime& rangeStart, const QDateTime& rangeEnd);

// One employee's approved leave on a day, with its type when the type is known.
struct LeaveOnDay {
    LeaveRequest request;
    std::optional<LeaveType> type;
};
// Who is on approved, live leave on the day, by employee id; a later request of the same employee
// in the list wins.
std::map<QString, LeaveOnDay> leaveByEmployeeOn(const QDateTime& day, const std::vector<LeaveRequest>& requests,
                                                const std::map<QString, LeaveType>& typesById);
// "leave" + the status with its first letter in upper case: "approved" gives "leaveApproved".
QString leaveStatusLabelKey(const QString& status);

// A fixed entry's amount, else hours × rate (any other mode multiplies), rounded to the cent.
double overtimeAmountOf(const QString& mode, double hours, double rate, double amount);
// "overtimeFixed" for a fixed entry, else "overtimeHourly".
QString overtimeModeLabelKey(const QString& mode);

// --- Payroll ---------------------------------------------------------------------------------

struct PayrollPeriod {
    QDateTime periodStart;
    QDateTime periodEnd;
    // "hijri" for a Solar Hijri month; anything else is Gregorian.
    QString calendar;
    int year = 0;
    int month = 0;
    bool isHijri() const { return calendar == PayrollCalendar::hijri; }
    QString key() const { return payrollPeriodKey(calendar, year, month); }
    bool operator==(const PayrollPeriod&) const = default;
};
// First and last day of the month at 00:00 local time; for "hijri" the Gregorian days on which
// the Solar Hijri month begins and ends. None for a month that does not exist.
std::optional<PayrollPeriod> payrollPeriod(const QString& calendar, int periodYear, int periodMonth);

double payrollEarnings(double basicSalary, double overtimeAmount);
double payrollDeductions(double unpaidLeaveDeduction, double taxDeduction, double advanceRecovered, double loanDeduction);
double payrollNetPay(double earnings, double deductions);
// The unpaid-leave part is not stored: deductions less the three stored parts.
double unpaidLeaveDeduction(double deductions, double taxDeduction, double advanceRecovered, double loanDeduction);

// Recovery rows are written only for amounts above 0.009.
bool isRecordedAdvanceRecovery(double amount);
double advanceOutstanding(double advanceAmount, const QList<double>& recoveredAmounts);

QString salaryTaxPaymentDescription(int year, const QString& monthName);

// --- Document numbers ------------------------------------------------------------------------

// "ADV-" / "LN-" + the next sequence among all the tenant's numbers, deleted ones included, at
// least six digits.
QString nextAdvanceNumber(const QStringList& tenantAdvanceNumbers);
QString nextLoanNumber(const QStringList& tenantLoanNumbers);
// The same numbers from the highest sequence already given out alone.
QString advanceNumberAfter(qint64 highestSequence);
QString loanNumberAfter(qint64 highestSequence);

// --- Staff loans -----------------------------------------------------------------------------

// Instalment n falls n − 1 months after the first, on the same day or the month's last day, at
// local midnight; a single instalment keeps the first date with its time of day.
QDateTime lastInstallmentDate(const QDateTime& firstInstallmentDate, int installmentCount);
// amount − Σ repayments, kept within 0 and amount.
double loanOutstanding(double amount, const QList<double>& repaidAmounts);
// "settled" once less than 0.01 is outstanding.
QString loanStatusFor(double outstanding);
// amount × the loan's rate, a NULL rate counting as 1.
double loanRepaymentBaseAmount(double amount, std::optional<double> exchangeRateAtLoan);
// A pulled repayment without a source is stored as "manual".
QString storedRepaymentSource(const std::optional<QString>& pulledSource);

// --- Payroll periods of either calendar ------------------------------------------------------

// The period a payslip was made for; a stored month that does not exist keeps its fields with
// invalid start and end.
PayrollPeriod payrollPeriodOf(const PayrollRecord& payslip);
// The month of the calendar that contains the day.
PayrollPeriod currentPayrollPeriod(const QString& calendar, const QDate& today);
