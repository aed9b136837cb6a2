#pragma once

#include "base/permission_map.h"

#include <QString>

#include <optional>

// The two columns of a role row that decide what the role grants.
struct RolePermissionsRow {
    QString permissions; // stored permission text
    bool isDeleted = false;
};

// What a signed-in user on that role may do. Full-access roles get everything whatever
// their row holds; a live row gives its stored rights (an unreadable text grants nothing);
// a missing or deleted row falls back to the built-in defaults for "admin", "manager" and
// "cashier", and to viewing the dashboard for any other role.
PermissionMap permissionsForRole(const QString& roleId, const std::optional<RolePermissionsRow>& row);

// The rights left when the role's rights cannot be read at all: the dashboard, nothing else.
PermissionMap dashboardOnlyPermissions();
