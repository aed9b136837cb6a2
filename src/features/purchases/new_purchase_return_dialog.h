#pragma once

#include "features/purchases/new_purchase_return_state.h"
#include "ui/state/returns_list_state.h"

#include <QDialog>

class BackgroundReader;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SearchablePickerField;

// Goods sent back to a supplier against one purchase invoice: the invoice (searched by number,
// vendor, date or amount), how much of each line goes back, the settlement and its account,
// and a reason. The service records it; the dialog writes nothing itself. Accepted once a
// return was recorded.
class NewPurchaseReturnDialog : public QDialog {
    Q_OBJECT
public:
    explicit NewPurchaseReturnDialog(ReturnsListEnvironment env, QWidget* parent = nullptr);
    ~NewPurchaseReturnDialog() override;

    NewPurchaseReturnState& state() { return m_state; }
    SearchablePickerField* invoicePicker() const { return m_invoicePicker; }
    // Chooses an invoice as the picker does; its lines are read off the interface thread.
    void pickInvoice(std::optional<int> index);
    void pickSettlement(const QString& value);
    void setQuantity(int line, const QString& text);
    void save();

private:
    void render();
    void renderMiddle();
    void updateTotal();

    ReturnsListEnvironment m_env;
    std::shared_ptr<AppDatabase> m_db;
    NewPurchaseReturnState m_state;
    BackgroundReader* m_reader = nullptr;
    BackgroundReader* m_linesReader = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_middle = nullptr;
    SearchablePickerField* m_invoicePicker = nullptr;
    SearchablePickerField* m_accountPicker = nullptr;
    QLineEdit* m_reason = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_record = nullptr;
};

// Opens the dialog modally; true when a return was recorded.
bool showNewPurchaseReturnDialog(QWidget* context, const ReturnsListEnvironment& env);
