/*
 * Ties the route names of the stock screens to the builders that create them. registerStockScreens
 * hands each name and its builder to the screen registry, and a builder gets the route match and
 * the signed-in user when it runs. Every build assembles its own StockEnvironment, through which
 * the screen reaches the database, permissions, clock, sync push, navigation and account form.
 */
#include "features/stock/stock_screens.h"

#include "base/localization/translate.h"
#include "database/sync_push.h"
#include "features/stock/imei_screen.h"
#include "features/stock/product_ledger_screen.h"
#include "features/stock/stock_adjustments_screen.h"
#include "features/stock/transit_list_screen.h"
#include "features/stock/transit_screen.h"
#include "features/stock/warehouse_transfers_screen.h"
#include "features/stock/warehouses_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/account_form_opener.h"

namespace {

StockEnvironment openBusinessEnvironment(const SignedIn& who)
{
    StockEnvironment env(who);
    // The database and the currency symbol are read inside their lambdas, so each call gets the
    // provider's current value; permissions is a pointer taken once, when the environment is
    // built.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    // The party-account form the composition root installs, with the type the screen asks for.
    env.newAccount = [](QWidget* context, const QString& type) -> std::optional<QString> {
        // An empty type is passed on as no type at all, not as an empty string. When the form
        // returns nothing the caller gets nullopt, otherwise just the id of the saved account.
        const auto saved = openAccountForm(context, type.isEmpty() ? std::nullopt : std::optional<QString>(type));
        if (!saved)
            return std::nullopt;
        return saved->accountId;
    };
    env.currencySymbol = [] { return baseCurrencyProvider().get(); };
    return env;
}

// A stock screen over the signed-in user's business.
template <typename Screen>
ScreenBuilder stockScreen()
{
    return signedInScreen(
        [](const RouteMatch&, const SignedIn& who) -> QWidget* { return new Screen(openBusinessEnvironment(who)); });
}

} // namespace

void registerStockScreens()
{
    registerScreen(QStringLiteral("WarehousesScreen"), stockScreen<WarehousesScreen>());
    registerScreen(QStringLiteral("StockAdjustmentsScreen"), stockScreen<StockAdjustmentsScreen>());
    registerScreen(QStringLiteral("WarehouseTransfersScreen"), stockScreen<WarehouseTransfersScreen>());
    registerScreen(QStringLiteral("ImeiScreen"), stockScreen<ImeiScreen>());
    registerScreen(
        QStringLiteral("ProductLedgerScreen"), signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
            // A route without warehouseId yields an invalid QVariant, which counts as null, so the
            // ledger receives nullopt. Calling toString() directly would turn that absence into an
            // empty id.
            const QVariant warehouse = match.arguments.value(QStringLiteral("warehouseId"));
            return new ProductLedgerScreen(openBusinessEnvironment(who),
                                           match.arguments.value(QStringLiteral("productId")).toString(),
                                           warehouse.isNull() ? std::nullopt : std::optional<QString>(warehouse.toString()));
        }));
    // The purchases hub's "transit" and "transits" tabs take these by name.
    registerScreen(QStringLiteral("TransitScreen"), stockScreen<TransitScreen>());
    registerScreen(QStringLiteral("TransitListScreen"), stockScreen<TransitListScreen>());
}
