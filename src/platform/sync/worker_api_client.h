#pragma once

#include "platform/sync/sync_messages.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>

class AppDatabase;
class OrderedJson;
class QNetworkAccessManager;
class QNetworkReply;
class SyncTimers;

// A refused request of the sync API: any final status outside 200 to 299.
class SyncApiException : public std::exception {
public:
    SyncApiException(int statusCode, QString message, std::optional<QString> code = std::nullopt);
    // The service's error rule: "message", else "error", else "Request failed (<status>)".
    static SyncApiException fromBody(int statusCode, const QByteArray& body);

    int statusCode() const { return m_statusCode; }
    const QString& message() const { return m_message; }
    const std::optional<QString>& code() const { return m_code; }
    // The service no longer takes this device's key; the code alone decides.
    bool isIdentityFailure() const;

    // "SyncApiException(422 CODE): message"; without a code "SyncApiException(422): message".
    QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_statusCode;
    QString m_message;
    std::optional<QString> m_code;
    QByteArray m_what;
};

// The worker's client of the sync API. Each call waits for its answer in a nested event loop,
// so the worker reads its commands meanwhile. Time-outs and transport failures raise
// ApiTransportException, refusals SyncApiException; no call retries by itself. Redirects are
// not followed: a 3xx is a refusal, so a request never leaves for another host.
class WorkerApiClient {
public:
    static constexpr int postTimeoutMs = 15000;
    static constexpr int pullTimeoutMs = 90000;

    // credentials.baseUrl must be https (plain http only on the loopback), else
    // std::invalid_argument. db is read for the fall-back device key and the device id.
    WorkerApiClient(SyncCredentials credentials, AppDatabase& db, SyncTimers& timers);
    ~WorkerApiClient();
    WorkerApiClient(const WorkerApiClient&) = delete;
    WorkerApiClient& operator=(const WorkerApiClient&) = delete;

    // POST path with body, JSON text in UTF-8. The decoded answer, none for an empty body.
    std::optional<QJsonValue> post(const QString& path, const QByteArray& jsonBody);
    std::optional<QJsonValue> post(const QString& path, const OrderedJson& body);
    // GET "/sync/pull" with the parameters in the order given.
    std::optional<QJsonValue> get(const QList<QPair<QString, QString>>& query);

    // Ends the request under way, which raises; later calls raise at once.
    void stop();

    // The internal steps, open for their tests.
    QUrl uri(const QString& path, const QList<QPair<QString, QString>>& query = {}) const;
    QList<QPair<QByteArray, QByteArray>> headers() const;
    static std::optional<QJsonValue> parse(int statusCode, const QByteArray& body);

private:
    std::optional<QJsonValue> send(const QByteArray& method, const QUrl& url, const QByteArray& body, int timeoutMs);

    SyncCredentials m_credentials;
    AppDatabase& m_db;
    SyncTimers& m_timers;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QNetworkReply* m_reply = nullptr;
    bool m_stopped = false;
};
