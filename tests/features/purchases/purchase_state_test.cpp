// The purchase editor's plain state on real encrypted files: figures, loading, currency,
// the checks before a save, new and edited purchases and the draft.
#include "purchases_fixture.h"

#include "domain/trade/purchase_reversal_exception.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row of the figures table: first the texts as a user would type them, then the amounts the
// editor must work out from them. The rows are filled by position, so a field moved or added here
// shifts the meaning of the values in the table.
struct FigureCase {
    const char* name;
    const char* qty;
    const char* cost;
    const char* disc;
    // Says how the discount text is read: 10 is ten percent of the line when true and an amount of
    // ten when false. The invoice discount has its own flag.
    bool discPercent;
    const char* tax;
    const char* invoiceDisc;
    bool invoicePercent;
    const char* paid;
    // The subtotal is taken after the line discounts and before tax, so the discount that follows
    // it is the invoice's alone. The total is subtotal minus discount plus tax.
    double sub;
    double discount;
    double taxTotal;
    double total;
    // Settled is the part of the total that the payment covers and credit is what stays owed.
    // Change is paid minus total and goes below zero while something is owed: nothing paid on
    // 28.35 gives -28.35, and 500 paid on 300 gives 200.
    double settled;
    double credit;
    double change;
};

// In the first row 3 × 10 = 30 less ten percent is 27, five percent tax adds 1.35 and the total is
// 28.35. In the fourth the invoice discount is held to the subtotal of 8, but the tax of 0.8 was
// worked out on the line before that discount, so 0.8 is still due.
const FigureCase figureCases[] = {
    {"three at ten less ten percent with five percent tax", "3", "10", "10", true, "5", "0", false, "", 27, 0, 1.35, 28.35, 0,
     28.35, -28.35},
    {"a flat line discount above the gross is held to it", "3", "10", "40", false, "5", "0", false, "", 0, 0, 0, 0, 0, 0, 0},
    {"a percentage above a hundred leaves nothing, never less", "2", "10", "150", true, "", "0", false, "", 0, 0, 0, 0, 0, 0, 0},
    {"a flat invoice discount of ten on eight takes eight, tax stays", "1", "8", "", true, "10", "10", false, "", 8, 8, 0.8, 0.8,
     0, 0.8, -0.8},
    {"an invoice percentage reads the same text the other way", "4", "25", "", true, "", "10", true, "", 100, 10, 0, 90, 0, 90,
     -90},
    {"paid text that is no number counts nothing", "3", "100", "", true, "", "0", false, "abc", 300, 0, 0, 300, 0, 300, -300},
    {"five hundred paid on three hundred leaves change", "3", "100", "", true, "", "0", false, "500", 300, 0, 0, 300, 300, 0,
     200},
};

TEST_F(PurchaseEditorTest, FiguresFollowTheTypedTexts)
{
    for (const FigureCase& c : figureCases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new editor, so no text or line from the row before can enter the
        // figures.
        auto state = editor();
        addLine(*state, QStringLiteral("p1"), QString::fromLatin1(c.qty), QString::fromLatin1(c.cost),
                QString::fromLatin1(c.disc), c.discPercent, QString::fromLatin1(c.tax));
        state->discountText = QString::fromLatin1(c.invoiceDisc);
        state->discountIsPercent = c.invoicePercent;
        state->paidText = QString::fromLatin1(c.paid);
        EXPECT_NEAR(state->subtotal(), c.sub, 1e-9);
        EXPECT_NEAR(state->discountAmount(), c.discount, 1e-9);
        EXPECT_NEAR(state->taxTotal(), c.taxTotal, 1e-9);
        EXPECT_NEAR(state->total(), c.total, 1e-9);
        EXPECT_NEAR(state->settled(), c.settled, 1e-9);
        EXPECT_NEAR(state->creditDue(), c.credit, 1e-9);
        EXPECT_NEAR(state->change(), c.change, 1e-9);
        // A line's amount includes its tax and shows two decimals, 27 + 1.35 = 28.35 in the first
        // row. The invoice discount does not enter it. The subtotal can stand for the line's net
        // only because each case has a single line with a product.
        EXPECT_EQ(state->amountText(state->lines.front()),
                  QString::number(c.sub + c.sub * typedEntryNumber(QString::fromLatin1(c.tax)) / 100.0, 'f', 2));
        // The trailing blank adds nothing and shows no amount.
        EXPECT_FALSE(state->lines.back().product);
        EXPECT_TRUE(state->amountText(state->lines.back()).isEmpty());
    }
}

TEST_F(PurchaseEditorTest, LoadingReadsTheSignedInTenantsListsAndSettings)
{
    // The parties and the warehouse added here must all stay out of the lists: one vendor is
    // blocked, one party is a customer, and the others belong to another tenant.
    addParty(QStringLiteral("vendor"), QStringLiteral("Blocked"));
    AccountsCompanion blocked;
    blocked.isBlocked = true;
    db().accounts().update(blocked, QStringLiteral("\"id\" = ?"), {QStringLiteral("acc-vendor-Blocked")});
    addParty(QStringLiteral("customer"), QStringLiteral("Rahim"));
    addParty(QStringLiteral("vendor"), QStringLiteral("Elsewhere"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    addParty(QStringLiteral("bank"), QStringLiteral("OtherBank"), 0.0, std::nullopt, QStringLiteral("tenant-b"));
    addWarehouse(QStringLiteral("wx"), false, QStringLiteral("tenant-b"));
    // The rate is stored as text and has to be there before the editor is made, since loading
    // reads it.
    setSetting(QStringLiteral("default_tax_rate"), QStringLiteral("5"));

    auto state = editor();
    QStringList vendorNames;
    for (const Account& account : std::as_const(state->vendors))
        vendorNames << account.name;
    EXPECT_EQ(vendorNames, QStringList{QStringLiteral("Zarif")});
    ASSERT_EQ(state->bankAccounts.size(), 1);
    EXPECT_EQ(state->bankAccounts.first().name, QStringLiteral("HBL"));
    QStringList warehouseIds;
    for (const Warehouse& warehouse : std::as_const(state->warehouses))
        warehouseIds << warehouse.id;
    EXPECT_EQ(warehouseIds, (QStringList{QStringLiteral("w1"), QStringLiteral("w2")}));
    // The default warehouse is given both to the purchase and to the blank first line, so a line
    // added without a choice already has one.
    EXPECT_EQ(state->warehouseId, std::optional<QString>(QStringLiteral("w1")));
    EXPECT_EQ(state->lines.front().warehouseId, std::optional<QString>(QStringLiteral("w1")));
    EXPECT_DOUBLE_EQ(state->defaultTaxRate, 5.0);
    EXPECT_EQ(state->currencySymbol, QStringLiteral("AFN"));
    EXPECT_TRUE(m_events.contains(QStringLiteral("focus vendor")));

    // In business-to-business mode customers sell to the business too.
    setSetting(QStringLiteral("b2b_mode"), QStringLiteral("true"));
    // A second editor is made because the mode is read while loading. The first one keeps the list
    // it has.
    auto b2b = editor();
    QStringList b2bNames;
    for (const Account& account : std::as_const(b2b->vendors))
        b2bNames << account.name;
    // Sorting leaves the order of the names out of this check.
    b2bNames.sort();
    EXPECT_EQ(b2bNames, (QStringList{QStringLiteral("Rahim"), QStringLiteral("Zarif")}));
}

TEST_F(PurchaseEditorTest, OnlyTheExactTrueSendsNewPurchasesToTransit)
{
    struct Case {
        const char* value;
        bool receiveNow;
    };
    // The comparison is exact and sees case, so TRUE and True are treated like false and the goods
    // are received at once.
    for (const Case& c : {Case{"true", false}, Case{"TRUE", true}, Case{"True", true}, Case{"false", true}}) {
        SCOPED_TRACE(c.value);
        // The earlier row is removed first so that the key has a single value on each pass.
        db().posSettings().deleteWhere(QStringLiteral("\"setting_key\" = 'purchase_default_to_transit'"), {});
        setSetting(QStringLiteral("purchase_default_to_transit"), QString::fromLatin1(c.value));
        EXPECT_EQ(editor()->receiveNow, c.receiveNow);
    }
}

TEST_F(PurchaseEditorTest, AVendorsOnlyForeignBalanceReprisesTheLinesAtItsRate)
{
    // One euro is worth 80 of the base currency, and prices kept in the base are divided by that
    // rate.
    const QString eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
    ProductsCompanion price;
    price.purchasePrice = 800.0;
    db().products().update(price, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    auto balance
        = CurrencyRunningBalancesCompanion::insert(QStringLiteral("rb-1"), tenant, QStringLiteral("vendor"), vendor, eur);
    // This is the vendor's only foreign balance at this point, which is what lets the editor take
    // its currency.
    balance.balance = 250.0;
    db().currencyRunningBalances().insert(balance);

    auto state = editor();
    // The typed cost of 999 differs from the product's price on purpose. Choosing the vendor
    // replaces it with the stored price at the new rate, 800 / 80 = 10. The line has to exist
    // before the vendor is chosen for this to show.
    addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("999"));
    state->chooseVendor(vendor);
    EXPECT_EQ(state->currencyId, std::optional<QString>(eur));
    EXPECT_DOUBLE_EQ(state->rate, 80.0);
    EXPECT_EQ(state->lines.front().costText, QStringLiteral("10"));
    EXPECT_EQ(state->suggestionText(state->products.first()).cost, QStringLiteral("EUR10.00"));

    // Balances in two currencies suggest none: back to the base.
    auto second = CurrencyRunningBalancesCompanion::insert(QStringLiteral("rb-2"), tenant, QStringLiteral("vendor"), vendor, usd);
    second.balance = 10.0;
    db().currencyRunningBalances().insert(second);
    // Choosing the same vendor again reads the balances afresh. With the rate back at 1 the cost
    // returns to the stored 800, so nothing is lost in going to euros and back.
    state->chooseVendor(vendor);
    EXPECT_EQ(state->currencyId, std::nullopt);
    EXPECT_DOUBLE_EQ(state->rate, 1.0);
    EXPECT_EQ(state->lines.front().costText, QStringLiteral("800"));
}

TEST_F(PurchaseEditorTest, ASavedPurchaseLoadsBackIntoTheEntries)
{
    // Each case pairs a stored payment method and bank account with the method the editor must
    // open with. Credit is never expected as an opening method: the bank account decides between
    // bank and cash.
    struct Case {
        const char* name;
        QString method;
        std::optional<QString> bankAccount;
        QString expectedMethod;
    };
    const Case cases[] = {
        {"credit without a bank opens as cash", QStringLiteral("credit"), std::nullopt, QStringLiteral("cash")},
        {"credit with a bank account opens as bank", QStringLiteral("credit"), bank, QStringLiteral("bank")},
        {"a bank payment stays bank", QStringLiteral("bank"), bank, QStringLiteral("bank")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five units at 10 give the subtotal of 50, and the line carries five percent tax.
        PurchaseInvoiceInput input
            = purchase({line(QStringLiteral("p2"), 5, 10, 1.0, 0.0, 5.0)}, 0.0, 0.0, QStringLiteral("credit"));
        const PurchaseResult saved = buy(input);
        // Stored as another device may have: a percentage of 5 on a subtotal of 50, and the method.
        PurchaseInvoicesCompanion change;
        change.discountType = QStringLiteral("percent");
        change.discountAmount = 5.0;
        change.paymentMethod = c.method;
        change.bankAccountId = c.bankAccount;
        change.exchangeRateAtInvoice = std::optional<double>(1.0);
        db().purchaseInvoices().update(change, QStringLiteral("\"id\" = ?"), {saved.id});

        // The row is read again after the update, so the editor opens on the changed values and
        // not on those first saved.
        auto state = editor(invoiceRow(saved.id));
        EXPECT_EQ(state->payMethod, c.expectedMethod);
        EXPECT_TRUE(state->discountIsPercent);
        // The discount is stored as money, and the percentage is worked out again from it: 5 / 50
        // × 100 = 10.
        EXPECT_EQ(state->discountText, QStringLiteral("10.00"));
        EXPECT_EQ(state->paidText, QStringLiteral("0.00"));
        EXPECT_EQ(state->vendorId, std::optional<QString>(vendor));
        // The second line is the blank one that follows the stored line, ready for another
        // product.
        ASSERT_EQ(state->lines.size(), 2u);
        EXPECT_EQ(state->lines[0].qtyText, QStringLiteral("5"));
        EXPECT_EQ(state->lines[0].costText, QStringLiteral("10"));
        // The tax the purchase carries keeps its column while the switch is off.
        EXPECT_FALSE(m_showTax.get());
        EXPECT_TRUE(state->taxOn());
        EXPECT_FALSE(state->lines[1].product);
    }
}

TEST_F(PurchaseEditorTest, APurchaseOfADeletedProductStillLoads)
{
    const PurchaseResult saved = buy(purchase({line(QStringLiteral("p2"), 2, 7)}, 0.0, -1, QStringLiteral("cash")));
    ProductsCompanion gone;
    // The product is marked as deleted only after the purchase, so the stored line still points at
    // its id.
    gone.isDeleted = true;
    db().products().update(gone, QStringLiteral("\"id\" = ?"), {QStringLiteral("p2")});

    auto state = editor(invoiceRow(saved.id));
    // The editor must still give the line a product with the old id, name and a unit, and with the
    // line's cost of 7 as its price. A line without a product would count as blank.
    ASSERT_TRUE(state->lines.front().product);
    EXPECT_EQ(state->lines.front().productText, QStringLiteral("Product p2"));
    EXPECT_EQ(state->lines.front().costText, QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(state->lines.front().product->purchasePrice, 7.0);
    EXPECT_EQ(state->lines.front().units.size(), 1);
    EXPECT_EQ(state->lines.front().product->id, QStringLiteral("p2"));
}

TEST_F(PurchaseEditorTest, ChecksRefuseInTheirOrderWithTheirTexts)
{
    // The arrange function brings a new editor to the point where the named check fails, and the
    // warning is the title the notice must show.
    struct Case {
        const char* name;
        std::function<void(PurchaseCreateViewState&)> arrange;
        QString warning;
    };
    // The order of the checks shows in what the cases leave out. The first two have no vendor
    // either, yet they expect the product and the warehouse warning, so those checks must come
    // before the one for the vendor.
    const Case cases[] = {
        {"only a line of quantity 0",
         [](PurchaseCreateViewState& s) { addLine(s, QStringLiteral("p1"), QStringLiteral("0"), QStringLiteral("5")); },
         kv::t(QStringLiteral("addAtLeastOneProduct"))},
        {"a line without a warehouse",
         [](PurchaseCreateViewState& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("5"));
             // The line starts with the default warehouse, so it has to be taken away for this
             // case.
             s.lines.front().warehouseId.reset();
         },
         kv::t(QStringLiteral("selectWarehouseForEveryItem"))},
        {"no vendor",
         [](PurchaseCreateViewState& s) { addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("5")); },
         kv::t(QStringLiteral("vendorRequiredForPurchase"))},
        {"paid by bank without an account",
         [this](PurchaseCreateViewState& s) {
             addLine(s, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("5"));
             s.vendorId = vendor;
             s.payMethod = QStringLiteral("bank");
             // An amount must be paid for this check to apply. A bank choice with nothing paid is
             // saved on credit and needs no account.
             s.paidText = QStringLiteral("5");
         },
         kv::t(QStringLiteral("selectBankAccount"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = editor();
        // Loading a new purchase already asks for the focus on the vendor. Without clearing the
        // events, the focus check below would see that request in the cases that expect none.
        m_events.clear();
        c.arrange(*state);
        // The row counts are taken after the editor is arranged, so any row added or removed by
        // the refused checkout would show.
        const auto before = allRowCounts();
        EXPECT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::refused);
        ASSERT_NE(lastNote(), nullptr);
        EXPECT_EQ(lastNote()->title, c.warning);
        EXPECT_EQ(allRowCounts(), before);
        // The busy flag must be down after a refusal, so that the user can correct the entry and
        // try again.
        EXPECT_FALSE(state->saving);
        EXPECT_EQ(m_events.contains(QStringLiteral("focus vendor")),
                  c.warning == kv::t(QStringLiteral("vendorRequiredForPurchase")));
    }

    // Without the right to add, the refusal comes first and names the module.
    PermissionMap rights = allPermissions();
    // An empty set of actions takes away the rights for this one module and leaves the others as
    // they were.
    rights.set(QStringLiteral("purchases.invoices"), PermActionSet{});
    m_rights.setPermissions(rights);
    // This editor has neither a product nor a vendor. A refusal that names the module therefore
    // shows that the right is checked before the entries.
    auto state = editor();
    EXPECT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::refused);
    EXPECT_EQ(m_refusals, QStringList{QStringLiteral("purchases.invoices")});
}

TEST_F(PurchaseEditorTest, ABankChoiceWithNothingPaidSavesUnpaidOnCredit)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"));
    state->vendorId = vendor;
    // No bank account is chosen and the paid text stays empty, so the method becomes credit and
    // the whole 2 × 100 is owed to the vendor.
    state->payMethod = QStringLiteral("bank");
    ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved);
    // The query has no filter because this test saves a single purchase.
    const PurchaseInvoice row = *db().purchaseInvoices().selectOne(Query{});
    EXPECT_EQ(row.paymentStatus, QStringLiteral("unpaid"));
    EXPECT_EQ(row.paymentMethod, QStringLiteral("credit"));
    EXPECT_DOUBLE_EQ(balanceOf(vendor), 200.0);
}

TEST_F(PurchaseEditorTest, ANewPurchaseIsReceivedNowOrKeptInTransit)
{
    // The numbers are the changes expected in the product's stock, in accounts 1300 and 1350, and
    // the quantity received on the item. Three units at 100 put 300 on one account or the other,
    // never on both.
    struct Case {
        const char* name;
        bool transit;
        double stock;
        double inventory;
        double goodsInTransit;
        double received;
        QString status;
    };
    for (const Case& c : {Case{"received now", false, 3, 300, 0, 3, QStringLiteral("received")},
                          Case{"in transit", true, 0, 0, 300, 0, QStringLiteral("none")}}) {
        SCOPED_TRACE(c.name);
        // Only the invoices of the pass before are removed, so the unfiltered query below finds
        // the new one. Stock and account balances stay, which is why they are read first and
        // compared as differences.
        db().purchaseInvoices().deleteWhere(QStringLiteral("1 = 1"), {});
        auto state = editor();
        state->receiveNow = !c.transit;
        const double stockBefore = db().products().findByKey(QStringLiteral("p1"))->quantity;
        const double inventoryBefore = accountBalance(QStringLiteral("1300"));
        const double transitBefore = accountBalance(QStringLiteral("1350"));
        addLine(*state, QStringLiteral("p1"), QStringLiteral("3"), QStringLiteral("100"));
        state->vendorId = vendor;
        state->paidText = QStringLiteral("300");
        ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved);
        const PurchaseInvoice row = *db().purchaseInvoices().selectOne(Query{});
        EXPECT_EQ(row.transitStatus, c.status);
        EXPECT_NEAR(db().products().findByKey(QStringLiteral("p1"))->quantity - stockBefore, c.stock, 1e-9);
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")) - inventoryBefore, c.inventory, 1e-6);
        EXPECT_NEAR(accountBalance(QStringLiteral("1350")) - transitBefore, c.goodsInTransit, 1e-6);
        EXPECT_DOUBLE_EQ(itemsOf(row.id).front().receivedQty, c.received);
        EXPECT_EQ(m_events.filter(QStringLiteral("saved ")).last(), QStringLiteral("saved ") + row.id);
        // One save must ask for one push. The events are cleared after this check so that the next
        // pass counts its own.
        EXPECT_EQ(m_events.count(QStringLiteral("push")), 1);
        m_events.clear();
        // The editor stays busy until its host closes it.
        EXPECT_TRUE(state->saving);
    }
}

TEST_F(PurchaseEditorTest, TwoBoxesOfTwelveAtRateEightyReceiveTwentyFourUnits)
{
    const QString eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
    db().units().insert(UnitsCompanion::insert(QStringLiteral("u-piece"), tenant, QStringLiteral("Piece")));
    db().units().insert(UnitsCompanion::insert(QStringLiteral("u-box"), tenant, QStringLiteral("Box")));
    ProductsCompanion units;
    units.unitId = std::optional<QString>(QStringLiteral("u-piece"));
    units.unit2Id = std::optional<QString>(QStringLiteral("u-box"));
    units.unit2Factor = 12.0;
    db().products().update(units, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});

    auto state = editor();
    state->applyCurrency(eur, std::nullopt);
    addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("240"));
    // The line opens in the second unit, so the typed 2 means boxes and the typed 240 is the price
    // of a box.
    ASSERT_EQ(state->lines.front().unit->name, QStringLiteral("Box"));
    // The vendor is set directly because chooseVendor can change the currency and reprice the
    // lines, and this test needs both as entered.
    state->vendorId = vendor;
    ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved);

    const auto lots = db().inventoryLots().select(Query{.where = QStringLiteral("\"product_id\" = 'p1'")});
    ASSERT_EQ(lots.size(), 1u);
    // Stock is kept in the base unit: 2 boxes × 12 = 24 pieces.
    EXPECT_DOUBLE_EQ(lots.front().qtyRemaining, 24.0);
    // The unit cost is per piece and in the base currency: 240 / 12 = 20 euros, and 20 × 80 =
    // 1600. The product's purchase price takes the same value.
    EXPECT_NEAR(lots.front().unitCost, 1600.0, 1e-9);
    EXPECT_NEAR(db().products().findByKey(QStringLiteral("p1"))->purchasePrice, 1600.0, 1e-9);
    const AppNote* note = lastNote();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->title, kv::t(QStringLiteral("purchaseRecorded")));
    // The notice also gives the total in the base currency with the rate used: 2 × 240 × 80 =
    // 38400.
    EXPECT_TRUE(note->details.contains(QStringLiteral("≈ AFN38400.00 @ 80.0000")));
}

TEST_F(PurchaseEditorTest, TheSuccessNoticeNamesTheWarehousesReceivedInto)
{
    // The tail is the end of the third detail line: the warehouse's name when all lines go to one,
    // or a general text when they go to several.
    struct Case {
        const char* name;
        QString secondWarehouse;
        QString tail;
    };
    for (const Case& c :
         {Case{"one warehouse", QStringLiteral("w1"), QStringLiteral(" → Store w1")},
          Case{"two warehouses", QStringLiteral("w2"), QStringLiteral(" → ") + kv::t(QStringLiteral("multipleWarehouses"))}}) {
        SCOPED_TRACE(c.name);
        auto state = editor();
        addLine(*state, QStringLiteral("p1"), QStringLiteral("1"), QStringLiteral("100"));
        // Here the discount is an amount and not a percentage: 4 × 25 - 10 = 90. With the first
        // line's 100 the total is 190, so the 50 paid below is a partial payment.
        addLine(*state, QStringLiteral("p2"), QStringLiteral("4"), QStringLiteral("25"), QStringLiteral("10"), false);
        state->lines[1].warehouseId = c.secondWarehouse;
        state->vendorId = vendor;
        state->paidText = QStringLiteral("50");
        ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved);
        const AppNote* note = lastNote();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->details.value(0), kv::t(QStringLiteral("total")) + QStringLiteral("  AFN190.00"));
        EXPECT_EQ(note->details.value(1),
                  kv::t(QStringLiteral("partialPaidOfTotal"),
                        {{QStringLiteral("paid"), QStringLiteral("AFN50.00")},
                         {QStringLiteral("total"), QStringLiteral("AFN190.00")}}));
        // The count is of lines and not of units: 1 and 4 units on two lines give 2.
        EXPECT_EQ(note->details.value(2),
                  kv::t(QStringLiteral("itemsReceivedCount"), {{QStringLiteral("count"), QStringLiteral("2")}}) + c.tail);
        // A flat discount of 10 on 4 × 25 is stored as its percentage.
        const PurchaseInvoice row
            = db().purchaseInvoices().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front();
        // Both passes leave their invoice in the table, so the row was taken by newest rowid. The
        // discount is on the second line, the last of the items: 10 / 100 is ten percent.
        EXPECT_NEAR(itemsOf(row.id).back().discountRate, 10.0, 1e-9);
    }
}

TEST_F(PurchaseEditorTest, AnUnchangedEditLeavesTheBooksAsTheyWere)
{
    // The cases differ in payment, tax and whether the goods have arrived, since each of these is
    // booked in its own way and must come back the same after an edit.
    struct Case {
        const char* name;
        double paid;
        QString method;
        double tax;
        bool receiveNow;
    };
    for (const Case& c : {Case{"paid in cash", -1, QStringLiteral("cash"), 0.0, true},
                          Case{"half from the bank with tax", 150, QStringLiteral("bank"), 5.0, true},
                          Case{"on credit", 0, QStringLiteral("credit"), 0.0, true},
                          Case{"still in transit", 100, QStringLiteral("cash"), 0.0, false}}) {
        SCOPED_TRACE(c.name);
        PurchaseInvoiceInput input = purchase({line(QStringLiteral("p1"), 3, 100, 1.0, 10.0, c.tax),
                                               line(QStringLiteral("p2"), 4, 5, 1.0, 0.0, 0.0, QStringLiteral("w2"))},
                                              5.0, c.paid, c.method, std::nullopt, c.receiveNow);
        const PurchaseResult saved = buy(input);
        // The snapshot is taken after the purchase and before the edit. Saving the edit without a
        // change must bring the books back to exactly this state.
        const auto before = snapshot();
        const PurchaseInvoice stored = invoiceRow(saved.id);

        auto state = editor(stored);
        // Events from buying and loading are dropped, because the list is compared whole further
        // down.
        m_events.clear();
        ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved)
            << noteTitles().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(snapshot(), before);
        const PurchaseInvoice after = invoiceRow(saved.id);
        EXPECT_EQ(after.invoiceNumber, stored.invoiceNumber);
        EXPECT_EQ(after.transitStatus, stored.transitStatus);
        // Although no figure changes, the save still counts as an edit and records who made it.
        EXPECT_TRUE(after.isEdited);
        EXPECT_EQ(after.editedByUserId, std::optional<QString>(buyer));
        EXPECT_NEAR(after.total, stored.total, 1e-9);
        EXPECT_EQ(after.paymentStatus, stored.paymentStatus);
        EXPECT_EQ(itemsOf(saved.id).size(), 2u);
        // The order is part of the check: the push is asked for before the host hears that the
        // purchase was saved.
        EXPECT_EQ(m_events, (QStringList{QStringLiteral("push"), QStringLiteral("saved ") + saved.id}));
        // Earlier passes leave update records of their own, so only the newest one is read.
        const auto updates = db().syncRecords().select(
            Query{.where = QStringLiteral("\"entity_table\" = 'purchase_invoices' AND \"operation\" = 'update'"),
                  .orderBy = QStringLiteral("rowid DESC"),
                  .limit = 1});
        ASSERT_EQ(updates.size(), 1u);
        const auto update = updates.begin();
        // The update sent for syncing must carry the edited mark but leave out the transit status
        // and the tenant.
        EXPECT_TRUE(update->payload.contains(QStringLiteral("\"is_edited\":true")));
        EXPECT_FALSE(update->payload.contains(QStringLiteral("transit_status")));
        EXPECT_FALSE(update->payload.contains(QStringLiteral("tenant_id")));
        EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("purchaseUpdated")));
        db().purchaseInvoices().deleteWhere(QStringLiteral("\"id\" = ?"), {saved.id});
    }
}

TEST_F(PurchaseEditorTest, AnEditKeepsTheStoredRateAndTheGoodsStillInTransit)
{
    // The last argument keeps the goods in transit, and the purchase is stored at the dollar rate
    // of that moment, 70.
    PurchaseInvoiceInput input = purchase({line(QStringLiteral("p1"), 2, 10)}, 0.0, 0.0, QStringLiteral("credit"), usd, false);
    const PurchaseResult saved = buy(input);
    CurrenciesCompanion newRate;
    // The rate moves after the purchase, so 70 and 90 tell the stored rate from the current one.
    newRate.exchangeRate = 90.0;
    db().currencies().update(newRate, QStringLiteral("\"id\" = ?"), {usd});
    const double stockBefore = db().products().findByKey(QStringLiteral("p1"))->quantity;

    auto state = editor(invoiceRow(saved.id));
    EXPECT_DOUBLE_EQ(state->rate, 70.0);
    state->lines.front().qtyText = QStringLiteral("3");
    ASSERT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::saved);
    const PurchaseInvoice after = invoiceRow(saved.id);
    EXPECT_EQ(after.exchangeRateAtInvoice, std::optional<double>(70.0));
    EXPECT_EQ(after.transitStatus, QStringLiteral("none"));
    EXPECT_DOUBLE_EQ(itemsOf(saved.id).front().receivedQty, 0.0);
    EXPECT_DOUBLE_EQ(db().products().findByKey(QStringLiteral("p1"))->quantity, stockBefore);
    // The edit raises the quantity from 2 to 3, so the goods in transit are worth 3 × 10 × 70 =
    // 2100. At the new rate they would be 2700. Account 1300 stays at zero because nothing has
    // been received.
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 30.0 * 70.0, 1e-6);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0.0, 1e-6);

    // A currency changed by the user takes that currency's rate of today.
    auto again = editor(invoiceRow(saved.id));
    // The editor uses no currency id for the base currency, while the saved row names the base
    // currency's id and a rate of 1.
    again->applyCurrency(std::nullopt, std::nullopt);
    ASSERT_EQ(again->checkout(), PurchaseCreateViewState::CheckoutResult::saved);
    EXPECT_EQ(invoiceRow(saved.id).exchangeRateAtInvoice, std::optional<double>(1.0));
    EXPECT_EQ(invoiceRow(saved.id).currencyId, std::optional<QString>(base));
}

// Each case on a business of its own: a closed year or a sold lot would spoil the next.
class PurchaseEditRefusalTest : public PurchaseEditorTest, public ::testing::WithParamInterface<int> {};

// The parameter picks what stands in the way of the edit. Each obstacle is set up after the
// purchase is saved and before the editor opens, and the checks after the switch are shared by all
// cases.
TEST_P(PurchaseEditRefusalTest, AnEditThatCannotBeUndoneWritesNothingAndSaysWhy)
{
    const PurchaseResult saved = buy(purchase({line(QStringLiteral("p1"), 2, 10)}, 0.0, -1, QStringLiteral("cash")));
    QString expected;
    switch (GetParam()) {
    case 0: // dated in a closed year
        // The expected text stays empty here, which sends the last check to look for the name of
        // the closed month in the message.
        closeFebruary();
        break;
    case 1: { // a purchase return still in force
        auto row = PurchaseReturnsCompanion::insert(QStringLiteral("ret-1"), tenant, QStringLiteral("PRET-1"));
        row.originalInvoiceId = std::optional<QString>(saved.id);
        db().purchaseReturns().insert(row);
        // The text is taken from the exception itself, so the test follows its wording and its
        // translation.
        expected = PurchaseReversalException(PurchaseReversalException::Reason::ReturnExists).message();
        break;
    }
    default: // its goods sold already
        // Two units are consumed, as many as the purchase brought in.
        engine().consumeStock(QStringLiteral("p1"), QStringLiteral("Product p1"), 2.0, QStringLiteral("sale"),
                              QStringLiteral("w1"));
        expected = PurchaseReversalException(PurchaseReversalException::Reason::StockNoLongerHeld).message();
        break;
    }
    // Both records are taken after the obstacle is in place, so a difference can only come from
    // the edit.
    const auto before = snapshot();
    const auto counts = allRowCounts();
    auto state = editor(invoiceRow(saved.id));
    // The quantity really changes, so an edit that was partly written would show in the stock or
    // the books.
    state->lines.front().qtyText = QStringLiteral("5");
    m_events.clear();
    // The result is failed and not refused: the entries pass the checks, and it is the saving that
    // cannot be carried out.
    EXPECT_EQ(state->checkout(), PurchaseCreateViewState::CheckoutResult::failed);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(allRowCounts(), counts);
    EXPECT_FALSE(state->saving);
    // Neither a push nor a saved event may follow, or the host would treat the purchase as
    // changed.
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char(',')).toStdString();
    ASSERT_NE(lastNote(), nullptr);
    EXPECT_EQ(lastNote()->title, kv::t(QStringLiteral("couldNotUpdatePurchase")));
    const QString shown = lastNote()->message.value_or(QString());
    if (expected.isEmpty())
        EXPECT_TRUE(shown.contains(QStringLiteral("February"))) << shown.toStdString();
    else
        EXPECT_EQ(shown, expected);
    // The user must see the reason alone, without the kind of error in front of it.
    EXPECT_FALSE(shown.startsWith(QStringLiteral("Exception")));
}

// A value other than 0 or 1 falls to the default branch, so a new obstacle needs its own case in
// the switch as well as a value here.
INSTANTIATE_TEST_SUITE_P(ClosedYearReturnAndSoldLot, PurchaseEditRefusalTest, ::testing::Values(0, 1, 2));

TEST_F(PurchaseEditorTest, TheDraftPrintsWhatIsEntered)
{
    auto state = editor();
    addLine(*state, QStringLiteral("p1"), QStringLiteral("2"), QStringLiteral("100"), QStringLiteral("5"), true,
            QStringLiteral("5"));
    // The spaces are there to show that the batch is printed without them.
    state->lines.front().batchText = QStringLiteral("  B-7 ");
    state->lines.front().expiry = QDate(2027, 3, 7);
    state->paidText = QStringLiteral("50");
    // With no vendor chosen the draft shows a dash, so this is checked before the vendor is set.
    EXPECT_EQ(state->draftVendorName(), QString::fromUtf8("—"));
    state->vendorId = vendor;

    const InvoiceDocInput draft = state->draftDocInput(a4PageFormat(), QStringLiteral("en"));
    EXPECT_TRUE(draft.isDraft);
    EXPECT_TRUE(draft.invoiceNumber.isEmpty());
    EXPECT_EQ(draft.partyName, QStringLiteral("Zarif"));
    EXPECT_EQ(draft.partyLabelKey, QStringLiteral("vendor"));
    EXPECT_EQ(draft.titleKey, QStringLiteral("purchaseInvoice"));
    // The paid 50 is less than the total of 199.5, so the draft reads as partly paid before
    // anything is saved.
    EXPECT_EQ(draft.paymentStatus, QStringLiteral("partial"));
    EXPECT_EQ(draft.userName, std::optional<QString>(QStringLiteral("Nadia")));
    // The blank line at the end of the editor is not printed.
    ASSERT_EQ(draft.lines.size(), 1);
    EXPECT_EQ(draft.lines.front().batch, std::optional<QString>(QStringLiteral("B-7")));
    EXPECT_EQ(draft.lines.front().expiry, std::optional<QDateTime>(QDateTime(QDate(2027, 3, 7), QTime(0, 0))));
    // Discount comes before tax: 2 × 100 = 200, less five percent is 190, plus five percent is
    // 199.5.
    EXPECT_NEAR(draft.lines.front().total, 199.5, 1e-9);
    // PDF data begins with this mark, so the check shows that a document was made without reading
    // its content.
    EXPECT_TRUE(state->buildDraftPdf(a4PageFormat(), QStringLiteral("en")).startsWith("%PDF"));

    // The fixture records the preview request, which lets the test read the suggested file name.
    state->openPrintPreview();
    ASSERT_EQ(m_previews.size(), 1u);
    EXPECT_EQ(m_previews.front().fileName, QStringLiteral("Purchase_Preview.pdf"));

    // The draft of a saved purchase prints its number and is no draft.
    const PurchaseResult saved = buy(purchase({line(QStringLiteral("p2"), 1, 4)}, 0.0, -1, QStringLiteral("cash")));
    auto edit = editor(invoiceRow(saved.id));
    const InvoiceDocInput stored = edit->draftDocInput(a4PageFormat(), QStringLiteral("en"));
    EXPECT_FALSE(stored.isDraft);
    EXPECT_EQ(stored.invoiceNumber, saved.invoiceNumber);
}

} // namespace
