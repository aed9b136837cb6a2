#include "core/accounts/account_manager.h"
#include "core/accounts/credential_store.h"
#include "core/api/cloud_restore_service.h"
#include "core/auth/auth_notifier.h"
#include "core/backup/backup_service.h"
#include "core/shell/kestrovan_app.h"
#include "core/state/active_account.h"
#include "core/shell/layout_direction.h"
#include "core/shell/notification_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_prefs.h"
#include "core/utils/local_time_zone.h"
#include "features/workspace/account_list_shell.h"
#include "main_window.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

int main(int argc, char* argv[])
{
    pinLocalTimeZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
    QApplication::setApplicationVersion(QStringLiteral(KESTROVAN_VERSION));
    QApplication::setOrganizationName(QStringLiteral("Kestrovan"));

    // Inter where installed; otherwise the fallbacks cover Latin and Arabic script.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans")});
    QApplication::setFont(font);

    applyTheme(app, themeModePod().get());
    QObject::connect(&themeModePod(), &StateNode::changed, &app, [&app] { applyTheme(app, themeModePod().get()); });
    followInterfaceLanguageDirection(&app);

    auto* window = new MainWindow;
    KestrovanApp::Hooks hooks;
    hooks.loadThemePreference = [] {
        if (const auto mode = ThemePrefs::load())
            themeModePod().set(*mode);
    };
    hooks.startNotifications = [] { NotificationService::init(); };
    AccountManager accounts;
    hooks.loadBusinessList = [&accounts] {
        AccountManager::migrateLegacyBranding();
        accounts.loadAccounts();
    };
    // Waits for the copy on the business's worker; the window closes whatever the outcome.
    hooks.backupBeforeClose = [&accounts] {
        BackupService::instance().createBackup(ActiveAccount::meta(), accounts.openDatabase().get());
    };
    hooks.buildHome = [&accounts] {
        AccountListShell::Hooks shellHooks;
        shellHooks.opening.mirrorDeviceKey = [](AppDatabase& db, const AccountMeta& meta) {
            CloudRestoreService::rehydrateApiKeyForActiveAccount(db, meta.id, credentialStore());
        };
        shellHooks.opening.afterNextFrame = [](std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); };
        return new AccountListShell(accounts, std::move(shellHooks));
    };
    hooks.signOut = [] { authStateProvider().get()->logout(); };
    hooks.invalidateSignIn = [] { authStateProvider().invalidate(); };
    KestrovanApp root(window, std::move(hooks));
    root.start();
    return app.exec();
}
