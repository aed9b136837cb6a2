#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class BusinessDatabase;
class LocalHostCore;
class NetworkThread;

// What the dashboard card and the settings tab show of the host.
struct LocalHostState {
    bool running = false;
    std::optional<QString> ip;
    int port = 54921;
    int downloadsServed = 0; // live sessions connected now
    std::optional<QDateTime> startedAt;
    std::optional<QString> error;

    // ip, port and startedAt stay; error is always the one given, so a change clears it.
    LocalHostState copyWith(std::optional<bool> running = {}, std::optional<int> downloadsServed = {},
                            std::optional<QString> error = {}) const;
};

// Serves the open business to the local network: "/ping", "/auth" and the "/ws" live session
// on TCP 54921 (plain HTTP), and the discovery socket on UDP 54922. Sockets and the database
// server live on a network thread of their own; settings are read and passwords checked on
// short-lived threads, so neither the interface nor the sockets wait on them.
class LocalHostServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 httpPort = 54921;
    static constexpr quint16 discoveryPort = 54922;

    struct Options {
        quint16 httpPort = LocalHostServer::httpPort;
        quint16 discoveryPort = LocalHostServer::discoveryPort;
        QHostAddress bindAddress = QHostAddress::AnyIPv4;
        int maxConnections = 64;
        // Of maxConnections, the slots only an address that signed in may take: a crowd of
        // strangers never keeps a known desk out.
        int reservedForSignedIn = 8;
        // Connections of one address still sending their request.
        int maxConnectionsPerAddress = 8;
        // New connections one address may open within rateWindowMs; an address that signed in
        // is not counted.
        int maxNewConnectionsPerAddress = 30;
        int rateWindowMs = 10'000;
        // A connection that begins no request within this is closed.
        int idleConnectionMs = 10'000;
        // A request's head and body must be complete this long after its first byte.
        int requestDeadlineMs = 5'000;
        // Milliseconds; tokens expire and lockouts lift by it.
        std::function<qint64()> clock;
        // This computer's IPv4 addresses, in the order the system gives them.
        std::function<QList<QHostAddress>()> addresses;
        // The open business's name in the business list, when one is open.
        std::function<std::optional<QString>()> listName;
    };

    explicit LocalHostServer(QObject* parent = nullptr);
    explicit LocalHostServer(Options options, QObject* parent = nullptr);
    ~LocalHostServer() override;

    const LocalHostState& state() const { return m_state; }
    // Returns once the host is up or has failed; never throws (a failure is in the state).
    void start(std::shared_ptr<BusinessDatabase> business);
    // Returns once everything is closed: sessions, tokens, sockets.
    void stop();
    // The TCP port bound (tests bind port 0); 0 while stopped.
    quint16 listeningPort() const;
    // The UDP port of the discovery responder; 0 while stopped.
    quint16 discoveryListeningPort() const;

signals:
    void stateChanged(const LocalHostState& state);

private:
    void publish(LocalHostState state);

    Options m_options;
    LocalHostState m_state;
    std::unique_ptr<NetworkThread> m_thread;
    LocalHostCore* m_core = nullptr; // lives on the network thread
};

// The one host of the process, watched by the dashboard card and the settings tab.
LocalHostServer& localHostProvider();
