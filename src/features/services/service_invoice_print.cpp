/*
 * Prints a stored service invoice in two stages: its rows are read on a background reader, then a
 * preview is opened whose documents are laid out from that read. The second function runs the read
 * and passes the result to the first, which wraps it in a callback taking page format and
 * language. The caller's ref callback supplies the database, tenant and user.
 */
#include "features/services/service_invoice_print.h"

#include "base/localization/translate.h"
#include "print/invoice_doc_parts.h"
#include "print/service_invoice_pdf.h"
#include "session/background_reader.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/invoice_print_opener.h"

#include <QPointer>
#include <QWidget>

InvoicePrintPreview serviceInvoicePrintPreview(const InvoiceDocInput& read, const QString& invoiceNumber,
                                               std::function<InvoicePrintRef()> ref, bool showDecimals)
{
    return invoiceDocPrintPreview(kv::t(QStringLiteral("serviceInvoice"), QStringLiteral("Service Invoice")),
                                  QStringLiteral("Service"), invoiceNumber, showDecimals,
                                  [read, ref = std::move(ref)](const PageFormat& format, const QString& language, bool shown) {
                                      // An empty ref yields a default InvoicePrintRef here;
                                      // calling an empty std::function would throw.
                                      return serviceInvoiceDocFor(read, ref ? ref() : InvoicePrintRef{}, language, format, shown);
                                  });
}

void printServiceInvoice(QWidget* context, const QString& customerName, const ServiceInvoice& invoice,
                         std::function<InvoicePrintRef()> ref)
{
    if (!context)
        return;
    const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
    current.database(); // nothing open or nobody signed in: refused here, as every print is
    auto* reader = new BackgroundReader(context);
    reader->readFrom(current.db);
    const QPointer<QWidget> alive(context);
    // The invoice, tenant and user ids are copied into the read, so it does not call ref or touch
    // the widget.
    reader->start([customerName, invoice, tenant = current.tenantId, user = current.userId](
                      AppDatabase& db) { return readServiceInvoiceDoc(db, customerName, invoice, tenant, user); },
                  [reader, alive, ref, number = invoice.invoiceNumber](const InvoiceDocInput& read) {
                      // Success and failure each release the reader, with deleteLater because its
                      // own callback is still running.
                      reader->deleteLater();
                      if (!alive)
                          return;
                      openInvoicePrintPreview(
                          alive, ref, [&](bool decimals) { return serviceInvoicePrintPreview(read, number, ref, decimals); });
                  },
                  [reader](const QString& error) {
                      reader->deleteLater();
                      AppNotify::error(AppNotify::withoutExceptionPrefix(error));
                  });
}
