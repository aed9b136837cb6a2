/*
 * Puts three document screens behind one TabHubShell, giving each tab a function that makes its
 * screen, a module key and the letter that the permission test receives. The test and the refresh
 * both hang on the PermissionState in the environment.
 */
#include "features/documents/documents_hub_screen.h"

#include "base/localization/translate.h"
#include "features/documents/account_attachments_screen.h"
#include "features/documents/document_categories_screen.h"
#include "features/documents/documents_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

DocumentsHubScreen::DocumentsHubScreen(DocumentsEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentsHubScreen"));
    QList<TabHubItem> items;
    // Each factory captures its own copy of env, so it can make its screen after this constructor
    // has returned.
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("documentsTab")),
                            [env] { return static_cast<QWidget*>(new DocumentsScreen(env)); }, DocumentsScreen::kModule, 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("documentCategories")),
                            [env] { return static_cast<QWidget*>(new DocumentCategoriesScreen(env)); },
                            DocumentCategoriesScreen::kModule, 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("accountAttachments")),
                            [env] { return static_cast<QWidget*>(new AccountAttachmentsScreen(env)); },
                            AccountAttachmentsScreen::kModule, 'v'});
    PermissionState* rights = env.permissions;
    // Without a PermissionState the answer is false for each module.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    // A change of rights makes the shell refresh its tabs while the hub stays open.
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
