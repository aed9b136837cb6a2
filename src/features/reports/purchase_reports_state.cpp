/*
 * Declares the purchase reports as tabs and turns what the queries load into report models. The
 * screen spec ties the tabs to the lookups behind their filter chips. As a rule, computing a tab
 * turns the chips' choices into a filter, loads the data with it and lays the result out as
 * columns, rows, totals and tiles. Two tabs are paged: compute gives their frame and a row count,
 * and a page function fetches the rows asked for. Nothing is kept between calls; the parts meet
 * through string keys, which have to agree between chips, lookups, filter and columns.
 */
#include "features/reports/purchase_reports_state.h"

#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/reports/report_format.h"
#include "features/reports/report_icon_state.h"
#include "session/permission_checks.h"


namespace {
namespace purchase_reports_state {

// The base of the three helpers below. The key is a translation key and not the text to show. The
// translated text does more than head the column: a page request names the column to sort by with
// it, see linePageOf.
ReportColumn column(const TranslateFunction& tr, const char* key, double width, ReportSortKind sort)
{
    return ReportColumn::fixed(tr(QString::fromLatin1(key)), width, sort);
}

// Takes a finished label where column() takes a key, so that a heading without a translation, the
// landed cost tab's #, can pass through as it is.
ReportColumn flexColumn(const QString& label, int flex, ReportSortKind sort)
{
    return ReportColumn::flexible(label, flex, sort);
}

// This helper and the two after it differ only in the sort kind, which has to suit the cells put
// under the column. Cells are added apart from the columns and matched to them by position alone.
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

// Builds the nine cells of a day or of the totals row, in the order of the columns in
// purchaseSummaryModel; a cell added here needs a column at the same place there. The first cell
// is passed in, as it holds the day in one case and the word for total in the other. The supplier
// count stays blank in the totals because one supplier with purchases on two days counts once in
// each: 1 and 1 would make 2 of a single supplier.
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
    return reportLineIcon([](QPainter& p) {
        const QPointF basket[] = {{1, 2}, {3, 2}, {4.5, 8.5}, {10.5, 8.5}, {12, 4}, {3.6, 4}};
        // drawPolyline leaves the shape open. The line runs from the handle at (1, 2) down the
        // side, along the bottom, up to (12, 4) and back to (3.6, 4), where it ends just beside
        // the slanted side, which is at about x = 3.46 at that height.
        p.drawPolyline(basket, 6);
        // Fills the two wheels. A polyline is drawn with the pen alone, so the basket stays an
        // outline.
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(5.5, 11), 0.9, 0.9);
        p.drawEllipse(QPointF(9.5, 11), 0.9, 0.9);
    });
}

} // namespace purchase_reports_state
} // namespace

// Fills one option list for each chip, under the key that a filter spec in purchaseReportTabs
// names as its source; a key changed on one side only would leave the chip without its list. The
// queries are bound to the tenant, and rowid keeps their order steady. Suppliers and products
// leave out deleted records and categories the inactive ones, while warehouses are taken whole.
ReportLookups loadPurchaseReportLookups(AppDatabase& db, const ReportParams& params)
{
    const SqlArgs tenant{params.tenant};
    ReportLookups lookups;
    lookups.insert(QStringLiteral("suppliers"),
                   readReportOptions(db,
                             QStringLiteral("SELECT id, name FROM accounts WHERE tenant_id = ? AND type = 'vendor' AND is_deleted = 0 "
                                            "ORDER BY rowid"),
                             tenant));
    // Each vendor group under its name in the interface language, else English, else any.
    QHash<QString, QList<QPair<QString, QString>>> groupNames;
    // The names of all the tenant's groups are read in one pass and gathered by group id, instead
    // of with one query per group. Groups that are not vendors' come along but are not looked up
    // below. The rowid order keeps each group's names in the same sequence from one load to the
    // next, which matters when the fallback takes whichever name there is.
    for (const auto& row : db.customSelect(QStringLiteral("SELECT n.group_id, n.language_code, n.name FROM account_group_names n "
                                                          "JOIN account_groups g ON g.id = n.group_id WHERE g.tenant_id = ? "
                                                          "ORDER BY n.rowid"),
                                           tenant)
                               .rows)
        groupNames[row[0].toText()].append({row[1].toText(), row[2].toText()});
    QList<ReportFilterOption> groups;
    // The groups come from their own query and not from the names, so a group without a single
    // name still becomes an option; value() then hands resolveGroupName an empty list. In an
    // option the label comes first and the id second, the reverse of the columns selected for the
    // other lists.
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT id FROM account_groups WHERE tenant_id = ? AND type = 'vendor' ORDER BY rowid"),
                         tenant)
             .rows)
        groups.append({resolveGroupName(groupNames.value(row[0].toText()), params.languageCode), row[0].toText()});
    lookups.insert(QStringLiteral("supplierGroups"), groups);
    lookups.insert(QStringLiteral("warehouses"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ? ORDER BY rowid"), tenant));
    lookups.insert(QStringLiteral("categories"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM categories WHERE tenant_id = ? AND is_active = 1 ORDER BY rowid"),
                             tenant));
    lookups.insert(QStringLiteral("products"),
                   readReportOptions(db, QStringLiteral("SELECT id, name_en FROM products WHERE tenant_id = ? AND is_deleted = 0 ORDER BY rowid"),
                             tenant));
    // Reasons of cancelled returns too: the chip offers what was ever given.
    QList<ReportFilterOption> reasons;
    // The reason's own text is both label and value, so the choice reaches the filter word for
    // word.
    for (const QString& reason : loadPurchaseReturnReasons(db, params.tenant))
        reasons.append({reason, reason});
    lookups.insert(QStringLiteral("returnReasons"), reasons);
    QList<ReportFilterOption> invoices;
    // Has to come after the suppliers are inserted, as the labels take the supplier names from
    // that list. Moved above it, the loop would find no names and put a dash in each label.
    for (const PurchaseInvoiceChoice& choice : loadPurchaseInvoiceChoices(db, params.tenant))
        invoices.append({purchaseInvoiceChoiceLabel(choice, lookups.value(QStringLiteral("suppliers"))), choice.id});
    lookups.insert(QStringLiteral("purchaseInvoices"), invoices);
    return lookups;
}

// Copies the same six choices whichever tab asks. The names have to match the ids of the chips:
// the item chip fills productId, although its options are listed under products. choice() returns
// an optional that is passed on as it is, so the load can tell no choice from a chosen value. The
// invoice of the landed cost tab is not among them; that tab reads it itself.
PurchaseReportFilter purchaseReportFilterOf(const ReportParams& params)
{
    PurchaseReportFilter filter;
    filter.from = params.from;
    filter.to = params.to;
    filter.supplierId = params.choice(QStringLiteral("supplier"));
    filter.supplierGroupId = params.choice(QStringLiteral("supplierGroup"));
    filter.warehouseId = params.choice(QStringLiteral("warehouse"));
    filter.categoryId = params.choice(QStringLiteral("category"));
    filter.productId = params.choice(QStringLiteral("item"));
    filter.returnReason = params.choice(QStringLiteral("returnReason"));
    return filter;
}

// Feeds both the totals row and the tiles from summary.totals, which arrives ready with the loaded
// days and is not added up here. That is how the supplier tile can show a count that the totals
// row leaves blank.
ReportModel purchaseSummaryModel(const PurchaseSummary& summary, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseSummaryReport"));
    model.pdfFileName = QStringLiteral("Purchase_Summary.pdf");
    // The day as the database writes it, which sorts as a date does.
    model.columns = {text(tr, "date", 90),           number(tr, "numberOfPurchaseOrders", 90), number(tr, "numberOfSuppliers", 90),
                     number(tr, "totalQuantity", 90), number(tr, "grossPurchase", 110),       number(tr, "discount", 100),
                     number(tr, "tax", 90),           number(tr, "netPurchase", 110),         number(tr, "purchaseReturns", 110)};
    for (const PurchaseSummaryDay& day : summary.days)
        model.addRow(summaryCells(day, ReportCell::ofText(reportReaderDayText(day.day)), false));
    // Without days there is no totals row, but the tiles below are built all the same from
    // whatever the totals hold.
    if (!summary.days.empty())
        model.setTotals(summaryCells(summary.totals, ReportCell::ofText(tr(QStringLiteral("total"))), true));
    const PurchaseSummaryDay& t = summary.totals;
    using Tone = ReportTile::Tone;
    // tr is captured by reference, which holds because the lambda is used only while this call
    // runs.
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
    // Reaches the purchase returns tile because that one is last in the list above; a tile
    // appended after it would take the hint over.
    model.tiles.last().toolTip = tr(QStringLiteral("purchaseReturnsTileHint"));
    return model;
}

namespace {
namespace purchase_reports_state {

// The order tab without its rows: the columns and the tiles of its totals.
ReportModel purchaseOrderFrame(const PurchaseOrderTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseOrderReport"));
    model.pdfFileName = QStringLiteral("Purchase_Order_Report.pdf");
    // The sortable keys are repeated in purchaseOrderPageOf, so a column renamed here and not
    // there would silently fall back to the tab's own order. purchaseOrderRows gives its ten cells
    // in this same sequence.
    model.columns = {text(tr, "purchaseOrderNumber", 130), date(tr, "orderDate", 90),         text(tr, "supplier", 140),
                     text(tr, "item", 150),                number(tr, "orderedQuantity", 100), number(tr, "receivedQuantity", 100),
                     number(tr, "pendingQuantity", 100),   number(tr, "unitPrice", 90),        number(tr, "totalAmount", 100),
                     text(tr, "status", 90)};
    using Tone = ReportTile::Tone;
    // Shows two of the three totals. The third, the line count, is what purchaseOrderPagedModel
    // passes to pagedOf.
    model.tiles = {{tr(QStringLiteral("totalQuantity")), ReportCell::ofQty(totals.quantity), Tone::Neutral},
                   {tr(QStringLiteral("totalAmount")), ReportCell::ofMoney(totals.total), Tone::Positive}};
    return model;
}

// A tab's frame holding every row, or read a page at a time with none.
ReportModel withRows(ReportModel model, QList<ReportRow> rows)
{
    // Only the cells are carried over. The rows built by the functions here have std::nullopt as
    // their second part, so nothing is lost. The list is taken by value, which lets the cells be
    // moved out of it.
    for (ReportRow& row : rows)
        model.addRow(std::move(row.cells));
    return model;
}
ReportModel pagedOf(ReportModel model, qint64 rows)
{
    // The model holds no rows of its own here, so this count is what tells how many there are to
    // fetch. It is narrowed from qint64 to int and has to stay within 2,147,483,647.
    model.pagedRowCount = static_cast<int>(rows);
    return model;
}

// The column of the page's sort label among the labels of these keys; none: the tab's own order.
template <typename Column>
PurchaseLinePage<Column> linePageOf(const ReportPageRequest& request, const TranslateFunction& tr,
                                    const std::vector<std::pair<const char*, Column>>& sortable)
{
    // A request names the sorted column by its translated label, not by its key, so each key is
    // translated again and compared with it. The match is exact: tr has to speak the language the
    // columns were labelled in. With offset 100, limit 50 and the label of the supplier key, the
    // page keeps 100 and 50 and sorts by the supplier column.
    PurchaseLinePage<Column> page;
    page.offset = request.offset;
    page.limit = request.limit;
    page.ascending = request.ascending;
    // Without a label, or with one that is not in the list, sortBy stays as PurchaseLinePage sets
    // it, while the direction is copied all the same. The loop does not stop at a match, so if two
    // keys were translated alike, the later one would win.
    if (request.sortLabel)
        for (const auto& [key, column] : sortable)
            if (tr(QString::fromLatin1(key)) == *request.sortLabel)
                page.sortBy = column;
    return page;
}

} // namespace purchase_reports_state
} // namespace

// The form with every row in the model. It adds the totals up from the lines and uses the same
// frame and the same row builder as the paged form, so the two look alike. Two lines of 5 and 3
// pieces, worth 50 and 30, give a line count of 2, a quantity of 8 and a total of 80.
ReportModel purchaseOrderModel(const std::vector<PurchaseOrderLine>& lines, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    PurchaseOrderTotals totals;
    for (const PurchaseOrderLine& line : lines) {
        ++totals.lines;
        totals.quantity += line.quantity;
        totals.total += line.total;
    }
    return withRows(purchaseOrderFrame(totals, tr), purchaseOrderRows(lines, tr));
}

// Needs no lines: the caller brings the totals, and their line count becomes the number of rows to
// page through.
ReportModel purchaseOrderPagedModel(const PurchaseOrderTotals& totals, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    return pagedOf(purchaseOrderFrame(totals, tr), totals.lines);
}

// Shows each line as received in full: the one quantity stands under both ordered and received,
// pending is 0, and the status is the word translated once before the loop. A line of 12 pieces
// reads 12, 12, 0. The whole and the paged form both take their rows from here.
QList<ReportRow> purchaseOrderRows(const std::vector<PurchaseOrderLine>& lines, const TranslateFunction& tr)
{
    const QString received = tr(QStringLiteral("received"));
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const PurchaseOrderLine& line : lines)
        rows.append({{ReportCell::ofText(line.orderNumber), ReportCell::ofDate(line.date), ReportCell::ofText(line.supplier),
                      ReportCell::ofText(line.item), ReportCell::ofQty(line.quantity), ReportCell::ofQty(line.quantity),
                      ReportCell::ofQty(0), ReportCell::ofMoney(line.unitPrice), ReportCell::ofMoney(line.total),
                      ReportCell::ofText(received)},
                     std::nullopt});
    return rows;
}

PurchaseLinePage<PurchaseOrderColumn> purchaseOrderPageOf(const ReportPageRequest& request, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    using C = PurchaseOrderColumn;
    // Received sorts by the same column as ordered, since both show one value. Pending quantity
    // and status are not listed: they read the same on every row, so there is nothing to sort by,
    // and a request for either ends in the tab's own order.
    return linePageOf<C>(request, tr,
                         {{"purchaseOrderNumber", C::number},
                          {"orderDate", C::date},
                          {"supplier", C::supplier},
                          {"item", C::item},
                          {"orderedQuantity", C::quantity},
                          {"receivedQuantity", C::quantity},
                          {"unitPrice", C::unitPrice},
                          {"totalAmount", C::total}});
}

// Gives headings and nothing under them, whatever the filter says. It sets no PDF file name, which
// agrees with its tab being marked as not printable.
ReportModel pendingPurchaseOrderModel(const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("pendingPurchaseOrderReport"));
    using K = ReportSortKind;
    model.columns = {flexColumn(tr(QStringLiteral("poNumber")), 2, K::Text),
                     flexColumn(tr(QStringLiteral("poDate")), 2, K::Date),
                     flexColumn(tr(QStringLiteral("supplier")), 3, K::Text),
                     flexColumn(tr(QStringLiteral("item")), 3, K::Text),
                     flexColumn(tr(QStringLiteral("orderedQuantity")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("receivedQuantity")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("pendingQuantity")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("expectedDeliveryDate")), 2, K::Date),
                     flexColumn(tr(QStringLiteral("daysPending")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("status")), 2, K::Text)};
    return model;
}

// Sums quantity and amount in the pass that writes the rows, then uses the sums twice, in the
// totals row and in the tiles. Returned lines of 2 pieces for 30 and 1 piece for 15 give 3 and 45.
// With no lines the totals row is left out and the tiles show zeros.
ReportModel purchaseReturnsModel(const std::vector<PurchaseReturnReportLine>& lines, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseReturnReport"));
    model.pdfFileName = QStringLiteral("Purchase_Returns.pdf");
    model.columns = {text(tr, "returnNumber", 110), date(tr, "returnDate", 90),           text(tr, "supplier", 130),
                     text(tr, "originalPurchaseNumber", 130), text(tr, "item", 150),      number(tr, "quantityReturned", 100),
                     number(tr, "returnAmount", 100),  text(tr, "returnReason", 120)};
    double quantity = 0, amount = 0;
    for (const PurchaseReturnReportLine& line : lines) {
        model.addRow({ReportCell::ofText(line.returnNumber), ReportCell::ofDate(line.date), ReportCell::ofText(line.supplier),
                      ReportCell::ofText(line.originalNumber), ReportCell::ofText(line.item), ReportCell::ofQty(line.quantity),
                      ReportCell::ofMoney(line.amount), ReportCell::ofText(line.reason)});
        quantity += line.quantity;
        amount += line.amount;
    }
    if (!lines.empty()) {
        const ReportCell empty = ReportCell::ofText({});
        // Eight cells for eight columns: four blanks bring the word for total under the item,
        // right before the two sums, and the reason stays blank.
        model.setTotals({empty, empty, empty, empty, ReportCell::ofText(tr(QStringLiteral("total"))), ReportCell::ofQty(quantity),
                         ReportCell::ofMoney(amount), empty});
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("returnsCount")), ReportCell::ofNumber(static_cast<double>(lines.size())), Tone::Negative},
                   {tr(QStringLiteral("returnedQuantity")), ReportCell::ofQty(quantity), Tone::Neutral},
                   {tr(QStringLiteral("returnAmount")), ReportCell::ofMoney(amount), Tone::Negative}};
    return model;
}

// Finds the supplier's name by id among the options already loaded, without a query of its own.
// The dash stands both for an invoice with no supplier and for an id that is not in the list, such
// as that of a deleted supplier, which loadPurchaseReportLookups leaves out.
QString purchaseInvoiceChoiceLabel(const PurchaseInvoiceChoice& choice, const QList<ReportFilterOption>& suppliers)
{
    QString supplier = QStringLiteral("—");
    if (choice.supplierId) {
        for (const ReportFilterOption& option : suppliers) {
            if (option.value == *choice.supplierId) {
                supplier = option.label;
                break;
            }
        }
    }
    const QString gap = QStringLiteral("  ·  ");
    return choice.number + gap + supplier + gap + fmtDate(choice.date);
}

ReportModel purchaseBySupplierModel(const std::vector<PurchaseSupplierRow>& rows, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseBySupplier"));
    model.pdfFileName = QStringLiteral("Purchase_By_Supplier.pdf");
    model.columns = {text(tr, "supplierCode", 100),   text(tr, "supplierName", 150),          number(tr, "numberOfOrders", 90),
                     number(tr, "numberOfItems", 90), number(tr, "totalPurchaseAmount", 120), number(tr, "discount", 100),
                     number(tr, "tax", 90),           number(tr, "netAmount", 110),           number(tr, "outstanding", 110)};
    const QString overpaid = tr(QStringLiteral("supplierOverpaidBy"));
    qint64 invoices = 0;
    double total = 0, discount = 0, tax = 0, outstanding = 0;
    for (const PurchaseSupplierRow& row : rows) {
        // The cell shows outstanding(), and an overpayment goes in as a hint on it. The hint does
        // not enter the sum below, which takes outstanding() alone. The margin of 0.0001 keeps the
        // tiny remainders of double arithmetic, such as 0.00000001, from raising a hint.
        ReportCell owed = ReportCell::ofMoney(row.outstanding());
        if (row.overpaid() > 0.0001)
            owed = owed.withHint(overpaid, row.overpaid());
        // A row may come without a supplier id, so the id is tested before it is read, and a dash
        // takes the place of the code.
        model.addRow({ReportCell::ofText(row.supplierId ? shortRefCode(*row.supplierId) : QStringLiteral("—")),
                      ReportCell::ofText(row.name), ReportCell::ofNumber(static_cast<double>(row.invoices)),
                      ReportCell::ofNumber(static_cast<double>(row.products)), ReportCell::ofMoney(row.total),
                      ReportCell::ofMoney(row.discount), ReportCell::ofMoney(row.tax), ReportCell::ofMoney(row.total),
                      std::move(owed)});
        invoices += row.invoices;
        total += row.total;
        discount += row.discount;
        tax += row.tax;
        outstanding += row.outstanding();
    }
    const ReportCell empty = ReportCell::ofText({});
    // The number of items is left blank, because two suppliers can both have sold the same product
    // and adding their counts would take it twice. Invoices and amounts are summed.
    if (!rows.empty())
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), ReportCell::ofQty(static_cast<double>(invoices)),
                         empty, ReportCell::ofMoney(total), ReportCell::ofMoney(discount), ReportCell::ofMoney(tax),
                         ReportCell::ofMoney(total), ReportCell::ofMoney(outstanding)});
    using Tone = ReportTile::Tone;
    model.tiles
        = {{tr(QStringLiteral("suppliers")), ReportCell::ofQty(static_cast<double>(rows.size())), Tone::Neutral},
           {tr(QStringLiteral("numberOfPurchaseOrders")), ReportCell::ofQty(static_cast<double>(invoices)), Tone::Neutral},
           {tr(QStringLiteral("totalPurchaseAmount")), ReportCell::ofMoney(total), Tone::Positive},
           {tr(QStringLiteral("outstanding")), ReportCell::ofMoney(outstanding), Tone::Negative}};
    return model;
}

namespace {
namespace purchase_reports_state {

// The by-product-and-supplier tab without its rows: the columns, the totals and the tiles.
ReportModel purchaseByProductSupplierFrame(const PurchaseProductSupplierTotals& totals, const TranslateFunction& tr)
{
    ReportModel model;
    model.title = tr(QStringLiteral("purchaseByProductSupplier"));
    model.pdfFileName = QStringLiteral("Purchase_By_Product_Supplier.pdf");
    // purchaseByProductSupplierRows fills these thirteen columns by position, and
    // purchaseByProductSupplierPageOf finds them again by key, so a change here has to be made in
    // both.
    model.columns = {text(tr, "orderNumber", 120),
                     date(tr, "orderDate", 90),
                     text(tr, "supplierName", 130),
                     text(tr, "productName", 140),
                     text(tr, "category", 100),
                     text(tr, "batchNumber", 120),
                     number(tr, "rate", 90),
                     number(tr, "discount", 90),
                     number(tr, "returned", 80),
                     number(tr, "returnAmount", 100),
                     number(tr, "averagePurchasePrice", 110),
                     number(tr, "totalPurchaseAmount", 120),
                     number(tr, "netPurchase", 110)};
    // The frame has no rows to look at, so the line count tells whether there is anything to
    // total.
    if (totals.lines > 0) {
        // Ten blanks, the word for total under the average price, then gross and net under the
        // last two columns: 10 + 1 + 2 = 13. A column added before the average price needs one
        // more blank, or the sums slip to the left.
        QList<ReportCell> cells(10, ReportCell::ofText({}));
        cells << ReportCell::ofText(tr(QStringLiteral("total"))) << ReportCell::ofMoney(totals.gross)
              << ReportCell::ofMoney(totals.net);
        model.setTotals(cells);
    }
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("lines")), ReportCell::ofQty(static_cast<double>(totals.lines)), Tone::Neutral},
                   {tr(QStringLiteral("totalPurchaseAmount")), ReportCell::ofMoney(totals.gross), Tone::Neutral},
                   {tr(QStringLiteral("netPurchase")), ReportCell::ofMoney(totals.net), Tone::Positive}};
    return model;
}

} // namespace purchase_reports_state
} // namespace

// Adds up net through net(), the same call the row builder makes, so the totals agree with the
// cells above them.
ReportModel purchaseByProductSupplierModel(const std::vector<PurchaseProductSupplierLine>& lines, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    PurchaseProductSupplierTotals totals;
    for (const PurchaseProductSupplierLine& line : lines) {
        ++totals.lines;
        totals.gross += line.gross;
        totals.net += line.net();
    }
    return withRows(purchaseByProductSupplierFrame(totals, tr), purchaseByProductSupplierRows(lines, tr));
}

// The line count serves twice here: the frame reads it to decide on the totals row, and pagedOf
// gives it out as the number of rows.
ReportModel purchaseByProductSupplierPagedModel(const PurchaseProductSupplierTotals& totals, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    return pagedOf(purchaseByProductSupplierFrame(totals, tr), totals.lines);
}

// A line with no batches shows the translated wording for that instead of a blank cell. The
// average price and the net are worked out by the line's own methods; the other figures are shown
// as loaded.
QList<ReportRow> purchaseByProductSupplierRows(const std::vector<PurchaseProductSupplierLine>& lines, const TranslateFunction& tr)
{
    const QString noBatch = tr(QStringLiteral("noBatch"));
    QList<ReportRow> rows;
    rows.reserve(static_cast<qsizetype>(lines.size()));
    for (const PurchaseProductSupplierLine& line : lines)
        rows.append({{ReportCell::ofText(line.invoiceNumber), ReportCell::ofDate(line.date), ReportCell::ofText(line.supplier),
                      ReportCell::ofText(line.product), ReportCell::ofText(line.category),
                      ReportCell::ofText(line.batches.isEmpty() ? noBatch : line.batches), ReportCell::ofMoney(line.unitPrice),
                      ReportCell::ofMoney(line.discount), ReportCell::ofQty(line.returnedQuantity),
                      ReportCell::ofMoney(line.returnedAmount), ReportCell::ofMoney(line.averagePrice()),
                      ReportCell::ofMoney(line.gross), ReportCell::ofMoney(line.net())},
                     std::nullopt});
    return rows;
}

PurchaseLinePage<PurchaseProductSupplierColumn> purchaseByProductSupplierPageOf(const ReportPageRequest& request,
                                                                                const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    using C = PurchaseProductSupplierColumn;
    // All thirteen columns of the frame can be sorted, the computed average price and net
    // included. The order has to travel with the request to the load: sorting the fetched rows
    // afterwards would put one page in order and not the report.
    return linePageOf<C>(request, tr,
                         {{"orderNumber", C::number},
                          {"orderDate", C::date},
                          {"supplierName", C::supplier},
                          {"productName", C::product},
                          {"category", C::category},
                          {"batchNumber", C::batches},
                          {"rate", C::unitPrice},
                          {"discount", C::discount},
                          {"returned", C::returnedQuantity},
                          {"returnAmount", C::returnedAmount},
                          {"averagePurchasePrice", C::averagePrice},
                          {"totalPurchaseAmount", C::gross},
                          {"netPurchase", C::net}});
}

// This tab is not paged, so the model holds each product's row and the two sums are taken while
// the rows are added.
ReportModel purchaseByProductModel(const std::vector<PurchaseProductRow>& rows, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("purchasesByProduct"));
    model.pdfFileName = QStringLiteral("Purchase_By_Product.pdf");
    using K = ReportSortKind;
    model.columns = {flexColumn(tr(QStringLiteral("itemCode")), 2, K::Text),
                     flexColumn(tr(QStringLiteral("itemName")), 4, K::Text),
                     flexColumn(tr(QStringLiteral("category")), 3, K::Text),
                     flexColumn(tr(QStringLiteral("quantityPurchased")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("averagePurchasePrice")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("totalPurchaseAmount")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("returnQuantity")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("returnAmount")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("netPurchase")), 2, K::Number)};
    double amount = 0, net = 0;
    for (const PurchaseProductRow& row : rows) {
        model.addRow({ReportCell::ofText(row.code), ReportCell::ofText(row.name), ReportCell::ofText(row.category),
                      ReportCell::ofQty(row.quantity), ReportCell::ofMoney(row.averagePrice()), ReportCell::ofMoney(row.amount),
                      ReportCell::ofQty(row.returnedQuantity), ReportCell::ofMoney(row.returnedAmount),
                      ReportCell::ofMoney(row.net())});
        amount += row.amount;
        net += row.net();
    }
    const ReportCell empty = ReportCell::ofText({});
    // Only the purchase amount and the net are totalled. Average prices cannot be added up or
    // averaged again: 2 pieces at 10 and 8 at 5 come to 60 for 10 pieces, an average of 6 and not
    // 7.5. The blanks keep the nine cells lined up with the columns.
    if (!rows.empty())
        model.setTotals({empty, ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty, ReportCell::ofMoney(amount),
                         empty, empty, ReportCell::ofMoney(net)});
    using Tone = ReportTile::Tone;
    model.tiles = {{tr(QStringLiteral("totalPurchaseAmount")), ReportCell::ofMoney(amount), Tone::Neutral},
                   {tr(QStringLiteral("netPurchase")), ReportCell::ofMoney(net), Tone::Positive}};
    // The net tile gets the hint by being last, so it has to stay last.
    model.tiles.last().toolTip = tr(QStringLiteral("purchaseByProductReturnsHint"));
    return model;
}

// Lists the lines in the order they are given and numbers them from 1. It sets no tiles and no PDF
// file name; its tab is marked as not printable.
ReportModel landedCostModel(const std::vector<LandedCostLine>& lines, const TranslateFunction& tr)
{
    using namespace purchase_reports_state;
    ReportModel model;
    model.title = tr(QStringLiteral("landedCostReport"));
    using K = ReportSortKind;
    model.columns = {flexColumn(QStringLiteral("#"), 1, K::Number),
                     flexColumn(tr(QStringLiteral("date")), 2, K::Date),
                     flexColumn(tr(QStringLiteral("itemName")), 4, K::Text),
                     flexColumn(tr(QStringLiteral("buyCost")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("transitExpense")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("landedCost")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("buyQty")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("receivedQuantity")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("remainingQty")), 2, K::Number),
                     flexColumn(tr(QStringLiteral("transitDescription")), 4, K::Text)};
    const QString below = tr(QStringLiteral("landedBelowBuyCostBy"));
    const QString dash = QStringLiteral("—");
    double expense = 0, bought = 0, received = 0, remaining = 0;
    int position = 0;
    for (const LandedCostLine& line : lines) {
        const double perUnit = line.expensePerUnit();
        // An expense of 0.0001 or less for a unit counts as none and shows a dash instead of an
        // amount. The gain below is tested against the same margin.
        ReportCell expenseCell = perUnit > 0.0001 ? ReportCell::ofMoney(perUnit) : ReportCell::ofText(dash);
        ReportCell landedCell = ReportCell::ofMoney(line.landedUnitCost);
        // A receipt costed below the buy price: the gain is told, not hidden.
        if (const double gain = line.buyUnitCost - line.landedUnitCost; gain > 0.0001) {
            // Bought at 10 and landed at 9.5, the gain is 0.5, and both the expense and the landed
            // cost carry it as a hint. The cell that withHint returns has to be assigned back,
            // which also works on an expense cell holding just the dash.
            expenseCell = expenseCell.withHint(below, gain);
            landedCell = landedCell.withHint(below, gain);
        }
        model.addRow({ReportCell::ofNumber(static_cast<double>(++position)), ReportCell::ofDate(line.date),
                      ReportCell::ofText(line.item), ReportCell::ofMoney(line.buyUnitCost), std::move(expenseCell),
                      std::move(landedCell), ReportCell::ofQty(line.quantity), ReportCell::ofQty(line.receivedQuantity),
                      ReportCell::ofQty(line.remainingQuantity()),
                      ReportCell::ofText(line.description.isEmpty() ? dash : line.description)});
        // The expense is that of one unit, so it is multiplied by the received quantity and the
        // unit factor: 0.5 on 10 received with a factor of 12 adds 60. The quantity bought does
        // not enter, so goods not yet received add no expense.
        expense += perUnit * line.receivedQuantity * line.unitFactor;
        bought += line.quantity;
        received += line.receivedQuantity;
        remaining += line.remainingQuantity();
    }
    const ReportCell empty = ReportCell::ofText({});
    // The figure under the transit expense is the whole expense, while the cells above it are for
    // one unit. Buy cost and landed cost stay blank, as unit costs of different items do not add
    // up. An invoice with no lines still gets this row, with zeros.
    model.setTotals({ReportCell::ofText(tr(QStringLiteral("total"))), empty, empty, empty, ReportCell::ofMoney(expense), empty,
                     ReportCell::ofQty(bought), ReportCell::ofQty(received), ReportCell::ofQty(remaining), empty});
    return model;
}

QList<ReportTabSpec> purchaseReportTabs(const PurchaseReportSwitches& switches)
{
    // The chips that several tabs share. The first string is the name the choice is read by in
    // purchaseReportFilterOf, and the fourth is the key of the option list in
    // loadPurchaseReportLookups. The two need not be alike: the item chip lists products.
    const ReportFilterSpec supplier{QStringLiteral("supplier"), QStringLiteral("supplier"), {}, QStringLiteral("suppliers"), {}};
    const ReportFilterSpec warehouse{QStringLiteral("warehouse"), QStringLiteral("warehouse"), {}, QStringLiteral("warehouses"), {}};
    // Alone among the chips in carrying a switch. The same function decides on the category column
    // through offColumns below, so chip and column follow one setting.
    const ReportFilterSpec category{QStringLiteral("category"), QStringLiteral("category"), {}, QStringLiteral("categories"),
                                    switches.showCategory};
    const ReportFilterSpec item{QStringLiteral("item"), QStringLiteral("item"), {}, QStringLiteral("products"), {}};

    ReportTabSpec summary;
    summary.id = QStringLiteral("purchase_summary");
    summary.labelKey = QStringLiteral("purchaseSummaryReport");
    summary.filters = {supplier, warehouse, category};
    summary.columnsKey = QStringLiteral("rep_cols_purchase_summary");
    // The compute and page functions capture nothing: database, choices and translation come in
    // with each call, so a tab can be computed again for new parameters without being declared
    // anew.
    summary.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseSummaryModel(loadPurchaseSummary(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };

    ReportTabSpec orders;
    orders.id = QStringLiteral("purchase_po_report");
    orders.labelKey = QStringLiteral("purchaseOrderReport");
    orders.filters = {supplier, item, warehouse};
    orders.columnsKey = QStringLiteral("rep_cols_purchase_po_report");
    // Every purchase line of the period: the totals once, the rows a page at a time.
    orders.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseOrderPagedModel(loadPurchaseOrderTotals(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };
    // Uses the same filter as compute, which keeps the row count given there in step with the rows
    // fetched here; a filter changed in one has to be changed in the other.
    orders.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return purchaseOrderRows(loadPurchaseOrderPage(db, params.tenant, purchaseReportFilterOf(params),
                                                       purchaseOrderPageOf(request, params.tr)),
                                 params.tr);
    };

    // Its chips set the values the other tabs read; it reads none and touches no table.
    ReportTabSpec pending;
    pending.id = QStringLiteral("purchase_pending_po");
    pending.labelKey = QStringLiteral("pendingPurchaseOrderReport");
    pending.filters = {supplier, item, warehouse};
    pending.columnsKey = QStringLiteral("rep_cols_purchase_pending_po");
    pending.emptyKey = QStringLiteral("noPendingPurchaseOrders");
    pending.printable = false;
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

    // The category column goes with the category switch.
    const std::function<QStringList()> offColumns = [offered = switches.showCategory] {
        // With no switch set, no column is off; that test comes first because calling an empty
        // std::function throws. The switch is asked at each call, so a changed setting counts from
        // the next one. The lambda holds its own copy of the switch and does not depend on the
        // switches parameter, which may be gone by then. The key is the one both product tabs give
        // their category column.
        return !offered || offered() ? QStringList() : QStringList{QStringLiteral("category")};
    };

    ReportTabSpec bySupplier;
    bySupplier.id = QStringLiteral("purchase_by_supplier");
    bySupplier.labelKey = QStringLiteral("purchaseBySupplier");
    bySupplier.filters = {
        supplier, {QStringLiteral("supplierGroup"), QStringLiteral("supplierGroup"), {}, QStringLiteral("supplierGroups"), {}}};
    bySupplier.columnsKey = QStringLiteral("rep_cols_purchase_by_supplier");
    bySupplier.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseBySupplierModel(loadPurchasesBySupplier(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };

    ReportTabSpec byProductSupplier;
    byProductSupplier.id = QStringLiteral("purchase_by_product_supplier");
    byProductSupplier.labelKey = QStringLiteral("purchaseByProductSupplier");
    byProductSupplier.filters = {item, category, supplier, warehouse};
    byProductSupplier.columnsKey = QStringLiteral("rep_cols_purchase_by_product_supplier");
    byProductSupplier.emptyKey = QStringLiteral("noData");
    byProductSupplier.offColumns = offColumns;
    byProductSupplier.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseByProductSupplierPagedModel(
            loadPurchaseProductSupplierTotals(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };
    byProductSupplier.page = [](AppDatabase& db, const ReportParams& params, const ReportPageRequest& request) {
        return purchaseByProductSupplierRows(loadPurchaseProductSupplierPage(db, params.tenant, purchaseReportFilterOf(params),
                                                                             purchaseByProductSupplierPageOf(request, params.tr)),
                                             params.tr);
    };

    ReportTabSpec byProduct;
    byProduct.id = QStringLiteral("purchase_by_product");
    byProduct.labelKey = QStringLiteral("purchasesByProduct");
    byProduct.filters = {item, category, supplier, warehouse};
    byProduct.columnsKey = QStringLiteral("rep_cols_purchase_by_product");
    byProduct.offColumns = offColumns;
    byProduct.compute = [](AppDatabase& db, const ReportParams& params) {
        return purchaseByProductModel(loadPurchasesByProduct(db, params.tenant, purchaseReportFilterOf(params)), params.tr);
    };

    // One invoice's lines; the period chip is there but narrows nothing, and nothing prints.
    ReportTabSpec landed;
    landed.id = QStringLiteral("purchase_landed_cost");
    landed.labelKey = QStringLiteral("landedCostReport");
    landed.filters
        = {{QStringLiteral("purchaseInvoice"), QStringLiteral("purchaseInvoice"), {}, QStringLiteral("purchaseInvoices"), {}}};
    landed.columnsKey = QStringLiteral("rep_cols_purchase_landed_cost");
    landed.emptyKey = QStringLiteral("noItemsOnThisInvoice");
    landed.printable = false;
    // Names the chip declared above, and compute reads its choice by the same name, so the three
    // have to change together.
    landed.awaitsChoice = QStringLiteral("purchaseInvoice");
    landed.awaitsKey = QStringLiteral("selectPurchaseInvoiceToSee");
    // Reads the invoice directly and not through purchaseReportFilterOf, so neither the period nor
    // another tab's chips reach the query. If no invoice is chosen, value_or passes an empty id.
    landed.compute = [](AppDatabase& db, const ReportParams& params) {
        return landedCostModel(
            loadLandedCost(db, params.tenant, params.choice(QStringLiteral("purchaseInvoice")).value_or(QString())), params.tr);
    };
    // This list, and not the order of the declarations above, sets the order of the tabs: returns
    // stands next to last. The list holds copies, so the right is set afterwards and through a
    // reference to each entry; a tab added to the list gets it as well.
    QList<ReportTabSpec> tabs{summary, orders, pending, bySupplier, byProductSupplier, byProduct, returns, landed};
    // What the shop paid for its goods is their cost: the tabs are for who may see cost.
    for (ReportTabSpec& tab : tabs)
        tab.right = kCostRight;
    return tabs;
}

ReportScreenSpec purchaseReportsScreenSpec(const PurchaseReportSwitches& switches)
{
    using namespace purchase_reports_state;
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("purchaseReports");
    spec.icon = cartIcon();
    spec.tabs = purchaseReportTabs(switches);
    // Only the function's address is stored, so building the spec reads nothing from the database.
    spec.lookups = &loadPurchaseReportLookups;
    // A reason given on a return recorded while the screen is open is offered after a refresh.
    spec.refreshLookups = true;
    return spec;
}
