#include "database/data_wipe.h"

#include "database/app_database.h"

#include "base/permission_catalogue.h"

#include <QDate>
#include <QTime>

namespace {

bool survivesWipe(const QString& table)
{
    static const QSet<QString> survivors = {
        QStringLiteral("languages"),  QStringLiteral("translations"), QStringLiteral("app_preferences"),
        QStringLiteral("currencies"), QStringLiteral("tenants"),      QStringLiteral("pos_settings"),
        QStringLiteral("users"),
    };
    return survivors.contains(table);
}

// The users keep their role ids, so the built-in roles come back with their default
// rights under the fixed creation stamp every device uses.
void seedBuiltinRoles(AppDatabase& db)
{
    const QString tenantId = db.getPref(QStringLiteral("tenant_id")).value_or(QString());
    const QDateTime stamp(QDate(2026, 1, 1), QTime(0, 0));
    const std::pair<const char*, const char*> roles[] = {{"admin", "Admin"}, {"manager", "Manager"}, {"cashier", "Cashier"}};
    // Raw like the deletes: the one refresh after the commit covers the roles too.
    for (const auto& [id, name] : roles) {
        db.executor().execute(
            QStringLiteral("INSERT OR IGNORE INTO roles (id, tenant_id, name, permissions, is_system, created_at, "
                           "updated_at) VALUES (?, ?, ?, ?, 1, ?, ?)"),
            {QString::fromLatin1(id), tenantId, QString::fromLatin1(name),
             encodePermissions(builtinDefaultPermissions(QString::fromLatin1(id))), stamp.toSecsSinceEpoch(),
             stamp.toSecsSinceEpoch()});
    }
}

} // namespace

void AppDatabase::flashAllData()
{
    flashAllDataWith(*this, {});
}

void flashAllDataWith(AppDatabase& db, const std::function<void()>& alsoInTransaction)
{
    db.executor().execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        db.transaction([&] {
            for (const TableInfo* table : GeneratedDatabase::registry()) {
                if (!survivesWipe(table->sqlName))
                    db.executor().execute(QStringLiteral("DELETE FROM \"%1\"").arg(table->sqlName));
            }
            seedBuiltinRoles(db);
            if (alsoInTransaction)
                alsoInTransaction();
        });
    } catch (...) {
        db.executor().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
        throw;
    }
    db.executor().execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.refreshAll();
}
