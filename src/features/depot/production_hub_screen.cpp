/*
 * Builds the production page as a hub of two tabs, formulas and depot, whose bodies come from the
 * screen registry by name. TabHubShell gets each tab's body builder, module right and letter
 * together with a test that checks rights against the live permission state, and is refreshed
 * whenever that state changes.
 */
#include "features/depot/production_hub_screen.h"

#include "base/localization/translate.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

namespace {

// The formulas and the depot come by their registered names, as the other hubs take the screens
// of other modules; a screen not registered shows its placeholder.
QWidget* productionTabBody(const QString& screen, const QString& placeholderKey)
{
    if (!isScreenRegistered(screen))
        return new PlaceholderPage(kv::t(placeholderKey));
    // The body is not reached by a route of its own, so a match is filled in by hand with the
    // hub's path and the body's screen name.
    RouteMatch match;
    match.location = QStringLiteral("/production");
    match.matchedLocation = match.location;
    match.pattern = match.location;
    match.screen = screen;
    match.inShell = true;
    return buildScreen(match);
}

} // namespace

ProductionHubScreen::ProductionHubScreen(ModuleEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productionHubScreen"));
    QList<TabHubItem> items;
    items.append(TabHubItem{
        QIcon(), kv::t(QStringLiteral("productionRawRelation")),
        [] { return productionTabBody(QStringLiteral("ProductionRawRelationScreen"), QStringLiteral("productionRawRelation")); },
        QStringLiteral("production.formulas"), 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("depot")),
                            [] { return productionTabBody(QStringLiteral("DepotHubScreen"), QStringLiteral("depot")); },
                            QStringLiteral("production.depot"), 'v'});
    PermissionState* rights = env.permissions;
    // With a null rights the test is false for every module and action, so no tab passes it.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
