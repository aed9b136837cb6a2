/*
 * Resolves a location to a screen by walking a tree of routes, then applies the redirect until it
 * settles. Both go and refresh end in show, the one place that replaces the current match and
 * tells listeners. Matching changes no state, so match and resolve can be called merely to ask
 * where a location leads.
 */
#include "platform/router/router.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

QStringList segmentsOf(const QString& path)
{
    return path.split(u'/', Qt::SkipEmptyParts);
}

// Matches the segments of pattern against the start of path; on success the parameters are
// added and the number of segments used is returned.
std::optional<qsizetype> matchPrefix(const QStringList& pattern, const QStringList& path, qsizetype from,
                                     QHash<QString, QString>& parameters)
{
    if (from + pattern.size() > path.size())
        return std::nullopt;
    // Collected apart, so a pattern that fails at a later segment leaves the caller's parameters
    // untouched.
    QHash<QString, QString> found;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString& part = pattern[i];
        const QString& actual = path[from + i];
        if (part.startsWith(u':'))
            found.insert(part.mid(1), QUrl::fromPercentEncoding(actual.toUtf8()));
        else if (part != actual)
            return std::nullopt;
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        parameters.insert(it.key(), it.value());
    return pattern.size();
}

// Searches depth first. For "/sales/7/print", "/sales" uses one of three segments, and its
// children are then tried from segment 1, where ":id" leaves "print" over and ":id/print" uses
// both. A route whose children all fail is given up and the next one in the table is tried.
const Route* findRoute(const QList<Route>& routes, const QStringList& path, qsizetype from, const QString& prefix,
                       QHash<QString, QString>& parameters, QString& pattern)
{
    for (const Route& route : routes) {
        QHash<QString, QString> own = parameters;
        const std::optional<qsizetype> used = matchPrefix(segmentsOf(route.path), path, from, own);
        if (!used)
            continue;
        const QString fullPattern = prefix + u'/' + segmentsOf(route.path).join(u'/');
        if (from + *used == path.size()) {
            parameters = own;
            pattern = fullPattern;
            return &route;
        }
        if (const Route* child = findRoute(route.children, path, from + *used, fullPattern, own, pattern)) {
            parameters = own;
            return child;
        }
    }
    return nullptr;
}

} // namespace

Router::Router(QList<Route> routes, QString initialLocation, Redirect redirect, QObject* parent)
    : QObject(parent)
    , m_routes(std::move(routes))
    , m_initialLocation(std::move(initialLocation))
    , m_redirect(std::move(redirect))
{
}

void Router::start()
{
    go(m_initialLocation);
}

void Router::go(const QString& location, const QVariant& extra)
{
    show(resolve(location, extra));
}

void Router::refresh()
{
    if (m_current.location.isEmpty())
        return;
    show(resolve(m_current.location, m_current.extra));
}

RouteMatch Router::match(const QString& location, const QVariant& extra) const
{
    RouteMatch result;
    result.location = location;
    result.extra = extra;
    const QUrl url(location);
    // The path stays encoded until it is split, so "%2F" inside an id does not become a separator;
    // matchPrefix decodes each parameter afterwards.
    QString path = url.path(QUrl::FullyEncoded);
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    result.matchedLocation = path;
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        result.queryParameters.insert(key, value);
    if (!path.startsWith(u'/'))
        return result;
    QHash<QString, QString> parameters;
    QString pattern;
    const Route* route = findRoute(m_routes, segmentsOf(path), 0, QString(), parameters, pattern);
    if (!route)
        return result;
    result.screen = route->screen;
    result.inShell = route->inShell;
    result.pattern = pattern;
    result.pathParameters = parameters;
    // Called last, because the function reads the parameters, query and extra already put in the
    // result.
    if (route->arguments)
        result.arguments = route->arguments(result);
    return result;
}

RouteMatch Router::resolve(const QString& location, const QVariant& extra) const
{
    RouteMatch result = match(location, extra);
    for (int redirects = 0; m_redirect; ++redirects) {
        const std::optional<QString> target = m_redirect(result.matchedLocation);
        if (!target || *target == result.matchedLocation)
            return result;
        // Five redirects are followed and a sixth gives the error. The match keeps the location
        // first asked for, so a later refresh tries that one again.
        if (redirects == redirectLimit) {
            RouteMatch failed;
            failed.location = location;
            failed.matchedLocation = result.matchedLocation;
            failed.error = QStringLiteral("Too many redirects");
            return failed;
        }
        // The extra value belongs to the location asked for and is not passed on to the redirect's
        // target.
        result = match(*target);
    }
    return result;
}

void Router::show(RouteMatch match)
{
    const bool moved = match.location != m_current.location;
    const bool sameScreen
        = match.screen == m_current.screen && match.arguments == m_current.arguments && match.error == m_current.error;
    // The match is replaced even when no signal follows, for example when only the extra differs
    // and the arguments stay equal.
    m_current = std::move(match);
    if (moved || !sameScreen)
        emit locationChanged(m_current.location);
}
