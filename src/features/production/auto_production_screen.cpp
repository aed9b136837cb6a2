/*
 * Shows the register of automatic production runs and opens the entry form over it, both working
 * on one state object. Background readers fetch the reference data, the register page, its figures
 * and the lines of a run. Their callbacks put the results of the first three into the state and
 * request a later render, and render() then builds the list page anew from that state. Writes go
 * through runWrite(), and a finished post or deletion leads to afterWrite(), which starts the
 * reads again. Button actions that change the screen are put off by a zero timer, so the clicked
 * widget's signal has returned before the page under it is rebuilt.
 */
#include "features/production/auto_production_screen.h"

#include "features/production/auto_production_form.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "database/pos_settings_store.h"
#include "print/pdf_fonts.h"
#include "domain/production/auto_production_service.h"
#include "features/production/production_labels.h"
#include "features/production/production_voucher_request.h"
#include "session/background_reader.h"
#include "session/business_worker_job.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/bar_chart_widget.h"
#include "ui/widgets/confirm_delete.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/later_render.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/sort_order_button.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QScrollArea>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the list and the form page, so both line up at the sides; the form page leaves out the
// top margin.
constexpr int kAutoMargin = 20;

// The order is the order on screen. The header labels in entriesTable() are matched by position,
// so a new column needs an entry here, a label at the same place and a cell() call. colCount stays
// last, because its value serves as the number of columns.
enum AutoColumn { colNumber, colDate, colItem, colCurrency, colProduced, colDamage, colCost, colExpense, colReal, colActions, colCount };

} // namespace

// env is moved into m_env first, so the later initialisers read m_env and not the parameter.
// Members are initialised in the order of their declaration, which means m_env has to be declared
// ahead of m_rights and m_db.
AutomaticProductionScreen::AutomaticProductionScreen(ProductionEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kModule)
    , m_db(m_env.openDatabase())
    , m_state(std::make_unique<AutomaticProductionState>())
{
    setObjectName(QStringLiteral("autoProductionScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* host = new QWidget(this);
    host->setObjectName(QStringLiteral("autoProductionHost"));
    outer->addWidget(host);
    m_frame = std::make_unique<ListFrame>(host, QStringLiteral("autoProductionSearch"), QString());
    m_frame->listLayout()->setContentsMargins(kAutoMargin, kAutoMargin, kAutoMargin, kAutoMargin);
    // The callbacks below ask this object for a redraw instead of calling render() themselves, so
    // a rebuild does not happen in the middle of their work.
    m_later = new LaterRender(this, [this] { render(); });

    m_referenceReader = new BackgroundReader(this);
    m_prefReader = new BackgroundReader(this);
    m_linesReader = new BackgroundReader(this);
    m_figuresReader = new BackgroundReader(this);
    for (BackgroundReader* reader : {m_referenceReader, m_prefReader, m_linesReader, m_figuresReader})
        reader->readFrom(m_db);
    // Without a database m_reader stays null; reload() and the destructor test for that.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(
            this, m_db,
            QSet<QString>{QStringLiteral("auto_production_entries"), QStringLiteral("auto_production_raw_lines"),
                          QStringLiteral("auto_production_output_lines"), QStringLiteral("production_raw_relations"),
                          QStringLiteral("products")},
            [this] { reload(); });
    // Drawn at once from the untouched state. The reads below start only when the event loop runs
    // again, so constructing the screen does not wait for the database.
    render();
    // After the first frame: the reference data and the stored order, side by side.
    QTimer::singleShot(0, this, [this] {
        loadReference();
        m_prefReader->start([](AppDatabase& db) { return db.getPref(AutomaticProductionState::sortPrefKey()); },
                            [this](std::optional<QString> stored) {
                                // The reload() below does not wait for this answer and uses the
                                // order the state has at the time. The register is read a second
                                // time only when the stored order differs: with descending in the
                                // state and ascending stored, before is false, sortAsc() becomes
                                // true and the page is loaded again.
                                const bool before = m_state->sortAsc();
                                m_state->applySortPref(stored);
                                if (m_state->sortAsc() != before)
                                    reload();
                            },
                            // A failed read leaves the descending order.
                            [](const QString&) {});
        reload();
    });
}

AutomaticProductionScreen::~AutomaticProductionScreen()
{
    // Stopped here because the reader's callbacks use m_state and m_later, which are still alive
    // in the destructor's body but go soon after it.
    if (m_reader)
        m_reader->stop();
}

// Reads what the form and the currency filter offer. It runs at the start, on retry, when the form
// is opened, after a write and after a refused post, so its callbacks must cope with the list or
// the form being on show.
void AutomaticProductionScreen::loadReference()
{
    if (!m_db) {
        // A missing database is reported through the same state as a failed read, so render()
        // needs no separate case for it.
        m_state->referenceFailed(QStringLiteral("No active database. Please select an account."));
        m_later->request();
        return;
    }
    m_state->retryStarted();
    m_referenceReader->start(
        [tenant = m_env.tenant()](AppDatabase& db) { return loadAutoProductionReference(db, tenant); },
        [this](AutoProductionReference reference) {
            m_state->applyReference(reference);
            // This ends the waiting page: as long as _loading is set, render() draws the ring or
            // the error in place of the list. The failure branch reads the same flag to tell a
            // first load, whose error fills the page, from a later one, whose error appears as a
            // notification.
            m_state->_loading = false;
            // The form shows what the state holds, so it is told only after applyReference(). The
            // pointer is null while the list is shown, because leaveForm() resets it.
            if (m_form)
                m_form->referenceChanged();
            if (m_openWhenLoaded) {
                // The request counts once, so the flag is cleared before acting on it; otherwise
                // the next load, such as the one after a post, would open the form again.
                // showForm() is called rather than openNew(), which would start another load.
                m_openWhenLoaded = false;
                if (m_state->_relations.empty())
                    AppNotify::warning(productionText("selectItem"));
                else
                    showForm();
            }
            m_later->request();
        },
        [this](const QString& error) {
            m_state->referenceFailed(error);
            // A later load that fails keeps what is shown and says why.
            if (!m_state->_loading)
                AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
            m_later->request();
        });
}

// Starts two independent reads over the same filter, the page and the figures. They may finish in
// either order, each asks for its own redraw, and both report failure through registerFailed().
// The filter, the time and the calendar are captured by value when the job is made, so the job
// itself touches neither m_state nor m_env. Without an injected clock the system time is used.
void AutomaticProductionScreen::reload()
{
    if (!m_reader)
        return;
    m_reader->load(
        m_state->registerFilter(m_env.tenant()), m_state->pageToLoad(), loadAutoProductionPage,
        [this](AutoProductionPage page) {
            m_state->setRegisterPage(std::move(page));
            m_later->request();
        },
        [this](const QString& error) {
            m_state->registerFailed(error);
            m_later->request();
        });
    // The figures over every run of the filter, beside the page; only the newest is delivered.
    m_figuresReader->start(
        [filter = m_state->registerFilter(m_env.tenant()), now = m_env.clock ? m_env.clock() : QDateTime::currentDateTime(),
         calendar = kv::interfaceReadsDariNames() ? FigureCalendar::SolarHijri : FigureCalendar::Gregorian](
            AppDatabase& db) { return loadAutoProductionFigures(db, filter, now, calendar); },
        [this](AutoProductionFigures figures) {
            m_state->setFigures(figures);
            m_later->request();
        },
        [this](const QString& error) {
            m_state->registerFailed(error);
            m_later->request();
        });
}

// Reduces the width to one number, 0 for compact cards and otherwise the cards per row, and
// compares it with the one render() last stored. Dragging the window edge within one class
// therefore causes no rebuild once the list is shown.
void AutomaticProductionScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The cards and the chart change their layout at two widths only.
    const int widthClass = AutomaticProductionState::statCardsCompact(width()) ? 0 : AutomaticProductionState::statCardsPerRow(width());
    if (widthClass != m_shownWidthClass)
        m_later->request();
}

// No redraw is requested here: the old page stays visible until the new one arrives, and
// reload()'s callback then asks for it. The sort, range and currency handlers do ask at once,
// because their controls are drawn from the state and should show the choice before the rows
// follow.
void AutomaticProductionScreen::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

void AutomaticProductionScreen::toggleSort()
{
    // The text to store is kept in a local, so the write job holds its own copy and does not reach
    // into the state. The reload does not depend on the write, as the register's order comes from
    // the state; the stored value is read back only in the constructor. A failed write is dropped
    // without a message and leaves the order on screen as it is.
    const QString stored = m_state->toggledSortPref();
    reload();
    m_later->request();
    // The write is not waited for.
    runWrite([stored](AppDatabase& db) { db.setPref(AutomaticProductionState::sortPrefKey(), stored); },
             [](std::exception_ptr) {});
}

// Either end may be absent. Two absent ends lift the range, which is what the clear button passes
// and what the dialog's "allTimes" answers.
void AutomaticProductionScreen::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_state->setRange(std::move(from), std::move(to));
    reload();
    m_later->request();
}

void AutomaticProductionScreen::setCurrencyFilter(std::optional<QString> currencyId)
{
    // The "all" entry of the currency box carries an empty id. It becomes "no value" here, so that
    // the state is not asked to filter by a currency whose id is empty.
    if (currencyId && currencyId->isEmpty())
        currencyId.reset();
    m_state->chooseChip(std::move(currencyId));
    reload();
    m_later->request();
}

void AutomaticProductionScreen::pickRange()
{
    // The dialog hands back its result directly, so this call waits for the user, and the screen
    // may be destroyed meanwhile. The guarded pointer is tested before setRange() touches a
    // member.
    const QPointer<AutomaticProductionScreen> self(this);
    const std::optional<DateRangeResult> picked = showAppDateRangeDialog(this, m_state->rangeFrom(), m_state->rangeTo());
    // A cancelled dialog changes nothing; "allTimes" answers neither end.
    if (self && picked)
        setRange(picked->from, picked->to);
}

// Both the sort preference and the deletion are written through here. The work may run after the
// caller has returned, so callers capture what it needs by value. done receives a null pointer on
// success and the exception on failure.
void AutomaticProductionScreen::runWrite(std::function<void(AppDatabase&)> work, std::function<void(std::exception_ptr)> done)
{
    runOnWorkerOrLater(m_env.runOnWorker, this, m_db, std::move(work), std::move(done));
}

// The right is asked for before the dialog appears, then the user confirms, then the job runs. The
// row is not taken out of the list by hand; it goes when afterWrite() has read the register again.
void AutomaticProductionScreen::deleteEntry(const AutoProductionEntry& entry)
{
    if (!m_rights.guard(PermAction::delete_))
        return;
    // The right also travels into the dialog as a test, so it can be asked again at the moment of
    // confirming. An injected confirmDelete replaces the built-in dialog and gets the same test.
    const PermissionTest guard = m_rights.deleteGuard();
    const bool confirmed = m_env.confirmDelete ? m_env.confirmDelete(this, guard)
                                               : confirmDeleteAction(this, kv::t(QStringLiteral("confirmDeleteProduction")),
                                                                     kv::t(QStringLiteral("confirmDelete")), guard);
    if (!confirmed)
        return;
    // The job captures the id, tenant, user, clock and push function instead of this, since the
    // screen may be gone by the time it runs. Only the completion handler refers to the screen,
    // through this pointer.
    const QPointer<AutomaticProductionScreen> self(this);
    runWrite(
        [tenant = m_env.tenant(), user = m_env.user(), id = entry.id, clock = m_env.clock,
         push = m_env.schedulePush](AppDatabase& db) {
            AutoProductionService(db, tenant, user, clock ? AutoProductionService::Clock(clock) : AutoProductionService::Clock{},
                                  push)
                .remove(id);
        },
        [self](std::exception_ptr failure) {
            // A failed deletion is reported even if the screen has been closed, because the
            // notification does not need it. Only the reading that follows a success does.
            if (failure) {
                AppNotify::error(kv::t(QStringLiteral("error")), AppNotify::withoutExceptionPrefix(exceptionText(failure)));
                return;
            }
            if (self)
                self->afterWrite();
        });
}

// Opens the form by one of two routes. With no formula held, it sets m_openWhenLoaded and leaves
// the decision to loadReference()'s callback, which opens the form or warns that there is nothing
// to choose. With formulas at hand, it opens at once and refreshes them behind the form.
void AutomaticProductionScreen::openNew()
{
    if (!m_rights.guard(PermAction::add))
        return;
    // The formulas of the last load may be stale: with none held, read them before refusing.
    if (m_state->_relations.empty()) {
        m_openWhenLoaded = true;
        loadReference();
        return;
    }
    // The form comes first, so that m_form is set when the load answers and referenceChanged()
    // reaches it.
    showForm();
    loadReference();
}

// Also called from loadReference()'s callback, after openNew() has already checked the right to
// add; it makes no check of its own, so a new caller has to do that.
void AutomaticProductionScreen::showForm()
{
    m_state->_showForm = true;
    QVBoxLayout* page = m_frame->newFormPage(QStringLiteral("autoProductionFormPage"), productionText("addProduction"),
                                             [this] { QTimer::singleShot(0, this, [this] { leaveForm(); }); });
    page->setContentsMargins(kAutoMargin, 0, kAutoMargin, kAutoMargin);
    // The form works on this screen's state by reference, which is how its drafts outlive it. The
    // form page is its Qt parent and owns it; m_form only serves to reach it. newFormPage() has to
    // come before this line, because formPage() is the parent used here.
    m_form = new AutoProductionForm(m_env, *m_state, m_frame->formPage());
    // Put off by a timer because the signal comes from the form itself, and leaveForm() puts that
    // form away. Leaving comes before afterWrite(), so the fresh reference data finds m_form null
    // and is not handed to a form that is finished.
    connect(m_form, &AutoProductionForm::posted, this, [this](const QString&) {
        QTimer::singleShot(0, this, [this] {
            leaveForm();
            afterWrite();
        });
    });
    // A refusal may come of a pool others used meanwhile: read it again.
    connect(m_form, &AutoProductionForm::refused, this, [this] { QTimer::singleShot(0, this, [this] { loadReference(); }); });
    page->addWidget(m_form, 1);
    m_frame->showFormPage();
}

void AutomaticProductionScreen::leaveForm()
{
    // The formula, drafts and figures stay in the state for the next opening.
    m_state->_showForm = false;
    // Cleared before the list returns, so a reference load that answers later does not call into a
    // form no longer on show.
    m_form = nullptr;
    m_frame->showList();
    m_later->request();
}

// A post or a deletion can change both what the form has to offer and what the register lists, so
// both are read again. Neither read waits for the other.
void AutomaticProductionScreen::afterWrite()
{
    loadReference();
    reload();
}

// Builds the page from scratch on each pass, theme colours included, so its widgets should not be
// kept in members between passes. beginContent() must be paired with endContent() on each way out;
// the waiting page does this itself before its early return.
void AutomaticProductionScreen::render()
{
    const ThemeColors colours = ThemeColors::of(this);
    QVBoxLayout* column = m_frame->beginContent(QStringLiteral("autoProductionContent"));
    QWidget* page = column->parentWidget();
    if (m_state->_loading) {
        auto* box = new QWidget(page);
        box->setObjectName(QStringLiteral("autoProductionLoading"));
        auto* inside = new QVBoxLayout(box);
        inside->addStretch(1);
        // An empty error means the load is still under way and shows the ring. After a failure the
        // message and a retry button take its place; retry goes back through loadReference().
        if (m_state->loadError().isEmpty()) {
            inside->addWidget(new ProgressRing(24, colours.accent, 2.4, box), 0, Qt::AlignHCenter);
        } else {
            auto* error = productionLabel(kv::t(QStringLiteral("productionLoadFailed")) + QStringLiteral("\n")
                                              + AppNotify::withoutExceptionPrefix(m_state->loadError()),
                                          box, QStringLiteral("color: @danger; font-size: @fontBody;"),
                                          QStringLiteral("autoProductionLoadError"));
            error->setAlignment(Qt::AlignCenter);
            error->setWordWrap(true);
            inside->addWidget(error);
            auto* retry = new QPushButton(productionText("retry"), box);
            retry->setObjectName(QStringLiteral("autoProductionRetry"));
            connect(retry, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { loadReference(); }); });
            inside->addWidget(retry, 0, Qt::AlignHCenter);
        }
        inside->addStretch(1);
        column->addWidget(box, 1);
        m_frame->endContent();
        return;
    }

    ListFrameHeader parts;
    parts.name = QStringLiteral("autoProductionHeader");
    parts.title = productionText("productionListing");
    parts.titleName = QStringLiteral("autoProductionTitle");
    // Until a first page has been delivered the count is given as 0, without asking the page for a
    // total.
    parts.count = m_state->delivered() ? m_state->registerPage().slice.total : 0;
    parts.countName = QStringLiteral("autoProductionCount");
    parts.countMuted = true;
    parts.search = false;
    parts.filters.append(listFilters(page));
    auto* sort = new SortOrderButton(
        m_state->sortAsc(), [this] { QTimer::singleShot(0, this, [this] { toggleSort(); }); }, tone::accent, 32,
        QStringLiteral("A-Z"), QStringLiteral("Z-A"), page);
    sort->setObjectName(QStringLiteral("autoProductionSort"));
    parts.actions.append(sort);
    // Without the right the button is left out altogether. openNew() still asks again on the
    // click, since the page may have been drawn some time before.
    if (m_rights.can(PermAction::add)) {
        auto* add = new QPushButton(productionText("newProduction"), page);
        add->setObjectName(QStringLiteral("autoProductionNew"));
        add->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
        connect(add, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { openNew(); }); });
        parts.actions.append(add);
    }
    column->addWidget(m_frame->header(parts, page));

    // The error stands above the content and does not replace it: the cards, the chart and the
    // table below are still drawn from what the state holds.
    if (!m_state->registerError().isEmpty()) {
        auto* error = productionLabel(kv::t(QStringLiteral("productionLoadFailed")) + QStringLiteral(": ")
                                          + AppNotify::withoutExceptionPrefix(m_state->registerError()),
                                      page, QStringLiteral("color: @danger; font-size: @fontSmall;"),
                                      QStringLiteral("autoProductionPageError"));
        error->setWordWrap(true);
        column->addWidget(error);
    }

    // Must be the same expression as in resizeEvent(); if the two differed, a resize could ask for
    // needless redraws or miss a change of layout. It is stored only past the waiting page's early
    // return, so it describes the last list that was actually drawn.
    m_shownWidthClass = AutomaticProductionState::statCardsCompact(width()) ? 0 : AutomaticProductionState::statCardsPerRow(width());
    column->addWidget(statCards(page));
    column->addWidget(monthlyChart(page));

    const PageSlice<AutoProductionRow>& slice = m_state->registerPage().slice;
    if (slice.rows.isEmpty()) {
        auto* none = productionLabel(productionText("noProductionEntries"), page,
                                     QStringLiteral("color: @muted; font-size: @fontBody; padding: 32px 0;"),
                                     QStringLiteral("autoProductionEmpty"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
    } else {
        column->addWidget(entriesTable(m_state->registerPage(), page), 1);
        // The call may answer null, and then nothing is added below the table.
        if (ListPager* pager = ListFrame::pager(slice, [this](int chosen) { setPage(chosen); }, page)) {
            pager->setObjectName(QStringLiteral("autoProductionPager"));
            column->addWidget(pager);
        }
    }
    m_frame->endContent();
}

QWidget* AutomaticProductionScreen::listFilters(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("autoProductionFilters"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* range = new QPushButton(m_state->rangeLabel(), box);
    range->setObjectName(QStringLiteral("autoProductionRange"));
    range->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    range->setProperty("active", m_state->hasRange());
    const ThemeColors colours = ThemeColors::of(this);
    // An active range is drawn in reverse, with the theme's text colour as the fill and its
    // background colour for the lettering, so a narrowed list is easy to notice. The clear button
    // below appears in that case only.
    range->setStyleSheet(m_state->hasRange()
                             ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                                              "padding: 5px 10px; }")
                                   .arg(colours.text.name(), colours.background.name())
                             : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                                              "padding: 5px 10px; }")
                                   .arg(colours.surface.name(), colours.muted.name(), colours.border.name()));
    connect(range, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { pickRange(); }); });
    row->addWidget(range);
    if (m_state->hasRange()) {
        auto* clear = new QToolButton(box);
        clear->setObjectName(QStringLiteral("autoProductionRangeClear"));
        clear->setText(QStringLiteral("\u00D7"));
        clear->setAutoRaise(true);
        clear->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(colours.muted.name()));
        connect(clear, &QToolButton::clicked, this,
                [this] { QTimer::singleShot(0, this, [this] { setRange(std::nullopt, std::nullopt); }); });
        row->addWidget(clear);
    }
    auto* currency = new QComboBox(box);
    currency->setObjectName(QStringLiteral("autoProductionCurrency"));
    currency->addItem(productionText("currency") + QStringLiteral(": ") + productionText("all"), QString());
    for (const Currency& item : m_state->_currencies)
        currency->addItem(item.code, item.id);
    // Index 0 is the "all" entry and stands for no filter. findData() answers -1 for a currency
    // that is not in the list; std::max lifts that to 0, so the box does not end up blank.
    const int chosen = m_state->chip() ? currency->findData(*m_state->chip()) : 0;
    currency->setCurrentIndex(std::max(0, chosen));
    // activated comes only from a choice by the user, unlike currentIndexChanged, so setting the
    // index above does not start a reload.
    connect(currency, &QComboBox::activated, this, [this, currency](int index) {
        // The id is read now and passed on by value, because a redraw may have replaced the box
        // before the timer fires.
        const QString id = currency->itemData(index).toString();
        QTimer::singleShot(0, this, [this, id] { setCurrencyFilter(id); });
    });
    row->addWidget(currency);
    return box;
}

QWidget* AutomaticProductionScreen::entriesTable(const AutoProductionPage& result, QWidget* parent)
{
    auto* table = new QTableWidget(int(result.slice.rows.size()), colCount, parent);
    table->setObjectName(QStringLiteral("autoProductionTable"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setHorizontalHeaderLabels({QStringLiteral("#"), productionText("date"), productionText("item"), productionText("currency"),
                                      productionText("proQty"), productionText("damage"), productionText("totalCost"),
                                      productionText("totalExpense"), productionText("totalRealCost"), productionText("actions")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionResizeMode(colItem, QHeaderView::Stretch);
    // The table takes ownership of each item it is given. Figures sit at the trailing edge, which
    // changes sides in a right-to-left layout.
    const auto cell = [table](int row, int column, const QString& text, bool numeric, bool bold = false) {
        auto* item = new QTableWidgetItem(text);
        if (numeric)
            item->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (bold) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        table->setItem(row, column, item);
    };
    for (int i = 0; i < result.slice.rows.size(); ++i) {
        const AutoProductionRow& row = result.slice.rows[i];
        // Numbering runs on across pages: with a start of 20, the first row shows 21.
        cell(i, colNumber, QString::number(result.slice.start + i + 1), false);
        cell(i, colDate, dualDateText(row.entry.entryDate), false);
        cell(i, colItem, row.itemName, false);
        cell(i, colCurrency, row.currencyCode, false);
        cell(i, colProduced, AutomaticProductionState::qtyText(row.producedQty), true);
        cell(i, colDamage, AutomaticProductionState::qtyText(row.damageQty), true);
        cell(i, colCost, AutomaticProductionState::amountText(row.entry.totalRawCost), true);
        cell(i, colExpense, AutomaticProductionState::amountText(row.entry.systemExpenses), true);
        cell(i, colReal, AutomaticProductionState::amountText(row.entry.totalRealCost), true, true);
        // The run's id travels unseen on the number cell. This has to follow the cell() calls,
        // since item() answers null for a cell that has not been filled.
        table->item(i, colNumber)->setData(Qt::UserRole, row.entry.id);
        auto* actions = new QWidget(table);
        auto* buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(2);
        // A copy, because row refers into the page held by the state, which the next delivery
        // replaces, while the buttons' actions may run much later.
        const AutoProductionEntry entry = row.entry;
        // Capturing by reference is enough for this helper, as it is called only within the same
        // pass of the loop. What lives longer, the action itself, is moved into the connection.
        // The buttons show only an icon, so the tip also serves as their accessible name.
        const auto button = [&](const QString& name, const char* tip, QStyle::StandardPixmap icon, std::function<void()> act) {
            auto* b = new QToolButton(actions);
            b->setObjectName(name);
            b->setToolTip(productionText(tip));
            b->setAccessibleName(productionText(tip));
            b->setIcon(style()->standardIcon(icon));
            b->setAutoRaise(true);
            connect(b, &QToolButton::clicked, this, [this, act = std::move(act)] { QTimer::singleShot(0, this, act); });
            buttons->addWidget(b);
        };
        button(QStringLiteral("autoProductionView"), "view", QStyle::SP_FileDialogContentsView, [this, entry] { showDetail(entry); });
        button(QStringLiteral("autoProductionPrint"), "print", QStyle::SP_FileIcon, [this, entry] { printEntry(entry); });
        if (m_rights.can(PermAction::delete_))
            button(QStringLiteral("autoProductionDelete"), "delete", QStyle::SP_TrashIcon, [this, entry] { deleteEntry(entry); });
        table->setCellWidget(i, colActions, actions);
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setSectionResizeMode(colItem, QHeaderView::Stretch);
    return table;
}

// The register row does not carry the run's lines, so they are read by id first and openDetail()
// follows in the callback. The entry is copied into that callback, as the caller's object may be
// gone by then.
void AutomaticProductionScreen::showDetail(const AutoProductionEntry& entry)
{
    const QPointer<AutomaticProductionScreen> self(this);
    m_linesReader->start([tenant = m_env.tenant(), id = entry.id](AppDatabase& db) { return loadAutoRunLines(db, tenant, id); },
                         [self, entry](AutoRunLines lines) {
                             if (self)
                                 self->openDetail(entry, lines);
                         },
                         [](const QString& error) {
                             AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
                         });
}

void AutomaticProductionScreen::openDetail(const AutoProductionEntry& entry, const AutoRunLines& lines)
{
    constexpr int kDetailMaxSize = 640;
    // Only one detail is kept open: a new one retires the last. A dialog closed by the user
    // deletes itself through WA_DeleteOnClose, so m_detail has to turn null on its own, as a
    // QPointer does, or this would reach a deleted object.
    if (m_detail)
        m_detail->deleteLater();
    auto* dialog = new QDialog(this);
    m_detail = dialog;
    dialog->setObjectName(QStringLiteral("autoProductionDetailDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(productionText("productionDetail"));
    // The same size is both the limit and the opening size, so the dialog starts at its largest
    // and can only be made smaller.
    dialog->setMaximumSize(kDetailMaxSize, kDetailMaxSize);
    dialog->resize(kDetailMaxSize, kDetailMaxSize);
    auto* outer = new QVBoxLayout(dialog);
    auto* header = new QHBoxLayout;
    auto* heading = new QVBoxLayout;
    heading->addWidget(productionLabel(productionText("productionDetail"), dialog,
                                       QStringLiteral("font-size: @fontSubtitle; font-weight: 700;"), QStringLiteral("detailTitle")));
    heading->addWidget(productionLabel(entry.productionNumber + QStringLiteral(" \u00B7 ") + dualDateText(entry.entryDate), dialog,
                                       QStringLiteral("color: @muted; font-size: @fontSmall;"), QStringLiteral("detailNumber")));
    header->addLayout(heading, 1);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("detailClose"));
    close->setText(QStringLiteral("\u00D7"));
    close->setAccessibleName(productionText("close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, dialog, &QDialog::close);
    header->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(header);

    // Only the lines and totals scroll; the heading above and the print button below are added to
    // the outer layout and stay in view.
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    // Serves raw and produced lines alike: the state turns either kind into a title and a detail
    // text, and only the object name tells them apart.
    const auto tile = [&](const AutomaticProductionState::DetailLine& line, const QString& name) {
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
    column->addWidget(productionLabel(productionText("rawMaterialsUsed"), body, section));
    for (const AutoProductionRawLine& line : lines.raw)
        tile(m_state->rawDetail(line), QStringLiteral("detailRawLine"));
    column->addWidget(productionLabel(productionText("producedItems"), body, section));
    for (const AutoProductionOutputLine& line : lines.output)
        tile(m_state->outputDetail(line), QStringLiteral("detailOutputLine"));
    auto* rule = new QFrame(body);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    // One total line: the label at the start, the amount at the end.
    const auto totalKvRow = [&](const char* key, double amount, bool bold) {
        auto* line = new QHBoxLayout;
        line->addWidget(productionLabel(productionText(key), body,
                                        bold ? QStringLiteral("font-weight: 700; font-size: @fontBodyLarge;") : QStringLiteral("color: @muted;")),
                        1);
        auto* figure = productionLabel(AutomaticProductionState::amountText(amount), body,
                                       bold ? QStringLiteral("font-weight: 700; font-size: @fontBodyLarge;") : QStringLiteral("font-weight: 600;"),
                                       QStringLiteral("detailTotal"));
        figure->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        line->addWidget(figure);
        column->addLayout(line);
    };
    // These are the totals stored with the run, not sums made from the lines listed above.
    totalKvRow("totalRawCost", entry.totalRawCost, false);
    totalKvRow("damage", entry.totalDamageCost, false);
    totalKvRow("systemExpenses", entry.systemExpenses, false);
    totalKvRow("totalRealCost", entry.totalRealCost, true);
    column->addStretch(1);
    // Given to the scroll area only once the body has its layout and content; from here on the
    // scroll area owns it.
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    auto* print = new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), productionText("print"), dialog);
    print->setObjectName(QStringLiteral("detailPrint"));
    // The screen is the receiver and the entry is copied, so printing does not depend on the
    // dialog still being open when the timer fires.
    connect(print, &QPushButton::clicked, this, [this, entry] { QTimer::singleShot(0, this, [this, entry] { printEntry(entry); }); });
    outer->addWidget(print);
    // show() returns at once and does not block the screen, which is why the dialog lives on the
    // heap and removes itself when closed.
    dialog->show();
}

void AutomaticProductionScreen::printEntry(const AutoProductionEntry& entry)
{
    // Bundles the two results, so that one job reads both and one callback has everything the
    // voucher needs.
    struct PrintRead {
        AutoRunLines lines;
        QString businessName;
    };
    const QPointer<AutomaticProductionScreen> self(this);
    m_linesReader->start(
        [tenant = m_env.tenant(), id = entry.id](AppDatabase& db) {
            // A business name that was never stored becomes an empty text and does not stop the
            // printing.
            return PrintRead{loadAutoRunLines(db, tenant, id), readPosSetting(db, QStringLiteral("business_name")).value_or(QString())};
        },
        [self, entry](PrintRead read) {
            if (self)
                self->openPrint(entry, read.lines, read.businessName);
        },
        [](const QString& error) {
            AppNotify::error(kv::t(QStringLiteral("productionLoadFailed")), AppNotify::withoutExceptionPrefix(error));
        });
}

// The PDF builder is handed over as a function and not called here. If the environment provides no
// showPrint, the request is dropped and nothing opens.
void AutomaticProductionScreen::openPrint(const AutoProductionEntry& entry, const AutoRunLines& lines, const QString& businessName)
{
    const ProductionPrintRequest request = productionVoucherRequest(
        m_state->voucherOf(entry, lines, businessName), m_env, productionText("automaticProductionTitle"), entry.productionNumber,
        [](const AutoProductionVoucher& voucher) { return buildAutoProductionVoucherPdf(voucher); });
    if (m_env.showPrint)
        m_env.showPrint(this, request);
}

QWidget* AutomaticProductionScreen::statCards(QWidget* parent)
{
    const int perRow = AutomaticProductionState::statCardsPerRow(width());
    const bool compact = AutomaticProductionState::statCardsCompact(width());
    constexpr int kGap = 12;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("autoStatCards"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kGap);
    // The order of the cards matters: the tooltip on base units below goes to index 0, so the
    // produced quantity has to stay first.
    const std::vector<AutomaticProductionState::StatCard> cards = m_state->_statCards();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const AutomaticProductionState::StatCard& card = cards[i];
        auto* tile = new QFrame(box);
        tile->setObjectName(QStringLiteral("autoStatCard"));
        // The selector names this one frame because QLabel is itself a QFrame; a plain QFrame rule
        // would also give the labels inside the fill and the rounded corners.
        tile->setStyleSheet(QStringLiteral("QFrame#autoStatCard { background: %1; border-radius: 10px; }").arg(QColor::fromRgba(card.colour).name()));
        auto* inside = new QVBoxLayout(tile);
        inside->setContentsMargins(compact ? 8 : 14, compact ? 6 : 12, compact ? 8 : 14, compact ? 6 : 12);
        inside->setSpacing(2);
        auto* label = productionLabel(card.label, tile,
                                      QStringLiteral("color: %1; font-weight: 600; font-size: %2;")
                                          .arg(QColor::fromRgba(hue::white).name(), compact ? QStringLiteral("@fontCaption") : QStringLiteral("@fontSmall")));
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        label->setWordWrap(true);
        auto* value = productionLabel(card.value, tile,
                                      QStringLiteral("color: %1; font-weight: 800; font-size: %2;")
                                          .arg(QColor::fromRgba(hue::white).name(), compact ? QStringLiteral("@fontBody") : QStringLiteral("@fontTitle")),
                                      card.name);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // The quantities are added as stored, in base units.
        if (i == 0)
            tile->setToolTip(productionText("producedQtyTooltip"));
        inside->addWidget(label);
        inside->addWidget(value);
        tile->setMinimumWidth(0);
        // Fills the grid row by row: with four cards to a row, i = 5 lands in row 1, column 1.
        // perRow is a divisor here, so it must be at least 1.
        grid->addWidget(tile, int(i) / perRow, int(i) % perRow);
    }
    // Every card of a row as wide as the others.
    for (int c = 0; c < perRow; ++c)
        grid->setColumnStretch(c, 1);
    return box;
}

// The width is taken at the time of building, so the chart adapts only when render() runs again,
// for example after resizeEvent() finds a new width class.
QWidget* AutomaticProductionScreen::monthlyChart(QWidget* parent)
{
    const ThemeColors colours = ThemeColors::of(this);
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("autoMonthlyChart"));
    box->setStyleSheet(QStringLiteral("QFrame#autoMonthlyChart { background: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(colours.surface.name(), colours.border.name()));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    auto* legend = new QHBoxLayout;
    auto* dot = new QLabel(box);
    dot->setFixedSize(10, 10);
    dot->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(QColor::fromRgba(hue::green500).name()));
    legend->addWidget(dot);
    legend->addWidget(productionLabel(productionText("totalRealCost"), box, QStringLiteral("color: %1; border: none;").arg(colours.muted.name())));
    legend->addStretch(1);
    column->addLayout(legend);
    auto* chart = new BarChartWidget(box);
    chart->setObjectName(QStringLiteral("autoMonthlyBars"));
    chart->setFixedHeight(180);
    BarChartLook look;
    look.grid = colours.border;
    look.muted = colours.muted;
    look.text = colours.text;
    look.tooltipFill = colours.surfaceAlt;
    look.tooltipBorder = colours.border;
    look.labelFont = font();
    look.labelFont.setPixelSize(fontPx::caption);
    look.valueFont = font();
    chart->setLook(look);
    // The lines below take front() without a test, so the data must contain at least one series
    // even when there are no runs to show. Only that first series gets the lighter colour.
    BarChartData data = m_state->_monthlyChart(width());
    // Bars of the legend's green at 60 %.
    QColor bars = data.series.front().colour;
    bars.setAlphaF(0.6);
    data.series.front().colour = bars;
    chart->setData(std::move(data), false);
    column->addWidget(chart);
    return box;
}
