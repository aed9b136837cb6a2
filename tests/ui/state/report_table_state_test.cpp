/*
 * Tests the report table's own calculations: pager chips, the rows of a page, sorting, column
 * widths and hidden columns. The row count, current page and sorted column live in the state
 * object, and header taps or a new row count change them; the width, colour and comparison rules
 * are static and depend on their arguments alone. Sorting and hiding leave the data as it is and
 * answer with lists of original row or column positions. Pages and positions count from zero
 * unless a test says otherwise.
 */
#include "ui/state/report_table_state.h"

#include <gtest/gtest.h>

namespace {

// One-based chips with 0 for a gap, as the pager reads them.
QList<int> oneBased(const QList<int>& window)
{
    QList<int> out;
    for (int p : window)
        out.append(p < 0 ? 0 : p + 1);
    return out;
}

TEST(ReportTableState, PageWindowKeepsTheEndsAndTheNeighbours)
{
    struct Case {
        int page; // one-based
        int count;
        QList<int> chips;
    };
    // Up to 7 pages are all listed. With 10, the first, the last and the current page with its
    // neighbours stay: page 5 gives 1, gap, 4 5 6, gap, 10. Near an end the block is four long, so
    // pages 1 and 3 share the same chips, and so do 8 and 10.
    const Case cases[] = {
        {1, 10, {1, 2, 3, 4, 0, 10}},    {3, 10, {1, 2, 3, 4, 0, 10}},    {4, 10, {1, 0, 3, 4, 5, 0, 10}},
        {5, 10, {1, 0, 4, 5, 6, 0, 10}}, {6, 10, {1, 0, 5, 6, 7, 0, 10}}, {8, 10, {1, 0, 7, 8, 9, 10}},
        {10, 10, {1, 0, 7, 8, 9, 10}},   {4, 7, {1, 2, 3, 4, 5, 6, 7}},   {1, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " of " << c.count);
        EXPECT_EQ(oneBased(_ReportTableState::_window(c.page - 1, c.count)), c.chips);
    }
}

TEST(ReportTableState, PagingFifteenRowsAPage)
{
    struct Case {
        int rows;
        int page;
        bool paged;
        int start;
        int end;
        int pageCount;
    };
    // The start is included and the end is not, so 47 rows on page 1 show 15 up to 30, of 4 pages.
    // Page 9 of 16 rows is held to the last page, 15 to 16. Zero rows still count as one page,
    // with an empty range.
    const Case cases[] = {{15, 0, false, 0, 15, 1}, {16, 0, true, 0, 15, 2}, {16, 1, true, 15, 16, 2},
                          {16, 9, true, 15, 16, 2}, {0, 0, false, 0, 0, 1},  {47, 1, true, 15, 30, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, page " << c.page);
        _ReportTableState state;
        // The count goes in before the page, since a changed count sends the table back to page 0.
        state.setRowCount(c.rows);
        state._goToPage(c.page);
        const ReportPageWindow window = state.pageWindow(c.rows);
        EXPECT_EQ(window.paged(), c.paged);
        EXPECT_EQ(window.start, c.start);
        EXPECT_EQ(window.end, c.end);
        EXPECT_EQ(window.pageCount, c.pageCount);
    }
}

TEST(ReportTableState, HeaderClicksSortAndGoBackToTheFirstPage)
{
    _ReportTableState state;
    state.setRowCount(40);
    // Forty rows make three pages, so page 2 is the last one and the tap has a page to go back
    // from.
    state._goToPage(2);
    state._onHeaderTap(QStringLiteral("Amount"));
    EXPECT_EQ(state._page(), 0);
    EXPECT_EQ(state.sortDirOf(QStringLiteral("Amount")), _SortDir::asc);
    state._onHeaderTap(QStringLiteral("Amount"));
    EXPECT_EQ(state.sortDirOf(QStringLiteral("Amount")), _SortDir::desc);
    // A newly tapped column starts ascending and takes the sort over; only one column is sorted at
    // a time here.
    state._onHeaderTap(QStringLiteral("Date"));
    EXPECT_EQ(state.sortDirOf(QStringLiteral("Date")), _SortDir::asc);
    EXPECT_EQ(state.sortDirOf(QStringLiteral("Amount")), _SortDir::none);
    // New data: the same count keeps the page, another count goes back to the first.
    state._goToPage(2);
    state.setRowCount(40);
    EXPECT_EQ(state._page(), 2);
    // With 41 rows page 2 would still exist, so it is the changed count, not a page out of range,
    // that causes the return.
    state.setRowCount(41);
    EXPECT_EQ(state._page(), 0);
}

TEST(ReportTableState, WidthRules)
{
    // Each pair is a flex and an optional fixed width; the columns are named c0, c1 and so on.
    const auto columns = [](std::initializer_list<std::pair<int, std::optional<double>>> specs) {
        QList<ReportColumn> out;
        int i = 0;
        for (const auto& [flex, width] : specs)
            out.append({QStringLiteral("c%1").arg(i++), flex, false, width});
        return out;
    };
    const auto widthsOf = [](const QList<ReportEffectiveColumn>& effective) {
        QList<double> out;
        for (const ReportEffectiveColumn& c : effective)
            out.append(c.column.width.value_or(-1));
        return out;
    };
    struct Case {
        const char* name;
        QList<ReportColumn> columns;
        int width;
        bool wrap;
        QList<double> widths; // -1 for a flex share
    };
    // Below 700, columns without widths get 48 for each flex unit, held between 96 and 260: flex 4
    // is 192, flex 1 is raised from 48 to 96, flex 6 is cut from 288 to 260. From 700 they share
    // the space instead. With wrap, 100, 100 and none grow in the ratio 100 : 100 : 120 to 640 in
    // total, 2 less than the 642 given. Without wrap the fixed widths stay and the third keeps its
    // flex share.
    const Case cases[] = {
        {"699 wide, flex 4 is 192", columns({{4, std::nullopt}, {1, std::nullopt}}), 699, false, {192, 96}},
        {"700 wide, shared by flex", columns({{4, std::nullopt}, {1, std::nullopt}}), 700, false, {-1, -1}},
        {"flex 3, 2, 1 at 600", columns({{3, std::nullopt}, {2, std::nullopt}, {1, std::nullopt}}), 600, false, {144, 96, 96}},
        {"flex 6 and 9 are held to 260", columns({{6, std::nullopt}, {9, std::nullopt}}), 500, false, {260, 260}},
        {"wrap stretches 100, 100 and none at 642", columns({{1, 100}, {1, 100}, {1, std::nullopt}}), 642, true, {200, 200, 240}},
        {"no wrap keeps them", columns({{1, 100}, {1, 100}, {1, std::nullopt}}), 642, false, {100, 100, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(widthsOf(_ReportTableState::_effectiveColumns(c.columns, {}, c.width, c.wrap)), c.widths);
    }
    // At 700 the free width is shared 4 : 1.
    const QList<ReportEffectiveColumn> shared
        = _ReportTableState::_effectiveColumns(columns({{4, std::nullopt}, {1, std::nullopt}}), {}, 700, false);
    EXPECT_EQ(_ReportTableState::columnWidths(shared, 700), (QList<int>{560, 140}));
}

TEST(ReportTableState, HiddenColumnsAndTheirColoursDropOut)
{
    const QList<ReportColumn> columns = {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}};
    // The result holds positions in the full column list, 0 and 2, which is what lets the colours
    // be picked by the same indices.
    const QList<int> visible = _ReportTableState::_visibleIndices(columns, {QStringLiteral("B")});
    EXPECT_EQ(visible, (QList<int>{0, 2}));
    const ReportCellColors colors = {{std::nullopt, QColor(Qt::red), QColor(Qt::blue)}, {QColor(Qt::green)}};
    EXPECT_EQ(_ReportTableState::filterColors(colors, 0, visible),
              (QList<std::optional<QColor>>{std::nullopt, QColor(Qt::blue)}));
    // Row 1 lists a colour for A only. Position 2 is past the end of that row, so C gets no colour
    // instead of a read out of range.
    EXPECT_EQ(_ReportTableState::filterColors(colors, 1, visible),
              (QList<std::optional<QColor>>{QColor(Qt::green), std::nullopt}));
    EXPECT_TRUE(_ReportTableState::filterColors(colors, 5, visible).isEmpty()) << "rows past the list have no colours";
}

TEST(ReportTableState, CellTextsSortByTheDigitRule)
{
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Numbers inside the text decide first: 1,250.00 beats 999.00 although "1" sorts before "9" as
    // text. Parentheses do not make a value negative, so "(300)" is above "299", while a leading
    // minus does. Texts without digits compare as text, and "apple" before "Banana" shows that
    // case is ignored.
    const Case cases[] = {
        {"AFN 1,250.00", "AFN 999.00", 1}, {"(300)", "299", 1}, {"-5", "3", -1}, {"-", "+", 1}, {".", ",", 1}, {"", "a", -1},
        {"apple", "Banana", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        const int result = _ReportTableState::_compareCells(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the comparison is tested, so its size is free to vary.
        EXPECT_EQ((result > 0) - (result < 0), c.sign);
    }
}

TEST(ReportTableState, DatesSortByDateAndReferencesDeclaredTextInOrder)
{
    ReportModel model;
    model.columns = {{QStringLiteral("Date")}, {QStringLiteral("Ref"), 1, false, std::nullopt, ReportSortKind::Text}};
    model.addRow(
        {ReportCell::ofDate(QDateTime(QDate(2024, 1, 10), QTime(9, 0))), ReportCell::ofText(QStringLiteral("INV-0012"))});
    model.addRow({ReportCell::ofDate(QDateTime(QDate(2024, 3, 5), QTime(9, 0))), ReportCell::ofText(QStringLiteral("INV-0003"))});
    model.addRow(
        {ReportCell::ofDate(QDateTime(QDate(2023, 12, 31), QTime(9, 0))), ReportCell::ofText(QStringLiteral("INV-0101"))});
    _ReportTableState state;
    state._onHeaderTap(QStringLiteral("Date"));
    // The list names model rows in display order: row 2 is 31/12/2023, row 0 is 10/01/2024 and row
    // 1 is 05/03/2024. Sorting the written days as text would put 05/03/2024 first.
    EXPECT_EQ(state._displayOrder(model, {}), (QList<int>{2, 0, 1})) << "05/03/2024 comes after 10/01/2024";
    state._onHeaderTap(QStringLiteral("Ref"));
    EXPECT_EQ(state._displayOrder(model, {}), (QList<int>{1, 0, 2})) << "INV-0003, INV-0012, INV-0101";
}

} // namespace
