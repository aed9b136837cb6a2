/*
 * Books a credit purchase through the trade services and then two returns against it, both tied to
 * the id that the purchase gives back, so the purchase has to come first.
 */
#include "features/reports/day_of_trade_purchases.h"

#include "domain/trade/purchase_return_service.h"
#include "domain/trade/purchase_service.h"

namespace day_of_trade_purchases {

QString buyAndReturn(AppDatabase& db, const QString& tenantId, const QString& vendorId, const QString& productId,
                     const std::function<QDateTime()>& clock)
{
    PurchaseInvoiceInput bought;
    bought.vendorId = vendorId;
    bought.warehouseId = QStringLiteral("w1");
    bought.invoiceDate = QDateTime(QDate(2026, 2, 10), QTime(9, 0));
    bought.paymentMethod = QStringLiteral("credit");
    PurchaseLineInput line;
    line.productId = productId;
    line.nameEn = QStringLiteral("Product ") + productId;
    // Five units at 40 make the 200 used for the line total, the subtotal and the invoice total,
    // so these figures change together.
    line.qty = line.baseQty = 5;
    line.unitCost = 40;
    line.lineTotal = 200;
    line.warehouseId = QStringLiteral("w1");
    bought.lines = {line};
    bought.subtotal = bought.total = 200;
    const QString purchaseId = createPurchaseInvoice(db, tenantId, bought, clock).id;

    PurchaseReturnService returns(db, tenantId, clock);
    const PurchaseReturnLine sentBack{productId, line.nameEn, 1, 1.0, 40, QStringLiteral("w1"), std::nullopt};
    const PurchaseReturnRequest request{
        .lines = {sentBack}, .originalInvoiceId = purchaseId, .paymentMethod = QStringLiteral("credit"), .supplierId = vendorId};
    returns.createPurchaseReturn(request);
    // The same request is booked a second time, and the cancel takes that second return's id, so
    // the first return still stands.
    returns.cancelPurchaseReturn(returns.createPurchaseReturn(request).id);
    return purchaseId;
}

} // namespace day_of_trade_purchases
