#include "platform/api/business_preferences.h"

#include "database/app_database.h"

std::optional<QString> readBusinessPreference(AppDatabase& db, const QString& key)
{
    const auto row = db.appPreferences().findByKey(key);
    if (!row)
        return std::nullopt;
    return row->value;
}

void writeBusinessPreference(AppDatabase& db, const QString& key, const std::optional<QString>& value)
{
    auto companion = AppPreferencesCompanion::insert(key);
    companion.value = value;
    db.appPreferences().insertOnConflictUpdate(companion);
}
