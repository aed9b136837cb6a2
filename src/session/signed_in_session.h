#pragma once

#include "base/pod.h"

#include <QString>

class PermissionState;

// The signed-in user's rights, kept in step with the current sign-in notifier of the open
// business: signed out, loading, then the role's rights.
PermissionState& currentPermissions();

// The signed-in tenant and user, "" when nobody is signed in.
QString signedInTenantId();
// The signed-in tenant as state: changes when someone signs in or out, or another business opens.
Pod<QString>& tenantIdProvider();
QString signedInUserId();
