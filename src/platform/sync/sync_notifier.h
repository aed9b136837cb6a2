#pragma once

#include "platform/sync/apply_engine.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

class AppDatabase;

// The sync engine. Its apply step is static, so the sync worker can run it on its own
// connection without a running controller.
class SyncNotifier {
public:
    // Applies one pulled page, change by change, inside one transaction (a savepoint of the
    // worker's). A change that fails is undone alone, logged without its payload and skipped.
    // Raises, writing nothing, for an empty tenant id or a malformed envelope.
    static void applyChanges(AppDatabase& db, const QJsonArray& changes, const QString& tenantId,
                             const PulledApplyOptions& options = {});

    // One change; raises when it cannot be applied (the caller undoes its writes).
    static void _applyOne(AppDatabase& db, const QString& table, const QString& operation, const QJsonObject& payload,
                          const QString& recordId, const QString& tenantId, const PulledApplyOptions& options = {});
    static void _deleteRecord(AppDatabase& db, const QString& table, const QString& recordId);
    // Updates the row with the values' key, or inserts the values when there is none.
    static void _upsert(AppDatabase& db, TableBase& table, const ColumnValues& values);
    static void _applyPendingPasswordReset(AppDatabase& db, const QJsonObject& payload, const QString& tenantId);
    // A text that parses as an ISO-8601 moment, in local time; none for anything else.
    static std::optional<QDateTime> _isoLocal(const QJsonValue& value);
};
