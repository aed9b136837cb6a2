/*
 * Checks a warehouse form, then writes its row and queues the matching sync records in one
 * transaction. The blank-name check runs before the transaction opens; the check that an edited
 * row exists runs inside it. Other defaults are cleared and queued before the warehouse itself is
 * written, so the queue gets the cleared rows ahead of the new default.
 */
#include "domain/stock/warehouse_service.h"

#include "base/domain_input_error.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

namespace {

const QString kTable = QStringLiteral("warehouses");

// Turns blank text into none: "  " gives no value, " 12 " gives "12".
std::optional<QString> textOrNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

WarehouseService::WarehouseService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

QString WarehouseService::saveWarehouse(const WarehouseInput& input)
{
    const QString nameEn = input.nameEn.trimmed();
    if (nameEn.isEmpty())
        throw DomainInputError(QStringLiteral("warehouseNameRequired"));
    const bool editing = input.id.has_value();
    const QString id = editing ? *input.id : AppDatabase::newId();

    return m_db.transaction([&] {
        if (editing && !m_db.warehouses().findByKey(id))
            throw DomainInputError(QStringLiteral("warehouseNotFoundError"));
        // The warehouse's own id is left out of the query, so saving the current default again
        // does not clear and queue it.
        if (input.isDefault) {
            const auto others = m_db.warehouses().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_default\" = 1 AND \"id\" <> ?"),
                      .args = {m_tenantId, id},
                      .orderBy = QStringLiteral("\"id\"")});
            // Taken by value: the update writes the flag alone, while the payload is built from
            // this copy, so the copy's flag must be cleared too.
            for (Warehouse other : others) {
                WarehousesCompanion cleared;
                cleared.isDefault = false;
                m_db.warehouses().update(cleared, QStringLiteral("\"id\" = ?"), {other.id});
                other.isDefault = false;
                queueSyncRecord(m_db, QStringLiteral("update"), syncPayload(other), other.id, kTable, m_tenantId);
            }
        }

        // Two parallel records: saved feeds the sync payload, row feeds the table. A field added
        // to one must be added to the other, or the queue and the table disagree.
        Warehouse saved;
        saved.id = id;
        saved.tenantId = m_tenantId;
        saved.nameEn = nameEn;
        saved.nameAr = textOrNone(input.nameAr);
        saved.addressEn = textOrNone(input.addressEn);
        saved.addressAr = textOrNone(input.addressAr);
        saved.phone = textOrNone(input.phone);
        saved.isDefault = input.isDefault;

        auto row = WarehousesCompanion::insert(id, m_tenantId, nameEn);
        row.nameAr = saved.nameAr;
        row.addressEn = saved.addressEn;
        row.addressAr = saved.addressAr;
        row.phone = saved.phone;
        row.isDefault = saved.isDefault;
        if (editing)
            m_db.warehouses().replace(row);
        else
            m_db.warehouses().insert(row);
        queueSyncRecord(m_db, editing ? QStringLiteral("update") : QStringLiteral("create"), syncPayload(saved), id, kTable,
                        m_tenantId);
        return id;
    });
}
