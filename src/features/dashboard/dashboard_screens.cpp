/*
 * Connects the dashboard to the running application. Each time the registered builder runs, it
 * fills an environment of callbacks and a set of dialog hooks for the signed-in user, makes the
 * screen from them, and then ties provider signals to the screen's state. Most callbacks ask their
 * provider at the moment they are called, so the signals carry no values: they only tell the state
 * to read again. The transactions tab is wired the same way, with an environment and connections
 * of its own.
 */
#include "features/dashboard/dashboard_screens.h"

#include "base/localization/translate.h"
#include "features/dashboard/dashboard_screen.h"
#include "features/dashboard/journal_transactions_tab.h"
#include "database/sync_push.h"
#include "platform/backup/backup_service.h"
#include "platform/business_files/active_account.h"
#include "platform/lan/local_host_server.h"
#include "platform/sync/sync_notifier.h"
#include "platform/updates/update_providers.h"
#include "platform/updates/windows_update_service.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/auth/cloud_link.h"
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
#include "ui/updates/run_windows_update.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/base_currency_switch_dialog.h"
#include "ui/widgets/cloud_link_dialog.h"
#include "ui/widgets/currency_edit_dialog.h"
#include "ui/widgets/reminder_dialog.h"

#include <QApplication>

namespace {
namespace dashboard_screens {

// The database, working year, currencies and symbol are looked up on every call, so the tab reads
// whatever is current then. The tenant is the exception: it is fixed when the environment is made.
JournalTransactionsEnvironment openBusinessEnvironment(const SignedIn& who)
{
    JournalTransactionsEnvironment env;
    env.database = [] { return dbProvider().get(); };
    // The id is copied into the callback because who is only a reference and may be gone by the
    // time the tab asks.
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

// Each connection names the tab as its context object, so Qt removes it together with the tab.
// That is what lets the lambdas hold a bare pointer to the state.
QWidget* journalTransactionsTab(const SignedIn& who, QWidget* parent)
{
    auto* tab = new JournalTransactionsTab(openBusinessEnvironment(who), parent);
    JournalTransactionsTabState* state = &tab->state();
    // A new working year has to move the tab's date range. The currency signals below leave the
    // range alone and only announce a change.
    QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, tab, [state] { state->applyFiscalYearRange(); });
    QObject::connect(&currencyListProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
    QObject::connect(&baseCurrencyProvider(), &StateNode::changed, tab, [state] { emit state->changed(); });
    return tab;
}

DashboardEnvironment dashboardEnvironment(const SignedIn& who)
{
    DashboardEnvironment env(who);
    env.database = [] { return dbProvider().get(); };
    // Held by address, not copied, so the permission state must outlive the screen, and later
    // changes to it are seen through the same pointer.
    env.permissions = &currentPermissions();
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    // A provider without a value yet gives an empty list, which is how the environment represents
    // loading.
    env.fiscalYears = [] { return fiscalYearsProvider().get().value_or(std::vector<FiscalYear>{}); };
    env.activeYear = [] { return activeFiscalYearProvider().get(); };
    env.selectedYearId = [] { return selectedFiscalYearIdProvider().get(); };
    env.selectYear = [](const std::optional<QString>& id) { selectedFiscalYearIdProvider().set(id); };
    env.noReportingYear = [] { return noReportingYearProvider().get(); };
    env.baseSymbol = []() -> std::optional<QString> { return baseCurrencyProvider().get(); };
    env.useExpiry = [] { return useExpiryProvider().get(); };
    env.refetchAll = [] { refetchAll(); };
    env.invalidateFeeds = [] { expiringProductsProvider().invalidate(); };
    // The pair holds the version left first and the version reached second. Both travel as plain
    // strings, so swapping them would still compile.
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
    env.schedulePush = [] { requestSyncPush(); };

    env.currencies = [] { return currencyListProvider().get(); };
    // Copies the provider's value into the feed type the card draws. The reference is used only
    // during the call, so the feed stays valid when the provider later changes.
    env.expiring = [] {
        const ExpiringProductsProvider::Value& value = expiringProductsProvider().value();
        DashboardFeed<ExpiringProduct> feed;
        feed.loading = value.loading;
        feed.error = value.error;
        feed.rows = value.items;
        return feed;
    };
    env.syncState = [] { return syncProvider().state(); };
    env.syncNow = [] { syncProvider().syncNow(); };
    // Asked once, while the environment is built. If linking is not offered the callback stays
    // empty, and that emptiness is the signal that no link can be made, so test it before calling.
    if (cloudLinkOffered())
        env.linkToCloud = [] { openCloudLinkDialog(QApplication::activeWindow(), linkOpenBusinessToCloud); };
    // The braces fill the struct by position (running, address, port), so this line must follow
    // any reordering of its members.
    env.hostState = [] {
        const LocalHostState& state = localHostProvider().state();
        return DashboardHostState{state.running, state.ip, state.port};
    };
    env.openBusiness = [] { return ActiveAccount::meta(); };
    // Works in two stages: this outer function picks the open business, and the function it
    // returns does the writing later. With no business open it returns an empty function, which
    // throws if called, so the caller has to test it first.
    env.backupJob = [](const AccountMeta& meta) -> std::function<std::optional<QString>()> {
        std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        if (!business)
            return nullptr;
        // The job owns a copy of the meta and a share of the database object. If another business
        // becomes active while the copy is being written, the object still lives until the job is
        // destroyed.
        return [meta, business] { return BackupService::instance().createBackup(meta, business.get()); };
    };
    env.updates = &windowsUpdateService();
    env.notify = [](bool success, const QString& title, const std::optional<QString>& message) {
        if (success) {
            AppNotifyOptions options;
            options.message = message;
            AppNotify::success(title, options);
        } else {
            AppNotify::error(title, message);
        }
    };
    return env;
}

// Just before the program exits for an update: the sync worker stopped, a backup written, the
// business closed, each failure passed over.
void beforeUpdateExit()
{
    BeforeExitSteps steps;
    steps.stopSync = [] { ActiveAccount::stopSync(); };
    // The business is looked up when the step runs, not when it is built, so this step must come
    // before close, which clears the active account. With none open it writes nothing.
    steps.backup = [] {
        if (const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business())
            BackupService::instance().createBackup(ActiveAccount::meta(), business.get());
    };
    steps.close = [] { ActiveAccount::clear(); };
    runBeforeExitSteps(steps);
}

// Joins the two functions lent by the composition root with dialogs opened here. Those two are
// passed on as they are, so they stay empty when registration was called without hooks.
DashboardScreenHooks screenHooks(const SignedIn& who, const DashboardScreensHooks& app)
{
    DashboardScreenHooks hooks;
    // The signed-in user is captured by value, since the tab may be made after this function has
    // returned.
    hooks.makeTransactionsTab = [who](QWidget* parent) { return journalTransactionsTab(who, parent); };
    hooks.openConnectScreen = app.openConnectScreen;
    hooks.signOutToBusinessList = app.signOutToBusinessList;
    // The dialog gets its own small environment, with the same database lookup and push request as
    // the screen. Its permission module is the journal, matching the right the dashboard asks for
    // before a reminder can be edited.
    hooks.editReminder = [](QWidget* parent, const Reminder& reminder) {
        ReminderDialogEnvironment env;
        env.database = [] { return dbProvider().get(); };
        env.schedulePush = [] { requestSyncPush(); };
        env.permissions = &currentPermissions();
        env.permissionModule = QStringLiteral("journal");
        showReminderDialog(parent, env, std::nullopt, std::nullopt, reminder);
    };
    hooks.editCurrency = [](QWidget* parent, const Currency& currency, const QString& baseCode) {
        return showCurrencyEditDialog(parent, &currency, baseCode);
    };
    hooks.confirmBaseSwitch = [](QWidget* parent, const QString& newCode, const QString& oldCode, double rate) {
        return confirmBaseCurrencySwitch(parent, newCode, oldCode, rate);
    };
    // The exit steps are handed over as a function and not run here, so starting an update does
    // not by itself close the business.
    hooks.startUpdate = [](QWidget* parent, const AppUpdateInfo& update) {
        runWindowsUpdate(parent, windowsUpdateService(), update, &beforeUpdateExit);
    };
    return hooks;
}

} // namespace dashboard_screens
} // namespace

// The hooks are copied into the builder because it runs when the route is opened, after this call
// has ended.
void registerDashboardScreens(DashboardScreensHooks hooks)
{
    using namespace dashboard_screens;
    registerScreen(QStringLiteral("DashboardScreen"), signedInScreen([hooks](const RouteMatch&, const SignedIn& who) -> QWidget* {
                       // Made without a parent, so whoever receives the returned widget has to
                       // take ownership of it.
                       auto* screen = new DashboardScreen(dashboardEnvironment(who), screenHooks(who, hooks));
                       DashboardScreenState* state = &screen->state();
                       // The figures follow the working year; the chip and the sections follow the rest.
                       QObject::connect(&activeFiscalYearProvider(), &StateNode::changed, screen, [state] { state->yearChanged(); });
                       // Shares the handler of the working year, because the figures also depend
                       // on whether there is a reporting year at all.
                       QObject::connect(&noReportingYearProvider(), &StateNode::changed, screen, [state] { state->yearChanged(); });
                       // The list's element type is spelled out because the providers differ in
                       // type and are joined only by their StateNode base. These nodes just
                       // announce a change; nothing here asks for the key figures again.
                       for (StateNode* node : std::initializer_list<StateNode*>{&fiscalYearsProvider(), &selectedFiscalYearIdProvider(),
                                                                                &baseCurrencyProvider(), &useExpiryProvider(),
                                                                                &currencyListProvider(), &expiringProductsProvider()})
                           QObject::connect(node, &StateNode::changed, screen, [state] { emit state->changed(); });
                       // The sync and host objects have signals of their own, hence the separate
                       // connections. Sync changes go through the state's handler instead of a
                       // bare changed signal.
                       QObject::connect(&syncProvider(), &SyncStateHolder::stateChanged, screen, [state] { state->syncStateChanged(); });
                       QObject::connect(&localHostProvider(), &LocalHostServer::stateChanged, screen, [state] { emit state->changed(); });
                       return screen;
                   }));
}
