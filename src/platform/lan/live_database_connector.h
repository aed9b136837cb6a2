#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class AppDatabase;
class QObject;

// Opens the database of a business that another computer serves on the local network. The
// business list reaches a host only through this, so the local-network client can be swapped
// in without touching the list.
class LiveDatabaseConnector {
public:
    // The database that runs every statement on the host, or the failure (LiveConnectException).
    using Done = std::function<void(std::shared_ptr<AppDatabase> db, std::exception_ptr error)>;

    virtual ~LiveDatabaseConnector() = default;
    // Signs in to host:port with the password and opens a live session. done runs once, later,
    // on receiver's thread; nothing runs once receiver is gone.
    virtual void connect(const QString& host, const QString& password, int port, QObject* receiver, Done done) = 0;
};
