/*
 * Builds the modal form that creates or edits a party group and hands back the group's id. The
 * dialog owns a GroupFormState and passes it by reference to the name fields, so each edit lands
 * in that state at once and saving never reads the widgets. The stored names must be loaded before
 * the fields are built, because a field takes its text from the state only at construction.
 * submit() saves the state and closes the dialog on success; on failure it stays open with the
 * entered texts.
 */
#include "features/parties/group_form_dialog.h"

#include "base/localization/translate.h"
#include "features/parties/party_form_parts.h"
#include "ui/theme/theme_colors.h"
#include "ui/widgets/app_notify.h"
#include "ui/widgets/dialog_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

// Keeps a reference to the form, so the form must outlive these fields. With no language list
// there is only an error label: fieldFor() and labelFor() then return null for every code, while
// names already loaded stay in the form and can still be saved. A new group has no names at that
// point, so its save stops at the missing-name message.
GroupNameLanguageFields::GroupNameLanguageFields(GroupFormState& form, const std::optional<QList<Language>>& languages,
                                                 QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("groupNameFields"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (!languages) {
        auto* failed = new QLabel(kv::t(QStringLiteral("couldNotLoadLanguages")), this);
        failed->setObjectName(QStringLiteral("languagesFailed"));
        failed->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeColors::of(this).danger.name()));
        layout->addWidget(failed);
        return;
    }
    // Gives every listed language an entry before the fields exist, so a language left blank is
    // also part of the names that save() passes on.
    form.ensureLanguages(*languages);
    for (const Language& language : *languages) {
        auto* edit = new QLineEdit(form.name(language.code), this);
        edit->setObjectName(QStringLiteral("groupName_") + language.code);
        edit->setLayoutDirection(language.isRtl ? Qt::RightToLeft : Qt::LeftToRight);
        const QString code = language.code;
        // The code is captured by value because the loop's language reference is gone when the
        // signal fires. textChanged also reports text set by the program, so a setText() on a
        // field reaches the form too.
        connect(edit, &QLineEdit::textChanged, this, [&form, code](const QString& text) { form.setName(code, text); });
        QWidget* box = field(groupNameFieldLabel(language), edit, this);
        // The caption is looked up by object name inside the box that field() returns; if that
        // name changes there, labelFor() gives null.
        m_labels.insert(code, box->findChild<QLabel*>(QStringLiteral("fieldCaption")));
        m_fields.insert(code, edit);
        layout->addWidget(box);
    }
}

GroupFormDialog::GroupFormDialog(const PartiesEnvironment& env, std::optional<AccountGroup> existing,
                                 std::optional<QString> fixedType, QWidget* parent)
    : QDialog(parent)
    , m_state(std::make_unique<GroupFormState>(env, std::move(existing), std::move(fixedType)))
{
    setObjectName(QStringLiteral("groupFormDialog"));
    setModal(true);
    m_state->loadNames();
    setWindowTitle(kv::t(m_state->titleKey()));
    setMaximumWidth(420);

    auto* outer = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_title = new QLabel(windowTitle(), this);
    m_title->setObjectName(QStringLiteral("groupFormTitle"));
    m_title->setStyleSheet(themedSheet(QStringLiteral("font-size: @fontTitle; font-weight: bold;")));
    header->addWidget(m_title, 1);
    header->addWidget(dialogCloseButton(this));
    outer->addLayout(header);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setSpacing(12);
    if (m_state->showsTypeChooser()) {
        layout->addWidget(new QLabel(kv::t(QStringLiteral("type")), content));
        m_type = new QComboBox(content);
        m_type->setObjectName(QStringLiteral("groupTypeChooser"));
        m_type->addItem(groupTypeLabel(QStringLiteral("customer")), QStringLiteral("customer"));
        m_type->addItem(groupTypeLabel(QStringLiteral("vendor")), QStringLiteral("vendor"));
        m_type->setCurrentIndex(qMax(0, m_type->findData(m_state->type)));
        // activated fires only when the user picks an entry, so filling the box and setting its
        // index above leaves the state's type untouched.
        connect(m_type, &QComboBox::activated, this, [this](int index) { m_state->type = m_type->itemData(index).toString(); });
        layout->addWidget(m_type);
    }
    // A missing activeLanguages callback is treated like a failed read: both reach the fields as
    // no list and show the error label.
    m_names = new GroupNameLanguageFields(*m_state, env.activeLanguages ? env.activeLanguages() : std::nullopt, content);
    layout->addWidget(m_names);
    layout->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = textButton(kv::t(QStringLiteral("cancel")), QStringLiteral("cancelButton"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_primary = new QPushButton(kv::t(m_state->primaryKey()), this);
    m_primary->setObjectName(QStringLiteral("primaryButton"));
    // As the default button it is also clicked by Enter in a name field, through QDialog's own key
    // handling.
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &GroupFormDialog::submit);
    buttons->addWidget(m_primary);
    outer->addLayout(buttons);
    resize(400, 420);
}

GroupFormDialog::~GroupFormDialog() = default;

// A successful save leaves the saving flag set, so a repeated call after it returns at the first
// check and cannot create a second group. The id is stored before accept(), since a caller waiting
// in exec() reads savedId() as soon as that returns.
void GroupFormDialog::submit()
{
    if (m_state->saving)
        return;
    const GroupFormState::SaveOutcome outcome = m_state->save();
    if (!outcome.groupId) {
        m_primary->setEnabled(true);
        AppNotify::error(outcome.error);
        return;
    }
    m_savedId = outcome.groupId;
    accept();
}

// The dialog lives on the stack while exec() runs its own event loop. The id is copied into the
// return value before the dialog is destroyed.
std::optional<QString> showGroupFormDialog(QWidget* context, const PartiesEnvironment& env,
                                           const std::optional<AccountGroup>& existing, const std::optional<QString>& fixedType)
{
    GroupFormDialog dialog(env, existing, fixedType, context);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.savedId();
}
