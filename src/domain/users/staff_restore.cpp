/*
 * Takes a copy of a user's details for undoing a deletion and later writes it back as a new row
 * with its sync record.
 */
#include "domain/users/staff_restore.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

DeletedStaff DeletedStaff::of(const User& user)
{
    // Filled by position, so the order must follow the struct's fields: e-mail and phone have the
    // same type, and swapping them would still compile.
    return {user.id, user.tenantId, user.name, user.email, user.phone, user.role, user.passwordHash};
}

void restoreStaffUser(AppDatabase& db, const DeletedStaff& user, const QString& syncTenantId)
{
    db.transaction([&] {
        // The row keeps the user's own tenant, while syncTenantId goes to the queue record. No PIN
        // is set, since DeletedStaff carries none.
        auto row = UsersCompanion::insert(user.id, user.tenantId, user.name);
        row.email = user.email;
        row.phone = user.phone;
        row.role = user.role;
        row.passwordHash = user.passwordHash;
        db.users().insert(row);
        // What was written, less the tenant and a password the user never had.
        UsersCompanion sent = row;
        sent.tenantId = {};
        if (!user.passwordHash)
            sent.passwordHash = {};
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), user.id, QStringLiteral("users"), syncTenantId);
    });
}
