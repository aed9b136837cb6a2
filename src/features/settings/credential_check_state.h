#pragma once

#include "features/settings/settings_environment.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What a typed text is checked against.
enum class CredentialUse {
    none,            // nothing is checked; the user's row must exist
    currentPassword, // the password hash; a user without one is not tested
    currentPin,      // the PIN hash; a user without one fails
    pinOrPassword,   // either hash (both are checked); a user with neither fails
};

// How a check ended.
struct CredentialAnswer {
    enum class Kind { passed, wrong, locked, noUser, failed };
    Kind kind = Kind::failed;
    int minutesLeft = 0;            // locked: until the lock lifts
    QString error;                  // failed: the error's text
    std::optional<QString> newHash; // passed, when a text to hash was given
};

// Checks the signed-in user's typed PIN or password: the row is read on the database worker,
// PBKDF2 runs on a thread of its own (the interface never waits on it), and a miss is counted
// on the worker in the user's PIN counter and lock, shared with the PIN sign-in. While locked
// nothing is checked. textToHash, when given, is hashed on the same thread once the check
// passed. done runs on the interface thread, only while context lives.
void checkOwnCredential(const SettingsEnvironment& env, QObject* context, const QString& userId, CredentialUse use,
                        const QString& typed, const std::optional<QString>& textToHash,
                        std::function<void(CredentialAnswer)> done);

// The text of a lock: "Too many wrong tries ... {minutes}" in the user's language.
QString credentialLockedText(int minutesLeft);
