/*
 * Drives the sale editor's window with simulated keys and clicks, then compares what the widgets
 * show with the editor's state and the stored invoices. Tests open a view through the fixture, put
 * in products and amounts as a user would, and find other widgets by object name. Callbacks and
 * fixture hooks write to one shared event list, which lets a test compare the order of push,
 * preview and hand-back. Keys reach a widget only in an active window, so opening waits for
 * activation, and queued events are processed before results that depend on them are read. The
 * breakpoint test needs no window and calls the layout rules directly.
 */
#include "base/localization/translate.h"
#include "features/sales/sale_create_screen.h"
#include "sales_fixture.h"
#include "ui/shell/form_shortcuts.h"
#include "ui/shell/module_shortcuts.h"
#include "ui/state/jalali_picker_state.h"
#include "ui/widgets/hijri_date_line.h"
#include "ui/widgets/searchable_account_dropdown.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Adds window handling to the fixture that the state tests also use. Both callbacks given to the
// view append to m_events, the same list that receives "push" and "preview", so one list
// comparison proves the order.
class SaleScreenTest : public SaleEditorTest {
protected:
    // Returns a shown and active editor for a new sale; nullopt stands where an edit passes its
    // invoice. The callbacks capture the fixture, so the view must not outlive the test.
    std::unique_ptr<SaleCreateView> open(int width = 1200, int height = 900)
    {
        auto view = std::make_unique<SaleCreateView>(
            env(), std::nullopt, [this] { m_events << QStringLiteral("close"); },
            [this](const QString& id) { m_events << QStringLiteral("saved ") + id; });
        view->shortcuts()->setBindings(resolveShortcuts(std::nullopt));
        view->resize(width, height);
        view->show();
        view->activateWindow();
        // EXPECT is used because ASSERT macros return without a value and cannot stand in a
        // function that returns one. Without an active window QApplication::focusWidget() is null
        // and the focus checks below would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QApplication::processEvents();
        return view;
    }

    // Types a product's name into the line's cell and takes it with Enter.
    static void pickByKeys(SaleCreateView& view, size_t line, const QString& name)
    {
        // A failed ASSERT here leaves only this helper and the calling test goes on, so a caller
        // that depends on the product should check the state itself.
        QLineEdit* cell = view.productCell(line);
        ASSERT_NE(cell, nullptr);
        cell->setFocus();
        QTest::keyClicks(cell, name);
        QTest::keyClick(cell, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Replaces the whole content: selectAll makes the first key overwrite the old text. Real key
    // events are sent because setText would not emit textEdited.
    static void typeInto(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // The shortcut is looked up from the target's window, so the target decides whether the editor
    // or a dialog over it gets the key.
    static void saveByKeys(QWidget* target) { QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier); }
};

TEST(SaleEditorLayout, BreakpointsOfThePage)
{
    struct Case {
        int width;
        bool labelledServices;
        bool topInOneRow;
        bool paymentInOneRow;
    };
    // The widths sit on both sides of each limit, and each limit belongs to the wider layout:
    // payment goes into one row at 460, the services button gets its label at 700, the top section
    // joins into one row at 760.
    const Case cases[] = {{459, false, false, false}, {460, false, false, true}, {699, false, false, true},
                          {700, true, false, true},   {759, true, false, true},  {760, true, true, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(SaleCreateViewState::servicesAsLabelledButton(c.width), c.labelledServices) << c.width;
        EXPECT_EQ(SaleCreateViewState::topSectionInOneRow(c.width), c.topInOneRow) << c.width;
        EXPECT_EQ(SaleCreateViewState::paymentInOneRow(c.width), c.paymentInOneRow) << c.width;
    }
}

// Follows one sale from the first key to the hand-back and presses the save key three times: once
// to save, once inside the preview and once after the save. Only the first may write an invoice.
TEST_F(SaleScreenTest, ALineByKeysThenCtrlSSavesOnceAndHandsBackAfterThePreview)
{
    auto view = open();
    pickByKeys(*view, 0, QStringLiteral("product p2"));
    ASSERT_TRUE(view->state().lines[0].product);
    EXPECT_EQ(view->state().lines[0].product->id, "p2");
    EXPECT_EQ(QApplication::focusWidget(), view->qtyCell(0)) << "Enter on the product leads to the quantity";
    // Typed without typeInto on purpose: nothing here selects the old text, so reading "3" proves
    // that Enter on the product did. The total is then 3 x 50 = 150.
    QTest::keyClicks(view->qtyCell(0), QStringLiteral("3"));
    EXPECT_EQ(view->state().lines[0].qtyText, "3") << "the quantity was selected, so typing replaces it";
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("totalValue"))->text(), "AFN150.00");

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("walkInButton")), Qt::LeftButton);
    typeInto(view->receivedField(), QStringLiteral("150"));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("creditMessage"))->isVisibleTo(view.get()));

    // While the preview stands the save key does nothing.
    m_duringPreview = [&view](const SalePreviewRequest&) { saveByKeys(view->receivedField()); };
    // The preview hook runs inside this call, so the count of 1 below already covers the key
    // pressed during the preview.
    saveByKeys(view->receivedField());
    EXPECT_EQ(db().salesInvoices().count(), 1);
    ASSERT_TRUE(view->state().savedId);
    // The whole list is compared, so an extra push or a hand-back before the preview closed would
    // fail as well.
    EXPECT_EQ(m_events,
              (QStringList{QStringLiteral("push"), QStringLiteral("preview"), QStringLiteral("preview-closed"),
                           QStringLiteral("saved ") + *view->state().savedId}));
    EXPECT_FALSE(view->createButton()->isEnabled());

    saveByKeys(view->receivedField());
    EXPECT_EQ(db().salesInvoices().count(), 1) << "a saved editor does not save again";
    EXPECT_EQ(m_pushes, 1);
}

// The sale is complete, 50 received for a product of 50, so only the open dialog can be what keeps
// the first key press from saving.
TEST_F(SaleScreenTest, TheSaveKeyDoesNothingWhileADialogStandsOverTheEditor)
{
    auto view = open();
    pickByKeys(*view, 0, QStringLiteral("product p2"));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("walkInButton")), Qt::LeftButton);
    typeInto(view->receivedField(), QStringLiteral("50"));

    // Declared after the view and parented to it, so the dialog is destroyed first and the view
    // does not delete it a second time.
    QDialog dialog(view.get());
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    dialog.show();
    dialog.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    saveByKeys(field);
    EXPECT_EQ(db().salesInvoices().count(), 0);
    dialog.close();
    QApplication::processEvents();

    // The editor has to be the active window again before the second press, or the test would
    // measure activation instead of the shortcut.
    view->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    saveByKeys(view->receivedField());
    EXPECT_EQ(db().salesInvoices().count(), 1) << "with the dialog gone the key saves";
}

// One unit of p1 costs 100, so 40 received leaves 60. A walk-in has no account to carry that,
// hence the message while typing and the refusal on save.
TEST_F(SaleScreenTest, AWalkInPayingPartIsSentBackToTheAmountReceived)
{
    auto view = open();
    pickByKeys(*view, 0, QStringLiteral("product p1"));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("walkInButton")), Qt::LeftButton);
    typeInto(view->receivedField(), QStringLiteral("40"));
    auto* message = view->findChild<QLabel*>(QStringLiteral("creditMessage"));
    EXPECT_TRUE(message->isVisibleTo(view.get()));
    EXPECT_EQ(message->text(), kv::t(QStringLiteral("walkInNeedsAmountReceived")));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("creditValue"))->text(), "AFN60.00");

    // Focus is moved away from the amount first; otherwise finding it there after the refusal
    // would prove nothing.
    view->productCell(0)->setFocus();
    saveByKeys(view->productCell(0));
    EXPECT_EQ(QApplication::focusWidget(), view->receivedField());
    EXPECT_EQ(db().salesInvoices().count(), 0);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("walkInNeedsAmountReceived")));
}

TEST_F(SaleScreenTest, TheNewCustomerKeyWorksInCustomerModeOnly)
{
    auto view = open();
    // The key goes to a product cell in both modes, so the mode is the only thing that differs
    // between the two presses.
    const auto press = [&view] { QTest::keyClick(view->productCell(0), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); };
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("walkInButton")), Qt::LeftButton);
    view->productCell(0)->setFocus();
    press();
    EXPECT_TRUE(m_events.isEmpty()) << "walk-in mode has no customer to create";

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("customerModeButton")), Qt::LeftButton);
    QApplication::processEvents();
    view->productCell(0)->setFocus();
    press();
    EXPECT_EQ(m_events, QStringList{QStringLiteral("new-account customer")});
}

TEST_F(SaleScreenTest, ANewSaleFocusesTheCustomerPicker)
{
    auto view = open();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), view->customerPicker());
}

TEST_F(SaleScreenTest, TheCustomerPickerIsShownWhole)
{
    auto view = open(1200);
    QApplication::processEvents();
    QWidget* picker = view->customerPicker();
    // visibleRegion leaves out what parent widgets clip, so a field cut off by its container gives
    // a smaller height than its own.
    EXPECT_EQ(picker->visibleRegion().boundingRect().height(), picker->height()) << "no part of the field is cut off";
}

// Walks the width down and back up. 650 lies between the limits 460 and 700, so payment stays in
// one row while the button shrinks to its icon; 420 is below all of them. The return to 1200
// proves that the narrow layout is undone.
TEST_F(SaleScreenTest, TheLayoutFollowsTheWidth)
{
    auto view = open(1200);
    EXPECT_TRUE(view->servicesButtonLabelled());
    EXPECT_TRUE(view->topSectionOneRow());
    EXPECT_TRUE(view->paymentOneRow());
    // isVisibleTo asks whether the widget would show if the view is shown, so it reads the
    // widget's own hidden state and that of the parents between them.
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("addServicesButton"))->isVisibleTo(view.get()));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("addServicesIcon"))->isVisibleTo(view.get()));

    view->resize(650, 900);
    // Events are processed twice so that work queued while handling the resize is also done before
    // the layout is read.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(view->servicesButtonLabelled());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("addServicesIcon"))->isVisibleTo(view.get()));
    EXPECT_FALSE(view->topSectionOneRow());
    EXPECT_TRUE(view->paymentOneRow());

    view->resize(420, 900);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(view->paymentOneRow());

    view->resize(1200, 900);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(view->topSectionOneRow());
    EXPECT_TRUE(view->paymentOneRow());
}

TEST_F(SaleScreenTest, TurningTheTaxSwitchOffEmptiesANewSalesTaxesOnly)
{
    // Set before opening so that the tax cell is there to type into. 10 percent of 100 gives the
    // tax of 10.
    m_showTax.set(true);
    auto view = open();
    pickByKeys(*view, 0, QStringLiteral("product p1"));
    typeInto(view->taxCell(0), QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(view->state().taxTotal(), 10);
    EXPECT_TRUE(view->taxCell(0)->isVisibleTo(view.get()));

    m_showTax.set(false);
    QApplication::processEvents();
    // State and field are checked apart: clearing only the state would leave a stale 10 on screen,
    // clearing only the field would leave it in the total.
    EXPECT_EQ(view->state().lines[0].taxText, "");
    EXPECT_EQ(view->taxCell(0)->text(), "");
    EXPECT_DOUBLE_EQ(view->state().taxTotal(), 0);
    EXPECT_FALSE(view->taxCell(0)->isVisibleTo(view.get()));

    // An invoice that carried tax keeps it.
    m_showTax.set(true);
    // The switch is on again, so the next set(false) is a real change. With editHadTax set, the
    // same step that emptied the text above must leave 10 in place.
    view->state().editHadTax = true;
    view->state().lines[0].taxText = QStringLiteral("10");
    m_showTax.set(false);
    QApplication::processEvents();
    EXPECT_EQ(view->state().lines[0].taxText, "10");
}

TEST_F(SaleScreenTest, FiguresFollowEachKeystroke)
{
    auto view = open();
    pickByKeys(*view, 0, QStringLiteral("product p1"));
    pickByKeys(*view, 1, QStringLiteral("product p2"));
    // Two chosen products and the blank line that follows them.
    ASSERT_EQ(view->state().lines.size(), 3u);
    // The discount is a flat amount: 150 - 15 = 135, where 15 percent would have given 127.50.
    // With 200 received the change is 65.
    typeInto(view->findChild<QLineEdit*>(QStringLiteral("invoiceDiscountField")), QStringLiteral("15"));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("subtotalValue"))->text(), "AFN150.00");
    // The amount is wrapped in the Unicode marks U+2066 and U+2069, which isolate a left-to-right
    // run; without them the minus sign could move in right-to-left text.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("discountValue"))->text(), QStringLiteral("\u2066-AFN15.00\u2069")) << "the sign before symbol and number, kept left to right";
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("totalValue"))->text(), "AFN135.00");
    typeInto(view->receivedField(), QStringLiteral("200"));
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("changeValue"))->isVisibleTo(view.get()));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("changeValue"))->text(), "AFN65.00");
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("creditValue"))->isVisibleTo(view.get()));

    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("bankButton")), Qt::LeftButton);
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("bankPicker"))->isVisibleTo(view.get()));
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("cashButton")), Qt::LeftButton);
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("bankPicker"))->isVisibleTo(view.get()));
    EXPECT_EQ(view->state().receivedText, "200") << "switching the method keeps the amount";
}

// The title's button adds a service through the dialog; a tap on its row edits it, its close
// button removes it.
TEST_F(SaleScreenTest, ServiceRowsOpenTheDialogAndRemoveTheirEntry)
{
    // Records what the dialog was opened with: empty for a new service, the present entry for an
    // edit.
    std::vector<std::optional<AdditionalServiceEntry>> asked;
    const AdditionalServiceEntry crate{vendor, QStringLiteral("Crate"), 1, std::nullopt, std::nullopt, 4, 9, 4, 9};
    m_serviceAnswer = [&](const std::optional<AdditionalServiceEntry>& existing) {
        asked.push_back(existing);
        // The same entry is returned for the edit too, so the row stays as it was and asked[1] can
        // be compared with crate.
        return AdditionalServiceDialogState::Result{crate, QStringLiteral("Karim")};
    };
    auto view = open();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("addServicesButton")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0]);
    ASSERT_EQ(view->state().services.size(), 1u);
    QApplication::processEvents();
    QWidget* row = view->findChild<QWidget*>(QStringLiteral("serviceRow"));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(200, 10));
    QApplication::processEvents();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::optional<AdditionalServiceEntry>(crate));
    // Looked up only after the edit and its events are done, so no pointer is kept across a
    // possible rebuild of the rows.
    auto* remove = view->findChild<QToolButton*>(QStringLiteral("removeService"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(view->state().services.empty());
    EXPECT_EQ(asked.size(), 2u) << "the remove button edits nothing";
}

// A saved sale opened again shows its own day in both calendars, not the day the editor opened.
TEST_F(SaleScreenTest, AnEditShowsTheInvoicesDateInBothCalendars)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 40, 42, 2);
    // The sale is made through the state alone; the window is needed only for opening it again.
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    state->customerId = customer;
    // A fixed past day, so an editor that showed today's date could not pass by chance. Nothing is
    // received, so the customer set above is needed to carry the credit.
    state->date = QDateTime(QDate(2025, 3, 21), QTime(10, 0));
    ASSERT_EQ(state->checkout(), SaleCreateViewState::CheckoutResult::saved);
    const QString id = state->savedId.value_or(QString());
    ASSERT_FALSE(id.isEmpty());

    SaleCreateView view(
        env(), invoice(id), [] {}, [](const QString&) {});
    const auto* day = view.findChild<QDateEdit*>();
    const auto* hijri = view.findChild<HijriDateLine*>();
    ASSERT_NE(day, nullptr);
    ASSERT_NE(hijri, nullptr);
    EXPECT_EQ(day->date(), QDate(2025, 3, 21));
    EXPECT_EQ(hijri->text(), hijriDateLineText(QDateTime(QDate(2025, 3, 21), QTime(10, 0))));
}

// A customer made here is a ledger account: a role that may sell but not add accounts is
// offered no quick add, by link or key, and a request made anyway is refused.
TEST_F(SaleScreenTest, ARoleWithoutTheLedgersAddRightGetsNoQuickAdd)
{
    // All rights stay except on the ledger, where only viewing is left, so selling itself is still
    // allowed.
    PermissionMap cashier = allPermissions();
    cashier.set(QStringLiteral("accounts.ledger"), {PermAction::view});
    m_rights.setPermissions(cashier);
    auto view = open();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("customerModeButton")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(view->findChild<QToolButton*>(QStringLiteral("newCustomerLink"))->isVisible());
    view->productCell(0)->setFocus();
    QTest::keyClick(view->productCell(0), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(m_events.isEmpty());
    // Calls the state directly, past link and key, to show that the state guards itself. The list
    // then holds exactly one refusal, so the key press before it did not even reach that check.
    view->state().openQuickAddCustomer();
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("accounts.ledger")});
}

} // namespace
