#pragma once

#include "features/purchases/purchase_create_state.h"
#include "ui/state/account_dropdown_state.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CurrencyChipPicker;
class CurrencyConversionPreview;
class FormShortcuts;
class HijriDateLine;
class PurchaseLineGrid;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SearchableAccountDropdown;

// The full-page editor of one purchase invoice: title, header (date, currency, vendor,
// remarks), the line grid, the totals card, the payment and the save. It draws its state and
// writes what is typed into it.
class PurchaseCreateView : public QWidget {
    Q_OBJECT
public:
    PurchaseCreateView(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing, std::function<void()> onClose,
                       std::function<void(const QString& invoiceId)> onSaved, QWidget* parent = nullptr);
    ~PurchaseCreateView() override;

    PurchaseCreateViewState& state() { return *m_state; }
    FormShortcuts* shortcuts() const { return m_shortcuts; }
    PurchaseLineGrid* lineGrid() const { return m_lineGrid; }
    SearchableAccountDropdown* vendorPicker() const { return m_vendorPicker; }
    QPushButton* createButton() const { return m_create; }
    QLineEdit* paidField() const { return m_paid; }
    QLabel* creditMessage() const { return m_creditMessage; }
    QLabel* creditValue() const { return m_credit; }
    QWidget* changeRow() const { return m_changeRow; }
    QWidget* creditRow() const { return m_creditRow; }
    QWidget* vatRow() const { return m_vatRow; }
    QLabel* totalValue() const { return m_total; }
    QLabel* transitNotice() const { return m_transitNotice; }
    QLabel* title() const { return m_title; }

    // Redraws every figure from the state; the entries keep their focus.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildTitleRow();
    QWidget* buildHeader();
    QWidget* buildTotalsCard();
    QWidget* buildPaymentSection();
    QLineEdit* textField(const QString& hint, bool numeric, const std::function<void(const QString&)>& onEdited);
    void arrangeHeader();
    void save();
    void focusVendorPicker();

    std::unique_ptr<PurchaseCreateViewState> m_state;
    std::function<void()> m_onClose;
    std::function<void(const QString&)> m_onSaved;
    FormShortcuts* m_shortcuts = nullptr;

    QLabel* m_title = nullptr;
    QWidget* m_header = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    QList<QWidget*> m_headerBlocks;
    bool m_headerOneRow = true;
    QDateEdit* m_date = nullptr;
    HijriDateLine* m_hijri = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    SearchableAccountDropdown* m_vendorPicker = nullptr;
    QList<PickableAccount> m_shownVendors;
    QLineEdit* m_notes = nullptr;

    PurchaseLineGrid* m_lineGrid = nullptr;

    QLabel* m_subtotal = nullptr;
    QToolButton* m_discountMode = nullptr;
    QLabel* m_discountAmount = nullptr;
    QLineEdit* m_discount = nullptr;
    QWidget* m_vatRow = nullptr;
    QLabel* m_vat = nullptr;
    QLabel* m_total = nullptr;
    CurrencyConversionPreview* m_conversion = nullptr;

    QPushButton* m_cash = nullptr;
    QPushButton* m_bank = nullptr;
    QLineEdit* m_paid = nullptr;
    QComboBox* m_bankPicker = nullptr;
    QWidget* m_changeRow = nullptr;
    QLabel* m_change = nullptr;
    QWidget* m_creditRow = nullptr;
    QLabel* m_creditMessage = nullptr;
    QLabel* m_credit = nullptr;

    QLabel* m_transitNotice = nullptr;
    QPushButton* m_create = nullptr;
};
