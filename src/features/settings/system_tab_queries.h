#pragma once

#include <QString>

#include <vector>

class AppDatabase;
struct Warehouse;

// How many of the tenant's products hold stock or carry batch numbers, expiry dates or serial
// numbers: what a change of the costing method or a feature switched off would touch.
struct StockDataInUse {
    int withStock = 0;
    int withBatches = 0;
    int withExpiry = 0;
    int withImei = 0;
};
StockDataInUse loadStockDataInUse(AppDatabase& db, const QString& tenantId);

// The tenant's warehouses in the table's order.
std::vector<Warehouse> loadTenantWarehouses(AppDatabase& db, const QString& tenantId);
