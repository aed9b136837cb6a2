#pragma once

#include "session/signed_in.h"

#include <QDateTime>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class AppDatabase;
class PermissionState;

// What every module's screens work with: the open business, who is signed in and the few
// hooks each of them calls. A module's environment adds its own. The workspace passes the
// open business's objects; tests pass their own.
struct ModuleEnvironment {
    explicit ModuleEnvironment(SignedIn who)
        : signedIn(std::move(who))
    {
    }

    // The open database; throws or answers null when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    // The signed-in user's rights; without them nothing is allowed.
    PermissionState* permissions = nullptr;
    // The signed-in user and tenant the screens write as.
    SignedIn signedIn;
    // Asks the sync engine for a push after a write.
    std::function<void()> schedulePush;
    // Local time; without it the system's.
    std::function<QDateTime()> clock;

    // The open database, or null when none is open (a failure to open counts as none).
    std::shared_ptr<AppDatabase> openDatabase() const
    {
        try {
            return database ? database() : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    QDateTime now() const { return clock ? clock() : QDateTime::currentDateTime(); }
    QString tenant() const { return signedIn.tenantId(); }
    QString user() const { return signedIn.userId(); }
    void push() const
    {
        if (schedulePush)
            schedulePush();
    }
};

// A module environment whose screens also move to other places of the workspace.
struct NavigatingEnvironment : ModuleEnvironment {
    using ModuleEnvironment::ModuleEnvironment;

    std::function<void(const QString& location)> navigate;

    void go(const QString& location) const
    {
        if (navigate)
            navigate(location);
    }
};
