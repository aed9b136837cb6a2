/*
 * Checks that key bindings keep fixed ids and labels, match key events by exact modifiers, and
 * survive being saved and read back. Most tests work in memory: resolveShortcuts lays optional
 * stored JSON over the defaults and yields id and binding pairs, and bound picks one pair out by
 * its id. The last test needs a database, so it runs on a fixture derived from BusinessFileTest
 * and follows a changed map through saveModuleShortcuts into the settings row, back through
 * resolveShortcuts, and into the sync queue.
 */
#include "support/business_file.h"
#include "ui/shell/key_binding.h"
#include "ui/shell/module_shortcuts.h"

#include <QJsonDocument>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// An empty result can mean an unbound action or an id the map lacks. Only the second also records
// a failure, so a misspelt id cannot pass for an unbound action.
std::optional<KeyBinding> bound(const ShortcutMap& map, const char* id)
{
    for (const auto& [key, binding] : map) {
        if (key == QLatin1String(id))
            return binding;
    }
    ADD_FAILURE() << "no entry " << id;
    return std::nullopt;
}

// These ids are what saved shortcuts hold as "key", so a changed number would cut stored bindings
// off from their keys. Letters use the lower-case character code: Qt::Key_A is 65 and its id is
// 97.
TEST(KeyBinding, StoredIdsStayFixed)
{
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_A), 97);
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_N), 110);
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_S), 115);
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_F2), 4294969346);
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_F3), 4294969347);
    EXPECT_EQ(KeyBinding::idForQtKey(Qt::Key_F4), 4294969348);
    EXPECT_EQ(KeyBinding::qtKeyForId(4294969347), std::optional<int>(Qt::Key_F3));
    EXPECT_EQ(KeyBinding::labelForKeyId(110), QStringLiteral("N"));
    EXPECT_EQ(KeyBinding::labelForKeyId(4294969346), QStringLiteral("F2"));
    EXPECT_EQ(KeyBinding::labelForKeyId(0x7777700000), QStringLiteral("?"));
}

TEST(KeyBinding, DefaultsInTheirOrderWithTheirLabels)
{
    const ShortcutMap defaults = resolveShortcuts(std::nullopt);
    QStringList ids, labels;
    for (const auto& [id, binding] : defaults) {
        ids << id;
        // The binding is optional; dereferencing it relies on each action having a default, which
        // holds when nothing is stored.
        labels << binding->label;
    }
    EXPECT_EQ(ids.join(u' '),
              QStringLiteral("pos sales newSale purchases newPurchase savePos saveSale savePurchase newCustomer newVendor"));
    // Labels name the key without its modifiers, which is why N, S and A repeat. Only display()
    // tells newSale from newPurchase.
    EXPECT_EQ(labels.join(u' '), QStringLiteral("F2 F3 N F4 N S S S A A"));
    EXPECT_EQ(bound(defaults, "newPurchase")->display(), QStringLiteral("Ctrl + Shift + N"));
}

TEST(KeyBinding, MatchingDemandsExactlyTheModifiers)
{
    const KeyBinding save = *bound(resolveShortcuts(std::nullopt), "saveSale");
    const QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    const QKeyEvent ctrlShiftS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    const QKeyEvent plainS(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier);
    // The last argument marks the event as an auto-repeat.
    const QKeyEvent repeat(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString(), true);
    EXPECT_TRUE(save.matches(ctrlS));
    EXPECT_FALSE(save.matches(ctrlShiftS));
    EXPECT_FALSE(save.matches(plainS));
    EXPECT_TRUE(save.matches(repeat)); // a held key presses again
    // Capture takes a first press only and never the reserved keys.
    EXPECT_FALSE(KeyBinding::fromKeyEvent(repeat));
    EXPECT_FALSE(KeyBinding::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier)));
    EXPECT_FALSE(KeyBinding::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier)));
    const auto captured = KeyBinding::fromKeyEvent(ctrlShiftS);
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->display(), QStringLiteral("Ctrl + Shift + S"));
    // Capture accepts a bare letter but flags it as needing a modifier, while a function key may
    // stand alone.
    EXPECT_TRUE(KeyBinding::fromKeyEvent(plainS)->needsModifier());
    EXPECT_FALSE(KeyBinding::fromKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier))->needsModifier());
}

struct StoredCase {
    const char* name;
    const char* stored;
    const char* id;
    const char* display; // "" for unbound
};

// Each row reads one action back after resolving. With key 112 and "ctrl": "true" the text is not
// a JSON boolean, so Ctrl stays off and pos shows "P"; the label comes from the id, as the row
// stores none.
const StoredCase storedCases[] = {
    {"NullUnbinds", R"({"newSale": null})", "newSale", ""},
    {"OthersKeepTheirDefaults", R"({"newSale": null})", "sales", "F3"},
    {"AnOverrideBinds", R"({"pos": {"key": 112, "label": "P", "ctrl": true}})", "pos", "Ctrl + P"},
    {"KeyZeroIsIgnored", R"({"pos": {"key": 0}})", "pos", "F2"},
    {"TextTrueIsNoModifier", R"({"pos": {"key": 112, "ctrl": "true"}})", "pos", "P"},
    {"UnknownIdsAreIgnored", R"({"other": null})", "newSale", "Ctrl + N"},
    {"BrokenTextKeepsDefaults", "{not json", "newPurchase", "Ctrl + Shift + N"},
    {"AnArrayKeepsDefaults", "[1, 2]", "pos", "F2"},
};

TEST(ModuleShortcuts, StoredTextOverTheDefaults)
{
    for (const StoredCase& c : storedCases) {
        const auto binding = bound(resolveShortcuts(QString::fromUtf8(c.stored)), c.id);
        // Qt compares a null QString equal to an empty one, so an unbound action matches the "" in
        // the table.
        EXPECT_EQ(binding ? binding->display() : QString(), QString::fromUtf8(c.display)) << c.name;
    }
}

class ModuleShortcutsFile : public BusinessFileTest {};

TEST_F(ModuleShortcutsFile, SavingWritesOneRowInActionOrderAndQueuesIt)
{
    ShortcutMap map = resolveShortcuts(std::nullopt);
    // Entries are reached by position: in the default order pos is 0, sales 1 and newSale 2.
    map[2].second.reset(); // newSale unbound
    saveModuleShortcuts(db(), map, QStringLiteral("t1"));
    map[0].second->ctrl = true;
    saveModuleShortcuts(db(), map, QStringLiteral("t1"));

    EXPECT_EQ(db().posSettings().count(Query{.where = QStringLiteral("\"setting_key\" = 'module_shortcuts'")}), 1);
    const std::optional<QString> stored = readModuleShortcutSetting(db());
    ASSERT_TRUE(stored);
    // The prefix pins the order of the actions and of the fields inside each. A QJsonObject sorts
    // its keys, so writing through one would put "ctrl" before "key" and fail here. Modifiers that
    // are off are left out.
    EXPECT_TRUE(stored->startsWith(QStringLiteral(R"({"pos":{"key":4294969346,"label":"F2","ctrl":true},"sales":)")))
        << stored->toStdString();
    // An unbound action must be written as null, because an absent id would get its default back
    // on the next read.
    EXPECT_TRUE(stored->contains(QStringLiteral(R"("newSale":null)")));
    const ShortcutMap back = resolveShortcuts(stored);
    EXPECT_EQ(bound(back, "pos")->display(), QStringLiteral("Ctrl + F2"));
    EXPECT_FALSE(bound(back, "newSale"));
    const auto queued = db().syncRecords().select();
    // Two saves leave one settings row but two queued records.
    ASSERT_EQ(queued.size(), 2u);
    for (const SyncRecord& record : queued) {
        EXPECT_EQ(record.operation, QStringLiteral("update")); // also after the insert
        EXPECT_EQ(record.entityTable, QStringLiteral("pos_settings"));
        EXPECT_EQ(record.tenantId, QStringLiteral("t1"));
    }
}

} // namespace
