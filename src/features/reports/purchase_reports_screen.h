#pragma once

#include "features/reports/purchase_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/purchases": the purchase reports, on the declared tabs of the report framework.
class PurchaseReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    // The spec defaults to the purchase reports over the business's feature switches.
    explicit PurchaseReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                   QWidget* parent = nullptr);

    // The business's switches, read whenever a tab asks.
    static PurchaseReportSwitches applicationSwitches();
};
