/*
 * Answers HTTP/1.x requests over plain TCP or TLS. Accepted sockets are each wrapped in a
 * connection object that lives on the server's thread and does the reading, parsing, writing and
 * timing there; the handler and the optional admission check run on a thread pool and post their
 * result back as a queued call. A connection works on one request at a time: its stage decides
 * whether bytes may be taken from the socket, so requests sent ahead wait and answers keep their
 * order. Refusals, timeouts and finished connections all end in the same closing path, which lets
 * the client read the answer before the socket goes.
 */
#include "http_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

// The first match wins when a name was sent twice. Names are stored in lower case, so an argument
// with capitals finds nothing. A missing header and an empty one both give an empty result;
// hasHeader() tells them apart.
QByteArray HttpRequest::header(const QByteArray& lowerName) const
{
    for (const auto& [name, value] : headers)
        if (name == lowerName)
            return value;
    return {};
}

// Lets readHead() refuse a Content-Length sent with an empty value instead of taking it for a
// request without a body.
bool HttpRequest::hasHeader(const QByteArray& lowerName) const
{
    for (const auto& entry : headers)
        if (entry.first == lowerName)
            return true;
    return false;
}

QByteArray HttpServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A status missing from this list still yields a complete status line, just with a generic
    // phrase.
    default: return "Status";
    }
}

QByteArray HttpServer::errorBody(int status, const QString& message, const QString& code)
{
    QJsonObject body{{QStringLiteral("error"), QString::fromLatin1(reasonPhrase(status))}, {QStringLiteral("message"), message}};
    // Left out when empty, so clients see the key only on errors that carry a code.
    if (!code.isEmpty())
        body.insert(QStringLiteral("code"), code);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// One client connection: reads a request, hands it to the pool, writes the answer, reads the next.
class HttpConnection : public QObject {
public:
    HttpConnection(HttpServer* server, QTcpSocket* socket)
        : QObject(server)
        , m_server(server)
        , m_socket(socket)
    {
        // Takes the socket over from the listening server, so that it is deleted together with
        // this connection.
        socket->setParent(this);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // What is not read stays in the operating system, which slows the client down.
        socket->setReadBufferSize(server->m_limits.maxHeaderBytes);
        acknowledgeAtOnce();
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &HttpConnection::timedOut);
        connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::readMore);
        connect(socket, &QTcpSocket::disconnected, this, &HttpConnection::finish);
        connect(socket, &QTcpSocket::errorOccurred, this, [this] {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                finish();
        });
        // Bounds the wait for the first byte; from that byte on the request clock takes over.
        m_timer.start(m_server->m_limits.headerTimeoutMs);
    }

private:
    // A request goes head, body, busy and back to head; a large one passes through admitting
    // before body. Closing is final: nothing leads out of it.
    enum class Stage { head, admitting, body, busy, closing };

    const HttpLimits& limits() const { return m_server->m_limits; }

    void readMore()
    {
        if (m_stage == Stage::closing) {
            m_socket->readAll(); // a refused body is read away, so the client gets to see the answer
            return;
        }
        // Nothing is taken while a request is checked or answered, and never more than the part
        // under way may hold: a head within its limit, a body up to its length.
        qint64 room = 0;
        // The 4 is the blank line's "\r\n\r\n": with a limit of 8192, up to 8196 bytes are held,
        // so a head of exactly 8192 still fits with its end mark.
        if (m_stage == Stage::head)
            room = limits().maxHeaderBytes + 4 - m_buffer.size();
        else if (m_stage == Stage::body)
            room = m_bodyLength - m_buffer.size();
        if (room <= 0)
            return;
        const QByteArray bytes = m_socket->read(room);
        if (bytes.isEmpty())
            return;
        m_buffer += bytes;
        acknowledgeAtOnce();
        parse();
        // More may be waiting in the socket that no new signal will announce.
        if ((m_stage == Stage::head || m_stage == Stage::body) && m_socket->bytesAvailable() > 0)
            QMetaObject::invokeMethod(this, &HttpConnection::readMore, Qt::QueuedConnection);
    }

    // A client that sends its headers and body in two writes waits, under Nagle's rule, for the
    // first to be acknowledged; Linux would hold that acknowledgement back for up to 40 ms.
    void acknowledgeAtOnce()
    {
        // Linux does not keep this option set for good and may return to delayed acknowledgements,
        // hence the call at the start and again after each read.
        const int on = 1;
        setsockopt(static_cast<int>(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
    }

    void parse()
    {
        if (m_stage == Stage::head) {
            // The clock starts at a request's first byte and is not restarted by later ones, so a
            // client sending its head byte by byte still has headerTimeoutMs in all.
            if (!m_buffer.isEmpty() && !m_requestTimer.isActive())
                startRequestClock();
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > limits().maxHeaderBytes)
                    refuse(431, QStringLiteral("The request headers are too large."));
                return;
            }
            if (end > limits().maxHeaderBytes) {
                refuse(431, QStringLiteral("The request headers are too large."));
                return;
            }
            // On false the refusal is already written and close() has emptied m_buffer, so nothing
            // below may run.
            if (!readHead(m_buffer.left(end)))
                return;
            m_buffer.remove(0, end + 4);
            // The body has its own deadline from here; the head's clock stops.
            m_requestTimer.stop();
            m_timer.start(limits().bodyTimeoutMs);
            // With a threshold of 65536, a body of 65536 bytes goes straight on and one of 65537
            // is checked first. Without an admission function no body is checked.
            if (m_bodyLength > limits().maxUncheckedBodyBytes && m_server->m_admission) {
                admit();
                return;
            }
            // Control falls through to the body step on purpose: a request without a body has
            // length 0 and is dispatched now, as no further bytes may come to trigger it.
            m_stage = Stage::body;
        }
        if (m_stage == Stage::body) {
            if (m_buffer.size() < m_bodyLength)
                return;
            m_request.body = m_buffer.left(m_bodyLength);
            // What remains is the start of a request sent ahead; answer() parses it once this one
            // is done.
            m_buffer.remove(0, m_bodyLength);
            dispatch();
        }
    }

    void startRequestClock()
    {
        // Stops the first-byte or idle deadline, which would otherwise run out in the middle of
        // this head.
        m_timer.stop();
        m_requestTimer.setSingleShot(true);
        m_requestTimer.start(limits().headerTimeoutMs);
        // This runs again for each request on a kept-alive connection; the unique connection keeps
        // one timeout from calling timedOut() several times.
        connect(&m_requestTimer, &QTimer::timeout, this, &HttpConnection::timedOut, Qt::UniqueConnection);
    }

    // A large body is read only after its headers are let in (a known device key, say).
    void admit()
    {
        // In this stage readMore() takes nothing, so the body stays in the socket until the check
        // is through.
        m_stage = Stage::admitting;
        QPointer<HttpConnection> self(this);
        HttpServer::Admission admission = m_server->m_admission;
        // A copy, not a move as in dispatch(): m_request is still needed for the body if the
        // request is let in.
        HttpRequest head = m_request;
        m_server->m_pool.start([self, admission, head = std::move(head)] {
            std::optional<HttpResponse> refusal;
            try {
                refusal = admission(head);
            } catch (const std::exception&) {
                // A check that throws counts as a refusal, so a failing check does not let the
                // body in. An empty refusal means admitted.
                refusal = HttpResponse{500, HttpServer::errorBody(500, QStringLiteral("The service failed to answer this request."))};
            }
            // The result is handled on the connection's own thread, because its socket and timers
            // belong there.
            QMetaObject::invokeMethod(
                self.data(),
                [self, refusal] {
                    if (!self || self->m_stage != Stage::admitting)
                        return;
                    if (refusal) {
                        // The connection cannot be kept: the unread body would be taken for the
                        // next request's head.
                        self->write(*refusal, false);
                        self->close();
                        return;
                    }
                    self->m_stage = Stage::body;
                    if (!self->m_timer.isActive()) // its deadline passed while the check ran
                        self->m_timer.start(self->limits().bodyTimeoutMs);
                    // Body bytes that arrived during the check have already raised their signal,
                    // so they are fetched here.
                    self->readMore();
                },
                Qt::QueuedConnection);
        });
    }

    // The client's address: a trusted proxy's last forwarded hop that is not itself a trusted proxy.
    QHostAddress clientOf(const QHostAddress& peer) const
    {
        const QList<QHostAddress>& trusted = limits().trustedProxies;
        // The tolerant comparison also matches an IPv4 proxy that a dual-stack socket reports as
        // an IPv4-mapped IPv6 address.
        const auto isTrusted = [&](const QHostAddress& address) {
            for (const QHostAddress& proxy : trusted)
                if (proxy.isEqual(address, QHostAddress::TolerantConversion))
                    return true;
            return false;
        };
        // Any client can send the forwarding header, so it counts only when the direct peer is a
        // listed proxy.
        if (!isTrusted(peer))
            return peer;
        QHostAddress client = peer;
        const QList<QByteArray> hops = m_request.header("x-forwarded-for").split(',');
        // Proxies append on the right, so the walk goes from right to left. With p1 and p2
        // trusted, peer p1 and the header "a, b, p2", p2 is passed over and b is returned; a,
        // which the client may have made up, is not looked at.
        for (auto hop = hops.crbegin(); hop != hops.crend(); ++hop) {
            const QHostAddress address(QString::fromLatin1(hop->trimmed()));
            // An unreadable hop ends the walk with the last good address. A missing header splits
            // into one empty hop and so gives the peer.
            if (address.isNull())
                break;
            client = address;
            if (!isTrusted(address))
                break;
        }
        return client;
    }

    // Fills m_request, m_bodyLength and m_keepAlive from the head without its closing blank line.
    // A false result means that the refusal has been sent.
    bool readHead(const QByteArray& head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        if (first.size() != 3 || !first[2].startsWith("HTTP/1.")) {
            refuse(400, QStringLiteral("The request line is not HTTP/1.1."));
            return false;
        }
        // A fresh request, so that no header or body of the previous one on this connection
        // carries over.
        m_request = HttpRequest{};
        m_request.peer = m_socket->peerAddress();
        m_request.client = m_request.peer;
        m_request.method = first[0];
        const QByteArray target = first[1];
        // The query is cut off before decoding, so an encoded question mark stays in the path:
        // "/a%3Fb?x=1" gives the path "/a?b" and the query "x=1", which is left encoded.
        const qsizetype question = target.indexOf('?');
        m_request.path = QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question));
        m_request.query = question < 0 ? QByteArray() : target.mid(question + 1);
        // HTTP/1.1 keeps the connection open by default and HTTP/1.0 does not; the Connection
        // header below can turn either around.
        m_keepAlive = first[2] == "HTTP/1.1";
        m_bodyLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // Covers a line without a colon (-1) as well as one with an empty name (0).
            if (colon <= 0) {
                refuse(400, QStringLiteral("A request header is malformed."));
                return false;
            }
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            m_request.headers.append({name, value});
        }
        const QByteArray connection = m_request.header("connection").toLower();
        if (connection == "close")
            m_keepAlive = false;
        else if (connection == "keep-alive")
            m_keepAlive = true;
        // Chunked bodies are not decoded here. Without a length the body's end would be unknown
        // and its bytes would be read as another request.
        if (m_request.hasHeader("transfer-encoding")) {
            refuse(411, QStringLiteral("Send the body with a Content-Length."));
            return false;
        }
        if (m_request.hasHeader("content-length")) {
            bool ok = false;
            const QByteArray text = m_request.header("content-length");
            m_bodyLength = text.toLongLong(&ok);
            // toLongLong() accepts a sign, which the header's grammar does not: "+5" would pass as
            // 5, and "-5" is caught by the range test. Empty text fails the conversion.
            if (!ok || m_bodyLength < 0 || text.startsWith('+')) {
                refuse(400, QStringLiteral("The Content-Length header is not a number."));
                return false;
            }
        }
        // Tested before the body is read, since m_bodyLength is what readMore() lets the buffer
        // grow to.
        if (m_bodyLength > limits().maxBodyBytes) {
            refuse(413, QStringLiteral("The request body is too large (at most %1 MB).").arg(limits().maxBodyBytes / (1024 * 1024)));
            return false;
        }
        // Must come after the header loop, as clientOf() looks up a header of m_request.
        m_request.client = clientOf(m_request.peer);
        return true;
    }

    void dispatch()
    {
        m_stage = Stage::busy;
        // No deadline runs while the handler works; answer() starts the idle one afterwards.
        m_timer.stop();
        m_requestTimer.stop();
        QPointer<HttpConnection> self(this);
        HttpServer::Handler handler = m_server->m_handler;
        HttpRequest request = std::move(m_request);
        m_server->m_pool.start([self, handler, request = std::move(request)] {
            HttpResponse response;
            try {
                response = handler(request);
            } catch (const std::exception&) {
                response = {500, HttpServer::errorBody(500, QStringLiteral("The service failed to answer this request."))};
            }
            QMetaObject::invokeMethod(
                self.data(),
                [self, response] {
                    if (self)
                        self->answer(response);
                },
                Qt::QueuedConnection);
        });
    }

    void write(const HttpResponse& response, bool keepAlive)
    {
        // The length is given even for an empty body, as it is how the client finds the answer's
        // end on a connection that stays open.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + HttpServer::reasonPhrase(response.status)
            + "\r\nContent-Type: " + response.contentType + "\r\nContent-Length: " + QByteArray::number(response.body.size())
            + "\r\nCache-Control: no-store\r\nConnection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
        out += response.body;
        m_socket->write(out);
    }

    void answer(const HttpResponse& response)
    {
        if (m_stage == Stage::closing)
            return;
        write(response, m_keepAlive);
        if (!m_keepAlive) {
            close();
            return;
        }
        m_stage = Stage::head;
        // Started before parse(), which stops it again if the next request has already begun to
        // arrive.
        m_timer.start(limits().idleTimeoutMs);
        // The buffer may hold a complete request sent ahead. parse() then dispatches it and the
        // stage is busy, so the read below is skipped.
        if (!m_buffer.isEmpty())
            parse();
        // What the client sent ahead waited in the socket.
        if (m_stage == Stage::head)
            readMore();
    }

    // Used where the rest of the input can no longer be told apart into requests or is not wanted,
    // hence the close after the answer.
    void refuse(int status, const QString& message)
    {
        write({status, HttpServer::errorBody(status, message)}, false);
        close();
    }

    void timedOut()
    {
        // Both timers end here. The body deadline can run out during an admission check; it is
        // ignored then and started anew once the body is let in.
        if (m_stage == Stage::busy || m_stage == Stage::admitting || m_stage == Stage::closing)
            return;
        // Nothing of a request has arrived, so there is none to answer with a 408.
        if (m_buffer.isEmpty() && m_stage == Stage::head && !m_requestTimer.isActive()) {
            close(); // an idle kept-alive connection
            return;
        }
        refuse(408, QStringLiteral("The request took too long to arrive."));
    }

    void close()
    {
        m_stage = Stage::closing;
        m_timer.stop();
        m_requestTimer.stop();
        m_buffer.clear();
        // Closing at once with unread input would reset the line before the client has read the
        // answer; a short grace reads its input away first.
        QTimer::singleShot(1000, this, [this] { m_socket->disconnectFromHost(); });
        // For a client that does not take the answer: disconnectFromHost() waits for pending
        // output, abort() does not. Both timers are dropped if this object is deleted earlier.
        QTimer::singleShot(5000, this, [this] { m_socket->abort(); });
        if (m_socket->state() == QAbstractSocket::UnconnectedState)
            finish();
    }

    void finish()
    {
        // A lost connection can be reported by the disconnected signal, the error signal and
        // close(); the count must go down once.
        if (m_finished)
            return;
        m_finished = true;
        --m_server->m_connections;
        // Not a plain delete, because this can run inside a signal of the socket, which is a child
        // of this object.
        deleteLater();
    }

    HttpServer* m_server;
    QTcpSocket* m_socket;
    // The deadline for the first byte, for the body and for an idle connection in turn;
    // m_requestTimer covers a head from its first byte to its end.
    QTimer m_timer;
    QTimer m_requestTimer;
    QByteArray m_buffer;
    Stage m_stage = Stage::head;
    HttpRequest m_request;
    qint64 m_bodyLength = 0;
    bool m_keepAlive = true;
    bool m_finished = false;
};

// The pool's threads are shared by admission checks and handlers, so threads limits how many of
// both run at once.
HttpServer::HttpServer(Handler handler, HttpLimits limits, int threads, QObject* parent, Admission admission)
    : QObject(parent)
    , m_handler(std::move(handler))
    , m_admission(std::move(admission))
    , m_limits(limits)
{
    m_pool.setMaxThreadCount(threads);
    m_pool.setExpiryTimeout(-1); // each thread keeps its database connection
}

HttpServer::~HttpServer()
{
    if (m_server)
        m_server->close();
    // Blocks until the checks and handlers already given to the pool have returned, so none of
    // them outlives the server.
    m_pool.waitForDone();
}

// Returns the port in use, which tells the caller what was picked when port 0 was asked for. A
// result of 0 means failure, with the reason in m_error.
quint16 HttpServer::listen(const QHostAddress& address, quint16 port, const std::optional<QSslConfiguration>& tls)
{
    if (tls) {
        auto* ssl = new QSslServer(this);
        ssl->setSslConfiguration(*tls);
        m_server = ssl;
    } else {
        m_server = new QTcpServer(this);
    }
    // With TLS this signal comes after the handshake, so connections start out with a socket that
    // is ready for requests.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpServer::acceptPending);
    if (!m_server->listen(address, port)) {
        m_error = m_server->errorString();
        return 0;
    }
    return m_server->serverPort();
}

void HttpServer::acceptPending()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Over the limit the socket is dropped without an HTTP answer and is not counted.
        if (m_connections >= m_limits.maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // No pointer is kept: the server is its parent, and the connection deletes itself in
        // finish(), which also takes back the count.
        new HttpConnection(this, socket);
    }
}
