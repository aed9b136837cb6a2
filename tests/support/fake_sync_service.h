#pragma once

#include "support/cloud_test_server.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The cloud sync service on 127.0.0.1: "/sync/push" stores each op under its "opId" (a repeated
// opId is kept once) and numbers new ops with a growing change id; "/sync/pull" pages the
// stored changes after "sinceChangeId", another device's only unless "includeSelf" is "1",
// limited by "tables" and "excludeTables"; "/sync/ack" is recorded. A test scripts refusals
// per op, faults of the next requests and whole pull answers.
class FakeSyncService {
public:
    enum class Fault {
        serverError, // 500, nothing stored
        garbage,     // 200 with a body that is not JSON, after storing
        drop,        // the answer broken off by the connection closing, after storing
        silent,      // no answer at all, nothing stored
        emptyAnswer, // 200 with an empty body, after storing
    };
    struct Refusal {
        int status = 422;
        QByteArray body;
        int times = 1; // how many requests carrying the op are refused; -1 for every one
    };
    struct StoredOp {
        qint64 changeId = 0;
        QJsonObject op;
    };

    // A change as the service hands it out.
    struct Change {
        qint64 changeId = 0;
        QString fromDevice;
        QJsonObject change; // "table", "op", "payload", "recordUuid"
    };
    struct PullRequest {
        qint64 sinceChangeId = 0;
        int limit = 0;
        bool includeSelf = false;
        QStringList tables;
        QStringList excludeTables;
        QList<QPair<QString, QString>> query; // as sent, in order
    };
    struct Ack {
        QString deviceId;
        QJsonValue lastPulledChangeId;
    };

    FakeSyncService();

    // "http://127.0.0.1:<port>/api/mobile/v1".
    QString baseUrl() const;
    CloudTestServer& server() { return m_server; }

    // A request carrying the op is refused with this answer, as a whole.
    void refuseOp(const QString& opId, Refusal refusal);
    // The next push requests meet these faults, one each, in order.
    void failNext(Fault fault) { m_faults.push_back(fault); }
    // Runs when a request is left without an answer (the test moves its clock there).
    void onSilent(std::function<void()> hook) { m_onSilent = std::move(hook); }
    // Runs at every push request, before it is answered.
    void onPush(std::function<void(const QJsonObject& body)> hook) { m_onPush = std::move(hook); }

    // A change made by another device (or by fromDevice), numbered with the next change id.
    qint64 addChange(const QString& table, const QString& op, const QJsonObject& payload,
                     const QString& fromDevice = QStringLiteral("device-other"));
    // Leaves the next change ids unused, as changes of other businesses would.
    void skipChangeIds(qint64 count) { m_lastChangeId += count; }
    // The next pull requests get these answers, one each, before the stored changes are paged.
    void scriptPull(CloudTestServer::Reply reply) { m_pullScript.push_back(std::move(reply)); }
    void scriptPull(const QByteArray& body) { scriptPull(CloudTestServer::Reply{200, body}); }
    // The next pull or acknowledgement requests meet these faults, one each, in order.
    void failNextPull(Fault fault) { m_pullFaults.push_back(fault); }
    void failNextAck(Fault fault) { m_ackFaults.push_back(fault); }
    // A refusal with the service's error code, as the identity refusals come.
    static CloudTestServer::Reply refusalWithCode(int status, const QString& code);
    // Runs at every pull request, before it is answered.
    void onPull(std::function<void(const PullRequest&)> hook) { m_onPull = std::move(hook); }
    // Whether the service includes the asker's own changes when asked to.
    void honorIncludeSelf(bool honored) { m_honorIncludeSelf = honored; }

    const std::vector<PullRequest>& pulls() const { return m_pulls; }
    const std::vector<Ack>& acks() const { return m_acks; }
    const std::vector<Change>& changes() const { return m_changes; }

    // The ops of each push request, by opId, in request order.
    const std::vector<QStringList>& pushes() const { return m_pushes; }
    std::vector<int> pushSizes() const;
    const std::map<QString, StoredOp>& stored() const { return m_stored; }
    qint64 lastChangeId() const { return m_lastChangeId; }
    const CloudTestServer::Request& lastRequest() const { return m_server.lastRequest(); }

private:
    CloudTestServer::Reply answerPush(const CloudTestServer::Request& request);
    CloudTestServer::Reply answerPull(const CloudTestServer::Request& request);
    CloudTestServer::Reply answerAck(const CloudTestServer::Request& request);
    std::optional<CloudTestServer::Reply> faultReply(std::deque<Fault>& faults, const std::function<void()>& store);
    void store(const QJsonObject& body);

    CloudTestServer m_server;
    std::map<QString, Refusal> m_refusals;
    std::deque<Fault> m_faults;
    std::function<void()> m_onSilent;
    std::function<void(const QJsonObject&)> m_onPush;
    std::deque<CloudTestServer::Reply> m_pullScript;
    std::deque<Fault> m_pullFaults;
    std::deque<Fault> m_ackFaults;
    std::function<void(const PullRequest&)> m_onPull;
    bool m_honorIncludeSelf = true;
    std::vector<PullRequest> m_pulls;
    std::vector<Ack> m_acks;
    std::vector<Change> m_changes;
    std::vector<QStringList> m_pushes;
    std::map<QString, StoredOp> m_stored;
    qint64 m_lastChangeId = 0;
};
