#pragma once

#include <QObject>
#include <QSet>

#include <functional>
#include <map>
#include <memory>

class BusinessDatabase;
class QWebSocket;

// Serves the open business to computers on the local network, one channel per WebSocket. It
// lives on a network thread of its own; each channel runs its statements on a thread of its own
// as guest clients of the business's worker, so a client's open transaction keeps every other
// writer out without stalling the sockets or the interface, and the host's own work waits at
// most for the one client job or transaction running, never for the clients queued behind it. What a client may run is narrow:
// one statement per request on the business's tables, transactions only through the protocol's
// controls, and only once its schema version matched the host's.
class DatabaseServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Milliseconds of a steady clock; the idle limit is measured with it.
        std::function<qint64()> clock;
        // An open transaction of a client that sends nothing for this long is rolled back.
        qint64 idleTransactionMs = 15000;
        // How often idle transactions are looked for; 0: only when asked.
        int sweepIntervalMs = 1000;
        // A client's job (a statement or a batch) running longer fails as interrupted, so the
        // host's own work never waits on one longer than this.
        qint64 statementBudgetMs = 3000;
        // A client's transaction open longer than this, however busy, is rolled back and the
        // client told so: while it is open the host's own work waits behind it.
        qint64 transactionLifetimeMs = 3000;
        // A client's frame above this closes its channel.
        qint64 maxIncomingBytes = 16 * 1024 * 1024;
    };

    // Made on the thread it is to live on; the business stays open while the server lives.
    DatabaseServer(std::shared_ptr<BusinessDatabase> business, Options options, QObject* parent = nullptr);
    explicit DatabaseServer(std::shared_ptr<BusinessDatabase> business, QObject* parent = nullptr);
    // Closes every channel; their open transactions are rolled back.
    ~DatabaseServer() override;

    // Takes over an open socket (made on this object's thread) and introduces the host on it.
    void serve(QWebSocket* socket);
    int channelCount() const { return static_cast<int>(m_channels.size()); }
    // Rolls back the transactions of clients idle past the limit or open past their lifetime.
    void rollBackIdleTransactions();
    void closeAll();

signals:
    void channelCountChanged(int count);

private:
    struct Channel;

    void receive(quint64 channelId, const QVariant& message);
    void dispatch(Channel& channel, qint64 requestId, const QVariant& payload);
    void finish(quint64 channelId, qint64 requestId, const QVariant& answer, bool transactionOpen);
    void broadcast(const QSet<QString>& tables, quint64 origin);
    void drop(quint64 channelId);
    void retire(quint64 channelId);

    std::shared_ptr<BusinessDatabase> m_business;
    Options m_options;
    quint64 m_listenerClient = 0;
    int m_listener = 0;
    QSet<QString> m_tables;
    QSet<QString> m_otherTables;
    QSet<QString> m_readOnlyTables;
    std::map<quint64, std::unique_ptr<Channel>> m_channels;
    std::map<quint64, std::unique_ptr<Channel>> m_closing;
    quint64 m_nextChannel = 1;
};
