#pragma once

#include "database/schema_tables.h"

#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// The users of the tenant, by name.
QList<User> readStaffUsers(AppDatabase& db, const QString& tenantId);

// Whether a user other than exceptId has exactly this e-mail, in any tenant of the file.
bool staffEmailTaken(AppDatabase& db, const QString& email, const QString& exceptId);

// What an undo of a deletion puts back: the sign-in details without PIN or token.
struct DeletedStaff {
    QString id;
    QString tenantId;
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    QString role;
    std::optional<QString> passwordHash;

    static DeletedStaff of(const User& user);
};

// Inserts the user again under its id and queues the "create" for the cloud, in one transaction.
void restoreStaffUser(AppDatabase& db, const DeletedStaff& user, const QString& syncTenantId);
