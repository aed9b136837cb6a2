#include "platform/business_files/business_phone.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

namespace {

const QString phoneKey = QStringLiteral("phone");

Query phoneRowQuery()
{
    return Query{
        .where = QStringLiteral("\"setting_key\" = ?"), .args = {phoneKey}, .orderBy = QStringLiteral("\"id\""), .limit = 1};
}

} // namespace

std::optional<PosSetting> businessPhoneRow(AppDatabase& db)
{
    return db.posSettings().selectOne(phoneRowQuery());
}

bool phoneIsOnFile(const std::optional<PosSetting>& row)
{
    return row && row->settingValue && !row->settingValue->trimmed().isEmpty();
}

void saveBusinessPhone(AppDatabase& db, const QString& e164, const QString& tenantId)
{
    db.transaction([&] {
        const std::optional<PosSetting> row = businessPhoneRow(db);
        QString id;
        if (row) {
            id = row->id;
            PosSettingsCompanion change;
            change.settingValue = std::optional<QString>(e164);
            db.posSettings().update(change, QStringLiteral("\"id\" = ?"), {id});
        } else {
            id = AppDatabase::newId();
            PosSettingsCompanion insert = PosSettingsCompanion::insert(id, tenantId, phoneKey);
            insert.settingValue = std::optional<QString>(e164);
            db.posSettings().insert(insert);
        }
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), id);
        payload.set(QStringLiteral("setting_key"), phoneKey);
        payload.set(QStringLiteral("setting_value"), e164);
        // Always an update, also for a new row: the cloud upserts settings by id.
        queueSyncRecord(db, QStringLiteral("update"), payload, id, QStringLiteral("pos_settings"), tenantId);
    });
}

std::shared_ptr<LiveQuery> watchBusinessPhone(AppDatabase& db, std::function<void(std::optional<PosSetting>)> onRow,
                                              std::function<void(std::exception_ptr)> onError)
{
    return db.watch(
        {QStringLiteral("pos_settings")}, [](AppDatabase& d) { return businessPhoneRow(d); }, std::move(onRow),
        std::move(onError));
}
