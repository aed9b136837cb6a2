/*
 * Keeps two sign-in flags and emits changed when a setter alters one, after storing it, so a
 * listener reads the new value.
 */
#include "session/router_auth_notifier.h"

RouterAuthNotifier::RouterAuthNotifier(bool isAuthenticated, QObject* parent)
    : QObject(parent)
    , m_isAuthenticated(isAuthenticated)
{
}

void RouterAuthNotifier::setAuthenticated(bool value)
{
    if (value == m_isAuthenticated)
        return;
    m_isAuthenticated = value;
    emit changed();
}

void RouterAuthNotifier::setNeedsSetup(bool value)
{
    if (value == m_needsSetup)
        return;
    m_needsSetup = value;
    emit changed();
}
