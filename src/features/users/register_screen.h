#pragma once

#include "features/users/register_form.h"
#include "features/users/users_environment.h"
#include "features/users/welcome_page.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "/register": a new owner's name, e-mail and password, handed to the notifier's registration.
// The router moves the signed-in owner on to the business set-up.
class RegisterScreen : public WelcomePage {
    Q_OBJECT
public:
    // onSignIn goes back to the sign-in screen; onCycleLocale switches the language (by default
    // to the next active language of the open business).
    RegisterScreen(UsersEnvironment env, std::function<void()> onSignIn, std::function<void()> onCycleLocale = {},
                   QWidget* parent = nullptr);

    RegisterForm form() const;
    // Validates and, when every field passes, registers.
    void submit();

private:
    void refresh();
    QLineEdit* addCheckedField(const QString& name, const QString& label, const QString& hint, QLabel** error);

    UsersEnvironment m_env;
    std::function<void()> m_onSignIn;
    std::function<void()> m_onCycleLocale;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QLabel* m_nameError = nullptr;
    QLabel* m_emailError = nullptr;
    QLabel* m_passwordError = nullptr;
    QLabel* m_confirmationError = nullptr;
    QLabel* m_errorBox = nullptr;
    QPushButton* m_submit = nullptr;
    QProgressBar* m_spinner = nullptr;
    QPushButton* m_languageChip = nullptr;
};
