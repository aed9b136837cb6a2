/*
 * Converts between Gregorian and Solar Hijri dates through Qt's Jalali calendar, lays out month
 * grids and writes dates as text. A month view takes the blank cells before day 1 and the month's
 * length, and gets its number of week rows from the two. Solar weeks start on Saturday and
 * Gregorian ones on Sunday, so each calendar has its own count of blank cells.
 */
#include "core/utils/solar_hijri.h"

#include <QCalendar>

namespace {

const QCalendar& jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

} // namespace

JalaliDate jalaliFromGregorian(QDate date)
{
    const QCalendar::YearMonthDay parts = jalali().partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

QDate gregorianFromJalali(JalaliDate date)
{
    return jalali().dateFromParts(date.year, date.month, date.day);
}

bool jalaliIsLeapYear(int year)
{
    return jalali().isLeapYear(year);
}

int jalaliMonthLength(int year, int month)
{
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return jalaliIsLeapYear(year) ? 30 : 29;
}

int jalaliLeadingCells(int year, int month)
{
    // Qt counts Monday 1 ... Sunday 7; Saturday (6) must come out as 0.
    const int dayOfWeek = gregorianFromJalali({year, month, 1}).dayOfWeek();
    // Saturday gives 7 % 7 = 0, Sunday 8 % 7 = 1 and Friday 6.
    return (dayOfWeek + 1) % 7;
}

int gregorianLeadingCells(QDate firstOfMonth)
{
    // Sunday, 7 in Qt, becomes 0; Monday to Saturday keep 1 to 6.
    return firstOfMonth.dayOfWeek() % 7;
}

int monthGridRows(int leadingCells, int daysInMonth)
{
    // Adding 6 rounds the division up: 6 blanks and 31 days give 43 / 7 = 6 rows.
    return (leadingCells + daysInMonth + 6) / 7;
}

JalaliDate shiftJalaliMonth(JalaliDate month, int step)
{
    // Months are counted from 0 in one running number, so a step may cross any number of years.
    // From 1403/1 a step of -1 gives 16835, which is year 1402, month 12. The day of the result is
    // always 1.
    const int index = month.year * 12 + (month.month - 1) + step;
    // C++ division rounds towards zero; subtracting 11 first makes a negative index round down, so
    // the month stays within 1 to 12.
    const int year = index >= 0 ? index / 12 : (index - 11) / 12;
    return {year, index - year * 12 + 1, 1};
}

const QStringList& afghanMonthNames()
{
    static const QStringList names = {
        QStringLiteral("حمل"), QStringLiteral("ثور"), QStringLiteral("جوزا"), QStringLiteral("سرطان"),
        QStringLiteral("اسد"), QStringLiteral("سنبله"), QStringLiteral("میزان"), QStringLiteral("عقرب"),
        QStringLiteral("قوس"), QStringLiteral("جدی"), QStringLiteral("دلو"), QStringLiteral("حوت"),
    };
    return names;
}

// In the column order that jalaliLeadingCells counts, Saturday first.
const QStringList& jalaliWeekdayLetters()
{
    static const QStringList letters = {
        QStringLiteral("ش"), QStringLiteral("ی"), QStringLiteral("د"), QStringLiteral("س"),
        QStringLiteral("چ"), QStringLiteral("پ"), QStringLiteral("ج"),
    };
    return letters;
}

QString toPersianDigits(const QString& text)
{
    static const QString digits = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'0' && c <= u'9')
            c = digits.at(c.unicode() - u'0');
    }
    return result;
}

QString solarHijriText(const QDateTime& dateTime)
{
    const JalaliDate date = jalaliFromGregorian(dateTime.date());
    return toPersianDigits(QStringLiteral("%1 / %2 / %3").arg(date.year).arg(date.month).arg(date.day));
}

// The Gregorian part is day first, padded, in Latin digits; the solar part is year first,
// unpadded, in Persian digits: 05/03/2024 | ۱۴۰۲ / ۱۲ / ۱۵.
QString dualDateText(const QDateTime& dateTime)
{
    const QDate date = dateTime.date();
    return QStringLiteral("%1/%2/%3 | ")
               .arg(date.day(), 2, 10, QLatin1Char('0'))
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.year())
        + solarHijriText(dateTime);
}
