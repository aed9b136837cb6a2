/*
 * Drives the till's window with key presses, clicks and camera frames, and checks the cart, the
 * focus, the product grid and the stored sales. Most tests open the screen, scan a code into the
 * focused search field and wait for the focus to return before the next input, since a scanner
 * types wherever the focus is. Time comes from the fixture's clock, so the window in which a
 * repeated code is dropped is crossed by advance() and not by waiting. The last test uses a
 * product panel alone to check loading on a pool thread.
 */
#include "barcode_pictures.h"
#include "base/localization/translate.h"
#include "features/pos/barcode_scan_sheet.h"
#include "features/pos/barcode_scanner.h"
#include "features/pos/cart_panel.h"
#include "features/pos/pos_controls.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_grid.h"
#include "features/pos/product_panel.h"
#include "pos_fixture.h"
#include "support/wait.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The till on screen over the business, driven by keys and presses.
class PosScreenTest : public PosTest {
protected:
    void SetUp() override
    {
        PosTest::SetUp();
        // Names and stock are chosen for the tests below: sorted by name, the rows are Cola, Gone,
        // Tea, Twin A and Twin B. Gone has no stock, and the twins share a barcode, so scanning it
        // forces a choice.
        product({.id = QStringLiteral("cola"),
                 .name = QStringLiteral("Cola"),
                 .barcode = QStringLiteral("4006381333931"),
                 .price = 12.0,
                 .quantity = 40});
        product({.id = QStringLiteral("tea"),
                 .name = QStringLiteral("Tea"),
                 .barcode = QStringLiteral("96385074"),
                 .price = 30.0,
                 .quantity = 10});
        product(
            {.id = QStringLiteral("gone"), .name = QStringLiteral("Gone"), .barcode = QStringLiteral("11112222"), .quantity = 0});
        product({.id = QStringLiteral("twin-a"), .name = QStringLiteral("Twin A"), .barcode = QStringLiteral("77778888")});
        product({.id = QStringLiteral("twin-b"), .name = QStringLiteral("Twin B"), .barcode = QStringLiteral("77778888")});
        // Stock the till can sell from.
        receive(QStringLiteral("tea"), QStringLiteral("w1"), 10, 20, 1);
    }

    std::unique_ptr<PosScreen> open(int width = 1200, int height = 800)
    {
        auto screen = std::make_unique<PosScreen>(env());
        screen->resize(width, height);
        screen->show();
        screen->activateWindow();
        // Key events go to the focused widget, so the window must be active and the search field
        // focused before a test types. These checks are not fatal because the function returns a
        // value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        EXPECT_TRUE(processEventsUntil([&] { return search(*screen)->hasFocus(); }));
        return screen;
    }

    static QLineEdit* search(PosScreen& screen) { return screen.productPanel()->searchField(); }

    static double qtyOf(PosScreen& screen, const QString& productId)
    {
        // A product that is not in the cart counts as 0, so a test can compare without first
        // looking for a line.
        const CartTab& cart = screen.state().activeCart();
        const int index = cart.indexOfProduct(productId);
        return index < 0 ? 0.0 : cart.lines[static_cast<size_t>(index)].qty;
    }

    // Types like a keyboard-wedge scanner: the characters, then the closing key.
    static void scan(PosScreen& screen, const QString& code, Qt::Key closing = Qt::Key_Return)
    {
        // Takes the focused widget instead of the search field itself, so a till that lost the
        // focus fails here, as a real scanner's input would go astray.
        QWidget* target = QApplication::focusWidget();
        ASSERT_EQ(target, search(screen));
        QTest::keyClicks(target, code);
        QTest::keyClick(target, closing);
        QApplication::processEvents();
    }

    // The focus may come back only after queued events have run, so this waits for it instead of
    // looking once.
    static bool focusBack(PosScreen& screen)
    {
        return processEventsUntil([&] { return search(screen)->hasFocus(); });
    }
};

TEST_F(PosScreenTest, AScannedCodeAddsOneUnitAndTheRepeatWindowDropsTheEcho)
{
    auto screen = open();
    scan(*screen, QStringLiteral("4006381333931"));
    EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("cola")), 1.0);
    EXPECT_TRUE(search(*screen)->text().isEmpty()) << "the field is emptied for the next scan";
    EXPECT_TRUE(focusBack(*screen));

    struct Step {
        // Counted from the step before, not from the start of the case.
        qint64 afterMs;
        const char* code;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double cola;
        double tea;
    };
    // At 0 and 300 ms the second scan of the same code is dropped, leaving 1; at 0 and 500 ms both
    // count, giving 2. The window applies to a repeat of the same code, so another one 100 ms
    // later is accepted.
    const Case cases[] = {
        {"the same code 300 ms later counts once", {{0, "4006381333931"}, {300, "4006381333931"}}, 1, 0},
        {"500 ms later counts twice", {{0, "4006381333931"}, {500, "4006381333931"}}, 2, 0},
        {"two codes 100 ms apart both count", {{0, "4006381333931"}, {100, "96385074"}}, 1, 1},
    };
    for (const Case& c : cases) {
        // An emptied cart and ten seconds on the clock keep the last scan of one case from
        // affecting the next.
        screen->state().activeCart().lines.clear();
        advance(10000);
        for (const Step& step : c.steps) {
            advance(step.afterMs);
            scan(*screen, QString::fromLatin1(step.code));
            EXPECT_TRUE(focusBack(*screen)) << c.name;
        }
        EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("cola")), c.cola) << c.name;
        EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("tea")), c.tea) << c.name;
    }
}

TEST_F(PosScreenTest, CtrlSCompletesOnlyACartWithLinesAndNoSaleRunning)
{
    auto screen = open();
    // No stored shortcuts are passed in, so Ctrl+S is tested with the bindings that
    // resolveShortcuts() gives by itself.
    screen->shortcuts()->setBindings(resolveShortcuts(std::nullopt));
    const auto press = [&] {
        // The key goes to the focused widget, normally the search field, so the shortcut must work
        // while the cashier is ready to scan.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    };
    press();
    EXPECT_TRUE(db().salesInvoices().select().empty()) << "an empty cart";
    scan(*screen, QStringLiteral("96385074"));
    ASSERT_TRUE(focusBack(*screen));
    // Stands in for a checkout under way. The flag is set directly on the state, so redraw() is
    // needed before the button shows it.
    screen->state().busy = true;
    screen->redraw();
    press();
    EXPECT_TRUE(db().salesInvoices().select().empty()) << "while a sale runs";
    EXPECT_FALSE(screen->findChild<QPushButton*>(QStringLiteral("completeSale"))->isEnabled());
    screen->state().busy = false;
    screen->redraw();
    press();
    // One sale after three presses: the first two, with an empty cart and while busy, left nothing
    // behind. Its total is one tea at 30.
    ASSERT_EQ(db().salesInvoices().select().size(), 1u);
    EXPECT_DOUBLE_EQ(db().salesInvoices().select().front().total, 30.0);
    EXPECT_TRUE(screen->state().activeCart().lines.empty());
    EXPECT_TRUE(noteTitles().contains(kv::t(QStringLiteral("saleCompleted"))));
    EXPECT_EQ(m_events.filter(QStringLiteral("push")).size(), 1);
}

TEST_F(PosScreenTest, TabSubmitsACodeAndOtherwiseMovesOn)
{
    auto screen = open();
    // Some scanners end a code with Tab; eight digits are accepted as a code, so the key submits
    // it and does not move the focus.
    scan(*screen, QStringLiteral("96385074"), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("tea")), 1.0);
    EXPECT_TRUE(focusBack(*screen)) << "a submitted code keeps the field";

    // Something after the field takes the focus when Tab is not a submission.
    auto* next = new QPushButton(QStringLiteral("next"), screen->productPanel());
    next->setFocusPolicy(Qt::StrongFocus);
    next->show();
    QWidget::setTabOrder(search(*screen), next);
    // Keeps the earlier scan out of the way, so only the form of the text decides what Tab does.
    advance(1000);
    QTest::keyClicks(search(*screen), QStringLiteral("12345"));
    QTest::keyClick(search(*screen), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(search(*screen)->hasFocus()) << "12345 is not code-like: Tab moves on";
    EXPECT_EQ(search(*screen)->text(), QStringLiteral("12345"));
    // The one line is the tea from the first scan; 12345 added nothing.
    EXPECT_EQ(screen->state().activeCart().lines.size(), 1u);
}

TEST_F(PosScreenTest, NotFoundEmptiesTheFieldAndTheChoiceHandsTheFocusBack)
{
    auto screen = open();
    // No product has this code, so the till reports it and clears the text, which would otherwise
    // run into the next scan.
    scan(*screen, QStringLiteral("55555555"));
    EXPECT_TRUE(screen->state().activeCart().lines.empty());
    EXPECT_TRUE(search(*screen)->text().isEmpty());
    EXPECT_EQ(noteTitles(), QStringList{kv::t(QStringLiteral("productNotFound"))});
    EXPECT_TRUE(focusBack(*screen));

    // The dialog takes the focus while it is open; afterwards the field has it again.
    m_duringChoice = [&] { screen->floatingCartButton()->setFocus(); };
    // Picks the last of the two, so the cart check shows that the answer is used and not simply
    // the first match.
    m_chooseAnswer = [](const QList<Product>& candidates) { return std::optional<Product>(candidates.last()); };
    advance(1000);
    scan(*screen, QStringLiteral("77778888"));
    EXPECT_EQ(m_events.filter(QStringLiteral("choose")), QStringList{"choose 77778888 twin-a,twin-b"});
    EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("twin-b")), 1.0);
    EXPECT_TRUE(focusBack(*screen));

    // A dismissed choice leaves the text as the grid's filter.
    m_chooseAnswer = {};
    // The same code is scanned again, so without this step the repeat window would drop it and no
    // choice would be asked for.
    advance(1000);
    scan(*screen, QStringLiteral("77778888"));
    EXPECT_EQ(search(*screen)->text(), QStringLiteral("77778888"));
    EXPECT_TRUE(focusBack(*screen));
}

TEST_F(PosScreenTest, EscapeClosesTheCartOverTheProductsOfANarrowTill)
{
    // At 800 pixels the cart lies over the products; at 1000, further down, both stand side by
    // side.
    auto screen = open(800, 700);
    EXPECT_FALSE(screen->sideBySide());
    EXPECT_TRUE(screen->floatingCartButton()->isVisible());
    EXPECT_TRUE(screen->floatingCartButton()->text().isEmpty()) << "an empty cart shows only the icon";
    scan(*screen, QStringLiteral("96385074"));
    EXPECT_TRUE(screen->state().cartOpen) << "a new line opens the cart";
    EXPECT_TRUE(screen->cartSide()->isVisible());
    EXPECT_TRUE(screen->backdrop()->isVisible());
    // The overlay takes 85 percent of the window: 680 of 800 pixels.
    EXPECT_EQ(screen->cartSide()->width(), static_cast<int>(800 * 0.85));
    ASSERT_TRUE(focusBack(*screen));
    // Escape is sent to the search field, which keeps the focus while the cart is open, so closing
    // must not depend on the focus being in the cart.
    QTest::keyClick(search(*screen), Qt::Key_Escape);
    EXPECT_FALSE(screen->state().cartOpen);
    EXPECT_FALSE(screen->cartSide()->isVisible());
    EXPECT_TRUE(screen->floatingCartButton()->isVisible());
    // One tea at 30; count and total appear on the button only once the cart has lines.
    EXPECT_EQ(screen->floatingCartButton()->text(), QStringLiteral("1 · Af 30.00"));

    // The backdrop closes it too; a wide till shows both panels whatever the flag.
    QTest::mouseClick(screen->floatingCartButton(), Qt::LeftButton);
    EXPECT_TRUE(screen->cartSide()->isVisible());
    QTest::mouseClick(screen->backdrop(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(screen->state().cartOpen);
    screen->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_TRUE(screen->sideBySide());
    // The open flag is still false here from the click on the backdrop.
    EXPECT_TRUE(screen->cartSide()->isVisible());
    EXPECT_EQ(screen->cartSide()->width(), PosScreenState::kCartPanelWidth);
    EXPECT_FALSE(screen->floatingCartButton()->isVisible());
}

TEST_F(PosScreenTest, ASaleRedrawsOnlyTheSoldProductsCard)
{
    auto screen = open();
    ProductGridModel* model = screen->productPanel()->grid()->model();
    ASSERT_EQ(model->rowCount(), 5);
    // The row is fixed by name order, and the checks below rely on tea being row 2.
    ASSERT_EQ(model->productAt(2).id, QStringLiteral("tea"));
    const double before = model->productAt(2).quantity;
    // A reset would mean that the whole list was delivered again; a data change names the rows it
    // touches.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    screen->state().addProduct(*db().products().findByKey(QStringLiteral("tea")));
    changes.clear(); // the in-cart badges
    ASSERT_EQ(screen->state().completeSale(), PosScreenState::Checkout::completed);

    const double after = db().products().findByKey(QStringLiteral("tea"))->quantity;
    ASSERT_LT(after, before) << "the sale took stock";
    // The grid learns of the new stock through the live list, so it can arrive after the sale has
    // returned.
    EXPECT_TRUE(processEventsUntil([&] { return model->productAt(2).quantity == after; }));
    EXPECT_EQ(resets.count(), 0) << "the list is patched, not delivered again";
    // The emptied cart redraws every badge at once; the patch names single cards.
    QList<int> patchedRows;
    // A change from one index to the same index is a single card; wider ranges come from the
    // badges and are skipped.
    for (const QList<QVariant>& signal : changes) {
        const QModelIndex from = signal.at(0).value<QModelIndex>();
        if (from == signal.at(1).value<QModelIndex>())
            patchedRows << from.row();
    }
    // Needed because the check for row 2 would also hold for an empty list.
    EXPECT_FALSE(patchedRows.isEmpty());
    EXPECT_TRUE(std::all_of(patchedRows.begin(), patchedRows.end(), [](int row) { return row == 2; })) << patchedRows.size();
}

TEST_F(PosScreenTest, CardsFillTheWidthAndAnOutOfStockCardIgnoresTaps)
{
    // Adding the cart's width leaves the product panel exactly 760 pixels, on which the tile sizes
    // below depend.
    auto screen = open(760 + PosScreenState::kCartPanelWidth, 800);
    ProductPanel* panel = screen->productPanel();
    ProductGridView* grid = panel->grid();
    ASSERT_EQ(panel->width(), 760);
    EXPECT_EQ(grid->viewport()->width(), 760) << "no scroll bar for five products";
    EXPECT_EQ(grid->columns(), 4);
    // Four tiles of 178 take 712 of the 760 pixels, leaving 48 for gaps and edges.
    EXPECT_DOUBLE_EQ(grid->tileWidth(), 178.0);
    EXPECT_NEAR(grid->tileHeight(), 210.9, 0.05);
    ASSERT_EQ(grid->model()->rowCount(), 5);
    // Painting happens at once here, so the tile count read next belongs to this state.
    grid->viewport()->repaint();
    EXPECT_EQ(grid->paintedTiles(), 5);

    // Rows by name: Cola, Gone, Tea, Twin A, Twin B.
    const auto tap = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->tileRect(row).center().toPoint());
        QApplication::processEvents();
    };
    ASSERT_EQ(grid->model()->productAt(1).id, QStringLiteral("gone"));
    EXPECT_FALSE(grid->model()->flags(grid->model()->index(1)) & Qt::ItemIsEnabled);
    tap(1);
    EXPECT_TRUE(screen->state().activeCart().lines.empty()) << "out of stock: deaf to taps";
    EXPECT_EQ(grid->model()->stockText(1), kv::t(QStringLiteral("outOfStock")));

    tap(0);
    // The clock has not moved between the two taps and both count: the repeat window is for
    // scanned codes, not for taps.
    tap(0);
    EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("cola")), 2.0);
    EXPECT_EQ(grid->model()->priceText(0), QStringLiteral("Af12.00"));
    // A fractional quantity, as a weighed product has; badge and header pill both drop the
    // fraction, so 2.7 shows as 2 and not 3.
    screen->state().activeCart().lines.front().qty = 2.7;
    screen->redraw();
    EXPECT_EQ(grid->model()->inCartQtyAt(0), 2) << "the badge of 2.7";
    EXPECT_EQ(screen->header()->pill()->text(),
              kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QStringLiteral("2")}}));
    EXPECT_TRUE(focusBack(*screen)) << "a tap leaves the focus where it was";

    // A long list costs only the tiles in view.
    db().transaction([&] {
        // The numbers in the ids are padded to three digits, from bulk-000 to bulk-299; together
        // with the five products of SetUp the list must reach 305.
        for (int i = 0; i < 300; ++i)
            product({.id = QStringLiteral("bulk-%1").arg(i, 3, 10, QLatin1Char('0')), .name = QStringLiteral("Bulk %1").arg(i)});
    });
    ASSERT_TRUE(processEventsUntil([&] { return grid->model()->rowCount() == 305; })) << "the live list follows";
    grid->viewport()->repaint();
    // An upper bound for the lines that can be in view: the whole ones that fit, plus two for
    // lines cut off at the edges. A view 650 pixels high would give 650 / 218.9, cut to 2, plus 2,
    // so at most 16 tiles of 305.
    const int shownLines = static_cast<int>(grid->viewport()->height() / (grid->tileHeight() + 8)) + 2;
    // Without this, a grid that painted nothing would pass the upper bound too.
    EXPECT_GT(grid->paintedTiles(), 0);
    EXPECT_LE(grid->paintedTiles(), 4 * shownLines);
}

TEST_F(PosScreenTest, TheHeaderPillAppearsWithTheFirstItem)
{
    auto screen = open();
    EXPECT_FALSE(screen->header()->pill()->isVisible());
    scan(*screen, QStringLiteral("96385074"));
    EXPECT_TRUE(screen->header()->pill()->isVisible());
    EXPECT_EQ(screen->header()->pill()->text(),
              kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QStringLiteral("1")}}));
    QTest::mouseClick(screen->header()->backButton(), Qt::LeftButton);
    EXPECT_EQ(m_events.filter(QStringLiteral("back")), QStringList{"back"});

    // The small controls call their action whether selected or not; a long label is cut.
    int taps = 0;
    ToggleBtn toggle(QStringLiteral("Walk-in"), true, [&] { ++taps; });
    toggle.click();
    PayBtn pay(QStringLiteral("A very long payment method name indeed"), QIcon(), true, QColor(0xFF3B82F6), [&] { ++taps; });
    // Far too narrow for the label, so it must end in the ellipsis character.
    pay.resize(80, 56);
    QTest::mouseClick(&pay, Qt::LeftButton);
    // Both controls were created as selected, and each still called its action once.
    EXPECT_EQ(taps, 2);
    EXPECT_TRUE(pay.shownLabel().endsWith(QChar(0x2026))) << pay.shownLabel().toStdString();
}

TEST_F(PosScreenTest, QuickAddPutsTheNewProductIntoTheCart)
{
    auto screen = open();
    // The spaces around the name and its capitals show which form is used where: the message
    // quotes the filter in lower case with its spaces, while the offer and the dialog get the
    // trimmed name as typed.
    QTest::keyClicks(search(*screen), QStringLiteral("  Fresh Bread "));
    ProductPanel* panel = screen->productPanel();
    EXPECT_TRUE(panel->emptyState()->isVisible());
    EXPECT_EQ(panel->emptyText()->text(),
              kv::t(QStringLiteral("noProductsMatching"), {{QStringLiteral("query"), QStringLiteral("  fresh bread ")}}));
    ASSERT_TRUE(panel->addAsNewButton()->isVisible());
    EXPECT_TRUE(panel->addAsNewButton()->text().contains(QStringLiteral("Fresh Bread")))
        << panel->addAsNewButton()->text().toStdString();
    // Plays the dialog's part: the product is stored first and then returned as the answer, as if
    // the cashier had saved it.
    m_newProduct = product({.id = QStringLiteral("bread"), .name = QStringLiteral("Fresh Bread")});
    QTest::mouseClick(panel->addAsNewButton(), Qt::LeftButton);
    EXPECT_EQ(m_events.filter(QStringLiteral("quick-add")), QStringList{"quick-add Fresh Bread"});
    EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("bread")), 1.0);
    EXPECT_TRUE(search(*screen)->text().isEmpty());
}

TEST_F(PosScreenTest, ACameraDetectionIsSubmittedOncePerOpening)
{
    auto screen = open();
    BarcodeScanButton* button = screen->productPanel()->scanButton();
    for (int opening = 1; opening <= 2; ++opening) {
        // Both openings see the same code, so the clock has to leave the repeat window or the
        // second one would be dropped.
        advance(1000);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_NE(button->sheet(), nullptr);
        TillCodeScanner* scanner = button->sheet()->scanner();
        // Twelve digits go in; the thirteenth, the check digit, works out as 1, which gives Cola's
        // code 4006381333931.
        const QImage frame = ean13Picture(QStringLiteral("400638133393"));
        scanner->submitFrame(QImage(64, 64, QImage::Format_RGB32)); // a frame without a code
        // A frame without a code adds nothing: still 0 at the first opening and 1 at the second.
        EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("cola")), opening - 1.0);
        scanner->submitFrame(frame);
        // The camera keeps delivering the same picture until the sheet has closed, so a second
        // detection must not add another unit.
        scanner->submitFrame(frame);
        EXPECT_DOUBLE_EQ(qtyOf(*screen, QStringLiteral("cola")), static_cast<double>(opening)) << opening;
        // The sheet may be hidden or already deleted, and either counts as closed.
        EXPECT_TRUE(processEventsUntil([&] { return !button->sheet() || !button->sheet()->isVisible(); }))
            << "the sheet closes itself";
        EXPECT_TRUE(focusBack(*screen));
    }
}

} // namespace

namespace {

// Builds the products in memory without a database; five padded digits make the order by name the
// same as the order by number.
QList<Product> bigCatalogue(int size)
{
    QList<Product> products;
    for (int n = 0; n < size; ++n) {
        Product p;
        p.id = QStringLiteral("b%1").arg(n, 5, 10, QLatin1Char('0'));
        p.nameEn = QStringLiteral("Bulk %1").arg(n, 5, 10, QLatin1Char('0'));
        p.quantity = 1;
        products.append(p);
    }
    return products;
}

// A big catalogue is made on a pool thread: the panel shows its loading state, then the grid;
// a panel closed while one is being made is left alone by it.
TEST(ProductPanelBackground, ABigCatalogueLoadsAwayAndAClosedPanelIsLeftAlone)
{
    // Ten above the size from which the panel prepares its lookup in the background.
    const int size = int(ProductPanelState::kBackgroundLookupFrom) + 10;
    {
        ProductPanel panel(nullptr, {});
        panel.setProducts(bigCatalogue(size));
        // Checked before any events are processed, while the result cannot yet have been handed
        // over to the panel.
        EXPECT_FALSE(panel.state().loaded());
        // The panel itself is never shown, so isVisible() would be false in either state;
        // isVisibleTo() asks whether the grid would appear with the panel.
        EXPECT_FALSE(panel.grid()->isVisibleTo(&panel)) << "the loading state shows meanwhile";
        ASSERT_TRUE(processEventsUntil([&] { return panel.state().loaded(); }));
        EXPECT_EQ(panel.model()->rowCount(), size);
        EXPECT_TRUE(panel.grid()->isVisibleTo(&panel));
    }
    {
        auto panel = std::make_unique<ProductPanel>(nullptr, ProductPanel::Hooks{});
        panel->setProducts(bigCatalogue(size));
        // Destroys the panel while its catalogue may still be in the making.
        panel.reset();
        // The order matters: the worker has to finish first, so that whatever it queued is
        // delivered by the event processing that follows.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents(); // a hand-over to the freed panel would crash here
    }
}

} // namespace
