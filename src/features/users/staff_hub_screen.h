#pragma once

#include "features/users/staff_screen.h"
#include "features/users/users_environment.h"

#include <QWidget>

class TabHubShell;

// "/staff": the staff list and the roles screen as two tabs, each shown only to a user who
// may view its module.
class StaffHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit StaffHubScreen(UsersEnvironment env, StaffScreen::OnExported onExported = {}, QWidget* parent = nullptr);

    TabHubShell* hub() const { return m_hub; }

private:
    TabHubShell* m_hub = nullptr;
};
