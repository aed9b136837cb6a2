/*
 * Builds the router and the notifier behind its redirect, each once. A sign-in change passes from
 * AuthLink through takeSignInState into the notifier, whose changed signal makes the router
 * refresh.
 */
#include "session/router_provider.h"

#include "platform/router/nav_history.h"
#include "platform/router/router.h"
#include "platform/router/workspace_routes.h"
#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "session/router_auth_notifier.h"

namespace {

void takeSignInState(RouterAuthNotifier& notifier, const AuthState& state)
{
    const bool signedIn = state.isSignedIn();
    // Cleared before the notifier is set: its signal refreshes the router, and a location recorded
    // during that refresh would otherwise be wiped.
    if (!signedIn)
        navHistory().clear();
    notifier.setAuthenticated(signedIn);
    notifier.setNeedsSetup(state.needsBusinessSetup);
}

void takeCurrentSignInState(RouterAuthNotifier& notifier)
{
    const std::shared_ptr<AuthNotifier> auth = AuthLink::application().get();
    // Without a current notifier a default AuthState stands in.
    takeSignInState(notifier, auth ? auth->state() : AuthState());
}

} // namespace

RouterAuthNotifier& routerAuthNotifier()
{
    static auto* notifier = [] {
        auto* made = new RouterAuthNotifier(false);
        // authStateProvider makes a new notifier for every business; follow whichever is current.
        followAuth(made, AuthLink::application(), [made] { takeCurrentSignInState(*made); });
        // Takes the state as it is now; the callback above is for later changes.
        takeCurrentSignInState(*made);
        return made;
    }();
    return *notifier;
}

Router& routerProvider()
{
    static auto* router = [] {
        RouterAuthNotifier& auth = routerAuthNotifier();
        auto* made = new Router(workspaceRoutes(), QStringLiteral("/dashboard"), [&auth](const QString& location) {
            return workspaceRedirect(auth.isAuthenticated(), auth.needsSetup(), location);
        });
        QObject::connect(&auth, &RouterAuthNotifier::changed, made, &Router::refresh);
        QObject::connect(made, &Router::locationChanged, made, [](const QString& location) { navHistory().record(location); });
        // The starting location was reached before the connection above existed, so it is recorded
        // by hand. start comes last, when refreshes and location changes are already connected.
        navHistory().record(made->location());
        made->start();
        return made;
    }();
    return *router;
}
