#pragma once

#include "database/schema_trade.h"

#include <QString>

#include <optional>
#include <vector>

// What one returned line asks to value: the product, the quantity in its own unit, base units
// per that unit, the price it names and (when known) the invoice line it came from.
struct PurchaseReturnValueLine {
    std::optional<QString> productId;
    double quantity = 0.0;
    double unitFactor = 1.0;
    double unitPrice = 0.0;
    std::optional<QString> purchaseItemId;
};

// A return's value in the invoice's currency, as it is recorded: each line at what its invoice
// line cost net of the discounts (the line's own price when it has no invoice line), plus the
// invoice's tax in the share of that value. The dialog shows the total the service records,
// because both take it from here.
struct PurchaseReturnValue {
    std::vector<double> unitPrices; // per line, in the line's unit
    double subtotal = 0.0;
    double tax = 0.0;
    double total = 0.0;
};
PurchaseReturnValue purchaseReturnValue(const std::optional<PurchaseInvoice>& invoice,
                                        const std::vector<PurchaseInvoiceItem>& items,
                                        const std::vector<PurchaseReturnValueLine>& lines);

// How much of each product of the invoice may still go back, in the invoice lines' units: what
// was received of it, less what returns that are not cancelled took (items without a product
// skipped). A product the invoice does not hold may not go back at all.
struct ReturnableQuantity {
    QString productId;
    double quantity = 0.0;
};
std::vector<ReturnableQuantity> purchaseReturnableQuantities(const std::vector<PurchaseInvoiceItem>& items,
                                                             const std::vector<PurchaseReturnItem>& returnedItems);
