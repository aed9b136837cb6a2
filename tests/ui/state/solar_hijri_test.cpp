/*
 * Checks the Solar Hijri helpers: the printed texts, the Persian digits, the conversion to and
 * from Gregorian dates, and the arithmetic behind month grids and month steps. Many of the dates
 * sit around 21 March 2025, where the leap month Hoot 1403 ends and 1404 begins. The expected
 * values are literals, so an error that both conversion directions share still shows.
 */
#include "base/solar_hijri.h"

#include <gtest/gtest.h>

TEST(SolarHijriText, DualAndSolarHijriTextsOfTheExampleDays)
{
    struct Case {
        const char* name;
        QDateTime when;
        QString dual;
    };
    const Case cases[] = {
        {"15 Hoot 1403", QDateTime(QDate(2025, 3, 5), QTime(7, 30)), QStringLiteral("05/03/2025 | ۱۴۰۳ / ۱۲ / ۱۵")},
        {"Nowruz without leading zeros", QDateTime(QDate(2025, 3, 21), QTime(0, 0)), QStringLiteral("21/03/2025 | ۱۴۰۴ / ۱ / ۱")},
        {"last second of 2025", QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), QStringLiteral("31/12/2025 | ۱۴۰۴ / ۱۰ / ۱۰")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dualDateText(c.when), c.dual) << c.name;
    // The time is 23:00 here and midnight in the table above, yet both give 1 / 1: the time of day
    // does not move the date.
    EXPECT_EQ(solarHijriText(QDateTime(QDate(2025, 3, 21), QTime(23, 0))), QStringLiteral("۱۴۰۴ / ۱ / ۱"));
}

TEST(SolarHijriText, PersianDigitsReplaceOnlyAsciiDigits)
{
    struct Case {
        QString in;
        QString out;
    };
    // The Arabic and Persian digits in the third case are digits to Unicode too, so the conversion
    // has to test for '0' to '9', not for digits in general.
    const Case cases[] = {
        {QStringLiteral("no digits here"), QStringLiteral("no digits here")},
        {QStringLiteral("12/05"), QStringLiteral("۱۲/۰۵")},
        {QStringLiteral("٣ and ۴ stay, 7 changes"), QStringLiteral("٣ and ۴ stay, ۷ changes")},
        {QStringLiteral("0123456789"), QStringLiteral("۰۱۲۳۴۵۶۷۸۹")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toPersianDigits(c.in), c.out) << c.in.toStdString();
}

TEST(SolarHijriCalendar, MonthsOfTheGridsAgreeWithTheExampleDays)
{
    EXPECT_EQ(jalaliFromGregorian(QDate(2025, 3, 1)), (JalaliDate{1403, 12, 11}));
    EXPECT_EQ(gregorianFromJalali({1403, 12, 1}), QDate(2025, 2, 19));
    EXPECT_EQ(gregorianFromJalali({1404, 1, 1}), QDate(2025, 3, 21));

    struct Case {
        int year;
        int month;
        int length;
        // Blank cells before day 1 in a week that starts on Saturday, so a Wednesday has 4. A
        // value of -1 leaves the check out.
        int leading;
    };
    const Case cases[] = {
        {1403, 12, 30, 4}, // leap year; 1 Hoot 1403 is a Wednesday
        {1404, 1, 31, 6},  // 1 Hamal 1404 is a Friday
        {1404, 12, 29, -1}, {1404, 7, 30, -1}, {1404, 6, 31, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jalaliMonthLength(c.year, c.month), c.length) << c.year << "/" << c.month;
        if (c.leading >= 0) {
            EXPECT_EQ(jalaliLeadingCells(c.year, c.month), c.leading) << c.year << "/" << c.month;
        }
    }
    EXPECT_EQ(gregorianLeadingCells(QDate(2025, 3, 1)), 6); // a Saturday, week from Sunday
    EXPECT_EQ(gregorianLeadingCells(QDate(2025, 6, 1)), 0); // a Sunday
    // 6 blanks and 31 days make 37 cells, which need six rows of seven; 28 cells fill four rows
    // exactly.
    EXPECT_EQ(monthGridRows(6, 31), 6);
    EXPECT_EQ(monthGridRows(0, 28), 4);
}

TEST(SolarHijriCalendar, MonthStepsWrapAcrossYears)
{
    EXPECT_EQ(shiftJalaliMonth({1403, 12, 1}, 1), (JalaliDate{1404, 1, 1}));
    EXPECT_EQ(shiftJalaliMonth({1404, 1, 1}, -1), (JalaliDate{1403, 12, 1}));
    EXPECT_EQ(shiftJalaliMonth({1404, 5, 17}, 0), (JalaliDate{1404, 5, 1}));
    // Counted in months, 1404 * 12 + 4 - 17 = 16835 = 1402 * 12 + 11, which is month 12 of 1402.
    EXPECT_EQ(shiftJalaliMonth({1404, 5, 1}, -17), (JalaliDate{1402, 12, 1}));
}
