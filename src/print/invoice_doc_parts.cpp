/*
 * Gathers what surrounds a saved sale or purchase on paper: the party's contact details and
 * earlier balance, and the functions and names a print preview works with. Both preview makers
 * share one decimals flag between the returned preview and its closures, so a change to the flag
 * reaches the next build. The document variant wraps the plain one and adds a two-step path, in
 * which the second step only saves the document built by the first.
 */
#include "print/invoice_doc_parts.h"

#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"

void fillInvoiceParty(AppDatabase& db, InvoiceDocInput& input, const InvoicePartyRequest& request)
{
    if (!request.accountId)
        return;
    // An id without a row ends the fill early, so phone, address and balance all stay as the
    // caller left them.
    const std::optional<Account> party
        = db.accounts().selectOne(Query{.where = QStringLiteral("id = ?"), .args = {*request.accountId}});
    if (!party)
        return;
    PreviousBalanceRequest balance;
    balance.cutOff = request.cutOff;
    balance.currencyId = request.currencyId;
    balance.accountId = party->id;
    balance.partyType = request.partyType;
    balance.excludedDocumentId = request.documentId;
    balance.tenantId = request.tenantId;
    input.previousBalance = loadPreviousBalance(db, balance);
    input.partyPhone = party->phone;
    input.partyAddress = party->address;
}

InvoicePrintPreview
invoicePrintPreview(const QString& title, const QString& filePrefix, const QString& invoiceNumber, bool showDecimals,
                    std::function<QByteArray(const PageFormat& format, const QString& language, bool showDecimals)> build)
{
    InvoicePrintPreview preview;
    preview.showDecimals = std::make_shared<bool>(showDecimals);
    const QString number = printableInvoiceNumber(invoiceNumber);
    preview.title = title + QStringLiteral(" · ") + number;
    preview.fileName = filePrefix + u'_' + number + QStringLiteral(".pdf");
    preview.shareText = title + u' ' + number;
    // The closure holds the pointer and not its value, so the flag is read at each call.
    preview.build = [build = std::move(build), flag = preview.showDecimals](const PageFormat& format, const QString& language) {
        return build(format, language, *flag);
    };
    return preview;
}

InvoicePrintPreview
invoiceDocPrintPreview(const QString& title, const QString& filePrefix, const QString& invoiceNumber, bool showDecimals,
                       std::function<InvoiceDocInput(const PageFormat& format, const QString& language, bool showDecimals)> input)
{
    // The loader is copied here because prepare needs it too; it may be moved only at its last use
    // below.
    InvoicePrintPreview preview = invoicePrintPreview(title, filePrefix, invoiceNumber, showDecimals,
                                                      [input](const PageFormat& format, const QString& language, bool decimals) {
                                                          return buildInvoiceDocPdf(input(format, language, decimals));
                                                      });
    preview.prepare = [input = std::move(input), flag = preview.showDecimals](const PageFormat& format, const QString& language) {
        // The job shares ownership of the document, which keeps it alive after prepare returns and
        // makes copies of the job cheap.
        const auto document = std::make_shared<const pdf::Document>(buildInvoiceDocument(input(format, language, *flag)));
        return std::function<QByteArray()>([document] { return document->save(); });
    };
    return preview;
}
