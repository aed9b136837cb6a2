/*
 * Opens the purchase reports on the spec it is handed or, without one, on the default spec, whose
 * category switch asks its provider again at each call.
 */
#include "features/reports/purchase_reports_screen.h"

#include "session/feature_flags_provider.h"

PurchaseReportsScreen::PurchaseReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : purchaseReportsScreenSpec(applicationSwitches()), std::move(environment), parent)
{
}

PurchaseReportSwitches PurchaseReportsScreen::applicationSwitches()
{
    PurchaseReportSwitches switches;
    switches.showCategory = [] { return showCategoryProvider().get(); };
    return switches;
}
