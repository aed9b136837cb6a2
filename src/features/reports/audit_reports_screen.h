#pragma once

#include "features/reports/audit_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/audit": who changed what and when, what was deleted or cancelled, and every changed
// field, on the declared tabs of the report framework.
class AuditReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit AuditReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                QWidget* parent = nullptr);
};
