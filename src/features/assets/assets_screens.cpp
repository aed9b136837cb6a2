/*
 * Connects the fixed-asset screens to the running application: one function fills their
 * environment with the live database, rights, sync, clock and delete question, the other registers
 * the hub under its screen name. A hub gets a newly filled environment when its factory runs.
 */
#include "features/assets/assets_screens.h"

#include "database/sync_push.h"
#include "features/assets/fixed_assets_hub_screen.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/depot_form.h"

AssetsEnvironment applicationAssetsEnvironment(const SignedIn& who)
{
    AssetsEnvironment env(who);
    // The provider is asked at the time of the call, so a screen that asks through env.database
    // gets the database that is current then and not the one from when the screen was built.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    return env;
}

void registerAssetsScreens()
{
    registerScreen(QStringLiteral("FixedAssetsHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new FixedAssetsHubScreen(applicationAssetsEnvironment(who));
                   }));
}
