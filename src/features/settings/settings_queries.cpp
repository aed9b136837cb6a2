#include "features/settings/settings_queries.h"

#include "database/app_database.h"

QHash<QString, QString> loadSettingsMap(AppDatabase& db)
{
    QHash<QString, QString> map;
    const auto rows = db.posSettings().select(Query{.orderBy = QStringLiteral("\"id\" ASC")});
    for (const PosSetting& row : rows) {
        if (!map.contains(row.settingKey))
            map.insert(row.settingKey, row.settingValue.value_or(QString()));
    }
    return map;
}

std::optional<OwnProfile> loadOwnProfile(AppDatabase& db, const QString& userId)
{
    if (userId.isEmpty())
        return std::nullopt;
    const auto user = db.users().selectOne(Query{.where = QStringLiteral("\"id\" = ?"), .args = {userId}, .limit = 1});
    if (!user)
        return std::nullopt;
    const auto role = user->role.isEmpty() ? std::nullopt : db.roles().findByKey(user->role);
    return OwnProfile{user->name, user->email.value_or(QString()), user->role,
                      role ? std::optional<QString>(role->name) : std::nullopt};
}
