#include "features/sales/sale_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "domain/trade/sale_additional_service.h"
#include "print/invoice_loaders.h"
#include "print/print_margins.h"
#include "session/app_state.h"
#include "ui/widgets/invoice_preview_options.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QPointer>
#include <QStyle>
#include <QWidget>

InvoiceDocInput salesInvoiceDocInput(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                     const PageFormat& format, const InvoicePrintRef& ref, std::optional<bool> showDecimals)
{
    AppDatabase& db = ref.database();
    const QString tenant = ref.tenantId.isEmpty() ? invoice.tenantId : ref.tenantId;

    const std::vector<SaleAdditionalService> services = SaleAdditionalServiceService(db, tenant).linesOf(invoice.id);
    const std::vector<SalesInvoiceItem> items
        = db.salesInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoice.id}});
    QList<std::optional<QString>> productIds;
    for (const SalesInvoiceItem& item : items)
        productIds.append(item.productId.isEmpty() ? std::nullopt : std::optional<QString>(item.productId));
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    InvoiceDocInput input;
    input.ref = ref;
    if (invoice.customerId) {
        if (const std::optional<Account> customer
            = db.accounts().selectOne(Query{.where = QStringLiteral("id = ?"), .args = {*invoice.customerId}})) {
            PreviousBalanceRequest request;
            request.cutOff = invoice.createdAt;
            request.currencyId = invoice.currencyId;
            request.accountId = customer->id;
            request.partyType = QStringLiteral("customer");
            request.excludedDocumentId = invoice.id;
            request.tenantId = tenant;
            input.previousBalance = loadPreviousBalance(db, request);
            input.partyPhone = customer->phone;
            input.partyAddress = customer->address;
        }
    }

    for (const SalesInvoiceItem& item : items) {
        InvoiceLineExtras::Item line;
        line.productId = productIds[input.lines.size()];
        line.name = item.nameEn;
        line.quantity = item.quantity;
        line.rate = item.unitPrice;
        line.total = item.total;
        line.unitId = item.unitId;
        line.unitFactor = item.unitFactor;
        line.batch = item.batchNumber;
        line.taxAmount = item.taxAmount;
        line.taxPercent = item.taxPercent;
        line.imeis = splitImeiNumbers(item.imeiNumbers);
        input.lines.append(extras.docLine(line));
    }
    for (const SaleAdditionalService& service : services)
        input.lines.append(additionalServiceDocLine(service));

    input.amountPaid = invoice.amountPaid;
    input.currencyId = invoice.currencyId;
    input.discount = invoice.discountAmount;
    input.invoiceDate = invoice.invoiceDate;
    input.invoiceNumber = invoice.invoiceNumber;
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Customer");
    input.partyLabelKey = QStringLiteral("customer");
    input.partyName = customerName;
    input.paymentStatus = invoice.paymentStatus;
    input.subtotal = invoice.subtotal;
    input.tax = invoice.taxAmount;
    input.title = QStringLiteral("Sales Invoice");
    input.titleKey = QStringLiteral("salesInvoice");
    input.total = invoice.total;
    input.userName = loadInvoiceUserName(ref, invoice.soldByUserId);
    input.notes = invoice.notes;
    input.showDecimals = showDecimals;
    return input;
}

QByteArray buildSalesInvoicePdf(const QString& customerName, const SalesInvoice& invoice, const QString& languageCode,
                                const PageFormat& format, const InvoicePrintRef& ref, std::optional<bool> showDecimals)
{
    return buildInvoiceDocPdf(salesInvoiceDocInput(customerName, invoice, languageCode, format, ref, showDecimals));
}

SalePrintPreview salesInvoicePrintPreview(const QString& customerName, const SalesInvoice& invoice,
                                          std::function<InvoicePrintRef()> ref, bool showDecimals)
{
    SalePrintPreview preview;
    preview.showDecimals = std::make_shared<bool>(showDecimals);
    const QString number = printableInvoiceNumber(invoice.invoiceNumber);
    const QString title = kv::t(QStringLiteral("salesInvoice"), QStringLiteral("Sales Invoice"));
    preview.title = title + QStringLiteral(" · ") + number;
    preview.fileName = QStringLiteral("Sale_") + number + QStringLiteral(".pdf");
    preview.shareText = title + u' ' + number;
    preview.build = [customerName, invoice, ref = std::move(ref), flag = preview.showDecimals](const PageFormat& format,
                                                                                               const QString& language) {
        return buildSalesInvoicePdf(customerName, invoice, language, format, ref ? ref() : InvoicePrintRef{}, *flag);
    };
    return preview;
}

PrintPreviewOptions salesInvoicePreviewOptions(const std::shared_ptr<bool>& showDecimals)
{
    return invoicePreviewOptions(showDecimals);
}

void printSalesInvoice(QWidget* context, const QString& customerName, const SalesInvoice& invoice,
                       std::function<InvoicePrintRef()> ref)
{
    const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
    const bool decimals = loadShowDecimalsSetting(current.database());
    QPointer<QWidget> alive(context);
    if (!alive)
        return;
    const SalePrintPreview preview = salesInvoicePrintPreview(customerName, invoice, ref, decimals);
    const QIcon icon = context->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    showPrintPreviewDialog(preview.build, context, icon, preview.fileName,
                           PrintPreviewEnvironment{current.db.get(), localePod().get(), current.tenantId}, preview.shareText,
                           preview.title, salesInvoicePreviewOptions(preview.showDecimals));
}
