#pragma once

#include "base/ordered_json.h"

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class ApiClient;
class CredentialStore;
class QNetworkAccessManager;

// A refused or failed cloud call. statusCode is 0 when no answer arrived (network failure,
// time-out); message is what the user may be shown.
struct CloudError {
    int statusCode = 0;
    QString message;
    std::optional<QString> code;

    bool isApiAnswer() const { return statusCode != 0; }
    // "ApiException(", the status, a blank and the code when there is one, "): " and the message.
    QString text() const;
};

// The outcome of one call: the decoded answer (a null value for an empty body), or the error.
struct CloudResult {
    QJsonValue answer;
    std::optional<CloudError> error;

    bool ok() const { return !error.has_value(); }
};

// The seam between sign-in and the cloud API: one JSON POST, answered once, on the caller's thread.
class CloudAuthClient {
public:
    virtual ~CloudAuthClient() = default;
    virtual void post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done) = 0;
};

// Over HTTP with QNetworkAccessManager: base URL + "/api/mobile/v1" + path, JSON headers, the
// cloud bearer token ("pos_token"), the device key ("x-api-key") and the device id
// ("x-device-id") when known, and a transfer time-out.
class NetworkCloudAuthClient final : public CloudAuthClient {
public:
    static constexpr int kTransferTimeoutMs = 15000;
    inline static const QString kApiBasePath = QStringLiteral("/api/mobile/v1");

    NetworkCloudAuthClient(QUrl server, CredentialStore& credentials, std::function<std::optional<QString>()> deviceId = {},
                           int transferTimeoutMs = kTransferTimeoutMs);
    ~NetworkCloudAuthClient() override;

    void post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done) override;

private:
    QUrl m_server;
    CredentialStore& m_credentials;
    std::function<std::optional<QString>()> m_deviceId;
    int m_transferTimeoutMs;
    QNetworkAccessManager* m_network;
};

// The program's own cloud client (its address, headers and the open business's device) behind
// the sign-in seam; the composition root hands this one to the application's notifier.
class ApiCloudAuthClient final : public CloudAuthClient {
public:
    explicit ApiCloudAuthClient(ApiClient& client)
        : m_client(client)
    {
    }

    void post(const QString& path, const OrderedJson& body, std::function<void(CloudResult)> done) override;

private:
    ApiClient& m_client;
};
