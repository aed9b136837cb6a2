#pragma once

#include "features/settings/settings_environment.h"

#include <QWidget>

class AccountSectionState;
class QLabel;
class _Inp;
class _SaveBtn;

// The "account" section: the signed-in user's profile and the change of their own name.
class _AccountSection : public QWidget {
    Q_OBJECT
public:
    _AccountSection(SettingsEnvironment env, QString userId, QWidget* parent = nullptr);

    AccountSectionState& state() const { return *m_state; }

private:
    void render();

    AccountSectionState* m_state = nullptr;
    QLabel* m_avatar = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    _Inp* m_nameInput = nullptr;
    _Inp* m_emailInput = nullptr;
    _SaveBtn* m_save = nullptr;
};
