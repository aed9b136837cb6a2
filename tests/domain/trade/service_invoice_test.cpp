/*
 * Creates, edits and deletes service invoices and compares what each operation leaves in the
 * invoice tables, the journal, the currency ledger, the account balances and the outbox. An
 * invoice posts once when it is created; an edit posts a reversal and then the new figures, and a
 * delete posts a reversal only. Most tests start from one invoice of 115 and change the tender,
 * the customer, the currency or the lines. For refusals and forced failures, a snapshot of all row
 * counts and two balances must be the same before and after. The clock is a field of the fixture,
 * so a test can move time between two operations.
 */
#include "base/exception_text.h"
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "database/sync_payloads.h"
#include "domain/accounting/services/posting_fixture.h"
#include "domain/reports/sales_report_services.h"
#include "domain/trade/service_invoice_service.h"


#include <map>
#include <vector>

namespace {

// A business that sells services: base AFN, EUR at 80, a till without a chart account of its
// own, a bank on its own chart account (a child of 1100) and a customer.
class ServiceInvoiceTest : public PostingTest {
protected:
    // Table and tenant are left out: the table is what the rows were selected by, and the tenant
    // is not selected on at all.
    struct OutboxRow {
        QString operation;
        QString recordId;
        QString payload;
        bool operator==(const OutboxRow&) const = default;
    };

    QString afn, eur, till, drawer, bank, customer;
    // Services read this through the fixture each time they ask for the time, so assigning it
    // moves the clock even for a service already built. It differs from the invoice date, which
    // lets a test tell the two apart.
    QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(15, 30));
    const QDateTime invoiceDay = QDateTime(QDate(2026, 3, 1), QTime(10, 0));

    void SetUp() override
    {
        PostingTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        eur = addCurrency(QStringLiteral("EUR"), 80.0, false);
        // The chart accounts come before the parties that refer to them by id below.
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-1000-1"), tenant, QStringLiteral("1000-1"),
                                                               QStringLiteral("Front Till"), QStringLiteral("asset")));
        db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-1100-1"), tenant, QStringLiteral("1100-1"),
                                                               QStringLiteral("Azizi Bank"), QStringLiteral("asset")));
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 0.0, QStringLiteral("coa-1000-1"));
        // No chart account is given here, so cash received into the drawer is posted to the
        // general 1000, while the till posts to 1000-1.
        drawer = addParty(QStringLiteral("cash"), QStringLiteral("Drawer"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Azizi"), 0.0, QStringLiteral("coa-1100-1"));
        customer = addParty(QStringLiteral("customer"), QStringLiteral("Ali"));
    }

    void TearDown() override
    {
        // Clears the language hook even when a failed ASSERT has skipped the reset inside a test.
        kv::setTranslateHook({});
        PostingTest::TearDown();
    }

    ServiceInvoiceService service(const QString& tenantId = {})
    {
        return ServiceInvoiceService(db(), tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("user-1"), [this] { return now; });
    }

    // The initialiser follows the field order of the struct, not the order of these parameters, so
    // price comes last and discount first. Discount and tax are both percentages.
    static ServiceLine serviceLine(double quantity, double price, double discount = 0.0, double tax = 0.0)
    {
        return ServiceLine{discount, QStringLiteral("Repair"), quantity, QStringLiteral("svc-1"), tax, std::nullopt, price};
    }

    // One line of 100 with 15 % tax: nets 100, tax 15, total 115.
    ServiceInvoiceInput input(const QString& received, const QString& method = QStringLiteral("cash"),
                              std::optional<QString> customerId = std::nullopt, std::vector<ServiceLine> lines = {})
    {
        ServiceInvoiceInput in;
        in.received = received;
        in.paymentMethod = method;
        // Till and bank are both filled in whatever the method, so the payment method alone
        // decides which one receives the money.
        in.cashAccountId = till;
        in.bankAccountId = bank;
        in.customerId = std::move(customerId);
        in.invoiceDate = invoiceDay;
        // An empty list means the default line, so a test that wants an invoice without lines has
        // to clear them on the returned input.
        in.lines = lines.empty() ? std::vector<ServiceLine>{serviceLine(1, 100, 0, 15)} : std::move(lines);
        return in;
    }

    std::vector<GoldenLine> linesOf(const GoldenEntry& entry)
    {
        std::vector<GoldenLine> lines;
        for (GoldenLine line : entry.lines) {
            // Works on a copy of the line. With the description emptied, expected lines can carry
            // "" and the comparison rests on account, debit and credit.
            line.description.clear();
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<OutboxRow> outbox(const QString& table)
    {
        std::vector<OutboxRow> rows;
        for (const SyncRecord& record : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = ?"), .args = {table}, .orderBy = QStringLiteral("rowid")}))
            rows.push_back({record.operation, record.recordId, record.payload});
        return rows;
    }

    // A snapshot to compare before and after an operation. It walks the registry of tables, so a
    // table added there is covered without a change here.
    std::map<QString, qint64> everyRowCount()
    {
        std::map<QString, qint64> counts;
        for (const TableInfo* table : AppDatabase::registry())
            counts[table->sqlName]
                = db().customSelect(QStringLiteral("SELECT COUNT(*) FROM \"") + table->sqlName + QStringLiteral("\"")).scalar().toInt();
        // Balances change without adding a row, so they are put beside the counts. Rounding to
        // whole cents, 42.78 to 4278, makes the comparison one of integers, free of floating-point
        // noise.
        counts[QStringLiteral("till balance in cents")] = std::llround(balanceOf(till) * 100);
        counts[QStringLiteral("bank balance in cents")] = std::llround(balanceOf(bank) * 100);
        return counts;
    }

};

using Line = GoldenLine;
using Ledger = GoldenLedgerRow;

// The payload the cloud reads, key by key in the order it expects: the header's columns without
// the tenant and the creation time, dates in UTC, then the items without their invoice. Amounts
// are real columns and are written as such (115.0).
TEST_F(ServiceInvoiceTest, PayloadCarriesTheHeaderKeysInOrderWithItsItems)
{
    // The invoice is inserted straight into the tables instead of through createInvoice, so each
    // value in the payload is known beforehand. A UTC time keeps the expected text independent of
    // the machine's time zone.
    const QDateTime utc(QDate(2026, 3, 1), QTime(7, 30), Qt::UTC);
    auto header = ServiceInvoicesCompanion::insert(QStringLiteral("inv-1"), tenant, QStringLiteral("SRV-000007"));
    header.customerId = std::optional<QString>(customer);
    header.subtotal = 100.0;
    header.taxAmount = 15.0;
    header.total = 115.0;
    header.amountPaid = 50.0;
    header.paymentMethod = QStringLiteral("bank");
    header.bankAccountId = std::optional<QString>(bank);
    header.paymentStatus = QStringLiteral("partial");
    header.notes = std::optional<QString>(QStringLiteral("door"));
    header.currencyId = std::optional<QString>(eur);
    header.exchangeRateAtInvoice = std::optional<double>(80.0);
    header.soldByUserId = std::optional<QString>(QStringLiteral("user-1"));
    header.invoiceDate = utc;
    // One minute after the invoice date, so 07:30 and 07:31 in the payload show that the two dates
    // are not swapped.
    header.updatedAt = utc.addSecs(60);
    db().serviceInvoices().insert(header);
    // 2 at 50.0 make 100, and 15 % tax brings the line to 115.0, in step with the header.
    auto item = ServiceInvoiceItemsCompanion::insert(QStringLiteral("it-1"), QStringLiteral("inv-1"), QStringLiteral("svc-1"),
                                                     QStringLiteral("Repair"), 2.0, 50.0, 115.0);
    item.unitId = std::optional<QString>(QStringLiteral("u-1"));
    item.discountRate = 0.0;
    item.taxPercent = 15.0;
    item.taxAmount = 15.0;
    db().serviceInvoiceItems().insert(item);

    const auto stored = service().byId(QStringLiteral("inv-1"));
    ASSERT_TRUE(stored);
    // Columns left unset above appear with their defaults: no discount, type "flat", not deleted,
    // and null for the cash account. Comparing as std::string gives readable output when the texts
    // differ.
    EXPECT_EQ(syncPayload(*stored, service().itemsOf(QStringLiteral("inv-1"))).toJson().toStdString(),
              QStringLiteral("{\"id\":\"inv-1\",\"customer_id\":\"acc-customer-Ali\",\"invoice_number\":\"SRV-000007\","
                             "\"subtotal\":100.0,\"discount_amount\":0.0,\"discount_type\":\"flat\",\"tax_amount\":15.0,\"total\":115.0,"
                             "\"amount_paid\":50.0,\"payment_method\":\"bank\",\"bank_account_id\":\"acc-bank-Azizi\","
                             "\"cash_account_id\":null,\"payment_status\":\"partial\",\"notes\":\"door\",\"currency_id\":\"cur-EUR\","
                             "\"exchange_rate_at_invoice\":80.0,\"sold_by_user_id\":\"user-1\","
                             "\"invoice_date\":\"2026-03-01T07:30:00.000Z\",\"is_deleted\":false,"
                             "\"updated_at\":\"2026-03-01T07:31:00.000Z\",\"items\":[{\"id\":\"it-1\",\"service_id\":\"svc-1\","
                             "\"name_en\":\"Repair\",\"unit_id\":\"u-1\",\"quantity\":2.0,\"unit_price\":50.0,\"discount_rate\":0.0,"
                             "\"tax_percent\":15.0,\"tax_amount\":15.0,\"total\":115.0}]}").toStdString());
}

TEST_F(ServiceInvoiceTest, NumbersCountOnFromTheLargestTrailingDigitsOfTheTenant)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> stored; // number, deleted
        const char* otherTenants;                          // a number of another business, or none
        const char* next;
    };
    // The largest number is found by value, not by text or by the latest row: of INV/77 and
    // SRV-000010 the digits give 77 and 10, so 78 is next. Padding to six digits is a minimum
    // width, which is why 999999 is followed by seven digits. Only digits at the very end count,
    // so SRV-12a gives 0 and the next is 1.
    const Case cases[] = {
        {"the first invoice", {}, nullptr, "SRV-000001"},
        {"after nine comes ten", {{"SRV-000009", false}, {"SRV-000003", false}}, nullptr, "SRV-000010"},
        {"a deleted number still counts", {{"SRV-000050", true}, {"SRV-000002", false}}, nullptr, "SRV-000051"},
        {"another form counts by the digits it ends with", {{"INV/77", false}, {"SRV-000010", false}}, nullptr, "SRV-000078"},
        {"a number without trailing digits counts as 0", {{"SRV-12a", false}}, nullptr, "SRV-000001"},
        {"another business's numbers do not count", {{"SRV-000004", false}}, "SRV-000400", "SRV-000005"},
        {"past six digits the number grows", {{"SRV-999999", false}}, nullptr, "SRV-1000000"},
    };
    for (const Case& c : cases) {
        // Each case ends by creating an invoice, whose number would otherwise count in the next
        // case.
        db().serviceInvoices().deleteAll();
        int n = 0;
        for (const auto& [number, deleted] : c.stored) {
            auto row = ServiceInvoicesCompanion::insert(QStringLiteral("old-%1").arg(++n), tenant, QString::fromLatin1(number));
            row.isDeleted = deleted;
            db().serviceInvoices().insert(row);
        }
        if (c.otherTenants)
            db().serviceInvoices().insert(
                ServiceInvoicesCompanion::insert(QStringLiteral("other"), QStringLiteral("tenant-b"), QString::fromLatin1(c.otherTenants)));
        // Asking for the number reserves nothing, so the invoice created right after receives the
        // same one.
        EXPECT_EQ(service().nextInvoiceNumber(), QString::fromLatin1(c.next)) << c.name;
        const QString id = service().createInvoice(input(QStringLiteral("115")));
        EXPECT_EQ(service().byId(id)->invoiceNumber, QString::fromLatin1(c.next)) << c.name;
    }
}

// A number shown before the save is not the one kept when another save came first: the number
// is taken inside the write.
TEST_F(ServiceInvoiceTest, TwoSavesFromOneShownNumberTakeTwoNumbers)
{
    ServiceInvoiceService first = service();
    ServiceInvoiceService second = service();
    ASSERT_EQ(first.nextInvoiceNumber(), "SRV-000001");
    ASSERT_EQ(second.nextInvoiceNumber(), "SRV-000001");
    const QString a = second.createInvoice(input(QStringLiteral("115")));
    // This service showed number 1 before the other saved; it gets 2 because the number is worked
    // out again during the save.
    const QString b = first.createInvoice(input(QStringLiteral("115")));
    EXPECT_EQ(first.byId(a)->invoiceNumber, "SRV-000001");
    EXPECT_EQ(first.byId(b)->invoiceNumber, "SRV-000002");
}

TEST_F(ServiceInvoiceTest, PostsTheJournalLedgersAndBalanceOfEachTender)
{
    struct Case {
        const char* name;
        ServiceInvoiceInput in;
        // The method as stored, which can differ from the one chosen: cash with nothing received
        // is stored as "credit".
        const char* method;
        const char* status;
        double paid;
        // Each line is chart code, debit, credit and description. The order counts too: money
        // received, then the receivable, then income, then tax.
        std::vector<Line> journal; // empty: no entry
        // Each row is party type, party, currency, amount in that currency, side, rate, amount in
        // the base currency and reference type.
        std::vector<Ledger> ledger;
        double tillBalance;
        double bankBalance;
    };
    ServiceInvoiceInput drawerCash = input(QStringLiteral("115"));
    drawerCash.cashAccountId = drawer;
    // Left wholly on the customer, so a single receivable shows the conversion: 115 becomes 9200
    // at 80, made up of 8000 income and 1200 tax.
    ServiceInvoiceInput foreign = input(QStringLiteral("0"), QStringLiteral("cash"), customer);
    foreign.currencyId = eur;
    // Rounding is the point here. 1.23 at 70.123 is 86.25 and the 0.61 received is 42.78, which
    // leaves 43.47 for the customer. Converting the open 0.62 by itself would give 43.48, and the
    // debits would exceed the credit by a cent. The receivable must therefore be the remainder, in
    // the journal and in the ledger alike.
    ServiceInvoiceInput cents = input(QStringLiteral("0.61"), QStringLiteral("bank"), customer, {serviceLine(1, 1.23)});
    cents.currencyId = addCurrency(QStringLiteral("USD"), 70.123, false);
    // Paid is capped at the total, so 200 received on 115 is recorded as 115 and the excess is not
    // posted. A part payment splits the debit: 50 to the bank and 65 to the customer. A walk-in
    // has no account to carry a debt, so 114.996 is taken as the full 115. Where the total is 0,
    // "paid" holds with nothing received, and neither journal nor ledger gets a line.
    const std::vector<Case> cases = {
        {"credit: nothing received from a customer",
         input(QStringLiteral("0"), QStringLiteral("cash"), customer),
         "credit",
         "unpaid",
         0,
         {{"1200", 115, 0, ""}, {"4100", 0, 100, ""}, {"2300", 0, 15, ""}},
         {{"customer", customer, afn, 115, "debit", 1, 115, "service_invoice"}},
         0,
         0},
        {"cash over-tendered: the total is settled, the till's own chart account debited",
         input(QStringLiteral("200")),
         "cash",
         "paid",
         115,
         {{"1000-1", 115, 0, ""}, {"4100", 0, 100, ""}, {"2300", 0, 15, ""}},
         {{"cash", till, afn, 115, "debit", 1, 115, "service_invoice"}},
         115,
         0},
        {"cash into an account without a chart account of its own goes to 1000",
         drawerCash,
         "cash",
         "paid",
         115,
         {{"1000", 115, 0, ""}, {"4100", 0, 100, ""}, {"2300", 0, 15, ""}},
         {{"cash", drawer, afn, 115, "debit", 1, 115, "service_invoice"}},
         0,
         0},
        {"part paid by bank, the rest on the customer",
         input(QStringLiteral("50"), QStringLiteral("bank"), customer),
         "bank",
         "partial",
         50,
         {{"1100-1", 50, 0, ""}, {"1200", 65, 0, ""}, {"4100", 0, 100, ""}, {"2300", 0, 15, ""}},
         {{"customer", customer, afn, 65, "debit", 1, 65, "service_invoice"},
          {"bank", bank, afn, 50, "debit", 1, 50, "service_invoice"}},
         0,
         50},
        {"every rate 0: nothing posted, the chosen method kept",
         input(QStringLiteral(""), QStringLiteral("bank"), std::nullopt, {serviceLine(2, 0, 0, 15)}),
         "bank",
         "paid",
         0,
         {},
         {},
         0,
         0},
        {"a foreign currency at 80: the journal 80 times, the ledger in the currency",
         foreign,
         "credit",
         "unpaid",
         0,
         {{"1200", 9200, 0, ""}, {"4100", 0, 8000, ""}, {"2300", 0, 1200, ""}},
         {{"customer", customer, eur, 115, "debit", 80, 9200, "service_invoice"}},
         0,
         0},
        {"a walk-in short by less than a cent is settled: no receivable nobody owes",
         input(QStringLiteral("114.996")),
         "cash",
         "paid",
         115,
         {{"1000-1", 115, 0, ""}, {"4100", 0, 100, ""}, {"2300", 0, 15, ""}},
         {{"cash", till, afn, 115, "debit", 1, 115, "service_invoice"}},
         115,
         0},
        {"figures to the cent: the sides, the ledger and the balance carry the same cents",
         cents,
         "bank",
         "partial",
         0.61,
         {{"1100-1", 42.78, 0, ""}, {"1200", 43.47, 0, ""}, {"4100", 0, 86.25, ""}},
         {{"customer", customer, cents.currencyId.value(), 0.62, "debit", 70.123, 43.47, "service_invoice"},
          {"bank", bank, cents.currencyId.value(), 0.61, "debit", 70.123, 42.78, "service_invoice"}},
         0,
         42.78},
    };
    for (const Case& c : cases) {
        // The cases share one database, so postings and balances are set back to zero before each.
        // Invoices and outbox records stay, which is why the queue is read from its end below.
        for (const char* clear : {"DELETE FROM journal_lines", "DELETE FROM journal_entries", "DELETE FROM currency_ledger_entries",
                                  "UPDATE accounts SET balance = 0"})
            db().customStatement(QString::fromLatin1(clear));
        const QString id = service().createInvoice(c.in);
        const ServiceInvoice stored = *service().byId(id);
        EXPECT_EQ(stored.paymentMethod, c.method) << c.name;
        EXPECT_EQ(stored.paymentStatus, c.status) << c.name;
        EXPECT_DOUBLE_EQ(stored.amountPaid, c.paid) << c.name;
        EXPECT_EQ(stored.discountType, "flat") << c.name;
        EXPECT_EQ(stored.soldByUserId, QStringLiteral("user-1")) << c.name;
        const auto entries = journal();
        if (c.journal.empty()) {
            EXPECT_TRUE(entries.empty()) << c.name;
        } else {
            // Has to stop the test on a wrong count, because the lines after it index the first
            // entry.
            ASSERT_EQ(entries.size(), 1u) << c.name;
            EXPECT_EQ(entries[0].referenceType, "service_invoice") << c.name;
            EXPECT_EQ(entries[0].description, "Service invoice - " + stored.invoiceNumber) << c.name;
            EXPECT_EQ(linesOf(entries[0]), c.journal) << c.name;
        }
        EXPECT_EQ(ledger(), c.ledger) << c.name;
        // Account balances are kept in the base currency: the 0.61 received in the foreign
        // currency shows up in the bank as 42.78.
        EXPECT_DOUBLE_EQ(balanceOf(till), c.tillBalance) << c.name;
        EXPECT_DOUBLE_EQ(balanceOf(bank), c.bankBalance) << c.name;
        // Adds up the base amounts of the expected customer rows, so the balance is checked
        // against the same figures as the ledger. With no customer row it stays 0.
        double owed = 0.0;
        for (const Ledger& row : c.ledger)
            owed += row.entityType == "customer" ? row.baseAmount : 0.0;
        EXPECT_DOUBLE_EQ(balanceOf(customer), owed) << c.name << ": the customer's balance follows its ledger";
        const auto queued = outbox(QStringLiteral("service_invoices"));
        ASSERT_FALSE(queued.empty()) << c.name;
        EXPECT_EQ(queued.back().operation, "create") << c.name;
        // Rebuilding the payload from the stored invoice and items shows that the queued record
        // holds the final figures, items included, and not the raw input.
        EXPECT_EQ(queued.back().payload, syncPayload(stored, service().itemsOf(id)).toJson()) << c.name;
    }
}

TEST_F(ServiceInvoiceTest, StoresOneItemPerLineWithItsTaxAndTotal)
{
    // First line: 2 at 50 is 100, less 10 % is 90, plus 5 % of 90 is 94.5. Second line: 3 at 20 is
    // 60 with no tax.
    const QString id = service().createInvoice(
        input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(2, 50, 10, 5), serviceLine(3, 20)}));
    const ServiceInvoice stored = *service().byId(id);
    // The subtotal is taken after the line discounts and before tax: 90 and 60 make 150, and the
    // tax of 4.5 brings the total to 154.5.
    EXPECT_DOUBLE_EQ(stored.subtotal, 150.0);
    EXPECT_DOUBLE_EQ(stored.taxAmount, 4.5);
    EXPECT_DOUBLE_EQ(stored.total, 154.5);
    const auto items = service().itemsOf(id);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_DOUBLE_EQ(items[0].taxAmount, 4.5);
    EXPECT_DOUBLE_EQ(items[0].total, 94.5);
    EXPECT_DOUBLE_EQ(items[0].discountRate, 10.0);
    EXPECT_DOUBLE_EQ(items[1].total, 60.0);
    EXPECT_EQ(items[0].invoiceId, id);
}

// Every refusal leaves each table as it was and reads in the user's language.
TEST_F(ServiceInvoiceTest, RefusalsWriteNothingAndSpeakEachLanguage)
{
    // The update pass needs a valid invoice to aim at. It is created before the snapshot, so it is
    // part of the state that has to stay unchanged.
    const QString stored = service().createInvoice(input(QStringLiteral("0"), QStringLiteral("cash"), customer));
    // The lambda is called on the spot, only to set the closed flag on the row before it is
    // inserted.
    db().fiscalYears().insert([&] {
        auto year = FiscalYearsCompanion::insert(QStringLiteral("fy-closed"), tenant, QStringLiteral("FY 2025"),
                                                 QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(23, 59)));
        year.isClosed = true;
        return year;
    }());
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::function<ServiceInvoiceInput()> make;
        const char* key; // none: the closed year or the currency, by its own text
    };
    // Each input breaks one rule and is otherwise valid. The bad lines are charged to a customer
    // with nothing received, so the rule that a walk-in must pay in full cannot be what refuses
    // them. That rule has its own case: 114.99 is a whole cent below 115, while 114.996 is
    // accepted in the posting test.
    const Case cases[] = {
        {"no line", [&] { auto in = input(QStringLiteral("0"), QStringLiteral("cash"), customer); in.lines.clear(); return in; },
         "serviceInvoiceNeedsALine"},
        {"quantity 0", [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(0, 10)}); },
         "serviceQtyInvalid"},
        {"quantity not a number", [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(nan, 10)}); },
         "serviceQtyInvalid"},
        {"rate -1", [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(1, -1)}); },
         "serviceRateInvalid"},
        {"rate infinite",
         [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(1, std::numeric_limits<double>::infinity())}); },
         "serviceRateInvalid"},
        {"discount above 100 %", [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(1, 10, 101)}); },
         "serviceRateInvalid"},
        {"negative tax", [&] { return input(QStringLiteral("0"), QStringLiteral("cash"), customer, {serviceLine(1, 10, 0, -5)}); },
         "serviceRateInvalid"},
        {"a walk-in a cent short", [&] { return input(QStringLiteral("114.99")); }, "walkInNeedsAmountReceived"},
        {"a date in a closed year",
         [&] {
             auto in = input(QStringLiteral("115"));
             // Falls inside the closed year 2025. The amount is paid in full, so the date is the
             // only reason to refuse.
             in.invoiceDate = QDateTime(QDate(2025, 6, 1), QTime(9, 0));
             return in;
         },
         nullptr},
        {"an unknown currency",
         [&] {
             auto in = input(QStringLiteral("115"));
             in.currencyId = QStringLiteral("cur-XXX");
             return in;
         },
         nullptr},
    };
    const auto before = everyRowCount();
    for (const Case& c : cases) {
        // The same input goes to a create and to an update of the stored invoice, so both paths
        // must apply the same checks before they write.
        for (const bool update : {false, true}) {
            QStringList texts;
            // The order fixes the indexes used below: 0 is English, 1 Pashto and 2 Dari.
            for (const QString& code : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("fa")}) {
                kv::setTranslateHook([code](const QString& key) { return BuiltinCatalogue::instance().ownText(code, key); });
                try {
                    if (update)
                        service().updateInvoice(stored, c.make());
                    else
                        service().createInvoice(c.make());
                    ADD_FAILURE() << c.name << " was not refused";
                } catch (const ServiceInvoiceException& error) {
                    ASSERT_TRUE(c.key) << c.name;
                    EXPECT_EQ(error.key(), QString::fromLatin1(c.key)) << c.name;
                    // The text is read inside the handler, where the current exception exists and
                    // the hook for this language is still set.
                    texts << exceptionText(std::current_exception());
                } catch (...) {
                    // Another exception type is accepted only for the closed year and the unknown
                    // currency, the cases without a key; elsewhere it fails the test.
                    EXPECT_FALSE(c.key) << c.name;
                    texts << exceptionText(std::current_exception());
                }
            }
            kv::setTranslateHook({});
            EXPECT_EQ(texts.size(), 3) << c.name;
            // A plain if in place of an ASSERT: a missing text is reported above, yet the snapshot
            // below is still compared and the remaining cases still run.
            if (texts.size() == 3) {
                EXPECT_NE(texts[0], texts[2]) << c.name << ": Dari reads as English";
                EXPECT_NE(texts[1], texts[2]) << c.name << ": Pashto reads as Dari";
                if (c.key) {
                    EXPECT_EQ(texts[2], BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QString::fromLatin1(c.key))) << c.name;
                }
            }
            EXPECT_EQ(everyRowCount(), before) << c.name << (update ? " (update)" : " (create)");
        }
    }
}

// A failure at any write of the create, the update or the delete takes back every other write.
TEST_F(ServiceInvoiceTest, AFailureAtAnyWriteTakesBackTheWholeOperation)
{
    // Part bank and part customer, so undoing this invoice touches the bank, the receivable, both
    // ledgers and the items.
    const QString credit = service().createInvoice(input(QStringLiteral("50"), QStringLiteral("bank"), customer));
    // Pairs of table and event, one for each kind of write to be made to fail. Not every operation
    // performs every one of them.
    const char* writes[][2] = {
        {"service_invoices", "INSERT"},       {"service_invoices", "UPDATE"},          {"service_invoice_items", "INSERT"},
        {"service_invoice_items", "DELETE"},  {"journal_entries", "INSERT"},           {"journal_lines", "INSERT"},
        {"currency_ledger_entries", "INSERT"}, {"currency_running_balances", "UPDATE"}, {"accounts", "UPDATE"},
        {"sync_records", "INSERT"},
    };
    // Delete comes last because it leaves the invoice unusable for the other two until the flag is
    // set back.
    const std::vector<std::pair<const char*, std::function<void()>>> operations = {
        {"create", [&] { service().createInvoice(input(QStringLiteral("50"), QStringLiteral("bank"), customer)); }},
        {"update", [&] { service().updateInvoice(credit, input(QStringLiteral("115"), QStringLiteral("bank"), customer)); }},
        {"delete", [&] { service().deleteInvoice(credit); }},
    };
    for (const auto& [table, event] : writes) {
        // SQLite runs the trigger before the chosen write and aborts the statement, which surfaces
        // as an exception in the middle of the operation.
        db().customStatement(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                                 .arg(QString::fromLatin1(event), QString::fromLatin1(table)));
        for (const auto& [name, operation] : operations) {
            const auto before = everyRowCount();
            // Read afresh before each operation, because an update that succeeded in an earlier
            // round has changed the invoice.
            const ServiceInvoice invoice = *service().byId(credit);
            bool refused = false;
            try {
                operation();
            } catch (const std::exception&) {
                refused = true;
            }
            const auto after = everyRowCount();
            if (refused) {
                EXPECT_EQ(after, before) << name << " failing at " << event << " " << table;
                EXPECT_EQ(service().byId(credit)->updatedAt, invoice.updatedAt) << name << " at " << table;
                // Equal counts cannot show a changed column, so the deleted flag is read from the
                // row itself.
                EXPECT_FALSE(service().byId(credit)->isDeleted) << name << " at " << table;
            } else {
                // A write the operation never makes (a delete inserts no item) cannot fail it.
                EXPECT_NE(after, before) << name << " wrote nothing past " << event << " " << table;
                // The trigger is lifted while the invoice is put back, so the repair cannot be
                // stopped by it, and it is set again for the next operation.
                db().customStatement(QStringLiteral("DROP TRIGGER refuse_write"));
                // Makes the invoice live again for the next table. Left deleted, it would have the
                // next update refused for that reason and not by the trigger, and the next delete
                // would do nothing. The std::string makes this compare text instead of pointers.
                if (std::string(name) == "delete")
                    db().customStatement(QStringLiteral("UPDATE service_invoices SET is_deleted = 0"));
                db().customStatement(QStringLiteral("CREATE TRIGGER refuse_write BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                                    "'disk full'); END")
                                         .arg(QString::fromLatin1(event), QString::fromLatin1(table)));
            }
        }
        // The next table creates a trigger of the same name, which fails while this one exists.
        db().customStatement(QStringLiteral("DROP TRIGGER refuse_write"));
    }
}

TEST_F(ServiceInvoiceTest, AnEditReversesNowAndPostsAgainUnderTheSameIdAndNumber)
{
    const QString id = service().createInvoice(input(QStringLiteral("50"), QStringLiteral("bank"), customer));
    const ServiceInvoice before = *service().byId(id);
    const auto oldItems = service().itemsOf(id);
    // Three days on, so the reversal date and the update time can be told from those of the first
    // posting.
    now = QDateTime(QDate(2026, 3, 12), QTime(11, 0));
    // 2 at 40 make 80 without tax, with 30 in cash: currency, tender, amount and tax all differ
    // from the first posting, so leftovers of the old figures would show.
    ServiceInvoiceInput changed = input(QStringLiteral("30"), QStringLiteral("cash"), customer, {serviceLine(2, 40)});
    changed.currencyId = eur;
    service().updateInvoice(id, changed);

    const ServiceInvoice after = *service().byId(id);
    EXPECT_EQ(after.invoiceNumber, before.invoiceNumber);
    EXPECT_EQ(after.createdAt, before.createdAt);
    EXPECT_EQ(after.updatedAt, now);
    EXPECT_DOUBLE_EQ(after.total, 80.0);
    EXPECT_EQ(after.paymentStatus, "partial");
    EXPECT_EQ(after.exchangeRateAtInvoice, 80.0);
    const auto items = service().itemsOf(id);
    ASSERT_EQ(items.size(), 1u);
    // Items are replaced and not updated in place, so ids of old items do not survive an edit.
    EXPECT_NE(items[0].id, oldItems[0].id);

    const auto entries = journal();
    // The original entry stays untouched; the edit adds a reversal and then a new posting, in that
    // order.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].referenceType, "service_invoice_edit");
    EXPECT_EQ(entries[1].description, "Service invoice edit - " + before.invoiceNumber);
    // The first posting with its sides swapped: income and tax are debited, bank and receivable
    // credited. It uses the old amounts in the old currency, not those of the edit.
    EXPECT_EQ(linesOf(entries[1]), (std::vector<Line>{{"4100", 100, 0, ""}, {"2300", 15, 0, ""}, {"1100-1", 0, 50, ""}, {"1200", 0, 65, ""}}));
    EXPECT_EQ(entries[2].referenceType, "service_invoice");
    // At 80, the 30 received is 2400, the open 50 is 4000 and the income of 80 is 6400. A tax of 0
    // gives no line.
    EXPECT_EQ(linesOf(entries[2]), (std::vector<Line>{{"1000-1", 2400, 0, ""}, {"1200", 4000, 0, ""}, {"4100", 0, 6400, ""}}));
    const auto reversal = db().journalEntries().select(Query{.where = QStringLiteral("\"reference_type\" = 'service_invoice_edit'")});
    ASSERT_EQ(reversal.size(), 1u);
    EXPECT_EQ(reversal[0].entryDate, now) << "the reversal is dated when it is made";
    // Rows are only added: the two old ones, the same two on the opposite side at the old rate of
    // 1, then two in the new currency at 80.
    EXPECT_EQ(ledger(), (std::vector<Ledger>{{"customer", customer, afn, 65, "debit", 1, 65, "service_invoice"},
                                             {"bank", bank, afn, 50, "debit", 1, 50, "service_invoice"},
                                             {"customer", customer, afn, 65, "credit", 1, 65, "service_invoice_edit"},
                                             {"bank", bank, afn, 50, "credit", 1, 50, "service_invoice_edit"},
                                             {"customer", customer, eur, 50, "debit", 80, 4000, "service_invoice"},
                                             {"cash", till, eur, 30, "debit", 80, 2400, "service_invoice"}}));
    // The bank is back to 0, since 50 came in and was reversed, and the customer keeps only the
    // new 4000 after 65 in both directions.
    EXPECT_DOUBLE_EQ(balanceOf(bank), 0.0);
    EXPECT_DOUBLE_EQ(balanceOf(till), 2400.0);
    EXPECT_DOUBLE_EQ(balanceOf(customer), 4000.0);
    const auto queued = outbox(QStringLiteral("service_invoices"));
    // One record for the create and one for the edit: reversing and posting again do not queue the
    // invoice a second time.
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].operation, "update");
    EXPECT_EQ(queued[1].payload, syncPayload(after, items).toJson());
}

TEST_F(ServiceInvoiceTest, DeletingReversesOnceAndADeletedInvoiceCannotBeEdited)
{
    // 200 is tendered for 115, so the reversal below has to return the 115 that was posted and not
    // the amount handed over.
    const QString id = service().createInvoice(input(QStringLiteral("200")));
    service().deleteInvoice(id);
    const ServiceInvoice deleted = *service().byId(id);
    EXPECT_TRUE(deleted.isDeleted);
    EXPECT_EQ(deleted.updatedAt, now);
    EXPECT_EQ(service().itemsOf(id).size(), 1u) << "the items stay";
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].referenceType, "service_invoice_delete");
    EXPECT_EQ(linesOf(entries[1]), (std::vector<Line>{{"4100", 100, 0, ""}, {"2300", 15, 0, ""}, {"1000-1", 0, 115, ""}}));
    EXPECT_DOUBLE_EQ(balanceOf(till), 0.0);
    const auto queued = outbox(QStringLiteral("service_invoices"));
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].operation, "update");
    EXPECT_TRUE(queued[1].payload.contains(QStringLiteral("\"is_deleted\":true")));

    const auto before = everyRowCount();
    // Deleting again must return quietly without a second reversal, which would take the till to
    // -115.
    service().deleteInvoice(id);
    EXPECT_EQ(everyRowCount(), before) << "a second delete does nothing";
    // An edit, unlike a second delete, is refused with an error. Otherwise it would reverse a
    // posting that the delete has already reversed.
    try {
        service().updateInvoice(id, input(QStringLiteral("115")));
        ADD_FAILURE() << "a deleted invoice was rewritten";
    } catch (const ServiceInvoiceException& error) {
        EXPECT_EQ(error.key(), "serviceInvoiceDeleted");
    }
    EXPECT_EQ(everyRowCount(), before);
    // The deleted row is still stored with number 1, so that number is not given out twice.
    EXPECT_EQ(service().nextInvoiceNumber(), "SRV-000002") << "a deleted invoice still counts";
}

// The list is the tenant's; a change reaches only the tenant's own invoices; the print may read any.
TEST_F(ServiceInvoiceTest, ListsAndChangesStayWithinTheTenant)
{
    // The other business needs a base currency of its own before it can post an invoice.
    addCurrency(QStringLiteral("AFN-B"), 1.0, true, QStringLiteral("tenant-b"));
    const QString mine = service().createInvoice(input(QStringLiteral("115")));
    const QString theirs = service(QStringLiteral("tenant-b")).createInvoice([&] {
        auto in = input(QStringLiteral("115"));
        // The till belongs to the first tenant, so the other business's cash sale is made without
        // a cash account.
        in.cashAccountId.reset();
        return in;
    }());
    const QString gone = service().createInvoice(input(QStringLiteral("115")));
    service().deleteInvoice(gone);

    std::vector<QString> listed;
    // Runs once on subscribing, which fills the list before the check below. It clears first
    // because each call delivers the whole list, not a change to it.
    auto watch = service().watchInvoices([&](std::vector<ServiceInvoice> rows) {
        listed.clear();
        for (const ServiceInvoice& row : rows)
            listed.push_back(row.id);
    });
    EXPECT_EQ(listed, std::vector<QString>{mine});
    EXPECT_TRUE(service().byId(theirs).has_value());
    // Both attempts are answered as if the invoice did not exist. The catalogue differs: there, a
    // change to another tenant's service is ignored without an error.
    for (const auto& attempt : std::vector<std::function<void()>>{[&] { service().deleteInvoice(theirs); },
                                                                  [&] { service().updateInvoice(theirs, input(QStringLiteral("115"))); }}) {
        try {
            attempt();
            ADD_FAILURE() << "another business's invoice was changed";
        } catch (const ServiceInvoiceException& error) {
            EXPECT_EQ(error.key(), "serviceInvoiceNotFound");
        }
    }
    EXPECT_FALSE(service().byId(theirs)->isDeleted);
}

TEST_F(ServiceInvoiceTest, APostedInvoiceShowsInTheServiceInvoiceReportWithItsTotal)
{
    // 100 less 10 % is 90, and 5 % tax makes it 94.5; with the 30 of the second line the total is
    // 124.5. After 50 by bank, 74.5 is due.
    service().createInvoice(input(QStringLiteral("50"), QStringLiteral("bank"), customer, {serviceLine(2, 50, 10, 5), serviceLine(1, 30)}));
    SalesReportFilter filter;
    // The range runs from the first minute of March, the month of the invoice date, so the report
    // must find the invoice.
    filter.from = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    filter.to = QDateTime(QDate(2026, 3, 31), QTime(23, 59));
    const auto rows = loadServiceInvoiceReport(db(), tenant, filter, QStringLiteral("Walk-in"));
    ASSERT_EQ(rows.size(), 1u);
    const ServiceInvoiceTotals totals = loadServiceInvoiceTotals(db(), tenant, filter);
    EXPECT_EQ(totals.invoices, 1);
    EXPECT_DOUBLE_EQ(totals.total, 124.5);
    EXPECT_DOUBLE_EQ(totals.paid, 50.0);
    EXPECT_DOUBLE_EQ(totals.due, 74.5);
}

} // namespace
