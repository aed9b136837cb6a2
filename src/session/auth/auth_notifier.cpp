#include "session/auth/auth_notifier.h"

#include "platform/sync/sync_notifier.h"

#include "base/exception_text.h"
#include "base/log.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/standard_chart.h"
#include "platform/api/machine_id.h"
#include "platform/audit/audit_context.h"
#include "platform/audit/device_id.h"
#include "platform/business_files/credential_store.h"
#include "session/app_state.h"
#include "session/auth/cloud_auth_client.h"
#include "session/auth/login_activity_recorder.h"
#include "session/auth/off_thread.h"

#include <QJsonObject>
#include <QPointer>

#include <utility>

namespace {

const QString rememberedEmailKey = QStringLiteral("remembered_email");
const QString backendRegisteredKey = QStringLiteral("backend_registered");
const QString couldNotConnect = QStringLiteral("Could not connect — check your internet connection and try again.");

QString errorText(const std::exception_ptr& error)
{
    return exceptionText(error, QStringLiteral("Unknown error"));
}

QString failureText(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

bool backendRegistered(AppDatabase& db)
{
    return db.getPref(backendRegisteredKey) == QStringLiteral("true");
}

std::optional<QString> businessNameSetting(AppDatabase& db, const QString& tenantId)
{
    const auto row
        = db.posSettings().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"setting_key\" = 'business_name'"),
                                           .args = {tenantId},
                                           .orderBy = QStringLiteral("\"id\""),
                                           .limit = 1});
    if (!row || !row->settingValue || row->settingValue->isEmpty())
        return std::nullopt;
    return row->settingValue;
}

} // namespace

BusinessContact businessContactDetails(AppDatabase& db)
{
    const auto valueOf = [&db](const char* key) -> std::optional<QString> {
        const auto row = db.posSettings().selectOne(Query{.where = QStringLiteral("\"setting_key\" = ?"),
                                                          .args = {QString::fromLatin1(key)},
                                                          .orderBy = QStringLiteral("\"id\""),
                                                          .limit = 1});
        if (!row || !row->settingValue)
            return std::nullopt;
        const QString value = row->settingValue->trimmed();
        return value.isEmpty() ? std::nullopt : std::optional(value);
    };
    return BusinessContact{valueOf("address"), valueOf("phone")};
}

AuthNotifier::AuthNotifier(AuthEnvironment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_lastSignInMethod(LoginActivityText::passwordLogin)
{
    m_state = AuthState::signedOut(rememberedEmail());
}

AuthNotifier::~AuthNotifier() = default;

std::optional<QString> AuthNotifier::rememberedEmail()
{
    try {
        return m_env.database()->getPref(rememberedEmailKey);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void AuthNotifier::setState(AuthState next)
{
    const AuthState previous = m_state;
    m_state = std::move(next);
    const bool endsSignIn = previous.isSignedIn() && (!m_state.isSignedIn() || m_state.userId != previous.userId);
    const bool beginsSignIn = m_state.isSignedIn() && (!previous.isSignedIn() || m_state.userId != previous.userId);
    if (endsSignIn)
        onSignedOut();
    if (beginsSignIn)
        onSignedIn(m_state);
    if (!(previous == m_state))
        emit stateChanged();
}

void AuthNotifier::onSignedOut()
{
    m_userWatch.reset();
    AuditContext::clearCurrentUser();
    const auto activityId = std::exchange(m_currentActivityId, std::nullopt);
    if (!activityId)
        return;
    try {
        LoginActivityRecorder::recordLogout(*m_env.database(), *activityId, m_currentActivityTenantId.value_or(QString()),
                                            m_env.clock());
    } catch (const std::exception& error) {
        logDebug("Auth", QStringLiteral("could not record sign-out: ") + failureText(error));
    }
}

void AuthNotifier::onSignedIn(const AuthState& now)
{
    const QString activity = std::exchange(m_lastSignInMethod, LoginActivityText::passwordLogin);
    // Entries name the user even when the row cannot be read for the name.
    AuditContext::setCurrentUser(now.userId, std::nullopt);
    try {
        auto db = m_env.database();
        const auto user = db->users().findByKey(*now.userId);
        std::optional<QString> userName;
        if (user)
            userName = user->name.isEmpty() ? user->email : std::optional(user->name);
        AuditContext::setCurrentUser(now.userId, userName);
        m_currentActivityTenantId = now.tenantId ? *now.tenantId : (user ? user->tenantId : QString());
        m_currentActivityId
            = LoginActivityRecorder::recordLogin(*db,
                                                 {activity, LoginActivityText::success, *m_currentActivityTenantId, now.userId,
                                                  userName, std::nullopt, m_env.clock()});
    } catch (const std::exception& error) {
        logDebug("Auth", QStringLiteral("could not record sign-in: ") + failureText(error));
    }
    watchSignedInUser(*now.userId);
}

void AuthNotifier::watchSignedInUser(const QString& userId)
{
    // A user whose row is deleted while signed in (here or by a change pulled from the cloud)
    // is signed out: rights must never outlive the account.
    try {
        auto db = m_env.database();
        QPointer<AuthNotifier> self(this);
        m_userWatch = db->watch(
            {QStringLiteral("users")}, [userId](AppDatabase& database) { return database.users().findByKey(userId).has_value(); },
            [self, userId](bool exists) {
                if (exists || !self || self->m_state.userId != userId)
                    return;
                logDebug("Auth", QStringLiteral("Signed-in user no longer exists; signing out"));
                // Not from inside the live query's own callback: the watch is dropped on sign-out.
                QMetaObject::invokeMethod(
                    self,
                    [self] {
                        if (self)
                            self->logout();
                    },
                    Qt::QueuedConnection);
            });
    } catch (const std::exception& error) {
        logDebug("Auth", QStringLiteral("could not watch the signed-in user: ") + failureText(error));
    }
}

AuthState AuthNotifier::signedInState(const SignedInSession& session, std::optional<QString> remembered) const
{
    AuthState state;
    state.isAuthenticated = true;
    state.token = session.token;
    state.userId = session.userId;
    state.tenantId = session.tenantId;
    state.rememberedEmail = std::move(remembered);
    state.needsBusinessSetup = session.needsBusinessSetup;
    return state;
}

void AuthNotifier::login(const QString& email, const QString& password, bool rememberMe)
{
    m_lastSignInMethod = LoginActivityText::passwordLogin;
    setState(m_state.copyWith({.isLoading = true, .clearError = true, .clearAttemptsLeft = true}));
    std::shared_ptr<AppDatabase> db;
    SignInService::Step step;
    try {
        db = m_env.database();
        step = SignInService(*db, m_env.clock).beginPassword(email);
    } catch (const std::exception& error) {
        failLogin(email, failureText(error));
        return;
    }
    if (const auto* refused = std::get_if<SignInOutcome>(&step)) {
        logDebug("Auth", QStringLiteral("Login error: ") + refused->error);
        setState(m_state.copyWith({.isLoading = false,
                                   .error = refused->error,
                                   .attemptsLeft = refused->attemptsLeft,
                                   .lockMinutesLeft = refused->lockMinutesLeft}));
        return;
    }
    const SignInAttempt attempt = std::get<SignInAttempt>(step);
    runOffThread(
        this, [password, hash = attempt.storedHash] { return runPasswordCheck(password, hash); },
        [this, db, attempt, email, password, rememberMe](std::optional<PasswordCheckResult> result, std::exception_ptr error) {
            if (error) {
                failLogin(email, errorText(error));
                return;
            }
            SignInOutcome outcome;
            try {
                outcome = SignInService(*db, m_env.clock).finish(attempt, *result);
            } catch (const std::exception& e) {
                failLogin(email, failureText(e));
                return;
            }
            if (!outcome.succeeded()) {
                logDebug("Auth", QStringLiteral("Login error: ") + outcome.error);
                setState(m_state.copyWith({.isLoading = false,
                                           .error = outcome.error,
                                           .attemptsLeft = outcome.attemptsLeft,
                                           .lockMinutesLeft = outcome.lockMinutesLeft}));
                return;
            }
            completeLogin(db, *outcome.userId, email, password, rememberMe);
        });
}

void AuthNotifier::completeLogin(const std::shared_ptr<AppDatabase>& db, const QString& userId, const QString& email,
                                 const QString& password, bool rememberMe)
{
    try {
        const auto user = db->users().findByKey(userId);
        if (!user)
            throw std::runtime_error("Exception: user_not_found");
        logDebug("Auth", QStringLiteral("Offline login OK"));
        db->setPref(rememberedEmailKey, rememberMe ? std::optional(email) : std::nullopt);
        const SignedInSession session = openSession(*db, *m_env.credentials, *user);
        setState(signedInState(session, rememberMe ? std::optional(email) : std::nullopt));
        selfHealBackendRegistration(user->id, email, password);
    } catch (const std::exception& error) {
        failLogin(email, failureText(error));
    }
}

void AuthNotifier::failLogin(const QString& email, const QString& text)
{
    logDebug("Auth", QStringLiteral("Login error: ") + text);
    try {
        SignInService(*m_env.database(), m_env.clock).recordPasswordFailure(email, text);
    } catch (const std::exception&) {
        // No database to record in; the state still reports the failure.
    }
    setState(m_state.copyWith({.isLoading = false, .error = text}));
}

void AuthNotifier::loginWithPin(const QString& userId, const QString& pin, std::function<void(bool)> done)
{
    m_lastSignInMethod = LoginActivityText::pinLogin;
    setState(m_state.copyWith({.isLoading = true, .clearError = true, .clearAttemptsLeft = true}));
    const auto fail = [this, done](const QString& text) {
        logDebug("Auth", QStringLiteral("PIN login error: ") + text);
        setState(m_state.copyWith({.isLoading = false, .error = text}));
        if (done)
            done(false);
    };
    const auto refuse = [this, done](const SignInOutcome& outcome) {
        AuthStateChange change{.isLoading = false, .error = outcome.error};
        change.attemptsLeft = outcome.attemptsLeft;
        change.lockMinutesLeft = outcome.lockMinutesLeft;
        setState(m_state.copyWith(change));
        if (done)
            done(false);
    };
    std::shared_ptr<AppDatabase> db;
    SignInService::Step step;
    try {
        db = m_env.database();
        step = SignInService(*db, m_env.clock).beginPin(userId);
    } catch (const std::exception& error) {
        fail(failureText(error));
        return;
    }
    if (const auto* refused = std::get_if<SignInOutcome>(&step)) {
        refuse(*refused);
        return;
    }
    const SignInAttempt attempt = std::get<SignInAttempt>(step);
    runOffThread(
        this, [pin, hash = attempt.storedHash] { return runPasswordCheck(pin, hash); },
        [this, db, attempt, fail, refuse, done](std::optional<PasswordCheckResult> result, std::exception_ptr error) {
            if (error) {
                fail(errorText(error));
                return;
            }
            try {
                const SignInOutcome outcome = SignInService(*db, m_env.clock).finish(attempt, *result);
                if (!outcome.succeeded()) {
                    refuse(outcome);
                    return;
                }
                const auto user = db->users().findByKey(*outcome.userId);
                if (!user)
                    throw std::runtime_error("pin_not_set");
                setState(signedInState(openSession(*db, *m_env.credentials, *user), std::nullopt));
                if (done)
                    done(true);
            } catch (const std::exception& e) {
                fail(failureText(e));
            }
        });
}

bool AuthNotifier::signedInUserHasFullAccess(AppDatabase& db) const
{
    if (!m_state.isSignedIn())
        return false;
    const auto user = db.users().findByKey(*m_state.userId);
    return user && isFullAccessRole(user->role);
}

void AuthNotifier::registerOwner(const QString& email, const QString& name, const QString& password)
{
    m_lastSignInMethod = LoginActivityText::registration;
    setState(m_state.copyWith({.isLoading = true, .clearError = true}));
    std::shared_ptr<AppDatabase> db;
    try {
        db = m_env.database();
        if (db->users().count() > 0 && !signedInUserHasFullAccess(*db))
            throw std::runtime_error(kRegistrationClosed.toStdString());
        if (db->users().count(Query{.where = QStringLiteral("\"email\" = ?"), .args = {email}}) > 0)
            throw std::runtime_error("Exception: An account with this email already exists.");
    } catch (const std::exception& error) {
        failRegistration(failureText(error));
        return;
    }
    runOffThread(
        this, [password] { return hashPassword(password); },
        [this, db, email, name, password](std::optional<QString> hash, std::exception_ptr error) {
            if (error) {
                failRegistration(errorText(error));
                return;
            }
            completeRegistration(db, email, name, password, *hash);
        });
}

void AuthNotifier::completeRegistration(const std::shared_ptr<AppDatabase>& db, const QString& email, const QString& name,
                                        const QString& password, const QString& passwordHash)
{
    try {
        const QString userId = AppDatabase::newId();
        const QString tenantId = AppDatabase::newId();
        const QString token = AppDatabase::newId();
        db->transaction([&] {
            // Checked again here: the business may have gained users, or the signed-in user
            // lost full access, while the hash was being made.
            if (db->users().count() > 0 && !signedInUserHasFullAccess(*db))
                throw std::runtime_error(kRegistrationClosed.toStdString());
            if (db->users().count(Query{.where = QStringLiteral("\"email\" = ?"), .args = {email}}) > 0)
                throw std::runtime_error("Exception: An account with this email already exists.");
            auto row = UsersCompanion::insert(userId, tenantId, name);
            row.email = std::optional(email);
            row.role = QStringLiteral("admin");
            row.token = std::optional(token);
            row.passwordHash = std::optional(passwordHash);
            db->users().insert(row);
            db->setPref(QStringLiteral("tenant_id"), tenantId);
            db->setPref(QStringLiteral("user_id"), userId);
            if (m_env.seedTenant)
                m_env.seedTenant(*db, tenantId);
            // The token never leaves this computer; the push: line has no place for it.
            UsersCompanion sent = row;
            sent.tenantId = {};
            queueSyncRecord(*db, QStringLiteral("create"), syncPayload(sent), userId, QStringLiteral("users"), tenantId);
        });
        m_env.credentials->write(kLocalSessionCredentialKey, token);
        m_pendingEmail = email;
        m_pendingName = name;
        m_pendingPassword = password;
        if (m_env.schedulePush)
            m_env.schedulePush();
        AuthState state;
        state.isAuthenticated = true;
        state.token = token;
        state.userId = userId;
        state.tenantId = tenantId;
        state.needsBusinessSetup = true;
        m_lastSignInMethod = LoginActivityText::registration;
        setState(state);
    } catch (const std::exception& error) {
        failRegistration(failureText(error));
    }
}

void AuthNotifier::failRegistration(const QString& text)
{
    logDebug("Auth", QStringLiteral("Register error: ") + text);
    setState(m_state.copyWith({.isLoading = false, .error = text}));
}

void AuthNotifier::logout()
{
    m_env.credentials->remove(kLocalSessionCredentialKey);
    setState(AuthState::signedOut(rememberedEmail()));
}

void AuthNotifier::markBusinessSetupComplete(const QString& businessName)
{
    setState(m_state.copyWith({.needsBusinessSetup = false}));
    if (!businessName.trimmed().isEmpty())
        m_pendingBusinessName = businessName.trimmed();
    retryPendingBackendRegistration();
}

void AuthNotifier::retryPendingBackendRegistration(std::function<void()> done)
{
    attemptBackendRegistration([done](std::optional<CloudError> failure, bool failed) {
        if (failed)
            logDebug("Auth",
                     QStringLiteral("Deferred backend registration retry failed: ")
                         + (failure ? failure->text() : QStringLiteral("unexpected answer")));
        if (done)
            done();
    });
}

void AuthNotifier::attemptBackendRegistration(AttemptDone done)
{
    if (!m_pendingEmail || !m_pendingName || !m_pendingPassword || !m_pendingBusinessName) {
        done(std::nullopt, false);
        return;
    }
    m_attemptWaiters.push_back(std::move(done));
    if (m_attemptRunning)
        return;
    const auto finish = [this](std::optional<CloudError> failure, bool failed) {
        m_attemptRunning = false;
        auto waiters = std::exchange(m_attemptWaiters, {});
        for (auto& waiter : waiters)
            waiter(failure, failed);
    };

    std::shared_ptr<AppDatabase> db;
    OrderedJson body = OrderedJson::object();
    try {
        db = m_env.database();
        if (backendRegistered(*db)) {
            m_pendingPassword.reset();
            finish(std::nullopt, false);
            return;
        }
        if (!m_env.cloud) {
            finish(CloudError{0, QStringLiteral("No cloud connection"), std::nullopt}, true);
            return;
        }
        const BusinessContact contact = businessContactDetails(*db);
        body.set(QStringLiteral("deviceId"), getOrCreateDeviceId(*db));
        body.set(QStringLiteral("machineId"), getOrCreateMachineId(*m_env.credentials, db.get()));
        body.set(QStringLiteral("platform"), "windows");
        body.set(QStringLiteral("tenantName"), *m_pendingBusinessName);
        body.set(QStringLiteral("name"), *m_pendingName);
        body.set(QStringLiteral("email"), *m_pendingEmail);
        body.set(QStringLiteral("password"), *m_pendingPassword);
        if (contact.phone)
            body.set(QStringLiteral("phone"), *contact.phone);
        if (contact.address)
            body.set(QStringLiteral("address"), *contact.address);
    } catch (const std::exception& error) {
        finish(CloudError{0, failureText(error), std::nullopt}, true);
        return;
    }
    m_attemptRunning = true;
    QPointer<AuthNotifier> self(this);
    m_env.cloud->post(QStringLiteral("/register"), body, [self, db, finish](CloudResult result) {
        if (!self)
            return;
        if (!result.ok()) {
            finish(result.error, true);
            return;
        }
        const QJsonValue data = result.answer.toObject().value(QStringLiteral("data"));
        if (!result.answer.isNull() && !data.isUndefined() && !data.isNull() && !data.isObject()) {
            finish(CloudError{0, QStringLiteral("Unexpected answer"), std::nullopt}, true);
            return;
        }
        const QJsonObject fields = data.toObject();
        const QString apiKey = fields.value(QStringLiteral("apiKey")).toString();
        if (apiKey.isEmpty()) {
            // Nothing stored; the pending registration stays for a later attempt.
            finish(std::nullopt, false);
            return;
        }
        try {
            self->m_env.credentials->write(QStringLiteral("device_api_key"), apiKey);
            db->setPref(QStringLiteral("device_api_key"), apiKey);
            db->setPref(backendRegisteredKey, QStringLiteral("true"));
            if (fields.value(QStringLiteral("tenantId")).isString())
                db->setPref(QStringLiteral("backend_tenant_id"), fields.value(QStringLiteral("tenantId")).toString());
            self->m_pendingPassword.reset();
            const QString email = self->m_pendingEmail.value_or(QString());
            const QString tenant = fields.value(QStringLiteral("tenantId")).toString();
            logDebug("Auth", QStringLiteral("the business is linked to the cloud"));
            if (self->m_env.linked)
                self->m_env.linked(email, tenant);
            // What was saved before the link goes out now.
            if (self->m_env.syncNow)
                self->m_env.syncNow();
            finish(std::nullopt, false);
        } catch (const std::exception& error) {
            finish(CloudError{0, failureText(error), std::nullopt}, true);
        }
    });
}

void AuthNotifier::selfHealBackendRegistration(const QString& userId, const QString& email, const QString& password)
{
    try {
        auto db = m_env.database();
        if (backendRegistered(*db))
            return;
        const auto user = db->users().findByKey(userId);
        if (!user || user->role != QLatin1StringView("admin"))
            return;
        QString businessName = businessNameSetting(*db, user->tenantId).value_or(QString());
        if (businessName.isEmpty())
            businessName = user->name.isEmpty() ? email : user->name;
        m_pendingEmail = email;
        m_pendingName = user->name.isEmpty() ? email : user->name;
        m_pendingPassword = password;
        m_pendingBusinessName = businessName;
        // A repair that links asks for a sync with every other link.
        retryPendingBackendRegistration();
    } catch (const std::exception&) {
        // The repair never disturbs the user.
    }
}

void AuthNotifier::connectBackendSync(const QString& email, const QString& password,
                                      std::function<void(std::optional<QString>)> done)
{
    std::shared_ptr<AppDatabase> db;
    try {
        db = m_env.database();
        if (backendRegistered(*db)) {
            done(std::nullopt);
            return;
        }
        if (!m_state.tenantId || !m_state.userId) {
            done(QStringLiteral("No active account."));
            return;
        }
        const auto user = db->users().findByKey(*m_state.userId);
        QString businessName = businessNameSetting(*db, *m_state.tenantId).value_or(QString());
        if (businessName.isEmpty())
            businessName = user ? user->name : email;
        m_pendingEmail = email;
        m_pendingName = user ? user->name : email;
        m_pendingPassword = password;
        m_pendingBusinessName = businessName;
    } catch (const std::exception&) {
        done(couldNotConnect);
        return;
    }
    attemptBackendRegistration([db, done](std::optional<CloudError> failure, bool failed) {
        if (failed) {
            done(failure && failure->isApiAnswer() ? failure->message : couldNotConnect);
            return;
        }
        try {
            done(backendRegistered(*db) ? std::nullopt : std::optional(couldNotConnect));
        } catch (const std::exception&) {
            done(couldNotConnect);
        }
    });
}

void seedNewTenant(AppDatabase& db, const QString& tenantId)
{
    seedStandardCoa(db, tenantId);
}

namespace {

AuthCloudLink& installedCloudLink()
{
    static AuthCloudLink link;
    return link;
}

} // namespace

void installAuthCloudLink(AuthCloudLink link)
{
    installedCloudLink() = std::move(link);
}

Provider<std::shared_ptr<AuthNotifier>>& authStateProvider()
{
    static auto* provider = [] {
        auto* made = new Provider<std::shared_ptr<AuthNotifier>>([] {
            AuthEnvironment environment;
            environment.database = [] { return dbProvider().get(); };
            environment.credentials = &credentialStore();
            environment.clock = [] { return QDateTime::currentDateTime(); };
            environment.seedTenant = seedNewTenant;
            environment.schedulePush = [] { syncProvider().schedulePush(); };
            environment.syncNow = [] { syncProvider().syncNow(); };
            const AuthCloudLink& link = installedCloudLink();
            if (link.client)
                environment.cloud = link.client();
            environment.linked = link.linked;
            return std::make_shared<AuthNotifier>(std::move(environment));
        });
        made->dependsOn(dbProvider());
        return made;
    }();
    return *provider;
}
