#pragma once

#include "support/cloud_test_server.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

// The cloud sync service as the push meets it, on 127.0.0.1: "/sync/push" stores each op under
// its "opId" (a repeated opId is kept once) and numbers new ops with a growing change id.
// A test scripts refusals per op and faults of the next requests.
class FakeSyncService {
public:
    enum class Fault {
        serverError,  // 500, nothing stored
        garbage,      // 200 with a body that is not JSON, after storing
        drop,         // the answer broken off by the connection closing, after storing
        silent,       // no answer at all, nothing stored
        emptyAnswer,  // 200 with an empty body, after storing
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

    // The ops of each push request, by opId, in request order.
    const std::vector<QStringList>& pushes() const { return m_pushes; }
    std::vector<int> pushSizes() const;
    const std::map<QString, StoredOp>& stored() const { return m_stored; }
    qint64 lastChangeId() const { return m_lastChangeId; }
    const CloudTestServer::Request& lastRequest() const { return m_server.lastRequest(); }

private:
    CloudTestServer::Reply answerPush(const CloudTestServer::Request& request);
    void store(const QJsonObject& body);

    CloudTestServer m_server;
    std::map<QString, Refusal> m_refusals;
    std::deque<Fault> m_faults;
    std::function<void()> m_onSilent;
    std::function<void(const QJsonObject&)> m_onPush;
    std::vector<QStringList> m_pushes;
    std::map<QString, StoredOp> m_stored;
    qint64 m_lastChangeId = 0;
};
