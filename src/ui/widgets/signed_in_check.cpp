/*
 * Asks the given lookup once per call and turns an empty answer into an error notice, so callers
 * need only test the result.
 */
#include "ui/widgets/signed_in_check.h"

#include "session/signed_in_session.h"
#include "ui/widgets/app_notify.h"

WhoIsSignedIn applicationSignIn()
{
    return [] { return signedIn(); };
}

std::optional<SignedIn> signedInOrRefuse(const WhoIsSignedIn& who)
{
    std::optional<SignedIn> writer = who ? who() : std::nullopt;
    if (!writer)
        AppNotify::error(QString::fromUtf8(NotSignedInError().what()));
    return writer;
}
