/*
 * Drives the estimate editor as a real window and checks what its widgets show. open() shows a
 * view and waits until it is active; keys then go through press and type to whichever widget has
 * the focus, and settle() lets queued events run before results are read. The layout tests open
 * views at chosen widths and compare geometry, with entryTableLayout also checked on its own. The
 * validity test writes to the view's state directly and calls refresh() before it looks at the
 * widgets.
 */
#include "features/sales/estimate_create_view.h"
#include "features/sales/estimate_line_grid.h"
#include "sales_fixture.h"
#include "ui/state/entry_grid_layout.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <tuple>

namespace estimate_screen_test {

namespace {

using Cell = EstimateCreateViewState::Cell;

// The editor on screen, driven only by keys sent to whatever holds the focus.
class EstimateScreenTest : public SaleEditorTest {
protected:
    // Opens a new estimate, as no stored one is passed, with both callbacks writing to m_events so
    // that their order can be checked. The wait matters because QApplication::focusWidget()
    // follows the active window, and press and type depend on it.
    std::unique_ptr<EstimateCreateView> open(int width = 1300)
    {
        auto view = std::make_unique<EstimateCreateView>(
            env(), std::nullopt, [this] { m_events << QStringLiteral("closed"); },
            [this](const QString& id) { m_events << QStringLiteral("saved ") + id; });
        view->resize(width, 900);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return view;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // Handling one event can post another, such as a layout or focus change, so a single round may
    // not be enough.
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // The key goes to the focused widget and not to a named cell, so a focus that moved to the
    // wrong place makes the test fail.
    static void press(Qt::Key key)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key);
        settle();
    }
    static void type(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
        settle();
    }
};

TEST_F(EstimateScreenTest, AWholeEstimateFromTheKeyboard)
{
    const auto view = open();
    EstimateLineGrid* grid = view->lineGrid();
    EXPECT_FALSE(grid->removeButton(0)->isVisible()); // the blank row has no cross
    EXPECT_FALSE(grid->textCell(0, Cell::qty)->isEnabled());
    grid->textCell(0, Cell::product)->setFocus();
    settle();

    type(QStringLiteral("Product p1"));
    press(Qt::Key_Return);
    // One stocked warehouse and one unit: the quantity takes the focus with its text selected.
    ASSERT_EQ(focused(), grid->textCell(0, Cell::qty));
    EXPECT_EQ(grid->textCell(0, Cell::qty)->selectedText(), QStringLiteral("1"));
    // The selected "1" is replaced by the first key, so the cell reads "2" and not "12".
    type(QStringLiteral("2x"));
    EXPECT_EQ(grid->textCell(0, Cell::qty)->text(), QStringLiteral("2")); // a letter is dropped
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), grid->textCell(0, Cell::price));
    // Selecting the text makes 50 replace the product's own price instead of being added to it.
    grid->textCell(0, Cell::price)->selectAll();
    type(QStringLiteral("50"));
    press(Qt::Key_Return);
    ASSERT_EQ(focused(), grid->textCell(0, Cell::disc));
    type(QStringLiteral("10"));
    // 2 x 50 = 100, less 10 % gives 90.
    EXPECT_EQ(grid->amountLabel(0)->text(), QStringLiteral("90.00"));
    press(Qt::Key_Return);
    // Enter in the last cell of the row leads to the blank row that followed when the product was
    // chosen.
    ASSERT_EQ(view->state().lines.size(), 2u);
    EXPECT_EQ(focused(), grid->textCell(1, Cell::product));

    view->discountField()->setFocus();
    view->discountField()->selectAll();
    // The keys arrive one by one: the minus is dropped and the 5 is then accepted, which leaves
    // "5". The total becomes 90 - 5 = 85.
    type(QStringLiteral("-5"));
    EXPECT_EQ(view->discountField()->text(), QStringLiteral("5"));
    EXPECT_EQ(view->subtotalValue()->text(), QStringLiteral("AFN90.00"));
    EXPECT_EQ(view->totalValue()->text(), QStringLiteral("AFN85.00"));

    QTest::mouseClick(view->createButton(), Qt::LeftButton);
    settle();
    const auto rows = db().estimates().select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].total, 85.0);
    EXPECT_EQ(rows[0].customerName, QStringLiteral("Walk-in"));
    // The saved id is handed back last, after the preview has closed.
    EXPECT_EQ(m_events, (QStringList{QStringLiteral("push"), QStringLiteral("preview"), QStringLiteral("preview-closed"),
                                     QStringLiteral("saved ") + rows[0].id}));
}

TEST_F(EstimateScreenTest, NarrowWindowsScrollTheGridAndStackTheHeader)
{
    const auto wide = open(1300);
    EXPECT_FALSE(wide->lineGrid()->scrollArea()->horizontalScrollBar()->isVisible());
    // Both positions are measured from the top of their own header, so they can be compared
    // between two windows.
    const int oneRowTop = wide->header()->findChild<QWidget*>(QStringLiteral("estimateNotesField"))->mapTo(wide->header(), QPoint()).y();

    const auto narrow = open(700);
    EXPECT_TRUE(narrow->lineGrid()->scrollArea()->horizontalScrollBar()->isVisible());
    const int stackedTop = narrow->header()->findChild<QWidget*>(QStringLiteral("estimateNotesField"))->mapTo(narrow->header(), QPoint()).y();
    EXPECT_GT(stackedTop, oneRowTop); // the notes stand alone under three rows of two
}

// The estimate's product column gives way down to 160 px, so its grid (664 px of fixed columns)
// scrolls only below 824; the sale and purchase grids keep their 200.
TEST_F(EstimateScreenTest, TheEstimateGridScrollsOnlyBelow824)
{
    struct Case {
        int offered;
        int least;
        EntryTableLayout expected;
    };
    const int fixed = EstimateCreateViewState::kFixedColsWidth;
    // The widths in the table below are written out for 664 px of fixed columns, so another value
    // must stop the test here.
    ASSERT_EQ(fixed, 664);
    // The product column gets what the fixed columns leave, but not less than the least width, and
    // the grid scrolls when the offer is below the sum of both. With 823 offered, 823 - 664 = 159
    // is under 160, so the table stays at 824 and scrolls.
    const Case cases[] = {
        {864, 160, {864, 200, false}},
        {824, 160, {824, 160, false}},
        {823, 160, {824, 160, true}},
        {824, kEntryLeastProductWidth, {864, 200, true}}, // the sale and purchase grids as before
        {864, kEntryLeastProductWidth, {864, 200, false}},
    };
    for (const Case& c : cases) {
        const EntryTableLayout got = entryTableLayout(c.offered, fixed, c.least);
        EXPECT_EQ(got.width, c.expected.width) << c.offered << " " << c.least;
        EXPECT_EQ(got.productWidth, c.expected.productWidth) << c.offered << " " << c.least;
        EXPECT_EQ(got.scrolls, c.expected.scrolls) << c.offered << " " << c.least;
    }
    EXPECT_EQ(entryTableLayout(830, 630).productWidth, 200); // the default stays 200

    // The grid takes the editor's width less its margins: open the editor so the grid stands at
    // 824 and at 823 pixels.
    const int margins = open(1300)->width() - open(1300)->lineGrid()->width();
    for (const auto& [gridWidth, product, scrolls] : {std::tuple{824, 160, false}, std::tuple{823, 160, true}, std::tuple{900, 236, false}}) {
        const auto view = open(gridWidth + margins);
        EstimateLineGrid* grid = view->lineGrid();
        ASSERT_EQ(grid->width(), gridWidth);
        const QLabel* head = grid->findChild<QLabel*>(QStringLiteral("productHeader"));
        ASSERT_NE(head, nullptr);
        // The header's maximum width stands for the column: 824 - 664 = 160 and 900 - 664 = 236,
        // while 823 stays at the least of 160.
        EXPECT_EQ(head->maximumWidth(), product) << gridWidth;
        const QWidget* table = grid->scrollArea()->widget();
        ASSERT_NE(table, nullptr);
        // The table fills a wider grid but does not shrink below 824, which is what gives the
        // scroll bar something to scroll.
        EXPECT_EQ(table->width(), std::max(gridWidth, 824)) << gridWidth;
        EXPECT_EQ(grid->scrollArea()->horizontalScrollBar()->isVisible(), scrolls) << gridWidth;
    }
}

TEST_F(EstimateScreenTest, ValidityDateClearsAndTheTypeRenamesTheParty)
{
    const auto view = open();
    EXPECT_FALSE(view->validUntilClear()->isVisible());
    view->state().validUntil = QDateTime(QDate(2026, 3, 31), QTime(0, 0));
    view->refresh();
    ASSERT_TRUE(view->validUntilClear()->isVisible());
    QTest::mouseClick(view->validUntilClear(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->state().validUntil);
    EXPECT_FALSE(view->validUntilClear()->isVisible());

    auto* purchase = view->findChild<QPushButton*>(QStringLiteral("purchaseTypeButton"));
    auto* partyMode = view->findChild<QPushButton*>(QStringLiteral("partyModeButton"));
    QTest::mouseClick(purchase, Qt::LeftButton);
    settle();
    EXPECT_EQ(partyMode->text(), QStringLiteral("Vendor"));
    // Choosing the purchase type renames the button but leaves the walk-in mode on; this click is
    // what switches to a stored party and brings up the picker.
    QTest::mouseClick(partyMode, Qt::LeftButton);
    settle();
    EXPECT_FALSE(view->state().walkIn);
    EXPECT_TRUE(view->partyPicker()->isVisible());
    EXPECT_EQ(view->partyPicker()->placeholderText(), QStringLiteral("Select Vendor"));
}

} // namespace

} // namespace estimate_screen_test
