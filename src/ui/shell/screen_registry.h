#pragma once

#include "platform/router/route_match.h"

#include <QString>

#include <functional>

class QWidget;

// Builds the screen of a route. A screen that has not been registered (it comes with a later
// part of the system) is a placeholder page with the route's title.
using ScreenBuilder = std::function<QWidget*(const RouteMatch&)>;

void registerScreen(const QString& screen, ScreenBuilder builder);
QWidget* buildScreen(const RouteMatch& match);
bool isScreenRegistered(const QString& screen);

// The title a placeholder shows: the page title of the location, else the label of its
// sidebar module, else "Kestrovan".
QString placeholderTitleFor(const QString& location);
