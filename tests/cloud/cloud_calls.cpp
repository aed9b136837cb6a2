/*
 * Gives tests blocking calls to the cloud service over HTTP and returns the outcome as a
 * CloudAnswer. The post and get calls build a request with requestFor, send it through the manager
 * of the current thread and let wait turn the asynchronous reply into a result. The raw call goes
 * round all that and writes the given bytes to a socket, reading the answer by hand. Failures are
 * not thrown: an answer that did not arrive keeps the values CloudAnswer starts with.
 */
#include "cloud/cloud_calls.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUuid>

// A body that is not a JSON object gives an empty object, so looking up a key in it yields an
// undefined value rather than an error.
QJsonObject CloudAnswer::json() const
{
    return QJsonDocument::fromJson(body).object();
}

namespace {

// Runs a local event loop until the reply finishes or the time is up. It takes over the reply,
// which callers must not use afterwards.
CloudAnswer wait(QNetworkReply* reply, int timeoutMs)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context, so when the reply comes first and the loop is destroyed,
    // the late timer calls nothing.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    CloudAnswer answer;
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return answer;
}

// A QNetworkAccessManager may be used only from the thread it belongs to, hence one per thread,
// kept for later calls.
QNetworkAccessManager& network()
{
    thread_local QNetworkAccessManager manager;
    return manager;
}

QNetworkRequest requestFor(const QUrl& address, const QString& pathAndQuery, const CloudHeaders& headers)
{
    // The parts are simply joined, so the path must bring its leading slash and the address must
    // not end in one.
    QNetworkRequest request(QUrl(address.toString() + pathAndQuery));
    // Set before the caller's headers, so a caller can replace it by passing a Content-Type.
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return request;
}

} // namespace

CloudAnswer CloudCalls::post(const QString& path, const QByteArray& body, const CloudHeaders& headers, int timeoutMs) const
{
    return wait(network().post(requestFor(m_address, path, headers), body), timeoutMs);
}

CloudAnswer CloudCalls::post(const QString& path, const QJsonObject& body, const CloudHeaders& headers) const
{
    return post(path, QJsonDocument(body).toJson(QJsonDocument::Compact), headers);
}

CloudAnswer CloudCalls::get(const QString& pathAndQuery, const CloudHeaders& headers) const
{
    return wait(network().get(requestFor(m_address, pathAndQuery, headers)), 30000);
}

CloudAnswer CloudCalls::raw(const QByteArray& request, int timeoutMs, const QHostAddress& source) const
{
    QTcpSocket socket;
    if (!source.isNull())
        socket.bind(source);
    // The address must name its port, because QUrl::port() gives -1 when there is none.
    socket.connectToHost(m_address.host(), static_cast<quint16>(m_address.port()));
    CloudAnswer answer;
    if (!socket.waitForConnected(5000))
        return answer;
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    qsizetype sent = 0;
    // Written in slices while reading, as a client does that goes on sending after a refusal.
    while (clock.elapsed() < timeoutMs) {
        // A new slice is queued only while less than 1 MiB is waiting, so at most about 1.25 MiB
        // is buffered however large the request is.
        if (sent < request.size() && socket.bytesToWrite() < 1024 * 1024) {
            const qsizetype slice = std::min<qsizetype>(256 * 1024, request.size() - sent);
            socket.write(request.constData() + sent, slice);
            sent += slice;
        }
        // No event loop runs here, so these short waits are what moves the data. At 5 ms each,
        // neither direction holds up the other for long.
        socket.waitForBytesWritten(5);
        socket.waitForReadyRead(5);
        received += socket.readAll();
        const qsizetype headEnd = received.indexOf("\r\n\r\n");
        if (headEnd >= 0) {
            const QByteArray head = received.left(headEnd).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // 15 is the length of the header name with its colon, so "content-length: 42" leaves "
            // 42", trimmed to 42. Without the header the length is 0 and the answer ends with its
            // head.
            const qsizetype length = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (received.size() >= headEnd + 4 + length) {
                // In "HTTP/1.1 200 OK" the code starts after nine characters.
                answer.status = received.mid(9, 3).toInt();
                answer.body = received.mid(headEnd + 4, length);
                return answer;
            }
        }
        // Once the connection is gone and its data is read, nothing more can arrive, so there is
        // no point in waiting for the timeout.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0)
            break;
    }
    return answer;
}

// Empty values are left out rather than sent as empty headers, so a call can be made without a key
// or without a device.
CloudHeaders CloudCalls::device(const QString& key, const QString& deviceId)
{
    CloudHeaders headers;
    if (!key.isEmpty())
        headers.append({"x-api-key", key.toUtf8()});
    if (!deviceId.isEmpty())
        headers.append({"x-device-id", deviceId.toUtf8()});
    return headers;
}

// The answer's status is not returned: after a refusal apiKey and tenantId are simply empty. The
// device id is kept in the tenant, whether given or made here, so that later calls can name the
// registered device.
CloudTenant registerTenant(const CloudCalls& calls, const QString& email, const QString& password, const QString& deviceId)
{
    CloudTenant tenant;
    tenant.email = email;
    tenant.password = password;
    tenant.deviceId = deviceId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : deviceId;
    const CloudAnswer answer = calls.post(QStringLiteral("/api/mobile/v1/register"),
                                          QJsonObject{{"deviceId", tenant.deviceId},
                                                      {"machineId", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                      {"platform", "windows"},
                                                      {"tenantName", "Shop of " + email},
                                                      {"name", "Owner"},
                                                      {"email", email},
                                                      {"password", password}});
    const QJsonObject data = answer.json().value(QLatin1String("data")).toObject();
    tenant.apiKey = data.value(QLatin1String("apiKey")).toString();
    tenant.tenantId = data.value(QLatin1String("tenantId")).toString();
    return tenant;
}
