#pragma once

#include "domain/reports/purchase_report_queries.h"
#include "domain/reports/report_model.h"
#include "ui/state/report_environment.h"
#include "ui/state/report_tab_declaration.h"

#include <functional>

class AppDatabase;

// The switches that hide the product columns and chips of the purchase reports.
struct PurchaseReportSwitches {
    std::function<bool()> showCategory;
};

// The name the purchase reports' tabs are registered under.
inline constexpr char kPurchaseReportTabs[] = "purchases";

// The chips' lists of the purchase reports, read once the screen opens: suppliers, warehouses,
// categories and products in the database's order, the reasons given on returns ascending.
ReportLookups loadPurchaseReportLookups(AppDatabase& db, const ReportParams& params);

// The filter values a purchase tab reads, from its parameters.
PurchaseReportFilter purchaseReportFilterOf(const ReportParams& params);

// The summary tab's table: a row per day, the totals and the eight tiles.
ReportModel purchaseSummaryModel(const PurchaseSummary& summary, const TranslateFunction& tr);
// The order tab's table: a row per purchase line, received in full, and two tiles.
ReportModel purchaseOrderModel(const std::vector<PurchaseOrderLine>& lines, const TranslateFunction& tr);
// The same read a page at a time: the columns, the tiles of the totals and the count, no rows;
// the rows of a page; and the page of a request in the tab's columns.
ReportModel purchaseOrderPagedModel(const PurchaseOrderTotals& totals, const TranslateFunction& tr);
QList<ReportRow> purchaseOrderRows(const std::vector<PurchaseOrderLine>& lines, const TranslateFunction& tr);
PurchaseLinePage<PurchaseOrderColumn> purchaseOrderPageOf(const ReportPageRequest& request, const TranslateFunction& tr);
// The pending orders' frame: its columns and never a row, since every purchase is received.
ReportModel pendingPurchaseOrderModel(const TranslateFunction& tr);
// The returns tab's table: a row per returned line, the totals and three tiles.
ReportModel purchaseReturnsModel(const std::vector<PurchaseReturnReportLine>& lines, const TranslateFunction& tr);

// The by-supplier tab's table: a row per supplier, the totals and four tiles; an overpaid
// supplier owes 0 and says by how much it overpaid.
ReportModel purchaseBySupplierModel(const std::vector<PurchaseSupplierRow>& rows, const TranslateFunction& tr);
// The by-product-and-supplier tab's table: a row per purchase line, the totals and three tiles.
ReportModel purchaseByProductSupplierModel(const std::vector<PurchaseProductSupplierLine>& lines, const TranslateFunction& tr);
// The same read a page at a time, as for the order tab.
ReportModel purchaseByProductSupplierPagedModel(const PurchaseProductSupplierTotals& totals, const TranslateFunction& tr);
QList<ReportRow> purchaseByProductSupplierRows(const std::vector<PurchaseProductSupplierLine>& lines, const TranslateFunction& tr);
PurchaseLinePage<PurchaseProductSupplierColumn> purchaseByProductSupplierPageOf(const ReportPageRequest& request,
                                                                                const TranslateFunction& tr);
// The by-product tab's table: a row per product, the totals and two tiles.
ReportModel purchaseByProductModel(const std::vector<PurchaseProductRow>& rows, const TranslateFunction& tr);
// The landed cost of one invoice: a row per line and the totals, no tiles; a receipt costed
// below the buy price shows no expense and the difference under the pointer.
ReportModel landedCostModel(const std::vector<LandedCostLine>& lines, const TranslateFunction& tr);
// The picker's label of an invoice: its number, its supplier (of suppliers, else "—") and its day.
QString purchaseInvoiceChoiceLabel(const PurchaseInvoiceChoice& choice, const QList<ReportFilterOption>& suppliers);

// The purchase reports' tabs in tab order.
QList<ReportTabSpec> purchaseReportTabs(const PurchaseReportSwitches& switches);
// The screen: its title, its icon and tabs, its lookups.
ReportScreenSpec purchaseReportsScreenSpec(const PurchaseReportSwitches& switches);
