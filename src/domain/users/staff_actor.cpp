/*
 * Loads a user's role and rights into the actor that staff changes are checked against, and
 * compares two sets of rights.
 */
#include "domain/users/staff_actor.h"

#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/users/role_permissions.h"

StaffActor staffActorFor(AppDatabase& db, const QString& userId)
{
    StaffActor actor;
    actor.userId = userId;
    const auto user = db.users().findByKey(userId);
    // Only the user id is filled in; the empty role id is what StaffAccountService refuses.
    if (!user)
        return actor;
    actor.roleId = user->role;
    actor.fullAccess = isFullAccessRole(user->role);
    std::optional<RolePermissionsRow> row;
    if (const auto role = db.roles().findByKey(user->role))
        row = RolePermissionsRow{role->permissions, role->isDeleted};
    actor.permissions = permissionsForRole(user->role, row);
    return actor;
}

// Stops at the first action that is not held. Granting "view" on "dashboard" to an actor without
// it gives false; granting nothing gives true, and extra rights in held don't matter.
bool grantsWithin(const PermissionMap& granted, const PermissionMap& held)
{
    for (const auto& [module, actions] : granted.entries()) {
        const PermActionSet own = held.actions(module);
        for (const PermAction action : kPermActions) {
            if (actions.contains(action) && !own.contains(action))
                return false;
        }
    }
    return true;
}
