#include "features/users/users_environment.h"

#include "session/auth/auth_notifier.h"
#include "ui/widgets/confirm_delete.h"

QDateTime UsersEnvironment::now() const
{
    return clock ? clock() : QDateTime::currentDateTime();
}

void UsersEnvironment::push() const
{
    if (schedulePush)
        schedulePush();
}

bool UsersEnvironment::confirm(QWidget* parent, const QString& message, const QString& title, const PermissionTest& guard) const
{
    if (confirmDelete)
        return confirmDelete(parent, message, title, guard);
    return confirmDeleteAction(parent, message, title, guard);
}

std::optional<QString> UsersEnvironment::userId() const
{
    const auto notifier = auth.get();
    return notifier ? notifier->state().userId : std::nullopt;
}

std::optional<SignedIn> UsersEnvironment::signedIn() const
{
    const auto notifier = auth.get();
    if (!notifier)
        return std::nullopt;
    const AuthState& state = notifier->state();
    if (!state.isSignedIn() || !state.tenantId || state.tenantId->isEmpty() || state.userId->isEmpty())
        return std::nullopt;
    return SignedIn(*state.userId, *state.tenantId);
}

SignedIn UsersEnvironment::requireSignedIn() const
{
    if (std::optional<SignedIn> who = signedIn())
        return *who;
    throw NotSignedInError();
}
