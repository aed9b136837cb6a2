#include "features/dashboard/dashboard_screens.h"

#include "features/dashboard/journal_transactions_tab.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "session/router_provider.h"
#include "session/translation_cache.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"

namespace {

JournalTransactionsEnvironment openBusinessEnvironment(const SignedIn& who)
{
    JournalTransactionsEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.tenantId = [tenant = who.tenantId()] { return tenant; };
    env.workingYear = [] { return activeFiscalYearProvider().get(); };
    env.currencies = [] {
        try {
            return currencyListProvider().get();
        } catch (const std::exception&) {
            // While it loads or after an error the list counts as empty.
            return std::vector<Currency>{};
        }
    };
    env.baseSymbol = [] { return baseCurrencyProvider().get(); };
    env.workerTranslate = [] { return TranslateFunction(translationCache().hook()); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    return env;
}

} // namespace

void registerDashboardScreens()
{
    // Until the dashboard's home page lands, its transactions tab is the page.
    registerScreen(QStringLiteral("DashboardScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       auto* tab = new JournalTransactionsTab(openBusinessEnvironment(who));
                       JournalTransactionsTabState* state = &tab->state();
                       QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, tab,
                                        [state] { state->applyFiscalYearRange(); });
                       QObject::connect(&currencyListProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
                       QObject::connect(&baseCurrencyProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
                       return tab;
                   }));
}
