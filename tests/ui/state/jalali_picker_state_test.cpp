/*
 * Checks the month picker's state on its own: the month shown and the day selected are separate,
 * so browsing moves the first and leaves the second. The last tests cover the date line, which
 * turns a date and time into text and puts a picked day back into it.
 */
#include "ui/state/jalali_picker_state.h"

#include <gtest/gtest.h>

TEST(JalaliPickerState, OpensOnHootOf1403WithThe12thSelected)
{
    const JalaliPickerState state(jalaliFromGregorian(QDate(2025, 3, 2)));
    EXPECT_EQ(state.displayedMonth(), (JalaliDate{1403, 12, 1}));
    EXPECT_EQ(state.monthLength(), 30);
    // 1 Hoot 1403 is Wednesday 19 February 2025. In a week that starts on Saturday, four cells
    // stand empty before it.
    EXPECT_EQ(state.leadingCells(), 4);
    EXPECT_TRUE(state.isSelected(12));
    EXPECT_FALSE(state.isSelected(11));
    EXPECT_EQ(state.selected(), (JalaliDate{1403, 12, 12}));
    EXPECT_EQ(state.title(), QStringLiteral("حوت ۱۴۰۳"));
}

TEST(JalaliPickerState, YearRangeIsThatOf2000To2100)
{
    // 1 January 2000 falls on 11 Jadi 1378, so the range opens with 1378 even though most of that
    // year lies in 1999.
    EXPECT_EQ(JalaliPickerState::minYear(), 1378);
    EXPECT_EQ(JalaliPickerState::maxYear(), 1479);
}

TEST(JalaliPickerState, ArrowsStayInsideTheYearRange)
{
    struct Case {
        const char* name;
        JalaliDate start;
        int step;
        JalaliDate expected;
    };
    // The limit applies to the month that would be reached, not to the one left. From Hoot 1377 a
    // step forward lands in 1378 and is taken, while from 1318 both directions end outside the
    // range and the month stays.
    const Case cases[] = {
        {"Hoot 1403 forward", {1403, 12, 12}, 1, {1404, 1, 1}},
        {"Hamal 1404 back", {1404, 1, 3}, -1, {1403, 12, 1}},
        {"Jadi 1378 back", {1378, 10, 11}, -1, {1378, 9, 1}},
        {"Hamal 1378 back is out of range", {1378, 1, 1}, -1, {1378, 1, 1}},
        {"Hoot 1479 forward is out of range", {1479, 12, 1}, 1, {1479, 12, 1}},
        {"1318 back stays", {1318, 5, 1}, -1, {1318, 5, 1}},
        {"1318 forward stays", {1318, 5, 1}, 1, {1318, 5, 1}},
        {"Hoot 1377 forward reaches Hamal 1378", {1377, 12, 1}, 1, {1378, 1, 1}},
    };
    for (const Case& c : cases) {
        JalaliPickerState state(c.start);
        state.shiftMonth(c.step);
        EXPECT_EQ(state.displayedMonth(), c.expected) << c.name;
        EXPECT_EQ(state.selected(), c.start) << c.name;
    }
}

TEST(JalaliPickerState, ChosenDaySurvivesMonthAndYearChanges)
{
    JalaliPickerState state({1402, 6, 4});
    // The day is taken in the month on display, so picking it before the shift gives 20 of month
    // 6.
    state.pickDay(20);
    state.shiftMonth(2);
    EXPECT_EQ(state.selected(), (JalaliDate{1402, 6, 20}));

    JalaliPickerState years({1402, 6, 4});
    years.showYearList();
    EXPECT_TRUE(years.showsYears());
    years.pickYear(1390);
    EXPECT_FALSE(years.showsYears());
    // Picking a year keeps the month, closes the year list and selects nothing by itself.
    EXPECT_EQ(years.displayedMonth(), (JalaliDate{1390, 6, 1}));
    EXPECT_EQ(years.selected(), (JalaliDate{1402, 6, 4}));
}

// A date line without a valid date once showed "-2147483648" thrice, and its picker read the
// month's name from outside the list of twelve and crashed.
TEST(JalaliPickerState, AFieldWithoutAValidDateOpensOnToday)
{
    const JalaliDate today = jalaliFromGregorian(QDate::currentDate());
    // A null date converted, a month below and above the twelve, and a day of zero.
    const JalaliDate asked[] = {jalaliFromGregorian(QDate()), {1403, 0, 1}, {1403, 13, 1}, {1403, 5, 0}};
    for (const JalaliDate& date : asked) {
        const JalaliPickerState state(date);
        EXPECT_EQ(state.selected(), today) << date.year << '/' << date.month << '/' << date.day;
        EXPECT_EQ(state.displayedMonth(), (JalaliDate{today.year, today.month, 1}));
        EXPECT_FALSE(state.title().isEmpty());
    }
    // Hoot has a 30th only in a leap year such as 1403, so this day is valid at the very edge.
    EXPECT_EQ(JalaliPickerState({1403, 12, 30}).selected(), (JalaliDate{1403, 12, 30})) << "a valid date is kept";
    EXPECT_EQ(hijriDateLineText(QDateTime()), QStringLiteral("—"));
    // With no earlier time to keep, the picked day starts at midnight.
    EXPECT_EQ(hijriDateLineResult({1403, 12, 15}, QDateTime()), QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
}

TEST(HijriDateLine, DayFirstAndTheTimeOfDayKept)
{
    const QDateTime when(QDate(2025, 3, 2), QTime(14, 35, 20, 123));
    EXPECT_EQ(hijriDateLineText(when), QStringLiteral("۱۲ / ۱۲ / ۱۴۰۳"));
    // The time is kept to the second: the 123 milliseconds of the original are dropped.
    EXPECT_EQ(hijriDateLineResult({1403, 12, 15}, when), QDateTime(QDate(2025, 3, 5), QTime(14, 35, 20)));
}
