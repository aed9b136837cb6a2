#include "domain/settings/module_shortcut_setting.h"

#include "database/app_database.h"
#include "database/pos_settings_store.h"

std::optional<QString> readModuleShortcutSetting(AppDatabase& db)
{
    return readPosSetting(db, moduleShortcutsSettingKey);
}

void saveModuleShortcutSetting(AppDatabase& db, const QString& json, const QString& tenantId)
{
    writePosSetting(db, moduleShortcutsSettingKey, std::optional<QString>(json), tenantId);
}
