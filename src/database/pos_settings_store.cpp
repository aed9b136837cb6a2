#include "database/pos_settings_store.h"

#include "database/app_database.h"
#include "database/sync_queue.h"

namespace {

std::optional<PosSetting> firstRowOf(AppDatabase& db, const QString& key)
{
    auto rows = db.posSettings().select(
        Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("\"id\""), .limit = 1});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

std::optional<QString> readPosSetting(AppDatabase& db, const QString& key)
{
    const auto row = firstRowOf(db, key);
    return row ? row->settingValue : std::nullopt;
}

void writePosSetting(AppDatabase& db, const QString& key, const std::optional<QString>& value, const QString& tenantId,
                     SettingSync sync)
{
    db.transaction([&] {
        QString id;
        if (const auto existing = firstRowOf(db, key)) {
            id = existing->id;
            PosSettingsCompanion change;
            change.settingValue = value;
            db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {id});
        } else {
            id = AppDatabase::newId();
            PosSettingsCompanion row = PosSettingsCompanion::insert(id, tenantId, key);
            row.settingValue = value;
            db.posSettings().insert(row);
        }
        if (sync == SettingSync::LocalOnly)
            return;
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), id);
        payload.set(QStringLiteral("setting_key"), key);
        payload.set(QStringLiteral("setting_value"), value);
        queueSyncRecord(db, QStringLiteral("update"), payload, id, QStringLiteral("pos_settings"), tenantId);
    });
}
