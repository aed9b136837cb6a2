/*
 * Prints an estimate by way of the invoice document: estimateDocInput maps the estimate's fields
 * onto an InvoiceDocInput, which buildEstimatePdfDocument passes to the invoice writer. Line
 * extras and the user name are loaded through the print reference, while the amounts are taken as
 * given and not recalculated.
 */
#include "print/estimate_pdf.h"

#include "print/invoice_loaders.h"

InvoiceDocInput estimateDocInput(const EstimatePdfInput& input)
{
    InvoiceDocInput doc;
    doc.ref = input.ref;
    AppDatabase& db = doc.ref.database();
    QList<std::optional<QString>> productIds;
    // All ids are gathered first so that one load serves every line; items without a product add
    // an empty entry.
    for (const EstimatePdfItem& item : input.items)
        productIds << item.productId;
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);
    for (const EstimatePdfItem& item : input.items) {
        InvoiceLineExtras::Item stored;
        stored.productId = item.productId;
        stored.name = item.productName;
        stored.quantity = item.quantity;
        stored.rate = item.unitPrice;
        stored.total = item.lineTotal;
        // A factor of zero, below zero or NaN fails the comparison and counts as 1, one base unit
        // per line unit.
        stored.unitFactor = item.unitFactor > 0.0 ? item.unitFactor : 1.0;
        InvoiceDocLine line = extras.docLine(stored); // without a unit id: the base unit's name
        // This has to follow docLine, whose unit it replaces.
        if (item.unitName)
            line.unit = item.unitName;
        doc.lines << line;
    }
    // Only the exact text "purchase" gives the vendor wording; any other type prints as a sale.
    const bool purchase = input.estimateType == QLatin1String("purchase");
    doc.amountPaid = 0.0;
    doc.currencyId = input.currencyId;
    doc.discount = input.discount;
    doc.subtotal = input.subtotal;
    doc.total = input.total;
    doc.tax = 0.0;
    doc.invoiceDate = input.estimateDate;
    doc.invoiceNumber = input.estimateNo.value_or(QString());
    doc.languageCode = input.languageCode;
    doc.pageFormat = input.pageFormat;
    doc.partyLabelKey = purchase ? QStringLiteral("vendor") : QStringLiteral("customer");
    doc.partyLabel = purchase ? QStringLiteral("Vendor") : QStringLiteral("Customer");
    doc.numberLabelKey = QStringLiteral("estimateNo");
    doc.numberLabel = QStringLiteral("Estimate#");
    doc.partyName = input.partyName;
    if (input.party) {
        doc.partyPhone = input.party->phone;
        doc.partyAddress = input.party->address;
    }
    doc.paymentStatus = QString();
    doc.titleKey = purchase ? QStringLiteral("purchaseEstimate") : QStringLiteral("saleEstimate");
    doc.title = purchase ? QStringLiteral("Purchase Estimate") : QStringLiteral("Sale Estimate");
    doc.userName = loadInvoiceUserName(doc.ref, std::nullopt);
    // The missing number makes the draft, not an empty one: a number that is present but blank
    // still prints as a saved estimate.
    doc.isDraft = !input.estimateNo.has_value();
    doc.showPayments = false;
    doc.validUntil = input.validUntil;
    return doc;
}

QByteArray buildEstimatePdfDocument(const EstimatePdfInput& input)
{
    return buildInvoiceDocPdf(estimateDocInput(input));
}
