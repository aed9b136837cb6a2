#pragma once

#include "platform/router/route_match.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// One entry of a route table. Top-level paths are absolute; a child's path is relative to its
// parent's. A segment ":name" takes any one segment as the path parameter "name".
struct Route {
    QString path;
    QString screen;
    bool inShell = true;
    // The screen's arguments from the match; none means the screen takes none.
    std::function<QVariantMap(const RouteMatch&)> arguments;
    QList<Route> children;
};
