#pragma once

#include "database/sql_value.h"
#include "domain/reports/sales_report_queries.h"

class AppDatabase;
class ReportSqlFilter;

// What the by-product-and-customer tab adds up over its lines: their count, their net sales
// (less line discounts and their shares of returns) and profit (net less their shares of cost).
struct SalesLineTotals {
    qint64 lines = 0;
    double net = 0;
    double profit = 0;
    bool operator==(const SalesLineTotals&) const = default;
};

// From the kept line totals: whole blocks and days of the period from the per-day figures, the
// parts of a day at either end and a chosen customer's lines from the per-invoice figures.
SalesLineTotals loadSalesLineTotals(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter);

// The orders the tab can be read in, one per column but the batches; ties by the invoice id
// and the line's place on it, in the same direction.
enum class SalesLineSort { Newest, Number, Date, Customer, Product, Category, Batches, Quantity, Price, Discount, Returned, Net, Profit };
struct SalesLinePageRequest {
    SalesLineSort sort = SalesLineSort::Newest; // newest invoice first, its lines in their order
    bool ascending = false;
    int offset = 0;
    int limit = 15;
};

// One page of the tab's lines in that order; the shares of returns and cost are those the whole
// list gives each line.
std::vector<SalesLineReportRow> loadSalesLinePage(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                  const QString& walkInLabel, const SalesLinePageRequest& request);

// What a line of the tab reads, shared by the whole list and its pages: the columns (lines i,
// their invoices s, products p, categories c, customers a and units un; the walk-in label bound
// first), with the line's base quantity last, and the line they give before its shares of
// returns and cost.
QString salesLineColumns();
SalesLineReportRow salesLineRowOf(const std::vector<SqlValue>& values);
// Gives the lines of one product on one invoice their shares of its returns and cost by their
// base quantities (a lone line keeps the whole), and their net sales and profit after them.
void shareSalesLineFigures(const std::vector<SalesLineReportRow*>& lines, const std::vector<double>& baseQuantities, double returned,
                           double cost);

// The invoice tab's figures from the kept per-invoice figures, its conditions written on f.
SalesInvoiceTotals loadSalesInvoiceTotalsFromFigures(AppDatabase& db, const ReportSqlFilter& filter);
