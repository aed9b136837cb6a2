#pragma once

#include "database/schema_tables.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/unit_hierarchy.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;
struct Product;

// One stock row of the product form: a warehouse (none while unchosen) and a quantity typed in
// unit one.
struct ProductStockRow {
    std::optional<QString> warehouseId;
    QString quantity = QStringLiteral("0");
    bool operator==(const ProductStockRow&) const = default;
};

// Base quantities per warehouse (none for stock held by no warehouse), in first-seen order.
using WarehouseQuantities = QList<QPair<std::optional<QString>, double>>;

// Adds to the entry of the key, or appends it.
void addQuantity(WarehouseQuantities& quantities, const std::optional<QString>& warehouseId, double quantity);
double quantityOf(const WarehouseQuantities& quantities, const std::optional<QString>& warehouseId);

// Everything the form edits, as typed.
struct ProductFormFields {
    QString nameEn;
    QString genericName;
    QString barcode;
    QString sku;
    QString batch;
    QString purchasePrice = QStringLiteral("0.00");
    QString sellingPrice = QStringLiteral("0.00");
    QString lowStock = QStringLiteral("5");
    QString unit2Factor = QStringLiteral("1");
    QString unit3Factor = QStringLiteral("1");
    QString alertMonths = QStringLiteral("1");
    QString details;
    QString custom1;
    QString custom2;
    QString custom3;
    std::optional<QString> categoryId;
    std::optional<QString> brandId;
    std::optional<QString> manufacturerId;
    std::optional<QString> unit1Id;
    std::optional<QString> unit2Id;
    std::optional<QString> unit3Id;
    std::optional<QString> pricingCurrencyId;
    QString productType = QStringLiteral("finished_goods");
    bool trackImei = false;
    std::optional<QDateTime> expiryDate;
    std::optional<QString> imageBase64;

    bool operator==(const ProductFormFields&) const = default;
};

// What the form opens with: the stored product in the form's units, its stock per warehouse as
// rows, and what each warehouse held.
struct ProductFormLoad {
    ProductFormFields fields;
    QList<ProductStockRow> stockRows;
    WarehouseQuantities loadedStock;
    bool productFound = false;
};

// A new product (no id) opens on the tenant's default warehouse with "0".
ProductFormLoad loadProductForm(AppDatabase& db, const QString& tenantId, const std::optional<QString>& productId);

// A save, with every number already read. Prices are per base unit in the pricing currency.
struct ProductSaveRequest {
    std::optional<QString> existingId; // none: a new product under newId
    QString newId;
    QString tenantId;
    QDateTime now;
    QString nameEn;
    QString genericName;
    QString barcode;
    QString sku;
    QString batch;
    std::optional<QString> categoryId;
    std::optional<QString> brandId;
    std::optional<QString> manufacturerId;
    UnitStorage units;
    double purchasePrice = 0.0;
    double sellingPrice = 0.0;
    std::optional<QString> pricingCurrencyId;
    double lowQuantityThreshold = 5.0;
    QString productType;
    bool trackImei = false;
    std::optional<QDateTime> expiryDate;
    int alertMonths = 1;
    QString details;
    QString custom1;
    QString custom2;
    QString custom3;
    std::optional<QString> imageBase64;
    WarehouseQuantities target;
    WarehouseQuantities loadedStock;

    QString productId() const { return existingId.value_or(newId); }
};

// Base-currency units per unit of the pricing currency: its rate when it exists, is not the
// base currency and has a rate above 0; else 1.
double pricingRate(AppDatabase& db, const std::optional<QString>& currencyId);

// Writes the product, its price row, every stock receipt and consumption, the journal entry and
// the outbox in one transaction: a failure anywhere (short stock among them) leaves every table
// as it was and reaches the caller. Answers the product's id; the caller asks for the push.
QString saveProductForm(AppDatabase& db, const ProductSaveRequest& request);

// The lists the form's pickers and rows offer, every row in table order, and the settings
// that switch its parts.
struct ProductFormLists {
    std::vector<Category> categories;
    std::vector<Brand> brands;
    std::vector<Manufacturer> manufacturers;
    std::vector<Unit> units;
    std::vector<Warehouse> warehouses;
    std::vector<Currency> currencies;
    FeatureFlagMap flags;
};
ProductFormLists loadProductFormLists(AppDatabase& db);
// The tables whose changes the lists follow.
QSet<QString> productFormListTables();

// The product as stored, none when missing.
std::optional<Product> findProduct(AppDatabase& db, const QString& productId);
