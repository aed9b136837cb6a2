#pragma once

#include "features/users/business_setup.h"
#include "features/users/users_environment.h"
#include "features/users/welcome_page.h"

#include <functional>

class CountryCodePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "/setup-business": the new business's names, phone, e-mail and address, stored as its
// settings with a default branch; then the business no longer needs setting up.
class SetupBusinessScreen : public WelcomePage {
    Q_OBJECT
public:
    // onDone opens the dashboard after a successful save.
    SetupBusinessScreen(UsersEnvironment env, std::function<void()> onDone, QWidget* parent = nullptr);

    bool isSaving() const { return m_saving; }
    BusinessSetupForm form() const;
    void submit();

private:
    void setSaving(bool saving);

    UsersEnvironment m_env;
    std::function<void()> m_onDone;
    PhoneCountry m_country = defaultPhoneCountry();
    bool m_saving = false;
    QLineEdit* m_nameEn = nullptr;
    QLineEdit* m_nameLocal = nullptr;
    CountryCodePicker* m_picker = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
    QPlainTextEdit* m_address = nullptr;
    QLabel* m_nameError = nullptr;
    QLabel* m_phoneError = nullptr;
    QPushButton* m_submit = nullptr;
    QProgressBar* m_spinner = nullptr;
};
