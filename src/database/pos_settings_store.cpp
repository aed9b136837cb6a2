/*
 * Reads and writes single settings by key, and builds the payload they are synchronised with.
 * Reading and writing find their row through the same lookup, so a value written is the one read
 * back even when a key has several rows.
 */
#include "database/pos_settings_store.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

namespace {

// No tenant is part of the condition, and the id order keeps the choice the same when a key has
// duplicates.
std::optional<PosSetting> firstRowOf(AppDatabase& db, const QString& key)
{
    auto rows = db.posSettings().select(
        Query{.where = QStringLiteral("\"setting_key\" = ?"), .args = {key}, .orderBy = QStringLiteral("\"id\""), .limit = 1});
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

} // namespace

OrderedJson posSettingSyncPayload(const QString& id, const QString& key, const std::optional<QString>& value)
{
    // The tenant is not set here; callers hand it to the queue beside the payload.
    PosSettingsCompanion sent;
    sent.id = id;
    sent.settingKey = key;
    sent.settingValue = value;
    return syncPayload(sent);
}

std::optional<QString> readPosSetting(AppDatabase& db, const QString& key)
{
    const auto row = firstRowOf(db, key);
    // A missing row and a row with a NULL value look the same to the caller.
    return row ? row->settingValue : std::nullopt;
}

void writePosSetting(AppDatabase& db, const QString& key, const std::optional<QString>& value, const QString& tenantId,
                     SettingSync sync)
{
    // The lookup, the write and the sync record share one transaction. An existing row keeps its
    // stored tenant: tenantId goes into a new row and the queued record.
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
        // Leaves the lambda alone, so the value written above stands without a record.
        if (sync == SettingSync::LocalOnly)
            return;
        // Always an update, also for a new row: the cloud upserts settings by id.
        queueSyncRecord(db, QStringLiteral("update"), posSettingSyncPayload(id, key, value), id, QStringLiteral("pos_settings"),
                        tenantId);
    });
}
