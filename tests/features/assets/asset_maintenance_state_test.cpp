// The maintenance form's values: the type's label, the tick that an upgrade sets, the cost as
// typed, and a reopened draft that reads unchanged until the user types.
#include "domain/assets/asset_exceptions.h"
#include "features/assets/asset_maintenance_state.h"

#include <gtest/gtest.h>

namespace asset_maintenance_state_test {

TEST(MaintenanceFormTest, TypesShowTheirLabelsAndAnythingElseIsAService)
{
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("service"), QStringLiteral("maintService")},   {QStringLiteral("repair"), QStringLiteral("maintRepair")},
        {QStringLiteral("inspection"), QStringLiteral("maintInspection")}, {QStringLiteral("upgrade"), QStringLiteral("maintUpgrade")},
        {QStringLiteral("overhaul"), QStringLiteral("maintService")},  {QString(), QStringLiteral("maintService")},
    };
    for (const auto& [type, key] : cases)
        EXPECT_EQ(maintenanceTypeKey(type), key) << type.toStdString();
}

TEST(MaintenanceFormTest, AnUpgradeTicksCapitaliseAndAnotherTypeLeavesTheTick)
{
    const struct {
        QStringList chosen;
        bool ticked;
    } cases[] = {
        {{QStringLiteral("repair")}, false},
        {{QStringLiteral("upgrade")}, true},
        {{QStringLiteral("upgrade"), QStringLiteral("repair")}, true},
        {{QStringLiteral("inspection"), QStringLiteral("service")}, false},
    };
    for (const auto& c : cases) {
        MaintenanceForm form;
        for (const QString& type : c.chosen)
            form.chooseType(type);
        EXPECT_EQ(form.capitalize, c.ticked) << c.chosen.join(u',').toStdString();
        EXPECT_EQ(form.type(), c.chosen.last());
    }
}

TEST(MaintenanceFormTest, TheCostAsTypedReachesTheServiceOrIsRefused)
{
    const struct {
        QString typed;
        std::optional<double> cost;
    } cases[] = {
        {QStringLiteral(""), 0.0},       {QStringLiteral("  "), 0.0},    {QStringLiteral("12.5"), 12.5},
        {QStringLiteral("12abc"), std::nullopt}, {QStringLiteral("nan"), std::nullopt}, {QStringLiteral("inf"), std::nullopt},
    };
    for (const auto& c : cases) {
        MaintenanceForm form;
        form.assetId = QStringLiteral("a1");
        form.cost = c.typed;
        try {
            const AssetMaintenanceInput input = form.input(true);
            ASSERT_TRUE(c.cost.has_value()) << "accepted " << c.typed.toStdString();
            EXPECT_EQ(input.cost, *c.cost);
            EXPECT_TRUE(input.post);
        } catch (const AssetVoucherException& refusal) {
            EXPECT_FALSE(c.cost.has_value()) << "refused " << c.typed.toStdString();
            EXPECT_EQ(refusal.key(), QStringLiteral("enterValidAmount"));
        }
    }
}

TEST(MaintenanceFormTest, AReopenedDraftSavesWhatItHoldsAndReadsUnchanged)
{
    AssetMaintenance record;
    record.id = QStringLiteral("m1");
    record.assetId = QStringLiteral("a1");
    record.maintenanceNo = QStringLiteral("MT-000004");
    record.maintenanceDate = QDateTime(QDate(2026, 3, 4), QTime(9, 0));
    record.maintenanceType = QStringLiteral("inspection");
    record.description = QStringLiteral("Brakes");
    record.cost = 75.5;
    record.vendorName = QStringLiteral("Garage");
    record.vendorAccountId = QStringLiteral("v1");
    record.performedBy = QStringLiteral("Nabi");
    record.nextDueDate = QDateTime(QDate(2026, 9, 4), QTime(0, 0));
    record.capitalize = true;
    record.counterAccountId = QStringLiteral("c1");
    MaintenanceForm form;
    form.startEdit(record);
    EXPECT_FALSE(form.changed());
    const AssetMaintenanceInput input = form.input(false);
    EXPECT_EQ(input.id, record.id);
    EXPECT_EQ(input.assetId, record.assetId);
    EXPECT_EQ(input.maintenanceDate, record.maintenanceDate);
    EXPECT_EQ(input.maintenanceType, record.maintenanceType);
    EXPECT_EQ(input.description, *record.description);
    EXPECT_EQ(input.cost, record.cost);
    EXPECT_EQ(input.vendorName, *record.vendorName);
    EXPECT_EQ(input.vendorAccountId, record.vendorAccountId);
    EXPECT_EQ(input.performedBy, *record.performedBy);
    EXPECT_EQ(input.nextDueDate, record.nextDueDate);
    EXPECT_TRUE(input.capitalize);
    EXPECT_EQ(input.counterAccountId, record.counterAccountId);
    form.cost = QStringLiteral("80");
    EXPECT_TRUE(form.changed());
    form.startNew(QStringLiteral("MT-000005"), QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    EXPECT_FALSE(form.changed());
    EXPECT_FALSE(form.editingId.has_value());
    EXPECT_FALSE(form.capitalize);
    EXPECT_EQ(form.type(), QStringLiteral("service"));
    EXPECT_THROW(form.input(false), AssetVoucherException);
}

} // namespace asset_maintenance_state_test
