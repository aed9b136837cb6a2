#pragma once

#include "features/settings/settings_environment.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

class ChangePasswordDialogState;
class PasswordSectionState;
class PinDialogState;
class QLineEdit;
class QVBoxLayout;
class RemovePinDialogState;

// One full-width action bar of the password section: filled, the colour is its background with
// a dark icon and label; else the surface with a border, icon and label in the colour.
class _ActionBtn : public QPushButton {
    Q_OBJECT
public:
    _ActionBtn(const QString& icon, const QString& label, const QColor& colour, bool filled, std::function<void()> action,
               QWidget* parent = nullptr);
};

// Four one-character boxes in which a PIN is typed; shown masked, any character counts. The
// joined text goes to onChanged after every change.
class _PinBoxes : public QWidget {
    Q_OBJECT
public:
    explicit _PinBoxes(std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
    QList<QLineEdit*> boxes() const { return m_boxes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notify();

    QList<QLineEdit*> m_boxes;
    std::function<void(const QString&)> m_onChanged;
};

// The change password dialog: current, new and confirmation, masked.
class _ChangePasswordDialog : public QDialog {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString&, const QString&, std::function<void(const std::optional<QString>&)>)>;
    explicit _ChangePasswordDialog(Submit submit, QWidget* parent = nullptr);
    ChangePasswordDialogState& state() const { return *m_state; }
    QList<QLineEdit*> fields() const { return m_fields; }
    QPushButton* saveButton() const { return m_save; }
    void save();

private:
    ChangePasswordDialogState* m_state = nullptr;
    QList<QLineEdit*> m_fields;
    QPushButton* m_save = nullptr;
};

// The PIN dialog: a first PIN, or a change with the current one.
class _PinDialog : public QDialog {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString&, const QString&, std::function<void(const std::optional<QString>&)>)>;
    _PinDialog(bool changing, Submit submit, QWidget* parent = nullptr);
    PinDialogState& state() const { return *m_state; }
    // The box rows: current (when changing), new, confirmation.
    QList<_PinBoxes*> rows() const { return m_rows; }
    QPushButton* saveButton() const { return m_save; }

private:
    PinDialogState* m_state = nullptr;
    QList<_PinBoxes*> m_rows;
    QPushButton* m_save = nullptr;
};

// The remove PIN dialog: the PIN or the password, masked until the eye is pressed.
class _RemovePinDialog : public QDialog {
    Q_OBJECT
public:
    using Submit = std::function<void(const QString&, std::function<void(const std::optional<QString>&)>)>;
    explicit _RemovePinDialog(Submit submit, QWidget* parent = nullptr);
    RemovePinDialogState& state() const { return *m_state; }
    QLineEdit* field() const { return m_field; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    RemovePinDialogState* m_state = nullptr;
    QLineEdit* m_field = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_cancel = nullptr;
};

// The "password" section: change the own password, add, change or remove the own PIN.
class _PasswordSection : public QWidget {
    Q_OBJECT
public:
    _PasswordSection(SettingsEnvironment env, QString userId, QWidget* parent = nullptr);
    PasswordSectionState& state() const { return *m_state; }
    // The dialog now open, if any (tests drive it).
    QDialog* openDialog() const { return m_dialog; }

    void _openChangePasswordDialog();
    void _openPinDialog(bool changing);
    void _openRemovePinDialog();

private:
    void render();
    void showDialog(QDialog* dialog, std::function<void()> onTrue);

    PasswordSectionState* m_state = nullptr;
    QVBoxLayout* m_pinActions = nullptr;
    QPointer<QDialog> m_dialog;
};

// A busy spinner for a dialog button (shown in place of its label).
void setDialogButtonBusy(QPushButton* button, bool busy, const QString& label);
