/*
 * Refuses to make an identity with an empty user or tenant id; the check reads the members because
 * the parameters are already moved from.
 */
#include "session/signed_in.h"

#include "base/localization/translate.h"

NotSignedInError::NotSignedInError()
    : std::runtime_error(
        kv::t(QStringLiteral("notSignedIn"), QStringLiteral("Nobody is signed in. Please sign in again.")).toStdString())
{
}

SignedIn::SignedIn(QString userId, QString tenantId)
    : m_userId(std::move(userId))
    , m_tenantId(std::move(tenantId))
{
    if (m_userId.isEmpty() || m_tenantId.isEmpty())
        throw NotSignedInError();
}
