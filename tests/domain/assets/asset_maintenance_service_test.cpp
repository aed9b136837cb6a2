// Maintenance records expensed or capitalised, posted against the paying ledger and, for a
// payable, the provider's ledger and balance; every refusal leaving every table as it was.
#include "asset_fixture.h"
#include "base/domain_exceptions.h"
#include "domain/assets/asset_maintenance_service.h"

#include <functional>

namespace asset_maintenance_service_test {

// One journal line reduced to account code and amounts. The account's generated id is left out, so
// expected lines can be written as literals such as {"5450", 120.0, 0.0}.
struct JournalSeen {
    QString code;
    double debit;
    double credit;
    bool operator==(const JournalSeen&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// JournalSeen; elsewhere a failed comparison would print raw bytes.
void PrintTo(const JournalSeen& line, std::ostream* out)
{
    *out << "(" << line.code.toStdString() << ", " << line.debit << ", " << line.credit << ")";
}
using Journal = std::vector<JournalSeen>;

// Adds to the asset fixture what a maintenance posting touches: a cash and a payable ledger, a
// provider with a balance, and two assets that differ in whether capitalising on them is allowed.
class AssetMaintenanceTest : public AssetTest {
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already write through db(), and the audit
        // trail it installs should be there for those writes.
        AssetTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
                   .id;
        payable = getOrCreateCoaAccount(db(), QStringLiteral("2000"), QStringLiteral("Accounts Payable"), QStringLiteral("credit"),
                                        tenant, QStringLiteral("liability"))
                      .id;
        vendor = addParty(QStringLiteral("vendor"), QStringLiteral("Garage"));
        // The id is fixed because assetInput() names cat-1 as the category of the assets it
        // describes; the row goes in through the table since createCategory() hands back an id of
        // its own.
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
        // The van is pushed to active so that cost can be capitalised on it. The idle asset keeps
        // the state registration gave it, which is what makes posting on it fail with
        // assetNotAcquiredYet.
        van = service().registerAsset(assetInput(QStringLiteral("VAN"), 8000.0));
        setAssetState(van, QString(AssetStatus::active));
        idle = service().registerAsset(assetInput(QStringLiteral("IDLE"), 300.0));
    }

    AssetMaintenanceService maintenance(const QString& tenantId = {})
    {
        return AssetMaintenanceService(db(), tenantId.isEmpty() ? tenant : tenantId);
    }

    // The provider is filled in even when the counter is cash, so the cash cases prove that it is
    // the counter ledger, not the presence of a provider, that decides whether the provider is
    // credited. The date falls in 2026, outside the year that the closed-year test adds.
    AssetMaintenanceInput input(const QString& asset, double cost, bool capitalize, std::optional<QString> counter, bool post)
    {
        return {.assetId = asset,
                .maintenanceDate = at(2026, 3, 4),
                .maintenanceType = QStringLiteral("repair"),
                .description = QStringLiteral("Brakes"),
                .cost = cost,
                .vendorName = QStringLiteral("Garage"),
                .vendorAccountId = vendor,
                .capitalize = capitalize,
                .counterAccountId = std::move(counter),
                .post = post};
    }

    // Looks lines up by the entry's reference_id and not by the record's journalEntryId. A second
    // entry for the same record would therefore show up as extra lines, and a deleted one as an
    // empty journal. Insertion order puts the debit before the credit in the expected lists.
    Journal journalOf(const QString& recordId)
    {
        Journal lines;
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT a.\"account_code\", l.\"debit\", l.\"credit\" FROM \"journal_lines\" l "
                           "JOIN \"journal_entries\" e ON e.\"id\" = l.\"journal_entry_id\" "
                           "JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" WHERE e.\"reference_id\" = ? ORDER BY l.rowid"),
            {recordId});
        for (const auto& row : rows.rows)
            lines.push_back({row[0].toText(), row[1].toReal(), row[2].toReal()});
        return lines;
    }

    // Runs an action that must fail with the given key and leave the fingerprint as it was. Only
    // AssetVoucherException is caught, so another exception type fails the test by escaping.
    // ADD_FAILURE does not stop the function, so the fingerprint is compared even when the action
    // was wrongly accepted.
    void expectRefused(const std::function<void()>& action, const QString& key)
    {
        const std::vector<double> before = fingerprint();
        try {
            action();
            ADD_FAILURE() << "accepted, expected " << key.toStdString();
        } catch (const AssetVoucherException& refusal) {
            EXPECT_EQ(refusal.key(), key);
        }
        EXPECT_EQ(fingerprint(), before);
    }

    // Ids filled in by SetUp: two ledger accounts, the provider's party account, and the two
    // assets.
    QString cash;
    QString payable;
    QString vendor;
    QString van;
    QString idle;
};

TEST_F(AssetMaintenanceTest, NumbersCountDeletedRecordsAndOnlyTheTenantsOwn)
{
    EXPECT_EQ(maintenance().nextMaintenanceNo(), QStringLiteral("MT-000001"));
    const QString first = maintenance().save(input(van, 10.0, false, cash, false));
    EXPECT_EQ(db().assetMaintenances().findByKey(first)->maintenanceNo, std::optional<QString>(QStringLiteral("MT-000001")));
    // Removal keeps the row and flags it, so MT-000001 stays taken; if deleted rows were skipped,
    // the next save would hand out the same number again.
    maintenance().remove(first);
    auto foreign = AssetMaintenancesCompanion::insert(QStringLiteral("mt-other"), otherTenant, QStringLiteral("fa-x"));
    // Were this tenant's number counted, the next one here would be MT-000051 and not MT-000002.
    foreign.maintenanceNo = QStringLiteral("MT-000050");
    db().assetMaintenances().insert(foreign);
    auto unnumbered = AssetMaintenancesCompanion::insert(QStringLiteral("mt-old"), tenant, van);
    // A number that does not fit the MT pattern must neither break the count nor move it.
    unnumbered.maintenanceNo = QStringLiteral("OLD");
    db().assetMaintenances().insert(unnumbered);
    const QString second = maintenance().save(input(van, 10.0, false, cash, false));
    EXPECT_EQ(db().assetMaintenances().findByKey(second)->maintenanceNo, std::optional<QString>(QStringLiteral("MT-000002")));
    // A draft saved again keeps its number.
    AssetMaintenanceInput again = input(van, 12.0, false, cash, false);
    // Giving the input an existing id turns the save into a rewrite of that draft: same id back,
    // same number, new cost of 12.
    again.id = second;
    EXPECT_EQ(maintenance().save(again), second);
    EXPECT_EQ(db().assetMaintenances().findByKey(second)->maintenanceNo, std::optional<QString>(QStringLiteral("MT-000002")));
    EXPECT_EQ(db().assetMaintenances().findByKey(second)->cost, 12.0);
}

TEST_F(AssetMaintenanceTest, DraftsSaveWhatPostingRefuses)
{
    const QString noCounter = maintenance().save(input(van, 50.0, false, std::nullopt, false));
    const QString notActive = maintenance().save(input(idle, 50.0, true, cash, false));
    const QString posted = maintenance().save(input(van, 20.0, false, cash, true));
    // This copy asks for no posting, so its refusal comes from the stored record's posted status
    // and not from anything in the input.
    AssetMaintenanceInput resaved = input(van, 20.0, false, cash, false);
    resaved.id = posted;
    AssetMaintenanceInput badType = input(van, 20.0, false, cash, false);
    badType.maintenanceType = QStringLiteral("polish");
    struct Case {
        const char* what;
        std::function<void()> action;
        QString key;
    };
    // The lambdas capture the locals by reference and run in the loop below. Since a refused
    // action changes nothing, the cases do not influence one another and can be reordered or
    // extended freely.
    const Case cases[] = {
        {"posting a draft without a counter", [&] { maintenance().postRecord(noCounter); }, QStringLiteral("voucherNeedsPaymentLedger")},
        {"saving with posting without a counter", [&] { maintenance().save(input(van, 50.0, false, std::nullopt, true)); },
         QStringLiteral("voucherNeedsPaymentLedger")},
        {"capitalising on an asset not acquired", [&] { maintenance().postRecord(notActive); }, QStringLiteral("assetNotAcquiredYet")},
        {"saving a posted record again", [&] { maintenance().save(resaved); }, QStringLiteral("voucherAlreadyPosted")},
        {"posting twice", [&] { maintenance().postRecord(posted); }, QStringLiteral("voucherAlreadyPosted")},
        {"an unknown type", [&] { maintenance().save(badType); }, QStringLiteral("maintenanceTypeInvalid")},
        {"a negative cost", [&] { maintenance().save(input(van, -1.0, false, cash, false)); }, QStringLiteral("voucherAmountInvalid")},
        {"an unknown asset", [&] { maintenance().save(input(QStringLiteral("fa-gone"), 1.0, false, cash, false)); },
         QStringLiteral("assetNotFound")},
        {"a missing record", [&] { maintenance().postRecord(QStringLiteral("mt-gone")); }, QStringLiteral("voucherNotFound")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.action, c.key);
    }
    // A counter that is not there passes as a draft and stops the posting.
    const QString ghost = maintenance().save(input(van, 50.0, false, QStringLiteral("coa-gone"), false));
    // The key is the same as for a counter left empty: posting treats an id that finds no ledger
    // like no ledger at all.
    expectRefused([&] { maintenance().postRecord(ghost); }, QStringLiteral("voucherNeedsPaymentLedger"));
    // The refused postings above must not have moved the drafts on to posted.
    EXPECT_EQ(db().assetMaintenances().findByKey(noCounter)->status, QStringLiteral("draft"));
    EXPECT_EQ(db().assetMaintenances().findByKey(notActive)->status, QStringLiteral("draft"));
}

TEST_F(AssetMaintenanceTest, PostingsDebitRepairsOrTheAssetAndCreditThePayerAndAPayablesProvider)
{
    // One posting and the state it should leave: the journal lines, the van's cost, the provider's
    // ledger rows and the provider's balance.
    struct Case {
        const char* what;
        double cost;
        bool capitalize;
        QString counter;
        Journal journal;
        double assetCost;
        std::vector<GoldenLedgerRow> ledger;
        double vendorBalance;
    };
    // Expensed cost goes to 5450 and leaves the van at 8000; capitalised cost goes to 1500 and
    // raises it, 8000 + 400 = 8400. Only the payable counter gives a provider row, here 75.5
    // credit. A cost of zero still ends as posted, but with no journal.
    const Case cases[] = {
        {"expensed, paid in cash: no provider row", 120.0, false, cash, {{"5450", 120.0, 0.0}, {"1000", 0.0, 120.0}}, 8000.0, {}, 0.0},
        {"expensed on credit: the provider is credited", 75.5, false, payable, {{"5450", 75.5, 0.0}, {"2000", 0.0, 75.5}}, 8000.0,
         {{QStringLiteral("vendor"), QString(), QStringLiteral("cur-AFN"), 75.5, QStringLiteral("credit"), 1.0, 75.5,
           QStringLiteral("asset_maintenance")}},
         75.5},
        {"capitalised", 400.0, true, cash, {{"1500", 400.0, 0.0}, {"1000", 0.0, 400.0}}, 8400.0, {}, 0.0},
        {"nothing to post", 0.0, true, cash, {}, 8000.0, {}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same van. The removal at the end of each pass brings its cost back to
        // 8000, which the next case's expected cost counts on.
        const QString record = maintenance().save(input(van, c.cost, c.capitalize, c.counter, true));
        EXPECT_EQ(journalOf(record), c.journal);
        const AssetMaintenance row = *db().assetMaintenances().findByKey(record);
        EXPECT_EQ(row.status, QStringLiteral("posted"));
        EXPECT_EQ(row.journalEntryId.has_value(), !c.journal.empty());
        EXPECT_EQ(db().fixedAssets().findByKey(van)->originalCost, c.assetCost);
        std::vector<GoldenLedgerRow> rows = ledger();
        // The expected rows leave entityId empty, so it is cleared here as well; that the right
        // party was credited is checked through balanceOf(vendor) below.
        for (GoldenLedgerRow& r : rows)
            r.entityId.clear();
        std::vector<GoldenLedgerRow> expected = c.ledger;
        // The written currency id gives way to the one found in the ledger. With no ledger rows
        // the literal stays, so a missing provider row still fails the comparison.
        for (GoldenLedgerRow& r : expected)
            r.currencyId = rows.empty() ? r.currencyId : rows[0].currencyId;
        EXPECT_EQ(rows, expected);
        EXPECT_EQ(balanceOf(vendor), c.vendorBalance);
        EXPECT_EQ(aggregateBalanceMismatches(), 0);

        // Removing a posted record undoes all its effects: journal, provider row, balance and the
        // van's cost. The record itself stays in the table, flagged as deleted.
        maintenance().remove(record);
        EXPECT_TRUE(journalOf(record).empty());
        EXPECT_TRUE(ledger().empty());
        EXPECT_EQ(balanceOf(vendor), 0.0);
        EXPECT_EQ(db().fixedAssets().findByKey(van)->originalCost, 8000.0);
        EXPECT_TRUE(db().assetMaintenances().findByKey(record)->isDeleted);
    }
}

TEST_F(AssetMaintenanceTest, ACapitalisedCostTakenBackNeverLeavesTheAssetBelowZero)
{
    // Posting lifts the van from 8000 to 8500. Its cost is then lowered to 200, so taking 500 back
    // would give -300; the expected result is 0.
    const QString record = maintenance().save(input(van, 500.0, true, cash, true));
    EXPECT_EQ(db().fixedAssets().findByKey(van)->originalCost, 8500.0);
    setAssetState(van, QString(AssetStatus::active));
    FixedAssetsCompanion lowered;
    lowered.originalCost = 200.0;
    db().fixedAssets().update(lowered, QStringLiteral("\"id\" = ?"), {van});
    // Counted after the direct table update, so the trail below holds just what remove() queues.
    const qint64 before = outboxCount();
    maintenance().remove(record);
    EXPECT_EQ(db().fixedAssets().findByKey(van)->originalCost, 0.0);
    std::vector<QString> trail;
    for (const AssetOutboxRow& row : outboxSince(before))
        trail.push_back(row.table + QLatin1Char(' ') + row.operation);
    // The order is part of the check: asset, then journal entry, then the record. The record goes
    // out as an update because its deletion is a flag, while the journal entry is sent as a
    // delete.
    EXPECT_EQ(trail, (std::vector<QString>{QStringLiteral("fixed_assets update"), QStringLiteral("journal_entries delete"),
                                           QStringLiteral("asset_maintenances update")}));
    // The last payload must equal the row as it stands after removal, so it has to be built once
    // the deleted flag is written.
    EXPECT_EQ(outboxSince(before).back().payload, syncPayload(*db().assetMaintenances().findByKey(record)).toJson());
    // Removing an id that does not exist does nothing and must not throw, unlike posting one.
    maintenance().remove(QStringLiteral("mt-gone"));
}

TEST_F(AssetMaintenanceTest, AClosedYearRefusesPostingAndDeletingBeforeAnyWrite)
{
    // The closed year covers all of 2025 and the record is dated 1 July 2025. Saving it as a draft
    // still works; the closed year matters only once something is posted or a posting is taken
    // back.
    addYear(QStringLiteral("fy-25"), at(2025, 1, 1, 0), at(2025, 12, 31, 23), true);
    AssetMaintenanceInput old = input(van, 60.0, false, payable, false);
    old.maintenanceDate = at(2025, 7, 1);
    const QString draft = maintenance().save(old);
    old.post = true;
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"saving with posting", [&] { maintenance().save(old); }},
        {"posting a draft", [&] { maintenance().postRecord(draft); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<double> before = fingerprint();
        // A closed year raises its own exception type, which expectRefused() does not catch, so
        // the fingerprint is compared here by hand.
        EXPECT_THROW(c.action(), ClosedPeriodException);
        EXPECT_EQ(fingerprint(), before);
    }
    // The year is opened just long enough to post the draft, since a posted record inside a closed
    // year cannot be made otherwise; closing it again sets up the refused removal.
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 0"));
    maintenance().postRecord(draft);
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 1"));
    const std::vector<double> before = fingerprint();
    EXPECT_THROW(maintenance().remove(draft), ClosedPeriodException);
    EXPECT_EQ(fingerprint(), before);
}

} // namespace asset_maintenance_service_test
