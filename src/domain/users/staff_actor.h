#pragma once

#include "base/permission_map.h"

#include <QString>

class AppDatabase;

// The signed-in user on whose behalf roles and staff are written. Nobody may hand out more
// than they hold: every grant is checked against these rights.
struct StaffActor {
    QString userId;
    QString roleId;
    PermissionMap permissions;
    bool fullAccess = false;
};

// The actor for a signed-in user id. A user whose row is gone holds nothing at all.
StaffActor staffActorFor(AppDatabase& db, const QString& userId);

// Whether every action of granted is also held in held.
bool grantsWithin(const PermissionMap& granted, const PermissionMap& held);
