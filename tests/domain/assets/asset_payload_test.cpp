// What the categories and the register send to other devices, compared as whole text, and a
// round trip: rows sent from one file and applied to an empty one come back unchanged.
#include "asset_fixture.h"
#include "domain/assets/asset_maintenance_service.h"
#include "database/sqlcipher_setup.h"
#include "database/sqlite_executor.h"
#include "platform/sync/sync_notifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <utility>

// The rows are built in memory and need no business file. The comparison is on text, so key order
// and number format count as much as the values: a column moved or renamed in the payload fails
// here even if the receiving side would still read it.
TEST(AssetPayloads, CategoriesAndAssetsSendTheirColumnsWithoutTheTenantAndDatesInUtc)
{
    // Both times are in UTC, so the expected strings hold in whatever time zone the test runs. The
    // second has odd seconds, 18:00:15, to show that they survive beside the fixed .000
    // milliseconds.
    const QDateTime created(QDate(2026, 3, 5), QTime(9, 30, 0), Qt::UTC);
    const QDateTime changed(QDate(2026, 3, 6), QTime(18, 0, 15), Qt::UTC);

    FixedAssetCategory category;
    category.id = QStringLiteral("cat-1");
    category.tenantId = QStringLiteral("tenant-a");
    category.code = QStringLiteral("VEH");
    category.nameEn = QStringLiteral("Vehicles");
    category.depreciationMethod = QStringLiteral("declining_balance");
    category.usefulLifeMonths = 48;
    category.salvagePercent = 12.5;
    category.decliningFactor = 1.5;
    category.assetCoaAccountId = QStringLiteral("coa-1500");
    category.description = QStringLiteral("Cars");
    category.isActive = false;
    category.createdAt = created;
    category.updatedAt = changed;

    // Location, model, manufacturer and narration are not set, and the expected text has them as
    // null: an empty column is sent, not left out. The tenant id is set but must not appear.
    FixedAsset asset;
    asset.id = QStringLiteral("fa-1");
    asset.tenantId = QStringLiteral("tenant-a");
    asset.code = QStringLiteral("FA-00001");
    asset.name = QStringLiteral("Van");
    asset.categoryId = QStringLiteral("cat-1");
    asset.acquisitionDate = created;
    asset.putToUseDate = changed;
    // Real columns keep a decimal part even when whole, so 500.0 goes out as 500.0, while the
    // whole-number column usefulLifeMonths goes out as 60.
    asset.originalCost = 12000.5;
    asset.salvageValue = 500.0;
    asset.depreciationMethod = QStringLiteral("written_down_value");
    asset.usefulLifeMonths = 60;
    asset.wdvRatePercent = 40.0;
    asset.custodianEmployeeId = QStringLiteral("emp-1");
    asset.serialNo = QStringLiteral("SN-9");
    asset.status = QStringLiteral("disposed");
    asset.accumulatedDepreciation = 800.25;
    asset.disposedDate = changed;
    asset.isDeleted = true;
    asset.createdAt = created;
    asset.updatedAt = changed;
    // Only the date is cleared and the status stays disposed, so the null shows that the payload
    // follows the date field itself and not the status.
    FixedAsset undisposed = asset;
    undisposed.disposedDate = std::nullopt;

    struct Case {
        const char* what;
        QString payload;
        QString expected;
    };
    // The expected texts are raw literals joined piece by piece into one line of JSON; a new
    // column has to be added at the exact place where the payload writes it, in both asset texts.
    const Case cases[] = {
        {"a category", syncPayload(category).toJson(),
         QStringLiteral(R"({"id":"cat-1","code":"VEH","name_en":"Vehicles","depreciation_method":"declining_balance",)"
                        R"("useful_life_months":48,"salvage_percent":12.5,"declining_factor":1.5,"asset_coa_account_id":"coa-1500",)"
                        R"("accum_dep_coa_account_id":null,"dep_expense_coa_account_id":null,"description":"Cars","is_active":false,)"
                        R"("is_deleted":false,"created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z"})")},
        {"an asset", syncPayload(asset).toJson(),
         QStringLiteral(R"({"id":"fa-1","code":"FA-00001","name":"Van","category_id":"cat-1",)"
                        R"("acquisition_date":"2026-03-05T09:30:00.000Z","put_to_use_date":"2026-03-06T18:00:15.000Z",)"
                        R"("original_cost":12000.5,"salvage_value":500.0,"depreciation_method":"written_down_value",)"
                        R"("useful_life_months":60,"wdv_rate_percent":40.0,"location_id":null,"custodian_employee_id":"emp-1",)"
                        R"("serial_no":"SN-9","model_no":null,"manufacturer":null,"narration":null,"status":"disposed",)"
                        R"("accumulated_depreciation":800.25,"disposed_date":"2026-03-06T18:00:15.000Z","is_deleted":true,)"
                        R"("created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z"})")},
        {"an asset not disposed sends a null date", syncPayload(undisposed).toJson(),
         QStringLiteral(R"({"id":"fa-1","code":"FA-00001","name":"Van","category_id":"cat-1",)"
                        R"("acquisition_date":"2026-03-05T09:30:00.000Z","put_to_use_date":"2026-03-06T18:00:15.000Z",)"
                        R"("original_cost":12000.5,"salvage_value":500.0,"depreciation_method":"written_down_value",)"
                        R"("useful_life_months":60,"wdv_rate_percent":40.0,"location_id":null,"custodian_employee_id":"emp-1",)"
                        R"("serial_no":"SN-9","model_no":null,"manufacturer":null,"narration":null,"status":"disposed",)"
                        R"("accumulated_depreciation":800.25,"disposed_date":null,"is_deleted":true,)"
                        R"("created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.payload, c.expected);
    }
}

// Adds a second business file to the fixture. A test writes through the services into db(), calls
// applyOutboxToSecondFile() once, then compares rows of db() with rows of other() by id.
class AssetRoundTripTest : public AssetTest {
protected:
    // Every outbox record of file A, applied to a second, empty business file under the tenant.
    void applyOutboxToSecondFile()
    {
        // The records are read in rowid order, so a row's create is applied before its later
        // updates. In another order an older state could overwrite a newer one.
        QJsonArray page;
        const SqlResult rows = db().customSelect(
            QStringLiteral("SELECT \"entity_table\", \"operation\", \"record_id\", \"payload\" FROM \"sync_records\" ORDER BY rowid"));
        for (const auto& row : rows.rows)
            page.append(QJsonObject{{QStringLiteral("table"), row[0].toText()},
                                    {QStringLiteral("op"), row[1].toText()},
                                    {QStringLiteral("recordUuid"), row[2].toText()},
                                    {QStringLiteral("payload"), QJsonDocument::fromJson(row[3].toText().toUtf8()).object()}});
        // The second file has its own path and its own password, so nothing can reach it except
        // through the page of changes.
        m_otherConnection = SqliteExecutor::openEncrypted(path(QStringLiteral("other.db")), databaseKeyForPassword(QStringLiteral("secret2")));
        m_other = std::make_unique<AppDatabase>(*m_otherConnection);
        // The tables have to exist before any change can be applied to them.
        m_other->migrate();
        EXPECT_EQ(SyncNotifier::applyChanges(*m_other, page, tenant), 0);
    }
    // Valid only after applyOutboxToSecondFile() has run; until then m_other is empty and there is
    // nothing to refer to.
    AppDatabase& other() { return *m_other; }

    void TearDown() override
    {
        // AppDatabase was built on a reference to the connection, so it goes first and the
        // connection after it. Both are released before the base fixture takes its own things
        // down.
        m_other.reset();
        m_otherConnection.reset();
        AssetTest::TearDown();
    }

private:
    // Declared before m_other on purpose of lifetime: members are destroyed in reverse order, so
    // the database would go before its connection even if TearDown had not run.
    std::unique_ptr<SqliteExecutor> m_otherConnection;
    std::unique_ptr<AppDatabase> m_other;
};

TEST_F(AssetRoundTripTest, RowsSentAndPulledIntoAnEmptyFileAreUnchanged)
{
    // Values are set on as many columns as possible, including an inactive flag and a fractional
    // percentage, so that a column dropped on the way shows up as a difference.
    AssetCategoryInput vehicles = categoryInput(QStringLiteral("veh"), QStringLiteral("Vehicles"), QStringLiteral("declining_balance"), 48);
    vehicles.salvagePercent = 12.5;
    vehicles.decliningFactor = 1.5;
    vehicles.assetCoaAccountId = QStringLiteral("coa-1500");
    vehicles.description = QStringLiteral("Cars");
    vehicles.isActive = false;
    const QString category = service().createCategory(vehicles);
    // Created and then deleted, so the outbox holds more than one record for this id. The second
    // file must end with the row present and marked deleted, not missing.
    const QString removed = service().createCategory(categoryInput(QStringLiteral("OLD"), QStringLiteral("Old")));
    service().deleteCategory(removed);

    // The code is left empty for the service to number. The other arguments are cost 12000.5,
    // salvage 500, the method, a life of 60 months and a yearly rate of 40 percent.
    FixedAssetInput van = assetInput(QString(), 12000.5, 500.0, QStringLiteral("written_down_value"), 60, 40.0);
    van.categoryId = category;
    // Local times, unlike the UTC ones in the payload tests: they are sent in UTC and must come
    // back as the same moment. One second before midnight is the sharpest case, since even a small
    // shift would move the date.
    van.acquisitionDate = QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0));
    van.putToUseDate = QDateTime(QDate(2026, 3, 7), QTime(23, 59, 59));
    van.custodianEmployeeId = QStringLiteral("emp-1");
    van.serialNo = QStringLiteral("SN-9");
    van.narration = QStringLiteral("Blue");
    const QString vanId = service().registerAsset(van);
    const QString deskId = service().registerAsset(assetInput(QStringLiteral("D-1"), 300.0));
    service().deleteAsset(deskId);
    // A disposed asset carries its disposal date, as the voucher service leaves it.
    const QString soldId = service().registerAsset(assetInput(QStringLiteral("S-1"), 900.0, 0.0));
    // These columns are written straight to the table, so queueAsset() follows to send the row as
    // it now stands. Without it the second file would still show the asset as registered.
    FixedAssetsCompanion sold;
    sold.status = QStringLiteral("disposed");
    sold.accumulatedDepreciation = 450.0;
    sold.disposedDate = std::optional<QDateTime>(QDateTime(QDate(2026, 4, 30), QTime(0, 0)));
    db().fixedAssets().update(sold, QStringLiteral("\"id\" = ?"), {soldId});
    service().queueAsset(soldId);
    // Gives the tenant ledger accounts, so the last loop of this test has rows to compare.
    service().ensureLedgerAccounts();

    // The outbox is read once, at this point; anything written to the first file later would not
    // reach the second.
    applyOutboxToSecondFile();
    // Each file stamps its own insert and change times.
    for (const QString& id : {category, removed}) {
        SCOPED_TRACE(id.toStdString());
        FixedAssetCategory sent = *db().fixedAssetCategories().findByKey(id);
        const auto pulled = other().fixedAssetCategories().findByKey(id);
        // ASSERT stops the test when the row did not arrive; the lines after it dereference the
        // result.
        ASSERT_TRUE(pulled);
        sent.createdAt = pulled->createdAt;
        sent.updatedAt = pulled->updatedAt;
        // Apart from the two times, the whole row is compared. That includes the tenant id, which
        // the payload does not carry: it has to come from the tenant handed to applyChanges().
        EXPECT_EQ(*pulled, sent);
    }
    // One asset of each kind: in use, deleted and disposed.
    for (const QString& id : {vanId, deskId, soldId}) {
        SCOPED_TRACE(id.toStdString());
        FixedAsset sent = *db().fixedAssets().findByKey(id);
        const auto pulled = other().fixedAssets().findByKey(id);
        ASSERT_TRUE(pulled);
        sent.createdAt = pulled->createdAt;
        sent.updatedAt = pulled->updatedAt;
        EXPECT_EQ(*pulled, sent);
    }
    for (const CoaAccount& account : db().coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenant}})) {
        SCOPED_TRACE(account.accountCode.toStdString());
        CoaAccount sent = account;
        const auto pulled = other().coaAccounts().findByKey(account.id);
        ASSERT_TRUE(pulled);
        // Just the creation time is aligned here; the remaining columns of an account have to
        // match as they are.
        sent.createdAt = pulled->createdAt;
        EXPECT_EQ(*pulled, sent);
    }
}

// Two devices offline both gave FA-00001: the pulled one keeps its id beside the local one, and
// the register counts on from there.
TEST_F(AssetRoundTripTest, ACodeAnotherDeviceGaveTooIsKeptUnderItsOwnId)
{
    // With no code given, the first asset of the file gets FA-00001.
    const QString local = service().registerAsset(assetInput(QString(), 500.0));
    // The other device's row is made from the local asset's own payload with a new id and name.
    // The code is left alone, which is what makes the two collide.
    QJsonObject pulled = QJsonDocument::fromJson(assetPayloadOf(local).toUtf8()).object();
    pulled.insert(QStringLiteral("id"), QStringLiteral("fa-from-the-till"));
    pulled.insert(QStringLiteral("name"), QStringLiteral("Till printer"));
    EXPECT_EQ(SyncNotifier::applyChanges(db(), QJsonArray{QJsonObject{{QStringLiteral("table"), QStringLiteral("fixed_assets")},
                                                                     {QStringLiteral("op"), QStringLiteral("create")},
                                                                     {QStringLiteral("recordUuid"), QStringLiteral("fa-from-the-till")},
                                                                     {QStringLiteral("payload"), pulled}}},
                                         tenant),
              0);
    std::vector<std::pair<QString, QString>> register_;
    for (const FixedAsset& asset : service().assets())
        register_.emplace_back(asset.code, asset.name);
    // Both codes are equal, so the sort falls back to the name and gives a fixed order whatever
    // order assets() returns. The fixture's name "Asset " plus an empty code is expected back as
    // "Asset", without the trailing blank.
    std::sort(register_.begin(), register_.end());
    EXPECT_EQ(register_, (std::vector<std::pair<QString, QString>>{{QStringLiteral("FA-00001"), QStringLiteral("Asset")},
                                                                  {QStringLiteral("FA-00001"), QStringLiteral("Till printer")}}));
    // Numbering goes on from the highest number in use and not from the count of rows: two assets
    // sharing FA-00001 lead to FA-00002, not FA-00003.
    EXPECT_EQ(service().nextAssetCode(), QStringLiteral("FA-00002"));
    // A duplicate that arrives by sync is kept, but one typed in is refused, and case makes no
    // difference: fa-00001 counts as FA-00001. Assets share the exception type that carries the
    // category's name.
    EXPECT_THROW(service().registerAsset(assetInput(QStringLiteral("fa-00001"), 500.0)), DuplicateAssetCategoryException);
}

// A voucher travels as one record with its lines nested inside, so its head and lines cannot
// arrive apart. Maintenance is a flat record like an asset.
TEST(AssetPayloads, VouchersCarryTheirLinesAndMaintenanceItsNumberAfterTheLedgerDatesInUtc)
{
    const QDateTime created(QDate(2026, 3, 5), QTime(9, 30, 0), Qt::UTC);
    const QDateTime changed(QDate(2026, 3, 6), QTime(18, 0, 15), Qt::UTC);

    // The fields are filled to cover the columns, not to form a voucher the service would accept:
    // a depreciation voucher here has a line of disposal type sale. Only the conversion to text is
    // under test.
    AssetVoucher voucher;
    voucher.id = QStringLiteral("av-1");
    voucher.tenantId = QStringLiteral("tenant-a");
    voucher.voucherType = QStringLiteral("depreciation");
    voucher.voucherNo = QStringLiteral("DV-000002");
    voucher.voucherDate = changed;
    voucher.status = QStringLiteral("posted");
    voucher.currencyId = QStringLiteral("cur-USD");
    voucher.exchangeRate = 80.0;
    voucher.periodFrom = created;
    voucher.periodTo = changed;
    voucher.totalAmount = 600.25;
    voucher.gainLossAmount = -1.5;
    voucher.journalEntryId = QStringLiteral("je-1");
    voucher.narration = QStringLiteral("March");
    voucher.createdAt = created;
    voucher.updatedAt = changed;

    // The line's tenant id, voucher id and creation time are set but absent from the expected
    // text; the enclosing voucher already says which one the line belongs to.
    AssetVoucherLine line;
    line.id = QStringLiteral("avl-1");
    line.tenantId = QStringLiteral("tenant-a");
    line.voucherId = QStringLiteral("av-1");
    line.assetId = QStringLiteral("fa-1");
    line.amount = 600.25;
    line.disposalType = QStringLiteral("sale");
    line.bookValue = 4000.0;
    line.accumulatedAtPost = 6000.0;
    line.periodFrom = created;
    line.periodTo = changed;
    line.createdAt = created;
    // Differs from the first line in its id and three cleared fields. Their keys must still be
    // sent, with null as the value.
    AssetVoucherLine bare = line;
    bare.id = QStringLiteral("avl-2");
    bare.disposalType = std::nullopt;
    bare.periodFrom = std::nullopt;
    bare.periodTo = std::nullopt;

    AssetMaintenance record;
    record.id = QStringLiteral("mt-1");
    record.tenantId = QStringLiteral("tenant-a");
    // In the payload the number sits between counter_account_id and journal_entry_id, not next to
    // the id as the order of assignments here might suggest.
    record.maintenanceNo = QStringLiteral("MT-000004");
    record.assetId = QStringLiteral("fa-1");
    record.maintenanceDate = created;
    record.maintenanceType = QStringLiteral("repair");
    record.description = QStringLiteral("Brakes");
    record.cost = 250.5;
    record.vendorName = QStringLiteral("Garage");
    record.vendorAccountId = QStringLiteral("acc-vendor-1");
    record.nextDueDate = changed;
    record.capitalize = true;
    record.status = QStringLiteral("posted");
    record.counterAccountId = QStringLiteral("coa-2000");
    record.journalEntryId = QStringLiteral("je-2");
    record.createdAt = created;
    record.updatedAt = changed;
    // The same record without a due date; next_due_date must then be null while the rest of the
    // text stays identical.
    AssetMaintenance undue = record;
    undue.nextDueDate = std::nullopt;

    struct Case {
        const char* what;
        QString payload;
        QString expected;
    };
    // Lines appear in the order they are passed, avl-1 and then avl-2. The negative gain of -1.5
    // and the fractional total of 600.25 check that sign and decimals come through unrounded.
    const Case cases[] = {
        {"a voucher with two lines", syncPayload(voucher, {line, bare}).toJson(),
         QStringLiteral(R"({"id":"av-1","voucher_type":"depreciation","voucher_no":"DV-000002",)"
                        R"("voucher_date":"2026-03-06T18:00:15.000Z","status":"posted","counter_account_id":null,)"
                        R"("vendor_account_id":null,"currency_id":"cur-USD","exchange_rate":80.0,"location_id":null,)"
                        R"("period_from":"2026-03-05T09:30:00.000Z","period_to":"2026-03-06T18:00:15.000Z",)"
                        R"("total_amount":600.25,"gain_loss_amount":-1.5,"journal_entry_id":"je-1","narration":"March",)"
                        R"("is_deleted":false,"created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z",)"
                        R"("lines":[{"id":"avl-1","asset_id":"fa-1","amount":600.25,"disposal_type":"sale","book_value":4000.0,)"
                        R"("accumulated_at_post":6000.0,"period_from":"2026-03-05T09:30:00.000Z","period_to":"2026-03-06T18:00:15.000Z"},)"
                        R"({"id":"avl-2","asset_id":"fa-1","amount":600.25,"disposal_type":null,"book_value":4000.0,)"
                        R"("accumulated_at_post":6000.0,"period_from":null,"period_to":null}]})")},
        {"a maintenance record", syncPayload(record).toJson(),
         QStringLiteral(R"({"id":"mt-1","asset_id":"fa-1","maintenance_date":"2026-03-05T09:30:00.000Z","maintenance_type":"repair",)"
                        R"("description":"Brakes","cost":250.5,"vendor_name":"Garage","vendor_account_id":"acc-vendor-1",)"
                        R"("performed_by":null,"next_due_date":"2026-03-06T18:00:15.000Z","capitalize":true,"status":"posted",)"
                        R"("counter_account_id":"coa-2000","maintenance_no":"MT-000004","journal_entry_id":"je-2","is_deleted":false,)"
                        R"("created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z"})")},
        {"a record with no next date sends null", syncPayload(undue).toJson(),
         QStringLiteral(R"({"id":"mt-1","asset_id":"fa-1","maintenance_date":"2026-03-05T09:30:00.000Z","maintenance_type":"repair",)"
                        R"("description":"Brakes","cost":250.5,"vendor_name":"Garage","vendor_account_id":"acc-vendor-1",)"
                        R"("performed_by":null,"next_due_date":null,"capitalize":true,"status":"posted",)"
                        R"("counter_account_id":"coa-2000","maintenance_no":"MT-000004","journal_entry_id":"je-2","is_deleted":false,)"
                        R"("created_at":"2026-03-05T09:30:00.000Z","updated_at":"2026-03-06T18:00:15.000Z"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.payload, c.expected);
    }
}

// Vouchers of every kind, posted, drafted and deleted, and maintenance records, sent from one file
// and pulled into an empty one: heads, lines and records come back as they were.
TEST_F(AssetRoundTripTest, VouchersWithTheirLinesAndMaintenanceRecordsPulledIntoAnEmptyFileAreUnchanged)
{
    // AFN is the base currency at rate 1. USD at 80 gives the acquisition a foreign currency, so
    // its currency and rate columns hold something other than the base values.
    addCurrency(QStringLiteral("AFN"), 1.0, true);
    const QString usd = addCurrency(QStringLiteral("USD"), 80.0, false);
    const QString cash = getOrCreateCoaAccount(db(), QStringLiteral("1000"), QStringLiteral("Cash"), QStringLiteral("debit"), tenant,
                                               QStringLiteral("asset")).id;
    db().fixedAssetCategories().insert(
        FixedAssetCategoriesCompanion::insert(QStringLiteral("cat-1"), tenant, QStringLiteral("EQ"), QStringLiteral("Equipment")));
    // The van starts at cost 0 and has its amount, 150 in USD, on the acquisition line. The desk
    // already has a cost of 1200 and takes part with an amount of 0, so a line without value is
    // sent as well.
    const QString van = service().registerAsset(assetInput(QStringLiteral("VAN"), 0.0));
    const QString desk = service().registerAsset(assetInput(QStringLiteral("DESK"), 1200.0, 200.0));

    // Posted before the other steps: the depreciation schedule is drawn from what this leaves
    // behind, and the upgrade below can be capitalised only on an asset that has been acquired.
    const QString acquired = vouchers().saveAcquisition({.counterAccountId = cash,
                                                         .currencyId = usd,
                                                         .voucherDate = at(2026, 1, 10),
                                                         .lines = {{.amount = 150.0, .assetId = van}, {.amount = 0.0, .assetId = desk}},
                                                         .narration = QStringLiteral("Bought"),
                                                         .post = true});
    // The schedule is read as an argument, so it is complete before the depreciation voucher is
    // written and cannot be affected by it.
    const QString depreciated = vouchers().saveDepreciation(at(2026, 3, 31), vouchers().unpostedSchedule(QDate(2026, 3, 31)),
                                                            QStringLiteral("Q1"), at(2026, 1, 1), at(2026, 3, 31), true);
    // No posting is asked for, so this stays a draft and tests that unposted vouchers are sent
    // too.
    const QString drafted = vouchers().saveDisposal(
        {.counterAccountId = cash, .voucherDate = at(2026, 4, 2), .lines = {{.amount = 900.0, .assetId = desk, .disposalType = QStringLiteral("sale")}}});
    // A scrap disposal with no counter account and an amount of 0, saved and then removed. It
    // covers a deleted voucher: its head and lines still have to match in the second file.
    const QString dropped = vouchers().saveDisposal(
        {.voucherDate = at(2026, 4, 3), .lines = {{.amount = 0.0, .assetId = van, .disposalType = QStringLiteral("scrap")}}});
    vouchers().remove(dropped);

    AssetMaintenanceService maintenance(db(), tenant);
    // Posted and capitalised, so it changes the van as well as adding a record. The blanks around
    // the description are there because whatever form the service stores must arrive exactly the
    // same.
    const QString repaired = maintenance.save({.assetId = van,
                                               .maintenanceDate = at(2026, 2, 1),
                                               .maintenanceType = QStringLiteral("upgrade"),
                                               .description = QStringLiteral(" New roof "),
                                               .cost = 310.0,
                                               .performedBy = QStringLiteral("Karim"),
                                               .nextDueDate = at(2027, 2, 1),
                                               .capitalize = true,
                                               .counterAccountId = cash,
                                               .post = true});
    // The opposite case: a draft with no counter, description or due date, so the empty columns
    // have to come back empty and not as blank text or zero.
    const QString planned = maintenance.save(
        {.assetId = desk, .maintenanceDate = at(2026, 2, 2), .maintenanceType = QStringLiteral("inspection"), .cost = 0.0});

    applyOutboxToSecondFile();
    for (const QString& id : {acquired, depreciated, drafted, dropped}) {
        SCOPED_TRACE(id.toStdString());
        // A copy, so the times can be aligned for the comparison without touching the first file.
        AssetVoucher sent = *db().assetVouchers().findByKey(id);
        const auto pulled = other().assetVouchers().findByKey(id);
        ASSERT_TRUE(pulled);
        sent.createdAt = pulled->createdAt;
        sent.updatedAt = pulled->updatedAt;
        EXPECT_EQ(*pulled, sent);
        // Ordered by id, which is the same in both files. The rowid depends on the order of
        // insertion and could pair up different lines.
        const auto lineQuery = Query{.where = QStringLiteral("\"voucher_id\" = ?"), .args = {id}, .orderBy = QStringLiteral("\"id\"")};
        std::vector<AssetVoucherLine> sentLines = db().assetVoucherLines().select(lineQuery);
        const std::vector<AssetVoucherLine> pulledLines = other().assetVoucherLines().select(lineQuery);
        // Must be an ASSERT: the loop uses the index of one list on the other and would read past
        // the end if the pulled one were shorter.
        ASSERT_EQ(pulledLines.size(), sentLines.size());
        for (size_t i = 0; i < sentLines.size(); ++i) {
            // A line's payload has no creation time, so the receiving file sets its own. The
            // tenant and voucher ids are not in it either, yet they are compared: applying the
            // voucher has to fill them in.
            sentLines[i].createdAt = pulledLines[i].createdAt;
            EXPECT_EQ(pulledLines[i], sentLines[i]);
        }
    }
    for (const QString& id : {repaired, planned}) {
        SCOPED_TRACE(id.toStdString());
        AssetMaintenance sent = *db().assetMaintenances().findByKey(id);
        const auto pulled = other().assetMaintenances().findByKey(id);
        ASSERT_TRUE(pulled);
        sent.createdAt = pulled->createdAt;
        sent.updatedAt = pulled->updatedAt;
        EXPECT_EQ(*pulled, sent);
    }
    // The assets are compared last because vouchers and maintenance changed them after
    // registration. A match shows that those later changes were queued too, and that the newest
    // state is the one that stayed.
    for (const QString& id : {van, desk}) {
        SCOPED_TRACE(id.toStdString());
        FixedAsset sent = *db().fixedAssets().findByKey(id);
        const auto pulled = other().fixedAssets().findByKey(id);
        ASSERT_TRUE(pulled);
        sent.createdAt = pulled->createdAt;
        sent.updatedAt = pulled->updatedAt;
        EXPECT_EQ(*pulled, sent);
    }
}
