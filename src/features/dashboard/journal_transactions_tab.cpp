/*
 * Builds the journal tab's widgets and redraws them from a JournalTransactionsTabState, which owns
 * the rows, the range, the order and the chosen currency. Clicks go to the state, and its changed
 * signal leads back to render, which resets the table model and refreshes the chips, the totals
 * and the column widths. Printing, sharing and the preview go through readForPdf, which reads the
 * range again on the database worker and hands a filled PDF input to a callback. The state's busy
 * flag spans such a job from the read to its end, so a second one cannot start meanwhile. Texts
 * and fonts are taken on the interface thread, while the page layout for printing and sharing runs
 * on the thread pool.
 */
#include "features/dashboard/journal_transactions_tab.h"

#include "base/atomic_file.h"
#include "base/localization/translate.h"
#include "base/solar_hijri.h"
#include "database/app_database.h"
#include "print/journal_transactions_pdf.h"
#include "print/pdf_layout.h"
#include "session/app_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/date_range_dialog.h"
#include "ui/widgets/pdf_printing.h"
#include "ui/widgets/print_preview_dialog.h"
#include "ui/widgets/register_chip.h"
#include "ui/widgets/sort_order_button.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>
#include <QPromise>
#include <QThreadPool>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// The rows handed over by the state; a cell's text is made only when the view asks for it, so
// only the rows in sight are ever built.
class JournalTransactionsModel : public QAbstractTableModel {
public:
    // The model holds a reference to the state and no copy of its rows, so the state must be alive
    // whenever the view asks for a cell.
    explicit JournalTransactionsModel(JournalTransactionsTabState& state, QObject* parent)
        : QAbstractTableModel(parent)
        , m_state(state)
    {
    }
    // The view asks for more at the end of what was read; the rows come with the next change.
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && m_state.canFetchMore(); }
    void fetchMore(const QModelIndex& parent) override
    {
        // Nothing is inserted here, so no insert signals are sent: the longer list reaches the
        // view through render, which resets the whole model.
        if (!parent.isValid())
            m_state.fetchMore();
    }
    // To be called after the state's rows or display currency have changed. The view then drops
    // what it knew of the model and asks again for the count and the cells in sight.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A cell has no children, so a valid parent gets 0, which keeps the table flat as Qt
        // expects of a table model.
        return parent.isValid() ? 0 : static_cast<int>(m_state.data().rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 5; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The order must match the column cases in data() and the header keys in readForPdf.
        // Section 4, the credit column, is titled by the key accountingCredit.
        static const char* keys[] = {"date", "reference", "description", "debit", "accountingCredit"};
        if (orientation != Qt::Horizontal || section < 0 || section >= 5)
            return {};
        if (role == Qt::DisplayRole)
            return kv::t(QString::fromLatin1(keys[section]));
        // Columns 3 and 4 hold amounts and stand to the right, the three text columns to the left;
        // data() applies the same split to the cells.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue((section >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The rows belong to the state and can be replaced there, so the index is checked against
        // the current count before it is used on the vector.
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const JournalTransactionRow& row = m_state.data().rows[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0:
                // An entry with three lines shows its date once, on the first; the other two leave
                // the cell empty.
                return row.firstLine ? dualDateText(row.entryDate) : QString();
            case 1:
                return row.referenceLabel;
            case 2:
                // Later lines of an entry are set in by four spaces, which groups them under its
                // first line.
                return row.firstLine ? row.accountText : QStringLiteral("    ") + row.accountText;
            case 3:
                // The amount is converted each time the cell is asked for, so choosing another
                // currency needs a redraw but no new read. A line without a debit shows an empty
                // cell, not a zero.
                return row.debit ? m_state.money(*row.debit).formatted() : QString();
            default:
                return row.credit ? m_state.money(*row.credit).formatted() : QString();
            }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            // The accent colour marks the description as a link, though a click in any column of
            // such a row opens the entry.
            if (index.column() == 2 && row.linkable())
                return QColor::fromRgb(accentColor);
            return {};
        case Qt::BackgroundRole:
            // The shade comes from the row's own flag and not from its row number, so it does not
            // depend on where the row stands in the table.
            return row.stripe ? QVariant(m_surfaceAlt) : QVariant();
        case Qt::ToolTipRole:
            // The table neither wraps nor scrolls sideways, and a long description is cut at the
            // right; the tooltip gives its full text.
            return index.column() == 2 ? row.accountText : QVariant();
        default:
            return {};
        }
    }
    // No change signal is sent, so the colour has to be set before the rows are shown, or be
    // followed by reset(). The constructor sets it before the view gets the model.
    void setStripe(const QColor& colour) { m_surfaceAlt = colour; }

private:
    JournalTransactionsTabState& m_state;
    QColor m_surfaceAlt;
};

namespace {
namespace journal_transactions_tab {

// The text beside the icon keeps the button usable on a desktop whose icon theme lacks the named
// icon, as QIcon::fromTheme then gives an empty one.
QToolButton* actionButton(const QString& icon, const QString& label, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(QIcon::fromTheme(icon));
    button->setText(label);
    button->setAccessibleName(label);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace journal_transactions_tab
} // namespace

// The order matters: the widgets are made first, then render is connected to the state, and only
// then is the state started. A signal sent during the start would otherwise be missed or reach
// widgets that do not exist yet.
JournalTransactionsTab::JournalTransactionsTab(JournalTransactionsEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_state(new JournalTransactionsTabState(std::move(env), this))
{
    using namespace journal_transactions_tab;
    setObjectName(QStringLiteral("journalTransactionsTab"));
    const ThemeColors colours = ThemeColors::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    m_header = new QGridLayout;
    m_header->setContentsMargins(0, 0, 0, 0);
    auto* titleRow = new QHBoxLayout;
    m_title = new QLabel(kv::t(QStringLiteral("allTransactions")), this);
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("journalEntryCount"));
    m_count->setStyleSheet(themedSheet(QStringLiteral("QLabel { color: @accent; border: 1px solid @accent; border-radius: 8px; "
                                                      "padding: 0 6px; }")));
    titleRow->addWidget(m_title);
    titleRow->addWidget(m_count);
    titleRow->addStretch(1);
    m_header->addLayout(titleRow, 0, 0);

    m_actions = new QWidget(this);
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    // The callback only asks the state to turn the order round; the button's own look is set from
    // the state in render.
    m_sort = new SortOrderButton(
        m_state->ascending(), [this] { m_state->toggleSort(); }, colours.text, 34, kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z")),
        kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A")),
        m_actions);
    m_print = actionButton(QStringLiteral("document-print"), kv::t(QStringLiteral("print")), m_actions);
    m_share = actionButton(QStringLiteral("document-save"), kv::t(QStringLiteral("share")), m_actions);
    connect(m_print, &QToolButton::clicked, this, &JournalTransactionsTab::print);
    connect(m_share, &QToolButton::clicked, this, &JournalTransactionsTab::share);
    actions->addWidget(m_sort);
    actions->addWidget(m_print);
    actions->addWidget(m_share);
    column->addLayout(m_header);

    auto* chipScroll = new QScrollArea(this);
    chipScroll->setWidgetResizable(true);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(44);
    m_chipStrip = new QWidget(chipScroll);
    m_chips = new QHBoxLayout(m_chipStrip);
    m_chips->setContentsMargins(0, 0, 0, 0);
    chipScroll->setWidget(m_chipStrip);
    // Hidden until rebuildCurrencyChips finds more than one currency to choose from.
    chipScroll->hide();
    column->addWidget(chipScroll);

    auto* dateRow = new QHBoxLayout;
    m_dateChip = new QToolButton(this);
    m_dateChip->setObjectName(QStringLiteral("journalDateChip"));
    m_dateChip->setCursor(Qt::PointingHandCursor);
    m_dateChip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(m_dateChip, &QToolButton::clicked, this, &JournalTransactionsTab::openDateRangeDialog);
    m_clearRange = new QToolButton(this);
    m_clearRange->setText(QStringLiteral("×"));
    m_clearRange->setAccessibleName(kv::t(QStringLiteral("allDates")));
    m_clearRange->setToolTip(kv::t(QStringLiteral("allDates")));
    m_clearRange->setAutoRaise(true);
    // Two empty bounds mean all dates. The button is shown only while at least one bound is set,
    // see render.
    connect(m_clearRange, &QToolButton::clicked, this, [this] { m_state->setRange(std::nullopt, std::nullopt); });
    dateRow->addWidget(m_dateChip);
    dateRow->addWidget(m_clearRange);
    dateRow->addStretch(1);
    column->addLayout(dateRow);

    m_body = new QStackedWidget(this);
    m_model = new JournalTransactionsModel(*m_state, this);
    m_model->setStripe(colours.surfaceAlt);
    m_table = new QTableView(m_body);
    m_table->setObjectName(QStringLiteral("journalTransactionsTable"));
    m_table->setModel(m_model);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    // Fixed sections keep the user from dragging a column, since the widths are computed in
    // resizeColumns and the totals in the footer are placed by them.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, Qt sends mouse moves only while a button is held, and the hand cursor over
    // a linked row would not appear.
    m_table->setMouseTracking(true);
    // The filter sits on the viewport because that is the widget which receives the mouse moves
    // and whose width shrinks when a scroll bar appears.
    m_table->viewport()->installEventFilter(this);
    // The row is looked up in the state at the time of the click. The state decides whether the
    // entry leads anywhere, so rows without a link need no test here.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && static_cast<std::size_t>(index.row()) < m_state->data().rows.size())
            m_state->openEntry(m_state->data().rows[static_cast<std::size_t>(index.row())]);
    });
    m_empty = new QLabel(kv::t(QStringLiteral("noJournalEntriesForPeriod")), m_body);
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_table);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);

    // The totals stand outside the table and stay in sight while the rows scroll. The footer has
    // no layout: resizeColumns sets the labels' places, which is why its resizes are watched too.
    m_footer = new QWidget(this);
    m_footer->setFixedHeight(32);
    m_footer->setObjectName(QStringLiteral("journalTotals"));
    m_totalLabel = new QLabel(kv::t(QStringLiteral("total")), m_footer);
    m_debitTotal = new QLabel(m_footer);
    m_creditTotal = new QLabel(m_footer);
    for (QLabel* label : {m_totalLabel, m_debitTotal, m_creditTotal}) {
        label->setStyleSheet(themedSheet(QStringLiteral("QLabel { color: @accent; font-weight: 600; padding: 0 4px; }")));
    }
    column->addWidget(m_footer);
    m_footer->installEventFilter(this);

    connect(m_state, &JournalTransactionsTabState::changed, this, &JournalTransactionsTab::render);
    layOutHeader();
    m_state->loadSortPref();
    m_state->start();
    // Draws the first state even if neither call above has sent a change.
    render();
}

JournalTransactionsTab::~JournalTransactionsTab() = default;

// Called for each resize, yet it touches the grid only on the first call, when the buttons are not
// in it yet, or when the width crosses the limit. At 700 px they go to row 0, column 1; at 500 px
// to row 1, column 0.
void JournalTransactionsTab::layOutHeader()
{
    // From 640 px the buttons stand at the end of the title's line, below it they take a line
    // of their own.
    const bool wide = width() >= breakpoint::oneRow;
    if (m_header->indexOf(m_actions) >= 0 && wide == m_wide)
        return;
    m_wide = wide;
    m_header->removeWidget(m_actions);
    if (wide)
        m_header->addWidget(m_actions, 0, 1, Qt::AlignRight);
    else
        m_header->addWidget(m_actions, 1, 0, Qt::AlignLeft);
}

// render calls this on every change, so the chips are rebuilt only when the choice, an id or a
// code differs from the last build. With c2 chosen among c1 USD and c2 EUR the signature is
// "c2|c1USD|c2EUR".
void JournalTransactionsTab::rebuildCurrencyChips()
{
    const std::vector<Currency> currencies = m_state->currencies();
    QString signature = m_state->selectedCurrencyId().value_or(QString());
    for (const Currency& currency : currencies)
        signature += u'|' + currency.id + currency.code;
    if (signature == m_chipSignature)
        return;
    m_chipSignature = signature;
    // The items are taken out one by one from the front. The closing stretch has no widget, and
    // deleting its null pointer does nothing.
    while (QLayoutItem* item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // A scroll area puts its content into a viewport, so the area itself is the strip's
    // grandparent. Hiding the strip alone would leave the 44 px row standing empty.
    QWidget* scroll = m_chipStrip->parentWidget() ? m_chipStrip->parentWidget()->parentWidget() : nullptr;
    if (currencies.size() <= 1) {
        if (scroll)
            scroll->hide();
        return;
    }
    RegisterChipLook look;
    look.chosenFill = RegisterChipLook::Fill::accent;
    for (const Currency& currency : currencies) {
        // The base currency is stored as no choice at all. With USD as base, the USD chip is lit
        // while nothing is chosen; choosing EUR stores its id, and choosing USD again stores an
        // empty value.
        const bool selected = currency.isBase ? !m_state->selectedCurrencyId()
                                              : m_state->selectedCurrencyId() == std::optional<QString>(currency.id);
        const QString label = currency.isBase ? currency.code + kv::t(QStringLiteral("baseSuffix"), QStringLiteral(" (base)")) : currency.code;
        const std::optional<QString> choice = currency.isBase ? std::nullopt : std::optional<QString>(currency.id);
        // The chip's tap rebuilds the strip, which frees the chip: the choice runs after it returns.
        auto* chip = new RegisterChip(label, selected, look, [this, choice] {
            QMetaObject::invokeMethod(this, [this, choice] { m_state->selectCurrency(choice); }, Qt::QueuedConnection);
        }, m_chipStrip);
        m_chips->addWidget(chip);
    }
    m_chips->addStretch(1);
    if (scroll)
        scroll->show();
}

// Redraws everything from the state and keeps no data of its own but the key of the last listing.
// It is run for any change, so each step must give the same result when repeated.
void JournalTransactionsTab::render()
{
    const JournalTransactions& data = m_state->data();
    m_count->setText(QString::number(data.entryCount));
    m_sort->setAscending(m_state->ascending());
    m_print->setEnabled(!m_state->busy());
    m_share->setEnabled(!m_state->busy());
    rebuildCurrencyChips();
    const bool ranged = m_state->rangeFrom() || m_state->rangeTo();
    m_dateChip->setText(journalDateChipText([](const QString& key) { return kv::t(key); }, m_state->rangeFrom(),
                                            m_state->rangeTo()));
    m_dateChip->setStyleSheet(ranged ? themedSheet(QStringLiteral("QToolButton { color: @accent; font-weight: 600; }"))
                                     : QString());
    m_clearRange->setVisible(ranged);
    // A page read on top of those shown keeps the place the reader scrolled to; another range
    // or order starts at the top.
    const QString listed = QStringLiteral("%1|%2|%3").arg(m_state->rangeFrom() ? m_state->rangeFrom()->toSecsSinceEpoch() : -1)
                               .arg(m_state->rangeTo() ? m_state->rangeTo()->toSecsSinceEpoch() : -1)
                               .arg(m_state->ascending());
    // The position is read before the reset and put back after it. Without a range and in
    // descending order the key is "-1|-1|0"; switching the order makes it "-1|-1|1", and the list
    // starts at the top. The currency is not part of the key, so changing it keeps the place.
    const int scrolled = listed == m_listed ? m_table->verticalScrollBar()->value() : 0;
    m_listed = listed;
    m_model->reset();
    m_table->verticalScrollBar()->setValue(scrolled);
    // While the state is loading, the table stays up even without rows, so the "no entries" text
    // does not flash before the first answer.
    const bool empty = data.rows.empty() && !m_state->loading();
    m_body->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_table);
    m_footer->setVisible(!data.rows.empty());
    m_debitTotal->setText(m_state->money(data.debitTotal).formatted());
    m_creditTotal->setText(m_state->money(data.creditTotal).formatted());
    // Filling the table can bring or remove its scroll bar, and showing the footer changes the
    // height left for the rows, so the widths are worked out again.
    resizeColumns();
}

// Sets the column widths from the viewport's width and then lines the totals up beneath them. It
// runs after each render and each resize of the tab, the viewport or the footer.
void JournalTransactionsTab::resizeColumns()
{
    // Date, reference, description, debit and credit share the width 3 : 2 : 4 : 2 : 2.
    const int ratios[] = {3, 2, 4, 2, 2};
    const int width = m_table->viewport()->width();
    int used = 0;
    for (int i = 0; i < 5; ++i) {
        // The last column takes what whole-number division leaves over. A width of 700 gives 161,
        // 107, 215 and 107, and the credit column gets the remaining 110 where its own share would
        // be 107.
        const int size = i == 4 ? width - used : width * ratios[i] / 13;
        m_table->setColumnWidth(i, std::max(size, 20));
        used += size;
    }
    // The totals stand under the debit and credit columns, the label under the description; placed
    // by hand so that the row never holds the window wider than the table.
    const int frame = m_table->frameWidth();
    // Column positions count from inside the table's frame, while the footer has none, so the
    // frame's width is added. With a frame of 1 and a viewport of 650 the label starts at 1 + 150
    // + 100 = 251, the debit total at 451 and the credit total at 551.
    int x = frame + m_table->columnWidth(0) + m_table->columnWidth(1);
    // Each call moves x on by its column's width, so the three calls below must go from left to
    // right through columns 2, 3 and 4. visualRect mirrors the place when the layout runs right to
    // left.
    const auto place = [&](QLabel* label, int column) {
        const QRect logical(x, 0, m_table->columnWidth(column), m_footer->height());
        label->setGeometry(QStyle::visualRect(layoutDirection(), m_footer->rect(), logical));
        x += m_table->columnWidth(column);
    };
    // An amount begins with the currency's sign, which may be right-to-left script and would turn
    // a logical alignment around: the amounts keep to their column's end edge absolutely.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_totalLabel->setAlignment(Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    for (QLabel* amount : {m_debitTotal, m_creditTotal})
        amount->setAlignment(Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    place(m_totalLabel, 2);
    place(m_debitTotal, 3);
    place(m_creditTotal, 4);
}

void JournalTransactionsTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutHeader();
    resizeColumns();
}

// Watches the viewport and the footer without consuming their events: they go on to the base class
// in every case, so the table still handles them itself.
bool JournalTransactionsTab::eventFilter(QObject* watched, QEvent* event)
{
    // The columns follow the viewport (a scroll bar takes its width) and the totals their row.
    if ((watched == m_footer || watched == m_table->viewport()) && event->type() == QEvent::Resize)
        resizeColumns();
    if (watched == m_table->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex index = m_table->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // The test is on the row and not the column, in line with the click handler, which opens
        // an entry from any cell of its row.
        const bool link = index.isValid() && static_cast<std::size_t>(index.row()) < m_state->data().rows.size()
            && m_state->data().rows[static_cast<std::size_t>(index.row())].linkable();
        // The arrow is set explicitly on rows without a link and on empty space, or the hand would
        // stay after leaving a linked row.
        m_table->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}

void JournalTransactionsTab::openDateRangeDialog()
{
    // An empty result leaves the range as it was.
    const std::optional<DateRangeResult> chosen = showAppDateRangeDialog(this, m_state->rangeFrom(), m_state->rangeTo());
    if (chosen)
        m_state->setRange(chosen->from, chosen->to);
}

// Reads the range for paper and calls ready with the finished input. It returns at once, before
// the read is done. A failed read ends the job here; after a good one the callback takes over the
// busy flag and must see it cleared on each of its paths, or the check below would turn away every
// later job.
void JournalTransactionsTab::readForPdf(const QString& failKey, std::function<void(const JournalTransactionsPdfInput&)> ready)
{
    if (m_state->busy())
        return;
    m_state->setBusy(true);
    // Asks for the date order instead of the screen's details order. Together with
    // loadJournalTransactions this covers the whole range, not just the pages scrolled to so far.
    const JournalTransactionsRequest request = m_state->request(false);
    const auto& env = m_state->environment();
    // The translator is fetched here and handed to the worker by value, because the worker must
    // not use the interface thread's texts. Without one, the reader gets the keys back as labels.
    const TranslateFunction translate = env.workerTranslate ? env.workerTranslate() : TranslateFunction{};
    QPointer<JournalTransactionsTab> self(this);
    m_printRead.start(
        [request, translate](AppDatabase& db) {
            return loadJournalTransactions(db, request, translate ? translate : [](const QString& key) { return key; });
        },
        [self, ready = std::move(ready)](JournalTransactions data) {
            // The tab may have been closed during the read; its state went with it, so the answer
            // is dropped.
            if (!self)
                return;
            JournalTransactionsTabState& state = *self->m_state;
            // Amounts are put into the currency chosen on screen, so paper and table show the same
            // units.
            const JournalPrintTable table = journalPrintTable(data, [&state](double amount) { return state.money(amount); });
            JournalTransactionsPdfInput input;
            input.title = kv::t(QStringLiteral("journalEntries"));
            input.rangeLabel = journalRangeLabel([](const QString& key) { return kv::t(key); }, state.rangeFrom(), state.rangeTo());
            for (const char* key : {"date", "reference", "description", "debit", "accountingCredit"})
                input.headers.append(kv::t(QString::fromLatin1(key)));
            input.rows = table.rows;
            // Five cells to match the five headers: two empty ones bring the label under the
            // description and the sums under debit and credit.
            input.totals = {QString(), QString(), kv::t(QStringLiteral("total")), table.debitTotal, table.creditTotal};
            input.languageCode = localePod().get();
            ready(input);
        },
        [self, failKey](const QString& error) {
            if (self)
                self->endPdfJob(failKey, error);
        });
}

// The common end of printing and sharing. An empty error stands for success or a cancelled dialog
// and shows nothing; either way the busy flag is cleared and the buttons can come back.
void JournalTransactionsTab::endPdfJob(const QString& failKey, const QString& error)
{
    if (!error.isEmpty())
        AppNotify::error(kv::t(failKey) + QStringLiteral(": ") + error);
    m_state->setBusy(false);
}

namespace {
namespace journal_transactions_tab {

// Runs work on the shared thread pool; the future holds its answer.
template <class T, class Work>
QFuture<T> onPool(Work work)
{
    // QPromise cannot be copied, so the task shares it through a pointer, which also keeps it
    // alive until the work is done. The work has to catch its own exceptions and return them as
    // part of its answer, as both callers do: nothing here catches them.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// The document's bytes, laid out on the calling thread from what was taken on the interface
// thread (fonts and texts).
std::function<QByteArray()> journalPdfJob(const JournalTransactionsPdfInput& input)
{
    // The builder is made now, on the calling thread, and moved into the returned function. That
    // function refers to neither the tab nor the input, so it can run on a worker after both are
    // gone.
    ReportPdfBuilder2 builder = journalTransactionsPdfBuilder(input, reportLabelTranslator(input.languageCode), ReportPdfTheme::create());
    return [builder = std::move(builder)] { return builder.build(journalTransactionsPageFormat()); };
}

QString journalShareFileName()
{
    // The name changes only with the day, so two shares on one day use the same file name.
    return QStringLiteral("journal_entries_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf");
}

// The system print dialog, then the layout onto the chosen printer on a worker thread.
void printWithSystemDialog(QWidget* parent, const QString& jobName, std::function<QByteArray()> layOut,
                           std::function<void(const QString& error)> done)
{
    // Shared because the worker goes on drawing to the printer after this function has returned.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    setPrinterPage(*printer, journalTransactionsPageFormat());
    QPrintDialog dialog(printer.get(), parent);
    // A cancelled dialog still has to call done, with an empty text: the tab is then released
    // without an error notice.
    if (dialog.exec() != QDialog::Accepted) {
        done(QString());
        return;
    }
    // The watcher is a child of the tab. If the tab is destroyed first, the watcher goes too and
    // done is not called, while the worker can still finish with its own copies of the printer and
    // the layout.
    auto* watcher = new QFutureWatcher<QString>(parent);
    // Connected before the future is set, so that a job which ends at once is still reported.
    QObject::connect(watcher, &QFutureWatcher<QString>::finished, watcher, [watcher, done] {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(onPool<QString>([printer, layOut = std::move(layOut)]() -> QString {
        try {
            // The capture has to exist while layOut runs, since it directs the pages to the
            // printer. The bytes layOut returns are not used; the number of captured documents
            // tells whether anything was printed.
            pdf::PrintCapture capture(*printer);
            layOut();
            return capture.documents() == 0 ? QStringLiteral("The document could not be printed") : QString();
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
    }));
}

// No share sheet on a desktop: the file goes to the temporary folder, whose window opens.
void shareThroughTemporaryFolder(QWidget*, const QString& fileName, const QByteArray& pdf, std::function<void(const QString& error)> done)
{
    try {
        const QString path = QDir(QDir::tempPath()).filePath(fileName);
        writeFileAtomically(path, pdf);
        // Opens the folder and not the PDF, so the user can take the file from there. An empty
        // text passed to done below means that the file was written.
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
        done(QString());
    } catch (const std::exception& error) {
        done(QString::fromUtf8(error.what()));
    }
}

} // namespace journal_transactions_tab
} // namespace

void JournalTransactionsTab::print()
{
    using namespace journal_transactions_tab;
    const QString failKey = QStringLiteral("printFailed");
    QPointer<JournalTransactionsTab> self(this);
    // From here on the job ends through done, which tolerates a closed tab. The guard pointer is
    // needed because the print service may answer long after this callback has returned.
    readForPdf(failKey, [self, failKey](const JournalTransactionsPdfInput& input) {
        const auto done = [self, failKey](const QString& error) {
            if (self)
                self->endPdfJob(failKey, error);
        };
        try {
            const auto& env = self->m_state->environment();
            // The environment's service comes first, which lets a platform or a test replace the
            // dialog; the system dialog is the fallback.
            const auto service = env.print ? env.print : &printWithSystemDialog;
            service(self, QStringLiteral("Journal_Entries"), journalPdfJob(input), done);
        } catch (const std::exception& error) {
            // Covers a failure while the builder is made or the service is started. Errors of the
            // layout itself come back through done from the worker.
            done(QString::fromUtf8(error.what()));
        }
    });
}

void JournalTransactionsTab::share()
{
    using namespace journal_transactions_tab;
    const QString failKey = QStringLiteral("shareFailed");
    QPointer<JournalTransactionsTab> self(this);
    // Sharing has two stages: the bytes are made on the thread pool, then the service gets them on
    // the interface thread. An error in either one ends in done.
    readForPdf(failKey, [self, failKey](const JournalTransactionsPdfInput& input) {
        const auto done = [self, failKey](const QString& error) {
            if (self)
                self->endPdfJob(failKey, error);
        };
        std::function<QByteArray()> job;
        try {
            // The fonts and texts are gathered before the worker starts; if that fails, no watcher
            // is made and the job ends here.
            job = journalPdfJob(input);
        } catch (const std::exception& error) {
            done(QString::fromUtf8(error.what()));
            return;
        }
        // The document is made on a worker; the share service gets it on the interface thread.
        auto* watcher = new QFutureWatcher<std::pair<QByteArray, QString>>(self);
        // The tab is both the watcher's parent and the connection's context, so this function does
        // not run once the tab is gone, and self can be used in it without a check.
        QObject::connect(watcher, &QFutureWatcher<std::pair<QByteArray, QString>>::finished, self, [self, watcher, done] {
            watcher->deleteLater();
            // The pair carries either the document or an error text. The text is tested first, so
            // the empty bytes of a failed layout are not handed on.
            const auto [bytes, error] = watcher->result();
            if (!error.isEmpty()) {
                done(error);
                return;
            }
            try {
                const auto& env = self->m_state->environment();
                const auto service = env.share ? env.share : &shareThroughTemporaryFolder;
                service(self, journalShareFileName(), bytes, done);
            } catch (const std::exception& failure) {
                done(QString::fromUtf8(failure.what()));
            }
        });
        // The exception is turned into a text inside the job, because onPool has no way to pass it
        // on.
        watcher->setFuture(onPool<std::pair<QByteArray, QString>>([job = std::move(job)]() -> std::pair<QByteArray, QString> {
            try {
                return {job(), QString()};
            } catch (const std::exception& error) {
                return {QByteArray(), QString::fromUtf8(error.what())};
            }
        }));
    });
}

void JournalTransactionsTab::openPrintPreview()
{
    using namespace journal_transactions_tab;
    QPointer<JournalTransactionsTab> self(this);
    // Only the read is shared with print and share; the preview dialog then asks for the document
    // as often as it needs, from the input captured here and without another read.
    readForPdf(QStringLiteral("printFailed"), [self](const JournalTransactionsPdfInput& input) {
        JournalTransactionsTabState& state = *self->m_state;
        PrintPreviewOptions options;
        options.pageFormats = {{QStringLiteral("A4"), journalTransactionsPageFormat()}};
        options.prepareInBackground = [input](const PageFormat& format, const QString& language) -> PdfJob {
            JournalTransactionsPdfInput copy = input;
            copy.languageCode = language;
            // Fonts and texts are taken here, on the interface thread; the layout runs on a worker.
            ReportPdfBuilder2 builder = journalTransactionsPdfBuilder(copy, reportLabelTranslator(language), ReportPdfTheme::create());
            return [builder = std::move(builder), format] { return builder.build(format); };
        };
        // Prepares and lays out in one go on the calling thread, for a caller that wants the bytes
        // at once; it uses the same preparation as the background way, so both give the same
        // pages.
        const BuildPdf build = [prepare = options.prepareInBackground](const PageFormat& format, const QString& language) {
            return prepare(format, language)();
        };
        PrintPreviewEnvironment environment;
        // The environment takes a plain pointer, so this shared one must stay in scope until the
        // dialog call has returned. Without a database function the pointer is null.
        const std::shared_ptr<AppDatabase> db = state.environment().database ? state.environment().database() : nullptr;
        environment.db = db.get();
        environment.interfaceLanguage = localePod().get();
        environment.tenantId = state.environment().tenantId ? state.environment().tenantId() : QString();
        try {
            showPrintPreviewDialog(build, self, QIcon::fromTheme(QStringLiteral("x-office-document")), journalShareFileName(),
                                   environment, input.title, input.title, std::move(options));
        } catch (const std::exception& error) {
            // The tab is checked again after the dialog call, since it may have been closed in the
            // meantime.
            if (self)
                AppNotify::error(kv::t(QStringLiteral("printFailed")) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        }
        // Reached after success and failure alike. The flag is cleared directly and not through
        // endPdfJob, because the error, if there was one, has already been shown above.
        if (self)
            self->m_state->setBusy(false);
    });
}
