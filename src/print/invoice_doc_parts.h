#pragma once

#include "print/invoice_loaders.h"
#include "print/invoice_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;

// The parts a saved sale and a saved purchase print alike; the item and invoice types are the
// two tables' rows, whose figures carry the same names.

// The product of each item, none where the item names none.
template <typename Item>
QList<std::optional<QString>> invoiceProductIds(const std::vector<Item>& items)
{
    QList<std::optional<QString>> ids;
    for (const Item& item : items)
        ids.append(item.productId.isEmpty() ? std::nullopt : std::optional<QString>(item.productId));
    return ids;
}

// What a stored item says about its line, without its batch and IMEIs.
template <typename Item>
InvoiceLineExtras::Item invoiceItemLine(const Item& item, const std::optional<QString>& productId)
{
    InvoiceLineExtras::Item line;
    line.productId = productId;
    line.name = item.nameEn;
    line.quantity = item.quantity;
    line.rate = item.unitPrice;
    line.total = item.total;
    line.unitId = item.unitId;
    line.unitFactor = item.unitFactor;
    line.taxAmount = item.taxAmount;
    line.taxPercent = item.taxPercent;
    return line;
}

// The invoice's own figures: paid, currency, discount, date, number, status, subtotal, tax,
// total and notes.
template <typename Invoice>
void fillInvoiceFigures(InvoiceDocInput& input, const Invoice& invoice)
{
    input.amountPaid = invoice.amountPaid;
    input.currencyId = invoice.currencyId;
    input.discount = invoice.discountAmount;
    input.invoiceDate = invoice.invoiceDate;
    input.invoiceNumber = invoice.invoiceNumber;
    input.paymentStatus = invoice.paymentStatus;
    input.subtotal = invoice.subtotal;
    input.tax = invoice.taxAmount;
    input.total = invoice.total;
    input.notes = invoice.notes;
}

// The party the invoice names: its phone, address and balance before the invoice, in the
// invoice's currency and left out of it.
struct InvoicePartyRequest {
    std::optional<QString> accountId; // none: nothing to read
    QString partyType;                // "customer", "vendor"
    QDateTime cutOff;
    std::optional<QString> currencyId;
    QString documentId;
    QString tenantId;
};
void fillInvoiceParty(AppDatabase& db, InvoiceDocInput& input, const InvoicePartyRequest& request);

// The print preview's parts for one invoice: the builder with the dialog's decimals flag, the
// title ("title · number"), the file name ("prefix_number.pdf") and the share text ("title
// number"). The flag lives as long as the dialog; it is not stored.
struct InvoicePrintPreview {
    std::function<QByteArray(const PageFormat& format, const QString& language)> build;
    QString title;
    QString fileName;
    QString shareText;
    std::shared_ptr<bool> showDecimals;
    // When set, the shown document is made in two steps: this reads and lays out what it needs on
    // the interface thread and hands back the job that writes the PDF on a worker.
    std::function<std::function<QByteArray()>(const PageFormat& format, const QString& language)> prepare;
};
InvoicePrintPreview
invoicePrintPreview(const QString& title, const QString& filePrefix, const QString& invoiceNumber, bool showDecimals,
                    std::function<QByteArray(const PageFormat& format, const QString& language, bool showDecimals)> build);
// The same for a document made from its inputs: the inputs are read and the document built where
// prepare runs (they read the open file, the texts and the fonts), and its pages are laid out and
// written by the job, which reads nothing of the file or the interface.
InvoicePrintPreview invoiceDocPrintPreview(
    const QString& title, const QString& filePrefix, const QString& invoiceNumber, bool showDecimals,
    std::function<InvoiceDocInput(const PageFormat& format, const QString& language, bool showDecimals)> input);
