/*
 * Posts JSON to the cloud and turns each outcome into a CloudResult, so a caller handles one
 * callback and no exceptions or reply objects. One client builds the HTTP request itself with
 * QNetworkAccessManager; the other hands the call to ApiClient and folds its two callbacks into
 * one. In both, an error without any answer carries status 0, while a refusal by the service keeps
 * its own status, message and code.
 */
#include "session/auth/cloud_auth_client.h"

#include "base/exception_text.h"
#include "platform/api/api_client.h"
#include "platform/api/api_exception.h"
#include "platform/business_files/credential_store.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

// Status 409 with code "taken" and message "In use" reads "ApiException(409 taken): In use";
// without a code it reads "ApiException(409): In use".
QString CloudError::text() const
{
    QString head = QStringLiteral("ApiException(") + QString::number(statusCode);
    if (code)
        head += QLatin1Char(' ') + *code;
    return head + QStringLiteral("): ") + message;
}

// The credential store is held by reference and must outlive the client. The deviceId function may
// be empty; post then sends no device header.
NetworkCloudAuthClient::NetworkCloudAuthClient(QUrl server, CredentialStore& credentials,
                                               std::function<std::optional<QString>()> deviceId, int transferTimeoutMs)
    : m_server(std::move(server))
    , m_credentials(credentials)
    , m_deviceId(std::move(deviceId))
    , m_transferTimeoutMs(transferTimeoutMs)
    , m_network(new QNetworkAccessManager)
{
}

NetworkCloudAuthClient::~NetworkCloudAuthClient()
{
    delete m_network;
}

namespace {

// Prefers the text under "message", then the one under "error". A null or array answer becomes an
// empty object here, so a 502 without usable JSON gets "Request failed (502)".
CloudError errorFromAnswer(int status, const QJsonValue& answer)
{
    CloudError error;
    error.statusCode = status;
    const QJsonObject object = answer.toObject();
    if (object.value(QStringLiteral("message")).isString())
        error.message = object.value(QStringLiteral("message")).toString();
    else if (object.value(QStringLiteral("error")).isString())
        error.message = object.value(QStringLiteral("error")).toString();
    else
        error.message = QStringLiteral("Request failed (%1)").arg(status);
    if (object.value(QStringLiteral("code")).isString())
        error.code = object.value(QStringLiteral("code")).toString();
    return error;
}

} // namespace

void NetworkCloudAuthClient::post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done)
{
    // The token and the password travel only over https (loopback for local test servers).
    if (!ApiClient::isAllowedServerAddress(m_server)) {
        // This refusal calls done before post returns; the other outcomes arrive later, when the
        // reply finishes.
        done(CloudResult{{}, CloudError{0, QStringLiteral("The cloud service address must use https."), std::nullopt}});
        return;
    }
    QUrl url = m_server;
    // The server's own path stays in front: server path /shop and path /login give
    // /shop/api/mobile/v1/login.
    url.setPath(m_server.path() + kApiBasePath + path);
    QNetworkRequest request(url);
    // A redirect would carry the password and the token to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(m_transferTimeoutMs);
    // Credentials are looked up for each request, not kept as members, and a missing one simply
    // leaves its header out.
    if (const auto token = m_credentials.readOptional(QStringLiteral("pos_token")))
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    if (const auto key = m_credentials.readOptional(QStringLiteral("device_api_key")))
        request.setRawHeader("x-api-key", key->toUtf8());
    if (m_deviceId) {
        if (const auto id = m_deviceId())
            request.setRawHeader("x-device-id", id->toUtf8());
    }

    QNetworkReply* reply = m_network->post(request, body.toJson().toUtf8());
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // Deletion waits for the event loop, so reply stays valid for the rest of this handler.
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QByteArray bytes = reply->isOpen() ? reply->readAll() : QByteArray();
        // The HTTP status decides, not the reply's error code: Qt reports an error for a 404 too,
        // yet its body may hold the service's refusal.
        if (!status.isValid()) {
            // No answer at all: refused, unreachable or timed out.
            done(CloudResult{{}, CloudError{0, reply->errorString(), std::nullopt}});
            return;
        }
        QJsonValue answer;
        if (!bytes.trimmed().isEmpty()) {
            QJsonParseError parseError;
            const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
            if (parseError.error == QJsonParseError::NoError)
                answer = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        }
        const int code = status.toInt();
        // Redirects are not followed, so a 302 ends here as an error, just like a 4xx or 5xx.
        if (code < 200 || code > 299) {
            done(CloudResult{{}, errorFromAnswer(code, answer)});
            return;
        }
        done(CloudResult{answer, std::nullopt});
    });
}

void ApiCloudAuthClient::post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done)
{
    m_client.post(
        path, body, [done](const std::optional<QJsonValue>& answer) { done(CloudResult{answer.value_or(QJsonValue()), std::nullopt}); },
        [done](std::exception_ptr error) {
            // Rethrowing recovers the type behind the exception_ptr: only an ApiException has a
            // status and code to pass on.
            try {
                std::rethrow_exception(error);
            } catch (const ApiException& refusal) {
                done(CloudResult{{}, CloudError{refusal.statusCode(), refusal.message(), refusal.code()}});
            } catch (...) {
                // No answer: unreachable, timed out, or no address configured.
                done(CloudResult{{}, CloudError{0, exceptionText(std::current_exception()), std::nullopt}});
            }
        });
}
