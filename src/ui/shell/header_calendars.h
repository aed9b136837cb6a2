#pragma once

#include <QDate>
#include <QString>

#include <optional>

struct CalendarDate {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// The Solar Hijri (Jalali) date of a Gregorian day.
CalendarDate solarHijriDateOf(const QDate& date);
// The lunar Hijri date of the Umm al-Qura calendar; none when the calendar is not available.
std::optional<CalendarDate> lunarHijriDateOf(const QDate& date);

// Every ASCII digit replaced by the Persian digit of the same value.
QString persianDigits(const QString& text);

// One block of the top bar's calendars: the day shown large, the month name and the full line.
struct CalendarBlock {
    QString day;
    QString month;
    QString line;
};

// The three blocks for one day: Solar Hijri and lunar Hijri in Persian digits with " / ",
// Gregorian as "d/M/yyyy" with the English month name.
struct HeaderCalendarBlocks {
    CalendarBlock solarHijri;
    std::optional<CalendarBlock> lunarHijri;
    CalendarBlock gregorian;
};
HeaderCalendarBlocks headerCalendarBlocks(const QDate& today);
