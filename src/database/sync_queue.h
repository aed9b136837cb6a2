#pragma once

#include "base/ordered_json.h"
#include "database/sync_push.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppDatabase;
struct Role;
struct SqlResult;

// A journal line as the audit trail shows it in the entry's image.
struct AuditJournalLine {
    QString accountCode;
    QString accountName;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> currencyCode;
};

// What the writer of a change holds already, so the trail need not read it back.
struct AuditKnown {
    // The id was made for this write: no earlier entry of the trail can name it.
    bool newRecord = false;
    // A new journal entry's lines in their stored order, with their accounts as stored.
    std::optional<std::vector<AuditJournalLine>> journalLines;
    // The record's row as its insert stored it, every column (the insert's RETURNING *).
    const SqlResult* storedRow = nullptr;
};

// One change as the audit trail sees it; the recorder is installed by the audit service.
struct AuditedChange {
    QString operation;
    QString entityTable;
    QString recordId;
    QString tenantId;
    const OrderedJson& payload;
    const AuditKnown* known = nullptr;
};
// A hook that fails after some of its writes undoes them itself (a savepoint of its own).
using AuditRecorderHook = std::function<void(AppDatabase& db, const AuditedChange& change)>;
// records, when given, tells the tables the hook leaves an entry for: a change of any other
// table is not handed to it, and costs no savepoint.
using AuditedTableTest = std::function<bool(const QString& entityTable)>;
void setAuditRecorderHook(AuditRecorderHook hook, AuditedTableTest records = {});

// Queues a written row for the cloud: one pending outbox row with the payload as JSON
// (keys are the table's column names), then the audit entry unless audit is false. Inside a
// transaction the outbox row is written at its commit, with the others in one statement, and
// a failure fails the commit; outside one it is written at once and a failure reaches the
// caller. An audit failure is logged and swallowed. It does not ask for a push.
void queueSyncRecord(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, bool audit = true);
// As above, audited, with what the writer holds of the change.
void queueSyncRecord(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, const AuditKnown& known);

// The audit entry of a change that stays on this computer and is never queued for the cloud.
void recordAuditOnly(AppDatabase& db, const QString& operation, const OrderedJson& payload, const QString& recordId,
                     const QString& entityTable, const QString& tenantId, const AuditKnown* known = nullptr);

// A role as the outbox carries it: id, tenant_id, name, description, permissions, is_system,
// is_deleted (the one payload that keeps its tenant).
OrderedJson roleSyncPayload(const Role& role);

// Queues the whole product row (every synchronised column, dates as UTC ISO-8601 text) under
// the operation word; a missing product queues nothing.
void queueProductSync(AppDatabase& db, const QString& tenantId, const QString& productId, const QString& operation);

// Queues every synchronised row again: clears the "sync_full_backfill_v2" marker and runs the
// full back-fill that the sync engine installs. Without the engine only the marker is cleared,
// so its first back-fill queues everything. Errors reach the caller.
using FullBackfillHook = std::function<void(AppDatabase& db, const QString& tenantId)>;
void setFullBackfillHook(FullBackfillHook hook);
void queueFullResync(AppDatabase& db, const QString& tenantId);
