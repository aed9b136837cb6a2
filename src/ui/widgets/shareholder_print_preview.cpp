/*
 * Opens print previews for a shareholder's voucher or statement in two stages: a background read
 * of the data and letterhead, then a preview whose document is built from that result. The two
 * open functions supply the read and the file name, and a shared template runs the read and shows
 * the dialog. The parts functions bind the matching print function to the data. A failed read
 * still opens the preview, and its error text is thrown when the document is built.
 */
#include "ui/widgets/shareholder_print_preview.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "print/journal_voucher_pdf.h"
#include "print/pdf_fonts.h"
#include "session/app_state.h"
#include "session/background_reader.h"

#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <stdexcept>

namespace {

// The data read, or the text of why it could not be; the document's builder gets the data.
template <class Data, class Build>
ShareholderPreviewParts shareholderPreviewParts(std::shared_ptr<const Data> data, const PrintLetterhead& letterhead,
                                                const QString& readError, Build build)
{
    // The letterhead is captured by value, because these closures are kept in the returned parts
    // and outlive the reference parameter.
    const auto inputsFor = [letterhead](const QString& language) {
        return ShareholderPrintInputs{letterhead, PdfFonts::theme(), shareholder_print::_translationsFor(language)};
    };
    // The check runs when a document is requested, not while the parts are assembled, so the
    // preview can open first and then receive the failure.
    const auto failIfUnread = [data, readError] {
        if (!data)
            throw std::runtime_error(readError.toStdString());
    };
    ShareholderPreviewParts parts;
    parts.options.pageFormats = journalVoucherPageFormats(kv::t(QStringLiteral("thermal80mm")));
    // Builds the document directly in the calling thread, reading the texts, faces and date at
    // each call.
    parts.build = [data, inputsFor, failIfUnread, build](const PageFormat& format, const QString& language) {
        failIfUnread();
        return build(*data, inputsFor(language), format, QDate::currentDate());
    };
    // Works in two steps: this outer call gathers the language's texts, the faces and the date,
    // and the job it returns only builds. Anything that has to be read on the interface thread
    // belongs in the outer call, not in the job.
    parts.options.prepareInBackground = [data, inputsFor, readError, build](const PageFormat& format,
                                                                           const QString& language) -> PdfJob {
        // Even without data a job is returned, so the error is thrown where the job runs and not
        // while it is being prepared.
        if (!data)
            return [readError]() -> QByteArray { throw std::runtime_error(readError.toStdString()); };
        // The job holds its own share of the data, so the data lives until the job is done. The
        // date is fixed here: a job prepared just before midnight and run after it still carries
        // the earlier day.
        return [data, inputs = inputsFor(language), format, build, today = QDate::currentDate()] {
            return build(*data, inputs, format, today);
        };
    };
    return parts;
}

// Carries the document's data and the letterhead back together, so that one background read
// supplies both.
template <class Data>
struct ShareholderPrintRead {
    Data data;
    PrintLetterhead letterhead;
};

// Reads on the business's worker, then opens the preview from the interface thread; the reader
// goes with the read.
template <class Data, class Read, class Parts>
void openShareholderPreviewAfterRead(QWidget* context, std::shared_ptr<AppDatabase> db, Read read, Parts parts,
                                     const QString& fileName, const QString& title, const QString& tenantId)
{
    // Without a context there is no owner for the reader and no window for the dialog, so nothing
    // is read at all.
    if (!context)
        return;
    auto* reader = new BackgroundReader(context);
    reader->readFrom(db);
    // The context can be destroyed while the read is running; the guarded pointer then turns null,
    // and open returns before it uses the widget's style.
    const QPointer<QWidget> alive(context);
    const auto open = [alive, db, fileName, title, tenantId](const ShareholderPreviewParts& made) {
        if (!alive)
            return;
        showPrintPreviewDialog(made.build, alive, alive->style()->standardIcon(QStyle::SP_FileDialogDetailedView), fileName,
                               PrintPreviewEnvironment{db.get(), localePod().get(), tenantId}, title, title, made.options);
    };
    // The first function does the database work and gets its database from the reader. Of the
    // other two, one handles the result and the other the error, and both finish in open.
    reader->start(
        [read](AppDatabase& database) {
            return ShareholderPrintRead<Data>{read(database), PrintLetterhead::load(database, QString())};
        },
        [reader, open, parts](ShareholderPrintRead<Data> result) {
            // This runs inside a callback of the reader, so its deletion is put off until control
            // is back in the event loop.
            reader->deleteLater();
            open(parts(std::make_shared<const Data>(std::move(result.data)), result.letterhead, QString()));
        },
        [reader, open, parts](const QString& error) {
            // A failed read takes the same route with null data, an empty letterhead and the error
            // text, which the parts turn into the document's failure.
            reader->deleteLater();
            open(parts(nullptr, PrintLetterhead{}, error));
        });
}

} // namespace

// The voucher prints the account name, which is not part of the read data, so the builder captures
// a copy. It has no use for the current date.
ShareholderPreviewParts shareholderVoucherPreviewParts(std::shared_ptr<const ShareholderVoucherData> data,
                                                       const PrintLetterhead& letterhead, const QString& accountName,
                                                       const QString& readError)
{
    return shareholderPreviewParts(std::move(data), letterhead, readError,
                                   [accountName](const ShareholderVoucherData& read, const ShareholderPrintInputs& inputs,
                                                 const PageFormat& format, QDate) {
                                       return printShareholderEntry(read, accountName, inputs, format);
                                   });
}

// Unlike the voucher, the statement passes the current date on to its print function.
ShareholderPreviewParts shareholderStatementPreviewParts(std::shared_ptr<const ShareholderStatementData> data,
                                                         const PrintLetterhead& letterhead, const QString& readError)
{
    return shareholderPreviewParts(std::move(data), letterhead, readError,
                                   [](const ShareholderStatementData& read, const ShareholderPrintInputs& inputs,
                                      const PageFormat& format, QDate today) {
                                       return printShareholderStatement(read, inputs, format, today);
                                   });
}

// The ids are copied into the read function, since it runs after this call has returned. The file
// is named after the entry, while the account name serves as the title.
void openShareholderVoucherPreview(QWidget* context, std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                   const QString& entryId, const QString& accountName)
{
    openShareholderPreviewAfterRead<ShareholderVoucherData>(
        context, std::move(db),
        [tenantId, entryId](AppDatabase& database) { return readShareholderVoucher(database, tenantId, entryId); },
        [accountName](std::shared_ptr<const ShareholderVoucherData> data, const PrintLetterhead& letterhead,
                      const QString& error) { return shareholderVoucherPreviewParts(std::move(data), letterhead, accountName, error); },
        shareholderVoucherFileName(entryId), accountName, tenantId);
}

// Here the account name gives both the file name and the title; the account id is used only for
// the read.
void openShareholderStatementPreview(QWidget* context, std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                     const QString& accountId, const QString& accountName)
{
    openShareholderPreviewAfterRead<ShareholderStatementData>(
        context, std::move(db),
        [tenantId, accountId](AppDatabase& database) { return readShareholderStatement(database, tenantId, accountId); },
        [](std::shared_ptr<const ShareholderStatementData> data, const PrintLetterhead& letterhead, const QString& error) {
            return shareholderStatementPreviewParts(std::move(data), letterhead, error);
        },
        shareholderStatementFileName(accountName), accountName, tenantId);
}
