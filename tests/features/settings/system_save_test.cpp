/*
 * Runs SystemSectionState::_saveAll() over five hosted parts that together own 43 setting keys.
 * The section asks a part for its key and value pairs and writes them through the store's saver,
 * so the order of the outbox records shows the order of the run. The tests cover a full run, a
 * refused one, one that fails in the middle and one whose section and parts are deleted under way.
 * The fixture counts the section's signals and deletes section, parts and store in that order.
 */
#include "features/settings/settings_state.h"
#include "features/settings/system_section_state.h"
#include "settings_fixture.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// A hosted tab that saves the keys of one of the five option tabs, each as its stored value or
// its default, the way the tabs save everything whether it changed or not.
class KeysPart : public QObject, public _SavablePart {
public:
    KeysPart(QString title, QStringList keys, GetSetting get)
        : m_title(std::move(title))
        , m_keys(std::move(keys))
        , m_get(std::move(get))
    {
    }
    QString partTitleKey() const override { return m_title; }
    QList<std::pair<QString, QString>> settingsToSave() const override
    {
        // The values are looked up when the save asks for them, not when the part is made. On an
        // empty table each key gives "default"; on a second run it gives the value stored by the
        // first.
        QList<std::pair<QString, QString>> rows;
        for (const QString& key : m_keys)
            rows.append({key, m_get(key, QStringLiteral("default"))});
        return rows;
    }

private:
    QString m_title;
    QStringList m_keys;
    GetSetting m_get;
};

const QStringList& tabKeys(int tab)
{
    // The outer order is the tab order and matches the titles in SetUp(); the counts are 11, 15,
    // 2, 7 and 8, together 43. The list is static because a reference into it is returned.
    static const QList<QStringList> keys{
        {"invoice_prefix", "invoice_start_number", "invoice_due_days", "invoice_default_notes", "invoice_show_logo",
         "invoice_unit_columns", "invoice_a4_design", "invoice_header_mode", "invoice_terms", "invoice_show_tax",
         "invoice_show_decimals"},
        {"inventory_low_stock_threshold", "inventory_allow_negative", "inventory_auto_deduct", "costing_method", "use_batch",
         "use_imei", "use_expiry", "show_brand", "show_category", "show_manufacturer", "show_generic_name",
         "misc_custom_fields_count", "custom_field1_label", "custom_field2_label", "custom_field3_label"},
        {"purchase_default_to_transit", "b2b_mode"},
        {"pos_default_payment", "pos_allow_discount", "pos_max_discount", "pos_require_customer", "pos_default_warehouse",
         "default_tax_rate", "tax_inclusive"},
        {"receipt_show_name", "receipt_show_address", "receipt_show_phone", "receipt_auto_print", "receipt_footer",
         "receipt_paper_size", "print_margin_left_mm", "print_margin_right_mm"},
    };
    return keys[tab];
}

class SystemSaveTest : public SettingsFileTest {
protected:
    void SetUp() override
    {
        SettingsFileTest::SetUp();
        store = std::make_unique<SettingsScreenState>(env());
        store->load();
        ASSERT_TRUE(settle());
        section = new SystemSectionState(env(), store->saver());
        QList<SavablePartRef> refs;
        const QStringList titles{"invoiceSettings", "inventoryGroup", "purchaseSettings", "navPosTerminal", "receipt"};
        for (int i = 0; i < 5; ++i) {
            parts.append(new KeysPart(titles[i], tabKeys(i), store->getter()));
            // This pointer turns null when its part is deleted, and the reference then hands the
            // section a null part instead of a dangling one.
            const QPointer<KeysPart> live(parts.back());
            refs.append([live]() -> const _SavablePart* { return live.data(); });
        }
        section->setHostedParts(refs);
        QObject::connect(section, &SystemSectionState::saved, [this] { ++saved; });
        QObject::connect(section, &SystemSectionState::saveFailed,
                         [this](const QString& part, const QString& error) { failures.append(part + QStringLiteral(": ") + error); });
        QObject::connect(section, &SystemSectionState::savingChanged, [this](bool busy) { busyChanges.append(busy); });
    }
    void TearDown() override
    {
        // After the test that deletes these itself, section is null and parts is empty, so nothing
        // is deleted twice.
        delete section;
        for (KeysPart* part : parts)
            delete part;
        store.reset();
        SettingsFileTest::TearDown();
    }

    QStringList writtenKeys()
    {
        QStringList keys;
        for (const SettingRow& row : settingRows())
            keys.append(std::get<2>(row));
        return keys;
    }
    QStringList queuedKeys()
    {
        QStringList keys;
        // The rowid order is the order in which the records were queued. A record names its row by
        // id, so the key is looked up in the settings table; "?" marks a record whose row is
        // missing.
        for (const SyncRecord& row : db().syncRecords().select(
                 Query{.where = QStringLiteral("\"entity_table\" = 'pos_settings'"), .orderBy = QStringLiteral("rowid")})) {
            const auto setting = db().posSettings().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {row.recordId}});
            keys.append(setting ? setting->settingKey : QStringLiteral("?"));
        }
        return keys;
    }
    static QStringList allKeys(int upTo = 5)
    {
        QStringList keys;
        for (int i = 0; i < upTo; ++i)
            keys += tabKeys(i);
        return keys;
    }

    std::unique_ptr<SettingsScreenState> store;
    SystemSectionState* section = nullptr;
    QList<KeysPart*> parts;
    int saved = 0;
    QStringList failures;
    QList<bool> busyChanges;
};

TEST_F(SystemSaveTest, SaveChangesWithNothingChangedWritesAllFortyThreeInTabOrderAndTellsOnce)
{
    ASSERT_EQ(allKeys().size(), 43);
    section->_saveAll();
    // Busy has to show before any event is processed, or the second press below could start a
    // second run.
    EXPECT_TRUE(section->isSaving());
    section->_saveAll(); // a second press while busy starts nothing
    ASSERT_TRUE(processEventsUntil([&] { return !section->isSaving(); }));
    EXPECT_EQ(queuedKeys().join(u','), allKeys().join(u',')) << "one outbox record per setting, in the order of the tabs";
    QStringList stored = writtenKeys();
    QStringList expected = allKeys();
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored.join(u','), expected.join(u','));
    EXPECT_EQ(pushes, 43);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(busyChanges, (QList<bool>{true, false}));
    EXPECT_TRUE(failures.isEmpty());

    // Pressed again, the same 43 rows are written again, none added.
    section->_saveAll();
    ASSERT_TRUE(processEventsUntil([&] { return !section->isSaving(); }));
    EXPECT_EQ(settingRows().size(), 43u);
    // 43 records per run, two runs: 86. A save queues a record even when the value is unchanged.
    EXPECT_EQ(outboxRows().size(), 86u);
    EXPECT_EQ(saved, 2);
}

TEST_F(SystemSaveTest, AViewOnlyUserGetsTheRefusalAndNothingIsStored)
{
    viewOnly();
    const auto before = rowCounts();
    section->_saveAll();
    EXPECT_FALSE(section->isSaving()) << "the button never turns busy";
    ASSERT_TRUE(settle());
    EXPECT_EQ(rowCounts(), before);
    // One refusal for the whole run, not one for each tab or setting.
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(busyChanges.isEmpty());
}

TEST_F(SystemSaveTest, TheFirstFailingTabEndsTheRunAndIsNamed)
{
    // The purchase tab's second key cannot be queued.
    db().customStatement(QStringLiteral("CREATE TRIGGER refuse_b2b BEFORE INSERT ON sync_records "
                                        "WHEN NEW.payload LIKE '%b2b_mode%' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    section->_saveAll();
    ASSERT_TRUE(processEventsUntil([&] { return !section->isSaving(); }));
    // The 11 + 15 keys of the first two tabs, then the one purchase key before b2b_mode: 27
    // records. Settings are committed one by one, so the failing tab keeps its first key.
    QStringList expected = allKeys(2);
    expected.append(QStringLiteral("purchase_default_to_transit"));
    EXPECT_EQ(queuedKeys().join(u','), expected.join(u',')) << "what was written before stays; nothing after the failure";
    EXPECT_EQ(saved, 0);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().startsWith(QStringLiteral("purchaseSettings: "))) << failures.front().toStdString();
    EXPECT_TRUE(failures.front().contains(QStringLiteral("disk full")));
}

TEST_F(SystemSaveTest, LeavingTheSectionMidSaveFinishesTheTabUnderWayAndSkipsTheRest)
{
    // While the inventory tab is being written (its second setting has just been stored), the
    // user picks another section: the section and its tabs go.
    afterPush = [this] {
        // 11 invoice settings plus 2 of the 15 inventory settings make 13 pushes. Testing for the
        // exact count makes the deletion happen once.
        if (pushes != 13)
            return;
        // Deleting waits for a later turn of the event loop, so the section is not destroyed from
        // inside the push that its own save set off.
        QTimer::singleShot(0, [this] {
            delete section;
            section = nullptr;
            for (KeysPart* part : parts)
                delete part;
            parts.clear();
        });
    };
    section->_saveAll();
    ASSERT_TRUE(settle());
    // 13 inventory settings are still to come after that push, and they are written although their
    // part is deleted; the references to the three later parts give null.
    EXPECT_EQ(queuedKeys().join(u','), allKeys(2).join(u',')) << "the inventory tab writes the rest of its settings, the tabs after it are skipped";
    EXPECT_EQ(saved, 0) << "no notification once the section is gone";
}

} // namespace
