#pragma once

#include "platform/lan/live_database_connector.h"

#include <QString>

class QNetworkAccessManager;

// The sign-in half of a local-network connection: a plain HTTP POST of the password to the
// host's "/auth", which answers with a session token. The live session over that token is
// opened by sessionOpener (LiveSessionOpener unless a test puts another in).
class HostLiveConnector final : public LiveDatabaseConnector {
public:
    // Turns a session token into the host's database; done gets the database or the failure.
    using SessionOpener = std::function<void(const QString& host, int port, const QString& token, QObject* receiver, Done done)>;

    static constexpr int authTimeoutMs = 6000;

    explicit HostLiveConnector(SessionOpener sessionOpener = {}, QNetworkAccessManager* network = nullptr);
    ~HostLiveConnector() override;

    void connect(const QString& host, const QString& password, int port, QObject* receiver, Done done) override;
    void setAuthTimeoutMs(int ms) { m_authTimeoutMs = ms; }

private:
    SessionOpener m_sessionOpener;
    QNetworkAccessManager* m_network;
    bool m_ownsNetwork = false;
    int m_authTimeoutMs = authTimeoutMs;
};
