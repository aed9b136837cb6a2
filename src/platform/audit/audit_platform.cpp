/*
 * Answers the audit context's questions through Qt and shapes the raw answers into the text that
 * entries show. The shaping functions work on their arguments alone, so they give the same result
 * for answers from another AuditPlatform.
 */
#include "platform/audit/audit_platform.h"

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QSysInfo>

namespace {

class SystemAuditPlatform final : public AuditPlatform {
public:
    QString hostName() const override { return QSysInfo::machineHostName(); }
    QString osName() const override
    {
        return osDescription(QSysInfo::productType(), QSysInfo::productVersion(), QSysInfo::prettyProductName());
    }
    QString applicationVersion() const override { return QCoreApplication::applicationVersion(); }
    std::vector<QHostAddress> interfaceAddresses() const override
    {
        std::vector<QHostAddress> addresses;
        // Nothing is filtered here; firstUsableAddress does the choosing, so with several usable
        // addresses the listing order decides.
        for (const QNetworkInterface& face : QNetworkInterface::allInterfaces())
            for (const QNetworkAddressEntry& entry : face.addressEntries())
                addresses.push_back(entry.ip());
        return addresses;
    }
};

} // namespace

std::shared_ptr<AuditPlatform> systemAuditPlatform()
{
    return std::make_shared<SystemAuditPlatform>();
}

QString osDescription(const QString& productType, const QString& productVersion, const QString& prettyName)
{
    // A version of " 11 " gives "Windows 11"; an empty one gives "Windows", as the outer trim
    // drops the space left over.
    if (productType == QLatin1StringView("windows"))
        return (QStringLiteral("Windows ") + productVersion.trimmed()).trimmed();
    const QString name = prettyName.trimmed();
    return name.isEmpty() ? productType.trimmed() : name;
}

std::optional<QString> firstUsableAddress(const std::vector<QHostAddress>& addresses)
{
    for (const QHostAddress& address : addresses) {
        // IPv6 addresses fail the protocol test, so a computer with no other kind ends with no
        // address.
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback() || address.isLinkLocal())
            continue;
        return address.toString();
    }
    return std::nullopt;
}

QString appVersionText(const QString& version)
{
    const QString trimmed = version.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Kestrovan") : QStringLiteral("Kestrovan ") + trimmed;
}
