#pragma once

#include "database/schema_tables.h"
#include "features/pos/pos_screen_state.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class LiveQuery;
class PayBtn;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class ToggleBtn;
class TotalLine;

// One line of the active cart: name, an editable unit price, the unit with its size in base
// units, a unit choice, the quantity buttons, the line total, remove and a drag handle. Price
// and unit are written into the line itself; quantity and removal go through the panel.
class ElidedLabel;

class CartItemRow : public QFrame {
    Q_OBJECT
public:
    struct Hooks {
        std::function<CartLine*()> line; // the shown line, looked up afresh: lines move in memory
        std::function<void()> onIncrement;
        std::function<void()> onDecrement;
        std::function<void()> onRemove;
        std::function<void()> onChanged;
        // A drag by the handle ended over the list at this global point.
        std::function<void(int index, const QPoint& globalPos)> onDropped;
        // Whether the signed-in role may see costs: the below-cost warning names the cost then.
        std::function<bool()> showsCost;
    };

    CartItemRow(QString currencySymbol, int index, Hooks hooks, QWidget* parent = nullptr);

    // Shows the line anew; the price text follows a changed price unless the field has focus.
    void redraw(const QString& currencySymbol, int index);
    // Reads the typed price: unreadable text keeps the price, a negative one becomes 0.
    void commitPrice();
    // The same price in the cart's two-decimal form.
    static QString fmt(double value);

    QLineEdit* priceField() const { return m_price; }
    QComboBox* unitChoice() const { return m_unit; }
    ElidedLabel* unitText() const { return m_unitText; }
    QLabel* totalText() const { return m_total; }
    QLabel* qtyText() const { return m_qty; }
    QLabel* belowCostText() const { return m_belowCost; }
    QWidget* dragHandle() const { return m_handle; }
    QPushButton* minusButton() const { return m_minus; }
    QPushButton* plusButton() const { return m_plus; }
    QToolButton* removeButton() const { return m_remove; }

private:
    void chooseUnit(int option);

    Hooks m_hooks;
    QString m_currency;
    int m_index = 0;
    double m_shownPrice = 0.0;
    ElidedLabel* m_name = nullptr;
    QLabel* m_pricePrefix = nullptr;
    QLineEdit* m_price = nullptr;
    ElidedLabel* m_unitText = nullptr;
    QComboBox* m_unit = nullptr;
    QPushButton* m_minus = nullptr;
    QLabel* m_qty = nullptr;
    QPushButton* m_plus = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_belowCost = nullptr;
    QToolButton* m_remove = nullptr;
    QWidget* m_handle = nullptr;
};

// The till's cart column over the screen's state: the cart strip, the heading with "clear",
// walk-in or a customer, the lines, the discount, the payment method with its account, the
// amount received with the change, and the complete button. It keeps nothing of a cart: every
// control shows the active cart and writes to it, then asks the screen to redraw.
class CartPanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> onChanged;  // redraws the screen
        std::function<void()> onComplete; // completes the active cart
        // The party-account form for "customer" or "bank"; the new account's id, none when
        // closed without a save.
        std::function<std::optional<QString>(QWidget* context, const QString& type)> newAccount;
    };

    CartPanel(PosScreenState& state, std::shared_ptr<AppDatabase> db, Hooks hooks, QWidget* parent = nullptr);
    ~CartPanel() override;

    void redraw();

    // Quick add of an account, chosen for the active cart once the form has saved it.
    void openQuickAddCustomer();
    void openQuickAddBankAccount();

    // The drop slot of a global point over the lines: 0 … line count, counted before removal.
    int dropSlotAt(const QPoint& globalPos) const;

    QWidget* strip() const { return m_strip; }
    QLabel* title() const { return m_title; }
    QPushButton* clearButton() const { return m_clear; }
    ToggleBtn* walkInButton() const { return m_walkIn; }
    ToggleBtn* customerButton() const { return m_customerToggle; }
    QPushButton* newCustomerLink() const { return m_newCustomer; }
    QComboBox* customerChoice() const { return m_customers; }
    QComboBox* bankChoice() const { return m_banks; }
    QPushButton* addBankBox() const { return m_addBank; }
    QComboBox* cashChoice() const { return m_cashes; }
    QLabel* emptyText() const { return m_empty; }
    TotalLine* subtotalLine() const { return m_subtotal; }
    QToolButton* percentSwitch() const { return m_percent; }
    QLabel* discountEffect() const { return m_discountEffect; }
    QLineEdit* discountField() const { return m_discount; }
    QLabel* totalValue() const { return m_totalValue; }
    PayBtn* payButton(const QString& method) const;
    QLineEdit* receivedField() const { return m_received; }
    QWidget* changeRow() const { return m_changeRow; }
    QLabel* changeValue() const { return m_changeValue; }
    QPushButton* completeButton() const { return m_complete; }
    QList<CartItemRow*> rows() const;

private:
    void changed();
    void buildStrip();
    void drawLines();
    void fillChoice(QComboBox* choice, const QList<Account>& accounts, const std::optional<QString>& selected);
    void watchAccounts();

    PosScreenState& m_state;
    std::shared_ptr<AppDatabase> m_db;
    Hooks m_hooks;
    QList<Account> m_customerRows;
    QList<Account> m_bankRows;
    std::vector<std::shared_ptr<LiveQuery>> m_watches;
    bool m_filling = false;

    QWidget* m_strip = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_clear = nullptr;
    ToggleBtn* m_walkIn = nullptr;
    ToggleBtn* m_customerToggle = nullptr;
    QPushButton* m_newCustomer = nullptr;
    QComboBox* m_customers = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_linesBox = nullptr;
    QVBoxLayout* m_lines = nullptr;
    QLabel* m_empty = nullptr;
    QHash<QString, QPointer<CartItemRow>> m_rows; // by product id
    TotalLine* m_subtotal = nullptr;
    QToolButton* m_percent = nullptr;
    QLabel* m_discountEffect = nullptr;
    QLineEdit* m_discount = nullptr;
    QLabel* m_totalLabel = nullptr;
    QLabel* m_totalValue = nullptr;
    QHash<QString, PayBtn*> m_pay;
    QComboBox* m_banks = nullptr;
    QPushButton* m_addBank = nullptr;
    QComboBox* m_cashes = nullptr;
    QLineEdit* m_received = nullptr;
    QWidget* m_receivedRow = nullptr;
    QWidget* m_changeRow = nullptr;
    QLabel* m_changeValue = nullptr;
    QPushButton* m_complete = nullptr;
};
