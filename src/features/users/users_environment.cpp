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

std::optional<QString> UsersEnvironment::tenantId() const
{
    const auto notifier = auth.get();
    return notifier ? notifier->state().tenantId : std::nullopt;
}

SignedIn UsersEnvironment::requireSignedIn() const
{
    const auto notifier = auth.get();
    if (!notifier || !notifier->state().isSignedIn())
        throw NotSignedInError();
    const AuthState state = notifier->state();
    return SignedIn(state.userId.value_or(QString()), state.tenantId.value_or(QString()));
}
