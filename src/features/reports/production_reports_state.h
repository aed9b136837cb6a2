#pragma once

#include "domain/reports/production_report_queries.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

class AppDatabase;

// The name the production reports' tabs are registered under.
inline constexpr char kProductionReportTabs[] = "production";

// The chips' lists, read off the interface thread whenever the screen opens or refreshes.
ReportLookups loadProductionReportLookups(AppDatabase& db, const ReportParams& params);

// The filter values a production tab reads, from its parameters.
ProductionReportFilter productionReportFilterOf(const ReportParams& params);
// A page request in the tab's terms: the sorted column's label turned back into its label key.
ProductionReportPage productionReportPageOf(const ReportPageRequest& request, const QStringList& labelKeys, const TranslateFunction& tr);

// The summary tab read a page at a time: its columns and totals, and the rows of one page.
ReportModel productionSummaryModel(const ProductionSummaryTotals& totals, const TranslateFunction& tr);
QList<ReportRow> productionSummaryRows(const std::vector<ProductionSummaryLine>& lines);
// The cost and profit tab, likewise, with its three tiles.
ReportModel productionCostModel(const ProductionCostTotals& totals, const TranslateFunction& tr);
QList<ReportRow> productionCostRows(const std::vector<ProductionCostLine>& lines, const TranslateFunction& tr);
// The wastage tab a page at a time, its totals and tiles from SQL.
ReportModel productionWastageModel(const ProductionWastageTotals& totals, const TranslateFunction& tr);
QList<ReportRow> productionWastageRows(const std::vector<ProductionWastageRow>& lines);
// The stock movement tab a page at a time.
ReportModel productionMovementModel(const ProductionMovementTotals& totals, const TranslateFunction& tr);
QList<ReportRow> productionMovementRows(const std::vector<ProductionMovementLine>& lines);

// The production reports' tabs in tab order.
QList<ReportTabSpec> productionReportTabs();
// The screen: its title, its icon, its tabs and lookups.
ReportScreenSpec productionReportsScreenSpec();
