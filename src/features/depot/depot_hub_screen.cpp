/*
 * Puts the depot's four screens behind one tab shell and decides which of them the user may see.
 * Each tab is handed over as a factory holding its own copy of the environment, so the tabs don't
 * depend on the constructor's argument. The report tab needs a different environment, which a
 * local helper derives from the depot's before it builds the report frame. Rights are read through
 * one test function, and a change of rights refreshes the shell.
 */
#include "features/depot/depot_hub_screen.h"

#include "base/localization/translate.h"
#include "features/depot/depot_in_tab.h"
#include "features/depot/depot_items_tab.h"
#include "features/depot/depot_out_tab.h"
#include "features/depot/depot_report_tab.h"
#include "ui/widgets/report_tabs_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QStyle>
#include <QVBoxLayout>

namespace {

// The report tab: the report frame inside the hub, over the tabs the depot registered.
QWidget* depotReportScreen(const DepotEnvironment& env)
{
    ReportEnvironment report(env.signedIn);
    if (env.fillReportEnvironment) {
        env.fillReportEnvironment(report);
    } else {
        report.database = env.database;
        report.permissions = env.permissions;
        report.clock = env.clock;
    }
    // Set after both branches, so a runner given here replaces whatever the application's fill put
    // there.
    if (env.runReport)
        report.run = env.runReport;
    ReportScreenSpec spec;
    spec.titleKey = QStringLiteral("depotInOut");
    spec.tabs = registeredReportTabs(QString::fromLatin1(kDepotReportTabs));
    // With nothing registered the frame still gets one tab, made over the depot's own database.
    if (spec.tabs.isEmpty())
        spec.tabs = {depotReportTabSpec(env.database)};
    spec.insideHub = true;
    auto* screen = new ReportTabsScreen(std::move(spec), std::move(report));
    screen->setObjectName(QStringLiteral("depotReportScreen"));
    return screen;
}

} // namespace

DepotHubScreen::DepotHubScreen(DepotEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("depotHubScreen"));
    const QString module = kModule;
    QList<TabHubItem> items;
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogListView), kv::t(QStringLiteral("depotItems")),
                            [env] { return static_cast<QWidget*>(new DepotItemsTab(env)); }, module, 'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_ArrowDown), kv::t(QStringLiteral("depotIn")),
                            [env] { return static_cast<QWidget*>(new DepotInTab(env)); }, module, 'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_ArrowUp), kv::t(QStringLiteral("depotOut")),
                            [env] { return static_cast<QWidget*>(new DepotOutTab(env)); }, module, 'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_BrowserReload), kv::t(QStringLiteral("depotInOut")),
                            [env] { return depotReportScreen(env); }, module, 'v'});
    PermissionState* rights = env.permissions;
    // Without permission data nothing is offered, as the tabs' own checks do.
    auto test = [rights](const QString& tabModule, char action) {
        // The pointer is captured, not a snapshot of the rights, so the refresh connected below
        // gets fresh answers from the same test. A null pointer refuses every tab.
        return rights && can(*rights, permActionOfLetter(action), tabModule);
    };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
