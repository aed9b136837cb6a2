#pragma once

#include <QString>

#include <optional>

// What audit entries and sign-in records say about this computer; any part may be unknown.
struct AuditDevice {
    std::optional<QString> ipAddress;
    std::optional<QString> deviceName;
    std::optional<QString> os;
    std::optional<QString> appVersion;
    std::optional<QString> deviceId;

    friend bool operator==(const AuditDevice&, const AuditDevice&) = default;
};
