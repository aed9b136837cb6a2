// The purchase editor's grid: its pickers through the plain state, then the editor on screen
// driven only by keys sent to whatever holds the focus.
#include "base/localization/translate.h"
#include "code128_picture.h"
#include "features/purchases/purchase_create_view.h"
#include "features/purchases/purchase_line_grid.h"
#include "purchases_fixture.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"
#include "ui/widgets/line_picker_panel.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace purchase_grid_test {

namespace {

using Cell = PurchaseCreateViewState::Cell;
using Kind = PurchaseCreateViewState::PickKind;
using Key = PurchaseCreateViewState::Key;

// Holds the shared setup for two kinds of test. State tests build a PurchaseCreateViewState
// through editor(), plug in a FakeGrid and call its key handlers directly. Screen tests call
// open() and send real key events to the focused widget. Settings, rights and stored rows are put
// in place before the editor or view is built, and the recorded m_events, the line fields and the
// focus are checked afterwards.
class PurchaseGridTest : public PurchaseEditorTest {
protected:
    void SetUp() override
    {
        // The base setup has to run first, because the inserts below already use db().
        PurchaseEditorTest::SetUp();
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pc"), tenant, QStringLiteral("Piece")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-pack"), tenant, QStringLiteral("Pack")));
        db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    }

    // Stores the product through the fixture with its sale price at twice the cost, then
    // overwrites only the English name. A companion updates just the fields set on it, so the
    // prices stay.
    void named(const QString& id, const QString& name, double price = 10.0)
    {
        addProduct(id, price, price * 2);
        ProductsCompanion change;
        change.nameEn = name;
        db().products().update(change, QStringLiteral("\"id\" = ?"), {id});
    }
    // Any column name other than "sku" writes the barcode.
    void field(const QString& id, const QString& column, const QString& value)
    {
        ProductsCompanion change;
        if (column == QLatin1String("sku"))
            change.sku = std::optional<QString>(value);
        else
            change.barcode = std::optional<QString>(value);
        db().products().update(change, QStringLiteral("\"id\" = ?"), {id});
    }

    // The grid's hooks as a recorder: which cell took the focus, in order.
    struct FakeGrid {
        // Empty means that no cell holds the focus. The int is the line's id, not its row.
        std::optional<std::pair<int, Cell>> focused;
        QList<Cell> trail;
    };
    // The hooks keep a reference to the grid, so it must live as long as the state may call them.
    void attach(PurchaseCreateViewState& state, FakeGrid& grid)
    {
        // An empty optional never equals a pair, so this answers false while nothing is focused.
        state.grid.hasFocus = [&grid](int line, Cell cell) { return grid.focused == std::make_pair(line, cell); };
        state.grid.focus = [&grid](int line, Cell cell) {
            grid.focused = std::make_pair(line, cell);
            grid.trail << cell;
        };
        // Clears the focus whatever cell is named and leaves the trail alone, so the trail records
        // arrivals only.
        state.grid.unfocus = [&grid](int, Cell) { grid.focused.reset(); };
    }

    // Shows the whole editor and makes its window active, which the tests need because keys go to
    // the application's focus widget. The wait uses EXPECT, since a gtest ASSERT cannot be used in
    // a function that returns a value.
    std::unique_ptr<PurchaseCreateView> open(int width = 1400)
    {
        auto view = std::make_unique<PurchaseCreateView>(
            env(), std::nullopt, [] {}, [this](const QString& id) { m_events << QStringLiteral("saved ") + id; });
        view->shortcuts()->setBindings(resolveShortcuts(std::nullopt));
        view->resize(width, 900);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        settle();
        return view;
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // The second round gives events queued during the first a chance to arrive before a test reads
    // focus or text.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // The focus is looked up anew for each key, so a key follows wherever the previous one moved
    // it. A failed ASSERT leaves only this helper; the calling test goes on.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), key, modifiers);
        settle();
    }
    // Sends the text one character at a time, so a selected text is replaced by the first
    // character and an unselected one is added to.
    static void type(const QString& text)
    {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClicks(focused(), text);
        settle();
    }
};

// The search ignores case and outer blanks, and matches inside a name or an SKU: " app " finds
// Snapper by its middle and Gadget by APP-1, but not Banana.
TEST_F(PurchaseGridTest, TheProductSearchListsAtMostEightMatchesInNameOrder)
{
    named(QStringLiteral("a1"), QStringLiteral("Apple"));
    named(QStringLiteral("a2"), QStringLiteral("Pineapple"));
    named(QStringLiteral("a3"), QStringLiteral("Snapper"));
    named(QStringLiteral("a4"), QStringLiteral("Gadget"));
    field(QStringLiteral("a4"), QStringLiteral("sku"), QStringLiteral("APP-1"));
    named(QStringLiteral("a5"), QStringLiteral("Banana"));
    auto state = editor();
    QStringList names;
    for (const Product& p : state->resultsFor(QStringLiteral(" app ")))
        names << p.nameEn;
    EXPECT_EQ(
        names,
        (QStringList{QStringLiteral("Apple"), QStringLiteral("Gadget"), QStringLiteral("Pineapple"), QStringLiteral("Snapper")}));
    // A blank query lists nothing rather than every product.
    EXPECT_TRUE(state->resultsFor(QStringLiteral("   ")).isEmpty());

    // Five more matches make nine in all. The id is the name in lower case without blanks, as
    // "Applied Oil" gives "appliedoil".
    for (const char* extra : {"Appetizer", "Applied Oil", "Apply Kit", "Dapple", "Happy Mix"})
        named(QString::fromLatin1(extra).toLower().remove(QLatin1Char(' ')), QString::fromLatin1(extra));
    // A new editor is built so that its product list includes the rows just added.
    state = editor();
    const QList<Product> found = state->resultsFor(QStringLiteral("app"));
    ASSERT_EQ(found.size(), 8);
    EXPECT_EQ(found.first().nameEn, QStringLiteral("Appetizer"));
    EXPECT_EQ(found.last().nameEn, QStringLiteral("Pineapple"));
    // In name order Pineapple is eighth and Snapper ninth, so the limit must cut after sorting for
    // Snapper to be the one dropped.
    EXPECT_FALSE(std::any_of(found.begin(), found.end(), [](const Product& p) { return p.nameEn == QLatin1String("Snapper"); }));
}

TEST_F(PurchaseGridTest, AChoiceWalksThroughWarehouseAndUnitListsToTheQuantity)
{
    addWarehouse(QStringLiteral("w3"));
    named(QStringLiteral("box"), QStringLiteral("Boxed Tea"), 5.0);
    // The cost of 5 is for one piece, the base unit. A box holds 12 and a pack 6, so the line's
    // cost should read 60 for a box and 30 for a pack.
    ProductsCompanion units;
    units.unitId = std::optional<QString>(QStringLiteral("u-pc"));
    units.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
    units.unit2Factor = 12.0;
    units.unit3Id = std::optional<QString>(QStringLiteral("u-pack"));
    units.unit3Factor = 6.0;
    db().products().update(units, QStringLiteral("\"id\" = ?"), {QStringLiteral("box")});
    setSetting(QStringLiteral("default_tax_rate"), QStringLiteral("5"));
    m_showTax.set(true);

    auto state = editor();
    FakeGrid grid;
    attach(*state, grid);
    const int line = state->lines.front().id;
    // The second warehouse is set on purpose: an index of 1 below shows that the list opens on the
    // line's own choice and not simply on the first row.
    state->lineById(line)->warehouseId = QStringLiteral("w2");
    state->productTextEdited(line, QStringLiteral("boxed"));
    // Calling the handler directly moves no focus, so the recorder is told where the user would be
    // typing.
    grid.focused = std::make_pair(line, Cell::product);
    ASSERT_TRUE(state->onProductKey(line, Key::enter));
    // Three warehouses: the list opens on the line's own.
    EXPECT_EQ(grid.trail.last(), Cell::warehouse);
    EXPECT_TRUE(state->picker.isActive(line, static_cast<int>(Kind::warehouse)));
    EXPECT_EQ(state->picker.index(), 1);
    EXPECT_TRUE(state->picker.overlayShown());
    // Choosing the product fills in the default tax rate.
    EXPECT_EQ(state->lineById(line)->taxText, QStringLiteral("5"));
    // Filling the last blank line adds a new blank one after it.
    EXPECT_EQ(state->lines.size(), 2u);
    // Enter keeps it and opens the units, largest first.
    ASSERT_TRUE(state->onPickKey(line, Kind::warehouse, Key::enter));
    EXPECT_EQ(grid.trail.last(), Cell::unit);
    EXPECT_EQ(state->optionLabels(*state->lineById(line), Kind::unit),
              (QStringList{QStringLiteral("Box"), QStringLiteral("Pack"), QStringLiteral("Piece")}));
    EXPECT_EQ(state->picker.index(), 0);
    // The largest unit is already applied when the list opens: 5 x 12 = 60.
    EXPECT_EQ(state->lineById(line)->costText, QStringLiteral("60"));
    // Arrow Up on the first row wraps to the last; Down twice comes round to pack.
    ASSERT_TRUE(state->onPickKey(line, Kind::unit, Key::up));
    EXPECT_EQ(state->picker.index(), 2);
    ASSERT_TRUE(state->onPickKey(line, Kind::unit, Key::down));
    ASSERT_TRUE(state->onPickKey(line, Kind::unit, Key::down));
    ASSERT_TRUE(state->onPickKey(line, Kind::unit, Key::enter));
    EXPECT_EQ(state->lineById(line)->unit->name, QStringLiteral("Pack"));
    EXPECT_EQ(state->lineById(line)->costText, QStringLiteral("30"));
    EXPECT_EQ(state->lineById(line)->warehouseId, std::optional<QString>(QStringLiteral("w2")));
    EXPECT_EQ(grid.trail.last(), Cell::qty);
    // An empty line means that no list is open any more.
    EXPECT_FALSE(state->picker.line());

    // Another product on a line of quantity 4 keeps 4; the tax already typed stays.
    state->lineById(line)->qtyText = QStringLiteral("4");
    // A typed "0" counts as a tax already given, so the default of 5 must not replace it.
    state->lineById(line)->taxText = QStringLiteral("0");
    state->selectProduct(line, state->products.first());
    EXPECT_EQ(state->lineById(line)->qtyText, QStringLiteral("4"));
    EXPECT_EQ(state->lineById(line)->taxText, QStringLiteral("0"));
}

TEST_F(PurchaseGridTest, EnterLeadsThroughTheShownColumnsToTheNextLine)
{
    struct Case {
        const char* name;
        bool batch;
        bool expiry;
        bool tax;
        QList<Cell> trail;
    };
    // Each trail starts with the cell after the quantity and ends with the product cell of the
    // next line.
    const Case cases[] = {
        {"every column", true, true, true, {Cell::batch, Cell::expiry, Cell::cost, Cell::disc, Cell::tax, Cell::product}},
        {"no batch, expiry or tax", false, false, false, {Cell::cost, Cell::disc, Cell::product}},
        {"expiry only", false, true, false, {Cell::expiry, Cell::cost, Cell::disc, Cell::product}},
        {"batch and tax", true, false, true, {Cell::batch, Cell::cost, Cell::disc, Cell::tax, Cell::product}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The column switches are set before editor() so that each case starts with its own set of
        // columns.
        m_useBatch.set(c.batch);
        m_useExpiry.set(c.expiry);
        m_showTax.set(c.tax);
        auto state = editor();
        FakeGrid grid;
        attach(*state, grid);
        addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("10"));
        const int line = state->lines.front().id;
        // The fixed width is 668 plus the optional columns that are shown: 942 with all three, 776
        // with expiry alone.
        EXPECT_EQ(PurchaseCreateViewState::fixedColsWidth(c.batch, c.expiry, c.tax),
                  668 + (c.batch ? 100 : 0) + (c.expiry ? 108 : 0) + (c.tax ? 66 : 0));
        // Drops whatever focus moves came from filling the line, so only the walk itself is
        // compared.
        grid.trail.clear();
        state->submitCell(line, Cell::qty);
        while (grid.focused && grid.focused->second != Cell::product) {
            const Cell at = grid.focused->second;
            // Arrow Right steps over the expiry, where Enter would open the date picker instead.
            if (at == Cell::expiry)
                state->onExpiryKey(line, PurchaseCreateViewState::ExpiryKey::right);
            else
                state->submitCell(line, at);
            // Ends the walk if the focus ever goes round in a circle; the longest expected trail
            // has six cells.
            ASSERT_LE(grid.trail.size(), 8);
        }
        EXPECT_EQ(grid.trail, c.trail);
        // The last filled line hands on to the trailing blank, adding no line.
        EXPECT_EQ(grid.focused->first, state->lines.back().id);
        EXPECT_EQ(state->lines.size(), 2u);
    }
}

TEST_F(PurchaseGridTest, TheExpiryCellPicksOnEnterOrSpaceAndStepsOnArrows)
{
    m_useExpiry.set(true);
    struct Case {
        const char* name;
        bool batch;
        PurchaseCreateViewState::ExpiryKey key;
        std::optional<Cell> focus;
        bool picker;
    };
    using EK = PurchaseCreateViewState::ExpiryKey;
    // An empty focus stands for a key that is not handled: the handler returns false and the focus
    // stays put.
    const Case cases[] = {
        {"Enter picks, then the cost", false, EK::enter, Cell::cost, true},
        {"Space picks, then the cost", false, EK::space, Cell::cost, true},
        {"Arrow Right to the cost", false, EK::right, Cell::cost, false},
        {"Arrow Down to the cost", false, EK::down, Cell::cost, false},
        {"Arrow Left back to the quantity without batches", false, EK::left, Cell::qty, false},
        {"Arrow Up back to the batch", true, EK::up, Cell::batch, false},
        {"another key is left alone", false, EK::other, std::nullopt, false},
    };
    m_pickedDate = QDate(2027, 3, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_useBatch.set(c.batch);
        m_events.clear();
        auto state = editor();
        FakeGrid grid;
        attach(*state, grid);
        // The id stays the same once addLine fills this line, so the later checks use it for the
        // filled line too.
        const int blank = state->lines.front().id;
        // A blank line's expiry takes no key.
        EXPECT_FALSE(state->onExpiryKey(blank, EK::enter));
        addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("10"));
        grid.trail.clear();
        EXPECT_EQ(state->onExpiryKey(blank, c.key), c.focus.has_value());
        EXPECT_EQ(grid.trail.isEmpty() ? std::nullopt : std::optional<Cell>(grid.trail.last()), c.focus);
        // With no expiry on the line yet, the picker opens on the fixture clock's date. The events
        // were cleared at the top of the loop, so a picker from an earlier case cannot count.
        EXPECT_EQ(m_events.contains(QStringLiteral("date-picker ") + clockTime.date().toString(Qt::ISODate)), c.picker);
        // The date is shown as day, month and two-digit year, so 7 March 2027 reads 07/03/27; a
        // line without an expiry shows empty text.
        EXPECT_EQ(PurchaseCreateViewState::expiryText(state->lineById(blank)->expiry),
                  c.picker ? QStringLiteral("07/03/27") : QString());
    }
    // Cancelling keeps the date, and the focus still moves on.
    auto state = editor();
    FakeGrid grid;
    attach(*state, grid);
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("10"));
    const int line = state->lines.front().id;
    state->lineById(line)->expiry = QDate(2019, 5, 1);
    m_pickedDate.reset();
    m_events.clear();
    state->pickLineExpiry(line);
    // The picker opens on 2020-01-01 rather than on the stored 1 May 2019, and cancelling must
    // still leave the stored date untouched.
    EXPECT_EQ(m_events, QStringList{QStringLiteral("date-picker 2020-01-01")});
    EXPECT_EQ(state->lineById(line)->expiry, std::optional<QDate>(QDate(2019, 5, 1)));
    EXPECT_EQ(grid.trail.last(), Cell::cost);
}

TEST_F(PurchaseGridTest, ACameraCodeEqualToABarcodeFillsTheLine)
{
    named(QStringLiteral("sc"), QStringLiteral("Scanned Soap"), 12.0);
    field(QStringLiteral("sc"), QStringLiteral("barcode"), QStringLiteral("SOAP-77x"));
    QImage picture;
    BarcodeScanSession session;
    // The sheet's work: the first code of the picture, once per opening.
    m_scanAnswer = [&] {
        session.start();
        return session.offer(BarcodeScanner::detect(picture));
    };
    auto state = editor();
    FakeGrid grid;
    attach(*state, grid);

    picture = code128Picture(QStringLiteral("SOAP-77x"));
    // An exact barcode match chooses the product as if it had been picked: the cost is filled and
    // a new blank line follows.
    state->scanInto(state->lines.front().id);
    ASSERT_TRUE(state->lines.front().product);
    EXPECT_EQ(state->lines.front().product->id, QStringLiteral("sc"));
    EXPECT_EQ(state->lines.front().costText, QStringLiteral("12"));
    ASSERT_EQ(state->lines.size(), 2u);
    // The same code on the new blank gives a second line of the same product.
    state->scanInto(state->lines.back().id);
    EXPECT_EQ(state->lines[1].product->id, QStringLiteral("sc"));
    EXPECT_EQ(state->lines.size(), 3u);

    // Another letter case is another code: it stays as search text that finds the product.
    picture = code128Picture(QStringLiteral("soap-77X"));
    // The barcode match is exact, but the text search ignores case, so "soap-77X" chooses nothing
    // and still lists the one product.
    const int blank = state->lines.back().id;
    grid.focused = std::make_pair(blank, Cell::product);
    state->scanInto(blank);
    EXPECT_FALSE(state->lineById(blank)->product);
    EXPECT_EQ(state->lineById(blank)->productText, QStringLiteral("soap-77X"));
    EXPECT_TRUE(state->picker.isActive(blank, static_cast<int>(Kind::product)));
    ASSERT_EQ(state->resultsFor(state->lineById(blank)->productText).size(), 1);
    EXPECT_TRUE(state->picker.overlayShown());
    // The sheet opened once per scan, including the one that matched no barcode.
    EXPECT_EQ(m_events.count(QStringLiteral("scan-sheet")), 3);
}

TEST_F(PurchaseGridTest, QuickAddTakesTheTypedNameAndLandsOnTheLine)
{
    auto state = editor();
    FakeGrid grid;
    attach(*state, grid);
    const int line = state->lines.front().id;
    state->productTextEdited(line, QStringLiteral("  Cardamom "));
    Product made;
    made.id = QStringLiteral("new-1");
    made.tenantId = tenant;
    made.nameEn = QStringLiteral("Cardamom");
    made.purchasePrice = 45.0;
    made.isActive = true;
    m_newProduct = made;
    // The row goes in after the editor was built, and Enter must still find no match and offer
    // quick add. Afterwards the search has to find the product once, not twice.
    db().products().insert(ProductsCompanion::insert(made.id, tenant, made.nameEn));
    EXPECT_TRUE(state->onProductKey(line, Key::enter));
    // The form receives the name without the blanks typed around it.
    EXPECT_TRUE(m_events.contains(QStringLiteral("quick-add Cardamom price")));
    EXPECT_EQ(state->lineById(line)->product->id, QStringLiteral("new-1"));
    EXPECT_EQ(state->lineById(line)->costText, QStringLiteral("45"));
    EXPECT_EQ(state->resultsFor(QStringLiteral("carda")).size(), 1);
    // Blanks only: nothing to create, Enter is left alone.
    const int blank = state->lines.back().id;
    state->productTextEdited(blank, QStringLiteral("   "));
    // False tells the caller that the key was not used.
    EXPECT_FALSE(state->onProductKey(blank, Key::enter));
}

TEST_F(PurchaseGridTest, OnScreenALineIsTypedFromTheKeyboard)
{
    m_useBatch.set(true);
    m_useExpiry.set(true);
    m_showTax.set(true);
    auto view = open();
    PurchaseLineGrid* grid = view->lineGrid();
    QLineEdit* product = grid->textCell(0, Cell::product);
    ASSERT_NE(product, nullptr);
    product->setFocus();
    settle();
    // Typing opens the drop-down with a match highlighted, which is what Enter takes.
    type(QStringLiteral("p2"));
    EXPECT_TRUE(grid->dropDown()->isShown());
    press(Qt::Key_Return);
    // Two warehouses: the list opens; Enter keeps the line's own.
    EXPECT_EQ(focused(), grid->cell(0, Cell::warehouse));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(0, Cell::qty));
    // The quantity is selected on arrival, so typing 6 gives 6 and not 16.
    EXPECT_EQ(grid->textCell(0, Cell::qty)->selectedText(), QStringLiteral("1"));
    type(QStringLiteral("6"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(0, Cell::batch));
    type(QStringLiteral("LOT-9"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(0, Cell::expiry));
    // Arrow Right passes the expiry without a date, since Enter would open the picker.
    press(Qt::Key_Right);
    EXPECT_EQ(focused(), grid->cell(0, Cell::cost));
    // Selecting everything makes the typed 5 replace the cost filled in from the product.
    grid->textCell(0, Cell::cost)->selectAll();
    type(QStringLiteral("5"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(0, Cell::disc));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(0, Cell::tax));
    type(QStringLiteral("10"));
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), grid->cell(1, Cell::product));
    // 6 x 5 = 30 with no discount, plus 10 percent tax of 3, gives 33.00.
    EXPECT_EQ(grid->amountLabel(0)->text(), QStringLiteral("33.00"));
    EXPECT_EQ(view->state().lines.front().batchText, QStringLiteral("LOT-9"));
    EXPECT_EQ(view->totalValue()->text(), QStringLiteral("AFN33.00"));
    // The trailing blank line offers no remove button; the filled one does.
    EXPECT_FALSE(grid->removeButton(1)->isVisible());
    EXPECT_TRUE(grid->removeButton(0)->isVisible());
}

TEST_F(PurchaseGridTest, AWedgeScannersCodeWithEnterTakesTheHighlightedMatch)
{
    named(QStringLiteral("wd"), QStringLiteral("Wedge Rice"), 30.0);
    field(QStringLiteral("wd"), QStringLiteral("barcode"), QStringLiteral("4006381333931"));
    auto view = open();
    PurchaseLineGrid* grid = view->lineGrid();
    grid->textCell(0, Cell::product)->setFocus();
    settle();
    // The scanner types the digits and Enter, as a keyboard does.
    type(QStringLiteral("4006381333931"));
    // The digits act as a search that matches the barcode, so Enter takes the product by the same
    // path as a typed name.
    press(Qt::Key_Return);
    ASSERT_TRUE(view->state().lines.front().product);
    EXPECT_EQ(view->state().lines.front().product->id, QStringLiteral("wd"));
    // The product's name has replaced the scanned digits in the cell.
    EXPECT_EQ(grid->textCell(0, Cell::product)->text(), QStringLiteral("Wedge Rice"));
    EXPECT_EQ(view->state().lines.size(), 2u);
}

TEST_F(PurchaseGridTest, SaveKeysDoNothingWhileSavingAndCtrlShiftAOpensTheVendorForm)
{
    auto view = open();
    view->lineGrid()->textCell(0, Cell::product)->setFocus();
    settle();
    // The flag is set by hand to hold the editor in the middle of a save; refresh() then carries
    // it to the widgets.
    view->state().saving = true;
    view->refresh();
    const auto before = m_host->queue().notes().size();
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_host->queue().notes().size(), before);
    EXPECT_FALSE(view->createButton()->isEnabled());

    view->state().saving = false;
    view->refresh();
    // The same key on the same empty purchase now raises a note, which shows that the silence
    // before came from the saving flag and not from a dead shortcut.
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("addAtLeastOneProduct")));

    m_newAccountId = QStringLiteral("acc-vendor-Quick");
    m_duringNewAccount = [this] { addParty(QStringLiteral("vendor"), QStringLiteral("Quick")); };
    press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_events.contains(QStringLiteral("new-account vendor")));
    EXPECT_EQ(view->state().vendorId, m_newAccountId);
    EXPECT_EQ(view->state().vendors.last().name, QStringLiteral("Quick"));
}

TEST_F(PurchaseGridTest, TheButtonAndNoticeFollowTransitAndTheCreditRowTheVendor)
{
    // Stored before open(), because the editor starts with this default.
    setSetting(QStringLiteral("purchase_default_to_transit"), QStringLiteral("true"));
    auto view = open();
    EXPECT_EQ(view->createButton()->text(), kv::t(QStringLiteral("saveAsInTransit")));
    EXPECT_TRUE(view->transitNotice()->isVisible());
    PurchaseCreateViewState& s = view->state();
    // 3 x 100 = 300 with 100 paid leaves 200 on credit. These changes bypass the widgets, so
    // refresh() is needed before the rows are read.
    addLine(s, QStringLiteral("p1"), QStringLiteral("3"), QStringLiteral("100"));
    s.paidText = QStringLiteral("100");
    view->refresh();
    EXPECT_TRUE(view->creditRow()->isVisible());
    EXPECT_FALSE(view->changeRow()->isVisible());
    // Credit without a vendor asks for one and shows the amount in red; once a vendor is chosen
    // the same amount turns green.
    EXPECT_EQ(view->creditMessage()->text(), kv::t(QStringLiteral("onCreditPickVendor")));
    EXPECT_EQ(view->creditValue()->text(), QStringLiteral("AFN200.00"));
    EXPECT_TRUE(view->creditValue()->styleSheet().contains(QStringLiteral("#EF4444")));
    s.chooseVendor(vendor);
    view->refresh();
    EXPECT_EQ(view->creditMessage()->text(), kv::t(QStringLiteral("onCredit")));
    EXPECT_TRUE(view->creditValue()->styleSheet().contains(QStringLiteral("#10B981")));
    // Paying 500 for 300 leaves nothing owed, so the change row takes the place of the credit row.
    s.paidText = QStringLiteral("500");
    view->refresh();
    EXPECT_TRUE(view->changeRow()->isVisible());
    EXPECT_FALSE(view->creditRow()->isVisible());
    EXPECT_FALSE(view->vatRow()->isVisible());
}

TEST_F(PurchaseGridTest, TheNewVendorLinkNeedsTheLedgersAddRight)
{
    for (const bool canAdd : {false, true}) {
        PermissionMap rights = allPermissions();
        // Only the ledger's right is cut down to viewing; all others stay granted, so the link can
        // depend on nothing else here.
        if (!canAdd)
            rights.set(QStringLiteral("accounts.ledger"), {PermAction::view});
        m_rights.setPermissions(rights);
        auto view = open();
        // The link is found in both cases and only its visibility differs. isVisible() also needs
        // the window to be shown, which open() has done.
        EXPECT_EQ(view->findChild<QToolButton*>(QStringLiteral("newVendorLink"))->isVisible(), canAdd) << canAdd;
    }
}

} // namespace

} // namespace purchase_grid_test
