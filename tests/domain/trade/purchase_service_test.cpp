/*
 * Builds purchases through a shared fixture, posts them with buy() and compares the journal,
 * ledgers, lots, product rows and sync outbox with hand-worked values; a second group undoes
 * purchases and expects the books back where they were. One invariant runs through both groups:
 * the balance of account 1300 equals the value of the inventory lots, while goods not yet received
 * sit in 1350. Table-driven tests that post purchases call freshBusiness() per case, because they
 * compare whole tables and absolute balances. Refusal tests record the row counts before the call
 * and expect them unchanged after it.
 */
#include "base/domain_exceptions.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_reversal_exception.h"
#include "domain/trade/transit_service.h"
#include "purchase_fixture.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace {

const QString dash = QString::fromUtf8("—");

// One purchase with what it must leave behind. The vectors are compared whole, so the order of
// entries and ledger rows is part of the expectation, and an extra row fails just as a missing one
// does.
struct GoldenPurchaseCase {
    const char* name;
    // A function and not a finished input, because the table is built at namespace scope, before a
    // fixture exists. The test calls it after freshBusiness(), and the foreign-currency case reads
    // its currency id from the fixture at that point.
    std::function<PurchaseInvoiceInput(PurchaseTest&)> input;
    // Descriptions carry {n} where the invoice number goes, since the number is known only after
    // posting; withNumber() fills it in before the comparison.
    std::vector<GoldenEntry> journal;
    std::vector<GoldenLedgerRow> ledger;
    // Checked against the lots and against the balance of 1300. Zero for goods in transit, which
    // have no lot yet.
    double lotValue;
    QString paymentStatus;
    QString transitStatus;
};

QString s(const char* text)
{
    // UTF-8 decoding matters: several expected descriptions contain an em dash, which a Latin-1
    // conversion would turn into three wrong characters.
    return QString::fromUtf8(text);
}

// 10 × 5 less 10 % with 5 % tax, less 5 off the invoice: net 45, tax 2.25, total 42.25; the lot
// holds what the goods cost after both discounts, 40.
PurchaseInvoiceInput discountedCashPurchase(PurchaseTest& t)
{
    // After the lines come the invoice discount, the paid amount and the method. A paid amount of
    // -1 means payment in full: the till is credited with the whole 42.25 and no vendor row is
    // expected.
    return t.purchase({PurchaseTest::line(QStringLiteral("p1"), 10, 5, 1, 10, 5)}, 5, -1, QStringLiteral("cash"));
}

// The goods account first takes the amount with tax, then a separate entry moves the tax to 1400,
// so what stays is the lot value: 42.25 − 2.25 = 40 in the first case, 60 + 50 − 10 = 100 in the
// second. The third case has no tax and so no such entry.
const GoldenPurchaseCase goldenPurchases[] = {
    {"a cash purchase with both discounts and tax pays from the till and moves the tax out of 1300",
     discountedCashPurchase,
     {{s("purchase_invoice"),
       s("Purchase - {n} (Till)"),
       {{s("1300"), 42.25, 0, s("Inventory received")}, {s("1000"), 0, 42.25, s("Cash paid")}}},
      {s("purchase_invoice"),
       s("Purchase input tax - {n}"),
       {{s("1400"), 2.25, 0, s("Recoverable input tax")}, {s("1300"), 0, 2.25, s("Reclassify input tax out of inventory")}}}},
     {{s("cash"), s("acc-cash-Till"), s("cur-AFN"), 42.25, s("credit"), 1, 42.25, s("purchase_invoice")}},
     40.0,
     s("paid"),
     s("received")},
    {"a part-bank purchase credits the bank's own chart account and owes the rest",
     [](PurchaseTest& t) {
         // 4 × 25 = 100 plus 10 % tax makes 110. With 60 paid by bank, 50 stays owed, so the paid
         // and the unpaid part each get their own entry and ledger row.
         return t.purchase({PurchaseTest::line(QStringLiteral("p1"), 4, 25, 1, 0, 10)}, 0, 60, QStringLiteral("bank"));
     },
     {{s("purchase_invoice"),
       s("Purchase - {n} (HBL)"),
       {{s("1300"), 60, 0, s("Inventory received")}, {s("1110"), 0, 60, s("Bank withdrawal")}}},
      {s("purchase_invoice"),
       s("Purchase - {n}"),
       {{s("1300"), 50, 0, s("Credit purchase — inventory received")},
        {s("2000"), 0, 50, s("Credit purchase — Accounts Payable")}}},
      {s("purchase_invoice"),
       s("Purchase input tax - {n}"),
       {{s("1400"), 10, 0, s("Recoverable input tax")}, {s("1300"), 0, 10, s("Reclassify input tax out of inventory")}}}},
     {{s("bank"), s("acc-bank-HBL"), s("cur-AFN"), 60, s("credit"), 1, 60, s("purchase_invoice")},
      {s("vendor"), s("acc-vendor-Zarif"), s("cur-AFN"), 50, s("credit"), 1, 50, s("purchase_invoice")}},
     100.0,
     s("partial"),
     s("received")},
    {"a foreign-currency credit purchase posts base amounts at the currency's rate",
     [](PurchaseTest& t) {
         // 2 × 10 = 20 at a rate of 70. Journal and lot value are in the base currency, 20 × 70 =
         // 1400, while the vendor's ledger row keeps the 20, the rate and the base amount side by
         // side.
         return t.purchase({PurchaseTest::line(QStringLiteral("p2"), 2, 10)}, 0, 0, QStringLiteral("credit"), t.usd);
     },
     {{s("purchase_invoice"),
       s("Purchase - {n}"),
       {{s("1300"), 1400, 0, s("Credit purchase — inventory received")},
        {s("2000"), 0, 1400, s("Credit purchase — Accounts Payable")}}}},
     {{s("vendor"), s("acc-vendor-Zarif"), s("cur-USD"), 20, s("credit"), 70, 1400, s("purchase_invoice")}},
     1400.0,
     s("unpaid"),
     s("received")},
    {"goods in transit debit 1350 and reach no lot",
     [](PurchaseTest& t) {
         PurchaseInvoiceInput input = discountedCashPurchase(t);
         // The amounts stay those of the first case, so only the goods side differs: both entries
         // use 1350 instead of 1300, the tax move included, and lot value and received quantities
         // are zero.
         input.receiveNow = false;
         return input;
     },
     {{s("purchase_invoice"),
       s("Purchase - {n} (Till)"),
       {{s("1350"), 42.25, 0, s("Inventory received")}, {s("1000"), 0, 42.25, s("Cash paid")}}},
      {s("purchase_invoice"),
       s("Purchase input tax - {n}"),
       {{s("1400"), 2.25, 0, s("Recoverable input tax")}, {s("1350"), 0, 2.25, s("Reclassify input tax out of inventory")}}}},
     {{s("cash"), s("acc-cash-Till"), s("cur-AFN"), 42.25, s("credit"), 1, 42.25, s("purchase_invoice")}},
     0.0,
     s("paid"),
     s("none")},
};

class PurchaseInvoiceTest : public PurchaseTest {};

TEST_F(PurchaseInvoiceTest, PostingsMatchTheGoldenTablesAndInventoryEqualsTheLots)
{
    for (const GoldenPurchaseCase& c : goldenPurchases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseInvoiceInput input = c.input(*this);
        const PurchaseResult result = buy(input);
        EXPECT_EQ(journal(), withNumber(c.journal, result.invoiceNumber));
        EXPECT_EQ(ledger(), c.ledger);
        EXPECT_NEAR(lotValue(), c.lotValue, 1e-9);
        // Ties the books to the stock: what was debited to 1300, less the tax moved out, must be
        // what the lots are worth. For goods in transit both are zero, which shows that nothing
        // slipped into 1300 early.
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")), c.lotValue, 1e-9);
        const PurchaseInvoice row = invoiceRow(result.id);
        EXPECT_EQ(row.paymentStatus, c.paymentStatus);
        EXPECT_EQ(row.transitStatus, c.transitStatus);
        for (const PurchaseInvoiceItem& item : itemsOf(result.id))
            EXPECT_EQ(item.receivedQty, input.receiveNow ? item.quantity : 0.0);
    }
}

TEST_F(PurchaseInvoiceTest, BankPaymentWritesAnOutgoingBankLedgerRowAndTheBalancesAreNotClamped)
{
    // 110 due and 60 paid. The vendor's balance is positive for what is owed to it, here 50, while
    // money leaving the bank makes its balance negative. The payment must also appear in the bank
    // account ledger, a table apart from the rows that ledger() returns.
    buy(purchase({line(QStringLiteral("p1"), 4, 25, 1, 0, 10)}, 0, 60, QStringLiteral("bank")));
    const auto rows = db().bankAccountLedger().select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].direction, QStringLiteral("out"));
    EXPECT_EQ(rows[0].amount, 60.0);
    EXPECT_EQ(balanceOf(bank), -60.0) << "an overdraft shows as it is";
    EXPECT_EQ(balanceOf(vendor), 50.0);
}

// Cost per base unit is the discounted unit price times the currency rate, divided by the unit
// factor. The selling price follows the purchase price at a fixed margin: p1 starts at 100/150, so
// the 50 between them is kept and a cost of 40 sells at 90.
TEST_F(PurchaseInvoiceTest, LotCostsAndPricesFollowTheNetUnitCost)
{
    struct Case {
        const char* name;
        PurchaseLineInput line;
        std::optional<QString> currency;
        double lotCost;
        double purchasePrice;
        double sellingPrice;
    };
    // In the first case one dozen is bought, so the lot must hold 12 base units at about 1.67
    // each, not 1 unit at 20. In the last, 50 less 20 % gives 40.
    const Case cases[] = {
        {"10 × 2 ÷ 12 in a currency of rate 2 counted in dozens", line(QStringLiteral("p1"), 1, 10, 12),
         QStringLiteral("cur-EUR"), 10.0 * 2 / 12, 10.0 * 2 / 12, 10.0 * 2 / 12 + 50},
        {"100/150 bought at 120 sells at 170", line(QStringLiteral("p1"), 3, 120), std::nullopt, 120, 120, 170},
        {"a line discount lowers the cost", line(QStringLiteral("p1"), 2, 50, 1, 20), std::nullopt, 40, 40, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        // Has to come before the purchase, since an unknown currency is refused.
        addCurrency(QStringLiteral("EUR"), 2.0, false);
        const PurchaseResult result = buy(purchase({c.line}, 0, -1, QStringLiteral("cash"), c.currency));
        const auto lots = db().inventoryLots().select();
        ASSERT_EQ(lots.size(), 1u);
        EXPECT_NEAR(lots[0].unitCost, c.lotCost, 1e-9);
        EXPECT_EQ(lots[0].referenceId, result.id);
        EXPECT_NEAR(lots[0].qtyRemaining, c.line.baseQty, 1e-12);
        const Product product = *db().products().findByKey(QStringLiteral("p1"));
        EXPECT_NEAR(product.purchasePrice, c.purchasePrice, 1e-9);
        EXPECT_NEAR(product.sellingPrice, c.sellingPrice, 1e-9);
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")), lotValue(), 1e-9);
    }
}

TEST_F(PurchaseInvoiceTest, TheInvoiceDiscountIsSharedByTheLinesNet)
{
    // Nets 60 and 40, 10 off the invoice: the lines carry 54 and 36.
    buy(purchase({line(QStringLiteral("p1"), 6, 10), line(QStringLiteral("p2"), 4, 10, 1, 0, 0, QStringLiteral("w2"))}, 10, -1,
                 QStringLiteral("cash")));
    // Ordered by rowid so that index 0 is the first line's lot. 54 / 6 and 36 / 4 both give 9,
    // because sharing by net value lowers equal prices equally. Halving the discount, 5 to a line,
    // would give 55 / 6 ≈ 9.17 and 35 / 4 = 8.75 instead.
    const auto lots = db().inventoryLots().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_NEAR(lots[0].unitCost, 9.0, 1e-12);
    EXPECT_NEAR(lots[1].unitCost, 9.0, 1e-12);
    EXPECT_EQ(lots[1].warehouseId, QStringLiteral("w2"));
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 90.0, 1e-9);
}

TEST_F(PurchaseInvoiceTest, ExpiryAndTwoLinesOfOneProduct)
{
    // The second line has no expiry date and must not clear the one set by the first. The spaces
    // around the batch number are there to show that it is stored trimmed.
    PurchaseLineInput first = line(QStringLiteral("p1"), 1, 80);
    first.expiryDate = day(20);
    first.batchNumber = QStringLiteral(" B7 ");
    const PurchaseLineInput second = line(QStringLiteral("p1"), 1, 90);
    const qint64 mark = outboxMark();
    buy(purchase({first, second}, 0, -1, QStringLiteral("cash")));
    const Product product = *db().products().findByKey(QStringLiteral("p1"));
    EXPECT_EQ(product.purchasePrice, 90.0) << "the second line's cost wins";
    EXPECT_EQ(product.expiryDate, day(20));
    // An expiry date also gives the product an alert period of one month when it has none.
    EXPECT_EQ(product.expiryAlertMonths, std::optional<qint64>(1));
    EXPECT_EQ(db().inventoryLots().count(), 2);
    EXPECT_EQ(db().inventoryLots().select(Query{.orderBy = QStringLiteral("rowid")})[0].batchNumber, QStringLiteral("B7"));
    // Both lines concern p1, yet each queues a product record of its own. The name_en filter keeps
    // products records without that field out of the count.
    int productRecords = 0;
    for (const StockOutboxRecord& record : outboxSince(mark))
        productRecords
            += record.table == QStringLiteral("products") && record.payload.contains(QStringLiteral("\"name_en\"")) ? 1 : 0;
    EXPECT_EQ(productRecords, 2);

    // An alert already set stays.
    ProductsCompanion months;
    // Written straight to the product row, after which a line with an expiry date is bought again:
    // the default of 1 must not replace the 4.
    months.expiryAlertMonths = std::optional<qint64>(4);
    db().products().update(months, QStringLiteral("\"id\" = ?"), {QStringLiteral("p1")});
    buy(purchase({first}, 0, -1, QStringLiteral("cash")));
    EXPECT_EQ(db().products().findByKey(QStringLiteral("p1"))->expiryAlertMonths, std::optional<qint64>(4));
}

// The total is 100 without tax, so the entry count shows the split: one entry for a payment or a
// debt alone, two for both. With 99.999 paid, the missing 0.001 rounds away, so the status is paid
// and no payable entry is posted for the remainder.
TEST_F(PurchaseInvoiceTest, PaymentStatusComesFromAmountsRoundedToTheCent)
{
    struct Case {
        const char* name;
        double paid;
        QString method;
        QString status;
        size_t entries;
    };
    const Case cases[] = {
        {"nothing paid on credit", 0, QStringLiteral("credit"), QStringLiteral("unpaid"), 1},
        {"part paid in cash", 40, QStringLiteral("cash"), QStringLiteral("partial"), 2},
        {"paid to a thousandth short of the total", 99.999, QStringLiteral("cash"), QStringLiteral("paid"), 1},
        {"paid in full", 100, QStringLiteral("cash"), QStringLiteral("paid"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult result = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, c.paid, c.method));
        EXPECT_EQ(invoiceRow(result.id).paymentStatus, c.status);
        EXPECT_EQ(journal().size(), c.entries);
    }

    freshBusiness();
    // With total and paid amount both 0 the status is paid, not unpaid, because nothing remains
    // due. No vendor debt and no zero-amount entry may come of it.
    PurchaseInvoiceInput free = purchase({line(QStringLiteral("p2"), 1, 0)}, 0, 0, QStringLiteral("cash"));
    const PurchaseResult result = buy(free);
    EXPECT_EQ(invoiceRow(result.id).paymentStatus, QStringLiteral("paid"));
    EXPECT_TRUE(journal().empty()) << "nothing to pay posts nothing";
}

TEST_F(PurchaseInvoiceTest, RowsAndOutboxRecordCarryTheInvoice)
{
    const qint64 mark = outboxMark();
    PurchaseInvoiceInput input = purchase({line(QStringLiteral("p1"), 10, 5, 1, 10, 5)}, 5, -1, QStringLiteral("cash"));
    // Changes the stored type only. The 5 stays an amount of money and does not become 5 %: the
    // payload has discount_amount 5.0 beside the type percent, and the total is still 42.25.
    input.discountIsPercent = true;
    input.notes = QStringLiteral("first order");
    const PurchaseResult result = buy(input);
    // The number is PUR, the clock's milliseconds since the epoch and the last six characters of
    // the device id.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PUR-\\d+-1b2c3d$")).match(result.invoiceNumber).hasMatch())
        << result.invoiceNumber.toStdString();
    EXPECT_TRUE(result.invoiceNumber.startsWith(QStringLiteral("PUR-") + QString::number(clockTime.toMSecsSinceEpoch())));
    const PurchaseInvoice row = invoiceRow(result.id);
    EXPECT_EQ(row.currencyId, base) << "no currency stores the base";
    EXPECT_EQ(row.discountType, QStringLiteral("percent"));
    // No cash account is stored, even though the payment leaves the till.
    EXPECT_EQ(row.cashAccountId, std::nullopt);

    const auto records = outboxSince(mark);
    // A purchase queues records for other tables too, such as products, so the invoice's record is
    // found by table name and not by position.
    const auto invoiceRecord = std::find_if(records.begin(), records.end(),
                                            [](const StockOutboxRecord& r) { return r.table == QStringLiteral("purchase_invoices"); });
    ASSERT_NE(invoiceRecord, records.end());
    EXPECT_EQ(invoiceRecord->operation, QStringLiteral("create"));
    // Compared as exact text, so key order, explicit nulls and the .0 on whole numbers are part of
    // the format. The items travel nested in the invoice's record. An item's total of 47.25 is its
    // net of 45 plus 2.25 tax, before the invoice discount of 5 is taken off.
    const QString expected
        = QStringLiteral(
              "{\"id\":\"%1\",\"warehouse_id\":\"w1\",\"supplier_id\":\"acc-vendor-Zarif\",\"invoice_number\":\"%2\","
              "\"subtotal\":45.0,\"discount_amount\":5.0,\"discount_type\":\"percent\",\"tax_amount\":2.25,\"total\":42.25,"
              "\"amount_paid\":42.25,\"payment_method\":\"cash\",\"bank_account_id\":null,\"cash_account_id\":null,"
              "\"payment_status\":\"paid\",\"notes\":\"first "
              "order\",\"currency_id\":\"cur-AFN\",\"exchange_rate_at_invoice\":1.0,"
              "\"invoice_date\":\"%3\",\"transit_status\":\"received\",\"items\":[{\"product_id\":\"p1\",\"name_en\":\"Product "
              "p1\","
              "\"name_ar\":null,\"warehouse_id\":\"w1\",\"quantity\":10.0,\"unit_price\":5.0,\"unit_id\":null,\"unit_factor\":1."
              "0,"
              "\"discount_rate\":10.0,\"tax_percent\":5.0,\"tax_amount\":2.25,\"total\":47.25,\"received_qty\":10.0}]}")
              .arg(result.id, result.invoiceNumber, payloadDateText(day(10)));
    EXPECT_EQ(invoiceRecord->payload, expected);
}

TEST_F(PurchaseInvoiceTest, TwoDevicesNumberingInOneMillisecondGiveTwoNumbers)
{
    // Nothing moves the test clock between these purchases, so the time part of the numbers is no
    // help and the device suffix alone must keep them apart.
    const QString first = buy(purchase({line(QStringLiteral("p2"), 1, 1)}, 0, -1, QStringLiteral("cash"))).invoiceNumber;
    db().setPref(QStringLiteral("device_id"), QStringLiteral("0190c3a2-7b1e-7000-8000-0000ffeedd99"));
    const QString second = buy(purchase({line(QStringLiteral("p2"), 1, 1)}, 0, -1, QStringLiteral("cash"))).invoiceNumber;
    EXPECT_NE(first, second);
    // With the preference cleared, the purchase has to create an id and also store it: the suffix
    // is checked against the stored value.
    db().setPref(QStringLiteral("device_id"), std::nullopt);
    const QString third = buy(purchase({line(QStringLiteral("p2"), 1, 1)}, 0, -1, QStringLiteral("cash"))).invoiceNumber;
    ASSERT_TRUE(db().getPref(QStringLiteral("device_id")).has_value()) << "a missing device id is made once";
    EXPECT_TRUE(third.endsWith(QStringLiteral("-") + db().getPref(QStringLiteral("device_id"))->right(6)));
}

TEST_F(PurchaseInvoiceTest, BadInputAndClosedPeriodsAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::function<void(PurchaseInvoiceInput&)> spoil;
    };
    // Several spoilers adjust related amounts so that the named rule is the one broken: the empty
    // invoice sets its amounts to 0, and the subtotal case raises the total as well, so total =
    // subtotal − discount + tax still holds. NaN is a case of its own because ordered comparisons
    // with it are false, so a test for a difference above a cent would let it through.
    const Case cases[] = {
        {"no line",
         [](PurchaseInvoiceInput& i) {
             i.lines.clear();
             i.subtotal = i.taxAmount = i.total = i.amountPaid = 0;
         }},
        {"base quantity not qty × factor", [](PurchaseInvoiceInput& i) { i.lines[0].baseQty = 7; }},
        {"a line without warehouse", [](PurchaseInvoiceInput& i) { i.lines[0].warehouseId.clear(); }},
        {"a line without quantity",
         [](PurchaseInvoiceInput& i) {
             i.lines[0].qty = 0;
             i.lines[0].baseQty = 0;
         }},
        {"a line total off by more than a cent", [](PurchaseInvoiceInput& i) { i.lines[0].lineTotal += 0.02; }},
        {"a subtotal that is not the lines' nets",
         [](PurchaseInvoiceInput& i) {
             i.subtotal += 1;
             i.total += 1;
         }},
        {"a total that is not subtotal − discount + tax", [](PurchaseInvoiceInput& i) { i.total += 1; }},
        {"a discount above the subtotal", [](PurchaseInvoiceInput& i) { i.discountAmount = i.subtotal + 1; }},
        {"paid above the total", [](PurchaseInvoiceInput& i) { i.amountPaid = i.total + 1; }},
        {"paid below zero", [](PurchaseInvoiceInput& i) { i.amountPaid = -1; }},
        {"an unknown method", [](PurchaseInvoiceInput& i) { i.paymentMethod = QStringLiteral("card"); }},
        {"a bank payment without bank account", [](PurchaseInvoiceInput& i) { i.paymentMethod = QStringLiteral("bank"); }},
        {"an unpaid part without vendor",
         [](PurchaseInvoiceInput& i) {
             // The input starts out paid in full, so the payment is lowered first: 1 of 42.25
             // leaves 41.25 owed, with no vendor to owe it to.
             i.amountPaid = 1;
             i.vendorId.reset();
         }},
        {"a paid credit purchase", [](PurchaseInvoiceInput& i) { i.paymentMethod = QStringLiteral("credit"); }},
        {"a total that is not a number", [](PurchaseInvoiceInput& i) { i.total = std::nan(""); }},
        {"an unknown currency", [](PurchaseInvoiceInput& i) { i.currencyId = QStringLiteral("cur-XXX"); }},
        {"a date in a closed year", [](PurchaseInvoiceInput& i) { i.invoiceDate = QDateTime(QDate(2026, 2, 5), QTime(8, 0)); }},
    };
    closeFebruary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseInvoiceInput input = purchase({line(QStringLiteral("p1"), 10, 5, 1, 10, 5)}, 5, -1, QStringLiteral("cash"));
        // The date purchase() gives lies in the closed period, as the last check of this test
        // shows. Without the move to March, ClosedPeriodException could take the place of the
        // error a case is about, and EXPECT_ANY_THROW would not notice.
        input.invoiceDate = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
        c.spoil(input);
        // Row counts reveal an added or removed row but not one changed in place, so books() is
        // compared as well.
        const auto before = allRowCounts();
        const std::string booksBefore = books();
        EXPECT_ANY_THROW(buy(input));
        EXPECT_EQ(allRowCounts(), before);
        EXPECT_EQ(books(), booksBefore);
    }
    PurchaseInvoiceInput closed = purchase({line(QStringLiteral("p1"), 1, 5)}, 0, -1, QStringLiteral("cash"));
    EXPECT_THROW(buy(closed), ClosedPeriodException);
}

// --- Reversal ------------------------------------------------------------------------------

class PurchaseReversalTest : public PurchaseTest {
public:
    // Undoes the effects of an invoice but leaves its row. The label ends up in the descriptions
    // and the reference in the type of the new entries and ledger rows, which tells a delete from
    // an edit. Both go through fromLatin1, so keep them plain ASCII; the em dash in the
    // descriptions is added by the reversal.
    void reverse(const QString& id, const char* label = "Delete reversal", const char* reference = "purchase_delete")
    {
        db().transaction([&] {
            reversePurchaseEffects(db(), invoiceRow(id), QString::fromLatin1(label), QString::fromLatin1(reference), tenant,
                                   tradeClock);
        });
    }
};

TEST_F(PurchaseReversalTest, ABankAndCreditPurchaseComesBackWholeThroughTheAccountsItUsed)
{
    // Taken before the purchase, so that equality at the end proves a full round trip. Journal and
    // ledger rows have to be checked separately, since a reversal adds to them instead of removing
    // any.
    const std::string before = moneyAndStock();
    const PurchaseResult result = buy(purchase({line(QStringLiteral("p1"), 4, 25, 1, 0, 10)}, 0, 60, QStringLiteral("bank")));
    const size_t entriesBefore = journal().size();
    reverse(result.id);

    std::vector<GoldenEntry> all = journal();
    // Cuts off the purchase's own entries and leaves the two that the reversal appended. The first
    // takes the full 110 out of 1300 and the second puts the 10 of tax back, so 1300 falls by 100
    // net, the lot value of 4 units at 25.
    const std::vector<GoldenEntry> reversal(all.begin() + static_cast<long>(entriesBefore), all.end());
    EXPECT_EQ(reversal,
              withNumber({{s("purchase_delete"),
                           s("Delete reversal — {n}"),
                           {{s("1110"), 60, 0, s("Bank refund (Delete reversal)")},
                            {s("2000"), 50, 0, s("Accounts Payable reversal (Delete reversal)")},
                            {s("1300"), 0, 110, s("Inventory reversal (Delete reversal)")}}},
                          {s("purchase_delete"),
                           s("Purchase input tax reversal — {n}"),
                           {{s("1300"), 10, 0, s("Reverse input-tax reclass")},
                            {s("1400"), 0, 10, s("Reverse recoverable input tax")}}}},
                         result.invoiceNumber));
    const auto rows = ledger();
    ASSERT_EQ(rows.size(), 4u);
    // Rows 0 and 1 are the purchase's credits. The reversal adds matching debits on the same
    // accounts and in the same order, bank before vendor.
    EXPECT_EQ(rows[2], (GoldenLedgerRow{s("bank"), bank, base, 60, s("debit"), 1, 60, s("purchase_delete")}));
    EXPECT_EQ(rows[3], (GoldenLedgerRow{s("vendor"), vendor, base, 50, s("debit"), 1, 50, s("purchase_delete")}));
    const auto bankRows = db().bankAccountLedger().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(bankRows.size(), 2u);
    EXPECT_EQ(bankRows[1].direction, QStringLiteral("in"));
    EXPECT_EQ(bankRows[1].referenceType, QStringLiteral("purchase_delete"));
    EXPECT_EQ(moneyAndStock(), before) << "balances, stock and every account back where they were";
    const auto out = movements(QStringLiteral("\"movement_type\" = 'purchase_reversal'"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].qtyDelta, -4.0);
    EXPECT_EQ(out[0].movementDate, clockTime) << "dated when it runs";
}

TEST_F(PurchaseReversalTest, ADeleteRemovesTheInvoiceAndQueuesItsIdAlone)
{
    const PurchaseResult result = buy(purchase({line(QStringLiteral("p1"), 4, 25)}, 0, 100, QStringLiteral("cash")));
    // Called without a surrounding transaction, unlike reversePurchaseEffects in these tests. The
    // invoice row has to be fetched beforehand, since it is gone afterwards.
    deletePurchaseInvoice(db(), invoiceRow(result.id), tenant, tradeClock);
    EXPECT_FALSE(db().purchaseInvoices().findByKey(result.id).has_value());
    const SyncRecord sent = lastOutboxRecordOf(QStringLiteral("purchase_invoices"));
    EXPECT_EQ(sent.operation, QStringLiteral("delete"));
    EXPECT_EQ(sent.payload, QStringLiteral(R"({"id":"%1"})").arg(result.id));
}

TEST_F(PurchaseReversalTest, CashAndTransitReversals)
{
    struct Case {
        const char* name;
        bool receiveNow;
        double paid;
        QString goodsCode;
    };
    // With 80 of 100 paid, the reversal debits the till's account with 80 and the payable with 20,
    // against 100 out of the goods account. That account must be the one the purchase debited,
    // which depends on whether the goods were received.
    const Case cases[] = {
        {"cash 80 of 100 with a supplier", true, 80, QStringLiteral("1300")},
        {"in transit: the goods value goes back out of 1350", false, 80, QStringLiteral("1350")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult result
            = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, c.paid, QStringLiteral("cash"), std::nullopt, c.receiveNow));
        const size_t entriesBefore = journal().size();
        reverse(result.id, "Edit reversal", "purchase_edit");
        const std::vector<GoldenEntry> all = journal();
        // The line has no tax, so the reversal is a single entry with no input-tax entry after it.
        ASSERT_EQ(all.size(), entriesBefore + 1);
        EXPECT_EQ(all.back(),
                  (GoldenEntry{s("purchase_edit"),
                               s("Edit reversal — ") + result.invoiceNumber,
                               {{s("1000"), 80, 0, s("Cash refund (Edit reversal)")},
                                {s("2000"), 20, 0, s("Accounts Payable reversal (Edit reversal)")},
                                {c.goodsCode, 0, 100,
                                 (c.receiveNow ? s("Inventory") : s("Goods in Transit")) + s(" reversal (Edit reversal)")}}}));
        EXPECT_EQ(balanceOf(till), 0.0);
        EXPECT_EQ(balanceOf(vendor), 0.0);
        // Both goods accounts are checked in both cases, so taking the value out of the wrong one
        // fails.
        EXPECT_NEAR(accountBalance(QStringLiteral("1300")), lotValue(), 1e-9);
        EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 0.0, 1e-9);
    }
}

TEST_F(PurchaseReversalTest, AnEditRepostsThroughThePurchaseCode)
{
    const PurchaseResult result = buy(purchase({line(QStringLiteral("p1"), 4, 25)}, 0, -1, QStringLiteral("cash")));
    db().transaction([&] {
        // The reversal has to come first, while the invoice still has its old amounts and items.
        // Updating the totals before it would hand it an invoice of 60 where 100 was posted.
        reversePurchaseEffects(db(), invoiceRow(result.id), QStringLiteral("Edit reversal"), QStringLiteral("purchase_edit"),
                               tenant, tradeClock);
        // Posting writes items for the new line, so the old one must be gone by then or the
        // invoice would list both.
        db().purchaseInvoiceItems().deleteWhere(QStringLiteral("\"invoice_id\" = ?"), {result.id});
        PurchaseInvoice edited = invoiceRow(result.id);
        // The new amounts go to two places, the copy handed to the posting code and the stored
        // row, and the two must agree. 2 × 30 = 60.
        edited.subtotal = edited.total = edited.amountPaid = 60;
        PurchaseInvoicesCompanion change;
        change.subtotal = change.total = change.amountPaid = 60.0;
        change.isEdited = true;
        db().purchaseInvoices().update(change, QStringLiteral("\"id\" = ?"), {result.id});
        postPurchaseInvoiceEffects(db(), tenant, edited, {line(QStringLiteral("p1"), 2, 30)}, tradeClock);
    });
    EXPECT_NEAR(lotValue(), 60.0, 1e-9);
    EXPECT_NEAR(accountBalance(QStringLiteral("1300")), 60.0, 1e-9);
    EXPECT_EQ(productQty(QStringLiteral("p1")), 2.0);
    // −100 from the purchase, +100 from the reversal and −60 from the new posting.
    EXPECT_EQ(balanceOf(till), -60.0);
    ASSERT_EQ(itemsOf(result.id).size(), 1u);
    EXPECT_EQ(itemsOf(result.id)[0].receivedQty, 2.0);
}

TEST_F(PurchaseReversalTest, RefusesWhatCannotBeUndoneAndWritesNothing)
{
    struct Case {
        const char* name;
        std::function<void(PurchaseReversalTest&, const QString& invoiceId)> after;
        PurchaseReversalException::Reason reason;
    };
    // A purchase is undone whole or not at all: 4 of its 10 units sold, or a single one moved to
    // w2, is enough to refuse. A live return has to be reported with its own reason, not as
    // missing stock.
    const Case cases[] = {
        {"some of its stock was sold",
         [](PurchaseReversalTest& t, const QString&) {
             t.engine().consumeStock(QStringLiteral("p2"), QStringLiteral("Tea"), 4, QStringLiteral("sales_invoice"),
                                     QStringLiteral("w1"));
         },
         PurchaseReversalException::Reason::StockNoLongerHeld},
        {"some of its stock was moved to another warehouse",
         [](PurchaseReversalTest& t, const QString&) {
             t.engine().transferStock(QStringLiteral("w1"), QStringLiteral("p2"), QStringLiteral("Tea"), QStringLiteral("tr"),
                                      QStringLiteral("w2"), 1);
         },
         PurchaseReversalException::Reason::StockNoLongerHeld},
        {"a purchase return of it is live",
         [](PurchaseReversalTest& t, const QString& invoiceId) {
             PurchaseReturnService(t.db(), t.tenant, t.tradeClock)
                 .createPurchaseReturn(
                     {.lines = {{QStringLiteral("p2"), QStringLiteral("Tea"), 1, 1, 10, QStringLiteral("w1"), {}}},
                      .originalInvoiceId = invoiceId,
                      .paymentMethod = QStringLiteral("credit"),
                      .supplierId = t.vendor});
         },
         PurchaseReversalException::Reason::ReturnExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        const PurchaseResult result = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
        // Runs before the counts are taken, so that its own writes are not blamed on the refused
        // reversal.
        c.after(*this, result.id);
        const auto before = allRowCounts();
        const std::string booksBefore = books();
        // Caught by hand because the reason inside the exception is checked too. Without
        // ADD_FAILURE, a reversal that went through would skip that check unnoticed.
        try {
            reverse(result.id);
            ADD_FAILURE() << "not refused";
        } catch (const PurchaseReversalException& refusal) {
            EXPECT_EQ(refusal.reason(), c.reason);
        }
        EXPECT_EQ(allRowCounts(), before);
        EXPECT_EQ(books(), booksBefore);
    }

    // The same sale from another purchase's lot leaves this one reversible.
    freshBusiness();
    // Received before the purchase, so under FIFO the 5 units sold use up exactly this lot and
    // leave the purchase's 10 untouched. A sale of 6 would take one of them.
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 5, 3, 1);
    const PurchaseResult result = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit")));
    setCosting(QStringLiteral("fifo"));
    engine().consumeStock(QStringLiteral("p2"), QStringLiteral("Tea"), 5, QStringLiteral("sales_invoice"), QStringLiteral("w1"));
    EXPECT_NO_THROW(reverse(result.id));
    // Nothing is left in stock: 5 units sold and 10 reversed.
    EXPECT_NEAR(lotValue(), 0.0, 1e-9);
}

TEST_F(PurchaseReversalTest, RefusesWhileATransitReceiptNamesIt)
{
    const PurchaseResult result
        = buy(purchase({line(QStringLiteral("p2"), 10, 10)}, 0, 0, QStringLiteral("credit"), std::nullopt, false));
    const PurchaseInvoiceItem item = itemsOf(result.id).front();
    TransitService transits(db(), tenant, tradeClock);
    // Receives 3 of the 10 units and names both the invoice and its item, which is what blocks the
    // reversal. Voiding the receipt lifts the block with no change to the purchase itself.
    const TransitResult receipt = transits.createTransit(
        {{QStringLiteral("Product p2"), QStringLiteral("p2"), result.id, item.id, 3, 3, 0, QStringLiteral("w1")}}, {}, vendor,
        day(12));
    const auto before = allRowCounts();
    EXPECT_THROW(reverse(result.id), PurchaseReversalException);
    EXPECT_EQ(allRowCounts(), before);
    transits.voidTransit(receipt.transitId);
    EXPECT_NO_THROW(reverse(result.id));
    // Zero here means that the void left the full 100 in 1350 for the reversal to take out.
    EXPECT_NEAR(accountBalance(QStringLiteral("1350")), 0.0, 1e-9);
    EXPECT_EQ(balanceOf(vendor), 0.0);
}

} // namespace
