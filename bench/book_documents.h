/*
 * Builds the inputs for a purchase and a sale in memory, without touching a database. Both
 * builders work out a line's amounts with invoiceLineAmounts, add its net and tax to the
 * document's sums, and call invoiceTotal after the loop, when the sums are complete. The amount
 * paid is then set to that total, so it has to follow it.
 */
#pragma once

#include "domain/trade/purchase_service.h"
#include "domain/trade/sale_service.h"
#include "domain/trade/trade_rules.h"

#include <QDateTime>
#include <QString>

#include <vector>

// Who and what the documents of a bench on a generated book name.
struct BookDocumentParties {
    // Has no default, so the caller fills it before bookCashSale; left empty, the sale has no
    // lines. bookPurchase takes its own list instead.
    std::vector<QString> products;
    QString customer = QStringLiteral("cust-00001");
    QString vendor = QStringLiteral("vend-00001");
    QString warehouse = QStringLiteral("wh-1");
    // Fixed, so the documents do not depend on the day of the run.
    QDateTime date = QDateTime(QDate(2026, 12, 30), QTime(11, 0));
};

// A paid purchase of qty of each product at 50 with 10 % tax.
inline PurchaseInvoiceInput bookPurchase(const BookDocumentParties& parties, const std::vector<QString>& products, double qty)
{
    PurchaseInvoiceInput input;
    input.vendorId = parties.vendor;
    input.warehouseId = parties.warehouse;
    input.invoiceDate = parties.date;
    for (const QString& product : products) {
        PurchaseLineInput line;
        line.productId = product;
        line.nameEn = product;
        line.qty = qty;
        // The same as qty, so the line is in the product's base unit.
        line.baseQty = qty;
        line.unitCost = 50;
        line.taxPercent = 10;
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitCost, 0, line.taxPercent);
        line.taxAmount = amounts.taxAmount;
        line.lineTotal = amounts.total;
        line.warehouseId = parties.warehouse;
        input.subtotal += amounts.net;
        input.taxAmount += amounts.taxAmount;
        input.lines.push_back(line);
    }
    input.total = invoiceTotal(input.subtotal, 0, input.taxAmount);
    input.amountPaid = input.total;
    return input;
}

// A cash sale of one of each product, every other line taxed at 10 %.
inline SalesInvoiceRequest bookCashSale(const BookDocumentParties& parties)
{
    SalesInvoiceRequest request;
    for (size_t p = 0; p < parties.products.size(); ++p) {
        SaleLineInput line;
        line.productId = parties.products[p];
        line.nameEn = parties.products[p];
        line.qty = 1;
        line.baseQty = 1;
        // The price rises by one a line: three products sell at 80, 81 and 82, with the first and
        // third taxed.
        line.unitPrice = 80 + static_cast<double>(p);
        line.taxPercent = p % 2 == 0 ? 10 : 0;
        const InvoiceLineAmounts amounts = invoiceLineAmounts(line.qty, line.unitPrice, 0, line.taxPercent);
        line.taxAmount = amounts.taxAmount;
        line.lineTotal = amounts.total;
        line.warehouseId = parties.warehouse;
        request.subtotal += amounts.net;
        request.taxAmount += amounts.taxAmount;
        request.lines.push_back(line);
    }
    request.total = invoiceTotal(request.subtotal, 0, request.taxAmount);
    request.amountPaid = request.total;
    request.customerId = parties.customer;
    request.warehouseId = parties.warehouse;
    request.invoiceDate = parties.date;
    return request;
}
