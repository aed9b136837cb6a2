#pragma once

#include "base/ordered_json.h"

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class CredentialStore;
class QNetworkAccessManager;

// The device key and device id of the open business on this device.
struct BusinessDevice {
    QString businessId;
    QString deviceKey;
    QString deviceId;
};

// The credential-store entry that mirrors one business's device key. Each business has its
// own, so a key never travels with another business's requests.
QString deviceKeyCredentialName(const QString& businessId);
// nullopt when no business is open; throws when the open business's preferences cannot be read.
using BusinessDeviceSource = std::function<std::optional<BusinessDevice>()>;

// Single JSON requests to the cloud service for the interface side: sign-in, registration,
// the cloud wipe. Headers are built anew for every request from the credential store and the
// open business, so a sign-in or a switch of business takes effect on the next request.
// Without an open business no device key is sent: sign-in ("/login") never carries one.
class ApiClient {
public:
    static constexpr const char* basePath = "/api/mobile/v1";
    static constexpr int defaultTimeoutMs = 15000;

    using AnswerHandler = std::function<void(const std::optional<QJsonValue>& answer)>;
    using ErrorHandler = std::function<void(std::exception_ptr error)>;

    // serverAddress is scheme and host; it must be https, except 127.0.0.1 or localhost.
    // Throws std::invalid_argument otherwise. An empty address makes a client that sends nothing.
    ApiClient(const QUrl& serverAddress, CredentialStore& credentials, BusinessDeviceSource businessDevice,
              QNetworkAccessManager* network = nullptr);
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    static bool isAllowedServerAddress(const QUrl& address);
    // The scheme and host of address followed by basePath, without a trailing slash.
    static QString baseUrlFor(const QUrl& address);

    QString baseUrl() const { return m_baseUrl; }
    // False when no service address was given; every request then fails at once, unsent.
    bool configured() const { return !m_baseUrl.isEmpty(); }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // POST path (beginning with "/") with the body as JSON. Exactly one handler runs, later,
    // on the calling thread's event loop: onAnswer with the decoded answer (nothing for an
    // empty body or JSON null), or onError with ApiException or ApiTransportException.
    void post(const QString& path, const OrderedJson& body, AnswerHandler onAnswer, ErrorHandler onError);

    // The device of the open business as ActiveAccount holds it.
    static std::optional<BusinessDevice> activeBusinessDevice();

private:
    QString m_baseUrl;
    CredentialStore& m_credentials;
    BusinessDeviceSource m_businessDevice;
    QNetworkAccessManager* m_network;
    bool m_ownsNetwork = false;
    int m_timeoutMs = defaultTimeoutMs;
};

// Reads an answer body as the cloud service's error rule wants it; shared with the sync client.
// The message is "message", else "error", else "Request failed (<status>)"; the code is "code"
// when it is text.
class ApiException;
ApiException apiExceptionFromBody(int status, const QByteArray& body);

// JSON text of any top-level value, a bare null or number included. Throws
// ApiTransportException(Format) for text that is not JSON.
QJsonValue decodeJsonValue(const QByteArray& utf8);
