/*
 * Shows the expense types as a searchable, paged table with a side panel for creating and editing
 * one. m_state holds the list, search, page and panel contents; user actions change it and then
 * call render(), or renderRows() when only the table is affected, and both draw purely from that
 * state. Loading goes through m_reader, which is given the expense_types table and calls reload().
 * Writes go through ExpenseTypeService and are followed by m_env.push(). When the screen is not
 * wide, an open panel hides the list. Rights decide which buttons are drawn and are asked again
 * when an action runs.
 */
#include "features/expenses/expense_types_screen.h"

#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/expense_type_service.h"
#include "features/expenses/expenses_queries.h"
#include "features/expenses/expenses_screen_state.h"
#include "session/permission_state.h"
#include "ui/state/list_frame_reader.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/palette.h"
#include "ui/theme/theme_colors.h"
#include "ui/theme/typography.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/progress_ring.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace expense_types_screen {

const QString kModule = QStringLiteral("expenses.types");
// Stretch shares for name, description, status and actions. They add up to 7, so in a row 600
// wide, with 588 left inside its margins, the description's share is about 252. Header and rows
// use the same shares, which is what lines the columns up.
const int kFlex[] = {2, 3, 1, 1};
// Below this the list box lays its table out this wide and scrolls it sideways.
constexpr int kTableMinWidth = 600;

// The literals are read as Latin-1, so translated texts here stay plain ASCII, and symbols are
// joined on outside through QStringLiteral.
QString tr2(const char* key, const char* english)
{
    return kv::t(QString::fromLatin1(key), QString::fromLatin1(english));
}

// The side padding is the same as that of the header captions, so cell text starts below its
// heading.
QLabel* label(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("padding: 0 6px;"));
    return l;
}

// A small square button with its icon in the colour over a tint of it (_actionBtn).
QToolButton* actionButton(const QString& name, const QString& glyph, const QColor& colour, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(tip);
    button->setFixedSize(28, 28);
    QColor tint = colour;
    // Style sheet alpha runs from 0 to 255 here, so 30 is a tint of about 12 percent.
    tint.setAlpha(30);
    // Each arg() fills the lowest marker still open, so the order of the calls matters. A colour
    // of #336699 gives that colour for the glyph and rgba(51, 102, 153, 30) behind it.
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: rgba(%2, %3, %4, %5); border: none; border-radius: 4px; }")
                              .arg(colour.name())
                              .arg(tint.red())
                              .arg(tint.green())
                              .arg(tint.blue())
                              .arg(tint.alpha()));
    return button;
}

} // namespace expense_types_screen
} // namespace

// m_rights is built from m_env, not from the moved-from parameter. Members are initialised in the
// order of their declaration, so m_env has to be declared before m_rights.
ExpenseTypesScreen::ExpenseTypesScreen(ExpensesEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, expense_types_screen::kModule)
{
    using namespace expense_types_screen;
    setObjectName(QStringLiteral("expenseTypesScreen"));
    // A null database is tolerated: no reader is created, reload() does nothing and the write
    // methods return before touching it.
    m_db = m_env.openDatabase();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* titleBox = new QWidget(this);
    auto* titles = new QVBoxLayout(titleBox);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    auto* title = new QLabel(tr2("expenseTypes", "Expense Types"), titleBox);
    title->setObjectName(QStringLiteral("typesTitle"));
    title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontHeading; font-weight: bold;")));
    auto* subtitle = new QLabel(tr2("manageExpenseCategoriesSubtitle", "Manage expense categories linked to COA accounts"), titleBox);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontSmall;")));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("typeSearch"));
    m_search->setPlaceholderText(QStringLiteral("🔍 ") + tr2("search", "Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setFixedHeight(30);
    m_search->setMinimumWidth(ListFrame::kSearchMinWidth);
    m_search->setMaximumWidth(220);
    // textChanged is used here, so typing, the clear button and a text set from code all end up in
    // setSearch().
    connect(m_search, &QLineEdit::textChanged, this, &ExpenseTypesScreen::setSearch);
    m_add = new QPushButton(QStringLiteral("+ ") + tr2("addType", "Add Type"), this);
    m_add->setObjectName(QStringLiteral("addType"));
    m_add->setFixedHeight(30);
    m_add->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: 600; "
                                                    "border: none; border-radius: 4px; padding: 0 10px; }")));
    connect(m_add, &QPushButton::clicked, this, &ExpenseTypesScreen::openCreate);
    m_header = new ResponsiveHeaderBar(titleBox, {m_search, m_add}, 8, this);
    m_header->setObjectName(QStringLiteral("typesHeader"));
    layout->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    m_listBox = new QWidget(this);
    m_listBox->setObjectName(QStringLiteral("typesList"));
    m_listBox->setAttribute(Qt::WA_StyledBackground, true);
    m_listBox->setStyleSheet(QStringLiteral("#typesList { border: 1px solid palette(mid); border-radius: 4px; }"));
    auto* listLayout = new QVBoxLayout(m_listBox);
    listLayout->setContentsMargins(1, 1, 1, 1);
    listLayout->setSpacing(0);
    auto* scroll = new QScrollArea(m_listBox);
    scroll->setObjectName(QStringLiteral("typesScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget(scroll);
    // Only this layout is kept as a member. renderRows() finds the scrolled widget again through
    // parentWidget(), so the layout must stay installed on it.
    m_rows = new QVBoxLayout(area);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(area);
    listLayout->addWidget(scroll);
    // The list has the only stretch in this row and takes the width that the panel leaves.
    body->addWidget(m_listBox, 1);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("typePanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground, true);
    m_panel->setStyleSheet(QStringLiteral("#typePanel { border: 1px solid palette(mid); border-radius: 4px; background: palette(base); }"));
    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(12, 10, 12, 12);
    auto* panelTop = new QHBoxLayout;
    m_panelTitle = new QLabel(m_panel);
    m_panelTitle->setObjectName(QStringLiteral("panelTitle"));
    m_panelTitle->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSubtitle; font-weight: bold;")));
    panelTop->addWidget(m_panelTitle, 1);
    auto* close = new QToolButton(m_panel);
    close->setObjectName(QStringLiteral("closePanel"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr2("close", "Close"));
    connect(close, &QToolButton::clicked, this, &ExpenseTypesScreen::closePanel);
    panelTop->addWidget(close);
    panel->addLayout(panelTop);
    const QString required = themedSheet(QStringLiteral(" <span style=\"color:@danger\">*</span>"));
    auto* nameLabel = new QLabel(tr2("name", "Name").toHtmlEscaped() + required, m_panel);
    nameLabel->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; color: palette(mid);")));
    panel->addWidget(nameLabel);
    m_name = new QLineEdit(m_panel);
    m_name->setObjectName(QStringLiteral("typeName"));
    m_name->setPlaceholderText(tr2("egOfficeSupplies", "e.g. Office Supplies"));
    // Typing goes straight into the state without a redraw. render() can therefore run at any
    // moment, for instance after a change of rights, without losing unsaved text.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.name = text; });
    connect(m_name, &QLineEdit::returnPressed, this, &ExpenseTypesScreen::save);
    panel->addWidget(m_name);
    auto* descriptionLabel = new QLabel(tr2("description", "Description"), m_panel);
    descriptionLabel->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontSmall; color: palette(mid);")));
    panel->addWidget(descriptionLabel);
    m_description = new QTextEdit(m_panel);
    m_description->setObjectName(QStringLiteral("typeDescription"));
    // Pasted formatting is dropped on entry, in line with the state, which stores plain text only.
    m_description->setAcceptRichText(false);
    m_description->setPlaceholderText(tr2("optionalDescription", "Optional description"));
    // Three lines of the widget's own font plus a fixed 14, so the height follows the font size: a
    // line spacing of 16 gives 62.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 14);
    // QTextEdit has no signal for user edits alone, so this also runs when render() sets the text.
    // It then writes back the text just shown, and render() sets it only when it differs, so no
    // loop arises.
    connect(m_description, &QTextEdit::textChanged, this, [this] { m_state.description = m_description->toPlainText(); });
    panel->addWidget(m_description);
    m_save = new QPushButton(m_panel);
    m_save->setObjectName(QStringLiteral("saveType"));
    m_save->setFixedHeight(32);
    m_save->setStyleSheet(themedSheet(QStringLiteral("QPushButton { background: @accent; color: @onAccent; font-weight: 600; "
                                                     "border: none; border-radius: 4px; } QPushButton:disabled { background: @accentTint; }")));
    connect(m_save, &QPushButton::clicked, this, &ExpenseTypesScreen::save);
    panel->addWidget(m_save);
    panel->addStretch();
    body->addWidget(m_panel);
    layout->addLayout(body, 1);

    // The rights decide which buttons exist, so a change of permissions redraws the header and
    // each row.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &ExpenseTypesScreen::render);
    // The reader gets the name of the table this list is read from and the callback that loads it
    // again. It is created before the first reload(), which returns at once without it.
    if (m_db)
        m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("expense_types")}, [this] { reload(); });
    reload();
    // Draws the screen from the state as it now stands; as long as no list has been delivered,
    // that is the loading ring.
    render();
}

// The reader's callbacks use this object and its state. The destructor's body runs before the
// members are destroyed, so stopping here ends the reading while they still exist.
ExpenseTypesScreen::~ExpenseTypesScreen()
{
    if (m_reader)
        m_reader->stop();
}

// Reads the tenant's types in one go: the page asked for is fixed at 0 and the loader ignores it.
// Search and paging then work in memory on m_state, so neither needs a new read.
void ExpenseTypesScreen::reload()
{
    if (!m_reader)
        return;
    m_reader->load(
        m_env.tenant(), 0, [](AppDatabase& db, const QString& tenant, int) { return loadExpenseTypes(db, tenant); },
        [this](QList<ExpenseType> types) {
            m_state.setTypes(std::move(types));
            // The panel's type gone elsewhere: nothing is left to edit.
            if (m_state.editing()) {
                // The id is copied out first, so that it does not depend on what editing() points
                // at while forget() changes the state.
                const QString id = m_state.editing()->id;
                // The search runs over the list just stored. If "b" is open in the panel and the
                // new list holds only "a" and "c", present is false and "b" is forgotten before
                // the redraw.
                const bool present = std::any_of(m_state.types().begin(), m_state.types().end(),
                                                 [&](const ExpenseType& type) { return type.id == id; });
                if (!present)
                    m_state.forget(id);
            }
            render();
        });
}

// render() rebuilds all table rows, so it runs only when the width crosses the breakpoint and not
// for each step while a window is dragged.
void ExpenseTypesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= breakpoint::wide;
    if (wide != m_wide) {
        m_wide = wide;
        render();
    }
}

// Works both as the field's slot and as a call from code. Called from code with a new text,
// setText() emits textChanged and enters here a second time; the texts are then equal, so it goes
// no deeper, and both passes store the same search. Only the rows are redrawn, as header and panel
// do not depend on the search.
void ExpenseTypesScreen::setSearch(const QString& text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    m_state.setSearch(text);
    renderRows();
}

// The button is hidden without the right to add, but the right is asked again here because the
// method can be reached in other ways and rights can change.
void ExpenseTypesScreen::openCreate()
{
    if (!m_rights.guard(PermAction::add))
        return;
    m_state.openCreate();
    render();
    // Focus is set on the next turn of the event loop, after the panel has been made visible. With
    // m_name as the context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, m_name, [this] { m_name->setFocus(); });
}

// The state takes over the type before the redraw, because render() fills the panel's fields from
// the state and highlights the row being edited.
void ExpenseTypesScreen::openEdit(const ExpenseType& type)
{
    if (!m_rights.guard(PermAction::edit))
        return;
    m_state.openEdit(type);
    render();
}

void ExpenseTypesScreen::closePanel()
{
    m_state.closePanel();
    render();
}

// Brings header, panel and table in line with m_state and the current rights. It keeps nothing
// between calls, so it may be called after any change; a change of search or page needs only
// renderRows().
void ExpenseTypesScreen::render()
{
    using namespace expense_types_screen;
    m_add->setVisible(m_rights.can(PermAction::add));
    // Has to follow the change of the add button's visibility, so that the header is arranged for
    // the buttons now shown.
    m_header->relayout();
    const bool shown = m_state.panelShown();
    m_panel->setVisible(shown);
    m_panel->setFixedWidth(m_wide ? 320 : QWIDGETSIZE_MAX);
    // Of the four combinations only one hides the list: a screen that is not wide with the panel
    // open. Closing the panel or widening the window brings it back.
    m_listBox->setVisible(m_wide || !shown);
    if (shown) {
        m_panelTitle->setText(m_state.editing() ? tr2("editType", "Edit Type") : tr2("newExpenseType", "New Expense Type"));
        // Setting a text moves the caret, so it is done only when field and state differ. A redraw
        // in the middle of typing leaves both fields alone, since each keystroke is already in the
        // state.
        if (m_name->text() != m_state.name)
            m_name->setText(m_state.name);
        if (m_description->toPlainText() != m_state.description)
            m_description->setPlainText(m_state.description);
        setButtonBusy(m_save, m_state.saving,
                      QStringLiteral("💾 ") + (m_state.editing() ? tr2("updateType", "Update Type") : tr2("createType", "Create Type")),
                      ThemeColors::of(this).onAccent);
    }
    renderRows();
}

// Builds the caption row anew for each table. A further column needs a caption here, a share in
// kFlex and a cell in tableRow(), in the same position in all three.
QWidget* ExpenseTypesScreen::headerRow(QWidget* parent)
{
    using namespace expense_types_screen;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("typesHeaderRow"));
    row->setFixedHeight(30);
    row->setAutoFillBackground(true);
    row->setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    const std::pair<const char*, const char*> heads[]
        = {{"name", "Name"}, {"description", "Description"}, {"status", "Status"}, {"actions", "Actions"}};
    for (int i = 0; i < 4; ++i) {
        QLabel* head = label(tr2(heads[i].first, heads[i].second), row);
        head->setStyleSheet(themedSheet(QStringLiteral("padding: 0 6px; color: palette(mid); font-weight: bold; font-size: @fontCaption;")));
        layout->addWidget(head, kFlex[i]);
    }
    return row;
}

// Empties the table area and fills it with one of three things: the loading ring, a message, or
// the header, rows and pager of the current page. Whatever a row shows must come from the state,
// since no row widget survives a call.
void ExpenseTypesScreen::renderRows()
{
    using namespace expense_types_screen;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted. For
    // a stretch, widget() is null and deleting null does nothing.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* area = m_rows->parentWidget();
    const PageSlice<ExpenseType> slice = m_state.paged();
    // Asked before the check for emptiness, because a list that has not arrived yet is empty too
    // and would otherwise be reported as "no types".
    if (!m_state.loaded()) {
        auto* ring = new ProgressRing(20, ThemeColors::of(this).accent, 2.4, area);
        ring->setObjectName(QStringLiteral("typesLoading"));
        // An earlier table may have left its minimum width on the area; without the reset the ring
        // would be centred in 600 and could lie outside a narrow box.
        area->setMinimumWidth(0);
        m_rows->addStretch();
        m_rows->addWidget(ring, 0, Qt::AlignCenter);
        m_rows->addStretch();
        return;
    }
    if (slice.rows.isEmpty()) {
        // An empty page with a search text means that nothing matched; without one there are no
        // types at all, and the text points to the add button.
        const QString text = m_state.search().isEmpty()
            ? tr2("noExpenseTypesYet", "No expense types yet. Click \"Add Type\" to create one.")
            : tr2("noResults", "No results");
        auto* empty = new QLabel(QStringLiteral("🗂\n") + text, area);
        empty->setObjectName(QStringLiteral("emptyTypes"));
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: palette(mid); padding: 24px;"));
        m_rows->addWidget(empty);
        m_rows->addStretch();
        area->setMinimumWidth(0);
        return;
    }
    // A box narrower than the table's least width scrolls it sideways.
    area->setMinimumWidth(kTableMinWidth);
    m_rows->addWidget(headerRow(area));
    for (const ExpenseType& type : slice.rows)
        m_rows->addWidget(tableRow(type, area));
    // The stretch stands between the rows and the pager, so a short page keeps its rows at the top
    // and the pager at the bottom.
    m_rows->addStretch();
    // pager() can return null, and then the table simply ends after its rows.
    if (ListPager* pager = ListFrame::pager(
            slice,
            [this](int page) {
                m_state.setPage(page);
                // The redraw deletes the pager whose callback is still running, so it waits for
                // the next turn of the event loop. The page itself is stored at once.
                QTimer::singleShot(0, this, &ExpenseTypesScreen::renderRows);
            },
            area)) {
        pager->setObjectName(QStringLiteral("typesPager"));
        m_rows->addWidget(pager);
    }
}

// The row is itself a flat button, so a click on its free area or its labels opens the type for
// editing, while the small buttons inside handle their own clicks. Buttons for missing rights are
// left out, not disabled.
QWidget* ExpenseTypesScreen::tableRow(const ExpenseType& type, QWidget* parent)
{
    using namespace expense_types_screen;
    const ThemeColors colours = ThemeColors::of(this);
    const bool mayEdit = m_rights.can(PermAction::edit);
    const bool mayDelete = m_rights.can(PermAction::delete_);
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("type_") + type.id);
    // The button has no text of its own, as the name sits in a child label; assistive tools get it
    // from here.
    row->setAccessibleName(type.nameEn);
    row->setFixedHeight(40);
    row->setFlat(true);
    QColor selected = colours.accent;
    selected.setAlphaF(0.10f);
    // Marks the row whose type is open in the panel with the accent at 26 of 255, about a tenth.
    // The inner string is completed first, and the outer arg() then fills border and background in
    // one pass.
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; border: none; border-bottom: 1px solid %1; background: %2; }")
                           .arg(colours.border.name(),
                                m_state.isEditing(type.id) ? QStringLiteral("rgba(%1, %2, %3, 26)")
                                                                 .arg(selected.red())
                                                                 .arg(selected.green())
                                                                 .arg(selected.blue())
                                                           : QStringLiteral("transparent")));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    QLabel* name = label(type.nameEn, row);
    name->setObjectName(QStringLiteral("typeNameCell"));
    layout->addWidget(name, kFlex[0]);
    QLabel* description = label(type.description.value_or(QStringLiteral("—")), row);
    description->setObjectName(QStringLiteral("typeDescriptionCell"));
    description->setMinimumWidth(20);
    // The label is created first because its own font is needed to measure the text. The cut is
    // made at 220 pixels whatever the column's width. The dash stands for a description that is
    // null; an empty one stays blank.
    description->setText(description->fontMetrics().elidedText(type.description.value_or(QStringLiteral("—")), Qt::ElideRight, 220));
    layout->addWidget(description, kFlex[1]);
    const QColor statusColour = type.isActive ? colours.success : colours.muted;
    auto* status = new QLabel(type.isActive ? tr2("active", "Active") : tr2("inactive", "Inactive"), row);
    status->setObjectName(QStringLiteral("typeStatus"));
    status->setStyleSheet(QStringLiteral("color: %1; background: rgba(%2, %3, %4, 30); border-radius: 8px; padding: 1px 8px;")
                              .arg(statusColour.name())
                              .arg(statusColour.red())
                              .arg(statusColour.green())
                              .arg(statusColour.blue()));
    // The badge would otherwise be stretched over the whole column. In a box of its own, the
    // stretch after it takes the rest and the coloured background stays as wide as its text.
    auto* statusBox = new QWidget(row);
    auto* statusLayout = new QHBoxLayout(statusBox);
    statusLayout->setContentsMargins(6, 0, 0, 0);
    statusLayout->addWidget(status, 0, Qt::AlignVCenter);
    statusLayout->addStretch();
    layout->addWidget(statusBox, kFlex[2]);
    auto* actions = new QWidget(row);
    auto* actionLayout = new QHBoxLayout(actions);
    actionLayout->setContentsMargins(0, 0, 0, 0);
    actionLayout->setSpacing(4);
    // The handlers run long after the page this row was built from has gone out of scope, so each
    // keeps a copy of the type.
    const ExpenseType copy = type;
    if (mayEdit) {
        // The glyph and its colour show the present state, while the tooltip names the state a
        // click leads to: an active type has the filled circle and the tip "Inactive".
        QToolButton* toggle = actionButton(QStringLiteral("toggleActive"), type.isActive ? QStringLiteral("◉") : QStringLiteral("○"),
                                           type.isActive ? colours.success : colours.muted,
                                           type.isActive ? tr2("inactive", "Inactive") : tr2("active", "Active"), actions);
        connect(toggle, &QToolButton::clicked, this, [this, copy] { toggleActive(copy); });
        actionLayout->addWidget(toggle);
        QToolButton* edit = actionButton(QStringLiteral("editType"), QStringLiteral("✎"), colours.info, tr2("edit", "Edit"), actions);
        connect(edit, &QToolButton::clicked, this, [this, copy] { openEdit(copy); });
        actionLayout->addWidget(edit);
    }
    if (mayDelete) {
        QToolButton* bin = actionButton(QStringLiteral("deleteType"), QStringLiteral("🗑"), QColor::fromRgba(tone::danger),
                                        tr2("delete", "Delete"), actions);
        connect(bin, &QToolButton::clicked, this, [this, copy] { deleteType(copy); });
        actionLayout->addWidget(bin);
    }
    actionLayout->addStretch();
    layout->addWidget(actions, kFlex[3]);
    // Without the right to edit the row is still a button, but a click on it does nothing.
    if (mayEdit)
        connect(row, &QPushButton::clicked, this, [this, copy] { openEdit(copy); });
    return row;
}

// Creates or renames the type in the panel. The checks run from cheap to final: a save under way,
// the right, the name, the database. Only then is the busy state shown and the service called;
// success closes the panel, and failure keeps it open with its text.
void ExpenseTypesScreen::save()
{
    using namespace expense_types_screen;
    // Pressing Enter in the name field leads here as well, so the busy look of the button alone
    // would not stop a second save.
    if (m_state.saving)
        return;
    // Decided once at the start, so that the right asked for and the service call below always
    // belong to the same case.
    const bool isNew = !m_state.editing();
    if (!m_rights.guard(isNew ? PermAction::add : PermAction::edit))
        return;
    // A name of spaces only counts as missing. The panel stays open and nothing has been marked as
    // saving yet.
    if (m_state.name.trimmed().isEmpty()) {
        AppNotify::error(tr2("nameRequired", "Name is required."));
        return;
    }
    if (!m_db)
        return;
    m_state.saving = true;
    render();
    // The calls below can run code outside this class, in which the screen may be destroyed. The
    // pointer then turns null and is checked before members are used again.
    QPointer<ExpenseTypesScreen> alive(this);
    try {
        ExpenseTypeService service(*m_db, m_env.tenant());
        if (isNew)
            service.createType(m_state.name, m_state.description);
        else
            service.renameType(m_state.editing()->id, m_state.name, m_state.description);
    } catch (const std::exception& error) {
        if (!alive)
            return;
        // The panel stays with what was typed, and usable again.
        m_state.saving = false;
        render();
        AppNotify::error(kv::t(QStringLiteral("errorSaving"), QStringLiteral("Error saving: {error}"),
                               {{QStringLiteral("error"), expenseErrorText(error)}}));
        return;
    }
    // Reached only after a successful write, since the error branch returns.
    m_env.push();
    if (!alive)
        return;
    // The flag is cleared before the panel closes, so the next time it opens its button is ready.
    // The changed row itself comes with the next reload(), not from here.
    m_state.saving = false;
    m_state.closePanel();
    render();
}

// Writes the opposite of the flag held by the row's copy: an active type is set inactive and the
// other way round. Nothing is redrawn here; the new state shows once the list has been loaded
// again.
void ExpenseTypesScreen::toggleActive(const ExpenseType& type)
{
    if (!m_rights.guard(PermAction::edit) || !m_db)
        return;
    try {
        ExpenseTypeService(*m_db, m_env.tenant()).setActive(type.id, !type.isActive);
    } catch (const std::exception& error) {
        AppNotify::error(expenseErrorText(error));
        return;
    }
    m_env.push();
}

// Asks first, then deletes. The right to delete is not checked here directly but handed to the
// confirmation as a guard.
void ExpenseTypesScreen::deleteType(const ExpenseType& type)
{
    using namespace expense_types_screen;
    // The screen can be closed while the question is open, so its existence is checked before
    // members are used afterwards.
    QPointer<ExpenseTypesScreen> alive(this);
    const QString message = kv::t(QStringLiteral("deleteExpenseTypeConfirm"), QStringLiteral("Delete \"{name}\"? This cannot be undone."),
                                  {{QStringLiteral("name"), type.nameEn}});
    // Without a confirm function the result is false and nothing is deleted, so a deletion cannot
    // happen unasked.
    const bool confirmed = m_env.confirm
        && m_env.confirm(this, message, tr2("deleteExpenseType", "Delete Expense Type"), m_rights.deleteGuard());
    if (!confirmed || !alive || !m_db)
        return;
    try {
        ExpenseTypeService(*m_db, m_env.tenant()).deleteType(type.id);
    } catch (const std::exception& error) {
        // The service can refuse by throwing. The type then stays in the state and in the table,
        // and only the message appears.
        AppNotify::error(expenseErrorText(error));
        return;
    }
    m_env.push();
    // Takes the type out of the state at once, so the redraw below does not have to wait for the
    // next reload().
    m_state.forget(type.id);
    render();
}
