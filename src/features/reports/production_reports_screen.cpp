/*
 * Opens the report tabs screen on the given declaration, or on the production one.
 */
#include "features/reports/production_reports_screen.h"

ProductionReportsScreen::ProductionReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : productionReportsScreenSpec(), std::move(environment), parent)
{
}
