/*
 * Builds the workspace's route table and decides where the sign-in state sends a location. The
 * table is plain data: each entry names a screen and, where the screen needs them, a function that
 * makes its arguments from the match. The redirect is a pure function of its three inputs, and
 * following it settles after at most one step, since each target it names is accepted on the next
 * call with the same state.
 */
#include "platform/router/workspace_routes.h"

namespace {

// Pages built here carry no arguments and no children, and the false marks them as standing
// outside the shell.
Route outside(const char* path, const char* screen)
{
    return Route{QString::fromLatin1(path), QString::fromLatin1(screen), false, {}, {}};
}

Route page(const char* path, const char* screen, std::function<QVariantMap(const RouteMatch&)> arguments = {},
           QList<Route> children = {})
{
    return Route{QString::fromLatin1(path), QString::fromLatin1(screen), true, std::move(arguments), std::move(children)};
}

// Hands the ":id" segment to the screen under the argument name that screen expects, so "/sales/7"
// gives saleId "7". The function keeps only the pointer to the name, which therefore has to be a
// string literal or live as long as the route table.
std::function<QVariantMap(const RouteMatch&)> idAs(const char* name)
{
    return [name](const RouteMatch& m) {
        return QVariantMap{{QString::fromLatin1(name), m.pathParameters.value(QStringLiteral("id"))}};
    };
}

// Tells an absent parameter from an empty one: without "warehouseId" the result is an invalid
// QVariant, while "?warehouseId=" gives an empty text.
QVariant queryOrNone(const RouteMatch& m, const QString& name)
{
    const auto it = m.queryParameters.constFind(name);
    return it == m.queryParameters.cend() ? QVariant() : QVariant(*it);
}

} // namespace

QList<Route> workspaceRoutes()
{
    // The first entry that uses up the whole path wins. A shorter entry does not hide a longer one
    // below it: "/reports" leaves a segment of "/reports/sales" over and has no children, so the
    // search goes on to the later entry.
    return {
        outside("/login", "LoginScreen"),
        outside("/register", "RegisterScreen"),
        outside("/setup-business", "SetupBusinessScreen"),
        outside("/pos", "PosScreen"),
        page("/dashboard", "DashboardScreen"),
        page("/accounts", "AccountsHubScreen"),
        page("/account-groups", "AccountGroupsScreen"),
        page("/currencies", "CurrenciesScreen"),
        page("/coa", "CoaScreen"),
        page("/coa-journal", "CoaJournalScreen"),
        page("/journal", "JournalHubScreen"),
        page("/reports", "ReportsHubScreen"),
        page("/reports/financial", "FinancialReportsScreen"),
        page("/reports/sales", "SalesReportsScreen"),
        page("/reports/purchases", "PurchaseReportsScreen"),
        page("/reports/inventory", "InventoryReportsScreen"),
        page("/reports/ar-ap", "ArApReportsScreen",
             [](const RouteMatch&) {
                 // Two paths share this screen and differ only in this argument, so it is what
                 // tells receivables from payables.
                 return QVariantMap{{QStringLiteral("payables"), false}};
             }),
        page("/reports/ar-ap/vendors", "ArApReportsScreen",
             [](const RouteMatch&) {
                 return QVariantMap{{QStringLiteral("payables"), true}};
             }),
        page("/reports/production", "ProductionReportsScreen"),
        page("/reports/fixed-assets", "FixedAssetReportsScreen"),
        page("/reports/hr/employees", "HrEmployeeReportsScreen"),
        page("/reports/hr/attendance", "HrAttendanceReportsScreen"),
        page("/reports/hr/leave", "HrLeaveReportsScreen"),
        page("/reports/hr/payroll", "HrPayrollReportsScreen"),
        page("/reports/hr/benefits", "HrBenefitReportsScreen"),
        page("/reports/expenses", "ExpenseReportsScreen"),
        page("/reports/audit", "AuditReportsScreen"),
        page("/staff", "StaffHubScreen"),
        page("/roles", "RolesScreen"),
        page("/settings", "SettingsScreen",
             [](const RouteMatch& m) {
                 // Only a text counts as the tab to open. A navigation that carried a number, or
                 // nothing, gives an invalid value under the same argument name.
                 const bool text = m.extra.typeId() == QMetaType::QString;
                 return QVariantMap{{QStringLiteral("initialTab"), text ? m.extra : QVariant()}};
             }),
        page("/settings/translations/:id", "TranslationEditorScreen", idAs("languageCode")),
        page("/sales", "SalesHubScreen", {},
             {
                 page("new", "SalesScreen",
                      [](const RouteMatch&) {
                          // This entry has to stay before ":id", which takes any segment; after
                          // it, "/sales/new" would open the detail page of a sale with the id
                          // "new".
                          return QVariantMap{{QStringLiteral("newSale"), true}};
                      }),
                 page(":id", "SaleDetailScreen", idAs("saleId")),
                 page(":id/print", "InvoicePrintScreen", idAs("saleId")),
             }),
        page("/estimates", "EstimatesScreen"),
        page("/sales-returns", "SalesReturnsScreen"),
        page("/purchase-returns", "PurchaseReturnsScreen"),
        page("/purchases", "PurchasesHubScreen", {},
             {
                 page("new", "PurchasesScreen",
                      [](const RouteMatch&) {
                          // As with sales, "new" comes before ":id". Both entries build the same
                          // screen, so the flag is what makes it start a new purchase.
                          return QVariantMap{{QStringLiteral("newPurchase"), true}};
                      }),
                 page(":id", "PurchasesScreen",
                      [](const RouteMatch& m) {
                          // The flag is given as false rather than left out, so the arguments
                          // differ from those of "new" in both members.
                          return QVariantMap{{QStringLiteral("newPurchase"), false},
                                             {QStringLiteral("purchaseId"), m.pathParameters.value(QStringLiteral("id"))}};
                      }),
             }),
        page("/customers/:id/payment", "CustomerPaymentScreen", idAs("accountId")),
        page("/customers/:id/refund", "CustomerRefundScreen", idAs("accountId")),
        page("/vendors/:id/payment", "VendorPaymentScreen", idAs("accountId")),
        page("/vendors/:id/refund", "VendorRefundScreen", idAs("accountId")),
        page("/expense-types", "ExpenseTypesScreen"),
        page("/expenses", "ExpensesHubScreen"),
        page("/products", "ProductsHubScreen",
             [](const RouteMatch& m) {
                 // Only the exact text "1" turns the filter on; "/products?lowStock=true" and a
                 // missing parameter both show all products.
                 return QVariantMap{
                     {QStringLiteral("lowStockOnly"), m.queryParameters.value(QStringLiteral("lowStock")) == QLatin1String("1")}};
             },
             {
                 page("add", "AddEditProductScreen",
                      [](const RouteMatch&) {
                          // The product id is present but invalid, which is how the shared add and
                          // edit screen is told that no product exists yet.
                          return QVariantMap{{QStringLiteral("productId"), QVariant()}, {QStringLiteral("fullPage"), true}};
                      }),
                 page(":id/edit", "AddEditProductScreen",
                      [](const RouteMatch& m) {
                          return QVariantMap{{QStringLiteral("productId"), m.pathParameters.value(QStringLiteral("id"))},
                                             {QStringLiteral("fullPage"), true}};
                      }),
                 page(":id/ledger", "ProductLedgerScreen",
                      [](const RouteMatch& m) {
                          // The product comes from the path and the warehouse from the query, so
                          // "/products/7/ledger" without a query leaves the warehouse open.
                          return QVariantMap{{QStringLiteral("productId"), m.pathParameters.value(QStringLiteral("id"))},
                                             {QStringLiteral("warehouseId"), queryOrNone(m, QStringLiteral("warehouseId"))}};
                      }),
             }),
        page("/stock-adjustments", "StockAdjustmentsScreen"),
        page("/warehouses", "WarehousesScreen"),
        page("/warehouse-transfers", "WarehouseTransfersScreen"),
        page("/product-categories", "CategoriesScreen"),
        page("/product-manufacturers", "ManufacturersScreen"),
        page("/product-brands", "BrandsScreen"),
        page("/product-units", "UnitsScreen"),
        page("/production", "ProductionHubScreen"),
        page("/production-auto", "AutomaticProductionScreen"),
        page("/production-manual", "ManualProductionScreen"),
        page("/shareholders", "ShareholdersHubScreen"),
        page("/fixed-assets", "FixedAssetsHubScreen"),
        page("/hr", "HrHubScreen"),
        page("/documents", "DocumentsHubScreen"),
    };
}

std::optional<QString> workspaceRedirect(bool isAuthenticated, bool needsSetup, const QString& matchedLocation)
{
    // Compared as whole texts, so a path below "/login" would not count as a sign-in page.
    const bool signInPage = matchedLocation == QLatin1String("/login") || matchedLocation == QLatin1String("/register");
    // Checked before anything else, so needsSetup has no effect while signed out.
    // "/setup-business" and "/pos" lead to "/login" as well.
    if (!isAuthenticated)
        return signInPage ? std::nullopt : std::optional<QString>(QStringLiteral("/login"));
    // Going straight to the setup page saves a second redirect by way of the dashboard.
    if (signInPage)
        return needsSetup ? QStringLiteral("/setup-business") : QStringLiteral("/dashboard");
    // The setup page itself is excluded, or it would redirect to itself. Once setup is done it
    // stays reachable, since nothing here sends a signed-in user away from it.
    if (needsSetup && matchedLocation != QLatin1String("/setup-business"))
        return QStringLiteral("/setup-business");
    return std::nullopt;
}
