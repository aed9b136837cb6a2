#pragma once

#include "features/parties/group_form_state.h"

#include <QDialog>
#include <QHash>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// One name field per active language, over the form's map of names.
class GroupNameLanguageFields : public QWidget {
    Q_OBJECT
public:
    // languages: none when they could not be read.
    GroupNameLanguageFields(GroupFormState& form, const std::optional<QList<Language>>& languages, QWidget* parent = nullptr);
    QLineEdit* fieldFor(const QString& languageCode) const { return m_fields.value(languageCode); }
    QLabel* labelFor(const QString& languageCode) const { return m_labels.value(languageCode); }

private:
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QLabel*> m_labels;
};

// The group form: a new group, or the names and type of one; closes with the group's id.
class GroupFormDialog : public QDialog {
    Q_OBJECT
public:
    GroupFormDialog(const PartiesEnvironment& env, std::optional<AccountGroup> existing, std::optional<QString> fixedType,
                    QWidget* parent = nullptr);
    ~GroupFormDialog() override;

    GroupFormState& state() { return *m_state; }
    const std::optional<QString>& savedId() const { return m_savedId; }
    void submit();

    QComboBox* typeChooser() const { return m_type; }
    GroupNameLanguageFields* nameFields() const { return m_names; }
    QPushButton* primaryButton() const { return m_primary; }
    QLabel* titleLabel() const { return m_title; }

private:
    std::unique_ptr<GroupFormState> m_state;
    std::optional<QString> m_savedId;
    QLabel* m_title = nullptr;
    QComboBox* m_type = nullptr;
    GroupNameLanguageFields* m_names = nullptr;
    QPushButton* m_primary = nullptr;
};

// Opens the form and waits; the group's id after a save.
std::optional<QString> showGroupFormDialog(QWidget* context, const PartiesEnvironment& env,
                                           const std::optional<AccountGroup>& existing, const std::optional<QString>& fixedType);
