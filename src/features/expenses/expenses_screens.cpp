/*
 * Connects the expense screens to the running application. One function fills the environment with
 * callbacks to the database, clock, dialogs and fiscal-year view; the other registers screen
 * factories that build a fresh environment for the signed-in user each time.
 */
#include "features/expenses/expenses_screens.h"

#include "features/expenses/expense_types_screen.h"
#include "features/expenses/expenses_hub_screen.h"
#include "database/sync_push.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/permission_state.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/day_time_pickers.h"

ExpensesEnvironment applicationExpensesEnvironment(const SignedIn& who)
{
    ExpensesEnvironment env(who);
    // Looked up at each call and not stored, so the screens get the database that is current when
    // they ask.
    env.database = [] { return dbProvider().get(); };
    // Only an address is kept, so the permissions object must outlive the screens using this
    // environment.
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.confirm = [](QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard) {
        return confirmDeleteAction(parent, message, title, guard);
    };
    env.fiscalYearView = [](const std::optional<FiscalYear>& selected) { return watchFiscalYearView(selected); };
    env.onFiscalYearsChanged
        = [](QObject* receiver, std::function<void()> onChange) { onFiscalYearViewChanged(receiver, std::move(onChange)); };
    env.pickRange = [](QWidget* parent, std::optional<QDateTime> from, std::optional<QDateTime> to) {
        return showAppDateRangeDialog(parent, std::move(from), std::move(to));
    };
    // Days are limited to 1 January 2000 through 1 January 2100.
    env.pickDay = [](QWidget* parent, const QDate& initial) {
        return pickDayInRange(parent, initial, QDate(2000, 1, 1), QDate(2100, 1, 1));
    };
    return env;
}

// Each factory returns a new widget without passing a parent, so whoever requested the screen
// takes it over.
void registerExpensesScreens()
{
    registerScreen(QStringLiteral("ExpensesHubScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ExpensesHubScreen(applicationExpensesEnvironment(who));
                   }));
    registerScreen(QStringLiteral("ExpenseTypesScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       return new ExpenseTypesScreen(applicationExpensesEnvironment(who));
                   }));
}
