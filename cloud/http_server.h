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
    QHostAddress peer;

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
    int maxHeaderBytes = 32 * 1024;
    qint64 maxBodyBytes = 8 * 1024 * 1024;
    int headerTimeoutMs = 10000;  // from the first byte of a request to the end of its headers
    int requestTimeoutMs = 30000; // from the first byte to the end of its body
    int idleTimeoutMs = 60000;    // a kept-alive connection with nothing coming
    int maxConnections = 1024;
};

// A small HTTP/1.1 server: Content-Length bodies only, one request at a time per connection,
// kept alive. Handlers run on a pool of threads so that a slow database answer holds up only
// its own request.
class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    HttpServer(Handler handler, HttpLimits limits, int threads, QObject* parent = nullptr);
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
    HttpLimits m_limits;
    QThreadPool m_pool;
    QTcpServer* m_server = nullptr;
    QString m_error;
    int m_connections = 0;
};
