#pragma once

#include "platform/router/route.h"

#include <QList>
#include <QString>

#include <optional>

// Every path of the workspace and the screen it shows, in matching order: the four pages
// outside the shell first, then the shell's pages.
QList<Route> workspaceRoutes();

// The sign-in redirect, given the path without its query: signed out to "/login" (except
// "/login" and "/register"); signed in away from those two; while the business needs setting
// up, to "/setup-business".
std::optional<QString> workspaceRedirect(bool isAuthenticated, bool needsSetup, const QString& matchedLocation);
