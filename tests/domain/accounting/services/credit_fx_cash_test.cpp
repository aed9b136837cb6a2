/*
 * Covers three neighbouring parts of the accounting code on top of PostingTest or plain values:
 * the credit limit check, the wording and rows of exchange gains and losses, and the upkeep of the
 * system cash account. The limit tests store a limit, post debts to the ledger and ask whether a
 * further sale on credit would go over. The exchange tests need no database; they feed strings and
 * hand-made journal records to functions and compare the output. The cash tests insert accounts
 * with chosen ages, flags and tenants, run one of the repair functions and look at which accounts
 * were flagged, retired or left alone.
 */
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/accounting/ledger_line_details.h"
#include "domain/accounting/system_cash_account.h"
#include "domain/parties/credit_limit.h"
#include "posting_fixture.h"

#include <QHash>

class CreditLimitTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // AFN is set up as the base currency at rate 1 and USD at 70. If limits were converted
        // between currencies, this difference would show in the checks.
        afn = addCurrency(QStringLiteral("AFN"), 1.0, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
        customer = addParty(QStringLiteral("customer"), QStringLiteral("Rahim"));
    }
    // The row id is built from the customer and the currency, so a second call for the same pair
    // overwrites the first limit. The test relies on this when it raises the AFN limit from 0 to
    // 1000.
    void setLimit(const QString& currencyId, double amount)
    {
        auto row = CurrencyBalancesCompanion::insert(QStringLiteral("cb_customer_credit_") + customer + QStringLiteral("_")
                                                         + currencyId,
                                                     tenant, QStringLiteral("customer_credit"), customer, currencyId);
        row.amount = amount;
        db().currencyBalances().insertOnConflictUpdate(row);
    }
    // The sign chooses the side: a positive amount is a debt of the customer and posted as a
    // debit, a negative one is an advance and posted as a credit. The ledger receives the size
    // only.
    void owe(double amount, const QString& currencyId)
    {
        postCurrencyLedgerEntry(db(),
                                {std::abs(amount), currencyId, std::nullopt,
                                 amount >= 0 ? QStringLiteral("debit") : QStringLiteral("credit"), customer,
                                 QStringLiteral("customer"), std::nullopt, tenant});
    }
    QString afn, usd, customer;
};

TEST_F(CreditLimitTest, RefusesOnlyWhatGoesOverTheLimitInTheSalesCurrency)
{
    EXPECT_FALSE(checkCreditLimit(db(), 1e9, std::nullopt, customer, tenant)) << "no limit row";
    // A stored limit of 0 means that no limit applies, just like a missing row. It does not mean
    // that nothing may be sold on credit.
    setLimit(afn, 0);
    EXPECT_FALSE(checkCreditLimit(db(), 1e9, std::nullopt, customer, tenant)) << "a limit of 0";

    // The customer owes 700 of 1000. A further 300 lands exactly on the limit and passes; 300.01
    // makes 1000.01 and is refused, with the figures behind the refusal returned to the caller.
    setLimit(afn, 1000);
    owe(700, afn);
    EXPECT_FALSE(checkCreditLimit(db(), 300, std::nullopt, customer, tenant)) << "reaching the limit exactly";
    const auto over = checkCreditLimit(db(), 300.01, afn, customer, tenant);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->currencyCode, "AFN");
    EXPECT_DOUBLE_EQ(over->limit, 1000);
    EXPECT_DOUBLE_EQ(over->current, 700);
    EXPECT_DOUBLE_EQ(over->projected, 1000.01);
    // Only the start and the end of the message are compared. 1000.01 - 1000 is not exactly 0.01
    // in floating point, so the digits after 0.0 are left open.
    EXPECT_TRUE(QString::fromUtf8(CreditLimitExceededException(*over).what())
                    .startsWith(QStringLiteral("CreditLimitExceededException: over by 0.0")));
    EXPECT_TRUE(QString::fromUtf8(CreditLimitExceededException(*over).what()).endsWith(QStringLiteral(" AFN")));
    EXPECT_FALSE(checkCreditLimit(db(), 5000, usd, customer, tenant)) << "a limit in AFN does not restrict USD";
    EXPECT_FALSE(checkCreditLimit(db(), 5000, afn, customer, QStringLiteral("tenant-b")))
        << "another tenant's limit does not apply";

    // USD has its own limit and its own balance of -200. A sale of 650 leads to 450, under the
    // limit of 500, while 700.5 leads to 500.5 and is refused.
    setLimit(usd, 500);
    owe(-200, usd);
    EXPECT_FALSE(checkCreditLimit(db(), 650, usd, customer, tenant)) << "an advance of 200 makes room";
    EXPECT_TRUE(checkCreditLimit(db(), 700.5, usd, customer, tenant));
    // With an amount of 0 the answer is the same even for a currency that does not exist, so cash
    // sales pass without a valid limit or currency.
    EXPECT_FALSE(checkCreditLimit(db(), 0, QStringLiteral("no-such-currency"), customer, tenant))
        << "nothing on credit reads nothing";
}

TEST(FxGainLoss, DescriptionsAndTheirOlderWording)
{
    // Two vouchers of the same minute: time-ordered ids share their first digits, not their last.
    const std::pair<const char*, const char*> shorts[] = {
        {"01932f4e-8a1b-7c3d-9e2f-0a1b2c3d4e5f", "2C3D4E5F"},
        {"01932f4e-8a1b-7c3d-b41c-77aa09e1d2c3", "09E1D2C3"},
        {"12345678", "12345678"},
        {"abc-12", "ABC12"},
    };
    for (const auto& [id, code] : shorts)
        EXPECT_EQ(fxShortReference(QString::fromLatin1(id)), QString::fromLatin1(code)) << id;
    const QString ref = QStringLiteral("01932f4e-8a1b-7c3d-9e2f-0a1b2c3d4e5f");
    EXPECT_EQ(fxLineDescription(ref, QStringLiteral("Cash USD"), true, QStringLiteral("Bank AFN")),
              "Reference# 2C3D4E5F - Journal Voucher (JV) Gain - Cash USD to Bank AFN");
    // A label made of blanks counts as missing. With no label the trailing part disappears
    // together with its dash, and with one label that name stands alone without the joining "to".
    EXPECT_EQ(fxLineDescription(ref, QStringLiteral("  "), false, QString()), "Reference# 2C3D4E5F - Journal Voucher (JV) Loss");
    EXPECT_EQ(fxLineDescription(ref, QString(), true, QStringLiteral("Bank AFN")),
              "Reference# 2C3D4E5F - Journal Voucher (JV) Gain - Bank AFN");

    struct Case {
        const char* text;
        const char* upgraded;
    };
    // Only text that has the older form from its first character to the end of the word Gain or
    // Loss is rewritten. A note that merely quotes such a line, or a word like Gains, is left
    // untouched, since it may be the user's own text.
    const Case cases[] = {
        {"Reference# abc123 - Exchange Loss - Rahim to Till", "Reference# abc123 - Journal Voucher (JV) Loss - Rahim to Till"},
        {"Reference# abc123 - Exchange Gain", "Reference# abc123 - Journal Voucher (JV) Gain"},
        {"Note: Reference# abc - Exchange Gain", "Note: Reference# abc - Exchange Gain"},
        {"Reference# abc123 - Exchange Gains", "Reference# abc123 - Exchange Gains"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upgradeLegacyFxLineDescription(QString::fromUtf8(c.text)), QString::fromUtf8(c.upgraded)) << c.text;
}

TEST(FxGainLoss, TheStoredWordingReadsInTheScreensLanguage)
{
    const QHash<QString, QString> dari{
        {QStringLiteral("fxLineGainShown"), QStringLiteral("مرجع# {ref} - سند روزنامچه مفاد")},
        {QStringLiteral("fxLineLossShown"), QStringLiteral("مرجع# {ref} - سند روزنامچه ضرر")},
        {QStringLiteral("fxLineAccountsShown"), QStringLiteral("از {from} به {to}")},
    };
    // An unknown key comes back as itself. That is how the code under test can tell that a
    // translation is missing.
    const auto translate = [&](const QString& key) { return dari.value(key, key); };
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The stored English line is taken apart and rebuilt from the translated patterns, with the
    // reference and account names kept as they are. Text that does not match the stored form
    // exactly is shown unchanged, including the near miss with Gains.
    const Case cases[] = {
        {"Reference# 2C3D4E5F - Journal Voucher (JV) Gain - Cash USD to Bank AFN", "مرجع# 2C3D4E5F - سند روزنامچه مفاد - از Cash USD به Bank AFN"},
        {"Reference# 2C3D4E5F - Journal Voucher (JV) Loss", "مرجع# 2C3D4E5F - سند روزنامچه ضرر"},
        {"Reference# 2C3D4E5F - Journal Voucher (JV) Gain - Bank AFN", "مرجع# 2C3D4E5F - سند روزنامچه مفاد - Bank AFN"},
        // A label holding the joiner cannot be split safely: the labels stay as written.
        {"Reference# AB - Journal Voucher (JV) Loss - Go to Market to Till", "مرجع# AB - سند روزنامچه ضرر - Go to Market to Till"},
        {"A note the user typed", "A note the user typed"},
        {"Reference# AB - Journal Voucher (JV) Gains", "Reference# AB - Journal Voucher (JV) Gains"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fxLineDescriptionShown(QString::fromUtf8(c.stored), translate), QString::fromUtf8(c.shown)) << c.stored;
    // A catalogue without the words leaves the stored text.
    const auto none = [](const QString& key) { return key; };
    // With a catalogue that only echoes keys, the reader must see the stored sentence and not a
    // raw key such as fxLineGainShown.
    EXPECT_EQ(fxLineDescriptionShown(QString::fromUtf8(cases[0].stored), none), QString::fromUtf8(cases[0].stored));
    // The ledger's own description of an exchange line goes the same way, older wording included.
    EXPECT_EQ(upgradeLegacyJvText(translate, QStringLiteral("Reference# abc123 - Exchange Loss - Rahim to Till")),
              QStringLiteral("مرجع# abc123 - سند روزنامچه ضرر - از Rahim به Till"));
}

TEST(FxGainLoss, RowsFromGainAndLossLines)
{
    // These three helpers fill only the fields the rows are built from and leave the rest of each
    // record at its defaults.
    auto account = [](const char* id, const char* code, const char* name) {
        CoaAccount a;
        a.id = QString::fromUtf8(id);
        a.accountCode = QString::fromUtf8(code);
        a.nameEn = QString::fromUtf8(name);
        return a;
    };
    auto entry = [](const char* id, QDateTime date) {
        JournalEntry e;
        e.id = QString::fromUtf8(id);
        e.entryDate = std::move(date);
        return e;
    };
    auto line = [](const char* entryId, const char* accountId, double debit, double credit,
                   std::optional<QString> text = std::nullopt) {
        JournalLine l;
        l.journalEntryId = QString::fromUtf8(entryId);
        l.coaAccountId = QString::fromUtf8(accountId);
        l.debit = debit;
        l.credit = credit;
        l.description = std::move(text);
        return l;
    };
    const std::vector<CoaAccount> accounts = {account("fx", "4300", "Exchange Gain/Loss"), account("bank", "1100", "Bank AFN")};
    // The last second of 31 March and the first moment of 1 April stand on the two sides of the
    // end date. The end is passed as a plain date and covers that whole day.
    const QDateTime lastSecond(QDate(2024, 3, 31), QTime(23, 59, 59));
    const QDateTime nextDay(QDate(2024, 4, 1), QTime(0, 0));
    const std::vector<JournalEntry> entries
        = {entry("entry-one-long-id", QDateTime(QDate(2024, 3, 1), QTime(9, 0))), entry("e2", lastSecond), entry("e3", nextDay),
           entry("e4", QDateTime(QDate(2024, 3, 2), QTime(0, 0)))};
    // The fx lines try out the edges: 0.004 is large enough to be listed and 0.003 is not, e3 lies
    // after the range, and the last line names an entry that is not in the list. The bank line
    // supplies the name of the other account for the first entry.
    const std::vector<JournalLine> lines = {
        line("entry-one-long-id", "bank", 10, 0),
        line("entry-one-long-id", "fx", 0, 0.004),
        line("e2", "fx", 2.5, 0, QStringLiteral(" Reference# e2 - Exchange Loss - Till ")),
        line("e3", "fx", 0, 9),
        line("e4", "fx", 0, 0.003),
        line("unknown-entry", "fx", 0, 50),
    };
    // The result is newest first, and its amount is credit minus debit, so a loss of 2.5 appears
    // as -2.5. Entry e2 has no second line, which leaves its account name empty; its own text is
    // trimmed and brought to the newer wording. The first entry has no text, so one is made from
    // its id: entry-one-long-id without dashes ends in NELONGID.
    const auto rows = buildFxGainLossRows(accounts, entries, QDate(2024, 3, 1), lines, QDate(2024, 3, 31));
    EXPECT_EQ(rows,
              (std::vector<FxGainLossRow>{
                  {lastSecond, QString(), QStringLiteral("Reference# e2 - Journal Voucher (JV) Loss - Till"), -2.5},
                  {QDateTime(QDate(2024, 3, 1), QTime(9, 0)), QStringLiteral("Bank AFN"),
                   QStringLiteral("Reference# NELONGID - Journal Voucher (JV) Gain - Bank AFN"), 0.004},
              }));
    // Without dates e3 joins the other two, giving three rows. The amount that is too small and
    // the line without an entry stay out whatever the range. Without the gain and loss account in
    // the chart there is nothing to list.
    EXPECT_EQ(buildFxGainLossRows(accounts, entries, std::nullopt, lines, std::nullopt).size(), 3u);
    EXPECT_TRUE(buildFxGainLossRows({account("bank", "1100", "Bank AFN")}, entries, std::nullopt, lines, std::nullopt).empty());
}

class SystemCashTest : public PostingTest {
protected:
    // The day sets the creation date in January 2024 and so the age of the account, which decides
    // between candidates later. It is also part of the id, so two accounts with the same name need
    // different days.
    QString cash(const char* name, bool isSystem, int day, const QString& tenantId = {})
    {
        // The id uses the trimmed name, but the account itself is stored with the name as given.
        // This is what lets " cash " test how blanks are handled.
        const QString id = QStringLiteral("cash-%1-%2").arg(QString::fromUtf8(name).trimmed()).arg(day);
        auto row = AccountsCompanion::insert(id, tenantId.isEmpty() ? tenant : tenantId, QStringLiteral("cash"),
                                             QString::fromUtf8(name));
        row.isSystem = isSystem;
        row.createdAt = QDateTime(QDate(2024, 1, day), QTime(0, 0));
        db().accounts().insert(row);
        return id;
    }
    void setTenantPreference()
    {
        AppPreferencesCompanion pref;
        pref.key = QStringLiteral("tenant_id");
        pref.value = std::optional<QString>(tenant);
        db().appPreferences().insert(pref);
    }
};

TEST_F(SystemCashTest, AnEmptyBusinessGetsOneCashAccountLinkedUnder1000)
{
    // The call below receives no tenant, so the preference is stored first; the new account is
    // expected to belong to that tenant.
    setTenantPreference();
    EXPECT_TRUE(ensureSystemCashAccount(db()));
    const auto accounts = db().accounts().select();
    ASSERT_EQ(accounts.size(), 1u);
    EXPECT_EQ(accounts[0].name, "Cash");
    EXPECT_TRUE(accounts[0].isSystem);
    EXPECT_EQ(accounts[0].tenantId, tenant);
    // Follows the links upwards: the cash account points to chart account 1000-1, which in turn
    // hangs under 1000. Only the parent is a system account in the chart, although the cash
    // account itself carries the system flag.
    const auto child = db().coaAccounts().findByKey(accounts[0].coaAccountId.value_or(QString()));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->accountCode, "1000-1");
    EXPECT_FALSE(child->isSystem);
    const auto parent = db().coaAccounts().findByKey(child->parentId.value_or(QString()));
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->accountCode, "1000");
    EXPECT_TRUE(parent->isSystem);
    // Both chart accounts are queued along with the cash account. Otherwise the account would be
    // sent out with a link to chart rows that were never sent.
    EXPECT_EQ(outboxCount(QStringLiteral("coa_accounts")), 2);
    EXPECT_EQ(outboxCount(QStringLiteral("accounts")), 1);

    // The second call finds the account, returns false and writes nothing, so the function can be
    // run repeatedly.
    const auto before = rowCounts();
    EXPECT_FALSE(ensureSystemCashAccount(db()));
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(SystemCashTest, RepairsKeepTheOldestFlagPerTenantAndRetireUnusedNamesakes)
{
    addCurrency(QStringLiteral("AFN"), 1.0, true);
    // Two flagged accounts in one tenant and one in another. The oldest keeps its flag within its
    // own tenant, so exactly one flag is removed, from the account created on day 5.
    const QString older = cash("Cash", true, 1);
    const QString newer = cash("Cash 2", true, 5);
    const QString elsewhere = cash("Cash", true, 9, QStringLiteral("tenant-b"));
    EXPECT_EQ(repairDuplicateSystemCashAccounts(db()), 1);
    EXPECT_TRUE(db().accounts().findByKey(older)->isSystem);
    EXPECT_FALSE(db().accounts().findByKey(newer)->isSystem);
    EXPECT_TRUE(db().accounts().findByKey(elsewhere)->isSystem) << "another tenant keeps its own";

    // Names are compared without regard to case and outer blanks, so both new accounts are
    // namesakes of "Cash". Only the unused one may be retired; hiding the other would cut its
    // ledger row off from a visible account.
    const QString namesake = cash(" cash ", false, 6);
    const QString used = cash("CASH", false, 7);
    postCurrencyLedgerEntry(db(),
                            {1, QStringLiteral("cur-AFN"), std::nullopt, QStringLiteral("debit"), used, QStringLiteral("cash"),
                             std::nullopt, tenant});
    EXPECT_EQ(retireDuplicateCashAccounts(db()), 1);
    // Retiring marks the row as deleted and leaves it in the table, which is why it can still be
    // found by its key.
    EXPECT_TRUE(db().accounts().findByKey(namesake)->isDeleted);
    EXPECT_FALSE(db().accounts().findByKey(used)->isDeleted) << "one ledger row keeps it";
    EXPECT_FALSE(db().accounts().findByKey(newer)->isDeleted) << "another name";
}

TEST_F(SystemCashTest, TheOldestCashAccountIsFlaggedWithinTheTenant)
{
    addCurrency(QStringLiteral("AFN"), 1.0, true);
    // The younger account is inserted first, so picking by insertion order would give the wrong
    // one. The oldest of the three belongs to another tenant and must not be chosen for this one.
    const QString late = cash("Drawer", false, 9);
    const QString early = cash("Box", false, 2);
    const QString theirs = cash("Theirs", true, 1, QStringLiteral("tenant-b"));
    // The lookup also writes: no account of this tenant was flagged, so the oldest is flagged on
    // the way and returned. For tenant-b an already flagged account is simply found.
    EXPECT_EQ(resolveDefaultCashAccountId(db(), tenant), early);
    EXPECT_TRUE(db().accounts().findByKey(early)->isSystem);
    EXPECT_FALSE(db().accounts().findByKey(late)->isSystem);
    EXPECT_EQ(resolveDefaultCashAccountId(db(), QStringLiteral("tenant-b")), theirs);
    const auto flagRecord = db().syncRecords().selectOne(Query{.where = QStringLiteral("\"entity_table\" = 'accounts'")});
    ASSERT_TRUE(flagRecord);
    // The sync record carries the id and the changed flag and no other column, so the name and the
    // remaining fields are not sent along with it.
    EXPECT_EQ(flagRecord->payload, QStringLiteral("{\"id\":\"%1\",\"is_system\":true}").arg(early));
    EXPECT_EQ(db().accounts().count(), 3) << "no account was created";
}
