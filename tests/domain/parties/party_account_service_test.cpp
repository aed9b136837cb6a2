/*
 * Tests the life of a party account: creating it with opening balances and credit limits, editing
 * it, pinning it and deciding whether its currency rows changed. Creation writes the account, its
 * chart account, the postings and the sync records, or nothing if it is refused. An edit goes in
 * steps: first the fields, then the opening balances if flagged as changed, then the limits if
 * flagged, so a failure in a later step leaves the earlier ones saved. One fixture serves
 * creation; a second one derives from it and starts each test with a stored account and an emptied
 * queue. The final tests cover the row signatures, the reading of typed amounts and the exact text
 * sent to other devices.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/accounting_fixture.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/party_account_service.h"

#include <limits>

namespace party_account_service_test {

namespace {

// The amount stays text, as typed into a form, so the tests can pass blanks, stray spaces and
// words. The side only matters for opening balances, hence the default.
PartyCurrencyRow row(const QString& currency, const char* amount, bool isDebit = true)
{
    return PartyCurrencyRow{currency, isDebit, QString::fromUtf8(amount)};
}


// A stored opening balance or limit, without its id.
struct StoredBalance {
    QString entityType;
    QString currencyId;
    double amount = 0.0;
    // Amounts are compared exactly, without a tolerance.
    bool operator==(const StoredBalance&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// StoredBalance; elsewhere a failed comparison would print raw bytes.
inline void PrintTo(const StoredBalance& b, std::ostream* out)
{
    *out << "(" << b.entityType.toStdString() << " " << b.currencyId.toStdString() << " " << b.amount << ")";
}

class PartyAccountServiceTest : public AccountingTest {
protected:
    // Creation is dated by this fixed moment instead of the clock, so closing 2026 reliably closes
    // the period it falls in.
    const QDateTime now = at(2026, 3, 1);

    PartyAccountService service() { return PartyAccountService(db(), tenant); }

    PartyAccountInput input(const QString& type, const QString& name = QStringLiteral("Zia"))
    {
        PartyAccountInput in;
        in.type = type;
        in.name = name;
        return in;
    }

    CreatedPartyAccount create(const PartyAccountInput& in) { return service().createAccount(in, now); }

    // Returns opening balances and credit limits together, in insertion order. The entity type
    // tells them apart: "customer" is an opening balance, "customer_credit" a limit.
    std::vector<StoredBalance> stored(const QString& accountId)
    {
        std::vector<StoredBalance> result;
        for (const CurrencyBalance& b : db().currencyBalances().select(
                 Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {accountId}, .orderBy = QStringLiteral("rowid")}))
            result.push_back({b.entityType, b.currencyId, b.amount});
        return result;
    }

    std::vector<QueuedRecord> accountRecords() { return queued(QStringLiteral("accounts")); }
};

TEST_F(PartyAccountServiceTest, CreatingPostsOpeningBalancesByTypeAndSide)
{
    // The stored balance is signed, whereas a ledger row has a positive amount and a side. The
    // last field is the account's balance in base currency.
    struct Case {
        const char* name;
        const char* type;
        QList<PartyCurrencyRow> rows;
        std::vector<StoredBalance> balances;
        std::vector<GoldenLedgerRow> ledgerRows; // entity id filled in below
        std::vector<GoldenEntry> entries;
        double balance;
    };
    const QString usd = this->usd;
    // The sign follows the type's normal side: Dr is positive for a customer, Cr for a vendor. A
    // vendor's 500 on Dr is therefore stored as -500, and at rate 70 the account balance becomes
    // -35000, while the ledger row shows 500 on debit. A minus sign in the typed amount is
    // dropped, because the side alone gives the direction. Rows of one currency are not merged: 10
    // on Dr and 5 on Cr post two entries and leave 5.
    const Case cases[] = {
        {"a customer's 1,000 at rate 70 on Dr",
         "customer",
         {row(usd, "1000", true)},
         {{"customer", usd, 1000.0}},
         {{"customer", {}, usd, 1000.0, "debit", 70.0, 70000.0, "opening_balance"}},
         {{"opening_balance",
           "Opening balance — Accounts Receivable",
           {{"1200", 70000.0, 0.0, "Accounts Receivable"}, {"3900", 0.0, 70000.0, "Opening Balance Equity"}}}},
         70000.0},
        {"a vendor's 500 on Cr, its normal side",
         "vendor",
         {row(usd, "500", false)},
         {{"vendor", usd, 500.0}},
         {{"vendor", {}, usd, 500.0, "credit", 70.0, 35000.0, "opening_balance"}},
         {{"opening_balance",
           "Opening balance — Accounts Payable",
           {{"3900", 35000.0, 0.0, "Opening Balance Equity"}, {"2000", 0.0, 35000.0, "Accounts Payable"}}}},
         35000.0},
        {"a vendor's 500 on Dr",
         "vendor",
         {row(usd, "500", true)},
         {{"vendor", usd, -500.0}},
         {{"vendor", {}, usd, 500.0, "debit", 70.0, 35000.0, "opening_balance"}},
         {{"opening_balance",
           "Opening balance — Accounts Payable",
           {{"2000", 35000.0, 0.0, "Accounts Payable"}, {"3900", 0.0, 35000.0, "Opening Balance Equity"}}}},
         -35000.0},
        {"-200 typed on Dr counts as 200 on Dr",
         "customer",
         {row(afn, " -200 ", true)},
         {{"customer", afn, 200.0}},
         {{"customer", {}, afn, 200.0, "debit", 1.0, 200.0, "opening_balance"}},
         {{"opening_balance",
           "Opening balance — Accounts Receivable",
           {{"1200", 200.0, 0.0, "Accounts Receivable"}, {"3900", 0.0, 200.0, "Opening Balance Equity"}}}},
         200.0},
        {"two rows of one currency post twice",
         "customer",
         {row(afn, "10", true), row(afn, "5", false)},
         {{"customer", afn, 10.0}, {"customer", afn, -5.0}},
         {{"customer", {}, afn, 10.0, "debit", 1.0, 10.0, "opening_balance"},
          {"customer", {}, afn, 5.0, "credit", 1.0, 5.0, "opening_balance"}},
         {{"opening_balance",
           "Opening balance — Accounts Receivable",
           {{"1200", 10.0, 0.0, "Accounts Receivable"}, {"3900", 0.0, 10.0, "Opening Balance Equity"}}},
          {"opening_balance",
           "Opening balance — Accounts Receivable",
           {{"3900", 5.0, 0.0, "Opening Balance Equity"}, {"1200", 0.0, 5.0, "Accounts Receivable"}}}},
         5.0},
        {"a shareholder never posts", "shareholder", {row(usd, "900", false)}, {}, {}, {}, 0.0},
        {"rows without currency, of 0, no number, nan or inf are skipped",
         "customer",
         {PartyCurrencyRow{std::nullopt, true, QStringLiteral("40")}, row(afn, "0"), row(afn, "abc"), row(afn, "nan"),
          row(afn, "inf"), row(afn, "")},
         {},
         {},
         {},
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ledger() and journal() are compared as a whole below, so nothing from the case before
        // may remain in these tables.
        db().journalLines().deleteWhere(QStringLiteral("1"), {});
        db().journalEntries().deleteWhere(QStringLiteral("1"), {});
        db().currencyLedgerEntries().deleteWhere(QStringLiteral("1"), {});
        db().syncRecords().deleteWhere(QStringLiteral("1"), {});

        PartyAccountInput in = input(QString::fromLatin1(c.type));
        in.openingBalances = c.rows;
        const CreatedPartyAccount created = create(in);

        EXPECT_EQ(stored(created.accountId), c.balances);
        std::vector<GoldenLedgerRow> expectedLedger = c.ledgerRows;
        // The account's id exists only after creation, so it is filled into the expected rows
        // here.
        for (GoldenLedgerRow& r : expectedLedger)
            r.entityId = created.accountId;
        EXPECT_EQ(ledger(), expectedLedger);
        EXPECT_EQ(journal(), c.entries);
        EXPECT_DOUBLE_EQ(balanceOf(created.accountId), c.balance);

        const auto records = accountRecords();
        // However many rows were posted, one account record is queued, and it already carries the
        // final balance. Two rows of 10 and -5 still send a single create with 5.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].operation, QStringLiteral("create"));
        EXPECT_DOUBLE_EQ(records[0].payload.value(QStringLiteral("balance")).toDouble(), c.balance);
        EXPECT_EQ(records[0].payload.value(QStringLiteral("coa_account_id")).toString(), created.coaAccountId);
    }
}

TEST_F(PartyAccountServiceTest, TheNewAccountRowItsChartAccountAndItsRecordComeTogether)
{
    // Texts are trimmed before they are stored; one that is blank after trimming, like the email
    // here, becomes null instead of an empty string.
    PartyAccountInput in = input(QStringLiteral("customer"), QStringLiteral("  Karim Traders "));
    in.phone = QStringLiteral(" 0700 ");
    in.email = QStringLiteral("   ");
    const CreatedPartyAccount created = create(in);

    const auto account = db().accounts().findByKey(created.accountId);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->name, QStringLiteral("Karim Traders"));
    EXPECT_EQ(account->phone, QStringLiteral("0700"));
    EXPECT_EQ(account->email, std::nullopt);
    EXPECT_EQ(account->coaAccountId, created.coaAccountId);
    const auto chart = db().coaAccounts().findByKey(created.coaAccountId);
    ASSERT_TRUE(chart);
    // The chart account is a numbered child of the receivables account 1200; as the first one in
    // this test it gets 1.
    EXPECT_EQ(chart->accountCode, QStringLiteral("1200-1"));
    EXPECT_EQ(chart->nameEn, QStringLiteral("Karim Traders"));

    // The record's keys in the order other devices read them, empty texts as null.
    const auto records = accountRecords();
    ASSERT_EQ(records.size(), 1u);
    const QStringList keys
        = {"id", "type", "name", "phone", "email", "address", "account_number", "coa_account_id", "balance", "group_id"};
    // Reads the raw payload text, because the parsed form lists its keys sorted and would hide
    // their real order.
    const auto outbox = db().syncRecords().selectOne(Query{.where = QStringLiteral("\"entity_table\" = 'accounts'")});
    QString expectedStart = QStringLiteral("{\"id\":\"") + created.accountId + QStringLiteral("\",\"type\":\"customer\"");
    EXPECT_TRUE(outbox->payload.startsWith(expectedStart)) << outbox->payload.toStdString();
    int last = -1;
    for (const QString& key : keys) {
        // The opening quote and the colon keep "id" from matching inside "group_id". A missing key
        // gives -1, which is never greater than last, so absence fails the same check as a wrong
        // order.
        const int at = outbox->payload.indexOf(QLatin1Char('"') + key + QStringLiteral("\":"));
        EXPECT_GT(at, last) << key.toStdString();
        last = at;
    }
    EXPECT_TRUE(records[0].payload.value(QStringLiteral("email")).isNull());
    EXPECT_TRUE(records[0].payload.value(QStringLiteral("group_id")).isNull());
}

TEST_F(PartyAccountServiceTest, CreditLimitsOfANewAccount)
{
    struct Case {
        const char* name;
        const char* type;
        QList<PartyCurrencyRow> limits;
        std::vector<StoredBalance> balances;
    };
    // The first usable limit of each currency wins: 300 beats 900, and 70 is taken after a 0 and
    // an "x" are passed over. Unlike an opening balance, a limit keeps its minus sign on creation.
    const Case cases[] = {
        {"two limits of one currency keep the first",
         "customer",
         {row(usd, "300"), row(usd, "900"), row(afn, "50")},
         {{"customer_credit", usd, 300.0}, {"customer_credit", afn, 50.0}}},
        {"a limit of 0 or no number is passed over for the next",
         "vendor",
         {row(usd, "0"), row(usd, "x"), row(usd, "70")},
         {{"vendor_credit", usd, 70.0}}},
        {"a negative limit is stored as typed", "customer", {row(usd, "-100")}, {{"customer_credit", usd, -100.0}}},
        {"a bank has limits", "bank", {row(afn, "10")}, {{"bank_credit", afn, 10.0}}},
        {"cash has none", "cash", {row(afn, "10")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PartyAccountInput in = input(QString::fromLatin1(c.type));
        in.creditLimits = c.limits;
        const CreatedPartyAccount created = create(in);
        EXPECT_EQ(stored(created.accountId), c.balances);
        // Creation and editing name limits differently: here the row gets a fresh id, while an
        // edit stores it under creditLimitBalanceId.
        for (const CurrencyBalance& b :
             db().currencyBalances().select(Query{.where = QStringLiteral("\"entity_id\" = ?"), .args = {created.accountId}}))
            EXPECT_FALSE(b.id.startsWith(QStringLiteral("cb_"))) << "a new account's limit takes a new id";
    }
}

TEST_F(PartyAccountServiceTest, ARefusedCreateLeavesNothing)
{
    struct Case {
        const char* name;
        // Runs after the row counts are taken, so whatever it inserts itself has to be allowed for
        // when they are compared.
        std::function<void(PartyAccountInput&)> prepare;
        const char* message;
    };
    // Each case fails for a different reason, and the message is matched so that a refusal for the
    // wrong reason doesn't pass. The foreign currency and the foreign group do exist, only under
    // tenant-b.
    const Case cases[] = {
        {"today lies in a closed year",
         [this](PartyAccountInput& in) {
             closeYear2026();
             in.openingBalances = {row(usd, "10")};
         },
         "closed"},
        {"another tenant's currency",
         [this](PartyAccountInput& in) {
             addCurrency(QStringLiteral("EUR"), 80.0, false, QStringLiteral("tenant-b"));
             in.openingBalances = {row(QStringLiteral("cur-EUR"), "10")};
         },
         "was not found"},
        {"another tenant's group",
         [this](PartyAccountInput& in) {
             db().accountGroups().insert(
                 AccountGroupsCompanion::insert(QStringLiteral("grp-b"), QStringLiteral("tenant-b"), QStringLiteral("customer")));
             in.groupId = QStringLiteral("grp-b");
         },
         "Group not found"},
        {"a blank name", [](PartyAccountInput& in) { in.name = QStringLiteral("   "); }, "Name is required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the year closed by the first case; otherwise the closed period could refuse the
        // cases after it before their own reason is reached.
        db().fiscalYears().deleteWhere(QStringLiteral("1"), {});
        const auto before = rowCounts();
        // Counted separately and compared separately from rowCounts().
        const qint64 balancesBefore = db().currencyBalances().count();
        PartyAccountInput in = input(QStringLiteral("customer"));
        c.prepare(in);
        // The table was emptied above, so this is exactly the number of years that prepare added.
        const qint64 yearsAdded = db().fiscalYears().count();
        try {
            create(in);
            ADD_FAILURE() << "saved";
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QString::fromLatin1(c.message))) << error.what();
        }
        auto after = rowCounts();
        // Slot 7 holds the fiscal years. Taking out those added by prepare leaves only what the
        // refused create itself might have written.
        after[7] -= yearsAdded;
        EXPECT_EQ(after, before);
        EXPECT_EQ(db().currencyBalances().count(), balancesBefore);
    }
}

// Fixture for edits. It keeps the created account and an input named edit, which a test alters and
// then passes to save.
class PartyAccountEditTest : public PartyAccountServiceTest {
protected:
    // A customer with 100 USD on Dr and a limit of -100 USD, as a new account stores them.
    void SetUp() override
    {
        PartyAccountServiceTest::SetUp();
        makeAccount();
    }

    // Also called directly by the reposting test, which deletes the account and needs a new one
    // for each case.
    void makeAccount()
    {
        PartyAccountInput in = input(QStringLiteral("customer"));
        in.phone = QStringLiteral("0700");
        in.openingBalances = {row(usd, "100", true)};
        in.creditLimits = {row(usd, "-100")};
        created = create(in);
        // The edit starts from the creation input, with the amounts retyped as "100.00". The limit
        // is now positive although -100 was stored, so edit and database differ in the limit from
        // the start.
        edit = in;
        edit.creditLimits = {row(usd, "100.00")};
        edit.openingBalances = {row(usd, "100.00", true)};
        // Drops the records of the creation, so tests can count the records of the edit from index
        // 0.
        db().syncRecords().deleteWhere(QStringLiteral("1"), {});
    }

    // The two flags, not a comparison inside the service, tell it whether to rewrite the balances
    // or the limits. The save is dated a month after the creation, which lets a test tell new
    // postings from the original one.
    void save(bool openingChanged, bool limitsChanged)
    {
        service().updateAccount(created.accountId, edit, at(2026, 4, 2), openingChanged, limitsChanged);
    }

    CreatedPartyAccount created;
    PartyAccountInput edit;
};

TEST_F(PartyAccountEditTest, APhoneAloneWritesTheFieldsAndPostsNothing)
{
    const auto journalBefore = journal();
    const auto ledgerBefore = ledger();
    edit.phone = QStringLiteral("0799");
    // With both flags off, the opening row that edit still carries must not be posted again.
    save(false, false);

    EXPECT_EQ(db().accounts().findByKey(created.accountId)->phone, QStringLiteral("0799"));
    EXPECT_EQ(journal(), journalBefore);
    EXPECT_EQ(ledger(), ledgerBefore);
    const auto records = accountRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].operation, QStringLiteral("update"));
    // A field edit sends neither type nor balance nor chart account id, so it can't overwrite a
    // peer's balance.
    EXPECT_EQ(records[0].payload.keys(), (QStringList{"account_number", "address", "email", "group_id", "id", "name", "phone"}));
    EXPECT_EQ(outboxCount(QStringLiteral("coa_accounts")), 0) << "the chart account already bears the name";
}

TEST_F(PartyAccountEditTest, RepostingReversesEveryStoredBalanceAndPostsTheRowsAgain)
{
    struct Case {
        const char* name;
        QList<PartyCurrencyRow> rows;
        // The rate in force at the time of the edit; the account itself is always created at 70.
        double rateThen;
        std::vector<StoredBalance> balances;
        std::vector<GoldenLedgerRow> newLedgerRows;
        double balanceChange;
    };
    // A reposting first writes the opposite of the stored balance, then the rows as new postings.
    // Both use today's rate: at 75 the reversal is 7500 on credit and the new posting 7500 on
    // debit, so the balance stays at 7000 even though the original was posted at 70. Turning Dr
    // into Cr gives two credits of 7000, and the balance goes from 7000 to -7000. The limit is
    // listed first because it keeps its row, while the opening balance is deleted and inserted
    // again.
    const Case cases[] = {
        {"an added empty row re-posts the same amount",
         {row(usd, "100.00", true), row(usd, "", true)},
         70.0,
         {{"customer_credit", usd, -100.0}, {"customer", usd, 100.0}},
         {{"customer", {}, usd, 100.0, "credit", 70.0, 7000.0, "opening_balance"},
          {"customer", {}, usd, 100.0, "debit", 70.0, 7000.0, "opening_balance"}},
         0.0},
        {"at a new rate both postings take it",
         {row(usd, "100.00", true), row(usd, "", true)},
         75.0,
         {{"customer_credit", usd, -100.0}, {"customer", usd, 100.0}},
         {{"customer", {}, usd, 100.0, "credit", 75.0, 7500.0, "opening_balance"},
          {"customer", {}, usd, 100.0, "debit", 75.0, 7500.0, "opening_balance"}},
         0.0},
        {"Dr to Cr of 100 stores -100 and posts two credits",
         {row(usd, "100.00", false)},
         70.0,
         {{"customer_credit", usd, -100.0}, {"customer", usd, -100.0}},
         {{"customer", {}, usd, 100.0, "credit", 70.0, 7000.0, "opening_balance"},
          {"customer", {}, usd, 100.0, "credit", 70.0, 7000.0, "opening_balance"}},
         -14000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the account made by SetUp or by the previous case along with its postings, since
        // the entry count and the balances below assume a single account.
        db().accounts().deleteWhere(QStringLiteral("1"), {});
        db().currencyBalances().deleteWhere(QStringLiteral("1"), {});
        db().currencyLedgerEntries().deleteWhere(QStringLiteral("1"), {});
        db().currencyRunningBalances().deleteWhere(QStringLiteral("1"), {});
        db().journalLines().deleteWhere(QStringLiteral("1"), {});
        db().journalEntries().deleteWhere(QStringLiteral("1"), {});
        CurrenciesCompanion rate;
        // The previous case may have left 75, and the new account must be posted at 70.
        rate.exchangeRate = 70.0;
        db().currencies().update(rate, QStringLiteral("\"id\" = ?"), {usd});
        makeAccount();
        // Changed only after the account exists, so the original posting keeps the old rate.
        rate.exchangeRate = c.rateThen;
        db().currencies().update(rate, QStringLiteral("\"id\" = ?"), {usd});

        const auto ledgerBefore = ledger();
        edit.openingBalances = c.rows;
        save(true, false);

        EXPECT_EQ(stored(created.accountId), c.balances);
        std::vector<GoldenLedgerRow> expected = ledgerBefore;
        // Copied by value, because the table of cases is const and the entity id has to be filled
        // in.
        for (GoldenLedgerRow r : c.newLedgerRows) {
            r.entityId = created.accountId;
            expected.push_back(r);
        }
        EXPECT_EQ(ledger(), expected);
        EXPECT_DOUBLE_EQ(balanceOf(created.accountId), 7000.0 + c.balanceChange);
        // The reversal and the new posting, both dated now.
        const auto entries = db().journalEntries().select(Query{.orderBy = QStringLiteral("rowid")});
        // The original opening entry, its reversal and the new posting. The original is kept, not
        // altered or removed.
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[1].entryDate, at(2026, 4, 2));
        EXPECT_EQ(entries[2].entryDate, at(2026, 4, 2));
        const auto records = accountRecords();
        // The first record is the field update. A second one with the balance is sent only if the
        // balance moved, so reposting the same amount sends one record.
        const bool moved = c.balanceChange != 0.0;
        ASSERT_EQ(records.size(), moved ? 2u : 1u);
        if (moved) {
            EXPECT_EQ(records[1].payload.keys(), (QStringList{"balance", "id"}));
        }
        const auto balanceRecords = queued(QStringLiteral("currency_balances"));
        // One stored balance goes and one comes. The added empty row gives no record, since a row
        // without an amount is never stored.
        ASSERT_EQ(balanceRecords.size(), 2u);
        EXPECT_EQ(balanceRecords[0].operation, QStringLiteral("delete"));
        EXPECT_EQ(balanceRecords[1].operation, QStringLiteral("create"));
    }
}

TEST_F(PartyAccountEditTest, ChangedCreditLimitsAreRewrittenUnderTheirComposedIds)
{
    struct Case {
        const char* name;
        QList<PartyCurrencyRow> limits;
        std::vector<StoredBalance> limitsAfter;
    };
    // An edit takes the size of a limit, so "-5" is stored as 5, whereas creation would keep the
    // minus. An emptied text counts as no limit, and among rows of one currency the first still
    // wins.
    const Case cases[] = {
        {"the -100 stored at creation becomes 100", {row(usd, "100.00")}, {{"customer_credit", usd, 100.0}}},
        {"an emptied limit is deleted", {row(usd, "")}, {}},
        {"two rows of one currency keep the first",
         {row(usd, "-5"), row(usd, "9"), row(afn, "3")},
         {{"customer_credit", usd, 5.0}, {"customer_credit", afn, 3.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the limit the account was created with, beside a hidden limit of 0.
        db().currencyBalances().deleteWhere(QStringLiteral("\"entity_type\" = 'customer_credit'"), {});
        // A row with an id that is not composed and an amount of 0. It has to be deleted like any
        // other limit, even when the new limits don't mention its currency.
        auto stale = CurrencyBalancesCompanion::insert(QStringLiteral("limit-0"), tenant, QStringLiteral("customer_credit"),
                                                       created.accountId, afn);
        stale.amount = 0.0;
        db().currencyBalances().insert(stale);
        db().syncRecords().deleteWhere(QStringLiteral("1"), {});

        edit.creditLimits = c.limits;
        save(false, true);

        std::vector<StoredBalance> limits;
        // The opening balance shares the entity id and is untouched by this save, so it is
        // filtered out.
        for (const StoredBalance& b : stored(created.accountId))
            if (b.entityType == QStringLiteral("customer_credit"))
                limits.push_back(b);
        EXPECT_EQ(limits, c.limitsAfter);
        for (const CurrencyBalance& b :
             db().currencyBalances().select(Query{.where = QStringLiteral("\"entity_type\" = 'customer_credit'")}))
            EXPECT_EQ(b.id, creditLimitBalanceId(QStringLiteral("customer"), created.accountId, b.currencyId));
        const auto records = queued(QStringLiteral("currency_balances"));
        ASSERT_GE(records.size(), 1u);
        EXPECT_EQ(records[0].operation, QStringLiteral("delete"));
        EXPECT_EQ(records[0].recordId, QStringLiteral("limit-0")) << "the hidden 0 limit goes too";
        // The stale row is the only limit stored when the save runs, which gives one delete,
        // followed by one create for each limit kept. The last case therefore queues 1 + 2 = 3
        // records.
        EXPECT_EQ(records.size(), 1u + c.limitsAfter.size());
    }
}

TEST_F(PartyAccountEditTest, AFailedRepostingKeepsTheFieldsAndTouchesNoLimit)
{
    // Closed only now, because SetUp has to post the opening balance while the year is still open.
    closeYear2026();
    const auto ledgerBefore = ledger();
    const auto balancesBefore = stored(created.accountId);
    edit.name = QStringLiteral("Zia Renamed");
    edit.openingBalances = {row(usd, "300", true)};
    edit.creditLimits = {row(usd, "999")};
    // Both flags are set, but the reposting throws before the limits are reached.
    EXPECT_THROW(save(true, true), ClosedPeriodException);

    const auto account = db().accounts().findByKey(created.accountId);
    // The fields were saved before the reposting was tried and are not rolled back with it, and
    // the chart account has taken the new name too.
    EXPECT_EQ(account->name, QStringLiteral("Zia Renamed"));
    EXPECT_EQ(db().coaAccounts().findByKey(created.coaAccountId)->nameEn, QStringLiteral("Zia Renamed"));
    EXPECT_DOUBLE_EQ(account->balance, 7000.0);
    EXPECT_EQ(ledger(), ledgerBefore);
    EXPECT_EQ(stored(created.accountId), balancesBefore);
    const auto records = accountRecords();
    // The field update stays queued, so peers learn the new name although the posting failed.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].payload.value(QStringLiteral("name")).toString(), QStringLiteral("Zia Renamed"));
    EXPECT_EQ(outboxCount(QStringLiteral("currency_balances")), 0);
}

TEST_F(PartyAccountEditTest, FieldsFollowTheTypeAndTheTenant)
{
    struct Case {
        const char* name;
        // Alters the shared edit input through this, just before the save.
        std::function<void()> prepare;
        std::optional<QString> nameAfter;
        std::optional<QString> groupAfter;
    };
    db().accountGroups().insert(AccountGroupsCompanion::insert(QStringLiteral("grp-a"), tenant, QStringLiteral("customer")));
    // An edit accepts a blank name and stores it as empty text, whereas creation refuses it with
    // "Name is required".
    const Case cases[] = {
        {"an emptied name is saved empty", [this] { edit.name = QStringLiteral("  "); }, QString(), std::nullopt},
        {"a group of the tenant is taken", [this] { edit.groupId = QStringLiteral("grp-a"); }, QStringLiteral("Zia"),
         QStringLiteral("grp-a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one edit input, so the name and group set by the previous case are put
        // back first.
        edit.name = QStringLiteral("Zia");
        edit.groupId.reset();
        c.prepare();
        save(false, false);
        const auto account = db().accounts().findByKey(created.accountId);
        EXPECT_EQ(account->name, c.nameAfter.value_or(QString()));
        EXPECT_EQ(account->groupId, c.groupAfter);
    }

    // Another tenant's account is not reached.
    PartyAccountService other(db(), QStringLiteral("tenant-b"));
    EXPECT_THROW(other.updateAccount(created.accountId, edit, now, false, false), std::invalid_argument);

    // A cash account keeps a group it carries, whatever the input says.
    const QString cash = addParty(QStringLiteral("cash"), QStringLiteral("Till"));
    AccountsCompanion grouped;
    grouped.groupId = std::optional<QString>(QStringLiteral("grp-a"));
    // Set directly in the table, so the cash account carries a group that no edit gave it.
    db().accounts().update(grouped, QStringLiteral("\"id\" = ?"), {cash});
    PartyAccountInput cashEdit = input(QStringLiteral("cash"), QStringLiteral("Till"));
    // The input has no group, which would clear a customer's, but for cash the stored group stays.
    service().updateAccount(cash, cashEdit, now, false, false);
    EXPECT_EQ(db().accounts().findByKey(cash)->groupId, QStringLiteral("grp-a"));
}

TEST(PartyRowSignatures, OrderNeverCountsEveryChangeDoes)
{
    const QString a = QStringLiteral("cur-A");
    const QString b = QStringLiteral("cur-B");
    // The reference that each case is compared with; one row on each side, so a swapped side can
    // be noticed.
    const QList<PartyCurrencyRow> base = {row(a, "12.50", true), row(b, "3", false)};
    struct Case {
        const char* name;
        QList<PartyCurrencyRow> rows;
        bool same;
    };
    // Amounts are compared by value and size, not by text: "12.50", " 12.5" and "-12.5" all count
    // as 12.5. The number of rows counts as well, so an added empty row changes the signature
    // although it would store nothing.
    const Case cases[] = {
        {"the same rows in another order", {row(b, "3", false), row(a, "12.50", true)}, true},
        {"an amount retyped with the same value", {row(a, " 12.5", true), row(b, "3.000", false)}, true},
        {"a negative amount counts by its size", {row(a, "-12.5", true), row(b, "3", false)}, true},
        {"a changed amount", {row(a, "12.51", true), row(b, "3", false)}, false},
        {"a changed side", {row(a, "12.50", false), row(b, "3", false)}, false},
        {"a changed currency", {row(b, "12.50", true), row(b, "3", false)}, false},
        {"an added empty row", {row(a, "12.50", true), row(b, "3", false), row(a, "", true)}, false},
        {"a removed row", {row(a, "12.50", true)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rowsSig(c.rows) == rowsSig(base), c.same);
        // The opening balances' signature equals the general one, side included.
        EXPECT_EQ(obSignature(c.rows), rowsSig(c.rows));
    }
    // Text that is no number counts as 0; the limits' signature ignores the side.
    EXPECT_EQ(rowsSig({row(a, "abc")}), rowsSig({row(a, "0")}));
    EXPECT_EQ(rowsSig({row(a, "nan")}), rowsSig({row(a, "")}));
    // A limit has no side, so Dr and Cr with the same amount must not look like a change.
    EXPECT_EQ(clSignature({row(a, "5", true)}), clSignature({row(a, "5", false)}));
    EXPECT_NE(clSignature({row(a, "5")}), clSignature({row(a, "6")}));
}

TEST(PartyRowSignatures, AmountsReadAsNumbersOnlyWhenFinite)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Spaces around the number are ignored and a minus sign is kept. "nan" and "inf" could be
    // parsed as doubles but give no value, and so does "1e400", which is beyond the largest double
    // of about 1.8e308.
    const Case cases[] = {{" 12.5 ", 12.5},      {"-3", -3.0},          {"", std::nullopt},     {"abc", std::nullopt},
                          {"nan", std::nullopt}, {"inf", std::nullopt}, {"-inf", std::nullopt}, {"1e400", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readPartyAmount(QString::fromLatin1(c.text)), c.value);
    }
}

// What an account sends is the wire format peers read: every key, in order, and every value,
// from its creation through an edit of its balances and limits to its pin.
TEST_F(PartyAccountServiceTest, EachWriteOfAnAccountSendsItsRecordsWhole)
{
    PartyAccountInput in = input(QStringLiteral("customer"));
    in.phone = QStringLiteral("0700");
    in.openingBalances = {row(usd, "100", true)};
    in.creditLimits = {row(usd, "-100")};
    const CreatedPartyAccount created = create(in);
    const QString id = created.accountId;
    // Lists the ids of all balance rows in insertion order; the test relies on that order to tell
    // the limit from the opening balance.
    const auto balanceIds = [&] {
        QStringList ids;
        for (const CurrencyBalance& b : db().currencyBalances().select(Query{.orderBy = QStringLiteral("rowid")}))
            ids.append(b.id);
        return ids;
    };
    // Creation stores the limit first and the opening balance second, so first[0] is the limit and
    // first[1] the opening balance.
    const QStringList first = balanceIds();
    ASSERT_EQ(first.size(), 2);
    PartyAccountInput edit = in;
    edit.address = QStringLiteral("Kabul");
    // Swaps the USD limit for one in AFN, so the old limit has to be deleted and not just
    // overwritten.
    edit.creditLimits = {row(afn, "500")};
    edit.openingBalances = {row(usd, "40", false)};
    service().updateAccount(id, edit, at(2026, 4, 2), true, true);
    // Taken after the edit, which writes in the other order: second[0] is the opening balance and
    // second[1] the limit.
    const QStringList second = balanceIds();
    ASSERT_EQ(second.size(), 2);
    service().setFlag(id, QStringLiteral("is_pinned"), true);

    using Sent = std::tuple<QString, QString, QString, QString>;
    std::vector<Sent> sent;
    // Leaves out records of other tables, such as the chart account's, and keeps the rest in the
    // order they were queued.
    for (const SyncRecord& r : db().syncRecords().select(
             Query{.where = QStringLiteral("\"entity_table\" IN ('accounts', 'currency_balances')"), .orderBy = QStringLiteral("rowid")}))
        sent.emplace_back(r.entityTable, r.operation, r.recordId, r.payload);
    const QString balances = QStringLiteral("currency_balances");
    const QString accounts = QStringLiteral("accounts");
    // The amount is passed as text so that the number format is checked too: 100 has to be sent as
    // 100.0.
    const auto balance = [&](const QString& row, const char* type, const QString& currency, const char* amount) {
        return Sent{balances, QStringLiteral("create"), row,
                    QStringLiteral(R"({"id":"%1","entity_type":"%2","entity_id":"%3","currency_id":"%4","amount":%5})")
                        .arg(row, QString::fromLatin1(type), id, currency, QString::fromLatin1(amount))};
    };
    const auto gone = [&](const QString& row) {
        return Sent{balances, QStringLiteral("delete"), row, QStringLiteral(R"({"id":"%1"})").arg(row)};
    };
    const auto account = [&](const char* operation, const QString& payload) {
        // Fills in the account id last. The create payload below therefore puts "%1" back for
        // itself while it replaces "%2" with the chart account id.
        return Sent{accounts, QString::fromLatin1(operation), id, payload.arg(id)};
    };
    // Balance rows are queued before the account create that already includes them: 100 x 70 =
    // 7000. In the edit, the fields come first, then the opening balance's delete and create with
    // the new account balance, then the limits. That balance is 7000 - 7000 for the reversal and -
    // 40 x 70 for the new row, which makes -2800. The pin sends nothing but its own flag.
    const std::vector<Sent> expected = {
        balance(first[0], "customer_credit", usd, "-100.0"),
        balance(first[1], "customer", usd, "100.0"),
        account("create", QStringLiteral(R"({"id":"%1","type":"customer","name":"Zia","phone":"0700","email":null,)"
                                         R"("address":null,"account_number":null,"coa_account_id":"%2","balance":7000.0,)"
                                         R"("group_id":null})")
                              .arg(QStringLiteral("%1"), created.coaAccountId)),
        account("update", QStringLiteral(R"({"id":"%1","name":"Zia","phone":"0700","email":null,"address":"Kabul",)"
                                         R"("account_number":null,"group_id":null})")),
        gone(first[1]),
        balance(second[0], "customer", usd, "-40.0"),
        account("update", QStringLiteral(R"({"id":"%1","balance":-2800.0})")),
        gone(first[0]),
        balance(second[1], "customer_credit", afn, "500.0"),
        account("update", QStringLiteral(R"({"id":"%1","is_pinned":true})")),
    };
    // Compares the whole list at once, so an extra record, a missing one or a changed order fails
    // as well as a wrong value.
    EXPECT_EQ(sent, expected);
}

} // namespace

} // namespace party_account_service_test
