/*
 * Serves canned HTTP replies on a local port so client code can be tested over a real socket. A
 * route is an exact method and path; each request is recorded, looked up, answered with a
 * hand-written response and its connection closed. Handlers run inside handleRequest, so the
 * server's event loop must be running for a reply to go out.
 */
#include "support/cloud_test_server.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QTcpSocket>

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    default:
        return "OTHER";
    }
}

QByteArray reasonOf(int status)
{
    return status >= 200 && status < 300 ? "OK" : "Status";
}

} // namespace

// The first match wins. An absent header and an empty one both give an empty value; hasHeader
// tells them apart.
QByteArray CloudTestServer::Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool CloudTestServer::Request::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<QByteArray> CloudTestServer::Request::headerNames() const
{
    QList<QByteArray> names;
    for (const auto& entry : headers)
        names.append(entry.first.toLower());
    return names;
}

CloudTestServer::CloudTestServer()
{
    // Port 0 lets the system pick a free port, so test programs running side by side don't
    // collide.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QUrl CloudTestServer::address() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

void CloudTestServer::on(const QByteArray& method, const QString& path, Handler handler)
{
    m_handlers[{method, path}] = std::move(handler);
}

void CloudTestServer::on(const QByteArray& method, const QString& path, Reply reply)
{
    on(method, path, [reply](const Request&) { return reply; });
}

bool CloudTestServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Request recorded{methodName(request.method()), request.url().path(), request.url(), request.headers(), request.body()};
    // Recorded before the lookup, so unrouted and silent requests count too. The path leaves out
    // the query, so one route serves every query string.
    m_requests.push_back(recorded);
    const auto it = m_handlers.find({recorded.method, recorded.path});
    Reply reply = it != m_handlers.end() ? it->second(recorded) : Reply{404, R"({"message":"no route"})"};
    // Returning true claims the request, so the socket stays open and the client is left waiting.
    if (reply.silent)
        return true;

    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " " + reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty())
        out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& [key, value] : reply.extraHeaders)
        out += key + ": " + value + "\r\n";
    if (reply.sendContentLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n" + reply.body;
    socket->write(out);
    // Without a length the client reads the body until the connection closes.
    socket->disconnectFromHost();
    return true;
}

// handleRequest claims every request, so unknown routes get their 404 there.
void CloudTestServer::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}
