#pragma once

#include "base/perm_action_set.h"

#include <QLatin1StringView>

// One entry of the permission catalogue. Ids are stored in role rows and named in the code
// that checks rights, so they never change.
struct PermModule {
    QLatin1StringView id;       // "dashboard", or section and part: "sales.invoices"
    QLatin1StringView labelKey; // translation key of the module's name
    QLatin1StringView route;    // base route of the workspace section it belongs to
    PermActionSet actions;      // the only actions that can ever be granted on it
};
