/*
 * Exercises DateRangeState, which holds the two ends of a date range, the preset they match and
 * the month shown in a Gregorian or a Jalali calendar. Its clock is passed in, so presets such as
 * "yesterday" are worked out from a fixed moment. Initial dates, presets and tapped days all feed
 * the same two ends, and result hands them back. Tests set a state up, drive it through those
 * calls and compare days, times and view months.
 */
#include "ui/state/date_range_state.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDate kToday(2025, 3, 10);
// The lambda keeps its own copy of now, so it stays valid after this function returns and gives
// the same moment on each call.
DateRangeState::Clock fixedClock(QDateTime now = QDateTime(kToday, QTime(18, 0)))
{
    return [now] { return now; };
}
QDateTime at(QDate day, int h, int m = 0, int s = 0)
{
    return QDateTime(day, QTime(h, m, s));
}

} // namespace

TEST(DateRangeState, PresetDetectedFromTheInitialDaysIgnoringTimes)
{
    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        std::optional<QDateTime> to;
        QString preset;
    };
    // Both ends count as days of the range, so last7 starts 6 days back and last360 starts 359
    // back. A missing end always reads as custom, and allTimes is the range from 1 January 2020 to
    // today.
    const Case cases[] = {
        {"no dates", std::nullopt, std::nullopt, QStringLiteral("custom")},
        {"only a start", at(kToday, 0), std::nullopt, QStringLiteral("custom")},
        {"today", at(kToday, 9, 5), at(kToday, 10), QStringLiteral("today")},
        {"yesterday", at(kToday.addDays(-1), 0), at(kToday.addDays(-1), 23, 59, 59), QStringLiteral("yesterday")},
        {"today minus 6 days", at(kToday.addDays(-6), 3), at(kToday, 4), QStringLiteral("last7")},
        {"360 days, not 365", at(kToday.addDays(-359), 0), at(kToday, 0), QStringLiteral("last360")},
        {"1 Jan 2020 10:15 to today", at(QDate(2020, 1, 1), 10, 15), at(kToday, 18), QStringLiteral("allTimes")},
        {"an arbitrary range", at(QDate(2025, 2, 3), 0), at(QDate(2025, 2, 9), 0), QStringLiteral("custom")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateRangeState(c.from, c.to, fixedClock()).presetKey(), c.preset) << c.name;
}

TEST(DateRangeState, NoInitialDatesApplyGivesAResultWithoutBounds)
{
    DateRangeState state(std::nullopt, std::nullopt, fixedClock());
    // With no dates to follow, the month shown is the clock's.
    EXPECT_EQ(state.viewMonth(), QDate(2025, 3, 1));
    const DateRangeResult result = state.result();
    EXPECT_FALSE(result.from);
    EXPECT_FALSE(result.to);
}

TEST(DateRangeState, AllTimesDropsBothBoundsAndReopensAsCustom)
{
    DateRangeState state(at(QDate(2020, 1, 1), 10, 15), at(kToday, 18), fixedClock());
    ASSERT_EQ(state.presetKey(), QStringLiteral("allTimes"));
    const DateRangeResult result = state.result();
    EXPECT_FALSE(result.from);
    EXPECT_FALSE(result.to);

    // The bounds are gone from the result, so nothing is left from which the constructor could
    // tell that allTimes had been chosen.
    DateRangeState reopened(result.from, result.to, fixedClock());
    EXPECT_EQ(reopened.presetKey(), QStringLiteral("custom"));
}

TEST(DateRangeState, PresetsCountCalendarDaysAcrossAClockChange)
{
    // Europe/Berlin moved its clocks on 30 March 2025: 24-hour steps from just after midnight
    // would land on the wrong day; the presets step by calendar days.
    const QTimeZone berlin("Europe/Berlin");
    // The zone comes from the system's time zone data; without it the dates below would mean
    // nothing.
    ASSERT_TRUE(berlin.isValid());
    // The day of the change had 23 hours, so 24 hours before 00:30 on the 31st is 23:30 on the
    // 29th, and "yesterday" would skip the 30th. By calendar days, last30 starts 29 days back, on
    // 2 March.
    const QDateTime now(QDate(2025, 3, 31), QTime(0, 30), berlin);
    DateRangeState state(std::nullopt, std::nullopt, [now] { return now; });
    EXPECT_EQ(state.presetRange(QStringLiteral("yesterday")).first->date(), QDate(2025, 3, 30));
    EXPECT_EQ(state.presetRange(QStringLiteral("last7")).first->date(), QDate(2025, 3, 25));
    EXPECT_EQ(state.presetRange(QStringLiteral("last30")).first->date(), QDate(2025, 3, 2));

    const auto [from, to] = state.presetRange(QStringLiteral("today"));
    EXPECT_EQ(from->time(), QTime(0, 0));
    EXPECT_EQ(to->time(), QTime(23, 59, 59));
}

TEST(DateRangeState, TappedDaysAreOrderedAndMarkTheCustomPreset)
{
    DateRangeState state(std::nullopt, std::nullopt, fixedClock());
    state.tapDay(QDate(2025, 3, 20));
    EXPECT_EQ(state.activeEndpoint(), DateRangeState::Endpoint::To);
    // This day lies before the start already chosen, so the ends swap. The times follow the
    // swapped roles: the 5th gets 00:00 and the 20th gets 23:59:59. The next tap sets the start
    // again.
    state.tapDay(QDate(2025, 3, 5));
    EXPECT_EQ(state.from(), at(QDate(2025, 3, 5), 0));
    EXPECT_EQ(state.to(), at(QDate(2025, 3, 20), 23, 59, 59));
    EXPECT_EQ(state.activeEndpoint(), DateRangeState::Endpoint::From);

    state.tapDay(QDate(2025, 3, 7));
    EXPECT_EQ(state.from(), at(QDate(2025, 3, 7), 0));

    // A tap after a preset, even one giving a range equal to a preset, reads as custom.
    DateRangeState today(std::nullopt, std::nullopt, fixedClock());
    today.applyPreset(QStringLiteral("last7"));
    // After last7 the first tap moves the start to today and the second sets the end to today. The
    // constructor would detect such a range as "today", but taps do not go through that detection.
    today.tapDay(kToday);
    today.tapDay(kToday);
    EXPECT_EQ(today.presetKey(), QStringLiteral("custom"));
    EXPECT_EQ(today.from(), at(kToday, 0));
    EXPECT_EQ(today.to(), at(kToday, 23, 59, 59));
    // A day that is both start and end is marked as the start.
    EXPECT_EQ(today.markOf(kToday), DateRangeState::DayMark::From);
}

TEST(DateRangeState, UntouchedEndpointIsReturnedAsGiven)
{
    DateRangeState state(at(QDate(2025, 1, 2), 14, 45), at(QDate(2025, 1, 20), 8, 0), fixedClock());
    // Without this the tap would go to the start, which is the active end at first. The tapped end
    // loses its 08:00 for 23:59:59, while the untouched start keeps 14:45.
    state.selectEndpoint(DateRangeState::Endpoint::To);
    state.tapDay(QDate(2025, 1, 25));
    EXPECT_EQ(state.result().from, at(QDate(2025, 1, 2), 14, 45));
    EXPECT_EQ(state.result().to, at(QDate(2025, 1, 25), 23, 59, 59));
}

TEST(DateRangeState, DayMarksOfARange)
{
    DateRangeState state(at(QDate(2025, 3, 5), 0), at(QDate(2025, 3, 8), 23, 59, 59), fixedClock());
    EXPECT_EQ(state.markOf(QDate(2025, 3, 5)), DateRangeState::DayMark::From);
    EXPECT_EQ(state.markOf(QDate(2025, 3, 6)), DateRangeState::DayMark::Inside);
    EXPECT_EQ(state.markOf(QDate(2025, 3, 8)), DateRangeState::DayMark::To);
    EXPECT_EQ(state.markOf(QDate(2025, 3, 9)), DateRangeState::DayMark::None);
    EXPECT_EQ(state.markOf(QDate(2025, 3, 4)), DateRangeState::DayMark::None);
}

TEST(DateRangeState, CalendarSwitchFollowsTheMonthThatContainsTheFirstDay)
{
    DateRangeState state(std::nullopt, at(QDate(2025, 3, 14), 0), fixedClock());
    ASSERT_EQ(state.viewMonth(), QDate(2025, 3, 1));

    // The switch converts the first day of the month shown: 1 March 2025 is 11 Esfand 1403, so
    // month 12 of 1403 appears.
    state.setCalendarType(DateRangeState::CalendarType::Hijri);
    EXPECT_EQ(state.viewMonthJalali(), (JalaliDate{1403, 12, 1}));
    state.changeMonth(1);
    EXPECT_EQ(state.viewMonthJalali(), (JalaliDate{1404, 1, 1}));
    EXPECT_EQ(state.viewMonth(), QDate(2025, 3, 1)) << "only the calendar shown moves";
    state.setCalendarType(DateRangeState::CalendarType::Gregorian);
    EXPECT_EQ(state.viewMonth(), QDate(2025, 3, 1));

    // A round trip without moving does not return to the same month: 1 Esfand 1403 is 19 February
    // 2025, so February is shown. In the sequence above, 1 Farvardin 1404 is 21 March, which leads
    // back to March.
    DateRangeState straightBack(std::nullopt, at(QDate(2025, 3, 14), 0), fixedClock());
    straightBack.setCalendarType(DateRangeState::CalendarType::Hijri);
    straightBack.setCalendarType(DateRangeState::CalendarType::Gregorian);
    EXPECT_EQ(straightBack.viewMonth(), QDate(2025, 2, 1));
}

TEST(DateRangeState, MonthArrowsWrapTheYearInBothCalendars)
{
    DateRangeState december(std::nullopt, at(QDate(2024, 12, 3), 0), fixedClock());
    december.changeMonth(1);
    EXPECT_EQ(december.viewMonth(), QDate(2025, 1, 1));

    // 1 April 2025 is 12 Farvardin 1404, so the view starts in the first month and one step back
    // must cross into 1403.
    DateRangeState hamal(std::nullopt, at(QDate(2025, 4, 1), 0), fixedClock());
    hamal.setCalendarType(DateRangeState::CalendarType::Hijri);
    ASSERT_EQ(hamal.viewMonthJalali(), (JalaliDate{1404, 1, 1}));
    hamal.changeMonth(-1);
    EXPECT_EQ(hamal.viewMonthJalali(), (JalaliDate{1403, 12, 1}));
}

TEST(DateRangeState, PresetMovesBothViewMonthsToItsEnd)
{
    // The clock stands on the first of a month, so "yesterday" ends in the month before, 28
    // February or 10 Esfand 1403. Unlike changeMonth, a preset moves the hidden calendar as well,
    // which is why viewMonth is February without a switch back.
    DateRangeState state(std::nullopt, at(QDate(2024, 6, 3), 0), fixedClock(QDateTime(QDate(2025, 3, 1), QTime(9, 0))));
    state.setCalendarType(DateRangeState::CalendarType::Hijri);
    state.applyPreset(QStringLiteral("yesterday"));
    EXPECT_EQ(state.from(), at(QDate(2025, 2, 28), 0));
    EXPECT_EQ(state.to(), at(QDate(2025, 2, 28), 23, 59, 59));
    EXPECT_EQ(state.viewMonthJalali(), (JalaliDate{1403, 12, 1}));
    EXPECT_EQ(state.viewMonth(), QDate(2025, 2, 1));
    EXPECT_EQ(state.presetKey(), QStringLiteral("yesterday"));
    EXPECT_EQ(state.activeEndpoint(), DateRangeState::Endpoint::From);
}

TEST(DateRangeState, PresetLabelsInEnglish)
{
    EXPECT_EQ(DateRangeState::presetLabel(QStringLiteral("last30")), QStringLiteral("Last 30 Days"));
    EXPECT_EQ(DateRangeState::presetLabel(QStringLiteral("custom")), QStringLiteral("Custom"));
    EXPECT_EQ(DateRangeState::presetLabel(QStringLiteral("allTimes")), QStringLiteral("All Times"));
}
