/*
 * Decides what the signed-in user may do from the phase and rights held in PermissionState.
 * Offering a control and guarding a write both go through refusalFor, so the two give the same
 * answer for the same state. The route checks go from a path or section to its modules instead.
 * Nothing here changes the rights; guardPermission only reports a refusal through the state.
 */
#include "session/permission_checks.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"

#include <optional>

namespace {

// The translation, or the English text while the translation table lacks the key.
QString catalogueTextOr(const QString& key, const char* english)
{
    // A missing entry is recognised by kv::t giving back the key itself.
    const QString text = kv::t(key);
    return text == key ? QString::fromUtf8(english) : text;
}

// Both pointers refer to string literals, so a copy stays valid after refusalText returns.
struct RefusalText {
    const char* key;
    const char* english;
};

RefusalText refusalText(PermAction action)
{
    switch (action) {
    case PermAction::view:
        return {"noPermissionView", "Your role can't open this page. Ask an admin to give your role Read on it."};
    case PermAction::add:
        return {"noPermissionAdd", "Your role can't add records here."};
    case PermAction::edit:
        return {"noPermissionEdit", "Your role can't change records here."};
    case PermAction::delete_:
        return {"noPermissionDelete", "Your role can't delete records here."};
    }
    return {"noPermissionView", ""};
}

// Why the action is not allowed, or nothing when it is.
std::optional<RefusalReason> refusalFor(const PermissionState& state, PermAction action, const QString& module)
{
    // The phase is tested first, so a module is looked up only once the rights are known.
    switch (state.phase()) {
    case PermissionState::Phase::signedOut:
        return RefusalReason::signedOut;
    case PermissionState::Phase::loading:
        return RefusalReason::loading;
    case PermissionState::Phase::ready:
        break;
    }
    // Tested before the rights, so a name outside the catalogue is reported as unknownModule and
    // not as notPermitted.
    if (!kPermModuleById().contains(module))
        return RefusalReason::unknownModule;
    // The dereference relies on the switch above: permissions() is null in every phase but ready.
    if (!permits(*state.permissions(), module, action))
        return RefusalReason::notPermitted;
    return std::nullopt;
}

} // namespace

bool can(const PermissionState& state, PermAction action, const QString& module)
{
    return !refusalFor(state, action, module).has_value();
}

bool guardPermission(const PermissionState& state, PermAction action, const QString& module)
{
    const std::optional<RefusalReason> reason = refusalFor(state, action, module);
    if (!reason)
        return true;
    // The text depends on the action alone. An add stopped while the rights are loading carries
    // the reason loading but the message noPermissionAdd.
    const RefusalText text = refusalText(action);
    PermissionRefusal refusal;
    refusal.action = action;
    refusal.module = module;
    refusal.reason = *reason;
    refusal.titleKey = QStringLiteral("noPermissionTitle");
    refusal.title = catalogueTextOr(refusal.titleKey, "No permission");
    refusal.messageKey = QString::fromLatin1(text.key);
    refusal.message = catalogueTextOr(refusal.messageKey, text.english);
    state.reportRefusal(refusal);
    return false;
}

bool canOpenRoute(const PermissionState& state, const QString& path)
{
    if (!modulesForRoute(path))
        return true;
    const PermissionMap* permissions = state.permissions();
    // Calls the overload that takes a PermissionMap, not this function again.
    return permissions && canOpenRoute(*permissions, path);
}

bool canViewSection(const PermissionState& state, const QString& sectionRoute)
{
    const PermissionMap* permissions = state.permissions();
    return permissions && canViewSection(*permissions, sectionRoute);
}

RouteGateDecision routeGate(const PermissionState& state, const QString& path)
{
    RouteGateDecision decision;
    const std::optional<QStringList> modules = modulesForRoute(path);
    if (!modules) {
        decision.outcome = RouteGateDecision::Outcome::showPage;
        return decision;
    }
    // Has to come before the rights are read: permissions() is null while loading, and the page
    // would end in noAccess instead of waiting.
    if (state.phase() == PermissionState::Phase::loading) {
        decision.outcome = RouteGateDecision::Outcome::waitForRights;
        return decision;
    }
    const PermissionMap* permissions = state.permissions();
    if (permissions) {
        // The first viewable module in the route's order wins: if a route lists A then B and the
        // role may view only B, scopeModule is B.
        for (const QString& module : *modules) {
            if (permits(*permissions, module, PermAction::view)) {
                decision.outcome = RouteGateDecision::Outcome::showPage;
                decision.scopeModule = module;
                return decision;
            }
        }
    }
    // Reached with nobody signed in as well; permissions is then null and the dashboard is not
    // offered.
    decision.outcome = RouteGateDecision::Outcome::noAccess;
    decision.canOpenDashboard = permissions && permits(*permissions, QStringLiteral("dashboard"), PermAction::view);
    return decision;
}

bool canSeeCost(const PermissionState* state)
{
    // A null state counts as not having the right.
    return state && can(*state, PermAction::view, kCostRight);
}
