#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;
class SyncTimers;

// A host that answered a discovery request.
struct DiscoveredServer {
    QString name = QStringLiteral("Unknown");
    QString address; // where the reply came from
    int port = 54921;
    int clients = 0;
    qint64 uptime = 0; // seconds
    bool requiresPassword = true;

    QString displayUrl() const;
    QString uptimeFormatted() const;

    // The reply's server information; none when a member has the wrong kind or it is no object.
    static std::optional<DiscoveredServer> fromReply(const QByteArray& datagram, const QString& address);
};

// Finds the hosts of the local network: the request broadcast three times, the answers
// collected for 4 s. Runs on the interface's event loop.
class NetworkDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 discoveryPort = 54922;
    static constexpr int windowMs = 4000;
    static constexpr int maxReplyBytes = 4096;
    static constexpr int maxServers = 64;
    static QByteArray request() { return QByteArrayLiteral("KESTROVAN_DISCOVER"); }

    // Sends one request datagram; false when it could not be sent.
    using Send = std::function<bool(QUdpSocket& socket, const QByteArray& datagram, const QHostAddress& to, quint16 port)>;

    struct Options {
        // This computer's IPv4 addresses, loopback and link-local left out.
        std::function<QList<QHostAddress>()> interfaceAddresses;
        Send send;
        SyncTimers* timers = nullptr; // Qt's timers unless given
    };

    explicit NetworkDiscovery(QObject* parent = nullptr);
    explicit NetworkDiscovery(Options options, QObject* parent = nullptr);
    ~NetworkDiscovery() override;

    // Calls done once, with the servers in the order their first replies came; never fails.
    void scanNetwork(std::function<void(QList<DiscoveredServer>)> done);

    static QString _broadcastAddress(const QString& address);

    // What the running scan has found so far, and how many datagrams it has read.
    const QList<DiscoveredServer>& found() const { return m_found; }
    int repliesRead() const { return m_repliesRead; }

private:
    void blast();
    void readReplies();
    void finish();

    Options m_options;
    std::unique_ptr<SyncTimers> m_ownTimers;
    QUdpSocket* m_socket = nullptr;
    QList<DiscoveredServer> m_found;
    QList<QString> m_keys;
    std::function<void(QList<DiscoveredServer>)> m_done;
    int m_repliesRead = 0;
    quint64 m_scan = 0; // which scan the pending timers belong to
};
