/*
 * Computes a payslip's figures from rows already loaded: basic pay, overtime, unpaid leave, tax,
 * and the split of stored deductions across the accrual entry. Basic pay and overtime turn moments
 * into local calendar days before testing them against the period, with both ends counted. The
 * shift's length feeds the daily rate, which in turn prices unpaid leave. The credit functions
 * build on one another: the recoveries are capped at the deductions, the loan takes what the
 * advance leaves, and the tax what both leave. Only loadPayrollDayBasis reads the database, and no
 * state is kept between calls.
 */
#include "domain/payroll/payroll_rules.h"

#include "domain/accounting/accounting_rules.h"

#include "base/money.h"
#include "base/solar_hijri.h"
#include "database/pos_settings_store.h"

#include <QSet>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace {

// Rows carry moments while payroll counts days, so a row stamped 23:59 on the last day still falls
// inside the period.
QDate localDay(const QDateTime& moment)
{
    return moment.toLocalTime().date();
}

// pendingAdjustments filters its query the same way; testing again here keeps the rules right for
// a caller that passes a wider list.
bool isLiveRequestOf(const LeaveRequest& request, const QString& employeeId)
{
    return !request.isDeleted && request.status == LeaveRequestStatus::approved && request.employeeId == employeeId;
}

// Whether the request's type is known and paid (true), known and unpaid (false), or unknown (none).
std::optional<bool> leaveTypeIsPaid(const LeaveRequest& request, const std::map<QString, LeaveType>& typesById)
{
    const auto type = typesById.find(request.leaveTypeId);
    // Callers compare the result with != true or != false, so leave of an unknown type counts as
    // neither paid nor unpaid.
    if (type == typesById.end())
        return std::nullopt;
    return type->second.isPaid;
}

// The days of approved paid leave inside the period that are not already in the set.
QList<QDate> paidLeaveDays(const Employee& employee, const PayrollPeriod& period, const std::vector<LeaveRequest>& requests,
                           const std::map<QString, LeaveType>& typesById, const QSet<QDate>& worked)
{
    // Starting from the worked days keeps a day both attended and on leave from being paid twice,
    // and adding each found day does the same for overlapping requests. With the 4th worked,
    // requests for 3–5 and 5–6 give the 3rd, 5th and 6th.
    QSet<QDate> seen = worked;
    QList<QDate> days;
    const QDate first = localDay(period.periodStart);
    const QDate last = localDay(period.periodEnd);
    for (const LeaveRequest& request : requests) {
        if (!isLiveRequestOf(request, employee.id) || leaveTypeIsPaid(request, typesById) != true)
            continue;
        // Clamping to the period cuts a request of 28 February to 2 March down to 1 and 2 March
        // for a March period. A request wholly outside ends with from after to, and the loop does
        // not run.
        const QDate from = std::max(localDay(request.fromDate), first);
        const QDate to = std::min(localDay(request.toDate), last);
        for (QDate day = from; day <= to; day = day.addDays(1)) {
            if (!seen.contains(day)) {
                seen.insert(day);
                days << day;
            }
        }
    }
    return days;
}

bool isWorkedStatus(const QString& status)
{
    return status == AttendanceStatus::present || status == AttendanceStatus::late;
}

} // namespace

PayrollOvertime overtimeForPeriod(const QString& employeeId, const std::vector<OvertimeEntry>& rows,
                                  const PayrollPeriod& period)
{
    const QDate first = localDay(period.periodStart);
    const QDate last = localDay(period.periodEnd);
    qint64 minutes = 0;
    double total = 0.0;
    for (const OvertimeEntry& row : rows) {
        if (row.isDeleted || row.employeeId != employeeId)
            continue;
        const QDate day = localDay(row.date);
        if (day < first || day > last)
            continue;
        // Hours become whole minutes row by row, so three rows of 0.33 hours give 20 minutes each
        // and 60 in all. Rows of another mode add their amount but no minutes.
        if (row.mode == OvertimeMode::hourly)
            minutes += std::llround(row.hours * 60.0);
        total += row.amount;
    }
    return {roundMoney(total), static_cast<int>(minutes)};
}

PayrollUnpaidLeave unpaidLeaveForPeriod(const QString& dayBasis, const Employee& employee, const PayrollPeriod& period,
                                        const std::vector<LeaveRequest>& requests, const std::optional<Shift>& shift,
                                        const std::map<QString, LeaveType>& typesById)
{
    int days = 0;
    for (const LeaveRequest& request : requests) {
        if (!isLiveRequestOf(request, employee.id) || leaveTypeIsPaid(request, typesById) != false)
            continue;
        days += leaveDaysInRange(request, period.periodStart, period.periodEnd);
    }
    if (days == 0)
        return {};
    // A day not worked is already missing from a daily or hourly basic pay.
    if (employee.payslipType == PayslipType::daily || employee.payslipType == PayslipType::hourly)
        return {0.0, days};
    // The rate stays unrounded until it is multiplied: 10000 on the "30" basis for 3 days costs
    // 1000.00, where a rate rounded first to 333.33 would give 999.99.
    return {roundMoney(payrollDailyRate(dayBasis, employee, period, shift) * days), days};
}

double payrollShiftHours(const std::optional<Shift>& shift)
{
    if (!shift)
        return 8.0;
    const int minutes =
        shiftLengthMinutes(static_cast<int>(shift->checkInMinutes), static_cast<int>(shift->checkOutMinutes));
    // Dividing by 60.0 keeps a shift of 450 minutes at 7.5 hours; whole-number division would cut
    // it to 7.
    return minutes == 0 ? 8.0 : minutes / 60.0;
}

double payrollDailyRate(const QString& dayBasis, const Employee& employee, const PayrollPeriod& period,
                        const std::optional<Shift>& shift)
{
    if (employee.payslipType == PayslipType::daily)
        return employee.salary;
    if (employee.payslipType == PayslipType::hourly)
        return employee.salary * payrollShiftHours(shift);
    // 30 also serves a basis that is neither "26" nor "actual". The actual count adds one because
    // daysTo leaves out one end: 1 to 31 March is 30 days apart but 31 days long.
    qint64 days = 30;
    if (dayBasis == PayrollDayBasis::twentySix)
        days = 26;
    else if (dayBasis == PayrollDayBasis::actual)
        days = localDay(period.periodStart).daysTo(localDay(period.periodEnd)) + 1;
    // A period whose end lies before its start can give zero or fewer days; the rate is then 0
    // instead of a negative figure or a division by zero.
    return days > 0 ? employee.salary / static_cast<double>(days) : 0.0;
}

QString loadPayrollDayBasis(AppDatabase& db)
{
    const std::optional<QString> stored = readPosSetting(db, QStringLiteral("payroll_day_basis"));
    if (stored && (*stored == PayrollDayBasis::thirty || *stored == PayrollDayBasis::twentySix
                   || *stored == PayrollDayBasis::actual))
        return *stored;
    return PayrollDayBasis::thirty;
}

double employeeTaxAmount(const QString& taxType, double pay, double taxValue)
{
    // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, but NaN <= 0
    // is false as well and would let it through.
    if (!(taxValue > 0.0))
        return 0.0;
    if (taxType == SalaryTaxType::fixed)
        return taxValue;
    return pay * std::min(taxValue, 100.0) / 100.0;
}

double payrollTaxFor(const Employee& employee, double basicPay, double earnings, double unpaidLeave)
{
    const double tax = employeeTaxAmount(employee.taxType, basicPay, employee.taxValue);
    // With earnings of 1200 and unpaid leave of 900, a fixed tax of 500 is cut to the 300 that is
    // left.
    const double cap = earnings - unpaidLeave;
    if (cap <= 0.0)
        return 0.0;
    return std::min(tax, cap);
}

double payrollNet(const PayrollRecord& payslip)
{
    return payrollNetPay(payslip.earnings, payslip.deductions);
}

double payrollBasicForPeriod(const Employee& employee, const PayrollPeriod& period,
                             const std::vector<AttendanceRecord>& attendance, const std::vector<LeaveRequest>& requests,
                             const std::map<QString, LeaveType>& typesById, const std::optional<Shift>& shift)
{
    const QDate first = localDay(period.periodStart);
    const QDate last = localDay(period.periodEnd);
    // Rules out an unusable period first, so the day count used as a divisor below is at least 1.
    if (!first.isValid() || !last.isValid() || last < first)
        return 0.0;
    const bool daily = employee.payslipType == PayslipType::daily;
    const bool hourly = employee.payslipType == PayslipType::hourly;
    if (!daily && !hourly) {
        // Monthly pay follows the days employed and does not look at attendance. Joining on 17
        // April with a salary of 30000 gives 14 of 30 days, so 14000.
        const QDate employedFrom = std::max(first, localDay(employee.joiningDate));
        const QDate employedTo = employee.leavingDate ? std::min(last, localDay(*employee.leavingDate)) : last;
        if (employedTo < employedFrom)
            return 0.0;
        const qint64 employed = employedFrom.daysTo(employedTo) + 1;
        const qint64 periodDays = first.daysTo(last) + 1;
        if (employed == periodDays)
            return roundMoney(employee.salary);
        return roundMoney(employee.salary * static_cast<double>(employed) / static_cast<double>(periodDays));
    }
    const double shiftMinutes = payrollShiftHours(shift) * 60.0;
    QSet<QDate> worked;
    double minutes = 0.0;
    for (const AttendanceRecord& day : attendance) {
        const QDate date = localDay(day.date);
        // The first matching row of a date wins and later ones are ignored, so the order of the
        // rows decides which times count when a day was recorded twice.
        if (day.employeeId != employee.id || !isWorkedStatus(day.status) || date < first || date > last
            || worked.contains(date))
            continue;
        worked.insert(date);
        // Both times are needed to measure a day; if either is missing, the whole shift is
        // counted.
        if (day.checkInMinutes && day.checkOutMinutes)
            minutes += shiftLengthMinutes(static_cast<int>(*day.checkInMinutes), static_cast<int>(*day.checkOutMinutes));
        else
            minutes += shiftMinutes;
    }
    // Taken after the attendance loop because it needs the finished set of worked days. At a daily
    // wage of 500, 20 days worked and 2 further leave days pay 11000.
    const QList<QDate> leave = paidLeaveDays(employee, period, requests, typesById, worked);
    if (daily)
        return roundMoney(employee.salary * static_cast<double>(worked.size() + leave.size()));
    minutes += shiftMinutes * static_cast<double>(leave.size());
    return roundMoney(employee.salary * minutes / 60.0);
}

namespace {
// The part of the deductions that counts as recoveries.
double recoveriesOf(const PayrollRecord& payslip)
{
    // updateAmounts can lower the deductions without touching the advance, loan and tax fields, so
    // their sum may exceed the total; the minimum keeps the split within what was really deducted.
    return std::min(payslip.advanceRecovered + payslip.loanDeduction + payslip.taxDeduction, payslip.deductions);
}
} // namespace

double payrollAccrualAmount(const PayrollRecord& payslip)
{
    // With earnings of 1000 and deductions of 300, of which 200 are recoveries, the other 100
    // lowers the expense to 900.
    return payslip.earnings - (payslip.deductions - recoveriesOf(payslip));
}

double payrollLoanCredit(const PayrollRecord& payslip)
{
    // The advance is served first. With deductions of 120, an advance of 100, a loan of 50 and a
    // tax of 30, the loan credit is 20 and the tax credit 0.
    const double cap = recoveriesOf(payslip) - payslip.advanceRecovered;
    return cap <= 0.0 ? 0.0 : std::min(payslip.loanDeduction, cap);
}

double payrollTaxCredit(const PayrollRecord& payslip)
{
    const double cap = recoveriesOf(payslip) - payslip.advanceRecovered - payrollLoanCredit(payslip);
    return cap <= 0.0 ? 0.0 : std::min(payslip.taxDeduction, cap);
}

QString payrollAccrualJournalId(const QString& payslipId)
{
    return payrollAccrualJournalEntryId(payslipId);
}

QDateTime payrollAccrualDate(const PayrollRecord& payslip)
{
    // A March payslip made on 20 March is dated 20 March at 23:59:59; one made in April takes the
    // period's end.
    const QDateTime endOfDay(localDay(payslip.createdAt), QTime(23, 59, 59));
    return endOfDay < payslip.periodEnd ? endOfDay : payslip.periodEnd;
}

QString payrollPeriodLabel(const PayrollPeriod& period, bool rightToLeft,
                           const std::function<QString(const QString&)>& translate)
{
    static const char* const monthKeys[] = {"monthJan", "monthFeb", "monthMar", "monthApr", "monthMay", "monthJun",
                                            "monthJul", "monthAug", "monthSep", "monthOct", "monthNov", "monthDec"};
    // Guards the lookups below, which index from 0 while months count from 1; a month out of range
    // leaves just the year.
    if (period.month < 1 || period.month > 12)
        return QString::number(period.year);
    const QString year = QString::number(period.year);
    if (!period.isHijri())
        return translate(QString::fromLatin1(monthKeys[period.month - 1])) + QLatin1Char(' ') + year;
    if (rightToLeft)
        return afghanMonthNames().at(period.month - 1) + QLatin1Char(' ') + toPersianDigits(year);
    return afghanMonthNamesLatin().at(period.month - 1) + QLatin1Char(' ') + year;
}

QString payrollHoursLabel(int minutes)
{
    const int hours = minutes / 60;
    const int rest = minutes % 60;
    // The hours are written even when they are zero, so 45 reads "0h 45m".
    if (rest == 0)
        return QString::number(hours) + u'h';
    return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) + u'm';
}
