/*
 * Drives the sale editor's line grid through a real, shown window, on top of the SaleEditorTest
 * fixture. A test prepares its stock and settings, calls open(), puts the focus in a cell with
 * startIn() and then sends keys through type() and press(). Those keys go to whichever widget
 * holds the focus at that moment, so a focus move made by the grid steers the next key, and
 * settle() has to run in between. Results are read back from the view's state, the drop-down's
 * shown list and the focused widget. Dialog calls show up in m_events.
 */
#include "base/localization/translate.h"
#include "features/sales/sale_create_screen.h"
#include "features/sales/sale_line_grid.h"
#include "sales_fixture.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"
#include "ui/widgets/line_picker_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace sale_grid_screen_test {

namespace {

using Kind = SaleCreateViewState::PickKind;

// The editor on screen, driven only by keys sent to whatever holds the focus.
class SaleGridScreenTest : public SaleEditorTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because db() is used right after it. The three ids are the
        // ones addBoxed() puts on its products, so a changed id here has to change there too.
        SaleEditorTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pack"), tenant, QStringLiteral("Pack")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    }

    // Builds an editor for a new sale, with no invoice passed in. Tests put their products and
    // stock in the database before calling this. The default of 1300 leaves more than the 1084
    // pixels the table needs with all columns shown, while a narrower width makes it scroll.
    std::unique_ptr<SaleCreateView> open(int width = 1300)
    {
        auto view = std::make_unique<SaleCreateView>(
            env(), std::nullopt, [] {}, [](const QString&) {});
        view->shortcuts()->setBindings(resolveShortcuts(std::nullopt));
        view->resize(width, 900);
        view->show();
        view->activateWindow();
        // QApplication::focusWidget() gives a widget only while a window of the application is
        // active, so without this wait press() and type() could find null. It is an EXPECT because
        // a fatal ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QApplication::processEvents();
        return view;
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
    // The second pass gives a turn to work that the first one queued, such as a focus move put off
    // until after the current event. Checking the focus without this could still see the former
    // cell.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Looks up the focus anew for each key, so a run of presses follows the grid from cell to
    // cell. A failed ASSERT leaves only this helper: the calling test goes on and fails at its own
    // checks.
    static void press(Qt::Key key)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key);
        settle();
    }
    // The target is looked up once for the whole text. If the focus moved halfway through, the
    // remaining characters would still go to the first widget, so a text meant for two cells needs
    // two calls.
    static void type(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
        settle();
    }
    // Jumps to a cell without walking there by Enter. The call selects no text itself, so a test
    // that wants to replace a cell's content calls selectAll() or clear() before typing.
    static void startIn(QWidget* cell)
    {
        cell->setFocus(Qt::OtherFocusReason);
        settle();
    }
    // Reads the titles from the list's data and not from painted pixels. It does not check that
    // the list is on screen, which is what dropDownOpen() is for.
    static QStringList dropDownRows(SaleCreateView& view)
    {
        QStringList rows;
        for (const PickerRow& row : view.lineGrid()->dropDown()->shownList().rows)
            rows << row.title;
        return rows;
    }
    static bool dropDownOpen(SaleCreateView& view) { return view.lineGrid()->dropDown()->isShown(); }
    // Index into the shown rows, counted from 0, so with three rows the last one is 2.
    static int highlight(SaleCreateView& view) { return view.lineGrid()->dropDown()->shownList().highlight; }

    // Adds a product sold by piece, by pack of 6 or by box of 12. The price is for one piece: a
    // price of 2 makes a pack 12 and a box 24. The purchase price is half of it, which keeps a
    // positive selling price above the cost.
    QString addBoxed(const QString& id, const QString& name, double price)
    {
        auto row = ProductsCompanion::insert(id, tenant, name);
        row.sellingPrice = price;
        row.purchasePrice = price / 2;
        row.unitId = std::optional<QString>(QStringLiteral("u-pc"));
        row.unit2Id = std::optional<QString>(QStringLiteral("u-pack"));
        row.unit2Factor = 6;
        row.unit3Id = std::optional<QString>(QStringLiteral("u-box"));
        row.unit3Factor = 12;
        db().products().insert(row);
        return id;
    }
};

TEST_F(SaleGridScreenTest, OneLineEndToEndByEnter)
{
    // The same walk runs with the tax column hidden and then shown, as the column adds one more
    // stop for Enter. The setting is changed before open(), and each pass gets a fresh editor.
    for (const bool tax : {false, true}) {
        m_showTax.set(tax);
        auto view = open();
        startIn(view->productCell(0));
        type(QStringLiteral("product p2"));
        EXPECT_TRUE(dropDownOpen(*view));
        EXPECT_EQ(dropDownRows(*view), QStringList{QStringLiteral("Product p2")});
        press(Qt::Key_Return);
        ASSERT_TRUE(view->state().lines[0].product);
        EXPECT_FALSE(dropDownOpen(*view));
        EXPECT_EQ(focused(), view->qtyCell(0)) << "one warehouse and one unit: straight to the quantity";
        // The preset 1 has to be selected, so that the 4 typed next replaces it. With only a
        // cursor in the cell the text would become 14 or 41.
        EXPECT_EQ(view->qtyCell(0)->selectedText(), "1");
        type(QStringLiteral("4"));
        EXPECT_EQ(view->state().lines[0].qtyText, "4");
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), view->priceCell(0));
        press(Qt::Key_Return);
        EXPECT_EQ(focused(), view->discCell(0));
        press(Qt::Key_Return);
        if (tax) {
            EXPECT_EQ(focused(), view->taxCell(0));
            press(Qt::Key_Return);
        }
        EXPECT_EQ(focused(), view->productCell(1)) << (tax ? "tax" : "discount") << ", Enter: the next row";
        // 4 pieces at 50 make 200. The discount and tax cells are passed through without typing,
        // so both passes end with the same amount.
        EXPECT_EQ(view->lineGrid()->amountLabel(0)->text(), "200.00");
    }
}

TEST_F(SaleGridScreenTest, APriceTypedBelowCostShowsTheNoticeUnderTheGridAndRaisingItClearsIt)
{
    // The product has no unit and no stock, so the cost the notice compares with is its purchase
    // price of 50.
    auto tea = ProductsCompanion::insert(QStringLiteral("tea"), tenant, QStringLiteral("Tea chest"));
    tea.sellingPrice = 100;
    tea.purchasePrice = 50;
    db().products().insert(tea);
    auto view = open();
    view->show();
    startIn(view->productCell(0));
    type(QStringLiteral("Tea chest"));
    press(Qt::Key_Return);
    ASSERT_TRUE(view->state().lines[0].product);
    startIn(view->priceCell(0));
    // The cell already holds the selling price. Without the selection the new digits would be
    // added to it and the price would not be 20.
    view->priceCell(0)->selectAll();
    type(QStringLiteral("20"));
    ASSERT_TRUE(view->belowCostNotice()->isVisible()) << "20 against a cost of 50";
    // Only the start and the end of the text are compared, because the currency symbol stands
    // between them.
    EXPECT_TRUE(view->belowCostNotice()->text().startsWith(QStringLiteral("Line 1: Below the cost of ")))
        << view->belowCostNotice()->text().toStdString();
    EXPECT_TRUE(view->belowCostNotice()->text().endsWith(QStringLiteral("50.00")));
    view->priceCell(0)->selectAll();
    // The price is judged while it is typed: after the 6 it is still below 50, and the 0 that
    // makes it 60 is what clears the notice.
    type(QStringLiteral("60"));
    EXPECT_FALSE(view->belowCostNotice()->isVisible()) << view->belowCostNotice()->text().toStdString();
}

TEST_F(SaleGridScreenTest, WarehouseThenUnitListsLeadToARepricedQuantity)
{
    // Stock in all three warehouses is what makes the warehouse a choice, since a product stocked
    // in one place only leaves nothing to pick. The two larger units then make the unit a second
    // choice. Batches are not switched on, so no lot list comes between the unit and the quantity.
    addWarehouse(QStringLiteral("w3"));
    addBoxed(QStringLiteral("bx"), QStringLiteral("Boxed tea"), 2);
    for (const char* w : {"w1", "w2", "w3"})
        receive(QStringLiteral("bx"), QString::fromLatin1(w), 100, 1, 1);
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("boxed"));
    // This is the Enter key of the number pad, a different key code from the Key_Return sent
    // elsewhere, and it has to pick the row just the same.
    press(Qt::Key_Enter);

    EXPECT_EQ(focused(), view->lineGrid()->pickerCell(0, Kind::warehouse));
    ASSERT_TRUE(dropDownOpen(*view));
    EXPECT_EQ(dropDownRows(*view),
              (QStringList{QStringLiteral("Store w1"), QStringLiteral("Store w2"), QStringLiteral("Store w3")}));
    EXPECT_EQ(highlight(*view), 0) << "opened on the line's own warehouse";
    // The line starts in its largest unit, so the piece price of 2 becomes 2 x 12 = 24.
    EXPECT_EQ(view->state().lines[0].priceText, "24") << "a box at 12 pieces";

    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view->lineGrid()->pickerCell(0, Kind::unit));
    ASSERT_TRUE(dropDownOpen(*view));
    // Units are listed from the largest to the smallest, so one press of Down leads from Box to
    // Pack.
    EXPECT_EQ(dropDownRows(*view), (QStringList{QStringLiteral("Box"), QStringLiteral("Pack"), QStringLiteral("Piece")}));
    EXPECT_EQ(highlight(*view), 0) << "on Box";
    press(Qt::Key_Down);
    EXPECT_EQ(highlight(*view), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(view->state().lines[0].unit->name, "Pack");
    // The new price is worked out from the piece price, 2 x 6 = 12, and replaces the 24 that was
    // there for a box.
    EXPECT_EQ(view->state().lines[0].priceText, "12") << "Pack re-prices the line";
    EXPECT_EQ(focused(), view->qtyCell(0));
}

TEST_F(SaleGridScreenTest, AnImeiProductOpensTheDialogThenTheQuantityWhateverItGave)
{
    auto phone = ProductsCompanion::insert(QStringLiteral("ph"), tenant, QStringLiteral("Phone X"));
    phone.sellingPrice = 300;
    phone.trackImei = true;
    db().products().insert(phone);
    ImeiService(db(), tenant)
        .addImeis({QStringLiteral("AAA111"), QStringLiteral("BBB222"), QStringLiteral("CCC333")}, QStringLiteral("ph"));
    // With batches on and two lots in stock, an ordinary product would stop at the batch list.
    // Having both settings on shows that picking IMEI numbers takes the place of that step.
    m_useImei = true;
    m_useBatch = true;
    receive(QStringLiteral("ph"), QStringLiteral("w1"), 1, 100, 1, QStringLiteral("L1"));
    receive(QStringLiteral("ph"), QStringLiteral("w1"), 1, 100, 2, QStringLiteral("L2"));

    struct Case {
        const char* name;
        bool answers;
        QString qty;
    };
    const Case cases[]
        = {{"two numbers chosen", true, QStringLiteral("2")}, {"the dialog cancelled", false, QStringLiteral("1")}};
    for (const Case& c : cases) {
        // The event list grows over the whole test, so it is emptied to compare one dialog call
        // per case. The offers are not emptied, which is why the newest one is read with back().
        m_events.clear();
        // Plays the user's part in the dialog: nullopt stands for cancelling, a list for the
        // numbers chosen. The captured case is an element of the array above, which outlives both
        // editors.
        m_imeiAnswer = [&c](const QList<ProductImei>& offered) -> std::optional<QList<ProductImei>> {
            if (!c.answers)
                return std::nullopt;
            return offered.mid(0, 2);
        };
        auto view = open();
        startIn(view->productCell(0));
        type(QStringLiteral("phone"));
        press(Qt::Key_Return);
        EXPECT_EQ(m_events, QStringList{QStringLiteral("imei-dialog Phone X")}) << c.name;
        ASSERT_FALSE(m_imeiOffers.empty());
        // Neither case saves a sale, so the second editor is offered all three numbers again.
        EXPECT_EQ(m_imeiOffers.back().size(), 3) << c.name;
        EXPECT_EQ(focused(), view->qtyCell(0)) << c.name << ": no batch list on the IMEI path";
        // Two chosen numbers set the quantity to 2. Cancelling still keeps the product on the
        // line, with the preset quantity of 1.
        EXPECT_EQ(view->state().lines[0].qtyText, c.qty) << c.name;
    }
}

TEST_F(SaleGridScreenTest, OneLotIsTakenByItselfAndThreeOpenInReceivedOrder)
{
    m_useBatch = true;
    addProduct(QStringLiteral("p9"), 3, 5);
    // The fifth argument sets when the lot came in. The lots are stored in the order 9, 1, 5, so a
    // list shown in the order of insertion would start with L9 and fail below.
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 1, 3, 9, QStringLiteral("L9"));
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 1, 3, 1, QStringLiteral("L1"));
    receive(QStringLiteral("p9"), QStringLiteral("w1"), 2, 3, 5, QStringLiteral("L5"));
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("product p1"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view->qtyCell(0)) << "p1's one lot is chosen without asking";
    EXPECT_EQ(view->state().lines[0].lotId, view->state().lines[0].lots[0].id);

    // Picking a product on the first line has added a new blank row, which is the one used here.
    startIn(view->productCell(1));
    type(QStringLiteral("product p9"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view->lineGrid()->pickerCell(1, Kind::batch));
    EXPECT_EQ(dropDownRows(*view),
              (QStringList{QStringLiteral("L1 · Qty: 1"), QStringLiteral("L5 · Qty: 2"), QStringLiteral("L9 · Qty: 1")}));
    // The list opens on its first row, L1, so a single Down reaches L5.
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(view->state().batchCellText(view->state().lines[1]), "L5");
    EXPECT_EQ(focused(), view->qtyCell(1));
}

TEST_F(SaleGridScreenTest, ArrowsWrapEscapeHidesAndEnterStillTakesTheHiddenHighlight)
{
    addProduct(QStringLiteral("p3"), 1, 2);
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("product"));
    // The third row comes from the product added above. The index checks below count on exactly
    // three rows.
    ASSERT_EQ(dropDownRows(*view).size(), 3);
    press(Qt::Key_Up);
    EXPECT_EQ(highlight(*view), 2) << "up from the first is the last";
    press(Qt::Key_Down);
    EXPECT_EQ(highlight(*view), 0) << "down from the last is the first";
    // Moves the highlight from 0 to 1 before the list is hidden. The Down sent after Escape moves
    // it on to 2 unseen, and Enter then takes p3.
    press(Qt::Key_Down);
    press(Qt::Key_Escape);
    EXPECT_FALSE(dropDownOpen(*view));
    EXPECT_EQ(focused(), view->productCell(0)) << "Escape leaves the focus in the cell";
    press(Qt::Key_Down);
    EXPECT_FALSE(dropDownOpen(*view)) << "the list stays closed";
    press(Qt::Key_Return);
    ASSERT_TRUE(view->state().lines[0].product);
    EXPECT_EQ(view->state().lines[0].product->id, "p3") << "the hidden highlight moved to the third";
}

TEST_F(SaleGridScreenTest, AKeyInAPickerCellAfterEscapeReopensItAtTheCurrentChoice)
{
    addWarehouse(QStringLiteral("w3"));
    addProduct(QStringLiteral("p5"), 1, 2);
    for (const char* w : {"w1", "w2", "w3"})
        receive(QStringLiteral("p5"), QString::fromLatin1(w), 5, 1, 1);
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("product p5"));
    press(Qt::Key_Return);
    // The list opens on w1, the line's own warehouse, so one Down stands on w2.
    press(Qt::Key_Down);
    press(Qt::Key_Return); // w2
    EXPECT_EQ(view->state().lines[0].warehouseId, "w2");
    // Coming back to the cell opens its list by focus alone, on the row of the warehouse already
    // chosen and not on the first.
    startIn(view->lineGrid()->pickerCell(0, Kind::warehouse));
    EXPECT_EQ(highlight(*view), 1);
    press(Qt::Key_Escape);
    EXPECT_FALSE(dropDownOpen(*view));
    // A picker cell differs here from the product cell, where Down after Escape leaves the list
    // closed. The key both opens the list and moves: from the current choice at 1 to 2.
    press(Qt::Key_Down);
    ASSERT_TRUE(dropDownOpen(*view));
    EXPECT_EQ(highlight(*view), 2) << "one below the current choice";
    press(Qt::Key_Down);
    EXPECT_EQ(highlight(*view), 0) << "and round to the first";
}

TEST_F(SaleGridScreenTest, TheMouseHighlightsAndPicksAndAPressElsewhereClosesTheList)
{
    addProduct(QStringLiteral("p3"), 1, 2);
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("product"));
    ASSERT_TRUE(dropDownOpen(*view));
    // The rows share one widget, so a row is addressed by its height within it: the middle of row
    // n lies at n x rowHeight + rowHeight / 2.
    auto* rows = view->lineGrid()->dropDown()->panel()->findChild<QWidget*>(QStringLiteral("pickerRows"));
    ASSERT_NE(rows, nullptr);
    const int rowHeight = view->lineGrid()->dropDown()->shownList().rowHeight;
    QTest::mouseMove(rows, QPoint(20, rowHeight * 2 + rowHeight / 2));
    settle();
    EXPECT_EQ(highlight(*view), 2);
    // The highlight stands on the third row while the click lands on the second. The row under the
    // mouse has to win, which gives p2.
    QTest::mouseClick(rows, Qt::LeftButton, {}, QPoint(20, rowHeight + rowHeight / 2));
    settle();
    ASSERT_TRUE(view->state().lines[0].product);
    EXPECT_EQ(view->state().lines[0].product->id, "p2");

    startIn(view->productCell(1));
    type(QStringLiteral("product"));
    ASSERT_TRUE(dropDownOpen(*view));
    // The title is outside both the cell and the list, so this press has to close the list without
    // picking a row.
    QTest::mouseClick(view->findChild<QWidget*>(QStringLiteral("saleTitle")), Qt::LeftButton);
    settle();
    EXPECT_FALSE(dropDownOpen(*view));
    EXPECT_FALSE(view->state().picker.line()) << "the press took the focus away and the tie closed the picker";
}

TEST_F(SaleGridScreenTest, AScannedBarcodeThenEnterTakesThatProduct)
{
    // The name shares no text with the digits, so a match can only come through the barcode.
    auto scanned = ProductsCompanion::insert(QStringLiteral("sc"), tenant, QStringLiteral("Biscuits"));
    scanned.barcode = std::optional<QString>(QStringLiteral("6291041500213"));
    scanned.sellingPrice = 35;
    db().products().insert(scanned);
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("6291041500213")); // a wedge scanner types like a keyboard
    press(Qt::Key_Return);
    ASSERT_TRUE(view->state().lines[0].product);
    EXPECT_EQ(view->state().lines[0].product->id, "sc");
    // The cell now shows the product's name in place of the scanned digits.
    EXPECT_EQ(view->productCell(0)->text(), "Biscuits");
}

TEST_F(SaleGridScreenTest, EnterWithoutAMatchOffersQuickAddAndWithBlankTextDoesNothing)
{
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("   "));
    press(Qt::Key_Return);
    EXPECT_TRUE(m_events.isEmpty()) << "blank text: nothing";

    // The three blanks are still in the cell and would otherwise stand in front of the new word.
    view->productCell(0)->clear();
    type(QStringLiteral("saffron"));
    // With no match the list holds a single row, the offer to add the typed text as a product.
    EXPECT_EQ(dropDownRows(*view),
              QStringList{kv::t(QStringLiteral("addAsNewProduct"), {{QStringLiteral("name"), QStringLiteral("saffron")}})});
    Product made;
    made.id = QStringLiteral("new-1");
    made.tenantId = tenant;
    made.nameEn = QStringLiteral("Saffron");
    made.sellingPrice = 90;
    // This is the product the quick-add callback hands back. It is never written to the database
    // here, so the editor has to put it into its own product list, which the check on the last
    // product confirms.
    m_newProduct = made;
    press(Qt::Key_Return);
    EXPECT_EQ(m_events, QStringList{QStringLiteral("quick-add saffron")});
    ASSERT_TRUE(view->state().lines[0].product);
    EXPECT_EQ(view->state().lines[0].product->id, "new-1");
    EXPECT_EQ(view->state().products.last().id, "new-1");
    EXPECT_EQ(focused(), view->qtyCell(0));
}

TEST_F(SaleGridScreenTest, EnterInTheLastDiscountCellFocusesTheTrailingBlankRow)
{
    auto view = open();
    startIn(view->productCell(0));
    type(QStringLiteral("product p1"));
    press(Qt::Key_Return);
    startIn(view->productCell(1));
    type(QStringLiteral("product p2"));
    press(Qt::Key_Return);
    // Two filled lines and the blank row that follows them.
    ASSERT_EQ(view->state().lines.size(), 3u);
    // With the tax column hidden, the discount is the last cell of a row, so Enter has to leave
    // the row from here.
    startIn(view->discCell(1));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), view->productCell(2));
    EXPECT_FALSE(view->state().lines[2].product);
}

TEST_F(SaleGridScreenTest, RowNumbersServiceRowRemoveButtonsAndRemovingTheOnlyLine)
{
    auto view = open();
    SaleLineGrid* grid = view->lineGrid();
    EXPECT_FALSE(grid->removeButton(0)->isVisibleTo(view.get())) << "the trailing blank row cannot go";
    startIn(view->productCell(0));
    type(QStringLiteral("product p1"));
    press(Qt::Key_Return);
    startIn(view->productCell(1));
    type(QStringLiteral("product p2"));
    press(Qt::Key_Return);
    AdditionalServiceEntry service;
    service.description = QStringLiteral("Delivery");
    service.qty = 1;
    service.salePrice = 10;
    view->state().services.push_back(service);
    // The service was put straight into the state, behind the grid's back, so the grid has to be
    // told to build its rows again.
    view->rebuildLines();
    EXPECT_EQ(grid->numberLabel(0)->text(), "1");
    EXPECT_EQ(grid->numberLabel(1)->text(), "2");
    ASSERT_EQ(grid->serviceNumbers().size(), 1);
    // One numbering runs through the lines, then the services, then the blank row, which gives 1,
    // 2, 3 and 4. The blank row is still line index 2, although its number is 4.
    EXPECT_EQ(grid->serviceNumbers()[0]->text(), "3");
    EXPECT_EQ(grid->numberLabel(2)->text(), "4");
    EXPECT_TRUE(grid->removeButton(0)->isVisibleTo(view.get()));
    EXPECT_TRUE(grid->removeButton(1)->isVisibleTo(view.get()));
    EXPECT_FALSE(grid->removeButton(2)->isVisibleTo(view.get()));

    view->state().services.clear();
    // Removing p1 moves p2 up to index 0. The second click therefore looks up button 0 again and
    // removes p2, which leaves just the blank row with its button hidden.
    QTest::mouseClick(grid->removeButton(0), Qt::LeftButton);
    settle();
    ASSERT_EQ(view->state().lines.size(), 2u);
    EXPECT_EQ(view->state().lines[0].product->id, "p2");
    QTest::mouseClick(grid->removeButton(0), Qt::LeftButton);
    settle();
    ASSERT_EQ(view->state().lines.size(), 1u);
    EXPECT_FALSE(view->state().lines[0].product);
    EXPECT_EQ(grid->numberLabel(0)->text(), "1");
    EXPECT_FALSE(grid->removeButton(0)->isVisibleTo(view.get()));
}

TEST_F(SaleGridScreenTest, ANarrowPageScrollsTheTableSideways)
{
    m_useBatch = true;
    m_showTax.set(true);
    auto view = open(820);
    settle();
    SaleLineGrid* grid = view->lineGrid();
    // Guards the test's own set-up: had the grid 1084 pixels or more, there would be nothing to
    // scroll and the checks below would mean little.
    ASSERT_LT(grid->width(), 1084);
    EXPECT_EQ(grid->table()->width(), 1084) << "the fixed 884 and a product column of 200";
    EXPECT_EQ(view->productCell(0)->width(), 200);
    EXPECT_GT(grid->scrollArea()->horizontalScrollBar()->maximum(), 0);
}

} // namespace

} // namespace sale_grid_screen_test
