/*
 * Connects the depot module to the running application. registerDepotScreens files the report tabs
 * and a builder for the hub screen; when the screen is built, the builder makes a fresh
 * DepotEnvironment for the signed-in user, adds fillReport to it and moves it into the new
 * DepotHubScreen. The environment holds mostly closures, so the screens reach the application's
 * state through it.
 */
#include "features/depot/depot_screens.h"

#include "database/sync_push.h"
#include "features/depot/depot_hub_screen.h"
#include "features/depot/depot_report_tab.h"
#include "ui/state/report_tab_declaration.h"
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
    // A closure, not a pointer: the provider is asked at each call, so a later call gets the
    // database that is current then.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.currencies = [] { return depotCurrenciesNow(); };
    env.currenciesNode = &depotCurrenciesProvider();
    env.runOnWorker = runOnBusinessWorker;
    env.confirmDelete = [](QWidget* parent, const PermissionTest& guard) { return depotConfirmDelete(parent, guard); };
    env.fiscalYearView = [](const std::optional<FiscalYear>& chosen) { return watchFiscalYearView(chosen); };
    env.onFiscalYearsChanged = [](QObject* context, std::function<void()> onChange) {
        onFiscalYearViewChanged(context, std::move(onChange));
    };
    return env;
}

void registerDepotScreens(std::function<void(ReportEnvironment&)> fillReport)
{
    registerReportTabs(QString::fromLatin1(kDepotReportTabs),
                       {depotReportTabSpec([] { return dbProvider().get(); })});
    // fillReport is copied into the builder, which outlives this call.
    registerScreen(QStringLiteral("DepotHubScreen"), signedInScreen([fillReport](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       DepotEnvironment env = applicationDepotEnvironment(who);
                       env.fillReportEnvironment = fillReport;
                       return new DepotHubScreen(std::move(env));
                   }));
}
