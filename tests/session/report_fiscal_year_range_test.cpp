/*
 * Checks that a default report period is applied once per distinct state of the working fiscal
 * year and otherwise leaves the user's own period alone. The latch tests hand years straight to
 * the latch, while the range tests go through Screen, whose callback records the dates and counts
 * its runs. Steps within a test share one latch or Screen, so their order is part of what is
 * checked.
 */
#include "session/report_fiscal_year_range.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace report_fiscal_year_range_test {

namespace {

FiscalYear yearOf(const char* id, int startYear, bool closed = false)
{
    FiscalYear year;
    year.id = QString::fromLatin1(id);
    year.name = QStringLiteral("FY %1").arg(startYear);
    // The year runs in UTC from its first to its last second, so 2024 gives 2024-03-21 00:00:00 to
    // 2025-03-20 23:59:59 and the milliseconds don't depend on the machine's time zone.
    year.startDate = QDateTime(QDate(startYear, 3, 21), QTime(0, 0), QTimeZone::utc());
    year.endDate = QDateTime(QDate(startYear + 1, 3, 20), QTime(23, 59, 59), QTimeZone::utc());
    year.isClosed = closed;
    return year;
}

// A report screen's period as the default-range step and the user set it.
struct Screen {
    FiscalYearDefaultRange defaults;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    // Counts callback runs, which tells a period left alone from one set again to the same dates.
    int applied = 0;

    void build(const std::optional<FiscalYear>& working)
    {
        defaults.applyFiscalYearDefaultRange(
            [this](const QDateTime& start, const QDateTime& end) {
                from = start;
                to = end;
                ++applied;
            },
            working);
    }
};

TEST(FiscalYearRangeLatch, SignatureJoinsIdMillisecondsAndTheClosedFlag)
{
    const FiscalYear year = yearOf("fy1", 2024, true);
    EXPECT_EQ(FiscalYearRangeLatch::signatureOf(year),
              QStringLiteral("fy1|%1|%2|true").arg(year.startDate.toMSecsSinceEpoch()).arg(year.endDate.toMSecsSinceEpoch()));
}

TEST(FiscalYearRangeLatch, ShouldApplyOncePerDistinctYearState)
{
    const FiscalYear open = yearOf("fy1", 2024);
    FiscalYear closed = open;
    closed.isClosed = true;
    FiscalYear moved = open;
    moved.endDate = moved.endDate.addDays(1);
    struct Step {
        const char* name;
        std::optional<FiscalYear> year;
        bool apply;
    };
    // The gap without a year must not clear the remembered signature. The last step applies again
    // because only the latest signature counts, not each one seen before.
    const Step steps[] = {
        {"no year at first", std::nullopt, false},
        {"the working year appears", open, true},
        {"the same year again", open, false},
        {"no year in between keeps the memory", std::nullopt, false},
        {"the same year after the gap", open, false},
        {"that year is closed", closed, true},
        {"closed again", closed, false},
        {"its end moves", moved, true},
        {"another year", yearOf("fy2", 2025), true},
        {"back to the first", moved, true},
    };
    FiscalYearRangeLatch latch;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(latch.shouldApply(step.year), step.apply);
    }
}

TEST(FiscalYearDefaultRange, OpensOnTheWorkingYearAndKeepsTheUsersPeriod)
{
    const FiscalYear working = yearOf("fy1", 2024);
    Screen screen;
    screen.build(working);
    EXPECT_EQ(screen.from, working.startDate);
    EXPECT_EQ(screen.to, working.endDate);

    // The user picks a month; rebuilds with the same year keep it.
    const QDateTime own(QDate(2024, 6, 1), QTime(0, 0), QTimeZone::utc());
    screen.from = own;
    screen.to = own.addDays(30);
    screen.build(working);
    screen.build(working);
    EXPECT_EQ(screen.from, own);
    EXPECT_EQ(screen.applied, 1);

    // Closing that year resets the period to it.
    FiscalYear closed = working;
    // Only the flag differs from the year already applied, so the dates stay the same but the
    // signature doesn't.
    closed.isClosed = true;
    screen.build(closed);
    EXPECT_EQ(screen.from, working.startDate);
    EXPECT_EQ(screen.to, working.endDate);
    EXPECT_EQ(screen.applied, 2);
}

TEST(FiscalYearDefaultRange, NoWorkingYearSetsNothing)
{
    Screen screen;
    screen.build(std::nullopt);
    screen.build(std::nullopt);
    EXPECT_EQ(screen.applied, 0);
    EXPECT_FALSE(screen.from.has_value());
    EXPECT_FALSE(screen.to.has_value());
}

} // namespace

} // namespace report_fiscal_year_range_test
