/*
 * Checks the logic behind a report page's controls: when the page scrolls, how its tiles are laid
 * out, what the date chip and the fiscal year list show, and which currency is picked. No widget
 * is built; values go into a function or a state object and the answer is compared, mostly by
 * walking a table of cases. Small builder functions make the dates, years, currencies and pickers,
 * and the constants built from them are shared without being changed. The interface language
 * outlives the test that sets it, so it has to be put back to English.
 */
#include "base/localization/translate.h"
#include "ui/state/report_currency_picker_state.h"
#include "ui/state/report_date_filter_state.h"
#include "ui/state/report_page_layout.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Both limits are inclusive: 900 by 640 still fits, while 899 wide or 639 high scrolls. A missing
// height scrolls however wide the page is, as the 1600 case shows.
TEST(ReportPageLayout, CompactBelow900By640OrUnbounded)
{
    struct Case {
        int width;
        std::optional<int> height;
        bool scrolls;
    };
    const Case cases[] = {
        {899, 800, true}, {900, 800, false}, {1200, 639, true}, {1200, 640, false}, {900, 640, false}, {1600, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << (c.height ? *c.height : -1));
        EXPECT_EQ(reportPageScrolls(c.width, c.height), c.scrolls);
    }
}

// Each inner list is one line of tile indices, and -1 is an empty share that keeps the last line's
// tiles as wide as those above.
TEST(ReportPageLayout, TilesFillLinesWithEmptySharesAtTheEnd)
{
    struct Case {
        int width;
        int tiles;
        QList<QList<int>> lines;
    };
    // The width sets the columns: 4 at 1000, 3 at 700 and at 600, 2 at 599. Fewer tiles than
    // columns lower that number, so 2 tiles at 1000 fill one line of two with no -1. Five tiles at
    // 700 give a full line of three, then 3, 4 and one empty share. No tiles give no lines.
    const Case cases[] = {
        {1000, 5, {{0, 1, 2, 3}, {4, -1, -1, -1}}},
        {700, 5, {{0, 1, 2}, {3, 4, -1}}},
        {599, 3, {{0, 1}, {2, -1}}},
        {600, 3, {{0, 1, 2}}},
        {1000, 2, {{0, 1}}},
        {300, 2, {{0, 1}}},
        {1000, 1, {{0}}},
        {1000, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tiles << " tiles at " << c.width);
        EXPECT_EQ(reportStatGrid(c.width, c.tiles), c.lines);
    }
}

TEST(ReportPageLayout, FixedTileWidthIsHeldOnNarrowWindows)
{
    struct Case {
        double width;
        int window;
        double shown;
    };
    // Below a window of 480 the width is held to at most 132, so 140 becomes 132 at 479 but stays
    // 140 at 480. A width already under the cap is kept, and a negative one becomes 0.
    const Case cases[] = {{140, 470, 132}, {140, 479, 132}, {140, 480, 140}, {100, 470, 100}, {-5, 470, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " on " << c.window);
        EXPECT_EQ(reportStatWidth(c.width, c.window), c.shown);
    }
}

// UTC is fixed here so that the calendar days in the expectations don't depend on the zone of the
// machine running the tests.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

FiscalYear yearOf(const char* id, const char* name, QDateTime start, QDateTime end, bool closed)
{
    FiscalYear year;
    year.id = QString::fromLatin1(id);
    year.name = QString::fromUtf8(name);
    year.startDate = start;
    year.endDate = end;
    year.isClosed = closed;
    return year;
}

// The three years touch without overlapping: fy23 ends on 19 March 2024 and fy24 starts on the
// 20th, fy24 ends on 20 March 2025 and fy25 starts on the 21st. A shift of one day in a period
// therefore leaves a year's exact bounds.
const FiscalYear working = yearOf("fy25", "1404", at(2025, 3, 21), at(2026, 3, 20, 23, 59), false);
const FiscalYear closed24 = yearOf("fy24", "1403", at(2024, 3, 20), at(2025, 3, 20, 23, 59), true);
const FiscalYear closed23 = yearOf("fy23", "1402", at(2023, 3, 21), at(2024, 3, 19, 23, 59), true);

TEST(ReportDateFilterState, ChipIsActiveWithEitherBoundAndReadsBothDays)
{
    struct Case {
        const char* name;
        ReportPeriod period;
        bool active;
        QString label;
    };
    // One bound is enough to make the chip active, but the label needs both, so a half-open period
    // is active and still reads "All dates". The time of day, 18:00 in the last case, does not
    // reach the label.
    const Case cases[] = {
        {"nothing set", {}, false, QStringLiteral("All dates")},
        {"only from set", {at(2024, 1, 5), std::nullopt}, true, QStringLiteral("All dates")},
        {"only to set", {std::nullopt, at(2024, 1, 5)}, true, QStringLiteral("All dates")},
        {"both set", {at(2024, 1, 5), at(2024, 2, 29, 18)}, true, QStringLiteral("05/01/2024 – 29/02/2024")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportDateChip chip = reportDateChip(c.period);
        EXPECT_EQ(chip.active, c.active);
        EXPECT_EQ(chip.label, c.label);
    }
    // On a Dari or Pashto screen the days read as the tables below them: Solar Hijri.
    for (const char* language : {"fa", "ps"}) {
        kv::setInterfaceLanguage(QString::fromLatin1(language));
        EXPECT_EQ(reportDateChip({at(2024, 1, 5), at(2024, 2, 29, 18)}).label, QStringLiteral("۱۴۰۲/۱۰/۱۵ – ۱۴۰۲/۱۲/۱۰")) << language;
    }
    // The checks in the loop are EXPECT, not ASSERT, so a failure there still reaches this reset.
    // Without it, later tests that expect English words or Gregorian days would run in Pashto.
    kv::setInterfaceLanguage(QStringLiteral("en"));
}

TEST(ReportDateFilterState, SameDayComparesCalendarDaysAndNeedsTheFirst)
{
    EXPECT_TRUE(_sameDay(at(2024, 3, 20, 8), at(2024, 3, 20, 23, 59)));
    EXPECT_FALSE(_sameDay(at(2024, 3, 20), at(2024, 3, 21)));
    // An absent first date is no match, even though the second one is set.
    EXPECT_FALSE(_sameDay(std::nullopt, at(2024, 3, 20)));
    // Each side in its own zone: 23:30 in Kabul is still the 20th there.
    const QDateTime kabul(QDate(2024, 3, 20), QTime(23, 30), QTimeZone(16200));
    // The 16200 is an offset in seconds, 4 hours 30 minutes ahead of UTC.
    EXPECT_TRUE(_sameDay(kabul, at(2024, 3, 20, 1)));
}

TEST(ReportDateFilterState, YearsListTheWorkingYearFirstAndOnce)
{
    struct Case {
        const char* name;
        std::optional<FiscalYear> working;
        std::vector<FiscalYear> closed;
        QStringList texts; // "All dates" comes first in every list that is shown
    };
    // A copy with the same id, fy25, now marked closed. Given both as the working year and among
    // the closed ones, it must be listed once, in the working year's place with the "Current"
    // mark.
    FiscalYear workingClosed = working;
    workingClosed.isClosed = true;
    const Case cases[] = {
        {"no working year and no closed years", std::nullopt, {}, {}},
        {"only closed years", std::nullopt, {closed24, closed23}, {"All dates", "1403", "1402"}},
        {"working and closed", working, {closed24, closed23}, {"All dates", "1404 · Current", "1403", "1402"}},
        {"the working year is also closed", workingClosed, {closed24, workingClosed}, {"All dates", "1404 · Current", "1403"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportYearChoice choice(c.working, c.closed);
        // The list is hidden exactly when there is no year to offer; "All dates" alone is not
        // enough to show it.
        EXPECT_EQ(choice.isShown(), !c.texts.isEmpty());
        QStringList texts;
        if (choice.isShown())
            for (const ReportYearItem& item : choice.items())
                texts.append(item.text);
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(ReportDateFilterState, APeriodOfAYearsDaysSelectsItAndADayOffShowsTheHint)
{
    const ReportYearChoice choice(working, {closed24, closed23});
    struct Case {
        const char* name;
        ReportPeriod period;
        std::optional<int> selected;
        std::optional<QString> shown;
    };
    // The selected index counts years only: the working year is 0 and fy24 is 1, although "All
    // dates" stands before them in items(). A match needs both days to be a year's own first and
    // last day, whatever the times; otherwise index and text are both empty.
    const Case cases[] = {
        {"a closed year's days at other times", {at(2024, 3, 20, 9, 15), at(2025, 3, 20, 6)}, 1, QStringLiteral("1403")},
        {"the working year exactly", {working.startDate, working.endDate}, 0, QStringLiteral("1404 · Current")},
        {"start a day late", {at(2024, 3, 21), at(2025, 3, 20)}, std::nullopt, std::nullopt},
        {"end a day early", {at(2024, 3, 20), at(2025, 3, 19)}, std::nullopt, std::nullopt},
        {"only from", {at(2024, 3, 20), std::nullopt}, std::nullopt, std::nullopt},
        {"nothing", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choice.selectedIndex(c.period), c.selected);
        EXPECT_EQ(choice.shownText(c.period), c.shown);
    }
    // Choosing goes the other way, from an item's value to the year's stored bounds, including the
    // 23:59 end. The "All dates" value gives a period with neither bound.
    EXPECT_EQ(choice.choose(QStringLiteral("fy23")), (ReportPeriod{closed23.startDate, closed23.endDate}));
    EXPECT_EQ(choice.choose(reportAllDatesValue), ReportPeriod{});
    // Position 2 here is fy24, after "All dates" and the working year, one more than its selected
    // index.
    EXPECT_EQ(choice.items().at(2).value, QStringLiteral("fy24"));
}

Currency currencyOf(const char* id, const char* code, const char* symbol, double rate, bool base)
{
    Currency currency;
    currency.id = QString::fromLatin1(id);
    currency.code = QString::fromLatin1(code);
    currency.symbol = QString::fromUtf8(symbol);
    currency.exchangeRate = rate;
    currency.isBase = base;
    return currency;
}

// EUR has no symbol on purpose, to cover an entry that shows its code alone.
const std::vector<Currency> afnUsdEur
    = {currencyOf("afn", "AFN", "؋", 1, true), currencyOf("usd", "USD", "$", 70, false), currencyOf("eur", "EUR", "", 76, false)};

// The view is worked out from the same list and choice that the picker gets, so the two can't
// disagree in a test.
ReportCurrencyPickerState pickerFor(const std::vector<Currency>& list, std::optional<QString> chosen)
{
    return ReportCurrencyPickerState(list, chosen, reportCurrencyViewFor(list, chosen));
}

TEST(ReportCurrencyPickerState, OneCurrencyShowsNothing)
{
    EXPECT_FALSE(pickerFor({}, std::nullopt).isShown());
    EXPECT_FALSE(pickerFor({afnUsdEur[0]}, std::nullopt).isShown());
    EXPECT_TRUE(pickerFor(afnUsdEur, std::nullopt).isShown());
}

TEST(ReportCurrencyPickerState, ChoosingAccentsTheChipAndChoosingTheBaseClearsTheId)
{
    struct Case {
        const char* name;
        std::optional<QString> chosen;
        QString chip;
        bool accented;
        QList<bool> checks;
    };
    // With nothing chosen the base currency is ticked. An id that is no longer in the list falls
    // back to the base on the chip, without accent, but ticks no entry, so the stale choice is not
    // passed off as a choice of AFN.
    const Case cases[] = {
        {"nothing chosen", std::nullopt, QStringLiteral("AFN"), false, {true, false, false}},
        {"USD chosen", QStringLiteral("usd"), QStringLiteral("USD"), true, {false, true, false}},
        {"a removed currency", QStringLiteral("gone"), QStringLiteral("AFN"), false, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportCurrencyPickerState picker = pickerFor(afnUsdEur, c.chosen);
        EXPECT_EQ(picker.chipText(), c.chip);
        EXPECT_EQ(picker.isAccented(), c.accented);
        QList<bool> checks;
        for (const ReportCurrencyEntry& entry : picker.entries())
            checks.append(entry.checked);
        EXPECT_EQ(checks, c.checks);
    }
    const ReportCurrencyPickerState picker = pickerFor(afnUsdEur, QStringLiteral("usd"));
    EXPECT_EQ(picker.idAfterPicking(QStringLiteral("usd")), QStringLiteral("usd"));
    EXPECT_EQ(picker.idAfterPicking(QStringLiteral("afn")), std::nullopt) << "the base is stored as none";
    const QList<ReportCurrencyEntry> entries = picker.entries();
    EXPECT_EQ(entries[0].text, QStringLiteral("؋  AFN"));
    EXPECT_EQ(entries[2].text, QStringLiteral("EUR"));
    EXPECT_TRUE(entries[0].isBase);
}

// The base currency is the one shown here, and its code is empty, so the chip falls back to a word
// instead of being blank.
TEST(ReportCurrencyPickerState, ACurrencyWithoutCodeShowsTheWordCurrency)
{
    const std::vector<Currency> list = {currencyOf("x", "", "", 1, true), currencyOf("usd", "USD", "$", 70, false)};
    EXPECT_EQ(pickerFor(list, std::nullopt).chipText(), QStringLiteral("Currency"));
}

} // namespace
