#pragma once

#include "features/parties/bank_transfer_state.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The transfer from a bank account's page to another bank: closes accepted once the transfer is
// recorded; a refusal is shown as "transferFailed" and the entries stay for another try.
class BankTransferDialog : public QDialog {
    Q_OBJECT
public:
    BankTransferDialog(BankTransferState& state, QWidget* parent = nullptr);

    QComboBox* target() const { return m_target; }
    QLineEdit* amount() const { return m_amount; }
    QLineEdit* description() const { return m_description; }
    QPushButton* confirm() const { return m_confirm; }
    QPushButton* cancel() const { return m_cancel; }
    void pressTransfer();

private:
    void showBusy(bool busy);

    BankTransferState& m_state;
    QComboBox* m_target = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
