/*
 * Draws the estimates list with its filters, detail panel and conversion form from one shared
 * EstimatesScreenState. A handler changes the state first, then redraws or starts a read whose
 * result is stored in the state and drawn by render(). render() builds the content anew, so a
 * value that must outlast a redraw has to live in the state or in a member. While the editor page
 * is open render() does nothing, so leaving the editor must update the state before drawing. Many
 * clicks put off their redraw with a zero timer, letting the clicked widget finish its handler
 * first.
 */
#include "features/sales/estimates_screen.h"

#include "base/csv_writer.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "features/sales/estimate_create_state.h"
#include "features/sales/estimate_create_view.h"
#include "print/estimate_pdf.h"
#include "session/background_reader.h"
#include "session/permission_state.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/pull_to_refresh.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/tap_frame.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
namespace estimates_screen {

// Used on each side of the list layout, so resizeEvent() takes it off twice before it compares the
// width with the breakpoints.
constexpr int kMargin = 20;
constexpr int kPanelWidth = 380;
// Shared by the header and the rows of table(), for the tick box and for the row number. The
// header lies outside the scroll area in a layout of its own, so the columns line up just because
// both use the same widths.
constexpr int kNumberWidth = 40;

// Shortcut for fixed texts whose key is a Latin-1 literal. Texts with placeholders call kv::t
// directly, because they also pass the values to fill in.
QString t(const char* key)
{
    return kv::t(QString::fromLatin1(key));
}

// The parameter hides nothing here: a name before :: is looked up among namespaces and types, so
// tone::warning still finds the palette. The muted tone leaves the switch and takes its colour
// from the theme passed in, while the other three are fixed palette values.
QColor toneColour(EstimateTone tone, const ThemeColors& c)
{
    switch (tone) {
    case EstimateTone::draft:
        return QColor::fromRgba(tone::warning);
    case EstimateTone::converted:
        return QColor::fromRgba(tone::success);
    case EstimateTone::cancelled:
        return QColor::fromRgba(tone::danger);
    case EstimateTone::muted:
        break;
    }
    return c.muted;
}

// The style sheet is a bare list of declarations without a selector. Callers rely on that when
// they append more, such as a font weight or a second background, where the later declaration
// wins. Adding a selector with braces here would break those callers.
QLabel* label(const QString& text, QWidget* parent, const QColor& colour, int px, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    // name() without a format gives #RRGGBB, so an alpha in the colour passed in is dropped.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    return l;
}

// The status badge: its colour on a tint of the same colour.
QLabel* statusBadge(const QString& status, QWidget* parent)
{
    const ThemeColors c = ThemeColors::of(parent);
    const QColor colour = toneColour(estimateTone(status), c);
    QColor tint = colour;
    tint.setAlphaF(0.10);
    auto* badge = new QLabel(estimateStatusText(status), parent);
    badge->setObjectName(QStringLiteral("estimateStatus"));
    // The two-argument arg() fills %1 and %2 in one pass, and the next arg() takes the lowest
    // marker left, %3. HexArgb is needed for the tint, because the default name() would lose its
    // alpha and paint the badge in the solid text colour.
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 8px; font-size: %3px;")
                             .arg(colour.name(), tint.name(QColor::HexArgb))
                             .arg(fontPx::caption));
    return badge;
}

QToolButton* iconButton(const QString& name, const QString& glyph, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(glyph);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The name serves as object name and as style selector, so it must be usable as a style sheet id.
// The selector matters because QLabel is itself a QFrame: a rule for plain QFrame would also draw
// the border and background around the labels inside the card.
QFrame* card(const QString& name, QWidget* parent)
{
    const ThemeColors c = ThemeColors::of(parent);
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
                             .arg(name, c.surface.name(), c.border.name()));
    return frame;
}

QColor viewedTint()
{
    QColor tint = QColor::fromRgba(tone::accent);
    // 38 of 255 is about 15 percent opacity. The colour must therefore be written out with HexArgb
    // wherever it goes into a style sheet.
    tint.setAlpha(38);
    return tint;
}

// One table row or card: tinted when hovered unless it is the estimate in view.
class EstimateRowFrame : public TapFrame {
public:
    EstimateRowFrame(QColor background, bool viewed, std::function<void()> onTap, QWidget* parent)
        : TapFrame(std::move(onTap), parent)
        , m_background(std::move(background))
        , m_viewed(viewed)
    {
        setCursor(Qt::PointingHandCursor);
        tint();
    }

protected:
    void hoverChanged() override { tint(); }

private:
    void tint()
    {
        const ThemeColors c = ThemeColors::of(this);
        const QColor fill = isHovered() && !m_viewed ? c.surfaceAlt : m_background;
        setStyleSheet(QStringLiteral("EstimateRowFrame { background: %1; border: none; border-bottom: 1px solid %2; }")
                          .arg(fill.name(QColor::HexArgb), c.border.name()));
    }

    QColor m_background;
    bool m_viewed;
};

} // namespace estimates_screen
} // namespace

// Members are initialised in the order the class declares them, so m_env has to be declared before
// m_rights and m_invoiceRights, which read m_env.permissions. Of the hooks in the environment,
// openDatabase, tenant, user and push are called without a test and must be set. Others, such as
// clock, ask or currencies, are tested first and have a fallback.
EstimatesScreen::EstimatesScreen(EstimatesEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, QStringLiteral("sales.estimates"))
    , m_invoiceRights(m_env.permissions, QStringLiteral("sales.invoices"))
    , m_state(std::make_shared<EstimatesScreenState>())
{
    using namespace estimates_screen;
    setObjectName(QStringLiteral("estimatesScreen"));
    // May be null. The list reader is then not created, load() returns at once, and printing,
    // exporting, cancelling and converting do nothing.
    m_db = m_env.openDatabase();
    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("estimatesSearch"), t("searchEstimate"));
    m_frame->listLayout()->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    // The search field belongs to the frame and is connected once here, while toolbar() places the
    // same field again on each narrow redraw. Connecting it in toolbar() would run a load several
    // times for one keystroke.
    connect(m_frame->search(), &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state->setSearch(text);
        load();
    });
    // A child of the screen, so Qt deletes it in the base class destructor, after this class's
    // members are gone. That is why the destructor cancels it explicitly.
    m_itemsReader = new BackgroundReader(this);
    m_itemsReader->setObjectName(QStringLiteral("estimateItemsReader"));
    m_itemsReader->readFrom(m_db, BackgroundReader::WithoutWorker::inPlace);
    if (m_db) {
        // The set holds the tables handed to the reader along with the callback that loads the
        // list again. A page that comes to depend on another table needs that table added here as
        // well.
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db, QSet<QString>{QStringLiteral("estimates"), QStringLiteral("estimate_items"), QStringLiteral("currencies")},
            [this] { load(); });
        // After the first frame: the column preference and the bank accounts.
        QTimer::singleShot(0, this, [this] {
            // The timer has this as its context object, so the call is dropped if the screen is
            // destroyed before the event loop gets to it.
            if (!m_db)
                return;
            // Both reads share one try block: if the column preference fails, the bank accounts
            // are not read either. The error is shown and the redraw below still happens, with
            // whatever the state holds by then.
            try {
                m_state->loadColumnPrefs(hiddenColumnsLoad(m_db)(EstimatesScreenState::colPrefKey()));
                m_state->banks = loadEstimateBanks(*m_db, m_env.tenant());
            } catch (const std::exception& error) {
                AppNotify::error(t("error"), QString::fromUtf8(error.what()));
            }
            render();
        });
    }
    // Buttons are left out or shown according to the rights at drawing time, so a change of
    // permissions has to redraw the screen.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &EstimatesScreen::render);
    // Draws the screen before the first page is asked for, so the toolbar and an empty list are in
    // place while the read runs. The result callback in load() draws it again.
    render();
    load();
}

// The callbacks of both readers capture this and use m_state and render(). The reads are therefore
// stopped here, while the members still exist. m_reader is null when no database was opened,
// whereas m_itemsReader is created in every case.
EstimatesScreen::~EstimatesScreen()
{
    m_alive = false;
    if (m_reader)
        m_reader->stop();
    m_itemsReader->cancel();
}

// An unset hook gives an empty list, which currencyChips() treats like a single currency: no chips
// are drawn.
std::vector<Currency> EstimatesScreen::currencies() const
{
    return m_env.currencies ? m_env.currencies() : std::vector<Currency>{};
}

// Not a plain getter: each call first offers the environment's current base symbol to the state
// and then returns what the state settled on. detailPanel() calls it for that first step alone.
QString EstimatesScreen::symbol()
{
    if (m_env.baseSymbol)
        m_state->offerSymbol(m_env.baseSymbol());
    return m_state->baseSymbol();
}

// Starts a read of the page the state asks for, under the current filter. The result is stored in
// the state even while the editor is open. render() then returns early, and the stored page
// appears when the editor is left.
void EstimatesScreen::load()
{
    if (!m_reader)
        return;
    // The time is passed into the filter instead of being read inside it, so a clock hook can fix
    // what counts as now.
    const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
    m_reader->load(m_state->filter(m_env.tenant(), now), m_state->pageToLoad(), loadEstimatesPage, [this](EstimatesPage page) {
        m_state->setResult(std::move(page));
        render();
    });
}

void EstimatesScreen::showPage(int page)
{
    m_state->setPage(page);
    // The call comes from the pager, which is part of the content that render() builds anew. The
    // load, and the redraw it ends in, waits until the pager's handler has returned.
    QTimer::singleShot(0, this, &EstimatesScreen::load);
}

void EstimatesScreen::chooseStatus(std::optional<QString> status)
{
    m_state->chooseChip(std::move(status));
    load();
}

// Redraws before loading so that the range chip and its clear icon follow the choice at once. The
// rows change when the read delivers its page. Two empty values clear the range.
void EstimatesScreen::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_state->setRange(std::move(from), std::move(to));
    render();
    load();
}

void EstimatesScreen::openDateRange()
{
    // The hook replaces the built-in dialog when it is set. Both receive the current ends and both
    // answer with an optional, so the code below need not know which one ran.
    std::optional<DateRangeResult> answer = m_env.chooseDateRange
        ? m_env.chooseDateRange(this, m_state->rangeFrom(), m_state->rangeTo())
        : showAppDateRangeDialog(this, m_state->rangeFrom(), m_state->rangeTo());
    // No answer means the dialog was dismissed, and the old range stays. This differs from an
    // answer without both ends, which clears the range below.
    if (!answer)
        return;
    // "All times" gives neither end: no range.
    if (answer->from && answer->to)
        setRange(answer->from, answer->to);
    else
        setRange(std::nullopt, std::nullopt);
}

void EstimatesScreen::chooseDisplayCurrency(std::optional<QString> currencyId)
{
    // Needs no read: the amounts of the loaded page are converted while drawing, by displayMoney()
    // in the rows and estimateFigures() in the cards at the top. An empty value goes back to each
    // estimate's own currency.
    m_state->setDisplayCurrency(std::move(currencyId));
    render();
}

void EstimatesScreen::toggleColumn(const QString& column)
{
    // The state flips the column and hands back the text to store, so the saved preference matches
    // what is drawn next. Without a database the change is drawn but not saved.
    const QString stored = m_state->toggleColumn(column);
    render();
    if (m_db)
        hiddenColumnsSave(m_db)(EstimatesScreenState::colPrefKey(), stored);
}

void EstimatesScreen::toggleSelectMode()
{
    m_state->toggleSelectMode();
    render();
}

// The state decides first. If it handled the tap itself, a redraw is enough; otherwise the
// estimate's lines have to be read before the panel can show it.
void EstimatesScreen::tap(const Estimate& estimate)
{
    if (m_state->tapHandledWithoutRead(estimate)) {
        render();
        return;
    }
    viewEstimate(estimate);
}

// Reads the lines in the background and opens the panel from the result callback. Estimate and
// lines are handed to the state together, so the panel does not come up with the new heading over
// the previous lines. If the read fails the view stays as it was and the error is shown.
void EstimatesScreen::viewEstimate(const Estimate& estimate)
{
    using namespace estimates_screen;
    const QString tenant = m_env.tenant();
    const QString id = estimate.id;
    // The read function captures plain copies of the tenant and id and uses the database it is
    // given, not m_db, because it may run off the interface thread. It must not touch this or the
    // state; that belongs in the result callback.
    m_itemsReader->start([tenant, id](AppDatabase& db) { return loadEstimateItems(db, tenant, id); },
                         [this, estimate](std::vector<EstimateItem> items) {
                             m_state->viewEstimate(estimate, std::move(items));
                             render();
                         },
                         [](const QString& error) { AppNotify::error(t("error"), error); });
}

void EstimatesScreen::closeDetail()
{
    m_state->clearView();
    render();
}

// Can be called for any row and not just the viewed estimate, so the lines are read again here
// instead of taken from the state. These reads run on the calling thread. Whatever throws,
// including a missing preview hook, ends in the one error notice at the bottom.
void EstimatesScreen::printEstimate(const Estimate& estimate)
{
    using namespace estimates_screen;
    if (!m_db)
        return;
    try {
        const std::vector<EstimateItem> items = loadEstimateItems(*m_db, m_env.tenant(), estimate.id);
        const std::optional<Account> party = loadEstimateParty(*m_db, m_env.tenant(), estimate.customerId);
        if (!m_env.openPreview)
            throw std::runtime_error("The print preview is not available.");
        // The hook may supply a partly filled reference. A missing database or tenant is completed
        // from the screen, while values the hook did set are kept.
        InvoicePrintRef ref = m_env.printRef ? m_env.printRef() : InvoicePrintRef{};
        if (!ref.db)
            ref.db = m_db;
        if (ref.tenantId.isEmpty())
            ref.tenantId = m_env.tenant();
        const EstimatePdfInput frame = estimatePrintInput(estimate, items, party, ref);
        SalePreviewRequest request;
        request.build = estimatePdfBuilder(frame);
        request.fileName = estimate.estimateNo + QStringLiteral(".pdf");
        request.shareText = kv::t(QStringLiteral("estimateShareText"), {{QStringLiteral("no"), estimate.estimateNo}});
        request.title = t("printPreview");
        request.pageFormats = defaultPageFormats();
        m_env.openPreview(this, request);
    } catch (const std::exception& error) {
        showNotice(EstimateNotice::error(t("printPreviewFailed") + QStringLiteral(": ") + QString::fromUtf8(error.what())));
    }
}

// The right is tested again here although toolbar() already leaves the button out without it,
// because the right may change between drawing and click. An empty value opens the editor for a
// new estimate.
void EstimatesScreen::openCreate()
{
    if (!m_rights.guard(PermAction::add))
        return;
    m_state->openEditor(std::nullopt);
    showEditor();
}

void EstimatesScreen::openEdit(const Estimate& estimate)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    m_state->openEditor(estimate);
    showEditor();
}

// Expects openEditor() to have been called on the state: editing() picks the page title and is
// passed to the editor as the estimate to change, or empty for a new one.
void EstimatesScreen::showEditor()
{
    using namespace estimates_screen;
    const bool editing = m_state->editing().has_value();
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("estimateFormPage"), editing ? t("editEstimate") : t("newEstimate"),
                                             [this] { leaveEditor(); });
    page->setContentsMargins(kMargin, 0, kMargin, kMargin);
    // The editor gets two callbacks. The first is for closing and runs the same leaveEditor() as
    // the page's own way back, so both ask about unsaved input. The second is for a finished save
    // and skips that question.
    m_editor = new EstimateCreateView(
        m_env, m_state->editing(),
        [this] { leaveEditor(); },
        [this](const QString&) {
            // The callback is called from inside the editor, so leaving the page waits until the
            // editor's code has returned. editorSaved() comes before render(), since render()
            // returns at once as long as the state says the editor is open. The load then fetches
            // the saved estimate into the list.
            QTimer::singleShot(0, this, [this] {
                m_state->editorSaved();
                m_editor = nullptr;
                m_frame->showList();
                render();
                load();
            });
        },
        m_frame->formPage());
    page->addWidget(m_editor, 1);
    m_frame->showFormPage();
}

// Asks only when the editor holds unsaved input. If there is input but no ask hook, the inner
// condition is false and its negation true, so the method returns and the editor stays open with
// the input kept.
void EstimatesScreen::leaveEditor()
{
    using namespace estimates_screen;
    // Typed entries are not dropped without asking.
    if (m_editor && m_editor->state().holdsUnsavedInput()
        && !(m_env.ask && m_env.ask(this, t("close"), t("exitUnsavedMessage"), t("yes"))))
        return;
    // Runs later because the request can come from the editor itself. The pointer is cleared as
    // the page is left, so a later call does not reach for an editor that is gone. There is no
    // load here: nothing was saved, and the stored page is drawn again.
    QTimer::singleShot(0, this, [this] {
        m_state->closeEditor();
        m_editor = nullptr;
        m_frame->showList();
        render();
    });
}

// Cancels the estimate in view after a permission test and a confirmation. Without a confirmCancel
// hook the answer counts as no. The list is redrawn and loaded whatever the outcome, so the screen
// shows what the database holds afterwards.
void EstimatesScreen::cancelViewed()
{
    using namespace estimates_screen;
    if (!m_state->viewed() || m_state->cancelling() || !m_db)
        return;
    if (!m_rights.guard(PermAction::delete_))
        return;
    // A copy, so the text of the question does not depend on the state's viewed estimate while the
    // confirmation is open.
    const Estimate estimate = *m_state->viewed();
    const QString message = kv::t(QStringLiteral("cancelEstimateBody"), {{QStringLiteral("estimate"), estimate.estimateNo}});
    const bool confirmed = m_env.confirmCancel
        && m_env.confirmCancel(this, t("cancelEstimateTitle"), message, t("cancelEstimate"), t("keep"));
    if (!confirmed)
        return;
    const EstimateNotice notice = m_state->cancelViewed(*m_db, m_env.tenant());
    // Kind none is the outcome that leads to a push here, whereas convert() pushes on kind
    // success. showNotice() shows nothing for none, so this path ends without a message.
    if (notice.kind == EstimateNotice::Kind::none)
        m_env.push();
    showNotice(notice);
    render();
    load();
}

void EstimatesScreen::openConversion()
{
    m_state->openConversion();
    render();
}

// Turns the estimate in view into an invoice. The IMEI question may come up in the middle, and the
// screen can be destroyed while it is open. Everything needed during and after the call is
// therefore held in locals, and no member is touched again until self has been tested.
void EstimatesScreen::convert()
{
    if (!m_state->viewed() || m_state->converting() || !m_db)
        return;
    // The right to add invoices decides here, not the rights on estimates, since the result is a
    // new invoice.
    if (!m_invoiceRights.guard(PermAction::add))
        return;
    EstimatesScreenState::ConversionHooks hooks;
    hooks.useImei = SalesEnvironment::isOn(m_env.useImei);
    // Becomes null when the screen is destroyed, and both hooks capture it instead of this. The
    // state can ask through gone whether the screen still exists.
    QPointer<EstimatesScreen> self(this);
    hooks.gone = [self] { return self.isNull(); };
    // The chooser is copied into the closure, so it can be tested without reaching through a
    // destroyed screen. An empty answer is returned both when there is no chooser and when the
    // screen is gone.
    hooks.chooseImeis = [self, choose = m_env.chooseImeis](const QList<ProductImei>& options,
                                                           const QString& name) -> std::optional<QList<ProductImei>> {
        if (!choose || self.isNull())
            return std::nullopt;
        return choose(self.data(), options, name, {});
    };
    const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
    // An empty user name is passed on as no user at all, so the state need not tell an empty text
    // from a missing one.
    const std::optional<QString> user = m_env.user().isEmpty() ? std::nullopt : std::optional<QString>(m_env.user());
    // These two copies keep the state and the database alive until convertViewed() returns, even
    // if the screen that owns the members is destroyed during the call.
    const std::shared_ptr<EstimatesScreenState> state = m_state;
    const std::shared_ptr<AppDatabase> db = m_db;
    const EstimateNotice notice = state->convertViewed(*db, m_env.tenant(), user, now, hooks);
    // This test must stay directly after the call: m_env and the drawing below belong to the
    // screen. If it is gone, the notice is dropped with it.
    if (self.isNull())
        return;
    if (notice.kind == EstimateNotice::Kind::success)
        m_env.push();
    showNotice(notice);
    render();
    load();
}

// Writes the estimates under the list's current filter to a CSV file, leaving out the hidden
// columns. The loader gets the filter but no page number. With no rows the method ends without a
// file or a notice.
void EstimatesScreen::exportCsv()
{
    using namespace estimates_screen;
    if (!m_db)
        return;
    const QDateTime now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime();
    try {
        EstimatesFilter filter = m_state->filter(m_env.tenant(), now);
        const std::vector<Estimate> rows = loadEstimatesForExport(*m_db, filter);
        if (rows.empty())
            return;
        const QString name = estimatesCsvName(now.date());
        // Without a configured folder the file goes to the system's temporary folder.
        const QString folder = m_env.exportFolder.isEmpty() ? QDir::tempPath() : m_env.exportFolder;
        const QString path = QDir(folder).filePath(name);
        // An existing file of that name is replaced only after a yes. Without an ask hook there
        // can be no yes, so the old file is left alone and the export ends.
        if (QFile::exists(path)) {
            const QString question = kv::t(QStringLiteral("estimatesCsvExists"), {{QStringLiteral("file"), name}});
            if (!m_env.ask || !m_env.ask(this, t("replaceFile"), question, t("replaceFile")))
                return;
        }
        if (!CsvWriter::saveText(path, estimatesCsvText(rows, m_state->hiddenColumns()), CsvWriter::Bom::none)) {
            showNotice(EstimateNotice::error(kv::t(QStringLiteral("estimatesCsvFailed"), {{QStringLiteral("file"), name}})));
            return;
        }
        // Drops the last four characters, the length of ".csv", so the name must keep an ending of
        // that length. The result is the text for sharing.
        const QString shareText = name.chopped(4);
        if (m_env.exported)
            m_env.exported(path, shareText);
        else
            showNotice(EstimateNotice::success(kv::t(QStringLiteral("estimatesCsvSaved"), {{QStringLiteral("file"), name}})));
        // Comes in addition to the exported hook or the notice above, not in place of them. The
        // two hooks take their arguments in opposite order: exported wants the path first,
        // shareFile the text first.
        if (m_env.shareFile)
            m_env.shareFile(shareText, path);
    } catch (const std::exception& error) {
        showNotice(EstimateNotice::error(QString::fromUtf8(error.what())));
    }
}

void EstimatesScreen::showNotice(const EstimateNotice& notice)
{
    switch (notice.kind) {
    case EstimateNotice::Kind::none:
        return;
    case EstimateNotice::Kind::error:
        AppNotify::show(notice.text, AppNoteType::error);
        return;
    case EstimateNotice::Kind::warning:
        AppNotify::warning(notice.text);
        return;
    case EstimateNotice::Kind::success:
        AppNotify::success(notice.text);
        return;
    }
}

// Redraws only when the width crosses one of the two breakpoints, because render() builds all
// widgets anew and would otherwise do so for each step of a drag. The width compared is the one
// inside the margins: a screen 1000 px wide counts as 960.
void EstimatesScreen::resizeEvent(QResizeEvent* event)
{
    using namespace estimates_screen;
    QWidget::resizeEvent(event);
    const int width = event->size().width() - 2 * kMargin;
    const bool wide = width >= breakpoint::wide;
    const bool compact = width < breakpoint::tablet;
    // The flags are independent: wide picks table or cards and the place of the panel, compact
    // picks the size of the figures. Both are stored before render(), which reads them.
    if (wide != m_wide || compact != m_compactFigures) {
        m_wide = wide;
        m_compactFigures = compact;
        render();
    }
}

// Builds the whole content anew from the state, between beginContent() and endContent(). The order
// of the calls is the order on screen: figures, currency chips, toolbar, then the list and the
// panel.
void EstimatesScreen::render()
{
    using namespace estimates_screen;
    // The form page is in front then. Handlers that leave the editor must therefore update the
    // state before they call this, or the list would not be drawn.
    if (m_state->editorOpen())
        return;
    QVBoxLayout* layout = m_frame->beginContent(QStringLiteral("estimatesContent"));
    QWidget* content = layout->parentWidget();
    layout->setSpacing(12);
    layout->addWidget(statCards(content));
    if (QWidget* chips = currencyChips(content))
        layout->addWidget(chips);
    toolbar(layout, content);
    // On a narrow screen an open panel takes the place of the rows, which are then not built at
    // all. On a wide screen both exist and stand side by side.
    QWidget* detail = m_state->viewed() ? detailPanel(content) : nullptr;
    QWidget* rows = nullptr;
    if (m_wide || !detail) {
        rows = new QWidget(content);
        auto* v = new QVBoxLayout(rows);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        v->addWidget(m_wide ? table(rows) : cards(rows), 1);
        if (QWidget* bar = footer(rows))
            v->addWidget(bar);
    }
    ListFrame::placeBody(layout, rows, detail, m_wide, kPanelWidth);
    // The panel opens beside the table over 150 ms; redraws while it stays open keep its width.
    if (detail && m_wide && !m_panelShown) {
        // The panel is parent of the animation and context of the connection, so a redraw that
        // removes the panel in the middle of the movement also ends the animation and no late step
        // reaches a deleted widget. The width is set to 0 at once, so the panel does not appear at
        // full size for a moment.
        auto* grow = new QVariantAnimation(detail);
        grow->setDuration(150);
        grow->setStartValue(0);
        grow->setEndValue(kPanelWidth);
        detail->setFixedWidth(0);
        connect(grow, &QVariantAnimation::valueChanged, detail, [detail](const QVariant& width) { detail->setFixedWidth(width.toInt()); });
        grow->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // False when the panel is closed or the screen is narrow, so the next time it appears beside
    // the table it slides open again.
    m_panelShown = detail && m_wide;
    m_frame->endContent();
}

// Three figures in a row, computed from the loaded result in the chosen display currency. In
// compact form the large icon tile is dropped, and a small glyph in front of the caption takes its
// place.
QWidget* EstimatesScreen::statCards(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    const EstimateFigures figures = estimateFigures(m_state->result(), m_state->displayCurrencyId(), currencies(), symbol());
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("estimateFigures"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_compactFigures ? 8 : 12);
    // The name is used three times: as object name of the card, as its style selector through
    // card(), and with "Value" appended for the figure, as in todayEstimatesValue.
    const auto add = [&](const QString& name, const QString& caption, const QString& value, const QString& glyph, QRgb colour) {
        QFrame* frame = card(name, box);
        auto* h = new QHBoxLayout(frame);
        h->setContentsMargins(m_compactFigures ? 10 : 14, 10, m_compactFigures ? 10 : 14, 10);
        h->setSpacing(10);
        const QColor tint = QColor::fromRgba(colour);
        if (!m_compactFigures) {
            QLabel* icon = label(glyph, frame, tint, fontPx::heading);
            icon->setFixedSize(34, 34);
            icon->setAlignment(Qt::AlignCenter);
            QColor back = tint;
            back.setAlpha(38);
            // Appended after the sheet set by label(), so this background overrides the
            // transparent one given there.
            icon->setStyleSheet(icon->styleSheet() + QStringLiteral("background: %1; border-radius: 8px;").arg(back.name(QColor::HexArgb)));
            h->addWidget(icon);
        }
        auto* v = new QVBoxLayout;
        v->setSpacing(2);
        auto* top = new QHBoxLayout;
        if (m_compactFigures)
            top->addWidget(label(glyph, frame, tint, fontPx::small));
        auto* cap = new ElidedLabel(caption, frame);
        cap->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                               .arg(c.muted.name())
                               .arg(m_compactFigures ? fontPx::caption : fontPx::small));
        top->addWidget(cap, 1);
        v->addLayout(top);
        auto* figure = new ElidedLabel(value, frame);
        figure->setObjectName(name + QStringLiteral("Value"));
        figure->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: bold; background: transparent;")
                                  .arg(c.text.name())
                                  .arg(m_compactFigures ? fontPx::subtitle : fontPx::headingLarge));
        v->addWidget(figure);
        h->addLayout(v, 1);
        row->addWidget(frame, 1);
    };
    add(QStringLiteral("todayEstimates"), t("todayEstimates"), figures.today, QString::fromUtf8("📅"), tone::success);
    add(QStringLiteral("estimateCount"), t("estimates"), figures.count, QString::fromUtf8("📄"), tone::warning);
    add(QStringLiteral("totalValue"), t("totalValue"), figures.totalValue, QString::fromUtf8("💵"), tone::success);
    return box;
}

// Returns null with fewer than two currencies, as there is nothing to switch between, so the
// caller must test the result. The strip scrolls sideways when the chips do not fit.
QWidget* EstimatesScreen::currencyChips(QWidget* parent)
{
    using namespace estimates_screen;
    const std::vector<Currency> list = currencies();
    if (list.size() < 2)
        return nullptr;
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(QStringLiteral("estimateCurrencyChips"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFixedHeight(38);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    RegisterChipLook look;
    look.height = 30;
    look.chosenFill = RegisterChipLook::Fill::accent;
    // Empty means that amounts stay in each estimate's own currency. The "original" chip is then
    // the chosen one, and no currency chip matches, since an empty optional never equals an id.
    const std::optional<QString>& chosen = m_state->displayCurrencyId();
    auto* original = new RegisterChip(t("original"), !chosen, look, [this] { chooseDisplayCurrency(std::nullopt); }, strip);
    original->setObjectName(QStringLiteral("currencyChipOriginal"));
    row->addWidget(original);
    for (const Currency& currency : list) {
        // The base currency is marked in its text: a code of USD with "base" as the translated
        // word gives "USD (base)".
        const QString text = currency.isBase ? currency.code + QStringLiteral(" (") + t("base") + u')' : currency.code;
        const QString id = currency.id;
        auto* chip = new RegisterChip(text, chosen == id, look, [this, id] { chooseDisplayCurrency(id); }, strip);
        chip->setObjectName(QStringLiteral("currencyChip_") + currency.code);
        row->addWidget(chip);
    }
    row->addStretch();
    scroll->setWidget(strip);
    return scroll;
}

// Builds the controls once and arranges them in one of two ways. Wide puts all of them into the
// header; narrow spreads them over the header, a row for the search and a band that scrolls. The
// null pointer for the add button stands for a missing right, and both layouts test it.
void EstimatesScreen::toolbar(QVBoxLayout* layout, QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    RegisterChipLook look;
    look.height = 32;
    QList<QWidget*> statusChips;
    // Each key is the translation key and also the end of the chip's object name. The value is the
    // filter: empty for all, otherwise one status.
    const QList<std::pair<const char*, std::optional<QString>>> statuses{
        {"all", std::nullopt},
        {"draft", QString(EstimateStatus::draft)},
        {"converted", QString(EstimateStatus::converted)},
        {"cancelled", QString(EstimateStatus::cancelled)}};
    for (const auto& [key, value] : statuses) {
        // Two empty optionals compare equal, so the "all" chip shows as chosen when no status is
        // set, without a case of its own.
        auto* chip = new RegisterChip(t(key), m_state->chip() == value, look, [this, value] { chooseStatus(value); }, parent);
        chip->setObjectName(QStringLiteral("statusChip_") + QString::fromLatin1(key));
        statusChips.append(chip);
    }
    // The range button, and its clear icon while a range is set.
    auto* range = new QWidget(parent);
    auto* rh = new QHBoxLayout(range);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->setSpacing(2);
    RegisterChipLook rangeLook = look;
    rangeLook.prefix = QString::fromUtf8("📅 ");
    // The dates appear only when both ends are set, while the highlight and the clear icon depend
    // on hasRange(). A range with one end would show the general caption and could still be
    // cleared.
    const QString rangeText = m_state->hasWholeRange()
        ? fmtDateShort(m_state->rangeFrom()) + QStringLiteral(" - ") + fmtDateShort(m_state->rangeTo())
        : t("dateRange");
    auto* rangeButton = new RegisterChip(rangeText, m_state->hasRange(), rangeLook, [this] { openDateRange(); }, range);
    rangeButton->setObjectName(QStringLiteral("estimateRange"));
    rh->addWidget(rangeButton);
    if (m_state->hasRange()) {
        QToolButton* clear = iconButton(QStringLiteral("clearEstimateRange"), QString::fromUtf8("✕"), t("close"), range);
        connect(clear, &QToolButton::clicked, this, [this] { setRange(std::nullopt, std::nullopt); });
        rh->addWidget(clear);
    }

    auto* select = iconButton(QStringLiteral("selectMultiple"), m_state->selectMode() ? QString::fromUtf8("☑") : QString::fromUtf8("☐"),
                              t("selectMultiple"), parent);
    connect(select, &QToolButton::clicked, this, &EstimatesScreen::toggleSelectMode);
    QList<QWidget*> actions{select};
    QPushButton* add = nullptr;
    if (m_rights.can(PermAction::add)) {
        add = new QPushButton(QStringLiteral("+ ") + t("newEstimate"), parent);
        add->setObjectName(QStringLiteral("newEstimate"));
        add->setMinimumHeight(32);
        add->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @onAccent; background: @accent; border: none; "
                                                      "border-radius: 8px; padding: 0 12px; font-weight: 600; }")));
        connect(add, &QPushButton::clicked, this, &EstimatesScreen::openCreate);
    }
    auto* csv = iconButton(QStringLiteral("exportEstimatesCsv"), QString::fromUtf8("⤓"), t("exportCsv"), parent);
    connect(csv, &QToolButton::clicked, this, &EstimatesScreen::exportCsv);
    // The keys are column ids, not display texts. They have to match the ids used in table() and
    // the ones the state knows as hidden columns; only the values are translated.
    QHash<QString, QString> labels{{QStringLiteral("Estimate#"), t("estimateNo")},
                                   {QStringLiteral("Date"), t("date")},
                                   {QStringLiteral("Customer"), t("customer")},
                                   {QStringLiteral("Amount"), t("amount")},
                                   {QStringLiteral("Status"), t("status")}};
    const QStringList hiddenList = m_state->hiddenColumns();
    // The toggle is put off because toggleColumn() redraws at once, and that would replace this
    // bar while its own callback is still running.
    auto* columns = new ColumnFilterBar(EstimatesScreenState::columnIds(), QSet<QString>(hiddenList.begin(), hiddenList.end()),
                                        [this](const QString& key) { QTimer::singleShot(0, this, [this, key] { toggleColumn(key); }); },
                                        labels, parent);
    columns->setObjectName(QStringLiteral("estimateColumns"));

    ListFrameHeader parts;
    parts.name = QStringLiteral("estimatesToolbar");
    parts.title = t("estimates");
    parts.titleName = QStringLiteral("estimatesTitle");
    // The count covers the whole result and not just the rows of the page shown.
    parts.count = int(m_state->result().allCount);
    parts.countName = QStringLiteral("estimatesCount");
    if (m_wide) {
        parts.filters = QList<QWidget*>{range} + statusChips;
        parts.actions = actions;
        if (add)
            parts.actions.append(add);
        parts.actions << csv << columns;
        layout->addWidget(m_frame->header(parts, parent));
        return;
    }
    // Narrow: the header with its actions, the search over the full width, then a band of
    // range and status chips that scrolls sideways.
    parts.search = false;
    parts.actions = actions;
    parts.actions << columns << csv;
    if (add)
        parts.actions.append(add);
    layout->addWidget(m_frame->header(parts, parent));
    QLineEdit* search = m_frame->search();
    // Lifts any limit on the width, so the field can fill the row.
    search->setMaximumWidth(QWIDGETSIZE_MAX);
    layout->addWidget(search);
    auto* band = new QScrollArea(parent);
    band->setObjectName(QStringLiteral("estimateFilterBand"));
    band->setFrameShape(QFrame::NoFrame);
    band->setWidgetResizable(true);
    band->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    band->setFixedHeight(42);
    band->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* strip = new QWidget(band);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(range);
    // The chips were created as children of the content, since the layout was not chosen yet. Here
    // they move into the strip, so that they scroll with the band.
    for (QWidget* chip : statusChips) {
        chip->setParent(strip);
        row->addWidget(chip);
    }
    row->addStretch();
    band->setWidget(strip);
    layout->addWidget(band);
    Q_UNUSED(c);
}

// A fixed header row over scrolling rows, with the pager below. The header and each row are
// separate layouts and line up because they use the same fixed widths, stretch factors and side
// margins; a change to a column has to be made in both.
QWidget* EstimatesScreen::table(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    QFrame* frame = card(QStringLiteral("estimatesTable"), parent);
    auto* outer = new QVBoxLayout(frame);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    const bool selecting = m_state->selectMode();
    const std::vector<Currency> list = currencies();
    const QString base = symbol();
    // Each entry holds the column id, its translation key and its stretch factor. With all columns
    // visible the factors add up to 19, so the date gets 5 of 19 parts of the free width; hiding a
    // column shares its part among the others.
    const QList<std::pair<QString, std::pair<const char*, int>>> columns{
        {QStringLiteral("Estimate#"), {"estimateNo", 4}}, {QStringLiteral("Date"), {"date", 5}},
        {QStringLiteral("Customer"), {"customer", 4}},    {QStringLiteral("Amount"), {"amount", 3}},
        {QStringLiteral("Status"), {"status", 3}}};
    // Outside select mode the cell holds two buttons, view and print. In select mode print is left
    // out, and the narrower width is enough for one.
    const int actionWidth = selecting ? 40 : 84;

    auto* head = new QWidget(frame);
    head->setObjectName(QStringLiteral("estimatesHeaderRow"));
    head->setFixedHeight(32);
    head->setAutoFillBackground(true);
    head->setStyleSheet(QStringLiteral("background: %1;").arg(c.surfaceAlt.name()));
    auto* hh = new QHBoxLayout(head);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(0);
    const auto headCell = [&](const QString& text, int flex, int width) {
        QLabel* l = label(text, head, c.text, fontPx::caption, true);
        l->setContentsMargins(8, 0, 8, 0);
        // A positive width makes a fixed, centred cell for the number, tick box or actions. Width
        // 0 leaves the cell to its stretch factor.
        if (width > 0) {
            l->setFixedWidth(width);
            l->setAlignment(Qt::AlignCenter);
        }
        hh->addWidget(l, flex);
    };
    if (selecting)
        headCell(QString(), 0, kNumberWidth);
    headCell(QStringLiteral("#"), 0, kNumberWidth);
    for (const auto& [id, spec] : columns)
        if (!m_state->isHidden(id))
            headCell(t(spec.first), spec.second, 0);
    headCell(QString(), 0, actionWidth);
    outer->addWidget(head);

    const PageSlice<Estimate>& slice = m_state->paged();
    // The header stays visible above the note. The same note serves for an empty result and for a
    // first read that is still under way, and loaded() tells them apart. No pager is drawn in
    // either case.
    if (slice.rows.isEmpty()) {
        QLabel* note = label(QString::fromUtf8("📄\n") + (m_state->loaded() ? t("noEstimatesFound") : t("loading")), frame, c.muted,
                             fontPx::body);
        note->setObjectName(QStringLiteral("estimatesEmpty"));
        note->setAlignment(Qt::AlignCenter);
        outer->addWidget(note, 1);
        return frame;
    }
    auto* scroll = new QScrollArea(frame);
    scroll->setObjectName(QStringLiteral("estimatesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Asks for fresh data through the hook, if there is one, and then reads the page again.
    PullToRefresh::attach(scroll, [this] {
        if (m_env.refetchAll)
            m_env.refetchAll();
        load();
    });
    auto* sheet = new QWidget(scroll);
    auto* rows = new QVBoxLayout(sheet);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < slice.rows.size(); ++i) {
        // A copy, which the closures below copy again. Each button therefore keeps its own
        // estimate, even after the state has taken in a new page.
        const Estimate e = slice.rows[i];
        const bool viewed = m_state->viewed() && m_state->viewed()->id == e.id;
        // The stripe follows the position in the whole result, not on the page: a page starting at
        // 25 opens with the alternate colour, one starting at 50 with the plain one. The viewed
        // row has its own tint instead of a stripe.
        const QColor background = viewed ? viewedTint() : ((slice.start + i) % 2 == 1 ? c.surfaceAlt : c.surface);
        auto* line = new EstimateRowFrame(background, viewed, [this, e] { tap(e); }, sheet);
        line->setObjectName(QStringLiteral("estimateRow"));
        line->setProperty("estimateId", e.id);
        line->setFixedHeight(36);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        if (selecting) {
            const bool marked = m_state->isMarked(e.id);
            QToolButton* box = iconButton(QStringLiteral("markEstimate"), marked ? QString::fromUtf8("☑") : QString::fromUtf8("☐"),
                                          QString(), line);
            box->setFixedWidth(kNumberWidth);
            box->setStyleSheet(QStringLiteral("color: %1;").arg(marked ? QColor::fromRgba(tone::accent).name() : c.muted.name()));
            // The mark is changed in the state at once, but the redraw waits, because it replaces
            // the very button that is being clicked.
            connect(box, &QToolButton::clicked, this, [this, id = e.id] {
                m_state->toggleRow(id);
                QTimer::singleShot(0, this, &EstimatesScreen::render);
            });
            h->addWidget(box);
        }
        QLabel* number = label(QString::number(m_state->rowNumber(int(i))), line, c.muted, fontPx::small);
        number->setObjectName(QStringLiteral("estimateRowNumber"));
        number->setFixedWidth(kNumberWidth);
        number->setAlignment(Qt::AlignCenter);
        h->addWidget(number);
        const auto cell = [&](QWidget* w, int flex) {
            w->setContentsMargins(8, 0, 8, 0);
            h->addWidget(w, flex);
        };
        for (const auto& [id, spec] : columns) {
            if (m_state->isHidden(id))
                continue;
            QWidget* w = nullptr;
            if (id == QLatin1String("Estimate#")) {
                auto* l = new ElidedLabel(e.estimateNo, line);
                l->setStyleSheet(viewed ? QStringLiteral("font-weight: 600; background: transparent;")
                                        : QStringLiteral("background: transparent;"));
                w = l;
            } else if (id == QLatin1String("Date")) {
                w = new ElidedLabel(fmtDateShort(e.estimateDate), line);
            } else if (id == QLatin1String("Customer")) {
                // The dash stands for a missing name only. A name that is present but empty is
                // shown as it is.
                w = new ElidedLabel(e.customerName.value_or(QString::fromUtf8("\u2014")), line);
            } else if (id == QLatin1String("Amount")) {
                w = new ElidedLabel(displayMoney(e, m_state->displayCurrencyId(), list, base, e.total).formatted(), line);
            } else {
                // The last branch takes any id not named above, which is just the status with the
                // present list. A new column needs its own branch before this one. The holder and
                // its stretch keep the badge at its natural width instead of filling the cell.
                auto* holder = new QWidget(line);
                auto* bh = new QHBoxLayout(holder);
                bh->setContentsMargins(0, 0, 0, 0);
                bh->addWidget(statusBadge(e.status, holder), 0, Qt::AlignVCenter);
                bh->addStretch();
                w = holder;
            }
            w->setObjectName(QStringLiteral("estimateCell_") + id);
            cell(w, spec.second);
        }
        auto* actionsCell = new QWidget(line);
        actionsCell->setFixedWidth(actionWidth);
        actionsCell->setStyleSheet(QStringLiteral("border-left: 1px solid %1;").arg(c.border.name()));
        auto* ah = new QHBoxLayout(actionsCell);
        ah->setContentsMargins(2, 0, 2, 0);
        QToolButton* open = iconButton(QStringLiteral("viewEstimate"), QString::fromUtf8("👁"), t("openEstimate"), actionsCell);
        connect(open, &QToolButton::clicked, this, [this, e] { viewEstimate(e); });
        ah->addWidget(open);
        if (!selecting) {
            QToolButton* print = iconButton(QStringLiteral("printEstimate"), QString::fromUtf8("🖨"), t("print"), actionsCell);
            connect(print, &QToolButton::clicked, this, [this, e] { printEstimate(e); });
            ah->addWidget(print);
        }
        h->addWidget(actionsCell);
        rows->addWidget(line);
    }
    rows->addStretch();
    scroll->setWidget(sheet);
    outer->addWidget(scroll, 1);
    // The pager may be null, in which case the table ends with the rows.
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, frame)) {
        pager->setObjectName(QStringLiteral("estimatesPager"));
        outer->addWidget(pager);
    }
    return frame;
}

// The narrow counterpart of table(): one card per estimate, with the same tap, view and print
// actions. Hidden columns play no part here, so a card shows its fields whatever was switched off
// for the table.
QWidget* EstimatesScreen::cards(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("estimateCards"));
    auto* outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    const PageSlice<Estimate>& slice = m_state->paged();
    if (slice.rows.isEmpty()) {
        QLabel* note = label(QString::fromUtf8("📄\n") + (m_state->loaded() ? t("noEstimatesFound") : t("loading")), box, c.muted,
                             fontPx::body);
        note->setObjectName(QStringLiteral("estimatesEmpty"));
        note->setAlignment(Qt::AlignCenter);
        outer->addWidget(note, 1);
        return box;
    }
    auto* scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("estimateCardsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The list is live already: a pull only draws it again.
    PullToRefresh::attach(scroll, [this] { QTimer::singleShot(0, this, &EstimatesScreen::render); });
    auto* sheet = new QWidget(scroll);
    auto* list = new QVBoxLayout(sheet);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(8);
    const std::vector<Currency> currencyList = currencies();
    const QString base = symbol();
    const bool selecting = m_state->selectMode();
    for (const Estimate& e : slice.rows) {
        const bool viewed = m_state->viewed() && m_state->viewed()->id == e.id;
        auto* cardFrame = new EstimateRowFrame(viewed ? viewedTint() : c.surface, viewed, [this, e] { tap(e); }, sheet);
        cardFrame->setObjectName(QStringLiteral("estimateCard"));
        cardFrame->setProperty("estimateId", e.id);
        cardFrame->setStyleSheet(QStringLiteral("EstimateRowFrame { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                     .arg((viewed ? viewedTint() : c.surface).name(QColor::HexArgb), c.border.name()));
        auto* h = new QHBoxLayout(cardFrame);
        h->setContentsMargins(12, 10, 8, 10);
        h->setSpacing(8);
        if (selecting) {
            const bool marked = m_state->isMarked(e.id);
            // A plain label, unlike the tick button in the table: in select mode the mark is
            // changed by tapping the card, which goes through tap() and lets the state handle it.
            QLabel* mark = label(marked ? QString::fromUtf8("☑") : QString::fromUtf8("☐"), cardFrame,
                                 marked ? QColor::fromRgba(tone::accent) : c.muted, fontPx::heading);
            mark->setObjectName(QStringLiteral("estimateCardMark"));
            h->addWidget(mark);
        }
        auto* v = new QVBoxLayout;
        v->setSpacing(4);
        auto* first = new QHBoxLayout;
        auto* no = new ElidedLabel(e.estimateNo, cardFrame);
        no->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
        first->addWidget(no, 1);
        QLabel* amount = label(displayMoney(e, m_state->displayCurrencyId(), currencyList, base, e.total).formatted(), cardFrame,
                               c.text, fontPx::body, true);
        amount->setObjectName(QStringLiteral("estimateCardAmount"));
        first->addWidget(amount);
        v->addLayout(first);
        auto* second = new QHBoxLayout;
        second->setSpacing(6);
        second->addWidget(label(QString::fromUtf8("📅 ") + fmtDateShort(e.estimateDate), cardFrame, c.muted, fontPx::small));
        // An empty name is treated like a missing one. The stretch then fills the gap, so the
        // status badge stays at the right edge.
        if (e.customerName && !e.customerName->isEmpty()) {
            auto* who = new ElidedLabel(QString::fromUtf8("👤 ") + *e.customerName, cardFrame);
            who->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.muted.name()));
            second->addWidget(who, 1);
        } else {
            second->addStretch();
        }
        second->addWidget(statusBadge(e.status, cardFrame));
        v->addLayout(second);
        h->addLayout(v, 1);
        QToolButton* open = iconButton(QStringLiteral("viewEstimate"), QString::fromUtf8("👁"), t("openEstimate"), cardFrame);
        connect(open, &QToolButton::clicked, this, [this, e] { viewEstimate(e); });
        h->addWidget(open);
        QToolButton* print = iconButton(QStringLiteral("printEstimate"), QString::fromUtf8("🖨"), t("print"), cardFrame);
        connect(print, &QToolButton::clicked, this, [this, e] { printEstimate(e); });
        h->addWidget(print);
        list->addWidget(cardFrame);
    }
    list->addStretch();
    scroll->setWidget(sheet);
    outer->addWidget(scroll, 1);
    if (ListPager* pager = ListFrame::pager(slice, [this](int page) { showPage(page); }, box)) {
        pager->setObjectName(QStringLiteral("estimatesPager"));
        outer->addWidget(pager);
    }
    return box;
}

// Shows the number of records, or in select mode the number of marked estimates and a way out.
// Returns null on a narrow screen outside select mode, so the caller has to test the result.
QWidget* EstimatesScreen::footer(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    const bool selecting = m_state->selectMode();
    // Narrow outside select mode: no footer.
    if (!m_wide && !selecting)
        return nullptr;
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("estimatesFooter"));
    bar->setFixedHeight(selecting ? (m_wide ? 36 : 40) : 28);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 0, 12, 0);
    if (!selecting) {
        QLabel* total = label(kv::t(QStringLiteral("totalRecordsCount"), {{QStringLiteral("count"), QString::number(m_state->result().allCount)}}),
                              bar, c.muted, fontPx::small);
        total->setObjectName(QStringLiteral("estimatesTotalRecords"));
        h->addWidget(total);
        h->addStretch();
        return bar;
    }
    QLabel* count = label(kv::t(QStringLiteral("selectedCount"), {{QStringLiteral("count"), QString::number(m_state->markedCount())}}), bar,
                          c.text, fontPx::small, true);
    count->setObjectName(QStringLiteral("estimatesSelectedCount"));
    h->addWidget(count);
    h->addStretch();
    RegisterChipLook look;
    look.height = 28;
    // This chip exists only while select mode is on, so toggling here always means leaving it.
    auto* cancel = new RegisterChip(t("cancel"), false, look, [this] { toggleSelectMode(); }, bar);
    cancel->setObjectName(QStringLiteral("leaveSelectMode"));
    h->addWidget(cancel);
    return bar;
}

// Needs an estimate in view: viewed() is dereferenced without a test, and render() calls this only
// when it is set. Heading, lines, totals and actions share one scroll area, so a long estimate
// does not stretch the window.
QWidget* EstimatesScreen::detailPanel(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    const Estimate e = *m_state->viewed();
    const std::vector<Currency> list = currencies();
    // The return value is not used. The call offers the current base symbol to the state, which
    // should have happened before panelSymbol() is asked on the next line.
    symbol();
    const QString sym = m_state->panelSymbol(list);
    const auto money = [&](double amount) { return estimateMoneyText(sym, amount); };
    QFrame* panel = card(QStringLiteral("estimateDetail"), parent);
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(panel);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(14, 12, 14, 14);
    v->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* title = new ElidedLabel(e.estimateNo, body);
    title->setObjectName(QStringLiteral("estimateDetailNo"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold; background: transparent;")));
    header->addWidget(title, 1);
    header->addWidget(statusBadge(e.status, body));
    QToolButton* print = iconButton(QStringLiteral("printEstimateDetail"), QString::fromUtf8("🖨"), t("print"), body);
    connect(print, &QToolButton::clicked, this, [this, e] { printEstimate(e); });
    header->addWidget(print);
    QToolButton* close = iconButton(QStringLiteral("closeEstimateDetail"), QString::fromUtf8("✕"), t("close"), body);
    connect(close, &QToolButton::clicked, this, [this] { QTimer::singleShot(0, this, &EstimatesScreen::closeDetail); });
    header->addWidget(close);
    v->addLayout(header);

    // _detRow: a 90-wide muted label and the value on one line.
    const auto detRow = [&](const QString& name, const QString& caption, const QString& value, std::optional<QColor> colour = {}) {
        auto* row = new QHBoxLayout;
        QLabel* cap = label(caption, body, c.muted, fontPx::small, false);
        cap->setStyleSheet(cap->styleSheet() + QStringLiteral("font-weight: 600;"));
        cap->setFixedWidth(90);
        row->addWidget(cap);
        auto* val = new ElidedLabel(value, body);
        val->setObjectName(name);
        val->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.value_or(c.text).name()));
        row->addWidget(val, 1);
        v->addLayout(row);
    };
    detRow(QStringLiteral("detailDate"), t("date"), fmtDateShort(e.estimateDate));
    detRow(QStringLiteral("detailType"), t("type"), e.estimateType == EstimateType::purchase ? t("purchase") : t("sale"));
    detRow(QStringLiteral("detailCustomer"), t("customer"), e.customerName.value_or(QString::fromUtf8("\u2014")));
    if (e.validUntil)
        detRow(QStringLiteral("detailValidUntil"), t("validUntil"), fmtDateShort(e.validUntil));
    detRow(QStringLiteral("detailTotal"), t("total"), money(e.total));
    if (e.status == EstimateStatus::converted && e.convertedInvoiceNo)
        detRow(QStringLiteral("detailConvertedInvoice"), t("convertedInvoice"), *e.convertedInvoiceNo, QColor::fromRgba(tone::success));

    v->addWidget(label(t("items"), body, c.text, fontPx::body, true));
    // Only adds a note; the loop below then runs zero times, and totals and actions are still
    // drawn.
    if (m_state->viewedItems().empty()) {
        QLabel* none = label(t("noItems"), body, c.muted, fontPx::small);
        none->setObjectName(QStringLiteral("detailNoItems"));
        v->addWidget(none);
    }
    for (const EstimateItem& item : m_state->viewedItems()) {
        QFrame* line = card(QStringLiteral("estimateDetailLine"), body);
        auto* lh = new QHBoxLayout(line);
        lh->setContentsMargins(10, 6, 10, 6);
        auto* lv = new QVBoxLayout;
        lv->setSpacing(2);
        lv->addWidget(new ElidedLabel(item.productName, line));
        // Reads as quantity with unit, then the price, for example a quantity text of "3 pcs" and
        // a price of "$5.00" give "3 pcs x $5.00".
        QLabel* qty = label(estimateQuantityText(item.quantity, item.unitName) + QStringLiteral(" x ") + money(item.unitPrice), line,
                            c.muted, fontPx::small);
        qty->setObjectName(QStringLiteral("detailLineQuantity"));
        lv->addWidget(qty);
        lh->addLayout(lv, 1);
        lh->addWidget(label(money(item.lineTotal), line, c.text, fontPx::body, true));
        v->addWidget(line);
    }

    // _summaryRow: plain rows 12 px with a semi-bold value; the total bold at 13 px.
    QFrame* totals = card(QStringLiteral("estimateDetailTotals"), body);
    auto* tv = new QVBoxLayout(totals);
    tv->setContentsMargins(10, 8, 10, 8);
    const auto summaryRow = [&](const QString& name, const QString& caption, const QString& value, const QColor& colour, bool bold) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(caption, totals, bold ? c.text : colour, bold ? fontPx::body : fontPx::small, bold));
        row->addStretch();
        QLabel* val = label(value, totals, c.text, bold ? fontPx::body : fontPx::small, bold);
        if (!bold)
            val->setStyleSheet(val->styleSheet() + QStringLiteral("font-weight: 600;"));
        val->setObjectName(name);
        row->addWidget(val);
        tv->addLayout(row);
    };
    summaryRow(QStringLiteral("detailSubtotal"), t("subtotal"), money(e.subtotal), c.muted, false);
    // The discount is stored as a positive amount, so the minus sign is added here. Zero draws no
    // row.
    if (e.discountAmount > 0.0)
        summaryRow(QStringLiteral("detailDiscount"), t("discount"), QString::fromUtf8("\u2212") + money(e.discountAmount),
                   QColor::fromRgba(tone::danger), false);
    auto* rule = new QFrame(totals);
    rule->setFrameShape(QFrame::HLine);
    tv->addWidget(rule);
    summaryRow(QStringLiteral("detailGrandTotal"), t("total"), money(e.total), c.text, true);
    v->addWidget(totals);

    // Which buttons appear is decided in one place from the estimate, the three rights and whether
    // the conversion form is open. This governs the display alone; openEdit(), cancelViewed() and
    // convert() test the right again when they run.
    const EstimateActions actions = estimateActions(e, m_rights.can(PermAction::edit), m_rights.can(PermAction::delete_),
                                                    m_invoiceRights.can(PermAction::add), m_state->conversionOpen());
    if (actions.actionRow) {
        auto* row = new QHBoxLayout;
        if (actions.edit) {
            auto* edit = new QPushButton(QString::fromUtf8("✎ ") + t("edit"), body);
            edit->setObjectName(QStringLiteral("editEstimate"));
            edit->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @warning; border: 1px solid @warning; "
                                                           "border-radius: 8px; padding: 6px; background: transparent; }")));
            // The estimate is copied into both closures, since the inner one runs after the click,
            // when this panel may already be gone.
            connect(edit, &QPushButton::clicked, this, [this, e] { QTimer::singleShot(0, this, [this, e] { openEdit(e); }); });
            row->addWidget(edit, 1);
        }
        if (actions.convert) {
            auto* convertButton = new QPushButton(QString::fromUtf8("➜ ") + t("convert"), body);
            convertButton->setObjectName(QStringLiteral("convertEstimate"));
            convertButton->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @onAccent; background: @accent; border: none; "
                                                                    "border-radius: 8px; padding: 6px; font-weight: 600; }")));
            connect(convertButton, &QPushButton::clicked, this, &EstimatesScreen::openConversion);
            row->addWidget(convertButton, 1);
        }
        v->addLayout(row);
    }
    // The open flag alone is not enough: a purchase estimate, or one that is already converted or
    // cancelled, gets no form even if the flag is set.
    if (m_state->conversionOpen() && e.status == EstimateStatus::draft && e.estimateType == EstimateType::sale)
        v->addWidget(conversionPanel(body));
    if (actions.cancel) {
        auto* cancel = new QPushButton(QString::fromUtf8("⊘ ") + (m_state->cancelling() ? t("cancelling") : t("cancelEstimate")), body);
        cancel->setObjectName(QStringLiteral("cancelEstimate"));
        // cancelViewed() makes the same test itself, so a call that was already waiting in the
        // event loop does not start a second cancellation.
        cancel->setEnabled(!m_state->cancelling());
        cancel->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @danger; border: 1px solid @danger; border-radius: 8px; "
                                                         "padding: 6px; background: transparent; }")));
        connect(cancel, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &EstimatesScreen::cancelViewed); });
        v->addWidget(cancel);
    }
    v->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll);
    if (!m_wide)
        panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return panel;
}

// The form for creating an invoice. render() may rebuild it at any time, so its fields are written
// to the state as they change and filled from the state when built; a value kept only in a widget
// would be lost at the next redraw. Called from detailPanel(), which has made sure an estimate is
// in view and has offered the base symbol.
QWidget* EstimatesScreen::conversionPanel(QWidget* parent)
{
    using namespace estimates_screen;
    const ThemeColors c = ThemeColors::of(this);
    const Estimate e = *m_state->viewed();
    const std::vector<Currency> list = currencies();
    const QString sym = m_state->panelSymbol(list);
    QFrame* panel = card(QStringLiteral("estimateConversion"), parent);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(10, 8, 10, 10);
    v->setSpacing(6);
    auto* title = new QHBoxLayout;
    title->addWidget(label(t("convertToInvoice"), panel, c.text, fontPx::body, true), 1);
    QToolButton* close = iconButton(QStringLiteral("closeConversion"), QString::fromUtf8("✕"), t("close"), panel);
    connect(close, &QToolButton::clicked, this, [this] {
        // The state is closed at once, so any redraw that comes first already leaves the form out.
        // Only the drawing is put off until the click is done.
        m_state->closeConversion();
        QTimer::singleShot(0, this, &EstimatesScreen::render);
    });
    title->addWidget(close);
    v->addLayout(title);
    // The rate line is present only when the state has one to give for this estimate.
    if (const std::optional<QString> rate = m_state->conversionRateLine(list)) {
        QLabel* line = label(*rate, panel, c.muted, fontPx::small);
        line->setObjectName(QStringLiteral("conversionRate"));
        line->setWordWrap(true);
        v->addWidget(line);
    }
    v->addWidget(label(t("paymentMethod"), panel, c.muted, fontPx::small));
    auto* methods = new QHBoxLayout;
    // The same word is translation key, end of the object name and the value stored in the state,
    // which is compared further down. Renaming one means changing all of these uses.
    for (const char* method : {"cash", "bank", "credit"}) {
        const QString value = QString::fromLatin1(method);
        auto* b = new QPushButton(t(method), panel);
        b->setObjectName(QStringLiteral("conversionMethod_") + value);
        const bool chosen = m_state->method == value;
        b->setStyleSheet(themedSheet(chosen ? QStringLiteral("QPushButton { color: @onAccent; background: @accent; border: none; "
                                                             "border-radius: 8px; padding: 5px; }")
                                            : QStringLiteral("QPushButton { color: @accent; border: 1px solid @accent; "
                                                             "border-radius: 8px; padding: 5px; background: transparent; }")));
        connect(b, &QPushButton::clicked, this, [this, value] {
            m_state->method = value;
            // The redraw is needed because the method decides whether the bank list or the amount
            // received is shown.
            QTimer::singleShot(0, this, &EstimatesScreen::render);
        });
        methods->addWidget(b, 1);
    }
    v->addLayout(methods);
    if (m_state->method == QLatin1String("bank")) {
        v->addWidget(label(t("bankAccount"), panel, c.muted, fontPx::small));
        auto* banks = new QComboBox(panel);
        banks->setObjectName(QStringLiteral("conversionBank"));
        // The first entry carries an empty id, which the handler below turns into no account. It
        // stays selected when no stored id matches.
        banks->addItem(QStringLiteral("— ") + t("selectBankAccount") + QStringLiteral(" —"), QString());
        for (const Account& bank : m_state->banks) {
            banks->addItem(bank.name, bank.id);
            // The entry just added is the last one, so its index is the count less one: after the
            // first entry and two banks the count is 3 and the second bank has index 2.
            if (m_state->bankAccountId == bank.id)
                banks->setCurrentIndex(banks->count() - 1);
        }
        // activated is sent for a choice by the user and not for setCurrentIndex(), so
        // preselecting a bank does not write back to the state.
        connect(banks, &QComboBox::activated, this, [this, banks](int index) {
            const QString id = banks->itemData(index).toString();
            m_state->bankAccountId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        });
        v->addWidget(banks);
    }
    if (m_state->method == QLatin1String("cash")) {
        v->addWidget(label(t("amountReceived"), panel, c.muted, fontPx::small));
        auto* received = new QLineEdit(panel);
        received->setObjectName(QStringLiteral("conversionReceived"));
        // The total is only a hint and not a value: until something is typed, amountReceived stays
        // unset in the state. A total of 1250.5 is shown as 1250.50.
        received->setPlaceholderText(QString::number(e.total, 'f', 2));
        if (m_state->amountReceived)
            received->setText(QString::number(*m_state->amountReceived, 'f', 2));
        received->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QLabel* change = label(QString(), panel, QColor::fromRgba(tone::success), fontPx::small, true);
        change->setObjectName(QStringLiteral("conversionChange"));
        // Asks the state for the change, so the sum is worked out in one place. The line is hidden
        // unless the amount is above zero.
        const auto showChange = [this, change, sym] {
            const double due = m_state->changeDue();
            change->setVisible(due > 0.0);
            change->setText(t("changeDue") + QStringLiteral(": ") + estimateMoneyText(sym, due));
        };
        // textEdited is sent for typing and not for setText(), so filling in the stored amount
        // above does not pass its rounded text back to the state. No render() here: rebuilding the
        // form would take the focus away while typing.
        connect(received, &QLineEdit::textEdited, this, [this, showChange](const QString& text) {
            m_state->setAmountReceivedText(text);
            showChange();
        });
        v->addWidget(received);
        v->addWidget(change);
        // Called once by hand, because a stored amount must show its change right after a redraw,
        // before anything is typed.
        showChange();
    }
    v->addWidget(label(t("notesOptional"), panel, c.muted, fontPx::small));
    auto* notes = new QPlainTextEdit(panel);
    notes->setObjectName(QStringLiteral("conversionNotes"));
    notes->setFixedHeight(52);
    // Filled before the signal is connected, so restoring the text does not count as a change.
    notes->setPlainText(m_state->notes);
    connect(notes, &QPlainTextEdit::textChanged, this, [this, notes] { m_state->notes = notes->toPlainText(); });
    v->addWidget(notes);
    auto* create = new QPushButton(m_state->converting() ? t("converting") : t("createInvoice"), panel);
    create->setObjectName(QStringLiteral("createInvoiceFromEstimate"));
    // The button is off while a conversion runs, and convert() tests the same flag for calls
    // already waiting.
    create->setEnabled(!m_state->converting());
    create->setStyleSheet(themedSheet(QStringLiteral("QPushButton { color: @onAccent; background: @accent; border: none; "
                                                     "border-radius: 8px; padding: 7px; font-weight: bold; }")));
    // convert() ends in a redraw that replaces this form, and the screen itself may go while it
    // runs. It is therefore started from the event loop and not from within the button's click.
    connect(create, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, &EstimatesScreen::convert); });
    v->addWidget(create);
    return panel;
}
