#include "features/stock/stock_queries.h"

#include "base/domain_exceptions.h"
#include "base/exception_text.h"
#include "database/app_database.h"

std::vector<Warehouse> tenantWarehouses(AppDatabase& db, const QString& tenantId)
{
    return db.warehouses().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name_en\"")});
}

std::vector<Warehouse> allWarehouses(AppDatabase& db)
{
    return db.warehouses().select(Query{.orderBy = QStringLiteral("rowid")});
}

std::vector<Product> undeletedProducts(AppDatabase& db)
{
    return db.products().select(Query{.where = QStringLiteral("\"is_deleted\" = 0"), .orderBy = QStringLiteral("rowid")});
}

QHash<QString, QString> unitNameMap(AppDatabase& db)
{
    QHash<QString, QString> names;
    for (const Unit& unit : db.units().select())
        names.insert(unit.id, unit.nameEn);
    return names;
}

std::vector<TransferWithCount> transfersWithCounts(AppDatabase& db)
{
    QHash<QString, int> counts;
    const SqlResult grouped = db.customSelect(
        QStringLiteral("SELECT \"transfer_id\", COUNT(*) FROM \"warehouse_transfer_items\" GROUP BY \"transfer_id\""));
    for (const auto& row : grouped.rows)
        counts.insert(row.at(0).toText(), int(row.at(1).toInt()));

    std::vector<TransferWithCount> result;
    for (WarehouseTransfer& transfer :
         db.warehouseTransfers().select(Query{.orderBy = QStringLiteral("\"transfer_date\" DESC, rowid DESC")})) {
        const int count = counts.value(transfer.id, 0);
        result.push_back({std::move(transfer), count});
    }
    return result;
}

std::optional<WarehouseTransfer> findTransfer(AppDatabase& db, const QString& id)
{
    return db.warehouseTransfers().findByKey(id);
}

std::vector<WarehouseTransferItem> transferItems(AppDatabase& db, const QString& transferId)
{
    return db.warehouseTransferItems().select(
        Query{.where = QStringLiteral("\"transfer_id\" = ?"), .args = {transferId}, .orderBy = QStringLiteral("rowid")});
}

QHash<QString, double> warehouseStockMap(AppDatabase& db, const QString& warehouseId)
{
    QHash<QString, double> stock;
    for (const ProductWarehouseStockData& row :
         db.productWarehouseStock().select(Query{.where = QStringLiteral("\"warehouse_id\" = ?"), .args = {warehouseId}}))
        stock.insert(row.productId, row.quantity);
    return stock;
}

std::vector<WarehouseStockEntry> warehouseStockEntries(AppDatabase& db, const QString& warehouseId)
{
    const auto rows = db.productWarehouseStock().select(
        Query{.where = QStringLiteral("\"warehouse_id\" = ?"), .args = {warehouseId}, .orderBy = QStringLiteral("rowid")});
    std::vector<WarehouseStockEntry> entries;
    if (rows.empty())
        return entries;
    // The products of these rows, deleted ones included, read in one statement.
    QHash<QString, Product> products;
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
