#pragma once

#include "features/parties/currency_amount_dialog_state.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

// The credit-limit and add-currency dialogs: a currency, an amount, a hint and two buttons.
// Closes accepted on its confirm button; the caller saves afterwards.
class CurrencyAmountDialog : public QDialog {
    Q_OBJECT
public:
    CurrencyAmountDialog(CurrencyAmountDialogState& state, QWidget* parent = nullptr);

    QComboBox* currency() const { return m_currency; }
    QLineEdit* amount() const { return m_amount; }
    QPushButton* confirm() const { return m_confirm; }

private:
    CurrencyAmountDialogState& m_state;
    QComboBox* m_currency = nullptr;
    QLineEdit* m_amount = nullptr;
    QPushButton* m_confirm = nullptr;
};
