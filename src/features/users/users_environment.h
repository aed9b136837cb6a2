#pragma once

#include "session/auth/auth_link.h"
#include "session/auth/sign_in_service.h"
#include "session/signed_in.h"
#include "ui/state/tab_hub_state.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class AuthNotifier;
class PermissionState;
class QWidget;

// What the sign-in, set-up, roles and staff screens work with. The workspace passes the open
// business's objects; tests pass their own.
struct UsersEnvironment {
    // The open database; throws when none is open.
    std::function<std::shared_ptr<AppDatabase>()> database;
    // The sign-in state, followed across the notifier being replaced.
    AuthLink auth;
    // The signed-in user's rights; every write checks them first.
    PermissionState* permissions = nullptr;
    // Asks the sync engine for a push after a write.
    std::function<void()> schedulePush;
    // Local time; sign-in locks and export dates read it.
    AuthClock clock;
    // The question before a delete; confirmDeleteAction unless a test stands in.
    std::function<bool(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard)> confirmDelete;

    QDateTime now() const;
    void push() const;
    bool confirm(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard) const;
    // The signed-in user, none when nobody is signed in.
    std::optional<QString> userId() const;
    // Who is signed in, none while nobody is.
    std::optional<SignedIn> signedIn() const;
    // Who writes; throws NotSignedInError while nobody is signed in, so a write never runs
    // with the tenant "".
    SignedIn requireSignedIn() const;
};
