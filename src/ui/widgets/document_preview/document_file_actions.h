#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// The file operations the documents and the account attachments share: choosing a file to attach,
// saving a stored file back to disk, the glyph beside a file, opening the preview, and handing a
// file to the system's own application.

// A file's kind drawn beside its name: a colour and a symbol.
struct FileGlyph {
    QColor colour;
    QString symbol;
    bool operator==(const FileGlyph&) const = default;
};
FileGlyph fileGlyph(const QString& fileName);
// A stored file's size by the documents' rule (formatFileSize), its unit in the reader's words;
// the backup tiles and file dialogs use the shared fileSizeText.
QString documentSizeText(qint64 bytes);

// A file chosen for attaching: its name without the folder, its MIME type and its bytes.
struct PickedDocumentFile {
    QString fileName;
    QString mimeType;
    QByteArray bytes;
};

// The system's file dialogs the operations open; tests put their own answers in.
struct DocumentFileDialogs {
    // The chosen path, empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> chooseToOpen;
    std::function<QString(QWidget* parent, const QString& suggestedName, const QString& filter)> chooseToSave;
};
void setDocumentFileDialogs(DocumentFileDialogs dialogs);
// The dialog filter of the picker: "Files (*.jpg … *.csv)" in the interface language.
QString documentPickFilter();
// The save dialog's filter: the extension in capitals holding it; none without an extension.
QString documentSaveFilter(const QString& fileName);

// Opens the file dialog; a file over 5 MiB (by its size on disk, before a byte is read) shows
// "fileTooLarge" and gives nothing, as does a cancelled dialog; a file that cannot be read shows
// its error.
std::optional<PickedDocumentFile> pickDocumentFile(QWidget* context);
// Asks where to save, appends the extension when missing and writes the file whole or not at all;
// "fileSaved" after a write, the error's text after a failure. True when written.
bool downloadDocumentFile(QWidget* context, const QString& dataBase64, const QString& fileName);
bool downloadDocumentBytes(QWidget* context, const QByteArray& bytes, const QString& fileName);
// Writes a copy into the program's own temporary folder and asks the system to open it; when
// nothing opens it, the copy's path goes to the clipboard and "save as" is offered. A stored text
// that is no base64 or a copy that cannot be written shows its error.
void openWithSystemApp(QWidget* context, const QString& dataBase64, const QString& fileName);
void openBytesWithSystemApp(QWidget* context, const QByteArray& bytes, const QString& fileName);
// Opens the preview dialog over context and returns when it closes.
void previewDocumentFile(QWidget* context, const QString& dataBase64, const QString& fileName);
