/*
 * Checks a typed password or PIN against the stored hashes of one user and reports the outcome as
 * a CredentialAnswer. The user's row is read through the database worker, and a standing lock ends
 * the check there. Otherwise the hashes are compared off the interface thread, and a miss is
 * counted through the worker, which decides between wrong and locked. Each step starts in the
 * callback of the one before, and if the context object goes away the chain stops without calling
 * done.
 */
#include "features/settings/credential_check_state.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "domain/users/own_credentials.h"
#include "domain/users/password_hashing.h"
#include "session/auth/off_thread.h"
#include "session/auth/sign_in_service.h"

#include <QPointer>

#include <memory>

// The dialogs' misses and the sign-in's are one counter, so they must lock alike.
static_assert(kCredentialAttemptsBeforeLock == kSignInAttemptsBeforeLock);
static_assert(kCredentialLockSeconds == kSignInLockSeconds);

namespace {

// What the thread hands back. newHash is filled only when the check matched and a text to hash was
// given.
struct Checked {
    bool matches = false;
    std::optional<QString> newHash;
};

// Runs off the interface thread: every hash named is checked (so the time does not tell which
// one matched), then the new text is hashed when the check passed.
Checked runCheck(CredentialUse use, const OwnCredentials& who, const QString& typed, const std::optional<QString>& textToHash)
{
    Checked out;
    switch (use) {
    case CredentialUse::none:
        out.matches = true;
        break;
    case CredentialUse::currentPassword:
        // With no password stored there is nothing to compare and this use passes, whereas a
        // missing PIN in the next case counts as a miss.
        out.matches = !who.hasPassword() || verifyPassword(typed, *who.passwordHash);
        break;
    case CredentialUse::currentPin:
        out.matches = who.hasPin() && verifyPassword(typed, *who.pinHash);
        break;
    case CredentialUse::pinOrPassword: {
        // Each result gets its own variable, because joining the two calls with || would skip the
        // password after a matching PIN.
        const bool pin = who.hasPin() && verifyPassword(typed, *who.pinHash);
        const bool password = who.hasPassword() && verifyPassword(typed, *who.passwordHash);
        out.matches = pin || password;
        break;
    }
    }
    if (out.matches && textToHash)
        out.newHash = hashPassword(*textToHash);
    return out;
}

// Whether the use tests a hash of this user at all; only then can a lock stand in the way.
bool testsSomething(CredentialUse use, const OwnCredentials& who)
{
    switch (use) {
    case CredentialUse::none:
        return false;
    case CredentialUse::currentPassword:
        return who.hasPassword();
    case CredentialUse::currentPin:
        return who.hasPin();
    case CredentialUse::pinOrPassword:
        return who.hasCredential();
    }
    // Reached only by a value outside the listed uses. It counts as tested, so a lock still
    // applies, and runCheck leaves such a value unmatched.
    return true;
}

CredentialAnswer failed(const QString& error)
{
    CredentialAnswer answer;
    answer.kind = CredentialAnswer::Kind::failed;
    answer.error = error;
    return answer;
}

} // namespace

QString credentialLockedText(int minutesLeft)
{
    // Zero and below also give the one-minute text, so the user never reads "0 minutes".
    if (minutesLeft <= 1)
        return kv::t(QStringLiteral("credentialLockedOneMinute"));
    return kv::t(QStringLiteral("credentialLockedMinutes"), {{QStringLiteral("minutes"), QString::number(minutesLeft)}});
}

void checkOwnCredential(const SettingsEnvironment& env, QObject* context, const QString& userId, CredentialUse use,
                        const QString& typed, const std::optional<QString>& textToHash,
                        std::function<void(CredentialAnswer)> done)
{
    // The context must be a living object: a null one looks the same as a deleted one, and the
    // answer would not be delivered.
    QPointer<QObject> alive(context);
    if (!env.runOnWorker) {
        done(failed(QStringLiteral("No active database. Please select an account.")));
        return;
    }
    // The worker fills this and the callback reads it afterwards. Still empty without an error
    // means that no such user was found, so the error has to be tested first.
    auto who = std::make_shared<std::optional<OwnCredentials>>();
    const auto worker = env.runOnWorker;
    const auto clock = env.clock;
    // Uses the environment's clock when there is one, so lock times can be driven from outside;
    // otherwise the system time.
    const auto now = [clock] { return clock ? clock() : QDateTime::currentDateTime(); };
    worker([who, userId](AppDatabase& db) { *who = readOwnCredentials(db, userId); },
           [alive, who, use, typed, textToHash, done, worker, now](std::exception_ptr error) {
               if (!alive)
                   return;
               if (error) {
                   done(failed(exceptionText(error)));
                   return;
               }
               if (!*who) {
                   done(CredentialAnswer{CredentialAnswer::Kind::noUser, 0, {}, {}});
                   return;
               }
               const OwnCredentials row = **who;
               // Tested before any hash is compared, so a locked user learns nothing about the
               // typed text. A use that tests no hash is let through despite a lock.
               if (testsSomething(use, row) && row.lockedAt(now())) {
                   done(CredentialAnswer{CredentialAnswer::Kind::locked, row.lockMinutesLeft(now()), {}, {}});
                   return;
               }
               // The row and the texts are captured by value, as the check runs on another thread
               // and must not depend on the caller's variables.
               runOffThread(
                   alive.data(), [use, row, typed, textToHash] { return runCheck(use, row, typed, textToHash); },
                   [alive, row, use, done, worker, now](std::optional<Checked> checked, std::exception_ptr error) {
                       if (!alive)
                           return;
                       if (error || !checked) {
                           done(failed(error ? exceptionText(error) : QStringLiteral("the check did not run")));
                           return;
                       }
                       if (checked->matches) {
                           done(CredentialAnswer{CredentialAnswer::Kind::passed, 0, {}, checked->newHash});
                           return;
                       }
                       if (!testsSomething(use, row)) {
                           // Nothing could have been guessed: a user without the asked hash.
                           done(CredentialAnswer{CredentialAnswer::Kind::wrong, 0, {}, {}});
                           return;
                       }
                       // One moment serves both the counting and the minutes below, so the
                       // remaining time is measured from the instant the miss was recorded.
                       const QDateTime at = now();
                       auto locked = std::make_shared<std::optional<QDateTime>>();
                       // The result is the end of the lock, or empty when this miss did not lead
                       // to one.
                       worker([locked, id = row.userId, at](AppDatabase& db) { *locked = countWrongCredential(db, id, at); },
                              [alive, locked, done, at](std::exception_ptr error) {
                                  if (!alive)
                                      return;
                                  if (error) {
                                      done(failed(exceptionText(error)));
                                      return;
                                  }
                                  if (*locked) {
                                      // Rounds up to whole minutes: 60 seconds give (60 + 59) / 60
                                      // = 1, and 61 seconds give 120 / 60 = 2.
                                      const int minutes = static_cast<int>((at.secsTo(**locked) + 59) / 60);
                                      done(CredentialAnswer{CredentialAnswer::Kind::locked, minutes, {}, {}});
                                      return;
                                  }
                                  done(CredentialAnswer{CredentialAnswer::Kind::wrong, 0, {}, {}});
                              });
                   });
           });
}
