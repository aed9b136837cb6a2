/*
 * Loads a loan's voucher data and letterhead on the worker, then opens a print preview from the
 * completion callback. The preview gets a preparer that can be run again for each page format and
 * language, working from copies of the loaded data and so without another database read.
 */
#include "features/hr/loan_voucher_print.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/payroll/loan_voucher_data.h"
#include "print/loan_voucher_pdf.h"
#include "print/statement_pdf.h"
#include "session/app_state.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/report_print_preview.h"

#include <QPointer>

void printLoanVoucher(QWidget* context, const HrEnvironment& env, const QString& loanId)
{
    const std::shared_ptr<AppDatabase> db = env.openDatabase();
    if (!db)
        return;
    struct Gathered {
        std::optional<LoanVoucherData> data;
        PrintLetterhead letterhead;
    };
    // Shared by both lambdas: the worker fills it and the callback reads it once the work has
    // ended.
    auto gathered = std::make_shared<Gathered>();
    const QString tenant = env.tenant();
    const QPointer<QWidget> self(context);
    runOnWorkerOrLater(
        env.runOnWorker, context, db,
        [gathered, tenant, loanId](AppDatabase& book) {
            gathered->data = loadLoanVoucherData(book, tenant, loanId);
            gathered->letterhead = PrintLetterhead::load(book);
        },
        [gathered, self, db, tenant](std::exception_ptr error) {
            // A failure is told even when the calling widget is gone; the missing-loan message and
            // the preview come after the widget check and need it alive.
            if (error) {
                AppNotify::error(exceptionText(error));
                return;
            }
            if (!self)
                return;
            if (!gathered->data) {
                AppNotify::error(kv::t(QStringLiteral("loanNotFound")));
                return;
            }
            // Copied out so that the preparer owns its data and can run long after this callback
            // has returned.
            const LoanVoucherData data = *gathered->data;
            const PrintLetterhead letterhead = gathered->letterhead;
            const QString number = data.loan.loanNumber;
            // Texts and fonts are taken here; the job only lays out and writes.
            ReportDocumentPreparer prepare = [data, letterhead](const QString& language, const PageFormat& format) {
                const PdfLookup lookup = statementPrintLookup(language);
                ReportPdfBuilder2 builder
                    = loanVoucherPdfBuilder(data, letterhead, language, [lookup](const QString& key) { return lookup(key); },
                                            ReportPdfTheme::create());
                // The builder moves into the job, which then depends on nothing here but the
                // chosen format.
                return ReportDocumentJob([builder = std::move(builder), format] { return builder.build(format); });
            };
            // The voucher is a page of terms: A4 or the half sheet.
            PrintPreviewOptions options;
            options.pageFormats = {{QStringLiteral("A4"), a4PageFormat()}, {QStringLiteral("A5"), a5PageFormat()}};
            // Only swaps the arguments, as the dialog passes the format first and the preparer
            // takes the language first. It returns the job unrun, while the function given to the
            // dialog below runs it at once with the trailing call.
            options.prepareInBackground
                = [prepare](const PageFormat& format, const QString& language) -> PdfJob { return prepare(language, format); };
            const QString title = loanVoucherTitle(number, [](const QString& key) { return kv::t(key); });
            showPrintPreviewDialog([prepare](const PageFormat& format, const QString& language) { return prepare(language, format)(); },
                                   self, QIcon::fromTheme(QStringLiteral("x-office-document")), loanVoucherFileName(number),
                                   PrintPreviewEnvironment{db.get(), localePod().get(), tenant}, title, title, std::move(options));
        });
}
