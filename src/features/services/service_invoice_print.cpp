#include "features/services/service_invoice_print.h"

#include "base/localization/translate.h"
#include "print/invoice_doc_parts.h"
#include "print/service_invoice_pdf.h"
#include "ui/widgets/invoice_print_opener.h"

InvoicePrintPreview serviceInvoicePrintPreview(const QString& customerName, const ServiceInvoice& invoice,
                                               std::function<InvoicePrintRef()> ref, bool showDecimals)
{
    return invoiceDocPrintPreview(
        kv::t(QStringLiteral("serviceInvoice"), QStringLiteral("Service Invoice")), QStringLiteral("Service"),
        invoice.invoiceNumber, showDecimals,
        [invoice, ref = std::move(ref), customerName](const PageFormat& format, const QString& language, bool shown) {
            return serviceInvoiceDocInput(customerName, invoice, language, format, ref ? ref() : InvoicePrintRef{}, shown);
        });
}

void printServiceInvoice(QWidget* context, const QString& customerName, const ServiceInvoice& invoice,
                         std::function<InvoicePrintRef()> ref)
{
    openInvoicePrintPreview(context, ref,
                            [&](bool decimals) { return serviceInvoicePrintPreview(customerName, invoice, ref, decimals); });
}
