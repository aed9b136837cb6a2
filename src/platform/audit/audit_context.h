#pragma once

#include "platform/audit/audit_device.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class AuditPlatform;

// The process-wide who and where of the audit trail: the signed-in user, set and cleared by
// sign-in on the interface thread, and a description of this computer cached for 300 s.
// Audit entries read it on the interface thread and on the database and sync workers, so
// every part is guarded.
class AuditContext {
public:
    AuditContext() = delete;

    static constexpr qint64 kCacheSeconds = 300;

    static std::optional<QString> currentUserId();
    static std::optional<QString> currentUserName();
    static void setCurrentUser(std::optional<QString> userId, std::optional<QString> userName);
    static void clearCurrentUser();

    // The local current time of the injected clock (the system's when none is set).
    static QDateTime now();

    // The description at once, without waiting. A missing or stale one starts one background
    // reload (the platform is asked off this thread; the device id is read here, through db);
    // until it lands the stale description, or the empty one, is given.
    static AuditDevice deviceNow(AppDatabase& db);
    // The description, loading it first when missing or stale.
    static AuditDevice device(AppDatabase& db);

    // Another business is open: its device id is its own, so the description is dropped and a
    // reload still running for the previous business is not kept.
    static void businessChanged();
    // Calls businessChanged whenever the open business changes; once is enough.
    static void followOpenBusiness();

    // What the context asks: the clock and the platform. Tests pass their own; an unset part
    // falls back to the system's.
    struct Sources {
        std::function<QDateTime()> clock;
        std::shared_ptr<AuditPlatform> platform;
    };
    static void setSources(Sources sources);
    // Forgets the user and the description and goes back to the system's sources.
    static void reset();
    static bool reloadUnderWay();
};
