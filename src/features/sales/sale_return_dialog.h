#pragma once

#include "features/sales/sale_return_state.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Goods of one saved sale taken back, others given in exchange, the difference refunded or
// collected: a compact modal dialog over SaleReturnState. Accepted after a recorded return;
// the close icon rejects it.
class SaleReturnDialog : public QDialog {
    Q_OBJECT
public:
    SaleReturnDialog(SalesEnvironment env, SalesInvoice invoice, QWidget* parent = nullptr);

    SaleReturnState& state() { return *m_state; }
    // Loads the lines (the dialog does so once it is shown).
    void load();
    void submit();
    // Draws the totals, captions and chips again (every keystroke does).
    void refreshSummary();
    void rebuild();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildLines(QWidget* parent);
    QWidget* buildSettlement(QWidget* parent);

    std::unique_ptr<SaleReturnState> m_state;
    bool m_loadStarted = false;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_caption = nullptr;
    QWidget* m_chips = nullptr;
    QComboBox* m_bank = nullptr;
    QWidget* m_values = nullptr;
    QLabel* m_returnValue = nullptr;
    QLabel* m_exchangeValue = nullptr;
    QLabel* m_balanceLabel = nullptr;
    QLabel* m_balanceValue = nullptr;
    QPushButton* m_submit = nullptr;
};

// Opens the dialog for the invoice and waits; true after a recorded return.
bool showSaleReturnDialog(QWidget* context, const SalesEnvironment& env, const SalesInvoice& invoice);
