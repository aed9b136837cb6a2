#include "features/production/production_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "domain/production/manual_production_service.h"
#include "ui/state/list_frame_state.h"

ProductionReference loadProductionReference(AppDatabase& db, const QString& tenantId)
{
    ProductionReference reference;
    reference.products = db.products().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                    .args = {tenantId},
                                                    .orderBy = QStringLiteral("name_en, rowid")});
    reference.warehouses = db.warehouses().select(
        Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
    for (const Unit& unit : db.units().select(
             Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")}))
        reference.unitNames.insert(unit.id, unit.nameEn);
    reference.currencies = db.currencies().select(Query{.orderBy = QStringLiteral("rowid")});
    reference.proposedNumber = ManualProductionService(db, tenantId, std::nullopt).proposedNumber();
    for (const Warehouse& warehouse : reference.warehouses)
        if (warehouse.isDefault) {
            reference.defaultWarehouseId = warehouse.id;
            break;
        }
    if (!reference.defaultWarehouseId && !reference.warehouses.empty())
        reference.defaultWarehouseId = reference.warehouses.front().id;
    return reference;
}

ManualProductionPage loadManualProductionPage(AppDatabase& db, const ManualProductionFilter& filter, int page)
{
    ManualProductionPage result;
    const int total = int(countedRows(db, productionEntryCounts(), {filter.tenantId}, {}));
    result.slice = listPageWindow<ManualProductionRow>(total, page);
    if (total == 0)
        return result;
    const QString direction = filter.ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // Walks the number index to the page; the code of a run without a currency is the base's.
    const auto rows = db.customSelect(
        QStringLiteral("SELECT e.id, COALESCE(c.code, CASE WHEN e.currency_id IS NULL THEN (SELECT b.code FROM currencies b "
                       "WHERE b.is_base = 1 ORDER BY b.rowid LIMIT 1) END, '') FROM production_entries e LEFT JOIN currencies c "
                       "ON c.id = e.currency_id WHERE e.tenant_id = ? ORDER BY lower(e.production_number) %1, e.rowid %1 "
                       "LIMIT ? OFFSET ?")
            .arg(direction),
        {filter.tenantId, result.slice.pageSize, result.slice.start});
    QStringList order;
    QStringList marks;
    SqlArgs ids;
    QHash<QString, QString> codes;
    for (const auto& row : rows.rows) {
        const QString id = row[0].toText();
        order.append(id);
        marks.append(QStringLiteral("?"));
        ids.push_back(id);
        codes.insert(id, row[1].isNull() ? QString() : row[1].toText());
    }
    if (order.isEmpty())
        return result;
    QHash<QString, ProductionEntry> byId;
    for (ProductionEntry& entry :
         db.productionEntries().select(Query{.where = QStringLiteral("id IN (%1)").arg(marks.join(u',')), .args = ids}))
        byId.insert(entry.id, std::move(entry));
    for (const QString& id : order)
        result.slice.rows.append(ManualProductionRow{byId.value(id), codes.value(id)});
    return result;
}

ManualRunLines loadManualRunLines(AppDatabase& db, const QString& tenantId, const QString& runId)
{
    ManualProductionService service(db, tenantId, std::nullopt);
    return ManualRunLines{service.rawLinesOf(runId), service.outputLinesOf(runId)};
}
