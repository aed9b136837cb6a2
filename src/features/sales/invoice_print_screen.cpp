/*
 * Loads one invoice, shows it as a PDF preview on roll or A4 paper, and prints, saves or shares
 * it. Control comes back to render() after each change: startLoad(), the paper and language
 * setters and the three actions alter m_state, then redraw from it. The bar is rebuilt on every
 * pass, while the page under it stays as long as its key is unchanged. Preview, saving and sharing
 * take their bytes from generatePdf(), printing takes the layout from generateDocument() beneath
 * it. The three actions share one busy flag, and one asked for while another runs returns at once.
 */
#include "features/sales/invoice_print_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/trade/invoice_numbers.h"
#include "features/sales/sale_print.h"
#include "features/sales/sale_receipt.h"
#include "print/thermal_print.h"
#include "ui/state/print_preview_state.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/register_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace invoice_print_screen {

// A label of this page: the current translation, else the English text (never the key).
QString label(const char* key, const char* english)
{
    // The key is read as Latin-1 and the English text as UTF-8, so only the fallback may hold
    // characters beyond plain ASCII.
    return kv::t(QString::fromLatin1(key), QString::fromUtf8(english));
}

} // namespace invoice_print_screen
} // namespace

// m_document and m_root have to exist before startLoad(), because that call draws the page
// straight away.
InvoicePrintScreen::InvoicePrintScreen(SalesEnvironment env, QString id, After after, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_id(std::move(id))
    , m_after(std::move(after))
{
    setObjectName(QStringLiteral("invoicePrintScreen"));
    // Without a given timer, work goes to a single-shot QTimer bound to the context object and is
    // dropped if that object dies first. It has to be in place before startLoad(), which uses it
    // twice.
    if (!m_after)
        m_after = [](QObject* context, int ms, std::function<void()> work) { QTimer::singleShot(ms, context, std::move(work)); };
    m_document = new QPdfDocument(this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    startLoad();
}

// The document is the older child and would go first: the preview, whose thread may still be drawing
// its pages, goes before it.
InvoicePrintScreen::~InvoicePrintScreen()
{
    // m_body is a QPointer and reads null if the widget is already gone; then there is nothing to
    // detach.
    if (!m_body)
        return;
    for (QPdfView* shown : m_body->findChildren<QPdfView*>())
        shown->setDocument(nullptr);
    // Deleted here and now: left to the base class, it would go with the other children, after
    // m_document.
    delete m_body.data();
}

// Asks the environment at each call and keeps no copy; without a callback the code is "en".
QString InvoicePrintScreen::interfaceLanguage() const
{
    return m_env.languageCode ? m_env.languageCode() : QStringLiteral("en");
}

// Without a callback the list is empty, and the bar then carries no language menu.
QList<PreviewLanguage> InvoicePrintScreen::activeLanguages() const
{
    return m_env.activeLanguages ? m_env.activeLanguages() : QList<PreviewLanguage>{};
}

// Starts the load or, from the retry button, starts it over. The round number ties both queued
// calls to this start: after a retry m_loadRound has gone from 1 to 2, and a time limit still
// waiting from round 1 sees the mismatch and does nothing.
void InvoicePrintScreen::startLoad()
{
    using namespace invoice_print_screen;
    const int round = ++m_loadRound;
    m_state.load = InvoicePrintState::Load::running;
    m_state.data.reset();
    // Empty bytes make render() build the preview anew after this load, even if paper and
    // language, and with them the preview key, are the same as before.
    m_previewBytes.clear();
    render();
    // A timer given from outside may hold a call longer than the screen lives, so both calls test
    // this pointer before they touch a member.
    QPointer<InvoicePrintScreen> alive(this);
    // The read and its limit both wait on the given timer: whichever comes first decides.
    m_after(this, 0, [this, alive, round] {
        // If the limit has already struck, the state is failed and a read that comes late must not
        // replace that outcome.
        if (!alive || round != m_loadRound || m_state.load != InvoicePrintState::Load::running)
            return;
        try {
            // The shared pointer keeps the database object alive for the length of the read.
            const std::shared_ptr<AppDatabase> db = m_env.database ? m_env.database() : nullptr;
            if (!db)
                throw std::runtime_error("No active database. Please select an account.");
            m_state.data = m_state.loadInner(*db, m_id);
            // An invoice that does not exist is an outcome of its own and not an error: its page
            // has a message but no retry button.
            m_state.load = m_state.data ? InvoicePrintState::Load::ready : InvoicePrintState::Load::missing;
        } catch (const std::exception& error) {
            // data is still empty here, since it was reset at the start and is assigned only when
            // loadInner() returns. The actions therefore refuse to run.
            m_state.load = InvoicePrintState::Load::failed;
            m_state.loadError = exceptionText(error);
        }
        render();
    });
    // Once the read has ended, in whatever way, the state is no longer running and this call stops
    // at its first test.
    m_after(this, kLoadLimitMs, [this, alive, round] {
        if (!alive || round != m_loadRound || m_state.load != InvoicePrintState::Load::running)
            return;
        m_state.load = InvoicePrintState::Load::failed;
        m_state.loadError = label("dbReadTimedOut", "DB read timed out.");
        render();
    });
}

// The text is not checked: formatFor() takes everything but "thermal" as A4. The paper is part of
// the preview key, so a new one replaces the page, while picking the current one again leaves a
// finished preview alone.
void InvoicePrintScreen::setPaper(const QString& paper)
{
    m_state.paper = paper;
    render();
}

// From here on the chosen code wins over the interface language, for the document as well as for
// the menu's label.
void InvoicePrintScreen::setLanguage(const QString& code)
{
    m_state.languageCode = code;
    render();
}

// Lays the document out anew at each call and counts it in m_builds; only render() keeps a result.
// Without a loaded invoice it throws before counting.
pdf::Document InvoicePrintScreen::generateDocument(const std::optional<PageFormat>& format)
{
    if (!m_state.data)
        throw std::runtime_error("Invoice not found");
    ++m_builds;
    const InvoicePrintRef ref = m_env.printRef ? m_env.printRef() : InvoicePrintRef::fromApplication();
    // With no format passed and "thermal" chosen, formatFor() gives the roll at the manual scale;
    // a format passed in by the caller replaces both paper and scale.
    return buildSalesInvoiceDocument(m_state.data->customerName, m_state.data->invoice, m_state.language(interfaceLanguage()),
                                     m_state.formatFor(format), ref);
}

QByteArray InvoicePrintScreen::generatePdf(const std::optional<PageFormat>& format)
{
    return generateDocument(format).save();
}

// Does nothing without an invoice or while another action is on. The exception is caught between
// raising and clearing the busy flag, so a failed print does not leave the buttons hidden.
void InvoicePrintScreen::doPrint()
{
    if (!m_state.data || m_state.busy)
        return;
    // A dialog can run an event loop of its own in which the screen may be closed. After it, no
    // member may be touched until this pointer has been tested.
    QPointer<InvoicePrintScreen> alive(this);
    m_state.busy = true;
    render();
    try {
        const QString name = printableInvoiceNumber(m_state.data->invoice.invoiceNumber);
        // A missing callback and one that returns null end alike, in the exception below and its
        // error notice.
        std::unique_ptr<RollPrintDialog> dialog = m_env.printDialog ? m_env.printDialog(this) : nullptr;
        if (!dialog)
            throw std::runtime_error("No printer dialog is available.");
        if (m_state.paper == u"thermal") {
            // Unlike A4, the roll is laid out for the format handed to the callback, so one print
            // can call generateDocument() with a format other than the preview's.
            printThermalReceipt(
                *dialog, [this](const PageFormat& format) { return generateDocument(format); }, m_state.manualScale, name);
        } else {
            // A4 is laid out once: whatever paper is picked, the same document prints.
            const pdf::Document document = generateDocument();
            // The callback owns a copy of the document and ignores the format it is given, so it
            // does not reach back into the screen.
            dialog->print(name, a4PageFormat(), false, [document](const PageFormat&) { return document; });
        }
    } catch (const std::exception& error) {
        if (alive)
            AppNotify::error(kv::t(QStringLiteral("printError")) + QStringLiteral(": ") + exceptionText(error));
    }
    if (!alive)
        return;
    m_state.busy = false;
    render();
}

// Runs in the same frame as doPrint(). The bytes are built afresh for the current paper and
// language and not taken from the preview.
void InvoicePrintScreen::doSavePdf()
{
    if (!m_state.data || m_state.busy)
        return;
    QPointer<InvoicePrintScreen> alive(this);
    m_state.busy = true;
    render();
    try {
        // The PDF is complete before savePdf is called, so a layout that fails ends in the notice
        // and nothing is handed over for saving.
        const QByteArray bytes = generatePdf();
        if (m_env.savePdf)
            m_env.savePdf(this, safeInvoiceFileName(m_state.data->invoice.invoiceNumber), bytes);
    } catch (const std::exception& error) {
        if (alive)
            AppNotify::error(kv::t(QStringLiteral("saveError")) + QStringLiteral(": ") + exceptionText(error));
    }
    if (!alive)
        return;
    m_state.busy = false;
    render();
}

// The result is empty when the action is refused or fails. Without a share callback the file is
// still written and its path returned.
std::optional<QString> InvoicePrintScreen::doShare()
{
    if (!m_state.data || m_state.busy)
        return std::nullopt;
    QPointer<InvoicePrintScreen> alive(this);
    m_state.busy = true;
    render();
    std::optional<QString> path;
    try {
        const QString number = m_state.data->invoice.invoiceNumber;
        path = writeTemporaryInvoiceFile(number, generatePdf());
        if (m_env.shareFile)
            m_env.shareFile(QStringLiteral("Invoice ") + printableInvoiceNumber(number), *path);
    } catch (const std::exception& error) {
        // The file may already exist when sharing throws. The path is dropped all the same, so
        // that a value means the whole action went through.
        path.reset();
        if (alive)
            AppNotify::error(kv::t(QStringLiteral("shareError")) + QStringLiteral(": ") + exceptionText(error));
    }
    // path is a local variable and can still be returned when the screen is gone; only the redraw
    // has to be skipped.
    if (!alive)
        return path;
    m_state.busy = false;
    render();
    return path;
}

// Redraws from m_state in two halves, the bar first and then the body. It can run from inside a
// click on one of the widgets it replaces, which decides how the old ones are removed.
void InvoicePrintScreen::render()
{
    using namespace invoice_print_screen;
    // The bar is made again for every state; the page under it only when what it shows changes, so
    // a busy mark never takes away a preview whose pages are still being drawn on their own thread.
    if (m_bar) {
        // The old bar leaves the layout and the widget tree at once, so it is neither seen nor
        // found by name beside the new one. Its deletion waits for the event loop, because a menu
        // entry in it may have led here.
        m_root->removeWidget(m_bar);
        m_bar->hide();
        m_bar->setParent(nullptr);
        m_bar->deleteLater();
    }
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("previewBar"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    QToolButton* back = backArrowButton(content);
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_env.navigate)
            m_env.navigate(QStringLiteral("/sales"));
    });
    bar->addWidget(back);
    auto* title = new QLabel(label("invoicePreview", "Invoice Preview"), content);
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    bar->addWidget(title, 1);

    auto* paper = new QToolButton(content);
    paper->setObjectName(QStringLiteral("paperMenu"));
    paper->setToolTip(label("paperFormat", "Paper format"));
    paper->setPopupMode(QToolButton::InstantPopup);
    const bool thermal = m_state.paper == u"thermal";
    paper->setText(thermal ? QStringLiteral("🧾 ") + label("thermal80mm", "80mm Thermal")
                           : QStringLiteral("📄 ") + label("a4Paper", "A4 Paper"));
    auto* paperMenu = new QMenu(paper);
    paperMenu->addAction(QStringLiteral("🧾 ") + label("thermal80mm", "80mm Thermal"), this,
                         [this] { setPaper(QStringLiteral("thermal")); });
    paperMenu->addAction(QStringLiteral("📄 ") + label("a4Paper", "A4 Paper"), this, [this] { setPaper(QStringLiteral("a4")); });
    paper->setMenu(paperMenu);
    bar->addWidget(paper);

    const QList<PreviewLanguage> languages = activeLanguages();
    // With a single language there is nothing to choose.
    if (languages.size() >= 2) {
        auto* language = new QToolButton(content);
        language->setObjectName(QStringLiteral("languageMenu"));
        language->setToolTip(label("reportLanguage", "Report Language"));
        language->setPopupMode(QToolButton::InstantPopup);
        language->setText(m_state.languageLabel(interfaceLanguage(), languages));
        auto* menu = new QMenu(language);
        for (const PreviewLanguage& lang : languages) {
            // Copied for the handler: lang refers into a list that is gone by the time an entry is
            // picked.
            const QString code = lang.code;
            menu->addAction(lang.label(), this, [this, code] { setLanguage(code); });
        }
        language->setMenu(menu);
        bar->addWidget(language);
    }
    // Share, save and print need the loaded invoice. While one of them runs, an endless progress
    // bar stands in their place and leaves no button to press.
    if (m_state.load == InvoicePrintState::Load::ready) {
        if (m_state.busy) {
            auto* busy = new QProgressBar(content);
            busy->setObjectName(QStringLiteral("busy"));
            busy->setRange(0, 0);
            busy->setMaximumWidth(60);
            busy->setTextVisible(false);
            bar->addWidget(busy);
        } else {
            // The helper captures by reference and is used only within this block; what outlives
            // the call is run, which is moved into the connection.
            const auto action = [&](const char* name, const char* glyph, const QString& tip, std::function<void()> run) {
                auto* button = new QToolButton(content);
                button->setObjectName(QString::fromLatin1(name));
                button->setAutoRaise(true);
                button->setText(QString::fromUtf8(glyph));
                button->setToolTip(tip);
                // The press only asks: the work and its redraws run once the click has returned.
                connect(button, &QToolButton::clicked, this, std::move(run), Qt::QueuedConnection);
                bar->addWidget(button);
            };
            action("shareButton", "⇪", label("share", "Share"), [this] { doShare(); });
            action("savePdfButton", "⤓", label("saveAsPdf", "Save as PDF"), [this] { doSavePdf(); });
            action("printButton", "⎙", label("print", "Print"), [this] { doPrint(); });
        }
    }
    column->addLayout(bar);
    // Index 0 puts the new bar above a body that may have stayed in the layout.
    m_root->insertWidget(0, content);
    m_bar = content;

    // The key names what the page shows: the outcome, plus the error text or the preview choice. A
    // roll without a chosen language gives "ready", a line break and "thermal-"; A4 in English
    // ends in "a4-en".
    QString bodyKey;
    switch (m_state.load) {
    case InvoicePrintState::Load::running:
        bodyKey = QStringLiteral("running");
        break;
    case InvoicePrintState::Load::failed:
        bodyKey = QStringLiteral("failed\n") + m_state.loadError;
        break;
    case InvoicePrintState::Load::missing:
        bodyKey = QStringLiteral("missing");
        break;
    case InvoicePrintState::Load::ready:
        bodyKey = QStringLiteral("ready\n") + m_state.previewKey();
        break;
    }
    // An unchanged key keeps the page. The exception is a ready page without bytes, left by a
    // failed build: each further redraw tries it again.
    if (m_body && bodyKey == m_bodyKey && !(m_state.load == InvoicePrintState::Load::ready && m_previewBytes.isEmpty()))
        return;
    if (m_body) {
        m_root->removeWidget(m_body);
        const QList<QPdfView*> previews = m_body->findChildren<QPdfView*>();
        if (!previews.isEmpty()) {
            // A preview draws its pages on a thread of its own: it goes now, and its going waits for that
            // thread, so no page is still being drawn from the document when it is closed and loaded again.
            // Nothing in it asks for a redraw, so no handler of its own is running.
            for (QPdfView* shown : previews)
                shown->setDocument(nullptr);
            delete m_body.data();
        } else {
            // It may hold the pressed retry button: it goes once the loop is back.
            m_body->hide();
            m_body->setParent(nullptr);
            m_body->deleteLater();
        }
    }
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("previewBody"));
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // content and column pass from the bar to the body here; the cases below fill the body through
    // them.
    content = body;

    switch (m_state.load) {
    case InvoicePrintState::Load::running: {
        auto* progress = new QProgressBar(content);
        progress->setObjectName(QStringLiteral("loading"));
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setMaximumWidth(180);
        column->addStretch();
        column->addWidget(progress, 0, Qt::AlignCenter);
        column->addStretch();
        break;
    }
    case InvoicePrintState::Load::failed: {
        auto* error = new QLabel(QStringLiteral("⚠ ") + m_state.loadError, content);
        error->setObjectName(QStringLiteral("loadError"));
        error->setAlignment(Qt::AlignCenter);
        error->setWordWrap(true);
        error->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
        auto* retry = new QPushButton(label("retry", "Retry"), content);
        retry->setObjectName(QStringLiteral("retryButton"));
        // The chosen paper and language survive a retry, since startLoad() resets only the
        // outcome, the data and the preview bytes.
        connect(retry, &QPushButton::clicked, this, &InvoicePrintScreen::startLoad);
        column->addStretch();
        column->addWidget(error);
        column->addWidget(retry, 0, Qt::AlignCenter);
        column->addStretch();
        break;
    }
    case InvoicePrintState::Load::missing: {
        auto* missing = new QLabel(label("invoiceNotFound", "Invoice not found"), content);
        missing->setObjectName(QStringLiteral("notFound"));
        missing->setAlignment(Qt::AlignCenter);
        column->addStretch();
        column->addWidget(missing);
        column->addStretch();
        break;
    }
    case InvoicePrintState::Load::ready: {
        auto* scroll = new QScrollArea(content);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* page = new QWidget(scroll);
        auto* centre = new QHBoxLayout(page);
        auto* view = new QPdfView(page);
        view->setObjectName(QStringLiteral("pdfPreview"));
        // FitToWidth scales the pages to this fixed width, 320 for the roll and 620 for A4; what
        // is longer than 880 scrolls.
        view->setFixedSize(m_state.paper == u"thermal" ? 320 : 620, 880);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        try {
            // The preview is built again only for another paper or language.
            bool fresh = m_document->status() != QPdfDocument::Status::Ready;
            // The key alone is not enough: after a reload with the same paper and language it
            // still matches, but startLoad() has emptied the bytes.
            if (m_previewKey != m_state.previewKey() || m_previewBytes.isEmpty()) {
                m_previewBytes = generatePdf();
                // Set only after generatePdf() has returned, so the key does not claim a preview
                // whose build threw.
                m_previewKey = m_state.previewKey();
                fresh = true;
            }
            // A render for the busy mark alone shows the same pages: the loaded document stays.
            if (fresh) {
                // The order matters. The document reads from m_buffer, so it is closed first;
                // setData() needs a closed buffer, and load() an open one. The buffer is a member
                // because the document goes on reading from it after this call.
                m_document->close();
                m_buffer.close();
                m_buffer.setData(m_previewBytes);
                m_buffer.open(QIODevice::ReadOnly);
                m_document->load(&m_buffer);
            }
            view->setDocument(m_document);
        } catch (const std::exception& error) {
            // Empty bytes mark the build as failed for the next redraw. The message then stands
            // beside a view without a document.
            m_previewBytes.clear();
            auto* failed = new QLabel(exceptionText(error), page);
            failed->setObjectName(QStringLiteral("previewError"));
            centre->addWidget(failed);
        }
        view->setProperty("previewKey", m_state.previewKey());
        centre->addWidget(view, 0, Qt::AlignHCenter);
        scroll->setWidget(page);
        column->addWidget(scroll, 1);
        break;
    }
    }
    m_root->addWidget(body, 1);
    m_body = body;
    // Stored together with m_body: the test further up compares the next key with the one this
    // body was made for.
    m_bodyKey = bodyKey;
}
