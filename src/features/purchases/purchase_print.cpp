/*
 * Gathers a saved purchase from the database into the input of the shared invoice document, turns
 * that input into a PDF, and opens the preview that asks for such PDFs. The functions are layered:
 * the preview's callback calls the PDF builder, which calls the input function, so the items and
 * lots are read again for each PDF built. The invoice header is not re-read; it stays as it was
 * passed in.
 */
#include "features/purchases/purchase_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_loaders.h"
#include "ui/widgets/invoice_print_opener.h"

InvoiceDocInput purchaseInvoiceDocInput(const PurchaseInvoice& invoice, const QString& languageCode, const PageFormat& format,
                                        const InvoicePrintRef& ref, bool showDecimals, const QString& vendorName)
{
    AppDatabase& db = ref.database();
    const QString tenant = ref.tenantId.isEmpty() ? invoice.tenantId : ref.tenantId;

    const std::vector<PurchaseInvoiceItem> items
        = db.purchaseInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoice.id}});
    // The loop below pairs productIds[i] with items[i], so this list must keep the length and
    // order of items.
    const QList<std::optional<QString>> productIds = invoiceProductIds(items);
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    InvoiceDocInput input;
    input.ref = ref;
    fillInvoiceParty(db, input,
                     {invoice.supplierId, QStringLiteral("vendor"), invoice.createdAt, invoice.currencyId, invoice.id, tenant});

    // Items carry no batch of their own: each product prints the lot this purchase received,
    // the last one read when it received several.
    QHash<QString, InventoryLot> lots;
    // Rows come in rowid order and insert replaces an earlier entry, so for one product with lots
    // at rowids 4 and 9 the lot at 9 stays. Without the order, which lot wins would be left to the
    // database.
    for (const InventoryLot& lot : db.inventoryLots().select(
             Query{.where = QStringLiteral("reference_id = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")}))
        lots.insert(lot.productId, lot);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const PurchaseInvoiceItem& item = items[i];
        InvoiceLineExtras::Item line = invoiceItemLine(item, productIds[qsizetype(i)]);
        const auto lot = lots.constFind(item.productId);
        // A product without a lot from this purchase keeps the batch that invoiceItemLine gave it.
        if (lot != lots.constEnd())
            line.batch = lot->batchNumber;
        // The batch has to be on the line before docLine turns it into the printed line. The
        // expiry goes the other way: it is set on the result, and a lot without a date leaves the
        // value from docLine.
        InvoiceDocLine doc = extras.docLine(line);
        if (lot != lots.constEnd() && lot->expiryDate)
            doc.expiry = lot->expiryDate;
        input.lines.append(doc);
    }

    fillInvoiceFigures(input, invoice);
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Vendor");
    input.partyLabelKey = QStringLiteral("vendor");
    input.partyName = vendorName;
    input.title = QStringLiteral("Purchase Invoice");
    input.titleKey = QStringLiteral("purchaseInvoice");
    input.userName = loadInvoiceUserName(ref, invoice.editedByUserId);
    input.showDecimals = showDecimals;
    return input;
}

QByteArray buildPurchaseInvoicePdf(const PurchaseInvoice& invoice, const QString& languageCode, const PageFormat& format,
                                   const InvoicePrintRef& ref, bool showDecimals, const QString& vendorName)
{
    return buildInvoiceDocPdf(purchaseInvoiceDocInput(invoice, languageCode, format, ref, showDecimals, vendorName));
}

void printPurchaseInvoice(QWidget* context, const PurchaseInvoice& invoice, std::function<InvoicePrintRef()> ref,
                          const QString& vendorName)
{
    openInvoicePrintPreview(context, ref, [&](bool decimals) {
        return invoicePrintPreview(kv::t(QStringLiteral("purchaseInvoice"), QStringLiteral("Purchase Invoice")),
                                   QStringLiteral("Purchase"), invoice.invoiceNumber, decimals,
                                   [invoice, ref, vendorName](const PageFormat& format, const QString& language, bool shown) {
                                       // The builder owns copies of invoice, ref and vendorName,
                                       // so it does not depend on this call's arguments. ref is
                                       // called for each PDF rather than once at opening, so a PDF
                                       // uses what it returns at that moment.
                                       return buildPurchaseInvoicePdf(invoice, language, format, ref ? ref() : InvoicePrintRef{},
                                                                      shown, vendorName);
                                   });
    });
}
