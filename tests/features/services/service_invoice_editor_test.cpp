// The service invoice editor without a window, on real business files: what a save writes and
// what it refuses, the rates in the invoice currency, an edit, and the form after a save.
#include "features/services/service_invoice_create_state.h"
#include "service_invoices_fixture.h"
#include "support/table_aside.h"

#include <functional>
#include <memory>

namespace service_invoice_editor_test {

namespace {

using Cell = ServiceInvoiceCreateViewState::Cell;

// Drives the editor's state object directly, as its screen would, and compares the notices, focus
// requests and stored rows that result. editor() builds and loads a state whose focus callbacks
// write into focused, and fill() plays the user on the last line. Notices arrive in the inherited
// events list. Both lists belong to the test and not to one state, so a test clears them before a
// step whose output it compares as a whole. The amounts rest on the catalogue rates of 400 for
// Fitting and 800 for Courier, and on a euro worth 80.
class ServiceInvoiceEditorTest : public ServiceInvoicesFixture {
protected:
    // Focus requests in order, as "line:cell" with the cell's enum value, or "received" for the
    // amount field. In the refused cases below, "1:3" is the discount and "1:4" the tax of the
    // form's one line.
    QStringList focused;

    // Without an argument this is a new invoice, with one it is an edit of that row. The callbacks
    // capture the fixture, so the state must not outlive the test.
    std::unique_ptr<ServiceInvoiceCreateViewState> editor(std::optional<ServiceInvoice> existing = std::nullopt)
    {
        auto state = std::make_unique<ServiceInvoiceCreateViewState>(env(), std::move(existing));
        // Hooked up before _load, so a focus request made while loading would be recorded as well.
        state->grid.focus = [this](int line, Cell cell) { focused << QStringLiteral("%1:%2").arg(line).arg(int(cell)); };
        state->focusReceived = [this] { focused << QStringLiteral("received"); };
        state->_load();
        return state;
    }

    // Matches the exact name and throws when there is none, so a misspelt name fails the test
    // instead of picking something else. The reference points into state.services and is good only
    // while that list is unchanged.
    static const Service& serviceNamed(const ServiceInvoiceCreateViewState& state, const QString& name)
    {
        for (const Service& service : state.services) {
            if (service.name == name)
                return service;
        }
        throw std::runtime_error("no such service");
    }

    // Picks the service on the last line and types the rest; empty texts are left as they are.
    static int fill(ServiceInvoiceCreateViewState& state, const QString& service, const QString& qty, const QString& rate = {},
                    const QString& disc = {}, const QString& tax = {})
    {
        // Always the last line: to fill a second one, call _addLine first. The id is what the
        // state's edit calls take, while rateOf below takes an index.
        const int id = state.lines.back().id;
        // Picking comes before typing because it brings in the catalogue rate, which a typed rate
        // then replaces.
        state._pickService(id, serviceNamed(state, service));
        state.cellEdited(id, Cell::qty, qty);
        // An empty text means "do not touch", so this helper cannot be used to clear a field.
        if (!rate.isEmpty())
            state.cellEdited(id, Cell::rate, rate);
        if (!disc.isEmpty())
            state.cellEdited(id, Cell::disc, disc);
        if (!tax.isEmpty())
            state.cellEdited(id, Cell::tax, tax);
        // Handed back so that a test can edit or re-pick this line later, when it may no longer be
        // the last.
        return id;
    }

    static QString rateOf(const ServiceInvoiceCreateViewState& state, size_t line) { return state.lines[line].rateText; }
};

// Each case gets a new editor on an empty book, which is why the saved ones all expect the number
// SRV-000001. A refused case must leave the row counts as they were.
TEST_F(ServiceInvoiceEditorTest, ASaveWritesOnlyWhatTheFormAndTheServiceBothAllow)
{
    // told and focus are compared as whole lists, so an extra notice or focus request fails too.
    // storedCustomer and storedStatus are looked at only when saved is true.
    struct Case {
        const char* name;
        std::function<void(ServiceInvoiceCreateViewState&)> type;
        QStringList told;   // the editor's notices, in order
        QStringList focus;  // the fields asked to take the focus
        bool saved;
        std::optional<QString> storedCustomer = std::nullopt;
        QString storedStatus = QString();
    };
    const Case cases[] = {
        {"a line of quantity 0 alone",
         [](auto& s) {
             s.setWalkIn(true);
             // A line with quantity 0 does not count as a service, even with its rate filled in
             // and 400 received.
             fill(s, QStringLiteral("Fitting"), QStringLiteral("0"));
             s.paidText = QStringLiteral("400");
         },
         {QStringLiteral("warning Add at least one service")}, {}, false},
        {"a walk-in 99.995 of 100",
         [](auto& s) {
             s.setWalkIn(true);
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"), QStringLiteral("100"));
             // Short by 0.005, which still counts as paid in full and passes the walk-in rule.
             s.paidText = QStringLiteral("99.995");
         },
         {QStringLiteral("push"), QStringLiteral("success Saved successfully SRV-000001")}, {}, true, std::nullopt,
         QStringLiteral("paid")},
        {"a walk-in 99 of 100",
         [](auto& s) {
             s.setWalkIn(true);
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"), QStringLiteral("100"));
             // Short by a whole 1, so the walk-in rule refuses it and sends the focus to the
             // amount received.
             s.paidText = QStringLiteral("99");
         },
         {QStringLiteral("warning Enter the amount received — a walk-in sale cannot be left on credit")},
         {QStringLiteral("received")}, false},
        {"customer mode without a customer, paid in full",
         [](auto& s) {
             // 2 × 50 is 100 and all of it is received. Nothing is owed, so no customer is needed
             // and none is stored.
             fill(s, QStringLiteral("Fitting"), QStringLiteral("2"), QStringLiteral("50"));
             s.paidText = QStringLiteral("100");
         },
         {QStringLiteral("push"), QStringLiteral("success Saved successfully SRV-000001")}, {}, true, std::nullopt,
         QStringLiteral("paid")},
        {"customer mode without a customer, short",
         [](auto& s) {
             fill(s, QStringLiteral("Fitting"), QStringLiteral("2"), QStringLiteral("50"));
             // 10 of 100 leaves 90 on credit, and a debt needs a customer to stand against.
             s.paidText = QStringLiteral("10");
         },
         {QStringLiteral("warning Select customer")}, {}, false},
        {"a customer on credit, by bank with nothing received and no bank",
         [this](auto& s) {
             s.chooseCustomer(ali);
             s.paymentMethod = QStringLiteral("bank");
             // No money comes in here, so the missing bank account does not matter and the 400 is
             // stored as unpaid.
             s.bankAccountId.reset();
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"));
         },
         {QStringLiteral("push"), QStringLiteral("success Saved successfully SRV-000001")}, {}, true, ali, QStringLiteral("unpaid")},
        {"by bank with money received and no bank",
         [this](auto& s) {
             s.chooseCustomer(ali);
             s.paymentMethod = QStringLiteral("bank");
             s.bankAccountId.reset();
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"));
             // The same form with 50 received: now the money needs an account to go to, and the
             // save is refused.
             s.paidText = QStringLiteral("50");
         },
         {QStringLiteral("warning Select bank account")}, {}, false},
        {"a discount above 100 %",
         [this](auto& s) {
             s.chooseCustomer(ali);
             // The rate is left empty, so fill keeps the catalogue's and the discount is the only
             // bad value on the line.
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"), QString(), QStringLiteral("101"));
         },
         {QStringLiteral("warning Enter a valid rate")}, {QStringLiteral("1:3")}, false},
        {"a negative tax",
         [this](auto& s) {
             s.chooseCustomer(ali);
             fill(s, QStringLiteral("Fitting"), QStringLiteral("1"), QString(), QString(), QStringLiteral("-5"));
         },
         {QStringLiteral("warning Enter a valid rate")}, {QStringLiteral("1:4")}, false},
    };
    for (const Case& c : cases) {
        // Counted before the editor is built, so opening and filling the form are covered by the
        // check as well as the refused save.
        const auto before = everyRowCount();
        events.clear();
        focused.clear();
        auto state = editor();
        c.type(*state);
        focused.clear(); // a picked service moves on to its quantity
        const auto result = state->_save();
        EXPECT_EQ(events, c.told) << c.name;
        EXPECT_EQ(focused, c.focus) << c.name;
        // The flag must be down again after a refusal as well as after a save, or the form would
        // stay busy.
        EXPECT_FALSE(state->saving) << c.name;
        const auto rows = db().serviceInvoices().select();
        if (!c.saved) {
            // Asks only that it was not saved; the notice above tells which refusal it was.
            EXPECT_NE(result, ServiceInvoiceCreateViewState::CheckoutResult::saved) << c.name;
            EXPECT_EQ(everyRowCount(), before) << c.name << ": a refusal writes nothing";
            continue;
        }
        // Stops the test here if the row is missing, since rows[0] is read next.
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].customerId, c.storedCustomer) << c.name;
        EXPECT_EQ(rows[0].paymentStatus, c.storedStatus) << c.name;
        EXPECT_EQ(rows[0].soldByUserId, std::optional<QString>(seller)) << c.name;
        // Start the next case on an empty book again.
        invoices().deleteInvoice(rows[0].id);
        // Empties the tables outright, lines before the invoices they belong to, so the next case
        // again finds no rows and gets the first number.
        db().customStatement(QStringLiteral("DELETE FROM service_invoice_items"));
        db().customStatement(QStringLiteral("DELETE FROM service_invoices"));
    }
}

// A line's rate is either the catalogue's, and converted with the invoice currency, or typed, and
// then left alone. byHand tells the two apart.
TEST_F(ServiceInvoiceEditorTest, CatalogueRatesFollowTheInvoiceCurrencyUnlessTyped)
{
    auto state = editor();
    // The euro is chosen before the first pick, so the catalogue rate is converted as it comes in.
    state->_applyCurrency(eur);
    const int picked = fill(*state, QStringLiteral("Fitting"), QStringLiteral("1"));
    EXPECT_EQ(rateOf(*state, 0), QStringLiteral("5")) << "400 AFN at 80 AFN a euro";
    EXPECT_EQ(state->suggestionText(serviceNamed(*state, QStringLiteral("Fitting"))).cost, QStringLiteral("EUR5"));
    state->_addLine();
    // 7.5 replaces the converted 800 / 80 = 10 and from here on belongs to the user.
    const int typed = fill(*state, QStringLiteral("Courier"), QStringLiteral("1"), QStringLiteral("7.5"));
    EXPECT_EQ(rateOf(*state, 1), QStringLiteral("7.5"));

    // No currency means the base currency. The first line goes from 5 back to 400, while the typed
    // 7.5 is not multiplied.
    state->_applyCurrency(std::nullopt);
    EXPECT_EQ(rateOf(*state, 0), QStringLiteral("400")) << "back in the base currency";
    EXPECT_EQ(rateOf(*state, 1), QStringLiteral("7.5")) << "a typed rate stays";
    EXPECT_EQ(state->currencyId, std::nullopt);

    // A second service on a line whose rate is above 0 keeps the rate.
    state->_pickService(picked, serviceNamed(*state, QStringLiteral("Courier")));
    EXPECT_EQ(rateOf(*state, 0), QStringLiteral("400"));
    // One whose rate reads as nothing takes the catalogue's (10 EUR = 800 AFN).
    state->cellEdited(typed, Cell::rate, QStringLiteral("abc"));
    state->_pickService(typed, serviceNamed(*state, QStringLiteral("Courier")));
    EXPECT_EQ(rateOf(*state, 1), QStringLiteral("800"));
    // Taking the catalogue's rate also ends the typed state, so the line follows the currency
    // again.
    EXPECT_FALSE(state->lines[1].byHand);
}

// Choosing a customer switches the form to the currency of their balance if there is exactly one,
// and to the base currency if there are several or none.
TEST_F(ServiceInvoiceEditorTest, ACustomerBringsTheCurrencyOfTheirOnlyBalance)
{
    // Ali gets one invoice in euros. Sara gets one in euros and one with no currency given, which
    // makes her two balances.
    storedInvoice(QStringLiteral("0"), ali, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), eur);
    storedInvoice(QStringLiteral("0"), sara, QDateTime(QDate(2026, 3, 1), QTime(9, 0)), eur);
    storedInvoice(QStringLiteral("0"), sara, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    auto state = editor();
    struct Case {
        const char* name;
        std::optional<QString> customer;
        std::optional<QString> currency;
    };
    const Case cases[] = {
        {"one running balance in euros", ali, eur},
        {"balances in two currencies", sara, std::nullopt},
        {"no balance at all", addParty(QStringLiteral("customer"), QStringLiteral("New")), std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case starts from euros, so the cases expecting no currency show that choosing the
        // customer really switches the form back.
        state->_applyCurrency(eur);
        state->chooseCustomer(c.customer);
        EXPECT_EQ(state->currencyId, c.currency) << c.name;
    }
    // A suggestion that cannot be read leaves the currency as it was, with nothing told.
    state->_applyCurrency(eur);
    events.clear();
    // With both tables renamed away, reading the balances has to fail. Sara is the customer to try
    // it with: read normally she would bring back the base currency, so a form still in euros
    // shows that the failure changed nothing.
    renameTableAside(db(), QStringLiteral("currency_running_balances"), QStringLiteral("currency_running_balances_gone"));
    renameTableAside(db(), QStringLiteral("currency_ledger_entries"), QStringLiteral("currency_ledger_entries_gone"));
    state->chooseCustomer(sara);
    EXPECT_EQ(state->currencyId, std::optional<QString>(eur));
    EXPECT_TRUE(events.isEmpty()) << events.join(u'|').toStdString();
    // Put back in reverse order, so the database is whole again when the test ends.
    renameTableAside(db(), QStringLiteral("currency_ledger_entries_gone"), QStringLiteral("currency_ledger_entries"));
    renameTableAside(db(), QStringLiteral("currency_running_balances_gone"), QStringLiteral("currency_running_balances"));
}

// Stores an invoice, changes the catalogue, the currency and the payment method behind its back,
// then opens, edits and saves it. What was stored has to win over what the catalogue and the
// currency say now.
TEST_F(ServiceInvoiceEditorTest, AnEditRestoresItsLinesAndKeepsAServiceThatLeftTheCatalogue)
{
    ServiceInvoiceInput in;
    in.received = QStringLiteral("3");
    in.customerId = ali;
    in.currencyId = eur;
    in.invoiceDate = QDateTime(QDate(2026, 3, 2), QTime(11, 0));
    in.paymentMethod = QStringLiteral("cash");
    in.cashAccountId = drawer;
    in.notes = QStringLiteral("back door");
    // As the restored texts below show, the first line has 10 % discount, quantity 2, 5 % tax and
    // a rate of 4.5. The second has no discount, tax or unit, which covers the empty values.
    in.lines = {ServiceLine{10, QStringLiteral("Fitting"), 2, fitting, 5, QStringLiteral("u-hour"), 4.5},
                ServiceLine{0, QStringLiteral("Courier"), 1, courier, 0, std::nullopt, 9}};
    const QString id = invoices().createInvoice(in);
    // The stored rate is 80; the euro has moved to 90 since, and "credit" was what a peer stored.
    CurrenciesCompanion moved;
    moved.exchangeRate = 90.0;
    // Only the exchange rate is set on the companion; the other columns of the euro keep their
    // values.
    db().currencies().update(moved, QStringLiteral("id = ?"), {eur});
    db().customStatement(QStringLiteral("UPDATE service_invoices SET payment_method = 'credit' WHERE id = ?"), {id});
    // Deleted after the invoice was written, so the line refers to a service the editor no longer
    // finds in its list.
    catalogue().delete_(fitting);

    auto state = editor(invoiceRow(id));
    EXPECT_EQ(state->numberShown, QStringLiteral("SRV-000001"));
    EXPECT_EQ(state->paymentMethod, QStringLiteral("cash")) << "a stored credit shows as cash";
    EXPECT_EQ(state->cashAccountId, std::optional<QString>(drawer));
    EXPECT_EQ(state->paidText, QStringLiteral("3"));
    EXPECT_EQ(state->notes, QStringLiteral("back door"));
    EXPECT_DOUBLE_EQ(state->rate, 80.0) << "the invoice's stored rate";
    ASSERT_EQ(state->lines.size(), 2u);
    EXPECT_EQ(state->lines[0].productText, QStringLiteral("Fitting")) << "the stored name of a service gone from the catalogue";
    // The line stores the unit's id, u-hour, and the form shows its name.
    EXPECT_EQ(state->unitText(state->lines[0]), QStringLiteral("Hour"));
    // Restored rates count as typed, which is what protects them from the currency change further
    // down.
    for (const auto& line : state->lines)
        EXPECT_TRUE(line.byHand);
    // The rate comes back with two decimals, the whole quantity and percentages without any.
    EXPECT_EQ((QStringList{state->lines[0].qtyText, state->lines[0].rateText, state->lines[0].discText, state->lines[0].taxText}),
              (QStringList{"2", "4.50", "10", "5"}));
    EXPECT_EQ(state->lines[1].discText, QString()) << "a discount of 0 shows empty";
    // A currency change converts no restored rate.
    state->_applyCurrency(std::nullopt);
    EXPECT_EQ(state->lines[0].rateText, QStringLiteral("4.50"));

    state->_applyCurrency(eur);
    // The euro row now says 90, so after choosing the currency again the invoice's own 80 is set
    // back by hand.
    state->rate = 80.0;
    // Only the courier line changes, from 1 to 2, so its total becomes 2 × 9 = 18 while the line
    // of the deleted service goes through the save untouched.
    state->cellEdited(state->lines[1].id, Cell::qty, QStringLiteral("2"));
    events.clear();
    EXPECT_EQ(state->_save(), ServiceInvoiceCreateViewState::CheckoutResult::saved) << events.join(u'|').toStdString();
    const auto items = invoices().itemsOf(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ((std::vector<QString>{items[0].serviceId, items[0].nameEn, items[0].unitId.value_or("none")}),
              (std::vector<QString>{fitting, "Fitting", "u-hour"}))
        << "the line of the deleted service keeps its id, name and unit";
    // The tax is 5 % of 8.10, which is 0.405 and rounds up to 0.41.
    EXPECT_DOUBLE_EQ(items[0].total, 8.51) << "2 × 4.5 less 10 % is 8.10, and 5 % tax 0.41";
    EXPECT_DOUBLE_EQ(items[1].total, 18.0);
    const ServiceInvoice stored = invoiceRow(id);
    // The sum of the two line totals, 8.51 + 18.
    EXPECT_DOUBLE_EQ(stored.total, 26.51);
    // An edit keeps the invoice's number and does not draw a new one.
    EXPECT_EQ(stored.invoiceNumber, QStringLiteral("SRV-000001"));
    // The form showed cash for the stored credit, and saving writes what the form showed.
    EXPECT_EQ(stored.paymentMethod, QStringLiteral("cash"));
}

// Follows one part-paid invoice from the totals on the form through the stored row and the ledger
// entry to the emptied form.
TEST_F(ServiceInvoiceEditorTest, ASavedInvoiceLeavesAClearedFormWithTheNextNumber)
{
    auto state = editor();
    EXPECT_EQ(state->numberShown, QStringLiteral("SRV-000001"));
    EXPECT_EQ(state->cashAccountId, std::optional<QString>(till)) << "the system till comes first";
    state->chooseCustomer(ali);
    // The rate is left to the catalogue, so a fractional quantity is multiplied by 400.
    fill(*state, QStringLiteral("Fitting"), QStringLiteral("1.5"), QString(), QString(), QStringLiteral("10"));
    state->_addLine();
    fill(*state, QStringLiteral("Courier"), QStringLiteral("1"));
    state->paidText = QStringLiteral("1000");
    state->notes = QStringLiteral("second floor");
    // 1.5 × 400 = 600 and 60 tax, the courier 800: 1460, 1000 of it in cash.
    EXPECT_DOUBLE_EQ(state->subtotal(), 1400.0);
    EXPECT_DOUBLE_EQ(state->taxTotal(), 60.0);
    EXPECT_DOUBLE_EQ(state->total(), 1460.0);
    EXPECT_EQ(state->creditText(), QStringLiteral("On credit"));
    ASSERT_EQ(state->_save(), ServiceInvoiceCreateViewState::CheckoutResult::saved);

    const auto rows = db().serviceInvoices().select();
    ASSERT_EQ(rows.size(), 1u);
    const ServiceInvoice& stored = rows[0];
    EXPECT_EQ((std::vector<double>{stored.subtotal, stored.taxAmount, stored.total, stored.amountPaid}),
              (std::vector<double>{1400, 60, 1460, 1000}));
    // 1000 of 1460 has been received, hence "partial".
    EXPECT_EQ((QStringList{stored.invoiceNumber, stored.paymentStatus, stored.paymentMethod, stored.cashAccountId.value_or("none"),
                           stored.notes.value_or("none")}),
              (QStringList{"SRV-000001", "partial", "cash", till, "second floor"}));
    // Each entry is account, debit, credit. The 1460 splits into 1000 received and 460 owed on one
    // side, 1400 of services and 60 of tax on the other, so both sides agree.
    EXPECT_EQ(lastEntryLines(), (std::vector<GoldenLine>{{"1000", 1000, 0, {}}, {"1200", 460, 0, {}}, {"4100", 0, 1400, {}},
                                                         {"2300", 0, 60, {}}}));
    // One save queues one record for the invoice, not one per step of writing it.
    EXPECT_EQ(outboxCount(QStringLiteral("service_invoices")), 1);
    // Looks for the one notice, since the list was not cleared before the save.
    EXPECT_TRUE(events.contains(QStringLiteral("success Saved successfully SRV-000001")));

    EXPECT_EQ(state->numberShown, QStringLiteral("SRV-000002"));
    // The cleared form is not without lines: one blank line remains, ready for the next service.
    ASSERT_EQ(state->lines.size(), 1u);
    EXPECT_FALSE(state->lines[0].product.has_value());
    EXPECT_EQ(state->paidText, QString());
    EXPECT_EQ(state->notes, QString());
    EXPECT_EQ(state->customerId, std::nullopt);
    EXPECT_EQ(state->cashAccountId, std::optional<QString>(till)) << "the account stays";
}

// A save that fails while writing is told apart from a refusal by its result, failed. It must
// leave no rows behind and lose nothing of what was typed.
TEST_F(ServiceInvoiceEditorTest, AFailedSaveKeepsTheFormAsTypedAndSpeaksTheUsersLanguage)
{
    closeYear2025();
    auto state = editor();
    state->chooseCustomer(ali);
    // Falls in the closed year. The rest of the form is valid, so the date is what makes the save
    // fail.
    state->date = QDateTime(QDate(2025, 6, 1), QTime(10, 0));
    fill(*state, QStringLiteral("Fitting"), QStringLiteral("1"));
    // Taken after the year was closed and the form filled, so the comparison covers the save
    // alone.
    const auto before = everyRowCount();
    // Switched on just for the save, and the hook is cleared straight after it, because it is
    // global and would colour the tests that follow.
    speak(QStringLiteral("fa"));
    EXPECT_EQ(state->_save(), ServiceInvoiceCreateViewState::CheckoutResult::failed);
    kv::setTranslateHook({});
    EXPECT_EQ(everyRowCount(), before);
    // Also shows that choosing the customer and filling the line gave no notice, since the list
    // was never cleared here.
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].startsWith(QStringLiteral("error ") + dari("error"))) << events[0].toStdString();
    // "closed" stands for the English reason of the failure, which must not be appended to the
    // translated message.
    EXPECT_FALSE(events[0].contains(QStringLiteral("closed"))) << "no English on a Dari screen: " << events[0].toStdString();
    EXPECT_FALSE(state->saving);
    EXPECT_EQ(state->lines[0].qtyText, QStringLiteral("1"));
    EXPECT_EQ(state->customerId, std::optional<QString>(ali));
    // The failed attempt used up no number, so the next try is still the first invoice.
    EXPECT_EQ(state->numberShown, QStringLiteral("SRV-000001"));
}

} // namespace

} // namespace service_invoice_editor_test
