#pragma once

#include "features/reports/expense_reports_state.h"
#include "ui/widgets/report_tabs_screen.h"

// "/reports/expenses": the expenses by type and by month, on the declared tabs of the report
// framework.
class ExpenseReportsScreen : public ReportTabsScreen {
    Q_OBJECT
public:
    explicit ExpenseReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec = std::nullopt,
                                  QWidget* parent = nullptr);
};
