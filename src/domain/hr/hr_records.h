#pragma once

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <QDateTime>
#include <QString>

#include <functional>

// What the HR record services share: the clock, the tenant's own rows, and the write of a row's
// outbox record with its audit entry. Each service writes its row and this record in one
// transaction, so a failure between them leaves neither.

// The service's clock, or the computer's when it was given none.
inline QDateTime hrNow(const std::function<QDateTime()>& clock)
{
    return clock ? clock() : QDateTime::currentDateTime();
}

// The row of the id, only when it is the tenant's.
inline const QString& hrOwnRowWhere()
{
    static const QString where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?");
    return where;
}

// The tenant's rows that are not deleted.
inline const QString& hrLiveRowsWhere()
{
    static const QString where = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0");
    return where;
}

// Reads the tenant's row back and queues it whole; nothing when it is not there.
template <class Table>
void queueHrRow(AppDatabase& db, const Table& table, const QString& id, const QString& tenantId, const QString& operation)
{
    const auto row = table.selectOne(Query{.where = hrOwnRowWhere(), .args = {id, tenantId}});
    if (!row)
        return;
    AuditKnown known;
    known.newRecord = operation == QLatin1StringView("create");
    queueSyncRecord(db, operation, syncPayload(*row), id, table.actualTableName(), tenantId, known);
}

// Marks the tenant's row deleted and queues it as an update; another tenant's row, or none,
// changes nothing and queues nothing.
template <class Table>
void softDeleteHrRow(AppDatabase& db, Table& table, const QString& id, const QString& tenantId, const QDateTime& now)
{
    db.transaction([&] {
        typename Table::CompanionType change;
        change.isDeleted = true;
        change.updatedAt = now;
        if (table.update(change, hrOwnRowWhere(), {id, tenantId}) > 0)
            queueHrRow(db, table, id, tenantId, QStringLiteral("update"));
    });
}
