#include "features/dashboard/dashboard_screens.h"

#include "base/localization/translate.h"
#include "features/dashboard/dashboard_screen.h"
#include "features/dashboard/journal_transactions_tab.h"
#include "platform/updates/update_providers.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/data_refresh.h"
#include "session/expiring_products_provider.h"
#include "session/feature_flags_provider.h"
#include "session/fiscal_year_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "session/translation_cache.h"
#include "ui/shell/screen_registry.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/app_notify.h"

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

QWidget* journalTransactionsTab(const SignedIn& who, QWidget* parent)
{
    auto* tab = new JournalTransactionsTab(openBusinessEnvironment(who), parent);
    JournalTransactionsTabState* state = &tab->state();
    QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, tab, [state] { state->applyFiscalYearRange(); });
    QObject::connect(&currencyListProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
    QObject::connect(&baseCurrencyProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
    return tab;
}

DashboardEnvironment dashboardEnvironment(const SignedIn& who)
{
    DashboardEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.fiscalYears = [] { return fiscalYearsProvider().get().value_or(std::vector<FiscalYear>{}); };
    env.activeYear = [] { return activeFiscalYearProvider().get(); };
    env.selectedYearId = [] { return selectedFiscalYearIdProvider().get(); };
    env.selectYear = [](const std::optional<QString>& id) { selectedFiscalYearIdProvider().set(id); };
    env.noReportingYear = [] { return noReportingYearProvider().get(); };
    env.baseSymbol = []() -> std::optional<QString> { return baseCurrencyProvider().get(); };
    env.useExpiry = [] { return useExpiryProvider().get(); };
    env.refetchAll = [] { refetchAll(); };
    env.invalidateFeeds = [] { expiringProductsProvider().invalidate(); };
    env.detectUpdate = []() -> std::optional<std::pair<QString, QString>> {
        if (const std::optional<AppUpdateDetected> detected = UpdateVersionTracker::detectUpdate())
            return std::pair{detected->from, detected->to};
        return std::nullopt;
    };
    env.announce = [](const QString& title, const QString& message, int durationMs) {
        AppNotifyOptions options;
        options.message = message;
        options.durationMs = durationMs;
        AppNotify::success(title, options);
    };
    env.translate = [](const QString& key) { return kv::t(key); };
    return env;
}

} // namespace

void registerDashboardScreens()
{
    registerScreen(QStringLiteral("DashboardScreen"), signedInScreen([](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       auto* screen = new DashboardScreen(dashboardEnvironment(who),
                                                          [who](QWidget* parent) { return journalTransactionsTab(who, parent); });
                       DashboardScreenState* state = &screen->state();
                       // The figures follow the working year; the chip and the sections follow the rest.
                       QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, screen, [state] { state->yearChanged(); });
                       QObject::connect(&noReportingYearProvider(), &StateNode::changed, screen, [state] { state->yearChanged(); });
                       for (StateNode* node : std::initializer_list<StateNode*>{&fiscalYearsProvider(), &selectedFiscalYearIdProvider(),
                                                                                &baseCurrencyProvider(), &useExpiryProvider()})
                           QObject::connect(node, &StateNode::changed, screen, [state] { emit state->changed(); });
                       return screen;
                   }));
}
