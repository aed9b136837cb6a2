#include "features/depot/depot_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

DepotItemsPage loadDepotItemsPage(AppDatabase& db, const DepotItemsFilter& filter, int page)
{
    DepotItemsPage result;
    const int total = int(countedRows(db, depotItemStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    result.slice = listPageWindow<DepotItem>(total, page);
    if (total > 0) {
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

constexpr QChar kDepotMissingName(0x2014);

// The year's test on one depot table's rows; none passes when the bar lets nothing through.
ListWhere depotYearWhere(const DepotMovesFilter& filter, const QString& alias)
{
    ListWhere where(alias + QStringLiteral("tenant_id = ?"), {filter.tenantId});
    switch (filter.year.kind) {
    case FiscalYearWindow::Kind::everything:
        break;
    case FiscalYearWindow::Kind::nothing:
        where.add(QStringLiteral("0"));
        break;
    case FiscalYearWindow::Kind::range:
        where.add(alias + QStringLiteral("entry_date BETWEEN ? AND ?"), {filter.year.fromSecs, filter.year.toSecs});
        break;
    }
    return where;
}

QString depotNameOr(const SqlValue& value)
{
    return value.isNull() ? QString(kDepotMissingName) : value.toText();
}

QString depotIdList(const QStringList& ids, SqlArgs& args)
{
    QStringList marks;
    for (const QString& id : ids) {
        marks.append(QStringLiteral("?"));
        args.push_back(id);
    }
    return marks.join(u',');
}

} // namespace

QList<DepotItemChoice> loadDepotItemChoices(AppDatabase& db, const QString& tenantId)
{
    QList<DepotItemChoice> items;
    const auto rows = db.depotItems().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                   .args = {tenantId},
                                                   .orderBy = QStringLiteral("name, rowid")});
    if (rows.empty())
        return items;
    // Σ in − Σ out per live item in one grouped read over the item indexes.
    const SqlResult held = db.customSelect(
        QStringLiteral("SELECT i.id, "
                       "(SELECT COALESCE(SUM(s.qty), 0) FROM depot_stock_ins s WHERE s.tenant_id = i.tenant_id AND s.item_id = i.id) "
                       "- (SELECT COALESCE(SUM(o.qty), 0) FROM depot_stock_outs o WHERE o.tenant_id = i.tenant_id AND o.item_id = i.id) "
                       "FROM depot_items i WHERE i.tenant_id = ? AND i.is_deleted = 0"),
        {tenantId});
    QHash<QString, double> available;
    for (const auto& row : held.rows)
        available.insert(row[0].toText(), row[1].toReal());
    items.reserve(qsizetype(rows.size()));
    for (const DepotItem& item : rows)
        items.append(DepotItemChoice{item, available.value(item.id)});
    return items;
}

double depotItemAvailable(AppDatabase& db, const QString& tenantId, const QString& itemId)
{
    const SqlResult held = db.customSelect(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(qty), 0) FROM depot_stock_ins WHERE tenant_id = ? AND item_id = ?) "
                       "- (SELECT COALESCE(SUM(qty), 0) FROM depot_stock_outs WHERE tenant_id = ? AND item_id = ?)"),
        {tenantId, itemId, tenantId, itemId});
    return held.rows.empty() ? 0.0 : held.rows.front()[0].toReal();
}

DepotInPage loadDepotInPage(AppDatabase& db, const DepotMovesFilter& filter, int page)
{
    DepotInPage result;
    const ListWhere where = depotYearWhere(filter, QString());
    const SqlResult sums = db.customSelect(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(qty), 0), COALESCE(SUM(ROUND(qty * cost, 2)), 0) FROM depot_stock_ins WHERE ")
            + where.sql,
        where.args);
    const int total = sums.rows.empty() ? 0 : int(sums.rows.front()[0].toInt());
    result.slice = listPageWindow<DepotInLine>(total, page);
    if (!sums.rows.empty()) {
        result.qtyTotal = sums.rows.front()[1].toReal();
        result.moneyTotal = sums.rows.front()[2].toReal();
    }
    if (total > 0) {
        const auto rows = db.depotStockIns().select(Query{.where = where.sql,
                                                          .args = where.args,
                                                          .orderBy = QStringLiteral("entry_date DESC, created_at DESC, rowid DESC"),
                                                          .limit = result.slice.pageSize,
                                                          .offset = result.slice.start});
        QStringList ids;
        for (const DepotStockIn& row : rows)
            ids.append(row.id);
        SqlArgs args{filter.tenantId, filter.tenantId};
        const QString marks = depotIdList(ids, args);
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
        for (const DepotStockIn& row : rows) {
            const auto found = named.value(row.id, {QString(kDepotMissingName), QString(kDepotMissingName)});
            result.slice.rows.append(DepotInLine{row, found.first, found.second});
        }
    }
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
    const SqlResult sums = db.customSelect(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(qty), 0) FROM depot_stock_outs WHERE ") + where.sql, where.args);
    const int total = sums.rows.empty() ? 0 : int(sums.rows.front()[0].toInt());
    result.slice = listPageWindow<DepotOutLine>(total, page);
    if (!sums.rows.empty())
        result.qtyTotal = sums.rows.front()[1].toReal();
    if (total > 0) {
        const auto rows = db.depotStockOuts().select(Query{.where = where.sql,
                                                           .args = where.args,
                                                           .orderBy = QStringLiteral("entry_date DESC, created_at DESC, rowid DESC"),
                                                           .limit = result.slice.pageSize,
                                                           .offset = result.slice.start});
        QStringList ids;
        for (const DepotStockOut& row : rows)
            ids.append(row.id);
        SqlArgs args{filter.tenantId, filter.tenantId};
        const QString marks = depotIdList(ids, args);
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
            const auto found = named.value(row.id, {QString(kDepotMissingName), QString(kDepotMissingName)});
            result.slice.rows.append(DepotOutLine{row, found.first, found.second});
        }
    }
    result.items = loadDepotItemChoices(db, filter.tenantId);
    for (const ExpenseType& type : db.expenseTypes().select(Query{.where = QStringLiteral("tenant_id = ? AND is_active = 1"),
                                                                  .args = {filter.tenantId},
                                                                  .orderBy = QStringLiteral("name_en, rowid")}))
        result.expenseTypes.append(DepotExpenseTypeChoice{type.id, type.nameEn});
    return result;
}
