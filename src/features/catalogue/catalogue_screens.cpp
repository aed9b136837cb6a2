#include "features/catalogue/catalogue_screens.h"

#include "session/permission_state.h"
#include "platform/router/router.h"
#include "session/router_provider.h"
#include "session/currency_state.h"
#include "session/app_state.h"
#include "session/signed_in_session.h"
#include "database/business_database.h"
#include "database/sync_queue.h"
#include "platform/business_files/active_account.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "features/catalogue/master_data_screen.h"
#include "features/catalogue/products_hub_screen.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/product_form_opener.h"

namespace {

CatalogueEnvironment openBusinessEnvironment()
{
    CatalogueEnvironment env;
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
    env.tenantId = [] { return tenantIdProvider().get(); };
    env.schedulePush = [] { requestSyncPush(); };
    env.clock = [] { return QDateTime::currentDateTime(); };
    env.navigate = [](const QString& location) { routerProvider().go(location); };
    env.currencies = [] {
        try {
            return currencyListProvider().get();
        } catch (const std::exception&) {
            // While it loads or after an error the list counts as empty.
            return std::vector<Currency>{};
        }
    };
    env.baseSymbol = [] { return baseCurrencyProvider().get(); };
    env.currenciesNode = &currencyListProvider();
    env.baseSymbolNode = &baseCurrencyProvider();
    env.addProduct = [](QWidget* parent) { AddEditProductScreen::show(parent, openBusinessEnvironment()); };
    env.runOnWorker = [](QObject* receiver, std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done) {
        const std::shared_ptr<BusinessDatabase> business = ActiveAccount::business();
        if (!business) {
            // A business reached over the network has no worker here: a later turn of the loop.
            QMetaObject::invokeMethod(
                receiver,
                [work = std::move(work), done = std::move(done)] {
                    std::exception_ptr error;
                    try {
                        const std::shared_ptr<AppDatabase> db = dbProvider().get();
                        if (!db)
                            throw std::runtime_error("No active database. Please select an account.");
                        work(*db);
                    } catch (...) {
                        error = std::current_exception();
                    }
                    done(error);
                },
                Qt::QueuedConnection);
            return;
        }
        business->run(receiver, [work = std::move(work)](AppDatabase& db) { work(db); },
                      [done = std::move(done)](JobResult<std::monostate> result) { done(result.error()); });
    };
    return env;
}

} // namespace

void registerCatalogueScreens()
{
    installProductFormOpener([](QWidget* context, const QString& initialName, bool focusPurchasePrice) {
        return AddEditProductScreen::show(context, openBusinessEnvironment(), initialName, focusPurchasePrice);
    });
    // "/products/add" and "/products/:id/edit": the form as a page of the workspace.
    registerScreen(QStringLiteral("AddEditProductScreen"), [](const RouteMatch& match) -> QWidget* {
        AddEditProductOptions options;
        const QVariant id = match.arguments.value(QStringLiteral("productId"));
        if (!id.isNull() && !id.toString().isEmpty())
            options.productId = id.toString();
        options.asDialog = match.arguments.value(QStringLiteral("asDialog")).toBool();
        options.embedded = match.arguments.value(QStringLiteral("embedded")).toBool();
        return new AddEditProductScreen(openBusinessEnvironment(), options);
    });
    registerScreen(QStringLiteral("ProductsHubScreen"), [](const RouteMatch& match) -> QWidget* {
        return new ProductsHubScreen(openBusinessEnvironment(), match.arguments.value(QStringLiteral("lowStockOnly")).toBool());
    });
    registerScreen(QStringLiteral("CategoriesScreen"),
                   [](const RouteMatch&) -> QWidget* { return new CategoriesScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("BrandsScreen"), [](const RouteMatch&) -> QWidget* { return new BrandsScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("ManufacturersScreen"),
                   [](const RouteMatch&) -> QWidget* { return new ManufacturersScreen(openBusinessEnvironment()); });
    registerScreen(QStringLiteral("UnitsScreen"), [](const RouteMatch&) -> QWidget* { return new UnitsScreen(openBusinessEnvironment()); });
}
