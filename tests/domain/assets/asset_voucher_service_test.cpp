// Acquisition, depreciation and disposal vouchers posted to the books on a real business file:
// journal lines as (code, debit, credit), the voucher, its lines and the assets compared whole,
// and every refusal leaving every table as it was.
#include "asset_fixture.h"
#include "base/domain_exceptions.h"
#include "database/document_number_indexes.h"
#include "domain/accounting/document_numbers.h"
#include "domain/assets/asset_maintenance_service.h"

#include <functional>

namespace {

// The defaulted comparison is exact on the doubles, with no tolerance. An expected 10.01 matches a
// posted figure only if posting rounded to the same double, so the journals in the tests also
// check rounding to the cent.
struct JournalSeen {
    QString code;
    double debit;
    double credit;
    bool operator==(const JournalSeen&) const = default;
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// JournalSeen. Without it a failed journal comparison would print the lines as raw bytes instead
// of codes and amounts.
void PrintTo(const JournalSeen& line, std::ostream* out)
{
    *out << "(" << line.code.toStdString() << ", " << line.debit << ", " << line.credit << ")";
}
using Journal = std::vector<JournalSeen>;

} // namespace

// GoogleTest builds a new fixture object for each test, so the currency, the cash ledger and the
// category below are made again each time and no test sees another's vouchers.
class AssetVoucherTest : public AssetTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the statements after it already write through
        // db() and use tenant.
        AssetTest::SetUp();
        addCurrency(QStringLiteral("AFN"), 1.0, true);
        // The rate of 80 is what turns a USD line of 100 into 8000 in the books. Lines entered
        // without a currency are booked at the figure entered.
        usd = addCurrency(QStringLiteral("USD"), 80.0, false);
        cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                     QStringLiteral("asset"))
                   .id;
        // No asset ledger is set on this category, so acquisitions in it fall back to account
        // 1500. A category that sets assetCoaAccountId posts to that ledger instead.
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    }

    // The asset comes back in status "registered", the one state from which an acquisition can be
    // posted in these tests. The cost given here is what a 0 line takes, and what the asset
    // returns to when its acquisition is deleted.
    QString registered(const QString& code, double cost, double salvage = 0.0)
    {
        return service().registerAsset(assetInput(code, cost, salvage));
    }
    // An asset as a posted acquisition and depreciation leave it.
    QString active(const QString& code, double cost, double accumulated = 0.0)
    {
        const QString id = registered(code, cost);
        // The state is set without saving a voucher, so an asset made this way has no acquisition
        // or depreciation voucher behind its figures. Tests can start from, say, 10000 cost and
        // 6000 accumulated without posting anything first.
        setAssetState(id, QString(AssetStatus::active), accumulated);
        return id;
    }

    QString acquire(std::vector<AssetVoucherLineInput> lines, bool post = true, std::optional<QString> currency = std::nullopt,
                    std::optional<QString> counter = std::nullopt)
    {
        // An absent counter means the cash ledger, while an empty QString inside the optional
        // counts as given and is passed on. That is how a test asks for a voucher with no payment
        // ledger: acquire(lines, true, std::nullopt, QString()).
        return vouchers().saveAcquisition({.counterAccountId = counter ? counter : std::optional<QString>(cash),
                                           .currencyId = std::move(currency),
                                           .voucherDate = at(2026, 2, 1),
                                           .lines = std::move(lines),
                                           .post = post});
    }
    QString dispose(std::vector<AssetVoucherLineInput> lines, bool post = true)
    {
        // The disposal date is fixed at 30 June 2026, which is the disposedDate the tests later
        // expect on the asset. Cash is the receipt ledger, so a test for a missing one has to call
        // saveDisposal itself.
        return vouchers().saveDisposal({.counterAccountId = cash, .voucherDate = at(2026, 6, 30), .lines = std::move(lines), .post = post});
    }

    // The lines are found through the entry whose reference_id is the voucher, and ordered by
    // rowid, so a comparison also fixes the order in which they were inserted. Nothing filters on
    // a deleted mark: an empty result means the inner joins found no rows at all, not that they
    // were hidden.
    Journal journalOf(const QString& voucherId)
    {
        Journal lines;
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT a.\"account_code\", l.\"debit\", l.\"credit\" FROM \"journal_lines\" l "
                           "JOIN \"journal_entries\" e ON e.\"id\" = l.\"journal_entry_id\" "
                           "JOIN \"coa_accounts\" a ON a.\"id\" = l.\"coa_account_id\" WHERE e.\"reference_id\" = ? ORDER BY l.rowid"),
            {voucherId});
        for (const auto& row : rows.rows)
            lines.push_back({row[0].toText(), row[1].toReal(), row[2].toReal()});
        return lines;
    }

    // Both lookups dereference the result at once, so the id must exist. A voucher that was
    // removed can still be read this way, since removal marks the row and leaves it in place;
    // tests rely on that to see isDeleted.
    FixedAsset assetRow(const QString& id) { return *db().fixedAssets().findByKey(id); }
    AssetVoucher voucherRow(const QString& id) { return *db().assetVouchers().findByKey(id); }

    // A refusal under its key, with every table as it was.
    void expectRefused(const std::function<void()>& action, const QString& key)
    {
        // The fingerprint is taken before the action and compared afterwards, so a refusal that
        // comes after a partial write fails here even when its key is right.
        const std::vector<double> before = fingerprint();
        try {
            action();
            // ADD_FAILURE does not stop the function, so an accepted action is reported together
            // with the change it made to the tables. An exception of another type is not caught
            // here and fails the test itself.
            ADD_FAILURE() << "accepted, expected " << key.toStdString();
        } catch (const AssetVoucherException& refusal) {
            EXPECT_EQ(refusal.key(), key);
        }
        EXPECT_EQ(fingerprint(), before);
    }

    // Both fields hold row ids, not codes. Expected journals name the cash ledger by its account
    // code, 1000, which journalOf gets by joining the accounts.
    QString usd;
    QString cash;
};

TEST_F(AssetVoucherTest, NumbersCountOnPerTypeFromDeletedOnesAndNeverFromAnotherTenant)
{
    struct Stored {
        QString tenantId;
        QString type;
        QString number;
    };
    // The higher acquisition number is stored first, so taking the last inserted row would give 4
    // instead of 10. The only depreciation number belongs to the other tenant, so this tenant's
    // count for that type must still start at 1.
    const std::vector<Stored> stored = {
        {tenant, QStringLiteral("acquisition"), QStringLiteral("AA-000009")},
        {tenant, QStringLiteral("acquisition"), QStringLiteral("AA-000003")},
        {tenant, QStringLiteral("disposal"), QStringLiteral("AD-000002")},
        {otherTenant, QStringLiteral("depreciation"), QStringLiteral("DV-000040")},
    };
    // This has to run before the rows go in: with nothing stored, the count starts at 1, padded to
    // six digits.
    EXPECT_EQ(vouchers().nextVoucherNo(QStringLiteral("acquisition")), QStringLiteral("AA-000001")) << "an empty file";
    for (const Stored& s : stored) {
        auto row = AssetVouchersCompanion::insert(AppDatabase::newId(), s.tenantId, s.type, s.number);
        // The highest acquisition number is the one marked deleted. The next is still AA-000010,
        // so deleting a voucher does not free its number for another document.
        row.isDeleted = s.number == QLatin1String("AA-000009");
        db().assetVouchers().insert(row);
    }
    struct Case {
        QString type;
        QString next;
    };
    // A type the service does not know, "other", gets the acquisition prefix and the acquisition
    // count, hence the same AA-000010 as the first case.
    const Case cases[] = {
        {QStringLiteral("acquisition"), QStringLiteral("AA-000010")},
        {QStringLiteral("disposal"), QStringLiteral("AD-000003")},
        {QStringLiteral("depreciation"), QStringLiteral("DV-000001")},
        {QStringLiteral("other"), QStringLiteral("AA-000010")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vouchers().nextVoucherNo(c.type), c.next) << c.type.toStdString();
    // Asking for the next number above reserved nothing, so the saved voucher gets the same
    // AA-000010 that was announced. A draft is enough, since the number is given on saving and not
    // on posting.
    const QString saved = acquire({{.amount = 10.0, .assetId = registered(QStringLiteral("A"), 0.0)}}, false);
    EXPECT_EQ(voucherRow(saved).voucherNo, QStringLiteral("AA-000010"));
}

// Each odd stored number alone beside a standard one: the next number is what the digits rule
// (trailingSequence) makes of the two, for vouchers and for maintenance records alike, read from
// the numbers' index rather than from every stored number.
TEST_F(AssetVoucherTest, TheNextNumberReadFromTheIndexIsTheDigitsRulesOverOddStoredNumbers)
{
    // Each entry is paired with AA-000003, so one that yields no number leaves 3 as the highest
    // and the next is 4. OLD-7 gives 8, because its digits count although its prefix is not the
    // voucher's own.
    const char* const odd[] = {
        "AA-000041",                 // the usual form
        "OLD-7",                     // another form, counted by its digits
        "AA-0000000000000000000099", // leading zeros past 19 digits
        "X-9223372036854775807",     // the largest whole number
        "X-9223372036854775808",     // one past it: none
        "X-123456789012345678901",   // far too long: none
        "NO-DIGITS",                 // none
        "",                          // empty
        "12-AB",                     // digits not at the end
        "AA-٣٣",                     // Arabic-Indic digits do not count
    };
    AssetMaintenanceService records(db(), tenant);
    for (const char* number : odd) {
        SCOPED_TRACE(number);
        // The text goes through fromUtf8 because the last entry is not ASCII and would otherwise
        // not arrive as those digits.
        const QString text = QString::fromUtf8(number);
        // The rows are really deleted here. Marking them deleted would not do, as such vouchers
        // still count towards the next number and would carry one case's number into the following
        // ones.
        db().customStatement(QStringLiteral("DELETE FROM asset_vouchers"));
        db().customStatement(QStringLiteral("DELETE FROM asset_maintenances"));
        for (const QString& stored : {QStringLiteral("AA-000003"), text}) {
            db().assetVouchers().insert(AssetVouchersCompanion::insert(AppDatabase::newId(), tenant, QStringLiteral("acquisition"), stored));
            auto record = AssetMaintenancesCompanion::insert(AppDatabase::newId(), tenant, QStringLiteral("fa-x"));
            // The maintenance records hold the same AA- texts although their own numbers start
            // with MT-. The stored prefix therefore plays no part in the count, only in the number
            // handed out.
            record.maintenanceNo = stored;
            db().assetMaintenances().insert(record);
        }
        // The expected value is worked out by nextDocumentNumber from the same two texts rather
        // than written down, which ties the SQL reading to the shared C++ rule. A change to that
        // rule has to be made in the SQL expression as well.
        const QStringList both{QStringLiteral("AA-000003"), text};
        EXPECT_EQ(vouchers().nextVoucherNo(QStringLiteral("acquisition")), nextDocumentNumber(QStringLiteral("AA-"), both, 6));
        EXPECT_EQ(records.nextMaintenanceNo(), nextDocumentNumber(QStringLiteral("MT-"), both, 6));
    }
    const auto plan = [&](const QString& sql, const SqlArgs& args) {
        QString steps;
        // SQLite puts the readable step in the last column of EXPLAIN QUERY PLAN, hence
        // row.back(). The steps are joined into one text so the checks can look for an index name
        // anywhere in the plan.
        for (const auto& row : db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args).rows)
            steps += row.back().toText() + u'\n';
        return steps;
    };
    // SQLite uses an index on an expression only when the query spells the same expression, so the
    // text comes from the shared function and not from a copy. Fixing tenant and type by equality
    // leaves the entries in sequence order, and the first one read in descending order is the
    // highest.
    const QString voucherPlan = plan(QStringLiteral("SELECT ") + assetVoucherSequenceExpression()
                                     + QStringLiteral(" FROM \"asset_vouchers\" WHERE \"tenant_id\" = ? AND \"voucher_type\" = ? ORDER BY ")
                                     + assetVoucherSequenceExpression() + QStringLiteral(" DESC LIMIT 1"),
                                     {tenant, QStringLiteral("acquisition")});
    // A plan can name the index and still sort. SQLite reports such a sort as a temporary b-tree,
    // and its absence shows that LIMIT 1 can stop at the first entry however many vouchers are
    // stored.
    EXPECT_TRUE(voucherPlan.contains(QStringLiteral("idx_asset_vouchers_sequence")) && !voucherPlan.contains(QStringLiteral("TEMP B-TREE")))
        << voucherPlan.toStdString();
    // Maintenance records have no type, so the tenant alone narrows the index.
    const QString recordPlan = plan(QStringLiteral("SELECT ") + assetMaintenanceSequenceExpression()
                                    + QStringLiteral(" FROM \"asset_maintenances\" WHERE \"tenant_id\" = ? ORDER BY ")
                                    + assetMaintenanceSequenceExpression() + QStringLiteral(" DESC LIMIT 1"),
                                    {tenant});
    EXPECT_TRUE(recordPlan.contains(QStringLiteral("idx_asset_maintenances_sequence")) && !recordPlan.contains(QStringLiteral("TEMP B-TREE")))
        << recordPlan.toStdString();
}

TEST_F(AssetVoucherTest, AcquisitionsPostEachAssetsCostAgainstThePaymentLedger)
{
    const QString ownLedger = getOrCreateCoaAccount(db(), QStringLiteral("1510"), QStringLiteral("Vehicles"), QStringLiteral("debit"),
                                                    tenant, QStringLiteral("asset"))
                                  .id;
    auto vehicles = FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-veh"), tenant, QStringLiteral("VEH"), QStringLiteral("Vehicles"));
    // Setting the ledger on the category is what moves the debit from 1500 to 1510 in the third
    // case; the asset itself carries no ledger here.
    vehicles.assetCoaAccountId = ownLedger;
    db().fixedAssetCategories().insert(vehicles);

    // registeredCost is the asset's cost before posting and cost the one expected after it. They
    // agree only where the line leaves the amount at 0 and takes the registered cost.
    struct Case {
        const char* what;
        double registeredCost;
        double lineAmount;
        std::optional<QString> currency;
        QString category;
        Journal journal;
        double cost;
    };
    // The amount is converted and rounded to the cent once, and that figure goes everywhere: 100
    // at rate 80 gives 8000, and 10.006 gives 10.01 in the journal, the voucher total, the line
    // and the asset's cost alike. Rounding in separate places could let these drift a cent apart.
    const Case cases[] = {
        {"a line of 100 at rate 80", 0.0, 100.0, usd, QStringLiteral("cat-1"), {{"1500", 8000.0, 0.0}, {"1000", 0.0, 8000.0}}, 8000.0},
        {"a 0 line takes the registered cost", 5000.0, 0.0, std::nullopt, QStringLiteral("cat-1"),
         {{"1500", 5000.0, 0.0}, {"1000", 0.0, 5000.0}}, 5000.0},
        {"a category's own ledger", 0.0, 700.0, std::nullopt, QStringLiteral("cat-veh"), {{"1510", 700.0, 0.0}, {"1000", 0.0, 700.0}}, 700.0},
        {"a fraction of a cent entered", 0.0, 10.006, std::nullopt, QStringLiteral("cat-1"), {{"1500", 10.01, 0.0}, {"1000", 0.0, 10.01}}, 10.01},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FixedAssetInput input = assetInput(QStringLiteral("A-%1").arg(++n), c.registeredCost);
        input.categoryId = c.category;
        const QString asset = service().registerAsset(input);
        const QString voucher = acquire({{.amount = c.lineAmount, .assetId = asset}}, true, c.currency);
        EXPECT_EQ(journalOf(voucher), c.journal);
        const AssetVoucher head = voucherRow(voucher);
        EXPECT_EQ(head.status, QStringLiteral("posted"));
        EXPECT_EQ(head.totalAmount, c.cost);
        const std::vector<AssetVoucherLine> lines = vouchers().linesOf(voucher);
        ASSERT_EQ(lines.size(), 1U);
        // Posting rewrites the stored line: the first case is entered as 100 in USD and read back
        // as 8000.
        EXPECT_EQ(lines[0].amount, c.cost);
        EXPECT_EQ(lines[0].bookValue, c.registeredCost) << "the cost before posting, for a deletion";
        const FixedAsset after = assetRow(asset);
        EXPECT_EQ(after.originalCost, c.cost);
        EXPECT_EQ(after.status, QStringLiteral("active"));
        // The voucher must point at the very entry that refers back to it. The removal of a
        // voucher is later checked through this id, which names the journal entry queued for
        // deletion.
        EXPECT_EQ(head.journalEntryId, db().journalEntries().selectOne(Query{.where = QStringLiteral("\"reference_id\" = ?"),
                                                                             .args = {voucher}})->id);
    }
}

TEST_F(AssetVoucherTest, AcquisitionRefusalsWriteNothing)
{
    // This asset has no cost and stays registered through the refusals below, which is why the
    // last save in the test can still use it.
    const QString free = registered(QStringLiteral("FREE"), 0.0);
    const QString desk = registered(QStringLiteral("DESK"), 300.0);
    const QString owned = active(QStringLiteral("OWNED"), 900.0);
    // The same kind of asset in another tenant's books.
    db().fixedAssets().insert(FixedAssetsCompanion::insert(QStringLiteral("fa-theirs"), otherTenant, QStringLiteral("THEIRS"),
                                                           QStringLiteral("Their van")));
    // A draft saved while the desk was still registered, then acquired by another voucher.
    const QString draft = acquire({{.amount = 300.0, .assetId = desk}}, false);
    // Two vouchers may name the same asset while one of them is a draft. Posting this one makes
    // the desk active, so the earlier draft passed its checks when saved but no longer does when
    // posted.
    const QString posted = acquire({{.amount = 300.0, .assetId = desk}});

    struct Case {
        const char* what;
        std::function<void()> action;
        QString key;
    };
    // A 0 line is refused here because the asset was registered at 0 and there is no cost to take.
    // NaN has its own case since every ordering comparison with it is false, so a test for
    // negative amounts alone would let it through. In the two-asset case the valid line comes
    // first, to show that nothing of it is kept.
    const Case cases[] = {
        {"no lines", [&] { acquire({}); }, QStringLiteral("voucherNeedsALine")},
        {"only lines of nothing", [&] { acquire({{.amount = 0.0, .assetId = free}}); }, QStringLiteral("voucherAmountInvalid")},
        {"a negative amount", [&] { acquire({{.amount = -1.0, .assetId = free}}); }, QStringLiteral("voucherAmountInvalid")},
        {"an amount that is no number", [&] { acquire({{.amount = std::nan(""), .assetId = free}}); }, QStringLiteral("voucherAmountInvalid")},
        {"posting without a payment ledger", [&] { acquire({{.amount = 10.0, .assetId = free}}, true, std::nullopt, QString()); },
         QStringLiteral("voucherNeedsPaymentLedger")},
        {"a payment ledger that is not there",
         [&] { acquire({{.amount = 10.0, .assetId = free}}, true, std::nullopt, QStringLiteral("coa-gone")); },
         QStringLiteral("voucherNeedsPaymentLedger")},
        {"an unknown asset", [&] { acquire({{.amount = 10.0, .assetId = QStringLiteral("fa-gone")}}); }, QStringLiteral("assetNotFound")},
        {"another tenant's asset beside one of ours",
         [&] { acquire({{.amount = 10.0, .assetId = free}, {.amount = 10.0, .assetId = QStringLiteral("fa-theirs")}}); },
         QStringLiteral("assetNotFound")},
        {"an asset already acquired", [&] { acquire({{.amount = 10.0, .assetId = owned}}); }, QStringLiteral("assetAlreadyAcquired")},
        {"one asset on two lines", [&] { acquire({{.amount = 10.0, .assetId = free}, {.amount = 20.0, .assetId = free}}, false); },
         QStringLiteral("voucherAssetTwice")},
        {"a draft posted after its asset was acquired elsewhere", [&] { vouchers().postVoucher(draft); },
         QStringLiteral("assetAlreadyAcquired")},
        {"a posted voucher saved again",
         [&] {
             // The draftId names a voucher that is already posted. The refusal keeps a saved-over
             // line from disagreeing with the journal made from the old one.
             vouchers().saveAcquisition({.counterAccountId = cash,
                                         .voucherDate = at(2026, 2, 1),
                                         .draftId = posted,
                                         .lines = {{.amount = 10.0, .assetId = free}}});
         },
         QStringLiteral("voucherAlreadyPosted")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the same assets and can run in turn because each refusal leaves the data
        // unchanged. One that wrote something would disturb those after it as well as fail its own
        // check.
        expectRefused(c.action, c.key);
    }
    // Without posting, a voucher needs no payment ledger.
    const QString saved = acquire({{.amount = 10.0, .assetId = free}}, false, std::nullopt, QString());
    EXPECT_EQ(voucherRow(saved).status, QStringLiteral("draft"));
    // The failed posting above left the status as it was, so the draft can still be edited or
    // removed.
    EXPECT_EQ(voucherRow(draft).status, QStringLiteral("draft"));
}

TEST_F(AssetVoucherTest, ADeletedAcquisitionReturnsTheAssetToRegisteredAtItsFormerCostAndTakesTheJournalAway)
{
    // The registered cost and the bought amount differ, 5000 against 6200, so a removal that left
    // the bought amount in place would show.
    const QString asset = registered(QStringLiteral("VAN"), 5000.0);
    const QString voucher = acquire({{.amount = 6200.0, .assetId = asset}});
    // Counted after the acquisition, so the rows read later are those of the removal alone.
    const qint64 outboxBefore = outboxCount();
    vouchers().remove(voucher);
    const FixedAsset after = assetRow(asset);
    EXPECT_EQ(after.status, QStringLiteral("registered"));
    EXPECT_EQ(after.originalCost, 5000.0);
    EXPECT_TRUE(journalOf(voucher).empty());
    EXPECT_TRUE(voucherRow(voucher).isDeleted);
    // The voucher is read after the removal because the queued payload must show it as deleted.
    // Its journalEntryId is still set although the entry is gone, and it gives the id of the
    // queued deletion.
    const AssetVoucher head = voucherRow(voucher);
    const std::vector<AssetOutboxRow> sent = outboxSince(outboxBefore);
    // The order is fixed: the asset, the journal entry, then the voucher. The size is asserted and
    // not just expected, since the checks below index into the list.
    ASSERT_EQ(sent.size(), 3U);
    EXPECT_EQ(sent[0], (AssetOutboxRow{QStringLiteral("fixed_assets"), QStringLiteral("update"), asset, assetPayloadOf(asset)}));
    EXPECT_EQ(sent[1].table, QStringLiteral("journal_entries"));
    // The journal entry is queued as a deletion because its rows are gone, while the voucher is
    // queued as an update because its row stays with a deleted mark.
    EXPECT_EQ(sent[1].operation, QStringLiteral("delete"));
    EXPECT_EQ(sent[1].recordId, *head.journalEntryId);
    EXPECT_EQ(sent[2], (AssetOutboxRow{QStringLiteral("asset_vouchers"), QStringLiteral("update"), voucher,
                                       syncPayload(head, vouchers().linesOf(voucher)).toJson()}));
    // The asset can be acquired again.
    acquire({{.amount = 0.0, .assetId = asset}});
    // The second acquisition has a 0 line, so it takes the asset's registered cost. Getting 5000
    // proves that the former cost was restored in a state that can be used again.
    EXPECT_EQ(assetRow(asset).originalCost, 5000.0);
}

TEST_F(AssetVoucherTest, DepreciationChargesTheExpenseAgainstAccumulatedAndGivesTheMonthsBackWhenDeleted)
{
    FixedAssetInput input = assetInput(QStringLiteral("VAN"), 12000.0);
    input.putToUseDate = at(2026, 1, 10);
    const QString van = service().registerAsset(input);
    // The asset must be active before it is charged, as saveDepreciation refuses one that was not
    // acquired. No accumulated amount is passed, and the charges below count up from 0.
    setAssetState(van, QString(AssetStatus::active));

    const std::vector<DepreciationScheduleRow> schedule = vouchers().unpostedSchedule(QDate(2026, 3, 31));
    ASSERT_EQ(schedule.size(), 1U);
    // January to March are three months at 200. January counts whole although the van was put to
    // use on the 10th, which is also why the stored period begins on 1 January.
    EXPECT_EQ(schedule[0].amount, 600.0);
    const QString first = vouchers().saveDepreciation(at(2026, 3, 31), schedule, QStringLiteral("Q1"), at(2026, 1, 1), at(2026, 3, 31), true);
    EXPECT_EQ(journalOf(first), (Journal{{"5500", 600.0, 0.0}, {"1590", 0.0, 600.0}}));
    EXPECT_EQ(assetRow(van).accumulatedDepreciation, 600.0);
    const std::vector<AssetVoucherLine> lines = vouchers().linesOf(first);
    ASSERT_EQ(lines.size(), 1U);
    // The stored period bounds are the starts of their days, so the end is 31 March at midnight
    // and not the last moment of that day.
    EXPECT_EQ(lines[0].periodFrom, std::optional<QDateTime>(QDate(2026, 1, 1).startOfDay()));
    EXPECT_EQ(lines[0].periodTo, std::optional<QDateTime>(QDate(2026, 3, 31).startOfDay()));
    // Months already posted drop out of the schedule. Running the same period twice thus offers
    // nothing to charge a second time.
    EXPECT_TRUE(vouchers().unpostedSchedule(QDate(2026, 3, 31)).empty());

    // Asking up to the end of April now yields April alone, 200, which takes the accumulated
    // amount from 600 to 800.
    const QString second = vouchers().saveDepreciation(at(2026, 4, 30), vouchers().unpostedSchedule(QDate(2026, 4, 30)), QString(),
                                                       at(2026, 4, 1), at(2026, 4, 30), true);
    EXPECT_EQ(assetRow(van).accumulatedDepreciation, 800.0);
    // Postings of an asset come off newest first. Removing the first quarter while April still
    // stands would leave a gap in the charged months, and once April is removed the same call
    // succeeds.
    expectRefused([&] { vouchers().remove(first); }, QStringLiteral("voucherHasLaterPostings"));
    vouchers().remove(second);
    vouchers().remove(first);
    EXPECT_EQ(assetRow(van).accumulatedDepreciation, 0.0);
    const std::vector<DepreciationScheduleRow> again = vouchers().unpostedSchedule(QDate(2026, 3, 31));
    ASSERT_EQ(again.size(), 1U);
    // The months are offered again as one row of three, with the same 600 as before the first
    // posting.
    EXPECT_EQ(again[0].months, 3);
    EXPECT_EQ(again[0].amount, 600.0);
}

TEST_F(AssetVoucherTest, DepreciationRefusalsAndChargesInCents)
{
    // Cost 1000 less 900 accumulated, with no salvage, leaves exactly 100 to charge. The refused
    // 100.01 is one cent over that.
    const QString van = active(QStringLiteral("VAN"), 1000.0, 900.0);
    const QString idle = registered(QStringLiteral("IDLE"), 1000.0);
    // The row is built by hand so its amount can be chosen. 33.3351 is not a whole number of cents
    // and must be booked as 33.34.
    const DepreciationScheduleRow vanRow{.amount = 33.3351, .asset = assetRow(van), .months = 1,
                                         .periodFrom = at(2026, 1, 1, 0), .periodTo = at(2026, 1, 31, 0)};
    DepreciationScheduleRow tooMuch = vanRow;
    tooMuch.amount = 100.01;
    DepreciationScheduleRow idleRow = vanRow;
    idleRow.asset = assetRow(idle);
    struct Case {
        const char* what;
        std::vector<DepreciationScheduleRow> rows;
        QString key;
    };
    // The doubled row would charge 66.67 together, still within the 100 left, so it is refused for
    // naming the asset twice and not for exceeding the book value.
    const Case cases[] = {
        {"no rows", {}, QStringLiteral("nothingToDepreciate")},
        {"beyond cost less salvage", {tooMuch}, QStringLiteral("voucherDepreciationBeyondBookValue")},
        {"an asset not acquired", {idleRow}, QStringLiteral("assetNotAcquiredYet")},
        {"one asset twice", {vanRow, vanRow}, QStringLiteral("voucherAssetTwice")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused([&] { vouchers().saveDepreciation(at(2026, 1, 31), c.rows, QString(), at(2026, 1, 1), at(2026, 1, 31), true); },
                      c.key);
    }
    // The rounded 33.34 is what reaches the journal, the line, the total and the asset: 900 plus
    // 33.34 gives 933.34. Adding the raw amount instead would let the asset and the ledger part by
    // fractions of a cent.
    const QString voucher = vouchers().saveDepreciation(at(2026, 1, 31), {vanRow}, QString(), at(2026, 1, 1), at(2026, 1, 31), true);
    EXPECT_EQ(journalOf(voucher), (Journal{{"5500", 33.34, 0.0}, {"1590", 0.0, 33.34}}));
    EXPECT_EQ(vouchers().linesOf(voucher)[0].amount, 33.34);
    EXPECT_EQ(voucherRow(voucher).totalAmount, 33.34);
    EXPECT_EQ(assetRow(van).accumulatedDepreciation, 933.34);
}

TEST_F(AssetVoucherTest, DisposalsBookTheGainOrLossToTheCent)
{
    // 4400 is already the books' inventory adjustment income; a gain uses it under its own name.
    const QString adjustment = getOrCreateCoaAccount(db(), QStringLiteral("4400"), QStringLiteral("Inventory Adjustment Income"),
                                                     QStringLiteral("credit"), tenant, QStringLiteral("income"))
                                   .id;
    struct Case {
        const char* what;
        double cost;
        double accumulated;
        double proceeds;
        QString type;
        Journal journal;
        double gainLoss;
        double total;
    };
    // At a loss, the 10000 cost is credited against 6000 accumulated, 3000 cash and 1000 loss.
    // Proceeds of 4000.003 round to 4000 before they meet the book value of 4000, so no gain line
    // appears. Sides that come to 0 get no line, which leaves the write-off with two.
    const Case cases[] = {
        {"a sale at a loss", 10000.0, 6000.0, 3000.0, QStringLiteral("sale"),
         {{"1500", 0.0, 10000.0}, {"1590", 6000.0, 0.0}, {"1000", 3000.0, 0.0}, {"5550", 1000.0, 0.0}}, -1000.0, 3000.0},
        {"a sale a fraction of a cent above book value", 10000.0, 6000.0, 4000.003, QStringLiteral("sale"),
         {{"1500", 0.0, 10000.0}, {"1590", 6000.0, 0.0}, {"1000", 4000.0, 0.0}}, 0.0, 4000.0},
        {"a sale at a gain", 10000.0, 6000.0, 4005.0, QStringLiteral("sale"),
         {{"1500", 0.0, 10000.0}, {"1590", 6000.0, 0.0}, {"1000", 4005.0, 0.0}, {"4400", 0.0, 5.0}}, 5.0, 4005.0},
        {"a write-off of a fully depreciated asset", 2000.0, 2000.0, 0.0, QStringLiteral("write_off"),
         {{"1500", 0.0, 2000.0}, {"1590", 2000.0, 0.0}}, 0.0, 0.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString asset = active(QStringLiteral("D-%1").arg(++n), c.cost, c.accumulated);
        const QString voucher = dispose({{.amount = c.proceeds, .assetId = asset, .disposalType = c.type}});
        EXPECT_EQ(journalOf(voucher), c.journal);
        const AssetVoucher head = voucherRow(voucher);
        // The voucher keeps the result signed, -1000 for the loss, while the journal shows the
        // same amount as a positive debit on 5550.
        EXPECT_EQ(head.gainLossAmount, c.gainLoss);
        EXPECT_EQ(head.totalAmount, c.total);
        const AssetVoucherLine line = vouchers().linesOf(voucher).at(0);
        // The line keeps the book value and the accumulated amount as they stood at posting, 4000
        // and 6000 for the first sale.
        EXPECT_EQ(line.bookValue, c.cost - c.accumulated);
        EXPECT_EQ(line.accumulatedAtPost, c.accumulated);
        const FixedAsset after = assetRow(asset);
        EXPECT_EQ(after.status, QStringLiteral("disposed"));
        EXPECT_EQ(after.disposedDate, std::optional<QDateTime>(at(2026, 6, 30)));
    }
    EXPECT_EQ(db().coaAccounts().findByKey(adjustment)->nameEn, QStringLiteral("Inventory Adjustment Income"));
    // The query covers the account across the whole file, not one voucher. Of the four disposals
    // just one made a gain, so a second line here would mean a zero or rounding gain had been
    // booked.
    const SqlResult gainLine = db().customSelect(
        QStringLiteral("SELECT \"description\" FROM \"journal_lines\" WHERE \"coa_account_id\" = ?"), {adjustment});
    ASSERT_EQ(gainLine.rows.size(), 1U);
    EXPECT_EQ(gainLine.rows[0][0].toText(), QStringLiteral("Gain on Asset Disposal"));
    // The account is found by its code, so the gain must reuse the existing 4400 and keep its
    // name. The line's own description is what tells the gain from an inventory adjustment.
    EXPECT_EQ(db().coaAccounts().count(Query{.where = QStringLiteral("\"account_code\" = '4400'")}), 1);
}

TEST_F(AssetVoucherTest, DisposalRefusalsAndADeletedDisposalGivesTheAssetBack)
{
    const QString sold = active(QStringLiteral("SOLD"), 10000.0, 6000.0);
    const QString idle = registered(QStringLiteral("IDLE"), 500.0);
    // Both drafts break a rule that is checked at posting and are accepted when saved: one scraps
    // for 50 of proceeds, the other disposes of an asset never acquired.
    const QString scrapDraft = dispose({{.amount = 50.0, .assetId = sold, .disposalType = QStringLiteral("scrap")}}, false);
    const QString idleDraft = dispose({{.amount = 0.0, .assetId = idle, .disposalType = QStringLiteral("scrap")}}, false);
    struct Case {
        const char* what;
        std::function<void()> action;
        QString key;
    };
    // An unknown disposal type is refused even for a draft, unlike the proceeds rule and the
    // acquired rule, which the two drafts above run into when they are posted.
    const Case cases[] = {
        {"scrap with proceeds", [&] { dispose({{.amount = 50.0, .assetId = sold, .disposalType = QStringLiteral("scrap")}}); },
         QStringLiteral("disposalProceedsNeedSale")},
        {"a scrap draft with proceeds posted", [&] { vouchers().postVoucher(scrapDraft); }, QStringLiteral("disposalProceedsNeedSale")},
        {"an asset never acquired", [&] { vouchers().postVoucher(idleDraft); }, QStringLiteral("assetNotAcquiredYet")},
        {"an unknown disposal type", [&] { dispose({{.amount = 0.0, .assetId = sold, .disposalType = QStringLiteral("gift")}}, false); },
         QStringLiteral("disposalTypeInvalid")},
        {"a sale without a receipt ledger",
         [&] {
             // No receipt ledger is given and no disposal type either. The line is treated as a
             // sale, as the refusal is about the ledger and not about proceeds without a sale.
             vouchers().saveDisposal({.voucherDate = at(2026, 6, 30), .lines = {{.amount = 10.0, .assetId = sold}}, .post = true});
         },
         QStringLiteral("voucherNeedsReceiptLedger")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused(c.action, c.key);
    }
    // This sale goes through although a scrap draft for the same asset still exists; a draft does
    // not hold the asset.
    const QString voucher = dispose({{.amount = 3000.0, .assetId = sold}});
    expectRefused([&] { vouchers().postVoucher(voucher); }, QStringLiteral("voucherAlreadyPosted"));
    expectRefused([&] { dispose({{.amount = 0.0, .assetId = sold, .disposalType = QStringLiteral("scrap")}}); },
                  QStringLiteral("assetAlreadyDisposed"));
    // Removing the disposal restores the status and clears the date. Cost and accumulated
    // depreciation were not changed by the disposal, so there is nothing to put back for them.
    vouchers().remove(voucher);
    const FixedAsset back = assetRow(sold);
    EXPECT_EQ(back.status, QStringLiteral("active"));
    EXPECT_EQ(back.disposedDate, std::nullopt);
    EXPECT_EQ(back.originalCost, 10000.0);
    EXPECT_EQ(back.accumulatedDepreciation, 6000.0);
    EXPECT_TRUE(journalOf(voucher).empty());
    // Deleting a draft marks it and nothing else.
    const std::vector<double> before = fingerprint();
    vouchers().remove(idleDraft);
    EXPECT_TRUE(voucherRow(idleDraft).isDeleted);
    EXPECT_EQ(assetRow(idle).status, QStringLiteral("registered"));
    EXPECT_NE(fingerprint(), before) << "the outbox carries the deletion";
    // Removing an id that does not exist is accepted quietly; an exception here would fail the
    // test.
    vouchers().remove(QStringLiteral("av-gone"));
}

// What the outbox carries of a saved and of a posted voucher is the voucher and its lines as
// stored, whatever moments the schedule's rows held (milliseconds, another time spec).
TEST_F(AssetVoucherTest, ASavedAndAPostedVoucherAreQueuedAsStored)
{
    const QString van = active(QStringLiteral("VAN"), 1200.0);
    const QString car = active(QStringLiteral("CAR"), 2400.0);
    // The start carries 437 milliseconds and the end is held in UTC. A payload built from these
    // input values instead of the stored rows would differ from one read back from the file.
    const QDateTime from = QDateTime(QDate(2026, 1, 1), QTime(0, 0, 0, 437));
    const QDateTime to = QDateTime(QDate(2026, 1, 31), QTime(23, 59, 59, 999)).toUTC();
    const std::vector<DepreciationScheduleRow> rows{
        {.amount = 20.0, .asset = assetRow(van), .months = 1, .periodFrom = from, .periodTo = to},
        {.amount = 40.005, .asset = assetRow(car), .months = 1, .periodFrom = from.toUTC(), .periodTo = to.toLocalTime()},
    };
    struct Case {
        const char* what;
        std::function<QString()> act;
        QString operation;
    };
    // The first case fills this id and the second posts it, so the order of the cases matters. The
    // lambdas capture it by reference for that reason.
    QString draft;
    const Case cases[] = {
        {"saved", [&] { return draft = vouchers().saveDepreciation(at(2026, 1, 31), rows, QStringLiteral("Jan"), from, to, false); },
         QStringLiteral("create")},
        {"posted", [&] { vouchers().postVoucher(draft); return draft; }, QStringLiteral("update")},
        {"saved and posted at once",
         [&] { return vouchers().saveDepreciation(at(2026, 2, 28), rows, QString(), from.addMonths(1), to.addMonths(1), true); },
         QStringLiteral("update")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = outboxCount();
        const QString id = c.act();
        std::vector<AssetOutboxRow> sent;
        // Posting also queues assets, ledgers and the journal entry, so the rows are narrowed to
        // vouchers. For the voucher saved and posted at once these are a create and then an
        // update, and the last one must carry the final state.
        for (const AssetOutboxRow& row : outboxSince(before))
            if (row.table == QLatin1String("asset_vouchers"))
                sent.push_back(row);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().operation, c.operation);
        EXPECT_EQ(sent.back().recordId, id);
        EXPECT_EQ(sent.back().payload, syncPayload(voucherRow(id), vouchers().linesOf(id)).toJson());
        // The lines reach the file at the commit, after the voucher is posted: the assets' kept
        // sums still count them.
        const auto sums = [&](const char* sql) {
            // Each row becomes text of asset, line count and amount to two decimals, so small
            // floating-point remains in a SQL sum do not make equal totals look different.
            QStringList out;
            for (const auto& row : db().customSelect(QString::fromLatin1(sql)).rows)
                out << row[0].toText() + QLatin1Char('|') + QString::number(row[1].toInt()) + QLatin1Char('|')
                           + QString::number(row[2].toReal(), 'f', 2);
            return out;
        };
        // The kept sums are compared with a fresh count over posted, undeleted vouchers. Assets
        // whose count is 0 are left out on the kept side, because the grouped query returns no row
        // for them. After the first case both sides are empty, since a draft counts for nothing.
        EXPECT_EQ(sums("SELECT asset_id, lines, amount FROM asset_depreciation_sums WHERE lines <> 0 ORDER BY 1"),
                  sums("SELECT l.asset_id, count(*), sum(l.amount) FROM asset_vouchers v JOIN asset_voucher_lines l ON l.voucher_id = v.id "
                       "WHERE v.voucher_type = 'depreciation' AND v.status = 'posted' AND v.is_deleted = 0 GROUP BY 1 ORDER BY 1"));
    }
}

// A long voucher writes its assets many to a statement: each asset takes its own line's figures,
// past the 64 of one statement, an asset of no line keeps its row, and the outbox carries each
// asset as stored.
TEST_F(AssetVoucherTest, EveryAssetOfALongVoucherTakesItsOwnFiguresAndNoOtherAssetIsTouched)
{
    // 71 assets fill one statement of 64 and leave 7 for another, so both a full and a partly
    // filled statement are covered.
    constexpr int count = 71;
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(registered(QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')), 0.0));
    // The bystander has a cost and an accumulated amount of its own, so a statement that set these
    // to another asset's figures or to 0 would be seen.
    const QString bystander = active(QStringLiteral("KEEP"), 900.0, 100.0);
    const FixedAsset kept = assetRow(bystander);
    // These rows are a running model: each step changes them as the books should change, and they
    // carry on into the next step.
    std::vector<FixedAsset> expected;
    for (const QString& id : ids)
        expected.push_back(assetRow(id));

    std::vector<AssetVoucherLineInput> bought;
    for (int i = 0; i < count; ++i)
        bought.push_back({.amount = 1000.0 + i, .assetId = ids[size_t(i)]});
    std::vector<DepreciationScheduleRow> charged;
    QString acquisition;
    QString depreciation;
    QString disposal;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::function<void(int, FixedAsset&)> change;
    };
    // The deletions undo the postings in reverse order, as a voucher with later postings on its
    // assets may be refused. Amounts depend on the index, so swapped assets show: asset 5 costs
    // 1005 and is charged 11.25. Those quarter steps are exact in binary and whole cents, which
    // allows comparison without a tolerance.
    const Step steps[] = {
        {"acquired", [&] { acquisition = acquire(bought); },
         [](int i, FixedAsset& a) {
             a.originalCost = 1000.0 + i;
             a.status = QStringLiteral("active");
         }},
        {"depreciated",
         [&] {
             // The rows are filled inside the step because they copy the assets as they stand at
             // that moment. Built before the acquisition ran, they would hold registered assets
             // without a cost.
             for (int i = 0; i < count; ++i)
                 charged.push_back({.amount = 10.0 + i * 0.25, .asset = assetRow(ids[size_t(i)]), .months = 1,
                                    .periodFrom = at(2026, 2, 1, 0), .periodTo = at(2026, 2, 28, 0)});
             depreciation = vouchers().saveDepreciation(at(2026, 2, 28), charged, QString(), at(2026, 2, 1), at(2026, 2, 28), true);
         },
         [](int i, FixedAsset& a) { a.accumulatedDepreciation = 10.0 + i * 0.25; }},
        {"disposed",
         [&] {
             // Even indexes are sold and odd ones scrapped without proceeds, so one voucher mixes
             // both types: asset 4 brings 504 and asset 5 nothing.
             std::vector<AssetVoucherLineInput> sold;
             for (int i = 0; i < count; ++i)
                 sold.push_back({.amount = i % 2 ? 0.0 : 500.0 + i, .assetId = ids[size_t(i)],
                                 .disposalType = QString(i % 2 ? QStringLiteral("scrap") : QStringLiteral("sale"))});
             disposal = dispose(sold);
         },
         [&](int, FixedAsset& a) {
             a.status = QStringLiteral("disposed");
             a.disposedDate = at(2026, 6, 30);
         }},
        {"disposal deleted", [&] { vouchers().remove(disposal); },
         [](int, FixedAsset& a) {
             a.status = QStringLiteral("active");
             a.disposedDate = std::nullopt;
         }},
        {"depreciation deleted", [&] { vouchers().remove(depreciation); }, [](int, FixedAsset& a) { a.accumulatedDepreciation = 0.0; }},
        {"acquisition deleted", [&] { vouchers().remove(acquisition); },
         [](int, FixedAsset& a) {
             a.originalCost = 0.0;
             a.status = QStringLiteral("registered");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const qint64 before = outboxCount();
        step.act();
        // Keyed by asset, so if one were queued twice the later payload would stand. Only the rows
        // queued during this step are read.
        QHash<QString, QString> queued;
        for (const AssetOutboxRow& row : outboxSince(before))
            if (row.table == QLatin1String("fixed_assets"))
                queued.insert(row.recordId, row.payload);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            FixedAsset& want = expected[size_t(i)];
            step.change(i, want);
            const FixedAsset now = assetRow(ids[size_t(i)]);
            EXPECT_EQ(now.status, want.status);
            EXPECT_EQ(now.originalCost, want.originalCost);
            EXPECT_EQ(now.accumulatedDepreciation, want.accumulatedDepreciation);
            EXPECT_EQ(now.disposedDate, want.disposedDate);
            // The time of a change cannot be foretold, so it just must not go backwards. It is
            // then copied into the model so the next step is measured from it.
            EXPECT_GE(now.updatedAt, want.updatedAt);
            want.updatedAt = now.updatedAt;
            EXPECT_EQ(queued.value(ids[size_t(i)]), assetPayloadOf(ids[size_t(i)]));
        }
        // The count is of distinct assets, so 71 means that none was left out and that the
        // bystander was not queued.
        EXPECT_EQ(queued.size(), count);
        // The whole row is compared through its payload, including fields that the checks above do
        // not name one by one.
        EXPECT_EQ(syncPayload(assetRow(bystander)).toJson(), syncPayload(kept).toJson());
    }
}

TEST_F(AssetVoucherTest, AClosedYearRefusesPostingAndDeletingBeforeAnyWrite)
{
    addYear(QStringLiteral("fy-25"), at(2025, 1, 1, 0), at(2025, 12, 31, 23), true);
    const QString van = registered(QStringLiteral("VAN"), 1000.0);
    const QString desk = registered(QStringLiteral("DESK"), 400.0);
    // The 0 line takes the registered cost, so the amount is valid and the date in 2025 is the
    // only ground for a refusal.
    const auto inClosedYear = [&](const QString& asset, bool post) {
        return vouchers().saveAcquisition(
            {.counterAccountId = cash, .voucherDate = at(2025, 6, 1), .lines = {{.amount = 0.0, .assetId = asset}}, .post = post});
    };
    // A draft may be dated in a closed year, because it books nothing until it is posted.
    const QString draft = inClosedYear(van, false);
    struct Case {
        const char* what;
        std::function<void()> action;
    };
    const Case cases[] = {
        {"saving with posting", [&] { inClosedYear(desk, true); }},
        {"posting a draft", [&] { vouchers().postVoucher(draft); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison is written out here because expectRefused catches AssetVoucherException,
        // and a closed year is reported by ClosedPeriodException.
        const std::vector<double> before = fingerprint();
        EXPECT_THROW(c.action(), ClosedPeriodException);
        EXPECT_EQ(fingerprint(), before);
    }
    // Posted while the year was open, then the year closed.
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 0"));
    vouchers().postVoucher(draft);
    db().customStatement(QStringLiteral("UPDATE \"fiscal_years\" SET \"is_closed\" = 1"));
    const std::vector<double> before = fingerprint();
    // Removing a posted voucher takes its journal away, which would change the closed year's books
    // as much as a posting does. The year is therefore checked on removal too, and before anything
    // is written.
    EXPECT_THROW(vouchers().remove(draft), ClosedPeriodException);
    EXPECT_EQ(fingerprint(), before);
}

// One acquisition's whole trail: the draft, then the posting with the module's ledgers made once.
TEST_F(AssetVoucherTest, APostingQueuesTheVoucherWithItsLinesTheAssetAndTheJournalOnce)
{
    const QString van = registered(QStringLiteral("VAN"), 0.0);
    // Both counts are taken after the registration, so the trail holds what the acquisition wrote
    // and nothing earlier.
    const qint64 before = outboxCount();
    const qint64 auditBefore = auditCount();
    const QString voucher = acquire({{.amount = 2500.0, .assetId = van}});
    const AssetVoucher head = voucherRow(voucher);
    std::vector<QString> trail;
    for (const AssetOutboxRow& row : outboxSince(before))
        trail.push_back(row.table + QLatin1Char(' ') + row.operation);
    // The voucher is queued twice: as a draft first, and again at the end once the entry exists
    // and its id and the posted status can be stored. The three ledgers are created between,
    // before the journal entry whose lines need accounts.
    EXPECT_EQ(trail, (std::vector<QString>{QStringLiteral("asset_vouchers create"), QStringLiteral("coa_accounts create"),
                                           QStringLiteral("coa_accounts create"), QStringLiteral("coa_accounts create"),
                                           QStringLiteral("fixed_assets update"), QStringLiteral("journal_entries create"),
                                           QStringLiteral("asset_vouchers update")}));
    const std::vector<AssetOutboxRow> sent = outboxSince(before);
    EXPECT_EQ(sent.back().payload, syncPayload(head, vouchers().linesOf(voucher)).toJson());
    EXPECT_EQ(sent.back().recordId, voucher);
    // Index 4 is the asset's update in the trail above, after the voucher's create and three
    // ledgers. A change in the number of ledgers made moves it.
    EXPECT_EQ(sent[4].payload, assetPayloadOf(van));
    std::vector<QString> audited;
    for (const AssetAuditRow& row : auditSince(auditBefore))
        audited.push_back(row.table);
    // The audit is checked for the presence of both tables, leaving the order and number of its
    // rows open.
    EXPECT_NE(std::find(audited.begin(), audited.end(), QStringLiteral("asset_vouchers")), audited.end());
    EXPECT_NE(std::find(audited.begin(), audited.end(), QStringLiteral("journal_entries")), audited.end());
}
