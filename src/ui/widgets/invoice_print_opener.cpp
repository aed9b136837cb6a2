#include "ui/widgets/invoice_print_opener.h"

#include "print/print_margins.h"
#include "session/app_state.h"
#include "ui/widgets/invoice_preview_options.h"
#include "ui/widgets/print_preview_dialog.h"

#include <QPointer>
#include <QStyle>
#include <QWidget>

void openInvoicePrintPreview(QWidget* context, const std::function<InvoicePrintRef()>& ref,
                             const std::function<InvoicePrintPreview(bool showDecimals)>& makePreview)
{
    const InvoicePrintRef current = ref ? ref() : InvoicePrintRef{};
    const bool decimals = loadShowDecimalsSetting(current.database());
    QPointer<QWidget> alive(context);
    if (!alive)
        return;
    const InvoicePrintPreview preview = makePreview(decimals);
    const QIcon icon = context->style()->standardIcon(QStyle::SP_FileDialogContentsView);
    PrintPreviewOptions options = invoicePreviewOptions(preview.showDecimals);
    if (preview.prepare)
        options.prepareInBackground = preview.prepare;
    showPrintPreviewDialog(preview.build, context, icon, preview.fileName,
                           PrintPreviewEnvironment{current.db.get(), localePod().get(), current.tenantId}, preview.shareText,
                           preview.title, std::move(options));
}
