/*
 * Reads and writes one preference row by its key, with key and value bound rather than put into
 * the SQL text.
 */
#include "database/app_database.h"

std::optional<QString> AppDatabase::getPref(const QString& key) const
{
    const SqlValue value
        = customSelect(QStringLiteral("SELECT \"value\" FROM app_preferences WHERE \"key\" = ?"), {key}).scalar();
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

void AppDatabase::setPref(const QString& key, const std::optional<QString>& value)
{
    // One upsert serves new and existing keys alike, so storing null keeps the row.
    customStatement(QStringLiteral("INSERT INTO app_preferences (\"key\", \"value\") VALUES (?, ?) "
                                   "ON CONFLICT (\"key\") DO UPDATE SET \"value\" = excluded.\"value\""),
                    {key, value ? SqlValue(*value) : SqlValue()}, {QStringLiteral("app_preferences")});
}
