/*
 * Shows the production runs as a paged list and switches between that list and an entry form
 * inside one frame. Reads and writes run through background readers or the write worker; their
 * callbacks store the answers in m_state and ask m_later for a redraw, and renderList() draws from
 * that state. While the form is shown, render() does nothing, so late answers change the state but
 * not the hidden list. Editing, deleting, printing and the detail dialog first fetch what they
 * need and go on in the callback. After a post or a delete, both the reference data and the page
 * are read again.
 */
#include "features/production/manual_production_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "database/pos_settings_store.h"
#include "domain/production/manual_production_service.h"
#include "features/production/manual_production_form.h"
#include "features/production/production_labels.h"
#include "features/production/production_voucher_request.h"
#include "print/pdf_fonts.h"
#include "session/background_reader.h"
#include "session/business_worker_job.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/sort_order_button.h"
#include "ui/widgets/tap_frame.h"
#include "ui/widgets/unsaved_input.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kManualMargin = 20;
constexpr int kDifferenceCellWidth = 96;
// Serves as both the largest and the starting size of the detail dialog, so it opens at its limit
// and can be made smaller but not larger.
constexpr int kDetailMaxSize = 640;

// A refusal of the service, in the user's language.
QString manualRefusalText(std::exception_ptr error)
{
    // An exception_ptr cannot be inspected directly, so it is rethrown to let the catch clauses
    // choose by type. The pointer must not be null; the callers test it before they come here.
    try {
        std::rethrow_exception(error);
    } catch (const ProductionEditException& refusal) {
        return refusal.message();
    } catch (...) {
        // Inside the catch-all, current_exception() is the same error again, so failures other
        // than a refusal still end in a text instead of leaving this function.
        return exceptionText(std::current_exception());
    }
}

} // namespace

// The initialisers after m_env read m_env and not env, which has been moved from by then. This
// holds as long as the class declares m_env before m_rights and m_db, because members are
// initialised in the order of declaration.
ManualProductionScreen::ManualProductionScreen(ProductionEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<ManualProductionState>())
{
    setObjectName(QStringLiteral("manualProductionScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("manualProductionHost"));
    outer->addWidget(host);
    m_frame = std::make_unique<ListFrame>(host, QStringLiteral("manualProductionSearch"), QString());
    m_frame->listLayout()->setContentsMargins(kManualMargin, kManualMargin, kManualMargin, kManualMargin);
    // Callbacks ask this object for a redraw instead of calling render() themselves.
    m_later = new LaterRender(this, [this] { render(); });

    // One reader for each kind of read: the reference data, the stored sort order, and the lines
    // of a single run. The last one is shared by the detail dialog and by printing.
    m_referenceReader = new BackgroundReader(this);
    m_prefReader = new BackgroundReader(this);
    m_linesReader = new BackgroundReader(this);
    for (BackgroundReader* reader : {m_referenceReader, m_prefReader, m_linesReader})
        reader->readFrom(m_db);
    // Without a database m_reader stays null; reload() and the destructor test for that.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db,
                                                     QSet<QString>{QStringLiteral("production_entries"),
                                                                   QStringLiteral("production_raw_lines"),
                                                                   QStringLiteral("production_output_lines")},
                                                     [this] { reload(); });
    // Draws once from the initial state, so the screen has content before the reads below have
    // even begun.
    render();
    // After the first frame: the reference data and the stored order, side by side.
    QTimer::singleShot(0, this, [this] {
        // The page read below does not wait for the reference data or for the sort order. Each
        // answer updates its own part of the state, so they may arrive in any sequence.
        loadReference();
        m_prefReader->start([](AppDatabase& db) { return db.getPref(ManualProductionState::sortPrefKey()); },
                            [this](std::optional<QString> stored) {
                                // The first page is requested before the stored order is known. If
                                // the stored order equals the starting one, that request is
                                // enough; if it differs, a second one is made in the new order. A
                                // failed read of the preference leaves the starting order in place
                                // without a message.
                                const bool before = m_state->sortAsc();
                                m_state->applySortPref(stored);
                                if (m_state->sortAsc() != before)
                                    reload();
                            },
                            [](const QString&) {});
        reload();
    });
}

ManualProductionScreen::~ManualProductionScreen()
{
    // The reader's callbacks capture this and write to m_state, so it is stopped before the
    // members are destroyed.
    if (m_reader)
        m_reader->stop();
}

void ManualProductionScreen::loadReference()
{
    // With no database there is nothing to read, so the failure goes straight into the state and
    // is drawn like a failed load.
    if (!m_db) {
        m_state->referenceFailed(QStringLiteral("No active database. Please select an account."));
        m_later->request();
        return;
    }
    m_state->retryStarted();
    // The tenant is copied into the work lambda, so the background read does not touch the screen
    // object.
    m_referenceReader->start([tenant = m_env.tenant()](AppDatabase& db) { return loadProductionReference(db, tenant); },
                             [this](ProductionReference reference) {
                                 // The state gets the new data before the form is told, because
                                 // the form was built on this same state object and looks there.
                                 // The form needs its own call: the redraw requested afterwards is
                                 // skipped while the form is shown.
                                 m_state->setReference(std::move(reference));
                                 if (m_form)
                                     m_form->referenceChanged();
                                 m_later->request();
                             },
                             [this](const QString& error) {
                                 // The failure is recorded first, and loading() is asked after
                                 // that. If the first load is still outstanding, renderList()
                                 // shows the error in the page with a retry button; otherwise the
                                 // content stays and a notification carries the reason.
                                 m_state->referenceFailed(error);
                                 // A later load that fails keeps what is shown and says why.
                                 if (!m_state->loading())
                                     AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
                                 m_later->request();
                             });
}

void ManualProductionScreen::reload()
{
    if (!m_reader)
        return;
    // Filter and page number are taken from the state at the moment of this call, so callers
    // change the state first and reload afterwards, as setPage() and toggleSort() do.
    m_reader->load(
        m_state->filter(m_env.tenant()), m_state->page(), loadManualProductionPage,
        [this](ManualProductionPage page) {
            m_state->setResult(std::move(page));
            m_later->request();
        },
        [this](const QString& error) {
            // The error is kept in the state, and the next redraw shows it above the rows instead
            // of in a notification.
            m_state->pageFailed(error);
            m_later->request();
        });
}

void ManualProductionScreen::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void ManualProductionScreen::toggleSort()
{
    // The value to store is fixed here and copied into the write, so another toggle before the
    // write runs does not change what this one saves. If saving fails, the list keeps the order
    // the user chose.
    const QString stored = m_state->toggledSortPref();
    reload();
    m_later->request();
    // The write is not waited for.
    runWrite([stored](AppDatabase& db) { db.setPref(ManualProductionState::sortPrefKey(), stored); },
             [](std::exception_ptr) {});
}

void ManualProductionScreen::render()
{
    // An answer arriving while the form is shown must not rebuild the list behind it. Both ways
    // back from the form call closeForm() first and request a redraw after it, so the list catches
    // up then.
    if (m_state->formShown())
        return;
    renderList();
}

void ManualProductionScreen::renderList()
{
    const ThemeColors colours = ThemeColors::of(this);
    // beginContent() is paired with endContent() on both ways out of this method: the early return
    // of the loading page and the end of the full list.
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("manualProductionContent"));
    QWidget* page = column->parentWidget();
    // This branch covers two cases. With no error text the reference data is still on its way and
    // the ring is shown; with one, the load has failed and the user gets the message and a retry
    // button.
    if (m_state->loading()) {
        auto* box = new QWidget(page);
        box->setObjectName(QStringLiteral("manualProductionLoading"));
        auto* inside = new QVBoxLayout(box);
        inside->addStretch(1);
        if (m_state->loadError().isEmpty()) {
            inside->addWidget(new ProgressRing(24, colours.accent, 2.4, box), 0, Qt::AlignHCenter);
        } else {
            auto* error = productionLabel(kv::t(QStringLiteral("productionLoadFailed")) + QStringLiteral("\n")
                                          + AppNotify::withoutExceptionPrefix(m_state->loadError()),
                                      box, QStringLiteral("color: @danger; font-size: @fontBody;"),
                                      QStringLiteral("manualProductionLoadError"));
            error->setAlignment(Qt::AlignCenter);
            error->setWordWrap(true);
            inside->addWidget(error);
            auto* retry = new QPushButton(productionText("retry"), box);
            retry->setObjectName(QStringLiteral("manualProductionRetry"));
            // Starts the reference load again and redraws at once, so the page follows the state
            // without waiting for the answer.
            connect(retry, &QPushButton::clicked, this, [this] {
                loadReference();
                m_later->request();
            });
            inside->addWidget(retry, 0, Qt::AlignHCenter);
        }
        inside->addStretch(1);
        column->addWidget(box, 1);
        m_frame->endContent();
        return;
    }

    ListFrameHeader parts;
    parts.name = QStringLiteral("manualProductionHeader");
    parts.title = productionText("manualProductionTitle");
    parts.titleName = QStringLiteral("manualProductionTitle");
    // The total is not known until a page has been delivered, so the header shows no count before
    // that.
    if (m_state->delivered())
        parts.count = m_state->result().slice.total;
    parts.countName = QStringLiteral("manualProductionCount");
    parts.search = false;
    // The toggle waits for the next turn of the event loop, because it leads to a redraw that
    // replaces this very button. By then the button's click handler has returned.
    auto* sort = new SortOrderButton(
        m_state->sortAsc(), [this] { QTimer::singleShot(0, this, [this] { toggleSort(); }); }, tone::accent, 32,
        QStringLiteral("A-Z"), QStringLiteral("Z-A"), page);
    sort->setObjectName(QStringLiteral("manualProductionSort"));
    parts.actions.append(sort);
    // Leaving the button out is a matter of display; openNew() tests the right again when it is
    // clicked, since this page may have been drawn some time before.
    if (m_rights.can(PermAction::add)) {
        auto* add = new QPushButton(QStringLiteral("+ ") + productionText("newProduction"), page);
        add->setObjectName(QStringLiteral("newProductionButton"));
        add->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; border: none; "
                                                      "border-radius: 6px; padding: 6px 14px; font-weight: 600; }")));
        connect(add, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { openNew(); }); });
        parts.actions.append(add);
    }
    column->addWidget(m_frame->header(parts, page));

    // A failed page read does not replace the list: the message stands above whatever result the
    // state still holds.
    if (!m_state->pageError().isEmpty()) {
        auto* error = productionLabel(kv::t(QStringLiteral("productionLoadFailed")) + QStringLiteral(": ")
                                      + AppNotify::withoutExceptionPrefix(m_state->pageError()),
                                  page, QStringLiteral("color: @danger; font-size: @fontSmall;"),
                                  QStringLiteral("manualProductionPageError"));
        error->setWordWrap(true);
        column->addWidget(error);
    }

    const PageSlice<ManualProductionRow>& slice = m_state->result().slice;
    if (slice.rows.isEmpty()) {
        auto* none = productionLabel(productionText("noProductionEntries"), page,
                                 QStringLiteral("color: @muted; font-size: @fontBody; padding: 32px 0;"),
                                 QStringLiteral("manualProductionEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
    } else {
        auto* scroll = new QScrollArea(page);
        scroll->setObjectName(QStringLiteral("manualProductionRows"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* rows = new QWidget(scroll);
        auto* list = new QVBoxLayout(rows);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(6);
        for (const ManualProductionRow& row : slice.rows)
            list->addWidget(entryTile(row, rows));
        // The stretch takes up the spare height, so a short page keeps its tiles at the top
        // instead of spreading them over the whole area.
        list->addStretch(1);
        scroll->setWidget(rows);
        column->addWidget(scroll, 1);
        // The pager can be null, and then the rows stand alone. A chosen page goes through
        // setPage(), which changes the state and reloads.
        if (ListPager* pager = ListFrame::pager(
                slice, [this](int chosen) { setPage(chosen); }, page)) {
            pager->setObjectName(QStringLiteral("manualProductionPager"));
            column->addWidget(pager);
        }
    }
    m_frame->endContent();
}

QWidget* ManualProductionScreen::entryTile(const ManualProductionRow& row, QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    // The row belongs to the state's current result, which the next page answer replaces. The
    // actions below run later, so they capture this copy and not the row.
    const ProductionEntry entry = row.entry;
    auto* tile = new TapFrame([this, entry] { QTimer::singleShot(0, this, [this, entry] { showDetail(entry); }); }, parent);
    tile->setObjectName(QStringLiteral("manualProductionRow"));
    // The tiles all have the same object name, so the run's id is kept as a property to tell them
    // apart.
    tile->setProperty("runId", entry.id);
    // The rule names the object because QLabel is itself a QFrame; a plain QFrame selector would
    // give the labels inside the tile this border and background too.
    tile->setStyleSheet(QStringLiteral("QFrame#manualProductionRow { background: %1; border: 1px solid %2; border-radius: 8px; }")
                            .arg(colours.surface.name(), colours.border.name()));
    auto* line = new QHBoxLayout(tile);
    line->setContentsMargins(12, 8, 8, 8);
    line->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(productionLabel(entry.productionNumber, tile,
                                 QStringLiteral("font-size: @fontBodyLarge; font-weight: 700; border: none;"),
                                 QStringLiteral("manualProductionNumber")));
    texts->addWidget(productionLabel(ManualProductionState::subtitleOf(row), tile,
                                 QStringLiteral("color: @muted; font-size: @fontCaption; border: none;"),
                                 QStringLiteral("manualProductionDate")));
    // Stretch 2 here against 1 for each cost label shares out the flexible width: of 400 pixels
    // the number and date get about 200, and the two costs about 100 each.
    line->addLayout(texts, 2);
    line->addWidget(productionLabel(productionText("rawCost") + QStringLiteral(": ") + ManualProductionState::amount(entry.totalRawCost), tile,
                                QStringLiteral("font-size: @fontSmall; border: none;"), QStringLiteral("manualProductionRawCost")),
                    1);
    line->addWidget(productionLabel(productionText("producedCost") + QStringLiteral(": ")
                                    + ManualProductionState::amount(entry.totalProducedCost),
                                tile, QStringLiteral("font-size: @fontSmall; border: none;"),
                                QStringLiteral("manualProductionProducedCost")),
                    1);
    // One flag decides both the colour and the property: danger when the difference stands out,
    // muted otherwise. The rule itself is in the state class, not in this tile.
    const bool stands = ManualProductionState::differenceStandsOut(entry);
    auto* difference = productionLabel(ManualProductionState::amount(ManualProductionState::differenceOf(entry)), tile,
                                   QStringLiteral("font-size: @fontSmall; font-weight: 700; border: none; color: %1;")
                                       .arg(stands ? cssHex(tone::danger) : colours.muted.name()),
                                   QStringLiteral("manualProductionDifference"));
    difference->setProperty("standsOut", stands);
    difference->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // A fixed width keeps the differences in one column from tile to tile, whatever the length of
    // the amounts.
    difference->setFixedWidth(kDifferenceCellWidth);
    line->addWidget(difference);

    // Builds one icon button and adds it at the end of the line, so the order of the calls below
    // is the order on screen. The helper captures by reference because it is used only within this
    // method.
    const auto button = [&](const QString& name, const QString& tip, QStyle::StandardPixmap icon, std::function<void()> act,
                            bool danger) {
        auto* b = new QToolButton(tile);
        b->setObjectName(name);
        b->setToolTip(tip);
        // The button shows just an icon, so a screen reader needs the tip as its name.
        b->setAccessibleName(tip);
        b->setIcon(style()->standardIcon(icon));
        b->setAutoRaise(true);
        if (danger)
            b->setStyleSheet(themedSheet(QStringLiteral("QToolButton { color: @danger; }")));
        // The action is moved into the connection so that it outlives this call, and it runs on
        // the next turn of the event loop because it may lead to a redraw that replaces the tile.
        // With the screen as the timer's context, it is dropped if the screen is gone by then.
        connect(b, &QToolButton::clicked, this, [this, act = std::move(act)] { QTimer::singleShot(0, this, act); });
        line->addWidget(b);
    };
    if (m_rights.can(PermAction::edit))
        button(QStringLiteral("manualProductionEdit"), productionText("edit"), QStyle::SP_FileDialogContentsView,
               [this, entry] { startEdit(entry); }, false);
    // Printing changes nothing in the run, so this button does not depend on the edit or delete
    // right.
    button(QStringLiteral("manualProductionPrint"), productionText("print"), QStyle::SP_FileIcon, [this, entry] { printEntry(entry); },
           false);
    if (m_rights.can(PermAction::delete_))
        button(QStringLiteral("manualProductionDelete"), productionText("delete"), QStyle::SP_TrashIcon,
               [this, entry] { deleteEntry(entry); }, true);
    // A mirrored character: it points onwards in either direction of reading.
    auto* chevron = productionLabel(QStringLiteral("\u203A"), tile,
                                QStringLiteral("color: @muted; font-size: @fontHeading; border: none;"),
                                QStringLiteral("manualProductionChevron"));
    line->addWidget(chevron);
    return tile;
}

void ManualProductionScreen::showDetail(const ProductionEntry& entry)
{
    // The answer comes later, when the screen may already be destroyed. The callback therefore
    // holds a guarded pointer and its own copy of the entry, and opens the dialog only if the
    // screen is still there.
    const QPointer<ManualProductionScreen> self(this);
    m_linesReader->start([tenant = m_env.tenant(), id = entry.id](AppDatabase& db) { return loadManualRunLines(db, tenant, id); },
                         [self, entry](ManualRunLines lines) {
                             if (self)
                                 self->openDetail(entry, lines);
                         },
                         [](const QString& error) {
                             AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
                         });
}

void ManualProductionScreen::openDetail(const ProductionEntry& entry, const ManualRunLines& lines)
{
    // The dialog does not block the list, so another run can be tapped while one is open; the new
    // dialog then takes the place of the old one. deleteLater() lets the old one finish any event
    // it is still handling.
    if (m_detail)
        m_detail->deleteLater();
    auto* dialog = new QDialog(this);
    m_detail = dialog;
    dialog->setObjectName(QStringLiteral("productionDetailDialog"));
    // show() returns at once and no caller waits for the dialog, so it frees itself on closing
    // instead of staying a hidden child until the screen goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(productionText("productionDetail"));
    dialog->setMaximumSize(kDetailMaxSize, kDetailMaxSize);
    dialog->resize(kDetailMaxSize, kDetailMaxSize);
    auto* outer = new QVBoxLayout(dialog);
    auto* header = new QHBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->addWidget(productionLabel(productionText("productionDetail"), dialog,
                                   QStringLiteral("font-size: @fontSubtitle; font-weight: 700;"), QStringLiteral("detailTitle")));
    heading->addWidget(productionLabel(entry.productionNumber + QStringLiteral(" \u00B7 ") + ManualProductionState::dateText(entry.entryDate),
                                   dialog, QStringLiteral("color: @muted; font-size: @fontSmall;"), QStringLiteral("detailNumber")));
    header->addLayout(heading, 1);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("detailClose"));
    close->setText(QStringLiteral("\u00D7"));
    close->setAccessibleName(productionText("close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, dialog, &QDialog::close);
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // The comment may be absent or consist of blanks; in both cases no empty label is added above
    // the lines.
    if (entry.comment && !entry.comment->trimmed().isEmpty())
        column->addWidget(productionLabel(*entry.comment, body, QStringLiteral("font-style: italic;"), QStringLiteral("detailComment")));
    // Raw and produced lines share this layout. The state class prepares the title and detail text
    // for either kind, and the name passed in tells the boxes apart.
    const auto tile = [&](const ManualProductionState::DetailLine& line, const QString& name) {
        auto* box = new QWidget(body);
        box->setObjectName(name);
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(0, 4, 0, 4);
        inside->setSpacing(2);
        auto* title = productionLabel(line.title, box, QStringLiteral("font-weight: 700;"), QStringLiteral("detailLineTitle"));
        title->setWordWrap(true);
        auto* detail = productionLabel(line.detail, box, QStringLiteral("color: @muted; font-size: @fontSmall;"),
                                   QStringLiteral("detailLineText"));
        detail->setWordWrap(true);
        inside->addWidget(title);
        inside->addWidget(detail);
        column->addWidget(box);
    };
    const QString section = QStringLiteral("font-size: @fontBody; font-weight: 700; padding-top: 8px;");
    const QString muted = QStringLiteral("color: @muted;");
    column->addWidget(productionLabel(productionText("rawMaterialsUsed"), body, section));
    // An empty section says so in words, so the heading is not left standing over nothing. The
    // produced items below are treated the same way.
    if (lines.raw.empty())
        column->addWidget(productionLabel(productionText("noRawMaterialLines"), body, muted, QStringLiteral("detailNoRaw")));
    for (const ProductionRawLine& line : lines.raw)
        tile(m_state->rawDetail(line), QStringLiteral("detailRawLine"));
    column->addWidget(productionLabel(productionText("producedItems"), body, section));
    if (lines.output.empty())
        column->addWidget(productionLabel(productionText("noProducedLines"), body, muted, QStringLiteral("detailNoOutput")));
    for (const ProductionOutputLine& line : lines.output)
        tile(m_state->outputDetail(line), QStringLiteral("detailOutputLine"));
    auto* rule = new QFrame(body);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    auto* totals = new QHBoxLayout;
    auto* labels = productionLabel(productionText("totalRawMaterialsCost") + QStringLiteral(" / ") + productionText("totalProducedItemCost"), body,
                               muted);
    labels->setWordWrap(true);
    totals->addWidget(labels, 1);
    // These totals come from the entry itself and are not added up from the lines listed above.
    totals->addWidget(productionLabel(ManualProductionState::amount(entry.totalRawCost) + QStringLiteral(" / ")
                                      + ManualProductionState::amount(entry.totalProducedCost),
                                  body, QStringLiteral("font-weight: 700;"), QStringLiteral("detailTotals")));
    column->addLayout(totals);
    column->addStretch(1);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* print = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), productionText("print"), dialog);
    print->setObjectName(QStringLiteral("detailPrint"));
    // The receiver is the screen and not the dialog, so a print that was asked for still starts if
    // the dialog is closed right after the click.
    connect(print, &QPushButton::clicked, this, [this, entry] { QTimer::singleShot(0, this, [this, entry] { printEntry(entry); }); });
    outer->addWidget(print);
    dialog->show();
}

void ManualProductionScreen::printEntry(const ProductionEntry& entry)
{
    // Bundles the lines and the business name so that a single background read delivers both.
    struct PrintRead {
        ManualRunLines lines;
        QString businessName;
    };
    const QPointer<ManualProductionScreen> self(this);
    m_linesReader->start(
        [tenant = m_env.tenant(), id = entry.id](AppDatabase& db) {
            // A business name that was not set becomes an empty string, so it does not stop the
            // print.
            return PrintRead{loadManualRunLines(db, tenant, id), readPosSetting(db, QStringLiteral("business_name")).value_or(QString())};
        },
        [self, entry](PrintRead read) {
            if (self)
                self->openPrint(entry, read.lines, read.businessName);
        },
        [](const QString& error) {
            AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
        });
}

void ManualProductionScreen::openPrint(const ProductionEntry& entry, const ManualRunLines& lines, const QString& businessName)
{
    // The voucher is complete before the request is made, and the builder passed along makes the
    // PDF from the voucher alone, without another database read.
    const ProductionPrintRequest request = productionVoucherRequest(
        m_state->voucherOf(entry, lines, businessName), m_env, productionText("manualProductionEntry"), entry.productionNumber,
        [](const ManualProductionVoucher& voucher) { return buildManualProductionVoucherPdf(voucher); });
    if (m_env.showPrint)
        m_env.showPrint(this, request);
}

void ManualProductionScreen::runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    // The work reports a refusal or failure by throwing. It reaches done as an exception_ptr,
    // which is empty when the work ended normally, so done tests it before anything else.
    runOnWorkerOrLater(m_env.runOnWorker, this, m_db, std::move(work), std::move(done));
}

void ManualProductionScreen::afterWrite()
{
    // A run changes more than its own row, so the reference data the next form starts from is read
    // again along with the page.
    loadReference();
    reload();
    m_later->request();
}

void ManualProductionScreen::startEdit(const ProductionEntry& entry)
{
    // The right is tested again at the click, because the button may have been drawn before the
    // rights changed.
    if (!m_rights.guard(PermAction::edit))
        return;
    const QPointer<ManualProductionScreen> self(this);
    const QString tenant = m_env.tenant();
    const QString id = entry.id;
    // The work fills this object and the callback reads it afterwards. Both lambdas share it,
    // because done receives only the error and no result.
    auto lines = std::make_shared<ManualRunLines>();
    // Nothing is written here, but the check and the lines are read in one worker job, with the
    // check first.
    runWrite(
        [tenant, id, lines](AppDatabase& db) {
            ManualProductionService service(db, tenant, std::nullopt);
            // Throwing ends the job before the lines are read; the reason then arrives in the
            // callback as its error, and the form is not opened.
            if (auto reason = service.blockingReason(id))
                throw *reason;
            *lines = ManualRunLines{service.rawLinesOf(id), service.outputLinesOf(id)};
        },
        [self, entry, lines](std::exception_ptr error) {
            if (!self)
                return;
            if (error) {
                AppNotify::error(manualRefusalText(error));
                return;
            }
            // The order matters: openEdit() sets the id from which showForm() learns that this is
            // an edit, and the lines can be filled in only once showForm() has created the form.
            self->m_state->openEdit(entry.id);
            self->showForm();
            if (self->m_form)
                self->m_form->fillFrom(entry, *lines);
        });
}

void ManualProductionScreen::deleteEntry(const ProductionEntry& entry)
{
    if (!m_rights.guard(PermAction::delete_))
        return;
    const QPointer<ManualProductionScreen> self(this);
    const QString tenant = m_env.tenant();
    const QString user = m_env.user();
    const QString id = entry.id;
    // Tenant, user, id and clock are copied up front, because the jobs and the question run after
    // this method has returned and must not reach into the screen for them.
    const auto clock = m_env.clock;
    // A run whose products were used since is refused before the question.
    runWrite(
        [tenant, id](AppDatabase& db) {
            if (auto reason = ManualProductionService(db, tenant, std::nullopt).blockingReason(id))
                throw *reason;
        },
        [self, tenant, user, id, clock](std::exception_ptr error) {
            if (!self)
                return;
            if (error) {
                AppNotify::error(manualRefusalText(error));
                return;
            }
            const PermissionTest guard = self->m_rights.deleteGuard();
            // A copy: the screen, and the hook it holds, may go while the question waits.
            const auto confirmDelete = self->m_env.confirmDelete;
            // The hook from the environment answers if there is one, otherwise the built-in
            // question is shown. The user may take any time over it, and the screen can be
            // destroyed meanwhile, so self is tested again before it is used.
            const bool confirmed = confirmDelete
                                       ? confirmDelete(self, guard)
                                       : confirmDeleteAction(self, kv::t(QStringLiteral("cannotBeUndone")),
                                                             kv::t(QStringLiteral("deleteThisEntry")), guard);
            if (!self || !confirmed)
                return;
            // The removal is a second job, started after the answer. Should remove() itself throw,
            // the error comes back as failure and is shown like the earlier refusal.
            self->runWrite(
                [tenant, user, id, clock](AppDatabase& db) {
                    // Without a clock hook the service receives an empty Clock.
                    ManualProductionService(db, tenant, user, clock ? ManualProductionService::Clock(clock) : ManualProductionService::Clock{})
                        .remove(id);
                },
                [self](std::exception_ptr failure) {
                    // A failure is reported even if the screen has gone, since the notification
                    // does not need it; only the refresh depends on self.
                    if (failure) {
                        AppNotify::error(manualRefusalText(failure));
                        return;
                    }
                    if (self)
                        self->afterWrite();
                });
        });
}

void ManualProductionScreen::openNew()
{
    if (!m_rights.guard(PermAction::add))
        return;
    // The state is switched first, because showForm() reads the editing id from it and render()
    // stops drawing the list from then on.
    m_state->openNew();
    showForm();
}

void ManualProductionScreen::showForm()
{
    const bool editing = m_state->editingId().has_value();
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("manualProductionFormPage"), productionText("manualProductionTitle"),
                                             [this] {
                                                 // Typed lines are not dropped without asking, as closing the program asks.
                                                 if (m_form && m_form->state().holdsInput()) {
                                                     // The question comes before anything is cleared, so
                                                     // a refusal leaves the form exactly as it was. A
                                                     // form without input is left without asking.
                                                     const bool drop = m_env.confirmDropTyped ? m_env.confirmDropTyped(this)
                                                                                              : confirmDropTypedInput(this);
                                                     if (!drop)
                                                         return;
                                                 }
                                                 // Leaving is put off to the next turn of the event
                                                 // loop, so the handler of the back action has
                                                 // returned before leaveForm() switches the page.
                                                 QTimer::singleShot(0, this, [this] { leaveForm(); });
                                             });
    page->setContentsMargins(kManualMargin, 0, kManualMargin, kManualMargin);
    // The form works on the screen's own state object, so reference data loaded later reaches it
    // without being handed over again.
    m_form = new ManualProductionForm(m_env, *m_state, m_frame->formPage());
    m_form->setEditing(editing);
    connect(m_form, &ManualProductionForm::posted, this, [this](const QString&) {
        // The signal comes from inside the form, so the switch back to the list waits until the
        // form's own code has returned.
        QTimer::singleShot(0, this, [this] {
            // closeForm() comes before afterWrite(), otherwise render() would still skip the list.
            // m_form is cleared before the reload too, so that the new reference data is not
            // announced to a form already left.
            m_state->closeForm();
            m_form = nullptr;
            m_frame->showList();
            afterWrite();
        });
    });
    page->addWidget(m_form, 1);
    m_frame->showFormPage();
}

void ManualProductionScreen::leaveForm()
{
    // Clears the typed input before the form is let go, so it no longer counts as input that would
    // be lost.
    if (m_form)
        m_form->clearAll();
    // Leaving without a post also forgets the kept currency; the posted path above does not touch
    // it.
    m_state->keepCurrencyId(std::nullopt);
    m_state->closeForm();
    m_form = nullptr;
    m_frame->showList();
    // The number an edited run brought is not kept for the next new run.
    loadReference();
    m_later->request();
}
