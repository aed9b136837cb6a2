#pragma once

#include "http_server.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

class PgConnection;

// A refusal as the desktop reads it: the status, "message", and "code" when the device key is refused.
class ApiRefusal : public std::runtime_error {
public:
    ApiRefusal(int status, const QString& message, const QString& code = {})
        : std::runtime_error(message.toStdString())
        , status(status)
        , message(message)
        , code(code)
    {
    }
    int status;
    QString message;
    QString code;
};

struct ApiSettings {
    QByteArray conninfo;
    int maxOpsPerPush = 5000;
    int maxPageChanges = 1000;
    qint64 maxPageBytes = 4 * 1024 * 1024;
    int accountFailureLimit = 10;  // failed sign-ins of one account within the window
    int addressFailureLimit = 100; // failed sign-ins from one address within the window
    int failureWindowMinutes = 15;
};

// Everything under /api/mobile/v1. Each call runs on a pool thread with that thread's own
// database connection; every statement of a device's call is scoped to the device's tenant.
class SyncApi {
public:
    explicit SyncApi(ApiSettings settings);

    HttpResponse handle(const HttpRequest& request);

    // Creates the tables when missing; several instances may start at once.
    static void migrate(PgConnection& db);

    // The stored form of a device key, so that a copy of the database holds none.
    static QByteArray keyHash(const QByteArray& key);

private:
    struct Device {
        QByteArray rowId;
        QByteArray tenantId;
        QString deviceId;
    };

    PgConnection& db();
    void dropConnection();
    HttpResponse route(const HttpRequest& request);
    Device authenticate(const HttpRequest& request, const QString& claimedDeviceId);

    HttpResponse registerTenant(const HttpRequest& request);
    HttpResponse login(const HttpRequest& request);
    HttpResponse push(const HttpRequest& request);
    HttpResponse pull(const HttpRequest& request);
    HttpResponse ack(const HttpRequest& request);
    HttpResponse wipe(const HttpRequest& request);
    HttpResponse appUpdate(const HttpRequest& request);

    QByteArray issueDeviceKey(const QByteArray& tenantId, const QString& deviceId, const QJsonObject& body);
    void checkSignInRate(const QString& email, const QByteArray& address);
    void recordFailedSignIn(const QString& email, const QByteArray& address);

    ApiSettings m_settings;
};
