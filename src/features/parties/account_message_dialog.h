#pragma once

#include "features/parties/account_message_state.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The message to an account holder: three template chips, the editable text and the two
// WhatsApp buttons. It only closes; the caller opens the chat with what choice() says.
class AccountMessageDialog : public QDialog {
    Q_OBJECT
public:
    enum class Choice { none, withoutNumber, toPhone };

    AccountMessageDialog(AccountMessageState& state, QWidget* parent = nullptr);

    Choice choice() const { return m_choice; }
    QPlainTextEdit* editor() const { return m_editor; }
    QPushButton* chip(const QString& key) const;
    QPushButton* whatsApp() const { return m_whatsApp; }
    QPushButton* sendTo() const { return m_sendTo; }

private:
    void paintChips();

    AccountMessageState& m_state;
    Choice m_choice = Choice::none;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_whatsApp = nullptr;
    QPushButton* m_sendTo = nullptr;
    QList<QPushButton*> m_chips;
};
