/*
 * Holds what the product list shows and asks for: search, filters, sort order, columns, ticked
 * rows and the product open in the side panel. Control runs in a loop: setters change the state,
 * filter() turns it into a query, and setResult() takes in the page that was read. Names and
 * currencies are stored apart from the page, and the price, unit and stock texts are built from
 * them on demand. The set of column keys depends on the switches and the cost right, so a change
 * to either has to go through rebuildColumns(). The CSV export uses the same keys and price rules
 * as the list.
 */
#include "features/catalogue/products_screen_state.h"

#include "base/localization/translate.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/unit_hierarchy.h"

namespace {

// Stands in for an absent id in the filter key, so that the slot stays filled and later parts keep
// their position.
const QString kNull = QStringLiteral("null");

QString idText(const std::optional<QString>& id)
{
    return id ? *id : kNull;
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// The values are matched to ProductUnits by position, so their order here must follow the order of
// its fields.
ProductUnits unitsOf(const Product& product)
{
    return {product.unitId, product.unit2Id, product.unit2Factor, product.unit3Id, product.unit3Factor};
}

} // namespace

// The options are built by a lambda called on the spot because the base class needs them before
// the body runs. Both callbacks are moved into members, so the body has to use m_load; the
// parameter is already emptied by then. Either callback may be empty: without a loader the order
// starts ascending. A stored "1" also gives ascending, and any other stored value gives
// descending.
ProductsScreenState::ProductsScreenState(bool lowStockOnly, HiddenColumns::Load load, HiddenColumns::Save save)
    : ListFrameState([] {
        Options options;
        options.orderKeepsPage = true;
        return options;
    }())
    , m_load(std::move(load))
    , m_save(std::move(save))
    , m_lowStockOnly(lowStockOnly)
{
    rebuildColumns();
    std::optional<QString> sort;
    if (m_load)
        sort = m_load(sortPrefKey());
    // A to Z unless the user turned it round.
    setSortAsc(!sort || *sort == u"1");
}

void ProductsScreenState::rebuildColumns()
{
    // The keys follow the settings (custom labels are keys too): the stored set is read again
    // against the keys of the moment.
    m_columns.emplace(kStateClass, columnKeys(), m_load, m_save);
}

// The keys are compared before and after the new switches are stored, so the column set is rebuilt
// only if a column came, went, moved or changed its label. Switches that leave the keys alone cost
// no new read of the stored set.
void ProductsScreenState::setSwitches(const CatalogueSwitches& switches)
{
    const QStringList before = columnKeys();
    m_switches = switches;
    if (columnKeys() != before)
        rebuildColumns();
}

// Decides whether "Buy Price" is among the column keys at all, which removes it from the CSV
// export as well as from the columns. An unchanged value returns early and spares a rebuild.
void ProductsScreenState::setCostShown(bool shown)
{
    if (shown == m_costShown)
        return;
    m_costShown = shown;
    rebuildColumns();
}

// The order of the keys is the order of the columns. Optional columns are left out entirely when
// their switch is off, which differs from a column the user has hidden: that one keeps its key.
QStringList ProductsScreenState::columnKeys() const
{
    QStringList keys;
    if (m_switches.showGenericName)
        keys << QStringLiteral("Name (PS)");
    keys << QStringLiteral("Name") << QStringLiteral("Barcode") << QStringLiteral("SKU");
    if (m_switches.showCategory)
        keys << QStringLiteral("Category");
    if (m_switches.showBrand)
        keys << QStringLiteral("Brand");
    if (m_switches.showManufacturer)
        keys << QStringLiteral("Manufacturer");
    keys << QStringLiteral("Unit");
    if (m_costShown)
        keys << QStringLiteral("Buy Price");
    keys << QStringLiteral("Sell Price") << QStringLiteral("Stock");
    // The count is held between 0 and 3 whatever the settings say: 5 gives three custom columns,
    // -1 gives none.
    for (int i = 0; i < std::clamp(m_switches.customFieldCount, 0, 3); ++i)
        keys << m_switches.customFieldLabels.value(i);
    return keys;
}

// The table maps to translation keys rather than translated text, because it is built once while
// kv::t runs on every call. A key that is not in the table, such as a custom field label, is shown
// as it stands.
QString ProductsScreenState::columnLabel(const QString& key)
{
    static const QHash<QString, QString> labels{{QStringLiteral("Name (PS)"), QStringLiteral("genericName")},
                                                {QStringLiteral("Name"), QStringLiteral("name")},
                                                {QStringLiteral("Barcode"), QStringLiteral("barcode")},
                                                {QStringLiteral("SKU"), QStringLiteral("sku")},
                                                {QStringLiteral("Category"), QStringLiteral("category")},
                                                {QStringLiteral("Brand"), QStringLiteral("brand")},
                                                {QStringLiteral("Manufacturer"), QStringLiteral("manufacturer")},
                                                {QStringLiteral("Unit"), QStringLiteral("unit")},
                                                {QStringLiteral("Buy Price"), QStringLiteral("buyPrice")},
                                                {QStringLiteral("Sell Price"), QStringLiteral("sellPrice")},
                                                {QStringLiteral("Stock"), QStringLiteral("stock")}};
    const auto it = labels.constFind(key);
    return it == labels.cend() ? key : kv::t(*it);
}

void ProductsScreenState::toggleColumn(const QString& key)
{
    m_columns->toggle(key);
}

// The base class flips the order first, so the value saved is the new one. It is written as "1"
// for ascending or "0" for descending, the form the constructor reads back.
void ProductsScreenState::toggleSort()
{
    ListFrameState::toggleSort();
    if (m_save)
        m_save(sortPrefKey(), sortAsc() ? QStringLiteral("1") : QStringLiteral("0"));
}

// Works as a switch between "inactive" and "all". Starting from "active" the first call gives
// "inactive" and the second gives "all", so "active" is not restored.
void ProductsScreenState::toggleInactiveFilter()
{
    m_status = m_status == u"inactive" ? QStringLiteral("all") : QStringLiteral("inactive");
}

// Resets the same six values that activeFilterCount() counts. The search text and the low stock,
// near expiry and expired flags stay as they are.
void ProductsScreenState::clearAttributeFilters()
{
    m_categoryId.reset();
    m_brandId.reset();
    m_manufacturerId.reset();
    m_displayCurrencyId.reset();
    m_regCurrencyId.reset();
    m_status = QStringLiteral("all");
}

// Each set filter adds one, and the status adds one unless it is "all": a category together with
// "inactive" gives 2.
int ProductsScreenState::activeFilterCount() const
{
    return int(bool(m_categoryId)) + int(bool(m_brandId)) + int(bool(m_manufacturerId)) + int(bool(m_displayCurrencyId))
        + int(bool(m_regCurrencyId)) + int(m_status != u"all");
}

// Puts the search text in front of the other parts. Searching "tea" with nothing else set gives
// "tea|false|false|false|null|null|null|all|null".
QString ProductsScreenState::filterKey() const
{
    return (QStringList{search()} + filterKeyParts()).join(u'|');
}

// The display currency is missing because it changes how prices are shown, not which products
// match; filter() leaves it out too. A new filter that narrows the list belongs both here and in
// filter().
QStringList ProductsScreenState::filterKeyParts() const
{
    return QStringList{flagText(m_lowStockOnly),
                       flagText(m_nearExpiryOnly),
                       flagText(m_expiredOnly),
                       idText(m_categoryId),
                       idText(m_brandId),
                       idText(m_manufacturerId),
                       m_status,
                       idText(m_regCurrencyId)};
}

// In each pair the translated label comes first and the stored value second. The values are
// compared as plain text elsewhere in this class, so they must not be translated.
QList<std::pair<QString, QString>> ProductsScreenState::statusOptions()
{
    return {{kv::t(QStringLiteral("all"), QStringLiteral("All")), QStringLiteral("all")},
            {kv::t(QStringLiteral("active"), QStringLiteral("Active")), QStringLiteral("active")},
            {kv::t(QStringLiteral("inactive"), QStringLiteral("Inactive")), QStringLiteral("inactive")}};
}

// With fewer than two currencies there is nothing to choose between, so the list comes back empty.
std::vector<Currency> ProductsScreenState::filterCurrencies() const
{
    return m_currencies.size() < 2 ? std::vector<Currency>{} : m_currencies;
}

// The first currency marked as base wins; without one the result is empty.
std::optional<QString> ProductsScreenState::baseCurrencyId() const
{
    for (const Currency& currency : m_currencies)
        if (currency.isBase)
            return currency.id;
    return std::nullopt;
}

// Gathers the query for a page read. The generic name is searched under the same switch that adds
// the "Name (PS)" column, so the two go on and off together.
ProductListFilter ProductsScreenState::filter() const
{
    ProductListFilter f;
    f.search = search();
    f.searchGenericName = m_switches.showGenericName;
    f.lowStockOnly = m_lowStockOnly;
    f.nearExpiryOnly = m_nearExpiryOnly;
    f.expiredOnly = m_expiredOnly;
    f.categoryId = m_categoryId;
    f.brandId = m_brandId;
    f.manufacturerId = m_manufacturerId;
    f.status = m_status;
    f.regCurrencyId = m_regCurrencyId;
    f.baseCurrencyId = baseCurrencyId();
    f.sortAsc = sortAsc();
    return f;
}

void ProductsScreenState::setResult(ProductListPage result)
{
    m_result = std::move(result);
    // The page number is taken from the result, so the state follows the page that was actually
    // delivered. It has to be read from m_result, since the parameter has just been moved from.
    setPage(m_result.slice.page);
    m_loaded = true;
}

void ProductsScreenState::setNames(MasterTable table, QHash<QString, QString> names)
{
    switch (table) {
    case MasterTable::categories:
        m_categoryNames = std::move(names);
        break;
    case MasterTable::brands:
        m_brandNames = std::move(names);
        break;
    case MasterTable::manufacturers:
        m_manufacturerNames = std::move(names);
        break;
    case MasterTable::units:
        m_unitNames = std::move(names);
        break;
    }
}

// Units leave the switch by break and share the final return, which also gives the function a
// value on every path.
const QHash<QString, QString>& ProductsScreenState::names(MasterTable table) const
{
    switch (table) {
    case MasterTable::categories:
        return m_categoryNames;
    case MasterTable::brands:
        return m_brandNames;
    case MasterTable::manufacturers:
        return m_manufacturerNames;
    case MasterTable::units:
        break;
    }
    return m_unitNames;
}

// Tries three sources in order: the chosen display currency, then a price registered in a currency
// other than the base, then the product's own price with the base symbol. A display currency that
// is no longer in the list falls through to the next source. Every result is multiplied by the
// unit factor: a purchase price of 2 with factor 12 and rate 4 gives 2 * 12 / 4 = 6. Registered
// prices are already in their own currency and are not divided by a rate.
ProductsScreenState::DisplayPrice ProductsScreenState::displayPrice(const Product& product,
                                                                    const QHash<QString, RegisteredPrice>& prices) const
{
    const double factor = unitOneFactor(unitsOf(product));
    const auto currencyOf = [this](const QString& id) -> const Currency* {
        for (const Currency& currency : m_currencies)
            if (currency.id == id)
                return &currency;
        return nullptr;
    };
    if (m_displayCurrencyId) {
        if (const Currency* shown = currencyOf(*m_displayCurrencyId)) {
            // A rate of 0 or less would divide by nothing: the price stays unconverted.
            const double rate = shown->isBase || shown->exchangeRate <= 0.0 ? 1.0 : shown->exchangeRate;
            return {product.purchasePrice * factor / rate, product.sellingPrice * factor / rate, shown->symbol};
        }
    }
    const auto registered = prices.constFind(product.id);
    if (registered != prices.cend()) {
        const Currency* currency = currencyOf(registered->currencyId);
        if (currency && !currency->isBase)
            return {registered->purchase * factor, registered->selling * factor, currency->symbol};
    }
    return {product.purchasePrice * factor, product.sellingPrice * factor, m_baseSymbol};
}

// Shows the first unit and, if there is a second level, how many of the second fit into it.
// Factors of 24 and 6 put 24 / 6 = 4 in the brackets, followed by the second unit's name. A
// missing id or an unknown name appears as a dash. The list of levels must hold at least one
// entry, as first() is called without a check.
QString ProductsScreenState::unitLabel(const Product& product) const
{
    const QList<UnitLevel> levels = unitHierarchy(unitsOf(product));
    const auto nameOf = [this](const std::optional<QString>& id) {
        return id ? m_unitNames.value(*id, QStringLiteral("—")) : QStringLiteral("—");
    };
    if (!levels.first().unitId)
        return QStringLiteral("—");
    const QString name = nameOf(levels.first().unitId);
    if (levels.size() < 2)
        return name;
    return name + QStringLiteral(" (") + formatUnitQty(levels[0].factor / levels[1].factor) + u' ' + nameOf(levels[1].unitId)
        + u')';
}

QString ProductsScreenState::stockText(const Product& product) const
{
    // The lookup returns no value for a missing id or an unknown name, which leaves the choice of
    // a substitute to stockLabel, where unitLabel() puts a dash itself.
    return stockLabel(
        unitsOf(product),
        [this](const std::optional<QString>& id) -> std::optional<QString> {
            if (!id)
                return std::nullopt;
            const auto it = m_unitNames.constFind(*id);
            return it == m_unitNames.cend() ? std::nullopt : std::optional(*it);
        },
        product.quantity);
}

// Two decimals are always written, so 12.5 with "$" gives "$ 12.50". Without a symbol the space is
// dropped as well.
QString ProductsScreenState::money(const QString& symbol, double amount)
{
    const QString number = QString::number(amount, 'f', 2);
    return symbol.isEmpty() ? number : symbol + u' ' + number;
}

// In select mode a tap ticks the row and leaves the panel alone. Otherwise it opens the product,
// and a second tap on the same one closes it; products are compared by id, so this still works
// when the page has been read again in between.
void ProductsScreenState::tap(const Product& product)
{
    if (m_selectMode) {
        toggleRow(product.id);
        return;
    }
    if (m_selected && m_selected->id == product.id) {
        closePanel();
        return;
    }
    m_selected = product;
    choose(product.id);
}

// The open product and the base class's chosen row are cleared together, just as tap() sets them
// together.
void ProductsScreenState::closePanel()
{
    m_selected.reset();
    clearChosen();
}

// Leaving select mode drops the ticks, so they cannot reappear the next time it is switched on.
void ProductsScreenState::toggleSelectMode()
{
    m_selectMode = !m_selectMode;
    if (!m_selectMode)
        m_selectedIds.clear();
}

// removeOne reports whether the id was there, so one call both unticks and tells whether to tick.
// An id is therefore held at most once.
void ProductsScreenState::toggleRow(const QString& id)
{
    if (!m_selectedIds.removeOne(id))
        m_selectedIds.append(id);
}

// Ticks outside the given ids make no difference. An empty list counts as not all ticked, so
// selectAll() on an empty list leaves existing ticks alone instead of clearing them.
bool ProductsScreenState::allTicked(const QStringList& visibleIds) const
{
    if (visibleIds.isEmpty())
        return false;
    const QSet<QString> ticked(m_selectedIds.cbegin(), m_selectedIds.cend());
    for (const QString& id : visibleIds)
        if (!ticked.contains(id))
            return false;
    return true;
}

// Adds the missing ids, or clears the selection if they are all ticked already. With a and b
// ticked and b and c visible, the first call gives a, b, c; the second clears all three, including
// a, which is not visible.
void ProductsScreenState::selectAll(const QStringList& visibleIds)
{
    if (allTicked(visibleIds)) {
        m_selectedIds.clear();
        return;
    }
    QSet<QString> ticked(m_selectedIds.cbegin(), m_selectedIds.cend());
    for (const QString& id : visibleIds)
        if (!ticked.contains(id)) {
            ticked.insert(id);
            m_selectedIds.append(id);
        }
}

// Hands the ticked ids to the caller and leaves select mode in one step. The explicit clear is
// needed because a moved-from list is not guaranteed to be empty.
QStringList ProductsScreenState::takeSelection()
{
    QStringList ids = std::move(m_selectedIds);
    m_selectedIds.clear();
    m_selectMode = false;
    return ids;
}

// Header and rows are built by separate runs of the same conditions, so a column added or moved in
// one must be added or moved at the same place in the other. An empty product list gives a writer
// without even a header row.
CsvWriter ProductsScreenState::exportCsv(const std::vector<Product>& products,
                                         const QHash<QString, RegisteredPrice>& prices) const
{
    // A column the role may not see stays out of the file too, not only off the screen.
    const QStringList visibleKeys = columnKeys();
    const auto shown = [this, &visibleKeys](const QString& key) { return visibleKeys.contains(key) && !isHidden(key); };
    const auto nameIn = [](const QHash<QString, QString>& names, const std::optional<QString>& id) {
        return id ? names.value(*id) : QString();
    };
    const bool genericName = shown(QStringLiteral("Name (PS)"));
    const bool category = shown(QStringLiteral("Category"));
    const bool brand = shown(QStringLiteral("Brand"));
    const bool manufacturer = shown(QStringLiteral("Manufacturer"));
    using Cell = CsvWriter::Cell;
    CsvWriter writer;
    if (products.empty())
        return writer;
    QStringList header{QStringLiteral("#")};
    if (genericName)
        header << QStringLiteral("Generic Name");
    for (const char* key : {"Name", "Barcode", "SKU"})
        if (shown(QString::fromLatin1(key)))
            header << QString::fromLatin1(key);
    if (category)
        header << QStringLiteral("Category");
    if (brand)
        header << QStringLiteral("Brand");
    if (manufacturer)
        header << QStringLiteral("Manufacturer");
    for (const char* key : {"Unit", "Buy Price", "Sell Price", "Stock"})
        if (shown(QString::fromLatin1(key)))
            header << QString::fromLatin1(key);
    writer.addRow(header);
    int position = 0;
    for (const Product& product : products) {
        const DisplayPrice price = displayPrice(product, prices);
        // Raised before use, so the numbering starts at 1 and runs on through the whole export.
        QList<Cell> row{Cell::ofNumber(QString::number(++position))};
        if (genericName)
            row << Cell::text(product.nameAr.value_or(QString()));
        if (shown(QStringLiteral("Name")))
            row << Cell::text(product.nameEn);
        if (shown(QStringLiteral("Barcode")))
            row << Cell::text(product.barcode.value_or(QString()));
        if (shown(QStringLiteral("SKU")))
            row << Cell::text(product.sku.value_or(QString()));
        if (category)
            row << Cell::text(nameIn(m_categoryNames, product.categoryId));
        if (brand)
            row << Cell::text(nameIn(m_brandNames, product.brandId));
        if (manufacturer)
            row << Cell::text(nameIn(m_manufacturerNames, product.manufacturerId));
        if (shown(QStringLiteral("Unit")))
            row << Cell::text(unitLabel(product));
        if (shown(QStringLiteral("Buy Price")))
            row << Cell::ofNumber(QString::number(price.purchase, 'f', 2));
        if (shown(QStringLiteral("Sell Price")))
            row << Cell::ofNumber(QString::number(price.selling, 'f', 2));
        // Stock is written as a single number counted in the first unit, not as the text from
        // stockText(), so the cell stays numeric.
        if (shown(QStringLiteral("Stock")))
            row << Cell::ofNumber(formatUnitQty(stockInUnitOne(product, product.quantity)));
        writer.addRecord(row);
    }
    return writer;
}

// Year, month and day are zero-padded and in that order, so the files sort by date when sorted by
// name.
QString ProductsScreenState::exportFileName(const QDate& today)
{
    return QStringLiteral("Products_") + today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
}
