/*
 * Reads what the product form needs: the choice lists, and the text fields and stock rows of one
 * product. Stored amounts count in base units while the form works in unit one, so loading
 * multiplies prices by the unit-one factor and divides quantities by it. Without a product the
 * same path yields a form with one stock row of zero.
 */
#include "features/catalogue/product_form_queries.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"

#include <cmath>

namespace {

QString textOf(const std::optional<QString>& value)
{
    return value.value_or(QString());
}

// The tenant's first warehouse, the default one first.
std::optional<QString> defaultWarehouseId(AppDatabase& db, const QString& tenantId)
{
    // Sorting by the flag first still finds a warehouse when none is marked as default; rowid then
    // decides among equals. Without a warehouse the result is empty.
    const auto rows = db.warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"),
                                                   .args = {tenantId},
                                                   .orderBy = QStringLiteral("\"is_default\" DESC, rowid ASC"),
                                                   .limit = 1});
    if (rows.empty())
        return std::nullopt;
    return rows.front().id;
}

} // namespace

ProductFormLists loadProductFormLists(AppDatabase& db)
{
    // Sorting by rowid keeps the lists in a stable order, independent of names.
    const Query inTableOrder{.orderBy = QStringLiteral("rowid ASC")};
    ProductFormLists lists;
    lists.categories = db.categories().select(inTableOrder);
    lists.brands = db.brands().select(inTableOrder);
    lists.manufacturers = db.manufacturers().select(inTableOrder);
    lists.units = db.units().select(inTableOrder);
    lists.warehouses = db.warehouses().select(inTableOrder);
    lists.currencies = db.currencies().select(inTableOrder);
    lists.flags = loadFeatureFlagRows(db);
    return lists;
}

// The names cover the six selects of loadProductFormLists plus pos_settings; a list added there
// needs its table here too.
QSet<QString> productFormListTables()
{
    return {QStringLiteral("categories"), QStringLiteral("brands"),     QStringLiteral("manufacturers"), QStringLiteral("units"),
            QStringLiteral("warehouses"), QStringLiteral("currencies"), QStringLiteral("pos_settings")};
}

std::optional<Product> findProduct(AppDatabase& db, const QString& productId)
{
    return db.products().findByKey(productId);
}

ProductFormLoad loadProductForm(AppDatabase& db, const QString& tenantId, const std::optional<QString>& productId)
{
    ProductFormLoad load;
    // These defaults serve a form without a product: factor 1 avoids a division by zero below, and
    // the quantity is 0.
    double unitOne = 1.0;
    double quantity = 0.0;
    // An id that matches no row is treated like no id, except that the caller can tell by
    // productFound.
    const std::optional<Product> product = productId ? db.products().findByKey(*productId) : std::nullopt;
    if (product) {
        load.productFound = true;
        const auto price
            = db.productPrices().select(Query{.where = QStringLiteral("\"product_id\" = ?"), .args = {*productId}, .limit = 1});
        const UnitHierarchy units = UnitHierarchy::fromProduct(*product);
        unitOne = units.priceUnitFactor();
        quantity = product->quantity;
        ProductFormFields& f = load.fields;
        if (!price.empty())
            f.pricingCurrencyId = price.front().currencyId;
        f.nameEn = product->nameEn;
        f.genericName = textOf(product->nameAr);
        f.barcode = textOf(product->barcode);
        f.sku = textOf(product->sku);
        // The price row wins over the prices on the product, which serve when there is no such
        // row.
        const double purchase = price.empty() ? product->purchasePrice : price.front().purchasePrice;
        const double selling = price.empty() ? product->sellingPrice : price.front().sellingPrice;
        // A base-unit price of 0.50 with 12 base units in unit one appears as "6.00".
        f.purchasePrice = QString::number(purchase * unitOne, 'f', 2);
        f.sellingPrice = QString::number(selling * unitOne, 'f', 2);
        f.lowStock = QString::number(product->lowQuantityThreshold, 'f', 0);
        f.categoryId = product->categoryId;
        f.brandId = product->brandId;
        f.manufacturerId = product->manufacturerId;
        f.unit1Id = units.unitIdAt(0);
        f.unit2Id = units.unitIdAt(1);
        f.unit3Id = units.unitIdAt(2);
        // A missing level gets the factor "1" instead of an empty field.
        f.unit2Factor = units.levelCount() < 2 ? QStringLiteral("1") : formatUnitQty(units.perUnitOne(0));
        f.unit3Factor = units.levelCount() < 3 ? QStringLiteral("1") : formatUnitQty(units.perUnitOne(1));
        f.productType = product->productType;
        f.trackImei = product->trackImei;
        f.expiryDate = product->expiryDate;
        // Without a stored value the alert is set to one month.
        f.alertMonths = QString::number(product->expiryAlertMonths.value_or(1));
        f.details = textOf(product->details);
        f.custom1 = textOf(product->customField1);
        f.custom2 = textOf(product->customField2);
        f.custom3 = textOf(product->customField3);
        f.imageBase64 = product->image;

        // The warehouse with the largest quantity becomes the first row.
        const auto stock = db.productWarehouseStock().select(Query{
            .where = QStringLiteral("\"product_id\" = ?"), .args = {*productId}, .orderBy = QStringLiteral("\"quantity\" DESC")});
        for (const ProductWarehouseStockData& row : stock) {
            // The loaded stock keeps the raw base quantity, while the row shows it in unit one: 30
            // base units at 12 per unit are kept as 30 and shown as 2.5.
            addQuantity(load.loadedStock, row.warehouseId, row.quantity);
            load.stockRows.append(ProductStockRow{row.warehouseId, formatUnitQty(row.quantity / unitOne)});
        }
    }
    // The form gets at least one stock row. A product without warehouse rows shows its own total
    // quantity in the default warehouse, and the warehouse stays empty if the tenant has none.
    if (load.stockRows.isEmpty()) {
        const std::optional<QString> warehouse = defaultWarehouseId(db, tenantId);
        addQuantity(load.loadedStock, warehouse, quantity);
        load.stockRows.append(ProductStockRow{warehouse, formatUnitQty(quantity / unitOne)});
    }
    return load;
}
