/*
 * Checks which dates a FiscalYearView shows and which it locks, with hand-built years and no
 * database. The first test runs through the choice of year: the chosen one, else the working one,
 * else everything when no years exist. The second checks which closed year locks a date, and that
 * isDateLocked() agrees with lockingYear() on each case.
 */
#include "session/fiscal_year_view.h"

#include <gtest/gtest.h>

namespace {

// Leaving out the time gives midnight, so at(2024, 12, 31) is the first instant of that day, not
// its end.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms));
}

// The id doubles as the name, since the checks compare ids only.
FiscalYear year(const QString& id, QDateTime start, QDateTime end, bool closed)
{
    FiscalYear row;
    row.id = id;
    row.name = id;
    row.startDate = std::move(start);
    row.endDate = std::move(end);
    row.isClosed = closed;
    return row;
}

// The end is stored as midnight of 31 December, yet the tests expect 23:59:59 that day to be
// inside the year. An end at midnight therefore covers its whole last day, while an end with a
// time of its own, such as 15:30:00 below, is exact to the second.
const FiscalYear y2024 = year("2024", at(2024, 1, 1), at(2024, 12, 31), true);
const FiscalYear y2025 = year("2025", at(2025, 1, 1), at(2025, 12, 31), false);
// Closed at a chosen moment in the afternoon of its last day.
const FiscalYear early = year("early", at(2023, 1, 1), at(2023, 6, 30, 15, 30, 0), true);

} // namespace

TEST(FiscalYearView, ShowsTheChosenYearElseTheWorkingYearElseEverythingWithoutYears)
{
    struct Case {
        const char* name;
        FiscalYearView view;
        QDateTime date;
        bool shown;
    };
    // Each view lists the chosen year, the working year, the closed years and whether any years
    // exist. That last flag separates the first two rows: without years a date is shown, with
    // years but none chosen or working it is hidden.
    const Case cases[] = {
        {"no years at all", {std::nullopt, std::nullopt, {}, false}, at(1999, 5, 5), true},
        {"years but none working", {std::nullopt, std::nullopt, {y2024}, true}, at(2024, 5, 5), false},
        {"working year holds it", {std::nullopt, y2025, {y2024}, true}, at(2025, 3, 1), true},
        {"working year does not", {std::nullopt, y2025, {y2024}, true}, at(2024, 3, 1), false},
        {"chosen closed year", {y2024, y2025, {y2024}, true}, at(2024, 12, 31, 23, 59, 59, 500), true},
        {"chosen year, not the working one", {y2024, y2025, {y2024}, true}, at(2025, 1, 1), false},
        // A screen keeps a year that was reopened since: it still filters by it.
        {"chosen year no longer closed", {y2024, y2025, {}, true}, at(2024, 7, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.view.showsDate(c.date), c.shown) << c.name;
}

TEST(FiscalYearView, OnlyClosedYearsLockUpToTheirLastSecond)
{
    // Covers June to December 2024 as well, so 1 July 2024 falls into two closed years and the
    // order of the list decides.
    const FiscalYear overlapping = year("overlap", at(2024, 6, 1), at(2024, 12, 31), true);
    const FiscalYearView view{std::nullopt, y2025, {y2024, overlapping, early}, true};
    struct Case {
        QDateTime date;
        std::optional<QString> lockedBy;
    };
    const Case cases[] = {
        {at(2024, 12, 31, 23, 59, 59), QStringLiteral("2024")},
        {at(2024, 12, 31, 23, 59, 59, 500), QStringLiteral("2024")}, // milliseconds are cut
        {at(2025, 1, 1, 0, 0, 0), std::nullopt},
        {at(2024, 7, 1), QStringLiteral("2024")}, // both cover it: the first listed wins
        {at(2023, 6, 30, 15, 30, 0), QStringLiteral("early")},
        {at(2023, 6, 30, 15, 30, 1), std::nullopt},
        {at(2022, 12, 31, 23, 59, 59), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<FiscalYear> locking = view.lockingYear(c.date);
        // Comparing optional ids makes a missing lock and a lock by the wrong year fail in the
        // same check.
        EXPECT_EQ(locking ? std::optional<QString>(locking->id) : std::nullopt, c.lockedBy)
            << c.date.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_EQ(view.isDateLocked(c.date), c.lockedBy.has_value());
    }
    const FiscalYearView none{std::nullopt, std::nullopt, {}, false};
    EXPECT_FALSE(none.isDateLocked(at(2024, 7, 1)));
}
