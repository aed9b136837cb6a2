/*
 * Computes HR values from the arguments alone: no function reads a table or keeps state, so
 * callers supply the rows, sums and current day. Ids nest, the period key going into the payroll
 * record id and that into the advance recovery id. Leave counts first reduce moments to local
 * dates, so they depend on the computer's time zone. Both calendars go through payrollPeriod, and
 * the two functions at the end turn its empty result into a period without dates.
 */
#include "domain/hr/hr_rules.h"

#include "base/solar_hijri.h"
#include "domain/accounting/document_numbers.h"

#include <QTime>

#include <algorithm>
#include <cmath>

// The same employee and day give the same id. The padding keeps days apart: without it 11 January
// and 1 November 2024 would both read 2024111, instead of 20240111 and 20241101.
QString attendanceRecordId(const QString& employeeId, const QDate& day)
{
    const QString digits = QString::number(day.year()) + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("att_") + employeeId + QLatin1Char('_') + digits;
}

QString payrollPeriodKey(const QString& calendar, int periodYear, int periodMonth)
{
    return calendar + QLatin1Char('_') + QString::number(periodYear) + QLatin1Char('_')
        + QStringLiteral("%1").arg(periodMonth, 2, 10, QLatin1Char('0'));
}

QString payrollRecordId(const QString& employeeId, const QString& calendar, int periodYear, int periodMonth)
{
    return QStringLiteral("pay_") + employeeId + QLatin1Char('_') + payrollPeriodKey(calendar, periodYear, periodMonth);
}

QString advanceRecoveryId(const QString& payrollRecordId, const QString& advanceId)
{
    return QStringLiteral("adv_rec_") + payrollRecordId + QLatin1Char('_') + advanceId;
}

qint64 hrStoredSeconds(const QDateTime& moment)
{
    // C++ integer division truncates towards zero, which is the rule here.
    return moment.toMSecsSinceEpoch() / 1000;
}

int shiftLengthMinutes(int checkInMinutes, int checkOutMinutes)
{
    constexpr int minutesPerDay = 1440;
    // The remainder keeps the sign of a negative difference, so a day is added and the remainder
    // taken again: 22:00 to 06:00 is 360 − 1320 = −960, then 480 minutes. Equal times give 0, not
    // a full day.
    return ((checkOutMinutes - checkInMinutes) % minutesPerDay + minutesPerDay) % minutesPerDay;
}

int leaveDays(const QDate& fromDate, const QDate& toDate)
{
    // The same day twice gives 1. Dates in reverse order are not refused: one day back gives 0,
    // further back a negative count.
    return static_cast<int>(fromDate.daysTo(toDate)) + 1;
}

double hourlyOvertimeAmount(double hours, double rate)
{
    return roundMoney(hours * rate);
}

QDateTime hrCalendarDay(const QDateTime& moment)
{
    return QDateTime(moment.toLocalTime().date(), QTime(0, 0));
}

int leaveDaysBetween(const QDateTime& fromDate, const QDateTime& toDate)
{
    return leaveDays(fromDate.toLocalTime().date(), toDate.toLocalTime().date());
}

int leaveDaysInRange(const LeaveRequest& request, const QDateTime& rangeStart, const QDateTime& rangeEnd)
{
    // The later start and the earlier end bound the overlap: leave from 28 March to 3 April within
    // April runs from the 1st to the 3rd, 3 days. Without overlap last falls before first, and the
    // check below keeps a negative count from coming out.
    const QDate first = std::max(request.fromDate.toLocalTime().date(), rangeStart.toLocalTime().date());
    const QDate last = std::min(request.toDate.toLocalTime().date(), rangeEnd.toLocalTime().date());
    return last < first ? 0 : leaveDays(first, last);
}

std::map<QString, LeaveOnDay> leaveByEmployeeOn(const QDateTime& day, const std::vector<LeaveRequest>& requests,
                                                const std::map<QString, LeaveType>& typesById)
{
    const QDate date = day.toLocalTime().date();
    std::map<QString, LeaveOnDay> onLeave;
    for (const LeaveRequest& request : requests) {
        if (request.isDeleted || request.status != LeaveRequestStatus::approved || request.fromDate.toLocalTime().date() > date
            || request.toDate.toLocalTime().date() < date)
            continue;
        // Replaces the whole entry, type included, so a later request whose type is unknown does
        // not keep the type of an earlier one.
        LeaveOnDay& entry = onLeave.insert_or_assign(request.employeeId, LeaveOnDay{request, std::nullopt}).first->second;
        if (const auto type = typesById.find(request.leaveTypeId); type != typesById.end())
            entry.type.emplace(type->second);
    }
    return onLeave;
}

QString leaveStatusLabelKey(const QString& status)
{
    return QStringLiteral("leave") + status.left(1).toUpper() + status.mid(1);
}

double overtimeAmountOf(const QString& mode, double hours, double rate, double amount)
{
    return mode == OvertimeMode::fixed ? roundMoney(amount) : hourlyOvertimeAmount(hours, rate);
}

QString overtimeModeLabelKey(const QString& mode)
{
    return mode == OvertimeMode::fixed ? QStringLiteral("overtimeFixed") : QStringLiteral("overtimeHourly");
}

std::optional<PayrollPeriod> payrollPeriod(const QString& calendar, int periodYear, int periodMonth)
{
    // Checked before either calendar is used, so the Solar Hijri conversion and month length get
    // only months 1 to 12.
    if (periodMonth < 1 || periodMonth > 12)
        return std::nullopt;
    QDate first;
    QDate last;
    if (calendar == PayrollCalendar::hijri) {
        first = gregorianFromJalali({periodYear, periodMonth, 1});
        // The first day counts too, hence one less: month 1 of 1403 begins on 20 March 2024 and
        // has 31 days, so adding 30 gives 19 April.
        last = first.addDays(jalaliMonthLength(periodYear, periodMonth) - 1);
    } else {
        first = QDate(periodYear, periodMonth, 1);
        // Stepping back from the next month's first day finds the month's length, leap years
        // included: 1 February 2024 goes to 1 March, then to 29 February.
        last = first.addMonths(1).addDays(-1);
    }
    // Catches what the month check lets through, such as the Gregorian year 0, which QDate does
    // not accept.
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return PayrollPeriod{QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(0, 0)), calendar, periodYear, periodMonth};
}

double payrollEarnings(double basicSalary, double overtimeAmount)
{
    return basicSalary + overtimeAmount;
}

double payrollDeductions(double unpaidLeaveDeduction, double taxDeduction, double advanceRecovered, double loanDeduction)
{
    return unpaidLeaveDeduction + taxDeduction + advanceRecovered + loanDeduction;
}

double payrollNetPay(double earnings, double deductions)
{
    return earnings - deductions;
}

// Reverses payrollDeductions: a total of 500 with tax 100, advance 50 and loan 150 leaves 200.
// Nothing is rounded, so a tiny binary remainder can stay.
double unpaidLeaveDeduction(double deductions, double taxDeduction, double advanceRecovered, double loanDeduction)
{
    return deductions - taxDeduction - advanceRecovered - loanDeduction;
}

bool isRecordedAdvanceRecovery(double amount)
{
    return amount > 0.009;
}

// Unlike loanOutstanding this is not bounded: 500 with 300 and 250 recovered gives −50.
double advanceOutstanding(double advanceAmount, const QList<double>& recoveredAmounts)
{
    double recovered = 0.0;
    for (double amount : recoveredAmounts)
        recovered += amount;
    return advanceAmount - recovered;
}

QString salaryTaxPaymentDescription(int year, const QString& monthName)
{
    return QStringLiteral("Salary TAX paid - %1, %2").arg(year).arg(monthName);
}

namespace {

// Takes the highest sequence, not the count, so gaps are not filled: 1, 2 and 7 lead to 8. An
// empty list gives 0, which makes the first number 1.
qint64 highestSequenceOf(const QStringList& numbers)
{
    qint64 highest = 0;
    for (const QString& number : numbers)
        highest = std::max(highest, trailingSequence(number));
    return highest;
}

} // namespace

QString nextAdvanceNumber(const QStringList& tenantAdvanceNumbers)
{
    return advanceNumberAfter(highestSequenceOf(tenantAdvanceNumbers));
}

QString nextLoanNumber(const QStringList& tenantLoanNumbers)
{
    return loanNumberAfter(highestSequenceOf(tenantLoanNumbers));
}

QString advanceNumberAfter(qint64 highestSequence)
{
    return paddedDocumentNumber(QStringLiteral("ADV-"), highestSequence + 1, 6);
}

QString loanNumberAfter(qint64 highestSequence)
{
    return paddedDocumentNumber(QStringLiteral("LN-"), highestSequence + 1, 6);
}

// The months are added to the first date in one step: three instalments from 31 January end on 31
// March, where going month by month would slip to the 29th or 28th.
QDateTime lastInstallmentDate(const QDateTime& firstInstallmentDate, int installmentCount)
{
    if (installmentCount <= 1)
        return firstInstallmentDate;
    // QDate::addMonths falls back to the month's last day when the day does not exist.
    const QDate last = firstInstallmentDate.toLocalTime().date().addMonths(installmentCount - 1);
    return QDateTime(last, QTime(0, 0));
}

double loanOutstanding(double amount, const QList<double>& repaidAmounts)
{
    double repaid = 0.0;
    for (double repayment : repaidAmounts)
        repaid += repayment;
    // Overpaying gives 0, and negative repayments cannot raise the debt above the amount. The
    // inner max keeps the upper bound from dropping below 0 for a negative amount, since
    // std::clamp is undefined when its bounds are reversed.
    return std::clamp(amount - repaid, 0.0, std::max(amount, 0.0));
}

QString loanStatusFor(double outstanding)
{
    // 1,000 − 999.99 leaves 0.00999… in binary: that is a cent still owed, so the cent is compared
    // with the same hair of tolerance money rounding uses.
    return outstanding < 0.01 - 1e-9 ? QString(LoanStatus::settled) : QString(LoanStatus::active);
}

double loanRepaymentBaseAmount(double amount, std::optional<double> exchangeRateAtLoan)
{
    return amount * exchangeRateAtLoan.value_or(1.0);
}

QString storedRepaymentSource(const std::optional<QString>& pulledSource)
{
    return pulledSource.value_or(QString(LoanRepaymentSource::manual));
}

// The fallback keeps calendar, year and month, so key() still gives the payslip's own period key.
PayrollPeriod payrollPeriodOf(const PayrollRecord& payslip)
{
    const int year = static_cast<int>(payslip.periodYear);
    const int month = static_cast<int>(payslip.periodMonth);
    return payrollPeriod(payslip.calendar, year, month).value_or(PayrollPeriod{{}, {}, payslip.calendar, year, month});
}

PayrollPeriod currentPayrollPeriod(const QString& calendar, const QDate& today)
{
    int year = today.year();
    int month = today.month();
    // The day arrives as a Gregorian date, so year and month are converted first: 21 March 2024
    // belongs to month 1 of 1403.
    if (calendar == PayrollCalendar::hijri) {
        const JalaliDate jalali = jalaliFromGregorian(today);
        year = jalali.year;
        month = jalali.month;
    }
    return payrollPeriod(calendar, year, month).value_or(PayrollPeriod{{}, {}, calendar, year, month});
}
