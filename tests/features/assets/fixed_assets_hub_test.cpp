// The fixed-assets hub and its acquisition tab as widgets on a real business file.
#include "asset_tab_fixture.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/assets/asset_acquisition_tab.h"
#include "features/assets/asset_disposal_tab.h"
#include "features/assets/fixed_assets_hub_screen.h"
#include "session/permission_state.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/searchable_picker_field.h"
#include "ui/widgets/tab_hub_shell.h"
#include "ui/widgets/unsaved_input.h"

#include <QPushButton>
#include <QToolButton>

namespace {

class FixedAssetsHubTest : public AssetTabTest {
protected:
    // No type is passed to titles(), so this returns the notices of every type on show.
    QStringList errorTitles() const { return titles(); }
};

} // namespace

TEST_F(FixedAssetsHubTest, OnlyTheTabsTheUserMayViewAreShown)
{
    const PermActionSet view{PermAction::view};
    const struct {
        const char* what;
        std::vector<std::pair<const char*, PermActionSet>> modules;
        QStringList labels;
    } cases[] = {
        {"disposal alone", {{"fixedAssets.disposal", view}}, {kv::t(QStringLiteral("assetDisposal"))}},
        {"acquisition and depreciation",
         {{"fixedAssets.depreciation", view}, {"fixedAssets.acquisition", view}},
         {kv::t(QStringLiteral("assetAcquisition")), kv::t(QStringLiteral("assetDepreciation"))}},
        {"add without view", {{"fixedAssets.acquisition", PermActionSet{PermAction::add}}}, {}},
        {"none", {}, {}},
    };
    // The rights are set before the hub is built, and each case builds a new hub. The view right
    // alone decides: add without view gives no tab. Tabs keep the hub's own order, so depreciation
    // granted first still stands after acquisition. Without tabs there is no current body.
    for (const auto& c : cases) {
        grant(c.modules);
        FixedAssetsHubScreen hub(env());
        hub.resize(1100, 700);
        hub.show();
        QStringList shown;
        for (QToolButton* button : hub.hub()->tabButtons())
            shown << button->text();
        EXPECT_EQ(shown, c.labels) << c.what;
        EXPECT_EQ(hub.hub()->currentBody() == nullptr, c.labels.isEmpty()) << c.what;
        // The disposal tab is the voucher tab itself, not a placeholder.
        if (c.labels == QStringList{kv::t(QStringLiteral("assetDisposal"))}) {
            EXPECT_NE(hub.findChild<AssetDisposalTab*>(), nullptr) << c.what;
        }
    }
}

TEST_F(FixedAssetsHubTest, TheListOffersEditOnDraftsOnlyAndAddOnlyWithTheRight)
{
    const QString desk = service().registerAsset(assetInput(QStringLiteral("FA-00001"), 25000.0));
    const QString chair = service().registerAsset(assetInput(QStringLiteral("FA-00002"), 800.0));
    // One posted voucher, with cash as its counter account, and below it one draft without any.
    // Both are listed, but only the draft may offer the edit button, hence at most one edit.
    vouchers().saveAcquisition({.counterAccountId = cash, .voucherDate = at(2026, 2, 1), .lines = {{25000.0, desk, std::nullopt}}, .post = true});
    vouchers().saveAcquisition({.voucherDate = at(2026, 2, 2), .lines = {{800.0, chair, std::nullopt}}});
    const struct {
        const char* what;
        PermActionSet rights;
        bool add;
        int edits;
    } cases[] = {
        {"every right", PermActionSet{PermAction::view, PermAction::add, PermAction::edit, PermAction::delete_}, true, 1},
        {"view alone", PermActionSet{PermAction::view}, false, 0},
    };
    for (const auto& c : cases) {
        grant({{"fixedAssets.acquisition", c.rights}});
        AssetAcquisitionTab tab(env());
        tab.resize(1100, 700);
        tab.show();
        // The list is loaded through the event loop, so the result has to be awaited. The short
        // wait after it gives the rows time to be drawn before their buttons are counted.
        ASSERT_TRUE(processEventsUntil([&] { return tab.state().result().has_value(); })) << c.what;
        processEventsFor(50);
        EXPECT_EQ(tab.state().result()->slice.total, 2) << c.what;
        // findChild also finds hidden widgets, so without the right the button must not exist at
        // all.
        EXPECT_EQ(tab.findChild<QPushButton*>(QStringLiteral("assetAcquisitionAdd")) != nullptr, c.add) << c.what;
        int edits = 0;
        // A row may have no edit button, so the pointer is tested before its visibility.
        for (auto* buttons : tab.findChildren<DepotEditDeleteButtons*>())
            if (buttons->editButton() && buttons->editButton()->isVisibleTo(&tab))
                ++edits;
        EXPECT_EQ(edits, c.edits) << c.what;
    }
}

TEST_F(FixedAssetsHubTest, AFormWithoutAnAssetIsRefusedAndWritesNothing)
{
    // The asset exists but is never chosen on the form, so its one line has no asset and nothing
    // is left to save.
    service().registerAsset(assetInput(QStringLiteral("FA-00001"), 25000.0));
    AssetAcquisitionTab tab(env());
    tab.resize(1100, 700);
    tab.show();
    tab.openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab.formOpen(); }));
    EXPECT_EQ(tab.form().voucherNo, QStringLiteral("AA-000001"));
    // Counted after the form is open, so that only what save does can change the numbers. The
    // outbox is checked too, because a refused voucher must leave nothing to be pushed.
    const qint64 vouchersBefore = rows("asset_vouchers");
    const qint64 outboxBefore = outboxCount();
    tab.save(true);
    EXPECT_EQ(rows("asset_vouchers"), vouchersBefore);
    EXPECT_EQ(outboxCount(), outboxBefore);
    // These checks run without waiting: the refusal comes within save itself. The form stays open
    // with saving off, so the user can correct it and try again.
    EXPECT_TRUE(tab.formOpen());
    EXPECT_FALSE(tab.saving());
    EXPECT_TRUE(errorTitles().contains(kv::t(QStringLiteral("voucherNeedsALine")))) << errorTitles().join(u'|').toStdString();
}

TEST_F(FixedAssetsHubTest, AnAcquisitionKeepsItsSupplierCurrencyAndPlaceAndAsksBeforeClosing)
{
    const QString desk = service().registerAsset(assetInput(QStringLiteral("FA-00001"), 25000.0));
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("vend-1"), tenant, QStringLiteral("vendor"), QStringLiteral("Herat Traders")));
    // This vendor belongs to another tenant and must not appear among the suppliers offered below.
    db().accounts().insert(AccountsCompanion::insert(QStringLiteral("vend-2"), otherTenant, QStringLiteral("vendor"), QStringLiteral("Not ours")));
    db().warehouses().insert(WarehousesCompanion::insert(QStringLiteral("wh-1"), tenant, QStringLiteral("Main shop")));
    const QString usd = addCurrency(QStringLiteral("USD"), 70.0, false);
    AssetAcquisitionTab tab(env());
    tab.resize(1100, 700);
    tab.show();
    tab.openNew();
    ASSERT_TRUE(processEventsUntil([&] { return tab.formOpen(); }));
    processEventsFor(20);
    // Only the tenant's own suppliers are offered.
    ASSERT_NE(tab.findChild<SearchablePickerField*>(QStringLiteral("acquisitionSupplier")), nullptr);
    QStringList offered;
    for (const Account& supplier : tab.choices().suppliers)
        offered << supplier.name;
    EXPECT_EQ(offered, QStringList{QStringLiteral("Herat Traders")});
    // A form just opened is not unsaved input, though it already carries a voucher number. Only
    // the changes below make it so.
    EXPECT_FALSE(anyUnsavedInput());
    AcquisitionForm& form = tab.editForm();
    // Choosing the asset first fills in its cost of 25000 over the zero; the 100 set next replaces
    // it. In the other order the typed 100 would stay as well.
    form.chooseAsset(0, *service().asset(desk));
    form.setAmount(0, QStringLiteral("100"));
    form.supplierId = QStringLiteral("vend-1");
    form.currencyId = usd;
    form.locationId = QStringLiteral("wh-1");
    EXPECT_TRUE(anyUnsavedInput());
    tab.save(false);
    // The form closes only when the save has gone through; if it does not, the notices shown
    // explain the failure.
    ASSERT_TRUE(processEventsUntil([&] { return !tab.formOpen(); })) << errorTitles().join(u'|').toStdString();
    const auto saved = db().assetVouchers().select(Query{});
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].vendorAccountId, QStringLiteral("vend-1"));
    EXPECT_EQ(saved[0].currencyId, usd);
    EXPECT_EQ(saved[0].locationId, QStringLiteral("wh-1"));
    EXPECT_EQ(saved[0].exchangeRate, 70.0);
    // The form holds 100 in USD, and the line is stored in the base currency: 100 x 70 = 7000. The
    // rate is kept on the voucher, so that a reopened draft can be turned back into 100.
    EXPECT_EQ(vouchers().linesOf(saved[0].id).front().amount, 7000.0);
    EXPECT_FALSE(anyUnsavedInput());
}
