/*
 * Turns a stored service invoice into a PDF in two stages: a database read fills the lines, party
 * and figures, then a step without queries sets the reference, paper, language and decimals. The
 * last two functions chain both stages for callers that want them in one go. Whatever the read
 * throws passes through them.
 */
#include "print/service_invoice_pdf.h"

#include "database/app_database.h"
#include "domain/trade/service_invoice_service.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_loaders.h"

#include <QHash>

InvoiceDocInput readServiceInvoiceDoc(AppDatabase& db, const QString& customerName, const ServiceInvoice& invoice,
                                      const QString& tenantId, const std::optional<QString>& signedInUserId)
{
    // The invoice's own tenant stands in for an empty one, and the items and the party are both
    // read under this single value.
    const QString tenant = tenantId.isEmpty() ? invoice.tenantId : tenantId;
    const std::vector<ServiceInvoiceItem> items = ServiceInvoiceService(db, tenant).itemsOf(invoice.id);
    QHash<QString, QString> unitNames;
    // Loaded once into a hash, so an invoice of 50 lines costs one units query instead of 50.
    for (const Unit& unit : db.units().select())
        unitNames.insert(unit.id, unit.nameEn);

    InvoiceDocInput input;
    fillInvoiceParty(db, input,
                     {invoice.customerId, QStringLiteral("customer"), invoice.createdAt, invoice.currencyId, invoice.id, tenant});
    for (const ServiceInvoiceItem& item : items) {
        InvoiceDocLine line;
        line.name = item.nameEn;
        line.quantity = item.quantity;
        line.rate = item.unitPrice;
        line.total = item.total;
        // A unit removed since prints as none.
        if (item.unitId && unitNames.contains(*item.unitId))
            line.unit = unitNames.value(*item.unitId);
        line.taxAmount = item.taxAmount;
        line.taxPercent = item.taxPercent;
        input.lines.append(line);
    }
    fillInvoiceFigures(input, invoice);
    // Set after fillInvoiceParty and fillInvoiceFigures, so these values stand whatever those
    // calls left in the same fields.
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = customerName;
    input.title = QStringLiteral("Service Invoice");
    input.titleKey = QStringLiteral("serviceInvoice");
    input.userName = loadInvoiceUserName(db, invoice.soldByUserId, signedInUserId);
    return input;
}

InvoiceDocInput serviceInvoiceDocFor(InvoiceDocInput read, const InvoicePrintRef& ref, const QString& languageCode,
                                     const PageFormat& format, bool showDecimals)
{
    // The read is taken by value: a caller that keeps its copy can prepare the same invoice again
    // for another paper or language without going back to the database.
    read.ref = ref;
    read.languageCode = languageCode;
    read.pageFormat = format;
    read.showDecimals = showDecimals;
    return read;
}

InvoiceDocInput serviceInvoiceDocInput(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                       const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals)
{
    return serviceInvoiceDocFor(readServiceInvoiceDoc(ref.database(), customerName, invoice, ref.tenantId, ref.userId), ref,
                                languageCode, format, showDecimals);
}

QByteArray buildServiceInvoicePdf(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                  const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals)
{
    return buildInvoiceDocPdf(serviceInvoiceDocInput(customerName, invoice, languageCode, format, ref, showDecimals));
}
