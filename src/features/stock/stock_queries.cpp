/*
 * Reads what the stock screens show: transfers, warehouses, stock levels, adjustments, goods in
 * transit and a product's ledger. The page loaders share one pattern: build a condition with its
 * arguments, count the matches, work out the window for the page, read that window, then look up
 * the names and lines it needs. Where these are found by id, the ids go into one IN list, so the
 * number of statements does not grow with the rows. SQL text and arguments are built side by side
 * and must keep the same order, since values are bound by position.
 */
#include "features/stock/stock_queries.h"

#include "ui/state/list_frame_state.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "base/page_slice.h"
#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/search_candidates.h"
#include "database/row_counts.h"
#include "domain/reports/report_format.h"
#include "domain/stock/bound_lists.h"
#include "domain/stock/production_units.h"
#include "domain/stock/stock_ledger.h"
#include "domain/stock/unit_hierarchy.h"

#include <QRegularExpression>

#include <algorithm>

std::vector<Warehouse> tenantWarehouses(AppDatabase& db, const QString& tenantId)
{
    return db.warehouses().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name_en\"")});
}

std::vector<Warehouse> allWarehouses(AppDatabase& db)
{
    return db.warehouses().select(Query{.orderBy = QStringLiteral("rowid")});
}

// Has no tenant condition and keeps rowid order; tenantProducts() is the read for one tenant,
// sorted by name.
std::vector<Product> undeletedProducts(AppDatabase& db)
{
    return db.products().select(Query{.where = QStringLiteral("\"is_deleted\" = 0"), .orderBy = QStringLiteral("rowid")});
}

// Reads the whole units table, so a caller fetches the map once and looks its lines up in it.
QHash<QString, QString> unitNameMap(AppDatabase& db)
{
    QHash<QString, QString> names;
    for (const Unit& unit : db.units().select())
        names.insert(unit.id, unit.nameEn);
    return names;
}

std::optional<WarehouseTransfer> findTransfer(AppDatabase& db, const QString& id)
{
    return db.warehouseTransfers().findByKey(id);
}

namespace {
namespace stock_queries {

// The range and the status; the warehouse is a branch of its own (see loadTransfersPage).
ListWhere transfersWhere(const TransfersFilter& filter)
{
    // Both ends of the range are inclusive and compared in whole seconds since the epoch. An unset
    // filter adds neither condition nor argument, which is why loadTransfersPage() can tell from
    // empty arguments that nothing is filtered.
    ListWhere w;
    if (filter.from)
        w.add(QStringLiteral("transfer_date >= ?"), {filter.from->toSecsSinceEpoch()});
    if (filter.to)
        w.add(QStringLiteral("transfer_date <= ?"), {filter.to->toSecsSinceEpoch()});
    if (filter.status)
        w.add(QStringLiteral("status = ?"), {*filter.status});
    return w;
}

// Joins the parts in the order given, which must be the order of the ? marks in the finished SQL.
// A part may be listed twice, as the two branches of loadTransfersPage() do with the shared filter
// arguments.
SqlArgs joinedArgs(std::initializer_list<const SqlArgs*> parts)
{
    SqlArgs all;
    for (const SqlArgs* part : parts)
        all.insert(all.end(), part->begin(), part->end());
    return all;
}

// Falls back to the id, so a transfer whose warehouse row is not found still shows something for
// that end.
QString warehouseNameOf(const QList<Warehouse>& warehouses, const QString& id)
{
    for (const Warehouse& w : warehouses)
        if (w.id == id)
            return w.nameEn;
    return id;
}

} // namespace stock_queries
} // namespace

// Reads one page of transfers, newest first. Without a warehouse a single select gives the rows;
// with one, two branches are merged down to the rowids of the page and the full rows are read
// afterwards. Both ways end in rows, which the tail joins with warehouse names and line counts.
TransfersPage loadTransfersPage(AppDatabase& db, const TransfersFilter& filter, int page)
{
    using namespace stock_queries;
    TransfersPage result;
    const auto warehouses = allWarehouses(db);
    result.warehouses = QList<Warehouse>(warehouses.begin(), warehouses.end());
    const ListWhere w = transfersWhere(filter);
    // The rowid settles the order of transfers with the same date. Without it two of them could
    // change places between two reads, and one would show on both pages or on neither.
    const QString order = QStringLiteral(" ORDER BY transfer_date DESC, rowid DESC");
    std::vector<WarehouseTransfer> rows;
    if (!filter.warehouseId) {
        // Without a filter the whole table is counted as such, which the engine answers from its
        // smallest index instead of testing every row.
        const QString counted = w.args.empty() ? QStringLiteral("SELECT count(*) FROM warehouse_transfers")
                                               : QStringLiteral("SELECT count(*) FROM warehouse_transfers WHERE ") + w.sql;
        result.slice = listPageWindow<TransferListRow>(int(db.customSelect(counted, w.args).scalar().toInt()), page);
        if (result.slice.total > 0)
            rows = db.warehouseTransfers().select(Query{.where = w.sql,
                                                        .args = w.args,
                                                        .orderBy = QStringLiteral("transfer_date DESC, rowid DESC"),
                                                        .limit = result.slice.pageSize,
                                                        .offset = result.slice.start});
    } else {
        // A warehouse at either end: the transfers out of it and those into it each walk their
        // own index newest first, so a page reads the rows before it and no more, and a transfer
        // whose two ends are that warehouse counts once.
        const SqlArgs one{*filter.warehouseId};
        const SqlArgs two{*filter.warehouseId, *filter.warehouseId};
        const QString out = QStringLiteral("FROM warehouse_transfers WHERE from_warehouse_id = ? AND ") + w.sql;
        // With warehouse A and the transfers A to B, C to A and A to A, the first branch finds A
        // to B and A to A, this one only C to A, and the total is 3.
        const QString in = QStringLiteral("FROM warehouse_transfers WHERE to_warehouse_id = ? AND from_warehouse_id <> ? AND ") + w.sql;
        const int total = int(db.customSelect(QStringLiteral("SELECT (SELECT count(*) ") + out + QStringLiteral(") + (SELECT count(*) ")
                                                  + in + u')',
                                              joinedArgs({&one, &w.args, &two, &w.args}))
                                  .scalar()
                                  .toInt());
        result.slice = listPageWindow<TransferListRow>(total, page);
        if (total > 0) {
            // The page may come wholly from one branch, so each has to give its first start +
            // pageSize rows. With a start of 40 and a page size of 20, each gives up to 60; the
            // merge sorts at most 120, skips 40 and keeps 20.
            const SqlArgs needed{qint64(result.slice.start) + result.slice.pageSize};
            const SqlArgs window{qint64(result.slice.pageSize), qint64(result.slice.start)};
            // SQLite takes no ORDER BY or LIMIT directly on a member of a UNION ALL, so each
            // branch is wrapped in a select of its own. Just the rowid and the date go through the
            // merge.
            const QString branch = QStringLiteral("SELECT * FROM (SELECT rowid AS r, transfer_date AS d %1") + order
                + QStringLiteral(" LIMIT ?)");
            // The arguments follow the marks: warehouse, filter and limit of the first branch, the
            // same for the second with the warehouse twice, then limit and offset of the merge.
            const SqlResult picked = db.customSelect(
                branch.arg(out) + QStringLiteral(" UNION ALL ") + branch.arg(in)
                    + QStringLiteral(" ORDER BY d DESC, r DESC LIMIT ? OFFSET ?"),
                joinedArgs({&one, &w.args, &needed, &two, &w.args, &needed, &window}));
            SqlArgs rowids;
            for (const auto& row : picked.rows)
                rowids.emplace_back(row.at(0).toInt());
            // An IN list promises no order, so the rows are sorted again although the rowids were
            // picked in order.
            if (!rowids.empty())
                rows = db.warehouseTransfers().select(
                    Query{.where = QStringLiteral("rowid IN (") + boundPlaceholders(qsizetype(rowids.size())) + u')',
                          .args = rowids,
                          .orderBy = QStringLiteral("transfer_date DESC, rowid DESC")});
        }
    }
    QStringList ids;
    for (const WarehouseTransfer& t : rows)
        ids.append(t.id);
    // One grouped count serves the whole page. A transfer without lines forms no group and gets 0
    // from the default of counts.value().
    QHash<QString, int> counts;
    if (!ids.isEmpty()) {
        const SqlResult grouped = db.customSelect(QStringLiteral("SELECT transfer_id, count(*) FROM warehouse_transfer_items "
                                                                 "WHERE transfer_id IN (")
                                                      + boundPlaceholders(ids.size()) + QStringLiteral(") GROUP BY transfer_id"),
                                                  boundTexts(ids));
        for (const auto& row : grouped.rows)
            counts.insert(row.at(0).toText(), int(row.at(1).toInt()));
    }
    for (const WarehouseTransfer& t : rows)
        result.slice.rows.append(TransferListRow{t, warehouseNameOf(result.warehouses, t.fromWarehouseId),
                                                 warehouseNameOf(result.warehouses, t.toWarehouseId), counts.value(t.id, 0)});
    return result;
}

// Gives one item for each stored line, in rowid order, even when two lines name the same product.
// The products and the unit names are read once for all lines, and the loop joins them in memory.
QList<TransferDetailItem> loadTransferDetail(AppDatabase& db, const QString& transferId)
{
    const auto lines = db.warehouseTransferItems().select(
        Query{.where = QStringLiteral("\"transfer_id\" = ?"), .args = {transferId}, .orderBy = QStringLiteral("rowid")});
    QStringList productIds;
    for (const WarehouseTransferItem& line : lines)
        if (!productIds.contains(line.productId))
            productIds.append(line.productId);
    QHash<QString, Product> products;
    if (!productIds.isEmpty()) {
        for (Product& product : db.products().select(
                 Query{.where = QStringLiteral("\"is_deleted\" = 0 AND \"id\" IN (") + boundPlaceholders(productIds.size()) + u')',
                       .args = boundTexts(productIds)}))
            products.insert(product.id, std::move(product));
    }
    // Unit names matter just for lines whose product was found, so the units are not read when
    // none was.
    const QHash<QString, QString> unitNames = products.isEmpty() ? QHash<QString, QString>() : unitNameMap(db);
    QList<TransferDetailItem> items;
    for (const WarehouseTransferItem& line : lines) {
        TransferDetailItem item;
        const auto product = products.constFind(line.productId);
        if (product == products.constEnd()) {
            // A product deleted since shows its id and the stored base quantity.
            item.name = line.productId;
            item.qty = line.quantity;
            items.append(item);
            continue;
        }
        item.name = product->nameEn;
        item.code = product->sku.value_or(QString());
        item.qty = productionUnitOneQty(*product, line.unitFactor, line.quantity);
        // A factor above 0 means the line's own unit id is used; otherwise productionUnitOneId()
        // supplies one from the product. With no id, or one that is not among the units, the unit
        // text stays empty.
        const std::optional<QString> unitId = line.unitFactor > 0.0 ? line.unitId : productionUnitOneId(*product);
        item.unit = unitId ? unitNames.value(*unitId) : QString();
        items.append(item);
    }
    return items;
}

TransferFormChoices loadTransferFormChoices(AppDatabase& db)
{
    const auto products = undeletedProducts(db);
    return {QList<Product>(products.begin(), products.end()), unitNameMap(db)};
}

// A product without a stock row is absent from the map rather than 0, so the default used in the
// lookup decides what it means. If a product had two rows here, the later one read would replace
// the earlier; quantities are not added up.
QHash<QString, double> warehouseStockMap(AppDatabase& db, const QString& warehouseId)
{
    QHash<QString, double> stock;
    for (const ProductWarehouseStockData& row :
         db.productWarehouseStock().select(Query{.where = QStringLiteral("\"warehouse_id\" = ?"), .args = {warehouseId}}))
        stock.insert(row.productId, row.quantity);
    return stock;
}

// Gives one entry for each stock row, in rowid order. A row whose product is not found stays in
// the list with an empty product, so its quantity is not lost to the caller.
std::vector<WarehouseStockEntry> warehouseStockEntries(AppDatabase& db, const QString& warehouseId)
{
    const auto rows = db.productWarehouseStock().select(
        Query{.where = QStringLiteral("\"warehouse_id\" = ?"), .args = {warehouseId}, .orderBy = QStringLiteral("rowid")});
    std::vector<WarehouseStockEntry> entries;
    if (rows.empty())
        return entries;
    // The products of these rows, deleted ones included, read in one statement.
    QHash<QString, Product> products;
    // The subquery repeats the warehouse condition instead of binding the product ids, so the
    // statement takes one argument however many rows the warehouse has.
    const auto found = db.products().select(Query{
        .where = QStringLiteral("\"id\" IN (SELECT \"product_id\" FROM \"product_warehouse_stock\" WHERE \"warehouse_id\" = ?)"),
        .args = {warehouseId},
        .orderBy = QStringLiteral("\"name_en\"")});
    for (const Product& product : found)
        products.insert(product.id, product);
    for (const ProductWarehouseStockData& row : rows) {
        const auto product = products.constFind(row.productId);
        entries.push_back({row, product == products.constEnd() ? std::nullopt : std::optional<Product>(*product)});
    }
    return entries;
}

// Works with two counts: allCount is the tenant's number of warehouses whatever the search, while
// the slice is built on the rows that match it. The selected warehouse is read by its key, so it
// is found even when it lies on another page or the search leaves it out.
WarehousesPage loadWarehousesPage(AppDatabase& db, const WarehousesFilter& filter, int page)
{
    WarehousesPage result;
    // A file holds its tenant's rows only, as a rule: then the table's own count, which the
    // engine answers without visiting every row, is the tenant's. Two seeks of the list's index
    // tell whether another tenant has rows.
    const bool othersToo = db.customSelect(QStringLiteral("SELECT EXISTS (SELECT 1 FROM warehouses WHERE tenant_id < ?) "
                                                          "OR EXISTS (SELECT 1 FROM warehouses WHERE tenant_id > ?)"),
                                           {filter.tenantId, filter.tenantId})
                               .scalar()
                               .toInt()
        != 0;
    result.allCount = int(db.customSelect(othersToo ? QStringLiteral("SELECT count(*) FROM warehouses WHERE tenant_id = ?")
                                                    : QStringLiteral("SELECT count(*) FROM warehouses"),
                                          othersToo ? SqlArgs{filter.tenantId} : SqlArgs{})
                              .scalar()
                              .toInt());
    ListWhere w(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    // Without a search every warehouse of the tenant matches, so the count just made serves as the
    // total too.
    int total = result.allCount;
    if (!filter.search.isEmpty()) {
        // instr() takes the text as typed: no wildcard in it means anything. fold_search() folds
        // the letters of every cased script, as the needle was folded. Without candidates every
        // name is tested, so the rows are read in table order ("+" keeps the name index from
        // being walked row by row).
        const QString needle = foldForSearch(filter.search);
        // Replaces the plain condition instead of adding to it, so the count and the page read
        // below both run with the "+" form.
        w = ListWhere(QStringLiteral("+tenant_id = ?"), {filter.tenantId});
        // Three letters or more that few names hold: the search index over the folded names
        // names the candidates, the tests below still decide.
        if (const std::optional<QString> phrase = fewCandidatesPhrase(db, QStringLiteral("warehouses_search"), needle, 2000))
            w.add(QStringLiteral("rowid IN (SELECT rowid FROM warehouses_search WHERE warehouses_search MATCH ?)"), {*phrase});
        w.add(QStringLiteral("(instr(fold_search(name_en), ?) > 0 OR instr(fold_search(coalesce(name_ar, '')), ?) > 0)"),
              {needle, needle});
        total = int(db.customSelect(QStringLiteral("SELECT count(*) FROM warehouses WHERE ") + w.sql, w.args).scalar().toInt());
    }
    // The total has to come from the same condition as the rows read below, or the window would
    // offer pages that the select cannot fill.
    result.slice = listPageWindow<Warehouse>(total, page);
    if (total > 0) {
        const auto rows = db.warehouses().select(Query{.where = w.sql,
                                                       .args = w.args,
                                                       .orderBy = QStringLiteral("name_en, rowid"),
                                                       .limit = result.slice.pageSize,
                                                       .offset = result.slice.start});
        result.slice.rows = QList<Warehouse>(rows.begin(), rows.end());
    }
    if (filter.selectedId)
        result.selected = db.warehouses().findByKey(*filter.selectedId);
    return result;
}

QList<WarehouseStockRow> loadWarehouseStock(AppDatabase& db, const QString& warehouseId)
{
    QList<WarehouseStockRow> rows;
    for (const WarehouseStockEntry& entry : warehouseStockEntries(db, warehouseId)) {
        WarehouseStockRow row;
        row.productId = entry.stock.productId;
        row.quantity = entry.stock.quantity;
        if (entry.product) {
            row.name = entry.product->nameEn;
            row.sku = entry.product->sku;
            row.lowThreshold = entry.product->lowQuantityThreshold;
        } else {
            row.name = kv::t(QStringLiteral("unknownProduct"));
        }
        rows.append(row);
    }
    // Sorted here and not in SQL, because the name of an unknown product exists only once it is
    // translated. Names compare by code unit, so "Zinc" comes before "apple"; equal names keep the
    // rowid order of warehouseStockEntries().
    std::stable_sort(rows.begin(), rows.end(), [](const WarehouseStockRow& a, const WarehouseStockRow& b) { return a.name < b.name; });
    return rows;
}

// Reads all of the tenant's adjustments at once. loadStockAdjustmentsPage() uses the same order,
// date and then rowid, for one page at a time.
std::vector<StockAdjustment> tenantAdjustments(AppDatabase& db, const QString& tenantId)
{
    return db.stockAdjustments().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                              .args = {tenantId},
                                              .orderBy = QStringLiteral("\"adjustment_date\" DESC, rowid DESC")});
}

std::vector<Product> tenantProducts(AppDatabase& db, const QString& tenantId)
{
    return db.products().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0"),
                                      .args = {tenantId},
                                      .orderBy = QStringLiteral("\"name_en\"")});
}

QHash<QString, QString> userNameMap(AppDatabase& db)
{
    QHash<QString, QString> names;
    for (const User& user : db.users().select())
        names.insert(user.id, user.name);
    return names;
}

std::vector<StockAdjustmentItem> adjustmentItems(AppDatabase& db, const QString& adjustmentId)
{
    return db.stockAdjustmentItems().select(
        Query{.where = QStringLiteral("\"adjustment_id\" = ?"), .args = {adjustmentId}, .orderBy = QStringLiteral("rowid")});
}

// Throws the stored exception again to learn its type: a DomainException gives its own message,
// anything else goes through exceptionText(). The pointer must hold an exception, since
// std::rethrow_exception() is undefined for a null one.
QString failureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DomainException& e) {
        return e.message();
    } catch (...) {
        return exceptionText(std::current_exception());
    }
}

// Falls back in two steps: no quantity gives a dash, a quantity without its product gives the bare
// number, and with both the label is built by stockLabel(). A quantity of 0 is not a missing one
// and is formatted like any other.
QString productQtyText(const std::optional<double>& quantity, const std::optional<Product>& product,
                       const QHash<QString, QString>& unitNames)
{
    if (!quantity)
        return QStringLiteral("—");
    if (!product)
        return fmtQty(*quantity);
    // Answers none both for an absent id and for one the map does not hold, so an unknown unit is
    // not mistaken for a unit with an empty name.
    const UnitNameOf nameOf = [&unitNames](const std::optional<QString>& unitId) -> std::optional<QString> {
        if (!unitId || !unitNames.contains(*unitId))
            return std::nullopt;
        return unitNames.value(*unitId);
    };
    return stockLabel(*product, nameOf, *quantity);
}

// --- Goods in transit -------------------------------------------------------------------------

namespace {
namespace stock_queries {

// The count must be the size of the list given to argsOf() in the same query, so that each bound
// id has its mark.
QString placeholders(qsizetype count)
{
    return boundPlaceholders(count);
}

SqlArgs argsOf(const QStringList& ids)
{
    return boundTexts(ids);
}

// Holds six ? marks, all filled with the same pattern by _searchWhere(); its loop count of 6 must
// change together with them. A match on any line, on that line's invoice or on the invoice's
// supplier brings in the transit. Because this is an IN test and not a join on the outer query, a
// transit with three matching lines is still found and counted once. ESCAPE lets a backslash in
// the pattern make % or _ an ordinary character.
const QString kTokenClause
    = QStringLiteral("(t.transit_number LIKE ? ESCAPE '\\'\n"
                     "   OR IFNULL(t.notes, '') LIKE ? ESCAPE '\\'\n"
                     "   OR t.supplier_id IN (SELECT a.id FROM accounts a WHERE a.name LIKE ? ESCAPE '\\')\n"
                     "   OR t.id IN (\n"
                     "     SELECT ti.transit_id FROM transit_items ti\n"
                     "     JOIN purchase_invoices p ON p.id = ti.purchase_invoice_id\n"
                     "     LEFT JOIN accounts v ON v.id = p.supplier_id\n"
                     "     WHERE p.invoice_number LIKE ? ESCAPE '\\'\n"
                     "        OR ti.name_en LIKE ? ESCAPE '\\'\n"
                     "        OR IFNULL(v.name, '') LIKE ? ESCAPE '\\'))");

// Keeps the order in which texts are first seen, which is the order invoice numbers and supplier
// names have in a transit row.
void appendUnique(QStringList& list, const QString& text)
{
    if (!list.contains(text))
        list << text;
}

} // namespace stock_queries
} // namespace

// Splits at runs of white space; blank text gives no tokens and so no condition. Words after the
// sixth are ignored, which at six marks for each token holds a search to 36 bound values.
QStringList transitSearchTokens(const QString& text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList tokens = text.trimmed().split(whiteSpace, Qt::SkipEmptyParts);
    if (tokens.size() > 6)
        tokens = tokens.mid(0, 6);
    return tokens;
}

// Each token must match somewhere, but not all in the same column: "north 104" finds a transit of
// the supplier "north goods" whose number contains 104. Those two tokens give two clauses joined
// by AND and 12 arguments. Without tokens the text is empty, so callers can append it to their SQL
// unconditionally.
std::pair<SqlArgs, QString> _searchWhere(const QStringList& tokens)
{
    using namespace stock_queries;
    if (tokens.isEmpty())
        return {};
    SqlArgs args;
    QStringList clauses;
    for (const QString& token : tokens) {
        const QString pattern = containsPattern(token);
        for (int i = 0; i < 6; ++i)
            args.emplace_back(pattern);
        clauses << kTokenClause;
    }
    return {std::move(args), QStringLiteral("WHERE ") + clauses.join(QStringLiteral(" AND "))};
}

// Reads in layers: the count, the ids of the page, the transits and their lines, then the
// invoices, products and accounts these name. The rows are put together in memory. pageIndex
// starts at 0, so index 2 skips two full pages. An index past the end returns the total with no
// rows.
TransitListPage loadTransitPage(AppDatabase& db, int pageIndex, const QString& search)
{
    using namespace stock_queries;
    const auto [args, where] = _searchWhere(transitSearchTokens(search));
    TransitListPage page;
    const SqlResult counted = db.customSelect(QStringLiteral("SELECT COUNT(*) AS c FROM transits t ") + where, args);
    page.total = counted.rows.empty() ? 0 : int(counted.rows.front().at(0).toInt());
    if (page.total == 0)
        return page;

    // LIMIT and OFFSET are the last marks in the statement, so their values go after the search
    // arguments. The offset is multiplied in 64 bits, which keeps a large index from overflowing
    // an int.
    SqlArgs pageArgs = args;
    pageArgs.emplace_back(PageSlice<int>::kPageSize);
    pageArgs.emplace_back(qint64(pageIndex) * PageSlice<int>::kPageSize);
    const SqlResult idRows = db.customSelect(QStringLiteral("SELECT t.id AS id FROM transits t ") + where
                                                 + QStringLiteral(" ORDER BY t.transit_date DESC, t.id DESC LIMIT ? OFFSET ?"),
                                             pageArgs);
    QStringList ids;
    for (const auto& row : idRows.rows)
        ids << row.at(0).toText();
    if (ids.isEmpty())
        return page;

    // Kept by id because the IN list promises no order; ids holds the order of the page and drives
    // the loop that builds the rows.
    QHash<QString, Transit> transits;
    for (Transit& transit : db.transits().select(
             Query{.where = QStringLiteral("\"id\" IN (") + placeholders(ids.size()) + QLatin1Char(')'), .args = argsOf(ids)}))
        transits.insert(transit.id, std::move(transit));
    // Sorted once for all transits of the page. The loop below picks out each transit's lines in
    // this sequence, so they stay in order of creation time, then id.
    const std::vector<TransitItem> items = db.transitItems().select(
        Query{.where = QStringLiteral("\"transit_id\" IN (") + placeholders(ids.size()) + QLatin1Char(')'),
              .args = argsOf(ids),
              .orderBy = QStringLiteral("\"created_at\", \"id\"")});

    // Gathers each id once, so a product that stands on three lines is bound and read a single
    // time.
    QStringList invoiceIds;
    QStringList productIds;
    for (const TransitItem& item : items) {
        appendUnique(invoiceIds, item.purchaseInvoiceId);
        appendUnique(productIds, item.productId);
    }
    QHash<QString, PurchaseInvoice> invoices;
    if (!invoiceIds.isEmpty())
        for (PurchaseInvoice& invoice : db.purchaseInvoices().select(
                 Query{.where = QStringLiteral("\"id\" IN (") + placeholders(invoiceIds.size()) + QLatin1Char(')'),
       .args = argsOf(invoiceIds)}))
            invoices.insert(invoice.id, std::move(invoice));
    QHash<QString, Product> products;
    if (!productIds.isEmpty())
        for (Product& product : db.products().select(
                 Query{.where = QStringLiteral("\"id\" IN (") + placeholders(productIds.size()) + QLatin1Char(')'),
       .args = argsOf(productIds)}))
            products.insert(product.id, std::move(product));

    // Suppliers are named in two places, on the invoices and on the transits themselves. Both sets
    // go into one read of the accounts, and so both maps must be filled before this.
    QStringList supplierIds;
    for (const PurchaseInvoice& invoice : std::as_const(invoices))
        if (invoice.supplierId)
            appendUnique(supplierIds, *invoice.supplierId);
    for (const Transit& transit : std::as_const(transits))
        if (transit.supplierId)
            appendUnique(supplierIds, *transit.supplierId);
    QHash<QString, QString> accountNames;
    if (!supplierIds.isEmpty())
        for (const Account& account : db.accounts().select(
                 Query{.where = QStringLiteral("\"id\" IN (") + placeholders(supplierIds.size()) + QLatin1Char(')'),
       .args = argsOf(supplierIds)}))
            accountNames.insert(account.id, account.name);

    for (const QString& id : std::as_const(ids)) {
        const auto transit = transits.constFind(id);
        if (transit == transits.constEnd())
            continue; // deleted between the two reads
        TransitListRow row{*transit, {}, {}, {}};
        for (const TransitItem& item : items) {
            if (item.transitId != id)
                continue;
            // The line stays in the row even when its product or invoice is not found; those parts
            // are then left empty.
            TransitLine line{item, std::nullopt, std::nullopt};
            if (const auto product = products.constFind(item.productId); product != products.constEnd())
                line.product = *product;
            const auto invoice = invoices.constFind(item.purchaseInvoiceId);
            if (invoice != invoices.constEnd()) {
                line.invoiceNumber = invoice->invoiceNumber;
                appendUnique(row.invoiceNumbers, invoice->invoiceNumber);
                if (invoice->supplierId)
                    appendUnique(row.supplierNames, accountNames.value(*invoice->supplierId));
            }
            row.lines.push_back(std::move(line));
        }
        // A supplier without an account row has added an empty name. It must go before the test
        // below, which would otherwise take the list as filled and skip the transit's own
        // supplier. That supplier is used just when the invoices gave no name.
        row.supplierNames.removeAll(QString());
        if (row.supplierNames.isEmpty() && transit->supplierId && accountNames.contains(*transit->supplierId))
            row.supplierNames << accountNames.value(*transit->supplierId);
        page.rows.push_back(std::move(row));
    }
    return page;
}

// The tables listed are the five that loadTransitPage() reads, those in its search condition
// included. If it comes to read another one, that table belongs in this list too, or a change
// there would not be watched. The index and the search are copied into the loader, so another page
// or another search needs a new watch.
std::shared_ptr<LiveQuery> watchTransitPage(AppDatabase& db, int pageIndex, const QString& search,
                                            std::function<void(const TransitListPage&)> onPage,
                                            std::function<void(std::exception_ptr)> onError)
{
    return db.watch(
        {QStringLiteral("transits"), QStringLiteral("transit_items"), QStringLiteral("purchase_invoices"),
         QStringLiteral("accounts"), QStringLiteral("products")},
        [pageIndex, search](AppDatabase& database) { return loadTransitPage(database, pageIndex, search); },
        [onPage = std::move(onPage)](const TransitListPage& page) {
            // The callback may be empty, and calling an empty std::function would throw.
            if (onPage)
                onPage(page);
        },
        std::move(onError));
}

// Takes the tenant's invoices whose transit_status is 'none' or 'partial', newest first. Other
// values are left out, and so is a null, for which the IN test is not true.
std::vector<PurchaseInvoice> pendingTransitInvoices(AppDatabase& db, const QString& tenantId)
{
    return db.purchaseInvoices().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"transit_status\" IN ('none', 'partial')"),
              .args = {tenantId},
              .orderBy = QStringLiteral("\"invoice_date\" DESC, rowid DESC")});
}

std::vector<Account> undeletedAccounts(AppDatabase& db)
{
    return db.accounts().select(Query{.where = QStringLiteral("\"is_deleted\" = 0"), .orderBy = QStringLiteral("rowid")});
}

std::vector<Currency> allCurrencies(AppDatabase& db)
{
    return db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
}

std::vector<PurchaseInvoiceItem> purchaseInvoiceLines(AppDatabase& db, const QString& invoiceId)
{
    return db.purchaseInvoiceItems().select(
        Query{.where = QStringLiteral("\"invoice_id\" = ?"), .args = {invoiceId}, .orderBy = QStringLiteral("rowid")});
}

std::optional<Product> productRow(AppDatabase& db, const QString& productId)
{
    return db.products().findByKey(productId);
}

// Returns early with an empty product when the id is not found, so a caller has to test
// data.product before it uses the rest. With a warehouse, its record and its stock of the product
// are filled in and the same id goes to the movement read. The movements then become rows, and
// those that belong to a transfer also get its route.
ProductLedgerData loadProductLedger(AppDatabase& db, const QString& productId, const std::optional<QString>& warehouseId)
{
    using namespace stock_queries;
    ProductLedgerData data;
    data.product = db.products().findByKey(productId);
    if (!data.product)
        return data;
    data.unitNames = unitNameMap(db);
    if (warehouseId) {
        data.warehouse = db.warehouses().findByKey(*warehouseId);
        const auto stock = db.productWarehouseStock().selectOne(
            Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ?"), .args = {productId, *warehouseId}});
        // No stock row for this product and warehouse reads as 0, not as unknown.
        data.warehouseQty = stock ? stock->quantity : 0.0;
    }
    // Each balance rests on the lines before it, so the loop at the end copies the lines in this
    // order and leaves none out.
    const QList<StockLedgerLine> lines = runningStockBalance(loadStockMovementSteps(db, productId, warehouseId));

    QStringList transferIds;
    for (const StockLedgerLine& line : lines)
        if (line.referenceType == QLatin1String("warehouse_transfer") && line.referenceId)
            appendUnique(transferIds, *line.referenceId);
    // Maps a transfer id to a text such as "Main → Depot", with a dash for a warehouse that is not
    // found. Without transfers in the ledger neither the warehouses nor the transfers are read.
    QHash<QString, QString> routes;
    if (!transferIds.isEmpty()) {
        QHash<QString, QString> names;
        for (const Warehouse& w : db.warehouses().select())
            names.insert(w.id, w.nameEn);
        const auto nameOf = [&names](const QString& id) { return names.value(id, QStringLiteral("—")); };
        for (const WarehouseTransfer& transfer : db.warehouseTransfers().select(
                 Query{.where = QStringLiteral("\"id\" IN (") + placeholders(transferIds.size()) + QLatin1Char(')'),
       .args = argsOf(transferIds)}))
            routes.insert(transfer.id, nameOf(transfer.fromWarehouseId) + QStringLiteral(" → ") + nameOf(transfer.toWarehouseId));
    }
    data.rows.reserve(lines.size());
    for (const StockLedgerLine& line : lines) {
        LedgerRow row;
        row.date = line.date;
        row.refLabel = stockReferenceTypeLabel(line.referenceType);
        row.before = line.before;
        row.qtyIn = line.qtyIn;
        row.qtyOut = line.qtyOut;
        row.after = line.balance;
        row.movementType = line.movementType;
        // A line without a reference, or whose id has no route, leaves row.route untouched.
        if (line.referenceId && routes.contains(*line.referenceId))
            row.route = routes.value(*line.referenceId);
        data.rows.append(std::move(row));
    }
    return data;
}

namespace {
namespace stock_queries {

// Builds the condition for both counts of the adjustments page: with the search for the rows and
// statistics, without it for the title. The dates are inclusive at both ends. The search text is
// compared as bound with lowered columns, so it must arrive in lower case: "ADJ" is not found in
// "adj-7".
ListWhere adjustmentsWhere(const StockAdjustmentsFilter& filter, bool withSearch)
{
    ListWhere w(QStringLiteral("tenant_id = ?"), {filter.tenantId});
    if (filter.from)
        w.add(QStringLiteral("adjustment_date >= ?"), {filter.from->toSecsSinceEpoch()});
    if (filter.to)
        w.add(QStringLiteral("adjustment_date <= ?"), {filter.to->toSecsSinceEpoch()});
    if (filter.type)
        w.add(QStringLiteral("adjustment_type = ?"), {*filter.type});
    // instr() takes the text as typed: no wildcard in it means anything.
    if (withSearch && !filter.search.isEmpty())
        w.add(QStringLiteral("(instr(lower(adjustment_no), ?) > 0 OR instr(lower(coalesce(reason, '')), ?) > 0)"),
              {filter.search, filter.search});
    return w;
}

} // namespace stock_queries
} // namespace

// Gets the statistics and the number of matches from one statement, and builds the window on that
// number. The rows of the page follow, then the names they refer to, so the state can answer
// warehouseName() and creatorName() without the database.
StockAdjustmentsPage loadStockAdjustmentsPage(AppDatabase& db, const StockAdjustmentsFilter& filter, int page)
{
    using namespace stock_queries;
    StockAdjustmentsPage result;
    const ListWhere w = adjustmentsWhere(filter, true);
    // These three belong to the marks in the SELECT list, which come before those of the WHERE, so
    // the filter's arguments are added after them.
    SqlArgs statsArgs{QStringLiteral("cancelled"), QStringLiteral("damage"), QStringLiteral("cancelled")};
    statsArgs.insert(statsArgs.end(), w.args.begin(), w.args.end());
    // Cancelled adjustments are counted but add nothing to the other two figures. With a live
    // damage of -50, a live adjustment of another type of +20 and a cancelled damage of -10, the
    // count is 3, the damage count 1 and the net impact -30. The CASE gives null for a cancelled
    // row, which total() passes over; with no rows at all total() gives 0.0 where sum() would give
    // null.
    const SqlResult stats = db.customSelect(
        QStringLiteral("SELECT count(*), total(status <> ? AND adjustment_type = ?), "
                       "total(CASE WHEN status <> ? THEN total_value_impact END) FROM stock_adjustments WHERE ")
            + w.sql,
        statsArgs);
    if (!stats.rows.empty()) {
        result.stats.count = int(stats.rows[0][0].toInt());
        result.stats.damageCount = int(stats.rows[0][1].toReal());
        result.stats.netImpact = stats.rows[0][2].toReal();
    }
    // Without a search both conditions are the same, so the count is reused; otherwise a second
    // count leaves the search out.
    if (filter.search.isEmpty()) {
        result.titleCount = result.stats.count;
    } else {
        const ListWhere all = adjustmentsWhere(filter, false);
        result.titleCount
            = int(db.customSelect(QStringLiteral("SELECT count(*) FROM stock_adjustments WHERE ") + all.sql, all.args).scalar().toInt());
    }
    // The count includes cancelled adjustments, and so do the rows read below: both use the same
    // condition.
    result.slice = listPageWindow<StockAdjustment>(result.stats.count, page);
    if (result.stats.count > 0) {
        const std::vector<StockAdjustment> rows = db.stockAdjustments().select(Query{.where = w.sql,
                                                                                    .args = w.args,
                                                                                    .orderBy = QStringLiteral("adjustment_date DESC, rowid DESC"),
                                                                                    .limit = result.slice.pageSize,
                                                                                    .offset = result.slice.start});
        result.slice.rows = QList<StockAdjustment>(rows.begin(), rows.end());
    }
    // Takes all of the tenant's warehouses, not just those on the page. An id that is not among
    // them shows as a dash in warehouseName().
    const SqlResult warehouses
        = db.customSelect(QStringLiteral("SELECT id, name_en FROM warehouses WHERE tenant_id = ?"), {filter.tenantId});
    for (const auto& row : warehouses.rows)
        result.warehouseNames.insert(row[0].toText(), row[1].toText());
    // Collects the creators of this page, each once: rows by u1, u1 and u2 give two ids and the
    // marks "?,?". A user who is not found gets no entry, and creatorName() then says "someone".
    QStringList creators;
    for (const StockAdjustment& a : result.slice.rows)
        if (a.createdByUserId && !creators.contains(*a.createdByUserId))
            creators.append(*a.createdByUserId);
    if (!creators.isEmpty()) {
        SqlArgs ids(creators.begin(), creators.end());
        QStringList marks(creators.size(), QStringLiteral("?"));
        const SqlResult users
            = db.customSelect(QStringLiteral("SELECT id, name FROM users WHERE id IN (") + marks.join(u',') + u')', ids);
        for (const auto& row : users.rows)
            result.userNames.insert(row[0].toText(), row[1].toText());
    }
    return result;
}

// Both lists come sorted by name_en, and deleted products are left out.
AdjustmentFormChoices loadAdjustmentFormChoices(AppDatabase& db, const QString& tenantId)
{
    const auto warehouses = tenantWarehouses(db, tenantId);
    const auto products = tenantProducts(db, tenantId);
    return {QList<Warehouse>(warehouses.begin(), warehouses.end()), QList<Product>(products.begin(), products.end())};
}

// The creator stays none when the adjustment names no user and also when that user is not found.
// In the second case StockAdjustmentsState::creatorName() goes on to the names read with the page.
AdjustmentDetail loadAdjustmentDetail(AppDatabase& db, const StockAdjustment& adjustment)
{
    AdjustmentDetail detail;
    const auto items = adjustmentItems(db, adjustment.id);
    detail.items = QList<StockAdjustmentItem>(items.begin(), items.end());
    if (adjustment.createdByUserId) {
        const SqlResult name
            = db.customSelect(QStringLiteral("SELECT name FROM users WHERE id = ?"), {*adjustment.createdByUserId});
        if (!name.rows.empty())
            detail.creatorName = name.rows[0][0].toText();
    }
    return detail;
}

