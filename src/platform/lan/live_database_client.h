#pragma once

#include "platform/lan/live_database_connector.h"

#include <QString>

class LiveConnection;

// The client side of a live session: opens "ws://host:port/ws?token=…", waits for the host's
// introduction, checks that both run the same schema version, and hands over an AppDatabase
// whose every statement runs on the host. When the socket ends after that, the loss is reported
// once (ActiveAccount::onRemoteSocketClosed). Fits HostLiveConnector's SessionOpener.
struct LiveSessionOpener {
    static constexpr int openTimeoutMs = 8000;
    int timeoutMs = openTimeoutMs;

    void operator()(const QString& host, int port, const QString& token, QObject* receiver,
                    const LiveDatabaseConnector::Done& done) const;
};

// A failure the host answered, in its English words, as the user reads it: in the user's
// language, never the engine's own text (which goes to the log).
QString hostRefusalText(const QString& hostText);

// Signs in at host:port and opens the live session: the connector that the business list uses.
std::unique_ptr<LiveDatabaseConnector> connectLiveDatabase();

// For a database that runs on a host: asks the host to stop the request now waiting (it then
// fails as cancelled). Does nothing for any other database. Callable from any thread.
void cancelLiveRequests(AppDatabase& database);
