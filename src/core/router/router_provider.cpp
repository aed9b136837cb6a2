/*
 * Builds the one router and the one sign-in notifier it listens to, both on first use and kept for
 * the life of the process. A change in the current AuthNotifier is copied into RouterAuthNotifier,
 * whose changed signal refreshes the router, and the redirect callback then reads the copied
 * flags.
 */
#include "core/router/router_provider.h"

#include "core/auth/auth_notifier.h"
#include "core/router/nav_history.h"
#include "core/router/router.h"
#include "core/router/router_auth_notifier.h"
#include "core/router/workspace_routes.h"

#include <QPointer>

namespace {

struct AuthFollower {
    // Turns null when the notifier is destroyed, so a later one allocated at the same address is
    // not mistaken for the one already followed.
    QPointer<AuthNotifier> followed;
    QMetaObject::Connection connection;
};

void takeSignInState(RouterAuthNotifier& notifier, const AuthState& state)
{
    const bool signedIn = state.isSignedIn();
    // Cleared before the flags below are set, so a location recorded in response to them is not
    // wiped.
    if (!signedIn)
        navHistory().clear();
    notifier.setAuthenticated(signedIn);
    notifier.setNeedsSetup(state.needsBusinessSetup);
}

// authStateProvider makes a new notifier for every business; follow whichever is current.
void followCurrentNotifier(RouterAuthNotifier& notifier, AuthFollower& follower)
{
    const std::shared_ptr<AuthNotifier> auth = authStateProvider().get();
    if (follower.followed == auth.get())
        return;
    QObject::disconnect(follower.connection);
    follower.followed = auth.get();
    AuthNotifier* raw = auth.get();
    follower.connection = QObject::connect(raw, &AuthNotifier::stateChanged, &notifier,
                                           [&notifier, raw] { takeSignInState(notifier, raw->state()); });
    // The signal reports only later changes, so the present state is taken over at once.
    takeSignInState(notifier, raw->state());
}

} // namespace

RouterAuthNotifier& routerAuthNotifier()
{
    static auto* notifier = [] {
        auto* made = new RouterAuthNotifier(authStateProvider().get()->state().isSignedIn());
        // Static, so the lambda connected below can use it without capturing it and after this
        // initializer has returned.
        static AuthFollower follower;
        followCurrentNotifier(*made, follower);
        QObject::connect(&authStateProvider(), &StateNode::changed, made, [made] { followCurrentNotifier(*made, follower); });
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
        // Recorded by hand, so the history holds the initial location before start() runs.
        navHistory().record(made->location());
        made->start();
        return made;
    }();
    return *router;
}
