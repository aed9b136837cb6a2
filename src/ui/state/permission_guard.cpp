/*
 * Answers a screen's rights questions by passing its module and permission state to the session's
 * checks, refusing when the state pointer is null.
 */
#include "ui/state/permission_guard.h"

#include "session/permission_checks.h"

PermissionGuard::PermissionGuard(PermissionState* state, QString module)
    : m_state(state)
    , m_module(std::move(module))
{
}

bool PermissionGuard::can(PermAction action) const
{
    // The leading :: reaches the free function; a bare can would find this method.
    return m_state && ::can(*m_state, action, m_module);
}

bool PermissionGuard::guard(PermAction action) const
{
    return m_state && guardPermission(*m_state, action, m_module);
}

PermissionTest PermissionGuard::deleteGuard() const
{
    // Captures copies instead of this, so the returned test may outlive the guard, though not the
    // permission state it points to.
    return [state = m_state, module = m_module](const QString& scope, char letter) {
        return state && guardPermission(*state, permActionOfLetter(letter), scope.isEmpty() ? module : scope);
    };
}

PermAction permActionOfLetter(char letter)
{
    switch (letter) {
    case 'a':
        return PermAction::add;
    case 'e':
        return PermAction::edit;
    case 'd':
        return PermAction::delete_;
    default:
        return PermAction::view;
    }
}
