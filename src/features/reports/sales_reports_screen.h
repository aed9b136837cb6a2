#pragma once

#include "features/reports/sales_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/sales": the sales reports, on the declared tabs of the report framework.
class SalesReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    // The spec defaults to the sales reports over the business's feature switches.
    explicit SalesReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                QWidget* parent = nullptr);

    // The business's switches, read whenever a tab asks.
    static SalesReportSwitches applicationSwitches();
};
