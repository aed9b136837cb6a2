/*
 * Turns the bytes of a spreadsheet or word file into preview data off the calling thread. The file
 * name alone decides the kind and the parser, the worker lambda owns the bytes, and the completion
 * lambda passes on either the parsed content or a result marked unreadable.
 */
#include "session/document_preview_parse.h"

#include "base/log.h"
#include "domain/documents/document_files.h"
#include "platform/documents/document_parsers.h"
#include "session/auth/off_thread.h"

#include <exception>
#include <stdexcept>

// A file the program takes in is never refused by its own preview.
static_assert(documentLimits::maxInputBytes == kMaxAttachmentBytes);

bool startDocumentPreviewParse(QObject* context, const QString& fileName, QByteArray bytes,
                               std::function<void(DocumentPreviewParse)> done)
{
    const PreviewKind kind = previewKindOf(fileName);
    if (kind != PreviewKind::spreadsheet && kind != PreviewKind::word)
        return false;
    // The name is lowered first, so "Stock.CSV" goes to parseCsvFile; a spreadsheet with another
    // extension goes to parseXlsx.
    const bool csv = fileName.toLower().endsWith(QStringLiteral(".csv"));
    runOffThread(
        context,
        [kind, csv, bytes = std::move(bytes)] {
            DocumentPreviewParse parsed;
            parsed.kind = kind;
            if (kind == PreviewKind::word)
                parsed.blocks = parseDocx(bytes);
            else
                parsed.sheets = csv ? parseCsvFile(bytes) : parseXlsx(bytes);
            return parsed;
        },
        [kind, fileName, done = std::move(done)](std::optional<DocumentPreviewParse> parsed, std::exception_ptr error) {
            // An empty optional means that the parser threw; the error then arrives as an
            // exception pointer.
            if (parsed) {
                done(std::move(*parsed));
                return;
            }
            // This text stays when there is no exception pointer or when the exception is not a
            // std::exception. Rethrowing is how the message is got out of the pointer.
            QString why = QStringLiteral("an unknown fault");
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::exception& e) {
                why = QString::fromStdString(e.what());
            } catch (...) {
            }
            logDebug("Documents", QStringLiteral("Cannot preview %1: %2").arg(fileName, why));
            DocumentPreviewParse unreadable;
            // The kind is kept, so the receiver can still tell a failed spreadsheet from a failed
            // word file.
            unreadable.kind = kind;
            unreadable.unreadable = true;
            done(std::move(unreadable));
        });
    return true;
}
