// The categories and the register through the service on a real business file: every accepted
// save compared whole with its row, outbox record and audit entry; every refusal leaves every
// table as it was.
#include "asset_fixture.h"

#include "database/document_number_indexes.h"

#include <cmath>
#include <limits>

namespace {

// A not-a-number fails each ordered comparison, so a rule written as "refuse below 0 or from 100
// up" would let it through. The cases feed it to salvage, cost and rate to show that those are
// refused all the same.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
// Infinity passes a plain test for "not below 0", so refusing it as a cost takes a test of its
// own. It also serves as a declining factor.
const double endless = std::numeric_limits<double>::infinity();

// A category row placed in the table before a save is tried. It does not go through the service,
// so a deleted category can be set up in one step.
struct LiveOrDeleted {
    QString code;
    QString name;
    bool deleted = false;
};

// Accepted when key is empty: then the stored code and name are those given.
struct CategoryCase {
    // Handed to SCOPED_TRACE, so a failed check inside the loop names its case.
    const char* what;
    std::vector<LiveOrDeleted> before;
    AssetCategoryInput input;
    QString key;
    // Left empty in the refused cases, which move on to the next case before it is read.
    QString storedCode;
};

// Takes the input by value and returns the changed copy, so a table row can start from a valid
// input and spoil or shift one field within a single expression.
AssetCategoryInput categoryWith(AssetCategoryInput input, const std::function<void(AssetCategoryInput&)>& change)
{
    change(input);
    return input;
}

} // namespace

TEST_F(AssetTest, CategoryRulesAcceptOrRefuseEachSave)
{
    // Captures nothing, which works because categoryInput is a static member of the fixture. The
    // life of 60 months lies inside the accepted range, so cases about other fields are not
    // refused for it.
    const auto sl = [](const QString& code, const QString& name, qint64 life = 60) {
        return AssetTest::categoryInput(code, name, QString(CategoryDepreciationMethod::straightLine), life);
    };
    const std::vector<LiveOrDeleted> vehicles{{QStringLiteral("FA-VEH"), QStringLiteral("Vehicles")}};
    // The same row as above but marked deleted. The pair shows that the flag alone turns a clash
    // into an accepted save.
    const std::vector<LiveOrDeleted> deletedVehicles{{QStringLiteral("FA-VEH"), QStringLiteral("Vehicles"), true}};
    const CategoryCase cases[] = {
        {"a code with blanks and small letters is stored trimmed in capitals", {}, sl(QStringLiteral(" fa-veh "), QStringLiteral(" Vehicles ")), {}, QStringLiteral("FA-VEH")},
        {"the same code in other letters clashes", vehicles, sl(QStringLiteral("Fa-Veh"), QStringLiteral("Cars")), QStringLiteral("assetCategoryCodeExists"), {}},
        {"the same name in capitals clashes", vehicles, sl(QStringLiteral("CARS"), QStringLiteral("VEHICLES")), QStringLiteral("assetCategoryNameExists"), {}},
        {"a deleted category's code is free again", deletedVehicles, sl(QStringLiteral("Fa-Veh"), QStringLiteral("Cars")), {}, QStringLiteral("FA-VEH")},
        {"a deleted category's name is free again", deletedVehicles, sl(QStringLiteral("CARS"), QStringLiteral("VEHICLES")), {}, QStringLiteral("CARS")},
        {"a blank name", {}, sl(QStringLiteral("X"), QStringLiteral("  ")), QStringLiteral("nameRequired"), {}},
        {"a blank code", {}, sl(QStringLiteral("  "), QStringLiteral("Tools")), QStringLiteral("assetCategoryCodeRequired"), {}},
        {"an unknown method", {}, categoryInput(QStringLiteral("T"), QStringLiteral("Tools"), QStringLiteral("written_down_value")), QStringLiteral("assetMethodInvalid"), {}},
        {"no depreciation with a life of 0", {}, categoryInput(QStringLiteral("LAND"), QStringLiteral("Land"), QString(CategoryDepreciationMethod::none), 0), {}, QStringLiteral("LAND")},
        {"straight line over 0 months", {}, sl(QStringLiteral("T"), QStringLiteral("Tools"), 0), QStringLiteral("assetUsefulLifeInvalid"), {}},
        {"straight line over 1201 months", {}, sl(QStringLiteral("T"), QStringLiteral("Tools"), 1201), QStringLiteral("assetUsefulLifeInvalid"), {}},
        {"straight line over 1200 months", {}, sl(QStringLiteral("T"), QStringLiteral("Tools"), 1200), {}, QStringLiteral("T")},
        {"salvage 99.99 %", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.salvagePercent = 99.99; }), {}, QStringLiteral("T")},
        {"salvage 100 %", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.salvagePercent = 100.0; }), QStringLiteral("assetSalvageInvalid"), {}},
        {"salvage below 0", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.salvagePercent = -0.01; }), QStringLiteral("assetSalvageInvalid"), {}},
        {"salvage that is no number", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.salvagePercent = notANumber; }), QStringLiteral("assetSalvageInvalid"), {}},
        {"declining by 0.5", {}, categoryWith(categoryInput(QStringLiteral("T"), QStringLiteral("Tools"), QString(CategoryDepreciationMethod::decliningBalance)), [](auto& c) { c.decliningFactor = 0.5; }), QStringLiteral("assetDecliningFactorInvalid"), {}},
        {"declining by 4", {}, categoryWith(categoryInput(QStringLiteral("T"), QStringLiteral("Tools"), QString(CategoryDepreciationMethod::decliningBalance)), [](auto& c) { c.decliningFactor = 4.0; }), {}, QStringLiteral("T")},
        {"a factor of 0.5 is not looked at for straight line", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.decliningFactor = 0.5; }), {}, QStringLiteral("T")},
        {"a factor that is no number, whatever the method", {}, categoryWith(sl(QStringLiteral("T"), QStringLiteral("Tools")), [](auto& c) { c.decliningFactor = endless; }), QStringLiteral("assetDecliningFactorInvalid"), {}},
    };
    // Each round empties the table, lays down the earlier rows, notes the state and then tries one
    // save. The order matters: the state has to be noted after the set-up rows are in, or they
    // would look like effects of the save.
    for (const CategoryCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the rows of both tenants. Several accepted cases use the code "T" and the name
        // "Tools", and without this the second of them would clash with the first.
        db().customStatement(QStringLiteral("DELETE FROM \"fixed_asset_categories\""));
        for (const LiveOrDeleted& row : c.before) {
            auto stored = FixedAssetCategoriesCompanion::insert(AppDatabase::newId(), tenant, row.code, row.name);
            stored.isDeleted = row.deleted;
            db().fixedAssetCategories().insert(stored);
        }
        // Another tenant's category of the same code never clashes.
        db().fixedAssetCategories().insert(
            FixedAssetCategoriesCompanion::insert(AppDatabase::newId(), otherTenant, c.input.code.trimmed().toUpper(), c.input.nameEn));
        // The fingerprint serves the refused cases. The two counts mark where the outbox and the
        // audit log stood, so that later reads return just what the save added.
        const auto before = fingerprint();
        const qint64 outbox = outboxCount();
        const qint64 audit = auditCount();
        if (!c.key.isEmpty()) {
            // A save that goes through reaches ADD_FAILURE, which records the failure and lets the
            // remaining cases run. Only DomainInputError is caught here; an exception of an
            // unrelated type would leave the loop and fail the test.
            try {
                service().createCategory(c.input);
                ADD_FAILURE() << "accepted";
            } catch (const DomainInputError& refused) {
                EXPECT_EQ(refused.key(), c.key);
            }
            // A refusal has to come before the first write or be rolled back whole; a
            // half-finished save would change the fingerprint.
            EXPECT_EQ(fingerprint(), before);
            continue;
        }
        const QString id = service().createCategory(c.input);
        const auto row = db().fixedAssetCategories().findByKey(id);
        ASSERT_TRUE(row);
        // Starts as a copy of the stored row, so values that cannot be foretold, such as the id,
        // compare equal to themselves. What is tested is the fields set below; a new column needs
        // its own line here to be checked.
        FixedAssetCategory expected = *row;
        expected.tenantId = tenant;
        // The code is trimmed and put in capitals, but the name is just trimmed: " fa-veh "
        // becomes "FA-VEH" while " Vehicles " becomes "Vehicles".
        expected.code = c.storedCode;
        expected.nameEn = c.input.nameEn.trimmed();
        expected.depreciationMethod = c.input.depreciationMethod;
        expected.usefulLifeMonths = c.input.usefulLifeMonths;
        expected.salvagePercent = c.input.salvagePercent;
        // Compared as given even where the method makes no use of it: the straight-line case with
        // 0.5 must find 0.5 in its row.
        expected.decliningFactor = c.input.decliningFactor;
        expected.isActive = true;
        expected.isDeleted = false;
        EXPECT_EQ(*row, expected);
        // The whole list is compared, so a second record would fail as surely as a missing one.
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(outboxSince(outbox), (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("create"), id,
                                                                     categoryPayloadOf(id)}}));
        EXPECT_EQ(auditSince(audit),
                  (std::vector<AssetAuditRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("create"), id}}));
    }
}

// A category being edited must be left out of its own clash test, or saving it with an unchanged
// code or name would be refused. The other live categories of the tenant still count.
TEST_F(AssetTest, EditingACategoryTestsClashesWithTheOthersOnly)
{
    const QString vehicles = service().createCategory(categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles")));
    // Its id is not needed later; the row is there for its code and name to be clashed with.
    const QString tools = service().createCategory(categoryInput(QStringLiteral("TLS"), QStringLiteral("Tools")));
    // A real id that belongs to the other tenant, so an update that looked up the id without the
    // tenant would find it and change it.
    const QString foreign = service(otherTenant).createCategory(categoryInput(QStringLiteral("OTH"), QStringLiteral("Other")));

    struct EditCase {
        const char* what;
        QString id;
        AssetCategoryInput input;
        QString key;
        // Needed beside the key because an empty key does not mean a write: updating an unknown id
        // or another tenant's category throws nothing and changes nothing.
        bool writes;
    };
    // Small letters on purpose: "veh" and "vehicles" match the category's own stored "VEH" and
    // "Vehicles" once case is ignored, so this save passes only if its own row is skipped.
    AssetCategoryInput longer = categoryInput(QStringLiteral("veh"), QStringLiteral("vehicles"), QString(CategoryDepreciationMethod::straightLine), 96);
    longer.description = QStringLiteral("  cars and vans  ");
    const EditCase cases[] = {
        {"its own code and name, a longer life and a description", vehicles, longer, {}, true},
        {"another category's code", vehicles, categoryInput(QStringLiteral("tls"), QStringLiteral("Vehicles")), QStringLiteral("assetCategoryCodeExists"), false},
        {"another category's name", vehicles, categoryInput(QStringLiteral("VEH"), QStringLiteral("TOOLS")), QStringLiteral("assetCategoryNameExists"), false},
        {"an id of no category", QStringLiteral("missing"), longer, {}, false},
        {"another tenant's category", foreign, categoryInput(QStringLiteral("OTH"), QStringLiteral("Changed")), {}, false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fingerprint();
        // Holds no value for the id "missing". The later comparison still works, since two empty
        // results are equal.
        const auto stored = db().fixedAssetCategories().findByKey(c.id);
        const qint64 outbox = outboxCount();
        // Both ways out check the key: an accepted save must have an empty one, a refused save
        // must match its key. An unwanted refusal and an unwanted acceptance therefore both fail.
        try {
            service().updateCategory(c.id, c.input);
            EXPECT_TRUE(c.key.isEmpty());
        } catch (const DomainInputError& refused) {
            EXPECT_EQ(refused.key(), c.key);
        }
        if (!c.writes) {
            EXPECT_EQ(fingerprint(), before);
            EXPECT_EQ(db().fixedAssetCategories().findByKey(c.id), stored);
            continue;
        }
        const auto row = db().fixedAssetCategories().findByKey(c.id);
        // Only the first case gets this far, which is why the expected values can be written out.
        // The new name keeps its small letters, while the code is stored in capitals.
        FixedAssetCategory expected = *stored;
        expected.code = QStringLiteral("VEH");
        expected.nameEn = QStringLiteral("vehicles");
        expected.usefulLifeMonths = 96;
        expected.description = QStringLiteral("cars and vans");
        // The time of the change cannot be foretold, so it is taken from the row. Fields not set
        // here must have stayed as they were before the edit.
        expected.updatedAt = row->updatedAt;
        EXPECT_EQ(*row, expected);
        EXPECT_EQ(outboxSince(outbox), (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("update"),
                                                                     c.id, categoryPayloadOf(c.id)}}));
    }
    (void)tools;
}

// The test of the method has to look at the stored row as well as at the input: a method outside
// the known ones passes when the category already holds that very value.
TEST_F(AssetTest, AStoredMethodOutsideTheThreeIsKeptButNotNewlyChosen)
{
    // Older files and other devices hold "written_down_value" on categories.
    const QString held = service().createCategory(categoryInput(QStringLiteral("OLD"), QStringLiteral("Older")));
    // One field is set, so the update changes that column alone. It goes straight to the table
    // because the service refuses this value on a new category.
    FixedAssetCategoriesCompanion older;
    older.depreciationMethod = QStringLiteral("written_down_value");
    db().fixedAssetCategories().update(older, QStringLiteral("\"id\" = ?"), {held});
    const QString plain = service().createCategory(categoryInput(QStringLiteral("PLN"), QStringLiteral("Plain")));
    // The second case shows that the exception belongs to the one row and does not spread to other
    // categories of the tenant. The third shows that holding one unknown method does not open the
    // way to a different one.
    const struct {
        const char* what;
        QString id;
        QString method;
        QString key;
    } cases[] = {
        {"saved unchanged", held, QStringLiteral("written_down_value"), {}},
        {"newly chosen on another", plain, QStringLiteral("written_down_value"), QStringLiteral("assetMethodInvalid")},
        {"a value nobody holds", held, QStringLiteral("sum_of_digits"), QStringLiteral("assetMethodInvalid")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew in each round, because the first case changes the row that the third case uses
        // again.
        const auto stored = db().fixedAssetCategories().findByKey(c.id);
        const qint64 outbox = outboxCount();
        // Code and name come from the stored row, so the method is the one thing that can be
        // refused. The life of 48 months shows below that the accepted save was written.
        AssetCategoryInput input = categoryInput(stored->code, stored->nameEn, c.method, 48);
        // Stays empty when nothing is thrown, so the single comparison below covers acceptance and
        // refusal alike.
        QString key;
        try {
            service().updateCategory(c.id, input);
        } catch (const DomainInputError& refused) {
            key = refused.key();
        }
        EXPECT_EQ(key, c.key);
        const auto row = db().fixedAssetCategories().findByKey(c.id);
        if (c.key.isEmpty()) {
            EXPECT_EQ(row->depreciationMethod, c.method);
            EXPECT_EQ(row->usefulLifeMonths, 48);
            EXPECT_EQ(outboxSince(outbox).size(), 1u);
        } else {
            EXPECT_EQ(*row, *stored);
            EXPECT_EQ(outboxCount(), outbox);
        }
    }
}

// The row stays in the table with its flag set. Look-ups by id still find it, while the list and
// the clash tests pass over it.
TEST_F(AssetTest, DeletingACategoryMarksItAndFreesItsCodeAndName)
{
    const QString vehicles = service().createCategory(categoryInput(QStringLiteral("VEH"), QStringLiteral("Vehicles")));
    const qint64 outbox = outboxCount();
    const qint64 audit = auditCount();
    service().deleteCategory(vehicles);
    // An unknown id is passed over in silence. The two lists below hold one entry each although
    // two deletions were asked for, so this call must add neither an outbox record nor an audit
    // entry.
    service().deleteCategory(QStringLiteral("missing"));
    const auto row = db().fixedAssetCategories().findByKey(vehicles);
    EXPECT_TRUE(row->isDeleted);
    EXPECT_TRUE(service().categories().empty());
    // The row still exists and one of its fields changed, so the outbox calls it an update. The
    // audit entry below says "delete", which is what the user did.
    EXPECT_EQ(outboxSince(outbox), (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("update"),
                                                                 vehicles, categoryPayloadOf(vehicles)}}));
    EXPECT_EQ(auditSince(audit), (std::vector<AssetAuditRow>{{QStringLiteral("fixed_asset_categories"), QStringLiteral("delete"), vehicles}}));
    // Code and name both equal those of the deleted category once case is ignored, so this one
    // save shows that both are free.
    EXPECT_NO_THROW(service().createCategory(categoryInput(QStringLiteral("veh"), QStringLiteral("VEHICLES"))));
}

namespace {

// Has no field for the stored code: the cases that are accepted give "A1", already trimmed and in
// capitals, and the row is compared with it directly.
struct AssetCase {
    const char* what;
    FixedAssetInput input;
    QString key;
};

// The change may be a lambda with captures: the put-to-use case captures the test itself to reach
// the fixture's at().
FixedAssetInput assetWith(FixedAssetInput input, const std::function<void(FixedAssetInput&)>& change)
{
    change(input);
    return input;
}

} // namespace

TEST_F(AssetTest, AssetRulesAcceptOrRefuseEachRegistration)
{
    const QString wdv = QString(AssetDepreciationMethod::writtenDownValue);
    // Salvage must lie below the cost, so 1000 of 1000 is refused, yet 0 of 0 passes. A
    // written-down rate must be above 0 and at most 100, and that method accepts a life of 0
    // months, which straight line refuses. For the put-to-use date, 9 January 23:00 is refused and
    // 10 January 00:00 is accepted.
    const AssetCase cases[] = {
        {"salvage equal to the cost", assetInput(QStringLiteral("A1"), 1000.0, 1000.0), QStringLiteral("assetSalvageTooHigh")},
        {"no cost and no salvage", assetInput(QStringLiteral("A1"), 0.0, 0.0), {}},
        {"a salvage value below 0", assetInput(QStringLiteral("A1"), 1000.0, -1.0), QStringLiteral("assetSalvageTooHigh")},
        {"a cost below 0", assetInput(QStringLiteral("A1"), -5.0), QStringLiteral("assetCostInvalid")},
        {"a cost that is no number", assetInput(QStringLiteral("A1"), notANumber), QStringLiteral("assetCostInvalid")},
        {"an endless cost", assetInput(QStringLiteral("A1"), endless), QStringLiteral("assetCostInvalid")},
        {"a salvage value that is no number", assetInput(QStringLiteral("A1"), 1000.0, notANumber), QStringLiteral("assetSalvageTooHigh")},
        {"written down at 0 %", assetInput(QStringLiteral("A1"), 1000.0, 0.0, wdv, 0, 0.0), QStringLiteral("assetWdvRateInvalid")},
        {"written down at 100 %, the life not tested", assetInput(QStringLiteral("A1"), 1000.0, 0.0, wdv, 0, 100.0), {}},
        {"written down at 100.01 %", assetInput(QStringLiteral("A1"), 1000.0, 0.0, wdv, 60, 100.01), QStringLiteral("assetWdvRateInvalid")},
        {"a rate that is no number, whatever the method", assetInput(QStringLiteral("A1"), 1000.0, 0.0, QString(AssetDepreciationMethod::straightLine), 60, notANumber), QStringLiteral("assetWdvRateInvalid")},
        {"straight line over 0 months", assetInput(QStringLiteral("A1"), 1000.0, 0.0, QString(AssetDepreciationMethod::straightLine), 0), QStringLiteral("assetUsefulLifeInvalid")},
        {"declining balance is a category policy only", assetInput(QStringLiteral("A1"), 1000.0, 0.0, QString(CategoryDepreciationMethod::decliningBalance)), QStringLiteral("assetMethodInvalid")},
        {"a blank name", assetWith(assetInput(QStringLiteral("A1"), 1000.0), [](auto& a) { a.name = QStringLiteral(" "); }), QStringLiteral("nameRequired")},
        {"no category", assetWith(assetInput(QStringLiteral("A1"), 1000.0), [](auto& a) { a.categoryId = QString(); }), QStringLiteral("assetCategoryRequired")},
        {"put to use the evening before acquisition", assetWith(assetInput(QStringLiteral("A1"), 1000.0), [this](auto& a) { a.putToUseDate = at(2026, 1, 9, 23); }), QStringLiteral("assetPutToUseBeforeAcquisition")},
        {"put to use at midnight of the acquisition day", assetWith(assetInput(QStringLiteral("A1"), 1000.0), [](auto& a) { a.putToUseDate = QDateTime(QDate(2026, 1, 10), QTime(0, 0)); }), {}},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fingerprint();
        const qint64 outbox = outboxCount();
        const qint64 audit = auditCount();
        if (!c.key.isEmpty()) {
            // Refusals of an asset are caught as FixedAssetValidationException, where the category
            // tests catch DomainInputError.
            try {
                service().registerAsset(c.input);
                ADD_FAILURE() << "accepted";
            } catch (const FixedAssetValidationException& refused) {
                EXPECT_EQ(refused.key(), c.key);
            }
            EXPECT_EQ(fingerprint(), before);
            continue;
        }
        const QString id = service().registerAsset(c.input);
        const auto row = db().fixedAssets().findByKey(id);
        // Built like the category's expected row: a copy with the tested fields set over it, so
        // the id and the times are not tested here.
        FixedAsset expected = *row;
        expected.tenantId = tenant;
        expected.code = c.input.code;
        expected.name = c.input.name.trimmed();
        expected.categoryId = c.input.categoryId;
        expected.acquisitionDate = c.input.acquisitionDate;
        expected.putToUseDate = c.input.putToUseDate;
        expected.originalCost = c.input.originalCost;
        expected.salvageValue = c.input.salvageValue;
        expected.depreciationMethod = c.input.depreciationMethod;
        expected.usefulLifeMonths = c.input.usefulLifeMonths;
        expected.wdvRatePercent = c.input.wdvRatePercent;
        // The starting state is the service's to choose, since the input is not asked for it:
        // registered, nothing depreciated yet, no disposal date.
        expected.status = QString(AssetStatus::registered);
        expected.accumulatedDepreciation = 0.0;
        expected.disposedDate = std::nullopt;
        expected.isDeleted = false;
        EXPECT_EQ(*row, expected);
        EXPECT_EQ(outboxSince(outbox),
                  (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_assets"), QStringLiteral("create"), id, assetPayloadOf(id)}}));
        EXPECT_EQ(auditSince(audit), (std::vector<AssetAuditRow>{{QStringLiteral("fixed_assets"), QStringLiteral("create"), id}}));
        // The next case starts from an empty register again.
        db().customStatement(QStringLiteral("DELETE FROM \"fixed_assets\""));
    }
}

TEST_F(AssetTest, CodesCountOnFromTheLargestTrailingNumberAndClashOnlyWithLiveAssets)
{
    // With no codes to count on from, the sequence starts at 1, padded with zeros to five digits.
    EXPECT_EQ(service().nextAssetCode(), QStringLiteral("FA-00001"));
    service().registerAsset(assetInput(QStringLiteral("FA-00003"), 100.0));
    // Registered and then deleted so that its code can be given out again in the cases below.
    const QString old = service().registerAsset(assetInput(QStringLiteral("OLD-7"), 100.0));
    service().deleteAsset(old);
    // The text before the number does not matter: 12 counts on from "X12" just as 3 does from
    // "FA-00003", though the next code is built with "FA-".
    service().registerAsset(assetInput(QStringLiteral("X12"), 100.0));
    // A run of digits too long for a whole number counts as none.
    service().registerAsset(assetInput(QStringLiteral("LONG-12345678901234567890"), 100.0));
    // Another tenant's larger numbers and codes are not this register's.
    service(otherTenant).registerAsset(assetInput(QStringLiteral("FA-00500"), 100.0));
    // Gives the other tenant a code that this register then takes for itself below.
    service(otherTenant).registerAsset(assetInput(QStringLiteral("Y1"), 100.0));
    // This tenant's trailing numbers are 3, 7 and 12, and the long run of digits gives none. The
    // highest is 12, so the next is 13; counting the other tenant's 500 would have given 501.
    EXPECT_EQ(service().nextAssetCode(), QStringLiteral("FA-00013"));
    // The highest is read from the codes' index, not from every asset of the register.
    const SqlResult plan = db().customSelect(QStringLiteral("EXPLAIN QUERY PLAN SELECT ") + fixedAssetCodeSequenceExpression()
                                             + QStringLiteral(" FROM \"fixed_assets\" WHERE \"tenant_id\" = ? ORDER BY ")
                                             + fixedAssetCodeSequenceExpression() + QStringLiteral(" DESC LIMIT 1"),
                                             {QStringLiteral("t")});
    // Stops the test here if the plan has no rows, since back() on an empty list is undefined.
    ASSERT_FALSE(plan.rows.empty());
    // The last column of a plan row is its description, which names the index in use. SQLite takes
    // an index on an expression only when the query holds that same expression, so the statement
    // is built from the shared function and not from a copy of its text.
    EXPECT_TRUE(plan.rows.back().back().toText().contains(QStringLiteral("idx_fixed_assets_code_sequence")))
        << plan.rows.back().back().toText().toStdString();

    struct CodeCase {
        const char* what;
        QString given;
        QString stored;
        QString key;
    };
    // The order counts, because the register is not emptied between cases: the first takes
    // FA-00013, and the last must clash with exactly that code.
    const CodeCase cases[] = {
        {"a blank code takes the next number", QStringLiteral("  "), QStringLiteral("FA-00013"), {}},
        {"a live asset's code in small letters clashes", QStringLiteral("x12"), {}, QStringLiteral("assetCodeExists")},
        {"a deleted asset's code is free", QStringLiteral("old-7"), QStringLiteral("OLD-7"), {}},
        {"another tenant's code is free", QStringLiteral("y1"), QStringLiteral("Y1"), {}},
        {"the number just given clashes", QStringLiteral("fa-00013"), {}, QStringLiteral("assetCodeExists")},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = fingerprint();
        try {
            // The code is compared after trimming and putting in capitals: "x12" meets the live
            // "X12", while "old-7" is stored as "OLD-7" since the asset that held it is deleted.
            const QString id = service().registerAsset(assetInput(c.given, 100.0));
            EXPECT_EQ(db().fixedAssets().findByKey(id)->code, c.stored);
            EXPECT_TRUE(c.key.isEmpty());
        } catch (const DuplicateAssetCategoryException& clash) {
            EXPECT_EQ(clash.key(), c.key);
            EXPECT_TRUE(clash.isCode());
            // The exception carries the code in the form it was compared in, not as typed: for
            // "x12" it holds "X12".
            EXPECT_EQ(clash.value(), c.given.trimmed().toUpper());
            EXPECT_EQ(fingerprint(), before);
        }
    }
    // The accepted cases added FA-00013, OLD-7 and Y1. The highest number is now 13, so 14
    // follows; the two refused saves used up no number.
    EXPECT_EQ(service().nextAssetCode(), QStringLiteral("FA-00014"));
}

TEST_F(AssetTest, TheStatusDecidesWhatAnEditOrADeleteMayDo)
{
    // The two amounts are read for edits. The deleting cases leave them at 0, as the input built
    // from them is not passed on.
    struct StateCase {
        const char* what;
        QString status;
        bool deleting;
        double newCost;
        double newSalvage;
        QString key;
    };
    // Each asset starts with a cost of 1000 and a salvage value of 100. A cost of 1000.01 shows
    // that the smallest change counts once the asset is active. The disposed asset is sent its own
    // amounts and is still refused, so its status alone decides.
    const StateCase cases[] = {
        {"a registered asset may change its cost", QString(AssetStatus::registered), false, 1500.0, 100.0, {}},
        {"an active asset may change its salvage value", QString(AssetStatus::active), false, 1000.0, 150.0, {}},
        {"an active asset keeps its cost", QString(AssetStatus::active), false, 1000.01, 100.0, QStringLiteral("assetCostLockedAfterAcquisition")},
        {"a disposed asset is read only", QString(AssetStatus::disposed), false, 1000.0, 100.0, QStringLiteral("assetDisposedReadOnly")},
        {"a registered asset may go", QString(AssetStatus::registered), true, 0.0, 0.0, {}},
        {"an active asset leaves only by disposal", QString(AssetStatus::active), true, 0.0, 0.0, QStringLiteral("assetDeleteNeedsDisposal")},
        {"a disposed asset stays", QString(AssetStatus::disposed), true, 0.0, 0.0, QStringLiteral("assetDeleteNeedsDisposal")},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty code takes the next number, so each round has an asset of its own and the ones
        // left from earlier rounds do not clash.
        const QString id = service().registerAsset(assetInput(QString(), 1000.0, 100.0));
        // Registration leaves an asset registered, so the other states are set by the fixture. The
        // row is read after this, which makes the given state part of what an edit must leave
        // alone.
        setAssetState(id, c.status, 250.0);
        const FixedAsset stored = *db().fixedAssets().findByKey(id);
        const auto before = fingerprint();
        const qint64 outbox = outboxCount();
        const qint64 audit = auditCount();
        // The code "IGNORED" must not reach the row: the expected row keeps the code given at
        // registration.
        FixedAssetInput edit = assetInput(QStringLiteral("IGNORED"), c.newCost, c.newSalvage);
        // Carries the stored name over, so the edit differs from the row in the amounts and the
        // narration and the expected row needs no name of its own.
        edit.name = stored.name;
        // Moves the fixture's audit clock on by a minute between registration and change, so
        // whatever reads it sees two different times.
        auditClock = auditClock.addSecs(60);
        edit.narration = QStringLiteral("  moved to the store  ");
        try {
            if (c.deleting)
                service().deleteAsset(id);
            else
                service().updateAsset(id, edit);
            EXPECT_TRUE(c.key.isEmpty());
        } catch (const FixedAssetValidationException& refused) {
            EXPECT_EQ(refused.key(), c.key);
            EXPECT_EQ(fingerprint(), before);
            // The asset is also compared field by field, so a failure shows the row itself and not
            // just a changed fingerprint.
            EXPECT_EQ(*db().fixedAssets().findByKey(id), stored);
            continue;
        }
        const FixedAsset row = *db().fixedAssets().findByKey(id);
        FixedAsset expected = stored;
        expected.updatedAt = row.updatedAt;
        // A deletion may change the flag and the time of the change, nothing more. The edit built
        // above, with its narration, must leave no trace.
        if (c.deleting) {
            expected.isDeleted = true;
        } else {
            expected.originalCost = c.newCost;
            expected.salvageValue = c.newSalvage;
            expected.narration = QStringLiteral("moved to the store");
        }
        // The code, status and booked depreciation are never the form's to change.
        EXPECT_EQ(row, expected);
        EXPECT_EQ(outboxSince(outbox),
                  (std::vector<AssetOutboxRow>{{QStringLiteral("fixed_assets"), QStringLiteral("update"), id, assetPayloadOf(id)}}));
        // The outbox calls both an edit and a deletion "update", because the row stays; the audit
        // entry is where the two can be told apart.
        EXPECT_EQ(auditSince(audit), (std::vector<AssetAuditRow>{{QStringLiteral("fixed_assets"),
                                                                  c.deleting ? QStringLiteral("delete") : QStringLiteral("update"), id}}));
    }
}

// Deleting something that is not there already has the wanted result, so it passes quietly. An
// edit would lose what was entered, so it is refused. The category service differs: its update of
// an unknown id returns without an error.
TEST_F(AssetTest, AMissingAssetIsNothingToDeleteButCannotBeEdited)
{
    const QString foreign = service(otherTenant).registerAsset(assetInput(QStringLiteral("B1"), 100.0));
    const auto before = fingerprint();
    EXPECT_NO_THROW(service().deleteAsset(QStringLiteral("missing")));
    EXPECT_NO_THROW(service().deleteAsset(foreign));
    // The same key is expected for both ids, so another tenant's asset is answered just like one
    // that does not exist.
    for (const QString& id : {QStringLiteral("missing"), foreign}) {
        try {
            service().updateAsset(id, assetInput(QString(), 100.0));
            ADD_FAILURE() << "edited " << id.toStdString();
        } catch (const FixedAssetValidationException& refused) {
            EXPECT_EQ(refused.key(), QStringLiteral("assetNotFound"));
        }
    }
    EXPECT_EQ(fingerprint(), before);
    // findByKey is given no tenant, so it can show that the other tenant's asset is still live
    // after the attempt to delete it.
    EXPECT_FALSE(db().fixedAssets().findByKey(foreign)->isDeleted);
}

TEST_F(AssetTest, LedgerAccountsAreMadeAndQueuedOnce)
{
    // Another tenant's 1500 is not this tenant's.
    db().coaAccounts().insert(CoaAccountsCompanion::insert(QStringLiteral("coa-b-1500"), otherTenant, QStringLiteral("1500"),
                                                           QStringLiteral("Their assets"), QStringLiteral("asset")));
    // Counted after the other tenant's account is in place, so that set-up cannot be mistaken for
    // a record queued by the service.
    const qint64 outbox = outboxCount();
    const AssetLedgerAccounts first = service().ensureLedgerAccounts();
    // Read between the two calls, so it holds the first call's records alone. After the second
    // call the total is still 3, which means that one found the accounts and queued nothing.
    const auto queued = outboxSince(outbox);
    const AssetLedgerAccounts second = service().ensureLedgerAccounts();
    EXPECT_EQ(outboxSince(outbox).size(), 3u);

    struct AccountCase {
        CoaAccount account;
        CoaAccount again;
        const char* code;
        const char* name;
        const char* type;
        const char* nature;
    };
    // The rows stand in the order in which the accounts are queued, because the loop compares
    // queued[i] with cases[i]. Accumulated depreciation is an asset account with a credit nature:
    // it is set against the cost of the assets.
    const AccountCase cases[] = {
        {first.asset, second.asset, "1500", "Fixed Assets", "asset", "debit"},
        {first.accumDep, second.accumDep, "1590", "Accumulated Depreciation", "asset", "credit"},
        {first.expense, second.expense, "5500", "Depreciation", "expense", "debit"},
    };
    // Must hold before the loop, which reads queued[0] to queued[2] without a further test.
    ASSERT_EQ(queued.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const AccountCase& c = cases[i];
        SCOPED_TRACE(c.code);
        // The second call must hand back the very same account, id included, and not a fresh one
        // with the same code.
        EXPECT_EQ(c.account, c.again);
        EXPECT_EQ(c.account.tenantId, tenant);
        EXPECT_EQ(c.account.accountCode, QLatin1String(c.code));
        EXPECT_EQ(c.account.nameEn, QLatin1String(c.name));
        EXPECT_EQ(c.account.accountType, QLatin1String(c.type));
        EXPECT_EQ(c.account.accountNature, QLatin1String(c.nature));
        EXPECT_TRUE(c.account.isSystem);
        // The payload is written out in full here, where categories and assets use a fixture
        // helper. Passing the five values to one arg() call fills the places in a single pass, so
        // a value holding a percent sign and a digit would not be filled in again.
        EXPECT_EQ(queued[i], (AssetOutboxRow{QStringLiteral("coa_accounts"), QStringLiteral("create"), c.account.id,
                                             QStringLiteral(R"({"id":"%1","account_code":"%2","name_en":"%3","account_type":"%4",)"
                                                            R"("account_nature":"%5","is_system":true})")
                                                 .arg(c.account.id, QLatin1String(c.code), QLatin1String(c.name),
                                                      QLatin1String(c.type), QLatin1String(c.nature))}));
    }
    // Counts the table as well as the outbox, so an account that was made but not queued would
    // show. The other tenant's 1500 is left out by the condition.
    EXPECT_EQ(scalarInt(QStringLiteral("SELECT COUNT(*) FROM \"coa_accounts\" WHERE \"tenant_id\" = ?"), {tenant}), 3);
}

// Two devices may each have made a code: with all three present, each look-up settles on the
// oldest of its code (by the time it was made, then by id), and never on another tenant's.
TEST_F(AssetTest, WithEveryLedgerPresentTheOldestOfEachCodeIsTaken)
{
    struct Row {
        const char* id;
        // Just a mark: "t" stands for the test's tenant, and the loop takes anything else as the
        // other one.
        const char* tenantId;
        const char* code;
        // Seconds added to a fixed start time, so the age of each account does not depend on when
        // the test runs.
        qint64 madeAt;
    };
    // For 1500 the account of 1000 beats the one of 2000, and the other tenant's 10 does not
    // count. For 1590 both have 1500, so the smaller id wins. The expected rows of these two codes
    // are inserted after their rivals, so taking the first one inserted would fail. For 5500 the
    // other tenant's account is older and still must not be taken.
    const Row rows[] = {
        {"b-1500-new", "t", "1500", 2000}, {"a-1500-old", "t", "1500", 1000}, {"z-1500-theirs", "o", "1500", 10},
        {"b-1590-tie", "t", "1590", 1500}, {"a-1590-tie", "t", "1590", 1500}, {"c-5500-only", "t", "5500", 3000},
        {"a-5500-theirs", "o", "5500", 5},
    };
    for (const Row& row : rows) {
        auto account = CoaAccountsCompanion::insert(QString::fromLatin1(row.id),
                                                    row.tenantId[0] == 't' ? tenant : otherTenant,
                                                    QString::fromLatin1(row.code), QStringLiteral("Made elsewhere"),
                                                    QStringLiteral("asset"));
        // Set by hand, since the choice between accounts of the same code rests on this time.
        account.createdAt = QDateTime::fromSecsSinceEpoch(1700000000 + row.madeAt);
        db().coaAccounts().insert(account);
    }
    const qint64 outbox = outboxCount();
    const AssetLedgerAccounts accounts = service().ensureLedgerAccounts();
    EXPECT_EQ(accounts.asset.id, QStringLiteral("a-1500-old"));
    EXPECT_EQ(accounts.accumDep.id, QStringLiteral("a-1590-tie"));
    EXPECT_EQ(accounts.expense.id, QStringLiteral("c-5500-only"));
    // The look-up must return the stored account in full, with its name "Made elsewhere", and not
    // just the right id.
    EXPECT_EQ(accounts.asset, *db().coaAccounts().findByKey(QStringLiteral("a-1500-old")));
    // With all three codes found there is nothing to make, so nothing may be queued, not even for
    // the accounts passed over.
    EXPECT_TRUE(outboxSince(outbox).empty());
}

// The look-up goes by the code within the tenant. Name and type here differ from what the service
// would have made, and the account is still taken.
TEST_F(AssetTest, AnExistingAccountIsUsedAsItIsAndNotQueued)
{
    auto own = CoaAccountsCompanion::insert(QStringLiteral("coa-own-1590"), tenant, QStringLiteral("1590"),
                                            QStringLiteral("Depreciation provision"), QStringLiteral("liability"));
    db().coaAccounts().insert(own);
    const qint64 outbox = outboxCount();
    const AssetLedgerAccounts accounts = service().ensureLedgerAccounts();
    EXPECT_EQ(accounts.accumDep.id, QStringLiteral("coa-own-1590"));
    // The tenant's own name must survive: the service does not put "Accumulated Depreciation" in
    // its place.
    EXPECT_EQ(accounts.accumDep.nameEn, QStringLiteral("Depreciation provision"));
    // Queue records hold ids that are new in each run, so they are turned into account codes
    // before comparing. The two missing accounts are still made, in their usual order, with 1590
    // left out.
    std::vector<QString> queuedCodes;
    for (const AssetOutboxRow& row : outboxSince(outbox))
        queuedCodes.push_back(db().coaAccounts().findByKey(row.recordId)->accountCode);
    EXPECT_EQ(queuedCodes, (std::vector<QString>{QStringLiteral("1500"), QStringLiteral("5500")}));
}
