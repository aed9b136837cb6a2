#pragma once

#include "base/perm_action.h"
#include "session/permission_state.h"

#include <QString>

// The checks screens make against the signed-in user's rights. They fail closed: while the
// rights are loading, with nobody signed in, or for a module that is not named or not in the
// catalogue, nothing is allowed. The module is the one the caller acts on; screens pass the
// module of their scope when they name none.

// Whether a control should be offered.
bool can(const PermissionState& state, PermAction action, const QString& module);

// The check before every write: false means stop, and the user has already been told why.
bool guardPermission(const PermissionState& state, PermAction action, const QString& module);

// Cost prices, stock values and margins are shown only to a role that may view purchase
// invoices (the module kCostRight), where costs come from.
inline const QString kCostRight = QStringLiteral("purchases.invoices");
bool canSeeCost(const PermissionState* state);

// Routes that are not guarded always open; a guarded one needs view of one of its modules.
bool canOpenRoute(const PermissionState& state, const QString& path);

// Whether the sidebar shows the section.
bool canViewSection(const PermissionState& state, const QString& sectionRoute);

// What the page gate of a workspace route does.
struct RouteGateDecision {
    enum class Outcome {
        showPage,      // show it; inside the scope of scopeModule when one is named
        waitForRights, // rights not known yet: show nothing of the page
        noAccess,      // show the no-permission page
    };
    Outcome outcome = Outcome::noAccess;
    QString scopeModule;           // with showPage on a guarded route: the first viewable module
    bool canOpenDashboard = false; // with noAccess: whether to offer the way to the dashboard
};

RouteGateDecision routeGate(const PermissionState& state, const QString& path);
