#include "domain/settings/module_shortcut_setting.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

namespace {

std::optional<PosSetting> shortcutRow(AppDatabase& db)
{
    return db.posSettings().selectOne(Query{.where = QStringLiteral("\"setting_key\" = ?"),
                                            .args = {moduleShortcutsSettingKey},
                                            .orderBy = QStringLiteral("\"id\""),
                                            .limit = 1});
}

} // namespace

std::optional<QString> readModuleShortcutSetting(AppDatabase& db)
{
    const std::optional<PosSetting> row = shortcutRow(db);
    return row ? row->settingValue : std::nullopt;
}

void saveModuleShortcutSetting(AppDatabase& db, const QString& json, const QString& tenantId)
{
    // The setting and its outbox row together, or neither.
    db.transaction([&] {
        QString id;
        if (const std::optional<PosSetting> row = shortcutRow(db)) {
            id = row->id;
            PosSettingsCompanion change;
            change.settingValue = std::optional<QString>(json);
            db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {id});
        } else {
            id = AppDatabase::newId();
            PosSettingsCompanion fresh = PosSettingsCompanion::insert(id, tenantId, moduleShortcutsSettingKey);
            fresh.settingValue = std::optional<QString>(json);
            db.posSettings().insert(fresh);
        }
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), id);
        payload.set(QStringLiteral("setting_key"), moduleShortcutsSettingKey);
        payload.set(QStringLiteral("setting_value"), json);
        queueSyncRecord(db, QStringLiteral("update"), payload, id, QStringLiteral("pos_settings"), tenantId);
    });
}
