/*
 * Shows the journal entries as a paged table with a date range, a sort order and a dialog for the
 * lines of one entry. User actions change m_state first and then take one of two paths: reload()
 * runs the live list query again, which ends in render(), while paging goes straight to render().
 * render() throws the old body away and builds toolbar, table and pager anew from m_state, so the
 * widgets hold no state worth keeping. The dialog has a live query of its own, which fills it
 * through fillDetails() on each result.
 */
#include "features/gl/coa_journal_screen.h"

#include "base/localization/account_names.h"
#include "base/localization/translate.h"
#include "base/reference_labels.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "features/gl/gl_widgets.h"
#include "ui/state/live_query_cancel.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/dialog_barrier.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/horizontal_scroll_area.h"
#include "ui/widgets/layout_clearing.h"
#include "ui/widgets/tap_frame.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kBalancedColor = hue::ledgerGreen;
// Stretch factors of the six columns, used by the header and the rows alike so that they line up.
// They add up to 17, so the description gets about 5/17 of the width.
const int kShares[] = {4, 3, 5, 2, 2, 1};

} // namespace

CoaJournalScreen::CoaJournalScreen(GlEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_state(std::move(env))
{
    setObjectName(QStringLiteral("coaJournalScreen"));
    // A replaceable function rather than a direct call; pickFrom() and pickTo() treat an empty one
    // like a cancelled choice.
    pickDate
        = [](QWidget* parent, const QDate& initial) { return pickGlDate(parent, initial, QDate(2015, 1, 1), QDate(2035, 1, 1)); };
    m_db = m_state.environment().openDatabase();
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(16, 16, 16, 16);
    m_root->setSpacing(12);
    // Needs m_db and m_root in place: without a database watch() renders at once, and render()
    // adds the body to m_root.
    watch();
    // Waits for the event loop, so the currency is read after the constructor has returned. With
    // the screen as context object, the call is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, &CoaJournalScreen::loadCurrency);
}

CoaJournalScreen::~CoaJournalScreen()
{
    // The callbacks of both queries capture this, so they are cancelled before the members they
    // use are destroyed.
    cancelLiveQueries({m_listQuery, m_detailsQuery});
}

// The first callback refreshes m_state, which is the real result; the bool merely satisfies the
// query's need for a value to hand on. The second callback then draws. Without a database there is
// nothing to wait for, so the empty screen is drawn directly.
void CoaJournalScreen::watch()
{
    if (!m_db) {
        render();
        return;
    }
    // Guards the drawing callback against a result that is delivered after the screen is gone.
    QPointer<CoaJournalScreen> alive(this);
    m_listQuery = m_db->watch(
        journalListTables(),
        [this](AppDatabase&) {
            m_state.reload();
            return true;
        },
        [this, alive](bool) {
            if (alive)
                render();
        });
}

// For changes that affect which entries are listed or in what order. Drawing is left to the
// query's result callback; without a query, render() is called here so that the toolbar still
// shows the new filter.
void CoaJournalScreen::reload()
{
    if (m_listQuery)
        m_listQuery->run();
    else
        render();
}

void CoaJournalScreen::loadCurrency()
{
    m_state.loadCurrency();
    // The totals in the table are built with the currency, so rows drawn before it was loaded have
    // to be built again.
    render();
}

void CoaJournalScreen::pickFrom()
{
    // The picker opens on the current start of the range, or on today when that end is open. No
    // answer leaves the range as it is and runs no query.
    const auto day = pickDate ? pickDate(this, m_state.from().value_or(m_state.environment().now().date())) : std::nullopt;
    if (day)
        setDates(day, m_state.to());
}

void CoaJournalScreen::pickTo()
{
    const auto day = pickDate ? pickDate(this, m_state.to().value_or(m_state.environment().now().date())) : std::nullopt;
    if (day)
        setDates(m_state.from(), day);
}

// Sets both ends before the single reload, so changing the range costs one query. An end without a
// value is open, and its button shows the plain label instead of a date.
void CoaJournalScreen::setDates(std::optional<QDate> from, std::optional<QDate> to)
{
    m_state.setFrom(from);
    m_state.setTo(to);
    reload();
}

void CoaJournalScreen::clearDates()
{
    m_state.clearDates();
    reload();
}

void CoaJournalScreen::toggleSort()
{
    m_state.toggleSort();
    reload();
}

// Redraws without running the list query again; previousPage() does the same.
void CoaJournalScreen::nextPage()
{
    m_state.nextPage();
    render();
}

void CoaJournalScreen::previousPage()
{
    m_state.previousPage();
    render();
}

void CoaJournalScreen::goBack()
{
    m_state.environment().go(QStringLiteral("/reports"));
}

void CoaJournalScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Packs two yes-or-no tests into a number from 0 to 3, so one comparison notices a change in
    // either. The table's test adds 32 because render() takes the two side margins off before it
    // passes the width to buildTable().
    const auto band = [](int w) { return (w >= kOneRowFrom ? 1 : 0) + (w >= kTableWidth + 32 ? 2 : 0); };
    // Compares with the width last drawn, not with the event's old size, and skips the full
    // rebuild while the band stays the same.
    if (band(event->size().width()) != band(m_renderedWidth))
        render();
}

// Can run at any time after m_root exists, since it reads everything from m_state and the current
// width. The scroll position of the table is not carried over, because the scroll area is rebuilt
// too.
void CoaJournalScreen::render()
{
    const int width = this->width();
    m_renderedWidth = width;
    const ThemeColors colors = ThemeColors::of(this);
    // The old body may hold the button whose click got here: it goes once the click is over.
    detachWidget(m_root, m_body);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("coaJournalBody"));
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The 16-pixel margins on the left and right leave 868 of a width of 900; a widget narrower
    // than 32 counts as 0 instead of going negative.
    const int inner = std::max(0, width - 32);
    column->addWidget(buildToolbar(inner));
    // The toolbar above is built in both cases, so a date range that matches nothing can still be
    // changed or cleared.
    if (m_state.count() == 0) {
        QLabel* empty = glTextLabel(kv::t(QStringLiteral("noJournalEntries")), colors.muted, m_body);
        empty->setObjectName(QStringLiteral("noJournalEntries"));
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty, 1);
    } else {
        column->addWidget(buildTable(inner), 1);
        if (m_state.pageCount() > 1)
            column->addWidget(buildPager());
    }
    m_root->addWidget(m_body);
}

QWidget* CoaJournalScreen::buildToolbar(int width)
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* bar = new QWidget(m_body);
    bar->setObjectName(QStringLiteral("journalToolbar"));
    const bool oneRow = width >= kOneRowFrom;
    // Exposes the chosen arrangement as a property, readable from outside without measuring the
    // layout.
    bar->setProperty("oneRow", oneRow);

    auto* titleBlock = new QWidget(bar);
    auto* titleRow = new QHBoxLayout(titleBlock);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    auto* back = new QToolButton(titleBlock);
    back->setObjectName(QStringLiteral("backButton"));
    // Back points against the reading direction, so the arrow is swapped for right-to-left
    // languages.
    back->setText(isRightToLeft() ? QStringLiteral("→") : QStringLiteral("←"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    connect(back, &QToolButton::clicked, this, &CoaJournalScreen::goBack);
    titleRow->addWidget(back);
    auto* title = new ElidedLabel(kv::t(QStringLiteral("journalEntries")), titleBlock);
    title->setObjectName(QStringLiteral("journalTitle"));
    title->setStyleSheet(
        themedSheet(QStringLiteral("color: %1; font-weight: 600; font-size: @fontTitleLarge;")).arg(colors.text.name()));
    titleRow->addWidget(title);
    QLabel* count = glTextLabel(QStringLiteral("(") + QString::number(m_state.count()) + u')', colors.muted, titleBlock);
    count->setObjectName(QStringLiteral("journalCount"));
    titleRow->addWidget(count);
    titleRow->addStretch(1);

    auto* filters = new QWidget(bar);
    auto* filterRow = new QHBoxLayout(filters);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->setSpacing(8);
    // The date is given midnight because the text function is handed a QDateTime. The flag after
    // the text tells the button whether a date is set, apart from what it displays.
    auto* fromButton = new DateBtn(
        m_state.from() ? dualDateText(QDateTime(*m_state.from(), QTime(0, 0))) : kv::t(QStringLiteral("from")),
        m_state.from().has_value(), [this] { pickFrom(); }, colors, filters);
    fromButton->setObjectName(QStringLiteral("fromButton"));
    filterRow->addWidget(fromButton);
    auto* toButton = new DateBtn(
        m_state.to() ? dualDateText(QDateTime(*m_state.to(), QTime(0, 0))) : kv::t(QStringLiteral("to")),
        m_state.to().has_value(), [this] { pickTo(); }, colors, filters);
    toButton->setObjectName(QStringLiteral("toButton"));
    filterRow->addWidget(toButton);
    // The clear button exists while at least one end is set; clearing rebuilds the toolbar without
    // it.
    if (m_state.from() || m_state.to()) {
        auto* clear = new QToolButton(filters);
        clear->setObjectName(QStringLiteral("clearDates"));
        clear->setText(QStringLiteral("✕"));
        clear->setAutoRaise(true);
        connect(clear, &QToolButton::clicked, this, &CoaJournalScreen::clearDates);
        filterRow->addWidget(clear);
    }
    filterRow->addWidget(new SortBtn(
        m_state.sortAsc(), [this] { toggleSort(); }, filters));

    // With room, title and filters share a row and the title block takes the spare width.
    // Otherwise the filters go below it in a strip that scrolls sideways.
    if (oneRow) {
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(titleBlock, 1);
        row->addWidget(filters);
    } else {
        auto* stack = new QVBoxLayout(bar);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(titleBlock);
        filterRow->addStretch();
        // The filters get their natural size before they go into the scroll strip, and the strip's
        // height is taken from their hint. Both need the buttons to be in the layout already, so a
        // new filter button must be added above this point.
        filters->adjustSize();
        auto* sideways = new HorizontalScrollArea(filters, false, bar);
        sideways->setFixedHeight(filters->sizeHint().height() + 4);
        stack->addWidget(sideways);
    }
    return bar;
}

// Returns a scroll area without a parent; the caller's layout takes it over when render() adds it.
// The card also starts without a parent, since its place depends on the width: directly in the
// scroll area, or inside a sideways strip.
QWidget* CoaJournalScreen::buildTable(int width)
{
    const ThemeColors colors = ThemeColors::of(this);
    QFrame* card = glCard(colors, nullptr);
    card->setProperty("journalTable", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* head = new QWidget(card);
    auto* headRow = new QHBoxLayout(head);
    // The rows below use the same side margins of 12; a difference would shift the header against
    // its columns.
    headRow->setContentsMargins(12, 8, 12, 8);
    const QString heads[] = {QStringLiteral("date"),  QStringLiteral("reference"), QStringLiteral("description"),
                             QStringLiteral("debit"), QStringLiteral("accountingCredit"), QStringLiteral("lines")};
    for (int i = 0; i < 6; ++i) {
        QLabel* label = new QLabel(kv::t(heads[i]), head);
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() - 1);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        headRow->addWidget(label, kShares[i]);
    }
    layout->addWidget(head);
    for (const JournalListRow& row : m_state.rows()) {
        auto* divider = new QFrame(card);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
        layout->addWidget(divider);
        // A copy, which the click handler then captures by value: a reload may replace the rows in
        // m_state while this line is still on the screen.
        const JournalEntry entry = row.entry;
        auto* line = new TapFrame([this, entry] { showDetails(entry); }, card);
        line->setObjectName(QStringLiteral("journalRow"));
        line->setProperty("entryId", entry.id);
        auto* cells = new QHBoxLayout(line);
        cells->setContentsMargins(12, 8, 12, 8);
        auto* date = new ElidedLabel(dualDateText(entry.entryDate), line);
        date->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
        cells->addWidget(date, kShares[0]);
        // An entry without a reference shows a dash, and so does one without a description.
        QLabel* reference = glTextLabel(entry.referenceId ? CoaJournalState::shortId(*entry.referenceId) : QStringLiteral("-"),
                                        colors.muted, line);
        reference->setObjectName(QStringLiteral("journalReference"));
        cells->addWidget(reference, kShares[1]);
        QLabel* description = glTextLabel(
            entry.description ? account_names::journalDescription(*entry.description) : QStringLiteral("-"), colors.text, line);
        description->setWordWrap(true);
        // Caps the wrapped text at two lines: a line spacing of 17 gives 36 pixels. Longer text is
        // cut off there, which keeps one entry from stretching its row.
        description->setMaximumHeight(description->fontMetrics().lineSpacing() * 2 + 2);
        cells->addWidget(description, kShares[2]);
        cells->addWidget(new LineTotal(row.debit, true, m_state.currency(), colors, line), kShares[3]);
        cells->addWidget(new LineTotal(row.credit, false, m_state.currency(), colors, line), kShares[4]);
        QLabel* lines = glTextLabel(QString::number(row.lineCount), colors.text, line);
        lines->setObjectName(QStringLiteral("journalLines"));
        cells->addWidget(lines, kShares[5]);
        layout->addWidget(line);
    }
    // Takes up the height left over, so a short page keeps its rows at the top instead of
    // spreading them.
    layout->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("journalScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (width >= kTableWidth) {
        scroll->setWidget(card);
        return scroll;
    }
    // Too narrow for the columns: the card keeps its full table width and moves sideways inside
    // the strip, while the outer area still scrolls up and down.
    card->setFixedWidth(kTableWidth);
    auto* holder = new QWidget;
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto* sideways = new HorizontalScrollArea(card, true, holder);
    holderLayout->addWidget(sideways);
    // Makes the strip tall enough for the whole card plus its scroll bar. Otherwise the outer area
    // could squeeze it and hide the lower rows.
    sideways->setMinimumHeight(card->sizeHint().height() + sideways->horizontalScrollBar()->sizeHint().height());
    scroll->setWidget(holder);
    return scroll;
}

QWidget* CoaJournalScreen::buildPager()
{
    const ThemeColors colors = ThemeColors::of(this);
    auto* pager = new QWidget(m_body);
    pager->setObjectName(QStringLiteral("journalPager"));
    auto* row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // Triangles, which no line direction mirrors: they point toward where the pages go.
    const bool rtl = isRightToLeft();
    auto* previous = new QToolButton(pager);
    previous->setObjectName(QStringLiteral("previousPage"));
    previous->setText(rtl ? QStringLiteral("▶") : QStringLiteral("◀"));
    // The state decides whether there is a page to go to, so the buttons are disabled at the ends
    // rather than wrapping round.
    previous->setEnabled(m_state.canGoBack());
    connect(previous, &QToolButton::clicked, this, &CoaJournalScreen::previousPage);
    row->addWidget(previous);
    QLabel* text = glTextLabel(kv::t(QStringLiteral("pageOf"),
                                     {{QStringLiteral("page"), QString::number(m_state.page())},
                                      {QStringLiteral("total"), QString::number(m_state.pageCount())}}),
                               colors.text, pager);
    text->setObjectName(QStringLiteral("pageOf"));
    row->addWidget(text);
    auto* next = new QToolButton(pager);
    next->setObjectName(QStringLiteral("nextPage"));
    next->setText(rtl ? QStringLiteral("◀") : QStringLiteral("▶"));
    next->setEnabled(m_state.canGoOn());
    connect(next, &QToolButton::clicked, this, &CoaJournalScreen::nextPage);
    row->addWidget(next);
    row->addStretch();
    return pager;
}

// Opens the dialog with an empty layout and lets the query fill it, so the same path serves the
// first result and later refreshes. Without a database it does nothing.
void CoaJournalScreen::showDetails(const JournalEntry& entry)
{
    if (!m_db)
        return;
    // m_detailsQuery holds one query at a time, so the one for an earlier dialog is stopped before
    // it is replaced below.
    if (m_detailsQuery)
        m_detailsQuery->cancel();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("journalDetailsDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(kv::t(QStringLiteral("journalEntryNo"), {{QStringLiteral("id"), CoaJournalState::shortId(entry.id)}}));
    dialog->resize(560, 460);
    // fillDetails() gets this layout through dialog->layout() and puts the content there, so it
    // has to exist before the first result.
    new QVBoxLayout(dialog);
    m_detailsDialog = dialog;
    QPointer<QDialog> open(dialog);
    // Watches the accounts as well as the lines, because the dialog shows account names. The id
    // and the entry are captured by value: the caller's entry belongs to a table row that a redraw
    // may remove while the dialog is open.
    m_detailsQuery = m_db->watch(
        {QStringLiteral("journal_lines"), QStringLiteral("coa_accounts")},
        [this, id = entry.id](AppDatabase&) { return m_state.loadDetails(id); },
        [this, open, entry](const CoaJournalState::Details& details) {
            if (open)
                fillDetails(open, entry, details);
        });
    // Ties the query's life to its dialog. The handler remembers this dialog's own query and not
    // m_detailsQuery, which may belong to a newer dialog by then; the weak pointer keeps it from
    // holding a released query alive.
    connect(dialog, &QObject::destroyed, this, [this, query = std::weak_ptr<LiveQuery>(m_detailsQuery)] {
        if (auto live = query.lock())
            live->cancel();
    });
    // A press beside the dialog closes it, as its close button does.
    showOverBarrier(dialog, this);
}

// Runs for each result of the details query and rebuilds the whole content. The heading comes from
// the window title and the entry captured at opening; the lines and totals come from the new
// details.
void CoaJournalScreen::fillDetails(QDialog* dialog, const JournalEntry& entry, const CoaJournalState::Details& details)
{
    const ThemeColors colors = ThemeColors::of(this);
    QLayout* old = dialog->layout();
    // Replace the content: a holder widget takes the whole page of the dialog.
    QWidget* previous = dialog->findChild<QWidget*>(QStringLiteral("detailsContent"), Qt::FindDirectChildrenOnly);
    // Removed at once, before the new content takes the same object name, by which the next
    // refresh will find it. Nothing is found on the first call.
    if (previous) {
        old->removeWidget(previous);
        delete previous;
    }
    auto* content = new QWidget(dialog);
    content->setObjectName(QStringLiteral("detailsContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    QLabel* title = glTextLabel(dialog->windowTitle(), colors.text, content, 3, true);
    title->setObjectName(QStringLiteral("detailsTitle"));
    layout->addWidget(title);
    layout->addWidget(
        glTextLabel(kv::t(QStringLiteral("date")) + QStringLiteral(": ") + dualDateText(entry.entryDate), colors.text, content));
    QLabel* reference
        = glTextLabel(kv::t(QStringLiteral("reference")) + QStringLiteral(": ") + journalRefTypeLabel(entry.referenceType),
                      colors.text, content);
    reference->setObjectName(QStringLiteral("detailsReference"));
    layout->addWidget(reference);
    QLabel* description = glTextLabel(kv::t(QStringLiteral("description")) + QStringLiteral(": ")
                                          + account_names::journalDescription(entry.description.value_or(QStringLiteral("-"))),
                                      colors.text, content);
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addWidget(glTextLabel(kv::t(QStringLiteral("journalLinesLabel")), colors.text, content, 0, true));

    // name() writes red, green and blue without alpha, so the colours built from these strings are
    // opaque.
    const QString blue = QColor::fromRgba(LineTotal::kDebitColor).name();
    const QString red = QColor::fromRgba(LineTotal::kCreditColor).name();
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    glClearBackground(scroll);
    auto* list = new QWidget(scroll);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const JournalDetailLine& line : details.lines) {
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("detailLine"));
        auto* cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 2, 0, 2);
        // A line whose account has no name is still listed, under a question mark, so the lines
        // shown continue to add up to the totals.
        auto* name = new ElidedLabel(account_names::systemName(line.accountName.value_or(QStringLiteral("?"))), row);
        name->setObjectName(QStringLiteral("detailAccount"));
        name->setStyleSheet(QStringLiteral("color: %1;").arg(colors.text.name()));
        // The shares 3, 2 and 2 return in the totals row below; change them together or the sums
        // leave their columns.
        cells->addWidget(name, 3);
        QLabel* debit = glTextLabel(m_state.money(line.debit), QColor(blue), row);
        debit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        cells->addWidget(debit, 2);
        QLabel* credit = glTextLabel(m_state.money(line.credit), QColor(red), row);
        credit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        cells->addWidget(credit, 2);
        rows->addWidget(row);
    }
    rows->addStretch();
    scroll->setWidget(list);
    // The lines alone scroll and take the spare height; totals, status and close button stay in
    // view however many lines there are.
    layout->addWidget(scroll, 1);
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
    layout->addWidget(divider);
    auto* totals = new QHBoxLayout;
    totals->addWidget(glTextLabel(kv::t(QStringLiteral("totalsLabel")), colors.text, content, 0, true), 3);
    QLabel* debit = glTextLabel(m_state.money(details.debit), QColor(blue), content, 0, true);
    debit->setObjectName(QStringLiteral("detailsDebit"));
    debit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    totals->addWidget(debit, 2);
    QLabel* credit = glTextLabel(m_state.money(details.credit), QColor(red), content, 0, true);
    credit->setObjectName(QStringLiteral("detailsCredit"));
    credit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    totals->addWidget(credit, 2);
    layout->addLayout(totals);
    // One verdict chooses both text and colour: green with the balanced mark, or the credit colour
    // with the difference as an amount.
    const bool balanced = details.balanced();
    QLabel* status = glTextLabel(
        balanced ? kv::t(QStringLiteral("balancedMark"))
                 : kv::t(QStringLiteral("unbalancedDiff"), {{QStringLiteral("diff"), m_state.money(details.diff())}}),
        QColor::fromRgba(balanced ? kBalancedColor : LineTotal::kCreditColor), content, 0, true);
    status->setObjectName(QStringLiteral("detailsStatus"));
    layout->addWidget(status);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* close = new QPushButton(kv::t(QStringLiteral("close")), content);
    close->setObjectName(QStringLiteral("detailsClose"));
    // Rejecting closes the dialog, which then deletes itself because of WA_DeleteOnClose; its
    // destroyed signal in turn cancels the details query.
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    actions->addWidget(close);
    layout->addLayout(actions);
    old->addWidget(content);
}
