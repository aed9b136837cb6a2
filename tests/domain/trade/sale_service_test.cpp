/*
 * Records sales through the fixture's record() and checks everything one sale writes: invoice and
 * items, cost, cash, tax and receivable postings, ledgers, IMEI claims and the outbox record. A
 * sale splits its total into a settled part, which goes to the till or the bank, and an open part,
 * which goes onto the customer's account; several tests pin down that split and the status drawn
 * from it. Refusals are tested twice, once for leaving no rows behind and once for their exception
 * types. The last tests cover invoice numbering and the tender arithmetic, the latter without a
 * database.
 */
#include "base/domain_exceptions.h"
#include "base/ordered_json.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_flow_exception.h"
#include "sale_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// Em dash with spaces, part of the descriptions of the receivable lines.
const QString dash = QString::fromUtf8(" \u2014 ");

// Creates the two products but no stock. Each test receives what it needs, so a sale without a
// receipt is short unless negative stock is allowed.
class SaleRecordingTest : public SaleTest {
protected:
    void SetUp() override
    {
        SaleTest::SetUp();
        addProduct(QStringLiteral("p1"), 40.0, 100.0);
        addProduct(QStringLiteral("p2"), 20.0, 50.0);
    }
};

TEST_F(SaleRecordingTest, CashSaleWithDiscountsAndTaxPostsCostCashAndTheTaxReclass)
{
    // Only p1 comes with a batch number. The stored items further down must show B1 on the first
    // line and none on the second.
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 5, 40, 1, QStringLiteral("B1"));
    receive(QStringLiteral("p2"), QStringLiteral("w1"), 3, 20, 1);
    // Two at 100 less 10 % are 180, plus 18 tax; with 50 for p2 and 30 off the invoice, 218 is due
    // and paid.
    const SaleResult result = record(sale({line(QStringLiteral("p1"), 2, 100, 10, 10), line(QStringLiteral("p2"), 1, 50)}, 218,
                                          QStringLiteral("cash"), std::nullopt, 30));
    const QString n = result.invoiceNumber;

    // The whole 218 is first booked as revenue, and a further entry then moves the 18 of tax to
    // its own account, leaving 200. The cost is 2 × 40 + 20 = 100. This is the entire journal, so
    // receiving the goods posted nothing.
    const std::vector<GoldenEntry> expected = {
        {"sales_invoice",
         "Cost of Goods Sold - Sale Invoice",
         {{"5000", 100, 0, "Cost of goods sold"}, {"1300", 0, 100, "Inventory reduction"}}},
        {"sales_invoice", "Sale - " + n + " (Till)", {{"1000-1", 218, 0, "Cash received"}, {"4000", 0, 218, "Sales revenue"}}},
        {"sales_invoice",
         "Sales tax payable - " + n,
         {{"4000", 18, 0, "Reclassify collected tax out of revenue"}, {"2300", 0, 18, "Sales tax payable"}}},
    };
    EXPECT_EQ(journal(), expected);
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"cash", till, afn, 218, "debit", 1, 218, "sales_invoice"}}));

    const SalesInvoice stored = invoice(result.id);
    // Only the head is compared, because the number ends in a part that does not come from the
    // counter.
    EXPECT_TRUE(n.startsWith(QStringLiteral("INV-D-00001-"))) << n.toStdString();
    EXPECT_EQ(stored.paymentStatus, "paid");
    EXPECT_EQ(stored.discountType, "flat");
    EXPECT_EQ(stored.amountPaid, 218);
    EXPECT_EQ(stored.exchangeRateAtInvoice, std::optional<double>(1.0));
    EXPECT_EQ(stored.currencyId, std::optional<QString>(afn));
    // The invoice names no cash account although the money went to the till, as the ledger row
    // above shows.
    EXPECT_FALSE(stored.cashAccountId.has_value());
    const auto items = db().salesInvoiceItems().select(Query{.orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].batchNumber, std::optional<QString>(QStringLiteral("B1")));
    EXPECT_FALSE(items[1].batchNumber.has_value());
    EXPECT_EQ(balanceOf(till), 218);
    EXPECT_EQ(productQty(QStringLiteral("p1")), 3);

    // The invoice is the last record of the sale, its lines inside it, in the fixed key order.
    const SyncRecord last = db().syncRecords().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front();
    EXPECT_EQ(last.entityTable, "sales_invoices");
    EXPECT_EQ(last.operation, "create");
    // Peers get the invoice as one record, so the list fixes the order of its keys, with the lines
    // last under items. The check after it makes sure that the lines are not sent a second time on
    // their own.
    EXPECT_EQ(orderedJsonKeys(last.payload.toUtf8()),
              QStringList({"id",
                           "warehouse_id",
                           "customer_id",
                           "invoice_number",
                           "subtotal",
                           "discount_amount",
                           "discount_type",
                           "tax_amount",
                           "total",
                           "amount_paid",
                           "payment_method",
                           "bank_account_id",
                           "cash_account_id",
                           "payment_status",
                           "notes",
                           "currency_id",
                           "exchange_rate_at_invoice",
                           "invoice_date",
                           "sold_by_user_id",
                           "items"}));
    EXPECT_EQ(outboxCount(QStringLiteral("sales_invoice_items")), 0);
}

// The editor lets a cashier type a negative line discount: a surcharge that the sale keeps.
TEST_F(SaleRecordingTest, ANegativeLineDiscountIsASurcharge)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 5, 4, 1);
    // 2 × 10 less −10 % is 22. The rate must be stored with its sign and not be cut off at 0, or
    // the line total would no longer match it.
    const SaleResult result = record(sale({line(QStringLiteral("p1"), 2, 10, -10)}, 22));
    EXPECT_DOUBLE_EQ(invoice(result.id).total, 22);
    const auto items = db().salesInvoiceItems().select(Query{});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_DOUBLE_EQ(items[0].discountRate, -10);
    EXPECT_DOUBLE_EQ(items[0].total, 22);
    EXPECT_EQ(balanceOf(till), 22);
}

TEST_F(SaleRecordingTest, PartialBankSaleSplitsTheBankDepositAndTheReceivable)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 20, 40, 1);
    SalesInvoiceRequest request = sale({line(QStringLiteral("p1"), 10, 100)}, 400, QStringLiteral("bank"), customer);
    // A bank payment needs the account named; without it the sale is refused, as
    // RefusalsWriteNothing shows.
    request.bankAccountId = bank;
    const SaleResult result = record(request);
    const QString n = result.invoiceNumber;

    // Of the 1000 due, 400 is paid and 600 stays open. Each part gets its own entry against
    // revenue, after the one for the cost of ten units at 40.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {"sales_invoice",
                   "Cost of Goods Sold - Sale Invoice",
                   {{"5000", 400, 0, "Cost of goods sold"}, {"1300", 0, 400, "Inventory reduction"}}},
                  {"sales_invoice",
                   "Sale - " + n + " (Azizi)",
                   {{"1100-1", 400, 0, "Bank deposit"}, {"4000", 0, 400, "Sales revenue"}}},
                  {"sales_invoice",
                   "Sale - " + n,
                   {{"1200", 600, 0, "Credit sale" + dash + "Accounts Receivable"},
                    {"4000", 0, 600, "Credit sale" + dash + "revenue"}}},
              }));
    EXPECT_EQ(ledger(),
              (std::vector<GoldenLedgerRow>{{"bank", bank, afn, 400, "debit", 1, 400, "sales_invoice"},
                                            {"customer", customer, afn, 600, "debit", 1, 600, "sales_invoice"}}));
    EXPECT_EQ(invoice(result.id).paymentStatus, "partial");
    EXPECT_EQ(balanceOf(bank), 400);
    EXPECT_EQ(balanceOf(customer), 600);
    // The bank's own ledger is separate from the general one and must receive the paid 400, not
    // the total.
    const auto bankRows = db().bankAccountLedger().select();
    ASSERT_EQ(bankRows.size(), 1u);
    EXPECT_EQ(bankRows[0].direction, "in");
    EXPECT_EQ(bankRows[0].amount, 400);
}

TEST_F(SaleRecordingTest, CreditSalePostsOnlyTheReceivable)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
    const SaleResult result = record(sale({line(QStringLiteral("p1"), 5, 50)}, 0, QStringLiteral("credit"), customer));
    // With nothing paid there is no entry for money received, not even one of 0. The cost of 5 ×
    // 40 and the open 250 are all that is posted.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {"sales_invoice",
                   "Cost of Goods Sold - Sale Invoice",
                   {{"5000", 200, 0, "Cost of goods sold"}, {"1300", 0, 200, "Inventory reduction"}}},
                  {"sales_invoice",
                   "Sale - " + result.invoiceNumber,
                   {{"1200", 250, 0, "Credit sale" + dash + "Accounts Receivable"},
                    {"4000", 0, 250, "Credit sale" + dash + "revenue"}}},
              }));
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"customer", customer, afn, 250, "debit", 1, 250, "sales_invoice"}}));
    EXPECT_EQ(invoice(result.id).paymentStatus, "unpaid");
}

TEST_F(SaleRecordingTest, ABusinessToBusinessSaleToAVendorPutsTheRemainderOnItsLedger)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
    const SaleResult result = record(sale({line(QStringLiteral("p1"), 5, 50)}, 0, QStringLiteral("credit"), vendor));
    // A vendor that buys is booked on the customer side under its own id. The vendor side is for
    // what the business owes, such as a resold service.
    EXPECT_EQ(ledger(), (std::vector<GoldenLedgerRow>{{"customer", vendor, afn, 250, "debit", 1, 250, "sales_invoice"}}));
    EXPECT_EQ(invoice(result.id).paymentStatus, "unpaid");
}

TEST_F(SaleRecordingTest, ForeignCurrencySaleConvertsAtItsRateAndCreditsTheServiceVendor)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 10, 40, 1);
    // The service is entered in the base currency and converted to that of the invoice: at a rate
    // of 70, the price of 210 becomes 3 and the cost of 140 becomes 2.
    const AdditionalServiceEntry delivery
        = convertAdditionalService(service(vendor, QStringLiteral(" Delivery "), 1, 140, 210, afn), 1.0, 70.0);
    // 10 plus 1 tax plus 3 for the service less 1 discount makes 13 dollars.
    SalesInvoiceRequest request
        = sale({line(QStringLiteral("p1"), 1, 10, 0, 10)}, 13, QStringLiteral("cash"), std::nullopt, 1, {delivery});
    request.currencyId = usd;
    const SaleResult result = record(request);
    const QString n = result.invoiceNumber;

    // Journal amounts are in the base currency: 13 × 70 = 910 received and 1 × 70 of tax. The
    // goods cost 40 as received and are not multiplied by the rate. The vendor is owed the
    // original 140, posted in an entry of its own.
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {"sales_invoice",
                   "Cost of Goods Sold - Sale Invoice",
                   {{"5000", 40, 0, "Cost of goods sold"}, {"1300", 0, 40, "Inventory reduction"}}},
                  {"sales_invoice",
                   "Sale - " + n + " (Till)",
                   {{"1000-1", 910, 0, "Cash received"}, {"4000", 0, 910, "Sales revenue"}}},
                  {"sales_invoice",
                   "Sales tax payable - " + n,
                   {{"4000", 70, 0, "Reclassify collected tax out of revenue"}, {"2300", 0, 70, "Sales tax payable"}}},
                  {"sale_additional_service",
                   "Additional services - " + n,
                   {{"5000", 140, 0, "Cost of Goods Sold"}, {"2000", 0, 140, "Accounts Payable"}}},
              }));
    // The till row keeps the foreign amount, the rate and the converted amount, whereas the vendor
    // row stays in the currency the service was entered in.
    EXPECT_EQ(ledger(),
              (std::vector<GoldenLedgerRow>{{"cash", till, usd, 13, "debit", 70, 910, "sales_invoice"},
                                            {"vendor", vendor, afn, 140, "credit", 1, 140, "sale_additional_service"}}));
    EXPECT_EQ(invoice(result.id).exchangeRateAtInvoice, std::optional<double>(70.0));
    EXPECT_EQ(balanceOf(vendor), 140);
    const auto lines = SaleAdditionalServiceService(db(), tenant).linesOf(result.id);
    ASSERT_EQ(lines.size(), 1u);
    // The blanks around the name are dropped on the way in, and the stored price is the converted
    // one.
    EXPECT_EQ(lines[0].description, "Delivery");
    EXPECT_DOUBLE_EQ(lines[0].salePrice, 3.0);
}

TEST_F(SaleRecordingTest, SettledAmountsAndStatuses)
{
    struct Case {
        const char* name;
        double total;
        double paid;
        double settled;
        const char* status;
    };
    // The paid amount is held between 0 and the total. With 150 paid on 100, the surplus 50 is
    // change and is not booked. An open part of less than a cent counts as settled, so 99.995
    // gives 100, while 99.99 leaves exactly one cent and is partial.
    const Case cases[] = {
        {"paid in full", 100, 100, 100, "paid"},
        {"paid above the total keeps the total, the rest is change", 100, 150, 100, "paid"},
        {"less than a cent open is settled", 100, 99.995, 100, "paid"},
        {"a cent open is partial", 100, 99.99, 99.99, "partial"},
        {"a part paid is held to cents", 100, 40.005, 40.01, "partial"},
        {"nothing paid", 100, 0, 0, "unpaid"},
        {"a negative amount counts as nothing", 100, -5, 0, "unpaid"},
        {"a total of 0 is paid", 0, 0, 0, "paid"},
    };
    for (const Case& c : cases) {
        const double settled = settledSaleAmount(c.paid, c.total);
        EXPECT_DOUBLE_EQ(settled, c.settled) << c.name;
        // The status is taken from the settled amount, not from the raw input; the two functions
        // belong together in this order.
        EXPECT_EQ(paymentStatusFor(settled, c.total), QString::fromLatin1(c.status)) << c.name;
    }
}

TEST_F(SaleRecordingTest, LinesWithoutStockMovementAndSalesWithoutLines)
{
    // Lets the first sale go through with nothing on hand, where it would otherwise be refused as
    // short.
    allowNegativeStock();
    // Nothing on hand, no lots: the cost is the line's own and the entry is still written.
    const SaleResult free = record(sale({line(QStringLiteral("p1"), 2, 10)}, 20));
    EXPECT_EQ(journal().front().lines,
              (std::vector<GoldenLine>{{"5000", 0, 0, "Cost of goods sold"}, {"1300", 0, 0, "Inventory reduction"}}));
    // A line of quantity 0 writes its item and moves nothing.
    const qint64 movementsBefore = db().stockMovements().count();
    // The item has to be stored even though no goods move, and a total of 0 counts as paid even
    // though no money came in.
    const SaleResult empty = record(sale({line(QStringLiteral("p2"), 0, 10)}, 0));
    EXPECT_EQ(db().stockMovements().count(), movementsBefore);
    EXPECT_EQ(db().salesInvoiceItems().count(Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {empty.id}}), 1);
    EXPECT_EQ(invoice(empty.id).paymentStatus, "paid");
    // Only a service: no cost of goods entry of the sale, the service's own entry.
    const qint64 entriesBefore = db().journalEntries().count();
    const SaleResult onlyService
        = record(sale({}, 3, QStringLiteral("cash"), std::nullopt, 0,
                      {convertAdditionalService(service(vendor, QStringLiteral("Fitting"), 1, 2, 3), 1, 1)}));
    // Looks for the description with which a sale's cost entry begins. The service's entry begins
    // differently and would not be counted.
    EXPECT_EQ(db().journalEntries().count(Query{.where = QStringLiteral("\"reference_id\" = ? AND \"description\" LIKE 'Cost%'"),
                                                .args = {onlyService.id}}),
              0);
    // The two new entries are the 3 received and the 2 owed to the vendor.
    EXPECT_EQ(db().journalEntries().count(), entriesBefore + 2);
    // It is the third sale of this test, and the sale with an empty line took a number as well.
    EXPECT_TRUE(invoice(onlyService.id).invoiceNumber.startsWith(QStringLiteral("INV-D-00003-")));
    (void)free;
}

TEST_F(SaleRecordingTest, ImeiLinesStoreTheirNumbersAndClaimTheUnits)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 5, 40, 1);
    const QStringList ids
        = {addImei(QStringLiteral("p1"), QStringLiteral("IMEI-1")), addImei(QStringLiteral("p1"), QStringLiteral("IMEI-2")),
           addImei(QStringLiteral("p1"), QStringLiteral("IMEI-3"))};
    SaleLineInput l = line(QStringLiteral("p1"), 3, 100);
    l.imeiIds = ids;
    // Ids and printed numbers are two lists in the same order: the ids claim the units, while the
    // numbers are joined with commas into the text stored on the item.
    l.imeiNumbers = {QStringLiteral("IMEI-1"), QStringLiteral("IMEI-2"), QStringLiteral("IMEI-3")};
    const SaleResult result = record(sale({l}, 300));
    EXPECT_EQ(db().salesInvoiceItems().select().front().imeiNumbers,
              std::optional<QString>(QStringLiteral("IMEI-1, IMEI-2, IMEI-3")));
    // The table holds just the three units added above, so all its rows must be claimed by this
    // invoice.
    for (const ProductImei& row : db().productImeis().select()) {
        EXPECT_EQ(row.status, "sold");
        EXPECT_EQ(row.referenceId, std::optional<QString>(result.id));
        EXPECT_EQ(row.referenceNo, std::optional<QString>(result.invoiceNumber));
    }
}

// Every refusal leaves every table as it was, the outbox and the audit log included.
TEST_F(SaleRecordingTest, RefusalsWriteNothing)
{
    // prepare builds the situation and may write; act is the one call that has to be refused.
    // message is a piece of the expected error text.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> act;
        const char* message;
    };
    // Wraps a copy of a ready request, which runs later, after the business has been reset.
    // Requests that name a customer, an invoice or an IMEI are built inside act instead, so that
    // they use the ids that exist by then.
    const auto sell = [this](SalesInvoiceRequest request) { return [this, request]() { this->record(request); }; };
    const auto stock = [this]() { this->receive(QStringLiteral("p1"), QStringLiteral("w1"), 5, 40, 1); };
    SaleLineInput wrongTotal = line(QStringLiteral("p1"), 1, 100);
    // Two cents away from the computed 100, just outside the tolerance of one cent.
    wrongTotal.lineTotal = 100.02;
    SaleLineInput wrongBase = line(QStringLiteral("p1"), 2, 100);
    // Two units with a factor of 1 make two base units, so 3 contradicts the line.
    wrongBase.baseQty = 3;
    SaleLineInput infinite = line(QStringLiteral("p1"), 1, 100);
    // A cost that is not finite would spoil each sum it enters, so it must be caught before
    // anything is posted.
    infinite.cost = std::numeric_limits<double>::infinity();
    SalesInvoiceRequest bankWithoutBank = sale({line(QStringLiteral("p1"), 1, 100)}, 100, QStringLiteral("bank"));
    SalesInvoiceRequest badSubtotal = sale({line(QStringLiteral("p1"), 1, 100)}, 100);
    badSubtotal.subtotal = 90;

    const std::vector<Case> cases = {
        {"a date in a closed fiscal year",
         [this, stock]() {
             stock();
             // The closed year covers the fixture's clock, so the date of the sale falls inside
             // it.
             auto year = FiscalYearsCompanion::insert(QStringLiteral("fy"), this->tenant, QStringLiteral("FY 2026"),
                                                      QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
             year.isClosed = true;
             this->db().fiscalYears().insert(year);
         },
         sell(sale({line(QStringLiteral("p1"), 1, 100)}, 100)), "FY 2026"},
        {"a credit part beyond the customer's limit",
         [this, stock]() {
             stock();
             // The limit is 500 and 300 is already owed. Another 250 would make 550, which is the
             // 50 named in the message.
             auto limit = CurrencyBalancesCompanion::insert(QStringLiteral("cb"), this->tenant, QStringLiteral("customer_credit"),
                                                            this->customer, this->afn);
             limit.amount = 500.0;
             this->db().currencyBalances().insert(limit);
             auto running = CurrencyRunningBalancesCompanion::insert(QStringLiteral("crb"), this->tenant,
                                                                     QStringLiteral("customer"), this->customer, this->afn);
             running.balance = 300.0;
             this->db().currencyRunningBalances().insert(running);
         },
         [this]() { this->record(sale({line(QStringLiteral("p1"), 1, 250)}, 0, QStringLiteral("credit"), this->customer)); },
         "CreditLimitExceededException: over by 50.0 AFN"},
        {"short stock", stock, sell(sale({line(QStringLiteral("p1"), 6, 100)}, 600)), "Product p1"},
        {"an IMEI already sold",
         [this, stock]() {
             stock();
             // One of the five units is sold here with this IMEI. Four remain, so the second sale
             // cannot fail for lack of stock.
             const QString id = this->addImei(QStringLiteral("p1"), QStringLiteral("IMEI-9"));
             SaleLineInput l = line(QStringLiteral("p1"), 1, 100);
             l.imeiIds = {id};
             this->record(sale({l}, 100));
         },
         [this]() {
             SaleLineInput l = line(QStringLiteral("p1"), 1, 100);
             l.imeiIds = {this->db().productImeis().select().front().id};
             this->record(sale({l}, 100));
         },
         ""},
        {"a walk-in customer on credit", stock, sell(sale({line(QStringLiteral("p1"), 1, 100)}, 40)), "walk-in"},
        {"an over-return",
         [this, stock]() {
             stock();
             // Two were sold, so the later request to return 3 is one too many.
             this->record(sale({line(QStringLiteral("p1"), 2, 100)}, 200));
         },
         [this]() {
             this->returns().createSaleReturn(
                 this->db().salesInvoices().select().front().id, this->clockTime,
                 {{QStringLiteral("p1"), QStringLiteral("Product p1"), 3, std::nullopt, 1, 100, 0, QStringLiteral("w1"), {}}}, {},
                 QStringLiteral("cash"));
         },
         "only 2 can still be returned"},
        {"a bank payment without a bank", stock, sell(bankWithoutBank), "bank account"},
        {"an IMEI of another product",
         [this, stock]() {
             stock();
             this->addImei(QStringLiteral("p2"), QStringLiteral("IMEI-P2"));
         },
         [this]() {
             SaleLineInput l = line(QStringLiteral("p1"), 1, 100);
             l.imeiIds = {this->db().productImeis().select().front().id};
             this->record(sale({l}, 100));
         },
         "does not belong"},
        {"more IMEI numbers than units",
         [this, stock]() {
             stock();
             this->addImei(QStringLiteral("p1"), QStringLiteral("IMEI-A"));
             this->addImei(QStringLiteral("p1"), QStringLiteral("IMEI-B"));
         },
         [this]() {
             SaleLineInput l = line(QStringLiteral("p1"), 1, 100);
             // Puts both units on a line of quantity 1. Each IMEI is valid by itself; only the
             // count is wrong.
             for (const ProductImei& row : this->db().productImeis().select())
                 l.imeiIds << row.id;
             this->record(sale({l}, 100));
         },
         "more IMEI numbers"},
        {"a line total off by more than a cent", stock, sell(sale({wrongTotal}, 100)), "tax and total"},
        {"a base quantity that is not quantity times factor", stock, sell(sale({wrongBase}, 200)), "base quantity"},
        {"a subtotal that is not the lines'", stock, sell(badSubtotal), "subtotal"},
        {"an amount that is not a number", stock, sell(sale({infinite}, 100)), "finite"},
        {"nothing to sell", stock, sell(sale({}, 0)), "a line or an additional service"},
    };
    for (const Case& c : cases) {
        freshBusiness();
        c.prepare();
        // Taken after prepare, which writes rows of its own, so that a difference can only come
        // from the refused call.
        const auto before = allRowCounts();
        try {
            c.act();
            // Records a failure without throwing, so the handler below does not take it for the
            // expected refusal.
            ADD_FAILURE() << c.name << ": was not refused";
        } catch (const std::exception& error) {
            // Any standard exception is accepted here as long as its text fits. The types are the
            // subject of the next test.
            EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QString::fromUtf8(c.message)), -1)
                << c.name << ": " << error.what();
        }
        EXPECT_EQ(allRowCounts(), before) << c.name;
    }
}

TEST_F(SaleRecordingTest, RefusalsRaiseTheirOwnTypes)
{
    receive(QStringLiteral("p1"), QStringLiteral("w1"), 1, 40, 1);
    // Two wanted with one in stock, then 90 left open without a customer, then a sale with nothing
    // on it: each has a type of its own that callers can tell apart.
    EXPECT_THROW(record(sale({line(QStringLiteral("p1"), 2, 100)}, 200)), InsufficientStockException);
    EXPECT_THROW(record(sale({line(QStringLiteral("p1"), 1, 100)}, 10)), SaleFlowException);
    EXPECT_THROW(record(sale({}, 0)), std::invalid_argument);
    auto limit
        = CurrencyBalancesCompanion::insert(QStringLiteral("cb"), tenant, QStringLiteral("customer_credit"), customer, afn);
    limit.amount = 50.0;
    db().currencyBalances().insert(limit);
    try {
        record(sale({line(QStringLiteral("p1"), 1, 100)}, 0, QStringLiteral("credit"), customer));
        ADD_FAILURE() << "not refused";
    } catch (const CreditLimitExceededException& error) {
        // The violation carries the currency, the limit of 50, the 0 owed so far and the 100 that
        // this sale would add.
        EXPECT_EQ(error.violation(), (CreditLimitViolation{QStringLiteral("AFN"), 50, 0, 100}));
    }
    // Without a limit row, or with a limit of 0, the same sale goes through.
    limit.amount = 0.0;
    db().currencyBalances().update(limit, QStringLiteral("\"id\" = ?"), {QStringLiteral("cb")});
    // A limit of 0 means no limit, not that credit is barred. The single unit in stock is still
    // there because the earlier attempts were rolled back.
    EXPECT_NO_THROW(record(sale({line(QStringLiteral("p1"), 1, 100)}, 0, QStringLiteral("credit"), customer)));
}

TEST_F(SaleRecordingTest, NumbersFollowTheSettingsAndTheStoredCounters)
{
    // prefix and start are left unset when empty, which differs from storing an empty setting.
    // stored holds numbers already in the table for this tenant.
    struct Case {
        const char* name;
        std::optional<const char*> prefix;
        std::optional<const char*> start;
        std::vector<const char*> stored;
        const char* expectedHead;
    };
    // The counter is the larger of the start number and the highest stored counter plus one: with
    // a start of 100, a stored 42 gives 100 and a stored 150 gives 151. A stored number counts
    // only if it has the marker D, digits alone as its counter and a further part behind it, so
    // INV-D-00007 is ignored and INV-D-00003-k leads to 4. Five digits are a minimum width, not a
    // limit.
    const std::vector<Case> cases = {
        {"no settings, no invoices", {}, {}, {}, "INV-D-00001-"},
        {"the prefix loses its trailing dash and blanks", "SAL - ", {}, {}, "SAL-D-00001-"},
        {"a prefix of dashes leaves only the marker", "---", {}, {}, "-D-00001-"},
        {"the start number is a floor", {}, "100", {"INV-D-00042-k1"}, "INV-D-00100-"},
        {"counters above the start count on", {}, "100", {"INV-D-00150-k1", "INV-D-00042-k2"}, "INV-D-00151-"},
        {"a start number of letters counts as 1", {}, "abc", {}, "INV-D-00001-"},
        {"long counters are not cut", {}, {}, {"INV-D-123455-k1"}, "INV-D-123456-"},
        {"other forms never raise the counter",
         {},
         {},
         {"INV-00900", "INV-D-00007", "X-D-12ab-k", "INV-D-00003-k"},
         "INV-D-00004-"},
        {"a counter under another prefix counts", "NEW-", {}, {"OLD-D-00009-k"}, "NEW-D-00010-"},
        {"another tenant's numbers do not count", {}, {}, {}, "INV-D-00001-"},
    };
    for (const Case& c : cases) {
        freshBusiness();
        if (c.prefix)
            setSetting(QStringLiteral("invoice_prefix"), QString::fromUtf8(*c.prefix));
        if (c.start)
            setSetting(QStringLiteral("invoice_start_number"), QString::fromUtf8(*c.start));
        for (const char* number : c.stored)
            db().salesInvoices().insert(SalesInvoicesCompanion::insert(AppDatabase::newId(), tenant, QString::fromUtf8(number)));
        // Present in all cases, not just in the one named after it: a lookup that forgot the
        // tenant would give 501 or more throughout.
        db().salesInvoices().insert(
            SalesInvoicesCompanion::insert(AppDatabase::newId(), QStringLiteral("other"), QStringLiteral("INV-D-00500-k")));
        const QString number = nextSalesInvoiceNumber(db(), tenant, 1700000000000LL);
        // The last part is the number passed in, written in base 36.
        EXPECT_EQ(number, QString::fromUtf8(c.expectedHead) + QString::number(1700000000000LL, 36)) << c.name;
    }
    // Spells out the base 36 text, because the loop computes its expectation with the same
    // conversion and would not notice a different form, such as upper case.
    EXPECT_EQ(QString::number(1700000000000LL, 36), "loyw3v28");
    // The printable form of a number made with an empty head stays whole.
    EXPECT_EQ(printableInvoiceNumber(salesInvoiceNumber(QStringLiteral("---"), 1, 5)), "-D-00001-5");
}

TEST_F(SaleRecordingTest, TheCounterIsReadThroughItsIndex)
{
    // A look-up that scans the table would grow with every invoice.
    const QString plan = salesInvoiceCounterPlan(db(), tenant);
    EXPECT_TRUE(plan.contains(QStringLiteral("INDEX idx_sales_invoices_counter (tenant_id=?)"))) << plan.toStdString();
    // A temporary tree would mean that SQLite sorts the tenant's rows for each new number instead
    // of reading them in the order of the index.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
}

TEST(InvoiceTenderTest, SettledCreditAndStatus)
{
    struct Case {
        double total;
        double received;
        double settled;
        double credit;
        const char* status;
        bool fullySettled;
    };
    // The results follow from rounding the received amount to cents before comparing: 99.994
    // becomes 99.99 and leaves a cent open, while 99.995 becomes 100 and 0.004 becomes 0. The open
    // part is given in cents too, so 0.016 missing on the large total is a credit of 0.02. When
    // all is settled the total itself is returned, hence 100.004 for 100 received.
    const Case cases[] = {
        {100, 150, 100, 0, "paid", true},
        {100, 40, 40, 60, "partial", false},
        {100, -5, 0, 100, "unpaid", false},
        {0, 0, 0, 0, "paid", true},
        // In cents: less than a cent short settles the whole total.
        {100, 99.995, 100, 0, "paid", true},
        {100, 99.994, 99.99, 0.01, "partial", false},
        {100, 40.005, 40.01, 59.99, "partial", false},
        {100, 0.004, 0, 100, "unpaid", false},
        {100.004, 100, 100.004, 0, "paid", true},
        {304232.116, 304232.1, 304232.1, 0.02, "partial", false},
    };
    for (const Case& c : cases) {
        // The total comes first here, whereas settledSaleAmount takes the paid amount first. Both
        // are doubles, so the compiler would not notice a swap.
        const InvoiceTender tender(c.total, c.received);
        EXPECT_DOUBLE_EQ(tender.settled(), c.settled) << c.received;
        // The credit is the result of a subtraction, so it is compared with a small tolerance
        // rather than exactly.
        EXPECT_NEAR(tender.credit(), c.credit, 1e-9) << c.received;
        EXPECT_EQ(tender.paymentStatus(), QString::fromLatin1(c.status)) << c.received;
        EXPECT_EQ(tender.isFullySettled(), c.fullySettled) << c.received;
    }
    // Typed text is trimmed before it is read, and input that is no number counts as 0. "nan"
    // needs its own check because Qt reads it as a valid double, and it would otherwise run
    // through all the arithmetic.
    EXPECT_EQ(InvoiceTender::parse(QStringLiteral("  12.5 "), 100).received(), 12.5);
    EXPECT_EQ(InvoiceTender::parse(QString(), 100).received(), 0);
    EXPECT_EQ(InvoiceTender::parse(QStringLiteral("abc"), 100).received(), 0);
    EXPECT_EQ(InvoiceTender::parse(QStringLiteral("nan"), 100).received(), 0);
}

} // namespace
