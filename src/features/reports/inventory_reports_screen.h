#pragma once

#include "features/reports/inventory_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/inventory": the stock reports, on the declared tabs of the report framework.
class InventoryReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    // Without a declaration given: the inventory reports over the business's feature switches.
    explicit InventoryReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                    QWidget* parent = nullptr);

    // The business's switches, read whenever a tab asks.
    static InventoryReportSwitches applicationSwitches();
};
