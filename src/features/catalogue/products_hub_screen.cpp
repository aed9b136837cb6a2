/*
 * Hosts the product area as one screen of tabs. The constructor sets up the layout, follows the
 * settings table for the switches that decide which tabs exist, and builds the hub with default
 * switches if none have come by then. rebuild turns the list from productsHubTabs into items, each
 * with a widget factory and a permission, and swaps in a new hub. A change of those switches
 * rebuilds, while a change of permissions asks the existing hub to refresh.
 */
#include "features/catalogue/products_hub_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/catalogue/add_edit_product_screen.h"
#include "features/catalogue/master_data_screen.h"
#include "features/catalogue/products_hub_state.h"
#include "features/catalogue/products_screen.h"
#include "session/permission_checks.h"
#include "session/permission_state.h"
#include "ui/shell/placeholder_page.h"
#include "ui/shell/screen_registry.h"
#include "ui/widgets/permission_guard.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// The screens of the stock module come by their registered names; until then a placeholder.
QWidget* registeredBody(const ProductsHubTab& tab, const QVariantMap& arguments)
{
    if (!isScreenRegistered(tab.screen))
        return new PlaceholderPage(kv::t(tab.key));
    RouteMatch match;
    // The tab is opened at a fixed location without parameters, so the location, the matched
    // location and the pattern are one string.
    match.location = tab.location;
    match.matchedLocation = tab.location;
    match.pattern = tab.location;
    match.screen = tab.screen;
    match.inShell = true;
    match.arguments = arguments;
    return buildScreen(match);
}

} // namespace

ProductsHubScreen::ProductsHubScreen(CatalogueEnvironment env, bool lowStockOnly, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_lowStockOnly(lowStockOnly)
{
    setObjectName(QStringLiteral("productsHubScreen"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);

    std::shared_ptr<AppDatabase> db;
    // An exception while getting the database counts as having none: the hub still appears, with
    // the default switches and no query to follow them.
    try {
        db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        db.reset();
    }
    if (db) {
        QPointer<ProductsHubScreen> alive(this);
        m_settingsQuery = db->watch(
            {QStringLiteral("pos_settings")}, [](AppDatabase& database) { return readCatalogueSwitches(database); },
            [this, alive](const CatalogueSwitches& switches) {
                if (alive)
                    setSwitches(switches);
            });
    }
    // If the query has already delivered, setSwitches has built the hub and this is skipped. The
    // layout is created before the query because that path needs it.
    if (!m_hub)
        rebuild();
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, [this] {
            if (m_hub)
                m_hub->refresh();
        });
}

ProductsHubScreen::~ProductsHubScreen()
{
    if (m_settingsQuery)
        m_settingsQuery->cancel();
}

// The keys follow the switches alone, so a tab that the permission test withholds is still listed.
QStringList ProductsHubScreen::tabKeys() const
{
    return m_keys;
}

void ProductsHubScreen::setSwitches(const CatalogueSwitches& switches)
{
    // Compared before m_switches is overwritten, since afterwards the two would be equal.
    const bool changed = !sameHubSwitches(switches, m_switches);
    m_switches = switches;
    if (changed || !m_hub)
        rebuild();
}

void ProductsHubScreen::rebuild()
{
    const QList<ProductsHubTab> tabs = productsHubTabs(m_switches);
    QList<TabHubItem> items;
    for (const ProductsHubTab& tab : tabs) {
        std::function<QWidget*()> body;
        // The factories get copies, so they don't reach back into this screen when the hub calls
        // them.
        const CatalogueEnvironment env = m_env;
        const bool lowStock = m_lowStockOnly;
        if (tab.screen == u"ProductsScreen")
            body = [env, lowStock] { return static_cast<QWidget*>(new ProductsScreen(env, lowStock)); };
        else if (tab.screen == u"CategoriesScreen")
            body = [env] { return static_cast<QWidget*>(new CategoriesScreen(env)); };
        else if (tab.screen == u"ManufacturersScreen")
            body = [env] { return static_cast<QWidget*>(new ManufacturersScreen(env)); };
        else if (tab.screen == u"BrandsScreen")
            body = [env] { return static_cast<QWidget*>(new BrandsScreen(env)); };
        else if (tab.screen == u"UnitsScreen")
            body = [env] { return static_cast<QWidget*>(new UnitsScreen(env)); };
        else if (tab.screen == u"AddEditProductScreen")
            // The form embedded in the hub: a new product, not a dialog.
            body = [env] {
                AddEditProductOptions options;
                options.embedded = true;
                return static_cast<QWidget*>(new AddEditProductScreen(env, options));
            };
        else
            body = [tab] { return registeredBody(tab, {}); };
        items.append(TabHubItem{QIcon::fromTheme(tab.icon), kv::t(tab.key), std::move(body), tab.module, tab.action});
    }

    // The pointer is captured, not the rights, so a later check sees the current ones; the object
    // must outlive the hub.
    PermissionState* rights = m_env.permissions;
    // Without permission data nothing is offered, as the screens' own checks do.
    auto test
        = [rights](const QString& module, char action) { return rights && can(*rights, permActionOfLetter(action), module); };
    if (m_hub) {
        m_layout->removeWidget(m_hub);
        // Deletion waits for the event loop, so a rebuild set off from inside the old hub doesn't
        // destroy a widget that is still running.
        m_hub->deleteLater();
    }
    m_hub = new TabHubShell(items, 0, test, this);
    m_layout->addWidget(m_hub);
    m_keys.clear();
    for (const ProductsHubTab& tab : tabs)
        m_keys.append(tab.key);
}
