#pragma once

#include "features/parties/account_password_prompt_state.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The locked-account and unblock prompts: one dialog, two sets of texts. Accepted only after
// the check said yes.
class AccountPasswordPrompt : public QDialog {
    Q_OBJECT
public:
    AccountPasswordPrompt(AccountPasswordPromptState::Kind kind, const QString& accountName, AccountPasswordCheck check,
                          QWidget* parent = nullptr);

    AccountPasswordPromptState& state() { return m_state; }
    QLineEdit* passwordField() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* eyeButton() const { return m_eye; }
    void attempt();
    void done(int result) override;

private:
    void redraw();

    AccountPasswordPromptState m_state;
    QLineEdit* m_field = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_eye = nullptr;
};

// Asks and waits; true only after a right password.
bool askAccountPassword(QWidget* parent, AccountPasswordPromptState::Kind kind, const QString& accountName,
                        AccountPasswordCheck check);
