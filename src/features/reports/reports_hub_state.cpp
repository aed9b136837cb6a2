/*
 * Builds the catalogue of reports, cuts it down to what one user may see and what a search asks
 * for, and picks the route that Enter opens. The helpers turn tables of string literals into
 * translated reports and groups, and _buildGroups strings these together. _filtered narrows a
 * fresh catalogue, first by rights and feature switches, then by the query, and _openFirstMatch
 * walks that result. Reports stay in table order throughout, and the first match is the one
 * opened.
 */
#include "features/reports/reports_hub_state.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"

#include <QHash>

namespace {

// The raw pointers refer to string literals, which live as long as the program. The key finds the
// translation and, for groups that go through openOwnTabs, also names the tab in the route.
struct Entry {
    const char* key;
    const char* english;
};

struct Block {
    const char* route;
    QList<Entry> entries;
    const char* module = nullptr;
};

_Report reportOf(const Entry& entry, const char* route, const char* module = nullptr)
{
    _Report report;
    report.title = kv::t(QString::fromLatin1(entry.key), QString::fromUtf8(entry.english));
    report.route = QString::fromLatin1(route);
    // A null module leaves the optional empty, which mayView reads as no further right needed; an
    // empty string would instead be checked as a module id.
    if (module)
        report.module = QString::fromLatin1(module);
    return report;
}

// Reports are laid out block by block, each in entry order. openOwnTabs pairs them with entries by
// index and _openFirstMatch takes the first hit, so both depend on this order.
_Group groupOf(ReportsHubIcon icon, const char* key, const char* english, QRgb colour, const QList<Block>& blocks)
{
    _Group group;
    group.icon = icon;
    group.title = kv::t(QString::fromLatin1(key), QString::fromUtf8(english));
    group.color = QColor::fromRgb(colour);
    for (const Block& block : blocks)
        for (const Entry& entry : block.entries)
            group.reports.append(reportOf(entry, block.route));
    return group;
}

// Each report of the group opens its own tab of the screen (the tab whose label it shares);
// those of a feature switch need the switch.
void openOwnTabs(_Group& group, const QList<Entry>& entries, const QHash<QString, QString>& features)
{
    // Pairing is by position, so the entries must be the list the group was built from, in the
    // same order; a report put in front would shift every tab by one.
    for (qsizetype i = 0; i < group.reports.size() && i < entries.size(); ++i) {
        const QString key = QString::fromLatin1(entries[i].key);
        // The route must still be without a query here, since the text is simply appended:
        // "/reports/inventory" with the key "lowStockReport" becomes
        // "/reports/inventory?tab=lowStockReport".
        group.reports[i].route += QStringLiteral("?tab=") + key;
        if (features.contains(key))
            group.reports[i].feature = features.value(key);
    }
}

// Two tests must both pass: a view right on at least one module of the path, and on the report's
// own module if it has one. For Profit & Loss, "/reports/financial" is looked up without its
// "?tab=profit_loss", and then "reports.profitLoss" must be viewable too.
bool mayView(const PermissionMap& permissions, const _Report& report)
{
    // The rights belong to the path; a tab in the query changes nothing.
    const std::optional<QStringList> modules = modulesForRoute(report.route.section(QLatin1Char('?'), 0, 0));
    // No value means the path asks for no module, and the test is skipped. A present but empty
    // list is different: any_of over nothing is false, so the report would be hidden.
    if (modules) {
        const bool any = std::any_of(modules->cbegin(), modules->cend(),
                                     [&](const QString& id) { return permits(permissions, id, PermAction::view); });
        if (!any)
            return false;
    }
    return !report.module || permits(permissions, *report.module, PermAction::view);
}

} // namespace

// Rights, switches and the query play no part here. The order of the append calls decides which
// report Enter opens when several match.
QList<_Group> _ReportsHubScreenState::_buildGroups()
{
    QList<_Group> groups;
    // The six statements share one screen; each entry's route names its tab, so that "Trial
    // Balance" opens the trial balance and not the screen's first tab.
    _Group overview
        = groupOf(ReportsHubIcon::Overview, "businessOverview", "Business overview", hue::violet500,
                  {{"/reports/financial?tab=balance_sheet", {{"balanceSheet", "Balance Sheet"}}},
                   {"/reports/financial?tab=trial_balance", {{"trialBalance", "Trial Balance"}}},
                   {"/reports/financial?tab=general_ledger", {{"generalLedgerReport", "General Ledger"}}},
                   {"/reports/financial?tab=expense_report", {{"expenseReportTab", "Expense Report"}}},
                   {"/reports/financial?tab=fx_gain_loss", {{"fxGainLossReport", "Foreign Exchange Gain/Loss Report"}}},
                   {"/coa-journal", {{"journalReport", "Journal"}}},
                   {"/coa", {{"coa", "Chart of Accounts"}}}});
    // Profit & Loss leads the group and needs its own right besides the route's.
    overview.reports.prepend(
        reportOf({"profitLoss", "Profit & Loss"}, "/reports/financial?tab=profit_loss", "reports.profitLoss"));
    // append stores a copy, so Profit & Loss has to be in front before this point; a later change
    // to overview would not reach the list.
    groups.append(overview);
    groups.append(groupOf(ReportsHubIcon::Trend, "salesAndCustomers", "Sales & customers", hue::emerald500,
                          {{"/reports/sales",
                            {{"salesSummary", "Sales Summary"},
                             {"salesByProduct", "Sales by Product"},
                             {"salesByCustomer", "Sales by Customer"},
                             {"salesByCurrency", "Sales by Currency"},
                             {"salesProfitTrueCogs", "Sales Profit (true COGS)"},
                             {"additionalServicesReport", "Additional Services Report"}}}}));
    groups.append(groupOf(ReportsHubIcon::Wallet, "whoOwesYou", "Who owes you", hue::pink500,
                          {{"/reports/ar-ap", {{"arAging", "A/R Aging"}, {"customerBalances", "Customer Balances"}}}}));
    groups.append(groupOf(ReportsHubIcon::Quote, "whatYouOwe", "What you owe", hue::amber500,
                          {{"/reports/ar-ap/vendors", {{"apAging", "A/P Aging"}, {"vendorBalances", "Vendor Balances"}}}}));
    groups.append(groupOf(ReportsHubIcon::Machine, "productionReports", "Production Reports", hue::blue500,
                          {{"/reports/production",
                            {{"productionSummaryReport", "Production Summary"},
                             {"productionCostProfitReport", "Production Cost & Profit"},
                             {"productionWastageRecycleReport", "Production Wastage & Recycle"},
                             {"productionStockMovementReport", "Production Stock Movement"}}}}));
    groups.append(groupOf(ReportsHubIcon::Building, "assetReports", "Fixed Asset Reports", hue::sky500,
                          {{"/reports/fixed-assets",
                            {{"assetRegisterReport", "Asset Register"},
                             {"assetDepreciationReport", "Asset Depreciation"},
                             {"assetAcquisitionReport", "Asset Acquisitions"},
                             {"assetMaintenanceReport", "Asset Maintenance"},
                             {"assetDisposalReport", "Asset Disposals"},
                             {"assetValuationReport", "Asset Valuation"}}}}));
    // Two paths in one group: a user with a right for the purchases path but none for the expenses
    // path keeps the first eight rows and loses the last two, and the group itself stays.
    groups.append(
        groupOf(ReportsHubIcon::Cart, "purchasesAndVendors", "Purchases & vendors", hue::blue500,
                {{"/reports/purchases",
                  {{"purchaseSummaryReport", "Purchase Summary Report"},
                   {"purchaseOrderReport", "Purchase Order Report"},
                   {"pendingPurchaseOrderReport", "Pending Purchase Order Report"},
                   {"purchaseBySupplier", "Purchase by Supplier"},
                   {"purchaseByProductSupplier", "Purchase by Product & Supplier"},
                   {"purchasesByProduct", "Purchases by Product"},
                   {"purchaseReturnReport", "Purchase Return Report"},
                   {"landedCostReport", "Purchase Item Landed Cost"}}},
                 {"/reports/expenses", {{"expensesByType", "Expenses by Type"}, {"expensesByMonth", "Expenses by Month"}}}}));
    const QList<Entry> inventory{{"stockBalanceReport", "Stock Balance Report"},
                             {"stockLedgerReport", "Stock Ledger Report"},
                             {"stockTransferReport", "Stock Transfer Report"},
                             {"stockAvailabilityReport", "Stock Availability Report"},
                             {"stockByWarehouseReport", "Stock by Warehouse Report"},
                             {"stockByCategoryReport", "Stock by Category Report"},
                             {"stockAdjustmentReport", "Stock Adjustment Report"},
                             {"lowStockReport", "Low Stock Report"},
                             {"outOfStockReport", "Out of Stock Report"},
                             {"slowMovingReport", "Slow Moving Items Report"},
                             {"fastMovingReport", "Fast Moving Items Report"},
                             {"nonMovingReport", "Non-Moving Items Report"},
                             {"batchWiseItemReport", "Batch Wise Item Report"},
                             {"nearExpiryStockReport", "Near Expiry Stock Report"},
                             {"expiredStockReport", "Expired Stock Report"}};
    _Group stock = groupOf(ReportsHubIcon::Box, "inventoryGroup", "Inventory", hue::blue500, {{"/reports/inventory", inventory}});
    // Both expiry reports hang on the same switch. The map uses the entry keys, so a key changed
    // in the list must change here too, or the report would be offered with its switch off.
    openOwnTabs(stock, inventory,
                {{QStringLiteral("batchWiseItemReport"), QStringLiteral("use_batch")},
                 {QStringLiteral("nearExpiryStockReport"), QStringLiteral("use_expiry")},
                 {QStringLiteral("expiredStockReport"), QStringLiteral("use_expiry")}});
    groups.append(stock);
    groups.append(groupOf(ReportsHubIcon::People, "hrReportsGroup", "HR Reports", hue::teal500,
                          {{"/reports/hr/employees",
                            {{"hrWorkforceSummary", "HR Workforce Summary"},
                             {"employeeMasterReport", "Employee Master Report"},
                             {"employeeSalaryTaxReport", "Employee Salary & Tax Report"},
                             {"employeeStatusReport", "Employee Status Report"}}},
                           {"/reports/hr/attendance",
                            {{"attendanceSummaryReport", "Attendance Summary Report"},
                             {"dailyAttendanceReport", "Daily Attendance Report"},
                             {"lateEarlyLeaveReport", "Late & Early Leave Report"},
                             {"absenceReport", "Absence Report"},
                             {"overtimeSummaryReport", "Overtime Summary Report"}}},
                           {"/reports/hr/leave",
                            {{"leaveSummaryReport", "Leave Summary Report"},
                             {"leaveTransactionReport", "Leave Transaction Report"},
                             {"leaveBalanceReport", "Leave Balance Report"}}},
                           {"/reports/hr/payroll",
                            {{"payrollSummaryReport", "Payroll Summary Report"},
                             {"payrollDeductionReport", "Payroll Deduction Report"},
                             {"salaryPaymentReport", "Salary Payment Report"}}},
                           {"/reports/hr/benefits",
                            {{"advanceReport", "Advance Report"},
                             {"employeeLoanReport", "Employee Loan Report"},
                             {"loanInstallmentReport", "Loan Installment Report"}}}}));
    const QList<Entry> audit{{"auditTrail", "Audit Trail"},
                             {"transactionHistory", "Transaction History"},
                             {"deletedRecords", "Deleted Records"},
                             {"modifiedRecords", "Modified Records"},
                             {"loginActivity", "Login Activity"}};
    _Group auditGroup = groupOf(ReportsHubIcon::Audit, "auditReports", "Audit", hue::slate500, {{"/reports/audit", audit}});
    openOwnTabs(auditGroup, audit, {});
    groups.append(auditGroup);
    return groups;
}

// Rights and switches come before the query, so a search cannot bring back a hidden report. The
// two are independent: null permissions skip mayView, but a report whose switch is off is still
// dropped.
QList<_Group> _ReportsHubScreenState::_filtered(const PermissionMap* permissions, const ReportsHubFeatureCheck& featureOn) const
{
    QList<_Group> allowed;
    for (_Group group : _buildGroups()) {
        QList<_Report> kept;
        for (const _Report& report : std::as_const(group.reports))
            if ((!permissions || mayView(*permissions, report)) && (!report.feature || !featureOn || featureOn(*report.feature)))
                kept.append(report);
        group.reports = kept;
        // A group left with no report is dropped whole, so a later match on its title cannot bring
        // up an empty card.
        if (!group.reports.isEmpty())
            allowed.append(group);
    }
    // Blanks alone count as no query. Otherwise the text is matched as one plain substring: "stock
    // low" does not find Low Stock Report.
    const QString q = m_query.trimmed().toLower();
    if (q.isEmpty())
        return allowed;
    QList<_Group> out;
    for (_Group group : std::as_const(allowed)) {
        QList<_Report> matching;
        for (const _Report& report : std::as_const(group.reports))
            if (report.title.toLower().contains(q))
                matching.append(report);
        // Matching reports win over a matching title. In English, "audit" hits Audit Trail, so the
        // Audit group shrinks to that one row although its own title matches as well.
        if (!matching.isEmpty()) {
            group.reports = matching;
            out.append(group);
        } else if (group.title.toLower().contains(q)) {
            // No report matched but the title did, so the group goes in with all its allowed
            // reports: "who owes" keeps A/R Aging and Customer Balances.
            out.append(group);
        }
    }
    return out;
}

// Titles are tested again because _filtered also returns groups kept for their own title. With
// "who owes" a group comes back, yet none of its report titles contains the text, so the result is
// nullopt; with "aging" it is "/reports/ar-ap", if the user may view A/R Aging.
std::optional<QString> _ReportsHubScreenState::_openFirstMatch(const PermissionMap* permissions,
                                                               const ReportsHubFeatureCheck& featureOn) const
{
    const QString q = m_query.trimmed().toLower();
    for (const _Group& group : _filtered(permissions, featureOn))
        for (const _Report& report : group.reports)
            if (q.isEmpty() || report.title.toLower().contains(q))
                return report.route;
    return std::nullopt;
}

int _ReportsHubScreenState::columnsFor(int width)
{
    // The wider limit is tested first, as a width that passes it also passes the tablet one. Both
    // limits are inclusive: 899 gives two columns, 600 still two, 599 one.
    return width >= breakpoint::wide ? 3 : (width >= breakpoint::tablet ? 2 : 1);
}
