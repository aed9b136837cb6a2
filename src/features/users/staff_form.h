#pragma once

#include "features/users/staff_screen_state.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The panel in which a staff member is added or edited. It keeps nothing of its own: its
// fields live in the staff screen's state, which it reads on sync() and writes as typed.
class StaffForm : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSave;
        std::function<void()> onClose;
    };
    StaffForm(StaffScreenState& state, Actions actions, QWidget* parent = nullptr);

    // Draws the state: title, field texts, the role options and the saving state.
    void sync(bool editingSelf, const QStringList& roleIds, const QList<Role>& liveRoles);
    void focusName();

private:
    StaffScreenState& m_state;
    Actions m_actions;
    QLabel* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QComboBox* m_role = nullptr;
    QLabel* m_ownRoleNote = nullptr;
    QPushButton* m_save = nullptr;
};
