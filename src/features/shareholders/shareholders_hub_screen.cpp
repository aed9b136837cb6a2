/*
 * Builds the shareholders page as one tab shell with four entries, each holding a title, a factory
 * for its tab widget, a module key and the letter of the right it needs. Every factory keeps its
 * own copy of the environment, so a tab can still be made after the constructor has returned. The
 * shell gets a permission test along with the entries and is refreshed when the rights change.
 */
#include "features/shareholders/shareholders_hub_screen.h"

#include "base/localization/translate.h"
#include "features/shareholders/profit_distribution_tab.h"
#include "features/shareholders/shareholder_entry_tab.h"
#include "features/shareholders/shareholders_list_tab.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/state/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

ShareholdersHubScreen::ShareholdersHubScreen(ShareholdersEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shareholdersHubScreen"));
    QList<TabHubItem> items;
    items.append(TabHubItem{QIcon(), QStringLiteral("↗ ") + kv::t(QStringLiteral("shareholderWithdrawals")),
                            [env] { return static_cast<QWidget*>(new WithdrawalTab(env)); },
                            QStringLiteral("shareholders.withdrawals"), 'v'});
    items.append(TabHubItem{QIcon(), QStringLiteral("◔ ") + kv::t(QStringLiteral("profitDistribution")),
                            [env] { return static_cast<QWidget*>(new ProfitDistributionTab(env)); },
                            QStringLiteral("shareholders.profitDistribution"), 'v'});
    items.append(TabHubItem{QIcon(), QStringLiteral("👥 ") + kv::t(QStringLiteral("shareholdersList")),
                            [env] { return static_cast<QWidget*>(new ShareholdersListTab(env)); },
                            QStringLiteral("shareholders.list"), 'v'});
    items.append(TabHubItem{QIcon(), QStringLiteral("🐷 ") + kv::t(QStringLiteral("investment")),
                            [env] { return static_cast<QWidget*>(new InvestmentTab(env)); },
                            QStringLiteral("shareholders.investment"), 'v'});
    // Null without a permission state: the test below then refuses every module, and no refresh is
    // connected. The test keeps this plain pointer, so the state has to outlive the shell that
    // calls it.
    PermissionState* rights = env.permissions;
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
