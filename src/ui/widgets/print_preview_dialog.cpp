/*
 * Shows a document as a PDF preview and saves, shares or prints it. Changes of scale, margins or
 * language go through the preview state, whose key decides whether the document is made again; a
 * page format or orientation chosen by hand renders directly. Rendering runs either at once on the
 * interface thread or as a prepared job on a pool thread, and both end in the same result step,
 * which shows the pages or the error. Each render takes a new request number, so a late job cannot
 * replace a newer document. Sharing and printing build the document again, while saving writes the
 * bytes on display.
 */
#include "ui/widgets/print_preview_dialog.h"

#include "base/atomic_file.h"
#include "ui/theme/typography.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/log.h"
#include "database/app_database.h"
#include "print/pdf_layout.h"
#include "session/signed_in.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/file_pickers.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/print_margin_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The finished bytes read into a document on the worker that made them, each page's size read
// once there (the reader keeps them, so the view's layout of hundreds of pages costs the
// interface thread little), then handed to the interface thread's care. Dropped unused it is
// deleted there too.
std::shared_ptr<QPdfDocument> openOnWorker(const QByteArray& bytes, QThread* owner)
{
    // The buffer is the document's child because the document goes on reading from it after
    // load(). As parent and child they move to the other thread and are deleted together.
    auto* document = new QPdfDocument;
    auto* buffer = new QBuffer(document);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    document->load(buffer);
    for (int page = 0; page < document->pageCount(); ++page)
        document->pagePointSize(page);
    // This has to be the worker's last use of the document. It has no parent, which moveToThread()
    // requires.
    document->moveToThread(owner);
    // The last reference may be dropped on the worker, so deleteLater() leaves the deletion to the
    // event loop of the thread that now owns the document.
    return std::shared_ptr<QPdfDocument>(document, [](QPdfDocument* done) { done->deleteLater(); });
}

// Turns 595 x 842 into 842 x 595; the margins keep their sides. A format of height 0 has no fixed
// length and stays as it is, since a swap would give it a width of 0.
PageFormat turned(PageFormat format, bool landscape)
{
    if (!landscape || format.height == 0)
        return format;
    std::swap(format.width, format.height);
    return format;
}

// A drop-down's list as wide as its longest item: the paper names read whole ("Letter", not "L…r").
void showItemsWhole(QComboBox* box)
{
    if (!box)
        return;
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->view()->setTextElideMode(Qt::ElideNone);
    // The width is measured from the items now in the list, so this has to run again after the box
    // is refilled.
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) + 2 * box->view()->frameWidth() + 24);
}

// The share action a new dialog starts with: it shows the folder of the written file and makes no
// use of the text.
void openContainingFolder(const QString&, const QString& filePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
}

// Runs work on a pool thread and hands its error text (empty after a success) to finished on the
// owner's thread; an unknown failure reads as fallback. Nothing arrives once the owner is gone.
void runOnWorker(QObject* owner, std::function<void()> work, const QString& fallback,
                 std::function<void(const QString& error)> finished)
{
    // The watcher is the owner's child, so it goes with the owner and takes the pending call with
    // it.
    auto* watcher = new QFutureWatcher<QString>(owner);
    // Connected before setFuture(), so that a job that ends quickly cannot finish unheard.
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, owner, [watcher, finished = std::move(finished)] {
        watcher->deleteLater();
        finished(watcher->result());
    });
    // QPromise can only be moved, while the task must be copyable to fit a std::function; the
    // shared pointer bridges the two.
    auto promise = std::make_shared<QPromise<QString>>();
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, fallback, work = std::move(work)] {
        QString error;
        // An exception leaving a pool task would end the program, so each one becomes a text here.
        try {
            work();
        } catch (const std::exception& failure) {
            error = exceptionText(failure);
        } catch (...) {
            error = fallback;
        }
        promise->addResult(error);
        promise->finish();
    });
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(BuildPdf buildPdf, const QIcon& icon, const QString& fileName, const QString& shareText,
                                       const QString& title, PrintPreviewState state, PrintPreviewEnvironment environment,
                                       PrintPreviewOptions options, QWidget* parent)
    : QDialog(parent)
    , m_buildPdf(std::move(buildPdf))
    , m_fileName(fileName)
    , m_shareText(shareText)
    , m_state(std::move(state))
    , m_environment(std::move(environment))
    , m_options(std::move(options))
    , m_shareHandler(openContainingFolder)
{
    setWindowTitle(title);
    m_ownDocument = new QPdfDocument(this);
    m_document = m_ownDocument;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Has to come before the first render, which enables and disables the print and save buttons
    // made there.
    buildHeader(icon, title);
    layout->addWidget(m_titleRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    layout->addWidget(divider);
    m_view = new QPdfView(this);
    m_view->setObjectName(QStringLiteral("pdfView"));
    m_view->setDocument(m_document);
    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitInView);
    layout->addWidget(m_view, 1);
    // Where a document could not be made its error stands in its place, so nothing looks done.
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("previewError"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failure->hide();
    layout->addWidget(m_failure, 1);
    m_loadingLabel = new QLabel(kv::t(QStringLiteral("loadingPreview"), QStringLiteral("Loading preview…")), this);
    m_loadingLabel->setObjectName(QStringLiteral("previewLoading"));
    m_loadingLabel->setAlignment(Qt::AlignCenter);
    m_loadingLabel->hide();
    layout->addWidget(m_loadingLabel, 1);

    // optionsChanged() compares against this key, so it is set from the starting state before any
    // control can be used.
    m_key = m_state.key(previewStateValue());
    // Comes last because it renders: the view, both labels and the buttons must exist by then.
    showFormat(m_state.initialFormat());
}

// Without a callback the value is an invalid QVariant each time, so it never makes two keys
// differ.
QVariant PrintPreviewDialog::previewStateValue() const
{
    return m_options.previewState ? m_options.previewState() : QVariant();
}

void PrintPreviewDialog::buildHeader(const QIcon& icon, const QString& title)
{
    m_titleRow = new QWidget(this);
    auto* rows = new QVBoxLayout(m_titleRow);
    rows->setContentsMargins(16, 10, 16, 10);
    rows->setSpacing(8);
    m_titleLayout = new QHBoxLayout;
    m_titleLayout->setSpacing(12);
    rows->addLayout(m_titleLayout);
    m_secondRow = new QHBoxLayout;
    rows->addLayout(m_secondRow);

    auto* iconLabel = new QLabel(m_titleRow);
    iconLabel->setPixmap(icon.pixmap(20, 20));
    auto* titleLabel = new QLabel(title, m_titleRow);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPixelSize(fontPx::title);
    titleLabel->setFont(bold);
    m_titleLayout->addWidget(iconLabel);
    m_titleLayout->addWidget(titleLabel, 1);

    // The controls share one widget so that layoutHeader() can move them between the two rows in
    // one piece.
    m_controls = new QWidget(m_titleRow);
    m_controlsLayout = new QHBoxLayout(m_controls);
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_controlsLayout->setSpacing(12);

    if (m_state.hasRollFormat()) {
        m_scale = new QComboBox(m_controls);
        m_scale->setObjectName(QStringLiteral("scaleDropdown"));
        for (int percent : PrintPreviewState::scaleSteps())
            m_scale->addItem(m_state.scaleLabel(percent), percent);
        // activated is sent for the user's choices only, so setting the index in refreshControls()
        // does not come back here.
        connect(m_scale, &QComboBox::activated, this, [this](int index) {
            // An entry of 0 is saved as no percentage at all; other entries are saved as their
            // number. Without a database the choice holds for this preview only.
            const int percent = m_scale->itemData(index).toInt();
            if (m_environment.db)
                saveReceiptScale(*m_environment.db, percent == 0 ? std::nullopt : std::optional(percent));
            m_state.setScalePercent(percent);
            optionsChanged();
        });
    }
    m_marginButton = new QPushButton(m_controls);
    m_marginButton->setObjectName(QStringLiteral("marginButton"));
    connect(m_marginButton, &QPushButton::clicked, this, &PrintPreviewDialog::chooseMargins);
    if (m_state.showsLanguageChoice()) {
        m_language = new QComboBox(m_controls);
        m_language->setObjectName(QStringLiteral("languageDropdown"));
        for (const PreviewLanguage& language : m_state.activeLanguages())
            m_language->addItem(language.label(), language.code);
        connect(m_language, &QComboBox::activated, this, [this](int index) {
            m_state.setLanguage(m_language->itemData(index).toString());
            optionsChanged();
        });
    }
    auto* shareButton = new QPushButton(QIcon::fromTheme(QStringLiteral("mail-send")), kv::t(QStringLiteral("whatsApp")), m_controls);
    shareButton->setObjectName(QStringLiteral("whatsAppButton"));
    connect(shareButton, &QPushButton::clicked, this, [this] { share(); });

    m_format = new QComboBox(m_controls);
    m_format->setObjectName(QStringLiteral("pageFormat"));
    connect(m_format, &QComboBox::activated, this, [this](int index) {
        // The list is filled from offeredFormats() in the same order, so the row number is also
        // the index into it. The bounds check covers a list that has changed since.
        const NamedPageFormats offered = m_state.offeredFormats();
        if (index >= 0 && index < static_cast<int>(offered.size()))
            showFormat(offered[static_cast<size_t>(index)].second);
    });
    m_orientation = new QToolButton(m_controls);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    m_orientation->setText(QStringLiteral("⟳"));
    m_orientation->setCheckable(true);
    // toggled also fires when code changes the button, which is why optionsChanged() blocks its
    // signals before unchecking it.
    connect(m_orientation, &QToolButton::toggled, this, [this](bool landscape) {
        m_landscape = landscape;
        render();
    });
    m_print = new QToolButton(m_controls);
    m_print->setObjectName(QStringLiteral("print"));
    m_print->setIcon(QIcon::fromTheme(QStringLiteral("document-print")));
    m_print->setText(kv::t(QStringLiteral("print"), QStringLiteral("Print")));
    connect(m_print, &QToolButton::clicked, this, &PrintPreviewDialog::printWithDialog);
    m_save = new QToolButton(m_controls);
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    m_save->setText(kv::t(QStringLiteral("save"), QStringLiteral("Save")));
    connect(m_save, &QToolButton::clicked, this, &PrintPreviewDialog::saveWithDialog);

    rebuildExtras();
    if (m_scale)
        m_controlsLayout->addWidget(m_scale);
    m_controlsLayout->addWidget(m_marginButton);
    if (m_language) {
        if (!m_options.languageLabel.isEmpty()) {
            auto* caption = new QLabel(m_options.languageLabel, m_controls);
            caption->setObjectName(QStringLiteral("languageLabel"));
            m_controlsLayout->addWidget(caption);
        }
        m_controlsLayout->addWidget(m_language);
    }
    m_controlsLayout->addWidget(shareButton);
    m_controlsLayout->addWidget(m_format);
    m_controlsLayout->addWidget(m_orientation);
    m_controlsLayout->addWidget(m_print);
    m_controlsLayout->addWidget(m_save);

    auto* close = new QToolButton(m_titleRow);
    close->setObjectName(QStringLiteral("close"));
    close->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    m_titleLayout->addWidget(m_controls);
    m_titleLayout->addWidget(close);
    refreshControls();
}

void PrintPreviewDialog::rebuildExtras()
{
    // Out of the row at once: a chip's rebuild runs inside its own click, and until the old
    // controls are deleted they would hold the header as wide as all of them together.
    for (QWidget* old : std::as_const(m_extras))
        retireWidget(m_controlsLayout, old);
    m_extras.clear();
    if (!m_options.extraControls)
        return;
    // The change runs first, so that the new controls and the new key are both made from the
    // values it set. This callback is what the extra controls use to rebuild themselves.
    const PreviewRebuild rebuild = [this](const std::function<void()>& change) {
        if (change)
            change();
        rebuildExtras();
        optionsChanged();
    };
    m_extras = m_options.extraControls(rebuild);
    // Inserted from index 0 on, so the extras stand in their own order ahead of the fixed
    // controls, also after a rebuild.
    for (int i = 0; i < m_extras.size(); ++i)
        m_controlsLayout->insertWidget(i, m_extras[i]);
}

void PrintPreviewDialog::layoutHeader()
{
    // Having extra controls is part of the decision as well as the width, as they take room in the
    // same row.
    const bool narrow = PrintPreviewState::headerIsNarrow(width(), !m_extras.isEmpty());
    if (narrow == m_narrow)
        return;
    // The early return above spares the layouts work on each step of a resize; they are touched
    // only when the form of the header changes.
    m_narrow = narrow;
    // Narrow: icon, title and close on the first line, the controls under them.
    m_titleLayout->removeWidget(m_controls);
    m_secondRow->removeWidget(m_controls);
    // In the wide form the close button is the last item, so the controls go in just before it:
    // with icon, title and close the count is 3 and the index 2.
    if (narrow)
        m_secondRow->addWidget(m_controls);
    else
        m_titleLayout->insertWidget(m_titleLayout->count() - 1, m_controls);
}

void PrintPreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutHeader();
}

// Brings the controls in line with the state. The scale, margin and language controls are only
// updated, while the format list is emptied and filled again, as the offered formats come from the
// state.
void PrintPreviewDialog::refreshControls()
{
    if (m_scale) {
        const int index = m_scale->findData(m_state.scaleValue());
        // A stored percentage that is none of the steps shows no entry; the preview still uses it.
        m_scale->setCurrentIndex(index);
    }
    m_marginButton->setText(m_state.marginButtonLabel());
    if (m_language)
        m_language->setCurrentIndex(m_language->findData(m_state.language()));
    m_format->clear();
    for (const auto& [name, format] : m_state.offeredFormats())
        m_format->addItem(name);
    // The language and scale boxes may not exist; showItemsWhole() skips a null one.
    for (QComboBox* box : {m_format, m_language, m_scale})
        showItemsWhole(box);
}

// Called after each change to the state. An unchanged key means the same document, so choosing the
// current value again costs no new render.
void PrintPreviewDialog::optionsChanged()
{
    const PrintPreviewState::Key key = m_state.key(previewStateValue());
    refreshControls();
    if (key == m_key)
        return;
    // Another language starts the document afresh, portrait.
    if (key.language != m_key.language && m_landscape) {
        // Without the blocker, unchecking would run the toggled handler and render the old format
        // once before the new one. Since that handler is silenced, m_landscape is reset by hand.
        const QSignalBlocker quiet(m_orientation);
        m_orientation->setChecked(false);
        m_landscape = false;
    }
    m_key = key;
    showFormat(m_state.initialFormat());
}

void PrintPreviewDialog::showFormat(const PageFormat& format)
{
    // Kept unturned; the orientation is applied at each render, so switching it back and forth
    // loses nothing.
    m_shown = format;
    int index = -1;
    const NamedPageFormats offered = m_state.offeredFormats();
    for (size_t i = 0; i < offered.size(); ++i) {
        if (offered[i].second == format) {
            index = static_cast<int>(i);
            break;
        }
    }
    // A format that is not among the offered ones gives -1: the list shows no choice, but the
    // format is still rendered.
    m_format->setCurrentIndex(index);
    render();
}

void PrintPreviewDialog::render()
{
    ++m_renderCount;
    // The number identifies this render. If request 5 starts while 4 is still being made, the
    // result of 4 is dropped on arrival.
    ++m_request;
    // Turned first, then adjusted by the state. printTo() uses the same expression, so the printed
    // page matches the one on view.
    const PageFormat format = m_state.renderFormat(turned(m_shown, m_landscape));
    if (m_options.prepareInBackground) {
        renderInBackground(format, m_state.language());
        return;
    }
    try {
        // The builder runs on the interface thread here, so the window waits until the document is
        // done.
        showResult(m_buildPdf(format, m_state.language()), {});
    } catch (const std::exception& error) {
        showResult({}, exceptionText(error));
    }
}

void PrintPreviewDialog::renderInBackground(const PageFormat& format, const QString& language)
{
    PdfJob job;
    // The preparation still runs on the interface thread and only the job it returns goes to the
    // pool. If it fails there is no job, and the error is shown at once.
    try {
        job = m_options.prepareInBackground(format, language);
    } catch (const std::exception& error) {
        showResult({}, exceptionText(error));
        return;
    }
    showLoading();
    // What the worker hands back. If both bytes and error are empty, showResult() reports the
    // failure with its general text.
    struct Made {
        QByteArray bytes;
        QString error;
        std::shared_ptr<QPdfDocument> document;
    };
    auto* watcher = new QFutureWatcher<Made>(this);
    // The request number is copied at this moment and compared with the current one on arrival.
    // The watcher is deleted even when its result is out of date.
    connect(watcher, &QFutureWatcher<Made>::finished, this, [this, watcher, request = m_request] {
        watcher->deleteLater();
        // A later language, format or margin has asked for another document meanwhile.
        if (request != m_request)
            return;
        const Made made = watcher->result();
        showResult(made.bytes, made.error, made.document);
    });
    // A long document says how far it is: the pages written so far stand under the loading text.
    connect(watcher, &QFutureWatcher<Made>::progressValueChanged, this, [this, request = m_request](int pages) {
        // Progress already on its way may arrive after a newer request or after the result;
        // neither may change the label.
        if (request == m_request && m_loading && pages > 0)
            m_loadingLabel->setText(kv::t(QStringLiteral("loadingPreviewPages"), QStringLiteral("Loading preview… pages ready: {pages}"),
                                          {{QStringLiteral("pages"), QString::number(pages)}}));
    });
    auto promise = std::make_shared<QPromise<Made>>();
    watcher->setFuture(promise->future());
    promise->start();
    // The page total is not given here, so the range is left open at the top and the value is
    // simply the count of pages written.
    promise->setProgressRange(0, std::numeric_limits<int>::max());
    QThreadPool::globalInstance()->start([promise, job = std::move(job), owner = thread()] {
        Made made;
        try {
            // The job takes no arguments, so this object has to be in place before the job runs
            // and live until it returns for the page counts to get through.
            const pdf::PageProgress progress([&promise](int pages) { promise->setProgressValue(pages); });
            made.bytes = job ? job() : QByteArray();
            // Opened here and not on the interface thread, where loading a long document would
            // hold up the window.
            if (!made.bytes.isEmpty())
                made.document = openOnWorker(made.bytes, owner);
        } catch (const std::exception& error) {
            made.error = exceptionText(error);
        } catch (...) {
            // No bytes: the preview says it could not be made; a pool thread must not end the program.
        }
        promise->addResult(std::move(made));
        promise->finish();
    });
}

// Puts the dialog into its waiting state, which showResult() ends. With the bytes emptied,
// saveTo() refuses to write in the meantime.
void PrintPreviewDialog::showLoading()
{
    m_loading = true;
    m_loadingLabel->setText(kv::t(QStringLiteral("loadingPreview"), QStringLiteral("Loading preview…")));
    m_failureText.clear();
    // Nothing of the document shown before can be printed or saved as if it were this one.
    m_bytes.clear();
    // The document is closed before the buffer it may be reading from.
    m_document->close();
    m_buffer.close();
    m_failure->hide();
    m_view->hide();
    m_loadingLabel->show();
    m_print->setEnabled(false);
    m_save->setEnabled(false);
}

// There are three outcomes: a given error, no bytes without an error, which counts as a failure
// too, and a document to show. The background path also passes the document it has opened; the
// direct path passes only bytes, which are loaded here.
void PrintPreviewDialog::showResult(QByteArray bytes, const QString& error, std::shared_ptr<QPdfDocument> opened)
{
    m_loading = false;
    m_loadingLabel->hide();
    const QString failed = kv::t(QStringLiteral("couldNotOpenPrintPreview"), QStringLiteral("Could not open print preview"));
    if (!error.isEmpty())
        m_failureText = AppNotify::withoutExceptionPrefix(error);
    else if (bytes.isEmpty())
        m_failureText = failed; // no document is no success either
    else
        m_failureText.clear();
    // The error under the heading, unless the heading is all there is to say.
    const QString detail = m_failureText == failed ? QString() : m_failureText;
    if (!m_failureText.isEmpty()) {
        // Bytes that came along with an error are dropped, so that they can be neither shown nor
        // saved.
        bytes.clear();
        AppNotify::error(failed, detail);
    }
    m_bytes = std::move(bytes);
    m_failure->setText(detail.isEmpty() ? failed : failed + QStringLiteral("\n") + detail);
    m_failure->setVisible(!m_failureText.isEmpty());
    m_view->setVisible(m_failureText.isEmpty());
    // A new preview may arrive while a print is still running; the button then stays off until
    // printTo() is done.
    m_print->setEnabled(m_failureText.isEmpty() && !m_printing);
    m_save->setEnabled(m_failureText.isEmpty());
    m_document->close();
    // QBuffer does not accept new data while it is open, so it has to be closed before the
    // setData() further down.
    m_buffer.close();
    // A document shown before stays, closed, until the dialog goes: the view's renderer may
    // still hold a request for it.
    if (m_opened) {
        m_opened->close();
        if (auto* buffer = m_opened->findChild<QBuffer*>())
            buffer->setData(QByteArray());
        // The exchange empties m_opened, so the same document cannot be retired twice.
        m_retired.push_back(std::exchange(m_opened, {}));
    }
    // After a failure the bytes are empty, so a document passed along with an error is not taken
    // over.
    if (opened && !m_bytes.isEmpty()) {
        m_document = opened.get();
        // m_document is a plain pointer into what m_opened owns, so the two have to change
        // together.
        m_opened = std::move(opened);
        m_view->setDocument(m_document);
        return;
    }
    // Reached by the direct path and after failures. The dialog's own document then reads from
    // m_buffer, which therefore is a member and not a local. After a failure the buffer is empty
    // and the view stays hidden.
    m_document = m_ownDocument;
    m_view->setDocument(m_document);
    m_buffer.setData(m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_document->load(&m_buffer);
}

void PrintPreviewDialog::chooseMargins()
{
    const std::optional<PrintMarginResult> result = showPrintMarginDialog(this, m_state.margins());
    if (!result)
        return;
    // Saving as default is an addition: the margins are applied to this preview below, whether or
    // not they could be stored.
    if (result->saveAsDefault && m_environment.db) {
        // Without a tenant nobody is signed in: the margins serve this preview only.
        if (m_environment.tenantId.isEmpty())
            AppNotify::error(QString::fromUtf8(NotSignedInError().what()));
        else
            savePrintMargins(*m_environment.db, result->margins, m_environment.tenantId);
    }
    m_state.setMargins(result->margins);
    optionsChanged();
}

bool PrintPreviewDialog::saveTo(const QString& path) const
{
    // A document that could not be made is not written as an empty file.
    return !m_bytes.isEmpty() && tryWriteFileAtomically(path, m_bytes);
}

void PrintPreviewDialog::saveWithDialog()
{
    // The file name is only a suggestion to the picker, and an empty path means the user backed
    // out, which is no error.
    const QString path = pickFileToSave(this, windowTitle(), m_fileName, QStringLiteral("PDF (*.pdf)"), PickedKind::document);
    if (path.isEmpty())
        return;
    if (!saveTo(path))
        AppNotify::error(kv::t(QStringLiteral("couldNotSave"), QStringLiteral("Could not save")), path);
}

// Returns false only while another share is running, and done is not called then. A failure
// returns true and reaches done as an empty path. On the direct path done has already run when
// this returns.
bool PrintPreviewDialog::share(std::function<void(const QString& path)> done)
{
    if (m_sharing)
        return false;
    // Shared as plain A4, whatever the preview shows.
    const PageFormat format = a4PageFormat();
    const QString language = m_state.language();
    const QString path = QDir(QDir::tempPath()).filePath(PrintPreviewState::sharedFileName(m_fileName));
    if (!m_options.prepareInBackground) {
        // The builder may read the interface, so it runs here.
        QString error;
        try {
            writeFileAtomically(path, m_buildPdf(format, language));
        } catch (const std::exception& failure) {
            error = exceptionText(failure);
        }
        finishShare(path, error, done);
        return true;
    }
    PdfJob job;
    try {
        job = m_options.prepareInBackground(format, language);
    } catch (const std::exception& failure) {
        finishShare(path, exceptionText(failure), done);
        return true;
    }
    // Set only once the preparation has succeeded, so a failed one does not block the next share.
    m_sharing = true;
    // A long document is laid out and written on a worker; the window stays responsive.
    runOnWorker(
        this,
        [path, job = std::move(job)] {
            // A missing job and an empty document are treated alike: the exception turns into the
            // error text and no file is written.
            const QByteArray bytes = job ? job() : QByteArray();
            if (bytes.isEmpty())
                throw std::runtime_error("The document could not be made");
            writeFileAtomically(path, bytes);
        },
        QStringLiteral("The document could not be made"),
        [this, path, done](const QString& error) {
            // Cleared before done is called, so that done may start another share.
            m_sharing = false;
            finishShare(path, error, done);
        });
    return true;
}

// The error is taken by value because a failing share handler can still set it after the file was
// written.
void PrintPreviewDialog::finishShare(const QString& path, QString error, const std::function<void(const QString&)>& done)
{
    if (error.isEmpty() && m_shareHandler) {
        try {
            m_shareHandler(m_shareText, path);
        } catch (const std::exception& failure) {
            error = exceptionText(failure);
        }
    }
    // Once the dialog is hidden no message appears, but done still learns of the failure.
    if (!error.isEmpty() && isVisible())
        AppNotify::error(m_options.shareFailureText ? m_options.shareFailureText(error)
                                                    : QStringLiteral("Could not share: ") + error);
    if (done)
        done(error.isEmpty() ? path : QString());
}

// Returns false without calling done when a print is running or no printer is given; otherwise
// errors arrive through done, empty after a success. The document is built again for the printer,
// not taken from the bytes on view.
bool PrintPreviewDialog::printTo(std::shared_ptr<QPrinter> printer, std::function<void(const QString& error)> done)
{
    if (m_printing || !printer)
        return false;
    const PageFormat format = m_state.renderFormat(turned(m_shown, m_landscape));
    const QString language = m_state.language();
    // The bytes the builder returns are ignored, since the capture is what connects it to the
    // printer. No captured document counts as a failure, even when nothing was thrown. The copied
    // shared pointer keeps the printer alive until a worker has finished, also if the dialog is
    // gone by then.
    const auto run = [printer](const std::function<void()>& make) {
        pdf::PrintCapture capture(*printer);
        make();
        if (capture.documents() == 0)
            throw std::runtime_error("The document could not be printed");
    };
    if (!m_options.prepareInBackground) {
        // The builder may read the interface, so it runs here.
        QString error;
        try {
            run([&] { m_buildPdf(format, language); });
        } catch (const std::exception& failure) {
            error = exceptionText(failure);
        }
        if (done)
            done(error);
        return true;
    }
    PdfJob job;
    try {
        job = m_options.prepareInBackground(format, language);
    } catch (const std::exception& failure) {
        if (done)
            done(exceptionText(failure));
        return true;
    }
    // Set after the preparation for the same reason as in share(): an early return must not leave
    // printing blocked.
    m_printing = true;
    m_print->setEnabled(false);
    // A long document is laid out and painted on a worker; the printer is only touched there.
    runOnWorker(
        this,
        [run, job = std::move(job)] {
            run([&] {
                if (job)
                    job();
            });
        },
        QStringLiteral("The document could not be printed"),
        [this, done](const QString& error) {
            m_printing = false;
            // The preview may have failed or begun to load again during the print, so the button
            // follows the present state and is not simply switched on.
            m_print->setEnabled(m_failureText.isEmpty() && !m_loading);
            if (done)
                done(error);
        });
    return true;
}

// Returns null when the dialog is cancelled. The printer is shared because it may have to outlast
// the caller while a worker paints on it.
std::shared_ptr<QPrinter> askForPrinter(QWidget* parent, const QString& documentName)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    QPrintDialog dialog(printer.get(), parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return printer;
}

void notifyPrintFailure(const QString& error)
{
    AppNotify::error(kv::t(QStringLiteral("printError"), QStringLiteral("Printing failed")),
                     AppNotify::withoutExceptionPrefix(error));
}

void PrintPreviewDialog::printWithDialog()
{
    const auto printer = askForPrinter(this, m_fileName);
    if (!printer)
        return;
    // The result is not needed: the printer is known to exist, and the button is off while a print
    // is running.
    printTo(printer, [](const QString& error) {
        if (!error.isEmpty())
            notifyPrintFailure(error);
    });
}

void showPrintPreviewDialog(const BuildPdf& buildPdf, QWidget* context, const QIcon& icon, const QString& fileName,
                            const PrintPreviewEnvironment& environment, const QString& shareText, const QString& title,
                            PrintPreviewOptions options)
{
    // Checked before loading the state, which uses the database by reference.
    if (!environment.db)
        throw std::invalid_argument("No business file is open");
    PrintPreviewState state = PrintPreviewState::load(*environment.db, options.pageFormats, environment.interfaceLanguage);
    // A caller whose widget is gone or hidden gets no dialog and no error, as there is nothing to
    // show it over.
    if (!context || !context->isVisible())
        return;
    // The options can be moved only now, since loading the state above still needed their page
    // formats.
    PrintPreviewDialog dialog(buildPdf, icon, fileName, shareText, title, std::move(state), environment, std::move(options),
                              context);
    const QSize window = context->window()->size();
    // Nine tenths of the window in whole numbers: 1280 x 800 gives 1152 x 720.
    dialog.resize(window.width() * 9 / 10, window.height() * 9 / 10);
    dialog.exec();
}
