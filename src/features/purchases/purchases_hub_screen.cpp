/*
 * Builds the tabbed purchases page from one static table. Each row becomes a tab item with a
 * function that makes its body, and its module and action letter are what the rights test is asked
 * about. Items are appended in table order, so a tab's position in the shell is also its row in
 * the table; the key lookups at the end rely on that.
 */
#include "features/purchases/purchases_hub_screen.h"

#include "base/localization/translate.h"
#include "features/purchases/purchases_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QIcon>
#include <QVBoxLayout>

namespace {

struct HubTab {
    const char* key;
    const char* icon;
    const char* screen; // the registered screen of another module, else none
    const char* location;
    const char* module;
    char action;
};

// Row order matters: the new-purchase tab hands over to position 0, which has to remain the
// purchases list.
const HubTab hubTabs[] = {
    {"allPurchases", "view-list-details", nullptr, "/purchases", "purchases.invoices", 'v'},
    {"newPurchase", "list-add", nullptr, "/purchases/new", "purchases.invoices", 'a'},
    {"purchaseReturns", "edit-undo", "PurchaseReturnsScreen", "/purchase-returns", "purchases.returns", 'v'},
    {"transit", "go-next", "TransitScreen", "/purchases", "purchases.transit", 'a'},
    {"transits", "document-open-recent", "TransitListScreen", "/purchases", "purchases.transit", 'v'},
};

// Another module's screen by its registered name; a placeholder until it is registered.
QWidget* registeredBody(const HubTab& tab)
{
    const QString screen = QString::fromLatin1(tab.screen);
    if (!isScreenRegistered(screen))
        return new PlaceholderPage(kv::t(QString::fromLatin1(tab.key)));
    // No navigation led here, so the route match is filled by hand, with the tab's plain path as
    // location, matched location and pattern alike.
    RouteMatch match;
    match.location = QString::fromLatin1(tab.location);
    match.matchedLocation = match.location;
    match.pattern = match.location;
    match.screen = screen;
    match.inShell = true;
    return buildScreen(match);
}

} // namespace

PurchasesHubScreen::PurchasesHubScreen(PurchasesEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("purchasesHubScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QList<TabHubItem> items;
    for (const HubTab& tab : hubTabs) {
        std::function<QWidget*()> body;
        const QString key = QString::fromLatin1(tab.key);
        if (tab.screen) {
            body = [tab] { return registeredBody(tab); };
        } else {
            // After a save the new-purchase tab hands over to the list, which reads the purchase.
            const PurchasesEnvironment env = m_env;
            const bool form = key == u"newPurchase";
            // The size before the append is the position this tab is about to get, 1 for
            // newPurchase.
            const int position = int(items.size());
            // m_hub is still null here and is set only after the loop, so the body reaches it
            // through this when it runs instead of capturing its value.
            body = [this, env, form, position] {
                auto* screen = new PurchasesScreen(env, form);
                if (form)
                    handOverWhenFormLeft(screen, m_hub, position, 0);
                return static_cast<QWidget*>(screen);
            };
        }
        items.append(TabHubItem{QIcon::fromTheme(QString::fromLatin1(tab.icon)), kv::t(key), std::move(body),
                                QString::fromLatin1(tab.module), tab.action});
    }
    // The test below keeps this raw pointer, so the permission state has to live as long as the
    // shell may ask it.
    PermissionState* rights = m_env.permissions;
    // Without permission data nothing is offered, as the screens' own checks do.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    m_hub = new TabHubShell(items, 0, test, this);
    layout->addWidget(m_hub);
    // Rights can change while the page is open, and the refresh lets the shell apply them. With
    // this as context, the connection ends with the page.
    if (rights)
        connect(rights, &PermissionState::changed, this, [this] { m_hub->refresh(); });
}

QStringList PurchasesHubScreen::shownTabKeys() const
{
    QStringList keys;
    // The allowed values are positions in the whole table, not a running count: a user who may
    // only view returns gets position 2, which gives purchaseReturns.
    for (const int position : m_hub->state().allowed())
        keys << QString::fromLatin1(hubTabs[position].key);
    return keys;
}

QString PurchasesHubScreen::openTabKey() const
{
    // The empty case is checked first, so index() picks a row only when at least one tab is
    // allowed.
    return m_hub->state().allowed().isEmpty() ? QString() : QString::fromLatin1(hubTabs[m_hub->state().index()].key);
}
