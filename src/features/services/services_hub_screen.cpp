#include "features/services/services_hub_screen.h"

#include "base/localization/translate.h"
#include "features/services/service_invoice_create_view.h"
#include "features/services/service_invoices_screen.h"
#include "features/services/services_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QStyle>
#include <QVBoxLayout>

ServicesHubScreen::ServicesHubScreen(ServicesEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("servicesHubScreen"));
    const QString module = ServicesScreen::kModule;
    QList<TabHubItem> items;
    // The tabs that write new rows need the add right beside the view.
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogNewFolder), kv::t(QStringLiteral("newServicesInvoice")),
                            [env] { return static_cast<QWidget*>(new ServiceInvoiceCreateView(env)); }, module, 'a'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogDetailedView), kv::t(QStringLiteral("allServicesInvoices")),
                            [env] { return static_cast<QWidget*>(new ServiceInvoicesScreen(env)); }, module, 'v'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogContentsView), kv::t(QStringLiteral("registerServices")),
                            [env] { return static_cast<QWidget*>(new ServicesRegisterTab(env)); }, module, 'a'});
    items.append(TabHubItem{style()->standardIcon(QStyle::SP_FileDialogListView), kv::t(QStringLiteral("allServices")),
                            [env] { return static_cast<QWidget*>(new AllServicesTab(env)); }, module, 'v'});
    PermissionState* rights = env.permissions;
    auto test = [rights](const QString& tabModule, char action) {
        return rights && can(*rights, permActionOfLetter(action), tabModule);
    };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
