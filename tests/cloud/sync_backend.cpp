/*
 * Gives the cloud tests one of two sync services behind the same interface. The canned one answers
 * from a fake with fixed keys and a fixed tenant id; the real one runs a service process over a
 * new database in the shared cluster. Start-up trouble is kept as text, so a caller looks at
 * failure() before linking. On the real one linkFirstDevice() has to come before tenantId(), which
 * returns what the registration answered.
 */
#include "cloud/sync_backend.h"

#include "cloud/cloud_calls.h"
#include "cloud/cloud_cluster.h"
#include "pg.h"
#include "support/fake_sync_service.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class CannedBackend final : public SyncBackend {
public:
    QUrl address() const override { return m_service.server().address(); }
    QString failure() const override { return {}; }
    QString linkFirstDevice(const QString&, const QString&, const QString&, const QString& tenantName) override
    {
        // The login answer hands out key-b while the first device gets key-a, so the fake sees
        // different keys from the first computer and a restored one. restoredDeviceKey() must name
        // the same key as this answer.
        const QJsonObject data{{"apiKey", "key-b"}, {"tenantId", tenantId()}, {"tenantName", tenantName}};
        m_service.server().on(
            "POST", QStringLiteral("/api/mobile/v1/login"),
            CloudTestServer::Reply{200, QJsonDocument(QJsonObject{{"data", data}}).toJson(QJsonDocument::Compact)});
        return QStringLiteral("key-a");
    }
    QString tenantId() const override { return QStringLiteral("cloud-tenant-7"); }
    std::optional<QString> restoredDeviceKey() const override { return QStringLiteral("key-b"); }
    qint64 storedChanges() override { return static_cast<qint64>(m_service.stored().size()); }

private:
    // Mutable so that the const address() can reach the server through it.
    mutable FakeSyncService m_service;
};

class RealBackend final : public SyncBackend {
public:
    RealBackend()
    {
        if (!sharedCluster().start()) {
            m_failure = sharedCluster().error();
            // Leaves m_service null, which is why address() looks at m_failure before using it.
            return;
        }
        const QByteArray database = sharedCluster().createDatabase();
        m_conninfo = sharedCluster().conninfo(database);
        m_service = std::make_unique<CloudServiceProcess>(m_conninfo);
        // Without a database name the service is not launched. Either step may have failed, so the
        // text joins the cluster's error and the service's output.
        if (database.isEmpty() || !m_service->start())
            m_failure = sharedCluster().error() + m_service->output();
    }
    QUrl address() const override { return m_failure.isEmpty() ? m_service->address() : QUrl(); }
    QString failure() const override { return m_failure; }
    QString linkFirstDevice(const QString& deviceId, const QString& email, const QString& password,
                            const QString& tenantName) override
    {
        const CloudAnswer answer = CloudCalls(address()).post(
            QStringLiteral("/api/mobile/v1/register"),
            QJsonObject{{"deviceId", deviceId}, {"machineId", "machine-" + deviceId}, {"platform", "windows"},
                        {"tenantName", tenantName}, {"name", "Owner"}, {"email", email}, {"password", password}});
        // An answer without a data object gives empty strings here, so a refused registration
        // returns an empty key and leaves the tenant id empty.
        const QJsonObject data = answer.json().value(QLatin1String("data")).toObject();
        m_tenantId = data.value(QLatin1String("tenantId")).toString();
        return data.value(QLatin1String("apiKey")).toString();
    }
    QString tenantId() const override { return m_tenantId; }
    std::optional<QString> restoredDeviceKey() const override { return std::nullopt; }
    qint64 storedChanges() override
    {
        // Counts in the database itself, over a new connection each time, so the number does not
        // depend on the service answering.
        PgConnection db(m_conninfo);
        return db.exec("SELECT count(*) FROM changes").integer(0, 0);
    }

private:
    QByteArray m_conninfo;
    std::unique_ptr<CloudServiceProcess> m_service;
    QString m_failure;
    QString m_tenantId;
};

} // namespace

std::unique_ptr<SyncBackend> makeSyncBackend(BackendKind kind)
{
    if (kind == BackendKind::real)
        return std::make_unique<RealBackend>();
    return std::make_unique<CannedBackend>();
}
