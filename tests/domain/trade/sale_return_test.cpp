/*
 * Puts returns and exchanges through returns() against an already recorded sale and compares what
 * they write: journal entries, ledger rows, balances, stock, IMEI state and outbox payloads. The
 * fixture stocks two products and records a cash sale, whose id the tests hand to
 * createSaleReturn; cancelReturn then has to undo the result. Expected postings are spelled out in
 * full, so a changed account, amount, order or description fails a test. Refusals are checked by
 * exception type and, in several tests, by row counts taken before and after. Many lookups take
 * the first or last row, so they depend on what the same test wrote earlier.
 */
#include "base/domain_exceptions.h"
#include "database/app_database.h"
#include "domain/accounting/document_numbers.h"
#include "domain/trade/sale_flow_exception.h"
#include "sale_fixture.h"

namespace sale_return_test {

namespace {

// Em dash with a space on each side. The descriptions are compared character for character, so a
// plain hyphen here would fail the comparisons that use it.
const QString dash = QString::fromUtf8(" \u2014 ");

// Builds a line without a unit id or a warehouse, which leaves the choice of warehouse to the
// service. The price is per unit of the given factor: quantity 0.5 with factor 2 is one base unit,
// priced by the pair.
SaleReturnLine back(const QString& product, double quantity, double price, double tax = 0.0, QStringList imeiIds = {},
                    double factor = 1.0)
{
    return SaleReturnLine{
        product,           QStringLiteral("Product ") + product, quantity, std::nullopt, factor, price, tax, std::nullopt,
        std::move(imeiIds)};
}

class SaleReturnTest : public SaleTest {
protected:
    // The sale that the tests return goods from. Its id has to name an invoice in the current
    // business, also after freshBusiness() has run.
    SaleResult sold;

    void SetUp() override
    {
        SaleTest::SetUp();
        stockTwoProducts();
        // Four units at 100 plus 10 % tax make 440, paid in full, so the till holds 440 and the
        // customer owes nothing when a return starts. The tests rely on both the four units and
        // the 440.
        sold = record(sale({line(QStringLiteral("p1"), 4, 100, 0, 10)}, 440, QStringLiteral("cash"), customer));
    }
    // Matches by prefix, so it would also pick up the entries typed sales_return_cancel. Call it
    // before cancelling when only the postings of the return itself are wanted.
    std::vector<GoldenEntry> returnEntries()
    {
        std::vector<GoldenEntry> chosen;
        for (const GoldenEntry& entry : journal())
            if (entry.referenceType.startsWith(QStringLiteral("sales_return")))
                chosen.push_back(entry);
        return chosen;
    }
    // Filters by leaving out the sale's rows instead of naming the return's: a credit note writes
    // its customer row as customer_credit_return, which a search for sales_return would miss.
    std::vector<GoldenLedgerRow> returnLedger()
    {
        std::vector<GoldenLedgerRow> chosen;
        for (const GoldenLedgerRow& row : ledger())
            if (row.referenceType != QStringLiteral("sales_invoice"))
                chosen.push_back(row);
        return chosen;
    }
};

TEST_F(SaleReturnTest, SettlementsPostToTheAccountsTheMoneyMovesThrough)
{
    // One settlement with everything it should post. The entries list the cost side before the
    // money side, and their order is part of the comparison. In an entry line the two numbers are
    // debit and credit; in a ledger row they are the amount and, after the direction and the rate,
    // the amount in the base currency.
    struct Case {
        const char* name;
        std::vector<SaleReturnLine> returned;
        std::vector<SaleReturnLine> exchanged;
        const char* method;
        std::vector<GoldenEntry> entries;
        std::vector<GoldenLedgerRow> ledger;
        std::optional<QString> creditNote;
    };
    const QString r = QStringLiteral("RET-00001");
    // The net of both sides decides what is settled. Returning 100 plus 10 tax pays out 110;
    // handing over 50 plus 5 tax collects 55. Returning 50 against an exchange of 50 nets to 0, so
    // there is no money line and no ledger row, yet both cost entries stay. The method credit_note
    // only yields a credit note when the customer is owed something: in the last case the customer
    // owes 100, so the receivable is debited and no CN number is issued.
    const std::vector<Case> cases = {
        {"a plain return paid back in cash",
         {back(QStringLiteral("p1"), 1, 100, 10)},
         {},
         "cash",
         {{"sales_return",
           "COGS reversal" + dash + "return " + r,
           {{"1300", 40, 0, "Inventory"}, {"5000", 0, 40, "Cost of Goods Sold"}}},
          {"sales_return",
           "Sales return " + r,
           {{"4900", 100, 0, "Sales Returns"}, {"2300", 10, 0, "Tax Payable"}, {"1000-1", 0, 110, "Till"}}}},
         {{"cash", till, afn, 110, "credit", 1, 110, "sales_return"}},
         std::nullopt},
        {"a plain exchange collected through the bank",
         {},
         {back(QStringLiteral("p2"), 1, 50, 10)},
         "bank",
         {{"sales_return",
           "COGS" + dash + "exchange " + r,
           {{"5000", 30, 0, "Cost of Goods Sold"}, {"1300", 0, 30, "Inventory"}}},
          {"sales_return",
           "Sales return " + r,
           {{"4000", 0, 50, "Sales Revenue"}, {"2300", 0, 5, "Tax Payable"}, {"1100-1", 55, 0, "Azizi Bank"}}}},
         {{"bank", bank, afn, 55, "debit", 1, 55, "sales_return"}},
         std::nullopt},
        {"an even exchange moves no money",
         {back(QStringLiteral("p1"), 1, 50)},
         {back(QStringLiteral("p2"), 1, 50)},
         "cash",
         {{"sales_return",
           "COGS reversal" + dash + "return " + r,
           {{"1300", 40, 0, "Inventory"}, {"5000", 0, 40, "Cost of Goods Sold"}}},
          {"sales_return",
           "COGS" + dash + "exchange " + r,
           {{"5000", 30, 0, "Cost of Goods Sold"}, {"1300", 0, 30, "Inventory"}}},
          {"sales_return", "Sales return " + r, {{"4900", 50, 0, "Sales Returns"}, {"4000", 0, 50, "Sales Revenue"}}}},
         {},
         std::nullopt},
        {"a credit note lowers the receivable",
         {back(QStringLiteral("p1"), 1, 100, 10)},
         {},
         "credit_note",
         {{"sales_return",
           "COGS reversal" + dash + "return " + r,
           {{"1300", 40, 0, "Inventory"}, {"5000", 0, 40, "Cost of Goods Sold"}}},
          {"sales_return",
           "Sales return " + r,
           {{"4900", 100, 0, "Sales Returns"}, {"2300", 10, 0, "Tax Payable"}, {"1200", 0, 110, "Accounts Receivable"}}}},
         {{"customer", customer, afn, 110, "credit", 1, 110, "customer_credit_return"}},
         QStringLiteral("CN-00001")},
        {"an exchange worth more goes onto the receivable",
         {},
         {back(QStringLiteral("p2"), 2, 50)},
         "credit_note",
         {{"sales_return",
           "COGS" + dash + "exchange " + r,
           {{"5000", 60, 0, "Cost of Goods Sold"}, {"1300", 0, 60, "Inventory"}}},
          {"sales_return", "Sales return " + r, {{"4000", 0, 100, "Sales Revenue"}, {"1200", 100, 0, "Accounts Receivable"}}}},
         {{"customer", customer, afn, 100, "debit", 1, 100, "sales_return"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case expects RET-00001 and reads the only return row with front(), so no return of
        // an earlier case may remain.
        freshBusiness();
        const double customerBefore = balanceOf(customer);
        // The bank is passed in all cases, but only the method "bank" posts to it; the cash cases
        // still expect the till.
        const SaleReturnResult made
            = returns().createSaleReturn(sold.id, clockTime, c.returned, c.exchanged, QString::fromLatin1(c.method), bank);
        EXPECT_EQ(made.returnNo, r) << c.name;
        EXPECT_EQ(made.creditNoteNo, c.creditNote) << c.name;
        EXPECT_EQ(returnEntries(), c.entries) << c.name;
        EXPECT_EQ(returnLedger(), c.ledger) << c.name;
        const SalesReturn row = db().salesReturns().select().front();
        // The stored credit amount stays 0 unless a credit note was issued, also when the
        // difference went onto the receivable. Only one case issues one, hence the fixed 110.
        EXPECT_EQ(row.creditAmount, c.creditNote ? 110 : 0) << c.name;
        EXPECT_EQ(row.customerName, std::optional<QString>(QStringLiteral("Ali"))) << c.name;
        if (c.creditNote) {
            EXPECT_EQ(balanceOf(customer), customerBefore - 110) << c.name;
        }

        // Cancelling turns every one of them round.
        const auto afterReturn = accountBalance(QStringLiteral("1000-1")) + accountBalance(QStringLiteral("1100-1"));
        returns().cancelReturn(row.id);
        EXPECT_NEAR(accountBalance(QStringLiteral("4900")), 0.0, 1e-9) << c.name;
        EXPECT_NEAR(accountBalance(QStringLiteral("1200")), customerBefore, 1e-9) << c.name;
        // The refund may have gone through the till or the bank, so the two are added up.
        // Cancelling has to bring the sum back to the 440 the sale took in; the sum before
        // cancelling only serves the failure message.
        EXPECT_NEAR(accountBalance(QStringLiteral("1000-1")) + accountBalance(QStringLiteral("1100-1")), 440, 1e-9)
            << c.name << " (was " << afterReturn << ")";
        EXPECT_EQ(balanceOf(customer), customerBefore) << c.name;
        EXPECT_EQ(db().salesReturns().findByKey(row.id)->status, "cancelled") << c.name;
        // A cancellation sends just the id and the new status, not the whole return again.
        EXPECT_EQ(lastOutboxRecordOf(QStringLiteral("sales_returns")).payload,
                  QStringLiteral(R"({"id":"%1","status":"cancelled"})").arg(row.id))
            << c.name;
    }
}

TEST_F(SaleReturnTest, AReturnIsPricedAtMostTheNetPricePaid)
{
    freshBusiness();
    // 2 at 100 less 10 % on the line, and 20 off an invoice of 200: 81 a unit was paid.
    const SaleResult discounted = record(sale({line(QStringLiteral("p1"), 2, 100, 10), line(QStringLiteral("p2"), 1, 20)}, 180,
                                              QStringLiteral("cash"), customer, 20));
    struct Case {
        const char* name;
        SaleReturnLine line;
        bool accepted;
    };
    // The limit is 81 per base unit and grows with the factor. Half a box of two is one unit, so
    // its quantity is fine, but 165 per box exceeds 2 × 81 = 162 by more than the tolerance. One
    // cent above the limit still passes, so 81.01 is accepted and 82 is not.
    const Case cases[] = {
        {"above the net price", back(QStringLiteral("p1"), 1, 82), false},
        {"the list price", back(QStringLiteral("p1"), 1, 100), false},
        {"a box of two above twice the unit price", back(QStringLiteral("p1"), 0.5, 165, 0, {}, 2), false},
        {"within a cent of the net price", back(QStringLiteral("p1"), 1, 81.01), true},
        {"the net price", back(QStringLiteral("p1"), 1, 81), true},
    };
    for (const Case& c : cases) {
        const auto before = allRowCounts();
        try {
            const SaleReturnResult made
                = returns().createSaleReturn(discounted.id, clockTime, {c.line}, {}, QStringLiteral("cash"));
            EXPECT_TRUE(c.accepted) << c.name;
            // Gives the quantity back, so that a later case is judged by its price and not by what
            // is left to return. The row is looked up by number because earlier cancelled returns
            // stay in the table.
            returns().cancelReturn(db().salesReturns()
                                       .select(Query{.where = QStringLiteral("\"return_no\" = ?"), .args = {made.returnNo}})
                                       .front()
                                       .id);
        } catch (const SaleFlowException& error) {
            EXPECT_FALSE(c.accepted) << c.name;
            // The phrase ties the refusal to the price limit; a refusal for another reason would
            // throw the same type.
            EXPECT_TRUE(error.message().contains(QStringLiteral(" at most "))) << error.what();
            EXPECT_EQ(allRowCounts(), before) << c.name;
        }
    }
}

TEST_F(SaleReturnTest, QuantitiesNeverExceedWhatIsLeftToReturn)
{
    const auto make = [&](double quantity) {
        return returns().createSaleReturn(sold.id, clockTime, {back(QStringLiteral("p1"), quantity, 100)}, {},
                                          QStringLiteral("cash"));
    };
    // Of the four units sold, 3 are returned and 1 is left, so asking for 2 fails and asking for 1
    // succeeds. Cancelling the first return frees its 3 again, which the last make(3) uses up.
    const SaleReturnResult first = make(3);
    EXPECT_THROW(make(2), SaleFlowException);
    EXPECT_THROW(returns().createSaleReturn(sold.id, clockTime, {back(QStringLiteral("p2"), 1, 10)}, {}, QStringLiteral("cash")),
                 SaleFlowException)
        << "a product the invoice did not sell";
    EXPECT_NO_THROW(make(1));
    returns().cancelReturn(db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid"), .limit = 1}).front().id);
    EXPECT_NO_THROW(make(3)) << "a cancelled return gives its quantity back";
    // A request with neither returned nor exchanged lines is a caller error and throws
    // std::invalid_argument, not the flow exception used for refused quantities.
    EXPECT_THROW(returns().createSaleReturn(sold.id, clockTime, {}, {}, QStringLiteral("cash")), std::invalid_argument);
    // Cancelled returns keep their numbers: the next one counts past them.
    EXPECT_EQ(first.returnNo, "RET-00001");
    // Three returns were accepted, and the last of them has number 3: the refused attempts in
    // between used up no number.
    EXPECT_EQ(db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().returnNo,
              "RET-00003");
}

// The next number comes from the index of return numbers; it must read a number as the rules do.
TEST_F(SaleReturnTest, TheNextReturnNumberFollowsTheLargestSequenceOfTheTenant)
{
    // Feeds the same strings to the SQL expression and to trailingSequence, which have to agree.
    // The samples include digits before the last run (X9Y10), a sequence longer than five digits,
    // text without digits at the end and an empty string. The inner SELECT names its value
    // return_no because the expression reads a column of that name.
    for (const char* number : {"RET-00012", "ADV-1000000", "LN-12-A", "", "2024-INV-7", "X9Y10", "RET-", "A1B2"}) {
        const SqlValue read
            = db().customSelect(
                      QStringLiteral("SELECT %1 FROM (SELECT ? AS \"return_no\")").arg(AppDatabase::salesReturnSequenceSql()),
                      {QString::fromUtf8(number)})
                  .scalar();
        // SQL gives NULL where no sequence can be read, while the C++ rule gives 0; both mean that
        // the number does not count.
        EXPECT_EQ(read.isNull() ? 0 : read.toInt(), trailingSequence(QString::fromUtf8(number))) << number;
    }

    const auto make = [&] {
        return returns()
            .createSaleReturn(sold.id, clockTime, {back(QStringLiteral("p1"), 1, 100)}, {}, QStringLiteral("cash"))
            .returnNo;
    };
    EXPECT_EQ(make(), "RET-00001");
    // A number from elsewhere with a larger sequence, and another tenant's larger one.
    db().customStatement(QStringLiteral("UPDATE sales_returns SET return_no = 'OLD-120'"));
    // The sequence is taken from OLD-120 although its prefix differs, and the new number gets the
    // usual prefix again.
    EXPECT_EQ(make(), "RET-00121");
    db().customStatement(QStringLiteral("UPDATE sales_returns SET tenant_id = 'other', return_no = 'RET-90000' "
                                        "WHERE return_no = 'RET-00121'"));
    // The row that held 121 now belongs to another tenant, so the largest sequence of this tenant
    // is 120 once more and 121 is given out a second time. The foreign 90000 has no influence.
    EXPECT_EQ(make(), "RET-00121");
}

TEST_F(SaleReturnTest, ImeisComeBackOnlyFromTheirInvoiceAndCreditNotesNeedACustomer)
{
    const QString mine = addImei(QStringLiteral("p1"), QStringLiteral("IMEI-MINE"));
    const QString other = addImei(QStringLiteral("p1"), QStringLiteral("IMEI-OTHER"));
    SaleLineInput phone = line(QStringLiteral("p1"), 1, 100);
    phone.imeiIds = {mine};
    const SaleResult withImei = record(sale({phone}, 100, QStringLiteral("cash"), customer));
    SaleLineInput elsewhere = line(QStringLiteral("p1"), 1, 100);
    elsewhere.imeiIds = {other};
    record(sale({elsewhere}, 100));

    const auto before = allRowCounts();
    // The unit is a real, sold p1, but it was sold on another invoice. Product and quantity match,
    // so only the IMEI can be the reason for the refusal.
    EXPECT_THROW(returns().createSaleReturn(withImei.id, clockTime, {back(QStringLiteral("p1"), 1, 100, 0, {other})}, {},
                                            QStringLiteral("cash")),
                 SaleFlowException);
    const SaleResult walkIn = record(sale({line(QStringLiteral("p1"), 1, 100)}, 100));
    const auto beforeWalkIn = allRowCounts();
    // The walk-in sale has no customer to hold the credit, so the method is refused and no row is
    // written.
    EXPECT_THROW(
        returns().createSaleReturn(walkIn.id, clockTime, {back(QStringLiteral("p1"), 1, 100)}, {}, QStringLiteral("credit_note")),
        SaleFlowException);
    EXPECT_EQ(allRowCounts(), beforeWalkIn);
    // Shows that allRowCounts does notice a recorded sale, so the equality checks mean something.
    EXPECT_NE(before, beforeWalkIn);

    returns().createSaleReturn(withImei.id, clockTime, {back(QStringLiteral("p1"), 1, 100, 0, {mine})}, {},
                               QStringLiteral("cash"));
    const ProductImei returned = *db().productImeis().findByKey(mine);
    // The unit is free to be sold again, and its reference now names the return instead of the
    // sale.
    EXPECT_EQ(returned.status, "available");
    EXPECT_EQ(returned.referenceType, std::optional<QString>(QStringLiteral("sales_return")));
}

TEST_F(SaleReturnTest, CancellingTakesTheReturnsOwnGoodsFirst)
{
    addProduct(QStringLiteral("p3"), 40.0, 100.0);
    // The sale of 2 empties the lot at 40, and the return brings one unit back at that cost. The
    // stock then mixes costs of 40 and 60, so the amount posted by the cancellation reveals which
    // unit left.
    receive(QStringLiteral("p3"), QStringLiteral("w1"), 2, 40, 1);
    receive(QStringLiteral("p3"), QStringLiteral("w1"), 5, 60, 2);
    const SaleResult first = record(sale({line(QStringLiteral("p3"), 2, 100)}, 200, QStringLiteral("cash"), customer));
    returns().createSaleReturn(first.id, clockTime, {back(QStringLiteral("p3"), 1, 100)}, {}, QStringLiteral("cash"));
    const QString returnId = db().salesReturns().select().front().id;
    returns().cancelReturn(returnId);
    // The unit that came back at 40 leaves again, not the first one of the older lot at 60.
    std::vector<GoldenEntry> cancelling;
    for (const GoldenEntry& entry : journal())
        if (entry.referenceType == QStringLiteral("sales_return_cancel"))
            cancelling.push_back(entry);
    ASSERT_FALSE(cancelling.empty());
    EXPECT_EQ(cancelling.front(),
              (GoldenEntry{"sales_return_cancel",
                           "COGS" + dash + "cancel return RET-00001",
                           {{"5000", 40, 0, "Cost of Goods Sold"}, {"1300", 0, 40, "Inventory"}}}));
    // Received 7, sold 2, returned 1 and took it out again: 5 are left. All of them cost 60, hence
    // the 300 checked next; taking a unit at 60 instead would leave 280.
    EXPECT_EQ(warehouseQty(QStringLiteral("p3"), QStringLiteral("w1")), 5);
    EXPECT_NEAR(db().customSelect(QStringLiteral("SELECT TOTAL(qty_remaining * unit_cost) FROM inventory_lots WHERE "
                                                 "product_id = 'p3'"))
                    .scalar()
                    .toReal(),
                300, 1e-9);
    // A second cancel writes nothing.
    const auto before = allRowCounts();
    // Cancelling twice is harmless and leaves the row counts alone, whereas an unknown id throws.
    returns().cancelReturn(returnId);
    EXPECT_EQ(allRowCounts(), before);
    EXPECT_THROW(returns().cancelReturn(QStringLiteral("missing")), std::invalid_argument);
}

TEST_F(SaleReturnTest, CancellingAReturnWhoseGoodsAreGoneFailsWhole)
{
    returns().createSaleReturn(sold.id, clockTime, {back(QStringLiteral("p1"), 2, 100)}, {}, QStringLiteral("cash"));
    // Sells the two returned units along with the rest. Cancelling the return has to take 2 units
    // out of stock again, finds too few and must roll back whatever it had begun.
    record(sale({line(QStringLiteral("p1"), 8, 100)}, 800, QStringLiteral("cash"), customer));
    const auto before = allRowCounts();
    EXPECT_THROW(returns().cancelReturn(db().salesReturns().select().front().id), InsufficientStockException);
    EXPECT_EQ(allRowCounts(), before);
}


// What a return sends is the wire format peers read: every key, in order, and every value.
TEST_F(SaleReturnTest, AReturnAndItsCancellationSendTheirRecordsWhole)
{
    // Returned goods come to 110 and the exchange to 2 × 50 = 100. The net is exchange minus
    // return, so −10 means the customer is owed 10, which becomes the credit note. The factor 4 is
    // sent along but does not multiply the line total.
    returns().createSaleReturn(sold.id, clockTime, {back(QStringLiteral("p1"), 1, 100, 10)},
                               {back(QStringLiteral("p2"), 2, 50, 0, {}, 4)}, QStringLiteral("credit_note"));
    const SalesReturn row = db().salesReturns().select().front();
    const SyncRecord created = lastOutboxRecordOf(QStringLiteral("sales_returns"));
    EXPECT_EQ(created.operation, "create");
    EXPECT_EQ(created.recordId, row.id);
    // Compared as text, so key order and number format count as well: whole amounts must be
    // written as 100.0, and absent values as null instead of being left out. The fixed date comes
    // from the fixture's clock.
    const QString header
        = QStringLiteral(
              R"({"id":"%1","original_invoice_id":"%2","original_invoice_no":"%3","return_no":"RET-00001",)"
              R"("return_date":"2026-03-02T09:30:00.000","customer_id":"%4","customer_name":"Ali","warehouse_id":"w1",)"
              R"("returned_subtotal":100.0,"returned_tax":10.0,"returned_total":110.0,"exchange_subtotal":100.0,)"
              R"("exchange_tax":0.0,"exchange_total":100.0,"net_amount":-10.0,"credit_note_no":"CN-00001","credit_amount":10.0,)"
              R"("currency_id":"%5","exchange_rate_at_return":1.0,"status":"completed","payment_method":"credit_note",)"
              R"("reason":null,"notes":null,"items":[)")
              .arg(row.id, sold.id, sold.invoiceNumber, customer, afn);
    // Returned lines come before exchanged ones in a single array, told apart by item_type.
    const QString items = QStringLiteral(
        R"({"product_id":"p1","product_name":"Product p1","quantity":1.0,"unit_price":100.0,"unit_id":null,)"
        R"("unit_factor":1.0,"tax_percent":10.0,"tax_amount":10.0,"line_total":110.0,"item_type":"return"},)"
        R"({"product_id":"p2","product_name":"Product p2","quantity":2.0,"unit_price":50.0,"unit_id":null,)"
        R"("unit_factor":4.0,"tax_percent":0.0,"tax_amount":0.0,"line_total":100.0,"item_type":"exchange"}]})");
    EXPECT_EQ(created.payload, header + items);

    returns().cancelReturn(row.id);
    const SyncRecord cancelled = lastOutboxRecordOf(QStringLiteral("sales_returns"));
    EXPECT_EQ(cancelled.operation, "update");
    EXPECT_EQ(cancelled.payload, QStringLiteral(R"({"id":"%1","status":"cancelled"})").arg(row.id));
}

} // namespace

} // namespace sale_return_test
