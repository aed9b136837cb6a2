/*
 * Two stock reads used when selling: one gathers the warehouses that hold a product, the other
 * lists its open lots in a chosen warehouse. Both filter in SQL with bound values.
 */
#include "features/sales/sales_queries.h"

#include "database/app_database.h"

QSet<QString> stockedWarehouseIds(AppDatabase& db, const QString& productId)
{
    QSet<QString> ids;
    for (const auto& row : db.productWarehouseStock().select(
             Query{.where = QStringLiteral("\"product_id\" = ? AND \"quantity\" > 0"), .args = {productId}}))
        ids.insert(row.warehouseId);
    return ids;
}

QList<InventoryLot> openLotsIn(AppDatabase& db, const QString& productId, const QString& warehouseId)
{
    // Lots equal in "received_at" and "created_at" fall back to rowid, so their order stays
    // definite.
    const auto rows = db.inventoryLots().select(
        Query{.where = QStringLiteral("\"product_id\" = ? AND \"warehouse_id\" = ? AND \"qty_remaining\" > 0"),
              .args = {productId, warehouseId},
              .orderBy = QStringLiteral("\"received_at\" ASC, \"created_at\" ASC, rowid ASC")});
    return QList<InventoryLot>(rows.begin(), rows.end());
}
