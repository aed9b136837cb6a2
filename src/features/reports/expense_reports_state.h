#pragma once

#include "domain/reports/expense_report_queries.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_tab_declaration.h"

// The name the expense reports' tabs are registered under.
inline constexpr char kExpenseReportTabs[] = "expenses";

// The by-type table: a row per expense type, the total tile, the totals row.
ReportModel expensesByTypeModel(const std::vector<ExpenseReportLine>& lines, const TranslateFunction& tr);
// The by-month table: a row per month, newest first, and the totals row.
ReportModel expensesByMonthModel(const std::vector<ExpenseReportLine>& lines, const TranslateFunction& tr);

// "byTypeTab" and "byMonthTab", both over the screen's one period.
QList<ReportTabSpec> expenseReportTabs();
ReportScreenSpec expenseReportsScreenSpec();
