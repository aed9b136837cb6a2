#include "ui/state/jalali_picker_state.h"

namespace {

// A field without a valid date opens on today: the month shown names its month from the list,
// so it must be one of the twelve.
JalaliDate openingDate(JalaliDate asked)
{
    const bool shown = asked.month >= 1 && asked.month <= 12 && asked.day >= 1 && asked.day <= 31;
    return shown ? asked : jalaliFromGregorian(QDate::currentDate());
}

} // namespace

JalaliPickerState::JalaliPickerState(JalaliDate initialDate)
    : m_selected(openingDate(initialDate))
    , m_displayedMonth{m_selected.year, m_selected.month, 1}
{
}

int JalaliPickerState::minYear()
{
    static const int year = jalaliFromGregorian(QDate(2000, 1, 1)).year;
    return year;
}

int JalaliPickerState::maxYear()
{
    static const int year = jalaliFromGregorian(QDate(2100, 12, 31)).year;
    return year;
}

void JalaliPickerState::shiftMonth(int step)
{
    const JalaliDate next = shiftJalaliMonth(m_displayedMonth, step);
    if (next.year < minYear() || next.year > maxYear())
        return;
    m_displayedMonth = next;
}

void JalaliPickerState::pickYear(int year)
{
    m_displayedMonth = {year, m_displayedMonth.month, 1};
    m_showYears = false;
}

QString JalaliPickerState::title() const
{
    return afghanMonthNames().at(m_displayedMonth.month - 1) + u' ' + toPersianDigits(QString::number(m_displayedMonth.year));
}

QString hijriDateLineText(const QDateTime& dateTime)
{
    if (!dateTime.date().isValid())
        return QStringLiteral("—");
    const JalaliDate date = jalaliFromGregorian(dateTime.date());
    return toPersianDigits(QStringLiteral("%1 / %2 / %3").arg(date.day).arg(date.month).arg(date.year));
}

QDateTime hijriDateLineResult(JalaliDate picked, const QDateTime& previous)
{
    const QTime time = previous.time();
    if (!time.isValid()) // a line that held no date: the picked day at midnight
        return QDateTime(gregorianFromJalali(picked), QTime(0, 0));
    return QDateTime(gregorianFromJalali(picked), QTime(time.hour(), time.minute(), time.second()));
}
