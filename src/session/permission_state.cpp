/*
 * Keeps the phase and the rights as one pair. Every setter goes through moveTo, which emits
 * changed only when the pair differs.
 */
#include "session/permission_state.h"

#include "base/log.h"
#include "domain/users/role_permissions.h"

PermissionState::PermissionState(QObject* parent)
    : QObject(parent)
{
}

void PermissionState::setSignedOut()
{
    moveTo(Phase::signedOut, {});
}

void PermissionState::setLoading()
{
    moveTo(Phase::loading, {});
}

void PermissionState::setPermissions(PermissionMap permissions)
{
    moveTo(Phase::ready, std::move(permissions));
}

void PermissionState::setLoadFailed()
{
    // The phase becomes ready, so routeGate stops waiting and the checks answer from the reduced
    // map.
    moveTo(Phase::ready, dashboardOnlyPermissions());
}

void PermissionState::moveTo(Phase phase, PermissionMap permissions)
{
    if (m_phase == phase && m_permissions == permissions)
        return;
    // Both members are stored before the signal, because a directly connected listener reads them
    // during the emit.
    m_phase = phase;
    m_permissions = std::move(permissions);
    emit changed();
}

void PermissionState::reportRefusal(const PermissionRefusal& refusal) const
{
    if (m_reporter) {
        m_reporter(refusal);
        return;
    }
    // No interface to tell: at least leave a trace of why nothing happened.
    logWarning("Permissions", QStringLiteral("refused %1 on \"%2\"").arg(refusal.messageKey, refusal.module));
}
