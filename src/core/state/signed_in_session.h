#pragma once

#include <QString>

class PermissionState;

// The signed-in user's rights, kept in step with the current sign-in notifier of the open
// business: signed out, loading, then the role's rights.
PermissionState& currentPermissions();

// The signed-in tenant and user, "" when nobody is signed in.
QString signedInTenantId();
QString signedInUserId();
