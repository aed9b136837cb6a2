#pragma once

#include "features/users/login_screen_state.h"
#include "features/users/users_environment.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class LiveQuery;
class PinField;
class QFrame;
class ElidedLabel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class QVBoxLayout;

// "/login": the users of the open business and their sign-in by password or PIN. It only
// calls the notifier; the router moves on once the state is signed in.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    // onExit runs after the sign-out when the close button is pressed: the workspace closes
    // the business and shows the business list.
    LoginScreen(UsersEnvironment env, QString businessName, std::function<void()> onExit, QWidget* parent = nullptr);
    ~LoginScreen() override;

    const LoginScreenState& state() const { return m_state; }
    // Draws the state again (the lock is evaluated against the clock here).
    void refresh();

private:
    void watchUsers();
    void onAuthChanged();
    void submit();
    void exit();
    void rebuildOtherUsers();
    QWidget* userRow(const User& user, int avatarSize, QWidget* parent);

    UsersEnvironment m_env;
    QString m_businessName;
    std::function<void()> m_onExit;
    LoginScreenState m_state;
    std::optional<QString> m_lastError;
    std::shared_ptr<AppDatabase> m_db;
    std::shared_ptr<LiveQuery> m_usersQuery;

    ElidedLabel* m_business = nullptr;
    QLabel* m_noUsers = nullptr;
    QPushButton* m_selector = nullptr;
    QVBoxLayout* m_selectorLayout = nullptr;
    QLabel* m_arrow = nullptr;
    QFrame* m_others = nullptr;
    QPushButton* m_modeLink = nullptr;
    PinField* m_pin = nullptr;
    QLineEdit* m_password = nullptr;
    QLabel* m_lock = nullptr;
    QPushButton* m_login = nullptr;
    QProgressBar* m_spinner = nullptr;
    QTimer* m_lockTimer = nullptr;
    QString m_shownKey;
    QString m_othersKey;
};
