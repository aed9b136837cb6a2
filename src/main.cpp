#include "core/accounts/account_manager.h"
#include "core/backup/backup_service.h"
#include "core/shell/kestrovan_app.h"
#include "core/state/active_account.h"
#include "core/shell/layout_direction.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_prefs.h"
#include "main_window.h"

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrovan"));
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
    AccountManager accounts;
    hooks.loadBusinessList = [&accounts] {
        AccountManager::migrateLegacyBranding();
        accounts.loadAccounts();
    };
    // Waits for the copy on the business's worker; the window closes whatever the outcome.
    hooks.backupBeforeClose = [&accounts] {
        BackupService::instance().createBackup(ActiveAccount::meta(), accounts.openDatabase().get());
    };
    KestrovanApp root(window, std::move(hooks));
    root.start();
    return app.exec();
}
