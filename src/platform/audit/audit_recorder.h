#pragma once

#include "base/ordered_json.h"
#include "platform/audit/audit_change.h"

#include <QString>

#include <exception>
#include <optional>
#include <vector>

class AppDatabase;
struct AuditKnown;

// The audit trail: every queued change of a watched table becomes one entry of audit_logs
// (who, when, on which computer, which fields changed, the record as it now stands), itself
// queued for the cloud. Runs inside the transaction of the change; an audit failure is logged
// and never fails the change.
class AuditRecorder {
public:
    AuditRecorder() = delete;

    // A row image: column name to value, as stored (or as the payload gave it), cleaned.
    using RowImage = OrderedJson;

    // known, when given, is what the writer holds of the change; it is trusted as stored.
    static void record(AppDatabase& db, const QString& tenantId, const QString& table, const QString& recordId,
                       const QString& operation, const OrderedJson& payload, const AuditKnown* known = nullptr);

    static std::vector<AuditChange> diffSnapshots(const RowImage& oldImage, const RowImage& newImage);
    static std::optional<QString> lifecycleAction(const std::vector<AuditChange>& changes, bool allowRestore = true);
    static std::optional<QString> displayValue(const QString& field, const OrderedJson& value);
    static std::optional<QString> labelFor(const QString& table, const RowImage& image);

    // The module of a watched table; nothing for a table the trail does not watch.
    static std::optional<QString> moduleOf(const QString& table);
    // The watched tables, in the order of their modules.
    static QStringList watchedTables();
    // Secrets shown as "••••", long texts as "[file]", nested values and blobs dropped.
    static RowImage clean(const OrderedJson& map);
    // A stored snapshot back as an image, keys in their stored order; unreadable text is empty.
    static RowImage decodeSnapshot(const std::optional<QString>& text);
};

// An error as the trail logs it: the engine's text, but never the refused values that a
// validation error spells out (they would put a row image in the log).
QString auditFailureText(const std::exception& error);

// Makes queueSyncRecord record the audit trail, and the audit context follow the open business.
void installAuditTrail();
