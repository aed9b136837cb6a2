#include "features/reports/sales_reports_state.h"

#include "database/app_database.h"
#include "domain/reports/report_format.h"

#include <QPainter>
#include <QSet>
#include <QPixmap>

namespace {

const QString kWalkIn = QStringLiteral("__walkin__");

QList<ReportFilterOption> optionsOf(AppDatabase& db, const QString& sql, const SqlArgs& args)
{
    QList<ReportFilterOption> options;
    for (const auto& row : db.customSelect(sql, args).rows)
        options.append({row[1].toText(), row[0].toText()});
    return options;
}

ReportColumn column(const TranslateFunction& tr, const char* key, double width, bool numeric = true)
{
    ReportColumn c;
    c.label = tr(QString::fromLatin1(key));
    c.flex = 3;
    c.numeric = numeric;
    c.width = width;
    c.sortKind = numeric ? ReportSortKind::Number : ReportSortKind::Date;
    return c;
}

ReportCell percent(double margin)
{
    return ReportCell::ofNumber(margin, QString::number(margin, 'f', 1) + QLatin1Char('%'));
}

QList<ReportCell> summaryCells(const SalesSummaryDay& day, ReportCell first, bool totals)
{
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

// A rising trend line, the sales reports' mark.
QIcon trendIcon()
{
    QPixmap pixmap(26, 26);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF points[] = {{1.5, 10.5}, {5, 6.5}, {7.5, 8.5}, {11.5, 3}};
    p.drawPolyline(points, 4);
    p.drawLine(QPointF(8.5, 3), QPointF(11.5, 3));
    p.drawLine(QPointF(11.5, 3), QPointF(11.5, 6));
    return QIcon(pixmap);
}

} // namespace

ReportLookups loadSalesReportLookups(AppDatabase& db, const ReportParams& params)
{
    const SqlArgs tenant{params.tenant};
    ReportLookups lookups;
    lookups.insert(QStringLiteral("warehouses"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), tenant));
    QList<ReportFilterOption> customers{{params.text(QStringLiteral("walkIn")), kWalkIn}};
    customers += optionsOf(
        db, QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'customer' AND is_deleted = 0 ORDER BY rowid"),
        tenant);
    lookups.insert(QStringLiteral("customers"), customers);
    lookups.insert(QStringLiteral("salespersons"),
                   optionsOf(db, QStringLiteral("SELECT id, name FROM users WHERE tenant_id = ? ORDER BY rowid"), tenant));
    lookups.insert(QStringLiteral("products"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"),
                             tenant));
    // The reasons given so far: a chosen one narrows to returns of exactly that reason.
    lookups.insert(QStringLiteral("returnReasons"),
                   optionsOf(db,
                             QStringLiteral("SELECT reason, reason FROM sales_returns WHERE tenant_id = ? AND reason IS NOT NULL "
                                            "AND reason <> '' GROUP BY reason ORDER BY MIN(rowid)"),
                             tenant));
    lookups.insert(QStringLiteral("categories"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM categories WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid"),
                             tenant));
    return lookups;
}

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
    filter.productId = params.choice(QStringLiteral("item"));
    filter.returnReason = params.choice(QStringLiteral("returnReason"));
    return filter;
}

ReportModel salesSummaryModel(const SalesSummary& summary, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("salesSummary"));
    model.pdfFileName = QStringLiteral("Sales_Summary.pdf");
    model.columns = {column(tr, "date", 90, false),    column(tr, "invoices", 80),    column(tr, "numberOfCustomers", 90),
                     column(tr, "grossSales", 110),    column(tr, "discount", 100),   column(tr, "returned", 100),
                     column(tr, "netSales", 110),      column(tr, "tax", 90),         column(tr, "totalSales", 110),
                     column(tr, "costOfSales", 110),   column(tr, "grossProfit", 110), column(tr, "grossMarginPct", 100)};
    // The day as the database writes it, which sorts as a date does.
    model.columns[0].sortKind = ReportSortKind::Text;
    for (const SalesSummaryDay& day : summary.days)
        model.addRow(summaryCells(day, ReportCell::ofText(day.day), false));
    if (!summary.days.empty())
        model.setTotals(summaryCells(summary.totals, ReportCell::ofText(tr(QStringLiteral("total"))), true));
    const SalesSummaryDay& t = summary.totals;
    using Tone = ReportTile::Tone;
    const auto tile = [&tr](const char* key, ReportCell value, Tone tone) {
        return ReportTile{tr(QString::fromLatin1(key)), std::move(value), tone};
    };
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

ReportModel salesInvoiceReportModel(const std::vector<SalesInvoiceReportRow>& rows, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("salesInvoiceReport"));
    model.pdfFileName = QStringLiteral("Sales_Invoice_Report.pdf");
    model.columns = {column(tr, "invoiceNumber", 130, false), column(tr, "invoiceDate", 90, false),
                     column(tr, "customerCode", 90, false),   column(tr, "customerName", 150, false),
                     column(tr, "salesperson", 120, false),   column(tr, "subtotal", 100),
                     column(tr, "discount", 90),              column(tr, "tax", 80),
                     column(tr, "totalAmount", 100),          column(tr, "amountPaid", 100),
                     column(tr, "dueAmount", 100),            column(tr, "costOfSales", 100),
                     column(tr, "profit", 100),               column(tr, "marginPct", 90)};
    for (int i : {0, 2, 3, 4})
        model.columns[i].sortKind = ReportSortKind::Text;
    double total = 0, paid = 0, due = 0, cost = 0, profit = 0, net = 0;
    for (const SalesInvoiceReportRow& row : rows) {
        const QString code = row.customerId ? shortRefCode(*row.customerId) : QStringLiteral("—");
        model.addRow({ReportCell::ofText(row.invoiceNumber), ReportCell::ofDate(row.date), ReportCell::ofText(code),
                      ReportCell::ofText(row.customerName), ReportCell::ofText(row.salesperson), ReportCell::ofMoney(row.subtotal),
                      ReportCell::ofMoney(row.discount), ReportCell::ofMoney(row.tax), ReportCell::ofMoney(row.total),
                      ReportCell::ofMoney(row.paid), ReportCell::ofMoney(row.due), ReportCell::ofMoney(row.cost),
                      ReportCell::ofMoney(row.profit), percent(row.margin)});
        total += row.total;
        paid += row.paid;
        due += row.due;
        cost += row.cost;
        profit += row.profit;
        net += row.net;
    }
    if (!rows.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty,
                         ReportCell::ofMoney(total), ReportCell::ofMoney(paid), ReportCell::ofMoney(due), ReportCell::ofMoney(cost),
                         ReportCell::ofMoney(profit), percent(salesMarginPercent(profit, net))});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("invoices")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Neutral},
                   {tr(QStringLiteral("totalAmount")), ReportCell::ofMoney(total), Tone::Positive},
                   {tr(QStringLiteral("amountPaid")), ReportCell::ofMoney(paid), Tone::Neutral},
                   {tr(QStringLiteral("dueAmount")), ReportCell::ofMoney(due), Tone::Negative},
                   {tr(QStringLiteral("grossProfit")), ReportCell::ofMoney(profit), profit >= 0 ? Tone::Positive : Tone::Negative}};
    return model;
}

ReportModel salesByCurrencyModel(const std::vector<SalesByCurrencyRow>& rows, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("byCurrencyTab"));
    model.pdfFileName = QStringLiteral("Sales_By_Currency.pdf");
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
    for (const SalesByCurrencyRow& row : rows) {
        // The native total stays in its own currency whatever the report currency is.
        model.addRow({ReportCell::ofText(row.code), ReportCell::ofNumber(static_cast<double>(row.invoices)),
                      ReportCell::ofNumber(row.rate, QString::number(row.rate, 'f', 4)),
                      ReportCell::ofNumber(row.nativeTotal, row.symbol + fmtMoney(row.nativeTotal)),
                      ReportCell::ofMoney(row.baseTotal)});
        invoices += row.invoices;
        base += row.baseTotal;
    }
    if (!rows.empty())
        model.setTotals({ReportCell::ofText(tr(QStringLiteral("grandTotal"))), ReportCell::ofNumber(static_cast<double>(invoices)),
                         ReportCell::ofText({}), ReportCell::ofText({}), ReportCell::ofMoney(base)});
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("currencies")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Neutral},
                   {tr(QStringLiteral("invoices")), ReportCell::ofNumber(static_cast<double>(invoices)), Tone::Neutral},
                   {tr(QStringLiteral("totalBase")), ReportCell::ofMoney(base), Tone::Positive}};
    return model;
}

ReportModel salesReturnsModel(const std::vector<SalesReturnRow>& rows, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("salesReturnReport"));
    model.pdfFileName = QStringLiteral("Sales_Returns.pdf");
    model.columns = {column(tr, "returnNumber", 120, false), column(tr, "returnDate", 90, false),
                     column(tr, "originalInvoice", 120, false), column(tr, "customer", 140, false),
                     column(tr, "item", 180, false),          column(tr, "returnedQuantity", 100),
                     column(tr, "returnAmount", 100),         column(tr, "returnReason", 130, false),
                     column(tr, "approvedBy", 100, false)};
    for (int i : {0, 2, 3, 4, 7, 8})
        model.columns[i].sortKind = ReportSortKind::Text;
    const QString dash = QStringLiteral("—");
    const auto quantity = [](double value, const std::optional<QString>& unit) {
        return unit ? ReportCell::ofNumber(value, fmtQty(value) + QLatin1Char(' ') + *unit) : ReportCell::ofQty(value);
    };
    double total = 0, amount = 0;
    QSet<QString> units;
    bool unnamed = false;
    for (const SalesReturnRow& row : rows) {
        model.addRow({ReportCell::ofText(row.returnNumber), ReportCell::ofDate(row.date), ReportCell::ofText(row.invoiceNumber.value_or(dash)),
                      ReportCell::ofText(row.customerName),
                      ReportCell::ofText(row.items.isEmpty() ? dash : row.items.join(QStringLiteral(", "))),
                      quantity(row.quantity, row.unit), ReportCell::ofMoney(row.amount), ReportCell::ofText(row.reason.value_or(dash)),
                      ReportCell::ofText(dash)});
        total += row.quantity;
        amount += row.amount;
        if (row.unit)
            units.insert(*row.unit);
        else if (!row.items.isEmpty())
            unnamed = true;
    }
    // A sum of several units has none to name.
    const std::optional<QString> unit = units.size() == 1 && !unnamed ? std::optional<QString>(*units.begin()) : std::nullopt;
    if (!rows.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, quantity(total, unit),
                         ReportCell::ofMoney(amount), empty, empty});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("returnsCount")), ReportCell::ofNumber(static_cast<double>(rows.size())), Tone::Negative},
                   {tr(QStringLiteral("returnedQuantity")), quantity(total, unit), Tone::Neutral},
                   {tr(QStringLiteral("returnAmount")), ReportCell::ofMoney(amount), Tone::Negative}};
    return model;
}

QList<ReportTabSpec> salesReportTabs(const SalesReportSwitches& switches)
{
    const ReportFilterSpec warehouse{QStringLiteral("warehouse"), QStringLiteral("warehouse"), {}, QStringLiteral("warehouses"), {}};
    const ReportFilterSpec customer{QStringLiteral("customer"), QStringLiteral("customer"), {}, QStringLiteral("customers"), {}};
    const ReportFilterSpec salesperson{QStringLiteral("salesperson"), QStringLiteral("salesperson"), {},
                                       QStringLiteral("salespersons"), {}};
    const ReportFilterSpec category{QStringLiteral("category"), QStringLiteral("category"), {}, QStringLiteral("categories"),
                                    switches.showCategory};

    ReportTabSpec summary;
    summary.id = QStringLiteral("sales_summary");
    summary.labelKey = QStringLiteral("salesSummary");
    summary.filters = {warehouse, customer, salesperson, category};
    summary.columnsKey = QStringLiteral("rep_cols_sales_summary");
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesSummaryModel(loadSalesSummary(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    ReportTabSpec invoices;
    invoices.id = QStringLiteral("sales_invoice_report");
    invoices.labelKey = QStringLiteral("salesInvoiceReport");
    invoices.filters = {customer, salesperson,
                        {QStringLiteral("paymentStatus"),
                         QStringLiteral("paymentStatus"),
                         {{QStringLiteral("paid"), QStringLiteral("paid")},
                          {QStringLiteral("partial"), QStringLiteral("partial")},
                          {QStringLiteral("unpaid"), QStringLiteral("unpaid")},
                          {QStringLiteral("cancelled"), QStringLiteral("cancelled")}},
                         {},
                         {}}};
    invoices.columnsKey = QStringLiteral("rep_cols_sales_invoice_report");
    invoices.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesInvoiceReportModel(
            loadSalesInvoiceReport(db, params.tenant, salesReportFilterOf(params), params.text(QStringLiteral("walkIn"))), params.tr);
    };
    ReportTabSpec returns;
    returns.id = QStringLiteral("sales_returns");
    returns.labelKey = QStringLiteral("salesReturnReport");
    returns.filters = {customer,
                       {QStringLiteral("item"), QStringLiteral("item"), {}, QStringLiteral("products"), {}},
                       {QStringLiteral("returnReason"), QStringLiteral("returnReason"), {}, QStringLiteral("returnReasons"), {}}};
    returns.columnsKey = QStringLiteral("rep_cols_sales_returns");
    returns.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesReturnsModel(
            loadSalesReturns(db, params.tenant, salesReportFilterOf(params), params.text(QStringLiteral("walkIn"))), params.tr);
    };

    ReportTabSpec byCurrency;
    byCurrency.id = QStringLiteral("sales_by_currency");
    byCurrency.labelKey = QStringLiteral("byCurrencyTab");
    byCurrency.columnsKey = QStringLiteral("rep_cols_sales_by_currency");
    byCurrency.compute = [](AppDatabase& db, const ReportParams& params) {
        return salesByCurrencyModel(loadSalesByCurrency(db, params.tenant, salesReportFilterOf(params)), params.tr);
    };
    return {summary, invoices, returns, byCurrency};
}

ReportScreenSpec salesReportsScreenSpec(const SalesReportSwitches& switches)
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("salesReports");
    spec.icon = trendIcon();
    spec.tabs = salesReportTabs(switches);
    spec.lookups = &loadSalesReportLookups;
    return spec;
}
