/*
 * Connects the catalogue's widgets to the running app by registering builders under fixed screen
 * names and installing an opener for the product form. Registration hands over callbacks, and the
 * widgets are created when those callbacks run with a signed-in user. Each widget gets its own
 * CatalogueEnvironment from openBusinessEnvironment, whose callbacks and pointers lead to the
 * app's shared providers.
 */
#include "features/catalogue/catalogue_screens.h"

#include "database/sync_push.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "features/catalogue/master_data_screen.h"
#include "features/catalogue/products_hub_screen.h"
#include "platform/router/router.h"
#include "session/app_state.h"
#include "session/business_worker_job.h"
#include "session/currency_state.h"
#include "session/permission_state.h"
#include "session/router_provider.h"
#include "session/signed_in_session.h"
#include "ui/shell/signed_in_screen.h"
#include "ui/widgets/product_form_opener.h"

namespace {

CatalogueEnvironment openBusinessEnvironment(const SignedIn& who)
{
    CatalogueEnvironment env(who);
    // The database is looked up on each call and not captured here, so an environment that lives
    // long doesn't hold on to an old pointer.
    env.database = [] { return dbProvider().get(); };
    env.permissions = &currentPermissions();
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
    // The callback copies who because the reference parameter ends with this call. The form's
    // environment is built only when the callback runs, which is what keeps this function from
    // calling itself without end.
    env.addProduct = [who](QWidget* parent) { AddEditProductScreen::show(parent, openBusinessEnvironment(who)); };
    env.runOnWorker = runOnBusinessWorker;
    return env;
}

// A master-data list over the signed-in user's business.
template <typename Screen>
ScreenBuilder catalogueScreen()
{
    return signedInScreen(
        [](const RouteMatch&, const SignedIn& who) -> QWidget* { return new Screen(openBusinessEnvironment(who)); });
}

} // namespace

void registerCatalogueScreens()
{
    installProductFormOpener([](QWidget* context, const QString& initialName, bool focusPurchasePrice) {
        const std::optional<SignedIn> who = signedInForForm();
        // The user is looked up at each opening, not at registration. With nobody signed in no
        // form is shown and the caller gets an empty optional, so it must be ready for no product.
        if (!who)
            return std::optional<Product>();
        return AddEditProductScreen::show(context, openBusinessEnvironment(*who), initialName, focusPurchasePrice);
    });
    // "/products/add" and "/products/:id/edit": the form as a page of the workspace.
    registerScreen(QStringLiteral("AddEditProductScreen"),
                   signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       AddEditProductOptions options;
                       const QVariant id = match.arguments.value(QStringLiteral("productId"));
                       // A missing argument gives a null QVariant. That and an empty string both
                       // leave productId at its default, so the form never receives "" as an id.
                       if (!id.isNull() && !id.toString().isEmpty())
                           options.productId = id.toString();
                       // A flag absent from the route reads as false, since an invalid QVariant
                       // converts to false.
                       options.asDialog = match.arguments.value(QStringLiteral("asDialog")).toBool();
                       options.embedded = match.arguments.value(QStringLiteral("embedded")).toBool();
                       return new AddEditProductScreen(openBusinessEnvironment(who), options);
                   }));
    registerScreen(QStringLiteral("ProductsHubScreen"),
                   signedInScreen([](const RouteMatch& match, const SignedIn& who) -> QWidget* {
                       return new ProductsHubScreen(openBusinessEnvironment(who),
                                                    match.arguments.value(QStringLiteral("lowStockOnly")).toBool());
                   }));
    registerScreen(QStringLiteral("CategoriesScreen"), catalogueScreen<CategoriesScreen>());
    registerScreen(QStringLiteral("BrandsScreen"), catalogueScreen<BrandsScreen>());
    registerScreen(QStringLiteral("ManufacturersScreen"), catalogueScreen<ManufacturersScreen>());
    registerScreen(QStringLiteral("UnitsScreen"), catalogueScreen<UnitsScreen>());
}
