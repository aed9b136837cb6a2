#pragma once

#include "features/business_list/cloud_login_screen.h"
#include "platform/business_files/account_meta.h"
#include "session/business_opening.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AccountManager;
class BusinessDatabase;
class QStackedLayout;
class WorkspaceApp;

// The home of the business-list application: the business list until a business is open,
// the workspace from then on, following every open, switch and close.
class AccountListShell : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        BusinessOpeningHooks opening;
        std::function<WorkspaceApp*()> makeWorkspace; // the plain workspace unless replaced
        CloudSignInSetup cloudSignIn;
    };

    AccountListShell(AccountManager& manager, Hooks hooks, QWidget* parent = nullptr);

    // Prepares the business the list has just opened and makes it the open one.
    void onAccountOpened(std::shared_ptr<BusinessDatabase> business, const AccountMeta& meta);

    WorkspaceApp* workspace() const;
    QWidget* accountList() const { return m_list; }

private:
    void rebuild();
    void rebuildList();

    AccountManager& m_manager;
    Hooks m_hooks;
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_list;
    QPointer<WorkspaceApp> m_workspace;
};
