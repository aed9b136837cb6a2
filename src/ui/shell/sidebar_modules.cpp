/*
 * Holds the fixed table of workspace modules and decides which of them a location belongs to. Both
 * functions hang on the route field: the table gives each module its route, and the active check
 * compares a location with it. Permissions play no part here; a caller gets the whole table.
 */
#include "ui/shell/sidebar_modules.h"

const QList<SidebarModule>& sidebarModules()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The five strings are filled by position (label, key, default translation, glyph,
    // route) and share one type, so the compiler does not notice two swapped ones.
    static const QList<SidebarModule> modules = {
        {QStringLiteral("Dashboard"), QStringLiteral("dashboard"), QStringLiteral("Dashboard"), QStringLiteral("▦"),
         QStringLiteral("/dashboard")},
        {QStringLiteral("Accounts"), QStringLiteral("navAccounts"), QStringLiteral("Accounts"), QStringLiteral("⌂"),
         QStringLiteral("/accounts")},
        {QStringLiteral("Journal"), QStringLiteral("navJournal"), QStringLiteral("Journal"), QStringLiteral("⇄"),
         QStringLiteral("/journal")},
        {QStringLiteral("Sales"), QStringLiteral("sales"), QStringLiteral("Sales"), QStringLiteral("☰"),
         QStringLiteral("/sales")},
        {QStringLiteral("Purchase"), QStringLiteral("purchases"), QStringLiteral("Purchases"), QStringLiteral("⊕"),
         QStringLiteral("/purchases")},
        {QStringLiteral("Products"), QStringLiteral("products"), QStringLiteral("Products"), QStringLiteral("◫"),
         QStringLiteral("/products")},
        {QStringLiteral("Expenses"), QStringLiteral("expenses"), QStringLiteral("Expenses"), QStringLiteral("◔"),
         QStringLiteral("/expenses")},
        {QStringLiteral("Production"), QStringLiteral("navProduction"), QStringLiteral("Production"), QStringLiteral("⚒"),
         QStringLiteral("/production")},
        {QStringLiteral("Shareholders"), QStringLiteral("navShareholders"), QStringLiteral("Shareholders"), QStringLiteral("☺"),
         QStringLiteral("/shareholders")},
        {QStringLiteral("Fixed Assets"), QStringLiteral("navFixedAssets"), QStringLiteral("Fixed Assets"), QStringLiteral("▣"),
         QStringLiteral("/fixed-assets")},
        {QStringLiteral("HR"), QStringLiteral("navHr"), QStringLiteral("HR"), QStringLiteral("☻"), QStringLiteral("/hr")},
        {QStringLiteral("Documents"), QStringLiteral("navDocuments"), QStringLiteral("Documents"), QStringLiteral("▤"),
         QStringLiteral("/documents")},
        {QStringLiteral("Reports"), QStringLiteral("navReports"), QStringLiteral("Reports"), QStringLiteral("▥"),
         QStringLiteral("/reports")},
        {QStringLiteral("Staff & Role"), QStringLiteral("navStaffRole"), QStringLiteral("Staff & Role"), QStringLiteral("✦"),
         QStringLiteral("/staff")},
        {QStringLiteral("Settings"), QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("⚙"),
         QStringLiteral("/settings")},
    };
    return modules;
}

bool isActiveModule(const SidebarModule& module, const QString& location)
{
    // The dashboard also answers for "/" and is matched whole, so "/dashboard/x" does not mark it.
    if (module.route == QLatin1String("/dashboard"))
        return location == QLatin1String("/") || location == QLatin1String("/dashboard");
    // A prefix match keeps a module marked on its subpages: "/sales/12" marks "/sales". No route
    // in the table is the start of another, so at most one entry matches; a new route must keep
    // that.
    return location.startsWith(module.route);
}
