/*
 * Reads and writes optional text preferences through the database's appPreferences accessor;
 * getPref turns a missing row into no value and setPref upserts by key.
 */
#include "core/auth/preferences.h"

#include "database/app_database.h"

std::optional<QString> getPref(AppDatabase& db, const QString& key)
{
    const auto row = db.appPreferences().findByKey(key);
    if (!row)
        return std::nullopt;
    return row->value;
}

void setPref(AppDatabase& db, const QString& key, const std::optional<QString>& value)
{
    auto row = AppPreferencesCompanion::insert(key);
    row.value = value;
    db.appPreferences().insertOnConflictUpdate(row);
}
