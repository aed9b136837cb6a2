/*
 * Turns one saved sales invoice into printable output in steps that build on each other: the
 * stored lines are gathered into an InvoiceDocInput, that input becomes a laid-out document, and
 * the document is saved as PDF bytes. The preview wraps this chain in a callback, so each call of
 * it reads the database again with the paper, language and decimals flag it is handed. Nothing is
 * kept between calls.
 */
#include "features/sales/sale_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/sale_additional_service.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_loaders.h"
#include "ui/widgets/invoice_preview_options.h"
#include "ui/widgets/invoice_print_opener.h"

InvoiceDocInput salesInvoiceDocInput(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                     const PageFormat& format, const InvoicePrintRef& ref, std::optional<bool> showDecimals)
{
    AppDatabase& db = ref.database();
    // The service and party lookups use this fallback; input.ref below keeps the reference as it
    // was passed, with its tenant still empty.
    const QString tenant = ref.tenantId.isEmpty() ? invoice.tenantId : ref.tenantId;

    const std::vector<SaleAdditionalService> services = SaleAdditionalServiceService(db, tenant).linesOf(invoice.id);
    const std::vector<SalesInvoiceItem> items
        = db.salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoice.id}});
    const QList<std::optional<QString>> productIds = invoiceProductIds(items);
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    InvoiceDocInput input;
    input.ref = ref;
    fillInvoiceParty(db, input,
                     {invoice.customerId, QStringLiteral("customer"), invoice.createdAt, invoice.currencyId, invoice.id, tenant});

    for (const SalesInvoiceItem& item : items) {
        // The count of lines appended so far serves as the item's index: the first item reads
        // productIds[0], the second productIds[1]. This holds only while input.lines starts empty
        // and each item adds exactly one line, so the services must be appended after this loop.
        InvoiceLineExtras::Item line = invoiceItemLine(item, productIds[input.lines.size()]);
        line.batch = item.batchNumber;
        line.imeis = splitImeiNumbers(item.imeiNumbers);
        input.lines.append(extras.docLine(line));
    }
    for (const SaleAdditionalService& service : services)
        input.lines.append(additionalServiceDocLine(service));

    fillInvoiceFigures(input, invoice);
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = customerName;
    input.title = QStringLiteral("Sales Invoice");
    input.titleKey = QStringLiteral("salesInvoice");
    input.userName = loadInvoiceUserName(ref, invoice.soldByUserId);
    input.showDecimals = showDecimals;
    return input;
}

pdf::Document buildSalesInvoiceDocument(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                        const PageFormat& format, const InvoicePrintRef& ref, std::optional<bool> showDecimals)
{
    return buildInvoiceDocument(salesInvoiceDocInput(customerName, invoice, languageCode, format, ref, showDecimals));
}

QByteArray buildSalesInvoicePdf(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                const PageFormat& format, const InvoicePrintRef& ref, std::optional<bool> showDecimals)
{
    return buildSalesInvoiceDocument(customerName, invoice, languageCode, format, ref, showDecimals).save();
}

SalePrintPreview salesInvoicePrintPreview(const QString& customerName, const SalesInvoice& invoice,
                                          std::function<InvoicePrintRef()> ref, bool showDecimals)
{
    // The callback holds its own copies because the preview can call it after this function has
    // returned. It asks ref again on each run, so the document uses the reference of that moment;
    // an empty function gives a default InvoicePrintRef.
    return invoicePrintPreview(
        kv::t(QStringLiteral("salesInvoice"), QStringLiteral("Sales Invoice")), QStringLiteral("Sale"), invoice.invoiceNumber,
        showDecimals,
        [customerName, invoice, ref = std::move(ref)](const PageFormat& format, const QString& language, bool decimals) {
            return buildSalesInvoicePdf(customerName, invoice, language, format, ref ? ref() : InvoicePrintRef{}, decimals);
        });
}

PrintPreviewOptions salesInvoicePreviewOptions(const std::shared_ptr<bool>& showDecimals)
{
    return invoicePreviewOptions(showDecimals);
}

void printSalesInvoice(QWidget* context, const QString& customerName, const SalesInvoice& invoice,
                       std::function<InvoicePrintRef()> ref)
{
    // Capturing by reference is enough here because the call returns only when the preview closes,
    // and salesInvoicePrintPreview takes its own copies for the render callback.
    openInvoicePrintPreview(context, ref,
                            [&](bool decimals) { return salesInvoicePrintPreview(customerName, invoice, ref, decimals); });
}
