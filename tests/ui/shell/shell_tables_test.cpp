/*
 * Pins the lookups and small calculations behind the shell's frame: page titles and sync
 * priorities by route prefix, the text scale by window width, and the header's dates in three
 * calendars. The tests call free functions with fixed input and share no fixture. Expected titles
 * are the English ones.
 */
#include "ui/shell/header_calendars.h"
#include "ui/shell/shell_tables.h"
#include "ui/shell/text_scale.h"

#include <gtest/gtest.h>

namespace {

struct PageCase {
    const char* location;
    const char* titleKey;   // "" when the title is the product name
    const char* firstTable; // "" when nothing is prioritised
};

// Several rows guard the order of the prefixes: "/sales-returns" also starts with "/sales", and
// "/production-auto" with "/production". If the shorter prefix were tried first, the longer route
// would get the wrong title.
const PageCase pageCases[] = {
    {"/sales-returns", "navSaleReturns", "sales_returns"},
    {"/sales/new", "sales", "sales_invoices"},
    {"/sales/abc/print", "sales", "sales_invoices"},
    {"/production-auto", "navAutomaticProduction", "production_entries"},
    {"/production", "navProduction", "production_entries"},
    {"/coa-journal", "journalEntries", "journal_entries"},
    {"/coa", "coa", "coa_accounts"},
    {"/reports/financial", "navReports", "sales_invoices"},
    {"/account-groups", "", "account_groups"},
    {"/accounts", "navAccounts", "accounts"},
    {"/dashboard", "dashboard", ""},
    {"/roles", "roles", ""},
    {"/shareholders", "navShareholders", ""},
    {"/product-units", "navUnits", "units"},
};

TEST(ShellTables, TitleAndSyncPrioritiesTakeTheFirstMatchingPrefix)
{
    for (const PageCase& c : pageCases) {
        const auto title = pageTitleFor(QString::fromLatin1(c.location));
        EXPECT_EQ(title ? title->key : QString(), QString::fromLatin1(c.titleKey)) << c.location;
        const QStringList tables = tablesForRoute(QString::fromLatin1(c.location));
        // value(0) gives an empty string for an empty list, so a route without priorities compares
        // equal to "".
        EXPECT_EQ(tables.value(0), QString::fromLatin1(c.firstTable)) << c.location;
    }
    EXPECT_EQ(pageTitleText(QStringLiteral("/hr")), QStringLiteral("HR"));
    EXPECT_EQ(pageTitleText(QStringLiteral("/nowhere")), QStringLiteral("Kestrovan"));
    // The journal of every entry is not the chart of accounts, though its path starts with "/coa".
    EXPECT_EQ(pageTitleText(QStringLiteral("/coa-journal")), QStringLiteral("Journal Entries"));
    EXPECT_EQ(tablesForRoute(QStringLiteral("/products")).size(), 10);
}

TEST(TextScale, FollowsTheWindowWidth)
{
    // The widths lie on two straight lines: 0.95 to 1.02 between 360 and 600, then 1.02 to 1.08
    // between 600 and 900. So 480, halfway along the first, gives 0.985, and 750, halfway along
    // the second, gives 1.05. Outside 360 to 900 the end values hold.
    const std::pair<double, double> cases[]
        = {{1280, 1.08}, {900, 1.08}, {750, 1.05}, {600, 1.02}, {480, 0.985}, {360, 0.95}, {320, 0.95}};
    for (const auto& [width, factor] : cases)
        EXPECT_NEAR(textScaleForWidth(width), factor, 1e-9) << width;
}

TEST(HeaderCalendars, TheFirstDayOfTheSolarYear)
{
    // The solar year 1404 begins on this day. Month names are the Afghan ones, and the line reads
    // day, month, year.
    const HeaderCalendarBlocks blocks = headerCalendarBlocks(QDate(2025, 3, 21));
    EXPECT_EQ(blocks.solarHijri.day, QStringLiteral("۱"));
    EXPECT_EQ(blocks.solarHijri.month, QStringLiteral("حمل"));
    EXPECT_EQ(blocks.solarHijri.line, QStringLiteral("۱ / ۱ / ۱۴۰۴"));
    EXPECT_EQ(blocks.gregorian.day, QStringLiteral("21"));
    EXPECT_EQ(blocks.gregorian.month, QStringLiteral("March"));
    EXPECT_EQ(blocks.gregorian.line, QStringLiteral("21/3/2025"));
}

TEST(HeaderCalendars, LunarDatesFollowUmmAlQura)
{
    // Ramadan 1446 began on 1 March 2025 and 1 Muharram 1447 fell on 26 June 2025.
    EXPECT_EQ(lunarHijriDateOf(QDate(2025, 3, 1)), (CalendarDate{1446, 9, 1}));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(lunarHijriDateOf(QDate(2025, 6, 26)), (CalendarDate{1447, 1, 1}));
    const HeaderCalendarBlocks blocks = headerCalendarBlocks(QDate(2025, 3, 1));
    // The lunar block is optional, unlike the other two, so it is checked before it is
    // dereferenced.
    ASSERT_TRUE(blocks.lunarHijri);
    EXPECT_EQ(blocks.lunarHijri->month, QStringLiteral("Ramadan"));
    EXPECT_EQ(blocks.lunarHijri->line, QStringLiteral("۱ / ۹ / ۱۴۴۶"));
}

TEST(HeaderCalendars, PersianDigitsReplaceOnlyAsciiDigits)
{
    EXPECT_EQ(persianDigits(QStringLiteral("12/3 a")), QStringLiteral("۱۲/۳ a"));
}

} // namespace
