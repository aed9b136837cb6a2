/*
 * Drives the payment and refund screens through their named widgets and checks what the user sees
 * against what reaches the database. The fixture replaces the outside world: navigation is
 * collected in a list, and the push request that a submit makes runs a function chosen by the
 * test, which lets a test act in the middle of a submit. Screens are built but never shown, so
 * visibility is asked relative to the screen. Balances must be seeded before a screen is opened,
 * and posted events must be processed before the suggested currency appears.
 */
#include "features/parties/account_detail_screen.h"
#include "features/parties/party_money_links.h"
#include "features/parties/party_payment_screen.h"
#include "features/parties/party_refund_screen.h"
#include "party_money_fixture.h"
#include "ui/widgets/currency_picker.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace party_money_screen_test {

namespace {

class PartyMoneyScreenTest : public PartyMoneyFileTest {
protected:
    PartyMoneyScreenHooks hooks()
    {
        PartyMoneyScreenHooks h;
        h.navigate = [this](const QString& location) { locations << location; };
        CurrencyLedgerCardEnvironment card;
        card.database = env().database;
        card.signedIn = [this] { return std::optional(SignedIn(QStringLiteral("u1"), tenant)); };
        // Left empty on purpose of the checks: a location in the list can then only come from the
        // screen itself, not from its ledger card.
        card.navigate = [](const QString&) {};
        h.ledgerCard = card;
        return h;
    }

    // The environment whose push request runs what the test puts there.
    PartiesEnvironment pushingEnv()
    {
        // A copy, so the changed push request affects the screens built with it and not later
        // calls of env.
        PartiesEnvironment e = env();
        e.schedulePush = [this] {
            ++pushes;
            // An empty std::function throws when called, and most tests here set none.
            if (duringPush)
                duringPush();
        };
        return e;
    }

    // Builds the screen and lets its posted start-up work run, so the caller gets it after the
    // first frame. Tests that look at the state before that construct the screen themselves.
    template <class Screen>
    std::unique_ptr<Screen> open(const QString& id)
    {
        auto screen = std::make_unique<Screen>(pushingEnv(), id, hooks());
        screen->resize(900, 800);
        QCoreApplication::processEvents();
        return screen;
    }

    // An ASSERT leaves only this helper, not the test that called it. The field is cleared first
    // because the keys would otherwise be added to the amount already there.
    static void type(PartyMoneyScreen& screen, const QString& text)
    {
        auto* amount = screen.part<QLineEdit>(QStringLiteral("amountInput"));
        ASSERT_NE(amount, nullptr);
        amount->clear();
        QTest::keyClicks(amount, text);
    }

    static void pickBank(PartyMoneyScreen& screen, const QString& name)
    {
        auto* banks = screen.part<QComboBox>(QStringLiteral("bankAccountPicker"));
        ASSERT_NE(banks, nullptr);
        // Gives -1 for a name that is not listed, and the check below stops before that index is
        // used.
        const int index = banks->findText(name);
        ASSERT_GE(index, 0);
        banks->setCurrentIndex(index);
        // Changing the index in code does not emit activated, which Qt keeps for the user's own
        // choice, so the signal is sent by hand as a click would.
        emit banks->activated(index);
    }

    QStringList locations;
    // Runs inside submit, after the service has been called and before the screen has finished
    // with the result.
    std::function<void()> duringPush;
};

TEST_F(PartyMoneyScreenTest, APressPostsOnceNotifiesAndReturnsToTheAccounts)
{
    seed(QStringLiteral("customer"), customer, afn, 500.0, QStringLiteral("debit"));
    auto screen = open<CustomerPaymentScreen>(customer);
    // A second press while the first submit runs does nothing.
    int nested = 0;
    // Presses again from within the first submit. If the screen let it through, a second push
    // would raise the counter to 2 and a second journal entry would appear.
    duringPush = [&] {
        ++nested;
        screen->submit();
    };
    type(*screen, QStringLiteral("500"));
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("submitButton")), Qt::LeftButton);

    EXPECT_EQ(nested, 1);
    EXPECT_EQ(journalEntries().size(), 1u);
    EXPECT_EQ(noteTitles(), QStringList{QStringLiteral("Payment received from Ali")});
    EXPECT_EQ(locations, QStringList{QStringLiteral("/accounts")});
    // After a success the button stays disabled, so the same payment cannot be posted again while
    // the screen is on its way out. After a refusal it is enabled, as a later test checks.
    EXPECT_FALSE(screen->part<QPushButton>(QStringLiteral("submitButton"))->isEnabled());
}

TEST_F(PartyMoneyScreenTest, LeavingWhileTheServiceRunsCompletesWithoutNotice)
{
    seed(QStringLiteral("customer"), customer, afn, 50.0, QStringLiteral("debit"));
    seed(QStringLiteral("vendor"), vendor, afn, 50.0, QStringLiteral("credit"));
    // Raw pointers, because the screen is deleted from inside its own submit and no owner may
    // delete it a second time. The vendor screen starts in its goods return mode, so this case
    // needs no click.
    const std::pair<const char*, std::function<QWidget*()>> cases[] = {
        {"customer payment", [this] { return new CustomerPaymentScreen(pushingEnv(), customer, hooks()); }},
        {"vendor goods return", [this] { return new VendorRefundScreen(pushingEnv(), vendor, hooks()); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        // Marks anew in each round, so that the second case counts its own journal entry and not
        // that of the first.
        mark();
        // Becomes null when the screen is deleted, which is how the test later proves that the
        // deletion took place during the submit.
        QPointer<PartyMoneyScreen> screen(static_cast<PartyMoneyScreen*>(make()));
        QCoreApplication::processEvents();
        // The rest of submit then runs without its screen. The entry must still be booked once,
        // but no notice and no navigation may follow.
        duringPush = [&] { delete screen.data(); };
        type(*screen, QStringLiteral("10"));
        screen->submit();
        EXPECT_TRUE(screen.isNull());
        EXPECT_EQ(journalEntries().size(), 1u);
        EXPECT_TRUE(noteTitles().isEmpty());
        EXPECT_TRUE(locations.isEmpty());
    }
}

TEST_F(PartyMoneyScreenTest, FailuresAreShownAndTheFormStaysAsItWas)
{
    seed(QStringLiteral("customer"), customer, afn, 100.0, QStringLiteral("debit"));
    auto screen = open<CustomerPaymentScreen>(customer);
    // One hundredth above the 100.00 owed, the smallest step that must be refused.
    type(*screen, QStringLiteral("100.01"));
    screen->submit();
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("bankTile")), Qt::LeftButton);
    // The full balance is allowed, so this submit passes the amount check and reaches the next
    // refusal: bank is chosen but no account picked.
    type(*screen, QStringLiteral("100"));
    screen->submit();
    EXPECT_EQ(noteTitles(),
              (QStringList{QStringLiteral("Amount exceeds outstanding balance in AFN (100.00)"),
                           QStringLiteral("Error: Invalid argument(s): Bank account required for bank payments")}));
    // The mark was set by seed, so both refused submits together must have added no row to any
    // table.
    EXPECT_TRUE(unchangedSinceMark());
    EXPECT_TRUE(locations.isEmpty());
    // The typed amount and the enabled button let the user correct the form and try again.
    EXPECT_EQ(screen->part<QLineEdit>(QStringLiteral("amountInput"))->text(), QStringLiteral("100"));
    EXPECT_TRUE(screen->part<QPushButton>(QStringLiteral("submitButton"))->isEnabled());
}

TEST_F(PartyMoneyScreenTest, BankPickSurvivesASwitchToCashAndBack)
{
    auto screen = open<VendorPaymentScreen>(vendor);
    QWidget* row = screen->part<QWidget>(QStringLiteral("bankAccountRow"));
    ASSERT_NE(row, nullptr);
    // The screen itself is never shown, so isVisible would be false for everything; isVisibleTo
    // asks whether the row would show if the screen did.
    EXPECT_FALSE(row->isVisibleTo(screen.get()));
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("bankTile")), Qt::LeftButton);
    EXPECT_TRUE(row->isVisibleTo(screen.get()));
    auto* banks = screen->part<QComboBox>(QStringLiteral("bankAccountPicker"));
    EXPECT_EQ(banks->count(), 2); // the tenant's, without the deleted one
    // No account is chosen in advance, so a bank payment always needs a pick by the user.
    EXPECT_EQ(banks->currentIndex(), -1);
    pickBank(*screen, QStringLiteral("Savings"));
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("cashTile")), Qt::LeftButton);
    EXPECT_FALSE(row->isVisibleTo(screen.get()));
    // Hiding the row does not clear the pick: the state still holds Savings while cash is
    // selected, and the picker shows it again on the way back.
    EXPECT_EQ(screen->state().bankAccountId(), std::optional<QString>(savings));
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("bankTile")), Qt::LeftButton);
    EXPECT_EQ(banks->currentText(), QStringLiteral("Savings"));
    EXPECT_TRUE(screen->part<QPushButton>(QStringLiteral("bankTile"))->isChecked());
    EXPECT_FALSE(screen->part<QPushButton>(QStringLiteral("cashTile"))->isChecked());
}

TEST_F(PartyMoneyScreenTest, PickerAndSuggestionFollowTheCurrencies)
{
    // One non-zero balance in dollars: the suggestion arrives after the first frame and
    // replaces the pick made before it.
    seed(QStringLiteral("customer"), customer, usd, 5.0, QStringLiteral("debit"));
    // Built without open, which would process events and let the suggestion arrive before the
    // first state could be checked.
    auto screen = std::make_unique<CustomerPaymentScreen>(pushingEnv(), customer, hooks());
    auto* picker = screen->part<CurrencyPicker>(QStringLiteral("currencyPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisibleTo(screen.get()));
    EXPECT_EQ(picker->currentText(), QStringLiteral("AFN (base)"));
    // No id stands for the base currency. This is the pick made before the suggestion, and the
    // next round of events replaces it with dollars.
    screen->state().setCurrencyId(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->state().currencyId(), std::optional<QString>(usd));
    EXPECT_EQ(picker->currentText(), QStringLiteral("USD"));
    // Picking the base reports none.
    emit picker->activated(picker->findText(QStringLiteral("AFN (base)")));
    // The base is reported as no id even though it has one, so code that reads the state must
    // treat an empty value as the base.
    EXPECT_EQ(screen->state().currencyId(), std::nullopt);
    // Typed while the base is selected; the switch to dollars must then convert the amount already
    // in the field: 2 at rate 70 gives 140.00.
    type(*screen, QStringLiteral("2"));
    emit picker->activated(picker->findText(QStringLiteral("USD")));
    auto* preview = screen->part<QLabel>(QStringLiteral("currencyConversionPreview"));
    // Kept left to right as written: the symbol alone would turn the line around.
    EXPECT_EQ(preview->text(), QStringLiteral("\u200E\u202D") + QStringLiteral("≈ ؋140.00 at rate 70.00") + QChar(0x202C));

    // With one currency there is nothing to pick: neither the picker nor its label shows.
    db().currencies().deleteWhere(QStringLiteral("\"id\" = ?"), {usd});
    // A new screen is opened because the question is what it shows when it starts with the base as
    // the only currency.
    auto single = open<CustomerRefundScreen>(customer);
    EXPECT_FALSE(single->part<CurrencyPicker>(QStringLiteral("currencyPicker"))->isVisibleTo(single.get()));
    EXPECT_FALSE(single->part<QLabel>(QStringLiteral("currencyLabel"))->isVisibleTo(single.get()));
}

// The payment's amount carries the symbol of the currency it is in, following each pick, the
// suggestion and a change of the currency rows; the refund keeps its money mark.
TEST_F(PartyMoneyScreenTest, ThePaymentAmountShowsTheChosenCurrencysSymbol)
{
    seed(QStringLiteral("customer"), customer, usd, 5.0, QStringLiteral("debit"));
    // Built directly, so the prefix can be read once before and once after the suggestion.
    auto screen = std::make_unique<CustomerPaymentScreen>(pushingEnv(), customer, hooks());
    auto* prefix = screen->part<QLabel>(QStringLiteral("amountPrefix"));
    auto* picker = screen->part<CurrencyPicker>(QStringLiteral("currencyPicker"));
    ASSERT_NE(prefix, nullptr);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(prefix->text(), QStringLiteral("؋ ")) << "the base before the suggestion";
    QCoreApplication::processEvents();
    EXPECT_EQ(prefix->text(), QStringLiteral("$ ")) << "the suggested dollars";
    emit picker->activated(picker->findText(QStringLiteral("AFN (base)")));
    EXPECT_EQ(prefix->text(), QStringLiteral("؋ "));
    emit picker->activated(picker->findText(QStringLiteral("USD")));
    EXPECT_EQ(prefix->text(), QStringLiteral("$ "));
    // A currency without a symbol shows its code; the rows are watched.
    CurrenciesCompanion blank;
    // The companion carries the symbol alone, so the code and the rate of the dollar row stay as
    // they are.
    blank.symbol = QString();
    db().currencies().update(blank, QStringLiteral("\"id\" = 'cur-USD'"));
    // The change of the row reaches the screen through posted events. The prefix must follow
    // without a new pick, with the dollar still selected.
    QCoreApplication::processEvents();
    EXPECT_EQ(prefix->text(), QStringLiteral("USD "));

    auto refund = open<CustomerRefundScreen>(customer);
    EXPECT_EQ(refund->part<QLabel>(QStringLiteral("amountPrefix"))->text(), QStringLiteral("💵 "));
}

TEST_F(PartyMoneyScreenTest, CurrencyPickerListsCodesAndReportsTheBaseAsNone)
{
    // Inactive, to show that the picker does not filter by that; the lira below belongs to another
    // tenant. With the fixture's afghani and dollar this makes the four items expected later.
    addCurrency(QStringLiteral("EUR"), 80.0, false, QStringLiteral("€"), {}, false);
    addCurrency(QStringLiteral("TRY"), 3.0, false, QStringLiteral("₺"), QStringLiteral("t2"));
    std::vector<std::optional<QString>> reported;
    // A missing id, the base's own id and an id that matches no row must all show the base, so a
    // stale id never leaves the picker blank.
    const struct {
        const char* name;
        std::optional<QString> given;
        const char* shown;
    } cases[] = {{"none", std::nullopt, "AFN (base)"},
                 {"the base's own id", afn, "AFN (base)"},
                 {"an id of no currency", QStringLiteral("cur-GONE"), "AFN (base)"},
                 {"another currency", usd, "USD"}};
    for (const auto& c : cases) {
        // Declared before the picker, which is its child on the stack: the picker is destroyed
        // first and leaves its parent. The other way round the host would delete an object it does
        // not own.
        QWidget host;
        CurrencyPicker picker(
            env().database, c.given, [&](std::optional<QString> id) { reported.push_back(id); }, &host);
        EXPECT_EQ(picker.currentText(), QString::fromLatin1(c.shown)) << c.name;
        QStringList items;
        for (int i = 0; i < picker.count(); ++i)
            items << picker.itemText(i);
        // Every row, inactive ones too, in stored order.
        EXPECT_EQ(items.size(), 4) << c.name;
        EXPECT_TRUE(items.contains(QStringLiteral("EUR"))) << c.name;
        emit picker.activated(picker.findText(QStringLiteral("AFN (base)")));
        emit picker.activated(picker.findText(QStringLiteral("EUR")));
    }
    // Four cases with two picks each make eight reports. Positions 2 and 3 belong to the second
    // case, where the base was given by its own id and must still be reported as none.
    ASSERT_EQ(reported.size(), 8u);
    EXPECT_EQ(reported[2], std::nullopt);
    EXPECT_EQ(reported[3], std::optional<QString>(QStringLiteral("cur-EUR")));
}

TEST_F(PartyMoneyScreenTest, MissingPartiesAndRights)
{
    // The payment screen names a missing party; the refund screens keep their indicator.
    auto wrongType = open<CustomerPaymentScreen>(vendor);
    // The vendor's id exists but is of the wrong type for this screen, which must count as not
    // found.
    ASSERT_NE(wrongType->part<QLabel>(QStringLiteral("notFoundText")), nullptr);
    EXPECT_EQ(wrongType->part<QLabel>(QStringLiteral("notFoundText"))->text(), QStringLiteral("Customer not found"));
    EXPECT_EQ(open<VendorPaymentScreen>(customer)->part<QLabel>(QStringLiteral("notFoundText"))->text(),
              QStringLiteral("Vendor not found"));
    // One id that does not exist and one of the wrong type. Both must stop at the indicator,
    // without a text and without a button to submit.
    for (const auto& refund : {open<CustomerRefundScreen>(QStringLiteral("nobody")), open<CustomerRefundScreen>(vendor)}) {
        EXPECT_NE(refund->part<QWidget>(QStringLiteral("loadingIndicator")), nullptr);
        EXPECT_EQ(refund->part<QLabel>(QStringLiteral("notFoundText")), nullptr);
        EXPECT_EQ(refund->part<QWidget>(QStringLiteral("submitButton")), nullptr);
    }

    // Taken away before the screen is opened, so the button is disabled from the start. The links
    // go further: with no rights there is no widget at all.
    rights.setPermissions({});
    auto barred = open<VendorRefundScreen>(vendor);
    EXPECT_FALSE(barred->part<QPushButton>(QStringLiteral("submitButton"))->isEnabled());
    EXPECT_EQ(partyMoneyLinkPills(env(), QStringLiteral("customer"), customer, {}, nullptr), nullptr);
}

TEST_F(PartyMoneyScreenTest, VendorRefundModeDecidesWhatShows)
{
    auto screen = open<VendorRefundScreen>(vendor);
    // The picker's parent is checked, so that the whole row has to disappear and not just the box
    // in it.
    QWidget* method = screen->part<QComboBox>(QStringLiteral("methodPicker"))->parentWidget();
    QWidget* bankRow = screen->part<QWidget>(QStringLiteral("bankAccountRow"));
    auto* button = screen->part<QPushButton>(QStringLiteral("submitButton"));
    EXPECT_FALSE(method->isVisibleTo(screen.get()));
    EXPECT_EQ(button->text(), QStringLiteral("✔ Record Return"));
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("paymentModeButton")), Qt::LeftButton);
    EXPECT_TRUE(method->isVisibleTo(screen.get()));
    EXPECT_FALSE(bankRow->isVisibleTo(screen.get()));
    EXPECT_EQ(button->text(), QStringLiteral("✔ Issue Payment"));
    auto* methods = screen->part<QComboBox>(QStringLiteral("methodPicker"));
    // Found by its stored value and not by its text, so a change of wording does not break the
    // test.
    emit methods->activated(methods->findData(QStringLiteral("bank")));
    EXPECT_TRUE(bankRow->isVisibleTo(screen.get()));
    EXPECT_EQ(screen->part<QComboBox>(QStringLiteral("bankAccountPicker"))->count(), 2);
    QTest::mouseClick(screen->part<QPushButton>(QStringLiteral("refundModeButton")), Qt::LeftButton);
    EXPECT_FALSE(bankRow->isVisibleTo(screen.get()));
    // Goods return hides the payment fields but keeps the method, so going back to payment finds
    // bank still selected.
    EXPECT_EQ(screen->state().method(), QStringLiteral("bank"));
    EXPECT_TRUE(screen->part<QPushButton>(QStringLiteral("refundModeButton"))->isChecked());
}

TEST_F(PartyMoneyScreenTest, ThePartysPageLinksItsPaymentAndRefundScreens)
{
    const struct {
        QString type;
        QString id;
        QStringList labels;
        QString firstLocation;
    } cases[] = {
        {QStringLiteral("customer"),
         customer,
         {QStringLiteral("Receive Customer Payment"), QStringLiteral("Customer Refund")},
         QStringLiteral("/customers/%1/payment").arg(customer)},
        {QStringLiteral("vendor"),
         vendor,
         {QStringLiteral("Pay Vendor"), QStringLiteral("Vendor Refund")},
         QStringLiteral("/vendors/%1/payment").arg(vendor)},
        {QStringLiteral("bank"), bank, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        locations.clear();
        // Created without a parent, so the unique_ptr is the only owner. For a bank it holds null.
        std::unique_ptr<QWidget> pills(partyMoneyLinkPills(
            env(), c.type, c.id, [this](const QString& l) { locations << l; }, nullptr));
        AccountDetailScreen page(env(), c.type, c.id, QStringLiteral("accounts.ledger"));
        // The page must contain the links exactly when labels are expected, which ties the real
        // page to the widget tested on its own below.
        EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("partyMoneyLinks")) != nullptr, !c.labels.isEmpty());
        if (c.labels.isEmpty()) {
            EXPECT_EQ(pills, nullptr);
            continue;
        }
        ASSERT_NE(pills, nullptr);
        QStringList labels;
        for (const QPushButton* pill : pills->findChildren<QPushButton*>())
            labels << pill->text();
        // Compares the order as well: the payment comes first, and the click below relies on that.
        EXPECT_EQ(labels, c.labels);
        QTest::mouseClick(pills->findChildren<QPushButton*>().first(), Qt::LeftButton);
        EXPECT_EQ(locations, QStringList{c.firstLocation});
    }
}

} // namespace

} // namespace party_money_screen_test
