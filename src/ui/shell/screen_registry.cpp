/*
 * Maps screen names to the functions that build them. buildScreen goes from an unmatched route to
 * an error label, from a registered screen to its builder, and otherwise to a placeholder.
 */
#include "ui/shell/screen_registry.h"

#include "base/localization/translate.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/shell_tables.h"
#include "ui/shell/sidebar_modules.h"

#include <QHash>
#include <QLabel>

namespace {

QHash<QString, ScreenBuilder>& builders()
{
    // Created on first use, so it exists however early a screen registers.
    static QHash<QString, ScreenBuilder> registered;
    return registered;
}

} // namespace

void registerScreen(const QString& screen, ScreenBuilder builder)
{
    // Registering a name again replaces its builder.
    builders().insert(screen, std::move(builder));
}

bool isScreenRegistered(const QString& screen)
{
    return builders().contains(screen);
}

QString placeholderTitleFor(const QString& location)
{
    if (pageTitleFor(location))
        return pageTitleText(location);
    for (const SidebarModule& module : sidebarModules()) {
        // Compared whole, unlike the prefix match of the page titles.
        if (location == module.route)
            return kv::t(module.labelKey, module.english);
    }
    return QStringLiteral("Kestrovan");
}

QWidget* buildScreen(const RouteMatch& match)
{
    if (!match.found()) {
        auto* page = new QLabel(match.error.isEmpty() ? QStringLiteral("Page not found: ") + match.location : match.error);
        page->setObjectName(QStringLiteral("notFoundPage"));
        page->setAlignment(Qt::AlignCenter);
        return page;
    }
    // An unknown name yields an empty std::function, which tests false.
    if (const auto builder = builders().value(match.screen))
        return builder(match);
    return new PlaceholderPage(placeholderTitleFor(match.matchedLocation));
}
