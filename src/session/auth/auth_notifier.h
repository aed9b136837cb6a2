#pragma once

#include "base/provider.h"
#include "session/auth/auth_state.h"
#include "session/auth/cloud_auth_client.h"
#include "session/auth/sign_in_service.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class CredentialStore;
class LiveQuery;

// What the notifier works with; the application passes the real ones, tests their own.
struct AuthEnvironment {
    // The open database, read when each operation runs; throws when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    CredentialStore* credentials = nullptr;
    AuthClock clock;
    // The cloud API; without one the cloud registration waits for a later attempt.
    std::shared_ptr<CloudAuthClient> cloud;
    // Seeds the standard chart of accounts of a newly registered tenant.
    std::function<void(AppDatabase&, const QString& tenantId)> seedTenant;
    std::function<void()> schedulePush;
    std::function<void()> syncNow;
    // Told once a registration or a link request has reached the cloud, with the e-mail and the
    // service's tenant id: the business list tags the business, so a later cloud sign-in on this
    // computer opens it instead of making a second copy.
    std::function<void(const QString& email, const QString& tenantId)> linked;
};

// What the composition root gives every new application notifier: the cloud client (none when
// no service address is configured: then nothing is sent and the business stays unlinked) and
// what follows a link.
struct AuthCloudLink {
    std::function<std::shared_ptr<CloudAuthClient>()> client;
    std::function<void(const QString& email, const QString& tenantId)> linked;
};
void installAuthCloudLink(AuthCloudLink link);

// What the application seeds for a newly registered tenant: the standard chart of accounts.
void seedNewTenant(AppDatabase& db, const QString& tenantId);

// Registration in a business that already has users needs a signed-in full-access user.
inline const QString kRegistrationClosed
    = QStringLiteral("Exception: This business already has users. An administrator must sign in to add another owner.");

// The business's address and phone as registration sends them: trimmed, null when empty.
struct BusinessContact {
    std::optional<QString> address;
    std::optional<QString> phone;
};
BusinessContact businessContactDetails(AppDatabase& db);

// Owns who is signed in to the open business and performs every sign-in and sign-out. Runs on
// the interface thread; only the password and PIN derivations run on a short-lived thread each.
class AuthNotifier : public QObject {
    Q_OBJECT
public:
    explicit AuthNotifier(AuthEnvironment environment, QObject* parent = nullptr);
    ~AuthNotifier() override;

    const AuthState& state() const { return m_state; }

    // Password sign-in; finishes when the state stops loading.
    void login(const QString& email, const QString& password, bool rememberMe = false);
    // PIN sign-in; done(true) when signed in.
    void loginWithPin(const QString& userId, const QString& pin, std::function<void(bool)> done = {});
    // Creates an administrator with a new tenant and signs it in. Only in a business without
    // users, or for a signed-in full-access user.
    void registerOwner(const QString& email, const QString& name, const QString& password);
    void logout();
    void markBusinessSetupComplete(const QString& businessName);

    // One cloud registration attempt; never fails, only logs.
    void retryPendingBackendRegistration(std::function<void()> done = {});
    // Links the business with the cloud; done gets an error text, or nothing once linked.
    void connectBackendSync(const QString& email, const QString& password, std::function<void(std::optional<QString>)> done);

    // Cloud registration kept in memory until it reaches the cloud.
    bool hasPendingPassword() const { return m_pendingPassword.has_value(); }
    std::optional<QString> pendingBusinessName() const { return m_pendingBusinessName; }

signals:
    void stateChanged();

private:
    void setState(AuthState next);
    void onSignedIn(const AuthState& now);
    void onSignedOut();
    void watchSignedInUser(const QString& userId);
    void failLogin(const QString& email, const QString& errorText);
    void completeLogin(const std::shared_ptr<AppDatabase>& db, const QString& userId, const QString& email,
                       const QString& password, bool rememberMe);
    void completeRegistration(const std::shared_ptr<AppDatabase>& db, const QString& email, const QString& name,
                              const QString& password, const QString& passwordHash);
    void failRegistration(const QString& errorText);
    bool signedInUserHasFullAccess(AppDatabase& db) const;
    AuthState signedInState(const SignedInSession& session, std::optional<QString> rememberedEmail) const;
    std::optional<QString> rememberedEmail();

    using AttemptDone = std::function<void(std::optional<CloudError> failure, bool failed)>;
    void attemptBackendRegistration(AttemptDone done);
    void selfHealBackendRegistration(const QString& userId, const QString& email, const QString& password);

    AuthEnvironment m_env;
    AuthState m_state;
    QString m_lastSignInMethod;
    std::optional<QString> m_currentActivityId;
    std::optional<QString> m_currentActivityTenantId;
    std::optional<QString> m_pendingEmail;
    std::optional<QString> m_pendingName;
    std::optional<QString> m_pendingPassword;
    std::optional<QString> m_pendingBusinessName;
    std::shared_ptr<LiveQuery> m_userWatch;
    // Callers waiting for the cloud attempt in flight; a second attempt joins the first.
    std::vector<AttemptDone> m_attemptWaiters;
    bool m_attemptRunning = false;
};

// The application's notifier: made on first read for the business open then; the shell
// invalidates it whenever another business is opened, so a new one starts signed out.
Provider<std::shared_ptr<AuthNotifier>>& authStateProvider();
