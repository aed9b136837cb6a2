#pragma once

#include "base/perm_action.h"
#include "base/perm_module.h"
#include "base/permission_map.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The fixed vocabulary of rights. Pure data and pure functions: nothing here reads the
// database or the screen.

// Every module in catalogue order. Within a section this is the order of the roles matrix
// and the order in which the route gate picks the first module the user may view.
extern const std::array<PermModule, 77> kPermModules;

// Module by id, over kPermModules; built once on first use.
const QHash<QString, const PermModule*>& kPermModuleById();

// The stored text of a role's rights: a compact JSON object of module id to action letters,
// letters in the order v, a, e, d, modules without actions left out, keys in the map's order.
QString encodePermissions(const PermissionMap& permissions);

// Reads a stored text back. Unknown module ids and actions a module does not declare are
// dropped; anything that is not an object of texts (or nulls) gives an empty map. Never fails.
PermissionMap decodePermissions(const QString& stored);

bool permits(const PermissionMap& permissions, const QString& moduleId, PermAction action);

// "admin" and "super_admin" have every right whatever their role row says.
bool isFullAccessRole(const QString& roleId);

// Every module with all its declared actions, in catalogue order.
PermissionMap allPermissions();

// The rights the built-in roles start with: "manager" all but settings, "cashier" the
// dashboard, accounts, sales and purchases sections; any other id everything.
PermissionMap builtinDefaultPermissions(const QString& roleId);

// The modules that guard a workspace route, in order; no list for a route that is not guarded.
std::optional<QStringList> modulesForRoute(const QString& path);

// True for a route that is not guarded, else when any of its modules permits view.
bool canOpenRoute(const PermissionMap& permissions, const QString& path);

// Whether any module of that section route (exact text) permits view.
bool canViewSection(const PermissionMap& permissions, const QString& sectionRoute);
