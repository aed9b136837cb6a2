/*
 * Covers splitting a list into pages of 15, remembering the page between calls, and the texts and
 * chips of the pager. Pages are counted from 0 in the code and from 1 in what the user reads, so
 * the expected values mix both. The rows are the numbers 1 to n, which lets a row's value tell its
 * position.
 */
#include "base/page_slice.h"

#include <gtest/gtest.h>

namespace {

QList<int> numbers(int count)
{
    QList<int> list;
    for (int i = 1; i <= count; ++i)
        list.append(i);
    return list;
}

// Chips as the user reads them: pages counted from 1, gaps as "…".
QString chipsText(int page, int pageCount)
{
    QStringList parts;
    // The window mixes page indexes with the marker kPagerGap, so the marker must be tested before
    // 1 is added for display.
    for (int chip : pagerWindow(page, pageCount))
        parts.append(chip == kPagerGap ? QStringLiteral("…") : QString::number(chip + 1));
    return parts.join(u' ');
}

} // namespace

TEST(PageSlice, SlicesAndClampsTheRequestedPage)
{
    struct Case {
        const char* name;
        int rows;
        int requested;
        int page;
        int pageCount;
        int start;
        int first; // value of the first row shown, 0 when none
        int shown;
        bool pager;
    };
    // With 20 rows there are two pages, so a request for page 9 is held at index 1: it starts at
    // offset 15 and shows the 5 rows from 16 to 20. An empty list still counts as one page.
    const Case cases[] = {
        {"empty list", 0, 0, 0, 1, 0, 0, 0, false},
        {"exactly one page", 15, 0, 0, 1, 0, 1, 15, false},
        {"sixteen rows, second page", 16, 1, 1, 2, 15, 16, 1, true},
        {"page 9 of 20 rows is the second page", 20, 9, 1, 2, 15, 16, 5, true},
        {"a negative page is the first", 40, -3, 0, 3, 0, 1, 15, true},
        {"42 rows, second page", 42, 1, 1, 3, 15, 16, 15, true},
    };
    for (const Case& c : cases) {
        const PageSlice<int> slice = PageSlice<int>::of(numbers(c.rows), c.requested);
        EXPECT_EQ(slice.page, c.page) << c.name;
        EXPECT_EQ(slice.pageCount, c.pageCount) << c.name;
        EXPECT_EQ(slice.start, c.start) << c.name;
        EXPECT_EQ(slice.rows.size(), c.shown) << c.name;
        // value(0, 0) gives 0 for an empty page instead of reading out of range, and no row has
        // that value.
        EXPECT_EQ(slice.rows.value(0, 0), c.first) << c.name;
        EXPECT_EQ(slice.total, c.rows) << c.name;
        EXPECT_EQ(slice.pageSize, 15) << c.name;
        EXPECT_EQ(slice.needsPager(), c.pager) << c.name;
    }
}

TEST(PageSlice, KeeperResetsOnNewFilterAndStoresTheClampedPage)
{
    ListPageKeeper keeper;
    keeper.setPage(2);
    // The empty filter of the first call does not count as a new one, so the page set before it
    // survives.
    EXPECT_EQ(keeper.slice(numbers(45), QString()).page, 2);

    // A row was deleted on the last page: the new last page is shown and kept.
    EXPECT_EQ(keeper.slice(numbers(30), QString()).page, 1);
    EXPECT_EQ(keeper.page(), 1);

    EXPECT_EQ(keeper.slice(numbers(30), QStringLiteral("search:ab")).page, 0);
    keeper.setPage(1);
    EXPECT_EQ(keeper.slice(numbers(30), QStringLiteral("search:ab")).page, 1) << "same filter keeps the page";
}

TEST(PagerWindow, ChipsAndGaps)
{
    struct Case {
        int page;
        int pageCount;
        const char* chips;
    };
    // Seven pages are listed in full. With more, the first, the last, the current page and its
    // neighbours stay, and a gap stands for the rest: index 5 of 10 gives 1, then 5 6 7, then 10.
    const Case cases[] = {
        {0, 1, "1"},         {3, 7, "1 2 3 4 5 6 7"}, {2, 8, "1 2 3 4 … 8"}, {0, 10, "1 2 … 10"}, {5, 10, "1 … 5 6 7 … 10"},
        {9, 10, "1 … 9 10"}, {1, 10, "1 2 3 … 10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chipsText(c.page, c.pageCount), QString::fromUtf8(c.chips)) << c.page << " of " << c.pageCount;
}

TEST(PagerWindow, RangeAndPageOfTexts)
{
    EXPECT_EQ(pagerRangeText(1, 42), QStringLiteral("16–30 / 42"));
    EXPECT_EQ(pagerRangeText(0, 16), QStringLiteral("1–15 / 16"));
    // A last page with a single row still prints a range, with both ends equal.
    EXPECT_EQ(pagerRangeText(1, 16), QStringLiteral("16–16 / 16"));
    EXPECT_EQ(pagerPageOfText(2, 8), QStringLiteral("Page 3 of 8"));
}
