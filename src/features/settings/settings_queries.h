#pragma once

#include <QHash>
#include <QString>

#include <optional>

class AppDatabase;

// Every pos_settings row, any tenant, by id: a key stored twice keeps its lowest-id row, the
// row that readPosSetting reads and writePosSetting changes. A null value reads as empty text.
QHash<QString, QString> loadSettingsMap(AppDatabase& db);

// The signed-in user's row as the account section shows it.
struct OwnProfile {
    QString name;
    QString email;
    QString role;
    std::optional<QString> roleName; // as stored with a role of the business's own
};
std::optional<OwnProfile> loadOwnProfile(AppDatabase& db, const QString& userId);
