/*
 * Draws the tenant's staff list with its add and edit form, and carries out saving, deleting with
 * undo, and CSV export. What is shown comes from the StaffScreenState: user input changes the
 * state, then render() or renderRows() redraws from it. Pages arrive through the list reader and
 * roles through a live query, and both callbacks end in render(). A save checks the form, derives
 * a password hash off the thread when one is due, and ends in finishSave(). Without a database the
 * screen is still built, but it loads, saves and exports nothing.
 */
#include "features/users/staff_screen.h"

#include "base/csv_writer.h"
#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/users/password_hashing.h"
#include "domain/users/staff_account_service.h"
#include "features/users/staff_form.h"
#include "features/users/users_widgets.h"
#include "session/auth/off_thread.h"
#include "session/auth/role_service.h"
#include "session/permission_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/column_filter_bar.h"
#include "ui/state/list_frame_reader.h"
#include "ui/widgets/list_frame.h"
#include "ui/widgets/list_pager.h"
#include "ui/widgets/responsive_header_bar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace staff_screen {

const QString kStaffModule = QStringLiteral("staff.users");

// A missing text and an empty one look the same in the list: both become a dash.
QString dashIfEmpty(const std::optional<QString>& text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("—");
}

// The parent owns the label. A width of 0 leaves the size to the layout, so such cells grow by the
// stretch factor they are added with, while the number and action cells get a fixed width.
QLabel* cell(const QString& text, QWidget* parent, int width = 0)
{
    auto* label = new QLabel(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(QStringLiteral("border-right: 1px solid palette(midlight); padding: 0 6px;"));
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

} // namespace staff_screen
} // namespace

// The permission guard reads m_env, not env, because env has been moved from by then. This relies
// on m_env being declared before m_rights in the class, since members are initialised in the order
// of declaration.
StaffScreen::StaffScreen(UsersEnvironment env, OnExported onExported, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_onExported(std::move(onExported))
    , m_rights(m_env.permissions, staff_screen::kStaffModule)
{
    setObjectName(QStringLiteral("staffScreen"));
    // A provider that throws is treated like one that is not set: m_db stays null and the methods
    // that need it return early.
    try {
        m_db = m_env.database ? m_env.database() : nullptr;
    } catch (const std::exception&) {
        m_db.reset();
    }
    // The state keeps these two callbacks, and it is declared before m_db, so on destruction it
    // outlives the screen's hold on the database. The weak pointer lets a late call find nothing
    // instead of a dead object: reading then gives no value and writing does nothing.
    std::weak_ptr<AppDatabase> weakDb = m_db;
    m_state = std::make_unique<StaffScreenState>(
        [weakDb](const QString& key) -> std::optional<QString> {
            const auto db = weakDb.lock();
            return db ? db->getPref(key) : std::nullopt;
        },
        [weakDb](const QString& key, const QString& value) {
            if (const auto db = weakDb.lock())
                db->setPref(key, value);
        });

    m_frame = std::make_unique<ListFrame>(this, QStringLiteral("staffSearch"),
                                          QStringLiteral("🔍 ") + kv::t(QStringLiteral("search"), QStringLiteral("Search")));
    m_frame->listLayout()->setContentsMargins(12, 12, 12, 12);
    m_search = m_frame->search();
    connect(m_search, &QLineEdit::textChanged, this, &StaffScreen::setSearch);
    // Built once: the rows below are drawn again, the header and the form stay.
    QVBoxLayout* layout = m_frame->beginContent(QStringLiteral("staffContent"));
    QWidget* content = layout->parentWidget();
    m_add = new QPushButton(content);
    m_add->setObjectName(QStringLiteral("addStaff"));
    m_add->setStyleSheet(primaryButtonStyle());
    m_add->setMinimumHeight(30);
    // render() only hides the button, so the right is checked at the click too. save() checks it
    // once more before anything is written.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_rights.guard(PermAction::add))
            openAdd();
    });
    m_export = new QToolButton(content);
    m_export->setObjectName(QStringLiteral("exportCsv"));
    m_export->setText(QStringLiteral("⤓"));
    m_export->setToolTip(kv::t(QStringLiteral("exportCsv"), QStringLiteral("Export CSV")));
    connect(m_export, &QToolButton::clicked, this, [this] { exportCsv(); });
    m_columns = new ColumnFilterBar(
        StaffScreenState::kColumns, m_state->hiddenColumns(), [this](const QString& key) { toggleColumn(key); }, {}, content);
    m_columns->setObjectName(QStringLiteral("columnFilter"));
    ListFrameHeader parts;
    parts.name = QStringLiteral("staffHeader");
    parts.title = kv::t(QStringLiteral("staff"), QStringLiteral("Staff"));
    parts.titleName = QStringLiteral("staffTitle");
    parts.count = 0;
    parts.countName = QStringLiteral("staffCount");
    parts.countMuted = true;
    parts.actions = {m_add, m_export, m_columns};
    m_header = m_frame->header(parts, content);
    // The frame creates the count label from the names in parts, so it has to be looked up by the
    // same object name. render() uses the pointer without a null check, so the two names must stay
    // equal.
    m_count = m_header->findChild<QLabel*>(QStringLiteral("staffCount"));
    layout->addWidget(m_header);

    auto* body = new QHBoxLayout;
    auto* tableBox = new QWidget(content);
    auto* table = new QVBoxLayout(tableBox);
    table->setContentsMargins(0, 0, 0, 0);
    table->setSpacing(0);
    m_headerRow = new QWidget(tableBox);
    m_headerRow->setObjectName(QStringLiteral("headerRow"));
    m_headerRow->setAutoFillBackground(true);
    m_headerRow->setBackgroundRole(QPalette::AlternateBase);
    // A layout built with a widget as its parent installs itself on that widget. renderRows() gets
    // it back through layout() and casts it to QHBoxLayout, so the type here must not change
    // alone.
    new QHBoxLayout(m_headerRow);
    table->addWidget(m_headerRow);
    auto* scroll = new QScrollArea(tableBox);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listArea = new QWidget(scroll);
    m_rows = new QVBoxLayout(m_listArea);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(m_listArea);
    table->addWidget(scroll, 1);
    m_total = new QLabel(tableBox);
    m_total->setObjectName(QStringLiteral("totalRecords"));
    m_total->setAutoFillBackground(true);
    m_total->setBackgroundRole(QPalette::AlternateBase);
    m_total->setStyleSheet(QStringLiteral("color: palette(mid); padding: 6px;"));
    table->addWidget(m_total);
    body->addWidget(tableBox, 1);

    // The form gets a reference to the state, which the screen owns, and reports back through the
    // two callbacks for save and close.
    m_form = new StaffForm(*m_state, {[this] { save(); }, [this] { closeForm(); }}, content);
    m_form->setFixedWidth(320);
    body->addWidget(m_form);
    layout->addLayout(body, 1);
    m_frame->endContent();

    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, &StaffScreen::render);
    // The watchers and the first render() come last because render() uses the labels, the row area
    // and the form without null checks, and the watchers' callbacks call it too.
    watchRoles();
    watchUsers();
    render();
}

// The roles callback captures this. The query is held by a shared pointer, so dropping this one
// need not end it, and it is cancelled explicitly.
StaffScreen::~StaffScreen()
{
    if (m_rolesQuery)
        m_rolesQuery->cancel();
}

// The reader must exist before loadUsers() runs, which returns at once without it. The same method
// is handed to the reader as its callback, bound to the "users" table.
void StaffScreen::watchUsers()
{
    if (!m_db)
        return;
    m_reader = std::make_unique<ListFrameReader>(this, m_db, QSet<QString>{QStringLiteral("users")}, [this] { loadUsers(); });
    loadUsers();
}

// Asks for one page with the current search and page number. The answer goes into the state first
// and is drawn after, so renderRows() works from the new slice. Without a reader or a signed-in
// user nothing is asked for and the list stays as it was.
void StaffScreen::loadUsers()
{
    // Nobody signed in sees nobody: the list is the signed-in tenant's staff only.
    const std::optional<SignedIn> who = m_env.signedIn();
    if (!m_reader || !who)
        return;
    m_reader->load(m_state->filter(who->tenantId()), m_state->pageToLoad(), loadStaffListPage, [this](StaffListPage page) {
        m_state->setResult(std::move(page));
        render();
    });
}

void StaffScreen::watchRoles()
{
    if (!m_db)
        return;
    try {
        // requireSignedIn() may throw when nobody is signed in, which is why it stands inside the
        // try. The service lives only for this block, while the query is kept in m_rolesQuery.
        RoleService roles(*m_db, m_env.requireSignedIn().tenantId(), std::nullopt, m_env.clock);
        m_rolesQuery = roles.watchRoles([this](std::vector<Role> rows) {
            // The whole list is replaced on each call, then drawn again, because role labels in
            // the rows and the choices in the form both come from it.
            m_liveRoles = QList<Role>(rows.begin(), rows.end());
            render();
        });
    } catch (const std::exception&) {
        // Without the live roles the labels fall back to the built-in names.
    }
}

// A resize redraws only when the width crosses the wide limit. Dragging the window within one
// layout does not rebuild the rows at every step.
void StaffScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideWidth(event->size().width());
    if (wide != m_wide) {
        m_wide = wide;
        render();
    }
}

// Runs both for typing and for calls from code. Setting the text emits textChanged, which leads
// back here. On that second entry the texts are equal, so the comparison ends the loop.
void StaffScreen::setSearch(const QString& text)
{
    if (m_search->text() != text)
        m_search->setText(text);
    m_state->setSearch(text);
    loadUsers();
}

// Hidden columns affect only how rows are drawn and exported, so the page already loaded is
// redrawn without a new read.
void StaffScreen::toggleColumn(const QString& key)
{
    m_state->toggleColumn(key);
    m_columns->setHidden(m_state->hiddenColumns());
    renderRows();
}

// Brings every part of the screen in line with the state. It may be called at any time after
// construction, and it rebuilds the rows completely, so no pointer to a row widget may be kept
// across a call.
void StaffScreen::render()
{
    m_count->setText(u'(' + QString::number(m_state->titleCount()) + u')');
    m_add->setVisible(m_rights.can(PermAction::add));
    m_add->setText(QStringLiteral("+ ")
                   + (m_wide ? kv::t(QStringLiteral("addStaff"), QStringLiteral("Add Staff"))
                             : kv::t(QStringLiteral("add"), QStringLiteral("Add"))));
    // The header is laid out again only after the count, the button's text and its visibility are
    // set, as these change the room its parts need.
    m_header->relayout();
    m_total->setText(kv::t(QStringLiteral("totalRecordsCount"), QStringLiteral("Total: {count} records"),
                           {{QStringLiteral("count"), QString::number(m_state->titleCount())}}));
    const bool formOpen = m_state->form().open;
    m_form->setVisible(formOpen);
    m_form->setFixedWidth(m_wide ? 320 : QWIDGETSIZE_MAX);
    // The scroll area puts its widget inside a viewport, so the three steps up go from the list
    // area to the viewport, the scroll area and then the table box. Adding a widget between them
    // would hide the wrong one. On a narrow screen an open form takes the place of the table; on a
    // wide one they stand side by side.
    m_listArea->parentWidget()->parentWidget()->parentWidget()->setVisible(m_wide || !formOpen);
    if (formOpen) {
        QStringList ids;
        for (const Role& role : m_liveRoles)
            ids.append(role.id);
        // The form is synced on each render while it is open, so new roles or a change of the
        // saving flag reach it without being opened again.
        m_form->sync(m_state->editingSelf(m_env.userId()), m_state->roleOptions(ids), m_liveRoles);
    }
    renderRows();
}

void StaffScreen::renderRows()
{
    using namespace staff_screen;
    auto* headerLayout = m_headerRow->layout();
    // takeAt() only removes the item from the layout; the widget would stay a visible child of the
    // row. Both are therefore deleted.
    while (QLayoutItem* item = headerLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_headerRow->setVisible(m_wide);
    if (m_wide) {
        headerLayout->setContentsMargins(0, 4, 0, 4);
        headerLayout->setSpacing(0);
        auto* number = cell(QStringLiteral("#"), m_headerRow, 40);
        number->setAlignment(Qt::AlignCenter);
        headerLayout->addWidget(number);
        // The titles, the stretch factors and kColumns are matched by index, and tableRow()
        // repeats the same order and factors. A column moved or resized in one place must be
        // changed in all of them, or the cells no longer stand under their heads.
        const std::pair<const char*, const char*> headers[]
            = {{"name", "Name"}, {"email", "Email"}, {"phone", "Phone"}, {"role", "Role"}};
        const int flex[] = {5, 5, 4, 3};
        for (int i = 0; i < 4; ++i) {
            if (m_state->isHidden(StaffScreenState::kColumns[i]))
                continue;
            QLabel* head
                = cell(kv::t(QString::fromLatin1(headers[i].first), QString::fromLatin1(headers[i].second)), m_headerRow);
            head->setObjectName(QStringLiteral("header_") + StaffScreenState::kColumns[i]);
            head->setStyleSheet(head->styleSheet() + QStringLiteral("font-weight: bold;"));
            static_cast<QHBoxLayout*>(headerLayout)->addWidget(head, flex[i]);
        }
        headerLayout->addWidget(cell(QString(), m_headerRow, 110));
    }

    // The stretch item has no widget, and deleting a null pointer does nothing, so the same loop
    // clears rows, pager and stretch.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PageSlice<User>& slice = m_state->paged();
    // Before the first result the list says it is loading. An empty slice after that means nobody
    // was found, so the two cases must not be merged.
    if (!m_state->usersLoaded() || slice.rows.isEmpty()) {
        auto* empty = new QLabel((!m_state->usersLoaded()
                                      ? kv::t(QStringLiteral("loading"), QStringLiteral("Loading..."))
                                      : kv::t(QStringLiteral("noStaffFound"), QStringLiteral("No staff members found."))),
                                 m_listArea);
        empty->setObjectName(QStringLiteral("emptyList"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setStyleSheet(QStringLiteral("color: palette(mid); padding: 24px;"));
        m_rows->addWidget(empty);
        m_rows->addStretch();
        return;
    }
    for (qsizetype i = 0; i < slice.rows.size(); ++i) {
        // The index counts through the whole list, not the page. With slice.start at 15, the first
        // row has index 15, gets number 16 and is drawn as odd, so numbers and stripes carry on
        // from the page before.
        const int index = slice.start + int(i);
        m_rows->addWidget(m_wide ? tableRow(slice.rows[i], index + 1, index % 2 == 1, m_listArea)
                                 : card(slice.rows[i], m_listArea));
    }
    m_rows->addStretch();
    // The pager can be null, and then no pager is added.
    if (ListPager* pager = ListFrame::pager(
            slice,
            [this](int page) {
                m_state->setPage(page);
                // The load is put off to the next turn of the event loop. Its result leads to
                // render(), which deletes this pager, and that must not happen while the pager's
                // own callback is still running.
                QTimer::singleShot(0, this, &StaffScreen::loadUsers);
            },
            m_listArea)) {
        pager->setObjectName(QStringLiteral("pager"));
        m_rows->addWidget(pager);
    }
}

// The row is a button that holds the cells in a layout, so the hover colour and the click belong
// to the whole row. The row whose user is open in the form is tinted, and this tint wins over the
// stripe.
QWidget* StaffScreen::tableRow(const User& user, int rowNumber, bool odd, QWidget* parent)
{
    using namespace staff_screen;
    const bool selected = m_state->form().editingUser && m_state->form().editingUser->id == user.id;
    auto* row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("row_") + QString::number(rowNumber));
    row->setAccessibleName(user.name);
    row->setProperty("userId", user.id);
    row->setProperty("odd", odd);
    row->setFixedHeight(32);
    row->setFlat(true);
    row->setStyleSheet(QStringLiteral("QPushButton { border: none; text-align: left; background: %1; } QPushButton:hover { "
                                      "background: palette(midlight); }")
                           .arg(selected  ? QStringLiteral("rgba(5,150,105,38)")
                                    : odd ? QStringLiteral("palette(alternate-base)")
                                          : QStringLiteral("palette(base)")));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* number = cell(QString::number(rowNumber), row, 40);
    number->setAlignment(Qt::AlignCenter);
    number->setStyleSheet(number->styleSheet() + QStringLiteral("color: palette(mid);"));
    layout->addWidget(number);
    const QString texts[] = {user.name, dashIfEmpty(user.email), dashIfEmpty(user.phone), staffRoleLabel(user.role, m_liveRoles)};
    const int flex[] = {5, 5, 4, 3};
    for (int i = 0; i < 4; ++i) {
        if (m_state->isHidden(StaffScreenState::kColumns[i]))
            continue;
        QLabel* value = cell(texts[i], row);
        value->setObjectName(QStringLiteral("cell_") + StaffScreenState::kColumns[i]);
        if (i == 0 && selected)
            value->setStyleSheet(value->styleSheet() + QStringLiteral("font-weight: 600;"));
        layout->addWidget(value, flex[i]);
    }
    layout->addWidget(actionsFor(user, width() < breakpoint::rowActions, row));
    if (m_rights.can(PermAction::edit)) {
        // The connection keeps its own copy of the user, because the slice the reference points
        // into is replaced when the next page arrives.
        const User copy = user;
        connect(row, &QPushButton::clicked, this, [this, copy] { openEdit(copy); });
    }
    return row;
}

// The narrow counterpart of tableRow(): it shows name, role and contact data whatever columns are
// hidden, and it uses the compact actions.
QWidget* StaffScreen::card(const User& user, QWidget* parent)
{
    const bool selected = m_state->form().editingUser && m_state->form().editingUser->id == user.id;
    auto* box = new QPushButton(parent);
    box->setObjectName(QStringLiteral("card_") + user.id);
    box->setMinimumHeight(56);
    box->setFlat(true);
    box->setStyleSheet(
        QStringLiteral("QPushButton { text-align: left; border-bottom: 1px solid palette(midlight); background: %1; }")
            .arg(selected ? QStringLiteral("rgba(5,150,105,38)") : QStringLiteral("palette(base)")));
    auto* layout = new QHBoxLayout(box);
    auto* text = new QVBoxLayout;
    // The bold tags make this label rich text, so the name and the role label are escaped. A name
    // with "<" in it would otherwise be read as markup and vanish in part.
    auto* first = new QLabel(QStringLiteral("<b>") + user.name.toHtmlEscaped() + QStringLiteral("</b>  [")
                                 + staffRoleLabel(user.role, m_liveRoles).toHtmlEscaped() + QStringLiteral("]"),
                             box);
    text->addWidget(first);
    QStringList contact;
    if (user.email && !user.email->isEmpty())
        contact.append(QStringLiteral("✉ ") + *user.email);
    if (user.phone && !user.phone->isEmpty())
        contact.append(QStringLiteral("☎ ") + *user.phone);
    auto* second = new QLabel(contact.isEmpty() ? kv::t(QStringLiteral("noContactInfo"), QStringLiteral("No contact info"))
                                                : contact.join(QStringLiteral("   ")),
                              box);
    second->setObjectName(QStringLiteral("contact"));
    second->setStyleSheet(QStringLiteral("color: palette(mid);"));
    text->addWidget(second);
    layout->addLayout(text, 1);
    layout->addWidget(actionsFor(user, true, box));
    if (m_rights.can(PermAction::edit)) {
        const User copy = user;
        connect(box, &QPushButton::clicked, this, [this, copy] { openEdit(copy); });
    }
    return box;
}

// Builds the edit and delete controls that the rights allow: one menu button when compact,
// otherwise separate buttons. The box keeps its fixed width even when it is empty, so the columns
// beside it stay aligned between rows.
QWidget* StaffScreen::actionsFor(const User& user, bool compact, QWidget* parent)
{
    const bool mayEdit = m_rights.can(PermAction::edit);
    const bool mayDelete = m_rights.can(PermAction::delete_);
    auto* box = new QWidget(parent);
    box->setFixedWidth(compact ? 40 : 110);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const User copy = user;
    if (compact) {
        if (!mayEdit && !mayDelete)
            return box;
        auto* more = new QToolButton(box);
        more->setObjectName(QStringLiteral("more"));
        more->setText(QStringLiteral("⋮"));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        if (mayEdit)
            menu->addAction(kv::t(QStringLiteral("edit"), QStringLiteral("Edit")), this, [this, copy] { openEdit(copy); });
        if (mayDelete)
            menu->addAction(kv::t(QStringLiteral("delete"), QStringLiteral("Delete")), this, [this, copy] { deleteUser(copy); });
        more->setMenu(menu);
        layout->addWidget(more);
        return box;
    }
    if (mayEdit) {
        auto* edit = new QToolButton(box);
        edit->setObjectName(QStringLiteral("editUser"));
        edit->setText(QStringLiteral("✎"));
        edit->setAutoRaise(true);
        connect(edit, &QToolButton::clicked, this, [this, copy] { openEdit(copy); });
        layout->addWidget(edit);
    }
    if (mayDelete) {
        auto* bin = new QToolButton(box);
        bin->setObjectName(QStringLiteral("deleteUser"));
        bin->setText(QStringLiteral("✕"));
        bin->setAutoRaise(true);
        bin->setStyleSheet(themedSheet(QStringLiteral("color: @danger;")));
        connect(bin, &QToolButton::clicked, this, [this, copy] { deleteUser(copy); });
        layout->addWidget(bin);
    }
    layout->addStretch();
    return box;
}

void StaffScreen::openAdd()
{
    m_state->openAdd();
    render();
    QPointer<StaffScreen> alive(this);
    // Focus is set one event loop turn later, after the form that render() has just shown could
    // settle.
    QTimer::singleShot(0, this, [this, alive] {
        if (alive)
            m_form->focusName();
    });
}

void StaffScreen::openEdit(const User& user)
{
    m_state->openEdit(user);
    render();
    // The screen is the timer's context object, so Qt drops the call if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { m_form->focusName(); });
}

void StaffScreen::closeForm()
{
    m_state->closeForm();
    render();
}

void StaffScreen::showError(const QString& text)
{
    AppNotify::error(text);
}

// Checks the form and turns it into a StaffUserInput. There are two ways on: an edit without a new
// password goes straight to finishSave(), and the rest waits for the derived hash.
void StaffScreen::save()
{
    StaffScreenState::Form& form = m_state->form();
    // The saving flag blocks a second click while the first save is still waiting for its hash,
    // which would otherwise create the same account twice.
    if (form.saving || !m_db)
        return;
    const bool isNew = !form.editingUser;
    if (!m_rights.guard(isNew ? PermAction::add : PermAction::edit))
        return;
    // Users cannot change their own role: whatever was picked is put back to the stored one before
    // the input is built. An admin who picks "cashier" for their own account is saved as admin.
    if (m_state->editingSelf(m_env.userId()))
        form.selectedRole = form.editingUser->role;
    // The id given to the lookup exempts the edited user, whose own email would otherwise count as
    // taken.
    if (const std::optional<QString> problem = m_state->check(
            [this](const QString& email, const QString& exceptId) { return staffEmailTaken(*m_db, email, exceptId); })) {
        showError(*problem);
        return;
    }
    // Set only after the checks have passed, so a rejected form stays usable.
    form.saving = true;
    render();
    StaffUserInput input;
    input.name = form.name.trimmed();
    input.email = form.email.trimmed();
    const QString phone = form.phone.trimmed();
    // A phone of nothing but spaces is trimmed to empty and stored as no phone at all.
    input.phone = phone.isEmpty() ? std::nullopt : std::optional(phone);
    input.role = form.selectedRole;
    // Input and id are copied out of the form now, so what is written does not depend on what the
    // form holds when the hash arrives.
    const std::optional<QString> editingId = isNew ? std::nullopt : std::optional(form.editingUser->id);
    // An empty password in an edit means that the old one stays: finishSave() gets no hash and
    // leaves it alone.
    if (!isNew && form.password.isEmpty()) {
        finishSave(input, editingId, std::nullopt);
        return;
    }
    // The derivation takes a noticeable moment: it runs on a thread of its own, so the screen
    // keeps drawing while the form shows it is saving.
    const QString password = form.password;
    runOffThread(
        this, [password] { return hashPassword(password); },
        [this, input, editingId](std::optional<QString> hash, std::exception_ptr error) {
            // A missing hash counts as a failure like an exception does, so a new account does not
            // reach finishSave() without one. The flag is cleared and drawn before the error is
            // shown, which lets the user try again.
            if (error || !hash) {
                const QString reason = exceptionText(error, QStringLiteral("the password could not be derived"));
                m_state->form().saving = false;
                render();
                showError(kv::t(QStringLiteral("errorSaving"), QStringLiteral("Error saving: {error}"),
                                {{QStringLiteral("error"), reason}}));
                return;
            }
            finishSave(input, editingId, hash);
        });
}

// Writes the account for the signed-in tenant, with the signed-in user as the actor. No editingId
// means a new user; with an id the data is updated, and the password only if a hash came along.
void StaffScreen::finishSave(StaffUserInput input, const std::optional<QString>& editingId,
                             const std::optional<QString>& passwordHash)
{
    if (!m_db)
        return;
    // The screen may be destroyed while the calls below run, so the pointer is tested in both
    // catch blocks and after push() before the form is touched.
    QPointer<StaffScreen> alive(this);
    try {
        const SignedIn who = m_env.requireSignedIn();
        StaffAccountService staff(*m_db, who.tenantId(), staffActorFor(*m_db, who.userId()));
        if (!editingId) {
            input.passwordHash = passwordHash;
            staff.createUser(input);
        } else {
            staff.updateUser(*editingId, input);
            if (passwordHash)
                staff.setPasswordHash(*editingId, *passwordHash);
        }
    } catch (const StaffException& error) {
        if (!alive)
            return;
        // The form stays open with its input, and only the flag is taken back. The exception's
        // code is the translation key, with the English text to fall back on.
        m_state->form().saving = false;
        render();
        showError(kv::t(error.code(), StaffException::english(error.code())));
        return;
    } catch (const std::exception& error) {
        // Any other failure (the file, the worker) still reaches the user, never the event loop.
        if (!alive)
            return;
        m_state->form().saving = false;
        render();
        showError(AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return;
    }
    m_env.push();
    if (!alive)
        return;
    // closeForm() does not reset this flag. Left set, it would make save() return at once the next
    // time the form is used.
    m_state->form().saving = false;
    closeForm();
}

void StaffScreen::deleteUser(const User& user)
{
    // Deleting one's own account is refused before any question is asked.
    if (m_env.userId() == user.id) {
        AppNotify::error(kv::t(QStringLiteral("cannotDelete"), QStringLiteral("Cannot Delete")),
                         kv::t(QStringLiteral("cannotDeleteSelf"), QStringLiteral("You can't delete your own account.")));
        return;
    }
    // The screen can go away while the question is open. After confirm returns, the pointer is
    // tested before m_db, because reading a member of a destroyed screen would be invalid.
    QPointer<StaffScreen> alive(this);
    if (!m_env.confirm(this, user.name, kv::t(QStringLiteral("delete"), QStringLiteral("Delete")), m_rights.deleteGuard())
        || !alive || !m_db)
        return;
    // Taken before the deletion, as the undo needs the data to put the user back.
    const DeletedStaff copy = DeletedStaff::of(user);
    QString tenant;
    try {
        const SignedIn who = m_env.requireSignedIn();
        tenant = who.tenantId();
        StaffAccountService(*m_db, tenant, staffActorFor(*m_db, who.userId())).deleteUser(user.id);
    } catch (const StaffException& error) {
        showError(kv::t(error.code(), StaffException::english(error.code())));
        return;
    } catch (const std::exception& error) {
        showError(AppNotify::withoutExceptionPrefix(exceptionText(error)));
        return;
    }
    m_env.push();
    // The undo can be pressed after this screen has been closed, so it captures copies and a weak
    // database pointer but not this. If the database is gone by then, it does nothing.
    std::weak_ptr<AppDatabase> weakDb = m_db;
    const UsersEnvironment env = m_env;
    AppNotifyOptions options;
    options.durationMs = 5000;
    options.actionLabel = kv::t(QStringLiteral("undo"), QStringLiteral("Undo"));
    options.onAction = [weakDb, copy, tenant, env] {
        const auto db = weakDb.lock();
        if (!db)
            return;
        // The undo writes too: only while the tenant that deleted is still signed in.
        const std::optional<SignedIn> who = env.signedIn();
        if (!who || who->tenantId() != tenant) {
            AppNotify::error(QString::fromUtf8(NotSignedInError().what()));
            return;
        }
        restoreStaffUser(*db, copy, tenant);
        env.push();
    };
    AppNotify::success(
        kv::t(QStringLiteral("userDeleted"), QStringLiteral("\"{name}\" deleted"), {{QStringLiteral("name"), user.name}}),
        options);
}

// Exports the tenant's users from a fresh read, not just the page on screen. The state then
// applies the search and leaves out hidden columns.
std::optional<QString> StaffScreen::exportCsv()
{
    if (!m_db)
        return std::nullopt;
    const std::optional<SignedIn> who = m_env.signedIn();
    if (!who) {
        showError(QString::fromUtf8(NotSignedInError().what()));
        return std::nullopt;
    }
    const QList<QStringList> records = m_state->csvRecords(readStaffUsers(*m_db, who->tenantId()));
    // No records means that nobody matched, so no file with a header alone is written.
    if (records.isEmpty())
        return std::nullopt;
    CsvWriter writer;
    for (const QStringList& record : records)
        writer.addRow(record);
    // The name holds only the day, so a second export on the same day gets the same path.
    const QString name = QStringLiteral("Staff_") + StaffScreenState::exportStamp(m_env.now().date());
    const QString path = QDir(QDir::tempPath()).filePath(name + QStringLiteral(".csv"));
    if (!writer.save(path)) {
        showError(kv::t(QStringLiteral("exportFailed"), QStringLiteral("The file could not be written.")));
        return std::nullopt;
    }
    if (m_onExported)
        m_onExported(path, name);
    else
        AppNotify::success(name + QStringLiteral(".csv"), AppNotifyOptions{.message = QDir::toNativeSeparators(path)});
    return path;
}
