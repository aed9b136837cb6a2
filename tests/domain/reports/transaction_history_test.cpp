/*
 * Checks loadTransactionHistory against a real test database: what each row shows when parts of
 * its entry are missing, which entries a date window takes, and how many reads a large ledger
 * costs. The first fixture seeds one tenant's master data, and its helpers write journal entries
 * and lines and build the expected TxRow. The fallback test runs a table of cases through that
 * path, clearing entries and lines before each one. The mapping from reference type to module is
 * checked directly, without a database. The last test uses a statement-counting connection to see
 * which line reads the loader sends.
 */
#include "domain/reports/transaction_history.h"

#include "domain/accounting/ledger_fixture.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

// GoogleTest finds this overload by argument-dependent lookup when a comparison fails, so it has
// to stay in the namespace of TxRow and outside the anonymous one below. The id, the date and
// partyIsDescription are not printed, and accountSides appears only as a count. Two rows that
// print alike but compare unequal therefore differ in one of those.
void PrintTo(const TxRow& row, std::ostream* out)
{
    *out << "{" << row.number.toStdString() << " " << row.referenceType.toStdString() << " module=" << row.module.toStdString()
         << " party=" << row.party.toStdString() << " d=" << row.debitCents << " c=" << row.creditCents
         << " cur=" << row.currencyCode.toStdString() << " user=" << row.user.toStdString() << " status=" << row.status.toStdString()
         << " method=" << row.method.toStdString() << " customer=" << row.customerId.value_or(QStringLiteral("-")).toStdString()
         << " vendor=" << row.vendorId.value_or(QStringLiteral("-")).toStdString() << " sides=" << row.accountSides.size() << "}";
}

namespace {

// Has to equal the 't1' written out in the SQL literals of SetUp and of the cases, or the seeded
// names and accounts would not belong to the tenant being loaded.
const QString kTxTenant = QStringLiteral("t1");

// A moment in March 2024, in local time. Entries are stored as whole seconds since the epoch, so a
// moment without milliseconds comes back equal and can be compared directly with the loaded row's
// date.
QDateTime txMoment(int day, int hour = 10, int minute = 0, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

// The helpers are public because the case lambdas call them through a TransactionHistoryTest
// reference from inside a derived test class, where protected members could not be reached that
// way.
class TransactionHistoryTest : public BusinessFileTest {
public:
    void SetUp() override
    {
        // The base fixture comes first, since the inserts below write through db().
        BusinessFileTest::SetUp();
        sql("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base, exchange_rate) VALUES "
            "('afn', 't1', 'AFN', '؋', 'Afghani', 1, 1), ('usd', 't1', 'USD', '$', 'Dollar', 0, 70)");
        // The codes are chosen for their roots: 1000 and 1000-3 for cash, 1100-2 for bank, 1200
        // and 4000 for neither, and A-10 for a code that is no whole number. The account of t2
        // repeats code 1000, so a chart read that ignored the tenant would show up as an extra
        // label.
        sql("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) VALUES "
            "('cash', 't1', '1000', 'Cash', 'asset'), ('cash3', 't1', '1000-3', 'Till', 'asset'), "
            "('bank2', 't1', '1100-2', 'Bank', 'asset'), ('ar', 't1', '1200', 'Receivables', 'asset'), "
            "('sales', 't1', '4000', 'Sales', 'income'), ('odd', 't1', 'A-10', 'Odd', 'asset'), "
            "('their', 't2', '1000', 'Theirs', 'asset')");
        sql("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('karim', 't1', 'customer', 'Karim'), "
            "('zia', 't1', 'vendor', 'Zia Traders'), ('bankacc', 't1', 'bank', 'Azizi Bank')");
        sql("INSERT INTO users (id, tenant_id, name) VALUES ('u1', 't1', 'Owner'), ('u2', 't1', 'Cashier')");
        sql("INSERT INTO expense_types (id, tenant_id, name_en) VALUES ('fuel', 't1', 'Fuel')");
    }

    // Decodes the statement as UTF-8 because the currency insert carries a non-ASCII symbol.
    void sql(const char* statement, const SqlArgs& args = {}) { db().customStatement(QString::fromUtf8(statement), args); }

    void entry(const QString& id, const QDateTime& at, std::optional<QString> type, std::optional<QString> reference,
               std::optional<QString> description = std::nullopt, std::optional<QString> createdBy = std::nullopt, bool verified = false,
               const QString& tenant = kTxTenant)
    {
        // An absent optional binds a default SqlValue instead of an empty text, so a case can
        // leave a column without a value.
        const auto value = [](const std::optional<QString>& text) { return text ? SqlValue(*text) : SqlValue(); };
        sql("INSERT INTO journal_entries (id, tenant_id, reference_type, reference_id, description, entry_date, created_by, is_verified) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, tenant, value(type), value(reference), value(description), at.toSecsSinceEpoch(), value(createdBy), verified ? 1 : 0});
    }

    void line(const QString& entryId, const QString& account, double debit, double credit, std::optional<QString> currency = std::nullopt)
    {
        // The counter keeps line ids distinct (l1, l2 and so on) for the whole test; it is not
        // reset when the cases clear the table.
        sql("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit, currency_id) VALUES (?, ?, ?, ?, ?, ?)",
            {QStringLiteral("l%1").arg(++m_lines), entryId, account, debit, credit, currency ? SqlValue(*currency) : SqlValue()});
    }

    // The expected row of a plain entry: posted, in the base currency, with no party, user, method
    // or amounts. Each case then sets only what its own data changes, so a new default here alters
    // what many cases expect.
    static TxRow row(const QString& id, const QDateTime& at, const QString& number, const QString& type, const QString& module)
    {
        TxRow made;
        made.id = id;
        made.date = at;
        made.number = number;
        made.referenceType = type;
        made.module = module;
        made.status = QStringLiteral("posted");
        made.currencyCode = QStringLiteral("AFN");
        return made;
    }

    TxRow only(const std::optional<QDateTime>& from = std::nullopt, const std::optional<QDateTime>& to = std::nullopt)
    {
        const TxData data = loadTransactionHistory(db(), kTxTenant, from, to);
        // A non-fatal check, because the fatal ASSERT form cannot be used in a function that
        // returns a value. The return below therefore has to cope with an empty result, and hands
        // back a default row that the caller's comparison can report.
        EXPECT_EQ(data.rows.size(), 1u);
        return data.rows.empty() ? TxRow{} : data.rows.front();
    }

private:
    int m_lines = 0;
};

TEST_F(TransactionHistoryTest, EveryFallBackOfAnEntryGivesTheWholeRow)
{
    struct Case {
        const char* name;
        std::function<void(TransactionHistoryTest&)> write;
        std::function<TxRow()> expected;
    };
    const QDateTime at = txMoment(5);
    const std::vector<Case> cases{
        {"an entry without lines: nothing summed, the base currency, no method; a long id by its random tail",
         [at](TransactionHistoryTest& t) { t.entry(QStringLiteral("0195c3d0-7a41-7b2e-9f10-3c4d3f2a9c1e"), at, std::nullopt, std::nullopt); },
         [at] {
             // The number is the last eight characters of the id in upper case: 3c4d3f2a9c1e ends
             // in 3f2a9c1e, which gives 3F2A9C1E.
             return row(QStringLiteral("0195c3d0-7a41-7b2e-9f10-3c4d3f2a9c1e"), at, QStringLiteral("3F2A9C1E"), QString(),
                        QStringLiteral("journal"));
         }},
        {"a short id shown whole in upper case",
         [at](TransactionHistoryTest& t) { t.entry(QStringLiteral("ab-12"), at, QStringLiteral("exchange_journal"), std::nullopt); },
         [at] { return row(QStringLiteral("ab-12"), at, QStringLiteral("AB-12"), QStringLiteral("exchange_journal"), QStringLiteral("journal")); }},
        {"a customer payment takes its party from the account it names",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("pay1"), at, QStringLiteral("customer_payment"), QStringLiteral("karim"), QStringLiteral("paid"));
             t.line(QStringLiteral("pay1"), QStringLiteral("cash"), 150.25, 0);
             t.line(QStringLiteral("pay1"), QStringLiteral("ar"), 0, 150.25);
         },
         [at] {
             TxRow r = row(QStringLiteral("pay1"), at, QStringLiteral("PAY1"), QStringLiteral("customer_payment"), QStringLiteral("sales"));
             r.party = QStringLiteral("Karim");
             r.customerId = QStringLiteral("karim");
             r.debitCents = 15025;
             r.creditCents = 15025;
             // The payment has no document to state a method, so it follows from the line on
             // account 1000.
             r.method = QStringLiteral("cash");
             // Each pair holds the credit first and the debit second, in cents: cash was debited
             // 150.25, hence {0, 15025}, and receivables were credited, hence {15025, 0}.
             r.accountSides = {{QStringLiteral("cash"), {0, 15025}}, {QStringLiteral("ar"), {15025, 0}}};
             return r;
         }},
        {"a customer payment naming no account shows its description",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("pay2"), at, QStringLiteral("customer_payment"), QStringLiteral("gone"), QStringLiteral("old payment"));
         },
         [at] {
             TxRow r = row(QStringLiteral("pay2"), at, QStringLiteral("PAY2"), QStringLiteral("customer_payment"), QStringLiteral("sales"));
             r.party = QStringLiteral("old payment");
             // Marks the party text as a description and not an account's name; customerId stays
             // empty because "gone" matches no account.
             r.partyIsDescription = true;
             return r;
         }},
        {"an expense without a reference number: the entry's number, the type's name, its own method",
         [at](TransactionHistoryTest& t) {
             // The expense says bank and usd while its only line is on cash and in afn, so the
             // expected row proves that the document is asked before the lines for both values.
             t.sql("INSERT INTO expenses (id, tenant_id, expense_type_id, amount, payment_method, currency_id) "
                   "VALUES ('exp1', 't1', 'fuel', 30, 'bank', 'usd')");
             t.entry(QStringLiteral("jexp1"), at, QStringLiteral("expense"), QStringLiteral("exp1"));
             t.line(QStringLiteral("jexp1"), QStringLiteral("cash"), 0, 2100, QStringLiteral("afn"));
         },
         [at] {
             TxRow r = row(QStringLiteral("jexp1"), at, QStringLiteral("JEXP1"), QStringLiteral("expense"), QStringLiteral("expenses"));
             r.party = QStringLiteral("Fuel");
             r.method = QStringLiteral("bank");
             r.currencyCode = QStringLiteral("USD");
             // The amount comes from the line and not from the expense's 30: 2100 becomes 210000
             // cents. No exchange rate is applied, although the row is labelled USD.
             r.creditCents = 210000;
             r.accountSides = {{QStringLiteral("cash"), {210000, 0}}};
             return r;
         }},
        {"lines on 1000 and 1100-2: the bank wins; the line currency when no document has one",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("tr1"), at, QStringLiteral("bank_deposit"), std::nullopt, std::nullopt, std::nullopt, true);
             t.line(QStringLiteral("tr1"), QStringLiteral("bank2"), 10, 0);
             // Only this line names a currency. The bank line before it has none, so the row's USD
             // shows that a line without a currency does not settle the matter.
             t.line(QStringLiteral("tr1"), QStringLiteral("cash"), 0, 10, QStringLiteral("usd"));
         },
         [at] {
             TxRow r = row(QStringLiteral("tr1"), at, QStringLiteral("TR1"), QStringLiteral("bank_deposit"), QStringLiteral("banking"));
             r.status = QStringLiteral("verified");
             r.method = QStringLiteral("bank");
             r.currencyCode = QStringLiteral("USD");
             r.debitCents = 1000;
             r.creditCents = 1000;
             r.accountSides = {{QStringLiteral("bank2"), {0, 1000}}, {QStringLiteral("cash"), {1000, 0}}};
             return r;
         }},
        {"a line on 1000-3 only is cash",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("till"), at, std::nullopt, std::nullopt);
             t.line(QStringLiteral("till"), QStringLiteral("cash3"), 0.1, 0);
             t.line(QStringLiteral("till"), QStringLiteral("cash3"), 0.2, 0);
         },
         [at] {
             TxRow r = row(QStringLiteral("till"), at, QStringLiteral("TILL"), QString(), QStringLiteral("journal"));
             r.method = QStringLiteral("cash");
             r.debitCents = 30;
             // Two lines on one account fold into a single side: 0.1 and 0.2 give 30 cents,
             // compared exactly as integers.
             r.accountSides = {{QStringLiteral("cash3"), {0, 30}}};
             return r;
         }},
        {"a code without a whole number counts root 0: no method",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("odd1"), at, std::nullopt, std::nullopt);
             t.line(QStringLiteral("odd1"), QStringLiteral("odd"), 5, 0);
         },
         [at] {
             TxRow r = row(QStringLiteral("odd1"), at, QStringLiteral("ODD1"), QString(), QStringLiteral("journal"));
             // An unreadable code only costs the row its method; the amount is still summed and
             // the account still gets its side.
             r.debitCents = 500;
             r.accountSides = {{QStringLiteral("odd"), {0, 500}}};
             return r;
         }},
        {"the invoice's seller before the entry's creator, its number, status, method and customer",
         [at](TransactionHistoryTest& t) {
             // The seller u2 differs from the entry's creator u1, and the entry also has a
             // description, so the expected Cashier and Karim show which source comes first.
             t.sql("INSERT INTO sales_invoices (id, tenant_id, invoice_number, customer_id, payment_method, payment_status, "
                   "sold_by_user_id) VALUES ('inv1', 't1', 'INV-00012', 'karim', 'credit', 'partial', 'u2')");
             t.entry(QStringLiteral("jinv1"), at, QStringLiteral("sales_invoice"), QStringLiteral("inv1"), QStringLiteral("sale"),
                     QStringLiteral("u1"));
             t.line(QStringLiteral("jinv1"), QStringLiteral("ar"), 100, 0);
             t.line(QStringLiteral("jinv1"), QStringLiteral("sales"), 0, 100);
         },
         [at] {
             TxRow r = row(QStringLiteral("jinv1"), at, QStringLiteral("INV-00012"), QStringLiteral("sales_invoice"), QStringLiteral("sales"));
             r.party = QStringLiteral("Karim");
             r.customerId = QStringLiteral("karim");
             r.user = QStringLiteral("Cashier");
             r.status = QStringLiteral("partial");
             r.method = QStringLiteral("credit");
             r.debitCents = 10000;
             r.creditCents = 10000;
             r.accountSides = {{QStringLiteral("ar"), {0, 10000}}, {QStringLiteral("sales"), {10000, 0}}};
             return r;
         }},
        {"a vendor payment; the creator named by the audit log when no user is known",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("vp1"), at, QStringLiteral("vendor_payment"), QStringLiteral("zia"), std::nullopt, QStringLiteral("nobody"));
             // The latest record of the same tenant wins: a2 at time 2 beats a1 at time 1, while
             // a3 at time 3 is newer still but belongs to t2.
             t.sql("INSERT INTO audit_logs (id, tenant_id, occurred_at, module, action, entity_table, record_id, user_name) VALUES "
                   "('a1', 't1', 1, 'journal', 'create', 'journal_entries', 'vp1', 'Old Clerk'), "
                   "('a2', 't1', 2, 'journal', 'create', 'journal_entries', 'vp1', 'New Clerk'), "
                   "('a3', 't2', 3, 'journal', 'create', 'journal_entries', 'vp1', 'Their Clerk')");
         },
         [at] {
             TxRow r = row(QStringLiteral("vp1"), at, QStringLiteral("VP1"), QStringLiteral("vendor_payment"), QStringLiteral("purchases"));
             r.party = QStringLiteral("Zia Traders");
             r.vendorId = QStringLiteral("zia");
             r.user = QStringLiteral("New Clerk");
             return r;
         }},
        {"a creator that names no user and no audit entry is shown as stored",
         [at](TransactionHistoryTest& t) {
             t.entry(QStringLiteral("m1"), at, QStringLiteral("customer_credit_note"), std::nullopt, std::nullopt, QStringLiteral("sync-device"));
         },
         [at] {
             TxRow r = row(QStringLiteral("m1"), at, QStringLiteral("M1"), QStringLiteral("customer_credit_note"), QStringLiteral("sales"));
             r.user = QStringLiteral("sync-device");
             return r;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // only() expects exactly one row, so the previous case's entry has to go. Expenses,
        // invoices and audit logs stay, so a new case needs ids of its own in those tables.
        db().customStatement(QStringLiteral("DELETE FROM journal_entries"));
        db().customStatement(QStringLiteral("DELETE FROM journal_lines"));
        c.write(*this);
        EXPECT_EQ(only(), c.expected());
    }
}

TEST_F(TransactionHistoryTest, TheWindowTakesTheWholeToDayAndTheTenantsEntriesOnly)
{
    entry(QStringLiteral("before"), txMoment(1, 23, 59, 59), std::nullopt, std::nullopt);
    entry(QStringLiteral("first"), txMoment(2, 0, 0, 0), std::nullopt, std::nullopt);
    entry(QStringLiteral("last"), txMoment(31, 23, 59, 59), std::nullopt, std::nullopt);
    entry(QStringLiteral("after"), QDateTime(QDate(2024, 4, 1), QTime(0, 0)), std::nullopt, std::nullopt);
    entry(QStringLiteral("theirs"), txMoment(10), std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, QStringLiteral("t2"));
    // The upper bound is given as midnight at the start of March 31, yet the entry at 23:59:59
    // that day is expected and the one at midnight on April 1 is not. Only the day of the upper
    // bound counts.
    const TxData data = loadTransactionHistory(db(), kTxTenant, txMoment(2, 0), txMoment(31, 0));
    QStringList ids;
    for (const TxRow& r : data.rows)
        ids << r.id;
    EXPECT_EQ(ids, (QStringList{"last", "first"})) << "newest first, both ends included";
    EXPECT_FALSE(data.capped());
    QStringList labels;
    for (const auto& option : data.accountOptions)
        labels << option.first;
    // None of these entries has a line, so the options come from the chart itself and not from
    // accounts used in the window.
    EXPECT_EQ(labels, (QStringList{"1000 Cash", "1000-3 Till", "1100-2 Bank", "1200 Receivables", "4000 Sales", "A-10 Odd"}))
        << "the tenant's chart, by code as text";
}

TEST_F(TransactionHistoryTest, ModulesOfReferenceTypes)
{
    // The last two cases guard the fallback: an empty type and the bare word "customer" both land
    // in journal, although customer_refund belongs to sales.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"customer_credit_note", "sales"}, {"customer_refund", "sales"},   {"sale_cancel", "sales"},
        {"vendor_refund_payment", "purchases"}, {"transit_void", "purchases"}, {"expense", "expenses"},
        {"transfer", "banking"},          {"product_stock", "inventory"}, {"production", "production"},
        {"exchange_journal", "journal"},  {"", "journal"},                {"customer", "journal"}};
    for (const auto& [type, module] : cases)
        EXPECT_EQ(transactionModuleFor(QString::fromLatin1(type)), QString::fromLatin1(module)) << type;
}

class TransactionHistoryReadsTest : public LedgerTest {};

TEST_F(TransactionHistoryReadsTest, MoreThanTheLimitKeepsTheNewestAndReadsTheirLinesOnly)
{
    // Entry i lies i minutes after this moment, and its id is i padded to five digits, so the ids
    // sort in the same order as the dates.
    const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(8, 0)).toSecsSinceEpoch();
    // 5,010 entries a minute apart, each with a debit line; the oldest ten fall beyond the limit.
    db().customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 5009) "
                                        "INSERT INTO journal_entries (id, tenant_id, entry_date) SELECT printf('e%05d', i), ?, ? + 60 * i FROM n"),
                         {tenant, start});
    db().customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                        "SELECT 'l' || id, id, 'x', 1, 0 FROM journal_entries"));
    // Drops whatever was recorded before, so that the counts below cover this one load.
    counter().statements.clear();
    const TxData data = loadTransactionHistory(counted(), tenant, std::nullopt, std::nullopt);
    // Fatal, because front() and back() below need rows. From e00010 to e05009 there are 5,000
    // entries, the newest of the 5,010.
    ASSERT_EQ(data.rows.size(), std::size_t(kTransactionHistoryLimit));
    EXPECT_TRUE(data.capped());
    EXPECT_EQ(data.rows.front().id, QStringLiteral("e05009"));
    EXPECT_EQ(data.rows.back().id, QStringLiteral("e00010"));
    EXPECT_EQ(data.rows.back().debitCents, 100);
    // The kept entries' lines in lists of at most 400 ids: 13 reads, none of the whole window.
    // No entry has a document, so the lines' currency is read too, in as many reads.
    int amountReads = 0;
    int currencyReads = 0;
    for (const QString& statement : counter().statements) {
        if (!statement.contains(QStringLiteral("FROM journal_lines")))
            continue;
        // The two kinds of read are told apart by the word "debit" alone, so a currency query that
        // mentioned that column would be counted as an amount read.
        ++(statement.contains(QStringLiteral("debit")) ? amountReads : currencyReads);
        EXPECT_TRUE(statement.contains(QStringLiteral("journal_entry_id IN (")));
        // Counts every placeholder in the statement, so a further bound value would have to fit
        // within the 400 as well.
        EXPECT_LE(statement.count(u'?'), 400);
    }
    // 5,000 ids in lists of 400 make twelve full reads and a last one of 200. Changing the limit
    // or the list size changes both counts.
    EXPECT_EQ(amountReads, 13);
    EXPECT_EQ(currencyReads, 13);
}

} // namespace
