/*
 * Plays the sync service over a CloudTestServer, with a log of changes that pushes and addChange
 * append to and pulls read in pages. Both sources draw ids from one rising counter, so an id
 * doubles as the pull cursor. Queued faults are looked at before scripted pull replies and refused
 * ops, and those before the normal answer. The route handlers capture this, so the object must
 * stay at its address while the server runs.
 */
#include "support/fake_sync_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrlQuery>

FakeSyncService::FakeSyncService()
{
    m_server.on("POST", QStringLiteral("/api/mobile/v1/sync/push"),
                [this](const CloudTestServer::Request& request) { return answerPush(request); });
    m_server.on("GET", QStringLiteral("/api/mobile/v1/sync/pull"),
                [this](const CloudTestServer::Request& request) { return answerPull(request); });
    m_server.on("POST", QStringLiteral("/api/mobile/v1/sync/ack"),
                [this](const CloudTestServer::Request& request) { return answerAck(request); });
}

qint64 FakeSyncService::addChange(const QString& table, const QString& op, const QJsonObject& payload, const QString& fromDevice)
{
    QJsonObject change{{QStringLiteral("table"), table}, {QStringLiteral("op"), op}, {QStringLiteral("payload"), payload}};
    if (payload.value(QLatin1String("id")).isString())
        change.insert(QStringLiteral("recordUuid"), payload.value(QLatin1String("id")));
    // The id is kept beside the change and not inside it, so a client learns of it only through
    // lastChangeId.
    m_changes.push_back({++m_lastChangeId, fromDevice, change});
    return m_lastChangeId;
}

CloudTestServer::Reply FakeSyncService::refusalWithCode(int status, const QString& code)
{
    const QJsonObject body{{QStringLiteral("code"), code}, {QStringLiteral("message"), QStringLiteral("Device refused")}};
    return {status, QJsonDocument(body).toJson(QJsonDocument::Compact)};
}

// Uses up one fault per request; nullopt tells the caller to answer normally. storeIt runs for
// garbage, drop and emptyAnswer, where the work was done but the client can't know it, while
// serverError and silent leave nothing stored.
std::optional<CloudTestServer::Reply> FakeSyncService::faultReply(std::deque<Fault>& faults, const std::function<void()>& storeIt)
{
    if (faults.empty())
        return std::nullopt;
    const Fault fault = faults.front();
    faults.pop_front();
    switch (fault) {
    case Fault::serverError:
        return CloudTestServer::Reply{500, {}};
    case Fault::garbage:
        storeIt();
        return CloudTestServer::Reply{200, "<html>proxy error</html>", "text/html"};
    case Fault::drop: {
        // The answer breaks off after its first bytes, as when the line goes down.
        storeIt();
        CloudTestServer::Reply reply{200, R"({"changes":[)"};
        // The server's own length is turned off so that the false one stands alone: 4096 bytes are
        // promised, 12 are sent and the connection closes.
        reply.sendContentLength = false;
        reply.extraHeaders = {{"Content-Length", "4096"}};
        return reply;
    }
    case Fault::silent: {
        CloudTestServer::Reply reply;
        reply.silent = true;
        // Put off to the event loop, so the callback runs after the handler has returned and while
        // the request is still unanswered.
        if (m_onSilent)
            QTimer::singleShot(0, m_onSilent);
        return reply;
    }
    case Fault::emptyAnswer:
        storeIt();
        return CloudTestServer::Reply{200, {}, {}};
    }
    return std::nullopt;
}

CloudTestServer::Reply FakeSyncService::answerPull(const CloudTestServer::Request& request)
{
    const QUrlQuery query(request.url);
    PullRequest pull;
    pull.query = query.queryItems(QUrl::FullyDecoded);
    // A missing or unreadable number becomes 0: for the cursor that means from the start, while a
    // limit of 0 gives an empty page that still reports more if a change matches.
    pull.sinceChangeId = query.queryItemValue(QStringLiteral("sinceChangeId")).toLongLong();
    pull.limit = query.queryItemValue(QStringLiteral("limit")).toInt();
    pull.includeSelf = query.queryItemValue(QStringLiteral("includeSelf")) == QLatin1String("1");
    const QString tables = query.queryItemValue(QStringLiteral("tables"), QUrl::FullyDecoded);
    const QString excluded = query.queryItemValue(QStringLiteral("excludeTables"), QUrl::FullyDecoded);
    if (!tables.isEmpty())
        pull.tables = tables.split(QLatin1Char(','));
    if (!excluded.isEmpty())
        pull.excludeTables = excluded.split(QLatin1Char(','));
    const QString deviceId = query.queryItemValue(QStringLiteral("deviceId"), QUrl::FullyDecoded);
    m_pulls.push_back(pull);
    if (m_onPull)
        m_onPull(pull);

    if (auto fault = faultReply(m_pullFaults, [] {}))
        return *fault;
    // Scripted replies are used up one per pull, and the real log answers again once they run out.
    if (!m_pullScript.empty()) {
        CloudTestServer::Reply reply = std::move(m_pullScript.front());
        m_pullScript.pop_front();
        return reply;
    }
    const bool withSelf = pull.includeSelf && m_honorIncludeSelf;
    QJsonArray page;
    qint64 last = pull.sinceChangeId;
    bool more = false;
    for (const Change& stored : m_changes) {
        if (stored.changeId <= pull.sinceChangeId)
            continue;
        const QString table = stored.change.value(QLatin1String("table")).toString();
        // Filtered changes are passed over before the limit is checked, so they neither fill the
        // page nor count as more.
        if ((stored.fromDevice == deviceId && !withSelf) || (!pull.tables.isEmpty() && !pull.tables.contains(table))
            || pull.excludeTables.contains(table))
            continue;
        // Reached only with a further matching change in hand. With limit 2 and matching ids 3, 5
        // and 8, the page holds 3 and 5, last is 5 and more is true; the next pull from 5 gives 8.
        if (page.size() >= pull.limit) {
            more = true;
            break;
        }
        page.append(stored.change);
        last = stored.changeId;
    }
    // A last page moves the cursor past every change looked at.
    if (!more)
        last = std::max(last, m_lastChangeId);
    const QJsonObject answer{{QStringLiteral("changes"), page},
                             {QStringLiteral("lastChangeId"), last},
                             {QStringLiteral("hasMore"), more},
                             {QStringLiteral("includeSelfHonored"), withSelf}};
    return {200, QJsonDocument(answer).toJson(QJsonDocument::Compact)};
}

CloudTestServer::Reply FakeSyncService::answerAck(const CloudTestServer::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const Ack ack{body.value(QLatin1String("deviceId")).toString(), body.value(QLatin1String("lastPulledChangeId"))};
    if (auto fault = faultReply(m_ackFaults, [&] { m_acks.push_back(ack); }))
        return *fault;
    m_acks.push_back(ack);
    return {200, R"({"ok":true})"};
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
        // A push sent again after a lost answer adds no second change and uses up no id.
        if (m_stored.contains(opId))
            continue;
        m_stored[opId] = StoredOp{++m_lastChangeId, op};
        QJsonObject change;
        // A key missing from the op reads as undefined, and inserting undefined into a QJsonObject
        // leaves the key out.
        for (const char* key : {"table", "op", "payload", "recordUuid"})
            change.insert(QLatin1String(key), op.value(QLatin1String(key)));
        m_changes.push_back({m_lastChangeId, body.value(QLatin1String("deviceId")).toString(), change});
    }
}

CloudTestServer::Reply FakeSyncService::answerPush(const CloudTestServer::Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QStringList ops;
    for (const QJsonValue& value : body.value(QLatin1String("ops")).toArray())
        ops.append(value.toObject().value(QLatin1String("opId")).toString());
    // Recorded before faults and refusals, so pushSizes counts failed attempts too.
    m_pushes.push_back(ops);
    if (m_onPush)
        m_onPush(body);

    if (auto fault = faultReply(m_faults, [&] { store(body); }))
        return *fault;
    // The first refused op fails the whole push: nothing is stored, not even the ops before it,
    // and later refusals keep their count.
    for (const QString& opId : ops) {
        auto it = m_refusals.find(opId);
        if (it == m_refusals.end() || it->second.times == 0)
            continue;
        // A negative count is never lowered and so refuses without end; a positive one drops with
        // each refusal until 0 lets the op through.
        if (it->second.times > 0)
            --it->second.times;
        return {it->second.status, it->second.body};
    }
    store(body);
    return {200, QByteArray(R"({"ok":true,"lastChangeId":)") + QByteArray::number(m_lastChangeId) + '}'};
}
