#pragma once

#include "database/schema_tables.h"

#include <QHash>
#include <QList>
#include <QString>

#include <exception>
#include <optional>
#include <vector>

class AppDatabase;

// The reads behind the warehouses and warehouse-transfer screens.

// The tenant's warehouses by English name, as the warehouses list watches them.
std::vector<Warehouse> tenantWarehouses(AppDatabase& db, const QString& tenantId);
// Every warehouse, in table order.
std::vector<Warehouse> allWarehouses(AppDatabase& db);
// Every product that is not deleted, active or not, in table order.
std::vector<Product> undeletedProducts(AppDatabase& db);
// Unit id to English name, over every unit.
QHash<QString, QString> unitNameMap(AppDatabase& db);

struct TransferWithCount {
    WarehouseTransfer transfer;
    int itemCount = 0;
};
// Every transfer, newest transfer date first, each with its number of lines; the lines are
// counted in one grouped read, not one read per transfer.
std::vector<TransferWithCount> transfersWithCounts(AppDatabase& db);
std::optional<WarehouseTransfer> findTransfer(AppDatabase& db, const QString& id);
std::vector<WarehouseTransferItem> transferItems(AppDatabase& db, const QString& transferId);
// Product id to base quantity held in the warehouse.
QHash<QString, double> warehouseStockMap(AppDatabase& db, const QString& warehouseId);

// One product's stock row in a warehouse, with the product when it still exists (deleted or not).
struct WarehouseStockEntry {
    ProductWarehouseStockData stock;
    std::optional<Product> product;
};
std::vector<WarehouseStockEntry> warehouseStockEntries(AppDatabase& db, const QString& warehouseId);

// The tenant's adjustments, newest adjustment date first, cancelled ones included.
std::vector<StockAdjustment> tenantAdjustments(AppDatabase& db, const QString& tenantId);
// The tenant's products that are not deleted, by English name.
std::vector<Product> tenantProducts(AppDatabase& db, const QString& tenantId);
// User id to name, over every user.
QHash<QString, QString> userNameMap(AppDatabase& db);
std::vector<StockAdjustmentItem> adjustmentItems(AppDatabase& db, const QString& adjustmentId);

// The text a failed write shows: a domain exception's message in the current language, else
// the exception's own text.
QString failureText(const std::exception_ptr& error);
