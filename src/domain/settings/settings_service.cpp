#include "domain/settings/settings_service.h"

#include "database/app_database.h"
#include "database/pos_settings_store.h"

void saveBusinessSetting(AppDatabase& db, const QString& tenantId, const QString& key, const QString& value)
{
    writePosSetting(db, key, std::optional<QString>(value), tenantId);
}

bool saveOwnDisplayName(AppDatabase& db, const QString& userId, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (userId.isEmpty() || trimmed.isEmpty())
        return false;
    UsersCompanion change;
    change.name = trimmed;
    return db.users().update(change, QStringLiteral("\"id\" = ?"), {userId}) > 0;
}
