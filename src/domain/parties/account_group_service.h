#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

class AppDatabase;
struct AccountGroup;
struct AccountGroupName;

// Names of a group by language code, in the order the form shows the languages.
using GroupNames = QList<QPair<QString, QString>>;

// Customer and vendor groups of the signed-in tenant. Each write is one transaction with its
// outbox record; the group travels as one record {"id", "type", "names"}.
class AccountGroupService {
public:
    AccountGroupService(AppDatabase& db, QString tenantId);

    // The new group's id. Names are trimmed; blank ones are not stored.
    QString create(const QString& type, const GroupNames& names);
    // Sets the type and replaces every name of the tenant's group (std::invalid_argument when it
    // is not the tenant's).
    void update(const QString& groupId, const QString& type, const GroupNames& names);
    // Ungroups the group's accounts, drops its names and the group, and queues one "delete".
    // The accounts are not queued: every device clears them when it applies the delete.
    void remove(const QString& groupId);

    // The tenant's groups, oldest first; of one type when type is not empty.
    std::vector<AccountGroup> groups(const QString& type = {}) const;
    std::vector<AccountGroupName> names(const QString& groupId) const;

private:
    void queueGroup(const QString& operation, const QString& groupId, const QString& type, const GroupNames& names);
    bool isTenantGroup(const QString& groupId) const;

    AppDatabase& m_db;
    QString m_tenantId;
};
