/*
 * Declares the page as a shell around one state object that it owns and hands out by reference. A
 * PurchaseLineGrid keeps a reference to the state it was built with, so that state has to outlive
 * any use the grid makes of it. The getters return raw pointers to widgets and pass no ownership
 * to the caller.
 */
#pragma once

#include "features/purchases/purchase_create_state.h"
#include "ui/widgets/document_editor_view.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PurchaseLineGrid;
class QGridLayout;
class QLabel;
class QLineEdit;

// The full-page editor of one purchase invoice: title, header (date, currency, vendor,
// remarks), the line grid, the totals card, the payment and the save. It draws its state and
// writes what is typed into it.
class PurchaseCreateView : public DocumentEditorView {
    Q_OBJECT
public:
    PurchaseCreateView(PurchasesEnvironment environment, std::optional<PurchaseInvoice> existing, std::function<void()> onClose,
                       std::function<void(const QString& invoiceId)> onSaved, QWidget* parent = nullptr);
    ~PurchaseCreateView() override;

    // The reference is good only while this view lives.
    PurchaseCreateViewState& state() { return *m_state; }
    PurchaseLineGrid* lineGrid() const { return m_lineGrid; }
    // The pointer is not declared in this class but comes from DocumentEditorView, as do those
    // behind paidField, the credit and change getters, vatRow, totalValue and title.
    SearchableAccountDropdown* vendorPicker() const { return m_partyPicker; }
    QLineEdit* paidField() const { return m_paid; }
    QLabel* creditMessage() const { return m_creditMessage; }
    QLabel* creditValue() const { return m_credit; }
    QWidget* changeRow() const { return m_changeRow; }
    QWidget* creditRow() const { return m_creditRow; }
    QWidget* vatRow() const { return m_vatRow; }
    QLabel* totalValue() const { return m_total; }
    QLabel* transitNotice() const { return m_transitNotice; }
    QLabel* title() const { return m_title; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildTotalsCard();
    QWidget* buildPaymentSection();
    void drawOwn() override;
    QString createLabel() const override;

    // Destroyed before the QWidget base deletes its remaining children, so a child widget's
    // destructor must not reach into the state.
    std::unique_ptr<PurchaseCreateViewState> m_state;

    QWidget* m_header = nullptr;
    QGridLayout* m_headerGrid = nullptr;
    QList<QWidget*> m_headerBlocks;
    bool m_headerOneRow = true;

    PurchaseLineGrid* m_lineGrid = nullptr;
    QLabel* m_transitNotice = nullptr;
};
