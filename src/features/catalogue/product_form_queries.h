#pragma once

#include "database/schema_tables.h"
#include "domain/settings/feature_flags.h"
#include "domain/stock/product_writes.h"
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
