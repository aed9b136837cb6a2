/*
 * Holds what is typed into the product form as text and turns it into numbers, a unit hierarchy
 * and a save request. load() fills the fields and stock rows, the caller edits them, and save()
 * checks them in a fixed order before it writes and reads the product back. Every number goes
 * through the same reader, so the checks and the request agree on what a text means. The free
 * functions below the class derive what the screen shows from switches, units and currencies:
 * focus order, hints, price prefixes and field widths.
 */
#include "features/catalogue/add_edit_product_state.h"

#include "base/exception_text.h"
#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/parties/quick_create.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/master_data_service.h"
#include "session/feature_flags_provider.h"
#include "session/permission_checks.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace {

// Digits a Dari or Pashto keyboard types, and its decimal separator, as the C locale reads them.
QString westernDigits(const QString& text)
{
    // Maps character by character: U+06F3 and U+0663 both become 3, and U+066B becomes a point.
    // Anything else is copied, so a grouping comma stays in the text and makes 1,200 unreadable as
    // a number.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            out += QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            out += QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            out += u'.';
        else
            out += c;
    }
    return out;
}

// Drops the difference between a text that is no number and one that is not finite. Code that must
// tell them apart calls readFormNumber() itself.
std::optional<double> numberOrNone(const QString& text)
{
    const FormNumber read = readFormNumber(text);
    if (read.kind != FormNumber::Kind::number)
        return std::nullopt;
    return read.value;
}

// Reads whole numbers alone: "3" gives 3, while "2.5", an empty text or a value beyond int gives
// the fallback.
int wholeNumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = westernDigits(text).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// Sorts a text into three kinds, because callers treat them differently: notNumber falls back to a
// default, while notFinite makes save() stop and name the field. An empty text is notNumber.
FormNumber readFormNumber(const QString& text)
{
    const QString plain = westernDigits(text).trimmed();
    const QString lower = plain.toLower();
    for (const char* word : {"nan", "+nan", "-nan", "inf", "+inf", "-inf", "infinity", "+infinity", "-infinity"}) {
        if (lower == QLatin1String(word))
            return FormNumber{FormNumber::Kind::notFinite, 0.0};
    }
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || plain.isEmpty()) {
        // Too large to hold reads as infinite too, rather than as a default.
        static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (decimal.match(plain).hasMatch())
            return FormNumber{FormNumber::Kind::notFinite, 0.0};
        return FormNumber{FormNumber::Kind::notNumber, 0.0};
    }
    if (!std::isfinite(value))
        return FormNumber{FormNumber::Kind::notFinite, 0.0};
    return FormNumber{FormNumber::Kind::number, value};
}

double formNumberOr(const QString& text, double fallback)
{
    return numberOrNone(text).value_or(fallback);
}

AddEditProductState::AddEditProductState(CatalogueEnvironment env, AddEditProductOptions options)
    : m_env(std::move(env))
    , m_options(std::move(options))
{
    // Trimmed here so that a name of spaces alone counts as no name in load().
    m_options.initialName = m_options.initialName.trimmed();
}

// Throws when there is no provider or it yields no database, so callers get a usable pointer or an
// exception. load() and save() catch it; addMasterData() lets it through to its caller.
std::shared_ptr<AppDatabase> AddEditProductState::database() const
{
    if (!m_env.database)
        throw std::runtime_error("No active database. Please select an account.");
    auto db = m_env.database();
    if (!db)
        throw std::runtime_error("No active database. Please select an account.");
    return db;
}

bool AddEditProductState::load()
{
    if (m_loaded)
        return true;
    m_loaded = true;
    // The initial name serves a new product alone. It is set before the read, and stays unless the
    // read finds a product whose fields replace it.
    if (!isEdit() && !m_options.initialName.isEmpty())
        m_fields.nameEn = m_options.initialName;
    ProductFormLoad load;
    try {
        load = loadProductForm(*database(), m_env.tenant(), m_options.productId);
    } catch (const std::exception&) {
        return false;
    }
    if (load.productFound)
        m_fields = load.fields;
    m_stockRows.clear();
    // Each row gets a key of its own, by which the screen can address it however the list shifts
    // when others are removed.
    for (const ProductStockRow& row : load.stockRows)
        m_stockRows.append(ProductStockEntry{m_nextKey++, row.warehouseId, row.quantity});
    // Kept as read, apart from the editable rows, so that targetStock() still knows a warehouse
    // whose row was since removed.
    m_loadedStock = load.loadedStock;
    return true;
}

// Throws away the edits and reads again; m_loaded must be cleared first, or load() would return at
// once. m_nextKey runs on, so a key from before the reload matches none of the new rows.
bool AddEditProductState::reload()
{
    m_fields = ProductFormFields{};
    m_stockRows.clear();
    m_loadedStock.clear();
    m_loaded = false;
    return load();
}

// The pointer leads into m_stockRows, so use it before a row is added or removed or the form
// reloaded. An unknown key gives null.
ProductStockEntry* AddEditProductState::stockRow(int key)
{
    for (ProductStockEntry& entry : m_stockRows) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

int AddEditProductState::addStockRow()
{
    m_stockRows.append(ProductStockEntry{m_nextKey, std::nullopt, QStringLiteral("0")});
    // Returns the key just given to the row and moves the counter on for the next one.
    return m_nextKey++;
}

void AddEditProductState::removeStockRow(int key)
{
    m_stockRows.removeIf([key](const ProductStockEntry& entry) { return entry.key == key; });
}

// Built afresh from the current fields at each call, so it follows the typing. A factor that is
// empty or unreadable is passed as none, not as zero.
UnitHierarchy AddEditProductState::unitHierarchy() const
{
    return UnitHierarchy::topDown({m_fields.unit1Id, m_fields.unit2Id, m_fields.unit3Id},
                                  {numberOrNone(m_fields.unit2Factor), numberOrNone(m_fields.unit3Factor)});
}

// Row quantities are typed in the first unit and multiplied into base units: with a factor of 12,
// a row of 3 adds 36. A quantity that is no number counts as zero.
WarehouseQuantities AddEditProductState::targetStock() const
{
    const double unitOne = unitHierarchy().priceUnitFactor();
    WarehouseQuantities target;
    for (const ProductStockEntry& entry : m_stockRows)
        addQuantity(target, entry.warehouseId, formNumberOr(entry.quantity, 0.0) * unitOne);
    // Adding zero leaves the sums as they are but names the warehouses the product was loaded
    // with, so a removed row comes out as a target of zero.
    for (const auto& loaded : m_loadedStock)
        addQuantity(target, loaded.first, 0.0);
    return target;
}

// Gives the key of the first offending field, the six form fields before the stock rows. Text that
// is no number passes here, since save() replaces it with a default.
std::optional<QString> AddEditProductState::firstNotFiniteField() const
{
    const std::pair<const QString*, const char*> numbers[] = {
        {&m_fields.purchasePrice, "purchasePrice"}, {&m_fields.sellingPrice, "sellingPrice"},
        {&m_fields.lowStock, "lowStockThreshold"},  {&m_fields.unit2Factor, "unit2PerUnit1"},
        {&m_fields.unit3Factor, "unit3PerUnit1"},   {&m_fields.alertMonths, "alertMonths"},
    };
    for (const auto& [text, key] : numbers) {
        if (readFormNumber(*text).kind == FormNumber::Kind::notFinite)
            return QString::fromLatin1(key);
    }
    for (const ProductStockEntry& entry : m_stockRows) {
        if (readFormNumber(entry.quantity).kind == FormNumber::Kind::notFinite)
            return QStringLiteral("quantity");
    }
    return std::nullopt;
}

ProductSaveOutcome AddEditProductState::save()
{
    using Kind = ProductSaveOutcome::Kind;
    // Stops a second save that starts while the first still runs, which could otherwise store a
    // new product twice.
    if (m_saving)
        return {Kind::busy, {}, {}};
    // Without the rights loaded nothing is written: the check fails closed and says why.
    const PermAction action = isEdit() ? PermAction::edit : PermAction::add;
    if (!m_env.permissions || !guardPermission(*m_env.permissions, action, kModule))
        return {Kind::refused, {}, {}};
    if (m_fields.nameEn.trimmed().isEmpty())
        return {Kind::nameRequired, {}, {}};
    if (const auto field = firstNotFiniteField())
        return {Kind::notFinite, *field, {}};
    // At least one row must name a warehouse. A row without one is tolerated while its quantity is
    // zero, as a freshly added row is, but a quantity with nowhere to go stops the save.
    bool anyWarehouse = false;
    for (const ProductStockEntry& entry : m_stockRows) {
        if (entry.warehouseId)
            anyWarehouse = true;
        else if (formNumberOr(entry.quantity, 0.0) != 0.0)
            return {Kind::warehouseRequired, {}, {}};
    }
    if (!anyWarehouse)
        return {Kind::warehouseRequired, {}, {}};

    m_saving = true;
    ProductSaveOutcome outcome{Kind::failed, {}, {}};
    try {
        const auto db = database();
        const UnitHierarchy units = unitHierarchy();
        const double unitOne = units.priceUnitFactor();
        ProductSaveRequest request;
        request.existingId = m_options.productId;
        // An id is made for a new product alone; an edit is carried by existingId.
        if (!request.existingId)
            request.newId = AppDatabase::newId();
        request.tenantId = m_env.tenant();
        request.now = m_env.now();
        request.nameEn = m_fields.nameEn;
        request.genericName = m_fields.genericName;
        request.barcode = m_fields.barcode;
        request.sku = m_fields.sku;
        request.batch = m_fields.batch;
        request.categoryId = m_fields.categoryId;
        request.brandId = m_fields.brandId;
        request.manufacturerId = m_fields.manufacturerId;
        request.units = units.toStorage();
        // Prices are typed for the first unit, as quantities are, and converted with the same
        // factor. Both must use the same hierarchy, or price and stock would drift apart.
        request.purchasePrice = pricePerBaseUnit(formNumberOr(m_fields.purchasePrice, 0.0), unitOne);
        request.sellingPrice = pricePerBaseUnit(formNumberOr(m_fields.sellingPrice, 0.0), unitOne);
        request.pricingCurrencyId = m_fields.pricingCurrencyId;
        request.lowQuantityThreshold = formNumberOr(m_fields.lowStock, 5.0);
        request.productType = m_fields.productType;
        request.trackImei = m_fields.trackImei;
        request.expiryDate = m_fields.expiryDate;
        request.alertMonths = wholeNumberOr(m_fields.alertMonths, 1);
        request.details = m_fields.details;
        request.custom1 = m_fields.custom1;
        request.custom2 = m_fields.custom2;
        request.custom3 = m_fields.custom3;
        request.imageBase64 = m_fields.imageBase64;
        request.target = targetStock();
        request.loadedStock = m_loadedStock;
        const QString id = saveProductForm(*db, request);
        m_env.push();
        // Reads the product back by id, so the outcome carries what was stored and not what was
        // typed.
        outcome = {Kind::saved, {}, findProduct(*db, id)};
    } catch (const std::exception& error) {
        outcome = {Kind::failed, exceptionText(error), {}};
    }
    // Runs after success and after a caught exception alike; left out, each later save would
    // return busy.
    m_saving = false;
    return outcome;
}

// The image field changes on the last step alone, so a refused file leaves the earlier picture in
// place. A file of exactly maxProductImageBytes is still taken.
ImagePick AddEditProductState::pickImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ImagePick::unreadable;
    if (info.size() > maxProductImageBytes)
        return ImagePick::tooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImagePick::unreadable;
    // Never more than the limit, should the file grow after the size was read.
    const QByteArray bytes = file.read(maxProductImageBytes + 1);
    if (bytes.size() > maxProductImageBytes)
        return ImagePick::tooLarge;
    if (file.error() != QFileDevice::NoError)
        return ImagePick::unreadable;
    m_fields.imageBase64 = QString::fromLatin1(bytes.toBase64());
    return ImagePick::taken;
}

// Returns the new row's id and leaves the form's fields untouched; selecting the new entry is up
// to the caller.
QString AddEditProductState::addMasterData(MasterTable table, const MasterDataNames& names)
{
    const MasterDataRow row = addMasterDataRow(*database(), table, m_env.tenant(), names, m_env.now());
    m_env.push();
    return row.id;
}

ProductFormSwitches productFormSwitchesOf(const FeatureFlagMap& flags)
{
    ProductFormSwitches s;
    s.showGenericName = settingIsOn(flags, QStringLiteral("show_generic_name"));
    s.useBatch = settingIsOn(flags, QStringLiteral("use_batch"));
    // Category is read with settingIsNotOff, unlike the other switches here, which use
    // settingIsOn.
    s.showCategory = settingIsNotOff(flags, QStringLiteral("show_category"));
    s.showBrand = settingIsOn(flags, QStringLiteral("show_brand"));
    s.showManufacturer = settingIsOn(flags, QStringLiteral("show_manufacturer"));
    s.useImei = settingIsOn(flags, QStringLiteral("use_imei"));
    s.useExpiry = settingIsOn(flags, QStringLiteral("use_expiry"));
    s.customFieldCount = miscCustomFieldsCountOf(flags);
    s.customFieldLabels = customFieldLabelsOf(flags);
    return s;
}

// Names the control that follows another, passing over fields the switches hide, so focus is not
// sent to a control that is absent. An unknown name, and save itself, give an empty text.
QString nextProductFocus(const QString& from, const ProductFormSwitches& s, bool alertMonthsShown)
{
    using namespace ProductFocus;
    // Takes the first shown of the three: with category and brand off and manufacturer on, the
    // product type leads to manufacturer; with all off, to the pricing currency.
    const auto afterType = [&]() -> QString {
        if (s.showCategory)
            return category;
        if (s.showBrand)
            return brand;
        if (s.showManufacturer)
            return manufacturer;
        return pricingCurrency;
    };
    const auto afterCategory = [&]() -> QString {
        if (s.showBrand)
            return brand;
        if (s.showManufacturer)
            return manufacturer;
        return pricingCurrency;
    };
    const int count = s.customFieldCount;
    if (from == name)
        return s.showGenericName ? QString(genericName) : QString(barcode);
    if (from == genericName)
        return barcode;
    if (from == barcode)
        return sku;
    if (from == sku)
        return s.useBatch ? QString(batch) : QString(productType);
    if (from == batch)
        return productType;
    if (from == productType)
        return afterType();
    if (from == category)
        return afterCategory();
    if (from == brand)
        return s.showManufacturer ? QString(manufacturer) : QString(pricingCurrency);
    if (from == manufacturer)
        return pricingCurrency;
    if (from == pricingCurrency)
        return purchasePrice;
    if (from == purchasePrice)
        return sellingPrice;
    if (from == sellingPrice)
        return lowStock;
    if (from == lowStock)
        return stockWarehouse;
    if (from == stockWarehouse)
        return stockQty;
    if (from == stockQty)
        return unit1;
    if (from == unit1)
        return unit2;
    if (from == unit2)
        return unit2Factor;
    if (from == unit2Factor)
        return unit3;
    if (from == unit3)
        return unit3Factor;
    // On in page order: the toggle and the date box take no keyboard focus.
    if (from == unit3Factor)
        return alertMonthsShown ? QString(alertMonths) : QString(details);
    if (from == alertMonths)
        return details;
    // The custom fields follow by count: with two, details leads to custom1, then custom2, then
    // save.
    if (from == details)
        return count >= 1 ? QString(custom1) : QString(save);
    if (from == custom1)
        return count >= 2 ? QString(custom2) : QString(save);
    if (from == custom2)
        return count >= 3 ? QString(custom3) : QString(save);
    if (from == custom3)
        return save;
    return {};
}

namespace {

// A dash stands in when there is no lookup, no name or an empty one, so a hint keeps its shape.
QString unitName(const UnitNameOf& nameOf, const std::optional<QString>& unitId)
{
    const std::optional<QString> name = nameOf ? nameOf(unitId) : std::nullopt;
    return name && !name->isEmpty() ? *name : QStringLiteral("—");
}

} // namespace

QString unitChainHint(const UnitHierarchy& units, const UnitNameOf& nameOf)
{
    if (units.levelCount() < 2)
        return {};
    const QList<UnitLevel>& levels = units.levels();
    QStringList parts{QStringLiteral("1 ") + unitName(nameOf, levels[0].unitId)};
    // Dividing the top factor by each level's gives how many of that level fill one top unit:
    // factors 100, 10 and 1 read as 1 = 10 = 100, each with its unit's name.
    for (qsizetype i = 1; i < levels.size(); ++i)
        parts << formatUnitQty(levels[0].factor / levels[i].factor) + u' ' + unitName(nameOf, levels[i].unitId);
    return parts.join(QStringLiteral(" = ")) + QStringLiteral(" · ")
        + kv::t(QStringLiteral("unitHierarchyBase"), {{QStringLiteral("unit"), unitName(nameOf, units.baseUnitId())}});
}

QString pricePerUnitHint(const UnitHierarchy& units, const UnitNameOf& nameOf)
{
    if (units.levelCount() < 2)
        return {};
    return kv::t(QStringLiteral("pricesPerUnit"), {{QStringLiteral("unit"), unitName(nameOf, units.unitIdAt(0))}});
}

QString stockUnitHint(const UnitHierarchy& units, const UnitNameOf& nameOf)
{
    if (units.levelCount() < 2)
        return {};
    return kv::t(QStringLiteral("stockQuantitiesPerUnit"), {{QStringLiteral("unit"), unitName(nameOf, units.unitIdAt(0))}});
}

QList<CurrencyChoice> currencyChoices(const std::vector<Currency>& currencies)
{
    // With no pricing currency passed, this yields the base currency, or the first in the list
    // when none is marked as base.
    const std::optional<QString> base = chosenCurrencyId(currencies, std::nullopt);
    QList<CurrencyChoice> choices;
    for (const Currency& c : currencies) {
        QString label = account_names::currencyName(c.code, c.nameEn, c.nameAr) + QStringLiteral(" (") + c.code + u')';
        if (base && c.id == *base)
            label += kv::t(QStringLiteral("baseSuffix"));
        choices.append(CurrencyChoice{c.id, label});
    }
    return choices;
}

// An id that is missing from the list gives the first currency, not the base one; no id at all
// gives the base. An empty list gives none.
std::optional<QString> chosenCurrencyId(const std::vector<Currency>& currencies, const std::optional<QString>& pricingCurrencyId)
{
    if (currencies.empty())
        return std::nullopt;
    QString baseId = currencies.front().id;
    for (const Currency& c : currencies) {
        if (c.isBase) {
            baseId = c.id;
            break;
        }
    }
    const QString wanted = pricingCurrencyId.value_or(baseId);
    for (const Currency& c : currencies) {
        if (c.id == wanted)
            return wanted;
    }
    return currencies.front().id;
}

// The base symbol stays when no currency is chosen, when the chosen one is the base, or when its
// id is not in the list. The trailing space is added only to a symbol that exists, so an empty one
// leaves no gap.
QString priceSymbolPrefix(const QString& baseSymbol, const std::vector<Currency>& sortedCurrencies,
                          const std::optional<QString>& pricingCurrencyId)
{
    QString symbol = baseSymbol;
    if (pricingCurrencyId) {
        for (const Currency& c : sortedCurrencies) {
            if (c.id == *pricingCurrencyId && !c.isBase) {
                symbol = c.symbol;
                break;
            }
        }
    }
    return symbol.isEmpty() ? QString() : symbol + u' ';
}

// Each pair is a minimum width and a weight, in page order; basicInfoWidths() returns its widths
// in the same order.
QList<FieldWidth> basicInfoFields(const ProductFormSwitches& switches)
{
    QList<FieldWidth> fields{{200, 1.45}};
    if (switches.showGenericName)
        fields.append({180, 1.3});
    fields.append({170, 1.2});
    fields.append({130, 0.95});
    if (switches.useBatch)
        fields.append({140, 1.05});
    return fields;
}

// Gives each field its minimum and shares the spare width by weight. For a width of 1000 and
// minimums 200, 170 and 130, 874 is available and 374 spare; weights 1.45, 1.2 and 0.95 then give
// 350, 294 and 228. Rounding down keeps the sum within what is available.
QList<int> basicInfoWidths(int contentWidth, const QList<FieldWidth>& fields)
{
    const int n = int(fields.size());
    const double available = std::min(1250.0, double(contentWidth - 84 - 14 * n));
    double minimums = 0.0;
    double weights = 0.0;
    for (const FieldWidth& f : fields) {
        minimums += f.minimum;
        weights += f.weight;
    }
    // When the minimums do not fit, the spare is zero and the fields keep their minimums, so the
    // sum can exceed the available width.
    const double spare = std::max(0.0, available - minimums);
    QList<int> widths;
    for (const FieldWidth& f : fields)
        widths.append(int(std::floor(f.minimum + (weights > 0.0 ? spare * f.weight / weights : 0.0))));
    return widths;
}
