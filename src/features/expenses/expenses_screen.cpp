/*
 * Builds the expenses tab's widgets once and redraws them from one shared m_state, which holds the
 * filters, the loaded page and the entry form. A filter, page or year change is written to m_state
 * and followed by reload(), which hands the filter to m_reader; the answer goes back into m_state
 * and render() draws it. Edits in the form take a shorter way: a handler writes m_state and
 * syncForm() shows the result, with no read. Saving and deleting run through ExpenseService and
 * then call m_env.push(); neither calls reload(), since m_reader watches the tables and has the
 * list read again. Row handlers and dialogs can outlive what they were opened from, so rows
 * capture copies and the code around dialogs and saving holds a QPointer to the screen.
 */
#include "features/expenses/expenses_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/expense_service.h"
#include "domain/reports/report_format.h"
#include "features/expenses/expense_entry_form.h"
#include "session/permission_state.h"
#include "ui/state/hidden_columns_prefs.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/widgets/fiscal_year_filter_bar.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"
#include "ui/widgets/sort_order_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace expenses_screen {

// The module m_rights is bound to; each can() and guard() below asks about this one.
const QString kModule = QStringLiteral("expenses.expenses");

// Both texts are read as Latin-1, so emoji and other symbols can't go in here: callers join them
// on as a QStringLiteral.
QString tr2(const char* key, const char* english)
{
    return kv::t(QString::fromLatin1(key), QString::fromLatin1(english));
}

// A width of 0 leaves the label free to take its share of the row by stretch factor; a positive
// width pins it. A caller that sets its own style sheet replaces the one given here, so it has to
// repeat the padding if it wants it.
QLabel* cell(const QString& text, QWidget* parent, int width = 0)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("padding: 0 6px;"));
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// A bordered drop-down 30 high (_DropFilter).
QComboBox* dropFilter(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedHeight(30);
    // The box grows with its longest entry, and the maximum of 200 keeps a long type name from
    // pushing the other filters away.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMaximumWidth(200);
    return box;
}

// The range button (_DateBtn): drawn inverted while a range is set.
QPushButton* dateButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("dateRange"));
    button->setFixedHeight(30);
    return button;
}

// A filled button with a plus (_ToolBtn).
QPushButton* toolButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFixedHeight(30);
    button->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: 600; "
                                                     "border: none; border-radius: 4px; padding: 0 10px; }")));
    return button;
}

// Stretch factors of the five columns, matched by index with kColumns, the headers in renderRows()
// and the texts in tableRow(); a new column needs an entry in all four. With every column shown
// the parts add up to 18, so of 720 free pixels the amount gets about 120 and the notes about 200.
// Hiding the notes leaves 13 parts for the others to share.
const int kFlex[] = {3, 4, 3, 3, 5};

} // namespace expenses_screen
} // namespace

// Builds every widget once; render() later only changes or refills them. m_rights is made from
// m_env and not from env, which has already been moved from at that point.
ExpensesScreen::ExpensesScreen(ExpensesEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, expenses_screen::kModule)
{
    using namespace expenses_screen;
    setObjectName(QStringLiteral("expensesScreen"));
    // Opened before m_state, whose column preferences are loaded and saved through it. It may be
    // null: then no reader is made, reload() stops early, toggleSort() stores nothing, and save()
    // reports the missing database.
    m_db = m_env.openDatabase();
    m_state = std::make_unique<ExpensesScreenState>(hiddenColumnsLoad(m_db), hiddenColumnsSave(m_db), m_env.now());

    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("expenseSearch"), QStringLiteral("🔍 ") + tr2("search", "Search"));
    m_frame->listLayout()->setContentsMargins(12, 12, 12, 12);
    connect(m_frame->search(), &QLineEdit::textChanged, this, &ExpensesScreen::setSearch);
    QVBoxLayout* layout = m_frame->beginContent(QStringLiteral("expensesContent"));
    QWidget* content = layout->parentWidget();

    m_yearBar = new FiscalYearFilterBar([this](const std::optional<FiscalYear>& year) { chooseFiscalYear(year); }, content);
    layout->addWidget(m_yearBar);

    auto* pool = new QHBoxLayout;
    pool->setSpacing(8);
    pool->addWidget(poolCard(QStringLiteral("overallExpenses"), tr2("overallExpenses", "Overall Expenses"), content), 1);
    pool->addWidget(poolCard(QStringLiteral("usedExpenses"), tr2("usedExpenses", "Used (Production)"), content), 1);
    pool->addWidget(poolCard(QStringLiteral("availableExpenses"), tr2("availableExpenses", "Available"), content), 1);
    // The value labels are found by the names poolCard() gives them, the card's name plus "Value".
    // The cards must exist by now, and a renamed card would leave a null pointer here that
    // render() then uses.
    m_overall = content->findChild<QLabel*>(QStringLiteral("overallExpensesValue"));
    m_used = content->findChild<QLabel*>(QStringLiteral("usedExpensesValue"));
    m_available = content->findChild<QLabel*>(QStringLiteral("availableExpensesValue"));
    layout->addLayout(pool);

    m_dateButton = dateButton(content);
    connect(m_dateButton, &QPushButton::clicked, this, [this] {
        if (!m_env.pickRange)
            return;
        // The screen can be destroyed while the picker is open, so alive is tested before any
        // member is touched again. A cancelled picker returns no range and leaves the old one in
        // place.
        QPointer<ExpensesScreen> alive(this);
        const std::optional<DateRangeResult> range = m_env.pickRange(this, m_state->rangeFrom(), m_state->rangeTo());
        if (alive && range)
            setRange(range->from, range->to);
    });
    m_clearRange = new QToolButton(content);
    m_clearRange->setObjectName(QStringLiteral("clearRange"));
    m_clearRange->setText(QStringLiteral("✕"));
    m_clearRange->setToolTip(tr2("clear", "Clear"));
    connect(m_clearRange, &QToolButton::clicked, this, [this] { setRange(std::nullopt, std::nullopt); });
    m_typeFilter = dropFilter(QStringLiteral("typeFilter"), content);
    // activated fires for a choice by the user and not for changes made in code, so render() can
    // rebuild the list without starting another read. The "All Types" entry carries a null string,
    // which arrives here as an empty type id.
    connect(m_typeFilter, &QComboBox::activated, this,
            [this](int index) { setTypeFilter(m_typeFilter->itemData(index).toString()); });
    m_paymentFilter = dropFilter(QStringLiteral("paymentFilter"), content);
    m_paymentFilter->addItem(tr2("all", "All"), QString());
    m_paymentFilter->addItem(tr2("cash", "Cash"), QStringLiteral("cash"));
    m_paymentFilter->addItem(tr2("bank", "Bank"), QStringLiteral("bank"));
    connect(m_paymentFilter, &QComboBox::activated, this,
            [this](int index) { setPaymentFilter(m_paymentFilter->itemData(index).toString()); });
    m_sort = new SortOrderButton(m_state->sortAsc(), [this] { toggleSort(); }, QColor::fromRgba(tone::accent), 30,
                                 kv::t(QStringLiteral("sortAToZ"), QStringLiteral("A-Z")),
                                 kv::t(QStringLiteral("sortZToA"), QStringLiteral("Z-A")), content);
    m_sort->setObjectName(QStringLiteral("sortOrder"));
    m_refresh = new QToolButton(content);
    m_refresh->setObjectName(QStringLiteral("refresh"));
    m_refresh->setText(QStringLiteral("⟳"));
    m_refresh->setFixedSize(30, 30);
    m_refresh->setToolTip(tr2("refresh", "Refresh"));
    connect(m_refresh, &QToolButton::clicked, this, &ExpensesScreen::reload);
    m_add = toolButton(QStringLiteral("addExpense"), content);
    connect(m_add, &QPushButton::clicked, this, &ExpensesScreen::toggleForm);
    m_columns = new ColumnFilterBar(
        ExpensesScreenState::kColumns, m_state->hiddenColumns(), [this](const QString& key) { toggleColumn(key); }, {}, content);
    m_columns->setObjectName(QStringLiteral("columnFilter"));

    ListFrameHeader parts;
    parts.name = QStringLiteral("expensesHeader");
    parts.title = tr2("expenses", "Expenses");
    parts.titleName = QStringLiteral("expensesTitle");
    parts.count = 0;
    parts.countName = QStringLiteral("expensesCount");
    parts.countMuted = true;
    parts.filters = {m_dateButton, m_clearRange, m_typeFilter, m_paymentFilter, m_sort};
    parts.actions = {m_refresh, m_add, m_columns};
    m_header = m_frame->header(parts, content);
    // Found by the countName set in parts above, so the two names must stay the same.
    m_count = m_header->findChild<QLabel*>(QStringLiteral("expensesCount"));
    layout->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    m_tableBox = new QWidget(content);
    m_tableBox->setObjectName(QStringLiteral("expenseGrid"));
    m_tableBox->setAttribute(Qt::WA_StyledBackground, true);
    m_tableBox->setStyleSheet(QStringLiteral("#expenseGrid { border: 1px solid palette(mid); border-radius: 4px; }"));
    auto* table = new QVBoxLayout(m_tableBox);
    table->setContentsMargins(1, 1, 1, 1);
    table->setSpacing(0);
    m_headerRow = new QWidget(m_tableBox);
    m_headerRow->setObjectName(QStringLiteral("headerRow"));
    m_headerRow->setFixedHeight(28);
    m_headerRow->setAutoFillBackground(true);
    m_headerRow->setBackgroundRole(QPalette::AlternateBase);
    // Not kept in a member: renderRows() fetches it through m_headerRow->layout() and casts it
    // back to QHBoxLayout, so the kind of layout must not change here alone.
    new QHBoxLayout(m_headerRow);
    table->addWidget(m_headerRow);
    auto* scroll = new QScrollArea(m_tableBox);
    // Lets the list area follow the width of the viewport; without it the stretch factors in the
    // rows would have no spare width to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listArea = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_listArea);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(m_listArea);
    table->addWidget(scroll, 1);
    // Outside the scroll area, so the pager stays in view while the rows scroll.
    m_pagerSlot = new QVBoxLayout;
    m_pagerSlot->setContentsMargins(6, 2, 6, 2);
    table->addLayout(m_pagerSlot);
    m_total = new QLabel(m_tableBox);
    m_total->setObjectName(QStringLiteral("totalRecords"));
    m_total->setFixedHeight(22);
    m_total->setAutoFillBackground(true);
    m_total->setBackgroundRole(QPalette::AlternateBase);
    m_total->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); padding: 0 8px; font-size: @fontCaption;")));
    table->addWidget(m_total);
    body->addWidget(m_tableBox, 1);

    // The form reports each edit through these handlers. They write m_state first and then call
    // syncForm(), so the form shows what the state made of the input and not just what was typed.
    ExpenseEntryForm::Handlers handlers;
    handlers.change = [this](const QString& key, const QString& value) { setField(key, value); };
    handlers.currency = [this](std::optional<QString> id) {
        m_state->setCurrency(std::move(id));
        syncForm();
    };
    handlers.date = [this](const QDateTime& date) {
        m_state->setDate(date);
        syncForm();
    };
    handlers.save = [this] { save(); };
    handlers.cancel = [this] { resetForm(); };
    handlers.pickDate = [this] {
        if (!m_env.pickDay)
            return;
        QPointer<ExpensesScreen> alive(this);
        const QDateTime current = m_state->form().date;
        const std::optional<QDate> day = m_env.pickDay(this, current.date());
        if (alive && day) {
            // The picker returns a day without a time, so the time already in the form is kept:
            // with 14:20 in the form, choosing another day gives that day at 14:20.
            m_state->setDate(QDateTime(*day, current.time()));
            syncForm();
        }
    };
    // A weak pointer, so the form doesn't keep the database open by itself; lock() gives null once
    // the last owner has let go. The tenant beside it is read once, here, while reload() and
    // save() ask m_env each time.
    const std::weak_ptr<AppDatabase> weakDb = m_db;
    m_form = new ExpenseEntryForm(
        handlers, [weakDb] { return weakDb.lock(); }, [tenant = m_env.tenant()] { return tenant; }, content);
    body->addWidget(m_form);
    layout->addLayout(body, 1);
    m_frame->endContent();

    // Rights only decide which buttons and row actions are drawn, so a change needs a redraw and
    // no new read.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ExpensesScreen::render);
    if (m_env.onFiscalYearsChanged)
        m_env.onFiscalYearsChanged(this, [this] { reload(); });
    // A write to one of these tables calls reload(). This is how a saved or deleted expense
    // reaches the list, as well as writes made elsewhere.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, expenseListTables(), [this] { reload(); });
    // The first read is started, then the state is drawn as it stands: until a page has arrived,
    // renderRows() shows the ring.
    reload();
    render();
}

// The reader's callbacks capture this and use m_state, so it is stopped before the members are
// destroyed.
ExpensesScreen::~ExpensesScreen()
{
    if (m_reader)
        m_reader->stop();
}

QWidget* ExpensesScreen::poolCard(const QString& name, const QString& label, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the box itself, so the border and background don't spread to the two
    // labels inside it.
    box->setStyleSheet(QStringLiteral("#%1 { border: 1px solid palette(mid); border-radius: 6px; background: palette(base); }").arg(name));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(2);
    auto* title = new QLabel(label, box);
    title->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontSmall;")));
    auto* value = new QLabel(QStringLiteral("0.00"), box);
    value->setObjectName(name + QStringLiteral("Value"));
    layout->addWidget(title);
    layout->addWidget(value);
    return box;
}

// Every refresh comes through here, whether from a filter, the refresh button, the reader or a
// fiscal year change. Nothing is drawn until the answer arrives; callers whose change should show
// at once call render() themselves.
void ExpensesScreen::reload()
{
    // Done before filter() is called below, because the filter carries the year window to the
    // query. It also runs without a database, so the selected year is still brought up to date.
    if (m_env.fiscalYearView)
        m_state->setFiscalYearView(m_env.fiscalYearView(m_state->selectedYear()));
    if (!m_reader)
        return;
    // The filter and the page number are taken from m_state at this moment; a later change needs a
    // reload() of its own. The page is moved into m_state before render(), which reads from
    // nowhere else.
    m_reader->load(m_state->filter(m_env.tenant()), m_state->pageToLoad(), loadExpenseListPage, [this](ExpenseListPage page) {
        m_state->setResult(std::move(page));
        render();
    });
}

void ExpensesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Redraws only when the width crosses the breakpoint, as that swaps table rows for cards.
    // Other size changes are left to the layouts, which avoids rebuilding the list at each step of
    // a drag.
    const bool wide = event->size().width() >= breakpoint::wide;
    if (wide != m_wide) {
        m_wide = wide;
        render();
    }
}

void ExpensesScreen::setSearch(const QString& text)
{
    // Lets code set the search as well as the user. setText() emits textChanged, which enters this
    // method again, but by then the texts are equal and the recursion ends after one level. When
    // the user types they are equal from the start.
    if (m_frame->search()->text() != text)
        m_frame->search()->setText(text);
    m_state->setSearch(text);
    reload();
}

void ExpensesScreen::setTypeFilter(const QString& typeId)
{
    m_state->setTypeFilter(typeId);
    reload();
}

void ExpensesScreen::setPaymentFilter(const QString& method)
{
    m_state->setPaymentFilter(method);
    reload();
}

void ExpensesScreen::setRange(std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    m_state->setRange(std::move(from), std::move(to));
    // Drawn before the read so that the button shows the new range, and the clear button appears
    // or goes, without waiting for the rows.
    render();
    reload();
}

void ExpensesScreen::toggleSort()
{
    // flipSort() both changes the order and returns the value to store. The new order applies even
    // without a database; it just isn't kept.
    const QString stored = m_state->flipSort();
    if (m_db)
        m_db->setPref(ExpensesScreenState::sortPrefKey(), stored);
    render();
    reload();
}

// Hiding a column changes only how the loaded page is drawn, so the rows are rebuilt from m_state
// with no read.
void ExpensesScreen::toggleColumn(const QString& key)
{
    m_state->toggleColumn(key);
    m_columns->setHidden(m_state->hiddenColumns());
    renderRows();
}

// A full render() and not just a change of the form's visibility, because on a narrow screen
// opening the form also hides the table.
void ExpensesScreen::toggleForm()
{
    m_state->toggleForm();
    render();
}

void ExpensesScreen::chooseFiscalYear(const std::optional<FiscalYear>& year)
{
    m_state->chooseFiscalYear(year);
    reload();
    render();
}

void ExpensesScreen::setPage(int page)
{
    m_state->setPage(page);
    reload();
}

// Brings every widget in line with m_state and m_rights without reading the database. It can be
// called at any time and repeatedly, also before the first page has arrived.
void ExpensesScreen::render()
{
    using namespace expenses_screen;
    const ExpensesScreenState& s = *m_state;
    m_yearBar->setSelected(s.selectedYear());
    const ThemeColors colours = ThemeColors::of(this);
    const ExpensePoolFigures& pool = s.pool();
    m_overall->setText(QString::number(pool.overall, 'f', 2));
    m_overall->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold; color: %1;").arg(colours.text.name())));
    m_used->setText(QString::number(pool.used, 'f', 2));
    m_used->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold; color: @warning;")));
    m_available->setText(QString::number(pool.available, 'f', 2));
    m_available->setProperty("negative", pool.available < 0);
    // Zero still counts as available: 0.00 is drawn in the success colour, -12.50 in the danger
    // colour.
    m_available->setStyleSheet(themedSheet(pool.available >= 0 ? QStringLiteral("font-size: @fontTitle; font-weight: bold; color: @success;")
                                                               : QStringLiteral("font-size: @fontTitle; font-weight: bold; color: @danger;")));

    m_count->setText(u'(' + QString::number(s.allCount()) + u')');
    m_dateButton->setText(QStringLiteral("📅 ") + s.rangeLabel());
    m_dateButton->setProperty("active", s.hasRange());
    m_dateButton->setStyleSheet(s.hasRange() ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %1; "
                                                              "border-radius: 4px; padding: 0 8px; }")
                                                   .arg(colours.text.name(), colours.background.name())
                                             : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                                              "border-radius: 4px; padding: 0 8px; }")
                                                   .arg(colours.surface.name(), colours.muted.name(), colours.border.name()));
    m_clearRange->setVisible(s.hasRange());
    {
        // Keeps the signals of clear(), addItem() and setCurrentIndex() from listeners while the
        // list is rebuilt. The inner scope ends both blockers before the rest of the method runs.
        const QSignalBlocker blocker(m_typeFilter);
        m_typeFilter->clear();
        m_typeFilter->addItem(tr2("allTypes", "All Types"), QString());
        for (const ExpenseType& type : s.activeTypes())
            m_typeFilter->addItem(type.nameEn, type.id);
        // findData() gives -1 when the filtered type is not among the active ones, and max() turns
        // that into 0, the "All Types" entry. A type found at index 3 stays at 3.
        m_typeFilter->setCurrentIndex(std::max(0, m_typeFilter->findData(s.shownTypeFilter())));
        const QSignalBlocker paymentBlocker(m_paymentFilter);
        m_paymentFilter->setCurrentIndex(std::max(0, m_paymentFilter->findData(s.paymentFilter())));
    }
    m_sort->setAscending(s.sortAsc());
    m_refresh->setVisible(m_wide);
    // Needs both an open year and the right to add; save() checks the right again when the form is
    // sent.
    m_add->setVisible(!s.readOnly() && m_rights.can(PermAction::add));
    m_add->setText(QStringLiteral("+ ") + (m_wide ? tr2("addExpense", "Add Expense") : tr2("add", "Add")));
    // Has to follow the changes of text and visibility above, since those alter the widths the
    // header has to arrange.
    m_header->relayout();
    m_total->setText(kv::t(QStringLiteral("totalRecordsCount"), QStringLiteral("Total: {count} records"),
                           {{QStringLiteral("count"), QString::number(s.allCount())}}));

    // A read-only year hides the form even if it was left open; the open flag stays set, so the
    // form returns with a year that can be edited.
    const bool formShown = s.form().open && !s.readOnly();
    m_form->setVisible(formShown);
    m_form->setFixedWidth(m_wide ? 300 : QWIDGETSIZE_MAX);
    // Wide screens show the table and the form side by side. On a narrow one the form takes the
    // table's place, and closing it brings the list back.
    m_tableBox->setVisible(m_wide || !formShown);
    if (formShown)
        m_form->sync(s);
    renderRows();
}

void ExpensesScreen::syncForm()
{
    // isVisible() is also false while a parent is hidden. Nothing is lost then, as render() syncs
    // the form whenever it decides to show it.
    if (m_form->isVisible())
        m_form->sync(*m_state);
}

// Throws away the header cells, the rows and the pager and builds them anew from m_state. No
// pointer to a row, card or pager may be kept across a call. The early returns for loading and for
// an empty list leave the pager slot cleared.
void ExpensesScreen::renderRows()
{
    using namespace expenses_screen;
    const ExpensesScreenState& s = *m_state;
    auto* headerLayout = static_cast<QHBoxLayout*>(m_headerRow->layout());
    // takeAt() only detaches the item, and the widget would stay on screen as a child of the
    // header row, so both are deleted.
    while (QLayoutItem* item = headerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_headerRow->setVisible(m_wide);
    if (m_wide) {
        headerLayout->setContentsMargins(0, 0, 0, 0);
        headerLayout->setSpacing(0);
        auto* number = cell(QStringLiteral("#"), m_headerRow, 40);
        number->setAlignment(Qt::AlignCenter);
        headerLayout->addWidget(number);
        const std::pair<const char*, const char*> headers[]
            = {{"date", "Date"}, {"type", "Type"}, {"amount", "Amount"}, {"payment", "Payment"}, {"notes", "Notes"}};
        for (int i = 0; i < 5; ++i) {
            if (s.isHidden(ExpensesScreenState::kColumns[i]))
                continue;
            QLabel* head = cell(tr2(headers[i].first, headers[i].second), m_headerRow);
            head->setObjectName(QStringLiteral("header_") + ExpensesScreenState::kColumns[i]);
            head->setStyleSheet(themedSheet(QStringLiteral("padding: 0 6px; color: palette(mid); font-weight: bold; font-size: @fontCaption;")));
            headerLayout->addWidget(head, kFlex[i]);
        }
        // An empty cell as wide as the action box in tableRow(). Without it the header would share
        // out 110 pixels more than the rows do and the titles would drift from their columns.
        headerLayout->addWidget(cell(QString(), m_headerRow, 110));
    }

    for (QLayout* layout : {static_cast<QLayout*>(m_rows), static_cast<QLayout*>(m_pagerSlot)})
        while (QLayoutItem* item = layout->takeAt(0)) {
            // For a stretch item widget() is null, and deleting null does nothing.
            delete item->widget();
            delete item;
        }
    const PageSlice<Expense>& slice = s.paged();
    if (!s.loaded()) {
        // Until the first page arrives: a small ring in the middle of the list.
        auto* ring = new ProgressRing(20, ThemeColors::of(this).accent, 2.4, m_listArea);
        ring->setObjectName(QStringLiteral("listLoading"));
        m_rows->addStretch();
        m_rows->addWidget(ring, 0, Qt::AlignCenter);
        m_rows->addStretch();
        return;
    }
    // Reached only once a page has arrived, so an empty list here is a real answer and not a read
    // still under way.
    if (slice.rows.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("🧾\n") + tr2("noExpensesFound", "No expenses found."), m_listArea);
        empty->setObjectName(QStringLiteral("emptyList"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: palette(mid); padding: 24px;"));
        m_rows->addWidget(empty);
        m_rows->addStretch();
        return;
    }
    for (qsizetype i = 0; i < slice.rows.size(); ++i) {
        // Counts through the whole list and not just the page: with slice.start at 50 the first
        // row has index 50 and shows number 51. The shading follows the same index and so carries
        // on across pages.
        const int index = slice.start + int(i);
        m_rows->addWidget(m_wide ? tableRow(slice.rows[i], index, m_listArea) : card(slice.rows[i], m_listArea));
    }
    // Takes up the spare height, so a few rows stay together at the top.
    m_rows->addStretch();
    // Null when there is nothing to page, and the slot stays empty. The page change waits for the
    // next turn of the event loop because it leads to renderRows(), which deletes the pager while
    // its click would still be running. With this as context the call is dropped if the screen
    // goes first.
    if (ListPager* pager = ListFrame::pager(
            slice, [this](int page) { QTimer::singleShot(0, this, [this, page] { setPage(page); }); }, m_tableBox)) {
        pager->setObjectName(QStringLiteral("pager"));
        m_pagerSlot->addWidget(pager);
    }
}

// The row is itself a button with labels laid over it, so a click anywhere on it can start an
// edit. Widths, stretch factors and hidden columns must be treated as in the header of
// renderRows(), or the cells no longer stand under their titles.
QWidget* ExpensesScreen::tableRow(const Expense& expense, int index, QWidget* parent)
{
    using namespace expenses_screen;
    const ExpensesScreenState& s = *m_state;
    const bool odd = index % 2 == 1;
    // The state decides first whether this expense may be changed at all; the user's rights then
    // decide which of the two actions are offered.
    const bool actions = s.rowActions(expense);
    const bool mayEdit = actions && m_rights.can(PermAction::edit);
    const bool mayDelete = actions && m_rights.can(PermAction::delete_);
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("row_") + QString::number(index + 1));
    row->setProperty("expenseId", expense.id);
    // The button has no text of its own, as its content sits in child labels, so a screen reader
    // needs this name.
    row->setAccessibleName(s.typeName(expense) + u' ' + QString::number(expense.amount, 'f', 2));
    row->setProperty("odd", odd);
    row->setFixedHeight(32);
    row->setFlat(true);
    row->setCursor(mayEdit ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const ThemeColors colours = ThemeColors::of(this);
    QColor hover = odd ? colours.surfaceAlt : colours.surface;
    QColor shade = colours.text;
    shade.setAlphaF(0.05f);
    // Mixes 95% of the row's colour with 5% of the text colour: a channel of 1.0 under a text
    // channel of 0.0 becomes 0.95. The result has to be opaque because name() below writes the
    // colour without its alpha.
    hover = QColor::fromRgbF(hover.redF() * 0.95f + shade.redF() * 0.05f, hover.greenF() * 0.95f + shade.greenF() * 0.05f,
                             hover.blueF() * 0.95f + shade.blueF() * 0.05f);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; border-bottom: 1px solid %3; text-align: left; background: %1; } "
                                      "QPushButton:hover { background: %2; }")
                           .arg((odd ? colours.surfaceAlt : colours.surface).name(), hover.name(), colours.border.name()));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* number = cell(QString::number(index + 1), row, 40);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addWidget(number);
    const QString texts[] = {fmtDate(expense.expenseDate), s.typeName(expense), QString::number(expense.amount, 'f', 2),
                             s.paymentLabel(expense), s.notesText(expense)};
    for (int i = 0; i < 5; ++i) {
        if (s.isHidden(ExpensesScreenState::kColumns[i]))
            continue;
        QLabel* value = cell(texts[i], row);
        value->setObjectName(QStringLiteral("cell_") + ExpensesScreenState::kColumns[i]);
        // Overrides the minimum a label takes from its text. A long note is then cut off, where it
        // would otherwise widen its column in this row alone and break the alignment with the
        // others.
        value->setMinimumWidth(20);
        // Index 2 is the amount. The new sheet replaces the one from cell(), hence the repeated
        // padding.
        if (i == 2)
            value->setStyleSheet(QStringLiteral("padding: 0 6px; font-weight: 600;"));
        layout->addWidget(value, kFlex[i]);
    }
    auto* actionBox = new QWidget(row);
    // Fixed even when no button is added, so rows without actions keep the same columns as the
    // rest.
    actionBox->setFixedWidth(110);
    auto* actionLayout = new QHBoxLayout(actionBox);
    actionLayout->setContentsMargins(6, 0, 0, 0);
    // The handlers capture this copy by value: the reference points into the loaded page, which
    // the next setResult() replaces.
    const Expense copy = expense;
    if (mayEdit) {
        auto* edit = new QToolButton(actionBox);
        edit->setObjectName(QStringLiteral("editExpense"));
        edit->setText(QStringLiteral("✎"));
        edit->setToolTip(tr2("edit", "Edit"));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, [this, copy] { startEdit(copy); });
        actionLayout->addWidget(edit);
    }
    if (mayDelete) {
        auto* bin = new QToolButton(actionBox);
        bin->setObjectName(QStringLiteral("deleteExpense"));
        bin->setText(QStringLiteral("🗑"));
        bin->setToolTip(tr2("delete", "Delete"));
        bin->setAutoRaise(true);
        bin->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
        connect(bin, &QToolButton::clicked, this, [this, copy] { deleteExpense(copy); });
        actionLayout->addWidget(bin);
    }
    actionLayout->addStretch();
    layout->addWidget(actionBox);
    // A click on a label falls through to the row, while the edit and delete buttons take their
    // own clicks, so one click starts one action.
    if (mayEdit)
        connect(row, &QPushButton::clicked, this, [this, copy] { startEdit(copy); });
    return row;
}

// The narrow counterpart of tableRow(), under the same rules for editing and deleting. It has no
// row number and no notes, and hidden columns don't affect it.
QWidget* ExpensesScreen::card(const Expense& expense, QWidget* parent)
{
    using namespace expenses_screen;
    const ExpensesScreenState& s = *m_state;
    const bool actions = s.rowActions(expense);
    const bool mayEdit = actions && m_rights.can(PermAction::edit);
    const bool mayDelete = actions && m_rights.can(PermAction::delete_);
    auto* box = new QPushButton(parent);
    box->setObjectName(QStringLiteral("card_") + expense.id);
    box->setAccessibleName(s.typeName(expense) + u' ' + QString::number(expense.amount, 'f', 2));
    box->setMinimumHeight(54);
    box->setFlat(true);
    box->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-bottom: 1px solid palette(midlight); "
                                      "background: palette(base); color: palette(text); padding: 0; }"));
    auto* layout = new QHBoxLayout(box);
    auto* text = new QVBoxLayout;
    auto* first = new QHBoxLayout;
    auto* name = new QLabel(s.typeName(expense), box);
    name->setObjectName(QStringLiteral("cardType"));
    name->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(name, 1);
    auto* amount = new QLabel(QString::number(expense.amount, 'f', 2), box);
    amount->setObjectName(QStringLiteral("cardAmount"));
    amount->setStyleSheet(QStringLiteral("font-weight: 600;"));
    first->addWidget(amount);
    text->addLayout(first);
    auto* second = new QLabel(QStringLiteral("📅 ") + fmtDate(expense.expenseDate) + QStringLiteral("   💳 ") + s.paymentLabel(expense), box);
    second->setObjectName(QStringLiteral("cardLine"));
    second->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontSmall;")));
    text->addWidget(second);
    layout->addLayout(text, 1);
    const Expense copy = expense;
    if (mayEdit || mayDelete) {
        auto* more = new QToolButton(box);
        more->setObjectName(QStringLiteral("more"));
        more->setText(QStringLiteral("⋮"));
        // A single click opens the menu; there is no default action behind the button.
        more->setPopupMode(QToolButton::InstantPopup);
        // setMenu() doesn't take ownership, so the button is made the parent and the menu goes
        // away with the card.
        auto* menu = new QMenu(more);
        if (mayEdit)
            menu->addAction(tr2("edit", "Edit"), this, [this, copy] { startEdit(copy); });
        if (mayDelete)
            menu->addAction(tr2("delete", "Delete"), this, [this, copy] { deleteExpense(copy); });
        more->setMenu(menu);
        layout->addWidget(more);
    }
    if (mayEdit)
        connect(box, &QPushButton::clicked, this, [this, copy] { startEdit(copy); });
    return box;
}

void ExpensesScreen::setField(const QString& key, const QString& value)
{
    m_state->setField(key, value);
    syncForm();
}

void ExpensesScreen::startEdit(const Expense& expense)
{
    // Asked again although the row offered the action, since the handler may belong to a row drawn
    // earlier. rowActions() comes first, so guard() is not called for an expense that can't be
    // changed anyway.
    if (!m_state->rowActions(expense) || !m_rights.guard(PermAction::edit))
        return;
    m_state->startEdit(expense);
    render();
}

// Serves both cancelling and the end of a successful save. The current time is fetched anew, so
// the next entry doesn't start from the time the screen was opened.
void ExpensesScreen::resetForm()
{
    m_state->resetForm(m_env.now());
    render();
}

// Runs its checks from cheap to costly: already saving, right, input, database. Each failure
// leaves the form as it is. Once the work has begun, the screen is tested through alive before
// m_state is touched again.
void ExpensesScreen::save()
{
    using namespace expenses_screen;
    ExpensesScreenState::Form& form = m_state->form();
    // Stops a second click from recording the same expense twice while the first save is still
    // running.
    if (form.saving)
        return;
    // No id under edit means a new expense; the same flag picks the right to ask for and the
    // service call.
    const bool isNew = !form.editingId;
    if (!m_rights.guard(isNew ? PermAction::add : PermAction::edit))
        return;
    // check() returns the key of a message, which is translated here, or nothing when the input
    // can be saved.
    if (const std::optional<QString> problem = m_state->check()) {
        AppNotify::error(kv::t(*problem));
        return;
    }
    if (!m_db) {
        AppNotify::error(tr2("noActiveDatabase", "No active database. Please select an account."));
        return;
    }
    form.saving = true;
    // Shows the saving state in the form before the service starts its work.
    syncForm();
    QPointer<ExpensesScreen> alive(this);
    try {
        // The service posts, queues the expense row and writes its audit entry in one transaction.
        ExpenseService service(*m_db, m_env.tenant());
        if (isNew)
            service.recordExpense(m_state->request());
        else
            service.updateExpense(*form.editingId, m_state->request());
    } catch (const std::exception& error) {
        if (!alive)
            return;
        // Only the flag is taken back: the form stays open with its entries, and the user can
        // correct them and save again.
        m_state->form().saving = false;
        syncForm();
        AppNotify::error(tr2("errorCreatingExpense", "Error creating expense") + QStringLiteral(": ") + expenseErrorText(error));
        return;
    }
    // Comes after the service has returned, so a failed save pushes nothing. The screen may be
    // gone afterwards, hence the next test.
    m_env.push();
    if (!alive)
        return;
    // The flag is cleared before the form is reset, so that it can't block the next save. The list
    // needs no call here, as the reader notices the write.
    m_state->form().saving = false;
    resetForm();
}

// Refuses in order: an expense without row actions, one in a locked year, and an unconfirmed
// request. Only then is the service called.
void ExpensesScreen::deleteExpense(const Expense& expense)
{
    using namespace expenses_screen;
    if (!m_state->rowActions(expense))
        return;
    // A closed year keeps its expenses: the user is told which year holds it.
    if (const std::optional<QString> locked = m_state->lockedText(expense.expenseDate)) {
        AppNotify::error(*locked);
        return;
    }
    QPointer<ExpensesScreen> alive(this);
    // With no confirm function set this is false, so nothing is ever deleted without a question.
    // The right to delete is passed along as deleteGuard() and not tested here.
    const bool confirmed = m_env.confirm
        && m_env.confirm(this, m_state->deleteMessage(expense), tr2("deleteExpense", "Delete Expense"), m_rights.deleteGuard());
    // The dialog may have outlived the screen. alive stands before m_db in the condition because
    // m_db is a member and must not be read once the screen is gone.
    if (!confirmed || !alive || !m_db)
        return;
    try {
        ExpenseService(*m_db, m_env.tenant()).deleteExpense(expense.id);
    } catch (const std::exception& error) {
        AppNotify::error(expenseErrorText(error));
        return;
    }
    // Reached only after a successful delete; the row leaves the list when the reader sees the
    // write and reloads.
    m_env.push();
}
