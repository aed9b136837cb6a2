/*
 * Empties a product's lots into one stock consumption per warehouse, then posts one journal entry
 * for their combined cost. Lot quantities are summed by warehouse first, and the cost that the
 * inventory engine reports for each sum feeds both the returned records and the journal total.
 * Consumptions and entry share one transaction, so stock and books change together. The
 * deleted-product check is a thin gate in front of the same write-off.
 */
#include "domain/stock/product_stock_writeoff.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_service.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

void writeOffStockIfProductDeleted(AppDatabase& db, const QString& productId, const QString& tenantId)
{
    // A product that isn't found, or isn't marked deleted, keeps its stock.
    const auto product = db.products().findByKey(productId);
    if (product && product->isDeleted)
        writeOffProductStock(db, product->id, product->nameEn, tenantId);
}

std::vector<WrittenOffStock> writeOffProductStock(AppDatabase& db, const QString& productId, const QString& productName,
                                                  const QString& tenantId)
{
    // Lots at or below the tolerance count as empty. The rowid order also fixes the order of
    // warehouses in the result.
    const auto lots = db.inventoryLots().select(Query{.where = QStringLiteral("\"product_id\" = ? AND \"qty_remaining\" > ?"),
                                                      .args = {productId, documentQuantityTolerance},
                                                      .orderBy = QStringLiteral("rowid")});
    // A vector keeps warehouses in first-seen order: lots A 5, B 2, A 3 become A 8, B 2.
    std::vector<std::pair<QString, double>> perWarehouse;
    for (const InventoryLot& lot : lots) {
        auto place = std::find_if(perWarehouse.begin(), perWarehouse.end(),
                                  [&](const auto& entry) { return entry.first == lot.warehouseId; });
        if (place == perWarehouse.end())
            perWarehouse.emplace_back(lot.warehouseId, lot.qtyRemaining);
        else
            place->second += lot.qtyRemaining;
    }
    std::vector<WrittenOffStock> result;
    if (perWarehouse.empty())
        return result;

    return db.transaction([&] {
        // One timestamp serves the movements and the journal entry.
        const QDateTime now = QDateTime::currentDateTime();
        InventoryService engine(db, tenantId);
        double total = 0.0;
        for (const auto& [warehouseId, quantity] : perWarehouse) {
            if (quantity <= documentQuantityTolerance)
                continue;
            const ConsumeResult taken = engine.consumeStock(
                productId, productName, quantity, QStringLiteral("product_stock"), warehouseId,
                ConsumeOptions{.referenceId = productId, .movementDate = now, .movementType = QStringLiteral("adjustment")});
            // The unit cost is an average over what was taken: 8 units costing 20 in total give
            // 2.5. The check above keeps the divisor positive.
            result.push_back(WrittenOffStock{quantity, taken.totalCost / quantity, warehouseId});
            total += taken.totalCost;
        }
        // Stock that carried no cost gets no journal entry, but its quantities are still taken out
        // and returned.
        if (std::abs(total) > documentQuantityTolerance) {
            // Both lines carry the same total, so the entry balances: a cost of 20 debits 3900 by
            // 20 and credits 1300 by 20.
            postCompoundJournalEntry(
                db,
                CompoundJournalEntry{.description = QString::fromUtf8("Deleted product \u2014 stock write-off: ") + productName,
                                     .entryDate = now,
                                     .lines = {JournalLineRecord{.code = QStringLiteral("3900"),
                                                                 .debit = total,
                                                                 .name = QStringLiteral("Opening Balance Equity"),
                                                                 .nature = QStringLiteral("credit"),
                                                                 .type = QStringLiteral("equity")},
                                               JournalLineRecord{.code = QStringLiteral("1300"),
                                                                 .credit = total,
                                                                 .name = QStringLiteral("Inventory"),
                                                                 .nature = QStringLiteral("debit"),
                                                                 .type = QStringLiteral("asset")}},
                                     .referenceId = productId,
                                     .referenceType = QStringLiteral("product_stock"),
                                     .tenantId = tenantId});
        }
        return result;
    });
}
