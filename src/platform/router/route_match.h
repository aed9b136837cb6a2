#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// What a location resolved to: the screen to build and what it is given.
struct RouteMatch {
    QString location;        // as navigated: the path and its query
    QString matchedLocation; // the path without the query
    QString pattern;         // the full pattern of the route, for example "/sales/:id/print"
    QString screen;          // empty when no route matches
    bool inShell = false;    // a page of the workspace shell
    QHash<QString, QString> pathParameters;
    QHash<QString, QString> queryParameters;
    QVariant extra;        // the value a navigation carried besides the location
    QVariantMap arguments; // what the screen is built with
    QString error;         // why nothing could be shown (too many redirects)

    bool found() const { return !screen.isEmpty(); }
};
