#pragma once

#include "database/schema_tables.h"
#include "domain/users/staff_restore.h"

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The users of the tenant, by name.
QList<User> readStaffUsers(AppDatabase& db, const QString& tenantId);

// Whether a user other than exceptId has exactly this e-mail, in any tenant of the file.
bool staffEmailTaken(AppDatabase& db, const QString& email, const QString& exceptId);
