#include "platform/audit/device_id.h"

#include "database/app_database.h"

namespace {

const QString deviceIdKey = QStringLiteral("device_id");

} // namespace

QString getOrCreateDeviceId(AppDatabase& db)
{
    if (const auto id = db.getPref(deviceIdKey); id && !id->isEmpty())
        return *id;
    return db.transaction([&db] {
        // The write lock of the statement serialises first calls: a second writer finds the
        // first one's id and keeps it.
        db.customStatement(QStringLiteral("INSERT INTO app_preferences (key, value) VALUES (?, ?) ON CONFLICT (key) DO "
                                          "UPDATE SET value = excluded.value WHERE value IS NULL OR value = ''"),
                           {deviceIdKey, AppDatabase::newId()}, {QStringLiteral("app_preferences")});
        return db.getPref(deviceIdKey).value_or(QString());
    });
}
