/*
 * Turns one back request into a step, and taking a step from the history changes that history.
 */
#include "platform/router/back_request.h"

#include "platform/router/nav_history.h"

BackStep backStep(NavHistory& history)
{
    if (const auto previous = history.goBack())
        return {BackStep::Kind::goTo, *previous};
    if (const auto& current = history.currentLocation()) {
        // The query goes first, so "/dashboard?tab=1" still counts as home.
        const QString path = current->section(u'?', 0, 0);
        if (!path.isEmpty() && !NavHistory::isHomePage(path))
            return {BackStep::Kind::goTo, QStringLiteral("/dashboard")};
    }
    return {};
}
