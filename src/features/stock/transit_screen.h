#pragma once

#include "features/stock/stock_environment.h"
#include "features/stock/transit_screen_state.h"
#include "ui/widgets/permission_guard.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <vector>

class LiveQuery;
class QComboBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

// Receiving goods bought in transit: tick pending purchase invoices, say what arrived and
// where, add the expenses of bringing it in, read every line's landed cost and new sale price,
// and save one transit. Runs in the scope of "purchases.transit".
class TransitScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxContentWidth = 1100;

    explicit TransitScreen(StockEnvironment env, QWidget* parent = nullptr);
    ~TransitScreen() override;

    TransitScreenState& state() { return *m_state; }

    // The actions behind the controls, for the controls and for tests.
    void toggleInvoice(const QString& invoiceId);
    void chooseSupplier(const std::optional<QString>& vendorId);
    void addExpense();
    void save();
    void addVendorInline();

    QLineEdit* receivedField(int row) const;
    QLineEdit* amountField() const { return m_amount; }
    QLineEdit* rateField() const { return m_rate; }
    QLineEdit* descriptionField() const { return m_description; }
    QPushButton* saveButton() const { return m_saveButton; }

private:
    void subscribe();
    void onStateChanged(TransitScreenState::Change change);
    void buildPage();
    void renderInvoices();
    void renderItems();
    void refreshFigures();
    void buildExpenseEntry(QWidget* host);
    void refreshVendorChoices();
    void refreshExpenseEntry();
    void renderExpenseList();
    void refreshSaveButton();

    StockEnvironment m_env;
    PermissionGuard m_rights;
    std::unique_ptr<TransitScreenState> m_state;
    std::vector<std::shared_ptr<LiveQuery>> m_subscriptions;
    bool m_building = false; // filling controls: their change signals are not the user's

    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_loading;
    QPointer<QWidget> m_page;
    QPointer<QLabel> m_badge;
    QPointer<QComboBox> m_supplier;
    QPointer<QVBoxLayout> m_invoiceRows;
    QPointer<QWidget> m_itemsCard;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_expensesCard;
    QPointer<QLabel> m_cardTotal;
    QPointer<QPushButton> m_saveButton;

    // Per grid row: the received field and the figures that follow it.
    struct RowCells {
        QPointer<QLineEdit> received;
        QPointer<QLabel> left;
        QPointer<QLabel> landed;
        QPointer<QLabel> salePrice;
    };
    std::vector<RowCells> m_rowCells;
    QPointer<QLabel> m_totalReceived;
    QPointer<QLabel> m_totalLanded;

    // The expense entry.
    QPointer<QComboBox> m_vendor;
    QPointer<QComboBox> m_currency;
    QPointer<QLineEdit> m_amount;
    QPointer<QToolButton> m_rateSign;
    QPointer<QLineEdit> m_rate;
    QPointer<QLabel> m_converted;
    QPointer<QLineEdit> m_description;
    QPointer<QComboBox> m_method;
    QPointer<QWidget> m_bankBox;
    QPointer<QComboBox> m_bank;
    QPointer<QVBoxLayout> m_expenseRows;
    QPointer<QLabel> m_totalBar;
};
