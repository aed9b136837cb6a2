#include "app/account_list_shell.h"

#include "app/workspace_app.h"
#include "database/interface_database.h"
#include "features/business_list/account_list_screen.h"
#include "platform/business_files/account_manager.h"
#include "platform/business_files/active_account.h"
#include "session/app_state.h"

#include "base/localization/translate.h"
#include "session/translation_cache.h"

#include <QStackedLayout>
#include <QTimer>

AccountListShell::AccountListShell(AccountManager& manager, Hooks hooks, QWidget* parent)
    : QWidget(parent)
    , m_manager(manager)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("accountListShell"));
    m_stack = new QStackedLayout(this);
    connect(&ActiveAccount::generation(), &StateNode::changed, this, &AccountListShell::rebuild);
    // Before a business is open the list, the wizard and the cloud sign-in speak the chosen
    // language from the built-in texts; the workspace installs its own hook once it is built.
    connect(&localePod(), &StateNode::changed, this, [this] {
        QTimer::singleShot(0, this, [this] {
            if (m_workspace)
                return;
            kv::setTranslateHook(translationCache().hook());
            rebuildList();
        });
    });
    if (!openBusinessDatabase())
        kv::setTranslateHook(translationCache().hook());
    rebuild();
}

void AccountListShell::onAccountOpened(std::shared_ptr<BusinessDatabase> business, const AccountMeta& meta)
{
    std::shared_ptr<AppDatabase> db = interfaceDatabaseOver(business);
    openBusiness(std::move(db), meta, std::move(business), m_hooks.opening);
}

WorkspaceApp* AccountListShell::workspace() const
{
    return m_workspace;
}

void AccountListShell::rebuild()
{
    const bool open = openBusinessDatabase() != nullptr;
    if (open && m_workspace)
        return;
    if (!open && m_list && !m_workspace)
        return;
    // Later: the view being replaced may be handling the click that got us here.
    if (m_workspace) {
        m_stack->removeWidget(m_workspace);
        m_workspace->deleteLater();
        m_workspace = nullptr;
    }
    if (m_list) {
        m_stack->removeWidget(m_list);
        m_list->deleteLater();
        m_list = nullptr;
    }
    if (open) {
        m_workspace = m_hooks.makeWorkspace ? m_hooks.makeWorkspace() : new WorkspaceApp;
        m_stack->addWidget(m_workspace);
        m_stack->setCurrentWidget(m_workspace);
        return;
    }
    // The business was closed: its file is let go before the list shows again.
    m_manager.closeActive();
    kv::setTranslateHook(translationCache().hook());
    rebuildList();
}

void AccountListShell::rebuildList()
{
    if (m_list) {
        m_stack->removeWidget(m_list);
        m_list->deleteLater();
        m_list = nullptr;
    }
    auto* list = new AccountListScreen(m_manager, [this](std::shared_ptr<BusinessDatabase> business, AccountMeta meta) {
        onAccountOpened(std::move(business), meta);
    });
    // A business on another computer: no local file, so no worker and no open-time repairs.
    list->setCloudSignInSetup(m_hooks.cloudSignIn);
    list->setRemoteOpened([this](std::shared_ptr<AppDatabase> db, AccountMeta meta) {
        openBusiness(std::move(db), meta, nullptr, m_hooks.opening);
    });
    m_list = list;
    m_stack->addWidget(list);
    m_stack->setCurrentWidget(list);
}
