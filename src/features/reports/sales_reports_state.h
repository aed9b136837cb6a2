#pragma once

#include "domain/reports/report_model.h"
#include "domain/reports/sales_report_lines.h"
#include "domain/reports/sales_report_queries.h"
#include "domain/reports/sales_report_services.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

#include <functional>

class AppDatabase;

// The switches that hide the product columns and chips of the sales reports, and the language
// the customer groups are named in.
struct SalesReportSwitches {
    std::function<bool()> showCategory;
    std::function<bool()> showBrand;
    QString languageCode = QStringLiteral("en");
};

// The name the sales reports' tabs are registered under.
inline constexpr char kSalesReportTabs[] = "sales";

// The chips' lists of the sales reports, read one after another once the screen opens:
// warehouses, customers (the walk-in first), salespersons, categories, products, the reasons
// the returns were given, brands, vendors, currencies (by code) and the customer groups (named
// in the language), in the database's order.
ReportLookups loadSalesReportLookups(AppDatabase& db, const ReportParams& params, const QString& languageCode);

// The filter values a sales tab reads, from its parameters.
SalesReportFilter salesReportFilterOf(const ReportParams& params);

// The summary tab's table: a row per day, the totals and the eleven tiles.
ReportModel salesSummaryModel(const SalesSummary& summary, const TranslateFunction& tr);

// The invoice tab's table: a row per invoice newest first, the totals and the five tiles.
ReportModel salesInvoiceReportModel(const std::vector<SalesInvoiceReportRow>& rows, const TranslateFunction& tr);

// The invoice tab read a page at a time: its columns, totals and tiles of the whole period, and
// the number of its rows.
ReportModel salesInvoiceReportFigures(const SalesInvoiceTotals& totals, const TranslateFunction& tr);
// The page's order from the table's: a column label read in its own order, else newest first.
SalesInvoicePageRequest salesInvoicePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr);
// One page of the invoice tab's rows.
QList<ReportRow> salesInvoiceReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);

// The currency tab's table: a row per invoice currency, the grand total and three tiles.
ReportModel salesByCurrencyModel(const std::vector<SalesByCurrencyRow>& rows, const TranslateFunction& tr);

// The returns tab's table: a row per return newest first, the totals and three tiles; the
// quantities name their base unit when one unit counts them all.
ReportModel salesReturnsModel(const std::vector<SalesReturnRow>& rows, const TranslateFunction& tr);

// The by-customer tab: a row per customer (the walk-ins in one), the totals and five tiles.
ReportModel salesByCustomerModel(const std::vector<SalesByCustomerRow>& rows, const TranslateFunction& tr);

// The by-product tab: a row per product with its returns, the totals and four tiles.
ReportModel salesByProductModel(const std::vector<SalesByProductRow>& rows, const TranslateFunction& tr);

// The by-product-and-customer tab: a row per invoice line, the totals and three tiles.
ReportModel salesLineReportModel(const std::vector<SalesLineReportRow>& rows, const TranslateFunction& tr);
// The same read a page at a time: its columns, totals and tiles of the whole period and the
// number of its lines; the page's order from the table's, else newest first; one page's rows.
ReportModel salesLineReportFigures(const SalesLineTotals& totals, const TranslateFunction& tr);
SalesLinePageRequest salesLinePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr);
QList<ReportRow> salesLineReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);

// The service invoice tab: a row per invoice, the totals and four tiles.
ReportModel serviceInvoiceReportModel(const std::vector<ServiceInvoiceReportRow>& rows, const TranslateFunction& tr);
// The same read a page at a time: its columns, totals and tiles of the whole period and the
// number of its invoices; the page's order from the table's, else newest first; one page's rows.
ReportModel serviceInvoiceReportFigures(const ServiceInvoiceTotals& totals, const TranslateFunction& tr);
ServiceInvoicePageRequest serviceInvoicePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr);
QList<ReportRow> serviceInvoiceReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);

// The service revenue tab: a row per line; the quantity is summed only when one unit counts
// every line, else "—".
ReportModel serviceRevenueModel(const std::vector<ServiceRevenueRow>& rows, const TranslateFunction& tr);
// The same read a page at a time, as the service invoice tab is.
ReportModel serviceRevenueFigures(const ServiceRevenueTotals& totals, const TranslateFunction& tr);
ServiceRevenuePageRequest serviceRevenuePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr);
QList<ReportRow> serviceRevenuePage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);

// The additional services tab: a row per service with its profit marked by sign; amounts in the
// report currency, or as stored without a symbol when a currency was chosen. What is owed to the
// vendor reads in its own currency and is in no total.
ReportModel additionalServicesModel(const std::vector<AdditionalServiceRow>& rows, bool asStored, const TranslateFunction& tr);
// The same read a page at a time, as the service tabs are; each row keeps its number in the
// tab's own order whatever the order shown.
ReportModel additionalServicesFigures(const AdditionalServiceTotals& totals, bool asStored, const TranslateFunction& tr);
AdditionalServicePageRequest additionalServicesPageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr);
QList<ReportRow> additionalServicesPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request);

// The sales reports' tabs in tab order.
QList<ReportTabSpec> salesReportTabs(const SalesReportSwitches& switches);
// The screen: its title, its icon and tabs, its lookups.
ReportScreenSpec salesReportsScreenSpec(const SalesReportSwitches& switches);
