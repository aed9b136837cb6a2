/*
 * Turns a role id and its optional stored row into rights, trying full access, then the row, then
 * defaults.
 */
#include "domain/users/role_permissions.h"

#include "base/permission_catalogue.h"

PermissionMap permissionsForRole(const QString& roleId, const std::optional<RolePermissionsRow>& row)
{
    if (isFullAccessRole(roleId))
        return allPermissions();
    // A live row never falls through to the defaults, even when its text is empty.
    if (row && !row->isDeleted)
        return decodePermissions(row->permissions);
    if (roleId == QLatin1StringView("admin") || roleId == QLatin1StringView("manager") || roleId == QLatin1StringView("cashier"))
        return builtinDefaultPermissions(roleId);
    return dashboardOnlyPermissions();
}

PermissionMap dashboardOnlyPermissions()
{
    PermissionMap result;
    result.set(QStringLiteral("dashboard"), {PermAction::view});
    return result;
}
