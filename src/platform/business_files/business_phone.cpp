#include "platform/business_files/business_phone.h"

#include "database/app_database.h"
#include "database/pos_settings_store.h"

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
    writePosSetting(db, phoneKey, std::optional<QString>(e164), tenantId);
}

std::shared_ptr<LiveQuery> watchBusinessPhone(AppDatabase& db, std::function<void(std::optional<PosSetting>)> onRow,
                                              std::function<void(std::exception_ptr)> onError)
{
    return db.watch(
        {QStringLiteral("pos_settings")}, [](AppDatabase& d) { return businessPhoneRow(d); }, std::move(onRow),
        std::move(onError));
}
