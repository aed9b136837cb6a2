/*
 * Reads and updates one user's password hash, PIN hash and the miss counter they share. A wrong
 * entry raises the counter and may set a lock whose length follows from the count alone; a right
 * entry or a newly stored hash resets both. Storing a hash also queues the user row for sync
 * inside the same transaction, while counting or clearing misses queues nothing by itself.
 */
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

// Reads the row again instead of taking it from the caller, so it must run after the update for
// the payload to carry the new hash.
void queueOwnUser(AppDatabase& db, const QString& userId, const QString& tenantId)
{
    const auto user = db.users().findByKey(userId);
    if (!user)
        return;
    queueSyncRecord(db, QStringLiteral("update"), ownUserSyncPayload(*user), user->id, QStringLiteral("users"), tenantId);
}

} // namespace

std::optional<qint64> credentialLockSeconds(qint64 misses)
{
    if (misses < kCredentialAttemptsBeforeLock)
        return std::nullopt;
    qint64 seconds = kCredentialLockSeconds;
    // Doubles once per miss past the third: 3 gives 600, 4 gives 1200, 10 gives 76800. Miss 11
    // reaches 153600 and is cut to 86400 below. Stopping at the cap also keeps a huge count from
    // overflowing.
    for (qint64 extra = misses - kCredentialAttemptsBeforeLock; extra > 0 && seconds < kCredentialLongestLockSeconds; --extra)
        seconds *= 2;
    return std::min(seconds, kCredentialLongestLockSeconds);
}

bool credentialMissesNeedPassword(qint64 misses)
{
    qint64 locked = 0;
    // Starts at the first miss that locks, so the optional dereferenced below has a value. Nine
    // misses add up to 76200 s, still under a day; the tenth brings 153000 and returns true.
    for (qint64 miss = kCredentialAttemptsBeforeLock; miss <= misses; ++miss) {
        locked += *credentialLockSeconds(miss);
        if (locked >= kCredentialLocksBeforePasswordSeconds)
            return true;
    }
    return false;
}

bool OwnCredentials::lockedAt(const QDateTime& now) const
{
    // The comparison is strict, so the lock is over at the very moment it names.
    return lockedUntil && lockedUntil->isValid() && *lockedUntil > now;
}

int OwnCredentials::lockMinutesLeft(const QDateTime& now) const
{
    if (!lockedAt(now))
        return 0;
    // Adding 59 rounds up: 61 s left gives 2 minutes. With under a second left secsTo gives 0, and
    // the max keeps the answer at 1 while the lock holds.
    return std::max(1, static_cast<int>((now.secsTo(*lockedUntil) + 59) / 60));
}

std::optional<OwnCredentials> readOwnCredentials(AppDatabase& db, const QString& userId)
{
    const auto user = userRow(db, userId);
    if (!user)
        return std::nullopt;
    return OwnCredentials{user->id, user->name, user->passwordHash, user->pinHash, user->pinFailedAttempts, user->pinLockedUntil};
}

std::optional<QDateTime> countWrongCredential(AppDatabase& db, const QString& userId, const QDateTime& now)
{
    std::optional<QDateTime> lockedUntil;
    // Reading the count and writing it back share one transaction, so the new count rests on the
    // value just read.
    db.transaction([&] {
        const auto user = userRow(db, userId);
        if (!user)
            return;
        const qint64 misses = user->pinFailedAttempts + 1;
        UsersCompanion change;
        change.pinFailedAttempts = misses;
        // Before the third miss pinLockedUntil stays unassigned, so the update changes the counter
        // alone.
        if (const auto seconds = credentialLockSeconds(misses)) {
            lockedUntil = now.addSecs(*seconds);
            change.pinLockedUntil = std::optional(*lockedUntil);
        }
        db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
    });
    return lockedUntil;
}

void clearWrongCredentials(AppDatabase& db, const QString& userId)
{
    const auto user = userRow(db, userId);
    if (!user || (user->pinFailedAttempts == 0 && !user->pinLockedUntil))
        return;
    UsersCompanion change;
    change.pinFailedAttempts = qint64(0);
    // An empty optional is assigned to write null; leaving the field unassigned would keep the old
    // lock.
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
        // Comes before queueing, inside the same transaction, so new hash and cleared lock are
        // kept or dropped together.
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
        // An empty optional here writes null, which hasPin() then reads as no PIN.
        change.pinHash = hash;
        change.pinFailedAttempts = qint64(0);
        change.pinLockedUntil = std::optional<QDateTime>();
        db.users().update(change, QStringLiteral("\"id\" = ?"), {userId});
        queueOwnUser(db, userId, tenantId);
        stored = true;
    });
    return stored;
}
