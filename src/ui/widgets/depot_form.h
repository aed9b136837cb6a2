#pragma once

#include "ui/state/depot_form_state.h"
#include "ui/state/tab_hub_state.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

// A caption line above a control; a required one carries a red " *".
class DepotLabeled : public QWidget {
    Q_OBJECT
public:
    DepotLabeled(const QString& label, bool required, QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

// The depot forms' underlined entry. A numeric one is set in the monospaced face and selects
// all of its text when it takes the focus; Enter runs onSubmitted when there is one.
class DepotTextField : public QLineEdit {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        bool numeric = false;
        bool enabled = true;
        std::function<void(const QString&)> onChanged;
        std::function<void()> onSubmitted;
    };
    explicit DepotTextField(Options options, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Options m_options;
};

// The depot forms' underlined drop-down over the owner's items (by position). With no value
// the hint shows as "-- hint --"; a pick tells the owner the item's position.
class DepotDropdown : public QComboBox {
    Q_OBJECT
public:
    DepotDropdown(std::optional<int> value, const QString& hint, const QStringList& items, std::function<void(int)> onChanged,
                  QWidget* parent = nullptr);
};

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// A bordered form card: the mandatory-fields hint ("fieldsMandatoryHint") on its first line,
// then the owner's content in content().
class DepotFormCard : public QFrame {
    Q_OBJECT
public:
    explicit DepotFormCard(QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }

private:
    QVBoxLayout* m_content;
};

// A form's header: a back button ("back") running onBack, disabled without one, and the title.
class DepotFormHeader : public QWidget {
    Q_OBJECT
public:
    DepotFormHeader(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
    QToolButton* backButton() const { return m_back; }

private:
    QToolButton* m_back;
};

// The form's save button (the label, else "save"; a turning ring and no press while saving)
// and, only when there is a cancel action, its cancel button.
class DepotSaveCancel : public QWidget {
    Q_OBJECT
public:
    DepotSaveCancel(bool saving, std::function<void()> onSave, std::function<void()> onCancel = {},
                    const QString& label = {}, QWidget* parent = nullptr);
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QPushButton* m_save;
    QPushButton* m_cancel = nullptr;
};

// A row's action buttons in the order print, edit, delete, each shown when its action is given
// and, for edit and delete, when the scope grants that right (depotRowActions).
class DepotEditDeleteButtons : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> print;
        std::function<void()> edit;
        std::function<void()> remove;
    };
    DepotEditDeleteButtons(Actions actions, const std::function<bool(PermAction)>& can, QWidget* parent = nullptr);
    QToolButton* printButton() const { return m_print; }
    QToolButton* editButton() const { return m_edit; }
    QToolButton* deleteButton() const { return m_delete; }

private:
    QToolButton* m_print = nullptr;
    QToolButton* m_edit = nullptr;
    QToolButton* m_delete = nullptr;
};

// The depot's question before a delete: confirmDeleteAction titled "deleteThisEntry" with
// "cannotBeUndone". Yes only when confirmed; no, without a dialog, when the right is refused.
bool depotConfirmDelete(QWidget* parent, const PermissionTest& guard);
