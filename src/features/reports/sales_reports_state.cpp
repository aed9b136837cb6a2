/*
 * Turns sales figures from the database into report models and declares the tabs that show them. A
 * tab's compute function turns the chosen parameters into a filter with salesReportFilterOf, loads
 * rows or totals and hands them to a model builder. Paged tabs split the work: compute gives the
 * columns, totals, tiles and row count, and a separate page function reads one slice of rows in
 * the order the table asked for. Both halves use the same head, cell and totals helpers, so
 * columns, cells and totals rows must keep one column order. The lookups fill the filters'
 * options, and a chosen option comes back through that same filter.
 */
#include "features/reports/sales_reports_state.h"

#include "base/user_names.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/reports/report_format.h"
#include "domain/trade/invoice_numbers.h"
#include "features/reports/report_icon_state.h"

#include <QSet>

namespace {
namespace sales_reports_state {

// Takes the place of an account id in the customer options, so when it is chosen it arrives in
// filter.customerId as this text.
const QString kWalkIn = QStringLiteral("__walkin__");

// A column that is not numeric is given the date order here, not the text order. Callers with text
// columns therefore have to set sortKind again afterwards, as the summary, invoice and returns
// tabs do.
ReportColumn column(const TranslateFunction& tr, const char* key, double width, bool numeric = true)
{
    return ReportColumn::fixed(tr(QString::fromLatin1(key)), width, numeric ? ReportSortKind::Number : ReportSortKind::Date);
}

// Expects a percentage, not a fraction: 25 reads "25.0%", while 0.4 would read "0.4%". The
// unrounded number goes into the cell beside its one-decimal text.
ReportCell percent(double margin)
{
    return ReportCell::ofNumber(margin, QString::number(margin, 'f', 1) + QLatin1Char('%'));
}

// Builds the twelve cells of a day's row and of the totals row alike, in the column order of
// salesSummaryModel. The caller supplies the first cell, which is the day or the word for the
// total; a column added there needs its cell added here.
QList<ReportCell> summaryCells(const SalesSummaryDay& day, ReportCell first, bool totals)
{
    // The two counts take the quantity format in the totals row, as their tiles do, and the plain
    // number format in the rows of single days.
    const auto count = [totals](qint64 value) {
        return totals ? ReportCell::ofQty(static_cast<double>(value)) : ReportCell::ofNumber(static_cast<double>(value));
    };
    return {std::move(first),
            count(day.invoices),
            count(day.customers),
            ReportCell::ofMoney(day.grossSales),
            ReportCell::ofMoney(day.discount),
            ReportCell::ofMoney(day.returns),
            ReportCell::ofMoney(day.netSales),
            ReportCell::ofMoney(day.tax),
            ReportCell::ofMoney(day.total),
            ReportCell::ofMoney(day.costOfSales),
            ReportCell::ofMoney(day.grossProfit),
            percent(day.margin)};
}

// Unlike column(), it takes the sort kind outright, so a text column made here needs no correction
// afterwards.
ReportColumn sized(const TranslateFunction& tr, const char* key, double width, ReportSortKind kind)
{
    return ReportColumn::fixed(tr(QString::fromLatin1(key)), width, kind);
}

constexpr ReportSortKind kText = ReportSortKind::Text;
constexpr ReportSortKind kFigure = ReportSortKind::Number;
constexpr ReportSortKind kDay = ReportSortKind::Date;

// The conversion to double is exact for counts up to 2 to the power of 53.
ReportCell count(qint64 value)
{
    return ReportCell::ofNumber(static_cast<double>(value));
}

// A rising trend line, the sales reports' mark.
QIcon trendIcon()
{
    // The line ends at (11.5, 3), and the two short strokes meet at that same point to form the
    // arrow head. Moving the last point means moving both strokes with it.
    return reportLineIcon([](QPainter& p) {
        const QPointF points[] = {{1.5, 10.5}, {5, 6.5}, {7.5, 8.5}, {11.5, 3}};
        // The second argument is the length of the points array and has to change with it.
        p.drawPolyline(points, 4);
        p.drawLine(QPointF(8.5, 3), QPointF(11.5, 3));
        p.drawLine(QPointF(11.5, 3), QPointF(11.5, 6));
    }, 1.6);
}

} // namespace sales_reports_state
} // namespace

// Reads the option lists of the filters, one entry for each list name that salesReportTabs gives
// in its filter specs. The names must match on both sides, or a filter refers to a list that was
// never filled. Lists are in rowid order unless noted, so options keep the order in which the
// table numbers its rows.
ReportLookups loadSalesReportLookups(AppDatabase& db, const ReportParams& params, const QString& languageCode)
{
    using namespace sales_reports_state;
    // One argument list serves all the queries below, because each of them has the tenant as its
    // single placeholder. A query that needs a second value must bring its own list.
    const SqlArgs tenant{params.tenant};
    ReportLookups lookups;
    lookups.insert(QStringLiteral("warehouses"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), tenant));
    // The walk-in choice is put in first, so it leads the list and is offered even when the tenant
    // has no customer accounts. An option is written label first and value second, whereas the
    // queries select the id first.
    QList<ReportFilterOption> customers{{params.text(QStringLiteral("walkIn")), kWalkIn}};
    // Customers and vendors live in the same table and are told apart by type alone, so the type
    // condition must stay in both queries. Accounts marked as deleted are not offered.
    customers += readReportOptions(
        db, QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'customer' AND is_deleted = 0 ORDER BY rowid"),
        tenant);
    lookups.insert(QStringLiteral("customers"), customers);
    QList<ReportFilterOption> sellers
        = readReportOptions(db, QStringLiteral("SELECT id, name FROM users WHERE tenant_id = ? ORDER BY rowid"), tenant);
    // The loop goes by reference so that the new label lands in the list. Names pass through the
    // same shownUserName as the salesperson column of the invoice tab, so the filter and the
    // column name a user alike; the id that is filtered by stays untouched.
    for (ReportFilterOption& seller : sellers)
        seller.label = shownUserName(seller.label, params.tr);
    lookups.insert(QStringLiteral("salespersons"), sellers);
    lookups.insert(QStringLiteral("products"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"),
                             tenant));
    // The reasons given so far: a chosen one narrows to returns of exactly that reason.
    lookups.insert(QStringLiteral("returnReasons"),
                   readReportOptions(db,
                             QStringLiteral("SELECT reason, reason FROM sales_returns WHERE tenant_id = ? AND reason IS NOT NULL "
                                            "AND reason <> '' GROUP BY reason ORDER BY MIN(rowid)"),
                             tenant));
    // Categories and brands are narrowed by is_active, where products and accounts use is_deleted.
    lookups.insert(QStringLiteral("categories"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM categories WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid"),
                             tenant));
    lookups.insert(QStringLiteral("brands"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM brands WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid"),
                             tenant));
    lookups.insert(QStringLiteral("vendors"),
                   readReportOptions(db, QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'vendor' AND is_deleted = 0 "
                                                "ORDER BY rowid"),
                             tenant));
    // The label is the currency's code, while the value that reaches the filter is its id.
    lookups.insert(QStringLiteral("currencies"),
                   readReportOptions(db, QStringLiteral("SELECT id, code FROM currencies WHERE tenant_id = ? ORDER BY rowid"), tenant));
    // Each group by its name in the screen's language, else in English, else any.
    QList<ReportFilterOption> groups;
    // Maps a group id to its pairs of language code and name. The pairs keep the row order of the
    // query, so where the language does not decide, the choice does not change from one load to
    // the next.
    QHash<QString, QList<QPair<QString, QString>>> names;
    // The names are read in one query for all groups instead of one query per group. The query
    // itself takes the tenant from the joined group row, and it also returns names of groups that
    // are not customer groups; the loop below never looks those up.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT n.group_id, n.language_code, n.name FROM account_group_names n "
                                                          "JOIN account_groups g ON g.id = n.group_id WHERE g.tenant_id = ? "
                                                          "ORDER BY n.rowid"),
                                           tenant)
                               .rows)
        names[row[0].toText()].append({row[1].toText(), row[2].toText()});
    // This query decides which groups are offered and in what order; the names only label them. A
    // group without any name still gets an option, since QHash::value then gives an empty list to
    // resolveGroupName.
    for (const auto& row : db.customSelect(
                                 QStringLiteral("SELECT id FROM account_groups WHERE tenant_id = ? AND type = 'customer' ORDER BY rowid"), tenant)
                               .rows)
        groups.append({resolveGroupName(names.value(row[0].toText()), languageCode), row[0].toText()});
    lookups.insert(QStringLiteral("customerGroups"), groups);
    return lookups;
}

// The one place where filter ids become filter fields. Compute and page functions both go through
// it, so the totals and the rows of a tab describe the same selection. A new filter needs its id
// here as well as in the tab's filter list.
SalesReportFilter salesReportFilterOf(const ReportParams& params)
{
    SalesReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.warehouseId = params.choice(QStringLiteral("warehouse"));
    filter.customerId = params.choice(QStringLiteral("customer"));
    filter.salespersonId = params.choice(QStringLiteral("salesperson"));
    filter.categoryId = params.choice(QStringLiteral("category"));
    filter.paymentStatus = params.choice(QStringLiteral("paymentStatus"));
    // The filter's id is "item" although the field is productId; the id is what the tabs declare
    // and must be used here.
    filter.productId = params.choice(QStringLiteral("item"));
    filter.returnReason = params.choice(QStringLiteral("returnReason"));
    filter.customerGroupId = params.choice(QStringLiteral("customerGroup"));
    filter.brandId = params.choice(QStringLiteral("brand"));
    filter.vendorId = params.choice(QStringLiteral("vendor"));
    filter.currencyId = params.choice(QStringLiteral("currency"));
    return filter;
}

// Shows one row per day. The totals come ready with the summary and are not added up from the days
// here, so whoever fills the summary has to fill both.
ReportModel salesSummaryModel(const SalesSummary& summary, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("salesSummary"));
    model.pdfFileName = QStringLiteral("Sales_Summary.pdf");
    // Passing false for the date column gives it the date order for the moment; the statement
    // after the list replaces it with the text order. The order of the columns is that of
    // summaryCells.
    model.columns = {column(tr, "date", 90, false),    column(tr, "invoices", 80),    column(tr, "numberOfCustomers", 90),
                     column(tr, "grossSales", 110),    column(tr, "discount", 100),   column(tr, "returned", 100),
                     column(tr, "netSales", 110),      column(tr, "tax", 90),         column(tr, "totalSales", 110),
                     column(tr, "costOfSales", 110),   column(tr, "grossProfit", 110), column(tr, "grossMarginPct", 100)};
    // The day is written year first in either calendar, so its text sorts as a date does.
    model.columns[0].sortKind = ReportSortKind::Text;
    for (const SalesSummaryDay& day : summary.days)
        model.addRow(summaryCells(day, ReportCell::ofText(reportReaderDayText(day.day)), false));
    // Without any day there is no totals row, but the tiles below are still filled from the
    // summary's totals.
    if (!summary.days.empty())
        model.setTotals(summaryCells(summary.totals, ReportCell::ofText(tr(QStringLiteral("total"))), true));
    const SalesSummaryDay& t = summary.totals;
    using Tone = ReportTile::Tone;
    // The helper holds tr by reference, which is fine only because it is used and dropped within
    // this function.
    const auto tile = [&tr](const char* key, ReportCell value, Tone tone) {
        return ReportTile{tr(QString::fromLatin1(key)), std::move(value), tone};
    };
    // Gross profit is the tile whose tone follows its sign: a profit of 0 still counts as
    // positive, and -5 turns it negative. The other tones are fixed.
    model.tiles = {tile("numberOfInvoices", ReportCell::ofQty(static_cast<double>(t.invoices)), Tone::Neutral),
                   tile("numberOfCustomers", ReportCell::ofQty(static_cast<double>(t.customers)), Tone::Neutral),
                   tile("grossSales", ReportCell::ofMoney(t.grossSales), Tone::Positive),
                   tile("discount", ReportCell::ofMoney(t.discount), Tone::Neutral),
                   tile("returned", ReportCell::ofMoney(t.returns), Tone::Negative),
                   tile("netSales", ReportCell::ofMoney(t.netSales), Tone::Positive),
                   tile("tax", ReportCell::ofMoney(t.tax), Tone::Neutral),
                   tile("totalSales", ReportCell::ofMoney(t.total), Tone::Positive),
                   tile("costOfSales", ReportCell::ofMoney(t.costOfSales), Tone::Neutral),
                   tile("grossProfit", ReportCell::ofMoney(t.grossProfit), t.grossProfit >= 0 ? Tone::Positive : Tone::Negative),
                   tile("grossMarginPct", percent(t.margin), Tone::Positive)};
    return model;
}

namespace {
namespace sales_reports_state {

// The order a paged tab's page is read in, from the table's: a column label in its own order,
// else the tab's own order (the request's defaults).
template <typename Request, typename Sort, std::size_t N>
Request pageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr, const std::pair<const char*, Sort> (&sorts)[N])
{
    // A freshly made request already holds the tab's own sort and direction. Only offset and limit
    // are copied in every case; the order is touched below, when a column matches.
    Request page;
    page.offset = request.offset;
    page.limit = request.limit;
    // No chosen column means the defaults stand, and the direction in the table's request is
    // ignored with them.
    if (!request.sortLabel)
        return page;
    // The table names the column by its translated label, not by its key, so each key is
    // translated and compared. This needs the same translation that labelled the columns, and
    // labels that differ within a tab. If "tax" is shown as "Tax" and the request says "Tax"
    // descending, the page is read by the Tax order with ascending false.
    for (const auto& [key, sort] : sorts)
        if (tr(QString::fromLatin1(key)) == *request.sortLabel) {
            // Sort and direction are set together, so a label that matches no column leaves the
            // tab's own order whole instead of turning its direction round.
            page.sort = sort;
            page.ascending = request.ascending;
        }
    return page;
}

// The invoice tab without its rows: title, file name and columns.
ReportModel salesInvoiceReportHead(const TranslateFunction& tr)
{
    // Shared by the model that holds its rows and by the paged figures, so both show the same
    // columns. Each label key also needs an entry in kInvoiceColumnSorts, or a click on that
    // column falls back to the tab's own order.
    ReportModel model;
    model.title = tr(QStringLiteral("salesInvoiceReport"));
    model.pdfFileName = QStringLiteral("Sales_Invoice_Report.pdf");
    // These fourteen columns set the order for salesInvoiceCells and for the totals row in
    // setSalesInvoiceTotals.
    model.columns = {column(tr, "invoiceNumber", 130, false), column(tr, "invoiceDate", 90, false),
                     column(tr, "customerCode", 90, false),   column(tr, "customerName", 150, false),
                     column(tr, "salesperson", 120, false),   column(tr, "subtotal", 100),
                     column(tr, "discount", 90),              column(tr, "tax", 80),
                     column(tr, "totalAmount", 100),          column(tr, "amountPaid", 100),
                     column(tr, "dueAmount", 100),            column(tr, "costOfSales", 100),
                     column(tr, "profit", 100),               column(tr, "marginPct", 90)};
    // column() gave the date order to the five columns that are not numeric. Four of them hold
    // text and are corrected here; index 1, the invoice date, rightly keeps it. The indexes must
    // follow any change in the column list.
    for (int i : {0, 2, 3, 4})
        model.columns[i].sortKind = ReportSortKind::Text;
    return model;
}

// The label keys of the invoice tab's columns in their order, each with the order it is read in.
const std::pair<const char*, SalesInvoiceSort> kInvoiceColumnSorts[] = {
    {"invoiceNumber", SalesInvoiceSort::Number}, {"invoiceDate", SalesInvoiceSort::Date},   {"customerCode", SalesInvoiceSort::CustomerCode},
    {"customerName", SalesInvoiceSort::CustomerName}, {"salesperson", SalesInvoiceSort::Salesperson},
    {"subtotal", SalesInvoiceSort::Subtotal},   {"discount", SalesInvoiceSort::Discount}, {"tax", SalesInvoiceSort::Tax},
    {"totalAmount", SalesInvoiceSort::Total},   {"amountPaid", SalesInvoiceSort::Paid},   {"dueAmount", SalesInvoiceSort::Due},
    {"costOfSales", SalesInvoiceSort::Cost},    {"profit", SalesInvoiceSort::Profit},     {"marginPct", SalesInvoiceSort::Margin}};

// Makes the cells of one invoice for both the full model and a page, so a row reads the same
// whichever way it was loaded.
QList<ReportCell> salesInvoiceCells(const SalesInvoiceReportRow& row, const TranslateFunction& tr)
{
    // A row without a customer id has no code to show and gets a dash; its name still comes from
    // the row.
    const QString code = row.customerId ? shortRefCode(*row.customerId) : QStringLiteral("—");
    return {ReportCell::ofText(printableInvoiceNumber(row.invoiceNumber)), ReportCell::ofDate(row.date), ReportCell::ofText(code),
            ReportCell::ofText(row.customerName), ReportCell::ofText(shownUserName(row.salesperson, tr)), ReportCell::ofMoney(row.subtotal),
            ReportCell::ofMoney(row.discount), ReportCell::ofMoney(row.tax), ReportCell::ofMoney(row.total),
            ReportCell::ofMoney(row.paid), ReportCell::ofMoney(row.due), ReportCell::ofMoney(row.cost),
            ReportCell::ofMoney(row.profit), percent(row.margin)};
}

// The totals row (with rows only) and the five tiles of the figures of the whole period.
void setSalesInvoiceTotals(ReportModel& model, const SalesInvoiceTotals& t, const TranslateFunction& tr)
{
    // Profit is taken from the net amount, not from the invoice total. With a total of 115, a net
    // of 100 and a cost of 60 it is 40, and the margin is worked out from 40 and 100.
    const double profit = t.net - t.cost;
    // A period without invoices gets no totals row, while the tiles are set either way and then
    // show zeros.
    if (t.invoices > 0) {
        const ReportCell empty = ReportCell::ofText({});
        // Fourteen cells, one per column: the word for the total stands under the salesperson, and
        // subtotal, discount and tax stay blank. The margin is worked out from the summed figures,
        // not averaged over the invoices.
        model.setTotals({empty, empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty,
                         ReportCell::ofMoney(t.total), ReportCell::ofMoney(t.paid), ReportCell::ofMoney(t.due), ReportCell::ofMoney(t.cost),
                         ReportCell::ofMoney(profit), percent(salesMarginPercent(profit, t.net))});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("invoices")), ReportCell::ofNumber(static_cast<double>(t.invoices)), Tone::Neutral},
                   {tr(QStringLiteral("totalAmount")), ReportCell::ofMoney(t.total), Tone::Positive},
                   {tr(QStringLiteral("amountPaid")), ReportCell::ofMoney(t.paid), Tone::Neutral},
                   {tr(QStringLiteral("dueAmount")), ReportCell::ofMoney(t.due), Tone::Negative},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(profit), profit >= 0 ? Tone::Positive : Tone::Negative}};
}

} // namespace sales_reports_state
} // namespace

// Builds the whole report from rows already in memory and adds up the totals itself. It finishes
// in the same setSalesInvoiceTotals as the paged figures, so both paths lay out their totals and
// tiles alike.
ReportModel salesInvoiceReportModel(const std::vector<SalesInvoiceReportRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = salesInvoiceReportHead(tr);
    // The sums below rely on a new SalesInvoiceTotals starting at zero.
    SalesInvoiceTotals totals;
    for (const SalesInvoiceReportRow& row : rows) {
        model.addRow(salesInvoiceCells(row, tr));
        // This counter also decides whether there is a totals row: with no rows it stays 0 and
        // none is set.
        ++totals.invoices;
        totals.total += row.total;
        totals.paid += row.paid;
        totals.due += row.due;
        totals.cost += row.cost;
        // The net amount has no column of its own, but the total profit and margin are worked out
        // from it, so it has to be summed too.
        totals.net += row.net;
    }
    setSalesInvoiceTotals(model, totals, tr);
    return model;
}

// Gives the tab everything except its rows, from totals that were loaded on their own. The rows
// follow through salesInvoiceReportPage.
ReportModel salesInvoiceReportFigures(const SalesInvoiceTotals& totals, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = salesInvoiceReportHead(tr);
    setSalesInvoiceTotals(model, totals, tr);
    // Announces how many rows the pages hold in all. The totals must therefore come from the same
    // filter as the pages, and the count has to fit in an int.
    model.pagedRowCount = static_cast<int>(totals.invoices);
    return model;
}

SalesInvoicePageRequest salesInvoicePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    // The report's own order: newest first.
    return pageRequestOf<SalesInvoicePageRequest>(request, tr, kInvoiceColumnSorts);
}

// Reads one slice of the invoices. It builds its filter from the same parameters as the tab's
// compute function, so the slice belongs to the totals already shown.
QList<ReportRow> salesInvoiceReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    using namespace sales_reports_state;
    QList<ReportRow> rows;
    // Offset, limit and order all travel in the page request, so sorting is left to the loader and
    // covers the whole period. Sorting the returned rows here would only order them within their
    // page.
    for (const SalesInvoiceReportRow& row : loadSalesInvoicePage(db, params.tenant, salesReportFilterOf(params),
                                                                 params.text(QStringLiteral("walkIn")),
                                                                 salesInvoicePageRequestOf(request, params.tr)))
        rows.append(ReportRow{salesInvoiceCells(row, params.tr), std::nullopt});
    return rows;
}

// Shows one row per currency, with its total in that currency and in the base currency. Only the
// base amounts can be added up, so they alone feed the money total and its tile.
ReportModel salesByCurrencyModel(const std::vector<SalesByCurrencyRow>& rows, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("byCurrencyTab"));
    model.pdfFileName = QStringLiteral("Sales_By_Currency.pdf");
    // Sets a flex value where the other tabs give a fixed width. The numeric flag and the sort
    // kind are set from one argument, so the two cannot disagree.
    const auto flexColumn = [&tr](const char* key, int flex, bool numeric) {
        ReportColumn c;
        c.label = tr(QString::fromLatin1(key));
        c.flex = flex;
        c.numeric = numeric;
        c.sortKind = numeric ? ReportSortKind::Number : ReportSortKind::Text;
        return c;
    };
    model.columns = {flexColumn("currency", 3, false), flexColumn("invoices", 2, true), flexColumn("rate", 2, true),
                     flexColumn("nativeTotal", 3, true), flexColumn("baseTotal", 3, true)};
    qint64 invoices = 0;
    double base = 0;
    // The rate is written with four decimals, so 3.75 reads "3.7500". The native total is a number
    // with a ready text, the currency's symbol directly before the amount; the base total is a
    // money cell.
    for (const SalesByCurrencyRow& row : rows) {
        // The native total stays in its own currency whatever the report currency is.
        model.addRow({ReportCell::ofText(row.code), ReportCell::ofNumber(static_cast<double>(row.invoices)),
                      ReportCell::ofNumber(row.rate, QString::number(row.rate, 'f', 4)),
                      ReportCell::ofNumber(row.nativeTotal, row.symbol + fmtMoney(row.nativeTotal)),
                      ReportCell::ofMoney(row.baseTotal)});
        invoices += row.invoices;
        base += row.baseTotal;
    }
    // The cells under rate and native total stay blank, because rates and amounts of different
    // currencies have no common sum.
    if (!rows.empty())
        model.setTotals({ReportCell::ofText(tr(QStringLiteral("grandTotal"))), ReportCell::ofNumber(static_cast<double>(invoices)),
                         ReportCell::ofText({}), ReportCell::ofText({}), ReportCell::ofMoney(base)});
    using Tone = ReportTile::Tone;
    // The number of currencies is the number of rows, so the rows are expected to hold each
    // currency once.
    model.tiles = {{tr(QStringLiteral("currencies")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Neutral},
                   {tr(QStringLiteral("invoices")), ReportCell::ofNumber(static_cast<double>(invoices)), Tone::Neutral},
                   {tr(QStringLiteral("totalBase")), ReportCell::ofMoney(base), Tone::Positive}};
    return model;
}

// Shows one row per return, with the names of its items joined into one cell. While it adds up
// quantities it also keeps track of their units, to decide whether the sum may carry a unit.
ReportModel salesReturnsModel(const std::vector<SalesReturnRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("salesReturnReport"));
    model.pdfFileName = QStringLiteral("Sales_Returns.pdf");
    // Nine columns, in the order of the cells and the totals row below.
    model.columns = {column(tr, "returnNumber", 120, false), column(tr, "returnDate", 90, false),
                     column(tr, "originalInvoice", 120, false), column(tr, "customer", 140, false),
                     column(tr, "item", 180, false),          column(tr, "returnedQuantity", 100),
                     column(tr, "returnAmount", 100),         column(tr, "returnReason", 130, false),
                     column(tr, "approvedBy", 100, false)};
    // Resets the text columns from the date order that column() gave them. Index 1, the return
    // date, keeps it, and indexes 5 and 6 are numeric already.
    for (int i : {0, 2, 3, 4, 7, 8})
        model.columns[i].sortKind = ReportSortKind::Text;
    // Stands where a return has no original invoice, no items or no reason.
    const QString dash = QStringLiteral("—");
    // With a unit the cell reads like "5 kg" but still holds the number 5; without one it is a
    // plain quantity. The rows, the totals row and the tile all use this helper.
    const auto quantity = [](double value, const std::optional<QString>& unit) {
        return unit ? ReportCell::ofNumber(value, fmtQty(value) + QLatin1Char(' ') + *unit) : ReportCell::ofQty(value);
    };
    double total = 0, amount = 0;
    QSet<QString> units;
    // Becomes true once a return that has items names no unit. The sum then contains a quantity of
    // unknown unit and must not be labelled with the unit of the others.
    bool unnamed = false;
    for (const SalesReturnRow& row : rows) {
        model.addRow({ReportCell::ofText(row.returnNumber), ReportCell::ofDate(row.date), ReportCell::ofText(row.invoiceNumber ? printableInvoiceNumber(*row.invoiceNumber) : dash),
                      ReportCell::ofText(row.customerName),
                      ReportCell::ofText(row.items.isEmpty() ? dash : row.items.join(QStringLiteral(", "))),
                      quantity(row.quantity, row.unit), ReportCell::ofMoney(row.amount), ReportCell::ofText(row.reason.value_or(dash)),
                      ReportCell::ofText(dash)});
        // Quantities are added whatever their units are; the units only decide how the sum is
        // labelled.
        total += row.quantity;
        amount += row.amount;
        // A return with neither unit nor items changes nothing here, so it does not take the unit
        // away from the total.
        if (row.unit)
            units.insert(*row.unit);
        else if (!row.items.isEmpty())
            unnamed = true;
    }
    // A sum of several units has none to name.
    const std::optional<QString> unit = units.size() == 1 && !unnamed ? std::optional<QString>(*units.begin()) : std::nullopt;
    // The word for the total stands under the customer, index 3, and the two sums under returned
    // quantity and amount, indexes 5 and 6.
    if (!rows.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, quantity(total, unit),
                         ReportCell::ofMoney(amount), empty, empty});
    }
    using Tone = ReportTile::Tone;
    // With no returns the unit set is empty, so the quantity tile shows its zero without a unit.
    model.tiles = {{tr(QStringLiteral("returnsCount")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Negative},
                   {tr(QStringLiteral("returnedQuantity")), quantity(total, unit), Tone::Neutral},
                   {tr(QStringLiteral("returnAmount")), ReportCell::ofMoney(amount), Tone::Negative}};
    return model;
}

// Shows one row per customer. The row type serves as the accumulator too, and the totals row
// leaves out what cannot simply be added.
ReportModel salesByCustomerModel(const std::vector<SalesByCustomerRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("salesByCustomer"));
    model.pdfFileName = QStringLiteral("Sales_By_Customer.pdf");
    // Thirteen columns, matched by position with the cells of each row and with the totals row.
    model.columns = {sized(tr, "customerCode", 90, kText),  sized(tr, "customerName", 150, kText), sized(tr, "invoices", 80, kFigure),
                     sized(tr, "totalQuantity", 100, kFigure), sized(tr, "grossSales", 110, kFigure), sized(tr, "discount", 100, kFigure),
                     sized(tr, "returned", 100, kFigure),      sized(tr, "netSales", 110, kFigure),   sized(tr, "costOfSales", 110, kFigure),
                     sized(tr, "grossProfit", 110, kFigure),   sized(tr, "grossMarginPct", 100, kFigure),
                     sized(tr, "amountPaid", 100, kFigure),    sized(tr, "outstanding", 110, kFigure)};
    // Two fields of this sum are never filled: the quantity, whose total stays blank, and the
    // margin, which is worked out again from the summed amounts.
    SalesByCustomerRow sum;
    for (const SalesByCustomerRow& row : rows) {
        // A row without a customer id shows a dash for its code, as on the invoice tab.
        model.addRow({ReportCell::ofText(row.customerId ? shortRefCode(*row.customerId) : QStringLiteral("—")), ReportCell::ofText(row.name),
                      count(row.invoices), ReportCell::ofQty(row.quantity), ReportCell::ofMoney(row.grossSales),
                      ReportCell::ofMoney(row.discount), ReportCell::ofMoney(row.returns), ReportCell::ofMoney(row.netSales),
                      ReportCell::ofMoney(row.cost), ReportCell::ofMoney(row.grossProfit), percent(row.margin),
                      ReportCell::ofMoney(row.paid), ReportCell::ofMoney(row.outstanding)});
        sum.invoices += row.invoices;
        sum.grossSales += row.grossSales;
        sum.discount += row.discount;
        sum.returns += row.returns;
        sum.netSales += row.netSales;
        sum.cost += row.cost;
        sum.grossProfit += row.grossProfit;
        sum.paid += row.paid;
        sum.outstanding += row.outstanding;
    }
    if (!rows.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        // The margin comes from the sums. Profits of 50 on net 100 and of 10 on net 900 give a
        // margin worked out from 60 and 1000, which differs from the average of the two customers'
        // margins.
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), count(sum.invoices), empty,
                         ReportCell::ofMoney(sum.grossSales), ReportCell::ofMoney(sum.discount), ReportCell::ofMoney(sum.returns),
                         ReportCell::ofMoney(sum.netSales), ReportCell::ofMoney(sum.cost), ReportCell::ofMoney(sum.grossProfit),
                         percent(salesMarginPercent(sum.grossProfit, sum.netSales)), ReportCell::ofMoney(sum.paid),
                         ReportCell::ofMoney(sum.outstanding)});
    }
    using Tone = ReportTile::Tone;
    // The customers tile counts rows, so a row without a customer id counts as one customer.
    model.tiles = {{tr(QStringLiteral("customers")), count(static_cast<qint64>(rows.size())), Tone::Neutral},
                   {tr(QStringLiteral("invoices")), count(sum.invoices), Tone::Neutral},
                   {tr(QStringLiteral("netSales")), ReportCell::ofMoney(sum.netSales), Tone::Positive},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(sum.grossProfit),
                    sum.grossProfit >= 0 ? Tone::Positive : Tone::Negative},
                   {tr(QStringLiteral("outstanding")), ReportCell::ofMoney(sum.outstanding), Tone::Negative}};
    return model;
}

// Shows one row per product. Its category column can be taken away by the tab's offColumns, but
// the cell and the blank total for it are always built, so positions stay the same.
ReportModel salesByProductModel(const std::vector<SalesByProductRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("salesByProduct"));
    model.pdfFileName = QStringLiteral("Sales_By_Product.pdf");
    // Twelve columns, in the order of the row cells and the totals row.
    model.columns = {sized(tr, "itemCode", 90, kText),      sized(tr, "itemName", 160, kText),    sized(tr, "category", 110, kText),
                     sized(tr, "quantitySold", 90, kFigure), sized(tr, "salesAmount", 100, kFigure), sized(tr, "discount", 90, kFigure),
                     sized(tr, "returnQty", 90, kFigure),    sized(tr, "returnAmount", 100, kFigure), sized(tr, "netSales", 100, kFigure),
                     sized(tr, "cost", 100, kFigure),        sized(tr, "grossProfit", 100, kFigure), sized(tr, "marginPct", 90, kFigure)};
    // Only the amounts are gathered here; the quantities sold and returned are left out on
    // purpose, as the note at the totals row explains.
    SalesByProductRow sum;
    for (const SalesByProductRow& row : rows) {
        model.addRow({ReportCell::ofText(row.code), ReportCell::ofText(row.name), ReportCell::ofText(row.category),
                      ReportCell::ofQty(row.quantity), ReportCell::ofMoney(row.salesAmount), ReportCell::ofMoney(row.discount),
                      ReportCell::ofQty(row.returnedQuantity), ReportCell::ofMoney(row.returnedAmount), ReportCell::ofMoney(row.netSales),
                      ReportCell::ofMoney(row.cost), ReportCell::ofMoney(row.grossProfit), percent(row.margin)});
        sum.salesAmount += row.salesAmount;
        sum.discount += row.discount;
        sum.returnedAmount += row.returnedAmount;
        sum.netSales += row.netSales;
        sum.cost += row.cost;
        sum.grossProfit += row.grossProfit;
    }
    // Worked out ahead of the check for rows because the tile below needs it as well. With no rows
    // the function is called with a profit and a net of 0.
    const double margin = salesMarginPercent(sum.grossProfit, sum.netSales);
    if (!rows.empty()) {
        // Quantities of different products are not added.
        const ReportCell empty = ReportCell::ofText({});
        // Code, category and both quantity columns stay blank, and the word for the total stands
        // under the item name.
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, ReportCell::ofMoney(sum.salesAmount),
                         ReportCell::ofMoney(sum.discount), empty, ReportCell::ofMoney(sum.returnedAmount),
                         ReportCell::ofMoney(sum.netSales), ReportCell::ofMoney(sum.cost), ReportCell::ofMoney(sum.grossProfit),
                         percent(margin)});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("salesAmount")), ReportCell::ofMoney(sum.salesAmount), Tone::Neutral},
                   {tr(QStringLiteral("netSales")), ReportCell::ofMoney(sum.netSales), Tone::Positive},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(sum.grossProfit),
                    sum.grossProfit >= 0 ? Tone::Positive : Tone::Negative},
                   {tr(QStringLiteral("grossMarginPct")), percent(margin), Tone::Neutral}};
    return model;
}

namespace {
namespace sales_reports_state {

// The by-product-and-customer tab without its rows: title, file name and columns.
ReportModel salesLineReportHead(const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("salesByProductCustomer"));
    model.pdfFileName = QStringLiteral("Sales_By_Product_Customer.pdf");
    // The column's position matters twice besides the cells: index 6 is adjusted right below, and
    // setSalesLineTotals counts nine blank cells from the left.
    model.columns = {sized(tr, "invoiceNumber", 120, kText), sized(tr, "invoiceDate", 90, kDay),  sized(tr, "customerName", 140, kText),
                     sized(tr, "product", 140, kText),       sized(tr, "category", 110, kText),   sized(tr, "batchNumber", 120, kText),
                     sized(tr, "qtyWithUnit", 100, kFigure), sized(tr, "price", 90, kFigure),     sized(tr, "discount", 90, kFigure),
                     sized(tr, "returned", 90, kFigure),     sized(tr, "netSales", 100, kFigure), sized(tr, "profit", 100, kFigure)};
    // The quantity reads as a figure but sits at the start like the texts beside it.
    model.columns[6].numeric = false;
    return model;
}

// The label keys of the tab's columns in their order, each with the order it is read in.
const std::pair<const char*, SalesLineSort> kLineColumnSorts[] = {
    {"invoiceNumber", SalesLineSort::Number}, {"invoiceDate", SalesLineSort::Date},     {"customerName", SalesLineSort::Customer},
    {"product", SalesLineSort::Product},      {"category", SalesLineSort::Category},    {"batchNumber", SalesLineSort::Batches},
    {"qtyWithUnit", SalesLineSort::Quantity}, {"price", SalesLineSort::Price},          {"discount", SalesLineSort::Discount},
    {"returned", SalesLineSort::Returned},    {"netSales", SalesLineSort::Net},         {"profit", SalesLineSort::Profit}};

// Makes the cells of one invoice line for both the full model and a page. The text for a missing
// batch comes from the caller, which translates it once and not again for each line.
QList<ReportCell> salesLineCells(const SalesLineReportRow& row, const QString& noBatch)
{
    // An empty unit leaves the bare quantity with no trailing space; otherwise 3 and "box" read "3
    // box". The cell keeps 3 as its number, so the text does not affect the figure.
    const QString quantity = row.unit.isEmpty() ? fmtQty(row.quantity) : fmtQty(row.quantity) + QLatin1Char(' ') + row.unit;
    return {ReportCell::ofText(printableInvoiceNumber(row.invoiceNumber)), ReportCell::ofDate(row.date), ReportCell::ofText(row.customerName),
            ReportCell::ofText(row.productName), ReportCell::ofText(row.category), ReportCell::ofText(row.batches.value_or(noBatch)),
            ReportCell::ofNumber(row.quantity, quantity), ReportCell::ofMoney(row.price), ReportCell::ofMoney(row.discount),
            ReportCell::ofMoney(row.returned), ReportCell::ofMoney(row.netSales), ReportCell::ofMoney(row.profit)};
}

// The totals row (with lines only) and the three tiles.
void setSalesLineTotals(ReportModel& model, const SalesLineTotals& totals, const TranslateFunction& tr)
{
    if (totals.lines > 0) {
        // Nine blank cells cover indexes 0 to 8. The word for the total then falls under
        // "returned" at index 9, net sales at 10 and profit at 11, which makes the twelve columns.
        // A new column in front of these raises the nine.
        QList<ReportCell> cells(9, ReportCell::ofText({}));
        cells << ReportCell::ofText(tr(QStringLiteral("total"))) << ReportCell::ofMoney(totals.net) << ReportCell::ofMoney(totals.profit);
        model.setTotals(cells);
    }
    using Tone = ReportTile::Tone;
    // Set even without lines, unlike the totals row; a profit of 0 takes the positive tone.
    model.tiles = {{tr(QStringLiteral("lines")), count(totals.lines), Tone::Neutral},
                   {tr(QStringLiteral("netSales")), ReportCell::ofMoney(totals.net), Tone::Positive},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(totals.profit), totals.profit >= 0 ? Tone::Positive : Tone::Negative}};
}

} // namespace sales_reports_state
} // namespace

// Builds the tab from rows in memory, adding up the three figures that setSalesLineTotals needs:
// the number of lines, the net sales and the profit.
ReportModel salesLineReportModel(const std::vector<SalesLineReportRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = salesLineReportHead(tr);
    const QString noBatch = tr(QStringLiteral("noBatch"));
    SalesLineTotals totals;
    for (const SalesLineReportRow& row : rows) {
        model.addRow(salesLineCells(row, noBatch));
        // Counts lines and not invoices, so an invoice with three lines adds 3.
        ++totals.lines;
        totals.net += row.netSales;
        totals.profit += row.profit;
    }
    setSalesLineTotals(model, totals, tr);
    return model;
}

// The paged counterpart of salesLineReportModel: same head, totals and tiles, with the totals
// loaded instead of summed and the rows left to salesLineReportPage.
ReportModel salesLineReportFigures(const SalesLineTotals& totals, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = salesLineReportHead(tr);
    setSalesLineTotals(model, totals, tr);
    // One row per invoice line, so the number of lines is the number of rows that can be paged
    // through.
    model.pagedRowCount = static_cast<int>(totals.lines);
    return model;
}

// Matches the column by its translated label as pageRequestOf does, but writes its starting order
// out here. No column carries the Newest order, so it applies only when no column is chosen or the
// label is not found.
SalesLinePageRequest salesLinePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    // The report's own order: newest invoice first, its lines in their order.
    SalesLinePageRequest page{SalesLineSort::Newest, false, request.offset, request.limit};
    // Without a chosen column the page keeps Newest with ascending false.
    if (!request.sortLabel)
        return page;
    for (const auto& [key, sort] : kLineColumnSorts)
        if (tr(QString::fromLatin1(key)) == *request.sortLabel) {
            // Replaces the starting order and its direction together, so a column chosen as
            // ascending does not inherit the false set above.
            page.sort = sort;
            page.ascending = request.ascending;
        }
    return page;
}

// Reads one slice of the invoice lines with the same filter as the tab's totals. The cells come
// from salesLineCells, as in the full model.
QList<ReportRow> salesLineReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    using namespace sales_reports_state;
    // Translated once before the loop, since the text is the same for each line of the page.
    const QString noBatch = params.tr(QStringLiteral("noBatch"));
    QList<ReportRow> rows;
    for (const SalesLineReportRow& row : loadSalesLinePage(db, params.tenant, salesReportFilterOf(params), params.text(QStringLiteral("walkIn")),
                                                           salesLinePageRequestOf(request, params.tr)))
        rows.append(ReportRow{salesLineCells(row, noBatch), std::nullopt});
    return rows;
}

namespace {
namespace sales_reports_state {

// Columns of the service invoice tab, shared by its full model and its paged figures. The nine
// positions are those of serviceInvoiceCells and of the totals row.
ReportModel serviceInvoiceHead(const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("serviceInvoiceReport"));
    model.pdfFileName = QStringLiteral("Service_Invoice_Report.pdf");
    model.columns = {sized(tr, "invoiceNumber", 130, kText), sized(tr, "invoiceDate", 90, kDay),  sized(tr, "customerName", 160, kText),
                     sized(tr, "subtotal", 100, kFigure),    sized(tr, "discount", 90, kFigure),  sized(tr, "tax", 80, kFigure),
                     sized(tr, "totalAmount", 110, kFigure), sized(tr, "amountPaid", 100, kFigure), sized(tr, "dueAmount", 100, kFigure)};
    return model;
}

// The keys have to be the label keys of serviceInvoiceHead. They are found by label and not by
// position, but a column missing here cannot be sorted by in the paged tab.
const std::pair<const char*, ServiceInvoiceSort> kServiceInvoiceColumnSorts[] = {
    {"invoiceNumber", ServiceInvoiceSort::Number}, {"invoiceDate", ServiceInvoiceSort::Date}, {"customerName", ServiceInvoiceSort::CustomerName},
    {"subtotal", ServiceInvoiceSort::Subtotal},    {"discount", ServiceInvoiceSort::Discount}, {"tax", ServiceInvoiceSort::Tax},
    {"totalAmount", ServiceInvoiceSort::Total},    {"amountPaid", ServiceInvoiceSort::Paid},   {"dueAmount", ServiceInvoiceSort::Due}};

// Needs no translation, because no cell of this tab has a replacement text for a missing value.
QList<ReportCell> serviceInvoiceCells(const ServiceInvoiceReportRow& row)
{
    return {ReportCell::ofText(printableInvoiceNumber(row.invoiceNumber)), ReportCell::ofDate(row.date), ReportCell::ofText(row.customerName),
            ReportCell::ofMoney(row.subtotal),     ReportCell::ofMoney(row.discount), ReportCell::ofMoney(row.tax),
            ReportCell::ofMoney(row.total),        ReportCell::ofMoney(row.paid),     ReportCell::ofMoney(row.due)};
}

// The totals row (with invoices only) and the four tiles.
void setServiceInvoiceTotals(ReportModel& model, const ServiceInvoiceTotals& sum, const TranslateFunction& tr)
{
    // No invoices, no totals row. With some, the word for the total stands under the customer
    // name, and all six amounts after it are summed.
    if (sum.invoices > 0) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), ReportCell::ofMoney(sum.subtotal),
                         ReportCell::ofMoney(sum.discount), ReportCell::ofMoney(sum.tax), ReportCell::ofMoney(sum.total),
                         ReportCell::ofMoney(sum.paid), ReportCell::ofMoney(sum.due)});
    }
    using Tone = ReportTile::Tone;
    // The same totals feed the tiles, which are set for an empty period as well.
    model.tiles = {{tr(QStringLiteral("invoices")), count(sum.invoices), Tone::Neutral},
                   {tr(QStringLiteral("totalAmount")), ReportCell::ofMoney(sum.total), Tone::Positive},
                   {tr(QStringLiteral("amountPaid")), ReportCell::ofMoney(sum.paid), Tone::Neutral},
                   {tr(QStringLiteral("dueAmount")), ReportCell::ofMoney(sum.due), Tone::Negative}};
}

// Columns of the service revenue tab, one row per service line. The unit has a column of its own,
// so the sold quantity is shown without one.
ReportModel serviceRevenueHead(const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("serviceRevenueReport"));
    model.pdfFileName = QStringLiteral("Service_Revenue_Report.pdf");
    model.columns = {sized(tr, "date", 90, kDay),          sized(tr, "serviceName", 180, kText),  sized(tr, "unit", 90, kText),
                     sized(tr, "rate", 100, kFigure),      sized(tr, "soldQty", 90, kFigure),     sized(tr, "invoiceNumber", 130, kText),
                     sized(tr, "customerName", 160, kText), sized(tr, "amount", 110, kFigure)};
    return model;
}

// Pairs each label key of serviceRevenueHead with the order the loader reads in; pageRequestOf
// looks the chosen label up here.
const std::pair<const char*, ServiceRevenueSort> kServiceRevenueColumnSorts[] = {
    {"date", ServiceRevenueSort::Date},         {"serviceName", ServiceRevenueSort::Service},
    {"unit", ServiceRevenueSort::Unit},         {"rate", ServiceRevenueSort::Rate},
    {"soldQty", ServiceRevenueSort::Quantity},  {"invoiceNumber", ServiceRevenueSort::Number},
    {"customerName", ServiceRevenueSort::CustomerName}, {"amount", ServiceRevenueSort::Amount}};

// The cells follow the column order of serviceRevenueHead, with the amount last.
QList<ReportCell> serviceRevenueCells(const ServiceRevenueRow& row)
{
    return {ReportCell::ofDate(row.date),        ReportCell::ofText(row.serviceName),   ReportCell::ofText(row.unit),
            ReportCell::ofMoney(row.rate),       ReportCell::ofQty(row.quantity),       ReportCell::ofText(printableInvoiceNumber(row.invoiceNumber)),
            ReportCell::ofText(row.customerName), ReportCell::ofMoney(row.amount)};
}

// Fills the totals row and the two tiles. The sold quantity is prepared once and used in both, so
// they cannot show different things when units are mixed.
void setServiceRevenueTotals(ReportModel& model, const ServiceRevenueTotals& sum, const TranslateFunction& tr)
{
    // Hours and pieces do not add up: a sum only when one unit counts every line.
    const ReportCell sold = sum.oneUnit ? ReportCell::ofQty(sum.quantity) : ReportCell::ofText(QStringLiteral("—"));
    // The mixed-unit dash can still reach the tile without this row, since the tile does not
    // depend on the number of lines.
    if (sum.lines > 0) {
        const ReportCell empty = ReportCell::ofText({});
        // Eight cells: the word for the total under the date, the sold quantity at index 4 and the
        // amount at index 7.
        model.setTotals({ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty, sold, empty, empty,
                         ReportCell::ofMoney(sum.amount)});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("soldQty")), sold, Tone::Neutral},
                   {tr(QStringLiteral("serviceRevenueReport")), ReportCell::ofMoney(sum.amount), Tone::Positive}};
}

} // namespace sales_reports_state
} // namespace

// Builds the tab from rows in memory. Each amount column is summed, so a new one in
// ServiceInvoiceTotals has to be added in this loop as well as in the loader of the totals.
ReportModel serviceInvoiceReportModel(const std::vector<ServiceInvoiceReportRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = serviceInvoiceHead(tr);
    ServiceInvoiceTotals sum;
    for (const ServiceInvoiceReportRow& row : rows) {
        model.addRow(serviceInvoiceCells(row));
        // Serves as the count in the first tile and as the condition for the totals row.
        ++sum.invoices;
        sum.subtotal += row.subtotal;
        sum.discount += row.discount;
        sum.tax += row.tax;
        sum.total += row.total;
        sum.paid += row.paid;
        sum.due += row.due;
    }
    setServiceInvoiceTotals(model, sum, tr);
    return model;
}

// Takes totals loaded for the whole period and leaves the rows to serviceInvoiceReportPage.
ReportModel serviceInvoiceReportFigures(const ServiceInvoiceTotals& totals, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = serviceInvoiceHead(tr);
    setServiceInvoiceTotals(model, totals, tr);
    // The page function reads one row per invoice, so the invoice count is the length of the paged
    // table.
    model.pagedRowCount = static_cast<int>(totals.invoices);
    return model;
}

// The starting order is whatever a new ServiceInvoicePageRequest holds; the table above only
// supplies the orders of chosen columns.
ServiceInvoicePageRequest serviceInvoicePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    return pageRequestOf<ServiceInvoicePageRequest>(request, tr, kServiceInvoiceColumnSorts);
}

// Reads one slice of service invoices, with filter and translation taken from the same parameters
// that compute receives.
QList<ReportRow> serviceInvoiceReportPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    using namespace sales_reports_state;
    QList<ReportRow> rows;
    for (const ServiceInvoiceReportRow& row : loadServiceInvoicePage(db, params.tenant, salesReportFilterOf(params),
                                                                     params.text(QStringLiteral("walkIn")),
                                                                     serviceInvoicePageRequestOf(request, params.tr)))
        rows.append(ReportRow{serviceInvoiceCells(row), std::nullopt});
    return rows;
}

// Builds the tab from rows in memory and finds out along the way whether one unit covers all
// lines, which decides if the summed quantity may be shown.
ReportModel serviceRevenueModel(const std::vector<ServiceRevenueRow>& rows, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = serviceRevenueHead(tr);
    // The check in the loop only ever turns oneUnit off, so it relies on a new
    // ServiceRevenueTotals starting with it true.
    ServiceRevenueTotals sum;
    for (const ServiceRevenueRow& row : rows) {
        model.addRow(serviceRevenueCells(row));
        ++sum.lines;
        // The sum is kept even when units differ; setServiceRevenueTotals then shows a dash in its
        // place.
        sum.quantity += row.quantity;
        sum.amount += row.amount;
        // Each line is compared with the first one, which always matches itself. Lines in hours,
        // hours and pieces give true, true, false, and once false it stays so. The comparison is
        // by unit id, not by the unit's shown name.
        sum.oneUnit = sum.oneUnit && row.unitId == rows.front().unitId;
    }
    setServiceRevenueTotals(model, sum, tr);
    return model;
}

// Relies on the loaded totals for oneUnit too, so their loader has to judge the units over the
// whole selection and not over a page.
ReportModel serviceRevenueFigures(const ServiceRevenueTotals& totals, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = serviceRevenueHead(tr);
    setServiceRevenueTotals(model, totals, tr);
    // One row per service line, so the line count is the paged row count.
    model.pagedRowCount = static_cast<int>(totals.lines);
    return model;
}

// Falls back to the order that a new ServiceRevenuePageRequest holds when no column matches.
ServiceRevenuePageRequest serviceRevenuePageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    return pageRequestOf<ServiceRevenuePageRequest>(request, tr, kServiceRevenueColumnSorts);
}

// Reads one slice of service lines for the same selection as the tab's totals and turns each into
// cells with serviceRevenueCells.
QList<ReportRow> serviceRevenuePage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    using namespace sales_reports_state;
    QList<ReportRow> rows;
    for (const ServiceRevenueRow& row : loadServiceRevenuePage(db, params.tenant, salesReportFilterOf(params),
                                                               params.text(QStringLiteral("walkIn")),
                                                               serviceRevenuePageRequestOf(request, params.tr)))
        rows.append(ReportRow{serviceRevenueCells(row), std::nullopt});
    return rows;
}

namespace {
namespace sales_reports_state {

// Columns of the additional services tab. Cost and sale price are per unit, and the three columns
// after them are those figures multiplied by the quantity.
ReportModel additionalServicesHead(const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("additionalServicesReport"));
    model.pdfFileName = QStringLiteral("Additional_Services_Report.pdf");
    model.columns = {sized(tr, "srNo", 50, kFigure),
                     sized(tr, "additionalServiceDescription", 200, kText),
                     sized(tr, "vendor", 150, kText),
                     sized(tr, "qty", 100, kFigure),
                     sized(tr, "additionalServiceCost", 100, kFigure),
                     sized(tr, "salePrice", 100, kFigure),
                     sized(tr, "totalCost", 110, kFigure),
                     sized(tr, "totalSale", 110, kFigure),
                     sized(tr, "profit", 110, kFigure),
                     sized(tr, "additionalServiceVendorOwed", 140, kFigure),
                     sized(tr, "customer", 150, kText),
                     sized(tr, "saleInvoiceNo", 130, kText)};
    // The serial number keeps the order of figures, so 10 comes after 9, but it is not marked
    // numeric like the amounts.
    model.columns[0].numeric = false;
    return model;
}

// The label keys must be those of additionalServicesHead, including the serial number, which can
// be sorted by like any other column.
const std::pair<const char*, AdditionalServiceSort> kAdditionalServiceColumnSorts[] = {
    {"srNo", AdditionalServiceSort::Number},
    {"additionalServiceDescription", AdditionalServiceSort::Description},
    {"vendor", AdditionalServiceSort::Vendor},
    {"qty", AdditionalServiceSort::Quantity},
    {"additionalServiceCost", AdditionalServiceSort::Cost},
    {"salePrice", AdditionalServiceSort::Price},
    {"totalCost", AdditionalServiceSort::TotalCost},
    {"totalSale", AdditionalServiceSort::TotalSale},
    {"profit", AdditionalServiceSort::Profit},
    {"additionalServiceVendorOwed", AdditionalServiceSort::Owed},
    {"customer", AdditionalServiceSort::CustomerName},
    {"saleInvoiceNo", AdditionalServiceSort::InvoiceNumber}};

// In a chosen currency the amounts are as stored, shown without a symbol.
ReportCell additionalServiceMoney(double amount, bool asStored)
{
    return asStored ? ReportCell::ofNumber(amount, fmtMoney(amount)) : ReportCell::ofMoney(amount);
}

// The serial number is handed in, because the full model counts its rows itself while a page takes
// the number that was loaded with the row. For a quantity of 3, a cost of 10 and a price of 14 the
// cells show a total cost of 30, a total sale of 42 and a profit of 12.
QList<ReportCell> additionalServiceCells(qint64 number, const AdditionalServiceRow& row, bool asStored)
{
    // asStored picks one format for all five amounts in the row; only the vendor's owed amount
    // stays outside it.
    const auto money = [asStored](double amount) { return additionalServiceMoney(amount, asStored); };
    // The unit may be missing or empty, and both leave the bare quantity; otherwise the unit
    // follows it after a space.
    const bool unit = row.unit && !row.unit->isEmpty();
    // What the vendor is owed stays in its own currency, named in the cell, and adds to no total.
    return {count(number), ReportCell::ofText(row.description), ReportCell::ofText(row.vendor),
            ReportCell::ofNumber(row.quantity, unit ? fmtQty(row.quantity) + QLatin1Char(' ') + *row.unit : fmtQty(row.quantity)),
            money(row.cost), money(row.price), money(row.quantity * row.cost), money(row.quantity * row.price),
            money((row.price - row.cost) * row.quantity).markedBySign(),
            ReportCell::ofNumber(row.owed, (fmtMoney(row.owed) + QLatin1Char(' ') + row.owedCode).trimmed()),
            ReportCell::ofText(row.customerName), ReportCell::ofText(printableInvoiceNumber(row.invoiceNumber))};
}

// The totals row (with services only) and the four tiles.
void setAdditionalServiceTotals(ReportModel& model, const AdditionalServiceTotals& sum, bool asStored, const TranslateFunction& tr)
{
    const auto money = [asStored](double amount) { return additionalServiceMoney(amount, asStored); };
    // The totals row appears only when there are services. It sums total cost, total sale and
    // profit at indexes 6 to 8; quantities, unit prices and the owed amounts stay blank.
    if (sum.services > 0) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty, empty, money(sum.cost),
                         money(sum.sale), money(sum.sale - sum.cost), empty, empty, empty});
    }
    using Tone = ReportTile::Tone;
    // The profit is the difference of the two sums, and a difference of 0 takes the positive tone.
    model.tiles = {{tr(QStringLiteral("additionalServices")), count(sum.services), Tone::Neutral},
                   {tr(QStringLiteral("totalCost")), money(sum.cost), Tone::Negative},
                   {tr(QStringLiteral("totalSale")), money(sum.sale), Tone::Neutral},
                   {tr(QStringLiteral("profit")), money(sum.sale - sum.cost), sum.sale - sum.cost >= 0 ? Tone::Positive : Tone::Negative}};
}

} // namespace sales_reports_state
} // namespace

// The caller says through asStored whether the rows are in one chosen currency. The flag must be
// the same for cells and totals, so it is passed to both helpers unchanged.
ReportModel additionalServicesModel(const std::vector<AdditionalServiceRow>& rows, bool asStored, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = additionalServicesHead(tr);
    AdditionalServiceTotals sum;
    for (const AdditionalServiceRow& row : rows) {
        // The count is raised before it is used, so the first row is number 1 and the last number
        // equals the count of services in the tile.
        model.addRow(additionalServiceCells(++sum.services, row, asStored));
        // Quantity times unit figure, as in the cells, so the totals row adds up what the rows
        // show.
        sum.cost += row.quantity * row.cost;
        sum.sale += row.quantity * row.price;
    }
    setAdditionalServiceTotals(model, sum, asStored, tr);
    return model;
}

// The paged counterpart of additionalServicesModel. Its asStored has to agree with the one
// additionalServicesPage works out, or totals and rows would show money in different ways.
ReportModel additionalServicesFigures(const AdditionalServiceTotals& totals, bool asStored, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    ReportModel model = additionalServicesHead(tr);
    setAdditionalServiceTotals(model, totals, asStored, tr);
    // One row per service, so the number of services is what the pages hold in all.
    model.pagedRowCount = static_cast<int>(totals.services);
    return model;
}

AdditionalServicePageRequest additionalServicesPageRequestOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace sales_reports_state;
    return pageRequestOf<AdditionalServicePageRequest>(request, tr, kAdditionalServiceColumnSorts);
}

// Reads one slice of the services and shows it as the tab's compute function shows the totals.
QList<ReportRow> additionalServicesPage(AppDatabase& db, const ReportParams& params, const ReportPageRequest& request)
{
    using namespace sales_reports_state;
    // Kept in a variable because it is used twice: to select the rows and, through the chosen
    // currency, to decide how their amounts are shown.
    const SalesReportFilter filter = salesReportFilterOf(params);
    QList<ReportRow> rows;
    // The number comes with the loaded row and is not counted from 1 in this loop, which would
    // start over on each page.
    for (const AdditionalServicePageRow& row : loadAdditionalServicePage(db, params.tenant, filter, params.text(QStringLiteral("walkIn")),
                                                                         additionalServicesPageRequestOf(request, params.tr)))
        rows.append(ReportRow{additionalServiceCells(row.number, row.service, filter.currencyId.has_value()), std::nullopt});
    return rows;
}

// Declares the ten tabs with their filters, and with functions that load their data when called.
// Those functions run after this one has returned, so they capture nothing by reference: what they
// need comes in as parameters or is copied into them.
QList<ReportTabSpec> salesReportTabs(const SalesReportSwitches& switches)
{
    // The first text is the id that salesReportFilterOf asks for, and the fourth names the list
    // filled by loadSalesReportLookups. Filters used by several tabs are declared once, so their
    // ids cannot drift apart.
    const ReportFilterSpec warehouse{QStringLiteral("warehouse"), QStringLiteral("warehouse"), {}, QStringLiteral("warehouses"), {}};
    const ReportFilterSpec customer{QStringLiteral("customer"), QStringLiteral("customer"), {}, QStringLiteral("customers"), {}};
    const ReportFilterSpec salesperson{QStringLiteral("salesperson"), QStringLiteral("salesperson"), {},
                                       QStringLiteral("salespersons"), {}};
    // Carries the category switch itself and not its present answer, so the filter can follow a
    // change of the setting without the tabs being built again.
    const ReportFilterSpec category{QStringLiteral("category"), QStringLiteral("category"), {}, QStringLiteral("categories"),
                                    switches.showCategory};

    ReportTabSpec summary;
    summary.id = QStringLiteral("sales_summary");
    summary.labelKey = QStringLiteral("salesSummary");
    summary.filters = {warehouse, customer, salesperson, category};
    summary.columnsKey = QStringLiteral("rep_cols_sales_summary");
    // The days are loaded and shown as a whole; this tab has no page function.
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesSummaryModel(loadSalesSummary(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    ReportTabSpec invoices;
    invoices.id = QStringLiteral("sales_invoice_report");
    invoices.labelKey = QStringLiteral("salesInvoiceReport");
    // The four states are fixed, so they are listed in the spec and no lookup list is named. The
    // service invoice tab uses the same filter.
    const ReportFilterSpec paymentStatus{QStringLiteral("paymentStatus"),
                                         QStringLiteral("paymentStatus"),
                                         {{QStringLiteral("paid"), QStringLiteral("paid")},
                                          {QStringLiteral("partial"), QStringLiteral("partial")},
                                          {QStringLiteral("unpaid"), QStringLiteral("unpaid")},
                                          {QStringLiteral("cancelled"), QStringLiteral("cancelled")}},
                                         {},
                                         {}};
    invoices.filters = {customer, salesperson, paymentStatus};
    invoices.columnsKey = QStringLiteral("rep_cols_sales_invoice_report");
    // A row per invoice of the period: its figures at once, its rows a page at a time.
    invoices.compute = [](AppDatabase& db, const ReportParams& params) {
        // Loads only the totals, which name no customer, so the walk-in text is not needed here;
        // the page function passes it for the rows.
        return salesInvoiceReportFigures(loadSalesInvoiceTotals(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    // Compute and page belong together: the first announces the number of rows, the second
    // delivers them, and both must select by the same filter.
    invoices.page = salesInvoiceReportPage;
    ReportTabSpec returns;
    returns.id = QStringLiteral("sales_returns");
    returns.labelKey = QStringLiteral("salesReturnReport");
    // Item and return reason are given in place. The item filter has the same id and list as the
    // one declared further down for the product tabs.
    returns.filters = {customer,
                       {QStringLiteral("item"), QStringLiteral("item"), {}, QStringLiteral("products"), {}},
                       {QStringLiteral("returnReason"), QStringLiteral("returnReason"), {}, QStringLiteral("returnReasons"), {}}};
    returns.columnsKey = QStringLiteral("rep_cols_sales_returns");
    // Loads all the returns of the selection at once, so the sums and the common unit are worked
    // out from the rows in the model.
    returns.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesReturnsModel(
            loadSalesReturns(db, params.tenant, salesReportFilterOf(params), params.text(QStringLiteral("walkIn"))), params.tr);
    };

    // Has no filters of its own; the period still applies, since salesReportFilterOf copies it
    // from the parameters in any case.
    ReportTabSpec byCurrency;
    byCurrency.id = QStringLiteral("sales_by_currency");
    byCurrency.labelKey = QStringLiteral("byCurrencyTab");
    byCurrency.columnsKey = QStringLiteral("rep_cols_sales_by_currency");
    byCurrency.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesByCurrencyModel(loadSalesByCurrency(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };

    const ReportFilterSpec item{QStringLiteral("item"), QStringLiteral("item"), {}, QStringLiteral("products"), {}};
    // The brand switch governs this filter only; no tab here has a brand column to hide.
    const ReportFilterSpec brand{QStringLiteral("brand"), QStringLiteral("brand"), {}, QStringLiteral("brands"), switches.showBrand};
    const QString walkIn = QStringLiteral("walkIn");
    // The category column goes with the category switch.
    const std::function<QStringList()> offCategory = [show = switches.showCategory] {
        // Asks the switch at each call. The test for a missing function has to come first, because
        // calling an empty std::function throws. With no switch, or one that answers true, the
        // list is empty; with false it is "category", the label key of the column to leave out.
        return !show || show() ? QStringList() : QStringList{QStringLiteral("category")};
    };

    ReportTabSpec byCustomer;
    byCustomer.id = QStringLiteral("sales_by_customer");
    byCustomer.labelKey = QStringLiteral("salesByCustomer");
    byCustomer.filters = {customer,
                          {QStringLiteral("customerGroup"), QStringLiteral("customerGroup"), {}, QStringLiteral("customerGroups"), {}},
                          salesperson};
    byCustomer.columnsKey = QStringLiteral("rep_cols_sales_by_customer");
    // Copies walkIn into the function, as the local text is gone by the time the report is
    // computed.
    byCustomer.compute = [walkIn](AppDatabase& db, const ReportParams& params) {
        return salesByCustomerModel(loadSalesByCustomer(db, params.tenant, salesReportFilterOf(params), params.text(walkIn)), params.tr);
    };
    ReportTabSpec byProduct;
    byProduct.id = QStringLiteral("sales_by_product");
    byProduct.labelKey = QStringLiteral("salesByProduct");
    byProduct.filters = {item, category, brand, warehouse};
    byProduct.columnsKey = QStringLiteral("rep_cols_sales_by_product");
    // Takes the category column away when its switch is off; the filter of the same name
    // disappears by its own copy of the switch.
    byProduct.offColumns = offCategory;
    byProduct.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesByProductModel(loadSalesByProduct(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    ReportTabSpec byLine;
    byLine.id = QStringLiteral("sales_by_product_customer");
    byLine.labelKey = QStringLiteral("salesByProductCustomer");
    // The order of this list is the tab's own; the specs are shared with the tabs above and carry
    // their switches along.
    byLine.filters = {item, category, brand, customer, warehouse};
    byLine.columnsKey = QStringLiteral("rep_cols_sales_by_product_customer");
    byLine.offColumns = offCategory;
    byLine.emptyKey = QStringLiteral("noData");
    // A row per invoice line of the period: its figures at once, its rows a page at a time.
    byLine.compute = [](AppDatabase& db, const ReportParams& params) {
        // Only counts and sums are loaded here, so a long period does not bring all its invoice
        // lines into memory at once.
        return salesLineReportFigures(loadSalesLineTotals(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    byLine.page = salesLineReportPage;
    ReportTabSpec serviceInvoices;
    serviceInvoices.id = QStringLiteral("service_invoice_report");
    serviceInvoices.labelKey = QStringLiteral("serviceInvoiceReport");
    // The same payment states as on the sales invoice tab, reaching the loaders as
    // filter.paymentStatus.
    serviceInvoices.filters = {customer, paymentStatus};
    serviceInvoices.columnsKey = QStringLiteral("rep_cols_service_invoice_report");
    // A row per service invoice, and one per service line below: figures at once, rows a page at a time.
    serviceInvoices.compute = [](AppDatabase& db, const ReportParams& params) {
        return serviceInvoiceReportFigures(loadServiceInvoiceTotals(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    serviceInvoices.page = serviceInvoiceReportPage;
    ReportTabSpec serviceRevenue;
    serviceRevenue.id = QStringLiteral("service_revenue_report");
    serviceRevenue.labelKey = QStringLiteral("serviceRevenueReport");
    serviceRevenue.filters = {customer};
    serviceRevenue.columnsKey = QStringLiteral("rep_cols_service_revenue_report");
    serviceRevenue.compute = [](AppDatabase& db, const ReportParams& params) {
        // The loaded totals also carry whether one unit covers all lines, which a single page
        // could not tell.
        return serviceRevenueFigures(loadServiceRevenueTotals(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    serviceRevenue.page = serviceRevenuePage;
    ReportTabSpec additional;
    additional.id = QStringLiteral("additional_services_report");
    additional.labelKey = QStringLiteral("additionalServicesReport");
    // Choosing a currency does more than narrow the rows: it also makes the tab show amounts as
    // stored, in the totals and on the pages.
    additional.filters = {{QStringLiteral("vendor"), QStringLiteral("vendor"), {}, QStringLiteral("vendors"), {}},
                          customer,
                          {QStringLiteral("currency"), QStringLiteral("currency"), {}, QStringLiteral("currencies"), {}}};
    additional.columnsKey = QStringLiteral("rep_cols_additional_services_v2");
    additional.emptyKey = QStringLiteral("noAdditionalServices");
    additional.compute = [](AppDatabase& db, const ReportParams& params) {
        // Read once and used for both the selection and the money format, in the same way as
        // additionalServicesPage, so that totals and rows agree.
        const SalesReportFilter filter = salesReportFilterOf(params);
        return additionalServicesFigures(loadAdditionalServiceTotals(db, params.tenant, filter), filter.currencyId.has_value(), params.tr);
    };
    additional.page = additionalServicesPage;
    // This list sets the order of the tabs, which is not the order they are built in above. A tab
    // that is built but left out here would not be part of the screen.
    return {summary, invoices, byCustomer, byProduct, byLine, returns, serviceInvoices, serviceRevenue, additional, byCurrency};
}

// Puts the screen together from its title, icon, tabs and lookups. Nothing is read from the
// database here; the functions in the spec do that when they are called.
ReportScreenSpec salesReportsScreenSpec(const SalesReportSwitches& switches)
{
    using namespace sales_reports_state;
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("salesReports");
    spec.icon = trendIcon();
    spec.tabs = salesReportTabs(switches);
    // Copies the language code, because switches is only a reference and may be gone when the
    // lookups are loaded. The group names therefore keep the language the spec was built with
    // until a new spec is made.
    spec.lookups = [language = switches.languageCode](AppDatabase& db, const ReportParams& params) {
        return loadSalesReportLookups(db, params, language);
    };
    return spec;
}
