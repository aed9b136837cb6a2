/*
 * Queues changed records for synchronisation and passes the same changes to the audit trail,
 * reaching the audit, push and backfill code only through installed hooks. A queued change first
 * becomes an outbox row and then, if wanted, an audit entry; with no hook installed the audit step
 * does nothing. AuditLookAhead brackets a batch of changes, letting the audit side read the
 * records beforehand and telling it when the batch ends. One mutex guards the hook slots, which
 * may be installed and read from different threads.
 */
#include "database/sync_queue.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/audit_look_ahead.h"
#include "database/sync_payloads.h"

#include <QMutex>

namespace {

QMutex hookMutex;

// One slot per hook type; installs and reads are guarded, calls run outside the lock.
template <typename Hook>
Hook& hookSlot()
{
    // The slot is chosen by type alone, so two hooks of the same std::function type would
    // overwrite each other.
    static Hook hook;
    return hook;
}

template <typename Hook>
void installHook(Hook hook)
{
    QMutexLocker lock(&hookMutex);
    hookSlot<Hook>() = std::move(hook);
}

// Returns a copy, so the lock is released before the caller runs the hook. A hook may therefore
// install or read hooks itself without deadlocking on this non-recursive mutex, but one replaced
// meanwhile can still run from a copy taken earlier.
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

void setAuditLookAheadHook(AuditLookAheadHook hook)
{
    installHook(std::move(hook));
}

AuditLookAhead::AuditLookAhead(AppDatabase& db, const QString& entityTable, const QStringList& recordIds)
    : m_db(db)
    , m_table(entityTable)
{
    const auto hook = currentHook<AuditLookAheadHook>();
    // An empty id list is what the destructor sends to end the look-ahead, so it must not be sent
    // as a start. Without a recorder nothing would use what was read.
    if (!hook || !currentHook<AuditRecorderHook>() || recordIds.isEmpty())
        return;
    if (const auto records = currentHook<AuditedTableTest>(); records && !records(entityTable))
        return;
    // Set before the call, so that a hook that throws halfway still gets its closing call from the
    // destructor.
    m_told = true;
    try {
        hook(db, entityTable, recordIds);
    } catch (const std::exception& error) {
        // Each change then reads for itself.
        logDebug("Audit", QStringLiteral("could not read ahead %1: %2").arg(entityTable, QString::fromUtf8(error.what())));
    }
}

AuditLookAhead::~AuditLookAhead()
{
    if (!m_told)
        return;
    if (const auto hook = currentHook<AuditLookAheadHook>()) {
        // An exception leaving a destructor would end the program, so whatever the hook throws is
        // dropped here.
        try {
            hook(m_db, m_table, {});
        } catch (...) {
        }
    }
}

namespace {

void queueOutboxRow(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                    const QString& entityTable, const QString& tenantId)
{
    SyncRecordsCompanion record;
    record.id = AppDatabase::newId();
    record.tenantId = tenantId;
    record.entityTable = entityTable;
    record.recordId = recordId;
    record.operation = operation;
    // The payload is turned into text now, so the row holds the state at the time of the call
    // although it is written at the commit.
    record.payload = payload.toJson();
    // Nothing in a transaction reads its own outbox rows but by naming the table: they go in one
    // statement at the commit.
    db.syncRecords().insertAtCommit(record);
}

} // namespace

void queueSyncRecord(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, bool audit)
{
    queueOutboxRow(db, operation, payload, recordId, entityTable, tenantId);
    if (audit)
        recordAuditOnly(db, operation, payload, recordId, entityTable, tenantId);
}

// For callers that already hold facts about the change: known reaches the recorder by address, and
// the audit step is always attempted.
void queueSyncRecord(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, const AuditKnown& known)
{
    queueOutboxRow(db, operation, payload, recordId, entityTable, tenantId);
    recordAuditOnly(db, operation, payload, recordId, entityTable, tenantId, &known);
}

void recordAuditOnly(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, const AuditKnown* known)
{
    const auto hook = currentHook<AuditRecorderHook>();
    if (!hook)
        return;
    // Without an installed table test, changes to every table go to the recorder.
    if (const auto records = currentHook<AuditedTableTest>(); records && !records(entityTable))
        return;
    try {
        // The hook undoes its own failed writes (an entry of the trail is one statement, which
        // the engine undoes alone), so a failed audit write never takes the outbox row with it.
        hook(db, AuditedChange{operation, entityTable, recordId, tenantId, payload, known});
    } catch (const std::exception& error) {
        // The failure is only logged, so the caller's own write and its outbox row go on without
        // an audit entry.
        logDebug("Audit",
                 QStringLiteral("could not record %1 %2/%3: %4")
                     .arg(operation, entityTable, recordId, QString::fromUtf8(error.what())));
    }
}

OrderedJson roleSyncPayload(const Role& role)
{
    return syncPayload(role);
}

void queueProductSync(AppDatabase& db, const QString& tenantId, const QString& productId, const QString& operation)
{
    // The payload is read back from the database, so call this after the product's write and while
    // its row can still be found; a missing product queues nothing.
    const auto product = db.products().findByKey(productId);
    if (!product)
        return;
    queueSyncRecord(db, operation, syncPayload(*product), product->id, QStringLiteral("products"), tenantId);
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
    // The preference is cleared before the hook runs and whether or not one is installed, so a
    // hook that reads it finds no value.
    db.setPref(QStringLiteral("sync_full_backfill_v2"), std::nullopt);
    if (const auto hook = currentHook<FullBackfillHook>())
        hook(db, tenantId);
}
