/*
 * Shows a stored file in a dialog: the header is laid out first, then the body decodes the base64
 * text and picks a view by the kind that follows from the file name. Pictures, PDFs and text are
 * shown before the constructor returns, while spreadsheets and word files begin with a loading
 * view that showParsed replaces once the parse hands over its result. Changes of view go through
 * DocumentPreviewBody::show, which keeps the recorded state and the widget in step. The body's
 * message page asks for download and open by signals; the dialog answers them with the body's
 * decoded bytes, or with the stored text when there are none.
 */
#include "ui/widgets/document_preview/document_preview_dialog.h"

#include "base/localization/translate.h"
#include "domain/documents/document_files.h"
#include "platform/documents/document_parsers.h"
#include "ui/state/document_preview_rules.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/document_preview/document_file_actions.h"
#include "ui/widgets/document_preview/document_viewers.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/pdf_printing.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/progress_ring.h"

#include <QBuffer>
#include <QFrame>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// One name serves as the object name, by which DocumentPreviewDialog::headerButton finds the
// button, and as the translation key. The symbol alone says nothing to a screen reader, so the
// tooltip's text is the accessible name too.
QToolButton* previewHeaderButton(const QString& name, const QString& symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(symbol);
    button->setToolTip(kv::t(name));
    button->setAccessibleName(kv::t(name));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: %2px; padding: 0; border: none; }")
                              .arg(ThemeColors::of(parent).muted.name())
                              .arg(fontPx::headingLarge));
    return button;
}

} // namespace

// Counts the pixels twice: before decoding from the size the picture's header states, and again on
// the decoded picture. The limit itself still passes: 8000 × 5000 is exactly 40,000,000 pixels and
// is shown, 8000 × 5001 is refused.
std::optional<QImage> decodePreviewImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // setAllocationLimit is static in Qt, so the value holds for the program's other QImageReaders
    // too until it is set again. It counts decoded pixels, not file bytes: 5000 × 4000 at four
    // bytes a pixel needs about 76 MiB and fails here, although its 20 megapixels are within the
    // pixel limit.
    reader.setAllocationLimit(kPreviewImageAllocationMiB);
    const QSize size = reader.size();
    // One factor is widened to 64 bits first, since 50000 × 50000 would overflow an int. An
    // invalid size means that the format gave none up front, so decoding goes on and the second
    // check decides.
    if (size.isValid() && qint64(size.width()) * size.height() > kPreviewImageMaxPixels)
        return std::nullopt;
    QImage image = reader.read(); // a GIF's first frame
    if (image.isNull() || qint64(image.width()) * image.height() > kPreviewImageMaxPixels)
        return std::nullopt;
    return image;
}

// The view owns the scene and the scene owns the item, so neither is deleted by hand. No scale is
// set here; the first resize event brings the fitted one, when the viewport has its size.
PreviewImageView::PreviewImageView(const QImage& image, QWidget* parent)
    : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("previewImage"));
    auto* scene = new QGraphicsScene(this);
    m_item = scene->addPixmap(QPixmap::fromImage(image));
    m_item->setTransformationMode(Qt::SmoothTransformation);
    setScene(scene);
    setDragMode(QGraphicsView::ScrollHandDrag);
    // Scaling keeps the point under the cursor in place as far as the scroll range allows, so the
    // wheel zooms towards what is pointed at.
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(ThemeColors::of(parent).background);
    setAlignment(Qt::AlignCenter);
}

// The factor multiplies the present zoom and the product is held between 1 and maxZoom: 1.25 at
// zoom 5 gives 6.25 and stops at 6, 0.8 at zoom 1 stays 1. The picture thus never gets smaller
// than fitted.
void PreviewImageView::zoomBy(double factor)
{
    m_zoom = std::clamp(m_zoom * factor, 1.0, maxZoom);
    applyZoom();
}

// Sets the whole transform anew from the fit and m_zoom, so repeated calls do not pile up. A
// picture of 2000 × 1000 in a viewport of 800 × 600 fits at min(0.4, 0.6, 1) = 0.4 and is drawn at
// 0.8 with zoom 2. The 1.0 in the minimum keeps a small picture at its own size instead of blowing
// it up.
void PreviewImageView::applyZoom()
{
    const QRectF picture = m_item->boundingRect();
    // An empty picture would lead to a division by zero below, and a viewport without width to a
    // scale of zero.
    if (picture.isEmpty() || viewport()->width() <= 0)
        return;
    const double fit = std::min({viewport()->width() / picture.width(), viewport()->height() / picture.height(), 1.0});
    setTransform(QTransform::fromScale(fit * m_zoom, fit * m_zoom));
}

// m_zoom is relative to the fit, so a new window size keeps the reader's zoom and just the fit is
// worked out again. The base class goes first.
void PreviewImageView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    applyZoom();
}

// The power makes steps in and out cancel: a usual wheel notch is 120 units and gives 1.0015^120,
// about 1.197, and the notch back gives its inverse, about 0.835. A purely sideways movement has y
// = 0, hence factor 1 and no change.
void PreviewImageView::wheelEvent(QWheelEvent* event)
{
    zoomBy(std::pow(1.0015, event->angleDelta().y()));
    event->accept();
}

// 1.25 and 0.8 are inverses, so a step in and a step out cancel within the limits. The 0 key
// multiplies by zero and relies on the clamp in zoomBy to raise the result to 1, the fitted
// picture. Other keys go to the base class, which scrolls with the arrows.
void PreviewImageView::keyPressEvent(QKeyEvent* event)
{
    // Plus shares a key with the equals sign on many keyboards, so zooming in works there without
    // Shift.
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal)
        zoomBy(1.25);
    else if (event->key() == Qt::Key_Minus)
        zoomBy(0.8);
    else if (event->key() == Qt::Key_0)
        zoomBy(0.0);
    else
        QGraphicsView::keyPressEvent(event);
}

// The kind is worked out from the member, because the parameter has been moved from by then; this
// needs m_fileName declared before m_kind. The file name alone decides the kind, so a picture or
// PDF whose bytes do not match its extension ends in the unreadable message.
DocumentPreviewBody::DocumentPreviewBody(QString fileName, QString dataBase64, int windowWidth, QWidget* parent)
    : QWidget(parent)
    , m_fileName(std::move(fileName))
    , m_kind(previewKindOf(m_fileName))
    , m_windowWidth(windowWidth)
{
    setObjectName(QStringLiteral("previewBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // A row from another device past the limit is shown by its size only, never decoded.
    if (isStoredFileTooLarge(dataBase64)) {
        // m_bytes stays unset on this path, so the dialog's download and open actions fall back on
        // the stored text.
        show(Shown::tooLarge,
             message(QStringLiteral("⚠"), QStringLiteral("fileTooLarge"), QStringLiteral("couldNotReadFileHint")));
        return;
    }
    // Decoded before the kind is looked at, so an unsupported file has its bytes ready for
    // download and open too.
    m_bytes = decodeAttachmentData(dataBase64);
    if (!m_bytes) {
        show(Shown::unreadable,
             message(QStringLiteral("⚠"), QStringLiteral("couldNotReadFile"), QStringLiteral("couldNotReadFileHint")));
        return;
    }
    switch (m_kind) {
    case PreviewKind::image:
        showImage();
        return;
    case PreviewKind::pdf:
        showPdf();
        return;
    case PreviewKind::text: {
        // Just the shown text may be cut; m_bytes stays whole for the dialog's actions.
        const TextPreview text = decodeTextPreview(*m_bytes);
        show(Shown::text, new PreviewTextView(text.text, text.truncated, this));
        return;
    }
    case PreviewKind::spreadsheet:
    case PreviewKind::word:
        // The loading view goes up before the parse starts, so that showParsed has a view to
        // replace and its result is the last one shown, however early the callback runs.
        show(Shown::loading, loading());
        m_parseStarted
            = startDocumentPreviewParse(this, m_fileName, *m_bytes, [this](DocumentPreviewParse parsed) { showParsed(parsed); });
        return;
    case PreviewKind::unsupported:
        show(Shown::unsupported,
             message(QStringLiteral("🚫"), QStringLiteral("previewNotAvailable"), QStringLiteral("previewNotAvailableHint")));
        return;
    }
}

// Left to QObject, the children would be deleted in the order of its list, where m_pdf comes
// before the view that was added later.
DocumentPreviewBody::~DocumentPreviewBody()
{
    // The PDF view renders from the document on threads of its own: it goes before the document.
    delete m_view;
    m_view = nullptr;
}

// Takes a finished view that is already a child of the body. The old one is hidden at once, since
// out of the layout it would still be painted at its last place until deleteLater takes effect in
// the event loop. Within this class the name hides QWidget::show().
void DocumentPreviewBody::show(Shown shown, QWidget* view)
{
    if (m_view) {
        m_layout->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater();
    }
    m_shown = shown;
    m_view = view;
    m_layout->addWidget(view, 1);
}

// A picture past the pixel limit gets the same message as a damaged one; its bytes stay available
// to the dialog's actions.
void DocumentPreviewBody::showImage()
{
    const std::optional<QImage> image = decodePreviewImage(*m_bytes);
    if (!image) {
        show(Shown::unreadable,
             message(QStringLiteral("⚠"), QStringLiteral("couldNotReadFile"), QStringLiteral("couldNotReadFileHint")));
        return;
    }
    show(Shown::image, new PreviewImageView(*image, this));
}

void DocumentPreviewBody::showPdf()
{
    // The document goes on reading from the buffer while pages are drawn and does not own it, so
    // the buffer is a child of the body and not a local.
    m_pdfBuffer = new QBuffer(this);
    // QBuffer refuses setData while it is open, so the contents come before open, and open before
    // load.
    m_pdfBuffer->setData(*m_bytes);
    m_pdfBuffer->open(QIODevice::ReadOnly);
    m_pdf = new QPdfDocument(this);
    m_pdf->load(m_pdfBuffer);
    // The buffer is all in memory, so loading has ended when load returns and the status can be
    // read at once. A PDF that asks for a password is not Ready either, as none is given. m_pdf
    // stays set after a failure, which is why printPdfTo looks at the page count as well.
    if (m_pdf->status() != QPdfDocument::Status::Ready || m_pdf->pageCount() == 0) {
        show(Shown::unreadable,
             message(QStringLiteral("⚠"), QStringLiteral("couldNotReadFile"), QStringLiteral("couldNotReadFileHint")));
        return;
    }
    // The print bar and the pages share one holder, so show() can swap them and the destructor can
    // delete them as one widget.
    auto* holder = new QWidget(this);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(12, 6, 12, 6);
    bar->addStretch();
    auto* print = new QPushButton(QStringLiteral("🖨  ") + kv::t(QStringLiteral("print")), holder);
    print->setObjectName(QStringLiteral("printPdf"));
    connect(print, &QPushButton::clicked, this, &DocumentPreviewBody::printPdf);
    bar->addWidget(print);
    column->addLayout(bar);
    auto* view = new QPdfView(holder);
    view->setObjectName(QStringLiteral("previewPdf"));
    view->setDocument(m_pdf);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    column->addWidget(view, 1);
    show(Shown::pdf, holder);
}

// Opens no dialog itself: the printer comes ready from the caller, as printPdf gets it from
// askForPrinter. A body of another kind has no m_pdf and returns an error text, as does a document
// without pages.
QString DocumentPreviewBody::printPdfTo(QPrinter& printer) const
{
    if (!m_pdf || m_pdf->pageCount() == 0)
        return QStringLiteral("No document to print");
    return printPdfPages(*m_pdf, printer);
}

// Without a printer the action ends silently. An empty text from printPdfTo means success, so just
// a failure is reported.
void DocumentPreviewBody::printPdf()
{
    const auto printer = askForPrinter(this, m_fileName);
    if (!printer)
        return;
    const QString error = printPdfTo(*printer);
    if (!error.isEmpty())
        notifyPrintFailure(error);
}

// Takes the place of the loading view. A kind other than word is shown as a spreadsheet, which
// holds because the constructor starts a parse for these two kinds alone.
void DocumentPreviewBody::showParsed(const DocumentPreviewParse& parsed)
{
    if (parsed.unreadable) {
        show(Shown::unreadable,
             message(QStringLiteral("⚠"), QStringLiteral("couldNotReadFile"), QStringLiteral("couldNotReadFileHint")));
        return;
    }
    if (parsed.kind == PreviewKind::word)
        show(Shown::word, new PreviewWordView(parsed.blocks, m_windowWidth, this));
    else
        show(Shown::spreadsheet, new PreviewSpreadsheetView(parsed.sheets, this));
}

QWidget* DocumentPreviewBody::loading()
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("previewLoading"));
    auto* column = new QVBoxLayout(holder);
    column->addStretch();
    auto* ring = new ProgressRing(26, colours.accent, 2.4, holder);
    column->addWidget(ring, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    auto* text = new QLabel(kv::t(QStringLiteral("loadingPreview")), holder);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return holder;
}

// Builds the page shared by unreadable, too large and unsupported files. Callers pass translation
// keys, not finished text. The buttons do nothing themselves: a click is passed on as a signal of
// the body, and the dialog acts on it.
QWidget* DocumentPreviewBody::message(const QString& symbol, const QString& titleKey, const QString& hintKey)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("previewMessage"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(32, 32, 32, 32);
    auto* box = new QWidget(page);
    box->setMaximumWidth(420);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch();
    auto* icon = new QLabel(symbol, box);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: %1; font-size: 44px;").arg(colours.muted.name()));
    column->addWidget(icon);
    auto* title = new QLabel(kv::t(titleKey), box);
    title->setObjectName(QStringLiteral("messageTitle"));
    // Keeps the untranslated key on the label, so the message can be told apart in whatever
    // language it is shown.
    title->setProperty("key", titleKey);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1px;").arg(fontPx::subtitle));
    column->addWidget(title);
    auto* hint = new QLabel(kv::t(hintKey), box);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(colours.muted.name()));
    column->addWidget(hint);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch();
    auto* open = new QPushButton(QStringLiteral("↗  ") + kv::t(QStringLiteral("openWithApp")), box);
    open->setObjectName(QStringLiteral("messageOpenWithApp"));
    open->setProperty("variant", QStringLiteral("primary"));
    connect(open, &QPushButton::clicked, this, &DocumentPreviewBody::openWithAppRequested);
    buttons->addWidget(open);
    auto* download = new QPushButton(QStringLiteral("⤓  ") + kv::t(QStringLiteral("download")), box);
    download->setObjectName(QStringLiteral("messageDownload"));
    download->setProperty("variant", QStringLiteral("outlined"));
    connect(download, &QPushButton::clicked, this, &DocumentPreviewBody::downloadRequested);
    buttons->addWidget(download);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addStretch();
    outer->addWidget(box);
    // The scroll area takes over the page, which was made without a parent. Qt wants the page's
    // layout in place before this call, or the page would not be visible.
    scroll->setWidget(page);
    return scroll;
}

// The stored text is kept beside the name for the actions on a file the body could not decode.
// QString shares its data, so this makes no second copy of a large text.
DocumentPreviewDialog::DocumentPreviewDialog(const QString& fileName, const QString& dataBase64, QWidget* parent)
    : QDialog(parent)
    , m_fileName(fileName)
    , m_dataBase64(dataBase64)
{
    setObjectName(QStringLiteral("documentPreview"));
    setWindowTitle(fileName);
    const ThemeColors colours = ThemeColors::of(parent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("previewHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(10);
    const FileGlyph glyph = fileGlyph(fileName);
    auto* icon = new QLabel(glyph.symbol, header);
    icon->setObjectName(QStringLiteral("fileGlyph"));
    icon->setStyleSheet(QStringLiteral("color: %1; font-size: 20px;").arg(glyph.colour.name()));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new ElidedLabel(fileName, header);
    name->setObjectName(QStringLiteral("previewFileName"));
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // Leading, not left: a Latin file name in a right-to-left dialog stands on the right too.
    name->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    texts->addWidget(name);
    // The size is read from the stored text's length: nothing is decoded for it.
    m_size = new QLabel(documentSizeText(approximateBytesOf(dataBase64)), header);
    m_size->setObjectName(QStringLiteral("previewFileSize"));
    m_size->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    m_size->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colours.muted.name()).arg(fontPx::small));
    texts->addWidget(m_size);
    // The text column alone stretches, so the glyph and the buttons keep their size at the two
    // ends.
    row->addLayout(texts, 1);
    auto* download = previewHeaderButton(QStringLiteral("download"), QStringLiteral("⤓"), header);
    connect(download, &QToolButton::clicked, this, &DocumentPreviewDialog::download);
    row->addWidget(download);
    auto* open = previewHeaderButton(QStringLiteral("openWithApp"), QStringLiteral("↗"), header);
    connect(open, &QToolButton::clicked, this, &DocumentPreviewDialog::openWithApp);
    row->addWidget(open);
    auto* close = previewHeaderButton(QStringLiteral("close"), QStringLiteral("✕"), header);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    column->addWidget(header);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colours.border.name()));
    column->addWidget(divider);
    // Sized by the program's window, not by a dialog it is opened from (the account page's
    // attachments dialog would make it a small full-screen one).
    QWidget* outer = parent ? parent->window() : nullptr;
    // A dialog's parentWidget lies in the window it was opened from, so the loop climbs from
    // window to window until one has no parent: from an attachments dialog it goes on to the
    // program's window behind it.
    while (outer && outer->parentWidget())
        outer = outer->parentWidget()->window();
    const QSize window = outer ? outer->size() : QSize(1366, 768);
    // The width is handed over once: a later fitTo resizes the dialog but leaves the margins a
    // word view took from it.
    m_body = new DocumentPreviewBody(fileName, dataBase64, window.width(), this);
    // The body may already show its message page here. Its buttons cannot be clicked before the
    // event loop runs again, so connecting after its constructor misses nothing.
    connect(m_body, &DocumentPreviewBody::openWithAppRequested, this, &DocumentPreviewDialog::openWithApp);
    connect(m_body, &DocumentPreviewBody::downloadRequested, this, &DocumentPreviewDialog::download);
    column->addWidget(m_body, 1);
    fitTo(window);
}

// Goes by the names given to previewHeaderButton: "download", "openWithApp" and "close". Null when
// no tool button under the dialog has the name.
QToolButton* DocumentPreviewDialog::headerButton(const QString& name) const
{
    return findChild<QToolButton*>(name);
}

// Sets or clears the full-screen flag alone, so other window states are kept and a call with a
// larger window brings the dialog back out of full screen.
void DocumentPreviewDialog::fitTo(QSize window)
{
    const PreviewDialogGeometry geometry = previewDialogGeometry(window);
    if (geometry.fullScreen)
        setWindowState(windowState() | Qt::WindowFullScreen);
    else
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    resize(geometry.size);
}

void DocumentPreviewDialog::download()
{
    // The bytes the body decoded serve every action; the stored text is decoded once.
    if (m_body->bytes())
        downloadDocumentBytes(this, *m_body->bytes(), m_fileName);
    else
        downloadDocumentFile(this, m_dataBase64, m_fileName);
}

// Makes the same choice between decoded bytes and stored text as download(), for the header's
// button and the message page's alike.
void DocumentPreviewDialog::openWithApp()
{
    if (m_body->bytes())
        openBytesWithSystemApp(this, *m_body->bytes(), m_fileName);
    else
        openWithSystemApp(this, m_dataBase64, m_fileName);
}
