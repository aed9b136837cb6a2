#pragma once

#include "database/app_database.h"
#include "database/business_database.h"
#include "database/sqlcipher_setup.h"
#include "platform/lan/database_server.h"
#include "platform/lan/live_database_client.h"
#include "platform/lan/network_thread.h"
#include "support/wait.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// A host on 127.0.0.1: a bare WebSocket server on its own network thread handing every
// connection to the database server, over an encrypted business file, with a clock the test moves.
class LiveTestHost {
public:
    explicit LiveTestHost(const QString& file, quint16 port = 0, qint64 statementBudgetMs = DatabaseServer::Options{}.statementBudgetMs,
                          qint64 transactionLifetimeMs = DatabaseServer::Options{}.transactionLifetimeMs)
        : m_business(std::make_shared<BusinessDatabase>(file, databaseKeyForPassword(QStringLiteral("pw"))))
        , m_statementBudgetMs(statementBudgetMs)
        , m_transactionLifetimeMs(transactionLifetimeMs)
    {
        m_business->waitUntilOpen();
        start(port);
    }
    ~LiveTestHost() { stop(); }

    void start(quint16 port = 0)
    {
        m_thread.call([&] {
            DatabaseServer::Options options;
            options.clock = [this] { return m_now.load(); };
            options.sweepIntervalMs = 0;
            options.statementBudgetMs = m_statementBudgetMs;
            options.transactionLifetimeMs = m_transactionLifetimeMs;
            m_server = new DatabaseServer(m_business, options, m_thread.context());
            m_sockets = new QWebSocketServer(QStringLiteral("host"), QWebSocketServer::NonSecureMode, m_thread.context());
            m_sockets->listen(QHostAddress::LocalHost, port);
            QObject::connect(m_sockets, &QWebSocketServer::newConnection, m_server, [this] {
                while (QWebSocket* socket = m_sockets->nextPendingConnection())
                    m_server->serve(socket);
            });
        });
        m_port = m_thread.call([&] { return m_sockets->serverPort(); });
    }

    // As when the host's program ends: every channel closes.
    void stop()
    {
        m_thread.call([&] {
            delete m_sockets;
            delete m_server;
            m_sockets = nullptr;
            m_server = nullptr;
        });
    }

    quint16 port() const { return m_port; }
    const std::shared_ptr<BusinessDatabase>& business() const { return m_business; }
    int channelCount()
    {
        return m_thread.call([&] { return m_server ? m_server->channelCount() : 0; });
    }
    void advanceClock(qint64 ms) { m_now += ms; }
    // Keeps the network thread busy for a while, as a flood of sockets would.
    void holdNetworkThread(int ms)
    {
        m_thread.post([ms] { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); });
    }
    void sweep()
    {
        m_thread.call([&] { m_server->rollBackIdleTransactions(); });
    }

    // A live client of this host, opened as the business list opens one.
    std::shared_ptr<AppDatabase> openClient(QString* failure = nullptr)
    {
        bool done = false;
        std::shared_ptr<AppDatabase> db;
        QObject receiver;
        LiveSessionOpener{}(QStringLiteral("127.0.0.1"), m_port, QStringLiteral("token"), &receiver,
                            [&](std::shared_ptr<AppDatabase> opened, std::exception_ptr error) {
                                db = std::move(opened);
                                if (error && failure) {
                                    try {
                                        std::rethrow_exception(error);
                                    } catch (const std::exception& e) {
                                        *failure = QString::fromUtf8(e.what());
                                    }
                                }
                                done = true;
                            });
        EXPECT_TRUE(processEventsUntil([&] { return done; }));
        return db;
    }

    std::optional<QString> hostPref(const QString& key)
    {
        return m_business->call([&](AppDatabase& db) { return db.getPref(key); });
    }

private:
    std::shared_ptr<BusinessDatabase> m_business;
    qint64 m_statementBudgetMs;
    qint64 m_transactionLifetimeMs;
    NetworkThread m_thread;
    DatabaseServer* m_server = nullptr;
    QWebSocketServer* m_sockets = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_now{1'000'000};
};

// A client that speaks the protocol by hand, frame by frame, on the test's thread.
class RawProtocolClient {
public:
    explicit RawProtocolClient(quint16 port)
    {
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
            m_received.append(QJsonDocument::fromJson("[" + text.toUtf8() + "]").array().at(0));
        });
        m_socket.setMaxAllowedIncomingMessageSize(QWebSocket::maxIncomingMessageSize());
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
    }

    bool waitOpen()
    {
        return processEventsUntil([&] { return !m_received.isEmpty() || closed(); }) && !closed();
    }
    bool closed() const { return m_socket.state() == QAbstractSocket::UnconnectedState; }
    void send(const QByteArray& frame) { m_socket.sendTextMessage(QString::fromUtf8(frame)); }
    void sendBinary(const QByteArray& frame) { m_socket.sendBinaryMessage(frame); }
    // Sends a request and waits for the answer to it (or the close).
    std::optional<QJsonArray> ask(qint64 id, const QByteArray& payload)
    {
        // Only what arrives from now on can answer it; what came before is let go.
        m_received.clear();
        send("[0," + QByteArray::number(id) + "," + payload + "]");
        std::optional<QJsonArray> answer;
        qsizetype seen = 0;
        processEventsUntil([&] {
            for (; seen < m_received.size(); ++seen) {
                const QJsonArray items = m_received[seen].toArray();
                if (items.size() >= 2 && items[0].toInt() != 0 && items[1].toInteger() == id) {
                    answer = items;
                    return true;
                }
            }
            return closed();
        });
        return answer;
    }
    const QList<QJsonValue>& received() const { return m_received; }
    QWebSocket& socket() { return m_socket; }

private:
    QWebSocket m_socket;
    QList<QJsonValue> m_received;
};
