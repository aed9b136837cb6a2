/*
 * Loads the pages shown by the depot screens: items, stock-ins and stock-outs, the latter two with
 * totals and the choices for their entry forms. Counts and totals of the movements come from kept
 * day sums, while only the rows of the requested page are read from the tables. The year filter is
 * therefore applied twice, to the sums and to the rows, and both must select the same entries or
 * the pager and the list disagree. Names are then fetched in one query for the page's ids and
 * matched back to the rows.
 */
#include "features/depot/depot_queries.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/depot_day_sums.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

DepotItemsPage loadDepotItemsPage(AppDatabase& db, const DepotItemsFilter& filter, int page)
{
    DepotItemsPage result;
    const int total = int(countedRows(db, depotItemStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    // The window is worked out from the total and supplies limit and offset for the select below.
    result.slice = listPageWindow<DepotItem>(total, page);
    if (total > 0) {
        // Names can repeat, so rowid settles their order; without it equal names could appear on
        // two pages or on none.
        const auto rows = db.depotItems().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                       .args = {filter.tenantId},
                                                       .orderBy = QStringLiteral("name, rowid"),
                                                       .limit = result.slice.pageSize,
                                                       .offset = result.slice.start});
        result.slice.rows = QList<DepotItem>(rows.begin(), rows.end());
    }
    return result;
}

namespace {

// An em dash, shown where a row's item, account or expense type cannot be found.
constexpr QChar kDepotMissingName(0x2014);

// The year's test on one depot table's rows; none passes when the bar lets nothing through.
ListWhere depotYearWhere(const DepotMovesFilter& filter, const QString& alias)
{
    // The alias is put in front of the column as it stands, so it has to bring its own dot: "o."
    // gives "o.tenant_id = ?". An empty alias leaves the bare column name.
    ListWhere where(alias + QStringLiteral("tenant_id = ?"), {filter.tenantId});
    switch (filter.year.kind) {
    case FiscalYearWindow::Kind::everything:
        break;
    // A constant false condition, so the query stays valid but matches no row.
    case FiscalYearWindow::Kind::nothing:
        where.add(QStringLiteral("0"));
        break;
    // BETWEEN includes both ends, so entries on the first and the last second of the range count.
    case FiscalYearWindow::Kind::range:
        where.add(alias + QStringLiteral("entry_date BETWEEN ? AND ?"), {filter.year.fromSecs, filter.year.toSecs});
        break;
    }
    return where;
}

QString depotNameOr(const SqlValue& value)
{
    // Only NULL, as left by a join without a match, becomes the dash; an empty name stays empty.
    return value.isNull() ? QString(kDepotMissingName) : value.toText();
}

// Returns the placeholders and appends the values to args in the same order: three ids give
// "?,?,?". Values bound earlier in the statement must already be in args when this is called.
QString depotIdList(const QStringList& ids, SqlArgs& args)
{
    QStringList marks;
    for (const QString& id : ids) {
        marks.append(QStringLiteral("?"));
        args.push_back(id);
    }
    return marks.join(u',');
}

// The year's counts and totals from the kept day sums.
QList<DepotItemSums> depotYearSums(AppDatabase& db, const DepotMovesFilter& filter)
{
    // Has to mirror the cases of depotYearWhere(). For nothing, the empty list leaves count and
    // totals at zero, and the callers then skip the row query.
    switch (filter.year.kind) {
    case FiscalYearWindow::Kind::everything:
        return depotItemSumsBetween(db, filter.tenantId, std::nullopt, std::nullopt);
    case FiscalYearWindow::Kind::nothing:
        return {};
    case FiscalYearWindow::Kind::range:
        break;
    }
    return depotItemSumsBetween(db, filter.tenantId, filter.year.fromSecs, filter.year.toSecs, std::nullopt,
                                DepotSumsDetail::counts);
}

} // namespace

QList<DepotItemChoice> loadDepotItemChoices(AppDatabase& db, const QString& tenantId)
{
    QList<DepotItemChoice> items;
    const auto rows = db.depotItems().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                   .args = {tenantId},
                                                   .orderBy = QStringLiteral("name, rowid")});
    // Without items there is nothing to attach a quantity to, so the sums are not read.
    if (rows.empty())
        return items;
    // Σ in − Σ out per item from the kept day sums: a few rows a day, not every depot row.
    QHash<QString, double> available;
    // Adds up, since an item may occur in more than one record: 10 in and 4 out, then 0 in and 1
    // out, leave 5. Items that never moved have no entry and get 0 from value() below.
    for (const DepotItemSums& sums : depotItemSumsBetween(db, tenantId, std::nullopt, std::nullopt))
        available[sums.itemId] += sums.inQty - sums.outQty;
    items.reserve(qsizetype(rows.size()));
    for (const DepotItem& item : rows)
        items.append(DepotItemChoice{item, available.value(item.id)});
    return items;
}

DepotInPage loadDepotInPage(AppDatabase& db, const DepotMovesFilter& filter, int page)
{
    DepotInPage result;
    const ListWhere where = depotYearWhere(filter, QString());
    qint64 count = 0;
    for (const DepotItemSums& sums : depotYearSums(db, filter)) {
        count += sums.inCount;
        result.qtyTotal += sums.inQty;
        result.moneyTotal += sums.inTotal;
    }
    // Rounded once after adding, so that rounding errors of the single sums do not pile up.
    result.moneyTotal = roundMoney(result.moneyTotal);
    const int total = int(count);
    result.slice = listPageWindow<DepotInLine>(total, page);
    if (total > 0) {
        // Newest first by entry date, then by creation time; rowid settles what is still equal, so
        // page borders stay stable.
        const auto rows = db.depotStockIns().select(Query{.where = where.sql,
                                                          .args = where.args,
                                                          .orderBy = QStringLiteral("entry_date DESC, created_at DESC, rowid DESC"),
                                                          .limit = result.slice.pageSize,
                                                          .offset = result.slice.start});
        QStringList ids;
        for (const DepotStockIn& row : rows)
            ids.append(row.id);
        // The two tenant ids belong to the two joins, whose placeholders come before the IN list
        // in the statement.
        SqlArgs args{filter.tenantId, filter.tenantId};
        const QString marks = depotIdList(ids, args);
        // The tests on item and account stand in the join conditions, not in WHERE. A stock-in
        // whose item is deleted, or whose account is not a live vendor, therefore keeps its line
        // and only loses the name.
        const SqlResult names = db.customSelect(
            QStringLiteral("SELECT s.id, i.name, a.name FROM depot_stock_ins s "
                           "LEFT JOIN depot_items i ON i.id = s.item_id AND i.tenant_id = ? AND i.is_deleted = 0 "
                           "LEFT JOIN accounts a ON a.id = s.account_id AND a.tenant_id = ? AND a.is_deleted = 0 "
                           "AND a.type = 'vendor' WHERE s.id IN (")
                + marks + u')',
            args);
        QHash<QString, std::pair<QString, QString>> named;
        for (const auto& row : names.rows)
            named.insert(row[0].toText(), {depotNameOr(row[1]), depotNameOr(row[2])});
        // Walks the rows, not the names, because the name query has no ORDER BY and would lose the
        // sorting.
        for (const DepotStockIn& row : rows) {
            const auto found = named.value(row.id, {QString(kDepotMissingName), QString(kDepotMissingName)});
            result.slice.rows.append(DepotInLine{row, found.first, found.second});
        }
    }
    // Choices are loaded even when the year has no entries, since the form needs them for the
    // first one.
    result.items = loadDepotItemChoices(db, filter.tenantId);
    for (const Account& account : db.accounts().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0 AND type = 'vendor'"),
                                                             .args = {filter.tenantId},
                                                             .orderBy = QStringLiteral("name, rowid")}))
        result.suppliers.append(DepotSupplierChoice{account.id, account.name});
    return result;
}

DepotOutPage loadDepotOutPage(AppDatabase& db, const DepotMovesFilter& filter, int page)
{
    DepotOutPage result;
    const ListWhere where = depotYearWhere(filter, QString());
    qint64 count = 0;
    // The count is summed over the items: 3 issues of one and 2 of another make a total of 5,
    // which sets the number of pages.
    for (const DepotItemSums& sums : depotYearSums(db, filter)) {
        count += sums.outCount;
        result.qtyTotal += sums.outQty;
    }
    const int total = int(count);
    result.slice = listPageWindow<DepotOutLine>(total, page);
    if (total > 0) {
        const auto rows = db.depotStockOuts().select(Query{.where = where.sql,
                                                           .args = where.args,
                                                           .orderBy = QStringLiteral("entry_date DESC, created_at DESC, rowid DESC"),
                                                           .limit = result.slice.pageSize,
                                                           .offset = result.slice.start});
        QStringList ids;
        for (const DepotStockOut& row : rows)
            ids.append(row.id);
        // Same order as the placeholders: tenant for the item join, tenant for the expense type
        // join, then the page's ids.
        SqlArgs args{filter.tenantId, filter.tenantId};
        const QString marks = depotIdList(ids, args);
        // A deleted item or an expense type no longer active yields NULL, so old issues stay
        // listed with a dash for that name.
        const SqlResult names = db.customSelect(
            QStringLiteral("SELECT o.id, i.name, t.name_en FROM depot_stock_outs o "
                           "LEFT JOIN depot_items i ON i.id = o.item_id AND i.tenant_id = ? AND i.is_deleted = 0 "
                           "LEFT JOIN expense_types t ON t.id = o.expense_type_id AND t.tenant_id = ? AND t.is_active = 1 "
                           "WHERE o.id IN (")
                + marks + u')',
            args);
        QHash<QString, std::pair<QString, QString>> named;
        for (const auto& row : names.rows)
            named.insert(row[0].toText(), {depotNameOr(row[1]), depotNameOr(row[2])});
        for (const DepotStockOut& row : rows) {
            // The default covers an id without a name record, so each row read still produces a
            // line.
            const auto found = named.value(row.id, {QString(kDepotMissingName), QString(kDepotMissingName)});
            result.slice.rows.append(DepotOutLine{row, found.first, found.second});
        }
    }
    // Available quantities are taken over all dates, not just the filtered year, because stock
    // carries over from one year to the next.
    result.items = loadDepotItemChoices(db, filter.tenantId);
    // Only active types are offered for new issues, the same test the name join uses.
    for (const ExpenseType& type : db.expenseTypes().select(Query{.where = QStringLiteral("tenant_id = ? AND is_active = 1"),
                                                                  .args = {filter.tenantId},
                                                                  .orderBy = QStringLiteral("name_en, rowid")}))
        result.expenseTypes.append(DepotExpenseTypeChoice{type.id, type.nameEn});
    return result;
}
