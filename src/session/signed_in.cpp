#include "session/signed_in.h"

NotSignedInError::NotSignedInError()
    : std::runtime_error("Nobody is signed in. Please sign in again.")
{
}

SignedIn::SignedIn(QString userId, QString tenantId)
    : m_userId(std::move(userId))
    , m_tenantId(std::move(tenantId))
{
    if (m_userId.isEmpty() || m_tenantId.isEmpty())
        throw NotSignedInError();
}
