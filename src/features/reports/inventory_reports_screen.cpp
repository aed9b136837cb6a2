/*
 * Builds the stock report screen on the shared tab screen, from a given declaration or the default
 * one, and wires the default to the application's feature switches.
 */
#include "features/reports/inventory_reports_screen.h"

#include "session/feature_flags_provider.h"

InventoryReportsScreen::InventoryReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : inventoryReportsScreenSpec(applicationSwitches()), std::move(environment), parent)
{
}

InventoryReportSwitches InventoryReportsScreen::applicationSwitches()
{
    // Each switch is a function, not a value, so it gives the setting at the time it is called.
    InventoryReportSwitches switches;
    switches.showCategory = [] { return showCategoryProvider().get(); };
    switches.showBrand = [] { return showBrandProvider().get(); };
    switches.showManufacturer = [] { return showManufacturerProvider().get(); };
    switches.useBatch = [] { return useBatchProvider().get(); };
    switches.useExpiry = [] { return useExpiryProvider().get(); };
    return switches;
}
