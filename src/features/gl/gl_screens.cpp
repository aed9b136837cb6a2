#include "features/gl/gl_screens.h"

#include "database/sync_queue.h"
#include "features/gl/coa_journal_screen.h"
#include "features/gl/coa_screen.h"
#include "features/gl/currencies_screen.h"
#include "features/gl/fiscal_year_screen.h"
#include "features/gl/journal_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/fiscal_year_state.h"
#include "session/fiscal_year_view.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"

namespace {

GlEnvironment openBusinessEnvironment()
{
    GlEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.tenantId = [] { return tenantIdProvider().get(); };
    env.userId = [] { return signedInUserId(); };
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.baseSymbol = [] { return baseCurrencyProvider().get(); };
    env.baseSymbolNode = &baseCurrencyProvider();
    env.currencies = [] {
        try {
            return currencyListProvider().get();
        } catch (const std::exception&) {
            // While it loads or after an error the list counts as empty.
            return std::vector<Currency>{};
        }
    };
    env.currenciesNode = &currencyListProvider();
    env.fiscalYearView = [](const std::optional<FiscalYear>& selected) { return watchFiscalYearView(selected); };
    env.onFiscalYearsChanged = [](QObject* receiver, std::function<void()> onChange) { onFiscalYearViewChanged(receiver, std::move(onChange)); };
    env.resetFiscalYearSelection = [] { selectedFiscalYearIdProvider().set(std::nullopt); };
    return env;
}

} // namespace

void registerGlScreens()
{
    registerScreen(QStringLiteral("CoaScreen"), [](const RouteMatch&) -> QWidget* { return new CoaScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("CoaJournalScreen"),
                   [](const RouteMatch&) -> QWidget* { return new CoaJournalScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("CurrenciesScreen"),
                   [](const RouteMatch&) -> QWidget* { return new CurrenciesScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("JournalHubScreen"),
                   [](const RouteMatch&) -> QWidget* { return new JournalHubScreen(openBusinessEnvironment()); });
    // Until the party accounts land, the hub holds the fiscal-year tab alone.
    registerScreen(QStringLiteral("AccountsHubScreen"),
                   [](const RouteMatch&) -> QWidget* { return new AccountsHubScreen(openBusinessEnvironment()); });
}
