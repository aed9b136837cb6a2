/*
 * Checks the journal writer directly and through the services that post by way of it: balance
 * refusals, rounding to cents, the currency of each line, long entries and entries written again.
 * A probe set on the writer can alter an entry before its balance is checked, which lets one test
 * spoil the entries of many callers. Direct writes run inside db().transaction, and a fingerprint
 * of the database taken before and after a refusal shows that nothing was left behind. Stored
 * lines are read back by rowid, the order in which they were given.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/balance_corrections.h"
#include "domain/accounting/bank_transaction_service.h"
#include "domain/accounting/exchange_journal_service.h"
#include "domain/accounting/expense_service.h"
#include "domain/accounting/opening_balances.h"
#include "domain/accounting/payment_service.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/customer_refund_service.h"
#include "domain/parties/payment_receipt_service.h"
#include "domain/parties/vendor_refund_service.h"
#include "money_fixture.h"
#include "support/refusal_languages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <functional>
#include <limits>

namespace {

// Installs a probe on the journal writer for one test and always takes it off again.
class ProbeGuard {
public:
    explicit ProbeGuard(JournalWriteProbe probe) { setJournalWriteProbe(std::move(probe)); }
    // The probe is set through a free function and is not tied to a test object, so one left
    // behind would act on later entries and refer to locals that are gone.
    ~ProbeGuard() { setJournalWriteProbe({}); }
    // A copy would clear the probe when it was destroyed, while the first guard was still in use.
    ProbeGuard(const ProbeGuard&) = delete;
    ProbeGuard& operator=(const ProbeGuard&) = delete;
};

// Gives each test a small set of books: two currencies, a customer, a vendor, two banks, a cash
// account, a year and an expense type. The string fields hold ids, not names.
class JournalWriterTest : public MoneyTest {
protected:
    QString afn;
    QString usd;
    QString customer;
    QString vendor;
    QString bank;
    QString savings;
    QString cash;

    void SetUp() override
    {
        MoneyTest::SetUp();
        // AFN has rate 1 and USD has 70, so 2 USD come to 140 in the debit and credit columns
        // below.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        customer = addLinkedParty(QStringLiteral("customer"), QStringLiteral("Ali"), QStringLiteral("1200"));
        vendor = addLinkedParty(QStringLiteral("vendor"), QStringLiteral("Supplier"), QStringLiteral("2000"));
        bank = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Main Bank"), QStringLiteral("1100"));
        savings = addLinkedParty(QStringLiteral("bank"), QStringLiteral("Savings"), QStringLiteral("1100"));
        cash = resolveDefaultCashAccountId(db(), tenant);
        // The dates the tests post on lie inside this year, from 2 January to 1 June 2026.
        addYear(QStringLiteral("fy-2026"), at(2026, 1, 1, 0), at(2026, 12, 31, 0), false, QStringLiteral("FY 2026"));
        auto expenseType = ExpenseTypesCompanion::insert(QStringLiteral("type-fuel"), tenant, QStringLiteral("Fuel"));
        db().expenseTypes().insert(expenseType);
    }

    // The request holds the currency before the method, unlike the parameters here. Without
    // further arguments it is a cash request with no currency stated and no bank.
    PartyMoneyRequest request(const QString& party, double amount, const QString& method = QStringLiteral("cash"),
                              std::optional<QString> currency = std::nullopt, std::optional<QString> bankId = std::nullopt)
    {
        return {party, amount, currency, method, bankId, at(2026, 3, 10), QStringLiteral("note")};
    }

    // The party must exist and be linked to a ledger account, because both results are
    // dereferenced unchecked. Journal lines need this id, while the party services take the
    // party's own.
    QString coaOf(const QString& party) { return *db().accounts().findByKey(party)->coaAccountId; }

    // Amount and total are the same, so the sale is paid in full.
    PaymentRequest sale(const QString& method, double amount)
    {
        PaymentRequest r;
        r.description = QStringLiteral("Sale");
        r.date = at(2026, 3, 11);
        r.invoiceId = QStringLiteral("inv-1");
        r.invoiceNumber = QStringLiteral("INV-1");
        r.method = method;
        r.amount = amount;
        r.total = amount;
        r.cashAccountId = cash;
        r.customerId = customer;
        return r;
    }

    // Sets no entryId, so the writer gives the entry an id and returns it; the tests find the
    // stored rows by that.
    JournalEntryWrite entry(std::vector<JournalLineWrite> lines)
    {
        return {
            .tenantId = tenant, .description = QStringLiteral("by hand"), .entryDate = at(2026, 2, 1), .lines = std::move(lines)};
    }
};

// Every service that posts, each made to hand the writer one debit a unit too high: the writer
// must refuse it and the service's transaction must leave every table as it was, the outbox too.
TEST_F(JournalWriterTest, EveryPostingServiceIsRefusedAnUnbalancedEntryAndWritesNothing)
{
    // run is called twice for each case, once with the probe and once without, so it builds its
    // service and request anew each time.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"compound entry by code",
         [&] {
             postCompoundJournalEntry(db(),
                                      {QStringLiteral("sale"),
                                       at(2026, 2, 1),
                                       {{QStringLiteral("1200"), 0.0, 10.0, QStringLiteral("Receivable"), QStringLiteral("debit"),
                                         QStringLiteral("asset")},
                                        {QStringLiteral("4000"), 10.0, 0.0, QStringLiteral("Sales"), QStringLiteral("credit"),
                                         QStringLiteral("income")}},
                                       std::nullopt,
                                       std::nullopt,
                                       tenant});
         }},
        {"customer receipt",
         [&] { PaymentReceiptService(db(), tenant, QStringLiteral("u")).receiveCustomerPayment(request(customer, 40.0)); }},
        {"vendor payment by bank",
         [&] {
             PaymentReceiptService(db(), tenant, QStringLiteral("u"))
                 .payVendor(request(vendor, 20.0, QStringLiteral("bank"), std::nullopt, bank));
         }},
        {"customer refund in USD",
         [&] {
             // Takes 1 USD of the 50 USD that are received from this customer before the loops
             // start.
             CustomerRefundService(db(), tenant, QStringLiteral("u"))
                 .issueCustomerRefund(request(customer, 1.0, QStringLiteral("cash"), usd));
         }},
        {"vendor goods return",
         [&] { VendorRefundService(db(), tenant, QStringLiteral("u")).recordVendorRefund(request(vendor, 10.0)); }},
        {"vendor refund paid",
         [&] { VendorRefundService(db(), tenant, QStringLiteral("u")).payVendorRefund(request(vendor, 3.0)); }},
        {"bank transfer",
         [&] {
             BankTransactionService(db(), tenant).transferBetweenBanks({bank, savings, 75.0, at(2026, 4, 1), {}});
         }},
        {"expense",
         [&] {
             ExpenseService(db(), tenant)
                 .recordExpense({QStringLiteral("type-fuel"), 2.0, usd, QStringLiteral("cash"), std::nullopt, std::nullopt,
                                 at(2026, 5, 1), std::nullopt, std::nullopt, std::nullopt});
         }},
        {"sale payment", [&] { PaymentService(db(), tenant).processPayment(sale(QStringLiteral("cash"), 50.0)); }},
        {"exchange voucher",
         [&] {
             // 10 USD at 70 are 700 AFN, so the two sides of the voucher are worth the same until
             // the probe changes one.
             ExchangeJournalService(db(), tenant, QStringLiteral("u"))
                 .post({{coaOf(bank), usd, 10.0},
                        {coaOf(savings), afn, 700.0},
                        at(2026, 2, 1),
                        QStringLiteral("jv-1"),
                        true,
                        {},
                        QStringLiteral("swap")});
         }},
        {"opening balance",
         [&] {
             postAccountOpeningBalance(db(), tenant, customer, QStringLiteral("customer"), std::nullopt, 500.0, true,
                                       at(2026, 1, 2));
         }},
        {"balance correction",
         [&] {
             postBalanceCorrections(db(), {{coaOf(bank), QStringLiteral("1100"), QStringLiteral("Main Bank"), 0.0, 25.0}}, tenant,
                                    QStringLiteral("u"), at(2026, 6, 1));
         }},
    };
    // Something to refund: a customer's credit in USD and goods returned to the vendor.
    PaymentReceiptService(db(), tenant, QStringLiteral("u"))
        .receiveCustomerPayment(request(customer, 50.0, QStringLiteral("cash"), usd));
    VendorRefundService(db(), tenant, QStringLiteral("u")).recordVendorRefund(request(vendor, 30.0));

    for (const Case& c : cases) {
        // Counts the entries that came through the writer, so that a refusal raised elsewhere is
        // not taken for the writer's.
        int reached = 0;
        // The guard lives for one pass of the loop, so the postings above and the second loop run
        // without it. The probe gets the entry by reference, and one unit more on the first line's
        // debit puts it far past the half cent that is tolerated, whichever side that line is on.
        ProbeGuard guard([&](JournalEntryWrite& entry) {
            ++reached;
            ASSERT_FALSE(entry.lines.empty());
            entry.lines.front().debit += 1.0;
        });
        const auto before = fingerprint();
        EXPECT_THROW(c.run(), UnbalancedJournalEntryException) << c.name;
        EXPECT_GT(reached, 0) << c.name << ": the entry did not go through the journal writer";
        EXPECT_EQ(fingerprint(), before) << c.name;
    }

    // Without the probe the same services post, and balanced: the refusals above were the probe's.
    for (const Case& c : cases)
        EXPECT_NO_THROW(c.run()) << c.name;
    EXPECT_EQ(unbalancedEntries(), 0);
    // Twelve cases and the two preparing calls post at least one entry each, so there are at least
    // 14; the refused runs added none.
    EXPECT_GT(scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"journal_entries\"")), 10);
}

TEST_F(JournalWriterTest, RefusesBeforeWritingAndKeepsTheCurrencyOfEachLine)
{
    const QString receivable = coaOf(customer);
    const QString payable = coaOf(vendor);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The flags choose the expected exception; with both false the entry must be accepted.
    struct Case {
        const char* name;
        std::vector<JournalLineWrite> lines;
        bool unbalanced;
        bool notANumber;
    };
    // The tolerance includes its bound: 10.005 against 10.0 passes, 10.0051 does not. In the last
    // case debit and credit agree at 70, so only a check of the original amount can refuse it.
    const Case cases[] = {
        {"half a cent apart is within the rule", {{receivable, 10.005, 0.0}, {payable, 0.0, 10.0}}, false, false},
        {"a hair past half a cent is refused", {{receivable, 10.0051, 0.0}, {payable, 0.0, 10.0}}, true, false},
        {"a debit that is not a number", {{receivable, nan, 0.0}, {payable, 0.0, 10.0}}, false, true},
        {"an infinite credit", {{receivable, 10.0, 0.0}, {payable, 0.0, inf}}, false, true},
        {"an original amount that is not a number",
         {{receivable, 70.0, 0.0, std::nullopt, usd, 70.0, nan}, {payable, 0.0, 70.0}},
         false,
         true},
    };
    for (const Case& c : cases) {
        const auto before = fingerprint();
        // The write runs inside a transaction of the caller's; the exception has to come out
        // through it and take any written rows back.
        const auto write = [&] { db().transaction([&] { return writeJournal(db(), entry(c.lines)); }); };
        if (c.unbalanced) {
            EXPECT_THROW(write(), UnbalancedJournalEntryException) << c.name;
        } else if (c.notANumber) {
            EXPECT_THROW(write(), std::invalid_argument) << c.name;
        } else {
            EXPECT_NO_THROW(write()) << c.name;
            // An accepted entry does change the database, so the fingerprint check below is for
            // refusals only.
            continue;
        }
        EXPECT_EQ(fingerprint(), before) << c.name;
    }

    // Two dollars at 70 make the 140 in the debit column. The second line names no currency and
    // must read back with none, rather than take over the first line's.
    const QString id = db().transaction([&] {
        return writeJournal(
            db(), entry({{receivable, 140.0, 0.0, QStringLiteral("two dollars"), usd, 70.0, 2.0}, {payable, 0.0, 140.0}}));
    });
    const auto lines = db().journalLines().select(
        Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].currencyId, std::optional<QString>(usd));
    EXPECT_EQ(lines[0].exchangeRateAtEntry, std::optional<double>(70.0));
    EXPECT_EQ(lines[0].originalAmount, std::optional<double>(2.0));
    EXPECT_EQ(lines[1].currencyId, std::nullopt);
    EXPECT_EQ(
        scalarInt(QStringLiteral(
                      "SELECT COUNT(*) FROM \"sync_records\" WHERE \"record_id\" = ? AND \"entity_table\" = 'journal_entries'"),
                  {id}),
        1);
}

// Journal lines are stored in cents, and the entry stays balanced: what rounding broke goes to
// the largest line of the side that is short, at most half a cent for each line of the entry.
// The queued payload carries the lines as stored.
TEST_F(JournalWriterTest, LinesAreStoredInCentsAndTheEntryKeptBalanced)
{
    const QString receivable = coaOf(customer);
    const QString payable = coaOf(vendor);
    const QString till = coaOf(bank);
    using Amounts = std::vector<std::pair<double, double>>;
    struct Case {
        const char* name;
        Amounts given;
        Amounts stored; // empty: refused
    };
    // Amounts are rounded to cents, then the largest line of the short side takes the gap. The
    // thirds: three times 33.33 is 99.99 against 100; after rounding the three are equal, so the
    // first gets 33.34 although the third was given as 33.334. Four times 2.51 is 10.04 against
    // 10.02, so the credit rises by 0.02, inside the 0.025 that five lines allow. The lone 0.005
    // is within the tolerance but rounds to 0.01, with no credit line to take the cent. 10.01
    // against 10.0 is a whole cent apart as given.
    const Case cases[] = {
        {"a sale kept to the mill", {{304232.112, 0}, {0, 304232.112}}, {{304232.11, 0}, {0, 304232.11}}},
        {"three thirds of a hundred",
         {{33.333, 0}, {33.333, 0}, {33.334, 0}, {0, 100}},
         {{33.34, 0}, {33.33, 0}, {33.33, 0}, {0, 100}}},
        {"half cents up on both sides", {{10.005, 0}, {0, 10.005}}, {{10.01, 0}, {0, 10.01}}},
        {"half a cent apart: the short side takes the cent", {{10.005, 0}, {0, 10.0}}, {{10.01, 0}, {0, 10.01}}},
        {"the largest credit takes it", {{70500.0, 0}, {0, 70000.004}, {0, 499.994}}, {{70500.0, 0}, {0, 70000.01}, {0, 499.99}}},
        {"four lines rounding up against one",
         {{2.505, 0}, {2.505, 0}, {2.505, 0}, {2.505, 0}, {0, 10.02}},
         {{2.51, 0}, {2.51, 0}, {2.51, 0}, {2.51, 0}, {0, 10.04}}},
        {"a line of dust stays at nothing", {{100.001, 0}, {0, 100.0}, {0, 0.001}}, {{100.0, 0}, {0, 100.0}, {0, 0}}},
        {"a lone half cent cannot balance", {{0.005, 0}}, {}},
        {"a cent apart is refused as before", {{10.01, 0}, {0, 10.0}}, {}},
    };
    // The longest case has five lines, and the last two accounts repeat the first two, so an entry
    // may name an account twice.
    const QString accounts[] = {receivable, payable, till, receivable, payable};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JournalLineWrite> lines;
        for (size_t i = 0; i < c.given.size(); ++i)
            lines.push_back({accounts[i % 5], c.given[i].first, c.given[i].second, QStringLiteral("line %1").arg(i)});
        const auto before = fingerprint();
        const auto write = [&] { return db().transaction([&] { return writeJournal(db(), entry(lines)); }); };
        if (c.stored.empty()) {
            // refusalTexts runs the write to collect the refusal's texts, three of them; the next
            // line runs it again for the exception type. All attempts must leave the fingerprint
            // as it was.
            EXPECT_EQ(refusalTexts([&] { write(); }).size(), 3);
            EXPECT_THROW(write(), UnbalancedJournalEntryException);
            EXPECT_EQ(fingerprint(), before) << "nothing written, nothing queued";
            continue;
        }
        const QString id = write();
        Amounts stored;
        for (const JournalLine& line : db().journalLines().select(
                 Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")}))
            stored.push_back({line.debit, line.credit});
        // This compares doubles exactly, so a stored amount must be the very value of the literal,
        // with no residue from adding the missing cent.
        EXPECT_EQ(stored, c.stored);
        const auto record = db().syncRecords().selectOne(
            Query{.where = QStringLiteral("\"record_id\" = ? AND \"entity_table\" = 'journal_entries'"), .args = {id}});
        ASSERT_TRUE(record.has_value());
        // Had the payload been built from the lines as given, it would say 33.333 where the table
        // holds 33.34.
        Amounts queued;
        for (const QJsonValue& line :
             QJsonDocument::fromJson(record->payload.toUtf8()).object().value(QStringLiteral("lines")).toArray())
            queued.push_back({line[QStringLiteral("debit")].toDouble(), line[QStringLiteral("credit")].toDouble()});
        EXPECT_EQ(queued, c.stored) << "the payload carries what was stored";
    }
    // Looks over the stored lines of all the cases at once. The margin of 1e-6 is needed because
    // most cent amounts are not exact in binary, so an amount times 100 can land a hair beside the
    // whole number.
    EXPECT_EQ(scalarInt(QStringLiteral(
                  "SELECT COUNT(*) FROM \"journal_lines\" WHERE ABS(\"debit\" * 100 - ROUND(\"debit\" * 100)) > 1e-6 "
                  "OR ABS(\"credit\" * 100 - ROUND(\"credit\" * 100)) > 1e-6")),
              0)
        << "every stored line is whole cents";

    // The refusal speaks the user's language.
    const QStringList refused = refusalTexts([&] {
        // The text gives both sides as rounded, 0.01 against 0.00, although the debit handed in
        // was 0.005.
        db().transaction([&] { return writeJournal(db(), entry({{receivable, 0.005, 0.0}})); });
    });
    EXPECT_EQ(refused,
              catalogueTexts(
                  QStringLiteral("journalEntryUnbalanced"),
                  {{QStringLiteral("debits"), QStringLiteral("0.01")}, {QStringLiteral("credits"), QStringLiteral("0.00")}}));

    // A compound entry of dust alone is no entry at all.
    const auto before = fingerprint();
    // 0.004 on each side rounds to 0.00, so both lines are dropped and no id comes back.
    // writeJournal called directly keeps such a line as 0 and 0, as the dust case above shows; the
    // dropping belongs to the compound path.
    EXPECT_EQ(postCompoundJournalEntry(db(),
                                       {QStringLiteral("dust"),
                                        at(2026, 2, 1),
                                        {{QStringLiteral("1200"), 0.0, 0.004, QStringLiteral("Receivable"),
                                          QStringLiteral("debit"), QStringLiteral("asset")},
                                         {QStringLiteral("4000"), 0.004, 0.0, QStringLiteral("Sales"), QStringLiteral("credit"),
                                          QStringLiteral("income")}},
                                        std::nullopt,
                                        std::nullopt,
                                        tenant}),
              std::nullopt);
    EXPECT_EQ(fingerprint(), before);
}

// A long entry goes in a run of lines a statement: every line lands once, in its order, with what
// it carried (its description, or a currency with its rate and amount in it, or none of them);
// the counts straddle the runs' sizes.
TEST_F(JournalWriterTest, ALongEntryKeepsEveryLineInItsOrderWithWhatItCarried)
{
    const QString accounts[] = {coaOf(customer), coaOf(vendor), coaOf(bank)};
    // These count the debit lines. The credit added after the loop makes each entry one longer, so
    // 63 gives an entry of 64 lines and 64 gives one of 65.
    for (const int count : {1, 2, 63, 64, 65, 130}) {
        SCOPED_TRACE(count);
        std::vector<JournalLineWrite> lines;
        double total = 0.0;
        for (int i = 0; i < count; ++i) {
            // Each debit is different, so lines that changed places would show. Multiples of 70
            // agree with the currency lines: for i = 1 the debit is 140, which is 2 USD at 70.
            JournalLineWrite line{.coaAccountId = accounts[i % 3], .debit = 70.0 * (i + 1)};
            // Neighbouring lines carry different optional fields, so a value that slipped to the
            // next line of the same statement would be seen.
            if (i % 3 == 1) {
                line.currencyId = usd;
                line.rate = 70.0;
                line.originalAmount = double(i + 1);
            } else if (i % 3 == 2) {
                line.description = QStringLiteral("line %1").arg(i);
            }
            total += line.debit;
            lines.push_back(line);
        }
        // The debits are whole numbers, which a double adds up exactly, so one credit balances
        // even the 130 lines.
        lines.push_back({.coaAccountId = cash, .credit = total, .description = QStringLiteral("paid")});
        const QString id = db().transaction([&] { return writeJournal(db(), entry(lines)); });
        const std::vector<JournalLine> stored = db().journalLines().select(
            Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("rowid")});
        ASSERT_EQ(stored.size(), lines.size());
        QSet<QString> ids;
        for (size_t i = 0; i < lines.size(); ++i) {
            const JournalLineWrite& given = lines[i];
            // Comparing the whole row also checks that fields not given stay empty. The id is
            // generated, so it is copied from the stored row and proves nothing here; the set
            // checks the ids instead.
            EXPECT_EQ(stored[i], (JournalLine{.id = stored[i].id,
                                              .journalEntryId = id,
                                              .coaAccountId = given.coaAccountId,
                                              .debit = given.debit,
                                              .credit = given.credit,
                                              .description = given.description,
                                              .currencyId = given.currencyId,
                                              .exchangeRateAtEntry = given.rate,
                                              .originalAmount = given.originalAmount}))
                << "line " << i;
            ids.insert(stored[i].id);
        }
        EXPECT_EQ(ids.size(), qsizetype(lines.size())) << "each line its own id";
    }
}

// An entry written again under its id writes back only the columns that changed, so an unchanged
// re-post leaves the kept ledger rows to its new lines alone; a moved date or another kind still
// moves or drops them.
TEST_F(JournalWriterTest, AnEntryWrittenAgainUnderItsIdKeepsTheLedgerRowsInStepWithWhatChanged)
{
    const QString till = coaOf(bank);
    const QString receivable = coaOf(customer);
    struct Case {
        const char* name;
        QDateTime date;
        std::optional<QString> kind;
        double amount;
        qint64 rows;         // the general ledger's rows of the entry
        qint64 rowsOnTheDay; // of them, dated the entry's day
    };
    // The cases run in order on one entry, each starting from what the last one left. An entry
    // with no kind and a sales_invoice appear in the ledger, a payroll_accrual does not: its lines
    // are stored, yet the ledger shows none until the kind changes again. Amount, date and kind
    // change one at a time, so a failure points to the column that was not carried over.
    const Case cases[] = {
        {"first written", at(2026, 3, 10), std::nullopt, 100.0, 2, 2},
        {"the same again", at(2026, 3, 10), std::nullopt, 100.0, 2, 2},
        {"new amounts only", at(2026, 3, 10), std::nullopt, 250.5, 2, 2},
        {"a later date", at(2026, 3, 12), std::nullopt, 250.5, 2, 2},
        {"a kind the ledger does not list", at(2026, 3, 12), QStringLiteral("payroll_accrual"), 250.5, 0, 0},
        {"listed again", at(2026, 3, 12), QStringLiteral("sales_invoice"), 250.5, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalEntryWrite write{.tenantId = tenant,
                                .entryId = QStringLiteral("je-again"),
                                .referenceType = c.kind,
                                .description = QStringLiteral("by hand"),
                                .entryDate = c.date};
        write.lines = {{till, c.amount, 0.0, QStringLiteral("in")}, {receivable, 0.0, c.amount, QStringLiteral("out")}};
        db().transaction([&] {
            // The old lines are removed in the same transaction as the rewrite, so both take
            // effect together and the counts below are for the two new lines.
            db().journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = 'je-again'"), {});
            writeJournal(db(), write);
        });
        const auto stored = db().journalEntries().findByKey(QStringLiteral("je-again"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->entryDate, c.date);
        EXPECT_EQ(stored->referenceType, c.kind);
        EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM general_ledger_lines WHERE entry_id = 'je-again'")), c.rows);
        // Each line has only a debit or only a credit, so debit + credit is the amount on both.
        // The ledger's date is compared as seconds since the epoch. 100 and 250.5 are exact in
        // binary, so plain equality works.
        EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM general_ledger_lines WHERE entry_id = 'je-again' AND "
                                           "entry_date = %1 AND debit + credit = %2")
                                .arg(c.date.toSecsSinceEpoch())
                                .arg(c.amount)),
                  c.rowsOnTheDay);
        // Writing under a known id must reuse the entry's row and not add a second.
        EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM journal_entries WHERE id = 'je-again'")), 1);
    }
}

} // namespace
