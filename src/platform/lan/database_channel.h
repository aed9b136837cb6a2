#pragma once

#include <QJsonValue>
#include <QObject>
#include <QVariant>

#include <deque>
#include <memory>

class QWebSocket;

// Values of the database protocol travel as JSON; byte arrays, which JSON cannot hold, as
// {"$bin": Base64}. Lists are walked at any depth, objects are passed as they are.
QJsonValue encodeChannelValue(const QVariant& value);
// Throws std::invalid_argument on a "$bin" text that is not Base64.
QVariant decodeChannelValue(const QJsonValue& value);
// One frame's text as a protocol value; throws std::invalid_argument when it is not JSON.
QVariant decodeChannelFrame(const QByteArray& utf8);

// A two-way channel of protocol values over one WebSocket, one JSON text frame per value. It
// lives on the socket's thread. Values written after the socket closed are dropped.
class DatabaseChannel : public QObject {
    Q_OBJECT
public:
    explicit DatabaseChannel(QWebSocket* socket);

    QWebSocket* socket() const { return m_socket; }
    bool isOpen() const;
    void write(const QVariant& value);
    // Closes the socket (no close code or reason).
    void close();

signals:
    void received(const QVariant& value);
    // A frame that is not JSON, or binary that is not UTF-8.
    void malformed(const QString& reason);
    void closed();

private:
    void take(const QByteArray& utf8);
    void flush();

    QWebSocket* m_socket;
    std::deque<QVariant> m_outgoing;
    bool m_flushing = false;
};

// The channel of the remote protocol for an open WebSocket; the channel is a child of it.
DatabaseChannel* databaseChannelForWebSocket(QWebSocket* socket);
