/*
 * Builds the fixed-assets page as a row of tabs and shows them according to the user's rights. A
 * table pairs each tab's label with a function that creates its body; from it come the items
 * handed to the TabHubShell, each with the permission module found for its label. A change of the
 * rights makes the shell refresh.
 */
#include "features/assets/fixed_assets_hub_screen.h"

#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "features/assets/asset_acquisition_tab.h"
#include "features/assets/asset_categories_tab.h"
#include "features/assets/asset_depreciation_tab.h"
#include "features/assets/asset_disposal_tab.h"
#include "features/assets/asset_list_tab.h"
#include "features/assets/asset_maintenance_tab.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QStyle>
#include <QVBoxLayout>

namespace {

// The module of a tab: the route's catalogue entry with the tab's label; none shows the tab to all.
std::optional<QString> moduleOfTab(const QString& labelKey)
{
    // Both route and label key must match, and the first entry that does wins. The label key thus
    // serves as translation key and as link to the module: renaming it in the tab table alone
    // leaves the tab without a module.
    for (const PermModule& entry : kPermModules)
        if (entry.route == QLatin1String("/fixed-assets") && entry.labelKey == labelKey)
            return QString(entry.id);
    return std::nullopt;
}

} // namespace

FixedAssetsHubScreen::FixedAssetsHubScreen(AssetsEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fixedAssetsHubScreen"));
    // The body is a function and not a widget, so building this table creates no tab. Each
    // function holds its own copy of env, because the constructor's parameter is gone by the time
    // a tab may be built later.
    struct Tab {
        const char* label;
        const char* description;
        QStyle::StandardPixmap icon;
        std::function<QWidget*()> body;
    };
    const std::vector<Tab> tabs{
        {"assetList", "assetListDesc", QStyle::SP_FileDialogListView, [env] { return static_cast<QWidget*>(new AssetListTab(env)); }},
        {"assetCategories", "assetCategoriesDesc", QStyle::SP_DirIcon,
         [env] { return static_cast<QWidget*>(new AssetCategoriesTab(env)); }},
        {"assetAcquisition", "assetAcquisitionDesc", QStyle::SP_FileDialogNewFolder,
         [env] { return static_cast<QWidget*>(new AssetAcquisitionTab(env)); }},
        {"assetMaintenance", "assetMaintenanceDesc", QStyle::SP_BrowserReload,
         [env] { return static_cast<QWidget*>(new AssetMaintenanceTab(env)); }},
        {"assetDepreciation", "assetDepreciationDesc", QStyle::SP_ArrowDown,
         [env] { return static_cast<QWidget*>(new AssetDepreciationTab(env)); }},
        {"assetDisposal", "assetDisposalDesc", QStyle::SP_TrashIcon, [env] { return static_cast<QWidget*>(new AssetDisposalTab(env)); }},
    };
    QList<TabHubItem> items;
    for (const Tab& tab : tabs)
        items.append(TabHubItem{style()->standardIcon(tab.icon), kv::t(QString::fromLatin1(tab.label)), tab.body,
                                moduleOfTab(QString::fromLatin1(tab.label)), 'v'});
    // The pointer is copied out so that the test can hold it after env is gone; the permission
    // state itself must outlive the hub. Without a permission state the test answers no to
    // whatever it is asked.
    PermissionState* rights = env.permissions;
    auto test = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    // The hub is the receiver, so Qt drops the connection when the hub is destroyed, even though
    // the permission state lives on.
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
