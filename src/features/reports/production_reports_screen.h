#pragma once

#include "features/reports/production_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/production": the production reports, on the declared tabs of the report framework.
class ProductionReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit ProductionReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                     QWidget* parent = nullptr);
};
