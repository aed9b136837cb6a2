/*
 * Tests how the inventory, point-of-sale, purchase and business tabs turn stored settings into
 * fields, check them and write them back. A typical case clears the tables, seeds rows, opens the
 * store, builds a tab state, edits it and saves; the order matters because the store reads the
 * rows when it loads. Most tabs are saved together through a section state, which asks for
 * confirmation, reports refusals or announces success, while the business details save themselves.
 * Results are read from the settings table and the outbox, not from the tab. The widget tests at
 * the end check what the user sees after such changes.
 */
#include "../../print/pdf_read_back.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/settings/lan_settings.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "features/catalogue/catalogue_environment.h"
#include "features/settings/business_tab_state.h"
#include "features/settings/company_section.h"
#include "features/settings/inventory_tab_state.h"
#include "features/settings/settings_controls.h"
#include "features/settings/settings_responsive_row.h"
#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"
#include "features/settings/system_tab_queries.h"
#include "features/settings/trade_tabs.h"
#include "features/settings/trade_tabs_state.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"
#include "session/feature_flags_provider.h"
#include "settings_fixture.h"
#include "support/huge_png.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Saves = QList<std::pair<QString, QString>>;

// The order carries meaning: expected values are matched by position, and the outbox must hold its
// records in this same order. Moving a key shifts the indexes used with it below.
const QStringList inventoryKeys{"inventory_low_stock_threshold", "inventory_allow_negative", "inventory_auto_deduct", "costing_method",
                                "use_batch", "use_imei", "use_expiry", "show_brand", "show_category", "show_manufacturer",
                                "show_generic_name", "misc_custom_fields_count", "custom_field1_label", "custom_field2_label",
                                "custom_field3_label"};
// Expected values for the point-of-sale tab follow this order, so index 4 is the default
// warehouse.
const QStringList posKeys{"pos_default_payment", "pos_allow_discount", "pos_max_discount", "pos_require_customer",
                          "pos_default_warehouse", "default_tax_rate", "tax_inclusive"};

class TradeTabsTest : public SettingsFileTest {
protected:
    void TearDown() override
    {
        // The section was built on the store's saver, so it goes first, and both go before the
        // base fixture cleans up.
        section.reset();
        store.reset();
        SettingsFileTest::TearDown();
    }
    void openStore()
    {
        // An earlier section still refers to the old store's saver, so it is dropped before that
        // store is replaced.
        section.reset();
        store = std::make_unique<SettingsScreenState>(env());
        store->load();
        ASSERT_TRUE(settle());
    }
    // Lets a loop of cases run inside one test as if each were the first: no settings, an empty
    // outbox and no recorded refusals, questions or saves. The value of agree is left as it is.
    // Open the store again afterwards, because this one removes it.
    void reset()
    {
        section.reset();
        store.reset();
        db().posSettings().deleteAll();
        db().customStatement(QStringLiteral("DELETE FROM sync_records"));
        refused.clear();
        asked.clear();
        saved = 0;
    }
    // Row ids count from seed0 within one call. A second call without reset would start at seed0
    // again, so give all rows of a case at once.
    void seed(const std::vector<std::pair<QString, QString>>& rows)
    {
        int n = 0;
        for (const auto& [key, value] : rows)
            setting(QStringLiteral("seed%1").arg(n++), key, value);
    }
    // Runs one complete save of the given parts and returns when it has ended, whether stored,
    // refused or declined. The parts stay the caller's: the section keeps plain pointers to them,
    // so it must not save again once those tabs are gone.
    void saveAll(const QList<const _SavablePart*>& parts)
    {
        section = std::make_unique<SystemSectionState>(env(), store->saver());
        QList<SavablePartRef> refs;
        for (const _SavablePart* part : parts)
            refs.append([part] { return part; });
        section->setHostedParts(refs);
        // Stands in for the confirmation dialog. It notes the warnings and answers at once with
        // agree, so a test chooses the answer before it saves.
        section->setConfirm([this](const QStringList& warnings, std::function<void(bool)> answer) {
            asked += warnings;
            answer(agree);
        });
        // Recorded as part and message key in one text, such as posBehavior:settingPercentInvalid,
        // so one comparison checks who refused and why. Connected before the save starts, or a
        // refusal raised during the call would be missed.
        QObject::connect(section.get(), &SystemSectionState::saveRefused,
                         [this](const QString& part, const QString& key) { refused.append(part + QLatin1Char(':') + key); });
        QObject::connect(section.get(), &SystemSectionState::saved, [this] { ++saved; });
        section->_saveAll();
        ASSERT_TRUE(processEventsUntil([this] { return !section->isSaving(); }));
        // The end of saving is not taken as the end of all work: pending work is let finish before
        // a test reads the tables.
        ASSERT_TRUE(settle());
    }
    // The values of the given keys as stored now (the first row of each), in that order.
    QStringList stored(const QStringList& keys)
    {
        QStringList values;
        for (const QString& key : keys) {
            const auto row = db().posSettings().selectOne(
                Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("rowid"), .limit = 1});
            // Two markers keep three situations apart: no row at all, a row with a null value, and
            // a row with an empty text. Several tests expect the empty text and would otherwise
            // pass on a missing row.
            values.append(row ? row->settingValue.value_or(QStringLiteral("<null>")) : QStringLiteral("<none>"));
        }
        return values;
    }
    // The outbox records' keys in the order queued.
    QStringList queuedKeys()
    {
        QStringList keys;
        for (const OutboxRow& row : outboxRows()) {
            // The third value of an outbox row is the id of the changed setting, which is looked
            // up in the table as it is now. A record whose setting no longer exists appears as a
            // question mark, so the list keeps its length.
            const auto setting = db().posSettings().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {std::get<2>(row)}});
            keys.append(setting ? setting->settingKey : QStringLiteral("?"));
        }
        return keys;
    }
    void addWarehouse(const QString& id, const QString& name)
    {
        // The table is named beside the raw statement, since the database cannot be expected to
        // work it out from the SQL. An open tab that should notice the new warehouse depends on
        // it.
        db().customStatement(QStringLiteral("INSERT INTO warehouses (id, tenant_id, name_en) VALUES (?, ?, ?)"), {id, tenant, name},
                             {QStringLiteral("warehouses")});
    }

    std::unique_ptr<SettingsScreenState> store;
    std::unique_ptr<SystemSectionState> section;
    QStringList refused;
    QStringList asked;
    // Consent is the default, so a save with warnings goes through unless a test sets this to
    // false first.
    bool agree = true;
    int saved = 0;
};

TEST_F(TradeTabsTest, TheInventoryTabSavesFifteenKeysWithItsDefaultsAndLabels)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> seeded;
        std::function<void(InventoryTabState::Fields&)> edit;
        QStringList saved;
        int labelInputs;
    };
    const QStringList defaults{"5", "false", "true", "fifo", "false", "false", "false", "false", "true", "false", "false", "0",
                               "Custom Field 1", "Custom Field 2", "Custom Field 3"};
    // Copies the defaults and replaces single values by their position in inventoryKeys. For
    // example {11, "5"} changes misc_custom_fields_count and {12, "Origin"} changes
    // custom_field1_label.
    const auto with = [&](std::initializer_list<std::pair<int, const char*>> changes) {
        QStringList v = defaults;
        for (const auto& [i, text] : changes)
            v[i] = QString::fromUtf8(text);
        return v;
    };
    const Case cases[] = {
        {"no keys: FIFO, 5, only the category on, no custom fields", {}, {}, defaults, 0},
        {"two fields then none still writes three labels, trimmed",
         {},
         [](auto& f) {
             // Labels are typed while two fields are on, then the count returns to 0. The first is
             // stored as Origin without its spaces. The second is blank once trimmed, so Custom
             // Field 2 is expected in its place.
             f.customFieldsCount = "2";
             f.customField1Label = " Origin ";
             f.customField2Label = "   ";
             f.customFieldsCount = "0";
         },
         with({{12, "Origin"}}), 0},
        {"a stored count of 5 shows one label input and is written back", {{"misc_custom_fields_count", "5"}}, {}, with({{11, "5"}}), 1},
        {"an unknown costing method is kept", {{"costing_method", "hifo"}}, {}, with({{3, "hifo"}}), 0},
        {"switches as chosen", {{"show_category", "0"}},
         [](auto& f) { f.useBatch = true; f.useImei = true; f.showCategory = false; f.allowNeg = true; f.customFieldsCount = "3"; },
         with({{1, "true"}, {4, "true"}, {5, "true"}, {8, "false"}, {11, "3"}}), 3},
    };
    for (const Case& c : cases) {
        reset();
        seed(c.seeded);
        openStore();
        InventoryTabState tab(store->getter(), store->boolGetter());
        if (c.edit)
            tab.edit(c.edit);
        // Checked before saving, because it concerns the open form: a count of 3 gives three
        // inputs, and the default count of 0 gives none.
        EXPECT_EQ(tab.labelInputs(), c.labelInputs) << c.name;
        saveAll({&tab});
        EXPECT_EQ(saved, 1) << c.name;
        EXPECT_EQ(stored(inventoryKeys), c.saved) << c.name;
        // Untouched keys are written too, so even a save without edits queues all fifteen.
        EXPECT_EQ(queuedKeys(), inventoryKeys) << c.name << ": one record per key, in order";
    }
}

TEST_F(TradeTabsTest, ChangingTheCostingOrHidingCarriedDataAsksFirstAndDeletesNothing)
{
    // One product with one lot is enough for both questions. The lot has 4 units left and a batch
    // number, yet both warnings are expected to say 1, so the count they show is not one of units.
    db().products().insert(ProductsCompanion::insert(QStringLiteral("p1"), tenant, QStringLiteral("Tea")));
    db().customStatement(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, unit_cost, "
                                        "received_at, reference_type, batch_number) VALUES ('l1', ?, 'p1', 'w1', 4, 10, 0, 'purchase', 'B-7')"),
                         {tenant}, {QStringLiteral("inventory_lots")});
    seed({{"use_batch", "true"}});
    openStore();
    InventoryTabState tab(store->getter(), store->boolGetter());
    // What the stock tables hold is read separately and handed to the tab, which otherwise knows
    // only settings. It has to be there before the warnings are asked for.
    tab.setDataInUse(loadStockDataInUse(db(), tenant));
    EXPECT_TRUE(tab.saveWarnings().isEmpty()) << "nothing changed, nothing to ask";
    tab.edit([](auto& f) { f.costingMethod = "average"; f.useBatch = false; });
    const auto before = rowCounts();
    agree = false;
    saveAll({&tab});
    // A hard stop, because the next lines index the list. The second save below adds its own
    // questions to the same list, so the size is checked here and not later.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], kv::t(QStringLiteral("costingMethodChangeWarning"), {{QStringLiteral("count"), QStringLiteral("1")}}));
    EXPECT_EQ(asked[1], kv::t(QStringLiteral("featureOffKeepsData"),
                              {{QStringLiteral("feature"), kv::t(QStringLiteral("useBatch"))}, {QStringLiteral("count"), QStringLiteral("1")}}));
    EXPECT_EQ(rowCounts(), before) << "declined: nothing stored";
    agree = true;
    // The same tab is saved again with its edits intact: declining discarded nothing, so no new
    // input is needed for the second attempt.
    saveAll({&tab});
    EXPECT_EQ(stored({"costing_method", "use_batch"}), (QStringList{"average", "false"}));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT batch_number FROM inventory_lots")).scalar().toText(), QStringLiteral("B-7"))
        << "the batch stays stored";
}

TEST_F(TradeTabsTest, ThePointOfSaleAndPurchaseTabsKeepWhatTheyDoNotKnow)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> seeded;
        std::function<void(PosTabState::Fields&)> edit;
        QStringList saved;
    };
    const QStringList defaults{"cash", "true", "100", "false", "", "0", "false"};
    // The last case saves a ceiling of 150 because discounts are off; with discounts on, the next
    // test expects the same number to be refused. Its tax rate keeps the spaces around the 5,
    // unlike the custom field labels, which are trimmed.
    const Case cases[] = {
        {"no keys: cash, discounts to 100, no customer, tax 0 excluded", {}, {}, defaults},
        {"a gone warehouse is written back", {{"pos_default_warehouse", "w-gone"}}, {},
         QStringList{"cash", "true", "100", "false", "w-gone", "0", "false"}},
        {"None empties the warehouse", {{"pos_default_warehouse", "w1"}}, [](auto& f) { f.defaultWarehouse = ""; }, defaults},
        {"an unknown payment method is kept", {{"pos_default_payment", "cheque"}}, {},
         QStringList{"cheque", "true", "100", "false", "", "0", "false"}},
        {"discounts off still write the ceiling, even one out of range", {},
         [](auto& f) { f.allowDiscount = false; f.maxDiscount = "150"; f.defaultTaxRate = " 5 "; f.taxInclusive = true; },
         QStringList{"cash", "false", "150", "false", "", " 5 ", "true"}},
    };
    for (const Case& c : cases) {
        reset();
        seed(c.seeded);
        openStore();
        PosTabState tab(store->getter(), store->boolGetter());
        // Left unedited and saved beside the other tab, it must still write both of its keys as
        // false.
        PurchaseTabState purchase(store->boolGetter());
        if (c.edit)
            tab.edit(c.edit);
        saveAll({&purchase, &tab});
        // Two parts were given but one announcement is expected, since success is told per save
        // and not per part.
        EXPECT_EQ(saved, 1) << c.name;
        EXPECT_EQ(stored(posKeys), c.saved) << c.name;
        EXPECT_EQ(stored({"purchase_default_to_transit", "b2b_mode"}), (QStringList{"false", "false"})) << c.name;
    }
    // Built on the store left open by the last case. Only the choice for display is tested: an
    // empty field shows the first warehouse offered, while the None case above proves that the
    // field itself is stored empty.
    PosTabState tab(store->getter(), store->boolGetter());
    tab.edit([](auto& f) { f.defaultWarehouse = ""; });
    EXPECT_EQ(tab.shownWarehouse({"w1", "w2"}), QStringLiteral("w1")) << "none chosen shows the first";
    tab.edit([](auto& f) { f.defaultWarehouse = "w2"; });
    EXPECT_EQ(tab.shownWarehouse({"w1", "w2"}), QStringLiteral("w2"));
}

TEST_F(TradeTabsTest, NumbersThatAreNoNumbersKeepEveryTabFromSaving)
{
    struct Case {
        const char* name;
        std::function<void(InventoryTabState::Fields&)> inventory;
        std::function<void(PosTabState::Fields&)> pos;
        QString refusal;
    };
    const Case cases[] = {
        {"a threshold of letters", [](auto& f) { f.threshold = "five"; }, {}, QStringLiteral("inventoryCosting:settingNumberInvalid")},
        {"a negative threshold", [](auto& f) { f.threshold = "-1"; }, {}, QStringLiteral("inventoryCosting:settingNumberInvalid")},
        {"a discount ceiling above 100", {}, [](auto& f) { f.maxDiscount = "150"; }, QStringLiteral("posBehavior:settingPercentInvalid")},
        {"a tax rate of letters", {}, [](auto& f) { f.defaultTaxRate = "abc"; }, QStringLiteral("posBehavior:settingPercentInvalid")},
        {"a negative tax rate", {}, [](auto& f) { f.defaultTaxRate = "-2"; }, QStringLiteral("posBehavior:settingPercentInvalid")},
    };
    // One store serves all cases, because a refused save leaves nothing behind. For the same
    // reason the row counts taken next hold for the whole loop.
    openStore();
    const auto before = rowCounts();
    for (const Case& c : cases) {
        refused.clear();
        InventoryTabState inventory(store->getter(), store->boolGetter());
        PosTabState pos(store->getter(), store->boolGetter());
        if (c.inventory)
            inventory.edit(c.inventory);
        if (c.pos)
            pos.edit(c.pos);
        // Each case spoils one tab and leaves the other valid. Unchanged row counts therefore show
        // that the valid tab was not written either.
        saveAll({&inventory, &pos});
        EXPECT_EQ(refused, QStringList{c.refusal}) << c.name;
        EXPECT_EQ(rowCounts(), before) << c.name;
    }
    // Fractions are accepted and the upper limit belongs to the range: 100 gives no hint, while
    // the ceiling of 150 above is refused.
    EXPECT_TRUE(PosTabState::percentHint(QStringLiteral("12.5")).isEmpty());
    EXPECT_TRUE(PosTabState::percentHint(QStringLiteral("100")).isEmpty());
}

TEST_F(TradeTabsTest, TheBusinessDetailsCheckBothNumbersBeforeWritingAndStoreTheLogoAtOnce)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> seeded;
        QString firstIso;
        QString firstNational;
        std::function<void(BusinessTabState&)> edit;
        std::optional<QString> refusal; // the message shown; none when saved
        QString phone;
        QString phone2;
    };
    // The country is taken from a split number, so the test needs no knowledge of how a
    // PhoneCountry is put together.
    const PhoneCountry pakistan = splitStoredPhone(QStringLiteral("+923001234567")).first;
    // A leading 0 is dropped before the country code is added: 0791234567 becomes +93791234567,
    // and 791234567 gives the same. In the last case the first number is good and the second is
    // 12, which is refused by the Afghan length rule.
    const Case cases[] = {
        {"no phone stored: Afghanistan, empty, refused", {}, "AF", "", {}, phoneErrorText("phoneRequired", defaultPhoneCountry()), "", ""},
        {"0 and 791234567 open as Afghanistan", {{"phone", "0791234567"}}, "AF", "791234567", {}, std::nullopt, "+93791234567", ""},
        {"+92 3001234567 opens as Pakistan", {{"phone", "+923001234567"}}, "PK", "3001234567", {}, std::nullopt, "+923001234567", ""},
        {"typed with a leading 0", {}, "AF", "", [](BusinessTabState& s) { s.setPhoneNational(0, "0791234567"); }, std::nullopt,
         "+93791234567", ""},
        {"typed without it, a second number abroad", {}, "AF", "",
         [&](BusinessTabState& s) { s.setPhoneNational(0, "791234567"); s.setPhoneCountry(1, pakistan); s.setPhoneNational(1, "3001234567"); },
         std::nullopt, "+93791234567", "+923001234567"},
        {"an invalid second number blocks everything", {}, "AF", "",
         [](BusinessTabState& s) { s.setPhoneNational(0, "791234567"); s.setPhoneNational(1, "12"); },
         phoneErrorText("phoneAfLength", defaultPhoneCountry()), "", ""},
    };
    for (const Case& c : cases) {
        reset();
        seed(c.seeded);
        openStore();
        BusinessTabState form(store->getter(), store->saver(), {});
        EXPECT_EQ(form.phoneCountry(0).iso, QString::fromLatin1(c.firstIso.toLatin1())) << c.name;
        // The opened form is compared before the edit runs, so these two checks concern only how a
        // stored number is split.
        EXPECT_EQ(form.phoneNational(0), c.firstNational) << c.name;
        // A name is filled in for every case, so that the phone numbers alone decide between
        // saving and refusing.
        form.setDraft(0, QStringLiteral("Kabul Traders"));
        if (c.edit)
            c.edit(form);
        QStringList told;
        QObject::connect(&form, &BusinessTabState::phoneRefused, [&](const QString& message) { told.append(message); });
        const auto before = rowCounts();
        // Three states are needed: empty means the callback has not come yet, which a plain false
        // could not be told apart from a refusal.
        std::optional<bool> answer;
        form.saveValidated([&](bool ok) { answer = ok; });
        ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); })) << c.name;
        ASSERT_TRUE(settle());
        if (c.refusal) {
            EXPECT_FALSE(*answer) << c.name;
            EXPECT_EQ(told, QStringList{*c.refusal}) << c.name;
            // Equal counts show that the refusal came before any row was added, even when only the
            // second number was wrong and the name and first number were good.
            EXPECT_EQ(rowCounts(), before) << c.name;
            continue;
        }
        EXPECT_TRUE(*answer) << c.name;
        EXPECT_EQ(stored(BusinessTabState::draftKeys()), (QStringList{"Kabul Traders", "", c.phone, c.phone2, "", ""})) << c.name;
        // Only the last six records are compared, one for each draft key, so anything queued
        // before them does not affect the result.
        EXPECT_EQ(queuedKeys().mid(queuedKeys().size() - 6), BusinessTabState::draftKeys()) << c.name;
        EXPECT_EQ(businessNameSetting(db()), std::optional<QString>(QStringLiteral("Kabul Traders")))
            << c.name << ": the local-network host announces the saved name";
    }

    // The logo: stored at once, bounded like the banner, removed at once.
    reset();
    openStore();
    QTemporaryDir files;
    // Returning from the lambda destroys the file object, which flushes and closes the file. The
    // picture is therefore complete on disk before pickLogo is given its path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(files.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    PermissionState* r = &rights;
    // The guard is asked anew at each action and reads the rights as they are then. That is why
    // the switch to view-only further down affects this form, although it was built earlier.
    BusinessTabState form(store->getter(), store->saver(), [r] { return guardSettingsEdit(r); });
    QStringList refusedImages;
    int savedLogos = 0;
    QObject::connect(&form, &BusinessTabState::imageRefused, [&](const QString& key) { refusedImages.append(key); });
    QObject::connect(&form, &BusinessTabState::logoSaved, [&] { ++savedLogos; });
    const auto beforeLogo = rowCounts();
    // 20000 by 20000 is 400 million pixels. The picture is taken in the background, so the test
    // waits for that to end before looking at the refusal.
    form.pickLogo(write(QStringLiteral("bomb.png"), hugePng(20000, 20000)));
    ASSERT_TRUE(processEventsUntil([&] { return !form.isTakingImage(); }));
    EXPECT_EQ(refusedImages, QStringList{"imageTooManyPixels"});
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowCounts(), beforeLogo);
    form.pickLogo(write(QStringLiteral("logo.png"), testPng(1600, 800)));
    ASSERT_TRUE(processEventsUntil([&] { return savedLogos == 1; }));
    const QString logo = stored({"business_logo"}).front();
    // The stored picture is read back and measured: 1600 by 800 is halved to 800 by 400, which
    // keeps the proportions.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(logo.toLatin1())).size(), QSize(800, 400));
    form.removeLogo();
    // Removing writes an empty text into the row instead of deleting it; a deleted row would read
    // as the none marker and this wait would fail.
    ASSERT_TRUE(processEventsUntil([&] { return stored({"business_logo"}).front().isEmpty(); }));
    // One record for storing and one for removing. The refused picture queued nothing.
    EXPECT_EQ(queuedKeys(), (QStringList{"business_logo", "business_logo"}));

    viewOnly();
    refusals.clear();
    const auto before = rowCounts();
    // A picture of 10 by 10 gives no reason for refusal by size, so a refusal here comes from the
    // rights. The two expected are one for picking and one for removing.
    form.pickLogo(write(QStringLiteral("again.png"), testPng(10, 10)));
    form.removeLogo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(refusals.size(), 2);
    EXPECT_EQ(rowCounts(), before);
}

// Adds cleanup for tests that make the fixture's database the active account. That account and the
// provider are shared by the whole process, so they let go of the database before the base class
// takes it down.
class TradeTabsWidgetTest : public TradeTabsTest {
protected:
    void TearDown() override
    {
        ActiveAccount::clear();
        dbProvider().invalidate();
        TradeTabsTest::TearDown();
    }
};

TEST_F(TradeTabsWidgetTest, TheWarehouseChoiceAppearsWithTheFirstWarehouseAndShowsNoneForAGoneOne)
{
    seed({{"pos_default_warehouse", "w-gone"}});
    openStore();
    _PosTab tab(env(), store->getter(), store->boolGetter());
    tab.show();
    EXPECT_EQ(tab.findChild<QWidget*>(QStringLiteral("warehouseDrop")), nullptr) << "no warehouse, no drop-down";
    addWarehouse(QStringLiteral("w1"), QStringLiteral("Main"));
    addWarehouse(QStringLiteral("w2"), QStringLiteral("Shop"));
    // The tab learns of the new warehouses through the event loop, so the drop-down is looked up
    // only after events have run.
    QApplication::processEvents();
    auto* drop = tab.findChild<_DropField*>(QStringLiteral("warehouseDrop"));
    ASSERT_TRUE(drop) << "a warehouse added elsewhere shows without leaving the tab";
    // Two warehouses and the None entry make three.
    EXPECT_EQ(drop->box()->count(), 3);
    EXPECT_EQ(drop->box()->currentText(), kv::t(QStringLiteral("none"))) << "a warehouse no longer there shows None";
    // An empty choice and an unknown one are shown differently: empty falls back to the first
    // warehouse, while an id that matches no warehouse shows None, so the lost choice is not
    // passed off as another one.
    tab.state().edit([](auto& f) { f.defaultWarehouse = ""; });
    EXPECT_EQ(drop->box()->currentText(), QStringLiteral("Main")) << "none chosen shows the first warehouse";
    // Visibility is asked relative to the tab, which tells whether the input itself was hidden,
    // whatever the state of the window around it.
    EXPECT_TRUE(tab.findChild<QWidget*>(QStringLiteral("maxDiscountInput"))->isVisibleTo(&tab));
    tab.state().edit([](auto& f) { f.allowDiscount = false; });
    EXPECT_FALSE(tab.findChild<QWidget*>(QStringLiteral("maxDiscountInput"))->isVisibleTo(&tab));
}

TEST_F(TradeTabsWidgetTest, SavingBatchesOnShowsTheBatchFieldsWithoutReopeningTheBusiness)
{
    AccountMeta meta;
    meta.id = QStringLiteral("b1");
    meta.name = QStringLiteral("Shop");
    meta.dbPath = filePath();
    // The pointer gets a deleter that does nothing, because the fixture owns this database. An
    // ordinary shared pointer would delete it a second time.
    ActiveAccount::set(std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}), meta);
    // Makes the provider look up the database again, now that an account is active.
    dbProvider().invalidate();
    openStore();
    // Read before anything is saved, to fix the starting value and have the provider computed
    // before its changes are counted.
    EXPECT_FALSE(useBatchProvider().get());
    int told = 0;
    QObject::connect(&useBatchProvider(), &StateNode::changed, [&told] { ++told; });

    CatalogueEnvironment catalogue(SignedIn(userId, tenant));
    catalogue.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
    catalogue.permissions = &rights;
    catalogue.currencies = [] { return std::vector<Currency>{}; };
    catalogue.baseSymbol = [] { return QStringLiteral("AFN"); };
    AddEditProductScreen form(catalogue, {});
    form.resize(1200, 900);
    form.show();
    QApplication::processEvents();
    // The form is open before the switch is turned on, and its missing batch field is the starting
    // point for the last check.
    EXPECT_EQ(form.control(QStringLiteral("batch")), nullptr);

    InventoryTabState tab(store->getter(), store->boolGetter());
    tab.edit([](auto& f) { f.useBatch = true; });
    saveAll({&tab});
    // The form rebuilds its fields through the event loop, so events run before its controls are
    // looked up again.
    QApplication::processEvents();
    // At least one notice is required and more are allowed, since the number of notices is no part
    // of the rule.
    EXPECT_GE(told, 1) << "the switch tells its watchers (the sale and purchase grids redraw)";
    EXPECT_TRUE(useBatchProvider().get());
    EXPECT_NE(form.control(QStringLiteral("batch")), nullptr) << "the open product form shows its batch field";
}

TEST_F(TradeTabsWidgetTest, TheCompanyPairsStackAtSixHundredAndAViewOnlyUserHasNoSaveBar)
{
    openStore();
    {
        // The inner block destroys this section before the rights change, so the later check
        // concerns only a section built for a view-only user.
        _CompanySection company(env(), store->getter(), store->boolGetter(), store->saver());
        company.show();
        EXPECT_TRUE(company.saveButton());
    }
    _BusinessTab form(env(), store->getter(), store->saver());
    form.show();
    ASSERT_EQ(form.pairs().size(), 2);
    // 600 still stacks and 601 is the first width side by side. Ending at 900 checks the way back
    // from stacked, and both pairs have to change together.
    for (const auto& [width, sideBySide] : {std::pair{601, true}, std::pair{600, false}, std::pair{900, true}}) {
        form.resize(width, 900);
        QApplication::processEvents();
        for (SettingsResponsiveRow* pair : form.pairs())
            EXPECT_EQ(pair->isSideBySide(), sideBySide) << width;
    }
    // Comes before the section is built, so the missing save button and the lock are tested as the
    // state in which it opens.
    viewOnly();
    _CompanySection locked(env(), store->getter(), store->boolGetter(), store->saver());
    locked.show();
    EXPECT_EQ(locked.saveButton(), nullptr);
    EXPECT_TRUE(locked.findChild<_EditLock*>()->isLocked());
}

} // namespace
