#include "platform/api/cloud_restore_flow.h"

#include "platform/sync/sync_state.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "platform/api/cloud_login_exception.h"

namespace {

QString failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CloudLoginException& e) {
        return e.message();
    } catch (const std::exception& e) {
        QString text = QString::fromUtf8(e.what());
        if (text.startsWith(QLatin1String("Exception: ")))
            text.remove(0, 11);
        return text;
    } catch (...) {
        return {};
    }
}

} // namespace

CloudRestoreFlow::CloudRestoreFlow(ApiClient& client, CredentialStore& credentials, CloudAccountBook& book,
                                   CloudRestoreHooks hooks)
    : m_client(client)
    , m_credentials(credentials)
    , m_book(book)
    , m_hooks(std::move(hooks))
{
}

CloudRestoreFlow::~CloudRestoreFlow()
{
    detach();
}

void CloudRestoreFlow::detach()
{
    *m_alive = false;
}

void CloudRestoreFlow::submit(const QString& email, const QString& password)
{
    if (!canSubmit() || !*m_alive)
        return;
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty() || password.isEmpty()) {
        m_hooks.showError(kv::t(QStringLiteral("required")));
        return;
    }
    m_stage = CloudSignInStage::LoggingIn;
    m_email = trimmed;
    m_password = password;
    const std::weak_ptr<bool> alive = m_alive;
    CloudRestoreService::login(
        m_client, m_credentials, trimmed, password, QStringLiteral("windows"),
        [this, alive](const CloudSignIn& signIn) {
            if (auto a = alive.lock(); a && *a)
                provisionAndRestore(signIn);
        },
        [this, alive](std::exception_ptr error) {
            if (auto a = alive.lock(); !a || !*a)
                return;
            m_stage = CloudSignInStage::Form;
            m_hooks.showError(failureText(error));
        });
}

void CloudRestoreFlow::provisionAndRestore(const CloudSignIn& signIn)
{
    try {
        m_provisioned
            = CloudRestoreService::provisionAccount(m_email, signIn, m_book, m_credentials, m_password, m_hooks.confirmSecondCopy);
    } catch (const SecondCopyDeclined&) {
        // The user keeps the business as it is: back to the form, nothing made.
        m_stage = CloudSignInStage::Form;
        return;
    } catch (...) {
        m_stage = CloudSignInStage::Form;
        m_hooks.showError(failureText(std::current_exception()));
        return;
    }
    m_signIn = signIn;
    m_awaitingRestore = true;
    m_stage = CloudSignInStage::Restoring;
    m_hooks.activate(*m_provisioned);
    m_hooks.startInitialSync();
}

RestoreSyncState CloudRestoreFlow::restoreStateOf(const SyncState& state)
{
    RestoreSyncState restore;
    switch (state.status) {
    case SyncStatus::idle:
        restore.status = QStringLiteral("idle");
        break;
    case SyncStatus::syncing:
        restore.status = QStringLiteral("syncing");
        break;
    case SyncStatus::error:
    case SyncStatus::unlinked: // a restore with no cloud link cannot go on
        restore.status = QStringLiteral("error");
        break;
    }
    restore.criticalReady = state.criticalReady;
    restore.restoredCount = state.restoredCount;
    restore.message = state.message;
    return restore;
}

void CloudRestoreFlow::onSyncState(const SyncState& state)
{
    onSyncState(restoreStateOf(state));
}

void CloudRestoreFlow::onSyncState(const RestoreSyncState& state)
{
    if (!*m_alive)
        return;
    m_restoredCount = state.restoredCount;
    const RestoreSyncState previous = m_lastSync.value_or(RestoreSyncState{});
    m_lastSync = state;
    if (!m_awaitingRestore)
        return;
    const bool becameReady = !previous.criticalReady && state.criticalReady;
    const bool leftSyncing = previous.status == QLatin1String("syncing") && state.status != QLatin1String("syncing");
    if (becameReady || leftSyncing)
        finish();
}

void CloudRestoreFlow::finish()
{
    if (!*m_alive || !m_provisioned || m_finishing)
        return;
    m_finishing = true;
    m_awaitingRestore = false;

    bool signedIn = false;
    try {
        signedIn = m_hooks.signInLocally(m_email, m_password);
    } catch (...) {
    }
    if (!signedIn) {
        try {
            signedIn = m_provisioned->db->users().count() > 0;
        } catch (...) {
        }
    }
    // The users came in whole and there are none: without a way on the person would face an
    // empty sign-in page. The cloud account just proved itself, so it owns the business here.
    const bool usersIn = m_lastSync && (m_lastSync->criticalReady || m_lastSync->status != QLatin1String("error"));
    if (!signedIn && usersIn && m_signIn) {
        try {
            if (CloudRestoreService::adoptCloudOwner(*m_provisioned->db, m_signIn->tenantId, m_email, m_signIn->userName, m_password))
                signedIn = m_hooks.signInLocally(m_email, m_password) || m_provisioned->db->users().count() > 0;
        } catch (...) {
        }
    }
    if (signedIn) {
        m_finishing = false;
        m_hooks.revealWorkspace();
        return;
    }

    QString text = QStringLiteral("Could not download your account data");
    if (m_lastSync && m_lastSync->message && !m_lastSync->message->isEmpty())
        text += QStringLiteral(" (%1)").arg(*m_lastSync->message);
    text += QStringLiteral(". Check the connection and tap Login to retry.");
    fail(text);
}

void CloudRestoreFlow::fail(const QString& text)
{
    ProvisionedAccount provisioned = std::move(*m_provisioned);
    m_provisioned.reset();
    try {
        m_hooks.clearActive();
    } catch (...) {
    }
    // The file closes before it may be deleted.
    provisioned.db.reset();
    provisioned.business.reset();
    if (provisioned.created) {
        // A restore that fails leaves no business of its own behind.
        try {
            m_book.deleteAccount(provisioned.account);
        } catch (...) {
        }
    }
    m_finishing = false;
    m_stage = CloudSignInStage::Form;
    m_hooks.showError(text);
}
