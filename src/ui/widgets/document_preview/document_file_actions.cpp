/*
 * Picks, saves, opens and previews document files, reporting failures through AppNotify. Stored
 * files arrive as base64 text: the download and open entry points check the size, decode, and hand
 * over to their variants that take bytes. Opening writes a copy and passes it to the system
 * handler, falling back to a download when no application takes it. The file dialogs come from one
 * replaceable set that all the functions share.
 */
#include "ui/widgets/document_preview/document_file_actions.h"

#include "base/atomic_file.h"
#include "base/localization/translate.h"
#include "domain/documents/document_files.h"
#include "platform/documents/open_copies.h"
#include "ui/theme/palette.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/document_preview/document_preview_dialog.h"
#include "ui/widgets/file_pickers.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// The one instance that setDocumentFileDialogs() replaces and both choosers read. A member left
// empty falls back to the application's own picker, so either dialog can be replaced alone.
DocumentFileDialogs& chosenFileDialogs()
{
    static DocumentFileDialogs dialogs;
    return dialogs;
}

QString chooseFileToOpen(QWidget* parent, const QString& filter)
{
    if (chosenFileDialogs().chooseToOpen)
        return chosenFileDialogs().chooseToOpen(parent, filter);
    return pickFileToOpen(parent, kv::t(QStringLiteral("files")), filter, PickedKind::document);
}

QString chooseFileToSave(QWidget* parent, const QString& suggestedName, const QString& filter)
{
    if (chosenFileDialogs().chooseToSave)
        return chosenFileDialogs().chooseToSave(parent, suggestedName, filter);
    return pickFileToSave(parent, kv::t(QStringLiteral("download")), suggestedName, filter, PickedKind::document);
}

// A waiting operation shows its notice only while the screen that asked is still shown.
bool stillShown(const QPointer<QWidget>& context)
{
    return context && context->isVisible();
}

} // namespace

FileGlyph fileGlyph(const QString& fileName)
{
    // Only the name's extension decides; the content is not looked at. A name with no extension or
    // an unlisted one gets the last glyph.
    const QString extension = fileExtensionOf(fileName);
    static const QStringList pictures{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                      QStringLiteral("webp"), QStringLiteral("gif")};
    if (pictures.contains(extension))
        return {QColor::fromRgba(hue::blue500), QStringLiteral("🖼")};
    if (extension == QStringLiteral("pdf"))
        return {QColor::fromRgba(hue::red500), QStringLiteral("📕")};
    if (extension == QStringLiteral("doc") || extension == QStringLiteral("docx"))
        return {QColor::fromRgba(hue::blue600), QStringLiteral("📝")};
    if (extension == QStringLiteral("xls") || extension == QStringLiteral("xlsx") || extension == QStringLiteral("csv"))
        return {QColor::fromRgba(tone::accent), QStringLiteral("📊")};
    return {QColor::fromRgba(tone::warning), QStringLiteral("📄")};
}

QString documentSizeText(qint64 bytes)
{
    QString text = formatFileSize(bytes);
    // Splits at the last space so that only the unit is translated: "1.5 MB" keeps "1.5 " and
    // looks up the key fileSizeMB. Each unit formatFileSize() can return therefore needs its own
    // translation key.
    const qsizetype space = text.lastIndexOf(u' ');
    const QString unit = text.mid(space + 1);
    return text.left(space + 1) + kv::t(QStringLiteral("fileSize") + unit);
}

void setDocumentFileDialogs(DocumentFileDialogs dialogs)
{
    chosenFileDialogs() = std::move(dialogs);
}

QString documentPickFilter()
{
    // Builds Qt's filter form, a label with space-separated patterns in brackets: pdf and png give
    // "(*.pdf *.png)" after the label.
    QStringList patterns;
    for (const QString& extension : acceptedAttachmentExtensions())
        patterns << QStringLiteral("*.") + extension;
    return kv::t(QStringLiteral("files")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QString documentSaveFilter(const QString& fileName)
{
    const QString extension = fileExtensionOf(fileName);
    // report.pdf gives "PDF (*.pdf)"; a name without an extension gives an empty filter.
    if (extension.isEmpty())
        return {};
    return extension.toUpper() + QStringLiteral(" (*.") + extension + u')';
}

// nullopt stands for a cancelled dialog as well as a failed read. The failure's notice is shown
// here, so the caller need not report it again.
std::optional<PickedDocumentFile> pickDocumentFile(QWidget* context)
{
    // The dialog runs its own event loop, in which the asking widget may be destroyed. The
    // QPointer turns null then, where the raw pointer would dangle.
    const QPointer<QWidget> asking(context);
    const QString path = chooseFileToOpen(context, documentPickFilter());
    if (path.isEmpty())
        return std::nullopt;
    PickedFileRead read = readPickedFile(path);
    if (read.outcome != PickedFileRead::Outcome::read) {
        if (!stillShown(asking))
            return std::nullopt;
        if (read.outcome == PickedFileRead::Outcome::tooLarge)
            AppNotify::error(kv::t(QStringLiteral("fileTooLarge")));
        else
            AppNotify::error(kv::t(QStringLiteral("fileNotRead")), read.error);
        return std::nullopt;
    }
    const QString name = QFileInfo(path).fileName();
    return PickedDocumentFile{name, mimeTypeFor(name), std::move(read.bytes)};
}

bool downloadDocumentFile(QWidget* context, const QString& dataBase64, const QString& fileName)
{
    // The size is checked on the encoded text, so an oversized file is refused before it is
    // decoded.
    if (isStoredFileTooLarge(dataBase64)) {
        AppNotify::error(kv::t(QStringLiteral("fileTooLarge")));
        return false;
    }
    const auto bytes = decodeAttachmentData(dataBase64);
    if (!bytes) {
        AppNotify::error(kv::t(QStringLiteral("storedFileDamaged")), fileName);
        return false;
    }
    return downloadDocumentBytes(context, *bytes, fileName);
}

// Returns true only when the file was written; false covers a cancelled dialog too. The result is
// the same when the asking screen has gone, only the notice is left out.
bool downloadDocumentBytes(QWidget* context, const QByteArray& bytes, const QString& fileName)
{
    const QPointer<QWidget> asking(context);
    const QString chosen = chooseFileToSave(context, safeAttachmentFileName(fileName), documentSaveFilter(fileName));
    if (chosen.isEmpty())
        return false;
    const QString path = savePathWithExtension(chosen, fileName);
    QString error;
    const bool written = tryWriteFileAtomically(path, bytes, &error);
    if (!stillShown(asking))
        return written;
    if (written)
        AppNotify::success(kv::t(QStringLiteral("fileSaved")));
    else
        AppNotify::error(kv::t(QStringLiteral("fileNotWritten")), error.isEmpty() ? path : error);
    return written;
}

void openWithSystemApp(QWidget* context, const QString& dataBase64, const QString& fileName)
{
    if (isStoredFileTooLarge(dataBase64)) {
        AppNotify::error(kv::t(QStringLiteral("fileTooLarge")));
        return;
    }
    const auto bytes = decodeAttachmentData(dataBase64);
    if (!bytes) {
        AppNotify::error(kv::t(QStringLiteral("storedFileDamaged")), fileName);
        return;
    }
    openBytesWithSystemApp(context, *bytes, fileName);
}

void openBytesWithSystemApp(QWidget* context, const QByteArray& bytes, const QString& fileName)
{
    QString error;
    // An empty path is how writeOpenCopy() reports failure, with the reason in `error`.
    const QString path = writeOpenCopy(openCopiesRoot(), openCopyFileName(fileName), bytes, &error);
    if (path.isEmpty()) {
        AppNotify::error(kv::t(QStringLiteral("fileNotWritten")), error);
        return;
    }
    SystemFileHandler* handler = systemFileHandler();
    if (handler && handler->openWithSystemApp(path))
        return;
    // Linux has no share sheet: the copy's path goes to the clipboard and the file can be saved.
    if (handler)
        handler->copyToClipboard(path);
    // Reached with no handler or with one that could not open the copy. The warning shows the
    // copy's path, then the save dialog offers the same bytes.
    AppNotify::warning(kv::t(QStringLiteral("noAppOpensFile")), path);
    downloadDocumentBytes(context, bytes, fileName);
}

void previewDocumentFile(QWidget* context, const QString& dataBase64, const QString& fileName)
{
    DocumentPreviewDialog dialog(fileName, dataBase64, context);
    // exec() blocks, so the caller continues only after the preview is closed.
    dialog.exec();
}
