#pragma once

#include "database/schema_tables.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppDatabase;

// The warehouses holding more than nothing of the product.
QSet<QString> stockedWarehouseIds(AppDatabase& db, const QString& productId);
// The product's open lots in one warehouse, oldest received first whatever the costing method.
QList<InventoryLot> openLotsIn(AppDatabase& db, const QString& productId, const QString& warehouseId);
