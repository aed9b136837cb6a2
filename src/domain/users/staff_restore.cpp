#include "domain/users/staff_restore.h"

#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_queue.h"

DeletedStaff DeletedStaff::of(const User& user)
{
    return {user.id, user.tenantId, user.name, user.email, user.phone, user.role, user.passwordHash};
}

void restoreStaffUser(AppDatabase& db, const DeletedStaff& user, const QString& syncTenantId)
{
    db.transaction([&] {
        auto row = UsersCompanion::insert(user.id, user.tenantId, user.name);
        row.email = user.email;
        row.phone = user.phone;
        row.role = user.role;
        row.passwordHash = user.passwordHash;
        db.users().insert(row);
        OrderedJson payload = OrderedJson::object();
        payload.set(QStringLiteral("id"), user.id);
        payload.set(QStringLiteral("name"), user.name);
        payload.set(QStringLiteral("email"), user.email);
        payload.set(QStringLiteral("phone"), user.phone);
        payload.set(QStringLiteral("role"), user.role);
        if (user.passwordHash)
            payload.set(QStringLiteral("password_hash"), *user.passwordHash);
        queueSyncRecord(db, QStringLiteral("create"), payload, user.id, QStringLiteral("users"), syncTenantId);
    });
}
