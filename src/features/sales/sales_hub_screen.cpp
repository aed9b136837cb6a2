/*
 * Builds the sales hub from one fixed table of tabs. Each row becomes a tab item with a label, the
 * module and action its right is tested on, and a function that creates its body. Rows without a
 * screen name get a SalesScreen, as list or as form; the others are looked up among the registered
 * screens. The hub receives the permission test at construction and is refreshed when the rights
 * change.
 */
#include "features/sales/sales_hub_screen.h"

#include "base/localization/translate.h"
#include "features/sales/sales_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QVBoxLayout>

namespace {

struct HubTab {
    QString key;
    QString module;
    // Permission letter, turned into an action by permActionOfLetter; 'a' on an invoice tab also
    // selects the entry form.
    char action;
    QString screen; // the registered screen of another module, empty for the invoice tabs
    QString location;
};

// The row order is the tab order, and the constructor relies on salesInvoices being first.
const QList<HubTab>& hubTabs()
{
    static const QList<HubTab> tabs{
        {QStringLiteral("salesInvoices"), QStringLiteral("sales.invoices"), 'v', {}, {}},
        {QStringLiteral("newSale"), QStringLiteral("sales.invoices"), 'a', {}, {}},
        {QStringLiteral("salesReturns"), QStringLiteral("sales.returns"), 'v', QStringLiteral("SalesReturnsScreen"),
         QStringLiteral("/sales-returns")},
        {QStringLiteral("estimates"), QStringLiteral("sales.estimates"), 'v', QStringLiteral("EstimatesScreen"),
         QStringLiteral("/estimates")},
        {QStringLiteral("services"), QStringLiteral("sales.services"), 'v', QStringLiteral("ServicesHubScreen"),
         QStringLiteral("/services")},
        {QStringLiteral("otherIncome"), QStringLiteral("sales.otherIncome"), 'v', QStringLiteral("OtherIncomeTab"),
         QStringLiteral("/other-income")},
    };
    return tabs;
}

// The screens of the other subsystems come by their registered names; until then a placeholder.
QWidget* registeredBody(const HubTab& tab)
{
    return registeredScreenOrPlaceholder(tab.screen, tab.location, kv::t(tab.key));
}

} // namespace

// Covers the whole table, whatever the user's rights.
QStringList SalesHubScreen::tabKeys()
{
    QStringList keys;
    for (const HubTab& tab : hubTabs())
        keys.append(tab.key);
    return keys;
}

SalesHubScreen::SalesHubScreen(SalesEnvironment env, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("salesHubScreen"));
    QList<TabHubItem> items;
    for (const HubTab& tab : hubTabs()) {
        std::function<QWidget*()> body;
        if (tab.screen.isEmpty()) {
            const bool form = tab.action == 'a';
            // The size before the append is this tab's own index, 1 for newSale. The 0 passed with
            // it below is the index of salesInvoices, so moving that row means changing the
            // literal.
            const int position = int(items.size());
            // The environment is copied because the function outlives this constructor's argument.
            // The hub is read through this when the function runs, as m_hub is assigned only after
            // the loop.
            body = [this, env, form, position] {
                auto* screen = new SalesScreen(env, form);
                if (form)
                    handOverWhenFormLeft(screen, m_hub, position, 0);
                return static_cast<QWidget*>(screen);
            };
        } else {
            body = [tab] { return registeredBody(tab); };
        }
        items.append(TabHubItem{QIcon(), kv::t(tab.key), body, tab.module, tab.action});
    }
    PermissionState* rights = env.permissions;
    // Without permission data nothing is offered, as the screens' own checks do.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    if (rights)
        connect(rights, &PermissionState::changed, m_hub, &TabHubShell::refresh);
}
