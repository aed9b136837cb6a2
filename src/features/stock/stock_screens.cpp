#include "features/stock/stock_screens.h"

#include "database/sync_queue.h"
#include "features/stock/stock_adjustments_screen.h"
#include "features/stock/warehouse_transfers_screen.h"
#include "features/stock/warehouses_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "session/permission_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/screen_registry.h"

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
}
