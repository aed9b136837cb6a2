#pragma once

#include "domain/settings/feature_flags.h"
#include "features/catalogue/catalogue_environment.h"
#include "features/catalogue/catalogue_queries.h"
#include "features/catalogue/product_form_queries.h"

#include <QList>
#include <QString>

#include <optional>

struct MasterDataNames;

// A number as the form reads it: Persian and Arabic-Indic digits count, surrounding blanks do
// not. Text that is no number takes the field's default; "nan" and "inf" are refused.
struct FormNumber {
    enum class Kind { number, notNumber, notFinite };
    Kind kind = Kind::notNumber;
    double value = 0.0;
};
FormNumber readFormNumber(const QString& text);
// The number, or the fallback when the text is no number (or not finite).
double formNumberOr(const QString& text, double fallback);

// The settings that switch parts of the form.
struct ProductFormSwitches {
    bool showGenericName = false;
    bool useBatch = false;
    bool showCategory = true;
    bool showBrand = false;
    bool showManufacturer = false;
    bool useImei = false;
    bool useExpiry = false;
    int customFieldCount = 0; // as stored; at most three fields are shown
    QStringList customFieldLabels{QStringLiteral("Custom Field 1"), QStringLiteral("Custom Field 2"),
                                  QStringLiteral("Custom Field 3")};
    bool operator==(const ProductFormSwitches&) const = default;
};
ProductFormSwitches productFormSwitchesOf(const FeatureFlagMap& flags);

// The controls Enter (in a field) or a pick (in a picker) moves the focus between.
namespace ProductFocus {
inline constexpr QLatin1String name{"name"}, genericName{"genericName"}, barcode{"barcode"}, sku{"sku"}, batch{"batch"},
    productType{"productType"}, category{"category"}, brand{"brand"}, manufacturer{"manufacturer"},
    pricingCurrency{"pricingCurrency"}, purchasePrice{"purchasePrice"}, sellingPrice{"sellingPrice"}, lowStock{"lowStock"},
    stockWarehouse{"stockWarehouse"}, stockQty{"stockQty"}, unit1{"unit1"}, unit2{"unit2"}, unit2Factor{"unit2Factor"},
    unit3{"unit3"}, unit3Factor{"unit3Factor"}, alertMonths{"alertMonths"}, details{"details"}, custom1{"custom1"},
    custom2{"custom2"}, custom3{"custom3"},
    // Not a control: Enter here saves.
    save{"save"};
} // namespace ProductFocus
// Where the focus goes from a control (the first stock row's for stockWarehouse and stockQty);
// empty when it stays.
QString nextProductFocus(const QString& from, const ProductFormSwitches& switches, bool alertMonthsShown);

// The unit hints, with "—" for a unit without a name; empty where the chain has one level
// (the chain hint then shows its example text).
QString unitChainHint(const UnitHierarchy& units, const UnitNameOf& nameOf);
QString pricePerUnitHint(const UnitHierarchy& units, const UnitNameOf& nameOf);
QString stockUnitHint(const UnitHierarchy& units, const UnitNameOf& nameOf);

// The pricing currency picker: every currency in table order, the base one marked.
struct CurrencyChoice {
    QString id;
    QString label;
    bool operator==(const CurrencyChoice&) const = default;
};
QList<CurrencyChoice> currencyChoices(const std::vector<Currency>& currencies);
// The chosen currency's id: the form's when it is in the list, else the base currency (the
// first row when none is marked), else none for an empty table.
std::optional<QString> chosenCurrencyId(const std::vector<Currency>& currencies, const std::optional<QString>& pricingCurrencyId);
// "symbol " before the prices: the pricing currency's when it is not the base one, else the
// base symbol; empty without a symbol.
QString priceSymbolPrefix(const QString& baseSymbol, const std::vector<Currency>& sortedCurrencies,
                          const std::optional<QString>& pricingCurrencyId);

// Widths of the basic-information fields shown (minimums and weights in field order) for a
// section content width: each its minimum plus its weighted share of what is left.
struct FieldWidth {
    int minimum;
    double weight;
};
QList<int> basicInfoWidths(int contentWidth, const QList<FieldWidth>& fields);
QList<FieldWidth> basicInfoFields(const ProductFormSwitches& switches);

// How the form was opened.
struct AddEditProductOptions {
    std::optional<QString> productId; // the product to edit; none for a new one
    QString initialName;              // a new product's English name, trimmed
    bool focusPurchasePrice = false;
    bool asDialog = false;
    bool embedded = false;
};

// One stock row with a key that stays with it while rows come and go.
struct ProductStockEntry {
    int key = 0;
    std::optional<QString> warehouseId;
    QString quantity = QStringLiteral("0");
};

// What a save came to.
struct ProductSaveOutcome {
    enum class Kind { saved, busy, refused, nameRequired, notFinite, warehouseRequired, failed };
    Kind kind = Kind::failed;
    // notFinite: the label key of the first field whose number is not finite; failed: the error.
    QString detail;
    std::optional<Product> product; // saved: the row as stored after the save
};

enum class ImagePick { taken, tooLarge, unreadable };

// The product form without its window: what it loads, what the user typed, the stock each
// warehouse should hold and the save. The screen draws it and reports its outcomes.
class AddEditProductState {
public:
    static inline const QString kModule = QStringLiteral("products.items");

    AddEditProductState(CatalogueEnvironment env, AddEditProductOptions options);

    const AddEditProductOptions& options() const { return m_options; }
    bool isEdit() const { return m_options.productId.has_value(); }
    const CatalogueEnvironment& environment() const { return m_env; }

    // Fills the state once from the database; later calls do nothing. A failed read leaves the
    // defaults and answers false.
    bool load();
    bool loaded() const { return m_loaded; }
    // Back to the form as it opened, read again from the database (the hub's tab after a save).
    bool reload();

    ProductFormFields& fields() { return m_fields; }
    const ProductFormFields& fields() const { return m_fields; }
    QList<ProductStockEntry>& stockRows() { return m_stockRows; }
    const QList<ProductStockEntry>& stockRows() const { return m_stockRows; }
    const WarehouseQuantities& loadedStock() const { return m_loadedStock; }
    ProductStockEntry* stockRow(int key);
    int addStockRow();
    void removeStockRow(int key);

    // The units as typed, from unit one down; every read of the form's units goes through it.
    UnitHierarchy unitHierarchy() const;
    UnitStorage unitStorage() const { return unitHierarchy().toStorage(); }
    // Base quantities per warehouse the save brings the stock to; warehouses the form opened
    // with and no row names any more go to 0.
    WarehouseQuantities targetStock() const;

    bool saving() const { return m_saving; }
    // Checks, then writes everything in one transaction and asks for a push after it.
    ProductSaveOutcome save();

    // The image from a file: a regular file of at most maxProductImageBytes, read whole.
    ImagePick pickImageFile(const QString& path);

    // Quick-add of the form: the row is written and queued for the cloud like the master-data
    // screens do it, then a push is asked for. Answers the new id.
    QString addMasterData(MasterTable table, const MasterDataNames& names);

private:
    std::shared_ptr<AppDatabase> database() const;
    // The label key of the first number field holding "nan" or "inf".
    std::optional<QString> firstNotFiniteField() const;

    CatalogueEnvironment m_env;
    AddEditProductOptions m_options;
    ProductFormFields m_fields;
    QList<ProductStockEntry> m_stockRows;
    WarehouseQuantities m_loadedStock;
    int m_nextKey = 1;
    bool m_loaded = false;
    bool m_saving = false;
};
