#include "features/depot/depot_screens.h"

#include "database/sync_push.h"
#include "features/depot/depot_hub_screen.h"
#include "session/app_state.h"
#include "session/business_worker_job.h"
#include "session/depot_currencies.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/depot_form.h"

DepotEnvironment applicationDepotEnvironment(const SignedIn& who)
{
    DepotEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.currencies = [] { return depotCurrenciesNow(); };
    env.currenciesNode = &depotCurrenciesProvider();
    env.runOnWorker = runOnBusinessWorker;
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    return env;
}

void registerDepotScreens()
{
    registerScreen(QStringLiteral("DepotHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new DepotHubScreen(applicationDepotEnvironment(who));
                   }));
}
