/*
 * Works out what returned goods are worth and how much may still go back, from rows the caller has
 * already read; nothing here touches the database. Valuing pairs each returned line with an
 * invoice line, rescales that line's discounted cost to the returned unit and adds tax once over
 * the summed lines. The quantity count is separate: it nets received against returned amounts per
 * product and takes the returned rows as given, so the caller must leave out those of cancelled
 * returns.
 */
#include "domain/trade/purchase_return_value.h"

#include "domain/trade/purchase_posting.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <cmath>

namespace {

// The invoice line a returned line came from: the one it names, else the first of its product
// in the same unit, else the first of its product.
const PurchaseInvoiceItem* sourceItem(const std::vector<PurchaseInvoiceItem>& items, const PurchaseReturnValueLine& line)
{
    if (line.purchaseItemId) {
        for (const PurchaseInvoiceItem& item : items)
            if (item.id == *line.purchaseItemId)
                return &item;
    }
    const double factor = line.unitFactor > 0.0 ? line.unitFactor : 1.0;
    const PurchaseInvoiceItem* sameProduct = nullptr;
    for (const PurchaseInvoiceItem& item : items) {
        if (!line.productId || item.productId != *line.productId)
            continue;
        const double itemFactor = item.unitFactor > 0.0 ? item.unitFactor : 1.0;
        if (std::abs(itemFactor - factor) <= 1e-9)
            return &item;
        if (!sameProduct)
            sameProduct = &item;
    }
    return sameProduct;
}

} // namespace

PurchaseReturnValue purchaseReturnValue(const std::optional<PurchaseInvoice>& invoice,
                                        const std::vector<PurchaseInvoiceItem>& items,
                                        const std::vector<PurchaseReturnValueLine>& lines)
{
    PurchaseReturnValue value;
    std::vector<double> goodsValues;
    if (invoice)
        goodsValues = purchaseItemGoodsValues(*invoice, items);
    for (const PurchaseReturnValueLine& line : lines) {
        double unitPrice = line.unitPrice;
        if (const PurchaseInvoiceItem* item = invoice ? sourceItem(items, line) : nullptr; item && item->quantity > 0.0) {
            const double itemFactor = item->unitFactor > 0.0 ? item->unitFactor : 1.0;
            const double lineFactor = line.unitFactor > 0.0 ? line.unitFactor : 1.0;
            // goodsValues runs parallel to items, so the pointer's offset is the index and item
            // must point into this same vector. Ten cartons of 12 worth 600 give 60 a carton, and
            // a line returned in single pieces gets 60 * 1 / 12 = 5.
            unitPrice = goodsValues[static_cast<size_t>(item - items.data())] / item->quantity * (lineFactor / itemFactor);
        }
        value.unitPrices.push_back(unitPrice);
        value.subtotal += line.quantity * unitPrice;
    }
    value.tax = invoice
        ? purchaseReturnedTax(invoice->taxAmount, std::max(0.0, invoice->total - invoice->taxAmount), value.subtotal)
        : 0.0;
    value.total = value.subtotal + value.tax;
    return value;
}

std::vector<ReturnableQuantity> purchaseReturnableQuantities(const std::vector<PurchaseInvoiceItem>& items,
                                                             const std::vector<PurchaseReturnItem>& returnedItems)
{
    std::vector<ReturnableQuantity> left;
    const auto entry = [&left](const QString& productId) -> ReturnableQuantity& {
        for (ReturnableQuantity& q : left)
            if (q.productId == productId)
                return q;
        left.push_back({productId, 0.0});
        return left.back();
    };
    for (const PurchaseInvoiceItem& item : items)
        if (!item.productId.isEmpty())
            entry(item.productId).quantity += std::max(0.0, item.receivedQty);
    for (const PurchaseReturnItem& returned : returnedItems)
        if (returned.productId)
            entry(*returned.productId).quantity -= returned.quantity;
    // Clamped last, after the returns are taken off: 5 and 3 received less 2 returned leaves 6,
    // while a product found in the returns alone goes below zero and ends at 0.
    for (ReturnableQuantity& q : left)
        q.quantity = std::max(0.0, q.quantity);
    return left;
}
