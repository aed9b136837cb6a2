#pragma once

#include "domain/hr/hr_rules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The generate-payroll dialog without widgets: the calendar, year and month of the period to
// generate and the day basis, from today's date in either calendar. Reads and writes of the
// stored basis run elsewhere; their late answers are dropped once the dialog has closed.
class GeneratePayrollState {
public:
    using Today = std::function<QDate()>;
    explicit GeneratePayrollState(Today today);

    const QString& calendar() const { return m_calendar; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    const QString& dayBasis() const { return m_dayBasis; }
    bool isOpen() const { return m_open; }

    // Takes the calendar and resets year and month to today's in it, also for the same calendar.
    void setCalendar(const QString& calendar);
    void setYear(int year) { m_year = year; }
    void setMonth(int month);
    // One of "30", "26" and "actual"; anything else is ignored.
    void setDayBasis(const QString& basis);
    // The stored basis as read when the dialog opened; dropped when it arrives after closing.
    void storedBasisArrived(const QString& basis);
    void close() { m_open = false; }

    // Next year down to five years back, in the chosen calendar, newest first.
    QList<int> years() const;
    // A Solar Hijri year in Persian digits when right to left; Western digits otherwise.
    QString yearLabel(int year, bool rightToLeft) const;
    // The month of the chosen calendar and year as the period label names it.
    QString monthLabel(int month, bool rightToLeft, const std::function<QString(const QString&)>& translate) const;
    // The period the dialog answers with; none once closed or for a month that does not exist.
    std::optional<PayrollPeriod> period() const;

    static const QStringList& dayBases();
    // "payrollDayBasis30", "payrollDayBasis26", "payrollDayBasisActual".
    static QString dayBasisLabelKey(const QString& basis);

private:
    Today m_today;
    QString m_calendar;
    int m_year = 0;
    int m_month = 0;
    QString m_dayBasis;
    bool m_open = true;
};
