#pragma once

#include "platform/documents/document_types.h"
#include "session/document_preview_parse.h"

#include <QByteArray>
#include <QDialog>
#include <QGraphicsView>

#include <optional>

class QBuffer;
class QGraphicsPixmapItem;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPrinter;
class QToolButton;
class QVBoxLayout;

// A picture in a pan-and-zoom view: fitted at first, zoomed by the wheel or keys up to 6 times.
class PreviewImageView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double maxZoom = 6.0;
    explicit PreviewImageView(const QImage& image, QWidget* parent = nullptr);
    // The zoom over the fitted picture: 1 fitted, at most maxZoom.
    double zoom() const { return m_zoom; }
    void zoomBy(double factor);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyZoom();

    QGraphicsPixmapItem* m_item = nullptr;
    double m_zoom = 1.0;
};

// Stored pictures come from other devices too: the decoder may take 64 MiB and a picture at most
// 40 megapixels; a GIF shows its first frame. None when the bytes are no picture within that.
std::optional<QImage> decodePreviewImage(const QByteArray& bytes);
inline constexpr int kPreviewImageAllocationMiB = 64;
inline constexpr qint64 kPreviewImageMaxPixels = 40000000;

// The body under the header: the view the file's kind asks for. The stored text is decoded once,
// a spreadsheet or word file read once on a worker of its own whose result a closed dialog never
// gets.
class DocumentPreviewBody : public QWidget {
    Q_OBJECT
public:
    enum class Shown { loading, image, pdf, spreadsheet, text, word, unsupported, unreadable, tooLarge };

    DocumentPreviewBody(QString fileName, QString dataBase64, int windowWidth, QWidget* parent = nullptr);
    ~DocumentPreviewBody() override;

    PreviewKind kind() const { return m_kind; }
    Shown shown() const { return m_shown; }
    // The decoded bytes, none when the stored text is no base64 or too large.
    const std::optional<QByteArray>& bytes() const { return m_bytes; }
    bool parseStarted() const { return m_parseStarted; }
    QWidget* view() const { return m_view; }
    QPdfDocument* pdfDocument() const { return m_pdf; }
    // Prints the PDF through the system print dialog; the error text, empty after a success.
    QString printPdfTo(QPrinter& printer) const;

signals:
    void openWithAppRequested();
    void downloadRequested();

private:
    void show(Shown shown, QWidget* view);
    void showImage();
    void showPdf();
    void showParsed(const DocumentPreviewParse& parsed);
    QWidget* message(const QString& symbol, const QString& titleKey, const QString& hintKey);
    QWidget* loading();
    void printPdf();

    QString m_fileName;
    PreviewKind m_kind = PreviewKind::unsupported;
    std::optional<QByteArray> m_bytes;
    bool m_parseStarted = false;
    int m_windowWidth = 0;
    Shown m_shown = Shown::loading;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_view = nullptr;
    QBuffer* m_pdfBuffer = nullptr;
    QPdfDocument* m_pdf = nullptr;
};

// The preview of a stored file: its glyph, name and size with download, open-with-app and close,
// over the body. Full screen below breakpoint::tablet.
class DocumentPreviewDialog : public QDialog {
    Q_OBJECT
public:
    DocumentPreviewDialog(const QString& fileName, const QString& dataBase64, QWidget* parent = nullptr);

    DocumentPreviewBody* body() const { return m_body; }
    QToolButton* headerButton(const QString& name) const;
    QLabel* sizeLabel() const { return m_size; }
    // Sizes the dialog over a window of that size.
    void fitTo(QSize window);

private:
    void download();
    void openWithApp();

    QString m_fileName;
    QString m_dataBase64;
    QLabel* m_size = nullptr;
    DocumentPreviewBody* m_body = nullptr;
};
