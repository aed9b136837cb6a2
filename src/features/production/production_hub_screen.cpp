/*
 * One static table drives the whole screen: the constructor turns each row into a shell item with
 * a translated title, a permission module and a function that makes the tab's content. Rows with a
 * registered name go through the screen registry, while the manual tab is constructed here from
 * the environment passed in. The permission state in that environment decides which tabs are
 * offered, and its changed signal makes the shell refresh.
 */
#include "features/production/production_hub_screen.h"

#include "base/localization/translate.h"
#include "features/production/manual_production_form.h"
#include "features/production/manual_production_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/shell/placeholder_page.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"
#include "ui/widgets/text_selection_area.h"

#include <QVBoxLayout>

namespace {

struct ProductionHubTab {
    QString key;
    QString module;
    QString screen; // the registered screen of another module, empty for the manual tab
};

// The table is built on the first call and shared after that; its order is both the order of the
// tabs and that of tabKeys().
const QList<ProductionHubTab>& productionHubTabs()
{
    static const QList<ProductionHubTab> tabs{
        {QStringLiteral("productionRawRelation"), QStringLiteral("production.formulas"), QStringLiteral("ProductionRawRelationScreen")},
        {QStringLiteral("automaticProductionTitle"), QStringLiteral("production.auto"), QStringLiteral("AutomaticProductionScreen")},
        {QStringLiteral("manualProductionTitle"), QStringLiteral("production.manual"), {}},
        {QStringLiteral("depot"), QStringLiteral("production.depot"), QStringLiteral("DepotHubScreen")},
    };
    return tabs;
}

} // namespace

QStringList ProductionHubScreen::tabKeys()
{
    QStringList keys;
    for (const ProductionHubTab& tab : productionHubTabs())
        keys.append(tab.key);
    return keys;
}

ProductionHubScreen::ProductionHubScreen(ProductionEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("productionHubScreen"));
    QList<TabHubItem> items;
    for (const ProductionHubTab& tab : productionHubTabs()) {
        // Only a function is stored in the item, so no screen is constructed until the body is
        // called. The captures are copies because that call may come after this constructor has
        // returned.
        std::function<QWidget*()> build;
        if (tab.screen.isEmpty())
            build = [env] { return static_cast<QWidget*>(new ManualProductionScreen(env)); };
        else
            build = [tab] {
                return registeredScreenOrPlaceholder(tab.screen, QStringLiteral("/production"), kv::t(tab.key));
            };
        // Any text a tab shows can be selected and copied with the mouse.
        std::function<QWidget*()> body = [build] {
            QWidget* screen = build();
            makeTextSelectable(screen);
            return screen;
        };
        items.append(TabHubItem{QIcon(), kv::t(tab.key), body, tab.module, 'v'});
    }
    PermissionState* rights = env.permissions;
    // Without permission data nothing is offered, as the screens' own checks do.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    // Without a permission state there is no sender to connect, and the test above refuses each
    // tab.
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
