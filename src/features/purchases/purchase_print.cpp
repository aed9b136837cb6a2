#include "features/purchases/purchase_print.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "print/invoice_loaders.h"
#include "print/print_margins.h"
#include "session/app_state.h"
#include "ui/widgets/invoice_preview_options.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <memory>

InvoiceDocInput purchaseInvoiceDocInput(const PurchaseInvoice& invoice, const QString& languageCode, const PageFormat& format,
                                        const InvoicePrintRef& ref, bool showDecimals, const QString& vendorName)
{
    AppDatabase& db = ref.database();
    const QString tenant = ref.tenantId.isEmpty() ? invoice.tenantId : ref.tenantId;

    const std::vector<PurchaseInvoiceItem> items
        = db.purchaseInvoiceItems().select(Query{.where = QStringLiteral("invoice_id = ?"), .args = {invoice.id}});
    QList<std::optional<QString>> productIds;
    for (const PurchaseInvoiceItem& item : items)
        productIds.append(item.productId.isEmpty() ? std::nullopt : std::optional<QString>(item.productId));
    const InvoiceLineExtras extras = loadInvoiceLineExtras(db, productIds);

    InvoiceDocInput input;
    input.ref = ref;
    if (invoice.supplierId) {
        if (const std::optional<Account> vendor
            = db.accounts().selectOne(Query{.where = QStringLiteral("id = ?"), .args = {*invoice.supplierId}})) {
            PreviousBalanceRequest request;
            request.cutOff = invoice.createdAt;
            request.currencyId = invoice.currencyId;
            request.accountId = vendor->id;
            request.partyType = QStringLiteral("vendor");
            request.excludedDocumentId = invoice.id;
            request.tenantId = tenant;
            input.previousBalance = loadPreviousBalance(db, request);
            input.partyPhone = vendor->phone;
            input.partyAddress = vendor->address;
        }
    }

    // Items carry no batch of their own: each product prints the lot this purchase received,
    // the last one read when it received several.
    QHash<QString, InventoryLot> lots;
    for (const InventoryLot& lot : db.inventoryLots().select(
             Query{.where = QStringLiteral("reference_id = ?"), .args = {invoice.id}, .orderBy = QStringLiteral("rowid")}))
        lots.insert(lot.productId, lot);

    for (std::size_t i = 0; i < items.size(); ++i) {
        const PurchaseInvoiceItem& item = items[i];
        InvoiceLineExtras::Item line;
        line.productId = productIds[qsizetype(i)];
        line.name = item.nameEn;
        line.quantity = item.quantity;
        line.rate = item.unitPrice;
        line.total = item.total;
        line.unitId = item.unitId;
        line.unitFactor = item.unitFactor;
        line.taxAmount = item.taxAmount;
        line.taxPercent = item.taxPercent;
        const auto lot = lots.constFind(item.productId);
        if (lot != lots.constEnd())
            line.batch = lot->batchNumber;
        InvoiceDocLine doc = extras.docLine(line);
        if (lot != lots.constEnd() && lot->expiryDate)
            doc.expiry = lot->expiryDate;
        input.lines.append(doc);
    }

    input.amountPaid = invoice.amountPaid;
    input.currencyId = invoice.currencyId;
    input.discount = invoice.discountAmount;
    input.invoiceDate = invoice.invoiceDate;
    input.invoiceNumber = invoice.invoiceNumber;
    input.languageCode = languageCode;
    input.pageFormat = format;
    input.partyLabel = QStringLiteral("Vendor");
    input.partyLabelKey = QStringLiteral("vendor");
    input.partyName = vendorName;
    input.paymentStatus = invoice.paymentStatus;
    input.subtotal = invoice.subtotal;
    input.tax = invoice.taxAmount;
    input.title = QStringLiteral("Purchase Invoice");
    input.titleKey = QStringLiteral("purchaseInvoice");
    input.total = invoice.total;
    input.userName = loadInvoiceUserName(ref, invoice.editedByUserId);
    input.notes = invoice.notes;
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
    const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
    const bool decimals = loadShowDecimalsSetting(current.database());
    QPointer<QWidget> alive(context);
    if (!alive)
        return;
    const auto showDecimals = std::make_shared<bool>(decimals);
    const QString number = printableInvoiceNumber(invoice.invoiceNumber);
    const QString title = kv::t(QStringLiteral("purchaseInvoice"), QStringLiteral("Purchase Invoice"));
    const auto build = [invoice, ref = std::move(ref), showDecimals, vendorName](const PageFormat& format,
                                                                                 const QString& language) {
        return buildPurchaseInvoicePdf(invoice, language, format, ref ? ref() : InvoicePrintRef{}, *showDecimals, vendorName);
    };
    const QIcon icon = context->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    showPrintPreviewDialog(build, context, icon, QStringLiteral("Purchase_") + number + QStringLiteral(".pdf"),
                           PrintPreviewEnvironment{current.db.get(), localePod().get(), current.tenantId}, title + u' ' + number,
                           title + QStringLiteral(" · ") + number, invoicePreviewOptions(showDecimals));
}
