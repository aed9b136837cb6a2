/*
 * Registers the ledger screens by name, each with a builder that makes a new screen for the
 * signed-in user. openBusinessEnvironment() ties the session's providers into one GlEnvironment,
 * which a screen uses in place of the global accessors. glScreen() turns a screen type into such a
 * builder, so nothing of the session is read at registration.
 */
#include "features/gl/gl_screens.h"

#include "database/sync_push.h"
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
#include "ui/shell/signed_in_screen.h"

namespace {

// Most values are handed over as functions, so a screen reads the current database, symbol or
// currency list at the time of the call. The permissions and the two nodes are plain addresses, so
// what they point at has to outlive the screens.
GlEnvironment openBusinessEnvironment(const SignedIn& who)
{
    GlEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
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
    env.onFiscalYearsChanged
        = [](QObject* receiver, std::function<void()> onChange) { onFiscalYearViewChanged(receiver, std::move(onChange)); };
    env.resetFiscalYearSelection = [] { selectedFiscalYearIdProvider().set(std::nullopt); };
    return env;
}

// A ledger screen over the signed-in user's business.
template <typename Screen>
ScreenBuilder glScreen()
{
    return signedInScreen(
        [](const RouteMatch&, const SignedIn& who) -> QWidget* { return new Screen(openBusinessEnvironment(who)); });
}

} // namespace

void registerGlScreens()
{
    // The name is spelled out apart from the type, so renaming a class leaves its registered name
    // as it was.
    registerScreen(QStringLiteral("CoaScreen"), glScreen<CoaScreen>());
    registerScreen(QStringLiteral("CoaJournalScreen"), glScreen<CoaJournalScreen>());
    registerScreen(QStringLiteral("CurrenciesScreen"), glScreen<CurrenciesScreen>());
    registerScreen(QStringLiteral("JournalHubScreen"), glScreen<JournalHubScreen>());
    // The accounts hub of the party accounts shows it as its fiscal-year tab.
    registerScreen(QStringLiteral("FiscalYearScreen"), glScreen<FiscalYearScreen>());
}
