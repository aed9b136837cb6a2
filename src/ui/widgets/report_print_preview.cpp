/*
 * Leads a report model to the print preview dialog. printReportTab loads the letterhead,
 * reportTabPreparer turns the model into a preparer, and the dialog's callbacks hand that preparer
 * a format and a language, getting back a job that yields the PDF bytes. The builder forms do the
 * same work in a single call. Preparers and builders take the language first and the dialog's
 * callbacks the format first, so the lambdas here swap the two.
 */
#include "ui/widgets/report_print_preview.h"

#include "print/report_pdf.h"

#include <QIcon>

namespace {

PageFormat withReportMargins(double width, double height)
{
    PageFormat format;
    format.width = width;
    format.height = height;
    format.marginTop = format.marginBottom = format.marginLeft = format.marginRight = 36;
    return format;
}

} // namespace

NamedPageFormats reportPageFormats()
{
    // Portrait sizes in points, 72 to the inch: Letter is 612 / 72 = 8.5 by 792 / 72 = 11 inches.
    return {{QStringLiteral("A4"), withReportMargins(595.28, 841.89)},
            {QStringLiteral("A3"), withReportMargins(841.89, 1190.55)},
            {QStringLiteral("Letter"), withReportMargins(612, 792)},
            {QStringLiteral("Legal"), withReportMargins(612, 1008)}};
}

void showReportPrintPreview(const ReportDocumentBuilder& build, QWidget* context, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& title)
{
    PrintPreviewOptions options;
    options.pageFormats = reportPageFormats();
    // The dialog lays the saved margins over the format it shows before it asks for the document.
    showPrintPreviewDialog([build](const PageFormat& format, const QString& language) { return build(language, format); },
                           context, QIcon::fromTheme(QStringLiteral("x-office-document")), fileName, environment, title, title,
                           std::move(options));
}

void showReportPrintPreview(const ReportDocumentPreparer& prepare, QWidget* context, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& title)
{
    PrintPreviewOptions options;
    options.pageFormats = reportPageFormats();
    // This callback returns the job unrun, while the one passed to the dialog below runs it on the
    // spot with the trailing () and returns the bytes.
    options.prepareInBackground
        = [prepare](const PageFormat& format, const QString& language) -> PdfJob { return prepare(language, format); };
    // Sharing makes its own A4 copy at once.
    showPrintPreviewDialog([prepare](const PageFormat& format, const QString& language) { return prepare(language, format)(); },
                           context, QIcon::fromTheme(QStringLiteral("x-office-document")), fileName, environment, title, title,
                           std::move(options));
}

ReportDocumentPreparer reportTabPreparer(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                         const PrintLetterhead& letterhead)
{
    ReportPdfBuilder2 rows = ReportPdfBuilder2::fromModel(model, hidden, view);
    rows.letterhead = letterhead;
    // rows is held by value and copied at each call, so one preparer can serve several languages
    // and formats without one run altering the next.
    return [rows](const QString& languageCode, const PageFormat& format) -> ReportDocumentJob {
        // The font registry and the translation cache belong to the interface thread.
        ReportPdfBuilder2 builder = rows;
        builder.theme = ReportPdfTheme::create();
        builder.languageCode = languageCode;
        builder.translator = reportLabelTranslator(languageCode);
        // The job owns its builder and its format, since the references passed to the preparer may
        // be gone when it runs.
        return [builder = std::move(builder), format] { return builder.build(format); };
    };
}

ReportDocumentBuilder reportTabDocument(const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                                        const PrintLetterhead& letterhead)
{
    return [prepare = reportTabPreparer(model, hidden, view, letterhead)](const QString& languageCode, const PageFormat& format) {
        return prepare(languageCode, format)();
    };
}

void printReportTab(QWidget* context, const ReportModel& model, const QSet<QString>& hidden, const ReportCurrencyView& view,
                    const QString& fileName, const QString& title, const PrintPreviewEnvironment& environment)
{
    // Checked ahead of the context, so a missing db throws even when there is no window to show;
    // the letterhead load dereferences it.
    if (!environment.db)
        throw std::invalid_argument("No business file is open");
    const PrintLetterhead letterhead = PrintLetterhead::load(*environment.db);
    // A null or hidden context ends the call without a preview or an error.
    if (!context || !context->isVisible())
        return;
    showReportPrintPreview(reportTabPreparer(model, hidden, view, letterhead), context, fileName, environment, title);
}
