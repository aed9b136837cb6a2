#include "features/users/users_routes.h"

#include "base/log.h"
#include "database/sync_push.h"
#include "features/users/login_screen.h"
#include "features/users/register_screen.h"
#include "features/users/roles_screen.h"
#include "features/users/setup_business_screen.h"
#include "features/users/staff_hub_screen.h"
#include "platform/business_files/active_account.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/kestrovan_app.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"

#include <QApplication>
#include <QTimer>

namespace {

UsersEnvironment openBusinessEnvironment()
{
    UsersEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.auth = AuthLink::application();
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    return env;
}

// Leaving the sign-in screen goes back to the business list; the screen has signed out.
void leaveToAccountList()
{
    QTimer::singleShot(0, qApp, [] {
        try {
            ActiveAccount::clear();
            dbProvider().invalidate();
            KestrovanApp::switchToAccountList();
        } catch (const std::exception& error) {
            logDebug("Workspace", QStringLiteral("leaving the business stopped: ") + QString::fromUtf8(error.what()));
        }
    });
}

} // namespace

void registerUsersScreens()
{
    registerScreen(QStringLiteral("LoginScreen"), [](const RouteMatch&) -> QWidget* {
        const auto meta = ActiveAccount::meta();
        return new LoginScreen(openBusinessEnvironment(), meta ? meta->name : QString(), leaveToAccountList);
    });
    registerScreen(QStringLiteral("RegisterScreen"), [](const RouteMatch&) -> QWidget* {
        return new RegisterScreen(openBusinessEnvironment(), [] { routerProvider().go(QStringLiteral("/login")); });
    });
    // The writing screens exist only for a signed-in user; each write asks again who that is.
    registerScreen(QStringLiteral("SetupBusinessScreen"), signedInScreen([](const RouteMatch&, const SignedIn&) -> QWidget* {
                       return new SetupBusinessScreen(openBusinessEnvironment(),
                                                      [] { routerProvider().go(QStringLiteral("/dashboard")); });
                   }));
    registerScreen(QStringLiteral("RolesScreen"), signedInScreen([](const RouteMatch&, const SignedIn&) -> QWidget* {
                       return new RolesScreen(openBusinessEnvironment());
                   }));
    registerScreen(QStringLiteral("StaffHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn&) -> QWidget* {
                       return new StaffHubScreen(openBusinessEnvironment());
                   }));
}
