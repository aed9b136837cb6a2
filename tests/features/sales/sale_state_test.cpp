/*
 * Exercises the sale editor's state without a window: arithmetic, loading, saving, draft printing,
 * currency change and rights. A test usually takes a fresh state from editor(), fills it with
 * addLine and plain field writes, then reads computed figures or calls checkout(). A checkout ends
 * as refused, failed or saved; the first two must leave the row counts unchanged and the state
 * ready for another try. Results are read back from the database, the last note and the fixture's
 * records of pushes, previews and refusals. Rights, settings and extra rows are mostly set before
 * editor(), because the state loads its lists and defaults there.
 */
#include "base/localization/translate.h"
#include "base/perm_action_set.h"
#include "domain/accounting/accounting_rules.h"
#include "sales_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

using State = SaleCreateViewState;

// --- Line and invoice arithmetic -------------------------------------------------------------

struct LineCase {
    // Printed when a check fails, since the loop runs many cases through the same lines.
    const char* name;
    QString qty;
    QString price;
    QString discount;
    bool percent;
    // Expected amount taken off. It may be negative, which raises the line instead of lowering it.
    double discAmt;
    // Expected line worth after the discount and before tax.
    double sub;
};

// Flat and percent discounts follow different rules. A flat one is held between 0 and the gross,
// so 25 on 2 x 10 becomes 20. A percent is used as typed: 150 percent gives 30 and -10 percent
// gives -2. The line's worth is then floored at 0, so 20 - 30 gives 0, while 20 + 2 gives 22.
TEST(SaleEditorLine, DiscountsClampAsTheEditorReadsThem)
{
    const LineCase cases[] = {
        {"a flat 25 on 2 x 10 is held to the gross", "2", "10", "25", false, 20, 0},
        {"150 percent is not clamped, the amount is", "2", "10", "150", true, 30, 0},
        {"minus 10 percent adds to the amount", "2", "10", "-10", true, -2, 22},
        {"a flat discount on a negative quantity gives 0", "-2", "10", "5", false, 0, 0},
        {"a flat discount on a negative price gives 0", "2", "-10", "5", false, 0, 0},
        {"a negative flat discount counts as 0", "2", "10", "-5", false, 0, 20},
        {"unreadable text counts as 0", "two", "10", "x", true, 0, 0},
        {"an empty discount is none", "3", "2.5", "", true, 0, 7.5},
    };
    for (const LineCase& c : cases) {
        // A new line for each case, so no field carries over from the one before.
        State::Line line;
        line.qtyText = c.qty;
        line.priceText = c.price;
        line.discText = c.discount;
        line.discIsPercent = c.percent;
        EXPECT_DOUBLE_EQ(line.discAmt(), c.discAmt) << c.name;
        EXPECT_DOUBLE_EQ(line.sub(), c.sub) << c.name;
        EXPECT_GE(line.sub(), 0.0) << c.name;
    }
}

// Covers both directions: entryNumber turns a number into field text, typedNumber turns field text
// into a number.
TEST(SaleEditorLine, NumbersTheEditorWritesHaveTwoDecimalsOrNone)
{
    EXPECT_EQ(State::entryNumber(2.5), "2.50");
    EXPECT_EQ(State::entryNumber(3), "3");
    EXPECT_EQ(State::entryNumber(1.004), "1") << "two decimals of .00 are dropped";
    // Plain two-decimal formatting would give "-0.00"; neither the sign nor the decimals may reach
    // the field.
    EXPECT_EQ(State::entryNumber(-0.001), "0");
    EXPECT_EQ(State::typedNumber(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_EQ(State::typedNumber(QStringLiteral("nan")), 0.0);
}

// Gives these tests their own suite name while they share the fixture, and so the business data,
// with the window tests.
class SaleEditorStateTest : public SaleEditorTest {};

// The invoice discount is held between 0 and the subtotal, like a flat line discount. The line is
// 2 x 100 without tax, so the total is simply 200 less the discount.
TEST_F(SaleEditorStateTest, InvoiceDiscountTaxAndTotalFollowTheLines)
{
    struct Case {
        const char* name;
        QString discount;
        bool percent;
        double expected;
    };
    const Case cases[] = {
        {"10 percent of 200", "10", true, 20},
        {"a flat 500 is held to the subtotal", "500", false, 200},
        {"a negative discount counts as 0", "-5", false, 0},
        {"unreadable text is no discount", "abc", false, 0},
    };
    for (const Case& c : cases) {
        auto state = editor();
        addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
        state->discountText = c.discount;
        state->discountIsPercent = c.percent;
        EXPECT_DOUBLE_EQ(state->subtotal(), 200) << c.name;
        EXPECT_DOUBLE_EQ(state->discountAmount(), c.expected) << c.name;
        EXPECT_DOUBLE_EQ(state->total(), 200 - c.expected) << c.name;
    }

    // The invoice discount does not reduce the tax base: tax is on each line's sub.
    auto state = editor();
    // The last argument is the line's tax percent. Tax is 10 percent of 100 even though the
    // invoice discount takes 50 off: 100 - 50 + 10 = 60. Were the discount taken first, tax would
    // be 5 and the total 55.
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"), {}, true, QStringLiteral("10"));
    state->discountText = QStringLiteral("50");
    EXPECT_DOUBLE_EQ(state->taxTotal(), 10);
    EXPECT_DOUBLE_EQ(state->total(), 60);
    // A line's amount includes its own tax but knows nothing of the invoice discount.
    EXPECT_DOUBLE_EQ(state->lines.front().amount(), 110);
}

// Splits the received amount against a total of 100. The settled part stops at the total, credit
// is what is left of it, and change is received less total.
TEST_F(SaleEditorStateTest, TenderChangeAndCreditFromTheTypedAmount)
{
    struct Case {
        const char* name;
        QString received;
        double settled;
        double credit;
        double change;
    };
    const Case cases[] = {
        {"unreadable text counts as nothing received", "abc", 0, 100, -100},
        {"more than the total settles it and gives change", "130", 100, 0, 30},
        {"part received leaves the rest on credit", " 60 ", 60, 40, -40},
        {"exactly the total", "100", 100, 0, 0},
    };
    for (const Case& c : cases) {
        auto state = editor();
        addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
        state->receivedText = c.received;
        EXPECT_DOUBLE_EQ(state->settled(), c.settled) << c.name;
        EXPECT_DOUBLE_EQ(state->creditDue(), c.credit) << c.name;
        // Change is not floored at 0: with 60 received it is -40, so a display has to check the
        // sign before calling it change.
        EXPECT_DOUBLE_EQ(state->change(), c.change) << c.name;
    }
}

TEST_F(SaleEditorStateTest, CostOfGoodsInTheInvoiceCurrencyAndTheProfit)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
    // The cost on the line wins over the product's purchase price. The second line gets no cost
    // and falls back to its purchase price of 20.
    state->lines.front().cost = 30.0;
    addLine(*state, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
    // Two units that cost 5 and sell for 8, so the service adds 10 to the cost and 16 to the
    // subtotal: 200 + 50 + 16 = 266, and 266 - 90 = 176 profit.
    AdditionalServiceEntry delivery{vendor, QStringLiteral("Delivery"), 2, std::nullopt, std::nullopt, 5, 8, 5, 8};
    state->services.push_back(delivery);

    // 2 x 30 (the previewed cost) + 1 x 20 (the purchase price) + 2 x 5 (the service).
    EXPECT_DOUBLE_EQ(state->totalCogs(), 90);
    EXPECT_DOUBLE_EQ(state->subtotal(), 266);
    EXPECT_DOUBLE_EQ(state->totalProfit(), 176);

    state->exchangeRate = 80;
    // Only the goods are divided by the rate, since their costs are in the base currency: (60 +
    // 20) / 80 = 1. The service cost of 10 is already in the invoice currency and is added
    // undivided, giving 11.
    EXPECT_DOUBLE_EQ(state->totalCogs(), 80.0 / 80 + 10);
    // A rate of 0 must not reach the division, which would make the cost infinite.
    state->exchangeRate = 0;
    EXPECT_DOUBLE_EQ(state->totalCogs(), 90) << "rate 0 leaves the base cost undivided";
}

// The invariant is that the list is never empty and ends with a line without a product, so there
// is a place to enter the next one.
TEST_F(SaleEditorStateTest, OneBlankLineStaysAtTheEndWhateverIsAddedOrRemoved)
{
    auto state = editor();
    ASSERT_EQ(state->lines.size(), 1u);
    // The blank line already carries the default warehouse, before a product is chosen.
    EXPECT_EQ(state->lines.front().warehouseId, std::optional<QString>(QStringLiteral("w1")));
    // Filling the blank line makes the state append a new one, so the size goes from 1 to 2.
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_EQ(state->lines.size(), 2u);
    EXPECT_FALSE(state->lines.back().product);
    EXPECT_EQ(state->lines.front().qtyText, "1");
    EXPECT_EQ(state->lines.front().priceText, "100");
    state->removeLine(0);
    ASSERT_EQ(state->lines.size(), 1u);
    EXPECT_FALSE(state->lines.front().product);
    // The same call on the last remaining line: the blank is replaced or kept, but the list does
    // not become empty.
    state->removeLine(0);
    ASSERT_EQ(state->lines.size(), 1u) << "removing the only line leaves a blank one";
}

// IMEIs and a lot belong to one product's stock. If they stayed on the line after a change of
// product, the sale would name units of the wrong product.
TEST_F(SaleEditorStateTest, ChoosingAnotherProductDropsTheFormerProductsImeis)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    ProductImei imei;
    imei.id = addImei(QStringLiteral("p1"), QStringLiteral("3544"));
    imei.imei = QStringLiteral("3544");
    state->lines.front().imeis = {imei};
    // Any text will do, because the test only asks whether the id is dropped.
    state->lines.front().lotId = QStringLiteral("some-lot");
    state->setProduct(0, state->products[0]); // the same product again keeps them
    EXPECT_EQ(state->lines.front().imeis.size(), 1);
    const auto other = std::find_if(state->products.begin(), state->products.end(),
                                    [](const Product& p) { return p.id == QLatin1String("p2"); });
    // Unlike the call above, this one changes the product, so both the IMEIs and the lot must go.
    state->setProduct(0, *other);
    EXPECT_TRUE(state->lines.front().imeis.isEmpty());
    EXPECT_FALSE(state->lines.front().lotId);
}

// --- Loading ---------------------------------------------------------------------------------

TEST_F(SaleEditorStateTest, LoadReadsTheSignedInTenantsListsOnly)
{
    // These rows belong to another tenant and must not appear in any of the lists read below.
    addParty(QStringLiteral("customer"), QStringLiteral("Elsewhere"), 0, std::nullopt, QStringLiteral("tenant-b"));
    addParty(QStringLiteral("bank"), QStringLiteral("Other bank"), 0, std::nullopt, QStringLiteral("tenant-b"));
    addWarehouse(QStringLiteral("wb"), true, QStringLiteral("tenant-b"));
    // This one has the right tenant but is blocked, so it tests a second filter: Ali must be the
    // only customer left.
    const QString blocked = addParty(QStringLiteral("customer"), QStringLiteral("Blocked"));
    AccountsCompanion block;
    block.isBlocked = true;
    db().accounts().update(block, QStringLiteral("\"id\" = ?"), {blocked});
    setSetting(QStringLiteral("default_tax_rate"), QStringLiteral("7.5"));
    // Both tenants have the same setting key. A lookup by key alone could return this 3 in place
    // of the tenant's own 7.5.
    setSetting(QStringLiteral("default_tax_rate"), QStringLiteral("3"), QStringLiteral("tenant-b"), QStringLiteral("0-first"));

    auto state = editor();
    QStringList customers, banks, warehouses;
    for (const Account& a : state->customers)
        customers << a.name;
    for (const Account& a : state->bankAccounts)
        banks << a.name;
    for (const Warehouse& w : state->warehouses)
        warehouses << w.id;
    // Whole lists are compared, so an extra row fails as surely as a missing one, and for the
    // warehouses the order counts too.
    EXPECT_EQ(customers, QStringList{QStringLiteral("Ali")});
    EXPECT_EQ(banks, QStringList{QStringLiteral("Azizi")});
    EXPECT_EQ(warehouses, (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));
    EXPECT_EQ(state->warehouseId, std::optional<QString>(QStringLiteral("w1")));
    EXPECT_EQ(state->defaultTaxRate, 7.5) << "the tenant's own rate, not another tenant's first row";
    EXPECT_EQ(state->currencySymbol, "AFN");
    // The walk-in name is filled in beforehand with the translated label, which the notes test
    // below relies on as the proposed name.
    EXPECT_EQ(state->walkInName, kv::t(QStringLiteral("walkInCustomer")));
    ASSERT_EQ(state->products.size(), 2);
    EXPECT_EQ(state->products[0].id, "p1");
}

// With the setting on, the vendor Karim joins Ali in the customer list. The loading test above
// shows that without it only customers are listed.
TEST_F(SaleEditorStateTest, B2bModeOffersVendorsAsCustomers)
{
    setSetting(QStringLiteral("b2b_mode"), QStringLiteral("true"));
    auto state = editor();
    QStringList names;
    for (const Account& a : state->customers)
        names << a.name;
    // Sorted because the test is about who is offered, not in which order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ali"), QStringLiteral("Karim")}));
}

TEST_F(SaleEditorStateTest, TheDefaultWarehouseIsTheFlaggedOneElseTheFirst)
{
    // The condition holds for every row, so the fixture's own warehouses are gone and only those
    // added here count.
    db().warehouses().deleteWhere(QStringLiteral("1 = 1"), {});
    addWarehouse(QStringLiteral("wa"));
    addWarehouse(QStringLiteral("wb"));
    EXPECT_EQ(editor()->warehouseId, std::optional<QString>(QStringLiteral("wa")));
    db().warehouses().deleteWhere(QStringLiteral("1 = 1"), {});
    auto none = editor();
    // With no warehouse at all the state still loads and keeps its blank line; both ids are simply
    // empty.
    EXPECT_FALSE(none->warehouseId);
    EXPECT_FALSE(none->lines.front().warehouseId);
}

// --- Saving ----------------------------------------------------------------------------------

TEST_F(SaleEditorStateTest, ChecksRefuseInOrderWithTheirTextsAndWriteNothing)
{
    struct Case {
        const char* name;
        // Brings a fresh state into the situation that should be refused.
        std::function<void(State&)> arrange;
        QString title;
        // Whether the refusal also sends the user to the amount received.
        bool focusesReceived;
    };
    // The rows break one rule at a time. The bank case has a customer and the full 100 received,
    // so only the bank account is missing. The credit case receives nothing, and its title
    // therefore names the whole 100.
    const Case cases[] = {
        {"only the blank line", [](State&) {}, kv::t(QStringLiteral("addAtLeastOneProductQty")), false},
        {"a product with quantity 0",
         [](State& s) { addLine(s, QStringLiteral("p1"), QStringLiteral("0"), QStringLiteral("100")); },
         kv::t(QStringLiteral("addAtLeastOneProductQty")), false},
        {"a walk-in paying part",
         [](State& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
             s.walkIn = true;
             s.receivedText = QStringLiteral("60");
         },
         kv::t(QStringLiteral("walkInNeedsAmountReceived")), true},
        {"credit without a customer",
         [](State& s) { addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100")); },
         kv::t(QStringLiteral("selectCustomer")) + QStringLiteral(" — AFN100.00 would be left on credit"), false},
        {"money by bank without a bank account",
         [this](State& s) {
             // The lambda captures the fixture because it needs the customer's id.
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
             s.customerId = customer;
             s.paymentMethod = QStringLiteral("bank");
             s.receivedText = QStringLiteral("100");
         },
         kv::t(QStringLiteral("selectBankAccount")), false},
    };
    for (const Case& c : cases) {
        auto state = editor();
        std::vector<State::FocusTarget> focus;
        // Stands in for the window, which would move the focus. The calls are collected so that
        // the last one can be checked.
        state->requestFocus = [&focus](State::FocusTarget target) { focus.push_back(target); };
        c.arrange(*state);
        // Row counts are taken after the arranging and right before checkout, so a difference can
        // only come from checkout itself.
        const auto before = allRowCounts();
        EXPECT_EQ(state->checkout(), State::CheckoutResult::refused) << c.name;
        ASSERT_NE(lastNote(), nullptr) << c.name;
        EXPECT_EQ(lastNote()->title, c.title) << c.name;
        EXPECT_EQ(lastNote()->type, AppNoteType::warning) << c.name;
        // Compared with the expected flag in both directions: the walk-in case must ask for the
        // amount field, and the others must not end there.
        EXPECT_EQ(!focus.empty() && focus.back() == State::FocusTarget::amountReceived, c.focusesReceived) << c.name;
        // A flag left set would keep the user from saving once the entry is corrected.
        EXPECT_FALSE(state->saving) << c.name;
        EXPECT_EQ(allRowCounts(), before) << c.name;
    }
    // Checked once after the loop, because the count runs over all the cases.
    EXPECT_EQ(m_pushes, 0);
}

// The entries are otherwise complete, with 100 received for 100, so the missing right is the only
// ground for refusing. It is reported through m_refusals under the module's key.
TEST_F(SaleEditorStateTest, WithoutTheRightToAddSalesNothingIsChecked)
{
    PermissionMap rights = allPermissions();
    rights.set(QStringLiteral("sales.invoices"), PermActionSet{});
    m_rights.setPermissions(rights);
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    state->receivedText = QStringLiteral("100");
    EXPECT_EQ(state->checkout(), State::CheckoutResult::refused);
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("sales.invoices")});
    EXPECT_EQ(db().salesInvoices().count(), 0);
}

// Status compares the money received with the total, and the stored method follows from it. When
// something is owed and nothing came in, the method becomes "credit" whatever was chosen;
// otherwise the chosen one is kept. The amount paid stops at the total, so 150 for 100 is stored
// as 100.
TEST_F(SaleEditorStateTest, StatusAndMethodFollowWhatWasReceived)
{
    struct Case {
        const char* name;
        QString method;
        QString received;
        // Applied as a percent of 100, so "100" brings the total to 0. Nothing is owed then, which
        // makes the sale paid although no money came in.
        QString invoiceDiscount; // percent
        QString status;
        QString storedMethod;
        double paid;
    };
    const Case cases[] = {
        {"nothing received goes on credit", "cash", "", "0", "unpaid", "credit", 0},
        {"40 of 100 is partial by cash", "cash", "40", "0", "partial", "cash", 40},
        {"150 pays the 100 in full", "cash", "150", "0", "paid", "cash", 100},
        {"bank with nothing received needs no bank", "bank", "", "0", "unpaid", "credit", 0},
        {"a total of 0 is paid, the method as chosen", "cash", "", "100", "paid", "cash", 0},
    };
    for (const Case& c : cases) {
        auto state = editor();
        addLine(*state, QStringLiteral("p2"), QStringLiteral("2"), QStringLiteral("50"));
        state->customerId = customer;
        state->paymentMethod = c.method;
        state->receivedText = c.received;
        state->discountText = c.invoiceDiscount;
        state->discountIsPercent = true;
        // The note's message is added to the output because it tells why a checkout was not saved.
        // The loop cannot go on without savedId, hence ASSERT.
        ASSERT_EQ(state->checkout(), State::CheckoutResult::saved)
            << c.name << " " << (lastNote() ? lastNote()->message.value_or(QString()).toStdString() : "");
        const SalesInvoice stored = invoice(*state->savedId);
        EXPECT_EQ(stored.paymentStatus, c.status) << c.name;
        EXPECT_EQ(stored.paymentMethod, c.storedMethod) << c.name;
        EXPECT_DOUBLE_EQ(stored.amountPaid, c.paid) << c.name;
        EXPECT_EQ(stored.customerId, std::optional<QString>(customer)) << c.name;
    }
}

// One cents rule behind the tender, the saved message, the stored sale and the draft print: a
// tender short by less than a cent is paid in full everywhere, and what is left on credit is
// whole cents.
TEST_F(SaleEditorStateTest, TheTenderTheSavedMessageTheSaleAndThePrintAgreeInCents)
{
    // Expected figures are in whole cents, and the same ones are used before the save, in the
    // print, in the stored sale and in the customer's balance.
    struct Case {
        const char* name;
        QString received;
        const char* status;
        double paid;
        double credit;
    };
    // Amounts are rounded to cents before they are compared with the total. 99.995 rounds to
    // 100.00 and is paid; 99.994 rounds to 99.99 and leaves 0.01; 40.005 rounds up to 40.01 and
    // leaves 59.99.
    const Case cases[] = {
        {"99.995 of 100 is paid", "99.995", "paid", 100, 0},
        {"99.994 of 100 leaves a cent", "99.994", "partial", 99.99, 0.01},
        {"40.005 of 100 is 40.01", "40.005", "partial", 40.01, 59.99},
        {"100 of 100", "100", "paid", 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a customer who owes nothing; otherwise the 0.01 of the second case would
        // still be in the balance read by the third. It comes before editor(), which reads the
        // business data.
        freshBusiness();
        auto state = editor();
        addLine(*state, QStringLiteral("p2"), QStringLiteral("2"), QStringLiteral("50"));
        state->customerId = customer;
        state->receivedText = c.received;
        EXPECT_EQ(state->tender().paymentStatus(), QString::fromLatin1(c.status));
        EXPECT_DOUBLE_EQ(state->settled(), c.paid);
        EXPECT_DOUBLE_EQ(state->creditDue(), c.credit);
        // Taken before checkout, so it shows what a print would say from the entries alone. The
        // same figures are then expected from the stored invoice.
        const InvoiceDocInput draft = state->draftDocInput(a4PageFormat(), QStringLiteral("en"));
        EXPECT_EQ(draft.paymentStatus, QString::fromLatin1(c.status)) << "the print says what the sale stores";
        EXPECT_DOUBLE_EQ(draft.amountPaid, c.paid);

        ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
        const SalesInvoice stored = invoice(*state->savedId);
        EXPECT_EQ(stored.paymentStatus, QString::fromLatin1(c.status));
        EXPECT_DOUBLE_EQ(stored.amountPaid, c.paid);
        // The balance is a sum of doubles, so it is compared within a tolerance far smaller than a
        // cent.
        EXPECT_NEAR(balanceOf(customer), c.credit, 1e-9) << "the customer owes the credit, in cents";

        const AppNote* note = lastNote();
        ASSERT_NE(note, nullptr);
        ASSERT_GE(note->details.size(), 2);
        // The note has two wordings: one for a full payment, and one that names both the paid
        // amount and the total.
        const QString expected = c.credit == 0
            ? kv::t(QStringLiteral("paidInFull"))
            : kv::t(QStringLiteral("partialPaidOfTotal"),
                    {{QStringLiteral("paid"), QStringLiteral("AFN") + QString::number(c.paid, 'f', 2)},
                     {QStringLiteral("total"), QStringLiteral("AFN100.00")}});
        EXPECT_EQ(note->details[1], expected) << "the saved message says what was stored";
    }
}

// Invoice items keep a rate and not a flat amount, so 5 off a gross of 20 is stored as 25 percent,
// while the line total stays 15.
TEST_F(SaleEditorStateTest, AFlatLineDiscountIsStoredAsItsPercentOfTheGross)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p2"), QStringLiteral("2"), QStringLiteral("10"), QStringLiteral("5"), false);
    state->receivedText = QStringLiteral("15");
    // A walk-in must pay in full, so the 15 received matches the discounted total exactly.
    state->walkIn = true;
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    const auto items = db().salesInvoiceItems().select();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].discountRate, 25);
    EXPECT_DOUBLE_EQ(items[0].total, 15);
}

// The stored note joins a walk-in part and the remarks with " | ". Both are trimmed first, and a
// part that is blank after trimming is left out together with its separator.
TEST_F(SaleEditorStateTest, WalkInNotesCarryTheNameAndTheRemarks)
{
    struct Case {
        const char* name;
        QString walkInName;
        QString remarks;
        // Empty when there is nothing to store: the column then holds no value, which is not the
        // same as an empty text.
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"the proposed name and remarks", kv::t(QStringLiteral("walkInCustomer")), " fragile ",
         QStringLiteral("Walk-in: ") + kv::t(QStringLiteral("walkInCustomer")) + QStringLiteral(" | fragile")},
        {"a typed name alone", "  Hamid ", "", QStringLiteral("Walk-in: Hamid")},
        {"nothing at all", " ", "", std::nullopt},
    };
    for (const Case& c : cases) {
        auto state = editor();
        addLine(*state, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
        state->walkIn = true;
        state->walkInName = c.walkInName;
        state->notes = c.remarks;
        state->receivedText = QStringLiteral("50");
        ASSERT_EQ(state->checkout(), State::CheckoutResult::saved) << c.name;
        EXPECT_EQ(invoice(*state->savedId).notes, c.stored) << c.name;
        // The walk-in's name lives only in the notes; the sale is not tied to an account.
        EXPECT_FALSE(invoice(*state->savedId).customerId) << c.name;
    }
    // Customer mode stores no walk-in part.
    auto named = editor();
    // The proposed walk-in name is still in the state here, so this shows that the mode, not the
    // name, decides what is stored.
    addLine(*named, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
    named->customerId = customer;
    named->notes = QStringLiteral("call first");
    named->receivedText = QStringLiteral("50");
    ASSERT_EQ(named->checkout(), State::CheckoutResult::saved);
    EXPECT_EQ(invoice(*named->savedId).notes, std::optional<QString>(QStringLiteral("call first")));
}

// This ends as failed and not refused: the editor's own checks pass, because a customer is chosen,
// and the limit stops the sale afterwards.
TEST_F(SaleEditorStateTest, ACreditLimitRefusalShowsTheDialogWritesNothingAndKeepsTheEntries)
{
    // The limit is a currency balance row whose entity type is derived from "customer", so it
    // stays apart from the customer's ordinary balances. It allows 50 in AFN.
    auto limit = CurrencyBalancesCompanion::insert(QStringLiteral("cb"), tenant,
                                                   creditLimitEntityType(QStringLiteral("customer")), customer, afn);
    limit.amount = 50.0;
    db().currencyBalances().insert(limit);

    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
    state->customerId = customer;
    // 20 of 100 received leaves 80 on credit, which is the projected figure and is above the limit
    // of 50.
    state->receivedText = QStringLiteral("20");
    state->notes = QStringLiteral("keep me");
    const auto before = allRowCounts();
    EXPECT_EQ(state->checkout(), State::CheckoutResult::failed);
    // The hook receives the currency, the limit and the projected balance, which is what the user
    // is shown.
    ASSERT_EQ(m_violations.size(), 1u);
    EXPECT_EQ(m_violations[0].currencyCode, "AFN");
    EXPECT_DOUBLE_EQ(m_violations[0].limit, 50);
    EXPECT_DOUBLE_EQ(m_violations[0].projected, 80);
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_FALSE(state->saving);
    // After a failure the entries must still be there, so the user can change the amount and try
    // again without typing everything anew.
    EXPECT_EQ(state->lines.front().qtyText, "1");
    EXPECT_EQ(state->receivedText, "20");
    EXPECT_EQ(state->notes, "keep me");
    EXPECT_EQ(m_pushes, 0);
    EXPECT_TRUE(m_previews.empty());
}

// The full path of a partly paid sale: 2 x 100 less 10 percent is 180, plus 50 gives 230; 200 is
// received, so 30 goes on the customer's account. Stock, journal, balance, note, push and preview
// must all follow from that one checkout.
TEST_F(SaleEditorStateTest, ASaveWritesEverythingOncePushesReportsAndHandsBackAfterThePreview)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("10"));
    addLine(*state, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
    state->customerId = customer;
    state->receivedText = QStringLiteral("200");
    // Counted after the setup, because adding the fixture's rows may itself leave sync records.
    const qint64 outboxBefore = db().syncRecords().count();

    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    ASSERT_TRUE(state->savedId);
    const SalesInvoice stored = invoice(*state->savedId);
    EXPECT_EQ(stored.invoiceNumber, *state->savedNumber);
    EXPECT_DOUBLE_EQ(stored.subtotal, 230);
    EXPECT_DOUBLE_EQ(stored.total, 230);
    EXPECT_DOUBLE_EQ(stored.amountPaid, 200);
    EXPECT_EQ(stored.paymentStatus, "partial");
    EXPECT_EQ(stored.soldByUserId, std::optional<QString>(seller));
    EXPECT_EQ(stored.warehouseId, std::optional<QString>(QStringLiteral("w1")));
    EXPECT_EQ(db().salesInvoiceItems().count(), 2);
    // Two of p1 and one of p2 are sold out of 10 each.
    EXPECT_EQ(productQty(QStringLiteral("p1")), 8);
    EXPECT_EQ(productQty(QStringLiteral("p2")), 9);
    const auto entries = journal();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().description, "Cost of Goods Sold - Sale Invoice");
    EXPECT_EQ(balanceOf(customer), 30) << "the part left on credit";
    // The save must also leave records for the sync. How many is not fixed here, only that there
    // are more than before.
    EXPECT_GT(db().syncRecords().count(), outboxBefore);

    EXPECT_EQ(m_pushes, 1);
    // The order matters: the push comes before the preview, and the caller hears of the sale only
    // when the preview has closed.
    ASSERT_EQ(m_events.size(), 4);
    EXPECT_EQ(m_events[0], "push");
    EXPECT_EQ(m_events[1], "preview");
    EXPECT_EQ(m_events[2], "preview-closed");
    EXPECT_EQ(m_events[3], QStringLiteral("saved ") + *state->savedId) << "onSaved follows the preview's closing";
    // Here the flag stays set, unlike after a refusal or a failure. That is what blocks a second
    // checkout of the same entries.
    EXPECT_TRUE(state->saving) << "the same invoice cannot be saved twice while the preview is open";

    const AppNote* note = lastNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->type, AppNoteType::success);
    EXPECT_EQ(note->title, kv::t(QStringLiteral("saleRecorded")));
    EXPECT_EQ(note->message, kv::t(QStringLiteral("invoiceWithNumber"), {{QStringLiteral("number"), stored.invoiceNumber}}));
    // The three lines in their order: total, payment, then item count with method. The count is of
    // lines, so 2, although three units are sold.
    const QStringList details{
        kv::t(QStringLiteral("total")) + QStringLiteral("  AFN230.00"),
        kv::t(QStringLiteral("partialPaidOfTotal"),
              {{QStringLiteral("paid"), QStringLiteral("AFN200.00")}, {QStringLiteral("total"), QStringLiteral("AFN230.00")}}),
        kv::t(QStringLiteral("itemsCount"), {{QStringLiteral("count"), QStringLiteral("2")}}) + QStringLiteral(" · ")
            + kv::t(QStringLiteral("cash")),
    };
    EXPECT_EQ(note->details, details);
    // The expected texts above come from the same kv::t calls, so a text that lost its
    // placeholders would still match itself. These checks make sure that the number and the
    // amounts really appear.
    ASSERT_TRUE(note->message);
    EXPECT_TRUE(note->message->contains(stored.invoiceNumber));
    EXPECT_TRUE(note->details[1].contains(QStringLiteral("AFN200.00")) && note->details[1].contains(QStringLiteral("AFN230.00")))
        << note->details[1].toStdString();
    EXPECT_TRUE(note->details[2].startsWith(QStringLiteral("2 "))) << note->details[2].toStdString();

    ASSERT_EQ(m_previews.size(), 1u);
    EXPECT_EQ(m_previews[0].fileName, "Sale_Preview.pdf");
    // The preview offers the shared list of invoice formats instead of one of its own.
    EXPECT_EQ(m_previews[0].pageFormats, invoicePageFormats());
}

// In a foreign currency the second detail line gives the worth in the base currency and the rate:
// 2 USD x 70 = 140 AFN. A sale in the base currency has the payment text in that place.
TEST_F(SaleEditorStateTest, AForeignSaleReportsItsBaseWorth)
{
    auto state = editor();
    // No rate is passed, so the currency's own rate of 70 is used.
    ASSERT_TRUE(state->applyCurrency(usd, std::nullopt));
    EXPECT_EQ(state->currencySymbol, "USD");
    EXPECT_EQ(state->exchangeRate, 70);
    addLine(*state, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("2"));
    state->walkIn = true;
    state->receivedText = QStringLiteral("2");
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    EXPECT_EQ(invoice(*state->savedId).currencyId, std::optional<QString>(usd));
    ASSERT_NE(lastNote(), nullptr);
    ASSERT_GE(lastNote()->details.size(), 2);
    EXPECT_EQ(lastNote()->details[1], QStringLiteral("≈ AFN140.00 @ 70.0000"));
}

// The entries satisfy the editor's checks, since a walk-in pays the full 50 x 100 = 5000. The
// failure comes from the save itself, because 50 units are more than the stock holds.
TEST_F(SaleEditorStateTest, AFailedSaveShowsTheServicesTextWritesNothingAndKeepsTheEntries)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("50"), QStringLiteral("100"));
    state->walkIn = true;
    state->receivedText = QStringLiteral("5000");
    const auto before = allRowCounts();
    EXPECT_EQ(state->checkout(), State::CheckoutResult::failed);
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->type, AppNoteType::error);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("couldNotRecordSale")));
    // The service's own text is passed on to the user, and it names the product that stopped the
    // sale.
    EXPECT_TRUE(lastNote()->message && lastNote()->message->contains(QStringLiteral("Product p1")))
        << lastNote()->message.value_or(QString()).toStdString();
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_FALSE(state->saving);
    EXPECT_EQ(state->lines.front().qtyText, "50");
    EXPECT_EQ(m_pushes, 0);
    EXPECT_TRUE(m_previews.empty());
    EXPECT_FALSE(m_events.contains(QStringLiteral("saved")));
}

// --- Draft print -----------------------------------------------------------------------------

TEST_F(SaleEditorStateTest, TheDraftIsMarkedUntilTheSaveAndThenCarriesTheNumber)
{
    auto state = editor();
    // One unit at 100 with 10 percent tax, printed as 110 on its line.
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"), {}, true, QStringLiteral("10"));
    // Quantity 0 keeps this line out of the print, though it has a product and a price.
    addLine(*state, QStringLiteral("p2"), QStringLiteral("0"), QStringLiteral("50"));
    state->services.push_back(
        AdditionalServiceEntry{vendor, QStringLiteral("Delivery"), 1, QStringLiteral("trip"), std::nullopt, 5, 15, 5, 15});
    state->walkIn = true;
    state->walkInName = QStringLiteral("  Hamid  ");
    state->receivedText = QStringLiteral("200");

    // Read before the save: there is no number yet, and the document is marked as a draft. The
    // total is 110 + 15 = 125, so the 200 received already makes it paid.
    const InvoiceDocInput draft = state->draftDocInput(a4PageFormat(), QStringLiteral("en"));
    EXPECT_TRUE(draft.isDraft);
    EXPECT_EQ(draft.invoiceNumber, "");
    // The typed name is trimmed. A walk-in has no account, so there is neither a phone nor a
    // previous balance to print.
    EXPECT_EQ(draft.partyName, "Hamid");
    EXPECT_FALSE(draft.previousBalance);
    EXPECT_FALSE(draft.partyPhone);
    EXPECT_EQ(draft.userName, std::optional<QString>(QStringLiteral("Sara")));
    EXPECT_EQ(draft.titleKey, "salesInvoice");
    EXPECT_EQ(draft.paymentStatus, "paid");
    // One product and one service: services are printed after the products as lines of their own,
    // with their unit and without tax.
    ASSERT_EQ(draft.lines.size(), 2) << "the line of quantity 0 is not printed";
    EXPECT_EQ(draft.lines[0].name, "Product p1");
    EXPECT_DOUBLE_EQ(draft.lines[0].total, 110);
    EXPECT_DOUBLE_EQ(draft.lines[0].taxPercent, 10);
    EXPECT_EQ(draft.lines[1].name, "Delivery");
    EXPECT_EQ(draft.lines[1].unit, std::optional<QString>(QStringLiteral("trip")));
    EXPECT_DOUBLE_EQ(draft.lines[1].taxAmount, 0);
    EXPECT_DOUBLE_EQ(draft.lines[1].total, 15);
    // PDF data begins with this mark, so the check shows that a document was built without looking
    // into its content.
    EXPECT_TRUE(state->buildDraftPdf(a4PageFormat(), QStringLiteral("en")).startsWith("%PDF"));

    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    // The same call as before the save; savedId and the number are now set, and that alone turns
    // the draft into the final document.
    const InvoiceDocInput saved = state->draftDocInput(a4PageFormat(), QStringLiteral("en"));
    EXPECT_FALSE(saved.isDraft);
    EXPECT_EQ(saved.invoiceNumber, *state->savedNumber);
    // The preview the save opened builds the same saved document.
    ASSERT_EQ(m_previews.size(), 1u);
    // Runs the builder kept in the request after checkout has returned, with another page format
    // and language, as a user might choose in the preview.
    EXPECT_TRUE(m_previews[0].build(invoicePageFormats().back().second, QStringLiteral("fa")).startsWith("%PDF"));
}

// Nothing is received, so the 50 goes on the customer's account at once. A print made after that
// must not list these 50 as an older debt beside the invoice itself.
TEST_F(SaleEditorStateTest, ACustomersDraftNamesThemAndLeavesTheSavedInvoiceOutOfTheBalance)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p2"), QStringLiteral("1"), QStringLiteral("50"));
    state->customerId = customer;
    EXPECT_EQ(state->draftDocInput(a4PageFormat(), QStringLiteral("en")).partyName, "Ali");
    ASSERT_EQ(state->checkout(), State::CheckoutResult::saved);
    EXPECT_EQ(balanceOf(customer), 50);
    const InvoiceDocInput after = state->draftDocInput(a4PageFormat(), QStringLiteral("en"));
    // Both an absent balance and one of about 0 are accepted, since either prints no older debt.
    EXPECT_TRUE(!after.previousBalance || std::abs(*after.previousBalance) < 1e-9)
        << "the invoice just saved is not its own previous balance";

    // An id that is not in the loaded list must not fail the print; the name falls back to the
    // walk-in label.
    state->customerId = QStringLiteral("no-such-account");
    EXPECT_EQ(state->draftDocInput(a4PageFormat(), QStringLiteral("en")).partyName, kv::t(QStringLiteral("walkInCustomer")));
}

// An exception thrown while the preview opens must not leave openPrintPreview. It becomes a note,
// with the exception's text as the message.
TEST_F(SaleEditorStateTest, APreviewThatFailsIsReported)
{
    auto state = editor();
    m_duringPreview = [](const SalePreviewRequest&) { throw std::runtime_error("printer gone"); };
    state->openPrintPreview();
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("couldNotOpenPrintPreview")));
    EXPECT_EQ(lastNote()->message, std::optional<QString>(QStringLiteral("printer gone")));
}

// --- Currency and services -------------------------------------------------------------------

TEST_F(SaleEditorStateTest, ServicesAreConvertedFromWhatWasTyped)
{
    const QString eur = addCurrency(QStringLiteral("EUR"), 2.0, false);
    const QString gbp = addCurrency(QStringLiteral("GBP"), 4.0, false);
    auto state = editor();
    // Typed as 6 and 10 in EUR at rate 2, which is 12 and 20 in the base currency. The entry keeps
    // both pairs: what was typed and what the invoice uses.
    state->services.push_back(AdditionalServiceEntry{vendor, QStringLiteral("Fitting"), 1, std::nullopt, eur, 6, 10, 12, 20});
    // Each amount goes through the base currency: 10 x 2 / 4 = 5 for the price and 6 x 2 / 4 = 3
    // for the cost.
    ASSERT_TRUE(state->applyCurrency(gbp, std::nullopt));
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 5);
    EXPECT_DOUBLE_EQ(state->services[0].cost, 3);
    // Without a currency the invoice is back in the base, at rate 1: 10 x 2 / 1 = 20. Starting
    // from the typed figures keeps repeated changes from adding up rounding errors.
    ASSERT_TRUE(state->applyCurrency(std::nullopt, std::nullopt));
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 20) << "from the typed 10, not from 5";
    EXPECT_FALSE(state->currencyId);
    EXPECT_DOUBLE_EQ(state->subtotal(), 20);

    // A service whose currency is gone stops the change: nothing moves to the new currency.
    state->services.push_back(
        AdditionalServiceEntry{vendor, QStringLiteral("Lost"), 1, std::nullopt, QStringLiteral("cur-gone"), 1, 1, 1, 1});
    // All or nothing: the first service could be converted, but the second has no rate, so
    // currency, rate and both services stay as they were. A half-converted invoice would mix two
    // currencies in one total.
    EXPECT_FALSE(state->applyCurrency(gbp, std::nullopt));
    EXPECT_FALSE(state->currencyId);
    EXPECT_DOUBLE_EQ(state->services[0].salePrice, 20);
    EXPECT_EQ(state->exchangeRate, 1);
}

// Tests the conversion rule by itself, typed amount x entry rate / invoice rate, without a state
// or a database.
TEST(AdditionalServiceConversion, TheRuleOfTheEntry)
{
    // The converted cost and price start at 0, so correct results can only come from the typed 4
    // and 10. The quantity of 2 plays no part, as the amounts are per unit.
    const AdditionalServiceEntry typed{QStringLiteral("v"), QStringLiteral("Crate"), 2, std::nullopt, std::nullopt, 4, 10, 0, 0};
    struct Case {
        const char* name;
        double entryRate;
        double invoiceRate;
        double salePrice;
        double cost;
    };
    // For the first row 10 x 2 / 4 = 5 and 4 x 2 / 4 = 2. In the last row the invoice rate is 0,
    // so the division is left out: 10 x 3 = 30 and 4 x 3 = 12.
    const Case cases[] = {
        {"10 at rate 2 on an invoice at 4", 2, 4, 5, 2},
        {"back to the base", 2, 1, 20, 8},
        {"an invoice rate of 0 only multiplies", 3, 0, 30, 12},
    };
    for (const Case& c : cases) {
        const AdditionalServiceEntry converted = convertAdditionalService(typed, c.entryRate, c.invoiceRate);
        EXPECT_DOUBLE_EQ(converted.salePrice, c.salePrice) << c.name;
        EXPECT_DOUBLE_EQ(converted.cost, c.cost) << c.name;
        // The typed figures must survive the conversion, because the next change of currency
        // starts from them again.
        EXPECT_EQ(converted.entrySalePrice, 10) << c.name;
        EXPECT_EQ(converted.description, "Crate") << c.name;
    }
}

// When a customer has a running balance in a single currency, choosing them moves the invoice to
// it. Going back to walk-in clears the customer and returns to the base currency, so no foreign
// currency is left behind.
TEST_F(SaleEditorStateTest, ChoosingACustomerFollowsTheirOnlyRunningCurrency)
{
    // The only running balance this customer has, 50 in USD; the editor itself starts in AFN.
    auto running
        = CurrencyRunningBalancesCompanion::insert(QStringLiteral("rb1"), tenant, QStringLiteral("customer"), customer, usd);
    running.balance = 50.0;
    db().currencyRunningBalances().insert(running);
    auto state = editor();
    state->chooseCustomer(customer);
    EXPECT_EQ(state->currencyId, std::optional<QString>(usd));
    state->chooseWalkIn();
    EXPECT_FALSE(state->currencyId);
    EXPECT_FALSE(state->customerId);
    EXPECT_EQ(state->currencySymbol, "AFN");
}

TEST_F(SaleEditorStateTest, QuickAddingACustomerNeedsTheRightAndSelectsTheNewAccount)
{
    auto state = editor();
    // Added after the editor was loaded, so the account is not in its list yet. The hook hands
    // back this id as the account just made, and the state has to bring its list up to date before
    // it can select it.
    m_newAccountId = addParty(QStringLiteral("customer"), QStringLiteral("Zahra"));
    state->openQuickAddCustomer();
    EXPECT_EQ(m_events, QStringList{QStringLiteral("new-account customer")});
    ASSERT_FALSE(state->customers.isEmpty());
    EXPECT_EQ(state->customers.last().name, "Zahra");
    EXPECT_EQ(state->customerId, m_newAccountId);

    // Cleared so that the second half can show that the account dialog is not even opened when the
    // right is missing.
    m_events.clear();
    PermissionMap rights = allPermissions();
    rights.set(QStringLiteral("accounts.ledger"), PermActionSet{});
    m_rights.setPermissions(rights);
    state->openQuickAddCustomer();
    EXPECT_TRUE(m_events.isEmpty());
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("accounts.ledger")});
}

// Asks a new editor before and after the right is taken away, so the answer does not depend on a
// state that was made under the old rights.
TEST_F(SaleEditorStateTest, ProfitIsOnlyForThoseWhoMaySeeIt)
{
    EXPECT_TRUE(editor()->canSeeProfit());
    PermissionMap rights = allPermissions();
    rights.set(QStringLiteral("reports.profitLoss"), PermActionSet{});
    m_rights.setPermissions(rights);
    EXPECT_FALSE(editor()->canSeeProfit());
}

// The default rate fills a line's tax only when the switch is on and the field is empty. Otherwise
// the field keeps what it has.
TEST_F(SaleEditorStateTest, ANewLineTakesTheDefaultTaxOnlyWhileTaxIsOn)
{
    setSetting(QStringLiteral("default_tax_rate"), QStringLiteral("5"));
    auto off = editor();
    addLine(*off, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"), {}, true, QString());
    // The product is set again with an empty tax text, the very situation in which the default
    // would be filled in; with the switch off it stays empty.
    off->setProduct(0, off->products[0]);
    EXPECT_EQ(off->lines.front().taxText, "");

    // A second editor is made after the switch is turned on, so the first half cannot affect this
    // one.
    m_showTax.set(true);
    auto on = editor();
    on->setProduct(0, on->products[0]);
    EXPECT_EQ(on->lines.front().taxText, "5");
    on->lines.front().taxText = QStringLiteral("2");
    // Changes the product on a line that already has a tax of 2. The default of 5 must not
    // overwrite it.
    on->setProduct(0, on->products[1]);
    EXPECT_EQ(on->lines.front().taxText, "2") << "a typed tax is never replaced";
    on->clearTaxEntries();
    EXPECT_DOUBLE_EQ(on->taxTotal(), 0);
}

} // namespace
