#pragma once

#include <QString>

#include <vector>

class AppDatabase;

// One warehouse's stock written off: base quantity, its average cost per base unit, the warehouse.
struct WrittenOffStock {
    double qty = 0.0;
    double unitCost = 0.0;
    QString warehouseId;
    bool operator==(const WrittenOffStock&) const = default;
};

// Stock that comes back to a product deleted elsewhere cannot stay on the books: when the
// product is marked deleted, all its stock is written off at once. Runs inside the caller's
// transaction.
void writeOffStockIfProductDeleted(AppDatabase& db, const QString& productId, const QString& tenantId);

// Takes every lot of the product out (warehouse by warehouse, in the order the lots are read)
// and moves their cost from Inventory to Opening Balance Equity.
std::vector<WrittenOffStock> writeOffProductStock(AppDatabase& db, const QString& productId, const QString& productName,
                                                  const QString& tenantId);
