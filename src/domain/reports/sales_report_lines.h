#pragma once

#include "database/sql_value.h"
#include "domain/reports/sales_report_queries.h"

#include <functional>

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

// The goods returns moved of a product on no line of their invoice (handed out in an exchange,
// or such goods brought back later), one row per invoice and product with the invoice's
// number, date and customer: what went out less what came back, its amount before tax as the
// revenue takes it and its stock's cost, no discount and nothing returned. They follow the
// invoices' lines in every order of the tab, in that order among themselves.
std::vector<SalesLineReportRow> loadSalesOffLineGoods(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                                      const QString& walkInLabel);

// The orders the tab can be read in, one per column (lines without batches as the empty text);
// ties by the invoice id and the line's place on it, in the same direction.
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

// Where a page far into a period read in date order starts: the whole blocks and days of the
// period before it are counted from kept figures rather than walked. kept gives the count of
// rows per span and bucket for a condition on k.span and k.bucket ("%1" in it, with its
// values); edge the count of rows of a part of a day. The page is then read with the date
// bounded (at most, newest first; at least, oldest first) and only the rest of the offset.
struct SalesDatePageStart {
    std::optional<qint64> bound;
    qint64 offset = 0;
};
struct SalesBucketCount {
    int span = 1;
    qint64 bucket = 0;
    qint64 rows = 0;
};
SalesDatePageStart salesDatePageStart(const SalesReportFilter& filter, qint64 offset, bool newestFirst,
                                      const std::function<std::vector<SalesBucketCount>(const QString& buckets, const SqlArgs& args)>& kept,
                                      const std::function<qint64(qint64 first, qint64 last)>& edge);

// The same for the invoice tab newest or oldest first, its invoices counted by the kept
// per-customer totals, the parts of a day from the kept invoice figures under the conditions
// written on f. Not with a payment status chosen: the kept totals know none.
SalesDatePageStart salesInvoiceDatePageStart(AppDatabase& db, const QString& tenantId, const SalesReportFilter& filter,
                                             const ReportSqlFilter& figures, qint64 offset, bool newestFirst);

// The invoice tab's figures from the kept per-invoice figures, its conditions written on f.
SalesInvoiceTotals loadSalesInvoiceTotalsFromFigures(AppDatabase& db, const ReportSqlFilter& filter);
