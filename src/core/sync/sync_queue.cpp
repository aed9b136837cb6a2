/*
 * Stores outgoing changes as sync records and offers each to an optional audit hook; a separate
 * hook asks for a push. Both hooks share one mutex, and each is copied under the lock and called
 * after release, so a hook may replace itself or queue further records without deadlock.
 */
#include "core/sync/sync_queue.h"

#include "core/utils/log.h"
#include "database/app_database.h"

#include <QMutex>

namespace {

QMutex hookMutex;
AuditRecorderHook& hookSlot()
{
    static AuditRecorderHook hook;
    return hook;
}

} // namespace

void setAuditRecorderHook(AuditRecorderHook hook)
{
    QMutexLocker lock(&hookMutex);
    hookSlot() = std::move(hook);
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
    // The payload is stored as JSON text, a snapshot that later edits to the row do not alter.
    record.payload = payload.toJson();
    db.syncRecords().insert(record);

    if (!audit)
        return;
    AuditRecorderHook hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = hookSlot();
    }
    if (!hook)
        return;
    // The sync record is already inserted, so a std::exception from the audit is logged and not
    // passed on; other exception types still reach the caller.
    try {
        // A savepoint keeps a failed audit write from taking the outbox row with it.
        db.transaction([&] { hook(db, AuditedChange{operation, entityTable, recordId, tenantId, payload}); });
    } catch (const std::exception& error) {
        logDebug("Audit", QStringLiteral("could not record %1 %2/%3: %4")
                              .arg(operation, entityTable, recordId, QString::fromUtf8(error.what())));
    }
}

namespace {

std::function<void()>& pushHookSlot()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setSyncPushHook(std::function<void()> hook)
{
    QMutexLocker lock(&hookMutex);
    pushHookSlot() = std::move(hook);
}

void requestSyncPush()
{
    std::function<void()> hook;
    {
        QMutexLocker lock(&hookMutex);
        hook = pushHookSlot();
    }
    if (hook)
        hook();
}
