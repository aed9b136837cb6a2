/*
 * Turns the state of the current sign-in notifier into what other code reads: an optional or
 * throwing identity, plain ids, a tenant pod and the permission state. The identity and id
 * functions ask for the notifier anew on each call, so they hold no copy that could go stale. The
 * permission state and the tenant pod are made on first use, live until the process ends and are
 * updated by callbacks.
 */
#include "session/signed_in_session.h"

#include "session/app_state.h"
#include "session/auth/auth_link.h"
#include "session/auth/auth_notifier.h"
#include "session/auth/permission_feed.h"
#include "session/permission_state.h"

#include <memory>

namespace {

struct FeedHolder {
    std::shared_ptr<AuthNotifier> followed; // kept until the feed has moved on
    std::unique_ptr<PermissionFeed> feed;
};

void followCurrentNotifier(PermissionState& state, FeedHolder& holder)
{
    const std::shared_ptr<AuthNotifier> auth = authStateProvider().get();
    // A change signal can arrive with the same notifier still in place; the running feed is then
    // kept.
    if (holder.followed == auth && holder.feed)
        return;
    // The feed was built on a plain reference to its notifier, so it goes before the next line can
    // release that notifier.
    holder.feed.reset();
    holder.followed = auth;
    holder.feed = std::make_unique<PermissionFeed>(
        *auth, [] { return dbProvider().get(); }, state);
}

} // namespace

PermissionState& currentPermissions()
{
    static auto* state = [] {
        auto* made = new PermissionState;
        static FeedHolder holder;
        followCurrentNotifier(*made, holder);
        QObject::connect(&authStateProvider(), &StateNode::changed, made, [made] { followCurrentNotifier(*made, holder); });
        return made;
    }();
    return *state;
}

namespace {

// Nobody is signed in while no business is open.
std::optional<AuthState> currentAuthState()
{
    try {
        if (auto notifier = authStateProvider().get())
            return notifier->state();
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<SignedIn> signedIn()
{
    const auto state = currentAuthState();
    if (!state || !state->isSignedIn() || state->userId.value_or(QString()).isEmpty()
        || state->tenantId.value_or(QString()).isEmpty())
        return std::nullopt;
    return SignedIn(*state->userId, *state->tenantId);
}

SignedIn requireSignedIn()
{
    if (auto who = signedIn())
        return *who;
    throw NotSignedInError();
}

QString signedInTenantId()
{
    const auto state = currentAuthState();
    // Unlike signedIn(), this asks for the tenant alone: a signed-in state with an empty user id
    // still gives its tenant.
    return state && state->isSignedIn() ? state->tenantId.value_or(QString()) : QString();
}

QString signedInUserId()
{
    const auto state = currentAuthState();
    return state && state->isSignedIn() ? state->userId.value_or(QString()) : QString();
}

Pod<QString>& tenantIdProvider()
{
    static auto* pod = [] {
        auto* made = new Pod<QString>(QString());
        followAuth(made, AuthLink::application(), [made] { made->set(signedInTenantId()); });
        // The callback serves later changes; this sets the value for a user who is already signed
        // in.
        made->set(signedInTenantId());
        return made;
    }();
    return *pod;
}
