#pragma once

#include "database/schema_tables.h"

#include <QString>

#include <optional>

class AppDatabase;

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
