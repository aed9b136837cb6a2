#pragma once

#include "platform/audit/audit_platform.h"

#include <QHostAddress>

#include <atomic>
#include <future>
#include <optional>
#include <stdexcept>
#include <vector>

// A computer whose answers the test sets; it counts how often it was asked for its name and
// can hold a load until the test lets it go.
class FakeAuditPlatform : public AuditPlatform {
public:
    QString host = QStringLiteral("till-1");
    QString os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QString version = QStringLiteral("2.4.1");
    std::vector<QHostAddress> addresses{QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("192.168.1.20"))};
    bool hostFails = false;
    bool versionFails = false;
    mutable std::atomic<int> loads{0};
    std::optional<std::shared_future<void>> gate;

    QString hostName() const override
    {
        ++loads;
        if (gate)
            gate->wait();
        if (hostFails)
            throw std::runtime_error("no host name");
        return host;
    }
    QString osName() const override { return os; }
    QString applicationVersion() const override
    {
        if (versionFails)
            throw std::runtime_error("no package information");
        return version;
    }
    std::vector<QHostAddress> interfaceAddresses() const override { return addresses; }
};
