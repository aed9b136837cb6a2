/*
 * Checks how a lot is sorted into expired, near or fine from its expiry date, today's date and its
 * product's window in months. One table of cases runs through classifyExpiry, and each result is
 * compared both as raw values and as the state shown.
 */
#include "domain/reports/expiry_classification.h"

#include <gtest/gtest.h>

namespace {

QDateTime on(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

TEST(ClassifyExpiry, SortsALotIntoExpiredNearOrFineByItsDayAndItsProductsWindow)
{
    struct Case {
        const char* name;
        // Without a value the window is one month, which differs from 0, where it opens on the
        // expiry day itself.
        std::optional<int> months;
        QDateTime expiry;
        QDate today;
        // Days left, then whether the window has opened. The window stays open after expiry, so
        // {-1, true} is still expired.
        ExpiryClassification expected;
        const char* shown; // "expired", "near" or "fine"
    };
    const QDate june15(2025, 6, 15);
    // The window opens on the expiry date less its months, and a day the month lacks runs on into
    // the next: 31 March less one month is 31 February, so 3 March in 2025 and 2 March in leap
    // year 2024. Cutting back to the month's last day would open it earlier.
    const Case cases[] = {
        {"no window months: one month, its first day", std::nullopt, on(2025, 7, 15), june15, {30, true}, "near"},
        {"no window months: a day before the month", std::nullopt, on(2025, 7, 16), june15, {31, false}, "fine"},
        {"a window of 0 months: near only on the day itself", 0, on(2025, 6, 15), june15, {0, true}, "near"},
        {"a window of 0 months: fine the day before", 0, on(2025, 6, 16), june15, {1, false}, "fine"},
        {"a window of 0 months: expired the day after", 0, on(2025, 6, 14), june15, {-1, true}, "expired"},
        {"a negative window is never near", -1, on(2025, 6, 15), june15, {0, false}, "fine"},
        {"a negative window: expired the day after", -1, on(2025, 6, 14), june15, {-1, false}, "expired"},
        {"31 March with one month: fine on 2 March", 1, on(2025, 3, 31), QDate(2025, 3, 2), {29, false}, "fine"},
        {"31 March with one month: the window opens on 3 March, 28 days left", 1, on(2025, 3, 31), QDate(2025, 3, 3), {28, true},
         "near"},
        {"31 March 2024 with one month runs on to 2 March", 1, on(2024, 3, 31), QDate(2024, 3, 2), {29, true}, "near"},
        {"15 January with two months: the window opens on 15 November", 2, on(2025, 1, 15), QDate(2024, 11, 15), {61, true}, "near"},
        {"15 January with two months: fine on 14 November", 2, on(2025, 1, 15), QDate(2024, 11, 14), {62, false}, "fine"},
        {"expiring today is near, not expired", 3, on(2025, 6, 15), june15, {0, true}, "near"},
        {"expired yesterday", 3, on(2025, 6, 14), june15, {-1, true}, "expired"},
        {"stored at 23:59 today classifies as today", 3, on(2025, 6, 15, 23, 59), june15, {0, true}, "near"},
        {"100 days ahead with three months is fine", 3, QDateTime(june15.addDays(100), QTime(0, 0)), june15, {100, false}, "fine"},
        {"80 days ahead with three months is near", 3, QDateTime(june15.addDays(80), QTime(0, 0)), june15, {80, true}, "near"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExpiryClassification got = classifyExpiry(c.months, c.expiry, c.today);
        EXPECT_EQ(got, c.expected) << got.daysLeft << " " << got.inAlertWindow;
        // Expired is asked first, so it wins for a lot whose window is still open.
        const char* shown = got.expired() ? "expired" : got.nearExpiry() ? "near" : "fine";
        EXPECT_STREQ(shown, c.shown);
    }
}

} // namespace
