#pragma once

#include "base/pod.h"
#include "session/signed_in.h"

#include <QString>

#include <optional>

class PermissionState;

// The signed-in user's rights, kept in step with the current sign-in notifier of the open
// business: signed out, loading, then the role's rights.
PermissionState& currentPermissions();

// The one way in to who is signed in to the open business: signedIn() is none when nobody is,
// for a check; requireSignedIn() throws NotSignedInError where a user must be signed in.
std::optional<SignedIn> signedIn();
SignedIn requireSignedIn();

// The signed-in tenant and user, "" when nobody is signed in: for what only shows them.
QString signedInTenantId();
// The signed-in tenant as state: changes when someone signs in or out, or another business opens.
Pod<QString>& tenantIdProvider();
QString signedInUserId();
