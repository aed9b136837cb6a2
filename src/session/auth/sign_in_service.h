#pragma once

#include "domain/users/password_hashing.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

class AppDatabase;
class CredentialStore;
struct User;

using AuthClock = std::function<QDateTime()>;

// Passwords and PINs are used exactly as they were typed, everywhere they are set or checked:
// nothing trims them. A screen that trimmed on one side only would make a password with
// surrounding blanks impossible to type back.

// Three wrong tries in a row lock that way of signing in for ten minutes, for the PIN and for
// the password alike; the PIN's lock then grows with each further miss (own_credentials.h).
// Both counters live in the business file, so a restart does not reset them.
inline constexpr int kSignInAttemptsBeforeLock = 3;
inline constexpr int kSignInLockSeconds = 600;

// Error texts the sign-in page turns into messages.
namespace SignInError {
inline const QString userNotFound = QStringLiteral("Exception: user_not_found");
inline const QString invalidCredentials = QStringLiteral("Exception: invalid_credentials");
inline const QString passwordLocked = QStringLiteral("Exception: password_locked");
inline const QString pinNotSet = QStringLiteral("pin_not_set");
inline const QString pinLocked = QStringLiteral("pin_locked");
inline const QString pinNeedsPassword = QStringLiteral("pin_needs_password");
inline const QString pinInvalid = QStringLiteral("pin_invalid");
} // namespace SignInError

// What a sign-in ended with: the user when it succeeded, else the error text.
struct SignInOutcome {
    std::optional<QString> userId;
    QString error;
    // After a wrong PIN or password: the tries left before the lock.
    std::optional<int> attemptsLeft;
    // With a locked password or PIN: the whole minutes until it opens again, rounded up.
    std::optional<int> lockMinutesLeft;

    bool succeeded() const { return userId.has_value(); }
};

// A sign-in that got past the row checks and now needs the slow hash check.
struct SignInAttempt {
    enum class Method { password, pin };
    Method method = Method::password;
    QString userId;
    QString storedHash;
    QString typedEmail; // password sign-in only
};

// The slow part, safe on any thread: the check and, when the stored hash is outdated and
// matched, the new hash to store in its place.
struct PasswordCheckResult {
    PasswordCheck check;
    std::optional<QString> newHash;
};
PasswordCheckResult runPasswordCheck(const QString& plainText, const QString& storedHash);

// Sign-in against the users table of the open business. Synchronous on the database; callers
// that must stay responsive run runPasswordCheck between begin and finish on another thread.
class SignInService {
public:
    SignInService(AppDatabase& db, AuthClock clock);

    using Step = std::variant<SignInOutcome, SignInAttempt>;

    // Refuses an unknown e-mail (exact match), a user without a password and a locked password.
    Step beginPassword(const QString& email);
    // Refuses a missing user, a user without a PIN and a locked PIN.
    Step beginPin(const QString& userId);
    // Counts the miss (and locks) or clears the counter and stores a renewed hash. A user row
    // that went away meanwhile fails the sign-in.
    SignInOutcome finish(const SignInAttempt& attempt, const PasswordCheckResult& result);

    // All three steps on this thread.
    SignInOutcome signInWithPassword(const QString& email, const QString& password);
    SignInOutcome signInWithPin(const QString& userId, const QString& pin);

    // A password sign-in that failed with an error of its own (a database failure).
    void recordPasswordFailure(const QString& email, const QString& errorText);

private:
    SignInOutcome refusePassword(const QString& email, const QString& error, const QString& status, const QString& reason,
                                 std::optional<int> attemptsLeft = {});
    SignInOutcome refusePin(const QString& userId, const std::optional<QString>& userName, const QString& error,
                            const QString& status, const QString& reason, std::optional<int> attemptsLeft = {});
    SignInOutcome finishPassword(const SignInAttempt& attempt, const User& user, const PasswordCheckResult& result);
    SignInOutcome finishPin(const SignInAttempt& attempt, const User& user, const PasswordCheckResult& result);
    void recordFailure(const QString& activity, const QString& status, const std::optional<QString>& userId,
                       const std::optional<QString>& userName, const QString& reason);

    AppDatabase& m_db;
    AuthClock m_clock;
};

// What a signed-in state needs beyond the user's id.
struct SignedInSession {
    QString userId;
    QString tenantId;
    QString token;
    bool needsBusinessSetup = true;
};

// Key of the local sign-in token in the credential store. The cloud's bearer token is a
// different entry ("pos_token"): a local sign-in never stands in for a cloud credential.
inline const QString kLocalSessionCredentialKey = QStringLiteral("local_session_token");
inline const QString kCloudTokenCredentialKey = QStringLiteral("pos_token");

// Opens the session of a signed-in user: the row's token (a new one when it has none; the row
// is left alone), stored in the credential store, the preferences "tenant_id" and "user_id",
// and whether the tenant still lacks a business name.
SignedInSession openSession(AppDatabase& db, CredentialStore& credentials, const User& user);

// True when the tenant has no "business_name" setting with a value (the row of lowest id counts).
bool tenantNeedsBusinessSetup(AppDatabase& db, const QString& tenantId);
