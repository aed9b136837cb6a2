/*
 * Shows a title and a note in place of a screen, and lets a caller ask for a screen by name
 * without going through a route.
 */
#include "ui/shell/placeholder_page.h"

#include "base/localization/translate.h"
#include "ui/shell/screen_registry.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholderPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    QFont font = heading->font();
    // Scaled from the label's own font, so a 10 point font gives a 16 point heading.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    auto* note
        = new QLabel(kv::t(QStringLiteral("moduleNotAvailableYet"), QStringLiteral("This module is not available yet.")), this);
    note->setObjectName(QStringLiteral("placeholderNote"));
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addStretch(1);
}

QWidget* registeredScreenOrPlaceholder(const QString& screen, const QString& location, const QString& title)
{
    // Checked here because buildScreen would title its placeholder from the location instead of
    // the given title.
    if (!isScreenRegistered(screen))
        return new PlaceholderPage(title);
    RouteMatch match;
    match.location = location;
    match.matchedLocation = location;
    // No route was matched, so the location itself fills in for the pattern.
    match.pattern = location;
    match.screen = screen;
    match.inShell = true;
    return buildScreen(match);
}
