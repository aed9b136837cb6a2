#pragma once

#include "platform/router/route.h"
#include "platform/router/route_match.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// A path router: matches a location against its table, runs the redirect first, and keeps
// the current location. Children are tried in table order, after their parent's own path.
class Router : public QObject {
    Q_OBJECT
public:
    // Given the matched location (no query): where to go instead, or nothing to stay.
    using Redirect = std::function<std::optional<QString>(const QString& matchedLocation)>;
    static constexpr int redirectLimit = 5;

    Router(QList<Route> routes, QString initialLocation, Redirect redirect, QObject* parent = nullptr);

    // Goes to the initial location; until then the location is empty.
    void start();
    void go(const QString& location, const QVariant& extra = {});
    // Runs the redirect again for the current location.
    void refresh();

    QString location() const { return m_current.location; }
    const RouteMatch& current() const { return m_current; }

    // The match of a location without any redirect.
    RouteMatch match(const QString& location, const QVariant& extra = {}) const;
    // The match after following redirects; more than the limit in a row gives an error match.
    RouteMatch resolve(const QString& location, const QVariant& extra = {}) const;

signals:
    // After every change of the current location; also when only the screen changed.
    void locationChanged(const QString& location);

private:
    void show(RouteMatch match);

    QList<Route> m_routes;
    QString m_initialLocation;
    Redirect m_redirect;
    RouteMatch m_current;
};
