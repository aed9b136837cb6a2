#pragma once

#include "base/ordered_json.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;
struct User;

// The signed-in user's own password and PIN, as the settings page changes them and as the
// database wipe asks for them. Only hashes are read and written here: the plain texts are
// checked and hashed by the caller, off the interface thread (PBKDF2 is slow on purpose).

// Every check of a typed PIN or password made here counts its misses in the user's
// pin_failed_attempts and pin_locked_until, the counter and lock of the PIN sign-in, so a wrong
// try in a dialog and one at the sign-in screen add up.
//
// The lock grows: the third miss in a row locks for 600 s and every further miss (one try per
// lock) doubles it, up to a day. Once the locks in a row add up to a day the PIN no longer signs
// in at all until the password does. Four digits would otherwise fall to a patient guesser at the
// screen in about three weeks.
inline constexpr int kCredentialAttemptsBeforeLock = 3;
inline constexpr int kCredentialLockSeconds = 600;
inline constexpr qint64 kCredentialLongestLockSeconds = 24 * 3600;
inline constexpr qint64 kCredentialLocksBeforePasswordSeconds = 24 * 3600;

// The lock that the miss bringing the count to `misses` sets: none before the third.
std::optional<qint64> credentialLockSeconds(qint64 misses);
// True once the locks of `misses` misses in a row add up to a day: the PIN then waits for the
// password.
bool credentialMissesNeedPassword(qint64 misses);

// A password set from now on needs this many characters; older, shorter ones still sign in.
inline constexpr int kMinNewPasswordLength = 8;
// The sign-in screen's PIN entry has four cells.
inline constexpr int kPinLength = 4;

// What the checks need of the user's row.
struct OwnCredentials {
    QString userId;
    QString name;
    std::optional<QString> passwordHash;
    std::optional<QString> pinHash;
    qint64 failedAttempts = 0;
    std::optional<QDateTime> lockedUntil;

    // A null pin_hash means no PIN; an empty one still counts as set.
    bool hasPin() const { return pinHash.has_value(); }
    bool hasPassword() const { return passwordHash.has_value(); }
    bool hasCredential() const { return hasPin() || hasPassword(); }
    bool lockedAt(const QDateTime& now) const;
    // Whole minutes until the lock lifts, rounded up, at least 1; 0 when not locked.
    int lockMinutesLeft(const QDateTime& now) const;
};

// The row of userId; nothing for an empty id or a missing row.
std::optional<OwnCredentials> readOwnCredentials(AppDatabase& db, const QString& userId);

// One wrong entry: the counter goes up and, from the third in a row, the lock is set to now plus
// the growing wait. Answers the lock now set; none for a miss that does not lock or a missing
// row (which is left unwritten).
std::optional<QDateTime> countWrongCredential(AppDatabase& db, const QString& userId, const QDateTime& now);
// A right entry clears the counter and the lock (nothing is written when both are clear).
void clearWrongCredentials(AppDatabase& db, const QString& userId);

// The users row as the outbox carries the user's own change: exactly id, name, email, phone,
// role, password_hash and pin_hash.
OrderedJson ownUserSyncPayload(const User& user);

// The new password hash, with the row queued "update" for the cloud (its audit entry beside
// it), in one transaction. Only password_hash changes; a lock left by earlier misses is
// cleared, as the right current password proved the user. False for a missing row, which is
// left unwritten.
bool storeOwnPasswordHash(AppDatabase& db, const QString& userId, const QString& tenantId, const QString& hash);
// A new PIN hash, or none to remove the PIN; the counter goes to 0 and the lock to null. Queued
// and audited like the password, in one transaction. False for a missing row.
bool storeOwnPinHash(AppDatabase& db, const QString& userId, const QString& tenantId, const std::optional<QString>& hash);
