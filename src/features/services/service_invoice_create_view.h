#pragma once

#include "features/services/service_invoice_create_state.h"
#include "ui/widgets/document_editor_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HrDateField;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SearchableAccountDropdown;
class ServiceLineGrid;

// The service invoice form: a full page with its title when editing, the new-invoice tab of the
// services hub otherwise. One card holds the header (number, date in both calendars, currency,
// walk-in or customer, notes), the service lines with the add-line button, and the payment
// (cash or bank with its account, the amount received, the totals, the credit line, save).
class ServiceInvoiceCreateView : public DocumentEditorView {
    Q_OBJECT
public:
    // ownTitle: the edit's title bar, unless the page it stands on has one of its own.
    ServiceInvoiceCreateView(ServicesEnvironment environment, std::optional<ServiceInvoice> existing = std::nullopt,
                             std::function<void(bool saved)> onClosed = {}, bool ownTitle = true, QWidget* parent = nullptr);
    ~ServiceInvoiceCreateView() override;

    ServiceInvoiceCreateViewState& state() { return *m_state; }
    ServiceLineGrid* lineGrid() const { return m_lineGrid; }
    SearchableAccountDropdown* customerPicker() const { return m_partyPicker; }
    SearchableAccountDropdown* cashPicker() const { return m_cashPicker; }
    SearchableAccountDropdown* bankAccountPicker() const { return m_bankAccounts; }
    QLineEdit* receivedField() const { return m_paid; }
    QLineEdit* numberField() const { return m_number; }
    QLabel* totalValue() const { return m_total; }
    QLabel* creditMessage() const { return m_creditMessage; }
    QWidget* creditRow() const { return m_creditRow; }
    QPushButton* walkInButton() const { return m_walkIn; }
    QPushButton* customerButton() const { return m_customerMode; }
    QPushButton* addLineButton() const { return m_addLine; }
    HrDateField* dateField() const { return m_dateField; }
    // The draft's print preview beside save; none on an edit with its own title bar, which has it.
    QToolButton* draftPrintButton() const { return m_draftPrint; }

private:
    QWidget* buildHeader();
    QWidget* buildLines();
    QWidget* buildPayment();
    void drawOwn() override;
    QString createLabel() const override;

    std::unique_ptr<ServiceInvoiceCreateViewState> m_state;
    ServiceLineGrid* m_lineGrid = nullptr;
    HrDateField* m_dateField = nullptr;
    QToolButton* m_draftPrint = nullptr;
    bool m_titled = false;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_walkInField = nullptr;
    QPushButton* m_walkIn = nullptr;
    QPushButton* m_customerMode = nullptr;
    QPushButton* m_addLine = nullptr;
    SearchableAccountDropdown* m_cashPicker = nullptr;
    SearchableAccountDropdown* m_bankAccounts = nullptr;
    QWidget* m_cashBlock = nullptr;
    QWidget* m_bankBlock = nullptr;
    QList<PickableAccount> m_shownCash;
    QList<PickableAccount> m_shownBanks;
};
