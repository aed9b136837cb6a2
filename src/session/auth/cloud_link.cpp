/*
 * Decides whether the open business may be linked to the cloud and runs the link through the
 * application's notifier. Both the offer and the request check for a signed-in administrator, so a
 * request is refused even if the role changed after the offer was shown. Refusals pass through one
 * translation step before they reach the caller.
 */
#include "session/auth/cloud_link.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "platform/api/cloud_service_address.h"
#include "session/app_state.h"
#include "session/auth/auth_notifier.h"

#include <QPointer>

namespace {

// The link makes a cloud account that owns the whole business: the owner's to make.
bool administratorSignedIn(const std::shared_ptr<AuthNotifier>& auth)
{
    // isSignedIn also guarantees a userId, which the lookup below dereferences. The role comes
    // from the users row at each call, and a missing row counts as no administrator.
    if (!auth || !auth->state().isSignedIn())
        return false;
    const auto user = dbProvider().get()->users().findByKey(*auth->state().userId);
    return user && user->role == QLatin1String("admin");
}

} // namespace

bool cloudLinkOffered()
{
    if (!cloudServiceConfigured())
        return false;
    // Reading the database or the notifier can throw, for instance when no business is open; the
    // link is then not offered.
    try {
        if (dbProvider().get()->getPref(QStringLiteral("backend_registered")) == QLatin1String("true"))
            return false;
        return administratorSignedIn(authStateProvider().get());
    } catch (const std::exception&) {
        return false;
    }
}

QString cloudLinkRefusalText(const QString& refusal)
{
    struct Known {
        const char* english;
        const char* key;
    };
    // Matching is by the exact English text, so rewording a refusal where it is raised means
    // changing it here too, or it is shown untranslated.
    static const Known known[] = {
        {"Could not connect — check your internet connection and try again.", "cloudCouldNotConnect"},
        {"No active account.", "cloudLinkNoAccount"},
        {"Only an administrator can link the business to the cloud.", "cloudLinkAdminOnly"},
        {"An account with this e-mail address already exists.", "cloudEmailTaken"},
    };
    for (const Known& text : known)
        if (refusal == QString::fromUtf8(text.english))
            return kv::t(QString::fromLatin1(text.key), refusal);
    return refusal;
}

void linkOpenBusinessToCloud(const QString& email, const QString& password, std::function<void(std::optional<QString>)> done)
{
    std::shared_ptr<AuthNotifier> auth;
    bool administrator = false;
    try {
        auth = authStateProvider().get();
        administrator = administratorSignedIn(auth);
    } catch (const std::exception&) {
        // Drops a notifier that was already obtained when the role lookup threw, so either failure
        // is answered with "No active account."
        auth.reset();
    }
    if (!auth) {
        done(cloudLinkRefusalText(QStringLiteral("No active account.")));
        return;
    }
    if (!administrator) {
        done(cloudLinkRefusalText(QStringLiteral("Only an administrator can link the business to the cloud.")));
        return;
    }
    // The notifier may be replaced meanwhile; the answer still reaches the caller.
    auth->connectBackendSync(email, password, [auth, done](std::optional<QString> error) {
        done(error ? std::optional(cloudLinkRefusalText(*error)) : std::nullopt);
    });
}
