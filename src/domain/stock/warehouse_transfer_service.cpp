/*
 * Records a stock transfer between two warehouses and reverses it on cancelling. Creating writes
 * the header first, then for each line lets InventoryService move the stock and stores the
 * quantity it reports, and queues one record holding the header and its items. Cancelling reads
 * those stored items and calls the same engine with the two ends swapped. Both directions pass the
 * transfer's id to the engine.
 */
#include "domain/stock/warehouse_transfer_service.h"

#include "base/domain_input_error.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"

#include <QUuid>

#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("warehouse_transfers");

} // namespace

WarehouseTransferService::WarehouseTransferService(AppDatabase& db, QString tenantId, Clock clock)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_clock(std::move(clock))
{
}

QString WarehouseTransferService::createTransfer(const NewWarehouseTransfer& transfer)
{
    // These three checks need no database, so they run before the transaction opens.
    if (transfer.fromWarehouseId.isEmpty() || transfer.toWarehouseId.isEmpty())
        throw DomainInputError(QStringLiteral("chooseBothWarehouses"));
    if (transfer.fromWarehouseId == transfer.toWarehouseId)
        throw DomainInputError(QStringLiteral("transferSameWarehouses"));
    if (transfer.lines.isEmpty())
        throw DomainInputError(QStringLiteral("addAtLeastOneProduct"));

    // A random id, not the time-ordered one: the displayed number is cut from the id's first
    // characters, and time-ordered ids made on one day would all show the same number.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString notesText = transfer.notes.trimmed();
    const std::optional<QString> notes = notesText.isEmpty() ? std::nullopt : std::optional<QString>(notesText);

    m_db.transaction([&] {
        auto header = WarehouseTransfersCompanion::insert(id, m_tenantId, transfer.fromWarehouseId, transfer.toWarehouseId);
        header.transferDate = transfer.transferDate;
        header.status = QString(TransferStatus::completed);
        header.notes = notes;
        m_db.warehouseTransfers().insert(header);

        // One engine serves all the lines and shares the service's clock.
        InventoryService engine(m_db, m_tenantId, m_clock);
        std::vector<WarehouseTransferItemsCompanion> items;
        for (const TransferLineInput& line : transfer.lines) {
            // A line without a product moves no stock and stores no item.
            if (line.productId.isEmpty())
                continue;
            // The result, not line.baseQuantity, goes into the item: if 10 are asked and the
            // engine reports 7, the item stores 7 and a cancel moves 7.
            const double moved = engine.transferStock(transfer.fromWarehouseId, line.productId, line.productName, id,
                                                      transfer.toWarehouseId, line.baseQuantity);
            auto item = WarehouseTransferItemsCompanion::insert(AppDatabase::newId(), id, line.productId, moved);
            // The unit and its factor only record what was chosen. The quantity is already in base
            // units, so multiplying it by the factor would count the unit twice.
            item.unitId = line.unitId;
            item.unitFactor = line.unitFactor;
            m_db.warehouseTransferItems().insert(item);
            items.push_back(item);
        }
        queueSyncRecord(m_db, QStringLiteral("create"), syncPayload(header, items), id, kTable, m_tenantId);
    });
    return id;
}

void WarehouseTransferService::cancelTransfer(const QString& transferId)
{
    // The status is read inside the transaction, so a repeated cancel finds "cancelled" and is
    // refused before any stock moves back.
    m_db.transaction([&] {
        const auto transfer = m_db.warehouseTransfers().findByKey(transferId);
        if (!transfer)
            throw DomainInputError(QStringLiteral("transferNotFound"));
        if (transfer->status != TransferStatus::completed)
            throw DomainInputError(QStringLiteral("onlyCompletedTransferCancels"));

        // Holds the status alone, so the update leaves the other columns as they are. The id is
        // set only afterwards, because the payload needs it to name the row.
        WarehouseTransfersCompanion status;
        status.status = QString(TransferStatus::cancelled);
        m_db.warehouseTransfers().update(status, QStringLiteral("\"id\" = ?"), {transferId});
        status.id = transferId;
        queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(status), transferId, kTable, m_tenantId);

        InventoryService engine(m_db, m_tenantId, m_clock);
        // Ordering by rowid takes the items back in the order they were inserted.
        const auto items = m_db.warehouseTransferItems().select(
            Query{.where = QStringLiteral("\"transfer_id\" = ?"), .args = {transferId}, .orderBy = QStringLiteral("rowid")});
        for (const WarehouseTransferItem& item : items) {
            const auto product = m_db.products().findByKey(item.productId);
            // The destination is now the source. If the product's row is gone, its id stands in
            // for the name.
            engine.transferStock(transfer->toWarehouseId, item.productId, product ? product->nameEn : item.productId, transferId,
                                 transfer->fromWarehouseId, item.quantity);
        }
    });
}
