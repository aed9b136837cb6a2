/*
 * Joins the staff list and the roles screen in one tab shell and supplies the permission test for
 * the tabs. Each tab names a module and an action letter, which the shell can pass to that test.
 */
#include "features/users/staff_hub_screen.h"

#include "base/localization/translate.h"
#include "features/users/roles_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

StaffHubScreen::StaffHubScreen(UsersEnvironment env, StaffScreen::OnExported onExported, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("staffHubScreen"));
    QList<TabHubItem> items;
    // The factories hold their own copies of env and onExported, because they may run after this
    // constructor has returned.
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("staff"), QStringLiteral("Staff")),
                            [env, onExported] { return static_cast<QWidget*>(new StaffScreen(env, onExported)); },
                            QStringLiteral("staff.users"), 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("role"), QStringLiteral("Role")),
                            [env] { return static_cast<QWidget*>(new RolesScreen(env)); }, QStringLiteral("staff.roles"), 'v'});
    PermissionState* rights = env.permissions;
    // Without a permission state the test refuses every tab. The lambda keeps a plain pointer, so
    // the permission state must outlive the hub.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    // Passes later changes of rights on to the shell.
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
