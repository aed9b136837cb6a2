/*
 * Drives PaymentService against the fixture's database and compares what it stores with expected
 * values. A test builds a PaymentRequest, or calls the cost and double-entry functions directly,
 * then reads back the journal, the currency ledger, account balances and outbox records. The
 * fixture supplies two currencies and four parties, and the request builders supply defaults that
 * a test overrides field by field. Several tests construct a new service after changing the chart
 * of accounts, because an instance keeps the accounts it has already read.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/payment_service.h"
#include "posting_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Becomes the start of the entry text: with invoice INV-1 and the party Till, the journal reads
// "Sale - INV-1 (Till)".
const QString saleText = QStringLiteral("Sale");
const QString purchaseText = QStringLiteral("Purchase");

// Decodes as UTF-8 because some expected texts contain a long dash, which must match the stored
// text exactly.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

class PaymentServiceTest : public PostingTest {
protected:
    // AFN is the base currency at rate 1, and USD has rate 0.5, so a USD amount halves on its way
    // to the base: 80 USD posts as 40. The rate is a binary fraction, which keeps the expected
    // values exact.
    void SetUp() override
    {
        PostingTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 0.5, false);
        till = addParty(QStringLiteral("cash"), QStringLiteral("Till"));
        bank = addParty(QStringLiteral("bank"), QStringLiteral("Main Bank"));
        customer = addParty(QStringLiteral("customer"), QStringLiteral("Rahim"));
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Karim Traders"));
    }

    // Leaves the parties, at balance 0, and the currencies.
    void reset()
    {
        // The chart of accounts is emptied along with the postings, so a case can't pick up
        // accounts made by the one before it. Sync records go too, since the outbox count is
        // compared with the journal of a single case.
        db().journalLines().deleteAll();
        db().journalEntries().deleteAll();
        db().coaAccounts().deleteAll();
        db().currencyLedgerEntries().deleteAll();
        db().currencyRunningBalances().deleteAll();
        db().bankAccountLedger().deleteAll();
        db().syncRecords().deleteAll();
        db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"balance\" = 0"), {}, {QStringLiteral("accounts")});
    }

    // Builds a sale with no customer, bank account, currency or tax. The till is set whatever the
    // method, so a bank or credit request carries it as well, and the tests can show that it is
    // then left alone. Without a currency the amounts are expected in AFN at rate 1.
    PaymentRequest sale(const char* method, double amount, double total)
    {
        PaymentRequest r;
        r.description = saleText;
        r.date = QDateTime(QDate(2024, 6, 1), QTime(11, 0));
        r.invoiceId = QStringLiteral("inv-1");
        r.invoiceNumber = QStringLiteral("INV-1");
        r.isSale = true;
        r.method = u(method);
        r.amount = amount;
        r.total = total;
        r.cashAccountId = till;
        return r;
    }
    // Starts from a sale and replaces what identifies a purchase; the date, till, method and
    // amounts stay as the sale builder set them.
    PaymentRequest purchase(const char* method, double amount, double total)
    {
        PaymentRequest r = sale(method, amount, total);
        r.description = purchaseText;
        r.invoiceId = QStringLiteral("pur-1");
        r.invoiceNumber = QStringLiteral("P-1");
        r.isSale = false;
        return r;
    }

    // Ids returned by the fixture during set-up. They are used both in requests and in expected
    // ledger rows and balances.
    QString afn, usd, till, bank, customer, vendor;
};

// Runs a table of requests, each from a cleared ledger, and checks four results: journal entries,
// ledger rows, balances and outbox records. Entries and rows are compared in order, so a cash or
// bank leg must come before the credit leg, and the tax entry last.
TEST_F(PaymentServiceTest, PostsEachLegAsItsLedgerRowBalanceAndTwoLineEntry)
{
    // The balances list holds only the accounts worth checking for that case; an account left out
    // is not examined.
    struct Case {
        const char* what;
        PaymentRequest request;
        std::vector<GoldenEntry> journal;
        std::vector<GoldenLedgerRow> ledger;
        std::vector<std::pair<QString, double>> balances;
    };
    const QString si = QStringLiteral("sales_invoice");
    const QString pi = QStringLiteral("purchase_invoice");

    // With 40 paid of 100 and a customer named, the remaining 60 becomes a second entry against
    // receivables.
    PaymentRequest partCash = sale("cash", 40, 100);
    partCash.customerId = customer;
    // Same amounts but no customer, so there is no account to carry the 60 and only the 40 is
    // posted.
    PaymentRequest walkIn = sale("cash", 40, 100);
    // The 30 is not posted as cash here, yet it still reduces what is owed: 100 - 30 leaves a
    // credit leg of 70.
    PaymentRequest onCredit = sale("credit", 30, 100);
    onCredit.customerId = customer;
    // The 15 is part of the 100 received. Revenue is first credited with 100 and then debited with
    // 15, which leaves 85, while the till and its ledger row still show the full 100.
    PaymentRequest taxed = sale("cash", 100, 100);
    taxed.taxAmount = 15;
    // Everything is converted at 0.5: 80 paid becomes 40, the unpaid 20 becomes 10 and the tax of
    // 10 becomes 5. Ledger rows keep the USD amount beside the base amount. The credit lowers the
    // bank to -40 but raises the vendor's balance to 10, so the sign of a balance depends on the
    // kind of party.
    PaymentRequest foreignBank = purchase("bank", 80, 100);
    foreignBank.bankAccountId = bank;
    foreignBank.vendorId = vendor;
    foreignBank.currencyId = usd;
    foreignBank.taxAmount = 10;
    // The chosen asset code replaces 1300 in both entries: the goods are debited to 1350, and the
    // tax is taken out of 1350 again.
    PaymentRequest transit = purchase("cash", 50, 50);
    transit.purchaseAssetCode = QStringLiteral("1350");
    transit.purchaseAssetName = QStringLiteral("Goods in Transit");
    transit.taxAmount = 5;
    // The -2 stays on the usual sides with its sign, rather than being turned into a positive
    // amount with debit and credit swapped.
    PaymentRequest negativeTax = sale("cash", 10, 10);
    negativeTax.taxAmount = -2;
    // No bank account is named although the till is set, and the case expects nothing at all to be
    // posted: the money does not fall back to the till.
    PaymentRequest bankWithoutAccount = sale("bank", 100, 100);

    // An entry reads as reference type, description, then lines of code, debit, credit and text. A
    // ledger row reads as party type, party, currency, amount, direction, rate, base amount and
    // reference type.
    const std::vector<Case> cases = {
        {"paid in full in cash",
         sale("cash", 100, 100),
         {{si, "Sale - INV-1 (Till)", {{"1000", 100, 0, "Cash received"}, {"4000", 0, 100, "Sales revenue"}}}},
         {{"cash", till, afn, 100, "debit", 1, 100, si}},
         {{till, 100}}},
        {"40 in cash, 60 on the customer's account",
         partCash,
         {{si, "Sale - INV-1 (Till)", {{"1000", 40, 0, "Cash received"}, {"4000", 0, 40, "Sales revenue"}}},
          {si,
           "Sale - INV-1",
           {{"1200", 60, 0, u("Credit sale — Accounts Receivable")}, {"4000", 0, 60, u("Credit sale — revenue")}}}},
         {{"cash", till, afn, 40, "debit", 1, 40, si}, {"customer", customer, afn, 60, "debit", 1, 60, si}},
         {{till, 40}, {customer, 60}}},
        {"a walk-in sale leaves nothing for the unpaid part",
         walkIn,
         {{si, "Sale - INV-1 (Till)", {{"1000", 40, 0, "Cash received"}, {"4000", 0, 40, "Sales revenue"}}}},
         {{"cash", till, afn, 40, "debit", 1, 40, si}},
         {{till, 40}}},
        {"an overpayment posts the whole tender and no credit",
         sale("cash", 120, 100),
         {{si, "Sale - INV-1 (Till)", {{"1000", 120, 0, "Cash received"}, {"4000", 0, 120, "Sales revenue"}}}},
         {{"cash", till, afn, 120, "debit", 1, 120, si}},
         {{till, 120}}},
        {"method credit posts only the credit leg",
         onCredit,
         {{si,
           "Sale - INV-1",
           {{"1200", 70, 0, u("Credit sale — Accounts Receivable")}, {"4000", 0, 70, u("Credit sale — revenue")}}}},
         {{"customer", customer, afn, 70, "debit", 1, 70, si}},
         {{customer, 70}}},
        {"sales tax moves out of revenue",
         taxed,
         {{si, "Sale - INV-1 (Till)", {{"1000", 100, 0, "Cash received"}, {"4000", 0, 100, "Sales revenue"}}},
          {si,
           "Sales tax payable - INV-1",
           {{"4000", 15, 0, "Reclassify collected tax out of revenue"}, {"2300", 0, 15, "Sales tax payable"}}}},
         {{"cash", till, afn, 100, "debit", 1, 100, si}},
         {{till, 100}}},
        {"a negative tax posts negative amounts",
         negativeTax,
         {{si, "Sale - INV-1 (Till)", {{"1000", 10, 0, "Cash received"}, {"4000", 0, 10, "Sales revenue"}}},
          {si,
           "Sales tax payable - INV-1",
           {{"4000", -2, 0, "Reclassify collected tax out of revenue"}, {"2300", 0, -2, "Sales tax payable"}}}},
         {{"cash", till, afn, 10, "debit", 1, 10, si}},
         {{till, 10}}},
        {"a foreign purchase by bank and on credit, with input tax",
         foreignBank,
         {{pi, "Purchase - P-1 (Main Bank)", {{"1300", 40, 0, "Inventory received"}, {"1100", 0, 40, "Bank withdrawal"}}},
          {pi,
           "Purchase - P-1",
           {{"1300", 10, 0, u("Credit purchase — inventory received")},
            {"2000", 0, 10, u("Credit purchase — Accounts Payable")}}},
          {pi,
           "Purchase input tax - P-1",
           {{"1400", 5, 0, "Recoverable input tax"}, {"1300", 0, 5, "Reclassify input tax out of inventory"}}}},
         {{"bank", bank, usd, 80, "credit", 0.5, 40, pi}, {"vendor", vendor, usd, 20, "credit", 0.5, 10, pi}},
         {{bank, -40}, {vendor, 10}}},
        {"a purchase into transit posts stock and tax on 1350",
         transit,
         {{pi, "Purchase - P-1 (Till)", {{"1350", 50, 0, "Inventory received"}, {"1000", 0, 50, "Cash paid"}}},
          {pi,
           "Purchase input tax - P-1",
           {{"1400", 5, 0, "Recoverable input tax"}, {"1350", 0, 5, "Reclassify input tax out of inventory"}}}},
         {{"cash", till, afn, 50, "credit", 1, 50, pi}},
         {{till, -50}}},
        {"nothing tendered and nothing due", sale("cash", 0, 0), {}, {}, {{till, 0}}},
        {"method bank without a bank account", bankWithoutAccount, {}, {}, {{till, 0}}},
    };
    for (const Case& c : cases) {
        reset();
        // A new service for each case matters: one kept across the reset would still hold chart
        // accounts whose rows have been deleted.
        PaymentService(db(), tenant).processPayment(c.request);
        EXPECT_EQ(journal(), c.journal) << c.what;
        EXPECT_EQ(ledger(), c.ledger) << c.what;
        // Cases that post nothing list the till at 0, which proves it was not touched.
        for (const auto& [account, balance] : c.balances)
            EXPECT_DOUBLE_EQ(balanceOf(account), balance) << c.what << ": " << account.toStdString();
        // One outbox record is expected per journal entry, not per line, and none when nothing was
        // posted.
        EXPECT_EQ(outboxCount(QStringLiteral("journal_entries")), static_cast<qint64>(c.journal.size())) << c.what;
    }
}

// The bank ledger row keeps both views of the money: 80 in USD as tendered and 40 in base at the
// rate of 0.5. The bank's balance moves by the base figure. Unlike the journal text, the row's
// description carries no party name in brackets.
TEST_F(PaymentServiceTest, BankLegWritesItsBankLedgerRowInBase)
{
    PaymentRequest request = sale("bank", 80, 80);
    request.bankAccountId = bank;
    request.currencyId = usd;
    PaymentService(db(), tenant).processPayment(request);
    const auto rows = db().bankAccountLedger().select();
    // Stops the test here when the count is wrong, since the checks below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bankAccountId, bank);
    EXPECT_EQ(rows[0].direction, "in");
    EXPECT_DOUBLE_EQ(rows[0].amount, 80);
    EXPECT_EQ(rows[0].baseAmount, std::optional<double>(40));
    EXPECT_EQ(rows[0].exchangeRateAtEntry, std::optional<double>(0.5));
    EXPECT_EQ(rows[0].currencyId, std::optional<QString>(usd));
    EXPECT_EQ(rows[0].description, std::optional<QString>(QStringLiteral("Sale - INV-1")));
    EXPECT_EQ(outboxCount(QStringLiteral("bank_account_ledger")), 1);
    EXPECT_DOUBLE_EQ(balanceOf(bank), 40);
}

// Checks which accounts are used when the chart already has some but lacks the default codes 1000
// and 4000. The returns and contra accounts are decoys: one is also of type income, the other is
// an asset coded close to the bank's, and neither may receive a posting.
TEST_F(PaymentServiceTest, FindsTheMoneyAndRevenueAccountsOfAnExistingChart)
{
    auto add = [&](const char* id, const char* code, const char* name, const char* type) {
        db().coaAccounts().insert(CoaAccountsCompanion::insert(u(id), tenant, u(code), u(name), u(type)));
    };
    add("returns", "4900", "Sales Returns", "income");
    add("contra", "1101", "Accounts Receivable - Contra", "asset");
    add("drawer", "1010", "Main Cash Drawer", "asset");
    add("legacy-sales", "4010", "Counter sales", "revenue");
    add("linked-bank", "1100-1", "Savings", "asset");
    // Links the bank party to its own chart account, so its deposit is expected on 1100-1 instead
    // of 1100.
    db().customStatement(QStringLiteral("UPDATE \"accounts\" SET \"coa_account_id\" = 'linked-bank' WHERE \"id\" = ?"), {bank},
                         {QStringLiteral("accounts")});

    PaymentService(db(), tenant).processPayment(sale("cash", 10, 10));
    PaymentRequest byBank = sale("bank", 5, 5);
    byBank.bankAccountId = bank;
    PaymentService(db(), tenant).processPayment(byBank);
    const QString si = QStringLiteral("sales_invoice");
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {si, "Sale - INV-1 (Till)", {{"1010", 10, 0, "Cash received"}, {"4010", 0, 10, "Sales revenue"}}},
                  {si, "Sale - INV-1 (Main Bank)", {{"1100-1", 5, 0, "Bank deposit"}, {"4010", 0, 5, "Sales revenue"}}},
              }))
        << "a drawer, a linked bank account and a legacy sales account; never returns";

    // With a 4000 in the chart, revenue goes there.
    add("revenue", "4000", "Revenue", "income");
    // The postings go but the chart stays, so the next sale is the first journal entry and meets
    // both 4000 and 4010.
    db().journalLines().deleteAll();
    db().journalEntries().deleteAll();
    // Uses a new instance so that the chart is read with the added 4000 in it.
    PaymentService(db(), tenant).processPayment(sale("cash", 10, 10));
    EXPECT_EQ(journal()[0].lines[1].code, "4000");
}

// Checks that a document is stored whole or not at all, first with a failure midway through its
// postings and then with a currency that can't be resolved.
TEST_F(PaymentServiceTest, ADocumentThatFailsHalfwayLeavesNothing)
{
    // The trigger matches the text of the credit leg's revenue line, so the failure comes after
    // the cash leg. In SQLite, ABORT undoes just the failing statement and leaves the transaction
    // open, so earlier rows disappear only if the surrounding transaction is rolled back.
    db().customStatement(
        QString::fromUtf8("CREATE TRIGGER refuse_credit BEFORE INSERT ON journal_lines "
                          "WHEN NEW.description = 'Credit sale — revenue' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    PaymentRequest request = sale("cash", 40, 100);
    request.customerId = customer;
    // Taken once, before both attempts, so the second failure is measured against the same
    // untouched state.
    const auto before = rowCounts();
    EXPECT_ANY_THROW(PaymentService(db(), tenant).processPayment(request));
    EXPECT_EQ(rowCounts(), before) << "the cash leg was rolled back with the failed credit leg";
    EXPECT_DOUBLE_EQ(balanceOf(till), 0);
    EXPECT_DOUBLE_EQ(balanceOf(customer), 0);

    // The trigger is still in place, so the exact exception type matters: it shows that the
    // currency stopped the request, not the refused line.
    request.currencyId = QStringLiteral("gone");
    EXPECT_THROW(PaymentService(db(), tenant).processPayment(request), CurrencyResolutionException);
    EXPECT_EQ(rowCounts(), before);
}

// Removes the only cash party made in set-up and names none in the request. The money must then
// land on the cash account flagged as system, whose name also appears in the entry text.
TEST_F(PaymentServiceTest, CashWithoutAChosenBoxLandsOnTheSystemCashAccount)
{
    db().accounts().deleteByKey(till);
    PaymentRequest request = sale("cash", 25, 25);
    request.cashAccountId = std::nullopt;
    PaymentService(db(), tenant).processPayment(request);
    const auto system = db().accounts().selectOne(Query{.where = QStringLiteral("\"type\" = 'cash' AND \"is_system\" = 1")});
    // The result is optional and is dereferenced below, so the test must stop if no such account
    // exists.
    ASSERT_TRUE(system);
    EXPECT_EQ(system->name, "Cash");
    EXPECT_DOUBLE_EQ(system->balance, 25);
    const auto entries = journal();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].description, "Sale - INV-1 (Cash)");
    EXPECT_EQ(entries[0].lines[0].code, "1000-1") << "the system account's own chart account";
}

// Posts through the two lower-level functions without a payment, then checks the journal and the
// type and nature given to accounts created on the way.
TEST_F(PaymentServiceTest, CostOfGoodsSoldAndTwoLinePostings)
{
    PaymentService service(db(), tenant);
    const QDateTime date(QDate(2024, 6, 2), QTime(8, 0));
    // The cost is the sum of quantity times unit cost: 2 × 3.5 + 1 × 10 = 17.
    service.recordCogs(date, QStringLiteral("inv-1"), {{QStringLiteral("p1"), 2, 3.5}, {QStringLiteral("p2"), 1, 10}});
    // An empty item list writes no entry, whereas the next call, with 4 items at cost 0, does
    // write one with zero amounts.
    service.recordCogs(date, QStringLiteral("inv-2"), {});
    service.recordCogs(date, QStringLiteral("inv-3"), {{QStringLiteral("p3"), 4, 0}});
    // The credit account comes first, then the date, the debit account, amount, text, reference id
    // and reference type, with the debit account's type and nature as optional extras. This amount
    // lies below the posting minimum and leaves no entry; the next, four times as large, is
    // written.
    service.postDoubleEntry({QStringLiteral("1350"), QStringLiteral("Goods in Transit"), date, QStringLiteral("1300"),
                             QStringLiteral("Inventory"), 0.00000005, QStringLiteral("dust"), QStringLiteral("t1"),
                             QStringLiteral("transit")});
    service.postDoubleEntry({QStringLiteral("1350"), QStringLiteral("Goods in Transit"), date, QStringLiteral("1300"),
                             QStringLiteral("Inventory"), 0.0000002, QStringLiteral("Goods received from transit"),
                             QStringLiteral("t1"), QStringLiteral("transit")});
    // A negative amount is posted as it stands, so the minimum can't be a plain test for values
    // that are too small. The type and nature given here apply to the debit account 2000, not to
    // 7777.
    service.postDoubleEntry({QStringLiteral("7777"), QStringLiteral("Odd credit"), date, QStringLiteral("2000"),
                             QStringLiteral("Accounts Payable"), -12, u("Transit void — reverse expense (credit)"),
                             QStringLiteral("t2"), QStringLiteral("transit_void"), QStringLiteral("liability"),
                             QStringLiteral("credit")});
    // Leaves out the reference and the debit account's type. The missing reference type appears as
    // an empty string in the journal.
    service.postDoubleEntry({QStringLiteral("7778"), QStringLiteral("Other"), date, QStringLiteral("6666"),
                             QStringLiteral("New debit"), 3, QStringLiteral("defaults"), std::nullopt, std::nullopt});

    const QString si = QStringLiteral("sales_invoice");
    EXPECT_EQ(journal(),
              (std::vector<GoldenEntry>{
                  {si,
                   "Cost of Goods Sold - Sale Invoice",
                   {{"5000", 17, 0, "Cost of goods sold"}, {"1300", 0, 17, "Inventory reduction"}}},
                  {si,
                   "Cost of Goods Sold - Sale Invoice",
                   {{"5000", 0, 0, "Cost of goods sold"}, {"1300", 0, 0, "Inventory reduction"}}},
                  {"transit",
                   "Goods received from transit",
                   // Above the posting minimum, so written; in cents it is nothing.
                   {{"1300", 0, 0, "Goods received from transit"}, {"1350", 0, 0, "Goods received from transit"}}},
                  {"transit_void",
                   u("Transit void — reverse expense (credit)"),
                   {{"2000", -12, 0, u("Transit void — reverse expense (credit)")},
                    {"7777", 0, -12, u("Transit void — reverse expense (credit)")}}},
                  {"", "defaults", {{"6666", 3, 0, "defaults"}, {"7778", 0, 3, "defaults"}}},
              }));
    // Dereferences the result directly, so it may be used only for codes the postings above have
    // created.
    auto accountOf = [&](const char* code) {
        return *db().coaAccounts().selectOne(Query{.where = QStringLiteral("\"account_code\" = ?"), .args = {u(code)}});
    };
    EXPECT_EQ(accountOf("5000").accountType, "expense");
    EXPECT_EQ(accountOf("2000").accountType, "liability");
    EXPECT_EQ(accountOf("2000").accountNature, "credit");
    EXPECT_EQ(accountOf("6666").accountType, "asset") << "a debit without a type is an asset";
    EXPECT_EQ(accountOf("7777").accountType, "asset") << "the credit side is always made as an asset";
    EXPECT_EQ(accountOf("7777").accountNature, "debit");
}

// The service reads the chart once and keeps what it makes: the accounts it settles on are
// still the oldest of each code (two devices may have made the same code), a code it made is
// not made again, and the outbox names the accounts the lines were written to.
TEST_F(PaymentServiceTest, AServiceSettlesOnTheOldestAccountOfACodeAndMakesAMissingCodeOnce)
{
    // Sets the creation time explicitly, because age, not insertion order, decides between
    // accounts sharing a code.
    const auto add = [&](const char* id, const char* code, const char* name, const char* type, int minute) {
        auto row = CoaAccountsCompanion::insert(u(id), tenant, u(code), u(name), u(type));
        row.createdAt = QDateTime(QDate(2024, 1, 1), QTime(9, minute));
        db().coaAccounts().insert(row);
    };
    // The newer of each pair is stored first.
    add("cogs-new", "5000", "Cost of sales (other device)", "expense", 30);
    // Created at 9:10 against 9:30 for its twin, so this one must win although it is stored
    // second. The names differ too, which lets the payload check below tell them apart.
    add("cogs-old", "5000", "Cost of Goods Sold", "expense", 10);
    add("rev-new", "4000", "Revenue (other device)", "income", 40);
    add("rev-old", "4000", "Sales Revenue", "income", 20);

    // One instance serves all three calls on purpose: the later ones must reuse the accounts it
    // settled on or created earlier.
    PaymentService service(db(), tenant);
    const QDateTime date(QDate(2024, 6, 2), QTime(8, 0));
    service.recordCogs(date, QStringLiteral("inv-1"), {{QStringLiteral("p1"), 2, 3}});
    // Pays 4 of 10, giving a cash leg of 4 and a credit leg of 6, which is the first to need a
    // receivable account.
    PaymentRequest onCredit = sale("cash", 4, 10);
    onCredit.customerId = customer;
    service.processPayment(onCredit);
    // Nothing is tendered, so there is no cash leg, only a credit leg of 7.
    PaymentRequest again = sale("cash", 0, 7);
    again.invoiceId = QStringLiteral("inv-2");
    again.customerId = customer;
    service.processPayment(again);

    // Ordering by rowid gives the order of writing, with the debit line first in each entry.
    // Positions 0 and 1 are the cost entry, 2 and 3 the cash leg, 4 and 5 the first credit leg, 6
    // and 7 the second; the revenue lines are therefore 3, 5 and 7.
    QStringList written;
    for (const auto& row : db().customSelect(QStringLiteral("SELECT coa_account_id FROM journal_lines ORDER BY rowid")).rows)
        written << row[0].toText();
    const QString receivable
        = db().customSelect(QStringLiteral("SELECT id FROM coa_accounts WHERE account_code = '1200'")).scalar().toText();
    ASSERT_FALSE(receivable.isEmpty());
    ASSERT_EQ(written.size(), 8) << "the cost entry, the first sale's cash and credit legs, the second's credit leg";
    const QString oldRevenue = QStringLiteral("rev-old");
    EXPECT_EQ(written[0], QStringLiteral("cogs-old"));
    EXPECT_EQ((QStringList{written[3], written[5], written[7]}), (QStringList{oldRevenue, oldRevenue, oldRevenue}));
    EXPECT_EQ((QStringList{written[4], written[6]}), (QStringList{receivable, receivable}));
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '1200'")}), 1)
        << "the receivable made for the first credit leg is found for the second";

    // Each journal record carries the names of the accounts its lines were written to.
    QStringList names;
    // Reads the account codes and names out of the stored JSON, in the order of writing, so the
    // list lines up with the account ids checked above.
    for (const auto& row : db().customSelect(QStringLiteral("SELECT payload FROM sync_records WHERE entity_table = "
                                                            "'journal_entries' ORDER BY rowid"))
                               .rows) {
        const QJsonArray lines = QJsonDocument::fromJson(row[0].toText().toUtf8()).object().value(u"lines").toArray();
        for (const QJsonValue& line : lines)
            names << line.toObject().value(u"account_code").toString() + u':' + line.toObject().value(u"account_name").toString();
    }
    // The third entry is compared with itself, so the name of the cash account is left open here
    // and only its code prefix is checked afterwards. Using value() gives an empty string when the
    // list is too short, so the comparison fails instead of reading out of range.
    EXPECT_EQ(names, (QStringList{u("5000:Cost of Goods Sold"), u("1300:Inventory"), names.value(2), u("4000:Sales Revenue"),
                                  u("1200:Accounts Receivable"), u("4000:Sales Revenue"), u("1200:Accounts Receivable"),
                                  u("4000:Sales Revenue")}));
    EXPECT_TRUE(names.value(2).startsWith(u("1000"))) << qPrintable(names.value(2));
}

} // namespace
