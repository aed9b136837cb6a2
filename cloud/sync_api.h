#pragma once

#include "http_server.h"

#include <QByteArray>
#include <QSemaphore>
#include <QString>

#include <memory>
#include <optional>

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
    // Password hashes checked or made at once (each takes 64 MB); the rest wait their turn.
    int passwordChecks = defaultPasswordChecks();
    static int defaultPasswordChecks();
};

// Everything under /api/mobile/v1. Each call runs on a pool thread with that thread's own
// database connection; every statement of a device's call is scoped to the device's tenant.
class SyncApi {
public:
    explicit SyncApi(ApiSettings settings);

    HttpResponse handle(const HttpRequest& request);
    // Whether the body of a large request is worth reading: only a call of a known, enabled
    // device key; a refusal otherwise.
    std::optional<HttpResponse> admit(const HttpRequest& head);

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
    // Takes one attempt from the account's and the address's allowance in one statement, before
    // the password is checked: 429 once either is spent.
    void takeSignInAttempt(const QString& email, const QByteArray& address);
    // A right password gives the attempt back.
    void returnSignInAttempt(const QString& email, const QByteArray& address);
    bool checkPassword(const QByteArray& hash, const QString& password);
    QByteArray makePasswordHash(const QString& password);

    ApiSettings m_settings;
    std::unique_ptr<QSemaphore> m_passwordSlots;
};
