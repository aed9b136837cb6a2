/*
 * Defines the table of modules and answers questions about rights from it: how a role's rights are
 * stored, what the built-in roles start with, and which paths and sections may be opened. Rights
 * go from stored text through decodePermissions into a PermissionMap and back through
 * encodePermissions. A route check goes from the path to its first matching rule, then to module
 * ids, then to permits, which asks the map. The lookup by id is built at run time on first use;
 * the tables are constants.
 */
#include "base/permission_catalogue.h"

#include "base/ordered_json.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr PermActionSet viewOnly{PermAction::view};
constexpr PermActionSet allFour = PermActionSet::all();
// The bits follow the enum order, view 1, add 2, edit 4 and delete 8, so this set holds 1 + 4 = 5
// and allFour holds 15.
constexpr PermActionSet viewAndEdit{PermAction::view, PermAction::edit};

} // namespace

// Ids must be unique: of two rows with one id, kPermModuleById would keep the later. Label keys
// may repeat, as profitLoss does. The size has to follow the number of rows: too many rows do not
// compile, while too few leave blank modules at the end that allPermissions would add under an
// empty id. Routes are compared as exact text with the sections in routeRules and the routes in
// builtinDefaultPermissions, so a changed route must be changed there too.
constexpr std::array<PermModule, 77> kPermModules{{
    {"dashboard"_L1, "dashboard"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.quickActions"_L1, "actions"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.today"_L1, "todayOverview"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.business"_L1, "businessOverview"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.profitLoss"_L1, "profitLoss"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.charts"_L1, "dashboardCharts"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.reminders"_L1, "reminders"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.expiry"_L1, "expiryAlerts"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.currencies"_L1, "navCurrencies"_L1, "/dashboard"_L1, viewOnly},
    {"dashboard.system"_L1, "dashboardSystemCards"_L1, "/dashboard"_L1, viewOnly},
    {"accounts.ledger"_L1, "allAccounts"_L1, "/accounts"_L1, allFour},
    {"accounts.fiscalYear"_L1, "fiscalYear"_L1, "/accounts"_L1, allFour},
    {"accounts.coa"_L1, "coa"_L1, "/accounts"_L1, allFour},
    {"accounts.currencies"_L1, "currencies"_L1, "/accounts"_L1, allFour},
    {"journal"_L1, "navJournal"_L1, "/journal"_L1, allFour},
    {"sales.invoices"_L1, "salesInvoices"_L1, "/sales"_L1, allFour},
    {"sales.returns"_L1, "salesReturns"_L1, "/sales"_L1, allFour},
    {"sales.estimates"_L1, "estimates"_L1, "/sales"_L1, allFour},
    {"sales.services"_L1, "services"_L1, "/sales"_L1, allFour},
    {"sales.otherIncome"_L1, "otherIncome"_L1, "/sales"_L1, allFour},
    {"purchases.invoices"_L1, "allPurchases"_L1, "/purchases"_L1, allFour},
    {"purchases.returns"_L1, "purchaseReturns"_L1, "/purchases"_L1, allFour},
    {"purchases.transit"_L1, "transit"_L1, "/purchases"_L1, allFour},
    {"products.items"_L1, "products"_L1, "/products"_L1, allFour},
    {"products.imei"_L1, "imei"_L1, "/products"_L1, allFour},
    {"products.adjustments"_L1, "adjustment"_L1, "/products"_L1, allFour},
    {"products.transfers"_L1, "transfer"_L1, "/products"_L1, allFour},
    {"products.warehouses"_L1, "warehouses"_L1, "/products"_L1, allFour},
    {"products.categories"_L1, "category"_L1, "/products"_L1, allFour},
    {"products.manufacturers"_L1, "manufacturer"_L1, "/products"_L1, allFour},
    {"products.brands"_L1, "brand"_L1, "/products"_L1, allFour},
    {"products.units"_L1, "unit"_L1, "/products"_L1, allFour},
    {"expenses.expenses"_L1, "expenses"_L1, "/expenses"_L1, allFour},
    {"expenses.types"_L1, "expenseTypes"_L1, "/expenses"_L1, allFour},
    {"production.formulas"_L1, "productionRawRelation"_L1, "/production"_L1, allFour},
    {"production.auto"_L1, "automaticProductionTitle"_L1, "/production"_L1, allFour},
    {"production.manual"_L1, "manualProductionTitle"_L1, "/production"_L1, allFour},
    {"production.depot"_L1, "depot"_L1, "/production"_L1, allFour},
    {"shareholders.withdrawals"_L1, "shareholderWithdrawals"_L1, "/shareholders"_L1, allFour},
    {"shareholders.profitDistribution"_L1, "profitDistribution"_L1, "/shareholders"_L1, allFour},
    {"shareholders.list"_L1, "shareholdersList"_L1, "/shareholders"_L1, allFour},
    {"shareholders.investment"_L1, "investment"_L1, "/shareholders"_L1, allFour},
    {"fixedAssets.list"_L1, "assetList"_L1, "/fixed-assets"_L1, allFour},
    {"fixedAssets.categories"_L1, "assetCategories"_L1, "/fixed-assets"_L1, allFour},
    {"fixedAssets.acquisition"_L1, "assetAcquisition"_L1, "/fixed-assets"_L1, allFour},
    {"fixedAssets.maintenance"_L1, "assetMaintenance"_L1, "/fixed-assets"_L1, allFour},
    {"fixedAssets.depreciation"_L1, "assetDepreciation"_L1, "/fixed-assets"_L1, allFour},
    {"fixedAssets.disposal"_L1, "assetDisposal"_L1, "/fixed-assets"_L1, allFour},
    {"hr.employees"_L1, "hrEmployees"_L1, "/hr"_L1, allFour},
    {"hr.departments"_L1, "hrDepartments"_L1, "/hr"_L1, allFour},
    {"hr.designations"_L1, "hrDesignations"_L1, "/hr"_L1, allFour},
    {"hr.shifts"_L1, "hrShifts"_L1, "/hr"_L1, allFour},
    {"hr.attendance"_L1, "hrAttendance"_L1, "/hr"_L1, allFour},
    {"hr.leave"_L1, "hrLeave"_L1, "/hr"_L1, allFour},
    {"hr.overtime"_L1, "hrOvertime"_L1, "/hr"_L1, allFour},
    {"hr.payroll"_L1, "hrPayroll"_L1, "/hr"_L1, allFour},
    {"hr.advances"_L1, "hrAdvances"_L1, "/hr"_L1, allFour},
    {"hr.loans"_L1, "hrLoans"_L1, "/hr"_L1, allFour},
    {"hr.salaryTax"_L1, "salaryTax"_L1, "/hr"_L1, allFour},
    {"documents.files"_L1, "documentsTab"_L1, "/documents"_L1, allFour},
    {"documents.categories"_L1, "documentCategories"_L1, "/documents"_L1, allFour},
    {"documents.attachments"_L1, "accountAttachments"_L1, "/documents"_L1, allFour},
    {"reports.financial"_L1, "financialReports"_L1, "/reports"_L1, viewOnly},
    {"reports.profitLoss"_L1, "profitLoss"_L1, "/reports"_L1, viewOnly},
    {"reports.sales"_L1, "salesReports"_L1, "/reports"_L1, viewOnly},
    {"reports.purchases"_L1, "purchaseReports"_L1, "/reports"_L1, viewOnly},
    {"reports.inventory"_L1, "inventoryReports"_L1, "/reports"_L1, viewOnly},
    {"reports.receivables"_L1, "customerBalances"_L1, "/reports"_L1, viewOnly},
    {"reports.payables"_L1, "vendorBalances"_L1, "/reports"_L1, viewOnly},
    {"reports.expenses"_L1, "expenseReports"_L1, "/reports"_L1, viewOnly},
    {"reports.production"_L1, "productionReports"_L1, "/reports"_L1, viewOnly},
    {"reports.fixedAssets"_L1, "assetReports"_L1, "/reports"_L1, viewOnly},
    {"reports.hr"_L1, "hrReportsGroup"_L1, "/reports"_L1, viewOnly},
    {"reports.audit"_L1, "auditReports"_L1, "/reports"_L1, viewOnly},
    {"staff.users"_L1, "staff"_L1, "/staff"_L1, allFour},
    {"staff.roles"_L1, "role"_L1, "/staff"_L1, allFour},
    {"settings"_L1, "settings"_L1, "/settings"_L1, viewAndEdit},
}};

// The lambda fills the static on the first call, and C++ guarantees that this happens once even
// when threads race. The pointers stay valid because they point into kPermModules, which lives as
// long as the program.
const QHash<QString, const PermModule*>& kPermModuleById()
{
    static const QHash<QString, const PermModule*> byId = [] {
        QHash<QString, const PermModule*> result;
        for (const PermModule& module : kPermModules)
            result.insert(QString(module.id), &module);
        return result;
    }();
    return byId;
}

// Walks kPermActions inside each entry, so equal sets give equal letters however they were filled.
// View and edit on sales.invoices plus an empty set on journal become {"sales.invoices":"ve"}.
QString encodePermissions(const PermissionMap& permissions)
{
    OrderedJson json;
    for (const auto& [moduleId, actions] : permissions.entries()) {
        // An empty set is not written, so a map holding one does not equal the map read back from
        // its text, though both grant the same.
        if (actions.isEmpty())
            continue;
        QString letters;
        for (const PermAction action : kPermActions) {
            if (actions.contains(action))
                letters += letter(action);
        }
        json.set(moduleId, letters);
    }
    return json.isNull() ? QStringLiteral("{}") : json.toJson();
}

// Parses the text twice: QJsonDocument checks the syntax and gives the values, orderedJsonKeys
// gives the order of the keys. The letters of a known module are then cut down to the actions its
// catalogue row declares, so "vaed" on settings comes back as view and edit.
PermissionMap decodePermissions(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    const QByteArray text = stored.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();

    // Qt's object has lost the text's key order; the order of the map follows the text.
    PermissionMap result;
    for (const QString& key : orderedJsonKeys(text)) {
        const QJsonValue value = object.value(key);
        // This test comes before the module lookup, so a number under an unknown id also empties
        // the result. A null passes and reads as no letters, which leaves the module in the map
        // with an empty set.
        if (!value.isString() && !value.isNull())
            return {}; // one bad value spoils the whole text
        const PermModule* module = kPermModuleById().value(key);
        if (!module)
            continue;
        const QString letters = value.toString();
        PermActionSet actions;
        for (const PermAction action : kPermActions) {
            // Only presence counts: on a module with all four actions "dvv" gives view and delete,
            // and is written back as "vd". Other characters, capitals included, are ignored.
            if (module->actions.contains(action) && letters.contains(letter(action)))
                actions.insert(action);
        }
        result.set(key, actions);
    }
    return result;
}

// An absent id gives an empty set and so false. Only the map is consulted; a caller that honours
// full-access roles has to ask isFullAccessRole itself.
bool permits(const PermissionMap& permissions, const QString& moduleId, PermAction action)
{
    return permissions.actions(moduleId).contains(action);
}

bool isFullAccessRole(const QString& roleId)
{
    return roleId == "admin"_L1 || roleId == "super_admin"_L1;
}

namespace {

// Gives each module that keep accepts all its declared actions, so a report module gets view
// alone. Because the walk follows kPermModules, the entries, and the text encoded from them, come
// out in catalogue order.
template <typename Keep>
PermissionMap modulesWhere(Keep keep)
{
    PermissionMap result;
    for (const PermModule& module : kPermModules) {
        if (keep(module))
            result.set(QString(module.id), module.actions);
    }
    return result;
}

} // namespace

PermissionMap allPermissions()
{
    return modulesWhere([](const PermModule&) { return true; });
}

// The choice goes by section route, not by module id, so a new module joins a role's defaults
// through its route. Cashier gets 22 modules: 10 of the dashboard with view, and 4 accounts, 5
// sales and 3 purchases modules with all four actions. Manager gets 76 of the 77.
PermissionMap builtinDefaultPermissions(const QString& roleId)
{
    if (roleId == "manager"_L1)
        return modulesWhere([](const PermModule& module) { return module.route != "/settings"_L1; });
    if (roleId == "cashier"_L1) {
        return modulesWhere([](const PermModule& module) {
            return module.route == "/dashboard"_L1 || module.route == "/accounts"_L1 || module.route == "/sales"_L1
                || module.route == "/purchases"_L1;
        });
    }
    return allPermissions();
}

namespace {

// A route rule: either named modules, or (section set) every module of that section route.
struct RouteRule {
    QLatin1StringView prefix;
    // One or two module ids; an unused slot is an empty view, which modulesForRoute skips.
    std::array<QLatin1StringView, 2> modules;
    // When set, it wins over modules. It must equal the route of some catalogue row: otherwise the
    // rule yields an empty list and canOpenRoute refuses the path.
    QLatin1StringView section;
};

// Tried in order, first match wins: a prefix that extends another must come before it.
constexpr RouteRule routeRules[] = {
    {"/dashboard"_L1, {"dashboard"_L1}, {}},
    {"/pos"_L1, {"sales.invoices"_L1}, {}},
    {"/currencies"_L1, {"accounts.currencies"_L1}, {}},
    {"/coa-journal"_L1, {"accounts.coa"_L1, "journal"_L1}, {}},
    {"/coa"_L1, {"accounts.coa"_L1}, {}},
    {"/accounts"_L1, {}, "/accounts"_L1},
    {"/account-groups"_L1, {}, "/accounts"_L1},
    {"/customers"_L1, {}, "/accounts"_L1},
    {"/vendors"_L1, {}, "/accounts"_L1},
    {"/journal"_L1, {"journal"_L1}, {}},
    {"/estimates"_L1, {"sales.estimates"_L1}, {}},
    {"/sales-returns"_L1, {"sales.returns"_L1}, {}},
    {"/sales"_L1, {}, "/sales"_L1},
    {"/purchase-returns"_L1, {"purchases.returns"_L1}, {}},
    {"/purchases"_L1, {}, "/purchases"_L1},
    {"/stock-adjustments"_L1, {"products.adjustments"_L1}, {}},
    {"/warehouse-transfers"_L1, {"products.transfers"_L1}, {}},
    {"/warehouses"_L1, {"products.warehouses"_L1}, {}},
    {"/product-categories"_L1, {"products.categories"_L1}, {}},
    {"/product-manufacturers"_L1, {"products.manufacturers"_L1}, {}},
    {"/product-brands"_L1, {"products.brands"_L1}, {}},
    {"/product-units"_L1, {"products.units"_L1}, {}},
    {"/products"_L1, {}, "/products"_L1},
    {"/expense-types"_L1, {"expenses.types"_L1}, {}},
    {"/expenses"_L1, {}, "/expenses"_L1},
    {"/production-auto"_L1, {"production.auto"_L1}, {}},
    {"/production-manual"_L1, {"production.manual"_L1}, {}},
    {"/production"_L1, {}, "/production"_L1},
    {"/shareholders"_L1, {}, "/shareholders"_L1},
    {"/fixed-assets"_L1, {}, "/fixed-assets"_L1},
    {"/hr"_L1, {}, "/hr"_L1},
    {"/documents"_L1, {}, "/documents"_L1},
    {"/reports/financial"_L1, {"reports.financial"_L1, "reports.profitLoss"_L1}, {}},
    {"/reports/sales"_L1, {"reports.sales"_L1}, {}},
    {"/reports/purchases"_L1, {"reports.purchases"_L1}, {}},
    {"/reports/inventory"_L1, {"reports.inventory"_L1}, {}},
    {"/reports/ar-ap/vendors"_L1, {"reports.payables"_L1}, {}},
    {"/reports/ar-ap"_L1, {"reports.receivables"_L1}, {}},
    {"/reports/expenses"_L1, {"reports.expenses"_L1}, {}},
    {"/reports/production"_L1, {"reports.production"_L1}, {}},
    {"/reports/fixed-assets"_L1, {"reports.fixedAssets"_L1}, {}},
    {"/reports/hr"_L1, {"reports.hr"_L1}, {}},
    {"/reports/audit"_L1, {"reports.audit"_L1}, {}},
    {"/reports"_L1, {}, "/reports"_L1},
    {"/roles"_L1, {"staff.roles"_L1}, {}},
    {"/staff"_L1, {}, "/staff"_L1},
    {"/settings"_L1, {"settings"_L1}, {}},
};

// The character after the prefix must be a slash, so "/coa/5" matches "/coa" but "/coa-journal"
// does not. The size test keeps that index inside the text.
bool matchesPrefix(const QString& path, QLatin1StringView prefix)
{
    return path == prefix || (path.startsWith(prefix) && path.size() > prefix.size() && path[prefix.size()] == u'/');
}

QStringList inSection(QLatin1StringView sectionRoute)
{
    QStringList ids;
    for (const PermModule& module : kPermModules) {
        if (module.route == sectionRoute)
            ids.append(QString(module.id));
    }
    return ids;
}

} // namespace

// No list and an empty list mean opposite things to canOpenRoute: the first opens the path, the
// second closes it. "/reports/ar-ap/vendors/7" meets the vendors rule first and gives
// reports.payables, "/reports/ar-ap" gives reports.receivables, and "/customers/3" has a section
// rule and gives the four accounts modules.
std::optional<QStringList> modulesForRoute(const QString& path)
{
    // The bare root matches none of the rules and would otherwise count as unguarded.
    if (path == "/"_L1)
        return QStringList{QStringLiteral("dashboard")};
    for (const RouteRule& rule : routeRules) {
        if (!matchesPrefix(path, rule.prefix))
            continue;
        if (!rule.section.isEmpty())
            return inSection(rule.section);
        QStringList ids;
        for (const QLatin1StringView id : rule.modules) {
            if (!id.isEmpty())
                ids.append(QString(id));
        }
        return ids;
    }
    return std::nullopt;
}

// One module with view is enough: "/coa-journal" opens for a role that may view journal but not
// accounts.coa. Add, edit and delete play no part here and take a separate call to permits.
bool canOpenRoute(const PermissionMap& permissions, const QString& path)
{
    const std::optional<QStringList> modules = modulesForRoute(path);
    if (!modules)
        return true;
    for (const QString& moduleId : *modules) {
        if (permits(permissions, moduleId, PermAction::view))
            return true;
    }
    return false;
}

// Compares the route whole, unlike canOpenRoute, which goes through the rules: "/customers" or
// "/sales/12" gives false here even when the path itself may be opened.
bool canViewSection(const PermissionMap& permissions, const QString& sectionRoute)
{
    for (const PermModule& module : kPermModules) {
        if (module.route == sectionRoute && permits(permissions, QString(module.id), PermAction::view))
            return true;
    }
    return false;
}
