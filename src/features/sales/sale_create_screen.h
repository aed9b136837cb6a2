/*
 * Declares the page widget that edits one sales invoice, on top of a shared document editor base.
 * The view owns a SaleCreateViewState, which holds the entries and figures, and keeps pointers to
 * the widgets that show them. The build methods return the page's sections, while the arrange
 * methods and the one-row flags belong to how the fields are laid out. Read-only accessors expose
 * those layout choices and single input fields, so a test can check and drive the page without
 * reaching into private members.
 */
#pragma once

#include "features/sales/sale_create_state.h"
#include "ui/widgets/document_editor_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class SaleLineGrid;

// The full-page editor of one sales invoice: header, customer and date, the lines, totals,
// payment and the save. It draws its state and writes what is typed into it.
class SaleCreateView : public DocumentEditorView {
    Q_OBJECT
public:
    // An invoice here opens the editor on that stored document; std::nullopt starts a new one,
    // because the state takes has_value() as its editing switch.
    SaleCreateView(SalesEnvironment environment, std::optional<SalesInvoice> invoice, std::function<void()> onClose,
                   std::function<void(const QString& invoiceId)> onSaved, QWidget* parent = nullptr);
    ~SaleCreateView() override;

    // The reference is into an object the view owns, so it must not be kept beyond the view's
    // lifetime.
    SaleCreateViewState& state() { return *m_state; }

    // Rebuilds the grid rows after lines were added, removed or given a product.
    void rebuildLines();

    // What the layout chose, for the screen's own tests.
    bool servicesButtonLabelled() const { return m_servicesLabelled; }
    bool topSectionOneRow() const { return m_topOneRow; }
    bool paymentOneRow() const { return m_paymentOneRow; }

    // The controls a test drives by keys.
    QLineEdit* receivedField() const { return m_paid; }
    QLineEdit* walkInNameField() const { return m_walkInName; }
    SearchableAccountDropdown* customerPicker() const { return m_partyPicker; }
    QLineEdit* productCell(size_t line) const;
    QLineEdit* qtyCell(size_t line) const;
    QLineEdit* priceCell(size_t line) const;
    QLineEdit* taxCell(size_t line) const;
    QLineEdit* discCell(size_t line) const;
    SaleLineGrid* lineGrid() const { return m_lineGrid; }
    QLabel* belowCostNotice() const { return m_belowCost; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTopSection();
    QWidget* buildTotalsCard();
    QWidget* buildPaymentSection();
    void arrangeTopSection();
    void arrangePayment();
    void applyLayouts();
    void drawOwn() override;
    QString createLabel() const override;
    void focusTarget(SaleCreateViewState::FocusTarget target);
    void taxSwitchChanged();

    std::unique_ptr<SaleCreateViewState> m_state;

    // These widget pointers start null and own nothing: a widget is deleted by its Qt parent, so
    // none of them may be deleted through the member while it still sits in the page.
    QPushButton* m_servicesButton = nullptr;
    QToolButton* m_servicesIcon = nullptr;

    QWidget* m_top = nullptr;
    QGridLayout* m_topGrid = nullptr;
    QList<QWidget*> m_topFields;
    QPushButton* m_walkInButton = nullptr;
    QPushButton* m_customerButton = nullptr;
    QStackedWidget* m_customerStack = nullptr;
    QLineEdit* m_walkInName = nullptr;
    QToolButton* m_newCustomer = nullptr;

    SaleLineGrid* m_lineGrid = nullptr;
    QLabel* m_belowCost = nullptr;

    QWidget* m_payment = nullptr;
    QGridLayout* m_paymentGrid = nullptr;
    QWidget* m_methodButtons = nullptr;
    QWidget* m_strip = nullptr;
    QLabel* m_statQty = nullptr;
    QLabel* m_statDiscount = nullptr;
    QWidget* m_statTaxBox = nullptr;
    QLabel* m_statTax = nullptr;
    QWidget* m_statProfitBox = nullptr;
    QLabel* m_statProfit = nullptr;

    bool m_servicesLabelled = true;
    bool m_topOneRow = true;
    bool m_paymentOneRow = true;
    bool m_lastTaxSwitch = false;
};
