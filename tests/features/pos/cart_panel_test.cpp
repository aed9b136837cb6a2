/*
 * Drives the till's cart panel with key and mouse events and compares the cart's state with what
 * the widgets show; the cash box tests also read back what a sale wrote to the database. A test
 * opens a PosScreen over the fixture's database, fills the cart through the screen's state, and
 * then works on the panel's fields and buttons. Events are processed between an action and its
 * checks wherever a redraw or a live list has to catch up. Tests that loop over roles or tills
 * open a new screen per pass but keep the same database, so they set the rows or rights they
 * depend on again each time.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "features/pos/cart_panel.h"
#include "features/pos/pos_controls.h"
#include "features/pos/pos_screen.h"
#include "features/pos/product_panel.h"
#include "pos_fixture.h"
#include "support/wait.h"
#include "ui/widgets/elided_label.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The cart panel of the till on screen, driven by keys and presses.
class CartPanelTest : public PosTest {
protected:
    // The prices are chosen to be told apart in totals: 12, 30 and 50. The tests below work their
    // sums from these numbers.
    void SetUp() override
    {
        PosTest::SetUp();
        product({.id = QStringLiteral("cola"), .name = QStringLiteral("Cola"), .price = 12.0, .quantity = 40});
        product({.id = QStringLiteral("tea"), .name = QStringLiteral("Tea"), .price = 30.0, .quantity = 40});
        product({.id = QStringLiteral("rice"), .name = QStringLiteral("Rice"), .price = 50.0, .quantity = 40});
    }

    // Shows the till and waits until its window is active, since typed keys and focus changes
    // depend on that. The wait is checked with EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value. The caller owns the screen, so in a loop it is destroyed
    // before the next pass opens another.
    std::unique_ptr<PosScreen> open()
    {
        auto screen = std::make_unique<PosScreen>(env());
        screen->resize(1200, 800);
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen.get()));
        QApplication::processEvents();
        return screen;
    }

    // Puts one more of a product into the active cart, as a tap on it would, but through the
    // state; the redraw is therefore needed to bring the panel in line. The id must belong to a
    // product already in the database, because the lookup result is dereferenced unchecked.
    void add(PosScreen& screen, const QString& id)
    {
        screen.state().addProduct(*db().products().findByKey(id));
        screen.redraw();
        QApplication::processEvents();
    }

    static CartPanel& panel(PosScreen& screen) { return *screen.cartSide(); }
    // An index past the last row gives a null pointer rather than a failed list access, so a
    // caller must know that the row exists.
    static CartItemRow* row(PosScreen& screen, int index) { return panel(screen).rows().value(index); }

    // The strip's close controls on screen (a redraw drops the old ones later).
    static int closeControls(PosScreen& screen)
    {
        int shown = 0;
        for (QToolButton* close : panel(screen).strip()->findChildren<QToolButton*>(QStringLiteral("cartTabClose")))
            shown += close->isVisible() ? 1 : 0;
        return shown;
    }

    // Reads the order from the cart's state, not from the widgets, so a reordering that only moved
    // rows on screen would not pass.
    static QStringList order(PosScreen& screen)
    {
        QStringList names;
        for (const CartLine& line : screen.state().activeCart().lines)
            names << line.product.nameEn;
        return names;
    }

    // Replaces a field's text as a user would: all of it is selected, so the first key overwrites
    // the old value. With an empty text no key is sent and the old value stays, selected; a caller
    // that wants the field emptied must press Backspace itself.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
        QTest::keyClicks(field, text);
        QApplication::processEvents();
    }
};

TEST_F(CartPanelTest, ThePriceFieldCommitsOnEnterAndOnLeaving)
{
    auto screen = open();
    add(*screen, QStringLiteral("cola"));
    add(*screen, QStringLiteral("tea"));
    struct Case {
        const char* name;
        QString typed;
        Qt::Key leave; // Enter, or Tab away from the field
        QString shown;
        double price;
    };
    // The cases run in this order on the same line and build on each other. The 12.50 that letters
    // and an emptied field must restore is the price committed by the first case, not the
    // product's own 12.00.
    const Case cases[] = {
        {"12.5 and Tab", QStringLiteral("12.5"), Qt::Key_Tab, QStringLiteral("12.50"), 12.5},
        {"letters and Enter restore the price", QStringLiteral("abc"), Qt::Key_Return, QStringLiteral("12.50"), 12.5},
        {"an emptied field and Enter restore it", QString(), Qt::Key_Return, QStringLiteral("12.50"), 12.5},
        {"a negative price and Tab becomes 0", QStringLiteral("-3"), Qt::Key_Tab, QStringLiteral("0.00"), 0.0},
        {"7 and Enter", QStringLiteral("7"), Qt::Key_Return, QStringLiteral("7.00"), 7.0},
    };
    for (const Case& c : cases) {
        // The row is looked up again in each case and after each commit, so the test does not rely
        // on the panel keeping the same row widget.
        QLineEdit* price = row(*screen, 0)->priceField();
        type(price, c.typed);
        // Typing nothing leaves the old price selected, and this key deletes it.
        if (c.typed.isEmpty())
            QTest::keyClick(price, Qt::Key_Backspace);
        QTest::keyClick(price, c.leave);
        QApplication::processEvents();
        EXPECT_EQ(row(*screen, 0)->priceField()->text(), c.shown) << c.name;
        EXPECT_DOUBLE_EQ(screen->state().activeCart().lines.front().unitPrice, c.price) << c.name;
        // The quantity is 1, so the line total equals the price. The cart total adds the tea at
        // 30: a price of 12.5 gives Af12.50 on the line and Af42.50 below.
        EXPECT_EQ(row(*screen, 0)->totalText()->text(), QStringLiteral("Af") + QString::number(c.price, 'f', 2)) << c.name;
        EXPECT_EQ(panel(*screen).totalValue()->text(), QStringLiteral("Af") + QString::number(c.price + 30, 'f', 2))
            << c.name << ": the cart's totals follow";
    }
}

TEST_F(CartPanelTest, AUnitChangeRepricesAndMinusAtOneRemoves)
{
    boxesOfTwelve(QStringLiteral("cola"));
    auto screen = open();
    add(*screen, QStringLiteral("cola"));
    add(*screen, QStringLiteral("cola"));
    add(*screen, QStringLiteral("tea"));
    CartItemRow* cola = row(*screen, 0);
    ASSERT_TRUE(cola->unitChoice()->isVisible());
    // Adding cola twice made one line of two boxes, and 2 times 12 pieces gives the 24 in the
    // hint. The price is that of one box, 12 times 12.00, which is 144.00. Tea is then the second
    // row, not the third.
    EXPECT_EQ(cola->unitText()->fullText(), QStringLiteral(" / Box (24 Piece)"));
    EXPECT_EQ(cola->priceField()->text(), QStringLiteral("144.00"));
    EXPECT_FALSE(row(*screen, 1)->unitChoice()->isVisible()) << "one unit: no choice";
    EXPECT_EQ(row(*screen, 1)->unitText()->fullText(), QStringLiteral(" / Unit"));

    // A typed price gives way to the unit's own.
    type(cola->priceField(), QStringLiteral("100"));
    QTest::keyClick(cola->priceField(), Qt::Key_Return);
    const int piece = cola->unitChoice()->findText(QStringLiteral("Piece"));
    // findText gives -1 for a missing entry, and setting that index would clear the choice instead
    // of failing here.
    ASSERT_GE(piece, 0);
    cola->unitChoice()->setCurrentIndex(piece);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit cola->unitChoice()->activated(piece);
    QApplication::processEvents();
    // This reference points into the cart's own lines. It is read only before the minus presses
    // further down, the second of which removes the line it refers to.
    const CartLine& line = screen->state().activeCart().lines.front();
    EXPECT_EQ(line.unit.name, QStringLiteral("Piece"));
    EXPECT_DOUBLE_EQ(line.unitPrice, 12.0);
    EXPECT_EQ(row(*screen, 0)->priceField()->text(), QStringLiteral("12.00"));
    EXPECT_EQ(row(*screen, 0)->unitText()->fullText(), QStringLiteral(" / Piece")) << "the hint goes with factor 1";
    // Two pieces at 12 are 24, and the tea at 30 brings the subtotal to 54. The quantity stayed 2
    // through the change of unit; only its meaning went from boxes to pieces.
    EXPECT_EQ(panel(*screen).subtotalLine()->valueText()->text(), QStringLiteral("Af54.00"));

    // Minus at 2 counts down, at 1 takes the line out.
    QTest::mouseClick(row(*screen, 0)->minusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->state().activeCart().lines.front().qty, 1);
    QTest::mouseClick(row(*screen, 0)->minusButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(order(*screen), QStringList{QStringLiteral("Tea")});
    EXPECT_EQ(panel(*screen).rows().size(), 1);
    // With the cola gone, row 0 is the tea, whose quantity rises from 1 to 2. The title then shows
    // 2 for a single line, so it counts quantity and not lines.
    QTest::mouseClick(row(*screen, 0)->plusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(screen->state().activeCart().lines.front().qty, 2);
    EXPECT_EQ(row(*screen, 0)->qtyText()->text(), QStringLiteral("2"));
    EXPECT_EQ(panel(*screen).title()->text(), kv::t(QStringLiteral("cart")) + QStringLiteral(" (2)"));
}

TEST_F(CartPanelTest, TheDragHandleReordersTheLines)
{
    auto screen = open();
    for (const char* id : {"cola", "tea", "rice"})
        add(*screen, QString::fromLatin1(id));
    ASSERT_EQ(order(*screen), (QStringList{"Cola", "Tea", "Rice"}));
    // Drags the handle of one row to a point on another. The last argument is a share of the
    // target's height: 0.9 lands near its lower edge and means below it, 0.1 near its upper edge
    // and means above it. The end point is taken in global coordinates before the press and mapped
    // back to the handle, which receives the whole gesture.
    const auto drag = [&](int from, int to, double where) {
        QWidget* handle = row(*screen, from)->dragHandle();
        CartItemRow* target = row(*screen, to);
        const QPoint end = target->mapToGlobal(QPoint(target->width() / 2, static_cast<int>(target->height() * where)));
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(4, 4));
        // A move event has no button that caused it, so the left button appears only among those
        // held down. Without it the move would look like hovering and not like a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(handle->mapFromGlobal(end)), QPointF(end), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(end));
        QApplication::processEvents();
    };
    drag(0, 2, 0.9);
    EXPECT_EQ(order(*screen), (QStringList{"Tea", "Rice", "Cola"})) << "the first line dropped below the last";
    drag(2, 0, 0.1);
    EXPECT_EQ(order(*screen), (QStringList{"Cola", "Tea", "Rice"})) << "the last line dropped above the first";
    // A press on the handle without a move is no drag.
    QTest::mouseClick(row(*screen, 1)->dragHandle(), Qt::LeftButton);
    EXPECT_EQ(order(*screen), (QStringList{"Cola", "Tea", "Rice"}));
    // The order above comes from the state; this checks the widgets too, as the first row must
    // show the price of the cola again.
    EXPECT_EQ(panel(*screen).rows().first()->priceField()->text(), QStringLiteral("12.00")) << "rows follow their lines";
}

TEST_F(CartPanelTest, ClearKeepsTheModeAndTheMethod)
{
    auto screen = open();
    add(*screen, QStringLiteral("tea"));
    // Gives the cart a value for each thing that clearing must keep or drop: customer mode,
    // credit, the percent switch and a typed discount. Percent is switched on before the 10 is
    // typed, and 10 percent of the tea's 30 is 3.00, leaving 27.00.
    QTest::mouseClick(panel(*screen).customerButton(), Qt::LeftButton);
    QTest::mouseClick(panel(*screen).payButton(QStringLiteral("credit")), Qt::LeftButton);
    QTest::mouseClick(panel(*screen).percentSwitch(), Qt::LeftButton);
    type(panel(*screen).discountField(), QStringLiteral("10"));
    EXPECT_EQ(panel(*screen).discountEffect()->text(), QStringLiteral("-Af3.00"));
    EXPECT_EQ(panel(*screen).totalValue()->text(), QStringLiteral("Af27.00"));
    ASSERT_TRUE(panel(*screen).clearButton()->isVisible());
    QTest::mouseClick(panel(*screen).clearButton(), Qt::LeftButton);
    QApplication::processEvents();
    // The cart holds the discount both as typed text and as a number, and both must go. If the
    // number stayed, the next product would be discounted with nothing to be seen in the field.
    const CartTab& cart = screen->state().activeCart();
    EXPECT_TRUE(cart.lines.empty());
    EXPECT_TRUE(cart.discountText.isEmpty());
    EXPECT_DOUBLE_EQ(cart.discountValue, 0);
    EXPECT_FALSE(cart.walkIn);
    EXPECT_EQ(cart.paymentMethod, QStringLiteral("credit"));
    EXPECT_TRUE(cart.discountIsPercent);
    EXPECT_TRUE(panel(*screen).customerButton()->selected());
    EXPECT_TRUE(panel(*screen).payButton(QStringLiteral("credit"))->selected());
    // The empty cart as drawn.
    EXPECT_EQ(panel(*screen).title()->text(), kv::t(QStringLiteral("cart")));
    // With no lines there is nothing to clear, discount or complete, so those controls are hidden
    // or disabled, although the kept percent setting is still on.
    EXPECT_FALSE(panel(*screen).clearButton()->isVisible());
    EXPECT_FALSE(panel(*screen).discountField()->isEnabled());
    EXPECT_FALSE(panel(*screen).percentSwitch()->isEnabled());
    EXPECT_FALSE(panel(*screen).completeButton()->isEnabled());
    EXPECT_TRUE(panel(*screen).emptyText()->isVisible());
    EXPECT_EQ(panel(*screen).emptyText()->text(), kv::t(QStringLiteral("tapToAdd")));
    EXPECT_EQ(closeControls(*screen), 0) << "one cart: no close control";
}

TEST_F(CartPanelTest, EachCartShowsItsOwnTypedAmountsAndAMethodClearsTheReceivedText)
{
    auto screen = open();
    add(*screen, QStringLiteral("tea"));
    add(*screen, QStringLiteral("rice"));
    QLineEdit* received = panel(*screen).receivedField();
    ASSERT_TRUE(received->isVisible());
    struct Typed {
        QString text;
        bool changeShown;
        QString change;
    };
    // Tea and rice come to 80. Of 500 received, 420 goes back; exactly 80 leaves no change, and
    // letters are no amount, so in both of these the change row stays hidden.
    const Typed typings[] = {{QStringLiteral("500"), true, QStringLiteral("Af420.00")},
                             {QStringLiteral("80"), false, {}},
                             {QStringLiteral("abc"), false, {}}};
    for (const Typed& t : typings) {
        // clear() is a change made by the program and not by typing, so the cart's stored text is
        // emptied as well. Each case then starts from nothing in both places, and the keys typed
        // next do not add to the last amount.
        received->clear();
        screen->state().activeCart().receivedText.clear();
        received->setFocus();
        QTest::keyClicks(received, t.text);
        QApplication::processEvents();
        EXPECT_EQ(panel(*screen).changeRow()->isVisible(), t.changeShown) << t.text.toStdString();
        if (t.changeShown) {
            EXPECT_EQ(panel(*screen).changeValue()->text(), t.change);
        }
    }
    // These two amounts belong to the first cart. They differ from what the second cart gets, 900
    // and no discount, so a field that kept the other cart's text would be noticed.
    type(received, QStringLiteral("100"));
    type(panel(*screen).discountField(), QStringLiteral("5"));
    EXPECT_TRUE(received->hasFocus() || panel(*screen).discountField()->hasFocus()) << "typing keeps the focus";

    QTest::mouseClick(panel(*screen).findChild<QToolButton*>(QStringLiteral("cartTabAdd")), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(screen->state().tabs.size(), 2u);
    add(*screen, QStringLiteral("tea"));
    type(panel(*screen).receivedField(), QStringLiteral("900"));
    EXPECT_EQ(closeControls(*screen), 2) << "two carts: each tab has one";
    // Finds a tab by its caption among the visible ones, since tabs of an earlier redraw may still
    // be children of the strip. It returns null when there is none, so the name asked for must be
    // on screen.
    const auto tabNamed = [&](const QString& name) -> QPushButton* {
        for (QPushButton* tab : panel(*screen).strip()->findChildren<QPushButton*>(QStringLiteral("cartTabName"))) {
            if (tab->text() == name && tab->isVisible())
                return tab;
        }
        return nullptr;
    };
    QTest::mouseClick(tabNamed(QStringLiteral("Cart 1")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(panel(*screen).receivedField()->text(), QStringLiteral("100"));
    EXPECT_EQ(panel(*screen).discountField()->text(), QStringLiteral("5"));
    QTest::mouseClick(tabNamed(QStringLiteral("Cart 2")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(panel(*screen).receivedField()->text(), QStringLiteral("900"));
    // The second cart never had a discount typed, so the 5 of the first must not stay behind in
    // the shared field.
    EXPECT_TRUE(panel(*screen).discountField()->text().isEmpty());

    // Any method pressed, the chosen one too, empties the received text.
    for (const char* method : {"cash", "bank", "cash"}) {
        type(panel(*screen).receivedField(), QStringLiteral("40"));
        QTest::mouseClick(panel(*screen).payButton(QString::fromLatin1(method)), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(screen->state().activeCart().receivedText.isEmpty()) << method;
        EXPECT_TRUE(panel(*screen).receivedField()->text().isEmpty()) << method;
    }
    // The loop leaves the cart on cash, so this press is the one that changes the method to bank.
    QTest::mouseClick(panel(*screen).payButton(QStringLiteral("bank")), Qt::LeftButton);
    EXPECT_FALSE(panel(*screen).receivedField()->isVisible()) << "no received field for bank";
}

TEST_F(CartPanelTest, AccountListsAreLiveAndQuickAddChoosesTheNewAccount)
{
    auto screen = open();
    add(*screen, QStringLiteral("tea"));
    QTest::mouseClick(panel(*screen).payButton(QStringLiteral("bank")), Qt::LeftButton);
    QApplication::processEvents();
    // The business of the fixture has a bank account already.
    EXPECT_TRUE(panel(*screen).bankChoice()->isVisible());
    EXPECT_FALSE(panel(*screen).addBankBox()->isVisible());
    EXPECT_GE(panel(*screen).bankChoice()->count(), 1);

    // With every bank account gone, the add box stands in the list's place.
    AccountsCompanion gone;
    gone.isDeleted = true;
    // The change goes straight to the accounts table and no redraw is called, so the panel can
    // only learn of it through its live list.
    db().accounts().update(gone, QStringLiteral("\"type\" = 'bank'"), {});
    QApplication::processEvents();
    EXPECT_FALSE(panel(*screen).bankChoice()->isVisible());
    EXPECT_TRUE(panel(*screen).addBankBox()->isVisible());

    // Takes the place of the new-account form: it saves an account of the type asked for and
    // returns its id, as a form that was saved would. The id is built from the type, so "bank"
    // gives acc-new-bank. It can therefore run only once per type, because a second insert would
    // repeat the key.
    m_newAccount = [this](const QString& type) -> std::optional<QString> {
        const QString id = QStringLiteral("acc-new-") + type;
        auto row = AccountsCompanion::insert(id, tenant, type, QStringLiteral("New ") + type);
        db().accounts().insert(row);
        return id;
    };
    panel(*screen).openQuickAddBankAccount();
    QApplication::processEvents();
    // The new account must be both stored in the cart and shown in the list. The count is 1
    // because the accounts from before were marked deleted above.
    EXPECT_EQ(screen->state().activeCart().bankAccountId, std::optional<QString>(QStringLiteral("acc-new-bank")));
    EXPECT_TRUE(panel(*screen).bankChoice()->isVisible());
    EXPECT_EQ(panel(*screen).bankChoice()->count(), 1) << "the live list shows the new account";
    EXPECT_EQ(panel(*screen).bankChoice()->currentText(), QStringLiteral("New bank"));

    QTest::mouseClick(panel(*screen).customerButton(), Qt::LeftButton);
    ASSERT_TRUE(panel(*screen).newCustomerLink()->isVisible());
    QTest::mouseClick(panel(*screen).newCustomerLink(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(m_events.contains(QStringLiteral("new-account customer")));
    EXPECT_EQ(screen->state().activeCart().customerId, std::optional<QString>(QStringLiteral("acc-new-customer")));
    EXPECT_EQ(panel(*screen).customerChoice()->currentText(), QStringLiteral("New customer"));
    // Walk-in and back keeps the customer chosen.
    QTest::mouseClick(panel(*screen).walkInButton(), Qt::LeftButton);
    EXPECT_FALSE(panel(*screen).customerChoice()->isVisible());
    QTest::mouseClick(panel(*screen).customerButton(), Qt::LeftButton);
    EXPECT_EQ(panel(*screen).customerChoice()->currentText(), QStringLiteral("New customer"));

    // A blocked customer leaves the list; a cancelled form changes nothing.
    AccountsCompanion block;
    // Blocking takes the account out of the list of choices but leaves the id in the cart. That is
    // why the check after the cancelled form still expects acc-new-customer.
    block.isBlocked = true;
    db().accounts().update(block, QStringLiteral("\"id\" = ?"), {QStringLiteral("acc-new-customer")});
    QApplication::processEvents();
    EXPECT_EQ(panel(*screen).customerChoice()->findText(QStringLiteral("New customer")), -1);
    // With no function set, the form yields no account, which stands for a user who closes it
    // without saving.
    m_newAccount = {};
    panel(*screen).openQuickAddCustomer();
    EXPECT_EQ(screen->state().activeCart().customerId, std::optional<QString>(QStringLiteral("acc-new-customer")));
}

// The cash box reads the till the sale pays into, never "Select cash account" while a sale
// would take one unseen; a box chosen and then deleted is not paid into.
TEST_F(CartPanelTest, TheCashBoxShowsTheTillTheSalePaysInto)
{
    // The drawer has a ledger account of its own here, so the balances of the two tills can be
    // compared separately after each sale.
    const QString drawer = addParty(QStringLiteral("cash"), QStringLiteral("Drawer"), 0.0,
                                    addChart(QStringLiteral("1000-2"), QStringLiteral("Drawer")));
    const QString dariTill = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("chartAccount1000"));
    // An empty name would make the comparison with the box meaningless, so the catalogue must have
    // this text.
    ASSERT_FALSE(dariTill.isEmpty());
    receive(QStringLiteral("tea"), QStringLiteral("w1"), 10, 20, 1);
    // The hook is global. The guard takes it off however the test ends, a failed ASSERT included,
    // so later tests read English again.
    const auto speakEnglish = qScopeGuard([] { kv::setTranslateHook({}); });
    // Picks a box by name as a user would, sending activated by hand after the index is set. A
    // failed ASSERT leaves only this lambda; the test itself goes on.
    const auto choose = [](CartPanel& cart, const QString& name) {
        QComboBox* box = cart.cashChoice();
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    };
    // Runs raw SQL and names accounts as the table it touched, so the live lists on an open screen
    // can follow the change.
    const auto accounts = [this](const QString& sql) { db().customStatement(sql, {}, {QStringLiteral("accounts")}); };
    struct Case {
        const char* name;
        bool dari;
        std::function<void(CartPanel&)> steps;
        QString shown;
        QString paidInto;
        QString afterSale;
    };
    // Each case tells apart the till shown, the till paid and the till shown once the cart is
    // empty. A chosen drawer holds for one sale only, so the box goes back to Till; a drawer made
    // the default is still shown afterwards. The Dari case names the till Cash and expects the
    // catalogue's text for it instead.
    const Case cases[] = {
        {"nothing chosen", false, [](CartPanel&) {}, QStringLiteral("Till"), till, QStringLiteral("Till")},
        {"the drawer chosen", false, [&](CartPanel& cart) { choose(cart, QStringLiteral("Drawer")); }, QStringLiteral("Drawer"),
         drawer, QStringLiteral("Till")},
        {"the drawer chosen, then deleted", false,
         [&](CartPanel& cart) {
             // The choice comes first, so the cart already holds the drawer's id when the drawer
             // is deleted. Both the box and the sale must then fall back to the default till.
             choose(cart, QStringLiteral("Drawer"));
             accounts(QStringLiteral("UPDATE accounts SET is_deleted = 1 WHERE id = '%1'").arg(drawer));
         },
         QStringLiteral("Till"), till, QStringLiteral("Till")},
        {"the drawer made the default till since the till opened", false,
         [&](CartPanel&) {
             // The comparison yields 1 for the drawer and 0 for the other cash accounts, so one
             // statement moves the default and never leaves two.
             accounts(QStringLiteral("UPDATE accounts SET is_system = (id = '%1') WHERE type = 'cash'").arg(drawer));
         },
         QStringLiteral("Drawer"), drawer, QStringLiteral("Drawer")},
        {"nothing chosen, in Dari, the program's own till", true,
         [&](CartPanel&) { accounts(QStringLiteral("UPDATE accounts SET name = 'Cash' WHERE id = '%1'").arg(till)); }, dariTill,
         till, dariTill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the last case did to the cash accounts: none deleted, the till as default
        // and named Till, other names untouched. The single arg call fills every %1 in the text.
        accounts(
            QStringLiteral("UPDATE accounts SET is_deleted = 0, is_system = (id = '%1'), name = CASE id WHEN '%1' THEN 'Till' "
                           "ELSE name END WHERE type = 'cash'")
                .arg(till));
        // Set before the screen opens, so it is drawn in the case's language from the start. An
        // empty hook brings back English.
        kv::setTranslateHook(c.dari ? kv::TranslateHook([](const QString& key) {
            return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key);
        })
                                    : kv::TranslateHook());
        // The balances carry over from case to case, so only the difference made by this sale is
        // compared.
        const double tillBefore = balanceOf(till);
        const double drawerBefore = balanceOf(drawer);
        auto screen = open();
        add(*screen, QStringLiteral("tea"));
        c.steps(panel(*screen));
        QApplication::processEvents();
        const QComboBox* box = panel(*screen).cashChoice();
        EXPECT_TRUE(box->isVisible());
        EXPECT_GE(box->currentIndex(), 0) << "a box is shown, not the hint";
        EXPECT_EQ(box->currentText().toStdString(), c.shown.toStdString());

        QTest::mouseClick(panel(*screen).completeButton(), Qt::LeftButton);
        QApplication::processEvents();
        // The highest rowid is the sale just made, as earlier cases left their invoices in the
        // table.
        const auto sold
            = db().customSelect(QStringLiteral("SELECT cash_account_id, total FROM sales_invoices ORDER BY rowid DESC LIMIT 1"));
        ASSERT_EQ(sold.rows.size(), 1u) << "the sale was made: " << noteTitles().join(u'|').toStdString();
        EXPECT_EQ(sold.rows[0][0].toText().toStdString(), c.paidInto.toStdString()) << "the sale records the till shown";
        const double total = sold.rows[0][1].toReal();
        // A total of zero would let the balance checks pass without any money having moved.
        ASSERT_GT(total, 0.0);
        // The full total must land on the till shown, and the other one must not move at all.
        EXPECT_DOUBLE_EQ(balanceOf(till) - tillBefore, c.paidInto == till ? total : 0.0);
        EXPECT_DOUBLE_EQ(balanceOf(drawer) - drawerBefore, c.paidInto == drawer ? total : 0.0);
        EXPECT_EQ(box->currentText().toStdString(), c.afterSale.toStdString()) << "the emptied cart shows the default till";
    }
}

// A cash sale with no box chosen is paid into the default till: the box shows that till, the
// one the program made by its name in the reader's language, and the sale lands on it.
TEST_F(CartPanelTest, TheCashBoxShowsTheTillTheSaleIsPaidInto)
{
    // This drawer shares the till's ledger account, so the test looks at the cash entry's own
    // account id to tell which of the two was paid.
    const QString drawer = addParty(QStringLiteral("cash"), QStringLiteral("Drawer"), 0.0, tillChart);
    receive(QStringLiteral("tea"), QStringLiteral("w1"), 10, 20, 1);
    const QString made = BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("chartAccount1000"));
    ASSERT_FALSE(made.isEmpty());
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    const auto speakEnglish = qScopeGuard([] { kv::setTranslateHook({}); });
    struct Case {
        const char* name;
        const char* tillName;
        std::optional<QString> chosen;
        QString shown;
        QString paidInto;
    };
    // The whole test runs in Dari. A till still called Cash is shown by the catalogue's name,
    // while Front till is shown as the user wrote it, and so is the drawer. Without a choice the
    // money goes to the till in both naming cases.
    const Case cases[] = {
        {"nothing chosen, the till the program made", "Cash", std::nullopt, made, till},
        {"nothing chosen, a till the user renamed", "Front till", std::nullopt, QStringLiteral("Front till"), till},
        {"the drawer chosen", "Cash", drawer, QStringLiteral("Drawer"), drawer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is written before the screen opens, so the new screen reads it as it loads.
        db().customStatement(QStringLiteral("UPDATE accounts SET name = ? WHERE id = ?"), {QString::fromLatin1(c.tillName), till});
        auto screen = open();
        add(*screen, QStringLiteral("tea"));
        // The choice and the received amount are put straight into the state, so the redraw has to
        // carry them to the panel. The 30 covers the price of one tea exactly.
        screen->state().activeCart().cashAccountId = c.chosen;
        screen->state().activeCart().receivedText = QStringLiteral("30");
        screen->redraw();
        QApplication::processEvents();
        QComboBox* box = panel(*screen).cashChoice();
        ASSERT_TRUE(box->isVisible());
        EXPECT_TRUE(processEventsUntil([&] { return box->currentText() == c.shown; })) << box->currentText().toStdString();
        ASSERT_EQ(screen->state().completeSale(), PosScreenState::Checkout::completed) << noteTitles().join(u'|').toStdString();
        // Takes the newest cash entry, which belongs to the sale completed just above, and reads
        // which account it was booked to.
        const QString paid = db().customSelect(QStringLiteral("SELECT entity_id FROM currency_ledger_entries WHERE entity_type = 'cash' "
                                                              "ORDER BY rowid DESC LIMIT 1"))
                                 .scalar()
                                 .toText();
        EXPECT_EQ(paid, c.paidInto);
    }
}

// The till's "New" customer is offered only to a role that may add ledger accounts.
TEST_F(CartPanelTest, TheNewCustomerButtonNeedsTheLedgersAddRight)
{
    for (const bool canAdd : {false, true}) {
        // Starts from every right and narrows only the ledger's to viewing, so a hidden button can
        // be put down to that one change. The rights are in place before the screen is built.
        PermissionMap rights = allPermissions();
        if (!canAdd)
            rights.set(QStringLiteral("accounts.ledger"), {PermAction::view});
        m_rights.setPermissions(rights);
        auto screen = open();
        QTest::mouseClick(panel(*screen).customerButton(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(panel(*screen).newCustomerLink()->isVisible(), canAdd) << canAdd;
        EXPECT_FALSE(panel(*screen).newCustomerLink()->text().isEmpty());
    }
}

// A price typed below the product's cost is warned at the line; the cost itself is named only
// to a role that may see costs. The line keeps the typed price.
TEST_F(CartPanelTest, APriceBelowCostIsWarnedAndOnlyARoleThatSeesCostsReadsTheCost)
{
    // Tea sells at 30, so a cost of 20 leaves the normal price without a warning and puts the 10
    // typed later below it.
    db().customStatement(QStringLiteral("UPDATE products SET purchase_price = 20 WHERE id = 'tea'"), {},
                         {QStringLiteral("products")});
    for (const bool seesCost : {true, false}) {
        PermissionMap rights = allPermissions();
        // An empty set of actions on purchase invoices is what makes this role one that may not
        // see costs.
        if (!seesCost)
            rights.set(QStringLiteral("purchases.invoices"), PermActionSet{});
        m_rights.setPermissions(rights);
        auto screen = open();
        add(*screen, QStringLiteral("tea"));
        EXPECT_FALSE(row(*screen, 0)->belowCostText()->isVisible()) << "30 is above the cost of 20";
        type(row(*screen, 0)->priceField(), QStringLiteral("10"));
        QTest::keyClick(row(*screen, 0)->priceField(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(row(*screen, 0)->belowCostText()->isVisible()) << seesCost;
        // Both roles are warned, but the second text must not give the cost away.
        EXPECT_EQ(row(*screen, 0)->belowCostText()->text(),
                  seesCost ? QStringLiteral("Below the cost of Af20.00") : QStringLiteral("Below the allowed minimum price"));
        // The warning does not block or correct anything: the typed 10 stays on the line for both
        // roles.
        EXPECT_DOUBLE_EQ(screen->state().activeCart().lines.front().unitPrice, 10.0);
    }
}

} // namespace
