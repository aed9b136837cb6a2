/*
 * Passes the base class the given spec, or expenseReportsScreenSpec() when there is none.
 */
#include "features/reports/expense_reports_screen.h"

ExpenseReportsScreen::ExpenseReportsScreen(ReportEnvironment environment, std::optional<ReportScreenSpec> spec, QWidget* parent)
    : ReportTabsScreen(spec ? std::move(*spec) : expenseReportsScreenSpec(), std::move(environment), parent)
{
}
