#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// The service desktops sync through in a test: the canned stand-in, or the real kestrovan-cloud
// on a throwaway PostgreSQL cluster.
enum class BackendKind { canned, real };

class SyncBackend {
public:
    virtual ~SyncBackend() = default;
    // Empty when the service did not come up; failure() says why.
    virtual QUrl address() const = 0;
    virtual QString failure() const = 0;
    QString baseUrl() const { return address().toString() + QStringLiteral("/api/mobile/v1"); }

    // Registers the business of the first device; the device key it is to send, empty on failure.
    virtual QString linkFirstDevice(const QString& deviceId, const QString& email, const QString& password,
                                    const QString& tenantName) = 0;
    // The cloud's id of that business.
    virtual QString tenantId() const = 0;
    // The key a device restored by cloud sign-in sends; none when it reads the key it was given.
    virtual std::optional<QString> restoredDeviceKey() const = 0;
    // The changes the service holds.
    virtual qint64 storedChanges() = 0;
};

std::unique_ptr<SyncBackend> makeSyncBackend(BackendKind kind);

inline const char* backendName(BackendKind kind)
{
    return kind == BackendKind::real ? "RealService" : "CannedService";
}
