/*
 * Makes the sync worker's HTTP requests and turns each outcome into a JSON value or an exception.
 * post() and get() both end in send(), which holds its caller in a nested event loop until the
 * reply finishes, the deadline passes or stop() aborts it. A request without a usable answer
 * raises ApiTransportException; an answer outside 200 to 299 raises SyncApiException through
 * parse(). Once stop() has set m_stopped, no further request goes out.
 */
#include "platform/sync/worker_api_client.h"

#include "base/log.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "platform/api/api_client.h"
#include "platform/api/api_exception.h"
#include "platform/api/api_transport_exception.h"
#include "platform/sync/sync_timers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <stdexcept>

SyncApiException::SyncApiException(int statusCode, QString message, std::optional<QString> code)
    : m_statusCode(statusCode)
    , m_message(std::move(message))
    , m_code(std::move(code))
{
    m_what = toString().toUtf8();
}

SyncApiException SyncApiException::fromBody(int statusCode, const QByteArray& body)
{
    const ApiException read = apiExceptionFromBody(statusCode, body);
    return SyncApiException(statusCode, read.message(), read.code());
}

bool SyncApiException::isIdentityFailure() const
{
    // An absent code equals neither text, so a refusal without a code is no identity failure.
    return m_code == QLatin1String("DEVICE_KEY_MISMATCH") || m_code == QLatin1String("DEVICE_DISABLED");
}

QString SyncApiException::toString() const
{
    // Status 403 with code DEVICE_DISABLED and message "Off" gives "SyncApiException(403
    // DEVICE_DISABLED): Off"; without a code the head is just 403.
    QString head = QString::number(m_statusCode);
    if (m_code)
        head += QLatin1Char(' ') + *m_code;
    return QStringLiteral("SyncApiException(%1): %2").arg(head, m_message);
}

WorkerApiClient::WorkerApiClient(SyncCredentials credentials, AppDatabase& db, SyncTimers& timers)
    : m_credentials(std::move(credentials))
    , m_db(db)
    , m_timers(timers)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    if (!ApiClient::isAllowedServerAddress(QUrl(m_credentials.baseUrl)))
        throw std::invalid_argument("The cloud service address must use https.");
}

WorkerApiClient::~WorkerApiClient()
{
    stop();
}

QUrl WorkerApiClient::uri(const QString& path, const QList<QPair<QString, QString>>& query) const
{
    QUrl url(m_credentials.baseUrl + path);
    if (!query.isEmpty()) {
        QByteArray text;
        for (const auto& [name, value] : query) {
            if (!text.isEmpty())
                text += '&';
            // Names and values are encoded apart, so a separator inside a value cannot split the
            // query: "a,b&c" becomes "a%2Cb%26c".
            text += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(text), QUrl::StrictMode);
    }
    return url;
}

QList<QPair<QByteArray, QByteArray>> WorkerApiClient::headers() const
{
    const auto preference = [this](const char* key) -> std::optional<QString> {
        // A failed read leaves the header out, never the request.
        try {
            return m_db.getPref(QString::fromLatin1(key));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    // A key in the credentials wins; the stored preference is read only when that key is absent or
    // empty. send() builds the headers anew for each request.
    std::optional<QString> deviceKey = m_credentials.apiKey;
    if (!deviceKey || deviceKey->isEmpty())
        deviceKey = preference("device_api_key");
    const std::optional<QString> deviceId = preference("device_id");

    QList<QPair<QByteArray, QByteArray>> list{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    if (m_credentials.bearerToken)
        list.append({"Authorization", "Bearer " + m_credentials.bearerToken->toUtf8()});
    if (deviceKey && !deviceKey->isEmpty())
        list.append({"x-api-key", deviceKey->toUtf8()});
    if (deviceId && !deviceId->isEmpty())
        list.append({"x-device-id", deviceId->toUtf8()});
    return list;
}

std::optional<QJsonValue> WorkerApiClient::parse(int statusCode, const QByteArray& body)
{
    if (statusCode < 200 || statusCode > 299)
        throw SyncApiException::fromBody(statusCode, body);
    // A success without a body answers no value, which callers can tell from a JSON null.
    if (body.isEmpty())
        return std::nullopt;
    return decodeJsonValue(body);
}

std::optional<QJsonValue> WorkerApiClient::post(const QString& path, const QByteArray& jsonBody)
{
    return send("POST", uri(path), jsonBody, postTimeoutMs);
}

std::optional<QJsonValue> WorkerApiClient::post(const QString& path, const OrderedJson& body)
{
    return post(path, body.toJson().toUtf8());
}

std::optional<QJsonValue> WorkerApiClient::get(const QList<QPair<QString, QString>>& query)
{
    return send("GET", uri(QStringLiteral("/sync/pull"), query), {}, pullTimeoutMs);
}

void WorkerApiClient::stop()
{
    // The abort makes the reply finish, which wakes a waiting send(); that finds m_stopped set and
    // raises instead of returning an answer.
    m_stopped = true;
    if (m_reply)
        m_reply->abort();
}

std::optional<QJsonValue> WorkerApiClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body, int timeoutMs)
{
    if (m_stopped)
        throw ApiTransportException(ApiTransportException::Kind::Network, QStringLiteral("The sync worker is stopping."));
    QNetworkRequest request(url);
    // Redirects are not followed, so the keys in the headers are not passed on to another address.
    // A 302 reaches parse() as it is and raises SyncApiException.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers())
        request.setRawHeader(name, value);
    // Qt's own watchdog, a little after the sync clock's deadline: a reply whose connection went
    // away unseen (the service killed mid-request) still ends, even where that clock is a test's.
    request.setTransferTimeout(timeoutMs + 5000);

    QNetworkReply* reply = method == "GET" ? m_network->get(request) : m_network->post(request, body);
    // m_reply holds a single reply, the one stop() can abort, so requests must not overlap.
    m_reply = reply;
    bool timedOut = false;
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // The callback refers to locals of this call, so the timer has to be cancelled before they go
    // out of scope.
    const SyncTimers::Id timer = m_timers.startOneShot(timeoutMs, [&] {
        timedOut = true;
        reply->abort();
    });
    // quit() has no effect on a loop that is not running, so waiting for a reply that has already
    // finished could hang.
    if (!reply->isFinished())
        wait.exec();
    m_timers.cancel(timer);
    m_reply = nullptr;
    // Frees the reply on every way out, the throws below included; deleteLater() leaves the
    // deletion to the event loop.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    const QString path = url.path();
    // Tested before the status, because an aborted reply may already carry one: a 200 whose body
    // was still arriving at the deadline counts as a time-out.
    if (timedOut) {
        logDebug("Sync", QStringLiteral("%1 %2: no answer in time").arg(QString::fromLatin1(method), path));
        throw ApiTransportException(ApiTransportException::Kind::Timeout,
                                    QStringLiteral("TimeoutException: no answer within %1 s").arg(timeoutMs / 1000));
    }
    // A stop outranks even a complete answer, so the job gets no data to work on while the worker
    // shuts down.
    if (m_stopped)
        throw ApiTransportException(ApiTransportException::Kind::Network, QStringLiteral("The sync worker is stopping."));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        logDebug("Sync", QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(method), path, reply->errorString()));
        throw ApiTransportException(ApiTransportException::Kind::Network, reply->errorString());
    }
    // A reply cut off after its status line is a dropped connection, not an answer.
    if (reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied) {
        // Qt numbers connection and proxy errors below ContentAccessDenied and the errors it
        // derives from HTTP statuses from there up. A 404 therefore passes on to parse(), which
        // reads the service's message and code, while a 200 cut off by a closed connection ends
        // here.
        logDebug("Sync", QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(method), path, reply->errorString()));
        throw ApiTransportException(ApiTransportException::Kind::Network, reply->errorString());
    }
    logDebug("Sync", QStringLiteral("%1 %2 → %3").arg(QString::fromLatin1(method), path).arg(status.toInt()));
    return parse(status.toInt(), reply->readAll());
}
