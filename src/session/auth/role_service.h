#pragma once

#include "base/permission_map.h"
#include "domain/users/role_exception.h"
#include "domain/users/staff_actor.h"
#include "session/auth/sign_in_service.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;
struct Role;

// The roles of the open business: the three built-in ones and the custom ones. Creating,
// changing and deleting need the actor's add, edit and delete rights on the roles module. Every
// refusal raises RoleException before anything is written; every change is queued for the cloud.
class RoleService {
public:
    // actor is the signed-in user; without one nothing can be created, changed or deleted.
    RoleService(AppDatabase& db, QString tenantId, std::optional<StaffActor> actor, AuthClock clock);

    // Live roles, built-in first, then by name; makes sure the built-in roles exist first.
    std::shared_ptr<LiveQuery> watchRoles(std::function<void(std::vector<Role>)> onRoles);
    // Inserts "admin", "manager" and "cashier" where no row (deleted ones included) has their id.
    void ensureBuiltins();

    QString create(const QString& name, const QString& description, const PermissionMap& permissions);
    void update(const QString& roleId, const QString& name, const QString& description, const PermissionMap& permissions);
    void remove(const QString& roleId);
    qint64 userCount(const QString& roleId);

    // The fixed stamp of the built-in rows: 1 January 2026, 00:00 local time.
    static QDateTime builtinStamp();

private:
    const StaffActor& requireActor() const;
    // The actor's own right on the roles module; full access holds every one.
    void requireRight(PermAction action) const;
    void assertWithinOwnRights(const PermissionMap& permissions) const;
    void assertNameFree(const QString& name, const QString& exceptId = {});
    void push(const QString& roleId, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<StaffActor> m_actor;
    AuthClock m_clock;
};
