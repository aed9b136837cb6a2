#pragma once

#include "base/solar_hijri.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The Solar Hijri picker without its window: the chosen day, the month shown and the year list.
class JalaliPickerState {
public:
    explicit JalaliPickerState(JalaliDate initialDate);

    // The years the arrows and the year list may reach: those containing 1 Jan 2000 and 31 Dec 2100.
    static int minYear();
    static int maxYear();

    void shiftMonth(int step);
    void pickDay(int day) { m_selected = {m_displayedMonth.year, m_displayedMonth.month, day}; }
    void showYearList() { m_showYears = true; }
    void pickYear(int year);

    JalaliDate selected() const { return m_selected; }
    JalaliDate displayedMonth() const { return m_displayedMonth; }
    bool showsYears() const { return m_showYears; }
    int leadingCells() const { return jalaliLeadingCells(m_displayedMonth.year, m_displayedMonth.month); }
    int monthLength() const { return jalaliMonthLength(m_displayedMonth.year, m_displayedMonth.month); }
    QString title() const;
    bool isSelected(int day) const { return m_selected == JalaliDate{m_displayedMonth.year, m_displayedMonth.month, day}; }

private:
    JalaliDate m_selected;
    JalaliDate m_displayedMonth;
    bool m_showYears = false;
};

// The date line under a Gregorian date: day / month / year in Persian digits, day first.
QString hijriDateLineText(const QDateTime& dateTime);
// The picked day at the hour, minute and second of the date it replaces.
QDateTime hijriDateLineResult(JalaliDate picked, const QDateTime& previous);
