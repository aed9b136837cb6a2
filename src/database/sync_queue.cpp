#include "database/sync_queue.h"

#include "base/log.h"
#include "database/app_database.h"

#include <QMutex>

namespace {

QMutex hookMutex;

// One slot per hook type; installs and reads are guarded, calls run outside the lock.
template <typename Hook>
Hook& hookSlot()
{
    static Hook hook;
    return hook;
}

template <typename Hook>
void installHook(Hook hook)
{
    QMutexLocker lock(&hookMutex);
    hookSlot<Hook>() = std::move(hook);
}

template <typename Hook>
Hook currentHook()
{
    QMutexLocker lock(&hookMutex);
    return hookSlot<Hook>();
}

} // namespace

void setAuditRecorderHook(AuditRecorderHook hook, AuditedTableTest records)
{
    installHook(std::move(hook));
    installHook(std::move(records));
}

void queueSyncRecord(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, bool audit)
{
    SyncRecordsCompanion record;
    record.id = AppDatabase::newId();
    record.tenantId = tenantId;
    record.entityTable = entityTable;
    record.recordId = recordId;
    record.operation = operation;
    record.payload = payload.toJson();
    db.syncRecords().insert(record);

    if (audit)
        recordAuditOnly(db, operation, payload, recordId, entityTable, tenantId);
}

void recordAuditOnly(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId)
{
    const auto hook = currentHook<AuditRecorderHook>();
    if (!hook)
        return;
    if (const auto records = currentHook<AuditedTableTest>(); records && !records(entityTable))
        return;
    try {
        // The hook undoes its own failed writes (the trail's runs in a savepoint of its own), so
        // a failed audit write never takes the outbox row with it.
        hook(db, AuditedChange{operation, entityTable, recordId, tenantId, payload});
    } catch (const std::exception& error) {
        logDebug("Audit",
                 QStringLiteral("could not record %1 %2/%3: %4")
                     .arg(operation, entityTable, recordId, QString::fromUtf8(error.what())));
    }
}

OrderedJson roleSyncPayload(const Role& role)
{
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), role.id);
    payload.set(QStringLiteral("tenant_id"), role.tenantId);
    payload.set(QStringLiteral("name"), role.name);
    payload.set(QStringLiteral("description"), role.description);
    payload.set(QStringLiteral("permissions"), role.permissions);
    payload.set(QStringLiteral("is_system"), role.isSystem);
    payload.set(QStringLiteral("is_deleted"), role.isDeleted);
    return payload;
}

void queueProductSync(AppDatabase& db, const QString& tenantId, const QString& productId, const QString& operation)
{
    const auto product = db.products().findByKey(productId);
    if (!product)
        return;
    const auto utcText = [](const QDateTime& moment) { return moment.toUTC().toString(Qt::ISODateWithMs); };
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), product->id);
    payload.set(QStringLiteral("name_en"), product->nameEn);
    payload.set(QStringLiteral("name_ar"), product->nameAr);
    payload.set(QStringLiteral("barcode"), product->barcode);
    payload.set(QStringLiteral("sku"), product->sku);
    payload.set(QStringLiteral("category_id"), product->categoryId);
    payload.set(QStringLiteral("brand_id"), product->brandId);
    payload.set(QStringLiteral("manufacturer_id"), product->manufacturerId);
    payload.set(QStringLiteral("unit_id"), product->unitId);
    payload.set(QStringLiteral("unit2_id"), product->unit2Id);
    payload.set(QStringLiteral("unit2_factor"), product->unit2Factor);
    payload.set(QStringLiteral("unit3_id"), product->unit3Id);
    payload.set(QStringLiteral("unit3_factor"), product->unit3Factor);
    payload.set(QStringLiteral("purchase_price"), product->purchasePrice);
    payload.set(QStringLiteral("selling_price"), product->sellingPrice);
    payload.set(QStringLiteral("discount_rate"), product->discountRate);
    payload.set(QStringLiteral("quantity"), product->quantity);
    payload.set(QStringLiteral("low_quantity_threshold"), product->lowQuantityThreshold);
    payload.set(QStringLiteral("image"), product->image);
    payload.set(QStringLiteral("product_type"), product->productType);
    payload.set(QStringLiteral("expiry_date"), product->expiryDate ? OrderedJson(utcText(*product->expiryDate)) : OrderedJson());
    payload.set(QStringLiteral("expiry_alert_months"), product->expiryAlertMonths);
    payload.set(QStringLiteral("details"), product->details);
    payload.set(QStringLiteral("custom_field1"), product->customField1);
    payload.set(QStringLiteral("custom_field2"), product->customField2);
    payload.set(QStringLiteral("custom_field3"), product->customField3);
    payload.set(QStringLiteral("is_active"), product->isActive);
    payload.set(QStringLiteral("is_deleted"), product->isDeleted);
    payload.set(QStringLiteral("updated_at"), utcText(product->updatedAt));
    queueSyncRecord(db, operation, payload, product->id, QStringLiteral("products"), tenantId);
}

void setSyncPushHook(std::function<void()> hook)
{
    installHook(std::move(hook));
}

void requestSyncPush()
{
    if (const auto hook = currentHook<std::function<void()>>())
        hook();
}

void setFullBackfillHook(FullBackfillHook hook)
{
    installHook(std::move(hook));
}

void queueFullResync(AppDatabase& db, const QString& tenantId)
{
    db.setPref(QStringLiteral("sync_full_backfill_v2"), std::nullopt);
    if (const auto hook = currentHook<FullBackfillHook>())
        hook(db, tenantId);
}
