#include "support/fake_sync_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

FakeSyncService::FakeSyncService()
{
    m_server.on("POST", QStringLiteral("/api/mobile/v1/sync/push"),
                [this](const CloudTestServer::Request& request) { return answerPush(request); });
}

QString FakeSyncService::baseUrl() const
{
    return m_server.address().toString() + QStringLiteral("/api/mobile/v1");
}

void FakeSyncService::refuseOp(const QString& opId, Refusal refusal)
{
    m_refusals[opId] = std::move(refusal);
}

std::vector<int> FakeSyncService::pushSizes() const
{
    std::vector<int> sizes;
    for (const auto& ops : m_pushes)
        sizes.push_back(static_cast<int>(ops.size()));
    return sizes;
}

void FakeSyncService::store(const QJsonObject& body)
{
    for (const QJsonValue& value : body.value(QLatin1String("ops")).toArray()) {
        const QJsonObject op = value.toObject();
        const QString opId = op.value(QLatin1String("opId")).toString();
        if (!m_stored.contains(opId))
            m_stored[opId] = StoredOp{++m_lastChangeId, op};
    }
}

CloudTestServer::Reply FakeSyncService::answerPush(const CloudTestServer::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QStringList ops;
    for (const QJsonValue& value : body.value(QLatin1String("ops")).toArray())
        ops.append(value.toObject().value(QLatin1String("opId")).toString());
    m_pushes.push_back(ops);
    if (m_onPush)
        m_onPush(body);

    if (!m_faults.empty()) {
        const Fault fault = m_faults.front();
        m_faults.pop_front();
        switch (fault) {
        case Fault::serverError:
            return {500, {}};
        case Fault::garbage:
            store(body);
            return {200, "<html>proxy error</html>", "text/html"};
        case Fault::drop: {
            // The answer breaks off after its first bytes, as when the line goes down.
            store(body);
            CloudTestServer::Reply reply{200, R"({"ok":)"};
            reply.sendContentLength = false;
            reply.extraHeaders = {{"Content-Length", "4096"}};
            return reply;
        }
        case Fault::silent: {
            CloudTestServer::Reply reply;
            reply.silent = true;
            if (m_onSilent)
                QTimer::singleShot(0, m_onSilent);
            return reply;
        }
        case Fault::emptyAnswer:
            store(body);
            return {200, {}, {}};
        }
    }
    for (const QString& opId : ops) {
        auto it = m_refusals.find(opId);
        if (it == m_refusals.end() || it->second.times == 0)
            continue;
        if (it->second.times > 0)
            --it->second.times;
        return {it->second.status, it->second.body};
    }
    store(body);
    return {200, QByteArray(R"({"ok":true,"lastChangeId":)") + QByteArray::number(m_lastChangeId) + '}'};
}
