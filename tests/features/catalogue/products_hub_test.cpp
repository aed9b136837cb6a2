/*
 * Checks a tabbed hub of product screens from outside: which tabs it offers, what it opens on, and
 * what survives a change of tab. Two inputs decide the tabs, the switches stored in pos_settings
 * and the rights held per module, and most tests set one of them before building the hub. The
 * fixture owns the rights, the notification host and the hub, and its small readers look at
 * whichever hub was built last. Expected tabs are written as translation keys and compared in
 * order, with the hub's own keys, with the button labels, or with both.
 */
#include "base/localization/translate.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/master_data_list.h"
#include "features/catalogue/master_data_screen.h"
#include "features/catalogue/products_hub_screen.h"
#include "features/catalogue/products_screen.h"
#include "session/permission_state.h"
#include "ui/widgets/notification_host.h"
#include "ui/widgets/tab_hub_shell.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// SetUp grants all of these in full, so a tab missing under the default rights is missing because
// of a switch and not a right.
const QStringList kAllModules{
    QStringLiteral("products.items"),         QStringLiteral("products.imei"),       QStringLiteral("products.adjustments"),
    QStringLiteral("products.transfers"),     QStringLiteral("products.warehouses"), QStringLiteral("products.categories"),
    QStringLiteral("products.manufacturers"), QStringLiteral("products.brands"),     QStringLiteral("products.units")};

class ProductsHubTest : public CatalogueFileTest {
protected:
    void SetUp() override
    {
        CatalogueFileTest::SetUp();
        m_host = std::make_unique<NotificationHost>(new QWidget);
        PermissionMap map;
        for (const QString& module : kAllModules)
            map.set(module, PermActionSet::all());
        m_rights.setPermissions(map);
    }
    void TearDown() override
    {
        // The hub goes first: its environment points at m_rights and reaches the database through
        // this fixture, so both must outlive it.
        m_hub.reset();
        m_host.reset();
        CatalogueFileTest::TearDown();
    }
    // Builds a fresh map, so a module left out of the list loses what SetUp granted it. Call it
    // before open() to have the hub built under these rights.
    void rights(const std::vector<std::pair<QString, PermActionSet>>& granted)
    {
        PermissionMap map;
        for (const auto& [module, actions] : granted)
            map.set(module, actions);
        m_rights.setPermissions(map);
    }
    // Each call replaces the hub, so a reference or child pointer taken from an earlier one
    // dangles afterwards. The new hub is constructed before the old one is destroyed, so the two
    // briefly exist together when a test calls this in a loop.
    ProductsHubScreen& open(bool lowStockOnly = false)
    {
        CatalogueEnvironment e(SignedIn(QStringLiteral("u1"), QStringLiteral("t1")));
        // The fixture owns the database. The empty deleter lets the hub hold a shared pointer
        // without deleting it when the last copy goes.
        e.database = [this] { return std::shared_ptr<AppDatabase>(&db(), [](AppDatabase*) {}); };
        e.permissions = &m_rights;
        e.clock = [] { return QDateTime(QDate(2025, 6, 1), QTime(9, 0)); };
        e.currencies = [] { return std::vector<Currency>{}; };
        e.baseSymbol = [] { return QStringLiteral("AFN"); };
        m_hub = std::make_unique<ProductsHubScreen>(e, lowStockOnly);
        m_hub->resize(1300, 850);
        m_hub->show();
        QApplication::processEvents();
        return *m_hub;
    }
    // The labels of the tab buttons on offer, in order.
    QStringList shownTabs() const
    {
        QStringList labels;
        for (QToolButton* button : m_hub->hub()->tabButtons())
            labels.append(button->text());
        return labels;
    }
    // Goes through the same translation as the interface, so the comparisons do not depend on the
    // language in use.
    static QStringList labels(const QStringList& keys)
    {
        QStringList out;
        for (const QString& key : keys)
            out.append(kv::t(key));
        return out;
    }
    // Null when the current hub has built no product list, which one test expects; check it before
    // use.
    ProductsScreen* productList() const { return m_hub->findChild<ProductsScreen*>(); }

    PermissionState m_rights;
    std::unique_ptr<NotificationHost> m_host;
    std::unique_ptr<ProductsHubScreen> m_hub;
};

TEST_F(ProductsHubTest, TheSwitchesDecideTheImeiCategoryManufacturerAndBrandTabs)
{
    struct Case {
        const char* name;
        // An empty optional means that no row is written, which is not the same as "false":
        // without a row the category tab shows, with "false" it does not.
        std::optional<QString> useImei, showCategory, showBrand, showManufacturer;
        QStringList expected;
    };
    const QString on = QStringLiteral("true");
    const QString off = QStringLiteral("false");
    const Case cases[] = {
        {"no settings: category on, the rest off",
         {},
         {},
         {},
         {},
         {"products", "newProduct", "adjustment", "transfer", "warehouses", "category", "unit"}},
        {"every switch on",
         on,
         on,
         on,
         on,
         {"products", "newProduct", "imei", "adjustment", "transfer", "warehouses", "category", "manufacturer", "brand", "unit"}},
        {"category off only when exactly false",
         {},
         off,
         {},
         {},
         {"products", "newProduct", "adjustment", "transfer", "warehouses", "unit"}},
        {"category on for any other text",
         {},
         QStringLiteral("no"),
         {},
         {},
         {"products", "newProduct", "adjustment", "transfer", "warehouses", "category", "unit"}},
        {"imei on only when exactly true",
         QStringLiteral("TRUE"),
         {},
         {},
         {},
         {"products", "newProduct", "adjustment", "transfer", "warehouses", "category", "unit"}},
        {"brand without manufacturer",
         {},
         off,
         on,
         {},
         {"products", "newProduct", "adjustment", "transfer", "warehouses", "brand", "unit"}},
        {"manufacturer without brand",
         on,
         {},
         off,
         on,
         {"products", "newProduct", "imei", "adjustment", "transfer", "warehouses", "category", "manufacturer", "unit"}},
    };
    for (const Case& c : cases) {
        // Rows from the case before would leak into this one: use_imei from "every switch on"
        // would still add the imei tab to the next case, which leaves it unset.
        db().customStatement(QStringLiteral("DELETE FROM pos_settings"), {}, {QStringLiteral("pos_settings")});
        const std::pair<const char*, std::optional<QString>> settings[] = {{"use_imei", c.useImei},
                                                                           {"show_category", c.showCategory},
                                                                           {"show_brand", c.showBrand},
                                                                           {"show_manufacturer", c.showManufacturer}};
        for (const auto& [key, value] : settings)
            if (value)
                setSetting(QString::fromLatin1(key), *value);
        open();
        EXPECT_EQ(m_hub->tabKeys(), c.expected) << c.name;
        EXPECT_EQ(shownTabs(), labels(c.expected)) << c.name;
    }
}

TEST_F(ProductsHubTest, ASwitchChangedWhileOpenLaysTheHubOutAgain)
{
    open();
    EXPECT_FALSE(m_hub->tabKeys().contains(QStringLiteral("brand")));
    setSetting(QStringLiteral("show_brand"), QStringLiteral("true"));
    // The hub is not opened again here; the changed setting reaches the open one while events are
    // processed.
    QApplication::processEvents();
    EXPECT_TRUE(m_hub->tabKeys().contains(QStringLiteral("brand")));
    EXPECT_TRUE(shownTabs().contains(kv::t(QStringLiteral("brand"))));
}

TEST_F(ProductsHubTest, TabsFollowTheRightsOfTheirModules)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QString, PermActionSet>> granted;
        QStringList expected;
    };
    // The new-product tab needs view and add together: view with edit gives only the list, and add
    // alone gives neither.
    const Case cases[] = {
        {"view without add on the items hides the new-product tab",
         {{QStringLiteral("products.items"), {PermAction::view, PermAction::edit}},
          {QStringLiteral("products.units"), {PermAction::view}}},
         {"products", "unit"}},
        {"add without view shows neither items tab",
         {{QStringLiteral("products.items"), {PermAction::add}}, {QStringLiteral("products.warehouses"), {PermAction::view}}},
         {"warehouses"}},
        {"master data alone", {{QStringLiteral("products.categories"), {PermAction::view}}}, {"category"}},
    };
    for (const Case& c : cases) {
        rights(c.granted);
        open();
        EXPECT_EQ(shownTabs(), labels(c.expected)) << c.name;
        // The hub opens on the first allowed tab.
        EXPECT_NE(m_hub->hub()->currentBody(), nullptr) << c.name;
        // value(0) yields a default instead of failing on an empty list, so this check means
        // something only because every case above allows at least one tab.
        EXPECT_EQ(m_hub->hub()->state().index(), m_hub->hub()->state().allowed().value(0)) << c.name;
    }
}

TEST_F(ProductsHubTest, NoAllowedTabShowsTheNoAccessView)
{
    // A right on a module outside the hub keeps the map from being empty, yet allows no tab.
    rights({{QStringLiteral("sales.invoices"), PermActionSet::all()}});
    open();
    EXPECT_TRUE(shownTabs().isEmpty());
    QWidget* noAccess = m_hub->findChild<QWidget*>(QStringLiteral("noAccessView"));
    ASSERT_NE(noAccess, nullptr);
    EXPECT_TRUE(noAccess->isVisible());
    EXPECT_EQ(productList(), nullptr);
}

TEST_F(ProductsHubTest, TheLowStockQueryOpensTheListWithItsFilter)
{
    // Both values are tried, so a filter that was stuck on or off would fail one of the rounds.
    for (const bool lowStock : {true, false}) {
        open(lowStock);
        ASSERT_NE(productList(), nullptr);
        EXPECT_EQ(productList()->state().lowStockOnly(), lowStock);
    }
}

TEST_F(ProductsHubTest, OpenedTabsKeepTheirStateAcrossTabChanges)
{
    addProduct({.id = QStringLiteral("p1"), .name = QStringLiteral("Rice")});
    open();
    ProductsScreen* list = productList();
    ASSERT_NE(list, nullptr);
    list->searchField()->setText(QStringLiteral("ric"));
    EXPECT_EQ(m_hub->findChild<UnitsScreen*>(), nullptr) << "a tab's screen is built on its first visit";

    // Positions depend on the switches, so the index is looked up. Without settings the keys run
    // products, newProduct, adjustment, transfer, warehouses, category, unit, which puts unit at
    // 6; a brand tab would move it to 7.
    const int unitTab = int(m_hub->tabKeys().indexOf(QStringLiteral("unit")));
    m_hub->hub()->select(unitTab);
    QApplication::processEvents();
    UnitsScreen* units = m_hub->findChild<UnitsScreen*>();
    ASSERT_NE(units, nullptr);
    units->list()->setQuery(QStringLiteral("kg"));

    m_hub->hub()->select(0);
    QApplication::processEvents();
    // Comparing pointers shows that the same screen came back; a rebuilt one could not pass by
    // merely restoring the text.
    EXPECT_EQ(productList(), list);
    EXPECT_EQ(list->state().search(), QStringLiteral("ric"));
    m_hub->hub()->select(unitTab);
    EXPECT_EQ(m_hub->findChild<UnitsScreen*>(), units);
    EXPECT_EQ(units->list()->state().query(), QStringLiteral("kg"));
}

TEST_F(ProductsHubTest, StockTabsShowTheirPlaceholderUntilTheirScreensAreRegistered)
{
    open();
    const int warehouses = int(m_hub->tabKeys().indexOf(QStringLiteral("warehouses")));
    m_hub->hub()->select(warehouses);
    QWidget* body = m_hub->hub()->currentBody();
    ASSERT_NE(body, nullptr);
    // The class is compared by its exact meta-object name, so renaming it, or moving it into a
    // namespace, breaks this line at run time and not at compile time.
    EXPECT_STREQ(body->metaObject()->className(), "PlaceholderPage");
}

} // namespace
