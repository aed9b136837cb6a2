#pragma once

#include "ui/state/print_preview_state.h"

#include <QBuffer>
#include <QDialog>
#include <QIcon>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class AppDatabase;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QPushButton;
class QToolButton;

// Renders the document as PDF bytes for a page format and an output language.
using BuildPdf = std::function<QByteArray(const PageFormat& format, const QString& language)>;
// Makes the PDF bytes from what was taken beforehand; it runs on a worker thread, so it reads
// nothing of the interface (no translation cache, no database, no widget).
using PdfJob = std::function<QByteArray()>;
// Takes on the interface thread what a document needs of it (texts, fonts) and hands back the
// job that makes it.
using PreparePdf = std::function<PdfJob(const PageFormat& format, const QString& language)>;
// Applies a change to the caller's options, then rebuilds the dialog.
using PreviewRebuild = std::function<void(const std::function<void()>& change)>;

struct PrintPreviewOptions {
    std::function<QList<QWidget*>(const PreviewRebuild& rebuild)> extraControls;
    // Stands for the caller's options; when it changes the preview is rendered anew.
    std::function<QVariant()> previewState;
    NamedPageFormats pageFormats = defaultPageFormats();
    // The message of a share that failed, given the error's text; "Could not share: " and the
    // text when absent.
    std::function<QString(const QString& error)> shareFailureText;
    // A caption before the language choice, when the choice is shown; none when empty.
    QString languageLabel;
    // When set, the shown document is prepared here and made on a worker thread while the
    // preview shows its loading state; the BuildPdf then serves sharing only.
    PreparePdf prepareInBackground;
};

// What the dialog reads of the application: the open file, the interface language, the tenant.
struct PrintPreviewEnvironment {
    AppDatabase* db = nullptr;
    QString interfaceLanguage;
    QString tenantId;
};

class PrintPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // Without a share sheet the PDF is written to the temporary folder and handed on here; the
    // default opens the folder holding it.
    using ShareHandler = std::function<void(const QString& shareText, const QString& filePath)>;

    PrintPreviewDialog(BuildPdf buildPdf, const QIcon& icon, const QString& fileName, const QString& shareText,
                       const QString& title, PrintPreviewState state, PrintPreviewEnvironment environment,
                       PrintPreviewOptions options, QWidget* parent = nullptr);

    const PrintPreviewState& state() const { return m_state; }
    int renderCount() const { return m_renderCount; }
    const PageFormat& shownFormat() const { return m_shown; }
    bool isLandscape() const { return m_landscape; }
    const QByteArray& pdfBytes() const { return m_bytes; }
    QPdfDocument* document() const { return m_document; }
    bool headerIsNarrow() const { return m_narrow; }
    // The error of the last document that could not be made; empty after a success.
    const QString& failureText() const { return m_failureText; }
    // While a document is made in the background; the preview then shows its loading state.
    bool isLoading() const { return m_loading; }
    void setShareHandler(ShareHandler handler) { m_shareHandler = std::move(handler); }

    // Writes the rendered PDF; false when the file cannot be written.
    bool saveTo(const QString& path) const;
    // Writes the document as plain A4 to the temporary folder and hands it on; a document made in
    // the background is made and written on a worker. done gets the shared file's path, or empty
    // after a failure (already reported); false when a share is already running.
    bool share(std::function<void(const QString& path)> done = {});
    bool isSharing() const { return m_sharing; }
    // Lays the shown document out again onto the printer, as text and lines at its own page
    // sizes; a document made in the background is made on a worker again. done gets the error
    // text, empty after a success; false when a print is already running.
    bool printTo(std::shared_ptr<QPrinter> printer, std::function<void(const QString& error)> done = {});
    bool isPrinting() const { return m_printing; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildHeader(const QIcon& icon, const QString& title);
    void rebuildExtras();
    void layoutHeader();
    void refreshControls();
    // Re-renders from the initial format when the preview's key changed.
    void optionsChanged();
    void showFormat(const PageFormat& format);
    void render();
    void renderInBackground(const PageFormat& format, const QString& language);
    // Shows the made document, or its failure: an error, or no bytes at all.
    // A document the worker has already read from the bytes is shown as it is.
    void showResult(QByteArray bytes, const QString& error, std::shared_ptr<QPdfDocument> opened = {});
    void showLoading();
    void chooseMargins();
    void saveWithDialog();
    void printWithDialog();
    void finishShare(const QString& path, QString error, const std::function<void(const QString& path)>& done);
    QVariant previewStateValue() const;

    BuildPdf m_buildPdf;
    QString m_fileName;
    QString m_shareText;
    PrintPreviewState m_state;
    PrintPreviewEnvironment m_environment;
    PrintPreviewOptions m_options;
    ShareHandler m_shareHandler;
    PrintPreviewState::Key m_key;
    PageFormat m_shown;
    bool m_landscape = false;
    int m_renderCount = 0;
    bool m_narrow = false;
    bool m_loading = false;
    bool m_printing = false;
    bool m_sharing = false;
    // Counts the documents asked for, so that a late one of an older request is dropped.
    quint64 m_request = 0;
    QByteArray m_bytes;
    QBuffer m_buffer;

    QWidget* m_titleRow = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QWidget* m_controls = nullptr;
    QHBoxLayout* m_controlsLayout = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    QList<QWidget*> m_extras;
    QComboBox* m_scale = nullptr;
    QPushButton* m_marginButton = nullptr;
    QComboBox* m_language = nullptr;
    QComboBox* m_format = nullptr;
    QToolButton* m_orientation = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_save = nullptr;
    // The shown document: the dialog's own, read here, or one read on the worker.
    QPdfDocument* m_document = nullptr;
    QPdfDocument* m_ownDocument = nullptr;
    std::shared_ptr<QPdfDocument> m_opened;
    std::vector<std::shared_ptr<QPdfDocument>> m_retired;
    QPdfView* m_view = nullptr;
    QLabel* m_failure = nullptr;
    QLabel* m_loadingLabel = nullptr;
    QString m_failureText;
};

// The system print dialog over parent, for a job of that name; none when the user cancelled.
std::shared_ptr<QPrinter> askForPrinter(QWidget* parent, const QString& documentName);
// "Printing failed" in the user's language, with the error's text.
void notifyPrintFailure(const QString& error);

// Opens the preview over context and returns when it closes. Reading the settings may fail;
// that reaches the caller before anything is shown.
void showPrintPreviewDialog(const BuildPdf& buildPdf, QWidget* context, const QIcon& icon, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& shareText, const QString& title,
                            PrintPreviewOptions options = {});
