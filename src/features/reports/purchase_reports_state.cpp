#include "features/reports/purchase_reports_state.h"

#include "database/app_database.h"

#include <QPainter>
#include <QPixmap>

namespace {

QList<ReportFilterOption> optionsOf(AppDatabase& db, const QString& sql, const SqlArgs& args)
{
    QList<ReportFilterOption> options;
    for (const auto& row : db.customSelect(sql, args).rows)
        options.append({row[1].toText(), row[0].toText()});
    return options;
}

ReportColumn column(const TranslateFunction& tr, const char* key, double width, ReportSortKind sort)
{
    ReportColumn c;
    c.label = tr(QString::fromLatin1(key));
    c.flex = 3;
    c.numeric = sort == ReportSortKind::Number;
    c.width = width;
    c.sortKind = sort;
    return c;
}

ReportColumn text(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr, key, width, ReportSortKind::Text);
}
ReportColumn date(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr, key, width, ReportSortKind::Date);
}
ReportColumn number(const TranslateFunction& tr, const char* key, double width)
{
    return column(tr, key, width, ReportSortKind::Number);
}

QList<ReportCell> summaryCells(const PurchaseSummaryDay& day, ReportCell first, bool totals)
{
    const auto count = [](qint64 value) { return ReportCell::ofQty(static_cast<double>(value)); };
    // The supplier counts of the days are not added up in the totals row.
    return {std::move(first),
            totals ? count(day.invoices) : ReportCell::ofNumber(static_cast<double>(day.invoices)),
            totals ? ReportCell::ofText({}) : ReportCell::ofNumber(static_cast<double>(day.suppliers)),
            ReportCell::ofQty(day.quantity),
            ReportCell::ofMoney(day.gross),
            ReportCell::ofMoney(day.discount),
            ReportCell::ofMoney(day.tax),
            ReportCell::ofMoney(day.net),
            ReportCell::ofMoney(day.returns)};
}

// A shopping cart, the purchase reports' mark.
QIcon cartIcon()
{
    QPixmap pixmap(26, 26);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF basket[] = {{1, 2}, {3, 2}, {4.5, 8.5}, {10.5, 8.5}, {12, 4}, {3.6, 4}};
    p.drawPolyline(basket, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(5.5, 11), 0.9, 0.9);
    p.drawEllipse(QPointF(9.5, 11), 0.9, 0.9);
    return QIcon(pixmap);
}

} // namespace

ReportLookups loadPurchaseReportLookups(AppDatabase& db, const ReportParams& params)
{
    const SqlArgs tenant{params.tenant};
    ReportLookups lookups;
    lookups.insert(QStringLiteral("suppliers"),
                   optionsOf(db,
                             QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'vendor' AND is_deleted = 0 "
                                            "ORDER BY rowid"),
                             tenant));
    lookups.insert(QStringLiteral("warehouses"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), tenant));
    lookups.insert(QStringLiteral("categories"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM categories WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid"),
                             tenant));
    lookups.insert(QStringLiteral("products"),
                   optionsOf(db, QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"),
                             tenant));
    // Reasons of cancelled returns too: the chip offers what was ever given.
    QList<ReportFilterOption> reasons;
    for (const QString& reason : loadPurchaseReturnReasons(db, params.tenant))
        reasons.append({reason, reason});
    lookups.insert(QStringLiteral("returnReasons"), reasons);
    return lookups;
}

PurchaseReportFilter purchaseReportFilterOf(const ReportParams& params)
{
    PurchaseReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.supplierId = params.choice(QStringLiteral("supplier"));
    filter.warehouseId = params.choice(QStringLiteral("warehouse"));
    filter.categoryId = params.choice(QStringLiteral("category"));
    filter.productId = params.choice(QStringLiteral("item"));
    filter.returnReason = params.choice(QStringLiteral("returnReason"));
    return filter;
}

ReportModel purchaseSummaryModel(const PurchaseSummary& summary, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseSummaryReport"));
    model.pdfFileName = QStringLiteral("Purchase_Summary.pdf");
    // The day as the database writes it, which sorts as a date does.
    model.columns = {text(tr, "date", 90),           number(tr, "numberOfPurchaseOrders", 90), number(tr, "numberOfSuppliers", 90),
                     number(tr, "totalQuantity", 90), number(tr, "grossPurchase", 110),       number(tr, "discount", 100),
                     number(tr, "tax", 90),           number(tr, "netPurchase", 110),         number(tr, "purchaseReturns", 110)};
    for (const PurchaseSummaryDay& day : summary.days)
        model.addRow(summaryCells(day, ReportCell::ofText(day.day), false));
    if (!summary.days.empty())
        model.setTotals(summaryCells(summary.totals, ReportCell::ofText(tr(QStringLiteral("total"))), true));
    const PurchaseSummaryDay& t = summary.totals;
    using Tone = ReportTile::Tone;
    const auto tile = [&tr](const char* key, ReportCell value, Tone tone) {
        return ReportTile{tr(QString::fromLatin1(key)), std::move(value), tone};
    };
    model.tiles = {tile("numberOfPurchaseOrders", ReportCell::ofQty(static_cast<double>(t.invoices)), Tone::Neutral),
                   tile("numberOfSuppliers", ReportCell::ofQty(static_cast<double>(t.suppliers)), Tone::Neutral),
                   tile("totalQuantity", ReportCell::ofQty(t.quantity), Tone::Positive),
                   tile("grossPurchase", ReportCell::ofMoney(t.gross), Tone::Neutral),
                   tile("discount", ReportCell::ofMoney(t.discount), Tone::Neutral),
                   tile("tax", ReportCell::ofMoney(t.tax), Tone::Neutral),
                   tile("netPurchase", ReportCell::ofMoney(t.net), Tone::Positive),
                   tile("purchaseReturns", ReportCell::ofMoney(t.returns), Tone::Negative)};
    model.tiles.last().toolTip = tr(QStringLiteral("purchaseReturnsTileHint"));
    return model;
}

ReportModel purchaseOrderModel(const std::vector<PurchaseOrderLine>& lines, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseOrderReport"));
    model.pdfFileName = QStringLiteral("Purchase_Order_Report.pdf");
    model.columns = {text(tr, "purchaseOrderNumber", 130), date(tr, "orderDate", 90),         text(tr, "supplier", 140),
                     text(tr, "item", 150),                number(tr, "orderedQuantity", 100), number(tr, "receivedQuantity", 100),
                     number(tr, "pendingQuantity", 100),   number(tr, "unitPrice", 90),        number(tr, "totalAmount", 100),
                     text(tr, "status", 90)};
    const QString received = tr(QStringLiteral("received"));
    double quantity = 0, total = 0;
    for (const PurchaseOrderLine& line : lines) {
        model.addRow({ReportCell::ofText(line.orderNumber), ReportCell::ofDate(line.date), ReportCell::ofText(line.supplier),
                      ReportCell::ofText(line.item), ReportCell::ofQty(line.quantity), ReportCell::ofQty(line.quantity),
                      ReportCell::ofQty(0), ReportCell::ofMoney(line.unitPrice), ReportCell::ofMoney(line.total),
                      ReportCell::ofText(received)});
        quantity += line.quantity;
        total += line.total;
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("totalQuantity")), ReportCell::ofQty(quantity), Tone::Neutral},
                   {tr(QStringLiteral("totalAmount")), ReportCell::ofMoney(total), Tone::Positive}};
    return model;
}

ReportModel pendingPurchaseOrderModel(const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("pendingPurchaseOrderReport"));
    const auto flexColumn = [&tr](const char* key, int flex, ReportSortKind sort) {
        ReportColumn c;
        c.label = tr(QString::fromLatin1(key));
        c.flex = flex;
        c.numeric = sort == ReportSortKind::Number;
        c.sortKind = sort;
        return c;
    };
    using K = ReportSortKind;
    model.columns = {flexColumn("poNumber", 2, K::Text),          flexColumn("poDate", 2, K::Date),
                     flexColumn("supplier", 3, K::Text),          flexColumn("item", 3, K::Text),
                     flexColumn("orderedQuantity", 2, K::Number), flexColumn("receivedQuantity", 2, K::Number),
                     flexColumn("pendingQuantity", 2, K::Number), flexColumn("expectedDeliveryDate", 2, K::Date),
                     flexColumn("daysPending", 2, K::Number),     flexColumn("status", 2, K::Text)};
    return model;
}

ReportModel purchaseReturnsModel(const std::vector<PurchaseReturnLine>& lines, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseReturnReport"));
    model.pdfFileName = QStringLiteral("Purchase_Returns.pdf");
    model.columns = {text(tr, "returnNumber", 110), date(tr, "returnDate", 90),           text(tr, "supplier", 130),
                     text(tr, "originalPurchaseNumber", 130), text(tr, "item", 150),      number(tr, "quantityReturned", 100),
                     number(tr, "returnAmount", 100),  text(tr, "returnReason", 120)};
    double quantity = 0, amount = 0;
    for (const PurchaseReturnLine& line : lines) {
        model.addRow({ReportCell::ofText(line.returnNumber), ReportCell::ofDate(line.date), ReportCell::ofText(line.supplier),
                      ReportCell::ofText(line.originalNumber), ReportCell::ofText(line.item), ReportCell::ofQty(line.quantity),
                      ReportCell::ofMoney(line.amount), ReportCell::ofText(line.reason)});
        quantity += line.quantity;
        amount += line.amount;
    }
    if (!lines.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        model.setTotals({empty, empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), ReportCell::ofQty(quantity),
                         ReportCell::ofMoney(amount), empty});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("returnsCount")), ReportCell::ofNumber(static_cast<double>(lines.size())), Tone::Negative},
                   {tr(QStringLiteral("returnedQuantity")), ReportCell::ofQty(quantity), Tone::Neutral},
                   {tr(QStringLiteral("returnAmount")), ReportCell::ofMoney(amount), Tone::Negative}};
    return model;
}

QList<ReportTabSpec> purchaseReportTabs(const PurchaseReportSwitches& switches)
{
    const ReportFilterSpec supplier{QStringLiteral("supplier"), QStringLiteral("supplier"), {}, QStringLiteral("suppliers"), {}};
    const ReportFilterSpec warehouse{QStringLiteral("warehouse"), QStringLiteral("warehouse"), {}, QStringLiteral("warehouses"), {}};
    const ReportFilterSpec category{QStringLiteral("category"), QStringLiteral("category"), {}, QStringLiteral("categories"),
                                    switches.showCategory};
    const ReportFilterSpec item{QStringLiteral("item"), QStringLiteral("item"), {}, QStringLiteral("products"), {}};

    ReportTabSpec summary;
    summary.id = QStringLiteral("purchase_summary");
    summary.labelKey = QStringLiteral("purchaseSummaryReport");
    summary.filters = {supplier, warehouse, category};
    summary.columnsKey = QStringLiteral("rep_cols_purchase_summary");
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseSummaryModel(loadPurchaseSummary(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };

    ReportTabSpec orders;
    orders.id = QStringLiteral("purchase_po_report");
    orders.labelKey = QStringLiteral("purchaseOrderReport");
    orders.filters = {supplier, item, warehouse};
    orders.columnsKey = QStringLiteral("rep_cols_purchase_po_report");
    orders.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseOrderModel(loadPurchaseOrderLines(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };

    // Its chips set the values the other tabs read; it reads none and touches no table.
    ReportTabSpec pending;
    pending.id = QStringLiteral("purchase_pending_po");
    pending.labelKey = QStringLiteral("pendingPurchaseOrderReport");
    pending.filters = {supplier, item, warehouse};
    pending.columnsKey = QStringLiteral("rep_cols_purchase_pending_po");
    pending.emptyKey = QStringLiteral("noPendingPurchaseOrders");
    pending.compute = [](AppDatabase&, const ReportParams& params) { return pendingPurchaseOrderModel(params.tr); };

    ReportTabSpec returns;
    returns.id = QStringLiteral("purchase_returns");
    returns.labelKey = QStringLiteral("purchaseReturnReport");
    returns.filters = {supplier, item,
                       {QStringLiteral("returnReason"), QStringLiteral("returnReason"), {}, QStringLiteral("returnReasons"), {}},
                       warehouse};
    returns.columnsKey = QStringLiteral("rep_cols_purchase_returns");
    returns.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseReturnsModel(loadPurchaseReturnLines(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };
    return {summary, orders, pending, returns};
}

ReportScreenSpec purchaseReportsScreenSpec(const PurchaseReportSwitches& switches)
{
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("purchaseReports");
    spec.icon = cartIcon();
    spec.tabs = purchaseReportTabs(switches);
    spec.lookups = &loadPurchaseReportLookups;
    // A reason given on a return recorded while the screen is open is offered after a refresh.
    spec.refreshLookups = true;
    return spec;
}
