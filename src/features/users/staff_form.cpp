/*
 * Shows the staff add and edit panel and ties its widgets to the form in StaffScreenState. Typing
 * flows from the widgets into the state through signals that fire on user input only, and sync()
 * carries the state back into the widgets. Saving and closing are passed to the caller's two
 * callbacks. The caller must run sync() after construction and after changing the state, because
 * the form does not watch it.
 */
#include "features/users/staff_form.h"

#include "base/localization/translate.h"
#include "features/users/users_widgets.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// Leaves the title, password label, role options and save caption blank until the first sync().
// The state is held by reference and must outlive the form; both callbacks must be set, as they
// are called without a test.
StaffForm::StaffForm(StaffScreenState& state, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("staffForm"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget(this);
    header->setStyleSheet(QStringLiteral("background: palette(alternate-base);"));
    auto* headerRow = new QHBoxLayout(header);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("formTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    headerRow->addWidget(m_title, 1);
    auto* close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeForm"));
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, [this] { m_actions.onClose(); });
    headerRow->addWidget(close);
    layout->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* rows = new QVBoxLayout(body);
    // Adds a label and its line edit to the scrolling body. labelOut hands the label back for a
    // caption that changes later.
    auto field = [&](const QString& name, const QString& label, QLabel** labelOut = nullptr) {
        QLabel* title = fieldLabel(label, body);
        if (labelOut)
            *labelOut = title;
        rows->addWidget(title);
        auto* edit = new QLineEdit(body);
        edit->setObjectName(name);
        edit->setMinimumHeight(32);
        rows->addWidget(edit);
        return edit;
    };
    m_name = field(QStringLiteral("staffName"), kv::t(QStringLiteral("name"), QStringLiteral("Name")) + QStringLiteral(" *"));
    m_email = field(QStringLiteral("staffEmail"), kv::t(QStringLiteral("email"), QStringLiteral("Email")) + QStringLiteral(" *"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_phone = field(QStringLiteral("staffPhone"), kv::t(QStringLiteral("phone"), QStringLiteral("Phone")));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The caption differs between adding and editing, so sync() writes it.
    m_password = field(QStringLiteral("staffPassword"), QString(), &m_passwordLabel);
    QAction* eye = m_password->addAction(eyeIcon(false), QLineEdit::TrailingPosition);
    eye->setObjectName(QStringLiteral("togglePassword"));
    // The flag in the state flips first, and the icon and echo mode then follow it. With
    // obscurePassword true, a click makes it false and the text readable.
    connect(eye, &QAction::triggered, this, [this, eye] {
        m_state.form().obscurePassword = !m_state.form().obscurePassword;
        eye->setIcon(eyeIcon(!m_state.form().obscurePassword));
        m_password->setEchoMode(m_state.form().obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    });
    rows->addWidget(fieldLabel(kv::t(QStringLiteral("role"), QStringLiteral("Role")), body));
    m_role = new QComboBox(body);
    m_role->setObjectName(QStringLiteral("staffRole"));
    // activated fires only when the user picks an entry. With currentIndexChanged, the clear() and
    // refill in sync() would overwrite selectedRole.
    connect(m_role, &QComboBox::activated, this,
            [this](int index) { m_state.form().selectedRole = m_role->itemData(index).toString(); });
    rows->addWidget(m_role);
    m_ownRoleNote
        = new QLabel(kv::t(QStringLiteral("cannotChangeOwnRole"), QStringLiteral("You can't change your own role.")), body);
    m_ownRoleNote->setObjectName(QStringLiteral("cannotChangeOwnRole"));
    m_ownRoleNote->setStyleSheet(QStringLiteral("color: palette(mid);"));
    rows->addWidget(m_ownRoleNote);
    rows->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // textEdited, unlike textChanged, is not sent for setText(), so sync() cannot write back into
    // the state it is reading.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.form().name = text; });
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.form().email = text; });
    connect(m_phone, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.form().phone = text; });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.form().password = text; });
    // Enter moves from name to e-mail, phone and password, and saves from the last. setFocus is
    // overloaded; qOverload<> picks the one without arguments.
    connect(m_name, &QLineEdit::returnPressed, m_email, qOverload<>(&QWidget::setFocus));
    connect(m_email, &QLineEdit::returnPressed, m_phone, qOverload<>(&QWidget::setFocus));
    connect(m_phone, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));
    // Enter does not go through the save button, so disabling that button does not stop it; the
    // saving flag has to be tested here.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_state.form().saving)
            m_actions.onSave();
    });

    // The buttons sit outside the scroll area and stay in view when the fields scroll.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 8, 8, 8);
    auto* cancel = new QPushButton(kv::t(QStringLiteral("cancel"), QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("cancelForm"));
    connect(cancel, &QPushButton::clicked, this, [this] { m_actions.onClose(); });
    bottom->addWidget(cancel, 1);
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("saveStaff"));
    m_save->setStyleSheet(primaryButtonStyle());
    m_save->setMinimumHeight(32);
    connect(m_save, &QPushButton::clicked, this, [this] { m_actions.onSave(); });
    bottom->addWidget(m_save, 1);
    layout->addLayout(bottom);
}

// Safe to repeat at any time, since it changes widgets and never the state. Whether this is an
// edit follows from editingUser being set, not from a separate mode.
void StaffForm::sync(bool editingSelf, const QStringList& roleIds, const QList<Role>& liveRoles)
{
    const StaffScreenState::Form& form = m_state.form();
    const bool isEdit = form.editingUser.has_value();
    m_title->setText(isEdit ? kv::t(QStringLiteral("editStaff"), QStringLiteral("Edit Staff"))
                            : kv::t(QStringLiteral("newStaff"), QStringLiteral("New Staff")));
    const QString passwordLabel = kv::t(QStringLiteral("password"), QStringLiteral("Password"));
    // An edit may leave the password blank to keep the old one; for a new member the star marks it
    // as required.
    m_passwordLabel->setText(isEdit ? passwordLabel + u'\n'
                                     + kv::t(QStringLiteral("leaveBlankToKeep"), QStringLiteral("(leave blank\nto keep)"))
                                    : passwordLabel + QStringLiteral(" *"));
    // Equal texts are skipped because setText() moves the cursor to the end and drops the undo
    // history, which would disturb someone typing during a sync.
    for (const auto& [edit, text] : {std::pair{m_name, form.name}, std::pair{m_email, form.email}, std::pair{m_phone, form.phone},
                                     std::pair{m_password, form.password}})
        if (edit->text() != text)
            edit->setText(text);
    m_password->setEchoMode(form.obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    // The options are rebuilt each time, as both the ids and their labels may have changed. Each
    // item shows the label and carries the role id as data, which the activated handler stores.
    m_role->clear();
    for (const QString& id : roleIds)
        m_role->addItem(staffRoleLabel(id, liveRoles), id);
    // A selectedRole missing from roleIds gives index -1: the box shows no choice while the state
    // keeps the old id. For ids admin, manager, cashier, a selected cashier gives index 2.
    m_role->setCurrentIndex(int(roleIds.indexOf(form.selectedRole)));
    // Users cannot change their own role here; the note explains why the box is locked.
    m_role->setEnabled(!editingSelf);
    m_ownRoleNote->setVisible(editingSelf);
    // While saving, the button is disabled and shows only an ellipsis.
    m_save->setEnabled(!form.saving);
    m_save->setText(form.saving  ? QStringLiteral("…")
                        : isEdit ? kv::t(QStringLiteral("save"), QStringLiteral("Save"))
                                 : kv::t(QStringLiteral("add"), QStringLiteral("Add")));
}

// Lets the owner put the cursor in the first field, as m_name is private.
void StaffForm::focusName()
{
    m_name->setFocus();
}
