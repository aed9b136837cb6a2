/*
 * Runs TransitService against the fixture's database and checks what receiving goods in transit,
 * and voiding such a receipt, does to lots, ledger balances, prices, invoice status and outgoing
 * sync records. A typical test buys goods that stay in transit, turns stored purchase lines into
 * receipt lines, posts the receipt and compares database state with worked figures. Void tests go
 * on to compare a snapshot of the books with one taken earlier. Two balances recur throughout:
 * 1350 holds the value still in transit, and 1300 holds inventory, which has to agree with the
 * value of the lots.
 */
#include "base/domain_exceptions.h"
#include "domain/trade/transit_exception.h"
#include "domain/trade/transit_service.h"
#include "purchase_fixture.h"

#include <QRegularExpression>

#include <functional>

namespace transit_test {

namespace {

// Decodes as UTF-8 because some expected journal texts contain a long dash, which a Latin-1
// conversion would turn into other characters.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Adds transit helpers to the purchase fixture. They are public because the spoil lambdas in
// BadReceiptsAreRefusedBeforeAnythingIsWritten call them from outside the class, through a
// TransitTest reference.
class TransitTest : public PurchaseTest {
public:
    // Builds a new service on each call, so whatever a void knows about an earlier receipt has to
    // come from the database and not from a service object kept alive between the two.
    TransitService transits() { return TransitService(db(), tenant, tradeClock); }

    // A purchase in transit, paid in cash.
    QString inTransit(std::vector<PurchaseLineInput> lines, double discount = 0)
    {
        // The final false keeps the goods out of stock when the invoice is saved. Tests that leave
        // this argument out get a purchase whose goods arrive with the invoice.
        return buy(purchase(std::move(lines), discount, -1, QStringLiteral("cash"), std::nullopt, false)).id;
    }

    // Builds a receipt line from the stored purchase line, so product, line id and unit factor
    // agree with it. The quantity is in purchase units and is also passed in base units: 2 of a
    // line with factor 12 gives 24. No purchase price is copied over, so the costs the tests
    // expect have to come from the purchase line itself.
    TransitLineInput receiving(const QString& invoiceId, size_t lineIndex, double qty, const char* warehouse = "w1")
    {
        const PurchaseInvoiceItem item = itemsOf(invoiceId).at(lineIndex);
        return {item.nameEn, item.productId, invoiceId, item.id, qty * item.unitFactor, qty, 0.0, QString::fromLatin1(warehouse)};
    }

    // Both amounts are equal, as for an expense in the base currency. The settlement method stays
    // at its default, which the sync payload test shows to be cash with a rate of 1; tests for
    // bank or credit set the method and its account afterwards.
    static TransitExpenseInput cashExpense(double amount)
    {
        TransitExpenseInput expense;
        expense.amount = amount;
        expense.convertedAmount = amount;
        return expense;
    }

    TransitResult receive(std::vector<TransitLineInput> lines, std::vector<TransitExpenseInput> expenses = {})
    {
        // The fixed date is 15 February 2026 at noon, as the sync payload test spells out. It
        // therefore falls in the period that closeFebruary() closes, and a test that closes it
        // must receive first or pass another date.
        return transits().createTransit(lines, expenses, vendor, day(15));
    }

    QString status(const QString& invoiceId) { return invoiceRow(invoiceId).transitStatus; }
};

TEST_F(TransitTest, ExpensesAreSpreadByValueIntoTheLandedCosts)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 10, 15)});
    // The purchase has already posted its own entries; remembering the count lets the slice below
    // hold just what the receipt adds.
    const size_t before = journal().size();
    const TransitResult result = receive({receiving(invoice, 0, 10), receiving(invoice, 1, 10)}, {cashExpense(40)});

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^TR-\\d+-1b2c3d$")).match(result.transitNumber).hasMatch());
    // Sorting by rowid gives insertion order, so index 0 is the p1 line and index 1 the p2 line.
    const auto items = db().transitItems().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(items.size(), 2u);
    // The goods are worth 10 × 5 + 10 × 15 = 200, so an expense of 40 adds 20 % to each cost: 5
    // becomes 6 and 15 becomes 18.
    EXPECT_EQ(items[0].realUnitCostBase, 6.0);
    EXPECT_EQ(items[1].realUnitCostBase, 18.0);
    // The prior prices are those the product had before this receipt, kept on the line although
    // the receipt may change the product.
    EXPECT_EQ(items[0].priorPurchasePrice, 100.0);
    EXPECT_EQ(items[0].priorSellingPrice, 150.0);
    const auto lots = db().inventoryLots().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_EQ(lots[0].unitCost, 6.0);
    EXPECT_EQ(lots[0].referenceType, QStringLiteral("transit"));
    EXPECT_EQ(lots[0].referenceId, result.transitId);

    const std::vector<GoldenEntry> all = journal();
    const std::vector<GoldenEntry> posted(all.begin() + static_cast<long>(before), all.end());
    const QString received = s("Goods received from transit");
    // Goods move from 1350 to 1300 at purchase cost, one entry per line, and the expense goes to
    // 1300 in an entry of its own. Inventory thus gains 50 + 150 + 40 = 240, which equals the lots
    // at landed cost: 10 × 6 + 10 × 18.
    EXPECT_EQ(posted,
              (std::vector<GoldenEntry>{{s("transit"), received, {{s("1300"), 50, 0, received}, {s("1350"), 0, 50, received}}},
                                        {s("transit"), received, {{s("1300"), 150, 0, received}, {s("1350"), 0, 150, received}}},
                                        {s("purchase_invoice"),
                                         s("Transit expense - ") + result.transitNumber + s(" (Till)"),
                                         {{s("1300"), 40, 0, s("Inventory received")}, {s("1000"), 0, 40, s("Cash paid")}}}}));
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 240.0, 1e-9);
    EXPECT_NEAR(lotValue(), 240.0, 1e-9);
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 0.0, 1e-9);
    EXPECT_EQ(status(invoice), QStringLiteral("done"));
    // The total on the transit is the sum of its expenses, without the 200 of goods.
    EXPECT_EQ(db().transits().findByKey(result.transitId)->totalTransitAmount, 40.0);
}

TEST_F(TransitTest, LinesArePricedFromTheirPurchaseLineNetOfDiscounts)
{
    // 10 × 10 less 20 %, less 10 off the invoice: the goods cost 70, 7 a unit, whatever the screen says.
    const QString invoice = inTransit({line(QStringLiteral("p2"), 10, 10, 1, 20)}, 10);
    TransitLineInput input = receiving(invoice, 0, 4);
    // A deliberately wrong cost, the price before discounts; the stored line must still show 7.
    input.unitCostBase = 10;
    receive({input});
    EXPECT_NEAR(db().transitItems().select().front().unitCostBase, 7.0, 1e-12);
    // Four of the ten units leave at 7 each, so 70 - 28 = 42 remains.
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 42.0, 1e-9) << "the value still in transit";
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), lotValue(), 1e-9);
}

TEST_F(TransitTest, FreeGoodsStillCarryTheirExpensesSoInventoryEqualsTheLots)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 4, 0), line(QStringLiteral("p2"), 6, 0)});
    // With goods worth nothing there is no value to spread by, so quantity decides: 30 over 4 + 6
    // units is 3 a unit. Were the -5 counted, the cost would be 2.5.
    receive({receiving(invoice, 0, 4), receiving(invoice, 1, 6)}, {cashExpense(30), cashExpense(-5), cashExpense(0)});
    EXPECT_EQ(db().transitExpenses().count(), 1) << "expenses of 0 or less are neither stored nor posted";
    for (const InventoryLot& lot : db().inventoryLots().select())
        EXPECT_NEAR(lot.unitCost, 3.0, 1e-12);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 30.0, 1e-9);
    EXPECT_NEAR(lotValue(), 30.0, 1e-9);
}

TEST_F(TransitTest, TheInvoiceMovesFromNoneToPartialToDoneAndBack)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 5, 4, 12)});
    EXPECT_EQ(status(invoice), QStringLiteral("none"));
    const TransitResult first = receive({receiving(invoice, 0, 10)});
    EXPECT_EQ(status(invoice), QStringLiteral("partial"));
    // The same purchase line appears twice in one receipt. The quantities must add up, 3 + 2 = 5,
    // for the invoice to count as fully received.
    const TransitResult second = receive({receiving(invoice, 1, 3, "w2"), receiving(invoice, 1, 2, "w2")});
    EXPECT_EQ(status(invoice), QStringLiteral("done"));
    EXPECT_EQ(warehouseQty(QStringLiteral("p2"), QStringLiteral("w2")), 60.0) << "dozens received in base units";
    // The received quantity on the invoice line is kept in purchase units, 5 dozens, while the
    // warehouse holds 60 base units.
    EXPECT_EQ(itemsOf(invoice)[1].receivedQty, 5.0);
    transits().voidTransit(second.transitId);
    EXPECT_EQ(status(invoice), QStringLiteral("partial"));
    EXPECT_EQ(itemsOf(invoice)[1].receivedQty, 0.0);
    transits().voidTransit(first.transitId);
    EXPECT_EQ(status(invoice), QStringLiteral("none"));
    EXPECT_EQ(db().transits().count(), 0) << "a voided receipt is deleted";
    EXPECT_EQ(db().transitItems().count(), 0);
    // With both receipts voided, the whole purchase is in transit again: 10 × 5 + 5 × 4 = 70.
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 70.0, 1e-9);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0.0, 1e-9);
    EXPECT_NO_THROW(transits().voidTransit(first.transitId)) << "an unknown id does nothing";
}

TEST_F(TransitTest, AVoidRestoresTheBooksAndReversesEachExpenseThroughItsAccount)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 10, 15)});
    // Taken after the purchase but before the receipt, because that is the state a void has to
    // bring back.
    const std::string before = books();
    TransitExpenseInput bankFee = cashExpense(12);
    bankFee.settlementMethod = QStringLiteral("bank");
    bankFee.bankAccountId = bank;
    TransitExpenseInput freight = cashExpense(20);
    freight.settlementMethod = QStringLiteral("credit");
    freight.accountId = vendor;
    // One expense for each settlement method, so the void has to find three different accounts to
    // give the money back to.
    const TransitResult result
        = receive({receiving(invoice, 0, 10), receiving(invoice, 1, 6)}, {cashExpense(8), bankFee, freight});
    EXPECT_EQ(balanceOf(vendor), 20.0);
    EXPECT_EQ(balanceOf(bank), -12.0);
    const size_t entries = journal().size();
    const qint64 bankRows = db().bankAccountLedger().count();

    transits().voidTransit(result.transitId);
    EXPECT_EQ(books(), before) << "balances, lots, quantities, received quantities and prices as before the receipt";
    const std::vector<GoldenEntry> all = journal();
    const std::vector<GoldenEntry> voided(all.begin() + static_cast<long>(entries), all.end());
    const QString goods = s("Transit voided — goods returned to transit");
    const QString cash = s("Transit void — reverse expense (cash)");
    const QString bankText = s("Transit void — reverse expense (bank)");
    const QString credit = s("Transit void — reverse expense (credit)");
    // Unlike the receipt, the void posts the goods as a single entry: 10 × 5 + 6 × 15 = 140. The
    // expenses follow one by one, in the order they were given, so 1300 is credited 140 + 8 + 12 +
    // 20 = 180 in all.
    EXPECT_EQ(
        voided,
        (std::vector<GoldenEntry>{{s("transit_void"), goods, {{s("1350"), 140, 0, goods}, {s("1300"), 0, 140, goods}}},
                                  {s("transit_void"), cash, {{s("1000"), 8, 0, cash}, {s("1300"), 0, 8, cash}}},
                                  {s("transit_void"), bankText, {{s("1110"), 12, 0, bankText}, {s("1300"), 0, 12, bankText}}},
                                  {s("transit_void"), credit, {{s("2000"), 20, 0, credit}, {s("1300"), 0, 20, credit}}}}));
    // The bank ledger is not rewound: the void adds an incoming row of 12 and the receipt's own
    // row stays.
    ASSERT_EQ(db().bankAccountLedger().count(), bankRows + 1);
    const auto bankRow = db().bankAccountLedger().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front();
    EXPECT_EQ(bankRow.direction, QStringLiteral("in"));
    EXPECT_EQ(bankRow.amount, 12.0);
    EXPECT_EQ(bankRow.referenceType, QStringLiteral("transit_void"));
    EXPECT_EQ(movements(QStringLiteral("\"movement_type\" = 'transit_reversal'")).size(), 2u);
}

TEST_F(TransitTest, PricesComeBackOnlyWhileTheReceiptsOwnAreStanding)
{
    // Known starting prices with a margin of 20, so that the selling price after a receipt can be
    // worked out.
    ProductsCompanion prices;
    prices.purchasePrice = 100.0;
    prices.sellingPrice = 120.0;
    db().products().update(prices, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 110)});

    const TransitResult first = receive({receiving(invoice, 0, 5)});
    Product product = *db().products().findByKey(QStringLiteral("p1"));
    EXPECT_EQ(product.purchasePrice, 110.0);
    // The margin is kept as an amount, not as a percentage: 110 + 20 = 130, where keeping the 20 %
    // markup would give 132.
    EXPECT_EQ(product.sellingPrice, 130.0);
    // Peers get just the id and the two prices, not the whole product.
    EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("products")).payload,
              QStringLiteral(R"({"id":"p1","purchase_price":110.0,"selling_price":130.0})"));
    transits().voidTransit(first.transitId);
    product = *db().products().findByKey(QStringLiteral("p1"));
    EXPECT_EQ(product.purchasePrice, 100.0);
    EXPECT_EQ(product.sellingPrice, 120.0);
    EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("products")).payload,
              QStringLiteral(R"({"id":"p1","purchase_price":100.0,"selling_price":120.0})"));

    const TransitResult second = receive({receiving(invoice, 0, 5)});
    // This purchase is received with its invoice and sets the prices to 90 and 110. The product no
    // longer carries the receipt's 110 and 130, so the void must leave the prices alone.
    buy(purchase({line(QStringLiteral("p1"), 1, 90)}, 0, -1, QStringLiteral("cash")));
    transits().voidTransit(second.transitId);
    product = *db().products().findByKey(QStringLiteral("p1"));
    EXPECT_EQ(product.purchasePrice, 90.0) << "a later purchase's price stays";
    EXPECT_EQ(product.sellingPrice, 110.0);
}

TEST_F(TransitTest, AVoidIsRefusedOnceItsStockHasLeftItsLotsOrItsYearIsClosed)
{
    const QString february = inTransit({line(QStringLiteral("p1"), 2, 10)});
    // Received before the year is closed, since a receipt dated 15 February would be refused
    // afterwards.
    const TransitResult dated = receive({receiving(february, 0, 2)});
    closeFebruary();
    PurchaseInvoiceInput input
        = purchase({line(QStringLiteral("p2"), 10, 10)}, 0, -1, QStringLiteral("cash"), std::nullopt, false);
    input.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
    const QString invoice = buy(input).id;
    // Calls the service directly because receive() would use the February date, which is now
    // closed.
    const TransitResult result = transits().createTransit({receiving(invoice, 0, 10)}, {}, vendor, clockTime);
    setCosting(QStringLiteral("fifo"));
    // Takes one of the ten units this receipt brought into w1, which is enough to block its void.
    engine().consumeStock(QStringLiteral("p2"), QStringLiteral("Tea"), 1, QStringLiteral("sales_invoice"), QStringLiteral("w1"));
    // Stock of the same product taken from other lots does not count against this receipt.
    engine().receiveStock(QStringLiteral("p1"), QStringLiteral("opening"), QStringLiteral("w2"), 3, 1);
    // Uses up the separate w2 lot of p1, leaving the two units of the February receipt in w1
    // untouched.
    engine().consumeStock(QStringLiteral("p1"), QStringLiteral("Tea"), 3, QStringLiteral("sales_invoice"), QStringLiteral("w2"));

    const auto counts = allRowCounts();
    const std::string before = books();
    // Caught by hand instead of with EXPECT_THROW so that the exact message can be compared.
    try {
        transits().voidTransit(result.transitId);
        ADD_FAILURE() << "not refused";
    } catch (const TransitException& refusal) {
        EXPECT_EQ(QString::fromUtf8(refusal.what()),
                  s("Cannot void: some of this transit's received stock has already been sold or moved."));
    }
    EXPECT_THROW(transits().voidTransit(dated.transitId), ClosedPeriodException) << "its own date is in a closed year";
    EXPECT_EQ(allRowCounts(), counts);
    EXPECT_EQ(books(), before);
    // With the closed year gone the same void succeeds, which shows that the date was the one
    // obstacle and that the p1 stock taken from w2 did not matter.
    db().fiscalYears().deleteAll();
    EXPECT_NO_THROW(transits().voidTransit(dated.transitId));
}

TEST_F(TransitTest, BadReceiptsAreRefusedBeforeAnythingIsWritten)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 5, 4, 12)});
    const QString received = buy(purchase({line(QStringLiteral("p1"), 1, 5)}, 0, -1, QStringLiteral("cash"))).id;
    // Leaves 10 - 4 = 6 of the first line outstanding, the limit the quantity cases below work
    // against.
    receive({receiving(invoice, 0, 4)});
    // One way to spoil a receipt that would otherwise be accepted. The flag nothingReceived asks
    // for a TransitException in particular; without it any exception passes.
    struct Case {
        const char* name;
        std::function<void(TransitTest&, std::vector<TransitLineInput>&, std::vector<TransitExpenseInput>&)> spoil;
        bool nothingReceived = false;
    };
    // The order matters at the end: closing February lasts for the rest of the test, so that case
    // has to come last or the ones after it would be refused for their date and prove nothing.
    const Case cases[] = {
        {"no quantity", [](TransitTest&, auto& lines, auto&) { lines[0].receivedQtyBase = 0; }, true},
        {"more than is outstanding",
         [](TransitTest&, auto& lines, auto&) { lines[0].receivedQtyBase = lines[0].receivedQtyTx = 7; }},
        {"two lines together more than is outstanding",
         [](TransitTest& t, auto& lines, auto&) {
             // Lines of 5 and 2 each fit within the 6 outstanding, but together they make 7.
             lines.push_back(t.receiving(lines[0].purchaseInvoiceId, 0, 2));
             lines[0].receivedQtyBase = lines[0].receivedQtyTx = 5;
         }},
        {"a base quantity that is not qty × factor",
         [](TransitTest& t, auto& lines, auto&) {
             // Two dozens of p2 are 24 base units; the next line claims 2.
             lines[0] = t.receiving(lines[0].purchaseInvoiceId, 1, 2);
             lines[0].receivedQtyBase = 2;
         }},
        {"no warehouse", [](TransitTest&, auto& lines, auto&) { lines[0].warehouseId.clear(); }},
        {"a line of another invoice",
         [](TransitTest&, auto& lines, auto&) { lines[0].purchaseInvoiceId = QStringLiteral("other"); }},
        {"a purchase received with its invoice",
         [received](TransitTest& t, auto& lines, auto&) { lines[0] = t.receiving(received, 0, 1); }},
        {"a credit expense without vendor",
         [](TransitTest&, auto&, auto& expenses) { expenses[0].settlementMethod = QStringLiteral("credit"); }},
        {"a bank expense without bank account",
         [](TransitTest&, auto&, auto& expenses) { expenses[0].settlementMethod = QStringLiteral("bank"); }},
        {"an expense settled another way",
         [](TransitTest&, auto&, auto& expenses) { expenses[0].settlementMethod = QStringLiteral("card"); }},
        {"a date in a closed year", [](TransitTest& t, auto&, auto&) { t.closeFebruary(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh, valid receipt for each case, taking exactly the 6 units left, so the spoiled
        // part is the one reason to refuse it.
        std::vector<TransitLineInput> lines{receiving(invoice, 0, 6)};
        std::vector<TransitExpenseInput> expenses{cashExpense(5)};
        c.spoil(*this, lines, expenses);
        // Counted after spoiling, because closing the year may itself change rows.
        const auto counts = allRowCounts();
        const std::string before = books();
        if (c.nothingReceived)
            EXPECT_THROW(receive(lines, expenses), TransitException);
        else
            EXPECT_ANY_THROW(receive(lines, expenses));
        EXPECT_EQ(allRowCounts(), counts);
        EXPECT_EQ(books(), before);
    }
}


// What a receipt sends is the wire format peers read: every key, in order, and every value.
TEST_F(TransitTest, AReceiptSendsItsRecordWithItsLinesAndExpensesWhole)
{
    const QString invoice = inTransit({line(QStringLiteral("p1"), 10, 5), line(QStringLiteral("p2"), 10, 15)});
    TransitExpenseInput freight = cashExpense(20);
    freight.settlementMethod = QStringLiteral("credit");
    freight.accountId = vendor;
    freight.description = QStringLiteral("Freight");
    const TransitResult result = receive({receiving(invoice, 0, 10), receiving(invoice, 1, 6, "w2")}, {cashExpense(8), freight});
    const SyncRecord sent = lastOutboxRecordOf(QStringLiteral("transits"));
    EXPECT_EQ(sent.operation, "create");
    EXPECT_EQ(sent.recordId, result.transitId);
    const auto items = itemsOf(invoice);
    // The strings are compared character for character, so key order, the .0 on whole numbers and
    // explicit nulls all count. The total is 8 + 20 = 28.
    const QString header = QStringLiteral(R"({"id":"%1","transit_number":"%2","supplier_id":"%3","total_transit_amount":28.0,)"
                                          R"("notes":null,"status":"completed","transit_date":"2026-02-15T12:00:00.000",)")
                               .arg(result.transitId, result.transitNumber, vendor);
    // Goods of 50 + 90 = 140 carry expenses of 28, again 20 %, which gives the real unit costs 6
    // and 18. %1 appears in both lines because they share one invoice.
    const QString lines
        = QStringLiteral(R"("items":[{"purchase_invoice_id":"%1","purchase_item_id":"%2","product_id":"p1","name_en":"Product p1",)"
                         R"("warehouse_id":"w1","unit_cost_base":5.0,"received_qty_base":10.0,"real_unit_cost_base":6.0,)"
                         R"("prior_purchase_price":100.0,"prior_selling_price":150.0},)"
                         R"({"purchase_invoice_id":"%1","purchase_item_id":"%3","product_id":"p2","name_en":"Product p2",)"
                         R"("warehouse_id":"w2","unit_cost_base":15.0,"received_qty_base":6.0,"real_unit_cost_base":18.0,)"
                         R"("prior_purchase_price":4.0,"prior_selling_price":6.0}],)")
              .arg(invoice, items.at(0).id, items.at(1).id);
    const QString expenses
        = QStringLiteral(R"("expenses":[{"account_id":null,"currency_id":null,"amount":8.0,"rate":1.0,"rate_op":"x",)"
                         R"("converted_amount":8.0,"description":null,"settlement_method":"cash","bank_account_id":null,)"
                         R"("cash_account_id":null},{"account_id":"%1","currency_id":null,"amount":20.0,"rate":1.0,)"
                         R"("rate_op":"x","converted_amount":20.0,"description":"Freight","settlement_method":"credit",)"
                         R"("bank_account_id":null,"cash_account_id":null}]})")
              .arg(vendor);
    EXPECT_EQ(sent.payload, header + lines + expenses);
}

} // namespace

} // namespace transit_test
