/*
 * Checks a password or PIN against a stored hash, counts the misses, locks after too many of them
 * and opens the session of a user who got in. A sign-in runs in three steps: begin looks at the
 * row and its lock, runPasswordCheck does the slow hashing without the database, and finish reads
 * the row again and writes the result. Begin yields either a final refusal or the attempt that the
 * other two steps need. Password misses live in preferences and PIN misses in the user's row, so
 * the two locks work apart, except that a right password can reopen a PIN. Refusals go through
 * recordFailure, while a success writes no login activity here.
 */
#include "session/auth/sign_in_service.h"

#include "database/app_database.h"
#include "domain/users/own_credentials.h"
#include "platform/business_files/credential_store.h"
#include "session/auth/login_activity_recorder.h"

namespace {

const QString exceptionPrefix = QStringLiteral("Exception: ");

// Cuts the first occurrence of the prefix wherever it stands in the text, so "Exception:
// user_not_found" becomes "user_not_found". Text without the prefix comes back unchanged.
QString withoutExceptionPrefix(QString text)
{
    const qsizetype at = text.indexOf(exceptionPrefix);
    if (at >= 0)
        text.remove(at, exceptionPrefix.size());
    return text;
}

// The password's counter and lock. The users table only has columns for the PIN's, so the
// password's are kept per user among the business's preferences.
QString passwordAttemptsKey(const QString& userId)
{
    return QStringLiteral("password_failed_attempts_") + userId;
}
// The value under this key is the end of the lock in seconds since the epoch, written as decimal
// text.
QString passwordLockKey(const QString& userId)
{
    return QStringLiteral("password_locked_until_") + userId;
}

struct PasswordLock {
    int failedAttempts = 0;
    std::optional<QDateTime> lockedUntil;
};

// A missing or non-numeric preference is no error: the count then reads as 0 and the lock as
// absent, which is the state of a user who has not missed yet.
PasswordLock readPasswordLock(AppDatabase& db, const QString& userId)
{
    PasswordLock lock;
    lock.failedAttempts = db.getPref(passwordAttemptsKey(userId)).value_or(QString()).toInt();
    bool ok = false;
    const qint64 until = db.getPref(passwordLockKey(userId)).value_or(QString()).toLongLong(&ok);
    if (ok)
        lock.lockedUntil = QDateTime::fromSecsSinceEpoch(until);
    return lock;
}

// Replaces both values together, so callers pass the complete new state; a default PasswordLock
// clears the count and the lock.
void writePasswordLock(AppDatabase& db, const QString& userId, const PasswordLock& lock)
{
    db.setPref(passwordAttemptsKey(userId), QString::number(lock.failedAttempts));
    db.setPref(passwordLockKey(userId),
               lock.lockedUntil ? std::optional(QString::number(lock.lockedUntil->toSecsSinceEpoch())) : std::nullopt);
}

// The comparison is strict: at the very second the lock ends, the sign-in is open again.
bool isLockedAt(const std::optional<QDateTime>& lockedUntil, const QDateTime& now)
{
    return lockedUntil && lockedUntil->isValid() && *lockedUntil > now;
}

// Adding 59 before the division rounds up: 61 seconds give 120 / 60 = 2 minutes, and 599 seconds
// still give 658 / 60 = 10. A clock read slightly after the lock was set therefore still shows the
// full ten minutes.
int minutesUntil(const QDateTime& until, const QDateTime& now)
{
    return static_cast<int>((now.secsTo(until) + 59) / 60);
}

// Should several rows share the e-mail, the one with the lowest rowid is taken, so repeated
// sign-ins reach the same user.
std::optional<User> firstUserWithEmail(AppDatabase& db, const QString& email)
{
    return db.users().selectOne(
        Query{.where = QStringLiteral("\"email\" = ?"), .args = {email}, .orderBy = QStringLiteral("rowid"), .limit = 1});
}

} // namespace

// Works on its two arguments alone, which is what lets it run away from the database's thread.
PasswordCheckResult runPasswordCheck(const QString& plainText, const QString& storedHash)
{
    PasswordCheckResult result;
    result.check = checkPassword(plainText, storedHash);
    // A new hash needs the plain text, and only a match proves that the typed text is the right
    // one, so this is the moment to renew it.
    if (result.check.matches && result.check.outdated)
        result.newHash = hashPassword(plainText);
    return result;
}

SignInService::SignInService(AppDatabase& db, AuthClock clock)
    : m_db(db)
    , m_clock(std::move(clock))
{
}

SignInService::Step SignInService::beginPassword(const QString& email)
{
    const auto user = firstUserWithEmail(m_db, email);
    // An unknown e-mail and a user without a password get the same error, so the page cannot tell
    // them apart.
    if (!user || !user->passwordHash || user->passwordHash->isEmpty())
        return refusePassword(email, SignInError::userNotFound, LoginActivityText::failed, QStringLiteral("user_not_found"));
    // The lock is tested before any hashing. While it lasts even the right password is refused,
    // and such tries are not counted, because finish is not reached.
    const PasswordLock lock = readPasswordLock(m_db, user->id);
    if (isLockedAt(lock.lockedUntil, m_clock())) {
        SignInOutcome refused
            = refusePassword(email, SignInError::passwordLocked, LoginActivityText::locked, QStringLiteral("password_locked"));
        refused.lockMinutesLeft = minutesUntil(*lock.lockedUntil, m_clock());
        return refused;
    }
    // The hash travels with the attempt for two uses: the check itself, and the later test that
    // the row has not changed since.
    return SignInAttempt{SignInAttempt::Method::password, user->id, *user->passwordHash, email};
}

SignInService::Step SignInService::beginPin(const QString& userId)
{
    const auto user = m_db.users().findByKey(userId);
    // A missing user is reported as a PIN that is not set; the log gets a name only if the row was
    // found.
    if (!user || !user->pinHash || user->pinHash->isEmpty())
        return refusePin(userId, user ? std::optional(user->name) : std::nullopt, SignInError::pinNotSet,
                         LoginActivityText::failed, QStringLiteral("pin_not_set"));
    // While locked the PIN is not even checked; after a day of locks only the password opens it.
    if (credentialMissesNeedPassword(user->pinFailedAttempts))
        return refusePin(userId, user->name, SignInError::pinNeedsPassword, LoginActivityText::locked,
                         QStringLiteral("pin_locked"));
    // This comes after the test of the miss count, because finishPin stores a lock time in both
    // cases. A user who needs the password is thus refused without a waiting time, even once that
    // time has passed.
    if (isLockedAt(user->pinLockedUntil, m_clock())) {
        SignInOutcome refused
            = refusePin(userId, user->name, SignInError::pinLocked, LoginActivityText::locked, QStringLiteral("pin_locked"));
        refused.lockMinutesLeft = minutesUntil(*user->pinLockedUntil, m_clock());
        return refused;
    }
    return SignInAttempt{SignInAttempt::Method::pin, user->id, *user->pinHash, {}};
}

SignInOutcome SignInService::finish(const SignInAttempt& attempt, const PasswordCheckResult& result)
{
    // The row is read anew because the hash check may have taken a while on another thread: the
    // miss count and the user's name must be the current ones, and the user may be gone.
    const auto user = m_db.users().findByKey(attempt.userId);
    if (attempt.method == SignInAttempt::Method::password) {
        if (!user)
            return refusePassword(attempt.typedEmail, SignInError::userNotFound, LoginActivityText::failed,
                                  QStringLiteral("user_not_found"));
        return finishPassword(attempt, *user, result);
    }
    if (!user)
        return refusePin(attempt.userId, std::nullopt, SignInError::pinNotSet, LoginActivityText::failed,
                         QStringLiteral("pin_not_set"));
    return finishPin(attempt, *user, result);
}

SignInOutcome SignInService::finishPassword(const SignInAttempt& attempt, const User& user, const PasswordCheckResult& result)
{
    if (result.check.matches) {
        // Clearing the lock, reopening the PIN and renewing the hash belong to one successful
        // sign-in, so they share a transaction.
        m_db.transaction([&] {
            writePasswordLock(m_db, user.id, {});
            // The PIN that waited for the password opens again; a shorter PIN lock is left alone.
            if (credentialMissesNeedPassword(user.pinFailedAttempts)) {
                UsersCompanion reopen;
                reopen.pinFailedAttempts = qint64(0);
                // The empty optional is assigned explicitly so that the old lock time goes along
                // with the count.
                reopen.pinLockedUntil = std::optional<QDateTime>();
                m_db.users().update(reopen, QStringLiteral("\"id\" = ?"), {user.id});
            }
            // Only when the row still holds the hash that was checked: a password changed
            // meanwhile stays changed.
            if (result.newHash) {
                UsersCompanion change;
                change.passwordHash = std::optional(*result.newHash);
                m_db.users().update(change, QStringLiteral("\"id\" = ? AND \"password_hash\" = ?"),
                                    {user.id, attempt.storedHash});
            }
        });
        return SignInOutcome{user.id, {}, {}, {}};
    }
    PasswordLock lock = readPasswordLock(m_db, user.id);
    // With a limit of 3, the first miss leaves 2 tries, the second leaves 1, and the third falls
    // through to the lock below.
    const int misses = lock.failedAttempts + 1;
    if (misses < kSignInAttemptsBeforeLock) {
        writePasswordLock(m_db, user.id, {misses, std::nullopt});
        return refusePassword(attempt.typedEmail, SignInError::invalidCredentials, LoginActivityText::failed,
                              QStringLiteral("invalid_credentials"), kSignInAttemptsBeforeLock - misses);
    }
    // The try that locks says so at once, with the wait.
    const QDateTime until = m_clock().addSecs(kSignInLockSeconds);
    // The count restarts at 0 together with the lock, so three fresh tries are open once it ends.
    // The password's lock therefore stays at ten minutes, unlike the PIN's.
    writePasswordLock(m_db, user.id, {0, until});
    // The caller is told of the lock, but the log keeps the wrong password as the reason. Tries
    // made during the lock are logged by beginPassword as "password_locked", which keeps the two
    // apart.
    SignInOutcome locked = refusePassword(attempt.typedEmail, SignInError::passwordLocked, LoginActivityText::locked,
                                          QStringLiteral("invalid_credentials"));
    locked.lockMinutesLeft = minutesUntil(until, m_clock());
    return locked;
}

SignInOutcome SignInService::finishPin(const SignInAttempt& attempt, const User& user, const PasswordCheckResult& result)
{
    if (result.check.matches) {
        // A right PIN resets the count and the lock time and, where needed, the hash in a single
        // update.
        UsersCompanion change;
        change.pinFailedAttempts = qint64(0);
        change.pinLockedUntil = std::optional<QDateTime>();
        if (result.newHash)
            change.pinHash = std::optional(*result.newHash);
        m_db.users().update(change, QStringLiteral("\"id\" = ?"), {user.id});
        return SignInOutcome{user.id, {}, {}, {}};
    }
    const qint64 misses = user.pinFailedAttempts + 1;
    UsersCompanion change;
    change.pinFailedAttempts = misses;
    // Having no value means that this count does not lock yet; the miss is then stored alone and
    // the caller learns the tries left, such as 3 - 1 = 2 after the first.
    const auto lockSeconds = credentialLockSeconds(misses);
    if (!lockSeconds) {
        m_db.users().update(change, QStringLiteral("\"id\" = ?"), {user.id});
        return refusePin(attempt.userId, user.name, SignInError::pinInvalid, LoginActivityText::failed,
                         QStringLiteral("pin_invalid"), kSignInAttemptsBeforeLock - static_cast<int>(misses));
    }
    // The count goes on through the locks, so each further miss waits longer.
    const QDateTime until = m_clock().addSecs(*lockSeconds);
    change.pinLockedUntil = std::optional(until);
    m_db.users().update(change, QStringLiteral("\"id\" = ?"), {user.id});
    // No minutes are given here, since waiting does not help: beginPin refuses by the count until
    // finishPassword resets it.
    if (credentialMissesNeedPassword(misses))
        return refusePin(attempt.userId, user.name, SignInError::pinNeedsPassword, LoginActivityText::locked,
                         QStringLiteral("pin_invalid"));
    SignInOutcome locked
        = refusePin(attempt.userId, user.name, SignInError::pinLocked, LoginActivityText::locked, QStringLiteral("pin_invalid"));
    locked.lockMinutesLeft = minutesUntil(until, m_clock());
    return locked;
}

// Blocks the calling thread for the whole hash check. A refusal from begin is final and is
// returned without hashing.
SignInOutcome SignInService::signInWithPassword(const QString& email, const QString& password)
{
    Step step = beginPassword(email);
    if (auto* outcome = std::get_if<SignInOutcome>(&step))
        return *outcome;
    const auto& attempt = std::get<SignInAttempt>(step);
    return finish(attempt, runPasswordCheck(password, attempt.storedHash));
}

SignInOutcome SignInService::signInWithPin(const QString& userId, const QString& pin)
{
    Step step = beginPin(userId);
    if (auto* outcome = std::get_if<SignInOutcome>(&step))
        return *outcome;
    // The reference points into step, which must outlive the call to finish.
    const auto& attempt = std::get<SignInAttempt>(step);
    return finish(attempt, runPasswordCheck(pin, attempt.storedHash));
}

// The prefix is removed so that the log holds bare reasons, like those the refusals pass.
void SignInService::recordPasswordFailure(const QString& email, const QString& errorText)
{
    recordFailure(LoginActivityText::passwordLogin, LoginActivityText::failed, std::nullopt, email,
                  withoutExceptionPrefix(errorText));
}

// The error goes to the caller and the reason to the log; they may differ, as on the try that
// locks.
SignInOutcome SignInService::refusePassword(const QString& email, const QString& error, const QString& status,
                                            const QString& reason, std::optional<int> attemptsLeft)
{
    // A refused password attempt names no user id: the typed e-mail is all that is known for sure.
    recordFailure(LoginActivityText::passwordLogin, status, std::nullopt, email, reason);
    return SignInOutcome{std::nullopt, error, attemptsLeft, {}};
}

SignInOutcome SignInService::refusePin(const QString& userId, const std::optional<QString>& userName, const QString& error,
                                       const QString& status, const QString& reason, std::optional<int> attemptsLeft)
{
    recordFailure(LoginActivityText::pinLogin, status, userId, userName, reason);
    return SignInOutcome{std::nullopt, error, attemptsLeft, {}};
}

void SignInService::recordFailure(const QString& activity, const QString& status, const std::optional<QString>& userId,
                                  const std::optional<QString>& userName, const QString& reason)
{
    QString tenantId;
    // A failed read of the tenant must not replace the refusal with an exception, so the entry is
    // then recorded with an empty tenant.
    try {
        tenantId = m_db.getPref(QStringLiteral("tenant_id")).value_or(QString());
    } catch (const std::exception&) {
        // The recorder logs what goes wrong with the row itself.
    }
    LoginActivityRecorder::recordLogin(m_db, {activity, status, tenantId, userId, userName, reason, m_clock()});
}

bool tenantNeedsBusinessSetup(AppDatabase& db, const QString& tenantId)
{
    const auto setting
        = db.posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = 'business_name'"),
                                           .args = {tenantId},
                                           .orderBy = QStringLiteral("\"id\""),
                                           .limit = 1});
    // A missing row, a null value and an empty one all count as no name.
    return !setting || !setting->settingValue || setting->settingValue->isEmpty();
}

SignedInSession openSession(AppDatabase& db, CredentialStore& credentials, const User& user)
{
    SignedInSession session;
    session.userId = user.id;
    session.tenantId = user.tenantId;
    // Since a new token is not saved to the row, a user without one gets a different token at the
    // next opening.
    session.token = user.token && !user.token->isEmpty() ? *user.token : AppDatabase::newId();
    credentials.write(kLocalSessionCredentialKey, session.token);
    // recordFailure reads this preference, so later refused sign-ins are logged under this tenant.
    db.setPref(QStringLiteral("tenant_id"), user.tenantId);
    db.setPref(QStringLiteral("user_id"), user.id);
    session.needsBusinessSetup = tenantNeedsBusinessSetup(db, user.tenantId);
    return session;
}
