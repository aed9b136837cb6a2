/*
 * Opens the tabbed report screen on the given spec, or the audit default.
 */
#include "features/reports/audit_reports_screen.h"

AuditReportsScreen::AuditReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : auditReportsScreenSpec(), std::move(environment), parent)
{
}
