#include "domain/users/own_credentials.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

namespace {

std::optional<User> userRow(AppDatabase& db, const QString& userId)
{
    if (userId.isEmpty())
        return std::nullopt;
    return db.users().findByKey(userId);
}

void queueOwnUser(AppDatabase& db, const QString& userId, const QString& tenantId)
{
    const auto user = db.users().findByKey(userId);
    if (!user)
        return;
    queueSyncRecord(db, QStringLiteral("update"), ownUserSyncPayload(*user), user->id, QStringLiteral("users"), tenantId);
}

} // namespace

bool OwnCredentials::lockedAt(const QDateTime& now) const
{
    return lockedUntil && lockedUntil->isValid() && *lockedUntil > now;
}

int OwnCredentials::lockMinutesLeft(const QDateTime& now) const
{
    if (!lockedAt(now))
        return 0;
    return std::max(1, static_cast<int>((now.secsTo(*lockedUntil) + 59) / 60));
}

std::optional<OwnCredentials> readOwnCredentials(AppDatabase& db, const QString& userId)
{
    const auto user = userRow(db, userId);
    if (!user)
        return std::nullopt;
    return OwnCredentials{user->id, user->name, user->passwordHash, user->pinHash, user->pinFailedAttempts, user->pinLockedUntil};
}

bool countWrongCredential(AppDatabase& db, const QString& userId, const QDateTime& now)
{
    bool locked = false;
    db.transaction([&] {
        const auto user = userRow(db, userId);
        if (!user)
            return;
        const qint64 misses = user->pinFailedAttempts + 1;
        UsersCompanion change;
        if (misses < kCredentialAttemptsBeforeLock) {
            change.pinFailedAttempts = misses;
        } else {
            change.pinFailedAttempts = qint64(0);
            change.pinLockedUntil = std::optional(now.addSecs(kCredentialLockSeconds));
            locked = true;
        }
        db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
    });
    return locked;
}

void clearWrongCredentials(AppDatabase& db, const QString& userId)
{
    const auto user = userRow(db, userId);
    if (!user || (user->pinFailedAttempts == 0 && !user->pinLockedUntil))
        return;
    UsersCompanion change;
    change.pinFailedAttempts = qint64(0);
    change.pinLockedUntil = std::optional<QDateTime>();
    db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
}

OrderedJson ownUserSyncPayload(const User& user)
{
    // Every pushed column but the tenant, nulls included.
    UsersCompanion sent = valuesOf(user);
    sent.tenantId = {};
    return syncPayload(sent);
}

bool storeOwnPasswordHash(AppDatabase& db, const QString& userId, const QString& tenantId, const QString& hash)
{
    bool stored = false;
    db.transaction([&] {
        if (!userRow(db, userId))
            return;
        UsersCompanion change;
        change.passwordHash = std::optional(hash);
        db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        clearWrongCredentials(db, userId);
        queueOwnUser(db, userId, tenantId);
        stored = true;
    });
    return stored;
}

bool storeOwnPinHash(AppDatabase& db, const QString& userId, const QString& tenantId, const std::optional<QString>& hash)
{
    bool stored = false;
    db.transaction([&] {
        if (!userRow(db, userId))
            return;
        UsersCompanion change;
        change.pinHash = hash;
        change.pinFailedAttempts = qint64(0);
        change.pinLockedUntil = std::optional<QDateTime>();
        db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        queueOwnUser(db, userId, tenantId);
        stored = true;
    });
    return stored;
}
