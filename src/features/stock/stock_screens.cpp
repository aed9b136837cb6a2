#include "features/stock/stock_screens.h"

#include "database/sync_queue.h"
#include "base/localization/translate.h"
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
#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "session/permission_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/account_form_opener.h"

namespace {

StockEnvironment openBusinessEnvironment()
{
    StockEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.tenantId = [] { return tenantIdProvider().get(); };
    env.userId = []() -> std::optional<QString> {
        const auto notifier = AuthLink::application().get();
        return notifier ? notifier->state().userId : std::nullopt;
    };
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    // The party-account form the composition root installs, with the type the screen asks for.
    env.newAccount = [](QWidget* context, const QString& type) -> std::optional<QString> {
        const auto saved = openAccountForm(context, type.isEmpty() ? std::nullopt : std::optional<QString>(type));
        if (!saved)
            return std::nullopt;
        return saved->accountId;
    };
    env.currencySymbol = [] { return baseCurrencyProvider().get(); };
    return env;
}

} // namespace

void registerStockScreens()
{
    registerScreen(QStringLiteral("WarehousesScreen"),
                   [](const RouteMatch&) -> QWidget* { return new WarehousesScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("StockAdjustmentsScreen"),
                   [](const RouteMatch&) -> QWidget* { return new StockAdjustmentsScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("WarehouseTransfersScreen"),
                   [](const RouteMatch&) -> QWidget* { return new WarehouseTransfersScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("ImeiScreen"), [](const RouteMatch&) -> QWidget* { return new ImeiScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("ProductLedgerScreen"), [](const RouteMatch& match) -> QWidget* {
        const QVariant warehouse = match.arguments.value(QStringLiteral("warehouseId"));
        return new ProductLedgerScreen(openBusinessEnvironment(), match.arguments.value(QStringLiteral("productId")).toString(),
                                       warehouse.isNull() ? std::nullopt : std::optional<QString>(warehouse.toString()));
    });
    // The purchases hub's "transit" and "transits" tabs take these by name.
    registerScreen(QStringLiteral("TransitScreen"),
                   [](const RouteMatch&) -> QWidget* { return new TransitScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("TransitListScreen"),
                   [](const RouteMatch&) -> QWidget* { return new TransitListScreen(openBusinessEnvironment()); });
}
