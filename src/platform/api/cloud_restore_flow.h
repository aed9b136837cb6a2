#pragma once

#include "platform/api/cloud_account_book.h"
#include "platform/api/cloud_restore_service.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ApiClient;
struct SyncState;
class CredentialStore;

enum class CloudSignInStage { Form, LoggingIn, Restoring };

// What the restore needs to know of the sync engine's state.
struct RestoreSyncState {
    QString status; // "syncing" while it runs
    bool criticalReady = false;
    int restoredCount = 0;
    std::optional<QString> message;
};

// What the flow asks of the rest of the program. The pull of the data itself is the sync
// engine's initial synchronisation, started through startInitialSync.
struct CloudRestoreHooks {
    std::function<void(const ProvisionedAccount& provisioned)> activate; // make it the open business
    std::function<void()> startInitialSync;
    std::function<bool(const QString& email, const QString& password)> signInLocally; // true when signed in
    std::function<void()> clearActive;                                                // close the open business
    std::function<void()> revealWorkspace;                                            // success: close the pages above
    std::function<void(const QString& text)> showError;
    // Before a second copy beside a never-linked business of the same name (see provisionAccount).
    std::function<bool(const AccountMeta& existing)> confirmSecondCopy;
};

// The state of the cloud sign-in screen, without a widget: sign in, provision, open, wait for
// the restore, then sign in locally, or undo a business made for a restore that failed.
class CloudRestoreFlow {
public:
    CloudRestoreFlow(ApiClient& client, CredentialStore& credentials, CloudAccountBook& book, CloudRestoreHooks hooks);
    ~CloudRestoreFlow();

    CloudSignInStage stage() const { return m_stage; }
    int restoredCount() const { return m_restoredCount; }
    bool canSubmit() const { return m_stage == CloudSignInStage::Form; }

    void submit(const QString& email, const QString& password);
    // Every new state of the sync engine while the screen is shown.
    void onSyncState(const RestoreSyncState& state);
    void onSyncState(const SyncState& state);
    static RestoreSyncState restoreStateOf(const SyncState& state);
    // The screen went away: late answers do nothing.
    void detach();

private:
    void provisionAndRestore(const CloudSignIn& signIn);
    void finish();
    void fail(const QString& text);

    ApiClient& m_client;
    CredentialStore& m_credentials;
    CloudAccountBook& m_book;
    CloudRestoreHooks m_hooks;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    CloudSignInStage m_stage = CloudSignInStage::Form;
    QString m_email;
    QString m_password;
    std::optional<ProvisionedAccount> m_provisioned;
    std::optional<CloudSignIn> m_signIn;
    bool m_awaitingRestore = false;
    bool m_finishing = false;
    std::optional<RestoreSyncState> m_lastSync;
    int m_restoredCount = 0;
};
