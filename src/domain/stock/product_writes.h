#pragma once

#include "database/schema_tables.h"
#include "domain/stock/unit_hierarchy.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class AppDatabase;

// The writes of products: the product form's save and the active switch of the product list.

// Base quantities per warehouse (none for stock held by no warehouse), in first-seen order.
using WarehouseQuantities = QList<QPair<std::optional<QString>, double>>;

// Adds to the entry of the key, or appends it.
void addQuantity(WarehouseQuantities& quantities, const std::optional<QString>& warehouseId, double quantity);
double quantityOf(const WarehouseQuantities& quantities, const std::optional<QString>& warehouseId);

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

// Sets is_active of every product and queues one "update" each, all in one transaction: a
// failure leaves every product and the outbox as they were. Answers the products changed.
int setProductsActive(AppDatabase& db, const QString& tenantId, const QStringList& ids, bool active);
