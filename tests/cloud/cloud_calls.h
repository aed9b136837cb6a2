#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

// Blocking calls to a cloud service, for tests that speak to it as a client would.
struct CloudAnswer {
    int status = 0; // 0: no answer
    QByteArray body;
    QJsonObject json() const;
    QString message() const { return json().value(QLatin1String("message")).toString(); }
    QString code() const { return json().value(QLatin1String("code")).toString(); }
};

using CloudHeaders = QList<QPair<QByteArray, QByteArray>>;

class CloudCalls {
public:
    explicit CloudCalls(QUrl address)
        : m_address(std::move(address))
    {
    }

    CloudAnswer post(const QString& path, const QByteArray& body, const CloudHeaders& headers = {}, int timeoutMs = 30000) const;
    CloudAnswer post(const QString& path, const QJsonObject& body, const CloudHeaders& headers = {}) const;
    CloudAnswer get(const QString& pathAndQuery, const CloudHeaders& headers = {}) const;
    // Raw bytes down one connection, the answer read as it comes; for what a client library would not send.
    // From source when given (another loopback address stands for another client).
    CloudAnswer raw(const QByteArray& request, int timeoutMs = 30000, const QHostAddress& source = {}) const;

    static CloudHeaders device(const QString& key, const QString& deviceId);

private:
    QUrl m_address;
};

// A business registered on the service, with its first device.
struct CloudTenant {
    QString tenantId;
    QString email;
    QString password;
    QString deviceId;
    QString apiKey;
    CloudHeaders headers() const { return CloudCalls::device(apiKey, deviceId); }
};

CloudTenant registerTenant(const CloudCalls& calls, const QString& email, const QString& password = QStringLiteral("s3cret pass"),
                           const QString& deviceId = {});
