/*
 * Cancels sales and returns and re-saves sales, then checks that the books end where they should.
 * The first fixture runs a deliberately mixed sale once per costing method and compares snapshots
 * from bookState, so whatever a reversal forgets shows up as a difference. The second uses plain
 * stock at one cost and spells out the reversal's entries, its choice of accounts and its
 * refusals. Order matters between the operations: a sale with a live return can be neither
 * cancelled nor edited until that return is cancelled.
 */
#include "base/domain_exceptions.h"
#include "domain/trade/sale_flow_exception.h"
#include "sale_fixture.h"

namespace sale_reversal_test {

namespace {

// Em dash with spaces, as found in the reversal descriptions and in the refusal message that are
// compared in full.
const QString dash = QString::fromUtf8(" \u2014 ");

// Two batches in one warehouse and one of them again in another, a serialised product, a
// customer paying part through the bank and a resold service.
class SaleRoundTripTest : public SaleTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Row ids of the three serialised p2 units, in the order of their numbers. The first goes into
    // the sale, the second is handed out in an exchange.
    QStringList imeis;
    // Kept as a member because the edit test submits the very same request again.
    SalesInvoiceRequest request;

    void SetUp() override
    {
        SaleTest::SetUp();
        // Set before any goods arrive, so that receipts and sale both run under the method being
        // tested.
        setCosting(QString::fromLatin1(GetParam()));
        addProduct(QStringLiteral("p1"), 10.0, 30.0);
        addProduct(QStringLiteral("p2"), 100.0, 200.0);
        // The three p1 receipts cost 10, 12 and 11, so taking goods from, or giving them back to,
        // the wrong lot changes the stock value.
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 4, 10, 1, QStringLiteral("B1"));
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 6, 12, 2, QStringLiteral("B2"));
        receive(QStringLiteral("p1"), QStringLiteral("w2"), 5, 11, 3, QStringLiteral("B1"));
        receive(QStringLiteral("p2"), QStringLiteral("w2"), 3, 100, 1);
        for (const char* number : {"IMEI-1", "IMEI-2", "IMEI-3"})
            imeis << addImei(QStringLiteral("p2"), QString::fromLatin1(number));

        SaleLineInput phone = line(QStringLiteral("p2"), 1, 200, 0, 5, QStringLiteral("w2"));
        phone.imeiIds = {imeis[0]};
        phone.imeiNumbers = {QStringLiteral("IMEI-1")};
        // Seven p1 are more than any single p1 lot holds (4, 6 and 5), so one line has to draw on
        // several. The second line names no warehouse. The lines come to 189, 60 and 210 with tax;
        // with 15 for the service and 15 off, the total is 459, so 300 goes to the bank and 159
        // stays owed by the customer.
        request = sale({line(QStringLiteral("p1"), 7, 30, 10, 0), line(QStringLiteral("p1"), 2, 30, 0, 0, std::nullopt), phone},
                       300, QStringLiteral("bank"), customer, 15,
                       {convertAdditionalService(service(vendor, QStringLiteral("Delivery"), 1, 10, 15), 1, 1)});
        request.bankAccountId = bank;
    }
    // The cancel test passes the opposite of this to bookState, and the snapshots it compares must
    // all be taken with the same flag.
    bool average() const { return QString::fromLatin1(GetParam()) == QStringLiteral("average"); }
};

TEST_P(SaleRoundTripTest, CancellingASaleGivesEverythingBack)
{
    const auto before = bookState(!average());
    const SaleResult sold = record(request);
    // Without a visible change the later equality would prove nothing, so the test stops here if
    // the snapshot does not react to the sale.
    ASSERT_NE(bookState(!average()), before);
    returns().cancelSale(sold.id);
    EXPECT_EQ(bookState(!average()), before);
    EXPECT_EQ(invoice(sold.id).paymentStatus, "cancelled");
    // The cost given back is the cost the sale posted.
    EXPECT_NEAR(accountBalance(QStringLiteral("5000")), 0.0, 1e-9);
    // Receiving stock in the fixture posts no journal entry, so the inventory account starts at 0
    // and has to return to 0, although goods are on the shelf.
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0.0, 1e-9);
}

TEST_P(SaleRoundTripTest, AnUnchangedEditChangesNoLotCostOrBalance)
{
    const SaleResult sold = record(request);
    const auto after = bookState();
    // An edit reverses the old postings and records the request anew. With identical input the two
    // must cancel out, down to which lot the goods come from.
    editUnchanged(sold.id, request);
    EXPECT_EQ(bookState(), after);
    editUnchanged(sold.id, request);
    EXPECT_EQ(bookState(), after) << "a second edit reverses only what the first one posted";
    // Highest rowid means last written: the invoice update, marked as edited, has to close the
    // edit.
    const SyncRecord last = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front();
    EXPECT_EQ(last.operation, "update");
    EXPECT_TRUE(last.payload.contains(QStringLiteral("\"is_edited\":true")));
    // After two edits several postings exist for one sale. Cancelling may only undo the one still
    // in force, or the inventory account would not end at 0.
    returns().cancelSale(sold.id);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 0.0, 1e-9);
}

TEST_P(SaleRoundTripTest, CancellingAReturnGivesEverythingBack)
{
    const SaleResult sold = record(request);
    const auto before = bookState();
    // The prices of 20 and 150 stay below what the customer paid, so the price limit does not
    // interfere. Both lines name the warehouse the goods go back to.
    const SaleReturnLine back{
        QStringLiteral("p1"), QStringLiteral("Product p1"), 2, std::nullopt, 1, 20, 0, QStringLiteral("w1"), {}};
    SaleReturnLine phone{
        QStringLiteral("p2"), QStringLiteral("Product p2"), 1, std::nullopt, 1, 150, 5, QStringLiteral("w2"), {imeis[0]}};
    // Costs 210 with tax against 40 + 157.50 for the returned goods, so the customer pays 12.50 in
    // cash and the cancellation has to hand it back.
    SaleReturnLine exchange{
        QStringLiteral("p2"), QStringLiteral("Product p2"), 1, std::nullopt, 1, 200, 5, std::nullopt, {imeis[1]}};
    // The exchanged phone leaves the return's warehouse, the invoice's w1: bring one there.
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 1, 100, 4);
    // The baseline is taken after the extra phone has arrived; a comparison with the earlier
    // snapshot would fail because of that receipt alone.
    const auto withExtraPhone = bookState();
    const SaleReturnResult made
        = returns().createSaleReturn(sold.id, clockTime, {back, phone}, {exchange}, QStringLiteral("cash"));
    EXPECT_EQ(db().productImeis().findByKey(imeis[1])->referenceType, std::optional<QString>(QStringLiteral("sales_return")));
    const QString returnId = db().salesReturns().select().front().id;
    returns().cancelReturn(returnId);
    EXPECT_EQ(bookState(), withExtraPhone) << made.returnNo.toStdString();
    EXPECT_NE(before, withExtraPhone);
    // Once the return is cancelled the sale can be.
    EXPECT_NO_THROW(returns().cancelSale(sold.id));
}

// Each name is passed to setCosting and appears in the test through GetParam(). average() compares
// against the last one literally, so renaming it here would silently change the flag.
INSTANTIATE_TEST_SUITE_P(CostingMethods, SaleRoundTripTest, ::testing::Values("fifo", "lifo", "average"));

// Both warehouses hold 20 units at 40, so expected costs are simply quantity times 40, whichever
// lot is used.
class SaleReversalTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        receive(QStringLiteral("p1"), QStringLiteral("w1"), 20, 40, 1);
        receive(QStringLiteral("p1"), QStringLiteral("w2"), 20, 40, 1);
    }
    // Matches the type exactly, so the entries of the sale stay out when those of its cancellation
    // are asked for.
    std::vector<GoldenEntry> entriesOf(const QString& referenceType)
    {
        std::vector<GoldenEntry> chosen;
        for (const GoldenEntry& entry : journal())
            if (entry.referenceType == referenceType)
                chosen.push_back(entry);
        return chosen;
    }
    std::vector<GoldenLedgerRow> ledgerOf(const QString& referenceType)
    {
        std::vector<GoldenLedgerRow> chosen;
        for (const GoldenLedgerRow& row : ledger())
            if (row.referenceType == referenceType)
                chosen.push_back(row);
        return chosen;
    }
};

TEST_F(SaleReversalTest, CancellingAPartlyPaidBankSalePostsItsMirror)
{
    // Ten units at 100 plus 10 % tax make 1100. The bank receives 400 and the customer owes the
    // remaining 700.
    SalesInvoiceRequest request = sale({line(QStringLiteral("p1"), 10, 100, 0, 10)}, 400, QStringLiteral("bank"), customer);
    request.bankAccountId = bank;
    const SaleResult sold = record(request);
    const QString label = QStringLiteral("cancel ") + sold.invoiceNumber;
    returns().cancelSale(sold.id);

    // The reversal gathers the sale's money side into one entry: net revenue 1000 and tax 100 are
    // debited, while bank 400 and receivable 700 are credited. Ten units at 40 return to inventory
    // in an entry of their own, which comes first.
    EXPECT_EQ(entriesOf(QStringLiteral("sale_cancel")),
              (std::vector<GoldenEntry>{
                  {"sale_cancel",
                   "COGS reversal" + dash + label,
                   {{"1300", 400, 0, "Inventory"}, {"5000", 0, 400, "Cost of Goods Sold"}}},
                  {"sale_cancel",
                   "Cancel " + sold.invoiceNumber,
                   {{"4000", 1000, 0, "Sales Revenue"},
                    {"2300", 100, 0, "Tax Payable"},
                    {"1100-1", 0, 400, "Azizi Bank"},
                    {"1200", 0, 700, "Accounts Receivable"}}},
              }));
    EXPECT_EQ(ledgerOf(QStringLiteral("sale_cancel")),
              (std::vector<GoldenLedgerRow>{{"bank", bank, afn, 400, "credit", 1, 400, "sale_cancel"},
                                            {"customer", customer, afn, 700, "credit", 1, 700, "sale_cancel"}}));
    // The bank keeps its own in and out rows. The sale wrote the one going in, so exactly one
    // going out must come from the cancellation.
    const auto out = db().bankAccountLedger().select(Query{.where = QStringLiteral("\"direction\" = 'out'")});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].description, std::optional<QString>("Refund" + dash + label));
    EXPECT_EQ(balanceOf(bank), 0);
    EXPECT_EQ(balanceOf(customer), 0);
    // Everything the reversal wrote is dated when it ran.
    for (const StockMovement& m : movements(QStringLiteral("\"reference_type\" = 'sale_cancel'")))
        EXPECT_EQ(m.movementDate, clockTime);
    for (const JournalEntry& e :
         db().journalEntries().select(Query{.where = QStringLiteral("\"reference_type\" = 'sale_cancel'")}))
        EXPECT_EQ(e.entryDate, clockTime);
}

TEST_F(SaleReversalTest, ReversalsUseTheAccountsTheSalePostedTo)
{
    // No 4000 in this chart: the sale earns on its own sales account and the reversal takes it back there.
    auto sales = CoaAccountsCompanion::insert(QStringLiteral("coa-4100"), tenant, QStringLiteral("4100"),
                                              QStringLiteral("Product Sales"), QStringLiteral("income"));
    sales.accountNature = QStringLiteral("credit");
    db().coaAccounts().insert(sales);
    const SaleResult sold = record(sale({line(QStringLiteral("p1"), 1, 100)}, 100));
    returns().cancelSale(sold.id);
    // back() is the money entry, since the cost reversal is posted before it.
    EXPECT_EQ(entriesOf(QStringLiteral("sale_cancel")).back().lines,
              (std::vector<GoldenLine>{{"4100", 100, 0, "Product Sales"}, {"1000-1", 0, 100, "Till"}}));
    // Neither recording nor cancelling may add the usual 4000 or 1000 to a chart that does without
    // them.
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '4000'")}), 0);
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '1000'")}), 0);
    EXPECT_NEAR(accountBalance(QStringLiteral("4100")), 0.0, 1e-9);
}

TEST_F(SaleReversalTest, ARefundIsNotClampedAtZero)
{
    SalesInvoiceRequest request = sale({line(QStringLiteral("p1"), 4, 100)}, 400, QStringLiteral("bank"), customer);
    request.bankAccountId = bank;
    const SaleResult sold = record(request);
    AccountsCompanion spent;
    // The balance is overwritten directly, without any posting. The refund still takes the full
    // 400, and 100 − 400 leaves −300.
    spent.balance = 100.0; // most of the money has left the bank since
    db().accounts().update(spent, QStringLiteral("\"id\" = ?"), {bank});
    returns().cancelSale(sold.id);
    EXPECT_EQ(balanceOf(bank), -300);
}

TEST_F(SaleReversalTest, LiveReturnsAndCancelledInvoicesAreRefused)
{
    const SaleResult sold = record(sale({line(QStringLiteral("p1"), 3, 100)}, 300, QStringLiteral("cash"), customer));
    const SaleReturnResult made = returns().createSaleReturn(
        sold.id, clockTime, {{QStringLiteral("p1"), QStringLiteral("Product p1"), 1, std::nullopt, 1, 100, 0, std::nullopt, {}}},
        {}, QStringLiteral("cash"));
    const auto before = allRowCounts();
    try {
        returns().cancelSale(sold.id);
        ADD_FAILURE() << "a sale with a live return was cancelled";
    } catch (const SaleFlowException& error) {
        // The text names the return that blocks the cancellation and the way out, so both numbers
        // have to be the right ones.
        EXPECT_EQ(error.message(),
                  "Invoice " + sold.invoiceNumber + " has active return " + made.returnNo + dash
                      + "cancel the return first, then cancel the invoice.");
    }
    // Editing starts by reversing the sale and is therefore bound by the same rule as cancelling.
    EXPECT_THROW(returns().reverseForEdit(sold.id), SaleFlowException);
    EXPECT_EQ(allRowCounts(), before);

    returns().cancelReturn(db().salesReturns().select().front().id);
    returns().cancelSale(sold.id);
    const auto cancelled = allRowCounts();
    // Cancelling a second time is accepted and does nothing, but editing or returning goods on a
    // cancelled invoice is refused. The count check below covers all three.
    EXPECT_NO_THROW(returns().cancelSale(sold.id));
    EXPECT_THROW(returns().reverseForEdit(sold.id), SaleFlowException);
    EXPECT_THROW(returns().createSaleReturn(
                     sold.id, clockTime,
                     {{QStringLiteral("p1"), QStringLiteral("Product p1"), 1, std::nullopt, 1, 100, 0, std::nullopt, {}}}, {},
                     QStringLiteral("cash")),
                 SaleFlowException);
    EXPECT_EQ(allRowCounts(), cancelled);
    EXPECT_THROW(returns().cancelSale(QStringLiteral("missing")), std::invalid_argument);
}

TEST_F(SaleReversalTest, StockNeverGoesToAWarehouseThatIsGone)
{
    const SaleResult sold = record(sale({line(QStringLiteral("p1"), 2, 100, 0, 0, QStringLiteral("w2"))}, 200));
    // Only the warehouse row goes; its stock figures can still be read. The two units therefore
    // turn up in w1 (20 + 2) and w2 keeps its 18.
    db().warehouses().deleteWhere(QStringLiteral("\"id\" = 'w2'"), {});
    returns().cancelSale(sold.id);
    EXPECT_EQ(warehouseQty(QStringLiteral("p1"), QStringLiteral("w1")), 22);
    EXPECT_EQ(warehouseQty(QStringLiteral("p1"), QStringLiteral("w2")), 18);

    const SaleResult again = record(sale({line(QStringLiteral("p1"), 2, 100)}, 200));
    // The condition "1" holds for each row, so no warehouse is left to take the goods back. The
    // cancellation must then fail and leave no rows behind.
    db().warehouses().deleteWhere(QStringLiteral("1"), {});
    const auto before = allRowCounts();
    EXPECT_THROW(returns().cancelSale(again.id), DomainException);
    EXPECT_EQ(allRowCounts(), before);
}

} // namespace

} // namespace sale_reversal_test
