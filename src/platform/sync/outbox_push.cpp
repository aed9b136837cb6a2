// The outbox push of the sync worker: pending records go out oldest first in bounded batches,
// and a record counts as sent only once a 2xx answer came back to the request that carried it.
#include "platform/sync/sync_worker.h"

#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "platform/audit/device_id.h"
#include "platform/sync/worker_api_client.h"

#include <QJsonDocument>

namespace {

const QString syncRecordsTable = QStringLiteral("sync_records");
const QString unreadablePayloadError = QStringLiteral("The stored payload is not a JSON object.");

bool isRefusalOfRequest(const SyncApiException& refusal)
{
    return refusal.statusCode() >= 400 && refusal.statusCode() <= 499;
}

} // namespace

std::vector<OutboxRecord> SyncWorker::readPending()
{
    // The rowid breaks ties of the same second in the order the rows were written.
    const SqlResult result = m_db->customSelect(
        QStringLiteral("SELECT id, entity_table, record_id, operation, payload, retry_count FROM sync_records "
                       "WHERE status = 'pending' ORDER BY created_at, rowid LIMIT ?"),
        {batchRecords});
    std::vector<OutboxRecord> records;
    records.reserve(result.rows.size());
    for (const auto& row : result.rows)
        records.push_back({row[0].toText(), row[1].toText(), row[2].toText(), row[3].toText(), row[4].toText(),
                           static_cast<int>(row[5].toInt())});
    return records;
}

std::vector<OutboxRecord> SyncWorker::setAsideUnreadable(std::vector<OutboxRecord> records)
{
    std::vector<OutboxRecord> readable;
    readable.reserve(records.size());
    for (auto& record : records) {
        if (QJsonDocument::fromJson(record.payload.toUtf8()).isObject()) {
            readable.push_back(std::move(record));
            continue;
        }
        // One broken row must not hold back every row written after it.
        m_db->customStatement(QStringLiteral("UPDATE sync_records SET status = 'failed', last_error = ? WHERE id = ?"),
                              {unreadablePayloadError, record.id}, {syncRecordsTable});
        logWarning("Sync",
                   QStringLiteral("outbox record %1 of %2 set aside: its payload is not a JSON object")
                       .arg(record.id, record.entityTable));
    }
    return readable;
}

QByteArray SyncWorker::pushBody(const QString& deviceId, const std::vector<OutboxRecord>& records)
{
    // The stored payloads are checked JSON objects and go into the body as they are, so their
    // key order and numbers reach the service unchanged.
    QByteArray body = "{\"deviceId\":" + jsonQuoted(deviceId) + ",\"ops\":[";
    bool first = true;
    for (const auto& record : records) {
        if (!first)
            body += ',';
        first = false;
        body += "{\"opId\":" + jsonQuoted(record.id) + ",\"table\":" + jsonQuoted(record.entityTable)
            + ",\"recordUuid\":" + jsonQuoted(record.recordId) + ",\"op\":" + jsonQuoted(record.operation)
            + ",\"payload\":" + record.payload.trimmed().toUtf8() + '}';
    }
    body += "]}";
    return body;
}

void SyncWorker::markSynced(const std::vector<OutboxRecord>& records)
{
    if (records.empty())
        return;
    QString sql = QStringLiteral("UPDATE sync_records SET status = 'synced' WHERE id IN (");
    SqlArgs ids;
    for (const auto& record : records) {
        sql += ids.empty() ? QStringLiteral("?") : QStringLiteral(", ?");
        ids.push_back(record.id);
    }
    sql += QLatin1Char(')');
    m_db->customStatement(sql, ids, {syncRecordsTable});
}

void SyncWorker::push()
{
    const QString deviceId = getOrCreateDeviceId(*m_db);
    while (m_online && !m_stopping) {
        const std::vector<OutboxRecord> pending = readPending();
        if (pending.empty())
            return;
        std::vector<OutboxRecord> batch;
        qsizetype characters = 0;
        for (const auto& record : pending) {
            if (!batch.empty() && characters + record.payload.size() > batchCharacters)
                break;
            characters += record.payload.size();
            batch.push_back(record);
        }
        batch = setAsideUnreadable(std::move(batch));
        if (batch.empty())
            continue;
        notePushedRecords();
        try {
            m_api->post(QStringLiteral("/sync/push"), pushBody(deviceId, batch));
        } catch (const SyncApiException& refusal) {
            if (refusal.isIdentityFailure()) {
                dropCloudLink(refusal);
                return;
            }
            if (isRefusalOfRequest(refusal) && batch.size() >= 2) {
                // The service's verdict is taken record by record.
                pushIndividually(batch, deviceId);
                return;
            }
            if (isRefusalOfRequest(refusal))
                penalizeBatch(batch, refusal);
            throw;
        }
        markSynced(batch);
        logDebug("Sync", QStringLiteral("pushed %1 outbox records").arg(batch.size()));
    }
}

void SyncWorker::penalizeBatch(const std::vector<OutboxRecord>& records, const SyncApiException& refusal)
{
    const QString lastError = refusal.toString();
    m_db->transaction([&] {
        for (const auto& record : records) {
            const int count = record.retryCount + 1;
            m_db->customStatement(QStringLiteral("UPDATE sync_records SET retry_count = ?, last_error = ?, "
                                                 "status = CASE WHEN ? >= ? THEN 'failed' ELSE status END WHERE id = ?"),
                                  {count, lastError, count, failedAfterRefusals, record.id}, {syncRecordsTable});
        }
    });
}

void SyncWorker::pushIndividually(const std::vector<OutboxRecord>& records, const QString& deviceId)
{
    for (const auto& record : records) {
        if (!m_online || m_stopping)
            return;
        try {
            m_api->post(QStringLiteral("/sync/push"), pushBody(deviceId, {record}));
        } catch (const SyncApiException& refusal) {
            if (refusal.isIdentityFailure()) {
                dropCloudLink(refusal);
                return;
            }
            if (isRefusalOfRequest(refusal))
                penalizeBatch({record}, refusal);
            continue; // a failure on the service's side leaves the record pending
        } catch (const std::exception&) {
            return; // no answer: this record and the ones after it wait for the next push
        }
        markSynced({record});
    }
}

void SyncWorker::reviveFailed()
{
    m_db->customStatement(QStringLiteral("UPDATE sync_records SET status = 'pending', retry_count = 0 WHERE status = 'failed'"),
                          {}, {syncRecordsTable});
}

void SyncWorker::dropCloudLink(const SyncApiException& refusal)
{
    // A disabled device is told so: signing in again will not help until the owner enables it.
    const QString failure = refusal.code() == QLatin1String("DEVICE_DISABLED") ? QStringLiteral("disabled") : QStringLiteral("signedOut");
    m_cloudLinkDropped = true;
    try {
        m_db->setPref(QStringLiteral("device_api_key"), std::nullopt);
        m_db->setPref(QStringLiteral("cloud_link_invalid"), QStringLiteral("true"));
    } catch (const std::exception& error) {
        logWarning("Sync", QStringLiteral("could not forget the device key: %1").arg(QString::fromUtf8(error.what())));
    }
    setState({.status = QStringLiteral("error"), .message = QString::fromUtf8(cloudLinkInvalidMessage), .failure = failure});
}
