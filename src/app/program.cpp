#include "app/program.h"

#include "app/account_list_shell.h"
#include "app/interface_language.h"
#include "app/main_window.h"
#include "app/workspace_app.h"
#include "database/sync_queue.h"
#include "features/business_list/connect_database_state.h"
#include "base/log.h"
#include "platform/api/application_api_client.h"
#include "platform/api/cloud_restore_service.h"
#include "platform/api/cloud_service_address.h"
#include "platform/audit/audit_recorder.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "platform/business_files/credential_store.h"
#include "platform/lan/live_database_client.h"
#include "platform/lan/local_host_server.h"
#include "platform/sync/full_backfill.h"
#include "platform/sync/sync_notifier.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/cloud_auth_client.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/shell/layout_direction.h"
#include "ui/shell/local_host_keeper.h"
#include "ui/shell/notification_service.h"
#include "ui/shell/shortcut_underline.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/theme_prefs.h"
#include "ui/widgets/dialog_fit.h"

#include <QApplication>
#include <QTimer>

Program::Program(Options options)
    : m_accounts(std::make_unique<AccountManager>(options.documentsFolder))
{
    auto* app = qApp;
    // Every queued change of a watched table leaves its audit entry from here on.
    installAuditTrail();
    // A change of base currency queues every synchronised row again through the backfill.
    installFullBackfill();
    // The repairs that run each time a local business opens.
    installOpeningRepairs();
    // Businesses served by another computer open live over the local network.
    m_accounts->setLiveConnector(connectLiveDatabase());
    // The connect screen starts with the host that answered last on this computer.
    ConnectDatabaseState::installHostMemory(settingsHostMemory());
    // The open local business is served to the local network; the host serves the business
    // itself (its worker), not the interface's view of it.
    AccountManager* hosting = m_accounts.get();
    localHostKeeper().setHooks(LocalHostKeeper::Hooks{
        [hosting](std::shared_ptr<AppDatabase>) {
            if (auto business = hosting->openDatabase())
                localHostProvider().start(business);
        },
        [] { localHostProvider().stop(); },
    });
    installSync();
    installCloudLink();
    // The language chosen last, before the first page is made, so that page already speaks it.
    m_language = std::make_unique<InterfaceLanguageKeeper>(options.preferencesFile);
    m_language->restore();
    dropRightToLeftShortcutUnderlines(*app);
    applyTheme(*app, themeModePod().get());
    keepDialogsOnScreen(*app);
    m_window = new MainWindow;
    QObject::connect(&themeModePod(), &StateNode::changed, m_window, [app] { applyTheme(*app, themeModePod().get()); });
    followInterfaceLanguageDirection(m_window);

    KestrovanApp::Hooks hooks;
    hooks.loadThemePreference = [] {
        if (const auto mode = ThemePrefs::load())
            themeModePod().set(*mode);
    };
    hooks.startNotifications = [] { NotificationService::init(); };
    AccountManager* accounts = m_accounts.get();
    const QString folder = options.documentsFolder;
    hooks.loadBusinessList = [accounts, folder] {
        AccountManager::migrateLegacyBranding(folder);
        accounts->loadAccounts();
    };
    // Waits for the copy on the business's worker; the window closes whatever the outcome.
    hooks.backupBeforeClose
        = [accounts] { BackupService::instance().createBackup(ActiveAccount::meta(), accounts->openDatabase().get()); };
    hooks.buildHome = [accounts] {
        AccountListShell::Hooks shellHooks;
        shellHooks.opening.mirrorDeviceKey = [](AppDatabase& db, const AccountMeta& meta) {
            CloudRestoreService::rehydrateApiKeyForActiveAccount(db, meta.id, credentialStore());
        };
        shellHooks.opening.afterNextFrame = [](std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); };
        shellHooks.opening.initialSync = [] { syncProvider().initialSync(); };
        shellHooks.makeWorkspace = [] {
            WorkspaceApp::Hooks workspace;
            workspace.prioritizeTables = [](const QStringList& tables) { syncProvider().prioritizeTables(tables); };
            workspace.syncNow = [] { syncProvider().syncNow(); };
            workspace.syncState = &syncProvider();
            return new WorkspaceApp(std::move(workspace));
        };
        shellHooks.cloudSignIn.hooks.startInitialSync = [] { syncProvider().initialSync(); };
        shellHooks.cloudSignIn.syncState = &syncProvider();
        return new AccountListShell(*accounts, std::move(shellHooks));
    };
    hooks.signOut = [] { authStateProvider().get()->logout(); };
    hooks.invalidateSignIn = [] { authStateProvider().invalidate(); };
    QPointer<MainWindow> window = m_window;
    hooks.showPage = [window](QWidget* page) {
        if (window)
            window->setPage(page);
    };
    m_root = std::make_unique<KestrovanApp>(m_window, std::move(hooks), std::move(options.wait));
}

void Program::installSync()
{
    QPointer<SyncNotifier> sync = &syncProvider();
    // Saves come from the interface and from database jobs alike; the controller hears them on
    // its own thread, after the save's transaction.
    setSyncPushHook([sync] {
        if (sync)
            QMetaObject::invokeMethod(
                sync.data(),
                [sync] {
                    if (sync)
                        sync->schedulePush();
                },
                Qt::QueuedConnection);
    });
    // Closing a business or replacing the installation waits for the worker to end first.
    ActiveAccount::setStopSyncHook(runSyncWorkerStopHook);
}

void Program::installCloudLink()
{
    AccountManager* accounts = m_accounts.get();
    AuthCloudLink link;
    link.client = []() -> std::shared_ptr<CloudAuthClient> {
        if (!cloudServiceConfigured())
            return nullptr;
        return std::make_shared<ApiCloudAuthClient>(applicationApiClient());
    };
    link.linked = [accounts](const QString& email, const QString& tenantId) {
        const std::optional<AccountMeta> meta = ActiveAccount::meta();
        if (!meta || meta->isRemote())
            return;
        try {
            if (!tenantId.isEmpty())
                accounts->tagCloudIdentity(meta->id, email, tenantId);
            if (auto db = ActiveAccount::db())
                CloudRestoreService::rehydrateApiKeyForActiveAccount(*db, meta->id, credentialStore());
        } catch (const std::exception& error) {
            logWarning("Cloud", QStringLiteral("the business list could not note the cloud link: %1")
                                    .arg(QString::fromUtf8(error.what())));
        }
    };
    installAuthCloudLink(std::move(link));
}

Program::~Program()
{
    // The worker writes the open business: it ends before anything it uses goes away.
    ActiveAccount::stopSync();
    // The host serves the business and its hooks reach this program's accounts; it stops now,
    // not when the process ends, after the application that owns the host is gone.
    localHostKeeper().release();
    m_root.reset();
    delete m_window.data();
    m_language.reset();
}

MainWindow* Program::window() const
{
    return m_window.data();
}

void Program::start()
{
    m_root->start();
}
