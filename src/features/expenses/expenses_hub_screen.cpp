/*
 * Describes two tabs to a shared shell, each with a factory for its screen, a module key and an
 * action letter, and hands the shell one permission test for both. A change in the permissions
 * makes the shell refresh.
 */
#include "features/expenses/expenses_hub_screen.h"

#include "base/localization/translate.h"
#include "features/expenses/expense_types_screen.h"
#include "features/expenses/expenses_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

ExpensesHubScreen::ExpensesHubScreen(ExpensesEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("expensesHubScreen"));
    QList<TabHubItem> items;
    // The factory holds its own copy of env, so it can still run after this constructor has
    // returned.
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("expenses"), QStringLiteral("Expenses")),
                            [env] { return static_cast<QWidget*>(new ExpensesScreen(env)); },
                            QStringLiteral("expenses.expenses"), 'v'});
    items.append(TabHubItem{QIcon(), kv::t(QStringLiteral("expenseTypes"), QStringLiteral("Expense Types")),
                            [env] { return static_cast<QWidget*>(new ExpenseTypesScreen(env)); },
                            QStringLiteral("expenses.types"), 'v'});
    PermissionState* rights = env.permissions;
    // Without a permission state the test answers false for every module, so a missing one grants
    // nothing.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
