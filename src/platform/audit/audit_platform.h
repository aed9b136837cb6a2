#pragma once

#include <QHostAddress>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The questions the audit context asks the operating system. Each may throw; a failed one
// leaves only its own field unknown.
class AuditPlatform {
public:
    virtual ~AuditPlatform() = default;
    virtual QString hostName() const = 0;
    // The operating system as entries name it (see osDescription).
    virtual QString osName() const = 0;
    // The installed application's version; empty when unknown.
    virtual QString applicationVersion() const = 0;
    // Every address of every network interface, in the order the platform lists them.
    virtual std::vector<QHostAddress> interfaceAddresses() const = 0;
};

// The running computer's answers.
std::shared_ptr<AuditPlatform> systemAuditPlatform();

// "Windows" and its version on Windows; elsewhere the platform's own name, so entries made on
// another system never claim to come from Windows.
QString osDescription(const QString& productType, const QString& productVersion, const QString& prettyName);

// The first IPv4 address that is neither loopback nor link-local (169.254.0.0/16).
std::optional<QString> firstUsableAddress(const std::vector<QHostAddress>& addresses);

// "Kestrovan " and the version, or "Kestrovan" alone when the version is unknown.
QString appVersionText(const QString& version);
