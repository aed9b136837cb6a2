/*
 * Drives TransitScreenState the way the receipt screen does and compares its figures with the rows
 * stored in the database. A test buys goods that are in transit, opens a state with its lists
 * already fed, ticks invoices to fill the grid, types quantities and expenses, and saves. The
 * lists are snapshots: after a later write the test itself must hand the new pending invoices to
 * the state. The quantities typed drive everything else, from the spread of the expenses to the
 * lines that are sent and whether a save is possible.
 */
#include "features/stock/stock_queries.h"
#include "features/stock/transit_screen_state.h"
#include "transit_fixture.h"

#include "base/domain_exceptions.h"
#include "database/app_database.h"

#include <cmath>

namespace {

using Outcome = TransitScreenState::AddExpenseOutcome;
using SaveKind = TransitScreenState::SaveOutcome::Kind;

// Both result enums are shortened above because nearly every test ends in one of them: adding an
// expense and saving report a refusal as a value, not by throwing.
class TransitReceiptTest : public TransitScreenTest {
public:
    // The state with the four live reads fed once, as the screen feeds them.
    std::unique_ptr<TransitScreenState> open()
    {
        auto state = std::make_unique<TransitScreenState>(env());
        feed(*state);
        return state;
    }
    void feed(TransitScreenState& state)
    {
        state.onPendingChanged(pendingTransitInvoices(db(), tenant));
        state.setAccounts(undeletedAccounts(db()));
        state.setWarehouses(tenantWarehouses(db(), tenant));
        state.setCurrencies(allCurrencies(db()));
    }
    // Sets the received quantity directly in the table, without a receipt, so a test can start
    // from a partly received line. It has to run before open(), whose snapshot would otherwise
    // hold the old quantity.
    void setReceived(const QString& invoiceId, size_t line, double received)
    {
        db().customStatement(QStringLiteral("UPDATE purchase_invoice_items SET received_qty = ? WHERE id = ?"),
                             {received, itemsOf(invoiceId).at(line).id}, {QStringLiteral("purchase_invoice_items")});
    }
    static QStringList texts(const TransitScreenState& state)
    {
        QStringList result;
        for (const auto& row : state.items())
            result << row.receivedText;
        return result;
    }
    static bool allow(PermAction) { return true; }
    // The divide or multiply choice is left as it stands. ASSERT_EQ needs a function returning
    // void, and on failure it leaves only this helper, not the calling test.
    void addCashExpense(TransitScreenState& state, const char* amount, const char* rate = "1")
    {
        state.setSettlementMethod(QStringLiteral("cash"));
        state.setAmountText(QString::fromLatin1(amount));
        state.setRateText(QString::fromLatin1(rate));
        ASSERT_EQ(state.addExpense(), Outcome::added);
    }
};

TEST_F(TransitReceiptTest, OutstandingLinesAreOfferedWithTheirQuantityToReceive)
{
    struct Case {
        const char* name;
        double quantity;
        double received;
        QStringList texts; // what the row's input starts with; none: the line is not offered
    };
    // The row starts with what is still outstanding: 12.5 less 2 shows "10.50" and 12 less 2 shows
    // "10". 10 less 9.9999995 leaves 0.0000005, which counts as rounding residue and gives no row.
    const Case cases[] = {
        {"dust left over is not offered", 10, 9.9999995, {}},
        {"a fraction shows two decimals", 12.5, 2, {QStringLiteral("10.50")}},
        {"a whole number shows none", 12, 2, {QStringLiteral("10")}},
        {"nothing received yet", 3, 0, {QStringLiteral("3")}},
    };
    for (const Case& c : cases) {
        const QString invoice = inTransit({line(QStringLiteral("p1"), c.quantity, 5)});
        setReceived(invoice, 0, c.received);
        auto state = open();
        state->toggleInvoice(invoice);
        EXPECT_EQ(texts(*state), c.texts) << c.name;
        freshBusiness();
    }
}

TEST_F(TransitReceiptTest, RowsPriceOneLineUnitInTheBaseCurrencyAndFindTheirWarehouse)
{
    PurchaseLineInput ownWarehouse = line(QStringLiteral("p1"), 3, 2);
    ownWarehouse.warehouseId = QStringLiteral("w2");
    const QString foreign = inTransit({line(QStringLiteral("p1"), 5, 2), ownWarehouse});
    db().customStatement(QStringLiteral("UPDATE purchase_invoices SET exchange_rate_at_invoice = 70 WHERE id = ?"), {foreign},
                         {QStringLiteral("purchase_invoices")});
    // The line's warehouse is cleared in the table after the purchase, so the row has nothing of
    // its own and must fall back to the invoice.
    db().customStatement(QStringLiteral("UPDATE purchase_invoice_items SET warehouse_id = NULL WHERE id = ?"),
                         {itemsOf(foreign).at(0).id}, {QStringLiteral("purchase_invoice_items")});
    const QString plain = inTransit({line(QStringLiteral("p2"), 4, 3)});
    db().customStatement(QStringLiteral("UPDATE purchase_invoices SET exchange_rate_at_invoice = NULL WHERE id = ?"), {plain},
                         {QStringLiteral("purchase_invoices")});
    // Only the product is removed; the purchase line stays and can still be received. The price
    // and cost behind the margin are read from the product, so they go with it.
    db().customStatement(QStringLiteral("DELETE FROM products WHERE id = 'p2'"), {}, {QStringLiteral("products")});

    auto state = open();
    state->toggleInvoice(foreign);
    state->toggleInvoice(plain);
    // Rows follow the order of ticking: the two lines of the foreign invoice, then the one of the
    // plain invoice.
    const auto& rows = state->items();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_DOUBLE_EQ(rows[0].unitCost, 140.0) << "2 at a rate of 70";
    EXPECT_EQ(rows[0].warehouseId, QStringLiteral("w1")) << "a line without a warehouse takes the invoice's";
    EXPECT_EQ(rows[1].warehouseId, QStringLiteral("w2"));
    EXPECT_DOUBLE_EQ(rows[2].unitCost, 3.0) << "no stored rate counts as 1";
    // The margin compares the product's own two prices. The converted unit cost of 140 plays no
    // part in it.
    EXPECT_EQ(rows[0].margin, 50.0) << "selling 150, buying 100";
    EXPECT_EQ(rows[2].margin, std::nullopt) << "the product row is gone";
}

TEST_F(TransitReceiptTest, TheQuantityArrivingIsAFiniteNumberWithinWhatIsOutstanding)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    auto state = open();
    state->toggleInvoice(invoice);
    struct Case {
        const char* typed;
        double received;
        double left;
    };
    const Case cases[] = {{"12", 10, 0},  {"4.5", 4.5, 5.5}, {"", 0, 10},      {"abc", 0, 10},
                          {"nan", 0, 10}, {"inf", 0, 10},    {"1e999", 0, 10}, {"-3", 0, 10}};
    for (const Case& c : cases) {
        state->setReceivedText(0, QString::fromLatin1(c.typed));
        const auto& row = state->items().front();
        EXPECT_EQ(TransitScreenState::receivedOf(row), c.received) << c.typed;
        EXPECT_EQ(std::max(0.0, row.outstanding() - TransitScreenState::receivedOf(row)), c.left) << c.typed;
        EXPECT_TRUE(std::isfinite(state->realCost(row))) << c.typed;
        // The limit is applied when the quantity is read, not to the text, so the input does not
        // change under the user's hands while typing.
        EXPECT_EQ(state->items().front().receivedText, QString::fromLatin1(c.typed)) << "the field keeps what was typed";
    }
    // The loop ended on "-3", so a quantity has to be typed again before the save. Receiving all
    // 10 leaves nothing outstanding, which turns the invoice to done.
    state->setReceivedText(0, QStringLiteral("12"));
    ASSERT_EQ(state->save(allow).kind, SaveKind::saved);
    EXPECT_EQ(itemsOf(invoice).at(0).receivedQty, 10.0) << "12 typed for 10 outstanding saves 10";
    EXPECT_EQ(invoiceRow(invoice).transitStatus, QStringLiteral("done"));
}

TEST_F(TransitReceiptTest, ExpensesAreSpreadOverTheLinesByValue)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 4, 10), line(QStringLiteral("p2"), 1, 20)});
    auto state = open();
    state->toggleInvoice(invoice);
    // The goods are worth 4 times 10 plus 1 times 20, or 60. An expense of 12 adds 12 / 60 = 0.2
    // to each unit of value, so 10 becomes 12 and 20 becomes 24. Landed, that is 4 times 12 plus
    // 24 = 72, the goods and the expense together.
    addCashExpense(*state, "12");
    EXPECT_DOUBLE_EQ(state->sumProduct(), 60.0);
    EXPECT_DOUBLE_EQ(state->totalTransit(), 12.0);
    EXPECT_DOUBLE_EQ(state->realCost(state->items()[0]), 12.0);
    EXPECT_DOUBLE_EQ(state->realCost(state->items()[1]), 24.0);
    EXPECT_DOUBLE_EQ(state->totalLandedValue(), 72.0);

    // An empty text means that nothing of this line arrives. The line leaves the count, the sum
    // and the lines to be saved, yet stays in the grid.
    state->setReceivedText(1, QString());
    EXPECT_EQ(state->receivingCount(), 1) << "a cleared row is not counted";
    EXPECT_DOUBLE_EQ(state->realCost(state->items()[1]), 20.0) << "a row receiving nothing shows its plain cost";
    EXPECT_EQ(state->lineInputs().size(), 1u) << "and is not saved";

    // Now no row receives anything and the value to spread over is 0. The cost must stay the plain
    // 10 and not become the result of a division by zero.
    state->setReceivedText(0, QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(state->realCost(state->items()[0]), 10.0) << "expenses without anything received spread nowhere";
    state->removeExpense(0);
    EXPECT_EQ(state->totalTransit(), 0.0);
    EXPECT_EQ(state->money(state->totalTransit()), QStringLiteral("AFN 0.00"));
}

TEST_F(TransitReceiptTest, ALineInALargerUnitIsSentInBaseUnits)
{
    // The last argument is the number of base units in one unit of the line. Receiving 2 therefore
    // sends 24 pieces at 48 / 12 = 4 each, and the value stays 96 either way.
    const QString invoice = inTransit({line(QStringLiteral("p2"), 5, 48, 12)});
    auto state = open();
    state->toggleInvoice(invoice);
    state->setReceivedText(0, QStringLiteral("2"));
    const auto lines = state->lineInputs();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].receivedQtyTx, 2.0);
    EXPECT_EQ(lines[0].receivedQtyBase, 24.0);
    EXPECT_DOUBLE_EQ(lines[0].unitCostBase, 4.0) << "48 a dozen is 4 a piece";
    EXPECT_EQ(lines[0].warehouseId, QStringLiteral("w1"));
}

TEST_F(TransitReceiptTest, TheExpenseEntryConvertsAndRefusesWhatCannotBePosted)
{
    auto state = open();
    struct Case {
        const char* name;
        const char* amount;
        const char* rate;
        bool divide;
        const char* method;
        bool vendor;
        bool bank;
        Outcome outcome;
        const char* converted; // the converted amount as shown
    };
    // One state runs through all cases, so the accepted expenses pile up and the refused ones must
    // leave no trace. 100 / 85 is 1.176 and shows as 1.18. 1e200 times 1e200 overflows to infinity
    // although both inputs are finite, so the product needs its own check.
    const Case cases[] = {
        {"times the rate", "100", "85", false, "cash", false, false, Outcome::added, "AFN 8500.00"},
        {"divided by the rate", "100", "85", true, "cash", false, false, Outcome::added, "AFN 1.18"},
        {"a rate of 0 divides to nothing", "100", "0", true, "cash", false, false, Outcome::added, "AFN 0.00"},
        {"a rate that is no number counts as 1", "100", "abc", false, "cash", false, false, Outcome::added, "AFN 100.00"},
        {"no amount", "", "1", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"an amount of 0", "0", "1", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"an amount that reads as inf", "inf", "1", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"an amount that reads as nan", "nan", "1", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"a rate that reads as inf", "100", "inf", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"a product too large for a number", "1e200", "1e200", false, "cash", false, false, Outcome::enterAmount, "AFN 0.00"},
        {"from a bank without the bank", "10", "1", false, "bank", false, false, Outcome::selectBankAccount, "AFN 10.00"},
        {"from a chosen bank", "10", "1", false, "bank", false, true, Outcome::added, "AFN 10.00"},
        {"on credit without a vendor", "10", "1", false, "credit", false, false, Outcome::selectAccount, "AFN 10.00"},
        {"on credit to a vendor", "10", "1", false, "credit", true, false, Outcome::added, "AFN 10.00"},
    };
    for (const Case& c : cases) {
        state->setAmountText(QString::fromLatin1(c.amount));
        state->setRateText(QString::fromLatin1(c.rate));
        // The state offers a switch for the operation, not a setter, so it is flipped only when it
        // differs from what the case wants.
        if ((state->rateOp() == QLatin1String("/")) != c.divide)
            state->toggleRateOp();
        state->setSettlementMethod(QString::fromLatin1(c.method));
        state->setExpenseVendor(c.vendor ? std::optional<QString>(vendor) : std::nullopt);
        state->setBankAccount(c.bank ? std::optional<QString>(bank) : std::nullopt);
        // The converted amount has to be read before addExpense(), because a successful add
        // empties the amount and puts the rate back to 1.
        EXPECT_EQ(state->money(state->expConverted()), QString::fromLatin1(c.converted)) << c.name;
        const qsizetype before = state->expenses().size();
        EXPECT_EQ(state->addExpense(), c.outcome) << c.name;
        EXPECT_EQ(state->expenses().size(), before + (c.outcome == Outcome::added ? 1 : 0)) << c.name;
        // One infinite or undefined amount in the list would spoil the total and every cost
        // derived from it, so the whole list is looked at after each case.
        for (const auto& expense : state->expenses())
            EXPECT_TRUE(std::isfinite(expense.convertedAmount) && std::isfinite(expense.rate)) << c.name;
    }
    const auto& kept = state->expenses();
    // The six are the four accepted cash cases, the chosen bank and the credit to a vendor, in
    // that order. The indexes below rely on it.
    ASSERT_EQ(kept.size(), 6);
    EXPECT_EQ(kept[3].rate, 1.0) << "a rate that is no number is recorded as 1";
    EXPECT_EQ(kept[4].bankAccountId, bank);
    EXPECT_EQ(kept[5].accountName, QStringLiteral("Zarif"));
    EXPECT_EQ(kept[0].currencyCode, QStringLiteral("AFN")) << "the base currency preselected";
    EXPECT_EQ(state->rateText(), QStringLiteral("1")) << "after adding the rate reads 1 again";
    EXPECT_TRUE(state->amountText().isEmpty());
}

TEST_F(TransitReceiptTest, TheSupplierFilterNarrowsTheInvoicesAndClearsTheGrid)
{
    const QString zarifs = inTransit({line(QStringLiteral("p1"), 2, 5)});
    // The purchase is prepared first and given another vendor before it is booked, so the two
    // pending invoices differ in supplier.
    PurchaseInvoiceInput other = purchase({line(QStringLiteral("p2"), 3, 1)}, 0, -1, QStringLiteral("cash"), std::nullopt, false);
    other.vendorId = addParty(QStringLiteral("vendor"), QStringLiteral("Karimi"));
    const QString karimis = buy(other).id;
    auto state = open();
    state->toggleInvoice(zarifs);
    state->toggleInvoice(karimis);
    ASSERT_EQ(state->items().size(), 2);
    // The ticked invoice of this very vendor passes the filter, yet its tick and its rows go too:
    // any change of supplier starts the selection afresh.
    state->setSupplierFilter(vendor);
    EXPECT_TRUE(state->items().isEmpty());
    EXPECT_TRUE(state->selectedInvoiceIds().isEmpty());
    ASSERT_EQ(state->filteredPending().size(), 1);
    EXPECT_EQ(state->filteredPending().front().id, zarifs);
    state->setSupplierFilter(std::nullopt);
    EXPECT_EQ(state->filteredPending().size(), 2);
}

TEST_F(TransitReceiptTest, OnlyTheLatestSelectionEverFillsTheGrid)
{
    const QString first = inTransit({line(QStringLiteral("p1"), 2, 5)});
    const QString second = inTransit({line(QStringLiteral("p2"), 3, 1)});
    auto state = open();
    // From here on the reads that fill the grid are collected in heldReads instead of running, so
    // the test can finish them in an order of its choosing.
    holdReads = true;
    state->toggleInvoice(first);  // read 0: the first invoice
    state->toggleInvoice(second); // read 1: both
    state->toggleInvoice(first);  // read 2: the second only
    ASSERT_EQ(heldReads.size(), 3u);
    heldReads[2]();
    ASSERT_EQ(state->items().size(), 1);
    // The typed figure serves as a marker. A rebuild of the row would put back the 3 outstanding,
    // so an unchanged "1" shows that the older reads did not touch the grid.
    state->setReceivedText(0, QStringLiteral("1"));
    heldReads[1](); // older runs finishing last change nothing
    heldReads[0]();
    ASSERT_EQ(state->items().size(), 1);
    EXPECT_EQ(state->items().front().purchaseInvoiceId, second);
    EXPECT_EQ(state->items().front().receivedText, QStringLiteral("1"));
}

TEST_F(TransitReceiptTest, PendingChangesRebuildOnlyTheRowsTheyConcern)
{
    const QString ticked = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 4, 1)});
    auto state = open();
    state->toggleInvoice(ticked);
    // 3 differs from the 10 the row starts with, so the checks below can tell a row that was kept
    // from one that was rebuilt.
    state->setReceivedText(0, QStringLiteral("3"));

    inTransit({line(QStringLiteral("p2"), 1, 1)});
    state->onPendingChanged(pendingTransitInvoices(db(), tenant));
    EXPECT_EQ(state->pending().size(), 2);
    EXPECT_EQ(texts(*state), (QStringList{QStringLiteral("3"), QStringLiteral("4")})) << "a new invoice leaves typed figures";

    // The receipt is booked past the state, as if from elsewhere. It takes 4 of the 10, so the
    // typed 3 gives way to the 6 still outstanding, while the second line keeps its 4.
    transits().createTransit({receiving(ticked, 0, 4)}, {}, vendor, clockTime);
    state->onPendingChanged(pendingTransitInvoices(db(), tenant));
    EXPECT_EQ(texts(*state), (QStringList{QStringLiteral("6"), QStringLiteral("4")})) << "partial now: rebuilt with what is left";

    // This takes the remaining 6 and 4. The invoice is no longer pending, so its tick has to go
    // with its rows, or the selection would name an invoice that cannot be received.
    transits().createTransit({receiving(ticked, 0, 6), receiving(ticked, 1, 4)}, {}, vendor, clockTime);
    state->onPendingChanged(pendingTransitInvoices(db(), tenant));
    EXPECT_TRUE(state->items().isEmpty()) << "received in full elsewhere";
    EXPECT_TRUE(state->selectedInvoiceIds().isEmpty());
}

TEST_F(TransitReceiptTest, AFailedSaveKeepsEverythingEntered)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    closeMarch();
    auto state = open();
    state->toggleInvoice(invoice);
    state->setReceivedText(0, QStringLiteral("7"));
    addCashExpense(*state, "30");
    state->setDescriptionText(QStringLiteral("typed next"));
    // Counted after all the preparations, so that a difference can come only from the save.
    const auto counts = allRowCounts();

    const auto outcome = state->save(allow);
    EXPECT_EQ(outcome.kind, SaveKind::failed);
    EXPECT_FALSE(outcome.error.isEmpty());
    // The flag must drop after a failure too. While it is set a further save is turned away as
    // busy, and the user could not try again.
    EXPECT_FALSE(state->saving());
    EXPECT_EQ(texts(*state), QStringList{QStringLiteral("7")});
    EXPECT_EQ(state->expenses().size(), 1);
    EXPECT_EQ(state->descriptionText(), QStringLiteral("typed next"));
    EXPECT_EQ(state->selectedInvoiceIds(), QStringList{invoice});
    EXPECT_EQ(allRowCounts(), counts) << "nothing written";
    EXPECT_EQ(pushes, 0);
}

TEST_F(TransitReceiptTest, ASavedReceiptStocksTheGoodsPostsAndResetsTheForm)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 4, 10)});
    auto state = open();
    state->toggleInvoice(invoice);
    // The goods arriving are worth 10 times 5 plus 2 times 10, or 70. The expense of 14 adds a
    // fifth, so they enter stock at 84. Two of the second line stay outstanding, which leaves the
    // invoice partial.
    state->setReceivedText(0, QStringLiteral("10"));
    state->setReceivedText(1, QStringLiteral("2"));
    state->setRowWarehouse(1, QStringLiteral("w2"));
    addCashExpense(*state, "14");
    const double transitBefore = accountBalance(QStringLiteral("1350"));

    // A second save while the first runs is refused, and the button reads the flag.
    std::optional<SaveKind> nested;
    bool savingDuringCall = false;
    // The hook runs inside the outer save, the one moment at which the flag can be seen set and a
    // second save can be tried. The single push counted afterwards shows that the inner call did
    // no work.
    onPush = [&] {
        savingDuringCall = state->saving();
        nested = state->save(allow).kind;
    };
    ASSERT_EQ(state->save(allow).kind, SaveKind::saved);
    EXPECT_TRUE(savingDuringCall);
    EXPECT_EQ(nested, SaveKind::busy);
    EXPECT_EQ(pushes, 1);

    EXPECT_EQ(warehouseQty(QStringLiteral("p1"), QStringLiteral("w1")), 10.0);
    EXPECT_EQ(warehouseQty(QStringLiteral("p2"), QStringLiteral("w2")), 2.0);
    // The transit account is compared with its balance before the save, because the purchase had
    // already put value there. It falls by the goods alone; the expense of 14 appears only on the
    // stock side.
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), transitBefore - 70.0, 1e-9) << "the goods' value left transit";
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 84.0, 1e-9) << "and came into stock with the expense";
    EXPECT_EQ(invoiceRow(invoice).transitStatus, QStringLiteral("partial"));
    const auto saved = db().transits().select();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved.front().totalTransitAmount, 14.0);

    EXPECT_TRUE(state->items().isEmpty());
    EXPECT_TRUE(state->expenses().isEmpty());
    EXPECT_TRUE(state->selectedInvoiceIds().isEmpty());
    EXPECT_EQ(state->settlementMethod(), QStringLiteral("cash"));
    EXPECT_EQ(state->expenseCurrencyId(), base) << "the expense currency stays";
    EXPECT_FALSE(state->saving());
}

TEST_F(TransitReceiptTest, ASaveNeedsTheAddRightAndSomethingArriving)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5)});
    auto state = open();
    // Nothing is ticked at this point either, so the answer shows that the right is checked before
    // the contents.
    EXPECT_EQ(state->save([](PermAction) { return false; }).kind, SaveKind::refused);
    EXPECT_EQ(state->save(allow).kind, SaveKind::nothingToReceive) << "nothing ticked";
    state->toggleInvoice(invoice);
    state->setReceivedText(0, QStringLiteral("0"));
    EXPECT_EQ(state->save(allow).kind, SaveKind::nothingToReceive);
    EXPECT_EQ(db().transits().count(), 0);
}

TEST_F(TransitReceiptTest, WithoutABaseCurrencyTheFirstOneStandsIn)
{
    // Changed before open(), so the state is fed a list in which no currency is marked as base.
    db().customStatement(QStringLiteral("UPDATE currencies SET is_base = 0"), {}, {QStringLiteral("currencies")});
    auto state = open();
    ASSERT_TRUE(state->baseCurrency().has_value());
    EXPECT_EQ(state->baseCurrency()->id, allCurrencies(db()).front().id);
    EXPECT_EQ(state->expenseCurrencyId(), allCurrencies(db()).front().id);
    // An empty list must not break the formatting: the code is left out, but the blank between
    // code and amount remains.
    state->setCurrencies({});
    EXPECT_EQ(state->money(2.5), QStringLiteral(" 2.50")) << "no currency at all: a blank, then the amount";
}

} // namespace
