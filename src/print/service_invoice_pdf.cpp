#include "print/service_invoice_pdf.h"

#include "database/app_database.h"
#include "domain/trade/service_invoice_service.h"
#include "print/invoice_doc_parts.h"
#include "print/invoice_loaders.h"

#include <QHash>

InvoiceDocInput serviceInvoiceDocInput(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                       const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals)
{
    AppDatabase& db = ref.database();
    const QString tenant = ref.tenantId.isEmpty() ? invoice.tenantId : ref.tenantId;
    const std::vector<ServiceInvoiceItem> items = ServiceInvoiceService(db, tenant).itemsOf(invoice.id);
    QHash<QString, QString> unitNames;
    for (const Unit& unit : db.units().select())
        unitNames.insert(unit.id, unit.nameEn);

    InvoiceDocInput input;
    input.ref = ref;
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
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = customerName;
    input.title = QStringLiteral("Service Invoice");
    input.titleKey = QStringLiteral("serviceInvoice");
    input.userName = loadInvoiceUserName(ref, invoice.soldByUserId);
    input.showDecimals = showDecimals;
    return input;
}

QByteArray buildServiceInvoicePdf(const QString& customerName, const ServiceInvoice& invoice, const QString& languageCode,
                                  const PageFormat& format, const InvoicePrintRef& ref, bool showDecimals)
{
    return buildInvoiceDocPdf(serviceInvoiceDocInput(customerName, invoice, languageCode, format, ref, showDecimals));
}
