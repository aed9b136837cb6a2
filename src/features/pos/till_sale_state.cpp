/*
 * Freezes a cart into a TillSale and turns that copy into the requests the sale checks and the
 * recording take. TillSale::of settles the amounts once, and the request functions copy them
 * without working them out again. tillSaleRecord builds on tillSaleRequest, so the checks and the
 * recording get their lines and totals from the same code.
 */
#include "features/pos/till_sale_state.h"

#include "domain/trade/invoice_numbers.h"
#include "domain/trade/trade_rules.h"

#include <algorithm>
#include <cmath>

TillSale TillSale::of(const CartTab& cart)
{
    TillSale sale;
    sale.cartId = cart.id;
    sale.lines = cart.lines;
    // A walk-in sale drops a customer id the cart still holds, so the request does not name that
    // customer.
    sale.customerId = cart.walkIn ? std::nullopt : cart.customerId;
    sale.paymentMethod = cart.paymentMethod;
    sale.bankAccountId = cart.bankAccountId;
    sale.cashAccountId = cart.cashAccountId;
    sale.subtotal = cart.subtotal();
    sale.discountAmount = cart.discountAmount();
    sale.discountIsPercent = cart.discountIsPercent;
    sale.total = cart.total();
    sale.currency = cart.currency;
    if (cart.paymentMethod == u"credit") {
        sale.tendered = 0.0;
    } else {
        bool ok = false;
        const double typed = cart.receivedText.trimmed().toDouble(&ok);
        sale.tendered = ok && std::isfinite(typed) ? typed : sale.total;
    }
    // The invoice editor's rule: less than a cent short settles the whole total.
    sale.paid = tenderFigures(sale.total, sale.tendered).settled;
    return sale;
}

QString TillSale::paymentStatus() const
{
    // Reads paid, not tendered, so the status follows the amount already settled.
    return tenderFigures(total, paid).status;
}

SalesInvoiceRequest tillSaleRequest(const TillSale& sale, const QDateTime& date, const std::optional<QString>& userId)
{
    SalesInvoiceRequest request;
    for (const CartLine& line : sale.lines) {
        SaleLineInput input;
        input.productId = line.product.id;
        input.nameEn = line.product.nameEn;
        input.nameAr = line.product.nameAr;
        input.qty = line.qty;
        input.unitFactor = line.unitFactor();
        input.baseQty = line.baseQty();
        input.unitPrice = line.unitPrice;
        input.unitId = line.unit.unitId;
        input.discountRate = line.discount;
        input.lineTotal = line.qty * line.unitPrice;
        input.cost = line.product.purchasePrice;
        // Id and number are added together, so the same index in both lists means the same device.
        for (const ProductImei& imei : line.imeis) {
            input.imeiIds << imei.id;
            input.imeiNumbers << imei.imei;
        }
        request.lines.push_back(std::move(input));
    }
    request.customerId = sale.customerId;
    request.invoiceDate = date;
    request.subtotal = sale.subtotal;
    request.discountAmount = sale.discountAmount;
    request.total = sale.total;
    request.discountIsPercentage = sale.discountIsPercent;
    request.amountPaid = sale.paid;
    request.paymentMethod = sale.paymentMethod;
    request.bankAccountId = sale.bankAccountId;
    request.soldByUserId = userId;
    return request;
}

TillSaleRequest tillSaleRecord(const TillSale& sale, const QDateTime& date, const std::optional<QString>& userId,
                               const QString& invoiceId)
{
    return TillSaleRequest{tillSaleRequest(sale, date, userId), sale.cashAccountId, invoiceId};
}
