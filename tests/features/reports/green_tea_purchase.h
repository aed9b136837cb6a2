#pragma once

#include "domain/trade/purchase_service.h"

// Green tea bought at 40 from a vendor into Main (w1), received at once or left in transit.
inline PurchaseInvoiceInput greenTeaPurchase(const QString& vendor, const QString& tea, double quantity, const QDateTime& date,
                                             bool receiveNow)
{
    PurchaseInvoiceInput input;
    input.vendorId = vendor;
    input.warehouseId = QStringLiteral("w1");
    input.invoiceDate = date;
    input.paymentMethod = QStringLiteral("credit");
    input.receiveNow = receiveNow;
    PurchaseLineInput bought;
    bought.productId = tea;
    bought.nameEn = QStringLiteral("Green tea");
    bought.qty = bought.baseQty = quantity;
    bought.unitCost = 40;
    bought.lineTotal = quantity * 40;
    bought.warehouseId = QStringLiteral("w1");
    input.lines = {bought};
    input.subtotal = input.total = bought.lineTotal;
    return input;
}
