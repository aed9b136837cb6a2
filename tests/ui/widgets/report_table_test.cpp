/*
 * Checks the report table in a real, shown window: paging, sorting, hidden columns, column widths,
 * the pager and scrolling back after a page change. Most tests put a generated model into a small
 * window holder, act through clicks or direct calls, and read back what the table shows. Page
 * numbers in the calls count from 0, while the texts on screen count from 1. Layout can settle
 * late, so checks that depend on it poll the event loop instead of reading once.
 */
#include "session/report_currency.h"
#include "ui/widgets/report_page.h"
#include "ui/widgets/report_table.h"

#include "support/wait.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace report_table_test {

// Amounts are (i * 37) % 100, so they start 0, 37, 74, 11, 48 and are not in row order, which
// gives sorting something to do. They stay distinct up to 100 rows. Names are padded to two
// digits, so "Row 02" sorts before "Row 10".
std::shared_ptr<ReportModel> modelOf(int rows, bool withTotals = true)
{
    auto model = std::make_shared<ReportModel>();
    model->columns = {{QStringLiteral("Name"), 3}, {QStringLiteral("Note"), 2}, {QStringLiteral("Amount"), 1, true}};
    for (int i = 0; i < rows; ++i)
        model->addRow({ReportCell::ofText(QStringLiteral("Row %1").arg(i + 1, 2, 10, QLatin1Char('0'))),
                       ReportCell::ofText(QStringLiteral("n%1").arg(i % 3)), ReportCell::ofMoney((i * 37) % 100)});
    // The sums are taken from the rows already added, so this has to come after the loop.
    if (withTotals)
        model->setTotals(model->sumRow(QStringLiteral("Total")));
    return model;
}

// The table sits in the window's layout and is destroyed with the window, so the raw pointer is
// valid as long as this holder lives.
struct TableWindow {
    QWidget window;
    ReportTable* table = nullptr;

    explicit TableWindow(int width = 900, int height = 700)
    {
        auto* column = new QVBoxLayout(&window);
        // Without margins the table gets the full window width, which the tests of exact widths
        // count on.
        column->setContentsMargins(0, 0, 0, 0);
        table = new ReportTable(QStringLiteral("Nothing to show"));
        column->addWidget(table);
        window.resize(width, height);
        window.show();
        // Lets the show and resize take effect, so that a model set afterwards meets a table that
        // already has its size.
        QCoreApplication::processEvents();
    }
    // The first visible cell of each row on the current page; a row without cells gives an empty
    // string.
    QStringList firstCells() const
    {
        QStringList out;
        for (int i = 0; i < table->rowViews().size(); ++i)
            out.append(table->shownTexts(i).value(0));
        return out;
    }
};

// Covers both sides of the page size: 15 rows fit on one page without a pager, and the 16th row
// makes a second page that holds it alone.
TEST(ReportTable, PagesOfFifteenWithThePagerText)
{
    struct Case {
        int rows;
        int page;
        bool pager;
        int shown;
        QString range;
    };
    const Case cases[] = {
        {15, 0, false, 15, {}}, {16, 0, true, 15, QStringLiteral("1–15 / 16")}, {16, 1, true, 1, QStringLiteral("16–16 / 16")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, page " << c.page + 1);
        TableWindow w;
        w.table->setModel(modelOf(c.rows));
        w.table->_goToPage(c.page);
        EXPECT_EQ(w.table->rowViews().size(), c.shown);
        // An assertion, because the lines below dereference the pager when one is expected.
        ASSERT_EQ(w.table->pager() != nullptr, c.pager);
        if (c.pager) {
            EXPECT_EQ(w.table->pager()->rangeText(), c.range);
            auto* range = w.table->pager()->findChild<QLabel*>(QStringLiteral("reportPagerRange"));
            ASSERT_TRUE(range);
            // The label is made with the pager but gets its width in a later layout pass, so the
            // test waits for it before reading its text.
            ASSERT_TRUE(processEventsUntil([&] { return range->isVisible() && range->width() > 0; }))
                << range->isVisible() << " " << range->width();
            EXPECT_EQ(range->text(), c.range);
        }
        // Holds for the first of two pages as well, so the totals are not kept for the last page.
        EXPECT_NE(w.table->totalsRow(), nullptr);
    }
}

TEST(ReportTable, NoRowsShowTheEmptyStateWithoutTotalsOrPager)
{
    TableWindow w;
    // This model does have a totals row, so its absence below is the table's own choice for an
    // empty report.
    w.table->setModel(modelOf(0));
    EXPECT_NE(w.table->header(), nullptr);
    ASSERT_NE(w.table->emptyState(), nullptr);
    EXPECT_EQ(w.table->emptyState()->findChild<QLabel*>(QStringLiteral("reportEmptyText"))->text(),
              QStringLiteral("Nothing to show"));
    EXPECT_EQ(w.table->totalsRow(), nullptr);
    EXPECT_EQ(w.table->pager(), nullptr);
    EXPECT_TRUE(w.table->rowViews().isEmpty());
}

TEST(ReportTable, HeaderClicksSortAndHidingTheSortColumnKeepsTheOrder)
{
    TableWindow w;
    w.table->setModel(modelOf(20));
    // Leaves the first page, so that the return to page 0 after the click proves something.
    w.table->_goToPage(1);
    QWidget* amount = w.table->header()->findChild<QWidget*>(QStringLiteral("reportHeader_Amount"));
    ASSERT_TRUE(amount);
    QTest::mouseClick(amount, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return w.table->state()._sortKey().has_value(); }));
    EXPECT_EQ(w.table->pageWindow().page, 0) << "a header click goes back to the first page";
    const ReportModel& model = *w.table->model();
    // Below the smallest amount, which is 0, so the first comparison passes.
    double previous = -1;
    // The display order holds indexes into the model's rows. Ascending, it begins with rows 0, 19
    // and 11, whose amounts are 0, 3 and 7.
    for (int row : w.table->displayOrder()) {
        EXPECT_GE(model.rows()[row].cells[2].value, previous);
        previous = model.rows()[row].cells[2].value;
    }
    const QList<int> ascending = w.table->displayOrder();
    // A second tap on the same column turns the direction round; row 8 with 96 now comes first.
    w.table->_onHeaderTap(QStringLiteral("Amount"));
    EXPECT_FALSE(w.table->state()._ascending());
    const QList<int> descending = w.table->displayOrder();
    w.table->setHidden({QStringLiteral("Amount")});
    EXPECT_EQ(w.table->displayOrder(), descending) << "hiding the sort column keeps the order";
    EXPECT_EQ(w.table->effectiveColumns().size(), 2);
    // Shows that the two orders differ; otherwise the check after hiding could pass without a
    // sort.
    EXPECT_NE(ascending, descending);
}

TEST(ReportTable, NewDataOfTheSameCountKeepsThePageAndAnotherCountGoesBack)
{
    TableWindow w;
    w.table->setModel(modelOf(40));
    w.table->_goToPage(2);
    // A new model object with the same number of rows, as a refresh would bring.
    w.table->setModel(modelOf(40));
    EXPECT_EQ(w.table->pageWindow().page, 2);
    // 41 rows still make three pages, so page 2 exists and the return to 0 is a reset, not a clamp
    // to the last page.
    w.table->setModel(modelOf(41));
    EXPECT_EQ(w.table->pageWindow().page, 0);
}

TEST(ReportTable, AShortRowShowsEmptyCellsAndHiddenColumnsLoseTheirColours)
{
    TableWindow w;
    auto model = std::make_shared<ReportModel>();
    model->columns = {{QStringLiteral("A")}, {QStringLiteral("B")}, {QStringLiteral("C")}};
    // One cell under three columns: the missing ones must read as empty text and not be indexed.
    model->addRow({ReportCell::ofText(QStringLiteral("only"))});
    model->addRow({ReportCell::ofText(QStringLiteral("x")), ReportCell::ofText(QStringLiteral("y")),
                   ReportCell::ofText(QStringLiteral("z"))});
    // Colours are given by model column, hidden ones included. Row 0 has none; row 1 has none for
    // A, red for B and blue for C. With B hidden, C becomes the second visible cell and must still
    // be blue, not take B's red.
    w.table->setModel(model, {QStringLiteral("B")}, {{}, {std::nullopt, QColor(Qt::red), QColor(Qt::blue)}});
    EXPECT_EQ(w.table->shownTexts(0), (QStringList{QStringLiteral("only"), QString()}));
    EXPECT_EQ(w.table->shownTexts(1), (QStringList{QStringLiteral("x"), QStringLiteral("z")}));
    const QList<QLabel*> cells = w.table->rowViews().at(1)->cellLabels();
    // A coloured cell is also bold, so the plain weight here shows that A got no colour.
    EXPECT_FALSE(cells.at(0)->font().bold());
    EXPECT_TRUE(cells.at(1)->font().bold()) << "C keeps its colour after B is hidden";
    EXPECT_TRUE(cells.at(1)->styleSheet().contains(QColor(Qt::blue).name()));
}

TEST(ReportTable, NarrowWindowsGiveFixedColumnsAndScrollSideways)
{
    struct Case {
        int width;
        bool fixed;
    };
    // The columns get the table's width less its 1 px border on each side.
    for (const Case& c : {Case{699 + 2, true}, Case{700 + 2, false}}) {
        SCOPED_TRACE(c.width);
        TableWindow w(c.width);
        auto model = std::make_shared<ReportModel>();
        model->columns
            = {{QStringLiteral("Wide"), 4}, {QStringLiteral("A"), 4}, {QStringLiteral("B"), 4}, {QStringLiteral("C"), 4}};
        w.table->setModel(model);
        ASSERT_TRUE(processEventsUntil([&] { return w.table->width() > 0; }));
        QCoreApplication::processEvents();
        const QList<ReportEffectiveColumn> columns = w.table->effectiveColumns();
        EXPECT_EQ(_ReportTableState::isFixedWidth(columns), c.fixed) << "table " << w.table->width();
        if (c.fixed) {
            EXPECT_EQ(columns.first().column.width, 192);
            // Four columns of 192 make 768 px, more than the 699 there are, hence the sideways
            // scrolling.
            EXPECT_EQ(w.table->shownColumnWidths(), (QList<int>{192, 192, 192, 192}));
        }
    }
}

// 150 rows make ten pages. The chips keep the first and last page in reach and put a gap mark
// where pages are left out.
TEST(ReportTable, PagerButtonsAndChipsMoveBetweenPages)
{
    TableWindow w(1000);
    w.table->setModel(modelOf(150));
    _ReportPager* pager = w.table->pager();
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->chipTexts(), (QStringList{"1", "2", "3", "4", "…", "10"}));
    QAbstractButton* last = pager->findChild<QAbstractButton*>(QStringLiteral("reportPagerLast"));
    ASSERT_TRUE(last);
    QTest::mouseClick(last, Qt::LeftButton);
    EXPECT_EQ(w.table->pageWindow().page, 9);
    // The pager is fetched again after the page change; the pointer from before the click is not
    // used from here on.
    EXPECT_EQ(w.table->pager()->chipTexts(), (QStringList{"1", "…", "7", "8", "9", "10"}));
    EXPECT_FALSE(w.table->pager()->findChild<QAbstractButton*>(QStringLiteral("reportPagerNext"))->isEnabled());
    // Page index 9 skips 9 * 15 = 135 rows, so it begins with row 136.
    EXPECT_EQ(w.firstCells().first(), QStringLiteral("Row 136"));
}

TEST(ReportTable, ANarrowPagerReadsPageOf)
{
    TableWindow w(480);
    w.table->setModel(modelOf(40));
    ASSERT_TRUE(w.table->pager());
    // The pager is looked up afresh on each poll, as the narrow form may appear only after a
    // layout pass.
    ASSERT_TRUE(processEventsUntil([&] {
        return w.table->pager() && w.table->pager()->findChild<QLabel*>(QStringLiteral("reportPagerPageOf")) != nullptr;
    }));
    // 40 rows at 15 a page make three pages.
    EXPECT_EQ(w.table->pager()->findChild<QLabel*>(QStringLiteral("reportPagerPageOf"))->text(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(w.table->pager()->findChild<QAbstractButton*>(QStringLiteral("reportPagerFirst")), nullptr);
}

TEST(ReportTable, InACompactPageAPageChangeScrollsBackToTheTablesTop)
{
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* spacer = new QWidget;
    // Taller than the 500 px scroll area, so the table starts below the first screenful and the
    // page has to scroll.
    spacer->setFixedHeight(600);
    column->addWidget(spacer);
    auto* table = new ReportTable(QStringLiteral("none"));
    column->addWidget(new ReportFill(table));
    auto* page = new ReportPage(content);
    area.setWidget(page);
    area.resize(800, 500);
    area.show();
    table->setModel(modelOf(40));
    QCoreApplication::processEvents();
    ASSERT_TRUE(page->scrolls());
    EXPECT_EQ(table->rowViews().size(), 15) << "all rows of the page at their natural height";
    QScrollBar* bar = area.verticalScrollBar();
    // The bar's range grows with the layout. Until its maximum passes the table's top, the bar
    // cannot be moved beyond that point and the test would prove nothing.
    ASSERT_TRUE(processEventsUntil([&] { return bar->maximum() > table->mapTo(area.widget(), QPoint(0, 0)).y(); }));
    bar->setValue(bar->maximum());
    const int top = table->mapTo(area.widget(), QPoint(0, 0)).y();
    // The table's top is now above the visible part, which is the case that calls for scrolling
    // back.
    ASSERT_GT(bar->value(), top);
    table->_goToPage(2);
    QPropertyAnimation* move = nullptr;
    // The animation is found through the scroll area's children, and the lambda keeps the pointer
    // for the checks below.
    ASSERT_TRUE(processEventsUntil([&] { return (move = area.findChild<QPropertyAnimation*>()) != nullptr; }));
    EXPECT_EQ(move->targetObject(), bar);
    EXPECT_EQ(move->endValue().toInt(), top);
    EXPECT_EQ(move->duration(), 200);

    // Already in view: nothing moves.
    move->stop();
    // From 0 the table's top lies further down, so there is no way back up to travel.
    bar->setValue(0);
    table->_goToPage(1);
    QCoreApplication::processEvents();
    const QList<QPropertyAnimation*> moves = area.findChildren<QPropertyAnimation*>();
    // Looks for a running animation and not for an existing one, since the stopped one may still
    // be among the children.
    EXPECT_TRUE(std::none_of(moves.cbegin(), moves.cend(),
                             [](const QPropertyAnimation* m) { return m->state() == QAbstractAnimation::Running; }));
}

} // namespace report_table_test
