/*
 * Runs the same list of business operations twice, once on a database opened directly and once
 * through a LAN client on a hosted copy of the same file, and checks that both files end up with
 * the same rows. The operations share a DeskBook, which holds the ids they work on and takes in
 * the ids that later operations need, so their order matters. The fixture generates one book for
 * the whole suite and gives each test fresh copies of it. Two further tests use the hosted copy
 * alone and check that forbidden or failing requests from the client come back as translated
 * refusals.
 */
#include "business_generator.h"
#include "database/data_wipe.h"
#include "database/sync_queue.h"
#include "domain/accounting/exchange_journal_service.h"
#include "domain/accounting/expense_service.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/party_account_service.h"
#include "domain/parties/payment_receipt_service.h"
#include "domain/settings/lan_settings.h"
#include "domain/stock/product_writes.h"
#include "domain/stock/stock_adjustment_service.h"
#include "domain/stock/warehouse_transfer_service.h"
#include "domain/trade/estimate_service.h"
#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_return_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/service_invoice_service.h"
#include "domain/trade/till_sale_service.h"
#include "domain/trade/trade_rules.h"
#include "live_test_host.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/audit_recorder.h"
#include "platform/business_files/active_account.h"
#include "support/fake_audit_platform.h"
#include "support/refusal_languages.h"
#include "support/row_dump.h"
#include "support/temp_folder.h"

#include <functional>

namespace {

// bookOf() repeats this value as a literal in its product query, so the two have to change
// together. If they differ, no product is found and the first test stops at its opening assertion.
const QString kWritesTenant = QStringLiteral("bench-tenant");

// What the operations work on: rows of the generated book (the same in both copies) and what
// the earlier operations of one desk made.
struct DeskBook {
    // The fields down to the date are filled once by bookOf() and only read by the operations.
    // Both files are copies of one book, so an id read from one is valid in the other.
    QString product;
    QString productName;
    QString warehouse;
    QString otherWarehouse;
    QString customer;
    QString vendor;
    QString bank;
    QString expenseType;
    QString debitChart;
    QString creditChart;
    QString service;
    QDateTime today;
    // Made by the operations, in their order.
    QString cashSale;
    QString saleReturn;
    QString purchase;
    QString estimate;
    QString newParty;
};

// The tax flag decides two things at once: with false the line has a tax percent of 0 and also
// names no warehouse, which is the form the till sale uses. The same quantity goes into qty and
// baseQty, so one sold unit equals one stock unit.
SaleLineInput deskSaleLine(const DeskBook& book, double qty, double price, bool tax = true)
{
    SaleLineInput line;
    line.productId = book.product;
    line.nameEn = book.productName;
    line.qty = qty;
    line.baseQty = qty;
    line.unitPrice = price;
    line.taxPercent = tax ? 10 : 0;
    const InvoiceLineAmounts amounts = invoiceLineAmounts(qty, price, 0, line.taxPercent);
    line.taxAmount = amounts.taxAmount;
    line.lineTotal = amounts.total;
    line.warehouseId = tax ? std::optional<QString>(book.warehouse) : std::nullopt;
    return line;
}

// Adds up the header from the lines, so the subtotal and tax agree with what deskSaleLine() put on
// each of them. A cash sale is paid in full and names no customer; a credit sale has 0 paid and is
// booked on the customer of the book.
SalesInvoiceRequest deskSale(const DeskBook& book, std::vector<SaleLineInput> lines, bool onCredit)
{
    SalesInvoiceRequest request;
    // The amounts are worked out again here because a line keeps its tax and total but not its net
    // amount, which the subtotal needs.
    for (const SaleLineInput& line : lines) {
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitPrice, 0, line.taxPercent);
        request.subtotal += amounts.net;
        request.taxAmount += amounts.taxAmount;
    }
    // The move comes after the loop, which still reads the lines.
    request.lines = std::move(lines);
    request.total = invoiceTotal(request.subtotal, 0, request.taxAmount);
    request.amountPaid = onCredit ? 0 : request.total;
    request.paymentMethod = onCredit ? QStringLiteral("credit") : QStringLiteral("cash");
    request.customerId = onCredit ? std::optional<QString>(book.customer) : std::nullopt;
    request.warehouseId = book.warehouse;
    request.invoiceDate = book.today;
    return request;
}

// Every writing operation a screen offers, in an order where each finds what it needs.
struct DeskOperation {
    // Used as the trace and in the failure messages, so it is what tells a reader which step went
    // wrong.
    const char* name;
    // Takes the database as a parameter so that the very same code runs on the directly opened
    // file and on the client. Whatever it makes is stored in the DeskBook it is given, never in a
    // shared place.
    std::function<void(AppDatabase&, DeskBook&)> run;
};

// Builds the list once and returns it by reference. Some entries depend on earlier ones: the sale
// return needs the cash sale, its cancelling needs the return, the purchase return needs the
// purchase, and the customer payment and refund need the new party. A new entry belongs after
// everything it reads from the book.
const std::vector<DeskOperation>& deskOperations()
{
    static const std::vector<DeskOperation> operations{
        {"cash sale",
         [](AppDatabase& db, DeskBook& book) {
             book.cashSale = createSalesInvoice(db, kWritesTenant, deskSale(book, {deskSaleLine(book, 2, 150)}, false)).id;
         }},
        {"credit sale",
         [](AppDatabase& db, DeskBook& book) {
             createSalesInvoice(db, kWritesTenant, deskSale(book, {deskSaleLine(book, 1, 300)}, true));
         }},
        {"till sale",
         [](AppDatabase& db, DeskBook& book) {
             TillSaleRequest till;
             till.sale = deskSale(book, {deskSaleLine(book, 1, 120, false)}, false);
             // deskSale() always sets a warehouse on the request. Clearing it here, together with
             // the untaxed line, makes a sale that names no warehouse at all, so the choice is
             // left to createTillSale().
             till.sale.warehouseId.reset();
             createTillSale(db, kWritesTenant, till);
         }},
        {"sale return",
         [](AppDatabase& db, DeskBook& book) {
             // Takes back 1 of the 2 units of the cash sale, at the same price of 150 and the same
             // 10 percent tax.
             const SaleReturnLine back{book.product, book.productName, 1, std::nullopt, 1, 150, 10, book.warehouse, {}};
             const QString number = SaleReturnService(db, kWritesTenant)
                                        .createSaleReturn(book.cashSale, book.today, {back}, {}, QStringLiteral("cash"))
                                        .returnNo;
             // The service hands back a return number here, while cancelReturn() in the next
             // operation is given the row's id, so the id is looked up by that number.
             book.saleReturn
                 = db.customSelect(QStringLiteral("SELECT id FROM sales_returns WHERE return_no = ?"), {number}).scalar().toText();
         }},
        {"sale return cancelled", [](AppDatabase& db, DeskBook& book) { SaleReturnService(db, kWritesTenant).cancelReturn(book.saleReturn); }},
        {"estimate converted",
         [](AppDatabase& db, DeskBook& book) {
             EstimateSaveRequest estimate;
             estimate.customerId = book.customer;
             estimate.customerName = QStringLiteral("Customer");
             estimate.estimateDate = book.today;
             EstimateLineInput line;
             line.productId = book.product;
             line.productName = book.productName;
             line.warehouseId = book.warehouse;
             line.quantity = 1;
             line.unitPrice = 210;
             estimate.lines.push_back(line);
             EstimateConversionRequest convert;
             // The estimate is saved and converted in one operation, so the rows are compared only
             // after both steps. The resulting invoice is one of the four sales the first test
             // counts at its end.
             convert.estimateId = EstimateService(db, kWritesTenant).save(estimate).id;
             convert.invoiceDate = book.today;
             convertEstimateToInvoice(db, kWritesTenant, convert);
         }},
        {"purchase",
         [](AppDatabase& db, DeskBook& book) {
             PurchaseInvoiceInput input;
             input.vendorId = book.vendor;
             input.warehouseId = book.warehouse;
             input.invoiceDate = book.today;
             input.paymentMethod = QStringLiteral("credit");
             PurchaseLineInput line;
             line.productId = book.product;
             line.nameEn = book.productName;
             // Brings in 12 units at 40 with no tax, 480 in all. The purchase return that follows
             // sends back 2 of them at the same cost.
             line.qty = 12;
             line.baseQty = 12;
             line.unitCost = 40;
             const InvoiceLineAmounts amounts = invoiceLineAmounts(12, 40, 0, 0);
             line.lineTotal = amounts.total;
             line.warehouseId = book.warehouse;
             input.lines.push_back(line);
             input.subtotal = amounts.net;
             input.total = amounts.total;
             book.purchase = createPurchaseInvoice(db, kWritesTenant, input).id;
         }},
        {"purchase return",
         [](AppDatabase& db, DeskBook& book) {
             PurchaseReturnRequest request;
             request.originalInvoiceId = book.purchase;
             request.supplierId = book.vendor;
             request.paymentMethod = QStringLiteral("credit");
             request.lines.push_back({book.product, book.productName, 2, 1.0, 40, book.warehouse, std::nullopt});
             PurchaseReturnService(db, kWritesTenant).createPurchaseReturn(request);
         }},
        {"vendor payment",
         [](AppDatabase& db, DeskBook& book) {
             PaymentReceiptService(db, kWritesTenant)
                 .payVendor({book.vendor, 180, std::nullopt, QStringLiteral("cash"), std::nullopt, book.today, QStringLiteral("Settlement")});
         }},
        {"service invoice",
         [](AppDatabase& db, DeskBook& book) {
             ServiceInvoiceInput input;
             input.customerId = book.customer;
             input.invoiceDate = book.today;
             input.received = QStringLiteral("100.00");
             input.lines.push_back(ServiceLine{0.0, QStringLiteral("Screen repair"), 2, book.service, 10.0, std::nullopt, 90});
             ServiceInvoiceService(db, kWritesTenant, std::nullopt).createInvoice(input);
         }},
        {"expense",
         [](AppDatabase& db, DeskBook& book) {
             ExpenseRequest request;
             request.expenseTypeId = book.expenseType;
             request.amount = 750;
             request.paymentMethod = QStringLiteral("cash");
             request.expenseDate = book.today;
             request.notes = QStringLiteral("Tea for the shop");
             ExpenseService(db, kWritesTenant).recordExpense(request);
         }},
        {"party",
         [](AppDatabase& db, DeskBook& book) {
             PartyAccountInput input;
             input.type = QStringLiteral("customer");
             input.name = QStringLiteral("Walk-in regular");
             input.phone = QStringLiteral("0700111222");
             // The payment and the refund use this new party rather than the generated customer:
             // 500 comes in as an advance, then 200 goes back out through the bank account.
             book.newParty = PartyAccountService(db, kWritesTenant).createAccount(input, book.today).accountId;
         }},
        {"customer payment",
         [](AppDatabase& db, DeskBook& book) {
             PaymentReceiptService(db, kWritesTenant)
                 .receiveCustomerPayment({book.newParty, 500, std::nullopt, QStringLiteral("cash"), std::nullopt, book.today,
                                          QStringLiteral("Advance")});
         }},
        {"customer refund",
         [](AppDatabase& db, DeskBook& book) {
             CustomerRefundService(db, kWritesTenant)
                 .issueCustomerRefund({book.newParty, 200, std::nullopt, QStringLiteral("bank"), book.bank, book.today,
                                       QStringLiteral("Part of the advance")});
         }},
        {"journal voucher",
         [](AppDatabase& db, DeskBook& book) {
             ExchangeVoucher voucher;
             // Both sides carry 320, so the voucher balances. A change to one amount has to be
             // made to the other as well.
             voucher.debit = {book.debitChart, std::nullopt, 320};
             voucher.credit = {book.creditChart, std::nullopt, 320};
             voucher.date = book.today;
             // The id is made inside the operation, so each run makes its own; it is not passed
             // from one side to the other through the book.
             voucher.voucherId = AppDatabase::newId();
             voucher.memo = QStringLiteral("Moved to the safe");
             ExchangeJournalService(db, kWritesTenant).post(voucher);
         }},
        {"stock adjustment",
         [](AppDatabase& db, DeskBook& book) {
             StockAdjustmentService(db, kWritesTenant, std::nullopt)
                 .createAdjustment(book.today, QStringLiteral("damage"), {{book.product, book.productName, -1, std::nullopt}},
                                   std::nullopt, QStringLiteral("Dropped"), book.warehouse);
         }},
        {"stock transfer",
         [](AppDatabase& db, DeskBook& book) {
             NewWarehouseTransfer transfer;
             transfer.fromWarehouseId = book.warehouse;
             transfer.toWarehouseId = book.otherWarehouse;
             transfer.transferDate = book.today;
             transfer.lines.push_back({book.product, book.productName, 3, std::nullopt, 0});
             WarehouseTransferService(db, kWritesTenant).createTransfer(transfer);
         }},
        {"product",
         [](AppDatabase& db, DeskBook& book) {
             ProductSaveRequest product;
             product.newId = AppDatabase::newId();
             product.tenantId = kWritesTenant;
             product.now = book.today;
             product.nameEn = QStringLiteral("Green tea");
             product.barcode = QStringLiteral("880000111");
             product.purchasePrice = 2.5;
             product.sellingPrice = 4.0;
             product.productType = QStringLiteral("finished_goods");
             // Gives the new product 24 units in the same warehouse as part of the save, so the
             // form's stock writing is compared along with the product row.
             addQuantity(product.target, book.warehouse, 24.0);
             saveProductForm(db, product);
         }},
    };
    return operations;
}

// A generated book in two copies: one written on its own computer, the other hosted on
// 127.0.0.1 and written by a second desk through the live client, as the business list opens it.
class SecondDeskWritesTest : public TempFolderTest {
protected:
    static void SetUpTestSuite()
    {
        // The book is generated once because every test starts from the same content. Tests work
        // on copies in their own folder, so nothing one test writes is seen by the next.
        s_book = std::make_unique<QTemporaryDir>();
        GeneratorOptions options;
        options.invoices = 30;
        options.products = 8;
        options.parties = 6;
        options.employees = 2;
        options.leaveRequests = 2;
        options.overtimeEntries = 2;
        options.path = s_book->filePath(QStringLiteral("book.db"));
        // SetUp() derives the key for opening the copy from this same password, so the two must
        // stay equal.
        options.password = QStringLiteral("pw");
        generateBusiness(options);
    }
    static void TearDownTestSuite() { s_book.reset(); }

    void SetUp() override
    {
        TempFolderTest::SetUp();
        // The audit context is state shared by the whole process. It is cleared and given its
        // clock, platform and user before either database is opened, so entries on both sides name
        // the same user.
        AuditContext::reset();
        AuditContext::setSources({[] { return QDateTime::currentDateTime(); }, std::make_shared<FakeAuditPlatform>()});
        AuditContext::setCurrentUser(QStringLiteral("u1"), QStringLiteral("Zahra"));
        installAuditTrail();
        const QString alone = path(QStringLiteral("alone.db"));
        const QString served = path(QStringLiteral("served.db"));
        // The assertions in this method are fatal: if a copy or the connection fails, GoogleTest
        // skips the test body but still runs TearDown(), which copes with members that were never
        // set.
        ASSERT_TRUE(QFile::copy(s_book->filePath(QStringLiteral("book.db")), alone));
        ASSERT_TRUE(QFile::copy(s_book->filePath(QStringLiteral("book.db")), served));
        single = std::make_shared<BusinessDatabase>(alone, databaseKeyForPassword(QStringLiteral("pw")));
        single->waitUntilOpen();
        host = std::make_unique<LiveTestHost>(served);
        QString failure;
        desk = host->openClient(&failure);
        ASSERT_TRUE(desk) << failure.toStdString();
        // The computer the entries name is known before the run, on both sides alike.
        AuditContext::device(*desk);
        // Read from the directly opened copy only. This has to happen before any operation runs,
        // while the two files still hold the same business rows.
        book = single->call([](AppDatabase& db) { return bookOf(db); });
    }
    void TearDown() override
    {
        // The client is let go before the host it talks to. The recorder hook and audit context
        // are cleared last, once this fixture has given up its databases, so the next test starts
        // without them.
        desk.reset();
        ActiveAccount::setRemoteConnected(false);
        host.reset();
        single.reset();
        setAuditRecorderHook(nullptr);
        AuditContext::reset();
    }

    // Gives an empty string when the query finds no row. The first test relies on that to notice a
    // missing party, account or service before it runs anything.
    static QString first(AppDatabase& db, const char* sql)
    {
        const SqlResult found = db.customSelect(QString::fromLatin1(sql));
        return found.empty() ? QString() : found.scalar().toText();
    }

    static DeskBook bookOf(AppDatabase& db)
    {
        DeskBook book;
        // More than 20 in stock leaves room for the whole list: sales and the converted estimate
        // take 2 + 1 + 1 + 1 = 5 units before the purchase brings 12. Products with recorded IMEIs
        // are left out, since deskSaleLine() sets none. The ordering makes the choice the same on
        // every run over one book.
        const SqlResult product = db.customSelect(QStringLiteral(
            "SELECT p.id, p.name_en, s.warehouse_id FROM products p JOIN product_warehouse_stock s ON s.product_id = p.id "
            "WHERE s.quantity > 20 AND p.id NOT IN (SELECT product_id FROM product_imeis) AND p.tenant_id = 'bench-tenant' "
            "ORDER BY p.id LIMIT 1"));
        if (!product.empty()) {
            book.product = product.rows[0][0].toText();
            book.productName = product.rows[0][1].toText();
            book.warehouse = product.rows[0][2].toText();
        }
        book.otherWarehouse = db.customSelect(QStringLiteral("SELECT id FROM warehouses WHERE id != ? ORDER BY id LIMIT 1"),
                                              {book.warehouse})
                                  .scalar()
                                  .toText();
        book.customer = first(db, "SELECT id FROM accounts WHERE type = 'customer' ORDER BY id LIMIT 1");
        book.vendor = first(db, "SELECT id FROM accounts WHERE type = 'vendor' ORDER BY id LIMIT 1");
        book.bank = first(db, "SELECT id FROM accounts WHERE type = 'bank' ORDER BY id LIMIT 1");
        book.expenseType = first(db, "SELECT id FROM expense_types ORDER BY id LIMIT 1");
        book.debitChart = first(db, "SELECT id FROM coa_accounts WHERE account_code = '1000' ORDER BY id LIMIT 1");
        book.creditChart = first(db, "SELECT coa_account_id FROM accounts WHERE type = 'bank' ORDER BY id LIMIT 1");
        book.service = first(db, "SELECT id FROM services ORDER BY id LIMIT 1");
        // One fixed time, 10:00 today, is handed to both sides. Reading the clock inside each
        // operation would give the two files different business dates.
        book.today = QDateTime(QDate::currentDate(), QTime(10, 0));
        return book;
    }

    // Goes through the database's own call(), so for the host it reads the hosted file itself and
    // not what the client is shown.
    QString dumpOf(BusinessDatabase& business)
    {
        return business.call([](AppDatabase& db) { return everyRowAsText(db); });
    }

    static inline std::unique_ptr<QTemporaryDir> s_book;
    std::shared_ptr<BusinessDatabase> single;
    std::unique_ptr<LiveTestHost> host;
    std::shared_ptr<AppDatabase> desk;
    DeskBook book;
};

TEST_F(SecondDeskWritesTest, EveryOperationOnTheSecondDeskWritesTheRowsItWritesOnTheHost)
{
    // An empty product also means an empty warehouse, since bookOf() takes both from one row; that
    // is why the warehouse is not in the list below.
    ASSERT_FALSE(book.product.isEmpty());
    for (const QString* id : {&book.otherWarehouse, &book.service, &book.customer, &book.vendor, &book.bank, &book.expenseType,
                              &book.debitChart, &book.creditChart})
        ASSERT_FALSE(id->isEmpty());
    // Counts on the host's side, so a sale is counted only if it really arrived in the hosted
    // file.
    const auto count = [&](const char* sql) {
        return host->business()->call([&](AppDatabase& db) { return db.customSelect(QString::fromLatin1(sql)).scalar().toInt(); });
    };
    const qint64 salesBefore = count("SELECT count(*) FROM sales_invoices");
    const qint64 auditBefore = count("SELECT count(*) FROM audit_logs");
    const qint64 outboxBefore = count("SELECT count(*) FROM sync_records WHERE entity_table = 'sales_invoices'");
    // Each side needs its own book, because the operations write the ids they made into it. A
    // return on the client must refer to the sale the client made. The copy is taken before the
    // loop, so both begin alike.
    DeskBook onDesk = book;
    for (const DeskOperation& operation : deskOperations()) {
        SCOPED_TRACE(operation.name);
        single->call([&](AppDatabase& db) { operation.run(db, book); });
        // A refusal on the client is recorded without ending the test, so the comparison below
        // still runs and shows which row is missing.
        try {
            operation.run(*desk, onDesk);
        } catch (const std::exception& error) {
            ADD_FAILURE() << operation.name << " refused on the second desk: " << error.what();
        }
        // Every row of both files, outbox and audit trail included, after each operation: the
        // first difference names the operation that made it.
        const QStringList alone = dumpOf(*single).split(u'\n');
        const QStringList served = dumpOf(*host->business()).split(u'\n');
        const RowDumpDifference difference = firstDifference(alone, served);
        // Fatal on purpose: once the files differ, the later operations would mostly repeat the
        // same difference and hide its source.
        ASSERT_FALSE(difference.found) << "after the " << operation.name << ", line " << difference.line
                                       << "\non its own:   " << difference.expected.toStdString()
                                       << "\nby the desk:  " << difference.actual.toStdString();
    }
    // The desk's sales reached the host with their outbox records and audit entries.
    EXPECT_EQ(count("SELECT count(*) FROM sales_invoices"), salesBefore + 4);
    EXPECT_GT(count("SELECT count(*) FROM audit_logs"), auditBefore);
    // A lower bound, as one sale may leave more than one outbox record.
    EXPECT_GE(count("SELECT count(*) FROM sync_records WHERE entity_table = 'sales_invoices'"), outboxBefore + 4);
}

// What a client screen may offer or a peer may send of the host's own business: wiping its
// data, copying it away or over, switching its hosting or its connect password. The host
// refuses each, keeps every row, and the desk hears why in its user's language.
TEST_F(SecondDeskWritesTest, AWipeACopyAndAHostingChangeSentByTheSecondDeskAreRefusedWithNothingChanged)
{
    // Written by the host on its own database, which is allowed. It has to come before the dump,
    // so that the dump holds the values the client then tries to change.
    host->business()->call([](AppDatabase& db) {
        saveLanHosting(db, kWritesTenant, true, QStringLiteral("hash-of-the-host"));
        db.setPref(QStringLiteral("lan_host_enabled"), QStringLiteral("true"));
        db.setPref(QStringLiteral("device_api_key"), QStringLiteral("key-of-the-host"));
    });
    const QString before = dumpOf(*host->business());
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    // Each case sends its request through the client. The copy is sent as a query and not as a
    // write, so refusing writes alone would not stop it; sqlcipher_export is SQLCipher's function
    // for copying a database's content.
    const Case cases[] = {
        {"the wipe", [&] { flashAllDataWith(*desk, {}); }},
        {"hosting switched off", [&] { desk->setPref(QStringLiteral("lan_host_enabled"), QStringLiteral("false")); }},
        {"hosting switched off from the settings", [&] { saveLanHosting(*desk, kWritesTenant, false, std::nullopt); }},
        {"a new connect password", [&] { saveLanHosting(*desk, kWritesTenant, true, QStringLiteral("hash-of-the-peer")); }},
        {"the device key taken over", [&] { desk->setPref(QStringLiteral("device_api_key"), QStringLiteral("key-of-the-peer")); }},
        {"a copy of the file", [&] { desk->customSelect(QStringLiteral("SELECT sqlcipher_export('main')")); }},
        {"a backup put over the file", [&] { desk->customStatement(QStringLiteral("ATTACH DATABASE 'backup.db' AS restored")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList texts = refusalTexts(c.send);
        // Fatal, because the lines below index into the list. An empty first text means that the
        // request went through.
        ASSERT_EQ(texts.size(), 3);
        EXPECT_FALSE(texts[0].isEmpty()) << "not refused";
        // Pashto and Dari say it without a word of English.
        for (const QString& text : texts.mid(1)) {
            EXPECT_FALSE(text.isEmpty());
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << text.toStdString();
        }
        // The three texts must match one catalogue entry as a whole. Either entry is accepted, but
        // a mix of the two, or a translation from elsewhere, fails.
        EXPECT_TRUE(catalogueTexts(QStringLiteral("lanRefusedHere")) == texts || catalogueTexts(QStringLiteral("lanHostRefused")) == texts)
            << texts.join(u'/').toStdString();
    }
    // One comparison after all the cases: a request that was refused but still left a row behind
    // shows up here.
    EXPECT_EQ(dumpOf(*host->business()), before);
    // What the host's own screens read of it is as it was.
    EXPECT_EQ(host->hostPref(QStringLiteral("lan_host_enabled")), QStringLiteral("true"));
    EXPECT_EQ(host->business()->call([](AppDatabase& db) { return lanPassword(db); }), QStringLiteral("hash-of-the-host"));
    // The desk sees neither the switch nor the key, and the business is still there to sell from.
    EXPECT_FALSE(desk->getPref(QStringLiteral("device_api_key")));
    EXPECT_FALSE(desk->getPref(QStringLiteral("lan_host_enabled")));
    EXPECT_GT(desk->customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices")).scalar().toInt(), 0);
}

// A refusal of the engine itself (a row that breaks a rule of the file) reads in the user's
// language too; the engine's English goes to the log only.
TEST_F(SecondDeskWritesTest, AnEngineFailureOnTheHostReadsInTheUsersLanguage)
{
    const QStringList texts = refusalTexts([&] {
        // Repeats the id of an existing sale and leaves the other columns unset, so the engine
        // rejects the row. It needs at least one invoice in the book: with an empty table the
        // SELECT would give nothing to insert and nothing would fail. The generated invoices
        // provide that row.
        desk->customStatement(QStringLiteral("INSERT INTO sales_invoices (id) SELECT id FROM sales_invoices LIMIT 1"));
    });
    // Only the host's refusal text is accepted here, unlike in the test above, because the
    // statement has to reach the host's engine to fail.
    EXPECT_EQ(texts, catalogueTexts(QStringLiteral("lanHostRefused")));
}

} // namespace
