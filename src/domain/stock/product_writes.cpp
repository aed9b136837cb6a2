/*
 * Turns a filled-in product form into database rows, stock movements, a balancing journal entry
 * and sync records, and switches products on or off in bulk. A save writes the product row first,
 * then applies the difference between target and loaded quantities warehouse by warehouse while
 * adding up the value moved in and out. The net of those values becomes one journal entry, and
 * stock without a warehouse goes straight into the product's own quantity. Prices are converted to
 * base currency for the product row, stock and journal, but stay in the pricing currency in the
 * price row.
 */
#include "domain/stock/product_writes.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/stock/inventory_rules.h"
#include "domain/stock/inventory_service.h"

#include <cmath>
#include <stdexcept>

namespace {

// Differences this small are treated as zero, because sums of doubles leave residue: 0.1 + 0.2 -
// 0.3 is about 5.6e-17.
constexpr double tolerance = 1e-9;

// Text of nothing but spaces is stored as null, and " A1 " as "A1".
std::optional<QString> blankAsNone(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

// The record is filled by position with credit before debit, the reverse of this function's
// parameters. Both are doubles, so a swap would compile and post to the wrong side.
JournalLineRecord inventoryLine(double debit, double credit)
{
    return JournalLineRecord{QStringLiteral("1300"), credit, debit, QStringLiteral("Inventory"), QStringLiteral("debit"),
                             QStringLiteral("asset")};
}

JournalLineRecord equityLine(double debit, double credit)
{
    return JournalLineRecord{
        QStringLiteral("3900"),  credit, debit, QStringLiteral("Opening Balance Equity"), QStringLiteral("credit"),
        QStringLiteral("equity")};
}

// Leaves the product with a single price row, in the pricing currency. The caller must have
// checked that a pricing currency is set, since it is dereferenced at once.
void writePriceRow(AppDatabase& db, const ProductSaveRequest& request, const QString& productId)
{
    const QString currencyId = *request.pricingCurrencyId;
    const QString priceId = productPriceId(productId, currencyId);
    // The old rows are read before the delete because their ids are needed for the sync records.
    const auto existing = db.productPrices().select(Query{.where = QStringLiteral("\"product_id\" = ?"), .args = {productId}});
    db.productPrices().deleteWhere(QStringLiteral("\"product_id\" = ?"), {productId});
    for (const ProductPrice& row : existing) {
        // The row about to be written again gets a "create" below, so no "delete" is queued for
        // it. With old rows in currencies A and B and a save in B, a delete goes out for A and a
        // create for B.
        if (row.id == priceId)
            continue;
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, QStringLiteral("product_prices"),
                        request.tenantId);
    }
    auto price = ProductPricesCompanion::insert(priceId, request.tenantId, productId, currencyId);
    price.purchasePrice = request.purchasePrice;
    price.sellingPrice = request.sellingPrice;
    db.productPrices().insert(price);
    ProductPricesCompanion sent = price;
    // The payload leaves the tenant out; it is handed to the queue as a separate argument.
    sent.tenantId = Value<QString>::absent();
    queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), priceId, QStringLiteral("product_prices"), request.tenantId);
}

} // namespace

void addQuantity(WarehouseQuantities& quantities, const std::optional<QString>& warehouseId, double quantity)
{
    // Two empty warehouse ids compare equal, so stock without a warehouse shares one entry.
    for (auto& entry : quantities) {
        if (entry.first == warehouseId) {
            entry.second += quantity;
            return;
        }
    }
    quantities.append({warehouseId, quantity});
}

double quantityOf(const WarehouseQuantities& quantities, const std::optional<QString>& warehouseId)
{
    for (const auto& entry : quantities) {
        if (entry.first == warehouseId)
            return entry.second;
    }
    // An absent warehouse counts as holding nothing, so a new product's whole target becomes a
    // receipt.
    return 0.0;
}

double pricingRate(AppDatabase& db, const std::optional<QString>& currencyId)
{
    if (!currencyId)
        return 1.0;
    const auto currency = db.currencies().findByKey(*currencyId);
    if (currency && !currency->isBase && currency->exchangeRate > 0.0)
        return currency->exchangeRate;
    return 1.0;
}

QString saveProductForm(AppDatabase& db, const ProductSaveRequest& request)
{
    const QString id = request.productId();
    const bool isNew = !request.existingId;
    const QString operation = isNew ? QStringLiteral("create") : QStringLiteral("update");
    return db.transaction([&] {
        // With a rate of 4, a price of 10 in the pricing currency is stored on the product as 40.
        const double rate = pricingRate(db, request.pricingCurrencyId);
        const double basePurchase = request.purchasePrice * rate;
        const double baseSelling = request.sellingPrice * rate;

        auto row = ProductsCompanion::insert(id, request.tenantId, request.nameEn.trimmed());
        row.nameAr = blankAsNone(request.genericName);
        row.barcode = blankAsNone(request.barcode);
        row.sku = blankAsNone(request.sku);
        row.categoryId = request.categoryId;
        row.brandId = request.brandId;
        row.manufacturerId = request.manufacturerId;
        row.unitId = request.units.unitId;
        row.unit2Id = request.units.unit2Id;
        row.unit2Factor = request.units.unit2Factor;
        row.unit3Id = request.units.unit3Id;
        row.unit3Factor = request.units.unit3Factor;
        row.purchasePrice = basePurchase;
        row.sellingPrice = baseSelling;
        row.lowQuantityThreshold = request.lowQuantityThreshold;
        row.productType = request.productType;
        row.trackImei = request.trackImei;
        row.expiryDate = request.expiryDate;
        // The alert period is kept only alongside an expiry date.
        row.expiryAlertMonths = request.expiryDate ? std::optional<qint64>(request.alertMonths) : std::optional<qint64>();
        row.details = blankAsNone(request.details);
        row.customField1 = blankAsNone(request.custom1);
        row.customField2 = blankAsNone(request.custom2);
        row.customField3 = blankAsNone(request.custom3);
        row.image = request.imageBase64;
        row.updatedAt = request.now;
        if (isNew) {
            db.products().insert(row);
        } else {
            // No row updated means the product is gone. The throw leaves the transaction before
            // any stock is touched.
            if (db.products().update(row, QStringLiteral("\"id\" = ?"), {id}) == 0)
                throw DomainInputError(QStringLiteral("productNotFound"));
        }
        queueProductSync(db, request.tenantId, id, operation);

        // Stock: what each warehouse should hold against what it held when the form opened.
        const QDateTime now = request.now;
        // The engine's clock is pinned to the request's time, which also dates the journal entry.
        InventoryService engine(db, request.tenantId, [now] { return now; });
        const std::optional<QString> batch = blankAsNone(request.batch);
        double valueIn = 0.0;
        double valueOut = 0.0;
        double unassigned = 0.0;
        for (const auto& [warehouse, target] : request.target) {
            // The change made in the form is applied, not the target itself, so movements made
            // meanwhile survive: loaded 10, target 12 and 7 now in stock ends at 9. Warehouses
            // missing from the target list are left alone, so emptying one takes an entry of 0.
            const double diff = target - quantityOf(request.loadedStock, warehouse);
            if (std::abs(diff) <= tolerance)
                continue;
            // Stock without a warehouse bypasses the engine and the journal; its difference is
            // gathered here and added to the product row further down.
            if (!warehouse) {
                unassigned += diff;
            } else if (diff > 0.0) {
                // The stock a new product is entered with is its opening stock, not an adjustment.
                ReceiveOptions options{.batchNumber = batch, .expiryDate = request.expiryDate};
                if (isNew)
                    options.movementType = QStringLiteral("opening");
                engine.receiveStock(id, QStringLiteral("adjustment"), *warehouse, diff, basePurchase, options);
                valueIn += diff * basePurchase;
            } else {
                ConsumeOptions options;
                options.fallbackUnitCost = basePurchase;
                options.movementType = QStringLiteral("adjustment");
                // The value taken out is the cost the engine reports, not the form's purchase
                // price, so the journal follows what left the stock.
                valueOut
                    += engine.consumeStock(id, request.nameEn.trimmed(), -diff, QStringLiteral("adjustment"), warehouse, options)
                           .totalCost;
            }
        }

        // Receiving 5 at 4 and consuming stock that cost 12 gives a net of 8: inventory is debited
        // by 8 and equity credited by 8. Moves of equal value cancel out and post nothing.
        const double net = valueIn - valueOut;
        if (std::abs(net) > tolerance) {
            CompoundJournalEntry entry;
            entry.description = QStringLiteral("Opening/adjusted stock — ") + request.nameEn.trimmed();
            entry.entryDate = now;
            entry.referenceId = id;
            entry.referenceType = QStringLiteral("product_stock");
            entry.tenantId = request.tenantId;
            // A negative net swaps the sides, so the posted amounts stay positive.
            if (net > 0.0)
                entry.lines = {inventoryLine(net, 0.0), equityLine(0.0, net)};
            else
                entry.lines = {equityLine(-net, 0.0), inventoryLine(0.0, -net)};
            postCompoundJournalEntry(db, entry);
        }

        // The quantity is read back after the stock movements and the difference added to it: 10
        // stored and -3 unassigned gives 7.
        if (std::abs(unassigned) > tolerance) {
            const auto stored = db.products().findByKey(id);
            ProductsCompanion quantity;
            quantity.quantity = (stored ? stored->quantity : 0.0) + unassigned;
            db.products().update(quantity, QStringLiteral("\"id\" = ?"), {id});
        }

        // Without a pricing currency the existing price rows stay as they are.
        if (request.pricingCurrencyId)
            writePriceRow(db, request, id);

        double total = 0.0;
        for (const auto& entry : request.target)
            total += entry.second;
        // The form's own record: blank texts as "" rather than null, and the quantity it asked for.
        ProductsCompanion sent = row;
        sent.nameAr = std::optional(request.genericName.trimmed());
        sent.barcode = std::optional(request.barcode.trimmed());
        sent.sku = std::optional(request.sku.trimmed());
        // This is the sum of all targets, stock without a warehouse included, and not a figure
        // read back from the database.
        sent.quantity = total;
        queueSyncRecord(db, operation, syncFormPayload(sent), id, QStringLiteral("products"), request.tenantId);
        return id;
    });
}

int setProductsActive(AppDatabase& db, const QString& tenantId, const QStringList& ids, bool active)
{
    const QString products = QStringLiteral("products");
    return db.transaction([&] {
        int changed = 0;
        for (const QString& id : ids) {
            // The count adds up rows the statement touched, whereas a sync record is queued per id
            // passed in.
            changed += int(db.customStatement(QStringLiteral("UPDATE products SET is_active = ? WHERE id = ?"),
                                              {active ? 1 : 0, id}, {products}));
            // The payload carries just the id and the switch, so it says nothing about the
            // product's other fields.
            ProductsCompanion sent;
            sent.id = id;
            sent.isActive = active;
            queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), id, products, tenantId);
        }
        return changed;
    });
}
