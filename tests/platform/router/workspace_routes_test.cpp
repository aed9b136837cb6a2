/*
 * Checks how the workspace's route table and its sign-in redirect work together in a Router, and
 * how Router itself handles redirects, extras and refreshes. Most cases call resolve, which
 * answers with a match holding the final location, the screen, the shell flag and the arguments. A
 * table drives these cases, with a router built per case from a sign-in state. The last tests use
 * small routers of their own, or one that shares a changeable sign-in state, to follow redirect
 * chains and the locationChanged signal.
 */
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"

#include <gtest/gtest.h>
#include <ostream>

namespace workspace_routes_test {

namespace {

// The two facts the redirect depends on. The defaults describe a signed-in user whose business is
// set up, so an empty initialiser gives the ordinary case.
struct SignIn {
    bool isAuthenticated = true;
    bool needsSetup = false;
};

// The redirect captures a copy of the sign-in state, so it stays valid after this function
// returns. A router made here therefore keeps one state for life; the refresh test, which changes
// the state midway, builds its router with a reference instead.
Router makeRouter(const SignIn& signIn)
{
    return Router(workspaceRoutes(), QStringLiteral("/dashboard"), [signIn](const QString& location) {
        return workspaceRedirect(signIn.isAuthenticated, signIn.needsSetup, location);
    });
}

// One request and what must come of it. An unknown path is written with an empty screen and its
// own path as landsOn, since the match then keeps the location asked for.
struct LocationCase {
    const char* name;
    SignIn signIn;
    const char* location;
    // This is the path without its query and still percent-encoded: /products?lowStock=1 is
    // matched as /products, while /sales/a%20b stays as it is and only the argument is decoded to
    // "a b".
    const char* landsOn; // the matched location after redirects
    const char* screen;
    bool inShell;
    // The map is compared as a whole, so an argument too many fails a case just as a missing one
    // does.
    QVariantMap arguments;
};
// GoogleTest finds this by argument-dependent lookup, so it has to live in the same namespace as
// LocationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LocationCase& c, std::ostream* out)
{
    *out << c.location;
}

class LocationTable : public ::testing::TestWithParam<LocationCase> {};

TEST_P(LocationTable, ResolvesToItsScreenAndArguments)
{
    const LocationCase& c = GetParam();
    const Router router = makeRouter(c.signIn);
    const RouteMatch match = router.resolve(QString::fromUtf8(c.location));
    EXPECT_EQ(match.matchedLocation, QString::fromUtf8(c.landsOn));
    EXPECT_EQ(match.screen, QString::fromUtf8(c.screen));
    EXPECT_EQ(match.inShell, c.inShell);
    // On a mismatch the keys that did arrive are added to the message, which tells a missing
    // argument from one with a wrong value.
    EXPECT_EQ(match.arguments, c.arguments) << match.arguments.keys().join(u',').toStdString();
}

const SignIn signedIn{};
const SignIn signedOut{false, false};
const SignIn needsSetup{true, true};

using M = QVariantMap;
// An argument that is present but has no value. In a map comparison this differs from an absent
// key: /products/add must pass productId with an invalid QVariant, and leaving the key out would
// fail the case.
QVariant none()
{
    return QVariant();
}

// Each row is resolved by a router of its own, so the order of rows does not matter. For example,
// /products?lowStock=true gives lowStockOnly false because just the value 1 switches the filter
// on, and a set-up user asking for /login lands on /dashboard inside the shell.
const LocationCase locationCases[] = {
    // Signed out, everything but the two sign-in pages lands on /login.
    {"SignedOutDashboardGoesToLogin", signedOut, "/dashboard", "/login", "LoginScreen", false, {}},
    {"SignedOutPosGoesToLogin", signedOut, "/pos", "/login", "LoginScreen", false, {}},
    {"SignedOutSaleGoesToLogin", signedOut, "/sales/abc", "/login", "LoginScreen", false, {}},
    {"SignedOutMayRegister", signedOut, "/register", "/register", "RegisterScreen", false, {}},
    {"SignedOutMayStayOnLogin", signedOut, "/login", "/login", "LoginScreen", false, {}},
    // Signed in, the sign-in pages lead on.
    {"SignedInLoginGoesToDashboard", signedIn, "/login", "/dashboard", "DashboardScreen", true, {}},
    {"SignedInRegisterGoesToDashboard", signedIn, "/register", "/dashboard", "DashboardScreen", true, {}},
    {"SetUpBusinessMayStillOpenSetup", signedIn, "/setup-business", "/setup-business", "SetupBusinessScreen", false, {}},
    // While the business needs setting up, every path lands on the set-up page.
    {"SetupGatesDashboard", needsSetup, "/dashboard", "/setup-business", "SetupBusinessScreen", false, {}},
    {"SetupGatesPos", needsSetup, "/pos", "/setup-business", "SetupBusinessScreen", false, {}},
    {"SetupGatesLogin", needsSetup, "/login", "/setup-business", "SetupBusinessScreen", false, {}},
    // Outside the shell.
    {"PosIsOutsideTheShell", signedIn, "/pos", "/pos", "PosScreen", false, {}},
    // Children: "new" before ":id", and the print page.
    {"NewSaleIsTheNewForm", signedIn, "/sales/new", "/sales/new", "SalesScreen", true, M{{"newSale", true}}},
    {"SaleIdIsTheDetail", signedIn, "/sales/abc", "/sales/abc", "SaleDetailScreen", true, M{{"saleId", "abc"}}},
    {"SalePrintTakesTheId", signedIn, "/sales/abc/print", "/sales/abc/print", "InvoicePrintScreen", true, M{{"saleId", "abc"}}},
    {"SalesHub", signedIn, "/sales", "/sales", "SalesHubScreen", true, {}},
    {"NewPurchaseIsTheNewForm", signedIn, "/purchases/new", "/purchases/new", "PurchasesScreen", true, M{{"newPurchase", true}}},
    {"PurchaseIdIsTheExistingForm", signedIn, "/purchases/p-9", "/purchases/p-9", "PurchasesScreen", true,
     M{{"newPurchase", false}, {"purchaseId", "p-9"}}},
    // Query parameters.
    {"LowStockOneFilters", signedIn, "/products?lowStock=1", "/products", "ProductsHubScreen", true, M{{"lowStockOnly", true}}},
    {"LowStockTrueDoesNotFilter", signedIn, "/products?lowStock=true", "/products", "ProductsHubScreen", true,
     M{{"lowStockOnly", false}}},
    {"NoLowStockDoesNotFilter", signedIn, "/products", "/products", "ProductsHubScreen", true, M{{"lowStockOnly", false}}},
    {"AddProductIsAFullPage", signedIn, "/products/add", "/products/add", "AddEditProductScreen", true,
     M{{"productId", none()}, {"fullPage", true}}},
    {"EditProductTakesTheId", signedIn, "/products/p1/edit", "/products/p1/edit", "AddEditProductScreen", true,
     M{{"productId", "p1"}, {"fullPage", true}}},
    {"LedgerWithWarehouse", signedIn, "/products/p1/ledger?warehouseId=w2", "/products/p1/ledger", "ProductLedgerScreen", true,
     M{{"productId", "p1"}, {"warehouseId", "w2"}}},
    {"LedgerWithoutWarehouse", signedIn, "/products/p1/ledger", "/products/p1/ledger", "ProductLedgerScreen", true,
     M{{"productId", "p1"}, {"warehouseId", none()}}},
    // Separate report routes.
    {"ReceivablesView", signedIn, "/reports/ar-ap", "/reports/ar-ap", "ArApReportsScreen", true, M{{"payables", false}}},
    {"PayablesView", signedIn, "/reports/ar-ap/vendors", "/reports/ar-ap/vendors", "ArApReportsScreen", true,
     M{{"payables", true}}},
    {"FinancialReports", signedIn, "/reports/financial", "/reports/financial", "FinancialReportsScreen", true, {}},
    {"HrPayrollReports", signedIn, "/reports/hr/payroll", "/reports/hr/payroll", "HrPayrollReportsScreen", true, {}},
    // Party pages take the account id.
    {"CustomerPayment", signedIn, "/customers/c1/payment", "/customers/c1/payment", "CustomerPaymentScreen", true,
     M{{"accountId", "c1"}}},
    {"VendorRefund", signedIn, "/vendors/v1/refund", "/vendors/v1/refund", "VendorRefundScreen", true, M{{"accountId", "v1"}}},
    {"SettingsWithoutExtra", signedIn, "/settings", "/settings", "SettingsScreen", true, M{{"initialTab", none()}}},
    {"TranslationEditorTakesTheLanguageCode", signedIn, "/settings/translations/fa", "/settings/translations/fa",
     "TranslationEditorScreen", true, M{{"languageCode", "fa"}}},
    {"EncodedIdIsDecoded", signedIn, "/sales/a%20b", "/sales/a%20b", "SaleDetailScreen", true, M{{"saleId", "a b"}}},
    // No route.
    {"UnknownPathIsNotFound", signedIn, "/nowhere", "/nowhere", "", false, {}},
    {"TooDeepSalePathIsNotFound", signedIn, "/sales/a/b/c", "/sales/a/b/c", "", false, {}},
};

// The name of each row becomes the end of its test name, as in
// Workspace/LocationTable.ResolvesToItsScreenAndArguments/SalesHub. GoogleTest requires these
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Workspace, LocationTable, ::testing::ValuesIn(locationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every path of the table resolves to a screen, also the ones not named above.
TEST(WorkspaceRoutes, EveryTablePathHasAScreen)
{
    // With this state the redirect must leave the listed paths alone, so each one is matched where
    // it stands.
    const Router router = makeRouter(signedIn);
    const char* paths[] = {"/dashboard",
                           "/accounts",
                           "/account-groups",
                           "/currencies",
                           "/coa",
                           "/coa-journal",
                           "/journal",
                           "/reports",
                           "/reports/sales",
                           "/reports/purchases",
                           "/reports/inventory",
                           "/reports/production",
                           "/reports/fixed-assets",
                           "/reports/hr/employees",
                           "/reports/hr/attendance",
                           "/reports/hr/leave",
                           "/reports/hr/benefits",
                           "/reports/expenses",
                           "/reports/audit",
                           "/staff",
                           "/roles",
                           "/estimates",
                           "/sales-returns",
                           "/purchase-returns",
                           "/customers/x/refund",
                           "/vendors/x/payment",
                           "/expense-types",
                           "/expenses",
                           "/stock-adjustments",
                           "/warehouses",
                           "/warehouse-transfers",
                           "/product-categories",
                           "/product-manufacturers",
                           "/product-brands",
                           "/product-units",
                           "/production",
                           "/production-auto",
                           "/production-manual",
                           "/shareholders",
                           "/fixed-assets",
                           "/hr",
                           "/documents"};
    for (const char* path : paths) {
        const RouteMatch match = router.resolve(QString::fromLatin1(path));
        // The location is compared as well as the screen, because a path redirected to another
        // page would also be found and in the shell. The check does not stop the loop, so one run
        // reports every path that fails.
        EXPECT_TRUE(match.found() && match.inShell && match.matchedLocation == QLatin1String(path)) << path;
    }
}

TEST(Router, SettingsTakesTextExtraAsItsTab)
{
    const Router router = makeRouter(signedIn);
    EXPECT_EQ(
        router.resolve(QStringLiteral("/settings"), QStringLiteral("printing")).arguments.value(QStringLiteral("initialTab")),
        QVariant(QStringLiteral("printing")));
    // An int could be converted to the text "7", so this shows that the type of the extra decides
    // and not whether it converts. The lookup also gives an invalid QVariant for a missing key, so
    // the check accepts both an absent tab and an empty one.
    EXPECT_FALSE(router.resolve(QStringLiteral("/settings"), 7).arguments.value(QStringLiteral("initialTab")).isValid());
}

TEST(Router, RedirectsInACircleStopAfterTheLimit)
{
    int calls = 0;
    // Both locations have a route, so a failed match can come only from the endless redirect and
    // not from an unknown path.
    Router router({Route{QStringLiteral("/a"), QStringLiteral("A")}, Route{QStringLiteral("/b"), QStringLiteral("B")}},
                  QStringLiteral("/a"), [&calls](const QString& location) -> std::optional<QString> {
                      ++calls;
                      // /a leads to /b and /b back to /a, and no call returns an empty optional,
                      // so the limit is the one thing that ends the chain.
                      return location == QLatin1String("/a") ? QStringLiteral("/b") : QStringLiteral("/a");
                  });
    const RouteMatch match = router.resolve(QStringLiteral("/a"));
    EXPECT_FALSE(match.found());
    EXPECT_FALSE(match.error.isEmpty());
    // The redirect is asked once more than the limit: the redirects up to the limit are followed,
    // and the answer of the extra call is the one that goes too far.
    EXPECT_EQ(calls, Router::redirectLimit + 1);
}

TEST(Router, AChainOfFiveRedirectsStillLands)
{
    // /s1 to /s4 have no route on purpose. The chain passes through them, so the test also shows
    // that a location needs a route only once the redirects have ended.
    Router router({Route{QStringLiteral("/s0"), QStringLiteral("S0")}, Route{QStringLiteral("/s5"), QStringLiteral("S5")}},
                  QStringLiteral("/s0"), [](const QString& location) -> std::optional<QString> {
                      // Dropping the first two characters leaves the number: "/s3" gives 3 and
                      // leads to "/s4". From /s0 that makes five redirects, and the sixth call
                      // returns an empty optional at /s5.
                      const int step = location.mid(2).toInt();
                      if (step >= 5)
                          return std::nullopt;
                      return QStringLiteral("/s%1").arg(step + 1);
                  });
    EXPECT_EQ(router.resolve(QStringLiteral("/s0")).screen, QStringLiteral("S5"));
}

TEST(Router, StartsEmptyAndRefreshFollowsTheSignIn)
{
    SignIn state{false, false};
    // The state is captured by reference, so the changes below reach the redirect the next time
    // the router asks it. It is declared before the router and so outlives it.
    Router router(workspaceRoutes(), QStringLiteral("/dashboard"), [&state](const QString& location) {
        return workspaceRedirect(state.isAuthenticated, state.needsSetup, location);
    });
    QStringList seen;
    // Connected before start, so the first location is caught too.
    QObject::connect(&router, &Router::locationChanged, [&seen](const QString& location) { seen << location; });
    EXPECT_TRUE(router.location().isEmpty());
    // The initial location is /dashboard, but the signed-out state turns it into /login.
    router.start();
    EXPECT_EQ(router.location(), QStringLiteral("/login"));
    state.isAuthenticated = true;
    // Changing the state alone moves nothing; refresh runs the redirect again for the page shown.
    // Here /login leads on to /dashboard.
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/dashboard"));
    state.needsSetup = true;
    router.refresh();
    EXPECT_EQ(router.location(), QStringLiteral("/setup-business"));
    // Going to the page shown already is no change.
    router.go(QStringLiteral("/setup-business"));
    // Three entries for four moves: the last go named the page already shown and sent no signal.
    // The order also shows that /dashboard, which start was redirected away from, was not
    // announced before /login.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("/login"), QStringLiteral("/dashboard"), QStringLiteral("/setup-business")}));
}

} // namespace

} // namespace workspace_routes_test
