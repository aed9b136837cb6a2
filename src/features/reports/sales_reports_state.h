#pragma once

#include "domain/reports/report_model.h"
#include "domain/reports/sales_report_queries.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

#include <functional>

class AppDatabase;

// The switches that hide the product columns and chips of the sales reports.
struct SalesReportSwitches {
    std::function<bool()> showCategory;
};

// The name the sales reports' tabs are registered under.
inline constexpr char kSalesReportTabs[] = "sales";

// The chips' lists of the sales reports, read one after another once the screen opens:
// warehouses, customers (the walk-in first), salespersons, categories, products and the
// reasons the returns were given, in the database's order.
ReportLookups loadSalesReportLookups(AppDatabase& db, const ReportParams& params);

// The filter values a sales tab reads, from its parameters.
SalesReportFilter salesReportFilterOf(const ReportParams& params);

// The summary tab's table: a row per day, the totals and the eleven tiles.
ReportModel salesSummaryModel(const SalesSummary& summary, const TranslateFunction& tr);

// The invoice tab's table: a row per invoice newest first, the totals and the five tiles.
ReportModel salesInvoiceReportModel(const std::vector<SalesInvoiceReportRow>& rows, const TranslateFunction& tr);

// The currency tab's table: a row per invoice currency, the grand total and three tiles.
ReportModel salesByCurrencyModel(const std::vector<SalesByCurrencyRow>& rows, const TranslateFunction& tr);

// The returns tab's table: a row per return newest first, the totals and three tiles; the
// quantities name their base unit when one unit counts them all.
ReportModel salesReturnsModel(const std::vector<SalesReturnRow>& rows, const TranslateFunction& tr);

// The sales reports' tabs in tab order.
QList<ReportTabSpec> salesReportTabs(const SalesReportSwitches& switches);
// The screen: its title, its icon and tabs, its lookups.
ReportScreenSpec salesReportsScreenSpec(const SalesReportSwitches& switches);
