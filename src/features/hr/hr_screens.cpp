/*
 * Connects the HR hub to the running application: everything its screens need from outside goes
 * into one environment, built anew for the signed-in user whenever the registered screen is
 * created.
 */
#include "features/hr/hr_screens.h"

#include "database/sync_push.h"
#include "features/hr/hr_hub_screen.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"

HrEnvironment applicationHrEnvironment(const SignedIn& who)
{
    HrEnvironment env(who);
    // The provider is asked at each call, so no database handle is held by the environment itself.
    env.database = [] { return dbProvider().get(); };
    // The address is kept, not a copy, so the permission state has to outlive every screen holding
    // this environment.
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.runOnWorker = runOnBusinessWorker;
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    env.pickPhoto
        = [](QWidget* context, std::function<void(std::optional<QString>)> done) { pickEmployeePhoto(context, std::move(done)); };
    return env;
}

void registerHrScreens()
{
    registerScreen(QStringLiteral("HrHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new HrHubScreen(applicationHrEnvironment(who));
                   }));
}
