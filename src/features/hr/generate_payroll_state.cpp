/*
 * Holds the choices of the payroll dialog and the rules for changing them. Year and month belong
 * to the current calendar, so setCalendar() replaces all three together. Today's date comes from a
 * function that is asked again on each use, not stored. Once close() has run, period() answers
 * nothing and a stored basis is ignored.
 */
#include "features/hr/generate_payroll_state.h"

#include "base/solar_hijri.h"
#include "domain/payroll/payroll_rules.h"

GeneratePayrollState::GeneratePayrollState(Today today)
    : m_today(std::move(today))
    , m_calendar(PayrollCalendar::gregorian)
    , m_dayBasis(PayrollDayBasis::thirty)
{
    // A QDate gives Gregorian year and month, which matches the calendar set above. The function
    // must be callable, as it is called right here.
    const QDate now = m_today();
    m_year = now.year();
    m_month = now.month();
}

void GeneratePayrollState::setCalendar(const QString& calendar)
{
    // Any text other than the hijri constant becomes Gregorian, so m_calendar holds one of two
    // values.
    m_calendar = calendar == PayrollCalendar::hijri ? QString(PayrollCalendar::hijri) : QString(PayrollCalendar::gregorian);
    const PayrollPeriod current = currentPayrollPeriod(m_calendar, m_today());
    m_year = current.year;
    m_month = current.month;
}

void GeneratePayrollState::setMonth(int month)
{
    // Text that is no number arrives from the picker as 0 and is dropped here; the earlier month
    // stays.
    if (month >= 1 && month <= 12)
        m_month = month;
}

void GeneratePayrollState::setDayBasis(const QString& basis)
{
    if (dayBases().contains(basis))
        m_dayBasis = basis;
}

void GeneratePayrollState::storedBasisArrived(const QString& basis)
{
    // An unknown stored text also changes nothing, since setDayBasis() checks it against the list.
    if (m_open)
        setDayBasis(basis);
}

QList<int> GeneratePayrollState::years() const
{
    const int current = currentPayrollPeriod(m_calendar, m_today()).year;
    QList<int> years;
    // Seven years: with 2025 as the current one, 2026 down to 2020.
    for (int year = current + 1; year >= current - 5; --year)
        years << year;
    return years;
}

QString GeneratePayrollState::yearLabel(int year, bool rightToLeft) const
{
    const QString text = QString::number(year);
    return m_calendar == PayrollCalendar::hijri && rightToLeft ? toPersianDigits(text) : text;
}

QString GeneratePayrollState::monthLabel(int month, bool rightToLeft,
                                         const std::function<QString(const QString&)>& translate) const
{
    PayrollPeriod named;
    named.calendar = m_calendar;
    named.year = m_year;
    named.month = month;
    return payrollPeriodLabel(named, rightToLeft, translate);
}

std::optional<PayrollPeriod> GeneratePayrollState::period() const
{
    if (!m_open)
        return std::nullopt;
    return payrollPeriod(m_calendar, m_year, m_month);
}

const QStringList& GeneratePayrollState::dayBases()
{
    static const QStringList bases{PayrollDayBasis::thirty, PayrollDayBasis::twentySix, PayrollDayBasis::actual};
    return bases;
}

QString GeneratePayrollState::dayBasisLabelKey(const QString& basis)
{
    // "actual" needs its own case, as appending it would give a key with a small a; "30" is simply
    // appended.
    return basis == PayrollDayBasis::actual ? QStringLiteral("payrollDayBasisActual") : QStringLiteral("payrollDayBasis") + basis;
}
