/*
 * Accepts connections on the loopback interface, collects the bytes of each until one whole HTTP
 * request is there, records it, and sends the next queued reply. Everything runs in the Qt event
 * loop of the thread that made it, so the test must process events for the server to make
 * progress. Replies are used up in the order they were queued, and each closes its connection.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <deque>
#include <vector>

// A local HTTP server on 127.0.0.1 that records each request and answers it with the next
// canned reply. With no reply queued it keeps the connection open and says nothing, which is
// how a time-out looks to the client.
class CannedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Reply {
        int status = 200;
        QByteArray body;
    };

    CannedHttpServer()
    {
        // Port 0 lets the system pick a free port, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the loop takes them all.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                // deleteLater() puts off the deletion until control is back in the event loop,
                // since the socket is still emitting its signal here.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void queueReply(int status, QByteArray body) { m_replies.push_back({status, std::move(body)}); }
    const std::vector<Request>& requests() const { return m_requests; }

private:
    void read(QTcpSocket* socket)
    {
        // A request can arrive in several pieces, so the bytes are gathered per socket and each
        // call tries again from the start of what is there.
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon separates name and value, so a Host value with a port keeps its
            // own colon. Lines without a name are skipped.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing header converts to 0, which means a request without a body.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        // The blank line takes 4 bytes: with headerEnd at 100 and a length of 20, the request is
        // complete at 124 bytes. Until then the buffer stays for the next call.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // This ends the life of the entry that the buffer reference names, so the body has to be
        // copied out before it.
        m_buffers.remove(socket);
        m_requests.push_back(request);
        if (m_replies.empty())
            return;
        const Reply reply = m_replies.front();
        m_replies.pop_front();
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status)
                      + " Canned\r\nContent-Type: application/json\r\n"
                        "Content-Length: "
                      + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body);
        // Qt sends the bytes still waiting to be written before it closes the connection.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    std::deque<Reply> m_replies;
    std::vector<Request> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
