/*
 * Wires a report screen's environment to the application's shared providers, mostly through
 * lambdas that ask them anew at each call, so a change of business, year or language shows at the
 * next read.
 */
#include "app/report_environment_fill.h"

#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/fiscal_year_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/state/report_environment.h"

#include <QObject>

void fillReportEnvironment(ReportEnvironment& env)
{
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.workingYear = [] { return activeFiscalYearProvider().get(); };
    env.noReportingYear = [] { return noReportingYearProvider().get(); };
    // The receiver is the context of both connections, so they end when it is destroyed; a change
    // in both providers calls it twice.
    env.onYearsChanged = [](QObject* receiver, std::function<void()> changed) {
        QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, receiver, changed);
        QObject::connect(&noReportingYearProvider(), &StateNode::changed, receiver, changed);
    };
    env.languageCode = [] { return localePod().get(); };
}
