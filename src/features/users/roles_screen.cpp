/*
 * Shows the roles beside an editor for one role's draft, and keeps what both display in m_state. A
 * handler changes m_state first and then calls render(), renderList() or updateEditor(), depending
 * on how much has to be redrawn. Role rows arrive through a live query, whose callback stores
 * them, recounts the staff and renders. buildEditor() makes the editor's widgets with their rights
 * and sizes fixed in, so a change to those must clear m_editorBuilt before render();
 * updateEditor() then refreshes texts and ticks in place. Saving and deleting each go through a
 * fresh RoleService from service(), which also sets the database that loadCounts() reads.
 */
#include "features/users/roles_screen.h"

#include "base/exception_text.h"
#include "base/localization/translate.h"
#include "base/permission_catalogue.h"
#include "database/app_database.h"
#include "domain/users/role_exception.h"
#include "features/users/users_widgets.h"
#include "session/auth/role_service.h"
#include "session/permission_state.h"
#include "ui/theme/breakpoints.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/layout_clearing.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kRolesModule = QStringLiteral("staff.roles");
// The denominator in pagesText(). It is a fixed number, not counted from roleSections(), so it
// does not follow a change to the matrix by itself.
constexpr int kPageTotal = 77;

// buildMatrix() files each box under this key, and updateEditor() and matrixBox() look it up
// again. Sections and modules share the one hash, so a section route must differ from every module
// id, or the later insert would replace the earlier box.
QString boxKey(const QString& id, PermAction action)
{
    return id + u'|' + letter(action);
}

// A count of 12 gives "12 of 77 pages" in the English text. Used for the rows of the list and for
// the draft in the editor's footer.
QString pagesText(int count)
{
    return kv::t(QStringLiteral("rolePagesCount"), QStringLiteral("{count} of {total} pages"),
                 {{QStringLiteral("count"), QString::number(count)}, {QStringLiteral("total"), QString::number(kPageTotal)}});
}

} // namespace

// m_rights reads m_env.permissions, not env.permissions, because env has already been moved from
// by then. This relies on m_env being declared before m_rights in the class, since members are
// initialised in declaration order.
RolesScreen::RolesScreen(UsersEnvironment env, QWidget* parent)
    : QWidget(parent)
    , m_env(std::move(env))
    , m_rights(m_env.permissions, kRolesModule)
{
    setObjectName(QStringLiteral("rolesScreen"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(14);

    m_listPane = new QFrame(this);
    m_listPane->setObjectName(QStringLiteral("roleList"));
    m_listPane->setFixedWidth(340);
    auto* list = new QVBoxLayout(m_listPane);
    list->setContentsMargins(0, 0, 0, 0);
    auto* headingRow = new QHBoxLayout;
    m_heading = new QLabel(m_listPane);
    m_heading->setObjectName(QStringLiteral("rolesHeading"));
    m_heading->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    headingRow->addWidget(m_heading, 1);
    m_newButton
        = new QPushButton(QStringLiteral("+ ") + kv::t(QStringLiteral("newRole"), QStringLiteral("New Role")), m_listPane);
    m_newButton->setObjectName(QStringLiteral("newRole"));
    m_newButton->setStyleSheet(primaryButtonStyle());
    m_newButton->setMinimumHeight(32);
    // The lambda drops the button's checked flag and calls newRole() without a role, which starts
    // a blank draft instead of a copy.
    connect(m_newButton, &QPushButton::clicked, this, [this] { newRole(); });
    headingRow->addWidget(m_newButton);
    list->addLayout(headingRow);
    m_search = new QLineEdit(m_listPane);
    m_search->setObjectName(QStringLiteral("searchRoles"));
    m_search->setPlaceholderText(QStringLiteral("🔍 ") + kv::t(QStringLiteral("searchRoles"), QStringLiteral("Search roles…")));
    // Typing redraws the list alone, so an open draft and its fields are left as they are.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_state.setQuery(text);
        renderList();
    });
    list->addWidget(m_search);
    auto* rowsScroll = new QScrollArea(m_listPane);
    rowsScroll->setWidgetResizable(true);
    rowsScroll->setFrameShape(QFrame::NoFrame);
    auto* rowsBox = new QWidget(rowsScroll);
    // Kept as a member because renderList() empties and refills this layout, while the scroll area
    // around it stays.
    m_rows = new QVBoxLayout(rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    rowsScroll->setWidget(rowsBox);
    list->addWidget(rowsScroll, 1);
    outer->addWidget(m_listPane);

    m_editorPane = new QFrame(this);
    m_editorPane->setObjectName(QStringLiteral("roleEditorPane"));
    m_editorLayout = new QVBoxLayout(m_editorPane);
    m_editorLayout->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_editorPane, 1);

    // A change of rights can turn fields and boxes on or off, and add or remove the footer. These
    // are settled when the editor is built, so it is built anew. The draft lives in m_state and
    // keeps its unsaved edits.
    if (m_env.permissions)
        connect(m_env.permissions, &PermissionState::changed, this, [this] {
            m_editorBuilt = false;
            render();
        });
    // Comes after both panes exist, because the query's callback calls render(), which uses them.
    // The render() that follows draws the screen even when no roles have arrived yet.
    watchRoles();
    render();
}

// The query's callback captures this, so it is cancelled before the members go. The pointer is
// null when watchRoles() failed to start the query.
RolesScreen::~RolesScreen()
{
    if (m_rolesQuery)
        m_rolesQuery->cancel();
}

// Makes a service for the signed-in user's tenant, with that user as the actor. The service is
// handed the database by reference, so m_db holds a shared pointer that keeps it open after this
// call returns.
std::unique_ptr<RoleService> RolesScreen::service()
{
    const std::shared_ptr<AppDatabase> db = m_env.database();
    const SignedIn who = m_env.requireSignedIn();
    m_db = db;
    return std::make_unique<RoleService>(*db, who.tenantId(), staffActorFor(*db, who.userId()), m_env.clock);
}

// The service is dropped at the end of the try block and just the query handle is kept. An
// exception while starting becomes an error message and leaves m_rolesQuery unset.
void RolesScreen::watchRoles()
{
    try {
        std::unique_ptr<RoleService> roles = service();
        m_rolesQuery = roles->watchRoles([this](std::vector<Role> rows) {
            // The new roles and their counts are stored before render(), so the rows are drawn
            // with both. This is the one place that re-reads the counts.
            m_state.setRoles(QList<Role>(rows.begin(), rows.end()));
            loadCounts();
            render();
        });
    } catch (const std::exception& error) {
        AppNotify::error(AppNotify::withoutExceptionPrefix(exceptionText(error)));
    }
}

// Collects one role entry per user, duplicates included: a role held by three users is in the list
// three times, which is what countStaff() has to count. Without a database, as before the first
// successful service(), the counts stay as they were.
void RolesScreen::loadCounts()
{
    if (!m_db)
        return;
    QStringList roles;
    for (const User& user : m_db->users().select())
        roles.append(user.role);
    m_state.setStaffCounts(RolesScreenState::countStaff(roles));
}

// Chooses between the two-pane and one-pane layouts and picks the matrix's column width from the
// space left for it, then redraws.
void RolesScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = isWideWidth(event->size().width());
    if (wide != m_wide) {
        m_wide = wide;
        layout()->setContentsMargins(wide ? QMargins(16, 16, 16, 16) : QMargins(12, 12, 12, 12));
    }
    // When wide, the two 16 pixel margins, the 340 pixel list and the 14 pixel gap come off: 1000
    // leaves 614, so columns are 64 wide, while 800 leaves 414 and gives 44. When narrow, just the
    // two 12 pixel margins come off: 400 leaves 376, again 44. These figures must follow the
    // margins, spacing and list width set elsewhere in this class.
    const int matrixSpace = m_wide ? event->size().width() - 32 - 340 - 14 : event->size().width() - 24;
    const int columnWidth = matrixSpace >= 468 ? 64 : 44;
    if (columnWidth != m_columnWidth) {
        m_columnWidth = columnWidth;
        // The width is fixed on the header labels and dashes when they are made, so existing ones
        // would keep the old width.
        m_editorBuilt = false;
    }
    render();
}

// Brings the whole screen in line with m_state. In the narrow layout one pane shows at a time: the
// editor while there is a draft, otherwise the list.
void RolesScreen::render()
{
    renderList();
    const bool hasDraft = m_state.draft().has_value();
    m_listPane->setVisible(m_wide || !hasDraft);
    m_editorPane->setVisible(m_wide || hasDraft);
    // m_editorFor records what the editor was built for: nothing for the hint, "<new>" for a draft
    // without an id, otherwise the role's id. Going from one to another rebuilds by itself; a
    // change within the same draft needs m_editorBuilt cleared.
    if (!m_editorBuilt
        || m_editorFor != (hasDraft ? m_state.draft()->roleId.value_or(QStringLiteral("<new>")) : std::optional<QString>()))
        buildEditor();
    updateEditor();
}

// Throws away the rows and makes them again from m_state, so selection, counts, search and the
// right to add are all read afresh.
void RolesScreen::renderList()
{
    m_heading->setText(kv::t(QStringLiteral("rolesAndPermissions"), QStringLiteral("Roles & Permissions")) + QStringLiteral(" (")
                       + QString::number(m_state.roles().size()) + u')');
    m_newButton->setVisible(m_rights.can(PermAction::add));
    // takeAt() hands over the layout item but not the widget in it, so both are deleted. The
    // stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Keeps "not loaded yet" apart from "loaded but nothing matches", which would otherwise both
    // look like an empty list.
    if (!m_state.rolesLoaded()) {
        m_rows->addWidget(new QLabel(kv::t(QStringLiteral("loading"), QStringLiteral("Loading...")), this));
        m_rows->addStretch();
        return;
    }
    const QList<Role> shown = m_state.filtered();
    if (shown.isEmpty()) {
        auto* none = new QLabel(kv::t(QStringLiteral("noRolesFound"), QStringLiteral("No roles found.")), this);
        none->setObjectName(QStringLiteral("noRolesFound"));
        none->setAlignment(Qt::AlignCenter);
        m_rows->addWidget(none);
    }
    for (const Role& role : shown) {
        const bool fullAccess = isFullAccessRole(role.id);
        const QString colour = role.isSystem ? QStringLiteral("99,102,241") : QStringLiteral("16,185,129");
        auto* row = new QPushButton(this);
        row->setObjectName(QStringLiteral("role_") + role.id);
        row->setAccessibleName(roleDisplayName(role));
        row->setFlat(true);
        row->setMinimumHeight(58);
        const bool selected = m_state.selectedRoleId() == role.id;
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; border: none; border-bottom: 1px solid palette(midlight); %1 }")
                .arg(selected ? QStringLiteral("background: rgba(16,185,129,26);") : QStringLiteral("background: transparent;")));
        auto* layout = new QHBoxLayout(row);
        auto* icon = new QLabel(fullAccess ? QStringLiteral("✔") : QStringLiteral("⛨"), row);
        icon->setFixedSize(34, 34);
        icon->setAlignment(Qt::AlignCenter);
        // arg() fills both %1 marks with the same colour: "99,102,241" gives rgb(99,102,241) for
        // the sign and rgba(99,102,241,31) for a faint background of the same hue.
        icon->setStyleSheet(
            themedSheet(QStringLiteral("color: rgb(%1); background: rgba(%1,31); border-radius: 8px; font-size: @fontTitle;"))
                .arg(colour));
        layout->addWidget(icon);
        auto* text = new QVBoxLayout;
        auto* titleRow = new QHBoxLayout;
        auto* name = new QLabel(roleDisplayName(role), row);
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        titleRow->addWidget(name);
        // Full access is tested first, so a role that is also a system role gets the "Full access"
        // badge and not "Built-in".
        const QString badge = fullAccess ? kv::t(QStringLiteral("roleFullAccess"), QStringLiteral("Full access"))
            : role.isSystem              ? kv::t(QStringLiteral("roleBuiltIn"), QStringLiteral("Built-in"))
                                         : kv::t(QStringLiteral("roleCustom"), QStringLiteral("Custom"));
        auto* badgeLabel = new QLabel(badge, row);
        badgeLabel->setObjectName(QStringLiteral("roleBadge"));
        badgeLabel->setStyleSheet(
            themedSheet(
                QStringLiteral(
                    "font-size: @fontMicro; padding: 1px 6px; border-radius: 6px; color: rgb(%1); background: rgba(%1,31);"))
                .arg(colour));
        titleRow->addWidget(badgeLabel);
        titleRow->addStretch();
        text->addLayout(titleRow);
        auto* counts = new QLabel(kv::t(QStringLiteral("roleUsersCount"), QStringLiteral("{count} staff"),
                                        {{QStringLiteral("count"), QString::number(m_state.staffCount(role.id))}})
                                      + QStringLiteral(" · ") + pagesText(viewablePageCount(shownPermissions(role))),
                                  row);
        counts->setObjectName(QStringLiteral("roleCounts"));
        counts->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontCaption;")));
        text->addWidget(counts);
        layout->addLayout(text, 1);
        layout->addWidget(new QLabel(layoutDirection() == Qt::RightToLeft ? QStringLiteral("‹") : QStringLiteral("›"), row));
        // The labels lie on top of the button, so mouse events are made to pass through them to
        // the row. This has to come after the last label is added, since it covers the children
        // present now. The cast skips the layout, which is a child too.
        for (QObject* child : row->children())
            if (auto* widget = qobject_cast<QWidget*>(child))
                widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The id is copied because role refers into the local list, which is gone by the time of a
        // click. openRole() looks the role up again and does nothing if it has left the list.
        const QString id = role.id;
        connect(row, &QPushButton::clicked, this, [this, id] { openRole(id); });
        m_rows->addWidget(row);
    }
    m_rows->addStretch();
}

// Replaces the editor with the hint or with the fields, matrix and footer for the current draft.
// Ticks, title and button states are not set here, so updateEditor() must run afterwards, as
// render() sees to.
void RolesScreen::buildEditor()
{
    m_editorBuilt = true;
    // The old editor may hold the button whose click asked for this one: it goes when the
    // click's handler has returned.
    detachWidget(m_editorLayout, m_editor);
    m_editor = nullptr;
    // These pointers belong to the editor being removed. They are cleared before the early return
    // below, so that with the hint on show updateEditor() and matrixBox() find null instead of old
    // widgets.
    m_boxes.clear();
    m_editorTitle = nullptr;
    m_pagesCount = nullptr;
    m_saveButton = nullptr;
    m_copyButton = nullptr;
    m_deleteButton = nullptr;
    m_nameField = nullptr;
    m_descriptionField = nullptr;
    const std::optional<RoleDraft>& draft = m_state.draft();
    m_editorFor = draft ? std::optional(draft->roleId.value_or(QStringLiteral("<new>"))) : std::nullopt;

    m_editor = new QFrame(m_editorPane);
    m_editor->setObjectName(QStringLiteral("roleEditor"));
    m_editorLayout->addWidget(m_editor);
    // Shown now, not when the layout gets round to it, so the state is drawn at once.
    m_editor->show();
    auto* layout = new QVBoxLayout(m_editor);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!draft) {
        auto* hint
            = new QLabel(QStringLiteral("⚙\n")
                             + kv::t(QStringLiteral("selectRoleHint"),
                                     QStringLiteral("Select a role to see and change what it can do, or create a new one.")),
                         m_editor);
        hint->setObjectName(QStringLiteral("selectRoleHint"));
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        hint->setStyleSheet(themedSheet(QStringLiteral("color: palette(mid); font-size: @fontBodyLarge;")));
        layout->addWidget(hint);
        return;
    }
    // Taken once per build and fixed into the fields, the boxes and the presence of the footer,
    // which is why a change of rights forces a rebuild.
    const bool editable = m_state.editingAllowed(m_rights.can(PermAction::add), m_rights.can(PermAction::edit));

    auto* header = new QHBoxLayout;
    auto* back = new QToolButton(m_editor);
    back->setObjectName(QStringLiteral("closeRole"));
    back->setText(layoutDirection() == Qt::RightToLeft ? QStringLiteral("→") : QStringLiteral("←"));
    back->setToolTip(kv::t(QStringLiteral("close"), QStringLiteral("Close")));
    connect(back, &QToolButton::clicked, this, &RolesScreen::closeDraft);
    header->addWidget(back);
    m_editorTitle = new QLabel(m_editor);
    m_editorTitle->setObjectName(QStringLiteral("editorTitle"));
    m_editorTitle->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    header->addWidget(m_editorTitle, 1);
    m_copyButton = new QToolButton(m_editor);
    m_copyButton->setObjectName(QStringLiteral("duplicateRole"));
    m_copyButton->setText(QStringLiteral("⧉"));
    m_copyButton->setToolTip(kv::t(QStringLiteral("duplicateRole"), QStringLiteral("Duplicate role")));
    // Looks the role up at the time of the click and passes on the Role found by its id, not the
    // draft, so unsaved edits are not part of the copy. A draft without an id, or a role no longer
    // found, does nothing.
    connect(m_copyButton, &QToolButton::clicked, this, [this] {
        if (const auto& draft = m_state.draft(); draft && draft->roleId)
            if (const auto role = m_state.roleById(*draft->roleId))
                newRole(*role);
    });
    header->addWidget(m_copyButton);
    m_deleteButton = new QToolButton(m_editor);
    m_deleteButton->setObjectName(QStringLiteral("deleteRole"));
    m_deleteButton->setText(QStringLiteral("✕"));
    m_deleteButton->setStyleSheet(themedSheet(QStringLiteral("color: @dangerStrong;")));
    m_deleteButton->setToolTip(kv::t(QStringLiteral("deleteRole"), QStringLiteral("Delete role")));
    connect(m_deleteButton, &QToolButton::clicked, this, [this] {
        if (const auto& draft = m_state.draft(); draft && draft->roleId)
            if (const auto role = m_state.roleById(*draft->roleId))
                deleteRole(*role);
    });
    header->addWidget(m_deleteButton);
    layout->addLayout(header);

    auto* scroll = new QScrollArea(m_editor);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* bodyLayout = new QVBoxLayout(body);
    // For a role that is both, the full-access text wins, as it is the stricter of the two.
    if (draft->isFullAccess || draft->isBuiltIn) {
        auto* notice = new QLabel(
            draft->isFullAccess ? QStringLiteral("✔ ")
                    + kv::t(QStringLiteral("roleAdminLockedInfo"),
                            QStringLiteral("Admin always has every permission, so nobody can lock themselves out. It cannot be "
                                           "changed or deleted."))
                                : QStringLiteral("ⓘ ")
                    + kv::t(QStringLiteral("roleBuiltinInfo"),
                            QStringLiteral(
                                "A built-in role: its permissions can be changed, but it can't be renamed or deleted.")),
            body);
        notice->setObjectName(QStringLiteral("roleNotice"));
        notice->setWordWrap(true);
        notice->setStyleSheet(
            themedSheet(QStringLiteral("color: @indigo500; background: rgba(99,102,241,20); border-radius: 8px; padding: 8px;")));
        bodyLayout->addWidget(notice);
    }
    auto* fields = new QGridLayout;
    m_nameField = new QLineEdit(draft->name, body);
    m_nameField->setObjectName(QStringLiteral("roleName"));
    // A built-in role keeps its name even for those who may edit, while its description below
    // stays open to change.
    m_nameField->setEnabled(editable && !draft->isBuiltIn);
    // textEdited fires for the user's typing and not for text set by code. The draft follows each
    // keystroke, and updateEditor() refreshes the title and the save button without touching the
    // field, so the cursor stays put.
    connect(m_nameField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setName(text);
        updateEditor();
    });
    m_descriptionField = new QLineEdit(draft->description, body);
    m_descriptionField->setObjectName(QStringLiteral("roleDescription"));
    m_descriptionField->setEnabled(editable);
    connect(m_descriptionField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setDescription(text);
        updateEditor();
    });
    // Measured at build time, so the arrangement holds until the next rebuild. Side by side, the
    // labels take row 0 and the fields row 1 in two columns; stacked, the four items take rows 0
    // to 3 of the first column.
    const bool sideBySide = m_editorPane->width() >= breakpoint::stacked;
    fields->addWidget(fieldLabel(kv::t(QStringLiteral("roleName"), QStringLiteral("Role Name")) + QStringLiteral(" *"), body), 0,
                      0);
    fields->addWidget(m_nameField, 1, 0);
    fields->addWidget(fieldLabel(kv::t(QStringLiteral("description"), QStringLiteral("Description")), body), sideBySide ? 0 : 2,
                      sideBySide ? 1 : 0);
    fields->addWidget(m_descriptionField, sideBySide ? 1 : 3, sideBySide ? 1 : 0);
    if (sideBySide)
        m_nameField->setFixedWidth(240);
    bodyLayout->addLayout(fields);
    bodyLayout->addWidget(buildMatrix(body, editable));
    bodyLayout->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // Without the right to edit there is no footer, and m_pagesCount and m_saveButton stay null,
    // which updateEditor() checks for.
    if (editable) {
        auto* footer = new QHBoxLayout;
        m_pagesCount = new QLabel(m_editor);
        m_pagesCount->setObjectName(QStringLiteral("draftPagesCount"));
        footer->addWidget(m_pagesCount, 1);
        auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), m_editor);
        cancel->setObjectName(QStringLiteral("cancelRole"));
        cancel->setFlat(true);
        connect(cancel, &QPushButton::clicked, this, &RolesScreen::closeDraft);
        footer->addWidget(cancel);
        m_saveButton = new QPushButton(m_editor);
        m_saveButton->setObjectName(QStringLiteral("saveRole"));
        m_saveButton->setStyleSheet(primaryButtonStyle());
        m_saveButton->setMinimumHeight(36);
        connect(m_saveButton, &QPushButton::clicked, this, &RolesScreen::save);
        footer->addWidget(m_saveButton);
        layout->addLayout(footer);
    }
}

// Lays out one grid: names in column 0, the four actions in columns 1 to 4, a heading row, then
// each section's row followed by its modules. Boxes start unticked and are registered in m_boxes
// for updateEditor() to fill in.
QWidget* RolesScreen::buildMatrix(QWidget* parent, bool editable)
{
    auto* matrix = new QWidget(parent);
    matrix->setObjectName(QStringLiteral("permissionMatrix"));
    // With 64 pixel columns this is 256 + 110 + 32 = 398, and with 44 pixel columns 176 + 110 + 32
    // = 318.
    matrix->setMinimumWidth(4 * m_columnWidth + 110 + 32);
    auto* grid = new QGridLayout(matrix);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 1);
    auto* page = new QLabel(kv::t(QStringLiteral("permissionPage"), QStringLiteral("Page")), matrix);
    page->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));
    grid->addWidget(page, 0, 0);
    for (int c = 0; c < 4; ++c) {
        const PermAction action = kPermActions[size_t(c)];
        // Matched to kPermActions by position, so the two must keep the same order.
        const char* english[] = {"Read", "Add", "Write", "Delete"};
        auto* head = new QLabel(kv::t(labelKey(action), QString::fromLatin1(english[c])), matrix);
        head->setAlignment(Qt::AlignCenter);
        head->setFixedWidth(m_columnWidth);
        head->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grid->addWidget(head, 0, c + 1);
    }
    int row = 1;
    // Makes a new label on each call, because a widget can sit in just one cell.
    auto dash = [matrix, this] {
        auto* label = new QLabel(QStringLiteral("—"), matrix);
        label->setObjectName(QStringLiteral("unavailable"));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(m_columnWidth);
        label->setStyleSheet(QStringLiteral("color: palette(mid);"));
        return label;
    };
    for (const RoleSection& section : roleSections()) {
        auto* label = new QLabel(kv::t(section.labelKey, section.english), matrix);
        label->setStyleSheet(QStringLiteral("font-weight: 900; padding: 6px; background: rgba(16,185,129,15);"));
        grid->addWidget(label, row, 0);
        for (int c = 0; c < 4; ++c) {
            const PermAction action = kPermActions[size_t(c)];
            // No box is registered for such a cell, so a later lookup in m_boxes gives null and
            // updateEditor() passes over it.
            if (m_state.sectionTick(section, action) == SectionTick::unavailable) {
                grid->addWidget(dash(), row, c + 1);
                continue;
            }
            auto* box = new QCheckBox(matrix);
            // Needed to show a section whose modules differ. A click also moves the box through
            // its own three states, but updateEditor() then sets it from the draft.
            box->setTristate(true);
            box->setEnabled(editable);
            const QString route = section.route;
            // clicked comes from a press and not from setCheckState() or setChecked(), so
            // updateEditor() can set the boxes without setting this off again.
            connect(box, &QCheckBox::clicked, this, [this, route, action] { pressMatrixBox(route, action); });
            m_boxes.insert(boxKey(section.route, action), box);
            grid->addWidget(box, row, c + 1, Qt::AlignCenter);
        }
        ++row;
        for (const PermModule* module : section.modules) {
            const QString id(module->id);
            auto* name = new QLabel(kv::t(QString(module->labelKey)), matrix);
            name->setStyleSheet(QStringLiteral("padding: 4px 4px 4px 22px;"));
            if (id == QLatin1String("purchases.invoices")) {
                // Costs come from purchases: this right decides who sees them anywhere.
                auto* cell = new QWidget(matrix);
                auto* lines = new QVBoxLayout(cell);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(0);
                name->setParent(cell);
                lines->addWidget(name);
                auto* note = new QLabel(kv::t(QStringLiteral("purchasesReadShowsCost"),
                                              QStringLiteral("Read also shows cost prices and margins everywhere")),
                                        cell);
                note->setObjectName(QStringLiteral("costRightNote"));
                note->setWordWrap(true);
                note->setStyleSheet(
                    themedSheet(QStringLiteral("padding: 0 4px 4px 22px; font-size: @fontCaption; color: palette(mid);")));
                lines->addWidget(note);
                grid->addWidget(cell, row, 0);
            } else {
                grid->addWidget(name, row, 0);
            }
            for (int c = 0; c < 4; ++c) {
                const PermAction action = kPermActions[size_t(c)];
                // The module does not offer this action, so the cell gets a dash and there is
                // nothing to grant.
                if (!module->actions.contains(action)) {
                    grid->addWidget(dash(), row, c + 1);
                    continue;
                }
                auto* box = new QCheckBox(matrix);
                box->setEnabled(editable);
                connect(box, &QCheckBox::clicked, this, [this, id, action] { pressMatrixBox(id, action); });
                m_boxes.insert(boxKey(id, action), box);
                grid->addWidget(box, row, c + 1, Qt::AlignCenter);
            }
            ++row;
        }
    }
    return matrix;
}

// Writes the draft's present state into the existing widgets. It leaves the name and description
// fields alone, so it can run on each keystroke.
void RolesScreen::updateEditor()
{
    const std::optional<RoleDraft>& draft = m_state.draft();
    // The title is null while the hint is on show, and the buttons used below are then null as
    // well.
    if (!draft || !m_editorTitle)
        return;
    const bool mayAdd = m_rights.can(PermAction::add);
    m_editorTitle->setText(draft->roleId ? draft->name : kv::t(QStringLiteral("newRole"), QStringLiteral("New Role")));
    m_copyButton->setVisible(m_state.draftRoleListed() && mayAdd);
    m_deleteButton->setVisible(m_state.draftRoleListed() && !draft->isBuiltIn && m_rights.can(PermAction::delete_));
    if (m_pagesCount)
        m_pagesCount->setText(pagesText(viewablePageCount(draft->permissions)));
    if (m_saveButton) {
        m_saveButton->setText(m_state.saving() ? QStringLiteral("…")
                                  : draft->roleId
                                  ? QStringLiteral("✓ ") + kv::t(QStringLiteral("saveChanges"), QStringLiteral("Save Changes"))
                                  : QStringLiteral("✓ ") + kv::t(QStringLiteral("createRole"), QStringLiteral("Create Role")));
        // Asked again on each update, because edits to the draft and a save in progress can both
        // change the answer.
        m_saveButton->setEnabled(m_state.canSave(mayAdd, m_rights.can(PermAction::edit)));
    }
    for (const RoleSection& section : roleSections()) {
        for (const PermAction action : kPermActions) {
            // value() returns null for a cell that holds a dash.
            if (QCheckBox* box = m_boxes.value(boxKey(section.route, action))) {
                const SectionTick tick = m_state.sectionTick(section, action);
                box->setCheckState(tick == SectionTick::ticked      ? Qt::Checked
                                       : tick == SectionTick::mixed ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
            }
            for (const PermModule* module : section.modules)
                if (QCheckBox* box = m_boxes.value(boxKey(QString(module->id), action)))
                    box->setChecked(draft->permissions.actions(QString(module->id)).contains(action));
        }
    }
}

// Null when the cell holds a dash, when the key is unknown or when no draft is open. The pointer
// is good until the editor is next rebuilt.
QCheckBox* RolesScreen::matrixBox(const QString& moduleId, PermAction action) const
{
    return m_boxes.value(boxKey(moduleId, action));
}

// Changes the draft and then redraws the boxes from it. The right is checked here too, since
// callers other than the boxes can reach this method and a disabled box would not stop them.
void RolesScreen::pressMatrixBox(const QString& moduleId, PermAction action)
{
    const std::optional<RoleDraft>& draft = m_state.draft();
    if (!draft || !m_state.editingAllowed(m_rights.can(PermAction::add), m_rights.can(PermAction::edit)))
        return;
    // Routes are tried before module ids: a match acts on the whole section and returns, so the
    // toggle of a single module below is not reached.
    for (const RoleSection& section : roleSections())
        if (section.route == moduleId) {
            m_state.pressSection(section, action);
            updateEditor();
            return;
        }
    // Toggles from the draft, not from the box on screen: if the module lacks the action it is
    // granted, and a second press takes it away again.
    m_state.set(moduleId, action, !draft->permissions.actions(moduleId).contains(action));
    updateEditor();
}

void RolesScreen::openRole(const QString& roleId)
{
    if (const auto role = m_state.roleById(roleId)) {
        m_state.open(*role);
        // Opening the role that is already open leaves m_editorFor the same, so without this the
        // fields would go on showing the earlier draft's text.
        m_editorBuilt = false;
        render();
    }
}

// Starts a draft without an id, blank or based on copyOf. Nothing is stored until save().
void RolesScreen::newRole(const std::optional<Role>& copyOf)
{
    if (!m_rights.guard(PermAction::add))
        return;
    m_state.newRole(copyOf);
    // Two new drafts in a row are both "<new>" to render(), so the rebuild has to be asked for.
    m_editorBuilt = false;
    render();
}

// Drops the draft and its unsaved edits without asking. In the narrow layout this brings the list
// back.
void RolesScreen::closeDraft()
{
    m_state.close();
    m_editorBuilt = false;
    render();
}

// Creates the role when the draft has no id and updates it otherwise. A full-access draft, or a
// call while a save is running, is ignored.
void RolesScreen::save()
{
    // A copy, not a reference, so the values written stay the same even if m_state changes its
    // draft meanwhile.
    const std::optional<RoleDraft> draft = m_state.draft();
    if (!draft || draft->isFullAccess || m_state.saving())
        return;
    if (!m_rights.guard(draft->roleId ? PermAction::edit : PermAction::add))
        return;
    m_state.setSaving(true);
    updateEditor();
    // Turns null if the screen is destroyed during the calls below. It is checked after each write
    // and again at the end, before members are used.
    QPointer<RolesScreen> alive(this);
    try {
        std::unique_ptr<RoleService> roles = service();
        if (!draft->roleId) {
            const QString id = roles->create(draft->name, draft->description, draft->permissions);
            if (!alive)
                return;
            m_state.created(id);
            // The editor was built for a draft without an id. An update keeps its editor, since
            // the role is still the same one.
            m_editorBuilt = false;
        } else {
            roles->update(*draft->roleId, draft->name, draft->description, draft->permissions);
            if (!alive)
                return;
            m_state.saved();
        }
        // Reached once the write has gone through; a RoleException skips both this and the success
        // message.
        m_env.push();
        AppNotify::success(kv::t(QStringLiteral("roleSaved"), QStringLiteral("Role saved")));
    } catch (const RoleException& error) {
        // The error's code serves as the translation key, with the matching English text as the
        // fallback.
        if (alive)
            AppNotify::error(kv::t(error.code(), RoleException::english(error.code())));
    }
    if (!alive)
        return;
    // Reached after success and after a RoleException alike, so the save button becomes usable
    // again and a refused draft stays open for correction.
    m_state.setSaving(false);
    render();
}

// Refuses system roles before asking anything. The caller's Role must last until this returns,
// because its id is read after the question has been answered.
void RolesScreen::deleteRole(const Role& role)
{
    if (role.isSystem) {
        AppNotify::error(kv::t(QStringLiteral("roleBuiltinNoDelete"), QStringLiteral("Built-in roles can't be deleted")));
        return;
    }
    QPointer<RolesScreen> alive(this);
    const QString message
        = kv::t(QStringLiteral("deleteRoleConfirm"), QStringLiteral("Delete the role \"{name}\"? This cannot be undone."),
                {{QStringLiteral("name"), role.name}});
    // The screen may be gone by the time the question is answered, so alive is tested after
    // confirm() and before any member is used again.
    if (!m_env.confirm(this, message, kv::t(QStringLiteral("deleteRole"), QStringLiteral("Delete role")), m_rights.deleteGuard())
        || !alive)
        return;
    try {
        service()->remove(role.id);
        if (!alive)
            return;
        m_env.push();
        // Closes whatever draft is open, so the editor does not go on showing the deleted role.
        closeDraft();
        AppNotify::success(kv::t(QStringLiteral("deletedSuccessfully"), QStringLiteral("Deleted successfully")));
    } catch (const RoleException& error) {
        // The staff count goes along for a message that has {count} in its text. The draft stays
        // open, as closeDraft() was not reached.
        AppNotify::error(kv::t(error.code(), RoleException::english(error.code()),
                               {{QStringLiteral("count"), QString::number(m_state.staffCount(role.id))}}));
    }
}
