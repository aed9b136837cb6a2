/*
 * Checks how amounts are converted through the base currency, how a tenant's base is found or
 * repaired, and how ledger postings move running balances. Conversions and postings both depend on
 * resolving a currency first, so an unknown currency or an unusable rate must stop them before
 * anything is stored. Several tests give the base row a rate other than 1 on purpose, to show that
 * the base still counts as 1. Ledger tests also read the sync queue, because each posting must
 * send out both its entry and the new balance.
 */
#include "base/domain_exceptions.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "posting_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>

// Adds no currencies of its own: the base look-up tests depend on a tenant that starts with none.
class CurrencyTest : public PostingTest {};

TEST_F(CurrencyTest, ConvertsThroughTheBaseWhateverTheBaseRowsOwnRate)
{
    // The base is stored at 85 so that any use of its own rate shows up as a figure 85 times too
    // large.
    const QString afn = addCurrency(QStringLiteral("AFN"), 85.0, true);
    const QString usd = addCurrency(QStringLiteral("USD"), 0.014, false);
    const QString two = addCurrency(QStringLiteral("TWO"), 2.0, false);
    const QString four = addCurrency(QStringLiteral("FOUR"), 4.0, false);

    struct Case {
        const char* what;
        double amount;
        std::optional<QString> currency;
        double base;
        double rate;
    };
    // 100 at 0.014 gives 1.4 in the base. The other two rows must come out as 100 at rate 1,
    // whether the base is named by id or left out.
    const Case cases[] = {
        {"a foreign currency at 0.014", 100, usd, 1.4, 0.014},
        {"the base by id", 100, afn, 100, 1.0},
        {"no id means the base", 100, std::nullopt, 100, 1.0},
    };
    for (const Case& c : cases) {
        const BaseAmount result = toBaseAmount(db(), c.amount, c.currency, tenant);
        EXPECT_DOUBLE_EQ(result.baseAmount, c.base) << c.what;
        EXPECT_DOUBLE_EQ(result.rate, c.rate) << c.what;
    }
    // Goes through the base: 100 * 2 / 4 = 50.
    EXPECT_DOUBLE_EQ(convertAmount(db(), two, tenant, four, 100), 50);
    EXPECT_DOUBLE_EQ(convertAmount(db(), std::nullopt, tenant, four, 100), 25);
    // The base counts as 1, so this is 100 / 4 = 25; with its stored 85 it would be 2125.
    EXPECT_DOUBLE_EQ(convertAmount(db(), afn, tenant, four, 100), 25);
    EXPECT_DOUBLE_EQ(convertAmount(db(), four, tenant, four, 100), 100);
    EXPECT_DOUBLE_EQ(convertAmount(db(), std::nullopt, tenant, std::nullopt, 100), 100);
}

TEST_F(CurrencyTest, RefusesRatesThatAreZeroNegativeOrNotANumber)
{
    addCurrency(QStringLiteral("AFN"), 1.0, true);
    const QString good = addCurrency(QStringLiteral("USD"), 70.0, false);
    // Not-a-number cannot be stored (the engine keeps it as NULL); the money helper refuses it.
    int n = 0;
    for (double rate : {0.0, -3.0}) {
        // The counter keeps the codes apart, giving BAD1 and BAD2, as the fixture derives the row
        // id from the code.
        const QString bad = addCurrency(QStringLiteral("BAD%1").arg(++n), rate, false);
        EXPECT_THROW(toBaseAmount(db(), 10, bad, tenant), std::invalid_argument) << rate;
        // Here the bad rate belongs to the target, where it would be the divisor; the line before
        // has it as the source.
        EXPECT_THROW(convertAmount(db(), good, tenant, bad, 10), std::invalid_argument) << "dividing by " << rate;
        // Counted after the bad currency is added, so only the refused posting could change the
        // numbers.
        const auto before = rowCounts();
        EXPECT_THROW(postCurrencyLedgerEntry(db(),
                                             {10, bad, std::nullopt, QStringLiteral("debit"), QStringLiteral("c1"),
                                              QStringLiteral("customer"), std::nullopt, tenant}),
                     std::invalid_argument);
        EXPECT_EQ(rowCounts(), before) << "nothing stored at rate " << rate;
    }
}

TEST_F(CurrencyTest, FindsOrRepairsTheTenantsBaseCurrency)
{
    // One row, not flagged: it becomes the base, keeping its stored rate.
    const QString only = addCurrency(QStringLiteral("EUR"), 85.0, false);
    // The look-up is not a pure read: finding a lone unflagged row, it sets the flag and queues
    // the change.
    EXPECT_EQ(getBaseCurrency(db(), tenant)->id, only);
    EXPECT_TRUE(db().currencies().findByKey(only)->isBase);
    EXPECT_DOUBLE_EQ(db().currencies().findByKey(only)->exchangeRate, 85.0);
    const auto record = db().syncRecords().selectOne(Query{.where = QStringLiteral("\"entity_table\" = 'currencies'")});
    ASSERT_TRUE(record);
    // The record sent out says exchange_rate 1.0 although the local row keeps 85.0. Other devices
    // therefore receive the base at its effective rate, and a change to the payload must keep that
    // difference.
    EXPECT_EQ(record->payload,
              QStringLiteral("{\"id\":\"cur-EUR\",\"code\":\"EUR\",\"symbol\":\"EUR\",\"name_en\":\"EUR\","
                             "\"name_ar\":null,\"exchange_rate\":1.0,\"is_base\":true,\"is_active\":true}"));
    // The row is flagged by now, so a repeated look-up finds it directly and the queue stays at
    // one record.
    getBaseCurrency(db(), tenant);
    EXPECT_EQ(outboxCount(QStringLiteral("currencies")), 1) << "later calls write nothing";

    // Another tenant's currencies are never this tenant's base.
    const QString otherTenant = QStringLiteral("tenant-b");
    addCurrency(QStringLiteral("GBP"), 1.0, true, otherTenant);
    EXPECT_EQ(getBaseCurrency(db(), otherTenant)->code, "GBP");
    EXPECT_EQ(getBaseCurrency(db(), tenant)->code, "EUR");

    try {
        resolveCurrency(db(), QStringLiteral("empty-tenant"), std::nullopt);
        FAIL();
    } catch (const CurrencyResolutionException& error) {
        EXPECT_EQ(error.message(),
                  "No base currency is configured yet. Set one in Currencies settings. "
                  "[no currencies exist in this database]");
    }
    // An id that is given but unknown is an error of its own and does not fall back to the
    // tenant's base, unlike a missing id.
    try {
        resolveCurrency(db(), tenant, QStringLiteral("nope"));
        FAIL();
    } catch (const CurrencyResolutionException& error) {
        EXPECT_EQ(error.message(), "Currency \"nope\" was not found.");
    }
}

// The check takes a currency row and answers as the base look-up would, including the look-up's
// side effect of flagging a tenant's only row. For that reason each case states both the answer
// and whether a repair is queued.
TEST_F(CurrencyTest, CountsAsBaseAsTheBaseLookUpSaysAndRepairsWhereItWould)
{
    struct Case {
        const char* name;
        QString tenant;
        QString code;      // the currency asked about
        QString ownerTenant; // whose row it is
        bool flagged;
        bool otherRowOfTheTenant; // an unflagged row of the tenant beside it
        bool expected;
        bool tenantRepaired; // the tenant's only row flagged by the look-up
    };
    // The order matters: the second case uses the tenant of the first, whose flagged AFN is what
    // keeps USD from being the only row and being promoted. In the last case the row belongs to
    // another tenant and is flagged there, so it counts as base, while the asking tenant's own
    // single row is repaired along the way.
    const Case cases[] = {
        {"the tenant's flagged base", QStringLiteral("t-flagged"), QStringLiteral("AFN"), QStringLiteral("t-flagged"), true, false,
         true, false},
        {"a currency that is not the base", QStringLiteral("t-flagged"), QStringLiteral("USD"), QStringLiteral("t-flagged"), false,
         false, false, false},
        {"the only row, not flagged yet", QStringLiteral("t-only"), QStringLiteral("EUR"), QStringLiteral("t-only"), false, false,
         true, true},
        {"another tenant's flagged row", QStringLiteral("t-other"), QStringLiteral("GBP"), QStringLiteral("t-owner"), true, true,
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = addCurrency(c.code, c.flagged ? 1.0 : 70.0, c.flagged, c.ownerTenant);
        if (c.otherRowOfTheTenant)
            addCurrency(c.code + QStringLiteral("X"), 80.0, false, c.tenant);
        // Read after the rows are added, so the difference holds only what the check itself
        // queued.
        const qint64 outboxBefore = outboxCount(QStringLiteral("currencies"));
        EXPECT_EQ(countsAsBase(db(), c.tenant, *db().currencies().findByKey(id)), c.expected);
        EXPECT_EQ(outboxCount(QStringLiteral("currencies")) - outboxBefore, c.tenantRepaired ? 1 : 0);
    }
}

TEST_F(CurrencyTest, TwoUnitRatesLeaveNoBaseAndDuplicatesAreRepaired)
{
    const QString third = QStringLiteral("tenant-c");
    // A and B both stand at rate 1 and no row is flagged, so the look-up settles on none of them.
    // The error lists all three rows with their flags, in the order they were added.
    addCurrency(QStringLiteral("A"), 1.0, false, third);
    addCurrency(QStringLiteral("B"), 1.0, false, third);
    addCurrency(QStringLiteral("C"), 3.0, false, third);
    try {
        resolveCurrency(db(), third, std::nullopt);
        FAIL();
    } catch (const CurrencyResolutionException& error) {
        EXPECT_EQ(error.message(),
                  "No base currency is configured yet. Set one in Currencies settings. [found 3 currency row(s) "
                  "but none flagged base (A/isBase=false/isActive=true, B/isBase=false/isActive=true, "
                  "C/isBase=false/isActive=true)]");
    }

    // Both rows are flagged as base for the same tenant. This one is a year older but stands at
    // rate 2, so age and rate point to different winners.
    auto older = CurrenciesCompanion::insert(QStringLiteral("older"), tenant, QStringLiteral("OLD"), QStringLiteral("o"),
                                             QStringLiteral("Old"));
    older.exchangeRate = 2.0;
    older.isBase = true;
    older.createdAt = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    db().currencies().insert(older);
    // No rate is set here, so the row relies on the default of 1 that the look-up prefers.
    auto unit = CurrenciesCompanion::insert(QStringLiteral("unit"), tenant, QStringLiteral("UNI"), QStringLiteral("u"),
                                            QStringLiteral("Unit"));
    unit.isBase = true;
    unit.createdAt = QDateTime(QDate(2021, 1, 1), QTime(0, 0));
    db().currencies().insert(unit);
    EXPECT_EQ(getBaseCurrency(db(), tenant)->id, "unit") << "rate 1 wins over age";
    // Returns the number of rows that lost the flag. The repair must keep the same winner as the
    // look-up, or the tenant's base would change under its stored amounts.
    EXPECT_EQ(repairDuplicateBaseCurrencies(db()), 1);
    EXPECT_FALSE(db().currencies().findByKey(QStringLiteral("older"))->isBase);
    // A second run finds nothing to do, so the repair can be repeated without further effect.
    EXPECT_EQ(repairDuplicateBaseCurrencies(db()), 0);

    addCurrency(QStringLiteral("LEG"), 1.0, false, QStringLiteral("local"));
    // Without a tenant to assign, the row stays under "local"; the next call names one and the row
    // moves to it.
    repairLegacyCurrencyTenantId(db(), QString());
    EXPECT_EQ(db().currencies().findByKey(QStringLiteral("cur-LEG"))->tenantId, "local");
    repairLegacyCurrencyTenantId(db(), tenant);
    EXPECT_EQ(db().currencies().findByKey(QStringLiteral("cur-LEG"))->tenantId, tenant);
}

// Gives each ledger test a base stored at 1.5 and a dollar at 70. The odd base rate is deliberate:
// a posting that used it would show 80 as 120.
class CurrencyLedgerTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        afn = addCurrency(QStringLiteral("AFN"), 1.5, true);
        usd = addCurrency(QStringLiteral("USD"), 70.0, false);
    }
    // Fixes the description, reference and entry date, so tests can compare exact payloads and
    // filter by month. Passing nullopt as the currency posts in the base.
    CurrencyLedgerPostResult post(const QString& type, const QString& id, const char* direction, double amount,
                                  std::optional<QString> currency)
    {
        return postCurrencyLedgerEntry(db(),
                                       {amount, std::move(currency), QStringLiteral("test"), QString::fromUtf8(direction), id,
                                        type, QStringLiteral("customer_payment"), tenant, QStringLiteral("doc"),
                                        QDateTime(QDate(2024, 5, 1), QTime(9, 30))});
    }
    QString afn;
    QString usd;
};

TEST_F(CurrencyLedgerTest, RunningBalancesAreSignedByTheNormalSideInTheCurrencysUnits)
{
    // 100 units at 70 give 7000 in the base. This posting also opens the running balance that the
    // first step below continues from.
    const CurrencyLedgerPostResult first = post(QStringLiteral("customer"), QStringLiteral("c1"), "debit", 100, usd);
    EXPECT_DOUBLE_EQ(first.baseAmount, 7000);
    EXPECT_DOUBLE_EQ(first.rate, 70);
    EXPECT_EQ(first.currencyId, usd);
    const auto row = db().currencyRunningBalances().selectOne(Query{.where = QStringLiteral("\"entity_id\" = 'c1'")});
    ASSERT_TRUE(row);
    // The id is built from entity type, entity and currency, so the same three parts lead to the
    // same row id.
    EXPECT_EQ(row->id, "crb_customer_c1_" + usd);

    struct Step {
        const char* type;
        const char* id;
        const char* direction;
        double amount;
        double expected;
    };
    // Each expected value is the balance after that step. Customer c1 goes 100 - 30 = 70, then 70
    // - 10 = 60. Customers and cash grow with debits, vendors and loans with credits, so v1 runs
    // -100, then -100 + 250 = 150, then 155. The steps must run in this order.
    const Step steps[] = {
        {"customer", "c1", "credit", 30, 70}, {"customer", "c1", "refund", 10, 60}, // anything but "debit" counts as credit
        {"vendor", "v1", "debit", 100, -100}, {"vendor", "v1", "credit", 250, 150}, {"vendor", "v1", "odd", 5, 155},
        {"loan", "l1", "credit", 40, 40},     {"cash", "k1", "debit", 40, 40},
    };
    for (const Step& s : steps) {
        post(QString::fromUtf8(s.type), QString::fromUtf8(s.id), s.direction, s.amount, usd);
        // The balance is in dollars, not in the base: after the first credit it is 70, not 4900.
        EXPECT_DOUBLE_EQ(getRunningBalance(db(), usd, QString::fromUtf8(s.id), QString::fromUtf8(s.type), tenant), s.expected)
            << s.type << " " << s.direction << " " << s.amount;
    }
    // No posting has been made in AFN yet, and a balance that does not exist reads as 0 instead of
    // failing.
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), afn, QStringLiteral("c1"), QStringLiteral("customer"), tenant), 0.0);
    EXPECT_DOUBLE_EQ(getRunningBalance(db(), usd, QStringLiteral("c1"), QStringLiteral("customer"), QStringLiteral("tenant-b")),
                     0.0);

    // Base currency: rate 1 whatever the base row stores.
    const CurrencyLedgerPostResult local = post(QStringLiteral("customer"), QStringLiteral("c1"), "debit", 80, std::nullopt);
    EXPECT_DOUBLE_EQ(local.rate, 1.0);
    EXPECT_DOUBLE_EQ(local.baseAmount, 80);

    const std::vector<GoldenLedgerRow> expectedFirstAndLast = {
        {"customer", "c1", usd, 100, "debit", 70, 7000, "customer_payment"},
        {"customer", "c1", afn, 80, "debit", 1, 80, "customer_payment"},
    };
    const auto rows = ledger();
    // One opening posting, seven steps and the one in the base make nine entries.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ((std::vector<GoldenLedgerRow>{rows.front(), rows.back()}), expectedFirstAndLast);
    EXPECT_EQ(outboxCount(QStringLiteral("currency_ledger_entries")), 9);
    // Nine postings touch only five balance rows, yet nine records go out, because every move is
    // queued and not only the creation of a row.
    EXPECT_EQ(outboxCount(QStringLiteral("currency_running_balances")), 9);
    const auto ledgerRecord = db().syncRecords().selectOne(Query{
        .where = QStringLiteral("\"entity_table\" = 'currency_ledger_entries'"), .orderBy = QStringLiteral("rowid"), .limit = 1});
    EXPECT_TRUE(
        ledgerRecord->payload.endsWith(QStringLiteral("\"reference_type\":\"customer_payment\",\"reference_id\":\"doc\","
                                                      "\"description\":\"test\",\"entry_date\":\"2024-05-01T09:30:00.000\"}")))
        << ledgerRecord->payload.toStdString();
    const auto balanceRecords = db().syncRecords().select(
        Query{.where = QStringLiteral("\"entity_table\" = 'currency_running_balances'"), .orderBy = QStringLiteral("rowid")});
    // The opening posting creates the balance row and the next one, on the same customer and
    // currency, updates it.
    EXPECT_EQ(balanceRecords.front().operation, "create");
    EXPECT_EQ(balanceRecords[1].operation, "update");
    // Carries the resulting balance, 100 - 30 = 70, and not the change of -30, so a receiver can
    // store it as it is.
    EXPECT_EQ(
        balanceRecords[1].payload,
        QStringLiteral("{\"id\":\"crb_customer_c1_%1\",\"entity_type\":\"customer\",\"entity_id\":\"c1\",\"currency_id\":\"%1\","
                       "\"balance\":70.0}")
            .arg(usd));
}

TEST_F(CurrencyLedgerTest, UsesARunningBalanceMadeElsewhereAndFailsWhole)
{
    // The id does not follow the pattern used for rows created here, as can happen when a row
    // arrives from another device.
    auto foreign = CurrencyRunningBalancesCompanion::insert(QStringLiteral("made-on-phone"), tenant, QStringLiteral("customer"),
                                                            QStringLiteral("c1"), usd);
    foreign.balance = 5.0;
    db().currencyRunningBalances().insert(foreign);
    post(QStringLiteral("customer"), QStringLiteral("c1"), "debit", 10, usd);
    // The posting matches the row by entity and currency, not by its expected id. Matching by id
    // would add a second balance for the same customer; here the one row grows from 5 to 15.
    EXPECT_EQ(db().currencyRunningBalances().count(), 1);
    EXPECT_DOUBLE_EQ(db().currencyRunningBalances().findByKey(QStringLiteral("made-on-phone"))->balance, 15.0);

    const auto before = rowCounts();
    // The currency cannot be resolved, and unchanged row counts show that neither an entry nor a
    // balance is left behind.
    EXPECT_THROW(post(QStringLiteral("customer"), QStringLiteral("c1"), "debit", 10, QStringLiteral("missing")),
                 CurrencyResolutionException);
    EXPECT_EQ(rowCounts(), before);
}

TEST_F(CurrencyLedgerTest, AggregateBalanceIsNotClampedAndActivityIsFoundAnywhere)
{
    const QString cash = addParty(QStringLiteral("cash"), QStringLiteral("Till"), 30);
    // The flag chooses between adding and subtracting: false takes 50 from 30 and leaves -20.
    updateAccountAggregateBalance(db(), tenant, QStringLiteral("cash"), cash, false, 50);
    EXPECT_DOUBLE_EQ(balanceOf(cash), -20) << "an overdraft shows as it is";
    // True adds the amount with its own sign, so -20 + (-50) = -70.
    updateAccountAggregateBalance(db(), tenant, QStringLiteral("cash"), cash, true, -50);
    EXPECT_DOUBLE_EQ(balanceOf(cash), -70);
    // The id alone is not enough; account type and tenant must match too, otherwise the call
    // changes nothing and queues nothing.
    updateAccountAggregateBalance(db(), tenant, QStringLiteral("bank"), cash, true, 1000);
    updateAccountAggregateBalance(db(), QStringLiteral("tenant-b"), QStringLiteral("cash"), cash, true, 1000);
    EXPECT_DOUBLE_EQ(balanceOf(cash), -70) << "another type or tenant does not match";
    // Other devices never recompute a balance: each move goes out as the new figure.
    const auto queued
        = db().syncRecords().select(Query{.where = QStringLiteral("\"entity_table\" = 'accounts' AND \"record_id\" = ?"),
                                          .args = {cash},
                                          .orderBy = QStringLiteral("rowid")});
    ASSERT_EQ(queued.size(), 2u) << "the two moves that matched, nothing for the others";
    EXPECT_EQ(queued.back().operation, "update");
    // The payload holds the final -70, not the last move of -50.
    EXPECT_EQ(QJsonDocument::fromJson(queued.back().payload.toUtf8()).object().value(u"balance").toDouble(), -70.0);

    const QString fresh = addParty(QStringLiteral("bank"), QStringLiteral("Fresh"));
    EXPECT_FALSE(accountHasActivity(db(), fresh));
    // This table refers to the account through a column of its own, so the activity check has to
    // look beyond the currency ledger.
    auto ledgerRow = BankAccountLedgerCompanion::insert(QStringLiteral("bl1"), fresh, tenant, 10, QStringLiteral("in"));
    db().bankAccountLedger().insert(ledgerRow);
    EXPECT_TRUE(accountHasActivity(db(), fresh)) << "a bank_account_id column";
    // The till's balance has moved twice, but no row refers to it yet. Activity is judged by such
    // rows and not by the balance.
    EXPECT_FALSE(accountHasActivity(db(), cash));
    // A ledger entry that names the till as its entity is enough to count as activity.
    post(QStringLiteral("cash"), cash, "debit", 1, afn);
    EXPECT_TRUE(accountHasActivity(db(), cash));
}

TEST_F(CurrencyLedgerTest, EntityBalancesFollowTheLedger)
{
    // Declared before the watches whose callbacks write into them, so they outlive those watches
    // when the test ends.
    std::vector<EntityBalance> unfiltered;
    std::vector<EntityBalance> filtered;
    auto all = watchEntityBalances(db(), QStringLiteral("v1"), QStringLiteral("vendor"), {}, tenant,
                                   [&](std::vector<EntityBalance> rows) { unfiltered = std::move(rows); });
    // The filter looks at the entry date, and the posting helper dates its entries 1 May 2024, so
    // this watch lets them through.
    auto may = watchEntityBalances(
        db(), QStringLiteral("v1"), QStringLiteral("vendor"), [](const QDateTime& d) { return d.date().month() == 5; }, tenant,
        [&](std::vector<EntityBalance> rows) { filtered = std::move(rows); });
    EXPECT_TRUE(unfiltered.empty());
    post(QStringLiteral("vendor"), QStringLiteral("v1"), "credit", 100, usd);
    post(QStringLiteral("vendor"), QStringLiteral("v1"), "debit", 100, usd);
    post(QStringLiteral("vendor"), QStringLiteral("v1"), "credit", 7, afn);
    // Announces both tables as changed, so the watches have run again before their results are
    // read.
    db().notifyUpdates({QStringLiteral("currency_running_balances"), QStringLiteral("currency_ledger_entries")});
    // The vendor's dollar postings cancel, 100 - 100 = 0, yet the currency stays listed beside the
    // 7 in AFN.
    EXPECT_EQ(unfiltered, (std::vector<EntityBalance>{{0.0, usd}, {7.0, afn}})) << "a balance of 0 is listed";
    ASSERT_EQ(filtered.size(), 2u);
    // Starting a watch delivers a first result without any announcement, which replaces the two
    // rows held so far. With no entry passing the filter, neither currency is listed, not even AFN
    // with its balance of 7.
    auto none = watchEntityBalances(
        db(), QStringLiteral("v1"), QStringLiteral("vendor"), [](const QDateTime&) { return false; }, tenant,
        [&](std::vector<EntityBalance> rows) { filtered = std::move(rows); });
    EXPECT_TRUE(filtered.empty());
}
