/*
 * Plays the host side of a connection: handlers registered in the constructor answer over a local
 * test server and log what they were sent and what they issued. A test connects a client to the
 * port, then compares the log with what the client sent and kept. The helper at the end supplies a
 * port for the case where no host answers.
 */
#pragma once

#include "support/cloud_test_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpServer>
#include <QUuid>

#include <optional>

// A computer on the local network serving a business, on 127.0.0.1: "/auth" takes the password
// (none needed when the host has none) and issues a session token; "/ping" tells the name.
class LanTestHost {
public:
    explicit LanTestHost(std::optional<QString> password, QString name = QStringLiteral("Front Desk"))
        : m_password(std::move(password))
    {
        m_server.on("POST", QStringLiteral("/auth"), [this](const CloudTestServer::Request& request) {
            // A body that is not JSON, or has no text under "password", reads as an empty string
            // and is still logged as a try.
            const QString typed = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("password")).toString();
            m_passwordsTried.append(typed);
            // Without a password any input gets a token; a password set to an empty string still
            // refuses typed text.
            if (m_password && typed != *m_password)
                return CloudTestServer::Reply{401, R"({"error":"Wrong password"})"};
            const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
            m_tokens.append(token);
            return CloudTestServer::Reply{
                200, QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact)};
        });
        m_server.on("GET", QStringLiteral("/ping"),
                    CloudTestServer::Reply{
                        200, QJsonDocument(QJsonObject{{QStringLiteral("name"), name}}).toJson(QJsonDocument::Compact)});
    }

    int port() const { return m_server.address().port(); }
    CloudTestServer& server() { return m_server; }
    const QStringList& passwordsTried() const { return m_passwordsTried; }
    const QStringList& tokens() const { return m_tokens; }

private:
    std::optional<QString> m_password;
    CloudTestServer m_server;
    QStringList m_passwordsTried;
    QStringList m_tokens;
};

// A port on 127.0.0.1 that nothing listens on.
inline int closedLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which the server reports port 0.
    const int port = probe.serverPort();
    probe.close();
    return port;
}
