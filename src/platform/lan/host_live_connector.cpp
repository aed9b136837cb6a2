/*
 * Posts the password as JSON to the host and turns the reply into a session token or a failure.
 * connect() only starts the request; the rest happens once the reply has finished, where the
 * result is sorted by HTTP status. Failures go straight to done, while a token goes to the stored
 * session opener, which then takes over the duty of calling done.
 */
#include "platform/lan/host_live_connector.h"

#include "platform/lan/live_connect_exception.h"
#include "platform/lan/live_database_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace {

std::exception_ptr liveFailure(const QString& message, const QString& key, bool isAuthError = false,
                               const QString& placeholder = {}, const QString& value = {})
{
    // The exception takes isAuthError before the key, this helper after it, so the two change
    // places here.
    return std::make_exception_ptr(LiveConnectException(message, isAuthError, key, placeholder, value));
}

} // namespace

HostLiveConnector::HostLiveConnector(SessionOpener sessionOpener, QNetworkAccessManager* network)
    : m_sessionOpener(sessionOpener ? std::move(sessionOpener) : SessionOpener(LiveSessionOpener{}))
    , m_network(network)
{
    // A manager made here has no parent, so m_ownsNetwork tells the destructor to delete it; one
    // passed in stays with its owner.
    if (!m_network) {
        m_network = new QNetworkAccessManager;
        m_ownsNetwork = true;
    }
}

HostLiveConnector::~HostLiveConnector()
{
    if (m_ownsNetwork)
        delete m_network;
}

void HostLiveConnector::connect(const QString& host, const QString& password, int port, QObject* receiver, Done done)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host);
    url.setPort(port);
    url.setPath(QStringLiteral("/auth"));
    QNetworkRequest request(url);
    // The password goes to this host only, never on to wherever a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(m_authTimeoutMs);
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("password"), password}}).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_network->post(request, body);
    const QString where = host + QLatin1Char(':') + QString::number(port);
    QPointer<QObject> alive(receiver);
    // With receiver as the context object, the handler runs on receiver's thread and is
    // disconnected when receiver is destroyed.
    QObject::connect(reply, &QNetworkReply::finished, receiver, [this, reply, alive, host, port, where, done = std::move(done)] {
        reply->deleteLater();
        if (!alive)
            return;
        // The status decides, not error(), because Qt also sets an error for answers such as 401.
        // No status means that no HTTP answer arrived.
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!statusAttribute.isValid()) {
            const bool timedOut
                = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
            if (timedOut)
                done(nullptr, liveFailure(QStringLiteral("Host did not respond in time"), QStringLiteral("hostDidNotRespond")));
            else
                done(nullptr,
                     liveFailure(QStringLiteral("Host not reachable at ") + where, QStringLiteral("hostNotReachable"), false,
                                 QStringLiteral("address"), where));
            return;
        }
        const int status = statusAttribute.toInt();
        // A body that is not a JSON object becomes an empty object, so a 200 without usable JSON
        // ends at the missing token below.
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (status != 200) {
            // The host's own words go to the log; the user reads what they mean.
            const QString error = answer.value(QStringLiteral("error")).toString();
            // 401 gives hostAuthenticationFailed with isAuthError true, 429 gives
            // hostTooManyAttempts with false, and 500 gives hostAuthenticationFailed with false.
            done(nullptr,
                 liveFailure(error.isEmpty() ? QStringLiteral("Authentication failed") : error,
                             status == 429 ? QStringLiteral("hostTooManyAttempts") : QStringLiteral("hostAuthenticationFailed"),
                             status == 401));
            return;
        }
        const QString token = answer.value(QStringLiteral("token")).toString();
        if (token.isEmpty()) {
            done(nullptr,
                 liveFailure(QStringLiteral("Host did not issue a session token"), QStringLiteral("hostNoSessionToken")));
            return;
        }
        m_sessionOpener(host, port, token, alive.data(), done);
    });
}
