#include "features/services/services_screens.h"

#include "database/sync_push.h"
#include "features/services/services_hub_screen.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/depot_form.h"

ServicesEnvironment applicationServicesEnvironment(const SignedIn& who)
{
    ServicesEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    return env;
}

void registerServicesScreens()
{
    registerScreen(QStringLiteral("ServicesHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ServicesHubScreen(applicationServicesEnvironment(who));
                   }));
}
