#pragma once

#include "features/sales/sale_create_state.h"
#include "ui/state/account_dropdown_state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CurrencyChipPicker;
class CurrencyConversionPreview;
class FormShortcuts;
class HijriDateLine;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class SaleLineGrid;
class SearchableAccountDropdown;

// The full-page editor of one sales invoice: header, customer and date, the lines, totals,
// payment and the save. It draws its state and writes what is typed into it.
class SaleCreateView : public QWidget {
    Q_OBJECT
public:
    SaleCreateView(SalesEnvironment environment, std::optional<SalesInvoice> invoice, std::function<void()> onClose,
                   std::function<void(const QString& invoiceId)> onSaved, QWidget* parent = nullptr);
    ~SaleCreateView() override;

    SaleCreateViewState& state() { return *m_state; }
    FormShortcuts* shortcuts() const { return m_shortcuts; }

    // Redraws every figure from the state; the entries keep their focus.
    void refresh();
    // Rebuilds the grid rows after lines were added, removed or given a product.
    void rebuildLines();

    // What the layout chose, for the screen's own tests.
    bool servicesButtonLabelled() const { return m_servicesLabelled; }
    bool topSectionOneRow() const { return m_topOneRow; }
    bool paymentOneRow() const { return m_paymentOneRow; }

    // The controls a test drives by keys.
    QLineEdit* receivedField() const { return m_received; }
    QLineEdit* walkInNameField() const { return m_walkInName; }
    SearchableAccountDropdown* customerPicker() const { return m_customerPicker; }
    QPushButton* createButton() const { return m_create; }
    QLineEdit* productCell(size_t line) const;
    QLineEdit* qtyCell(size_t line) const;
    QLineEdit* priceCell(size_t line) const;
    QLineEdit* taxCell(size_t line) const;
    QLineEdit* discCell(size_t line) const;
    SaleLineGrid* lineGrid() const { return m_lineGrid; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTopSection();
    QWidget* buildTotalsCard();
    QWidget* buildPaymentSection();
    QLineEdit* textField(const QString& text, const QString& hint, bool numeric,
                         const std::function<void(const QString&)>& onEdited);
    void arrangeTopSection();
    void arrangePayment();
    void applyLayouts();
    void save();
    void focusTarget(SaleCreateViewState::FocusTarget target);
    void taxSwitchChanged();

    std::unique_ptr<SaleCreateViewState> m_state;
    std::function<void()> m_onClose;
    std::function<void(const QString&)> m_onSaved;
    FormShortcuts* m_shortcuts = nullptr;

    QLabel* m_title = nullptr;
    QPushButton* m_servicesButton = nullptr;
    QToolButton* m_servicesIcon = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_close = nullptr;

    QWidget* m_top = nullptr;
    QGridLayout* m_topGrid = nullptr;
    QList<QWidget*> m_topFields;
    QDateEdit* m_date = nullptr;
    HijriDateLine* m_hijri = nullptr;
    CurrencyChipPicker* m_currency = nullptr;
    QPushButton* m_walkInButton = nullptr;
    QPushButton* m_customerButton = nullptr;
    QStackedWidget* m_customerStack = nullptr;
    QLineEdit* m_walkInName = nullptr;
    SearchableAccountDropdown* m_customerPicker = nullptr;
    QList<PickableAccount> m_shownCustomers;
    QToolButton* m_newCustomer = nullptr;
    QLineEdit* m_notes = nullptr;

    SaleLineGrid* m_lineGrid = nullptr;

    QLabel* m_subtotal = nullptr;
    QToolButton* m_discountMode = nullptr;
    QLabel* m_discountAmount = nullptr;
    QLineEdit* m_discount = nullptr;
    QWidget* m_vatRow = nullptr;
    QLabel* m_vat = nullptr;
    QLabel* m_total = nullptr;
    CurrencyConversionPreview* m_conversion = nullptr;

    QWidget* m_payment = nullptr;
    QGridLayout* m_paymentGrid = nullptr;
    QWidget* m_methodButtons = nullptr;
    QPushButton* m_cash = nullptr;
    QPushButton* m_bank = nullptr;
    QLineEdit* m_received = nullptr;
    QWidget* m_strip = nullptr;
    QComboBox* m_bankPicker = nullptr;
    QWidget* m_changeRow = nullptr;
    QLabel* m_change = nullptr;
    QWidget* m_creditRow = nullptr;
    QLabel* m_creditMessage = nullptr;
    QLabel* m_credit = nullptr;
    QLabel* m_statQty = nullptr;
    QLabel* m_statDiscount = nullptr;
    QWidget* m_statTaxBox = nullptr;
    QLabel* m_statTax = nullptr;
    QWidget* m_statProfitBox = nullptr;
    QLabel* m_statProfit = nullptr;

    QPushButton* m_create = nullptr;

    bool m_servicesLabelled = true;
    bool m_topOneRow = true;
    bool m_paymentOneRow = true;
    bool m_lastTaxSwitch = false;
};
