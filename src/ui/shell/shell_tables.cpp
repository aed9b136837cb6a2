/*
 * Answers two questions about a path from fixed tables: which title its page has and which
 * database tables it depends on. Both lookups walk their rows from the top and take the first
 * prefix that fits, so row order is part of the data. The two tables are independent: "/dashboard"
 * has a title row but no table row, so a new route may need an entry in each.
 */
#include "ui/shell/shell_tables.h"

#include "base/localization/translate.h"

namespace {

// One title rule. The texts are read as Latin-1, so other scripts belong in the translations found
// through the key, not here.
struct TitleRow {
    const char* prefix;
    const char* key;
    const char* english;
};

// Searched in this order; plain text prefixes, so a longer prefix ("/coa-journal") stands before the
// shorter one it starts with ("/coa").
constexpr TitleRow titleRows[] = {
    {"/dashboard", "dashboard", "Dashboard"},
    {"/accounts", "navAccounts", "Accounts"},
    {"/journal", "navJournal", "Journal"},
    {"/currencies", "navCurrencies", "Currencies"},
    {"/coa-journal", "journalEntries", "Journal Entries"},
    {"/coa", "coa", "Chart of Accounts"},
    {"/staff", "staff", "Staff"},
    {"/roles", "roles", "Roles"},
    {"/settings", "settings", "Settings"},
    {"/reports", "navReports", "Reports"},
    {"/customers", "customers", "Customers"},
    {"/vendors", "vendors", "Vendors"},
    {"/sales-returns", "navSaleReturns", "Sale Returns"},
    {"/sales", "sales", "Sales"},
    {"/estimates", "navEstimates", "Estimates"},
    {"/purchases", "purchases", "Purchases"},
    {"/purchase-returns", "navPurchaseReturns", "Purchase Returns"},
    {"/expense-types", "navExpenseTypes", "Expense Types"},
    {"/expenses", "expenses", "Expenses"},
    {"/products", "products", "Products"},
    {"/stock-adjustments", "navStockAdjustment", "Stock Adjustment"},
    {"/warehouses", "warehouses", "Warehouses"},
    {"/warehouse-transfers", "navTransfers", "Transfers"},
    {"/product-categories", "navCategories", "Categories"},
    {"/product-manufacturers", "navManufacturers", "Manufacturers"},
    {"/product-brands", "navBrands", "Brands"},
    {"/product-units", "navUnits", "Units"},
    {"/production-auto", "navAutomaticProduction", "Automatic Production"},
    {"/production-manual", "navManualProduction", "Manual Production"},
    {"/production", "navProduction", "Production"},
    {"/shareholders", "navShareholders", "Shareholders"},
    {"/fixed-assets", "navFixedAssets", "Fixed Assets"},
    {"/hr", "navHr", "HR"},
    {"/documents", "navDocuments", "Documents"},
};

// One rule for the tables behind a route.
struct PriorityRow {
    const char* prefix;
    // Table names parted by exactly one space, as a double space would split into an empty name.
    // Where a list runs over several literals, each but the last must end in a space, or
    // "inventory_lots" and "stock_movements" would fuse into one name.
    const char* tables;
};

// The same ordering rule holds here: "/sales-returns" has to precede "/sales", and "/coa-journal"
// precede "/coa". "/production" has no longer rows beside it, so it also serves "/production-auto"
// and "/production-manual", which have titles of their own.
constexpr PriorityRow priorityRows[] = {
    {"/product-categories", "categories"},
    {"/product-brands", "brands"},
    {"/product-units", "units"},
    {"/product-manufacturers", "manufacturers"},
    {"/products",
     "products categories brands units manufacturers warehouses product_warehouse_stock product_prices inventory_lots "
     "stock_movements"},
    {"/sales-returns", "sales_returns sales_invoices accounts products warehouses currencies"},
    {"/sales", "sales_invoices accounts payment_splits currencies warehouses users sales_returns"},
    {"/purchase-returns", "purchase_invoices accounts warehouses"},
    {"/purchases", "purchase_invoices accounts payment_splits currencies warehouses transits"},
    {"/customers", "accounts account_groups currency_balances currency_running_balances currency_ledger_entries"},
    {"/vendors", "accounts account_groups currency_balances currency_running_balances currency_ledger_entries"},
    {"/account-groups", "account_groups accounts"},
    {"/accounts",
     "accounts account_groups currency_balances currency_running_balances currency_ledger_entries bank_account_ledger cash_flow "
     "account_attachments"},
    {"/estimates", "estimates accounts products currencies"},
    {"/expense-types", "expense_types"},
    {"/expenses", "expenses expense_types currencies"},
    {"/coa-journal", "journal_entries coa_accounts"},
    {"/coa", "coa_accounts journal_entries"},
    {"/journal", "journal_entries coa_accounts"},
    {"/currencies", "currencies currency_running_balances"},
    {"/warehouse-transfers", "warehouse_transfers warehouses products"},
    {"/warehouses", "warehouses product_warehouse_stock products"},
    {"/stock-adjustments", "stock_adjustments warehouses products"},
    {"/production", "production_entries auto_production_entries production_raw_relations products warehouses inventory_lots"},
    {"/staff", "users"},
    {"/documents", "documents document_categories document_files account_attachments accounts"},
    {"/reports",
     "sales_invoices purchase_invoices expenses journal_entries cash_flow bank_account_ledger stock_movements accounts products"},
    {"/settings", "pos_settings currencies branches"},
};

} // namespace

std::optional<PageTitle> pageTitleFor(const QString& location)
{
    for (const TitleRow& row : titleRows) {
        // The test compares characters, not path segments. "/sales/new" passes over
        // "/sales-returns" and stops at "/sales", giving "Sales"; "/sales-returns/7" would stop
        // there too if "/sales" came first.
        if (location.startsWith(QLatin1String(row.prefix)))
            return PageTitle{QString::fromLatin1(row.key), QString::fromLatin1(row.english)};
    }
    return std::nullopt;
}

QString pageTitleText(const QString& location)
{
    const std::optional<PageTitle> title = pageTitleFor(location);
    // The English text goes along with the key as the fallback wording.
    return title ? kv::t(title->key, title->english) : QStringLiteral("Kestrovan");
}

QStringList tablesForRoute(const QString& location)
{
    for (const PriorityRow& row : priorityRows) {
        if (location.startsWith(QLatin1String(row.prefix)))
            return QString::fromLatin1(row.tables).split(u' ');
    }
    // No row means an empty list, as for "/dashboard" or "/hr".
    return {};
}
