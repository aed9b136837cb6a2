/*
 * Drives the products screen's state object without a window: a test builds it over an in-memory
 * preference map, changes it through its setters and toggles, and reads back keys, page numbers,
 * prices, labels and ticks. The preference map stands for one device, so two state objects built
 * over it one after the other behave like two starts of the program. Table-driven tests run their
 * cases on one shared state, which means a case begins with whatever the earlier ones left set.
 * The ledger pane test at the end works differently: it writes stock movements to a database and
 * checks the lines and running balances read back.
 */
#include "domain/stock/inventory_rules.h"
#include "domain/stock/stock_ledger.h"
#include "features/catalogue/catalogue_fixture.h"
#include "features/catalogue/product_detail_panel.h"
#include "features/catalogue/products_screen_state.h"

#include <gtest/gtest.h>

#include <map>

namespace products_state_test {

namespace {

// Preferences in memory, as the screen keeps them per device.
struct Prefs {
    // Tests read and write this map directly, both to plant stored settings and to see what the
    // state saved. The closures below hold a pointer to this struct, so it must outlive the state
    // object built from them.
    std::map<QString, QString> values;
    HiddenColumns::Load load()
    {
        // A key that was not stored gives nullopt, so the state can tell "no preference yet" from
        // a stored value and fall back to its own default.
        return [this](const QString& key) -> std::optional<QString> {
            const auto it = values.find(key);
            return it == values.end() ? std::nullopt : std::optional(it->second);
        };
    }
    HiddenColumns::Save save()
    {
        return [this](const QString& key, const QString& value) { values[key] = value; };
    }
};

// The id doubles as the code, so a test names a currency once and looks it up by the same string.
Currency currency(const QString& id, const QString& symbol, double rate, bool isBase = false)
{
    Currency c;
    c.id = id;
    c.code = id;
    c.symbol = symbol;
    c.exchangeRate = rate;
    c.isBase = isBase;
    return c;
}

// Factors of 1 and no unit ids make a product without packs, so its prices need no multiplying
// until a test sets a second unit.
Product product(const QString& id, double purchase, double selling)
{
    Product p;
    p.id = id;
    p.nameEn = id;
    p.purchasePrice = purchase;
    p.sellingPrice = selling;
    p.unit2Factor = 1.0;
    p.unit3Factor = 1.0;
    p.isActive = true;
    return p;
}

// Stored settings are found again by these exact strings. A changed spelling would leave what a
// device has already saved under the old key unread.
TEST(ProductsScreenStateTest, PreferenceKeysCarryTheStateClassName)
{
    EXPECT_EQ(ProductsScreenState::colPrefKey(), QStringLiteral("hidden_cols__ProductsScreenState"));
    EXPECT_EQ(ProductsScreenState::sortPrefKey(), QStringLiteral("sort_asc__ProductsScreenState"));
}

TEST(ProductsScreenStateTest, HiddenColumnsAndSortComeBackAtTheNextStart)
{
    Prefs prefs;
    // Hidden columns are stored as one comma-separated string, while the sort direction is "1" for
    // ascending and "0" for descending.
    prefs.values[ProductsScreenState::colPrefKey()] = QStringLiteral("Barcode,SKU");
    prefs.values[ProductsScreenState::sortPrefKey()] = QStringLiteral("0");
    ProductsScreenState state(false, prefs.load(), prefs.save());
    EXPECT_EQ(state.hiddenCols(), (QSet<QString>{QStringLiteral("Barcode"), QStringLiteral("SKU")}));
    EXPECT_FALSE(state.sortAsc());
    // The toggle writes through at once; there is no separate save step before the next start.
    state.toggleSort();
    EXPECT_EQ(prefs.values[ProductsScreenState::sortPrefKey()], QStringLiteral("1"));

    prefs.values[ProductsScreenState::colPrefKey()] = QString();
    // This second start also reads the "1" that the toggle above stored, which is why it comes up
    // ascending.
    ProductsScreenState none(false, prefs.load(), prefs.save());
    EXPECT_TRUE(none.hiddenCols().isEmpty());
    EXPECT_TRUE(none.sortAsc());
}

TEST(ProductsScreenStateTest, CustomFieldLabelsFollowStockAndAreTheirOwnKeys)
{
    Prefs prefs;
    ProductsScreenState state(false, prefs.load(), prefs.save());
    CatalogueSwitches switches;
    // The count limits the labels: three are given but two are in use, so "Custom Field 3" must
    // not become a column.
    switches.customFieldCount = 2;
    switches.customFieldLabels = {QStringLiteral("Colour"), QStringLiteral("Size"), QStringLiteral("Custom Field 3")};
    state.setSwitches(switches);
    const QStringList keys = state.columnKeys();
    ASSERT_GE(keys.size(), 3);
    // Looking at the last three keys checks both the order (custom fields directly after Stock)
    // and that nothing follows the second label.
    EXPECT_EQ(keys.mid(keys.size() - 3),
              (QStringList{QStringLiteral("Stock"), QStringLiteral("Colour"), QStringLiteral("Size")}));
    state.toggleColumn(QStringLiteral("Colour"));
    // A custom column has no key apart from its label, so the label text itself is what goes into
    // the stored list.
    EXPECT_EQ(prefs.values[ProductsScreenState::colPrefKey()], QStringLiteral("Colour"));
    EXPECT_EQ(ProductsScreenState::columnLabel(QStringLiteral("Colour")), QStringLiteral("Colour"));
    // Renaming the label shows the column again.
    switches.customFieldLabels[0] = QStringLiteral("Shade");
    state.setSwitches(switches);
    EXPECT_FALSE(state.isHidden(QStringLiteral("Shade")));
}

TEST(ProductsScreenStateTest, SearchAndChipsGoBackToTheFirstPageDisplayCurrencyAndSortDoNot)
{
    Prefs prefs;
    ProductsScreenState state(false, prefs.load(), prefs.save());
    // Loads once before the table starts, so that the first case does not begin with a state that
    // has not asked for a page yet.
    state.pageToLoad();
    struct Case {
        const char* name;
        std::function<void(ProductsScreenState&)> change;
        int page;
    };
    // Filters pile up from case to case because one state serves the whole table. A case therefore
    // has to alter something not yet set, as the search does by appending a letter to the current
    // text.
    const Case cases[] = {
        {"typing in the search", [](ProductsScreenState& s) { s.setSearch(s.search() + u'a'); }, 0},
        {"the low-stock chip", [](ProductsScreenState& s) { s.toggleLowStock(); }, 0},
        {"the near-expiry chip", [](ProductsScreenState& s) { s.toggleNearExpiry(); }, 0},
        {"the inactive chip", [](ProductsScreenState& s) { s.toggleInactiveFilter(); }, 0},
        {"a category", [](ProductsScreenState& s) { s.setCategoryId(QStringLiteral("c%1").arg(s.page())); }, 0},
        {"a registered currency", [](ProductsScreenState& s) { s.setRegCurrencyId(QStringLiteral("USD")); }, 0},
        {"a display currency", [](ProductsScreenState& s) { s.setDisplayCurrencyId(QStringLiteral("EUR")); }, 2},
        {"the sort", [](ProductsScreenState& s) { s.toggleSort(); }, 2},
    };
    for (const Case& c : cases) {
        state.setPage(2);
        // Confirms that page 2 holds before the change, so a 0 afterwards can come from nothing
        // but the change itself.
        EXPECT_EQ(state.pageToLoad(), 2) << c.name;
        c.change(state);
        EXPECT_EQ(state.pageToLoad(), c.page) << c.name;
    }
}

TEST(ProductsScreenStateTest, FilterCountAndClearLeaveSearchAndChips)
{
    Prefs prefs;
    // The first constructor argument opens the screen with the low-stock chip already on.
    ProductsScreenState state(true, prefs.load(), prefs.save());
    EXPECT_TRUE(state.lowStockOnly());
    state.setSearch(QStringLiteral("Tea"));
    state.setCategoryId(QStringLiteral("c"));
    state.setBrandId(QStringLiteral("b"));
    state.setManufacturerId(QStringLiteral("m"));
    state.setDisplayCurrencyId(QStringLiteral("USD"));
    state.setRegCurrencyId(QStringLiteral("USD"));
    state.setStatus(QStringLiteral("inactive"));
    // The six are category, brand, manufacturer, display currency, registered currency and status.
    // The search text and the low-stock chip are set too but are not counted.
    EXPECT_EQ(state.activeFilterCount(), 6);
    // The key holds the search in lower case, so "Tea" and "tea" ask for the same list. Two
    // currencies were set but one USD appears: the display currency changes how prices look, not
    // which products match.
    EXPECT_EQ(state.filterKey(), QStringLiteral("tea|true|false|false|c|b|m|inactive|USD"));
    state.clearAttributeFilters();
    EXPECT_EQ(state.activeFilterCount(), 0);
    // Cleared filters are written as null and the status as "all", while the search and the chip
    // keep their places at the front.
    EXPECT_EQ(state.filterKey(), QStringLiteral("tea|true|false|false|null|null|null|all|null"));
}

TEST(ProductsScreenStateTest, DisplayedPricesPerUnitOneInTheChosenOrRegisteredCurrency)
{
    Prefs prefs;
    ProductsScreenState state(false, prefs.load(), prefs.save());
    // A rate says how many units of the base currency one unit is worth, so converting from base
    // divides by it. The third currency has rate 0 to reach the case where that division is
    // impossible.
    state.setCurrencies({currency(QStringLiteral("AFN"), QStringLiteral("AFN"), 1, true),
                         currency(QStringLiteral("USD"), QStringLiteral("$"), 70),
                         currency(QStringLiteral("ZZZ"), QStringLiteral("Z"), 0)});
    state.setBaseSymbol(QStringLiteral("AFN"));
    Product boxed = product(QStringLiteral("boxed"), 2, 2.5);
    boxed.unitId = QStringLiteral("pcs");
    boxed.unit2Id = QStringLiteral("box");
    // Prices are kept per smallest unit and shown per box: 2 x 12 = 24.00 to buy and 2.5 x 12 =
    // 30.00 to sell.
    boxed.unit2Factor = 12;
    Product registered = product(QStringLiteral("registered"), 140, 210);
    ProductListPage page;
    // The registered prices match the base prices at rate 70 (140 / 70 = 2, 210 / 70 = 3), so the
    // registered and the converted route must print the same text.
    page.prices.insert(QStringLiteral("registered"), {QStringLiteral("USD"), 2, 3});
    state.setResult(page);

    struct Case {
        const char* name;
        std::optional<QString> display;
        Product product;
        QString buy;
        QString sell;
    };
    // For the box in USD the pack factor and the rate both apply: 24 / 70 = 0.343 prints as 0.34
    // and 30 / 70 = 0.429 as 0.43.
    const Case cases[] = {
        {"2.5 per piece is 30.00 a box of 12", std::nullopt, boxed, QStringLiteral("AFN 24.00"), QStringLiteral("AFN 30.00")},
        {"registered prices while no display currency", std::nullopt, registered, QStringLiteral("$ 2.00"),
         QStringLiteral("$ 3.00")},
        {"a display currency converts the base prices", QStringLiteral("USD"), registered, QStringLiteral("$ 2.00"),
         QStringLiteral("$ 3.00")},
        {"a display currency converts boxes too", QStringLiteral("USD"), boxed, QStringLiteral("$ 0.34"),
         QStringLiteral("$ 0.43")},
        {"rate 0 shows the prices unconverted", QStringLiteral("ZZZ"), boxed, QStringLiteral("Z 24.00"),
         QStringLiteral("Z 30.00")},
        {"an unknown display currency falls back", QStringLiteral("GONE"), boxed, QStringLiteral("AFN 24.00"),
         QStringLiteral("AFN 30.00")},
    };
    for (const Case& c : cases) {
        state.setDisplayCurrencyId(c.display);
        const ProductsScreenState::DisplayPrice price = state.displayPrice(c.product);
        EXPECT_EQ(ProductsScreenState::money(price.symbol, price.purchase), c.buy) << c.name;
        EXPECT_EQ(ProductsScreenState::money(price.symbol, price.selling), c.sell) << c.name;
    }
    // Without a symbol the number stands alone, with no leading space.
    EXPECT_EQ(ProductsScreenState::money(QString(), 12.5), QStringLiteral("12.50"));
    EXPECT_EQ(ProductsScreenState::money(QStringLiteral("AFN"), 12.5), QStringLiteral("AFN 12.50"));
}

TEST(ProductsScreenStateTest, UnitTextNamesUnitOneAndHowManyOfTheNextItHolds)
{
    Prefs prefs;
    ProductsScreenState state(false, prefs.load(), prefs.save());
    state.setNames(MasterTable::units,
                   {{QStringLiteral("box"), QStringLiteral("Box")}, {QStringLiteral("pcs"), QStringLiteral("Pcs")}});
    Product boxed = product(QStringLiteral("p"), 0, 0);
    boxed.unitId = QStringLiteral("pcs");
    boxed.unit2Id = QStringLiteral("box");
    boxed.unit2Factor = 12;
    Product single = product(QStringLiteral("s"), 0, 0);
    single.unitId = QStringLiteral("pcs");
    // This id is set but has no entry in the names, and the product after it has no unit id at
    // all. Both must end in the same dash, so a deleted unit cannot show its raw id.
    Product missing = product(QStringLiteral("m"), 0, 0);
    missing.unitId = QStringLiteral("gone");
    const Product none = product(QStringLiteral("n"), 0, 0);
    EXPECT_EQ(state.unitLabel(boxed), QStringLiteral("Box (12 Pcs)"));
    EXPECT_EQ(state.unitLabel(single), QStringLiteral("Pcs"));
    EXPECT_EQ(state.unitLabel(missing), QStringLiteral("—"));
    EXPECT_EQ(state.unitLabel(none), QStringLiteral("—"));
    boxed.quantity = 27;
    // 27 pieces at 12 to a box are 2 boxes with 3 left over.
    EXPECT_EQ(state.stockText(boxed), QStringLiteral("2 Box 3 Pcs"));
}

TEST(ProductsScreenStateTest, StockLabelsInMixedUnits)
{
    const ProductUnits units{QStringLiteral("pc"), QStringLiteral("box"), 12, std::nullopt, 1};
    // The lookup answers nullopt for an absent id, which is how the label learns that a unit does
    // not exist.
    const UnitNameOf names = [](const std::optional<QString>& id) -> std::optional<QString> {
        if (!id)
            return std::nullopt;
        return *id == u"box" ? QStringLiteral("Box") : QStringLiteral("Piece");
    };
    struct Case {
        double quantity;
        QString text;
    };
    // A remainder of zero is left out (24 is just "2 Box"), but a quantity of zero still prints
    // its small unit. A negative stock carries the sign on both parts, and 2.5, being less than a
    // box, keeps its fraction.
    const Case cases[] = {{27, QStringLiteral("2 Box 3 Piece")},
                          {24, QStringLiteral("2 Box")},
                          {0, QStringLiteral("0 Piece")},
                          {-27, QStringLiteral("-2 Box -3 Piece")},
                          {2.5, QStringLiteral("2.5 Piece")}};
    for (const Case& c : cases)
        EXPECT_EQ(stockLabel(units, names, c.quantity), c.text) << c.quantity;
    EXPECT_EQ(stockLabel(ProductUnits{}, names, 7), QStringLiteral("7")) << "no unit prints the number alone";
}

TEST(ProductsScreenStateTest, TapsOpenAndCloseThePanelOrTickInSelectMode)
{
    Prefs prefs;
    ProductsScreenState state(false, prefs.load(), prefs.save());
    const Product a = product(QStringLiteral("a"), 0, 0);
    state.tap(a);
    ASSERT_TRUE(state.selected());
    state.tap(a);
    EXPECT_FALSE(state.selected());
    // From here the same tap ticks the row and leaves the panel closed.
    state.toggleSelectMode();
    state.tap(a);
    EXPECT_FALSE(state.selected());
    EXPECT_EQ(state.selectedIds(), QStringList{QStringLiteral("a")});
    const QStringList visible{QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_FALSE(state.allTicked(visible));
    state.selectAll(visible);
    EXPECT_TRUE(state.allTicked(visible));
    // Ticks an id outside the visible list. With "a" and "b" ticked as well, the next select-all
    // finds the visible rows complete and so acts as clear-all.
    state.toggleRow(QStringLiteral("hidden-earlier"));
    state.selectAll(visible);
    EXPECT_TRUE(state.selectedIds().isEmpty()) << "clear-all empties ticks the filters hide too";
    // An empty list does not count as fully ticked; otherwise select-all on an empty screen would
    // act as clear-all.
    EXPECT_FALSE(state.allTicked({}));
    state.selectAll(visible);
    // Taking the selection hands over the ids in their ticked order and ends select mode in the
    // same step, so a batch cannot be taken twice.
    EXPECT_EQ(state.takeSelection(), visible);
    EXPECT_FALSE(state.selectMode());
    EXPECT_TRUE(state.selectedIds().isEmpty());
}

class LedgerPaneTest : public CatalogueFileTest {};

TEST_F(LedgerPaneTest, NewestFirstWithBalancesSummedInLedgerOrder)
{
    const QDateTime day = noon(2024, 3, 5);
    // Written out of order: the ledger orders by movement date, then creation.
    addMovement(QStringLiteral("p"), -3, day, 200, QStringLiteral("sale"));
    // This is the oldest movement although it is written second. The number after the date sets
    // the creation time, which decides between movements of the same date: 100 comes before 200.
    addMovement(QStringLiteral("p"), 10, day.addDays(-1), 50, QStringLiteral("purchase"));
    addMovement(QStringLiteral("p"), 0, day, 100, QStringLiteral("adjustment"));
    addMovement(QStringLiteral("p"), -8.5, day.addDays(1), 10, QStringLiteral("sale"));
    // Another product's 99 must reach neither the lines nor the balances.
    addMovement(QStringLiteral("other"), 99, day, 10, QStringLiteral("purchase"));
    const QList<StockLedgerLine> lines = loadProductLedgerPane(db(), QStringLiteral("p"));
    ASSERT_EQ(lines.size(), 4);
    struct Expected {
        QString type;
        QString in;
        QString out;
        QString balance;
        QString date;
    };
    // Balances are summed oldest first and listed newest first: 10, then 10 + 0 = 10, then 10 - 3
    // = 7, then 7 - 8.5 = -1.50. The zero adjustment counts as an incoming 0, so its out side is
    // the dash.
    const Expected expected[] = {
        {QStringLiteral("sale"), QStringLiteral("—"), QStringLiteral("8.50"), QStringLiteral("-1.50"),
         QStringLiteral("06/03/24")},
        {QStringLiteral("sale"), QStringLiteral("—"), QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("05/03/24")},
        {QStringLiteral("adjustment"), QStringLiteral("0"), QStringLiteral("—"), QStringLiteral("10"),
         QStringLiteral("05/03/24")},
        {QStringLiteral("purchase"), QStringLiteral("10"), QStringLiteral("—"), QStringLiteral("10"), QStringLiteral("04/03/24")},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].movementType, expected[i].type);
        EXPECT_EQ(ledgerFmtQty(lines[i].qtyIn), expected[i].in);
        EXPECT_EQ(ledgerFmtQty(lines[i].qtyOut), expected[i].out);
        EXPECT_EQ(ledgerFmtQty(lines[i].balance), expected[i].balance);
        EXPECT_EQ(ledgerFmtDate(lines[i].date), expected[i].date);
    }
    EXPECT_TRUE(loadProductLedgerPane(db(), QStringLiteral("nothing")).isEmpty());
}

} // namespace

} // namespace products_state_test
