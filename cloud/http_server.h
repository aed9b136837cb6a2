#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QThreadPool>

#include <functional>
#include <optional>

class QTcpServer;

// One request as the service reads it: header names in lower case, the body whole.
struct HttpRequest {
    QByteArray method;
    QByteArray path;  // without the query, percent-decoded
    QByteArray query; // raw, after '?'
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QHostAddress peer;   // the socket's
    QHostAddress client; // the peer, or the address a trusted proxy forwarded for


    QByteArray header(const QByteArray& lowerName) const;
    bool hasHeader(const QByteArray& lowerName) const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
};

// What a client may send and how long it may take. A request over a limit is answered and its
// connection closed before the rest is read.
struct HttpLimits {
    // Also what a client may send ahead while its earlier request is answered: the rest waits
    // in the operating system until it is read.
    int maxHeaderBytes = 32 * 1024;
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    // A larger body is read only once the admission check has let its headers in.
    qint64 maxUncheckedBodyBytes = 64 * 1024;
    int headerTimeoutMs = 10000; // from the first byte of a request to the end of its headers
    int bodyTimeoutMs = 30000;   // from the end of the headers to the end of the body
    int idleTimeoutMs = 60000;   // a kept-alive connection with nothing coming
    int maxConnections = 1024;
    // Proxies whose "X-Forwarded-For" names the client; from any other peer it is ignored.
    QList<QHostAddress> trustedProxies;
};

// A small HTTP/1.1 server: Content-Length bodies only, one request at a time per connection,
// kept alive. Handlers run on a pool of threads so that a slow database answer holds up only
// its own request.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // Asked, on the pool, about a request whose body is larger than maxUncheckedBodyBytes before
    // any of it is read: a refusal to answer at once, or nothing to read the body.
    using Admission = std::function<std::optional<HttpResponse>(const HttpRequest& head)>;

    HttpServer(Handler handler, HttpLimits limits, int threads, QObject* parent = nullptr, Admission admission = {});
    ~HttpServer() override;

    // Plain HTTP when tls is absent. Returns the port bound (the one given, or a free one for 0), 0 on failure.
    quint16 listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls);
    QString errorString() const { return m_error; }

    static QByteArray errorBody(int status, const QString& message, const QString& code = {});
    static QByteArray reasonPhrase(int status);

private:
    friend class HttpConnection;
    void acceptPending();

    Handler m_handler;
    Admission m_admission;
    HttpLimits m_limits;
    QThreadPool m_pool;
    QTcpServer* m_server = nullptr;
    QString m_error;
    int m_connections = 0;
};
