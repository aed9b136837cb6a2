/*
 * Drives SettingsScreenState over a database and checks what it reads, saves, refuses and shows.
 * The tests seed rows first and then load a store over them; the load ends on a later turn of the
 * event loop, so its values are read only after settle(). Saves report through a callback, after
 * which the tests look at the settings rows, the outbox, the audit count, the push counter and the
 * store's own map. The last tests cover a store destroyed during a save, a failing load, and the
 * choice of tab and section.
 */
#include "base/localization/builtin_catalogue.h"
#include "base/localization/translate.h"
#include "domain/settings/feature_flags.h"
#include "features/settings/settings_queries.h"
#include "features/settings/settings_state.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

namespace {

// Keeps the two asynchronous steps, load and save, behind calls that return when the step is over,
// so a test body reads from top to bottom. Seeding has to come before loadedStore(), because the
// map is filled from the table during the load.
class SettingsStoreTest : public SettingsFileTest {
protected:
    // A loaded store over the file as it is now.
    std::unique_ptr<SettingsScreenState> loadedStore(std::optional<QString> tab = std::nullopt)
    {
        auto store = std::make_unique<SettingsScreenState>(env(), tab);
        store->load();
        EXPECT_TRUE(store->isLoading()) << "the rows arrive from the worker, not at once";
        EXPECT_TRUE(settle());
        EXPECT_FALSE(store->isLoading());
        return store;
    }

    // Saves and waits; the outcome.
    SettingSaveResult save(SettingsScreenState& store, const QString& key, const QString& value)
    {
        // Stays empty until the callback has run, which is how the wait tells "no answer yet" from
        // a real outcome. On a timeout the expectation fails and a default result goes back, so an
        // empty optional is not read.
        std::optional<SettingSaveResult> outcome;
        store._saveSetting(key, value, [&](const SettingSaveResult& result) { outcome = result; });
        EXPECT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(SettingSaveResult{});
    }
};

TEST_F(SettingsStoreTest, ASwitchStoredTwiceReadsItsLowestIdRowOnThePageAndInTheSwitches)
{
    // The lower id is written first and the higher last: "the row read last" would give false.
    setting(QStringLiteral("a-low"), QStringLiteral("use_batch"), QStringLiteral("true"));
    setting(QStringLiteral("b-high"), QStringLiteral("use_batch"), QStringLiteral("false"));
    setting(QStringLiteral("c-tax"), QStringLiteral("invoice_show_tax"), QStringLiteral("true"));
    const FeatureFlagMap flags = loadFeatureFlagRows(db());
    EXPECT_EQ(flags.value(QStringLiteral("use_batch")), QStringLiteral("true"));
    EXPECT_TRUE(settingIsOn(flags, QStringLiteral("use_batch")));
    EXPECT_EQ(flags.value(QStringLiteral("invoice_show_tax")), QStringLiteral("true"));
    EXPECT_EQ(loadSettingsMap(db()).value(QStringLiteral("use_batch")), QStringLiteral("true"))
        << "the page shows the value the switch reads";
    EXPECT_TRUE(loadSettingIsOn(db(), QStringLiteral("use_batch")));

    auto store = loadedStore();
    // The switch turns off only if a-low is the row written. Had the save gone to b-high, which is
    // already "false", a-low would still say "true" and the switch would stay on.
    ASSERT_TRUE(save(*store, QStringLiteral("use_batch"), QStringLiteral("false")).ok());
    EXPECT_FALSE(settingIsOn(loadFeatureFlagRows(db()), QStringLiteral("use_batch"))) << "the saved row is the one the switch reads";
}

TEST_F(SettingsStoreTest, ReadsTheFirstRowOfEachKeyWithItsValueAsText)
{
    setting(QStringLiteral("a1"), QStringLiteral("invoice_prefix"), QStringLiteral("INV-"));
    setting(QStringLiteral("a2"), QStringLiteral("invoice_prefix"), QStringLiteral("OLD-"), QStringLiteral("tenant-b"));
    setting(QStringLiteral("b1"), QStringLiteral("receipt_footer"), std::nullopt);
    setting(QStringLiteral("c1"), QStringLiteral("use_imei"), QStringLiteral("True"));
    setting(QStringLiteral("d1"), QStringLiteral("use_expiry"), QStringLiteral("1"));
    setting(QStringLiteral("e1"), QStringLiteral("show_brand"), QStringLiteral("true"));
    setting(QStringLiteral("f1"), QStringLiteral("show_category"), QStringLiteral("false"));
    setting(QStringLiteral("g1"), QStringLiteral("invoice_terms"), QString());
    auto store = loadedStore();

    struct TextCase {
        const char* name;
        QString key;
        QString fallback;
        QString expected;
    };
    // QString() equals any empty string in Qt, so an expected QString() means "empty, and not the
    // fallback x"; it does not tell a null text from an empty one.
    const TextCase texts[] = {
        {"the lower id of a key stored twice", QStringLiteral("invoice_prefix"), QStringLiteral("x"), QStringLiteral("INV-")},
        {"a null value is empty text, not the fallback", QStringLiteral("receipt_footer"), QStringLiteral("x"), QString()},
        {"an empty value stays empty", QStringLiteral("invoice_terms"), QStringLiteral("x"), QString()},
        {"an absent key gives the fallback", QStringLiteral("invoice_due_days"), QStringLiteral("30"), QStringLiteral("30")},
    };
    for (const TextCase& c : texts)
        EXPECT_EQ(store->_get(c.key, c.fallback), c.expected) << c.name;

    struct SwitchCase {
        const char* name;
        QString key;
        bool fallback;
        bool expected;
    };
    // Where a stored text counts, the fallback is the opposite of the expected result, so the
    // fallback cannot pass for the value. use_imei holds "True" and is asked with both fallbacks:
    // the answer follows the fallback each time, which a parsed value could not do.
    const SwitchCase switches[] = {
        {"\"true\" is on", QStringLiteral("show_brand"), false, true},
        {"\"false\" is off", QStringLiteral("show_category"), true, false},
        {"\"True\" is neither: the fallback", QStringLiteral("use_imei"), true, true},
        {"\"True\" is neither: the other fallback", QStringLiteral("use_imei"), false, false},
        {"\"1\" is neither", QStringLiteral("use_expiry"), true, true},
        {"null gives the fallback", QStringLiteral("receipt_footer"), true, true},
        {"an absent key gives the fallback", QStringLiteral("use_batch"), true, true},
    };
    for (const SwitchCase& c : switches)
        EXPECT_EQ(store->_getBool(c.key, c.fallback), c.expected) << c.name;
}

TEST_F(SettingsStoreTest, SavingWritesTheRowItsOutboxRecordAndAuditEntryThenPushesAndUpdatesTheMap)
{
    setting(QStringLiteral("a1"), QStringLiteral("invoice_prefix"), QStringLiteral("INV-"));
    setting(QStringLiteral("a2"), QStringLiteral("invoice_prefix"), QStringLiteral("OLD-"));
    setting(QStringLiteral("b1"), QStringLiteral("receipt_footer"), QStringLiteral("Thanks"), QStringLiteral("tenant-b"));
    auto store = loadedStore();

    ASSERT_TRUE(save(*store, QStringLiteral("invoice_prefix"), QStringLiteral("S-")).ok());
    ASSERT_TRUE(save(*store, QStringLiteral("receipt_footer"), QStringLiteral("Come again")).ok());
    ASSERT_TRUE(save(*store, QStringLiteral("invoice_due_days"), QStringLiteral("15")).ok());

    const std::vector<SettingRow> rows = settingRows();
    ASSERT_EQ(rows.size(), 4u);
    // The save makes up the id of a new row, so it is read back here and used in the expected row
    // and outbox record; without it the comparison could not be exact.
    const QString newId = std::get<0>(rows[3]); // rows in the order written
    // a2 keeps OLD-: a save changes the lowest id of the key and leaves the duplicate alone, in
    // step with what a load reads.
    const std::vector<SettingRow> expectedRows{
        {QStringLiteral("a1"), tenant, QStringLiteral("invoice_prefix"), QStringLiteral("S-")},
        {QStringLiteral("a2"), tenant, QStringLiteral("invoice_prefix"), QStringLiteral("OLD-")},
        // Another tenant's row is changed in place and keeps its tenant.
        {QStringLiteral("b1"), QStringLiteral("tenant-b"), QStringLiteral("receipt_footer"), QStringLiteral("Come again")},
        {newId, tenant, QStringLiteral("invoice_due_days"), QStringLiteral("15")},
    };
    EXPECT_EQ(rows, expectedRows);
    EXPECT_EQ(newId.size(), 36);
    const std::vector<OutboxRow> expectedOutbox{
        {tenant, QStringLiteral("pos_settings"), QStringLiteral("a1"), QStringLiteral("update"),
         payload(QStringLiteral("a1"), QStringLiteral("invoice_prefix"), QStringLiteral("S-")), QStringLiteral("pending")},
        {tenant, QStringLiteral("pos_settings"), QStringLiteral("b1"), QStringLiteral("update"),
         payload(QStringLiteral("b1"), QStringLiteral("receipt_footer"), QStringLiteral("Come again")), QStringLiteral("pending")},
        // A new key is queued "update" too.
        {tenant, QStringLiteral("pos_settings"), newId, QStringLiteral("update"),
         payload(newId, QStringLiteral("invoice_due_days"), QStringLiteral("15")), QStringLiteral("pending")},
    };
    EXPECT_EQ(outboxRows(), expectedOutbox);
    EXPECT_EQ(std::get<2>(rowCounts()), 3) << "one audit entry per save";
    EXPECT_EQ(pushes, 3);
    // No second load has run, so these values come from the map that the save itself updated.
    EXPECT_EQ(store->_get(QStringLiteral("invoice_prefix")), QStringLiteral("S-"));
    EXPECT_EQ(store->_get(QStringLiteral("invoice_due_days")), QStringLiteral("15"));
}

TEST_F(SettingsStoreTest, AViewOnlyUserIsToldAndNothingIsWritten)
{
    // Points translation at the built-in Persian catalogue, so the refusal can be compared with
    // the exact text. The hook is installed here and not by the fixture, so the test removes it
    // again itself; the checks after that ask the catalogue directly and no longer need it.
    kv::setTranslateHook([](const QString& key) { return BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), key); });
    setting(QStringLiteral("a1"), QStringLiteral("invoice_prefix"), QStringLiteral("INV-"));
    auto store = loadedStore();
    // The right is taken away after the load, so the refusal shows that it is looked at when
    // saving and not when the store was made.
    viewOnly();
    const auto before = rowCounts();
    const SettingSaveResult result = save(*store, QStringLiteral("invoice_prefix"), QStringLiteral("S-"));
    kv::setTranslateHook({});
    EXPECT_EQ(result.outcome, SettingSaveResult::Outcome::refused);
    EXPECT_EQ(rowCounts(), before);
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(store->_get(QStringLiteral("invoice_prefix")), QStringLiteral("INV-"));
    EXPECT_EQ(refusals, QStringList{BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("noPermissionTitle"))
                                    + QStringLiteral(": ")
                                    + BuiltinCatalogue::instance().ownText(QStringLiteral("fa"), QStringLiteral("noPermissionEdit"))})
        << "in the user's language";
}

TEST_F(SettingsStoreTest, AFailedSaveKeepsRowRecordAndMapAsTheyWereAndSaysWhy)
{
    setting(QStringLiteral("a1"), QStringLiteral("invoice_prefix"), QStringLiteral("INV-"));
    auto store = loadedStore();
    // The outbox refuses: the row written before it in the same transaction goes too.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_outbox BEFORE INSERT ON sync_records "
                                        "BEGIN SELECT RAISE(ABORT, 'outbox is full'); END"));
    const auto before = settingRows();
    const SettingSaveResult result = save(*store, QStringLiteral("invoice_prefix"), QStringLiteral("S-"));
    EXPECT_EQ(result.outcome, SettingSaveResult::Outcome::failed);
    EXPECT_TRUE(result.error.contains(QStringLiteral("outbox is full"))) << result.error.toStdString();
    // ABORT undoes only the statement that hit the trigger and leaves earlier changes of an open
    // transaction in place. The row is back at INV- only because the save rolls the whole
    // transaction back.
    EXPECT_EQ(settingRows(), before) << "row and outbox record are one transaction";
    EXPECT_TRUE(outboxRows().empty());
    EXPECT_EQ(pushes, 0);
    // The map changes only after a successful save; otherwise the page would show S- while the
    // table still says INV-.
    EXPECT_EQ(store->_get(QStringLiteral("invoice_prefix")), QStringLiteral("INV-"));
}

TEST_F(SettingsStoreTest, ASaveStillRunningWhenThePageClosesCompletesItsRowRecordAndPush)
{
    auto store = loadedStore();
    bool finished = false;
    store->_saveSetting(QStringLiteral("invoice_prefix"), QStringLiteral("S-"),
                        [&](const SettingSaveResult& result) { finished = result.ok(); });
    // The saver is a callable of its own: it is taken while the store lives and called after the
    // store is gone.
    SaveSetting sectionSave = store->saver();
    // No turn of the event loop lies between starting the first save and destroying the store, so
    // whatever that save left for later must finish without it.
    store.reset();
    bool sectionFinished = false;
    sectionSave(QStringLiteral("invoice_due_days"), QStringLiteral("15"),
                [&](const SettingSaveResult& result) { sectionFinished = result.ok(); });
    // Both flags are locals captured by reference, so the test has to wait here until both
    // callbacks have run.
    ASSERT_TRUE(processEventsUntil([&] { return finished && sectionFinished; }));
    EXPECT_EQ(settingRows().size(), 2u);
    EXPECT_EQ(outboxRows().size(), 2u);
    EXPECT_EQ(pushes, 2);
}

TEST_F(SettingsStoreTest, AFailedLoadSaysWhyAndStaysLoading)
{
    db().customStatement(QStringLiteral("DROP TABLE pos_settings"));
    SettingsScreenState store(env());
    store.load();
    ASSERT_TRUE(settle());
    // isLoading() alone cannot tell a slow load from a failed one; loadError() makes the
    // difference.
    EXPECT_TRUE(store.isLoading());
    EXPECT_FALSE(store.loadError().isEmpty());
}

TEST_F(SettingsStoreTest, TabsAndSectionsAreChosenWithoutReloading)
{
    struct Case {
        const char* name;
        std::optional<QString> routeTab;
        QString tab;
    };
    const Case cases[] = {
        {"no tab from the route opens general", std::nullopt, QStringLiteral("general")},
        {"the route's tab", QStringLiteral("currency"), QStringLiteral("currency")},
        {"an unknown tab is kept: nothing is highlighted", QStringLiteral("nope"), QStringLiteral("nope")},
    };
    // No load() here: tab and section are set by the constructor and need no rows.
    for (const Case& c : cases) {
        SettingsScreenState store(env(), c.routeTab);
        EXPECT_EQ(store.currentTab(), c.tab) << c.name;
        EXPECT_EQ(store.currentSection(), QStringLiteral("account")) << c.name;
    }
    EXPECT_EQ(settingsPlaceLabel(settingsTopTabs(), QStringLiteral("nope")), QStringLiteral("nope")) << "an unknown id labels itself";
    EXPECT_EQ(settingsPlaceLabel(settingsSections(), QStringLiteral("company")), QStringLiteral("companytDetails"));

    auto store = loadedStore();
    store->chooseSection(QStringLiteral("share"));
    store->chooseTab(QStringLiteral("about"));
    store->chooseTab(QStringLiteral("general"));
    EXPECT_EQ(store->currentSection(), QStringLiteral("share")) << "returning to general shows the section chosen before";
    // load() sets isLoading() at once, as loadedStore() checks, so a reload started by one of the
    // choices would show here without waiting.
    EXPECT_FALSE(store->isLoading());
    // The limit is inclusive: 900 already gives the sidebar, 899 does not.
    EXPECT_TRUE(SettingsScreenState::sectionsAsSidebar(900));
    EXPECT_FALSE(SettingsScreenState::sectionsAsSidebar(899));
}

} // namespace
