#include "ui/state/jalali_picker_state.h"

JalaliPickerState::JalaliPickerState(JalaliDate initialDate)
    : m_selected(initialDate)
    , m_displayedMonth{initialDate.year, initialDate.month, 1}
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
    const JalaliDate date = jalaliFromGregorian(dateTime.date());
    return toPersianDigits(QStringLiteral("%1 / %2 / %3").arg(date.day).arg(date.month).arg(date.year));
}

QDateTime hijriDateLineResult(JalaliDate picked, const QDateTime& previous)
{
    const QTime time = previous.time();
    return QDateTime(gregorianFromJalali(picked), QTime(time.hour(), time.minute(), time.second()));
}
