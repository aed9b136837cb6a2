/*
 * Posts and reverses opening balances for a customer and a vendor and checks what each call leaves
 * behind: ledger rows, journal entries, chart accounts, stored balance rows and records queued for
 * sync. The tests go through post() or call the reversal directly, then compare whole tables with
 * expected rows, so an extra row fails as surely as a missing one. A posting books the party's
 * account against equity account 3900. A reversal starts from the stored balance rows, posts the
 * opposite of them and then removes them. Amounts in USD are turned into AFN at 70, and a returned
 * figure is in AFN, signed by the party's normal side.
 */
#include "accounting_fixture.h"
#include "base/domain_exceptions.h"
#include "domain/accounting/opening_balances.h"

#include <cmath>

class OpeningBalanceTest : public AccountingTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, as the parties are added to what it prepares.
        AccountingTest::SetUp();
        customer = addParty(QStringLiteral("customer"), QStringLiteral("Zia"));
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Acme"));
    }

    // Fills in the database and tenant and defaults the date to 1 March 2026. That date lies in
    // the year which closeYear2026() closes, so the closed-year tests need not pass one.
    double post(const QString& party, const QString& type, const std::optional<QString>& currency, double amount, bool isDebit,
                const QDateTime& date = at(2026, 3, 1))
    {
        return postAccountOpeningBalance(db(), tenant, party, type, currency, amount, isDebit, date);
    }

    // Writes only the stored row, with no ledger or journal posting beside it. The amount keeps
    // its sign, and entityType decides whether the row is an opening balance or something else,
    // such as a credit limit.
    void storeOpening(const QString& id, const QString& entityType, const QString& party, const QString& currency, double amount)
    {
        auto row = CurrencyBalancesCompanion::insert(id, tenant, entityType, party, currency);
        row.amount = amount;
        db().currencyBalances().insert(row);
    }

    QString customer;
    QString vendor;
};

TEST_F(OpeningBalanceTest, ACustomerBalanceInDollarsPostsAgainstOpeningEquity)
{
    struct Case {
        const char* name;
        bool isDebit;
        double result;
        std::vector<GoldenLine> lines;
    };
    // 100 USD at 70 makes 7000 on both sides of the entry. When the customer is owed, the two
    // accounts swap sides and the result turns negative. The debit line comes first in both cases,
    // so the order of the accounts changes as well.
    const Case cases[] = {
        {"owed by the customer",
         true,
         7000.0,
         {{"1200", 7000.0, 0.0, "Accounts Receivable"}, {"3900", 0.0, 7000.0, "Opening Balance Equity"}}},
        {"owed to the customer",
         false,
         -7000.0,
         {{"3900", 7000.0, 0.0, "Opening Balance Equity"}, {"1200", 0.0, 7000.0, "Accounts Receivable"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case must see only its own rows, so the journal lines, their entries and the
        // ledger rows of the first are removed. A condition of "1" is true for every row.
        db().journalLines().deleteWhere(QStringLiteral("1"), {});
        db().journalEntries().deleteWhere(QStringLiteral("1"), {});
        db().currencyLedgerEntries().deleteWhere(QStringLiteral("1"), {});

        // The result is the value of this one posting and not a balance built up over calls. The
        // second case returns -7000, not 7000 - 7000 = 0.
        EXPECT_DOUBLE_EQ(post(customer, QStringLiteral("customer"), usd, 100.0, c.isDebit), c.result);
        // The ledger row keeps the original 100 USD next to the rate of 70 and the converted 7000.
        // The amount has no sign; the direction alone tells the two cases apart.
        const std::vector<GoldenLedgerRow> ledgerRows
            = {{"customer", customer, usd, 100.0, c.isDebit ? "debit" : "credit", 70.0, 7000.0, "opening_balance"}};
        EXPECT_EQ(ledger(), ledgerRows);
        const std::vector<GoldenEntry> entries = {{"opening_balance", "Opening balance — Accounts Receivable", c.lines}};
        EXPECT_EQ(journal(), entries);
        const auto entry = db().journalEntries().selectOne(Query{});
        // The journal entry points back to the party, not to a ledger row or a stored balance, and
        // carries the date given by the caller.
        EXPECT_EQ(entry->referenceId, customer);
        EXPECT_EQ(entry->entryDate, at(2026, 3, 1));
    }
}

TEST_F(OpeningBalanceTest, TheResultIsSignedByThePartysNormalSide)
{
    struct Case {
        const char* name;
        const char* type;
        double amount;
        bool isDebit;
        double result;
        const char* direction;
    };
    // For a vendor the credit side is positive, so a debit of 300 returns -300. A negative amount
    // does not switch sides: -50 flagged as debit is posted as a debit of 50 and returns 50.
    const Case cases[] = {
        {"a vendor's credit raises what is owed to it", "vendor", 300.0, false, 300.0, "credit"},
        {"a vendor's debit lowers it", "vendor", 300.0, true, -300.0, "debit"},
        {"a negative amount posts its size on the flagged side", "customer", -50.0, true, 50.0, "debit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().currencyLedgerEntries().deleteWhere(QStringLiteral("1"), {});
        const QString party = QString::fromLatin1(c.type) == QLatin1String("vendor") ? vendor : customer;
        // No currency is given here, and the row is expected in AFN, so the amount is returned
        // without conversion.
        EXPECT_DOUBLE_EQ(post(party, QString::fromLatin1(c.type), std::nullopt, c.amount, c.isDebit), c.result);
        const auto rows = ledger();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_DOUBLE_EQ(rows[0].amount, std::abs(c.amount));
        EXPECT_EQ(rows[0].direction, c.direction);
        EXPECT_EQ(rows[0].currencyId, afn);
    }
}

TEST_F(OpeningBalanceTest, ZeroWritesNothingEvenInAClosedYear)
{
    closeYear2026();
    const auto before = rowCounts();
    // The default date is in the closed year, yet nothing is thrown: a zero amount is settled with
    // 0 before the closed period can matter. A zero opening balance can thus be submitted for any
    // date.
    EXPECT_DOUBLE_EQ(post(customer, QStringLiteral("customer"), usd, 0.0, true), 0.0);
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(OpeningBalanceTest, AClosedDateWritesNothing)
{
    closeYear2026();
    // Gives the reversal a real amount to post, so that it reaches the closed date. It is stored
    // before the row counts are taken and therefore belongs to the state that must survive.
    storeOpening(QStringLiteral("ob-1"), QStringLiteral("vendor"), vendor, afn, 300.0);
    const auto before = rowCounts();
    EXPECT_THROW(post(customer, QStringLiteral("customer"), usd, 100.0, true), ClosedPeriodException);
    // A reversal both posts and deletes. If it removed the stored rows and failed only afterwards,
    // the opening balance would be lost without a counter-entry, hence the check that the row is
    // still there.
    EXPECT_THROW(reverseAccountOpeningBalances(db(), tenant, vendor, QStringLiteral("vendor"), at(2026, 5, 1)),
                 ClosedPeriodException);
    EXPECT_EQ(rowCounts(), before);
    EXPECT_EQ(db().currencyBalances().count(), 1) << "the stored opening balance stays";
}

TEST_F(OpeningBalanceTest, TheFirstPostingMakesEquityQuietlyAndTheParentQueued)
{
    post(customer, QStringLiteral("customer"), usd, 100.0, true);

    // Account 3900 does not have to exist beforehand; the first posting creates it as a system
    // equity account with a credit nature.
    const auto equity = chartAccount(QStringLiteral("3900"));
    ASSERT_TRUE(equity);
    EXPECT_EQ(equity->nameEn, "Opening Balance Equity");
    EXPECT_EQ(equity->accountType, "equity");
    EXPECT_EQ(equity->accountNature, "credit");
    EXPECT_TRUE(equity->isSystem);
    const auto parent = chartAccount(QStringLiteral("1200"));
    ASSERT_TRUE(parent);
    const auto charts = queued(QStringLiteral("coa_accounts"));
    // Both accounts are needed by the posting, but only 1200 gets a queue record of its own.
    ASSERT_EQ(charts.size(), 1u) << "3900 travels inside the journal payload only";
    EXPECT_EQ(charts[0].recordId, parent->id);

    const auto entries = queued(QStringLiteral("journal_entries"));
    ASSERT_EQ(entries.size(), 1u);
    // The queued entry holds its lines inside the payload, with the code and nature of the
    // accounts. This is the one place where 3900 travels, so leaving those fields out of the
    // payload would lose it.
    const QJsonArray lines = entries[0].payload.value("lines").toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toObject().value("account_code").toString(), "1200");
    EXPECT_DOUBLE_EQ(lines[0].toObject().value("debit").toDouble(), 7000.0);
    EXPECT_EQ(lines[1].toObject().value("account_code").toString(), "3900");
    EXPECT_EQ(lines[1].toObject().value("account_nature").toString(), "credit");
    EXPECT_EQ(entries[0].payload.value("reference_type").toString(), "opening_balance");
    EXPECT_EQ(queued(QStringLiteral("currency_ledger_entries")).size(), 1u);
    EXPECT_EQ(queued(QStringLiteral("currency_running_balances")).size(), 1u);
}

TEST_F(OpeningBalanceTest, ReversingPostsTheOppositeAndDropsTheStoredRows)
{
    // Four rows for one vendor: a plain amount, a negative one in another currency, a zero, and a
    // credit limit under its own entity type. The reversal has to handle the first three and leave
    // the fourth alone.
    storeOpening(QStringLiteral("ob-afn"), QStringLiteral("vendor"), vendor, afn, 300.0);
    storeOpening(QStringLiteral("ob-usd"), QStringLiteral("vendor"), vendor, usd, -2.0);
    storeOpening(QStringLiteral("ob-zero"), QStringLiteral("vendor"), vendor, afn, 0.0);
    storeOpening(QStringLiteral("limit"), QStringLiteral("vendor_credit"), vendor, afn, 5000.0);

    const double total = reverseAccountOpeningBalances(db(), tenant, vendor, QStringLiteral("vendor"), at(2026, 4, 1));

    // Reversing 300 AFN is a debit, which lowers what the vendor is owed by 300. Reversing -2 USD
    // is a credit of 2 × 70 = 140. Together that gives -160.
    EXPECT_DOUBLE_EQ(total, -300.0 + 140.0);
    const std::vector<GoldenLedgerRow> rows = {
        {"vendor", vendor, afn, 300.0, "debit", 1.0, 300.0, "opening_balance"},
        {"vendor", vendor, usd, 2.0, "credit", 70.0, 140.0, "opening_balance"},
    };
    EXPECT_EQ(ledger(), rows);
    // Each non-zero stored row gets a journal entry of its own, so currencies are not netted into
    // one. The zero row leaves no entry and no ledger row.
    const std::vector<GoldenEntry> entries = {
        {"opening_balance",
         "Opening balance — Accounts Payable",
         {{"2000", 300.0, 0.0, "Accounts Payable"}, {"3900", 0.0, 300.0, "Opening Balance Equity"}}},
        {"opening_balance",
         "Opening balance — Accounts Payable",
         {{"3900", 140.0, 0.0, "Opening Balance Equity"}, {"2000", 0.0, 140.0, "Accounts Payable"}}},
    };
    EXPECT_EQ(journal(), entries);

    std::vector<QString> remaining;
    for (const CurrencyBalance& row : db().currencyBalances().select(Query{}))
        remaining.push_back(row.id);
    EXPECT_EQ(remaining, std::vector<QString>{"limit"}) << "the credit limit is not an opening balance";
    std::vector<std::pair<QString, QString>> deletions;
    for (const QueuedRecord& record : queued(QStringLiteral("currency_balances"))) {
        deletions.emplace_back(record.recordId, record.operation);
        // A deletion is queued with nothing but the id. The zero row is included: it posted
        // nothing, but it was stored and has to disappear elsewhere too.
        EXPECT_EQ(record.payload, QJsonObject({{"id", record.recordId}}));
    }
    const std::vector<std::pair<QString, QString>> expected = {{"ob-afn", "delete"}, {"ob-usd", "delete"}, {"ob-zero", "delete"}};
    EXPECT_EQ(deletions, expected);
}
