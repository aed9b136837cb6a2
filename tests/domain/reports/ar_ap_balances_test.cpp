/*
 * Checks how ledger entries become a list of customers' or vendors' balances split by age, first
 * on rows built in memory, then on rows read back from a test database. The in-memory tests hand
 * rows and a request to computePartyBalances and compare the result by position through
 * expectRows. The fixture writes accounts, entries and groups through a PartyLedgerBook and reads
 * them with loadArApLedgerRows and loadArApLookups; one of its tests passes the loaded rows on to
 * the same calculation. Ages count back from the fixed kNow or a moment derived from it, so the
 * day of the run does not matter.
 */
#include "domain/reports/ar_ap_balances.h"

#include "support/business_file.h"
#include "support/party_ledger_book.h"

#include <gtest/gtest.h>

namespace ar_ap_balances_test {

namespace {

// Noon leaves half a day on either side, so small shifts do not move an entry to another date.
const QDateTime kNow(QDate(2025, 6, 15), QTime(12, 0));

// A ledger row dated so long before the moment (negative: after it).
ArApLedgerRow entry(const char* party, double daysAgo, const char* direction, double amount)
{
    // A day is exactly 86400 seconds here, so fractions work: 30 + 23.0 / 24 days is about 2674800
    // seconds, still short of 31 days. The name is the id in capitals, which is why party "c1" is
    // expected as "C1".
    return ArApLedgerRow{QString::fromLatin1(party), kNow.addSecs(static_cast<qint64>(-daysAgo * 86400)).toSecsSinceEpoch(),
                         QString::fromLatin1(direction), amount, QString::fromLatin1(party).toUpper()};
}

ArApTabRequest tab(const char* type, bool payable, bool showAll = false)
{
    // The group filter and the party list stay at their defaults, which means no group; tests that
    // need them set them afterwards.
    ArApTabRequest request;
    request.entityType = QString::fromLatin1(type);
    request.payableTab = payable;
    request.showAll = showAll;
    return request;
}

PartyBalanceRow row(const char* name, double b0, double b30, double b60, double b90, double payable, double receivable)
{
    // The struct is filled by position with the four age buckets ahead of the name, while the
    // helper takes the name first. Payable and receivable are neighbours of the same type, so a
    // swap would still compile.
    return PartyBalanceRow{b0, b30, b60, b90, QString::fromLatin1(name), payable, receivable};
}

void expectRows(const std::vector<PartyBalanceRow>& actual, const std::vector<PartyBalanceRow>& expected, const char* what)
{
    // A fatal check, because the loop indexes actual by the expected size. It leaves this helper
    // only, so the caller goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const PartyBalanceRow& a = actual[i];
        const PartyBalanceRow& e = expected[i];
        EXPECT_EQ(a.name, e.name) << what << " row " << i;
        // The tolerance takes up binary rounding in differences such as 100.02 - 100.
        EXPECT_NEAR(a.b0, e.b0, 1e-9) << what << " " << e.name.toStdString() << " 0-30";
        EXPECT_NEAR(a.b30, e.b30, 1e-9) << what << " " << e.name.toStdString() << " 31-60";
        EXPECT_NEAR(a.b60, e.b60, 1e-9) << what << " " << e.name.toStdString() << " 61-90";
        EXPECT_NEAR(a.b90, e.b90, 1e-9) << what << " " << e.name.toStdString() << " 90+";
        EXPECT_NEAR(a.payable, e.payable, 1e-9) << what << " " << e.name.toStdString() << " payable";
        EXPECT_NEAR(a.receivable, e.receivable, 1e-9) << what << " " << e.name.toStdString() << " receivable";
    }
}

// For a customer a debit opens an amount and a credit settles it; for a vendor it is the reverse.
// What is left open is aged by its own date, and a surplus of payments moves to the other side of
// the balance without an age.
TEST(ArApAgeing, OpenAmountsAreMatchedOldestFirstAndAgedInWholeDays)
{
    struct Case {
        const char* name;
        // In the oldest-first case a payment of 60 takes the whole 40 from 100 days ago and 20 of
        // the 50 from 70 days ago. That leaves 30 in 61-90 and the newest 60 in 0-30.
        std::vector<ArApLedgerRow> rows;
        ArApTabRequest request;
        // Rows must come in the order shown. An overpaid customer with 100 charged and 120 paid
        // has payable 20 and empty buckets, because nothing is left open to age.
        std::vector<PartyBalanceRow> expected;
    };
    // The boundary cases use amounts of 1, 2, 4 and 8, so a bucket's sum tells which entries fell
    // into it: 6 in 61-90 can only be the 2 and the 4. The cent cases fix the limit for
    // outstanding balances: 0.01 is hidden and 0.02 is listed. In binary 100.01 - 100 comes out
    // slightly above 0.01, so that limit must tolerate rounding.
    const Case cases[] = {
        {"a charge of 100 45 days ago less 30 paid yesterday leaves 70 in 31-60",
         {entry("c1", 45, "debit", 100), entry("c1", 1, "credit", 30)},
         tab("customer", false),
         {row("C1", 0, 70, 0, 0, 0, 70)}},
        {"50 paid before a charge of 80 leaves one item of 30 dated with the charge",
         {entry("c1", 70, "credit", 50), entry("c1", 40, "debit", 80)},
         tab("customer", false),
         {row("C1", 0, 30, 0, 0, 0, 30)}},
        {"payments settle the oldest charges first",
         {entry("c1", 100, "debit", 40), entry("c1", 70, "debit", 50), entry("c1", 10, "debit", 60),
          entry("c1", 5, "credit", 60)},
         tab("customer", false),
         {row("C1", 60, 0, 30, 0, 0, 90)}},
        {"an overpaying customer is on the payable tab with 20",
         {entry("c1", 10, "debit", 100), entry("c1", 5, "credit", 120)},
         tab("customer", true),
         {row("C1", 0, 0, 0, 0, 20, 0)}},
        {"an overpaying customer is not on the receivable tab with outstanding only",
         {entry("c1", 10, "debit", 100), entry("c1", 5, "credit", 120)},
         tab("customer", false),
         {}},
        {"an overpaying customer is on the receivable tab with zeros when all are shown",
         {entry("c1", 10, "debit", 100), entry("c1", 5, "credit", 120)},
         tab("customer", false, true),
         {row("C1", 0, 0, 0, 0, 20, 0)}},
        {"a balance of 0.01 is not listed with outstanding only",
         {entry("c1", 10, "debit", 100.01), entry("c1", 5, "credit", 100)},
         tab("customer", false),
         {}},
        {"a balance of 0.01 is listed when all are shown",
         {entry("c1", 10, "debit", 100.01), entry("c1", 5, "credit", 100)},
         tab("customer", false, true),
         {row("C1", 0.01, 0, 0, 0, 0, 0.01)}},
        {"a balance of 0.02 is listed with outstanding only",
         {entry("c1", 10, "debit", 100.02), entry("c1", 5, "credit", 100)},
         tab("customer", false),
         {row("C1", 0.02, 0, 0, 0, 0, 0.02)}},
        {"amounts of 0.009 or less open nothing",
         {entry("c1", 10, "debit", 0.009), entry("c1", 9, "credit", 0.005)},
         tab("customer", false, true),
         {row("C1", 0, 0, 0, 0, 0, 0)}},
        {"exactly 30 days and 30 days 23 hours are 0-30, 31 days 31-60",
         {entry("c1", 30, "debit", 1), entry("c1", 30 + 23.0 / 24, "debit", 2), entry("c1", 31, "debit", 4)},
         tab("customer", false),
         {row("C1", 3, 4, 0, 0, 0, 7)}},
        {"60 days is 31-60, 61 and 90 days 61-90, 91 days 90+",
         {entry("c1", 91, "debit", 8), entry("c1", 90, "debit", 4), entry("c1", 61, "debit", 2), entry("c1", 60, "debit", 1)},
         tab("customer", false),
         {row("C1", 0, 1, 6, 8, 0, 15)}},
        {"an entry dated tomorrow counts in 0-30",
         {entry("c1", -1, "debit", 25)},
         tab("customer", false),
         {row("C1", 25, 0, 0, 0, 0, 25)}},
        {"vendor mode ages the vendors' open credits on the receivable tab",
         {entry("v1", 45, "credit", 100), entry("v1", 1, "debit", 30)},
         tab("vendor", false, true),
         {row("V1", 0, 70, 0, 0, 70, 0)}},
        {"a vendor owed by the business is payable",
         {entry("v1", 45, "credit", 100), entry("v1", 1, "debit", 30)},
         tab("vendor", true),
         {row("V1", 0, 70, 0, 0, 70, 0)}},
        {"an overpaid vendor is receivable with nothing aged",
         {entry("v1", 45, "credit", 100), entry("v1", 1, "debit", 150)},
         tab("vendor", false),
         {row("V1", 0, 0, 0, 0, 0, 50)}},
        {"parties are sorted by the shown amount, largest first",
         {entry("a", 5, "debit", 10), entry("b", 5, "debit", 300), entry("c", 5, "debit", 20)},
         tab("customer", false),
         {row("B", 300, 0, 0, 0, 0, 300), row("C", 20, 0, 0, 0, 0, 20), row("A", 10, 0, 0, 0, 0, 10)}},
    };
    for (const Case& c : cases)
        expectRows(computePartyBalances(c.rows, c.request, kNow), c.expected, c.name);
}

TEST(ArApAgeing, AGroupLetsOnlyItsPartiesThroughAndShowAllListsTheRestWithZeros)
{
    // "gone" is neither in the group nor in the party list below, standing for a party known from
    // its entries alone.
    const std::vector<ArApLedgerRow> rows
        = {entry("a", 5, "debit", 10), entry("b", 5, "debit", 20), entry("gone", 5, "debit", 40)};

    ArApTabRequest grouped = tab("customer", false);
    // "idle" is in the group but has no entries, so it must stay out of the outstanding list and
    // appear once everything is shown.
    grouped.allowedIds = QSet<QString>{QStringLiteral("a"), QStringLiteral("idle")};
    expectRows(computePartyBalances(rows, grouped, kNow), {row("A", 10, 0, 0, 0, 0, 10)}, "only the group's parties");

    grouped.showAll = true;
    // A party without entries has no ledger row to take its name from, so the name "Idle" can only
    // come from this list.
    grouped.parties = {{QStringLiteral("a"), QStringLiteral("A")}, {QStringLiteral("idle"), QStringLiteral("Idle")}};
    expectRows(computePartyBalances(rows, grouped, kNow), {row("A", 10, 0, 0, 0, 0, 10), row("Idle", 0, 0, 0, 0, 0, 0)},
               "the group's party without entries shows with zeros");

    // Without a group every party of the ledger counts, also one that is no longer in the lists.
    expectRows(computePartyBalances(rows, tab("customer", false), kNow),
               {row("GONE", 40, 0, 0, 0, 0, 40), row("B", 20, 0, 0, 0, 0, 20), row("A", 10, 0, 0, 0, 0, 10)}, "no group");
}

TEST(ArApAgeing, TheMomentIsTheOneGiven)
{
    // The entry is 20 days old at kNow and 20 + 15 = 35 days old at the later moment, which moves
    // it from 0-30 to 31-60. Reading the system clock instead would break this.
    const std::vector<ArApLedgerRow> rows = {entry("c1", 20, "debit", 10)};
    expectRows(computePartyBalances(rows, tab("customer", false), kNow.addDays(15)), {row("C1", 0, 10, 0, 0, 0, 10)},
               "fifteen days later the item is 35 days old");
}

// Puts parties and entries into the test database with short calls; the tenant defaults to "t1",
// so a row of another tenant stands out in a test.
class ArApLedgerQueryTest : public BusinessFileTest {
protected:
    void account(const char* id, const char* type, const char* name, const char* tenant = "t1", bool deleted = false,
                 const char* group = nullptr)
    {
        book().party(id, type, name, deleted, group, tenant);
    }
    void ledger(const char* id, const char* type, const char* party, const char* direction, double amount, int daysAgo,
                const char* tenant = "t1")
    {
        // addDays keeps the clock time at noon even across a change of the clocks, unlike the
        // fixed seconds used for the in-memory rows.
        book().entry(type, party, direction, amount, kNow.addDays(-daysAgo), tenant, QString::fromLatin1(id));
    }
    // Built anew on every call, so nothing set on one book carries over to the next; what lasts is
    // in the database.
    PartyLedgerBook book() { return PartyLedgerBook{db(), QStringLiteral("t1")}; }
};

TEST_F(ArApLedgerQueryTest, ReadsTheSignedInTenantsRowsOfTheTypeWithNamesAndTheUnknownLabel)
{
    account("c1", "customer", "Karim");
    account("c2", "customer", "Old Customer", "t1", true);
    // The later entry is written before the earlier one, so the expected date order has to come
    // from the query, not from the order of insertion.
    ledger("e3", "customer", "c1", "credit", 30, 1);
    ledger("e1", "customer", "c1", "debit", 100, 45);
    ledger("e2", "customer", "c2", "debit", 50, 10);
    ledger("e4", "customer", "nobody", "debit", 5, 3);
    ledger("e5", "vendor", "v1", "credit", 70, 3);
    // Same party and type under another tenant; the odd amount of 999 would show at once in the
    // list or the sums.
    ledger("e6", "customer", "c1", "debit", 999, 3, "t2");

    // The last argument is the name given to rows whose party has no account, here "nobody".
    const std::vector<ArApLedgerRow> rows
        = loadArApLedgerRows(db(), QStringLiteral("t1"), QStringLiteral("customer"), QStringLiteral("Unknown"));
    // One text per row lets a single comparison check party, name, direction, amount and order
    // together.
    QStringList read;
    for (const ArApLedgerRow& r : rows)
        read << QStringLiteral("%1 %2 %3 %4").arg(r.eid, r.name, r.dir).arg(r.amt);
    EXPECT_EQ(read,
              (QStringList{"c1 Karim debit 100", "c1 Karim credit 30", "c2 Old Customer debit 50", "nobody Unknown debit 5"}))
        << "by party, then date; another tenant's rows and other types are not read";
    // The first row is Karim's debit of 45 days ago, and its date is held in seconds since the
    // epoch.
    EXPECT_EQ(rows.front().d, kNow.addDays(-45).toSecsSinceEpoch());

    // The deleted customer's entries count without a group, and the party without an account is "Unknown".
    expectRows(computePartyBalances(rows, tab("customer", false), kNow),
               {row("Karim", 0, 70, 0, 0, 0, 70), row("Old Customer", 50, 0, 0, 0, 0, 50), row("Unknown", 5, 0, 0, 0, 0, 5)},
               "from the file");
}

TEST_F(ArApLedgerQueryTest, LookupsAreTheTenantsLivePartiesAndTheirGroups)
{
    // One live customer and one live vendor of t1 are set against a deleted customer, a bank and a
    // customer of t2, so each reason for leaving a party out has its own row.
    account("c1", "customer", "Karim", "t1", false, "g1");
    account("c2", "customer", "Deleted", "t1", true);
    account("v1", "vendor", "Supplier", "t1");
    account("b1", "bank", "Bank", "t1");
    account("x1", "customer", "Elsewhere", "t2");
    book().group("g1", "customer", {{"en", "Wholesale"}});
    // The remaining groups get no names, so exactly one name record is expected further down.
    book().group("g2", "cash", {});
    book().group("g3", "bank", {});
    book().group("g4", "vendor", {});

    const ArApLookups lookups = loadArApLookups(db(), QStringLiteral("t1"));
    QStringList parties;
    for (const Account& a : lookups.parties)
        parties << a.id;
    EXPECT_EQ(parties, (QStringList{"c1", "v1"})) << "no deleted customer, no bank, no other tenant";
    QStringList groups;
    for (const AccountGroup& g : lookups.groups)
        groups << g.id;
    EXPECT_EQ(groups, (QStringList{"g1", "g4"})) << "cash and bank groups are not read";
    // Must be fatal: front() on an empty vector is undefined behaviour.
    ASSERT_EQ(lookups.groupNames.size(), 1u);
    EXPECT_EQ(lookups.groupNames.front().name, QStringLiteral("Wholesale"));
}

} // namespace

} // namespace ar_ap_balances_test
