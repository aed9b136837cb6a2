#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A plain sign-in form for the open business: e-mail and password. It stands in for the
// sign-in screen until that screen is part of the program.
class SignInPage : public QWidget {
    Q_OBJECT
public:
    explicit SignInPage(QWidget* parent = nullptr);

    QLineEdit* emailField() const { return m_email; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* signInButton() const { return m_signIn; }

private:
    void signIn();

    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_signIn = nullptr;
    QLabel* m_error = nullptr;
    QMetaObject::Connection m_followed;
};
