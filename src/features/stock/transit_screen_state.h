#pragma once

#include "base/perm_action.h"
#include "database/schema_tables.h"
#include "features/stock/stock_environment.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The goods-in-transit receipt without widgets: the pending purchase invoices and which of
// them are ticked, their outstanding lines with what arrives now and where, the expenses of
// bringing the goods in, the landed cost of every line and the save through the transit
// service. The screen feeds it the live queries' results and draws what it holds.
struct TransitExpenseInput;
struct TransitLineInput;

class TransitScreenState {
public:
    static inline const QString kModule = QStringLiteral("purchases.transit");
    static inline const QString kNewVendorValue = QStringLiteral("__new_vendor__");

    // One outstanding purchase-invoice line.
    struct ItemRow {
        QString purchaseInvoiceId;
        QString purchaseItemId;
        QString productId;
        QString nameEn;
        double unitCost = 0.0;    // one line unit in the base currency
        double quantity = 0.0;    // line units
        double receivedQty = 0.0; // line units, by earlier receipts
        double unitFactor = 1.0;  // base units per line unit
        std::optional<double> margin;
        std::optional<QString> warehouseId;
        QString receivedText; // what arrives now, as typed
        double outstanding() const { return quantity - receivedQty; }
    };

    // One cost of bringing the goods in, as added.
    struct ExpenseRow {
        std::optional<QString> accountId;
        std::optional<QString> accountName;
        std::optional<QString> currencyId;
        QString currencyCode;
        double amount = 0.0;
        double rate = 1.0;
        QString rateOp = QStringLiteral("x");
        double convertedAmount = 0.0;
        std::optional<QString> description;
        QString settlementMethod = QStringLiteral("cash");
        std::optional<QString> bankAccountId;
    };

    enum class Change { pending, items, figures, accounts, expenses, saving };

    enum class AddExpenseOutcome { added, enterAmount, selectBankAccount, selectAccount };

    struct SaveOutcome {
        enum class Kind { refused, busy, nothingToReceive, saved, failed };
        Kind kind = Kind::refused;
        QString error; // the failure's text, for "transitFailed"
    };

    explicit TransitScreenState(StockEnvironment env);

    // Told after every change the screen has to draw.
    void setOnChange(std::function<void(Change)> onChange) { m_onChange = std::move(onChange); }
    // The screen is gone: answers that arrive later are ignored.
    void close() { *m_alive = false; }

    // --- Live data ---
    void onPendingChanged(std::vector<PurchaseInvoice> invoices);
    void setAccounts(const std::vector<Account>& accounts);
    void setWarehouses(std::vector<Warehouse> warehouses);
    void setCurrencies(std::vector<Currency> currencies);

    bool loadingPending() const { return m_loadingPending; }
    const QList<PurchaseInvoice>& pending() const { return m_pending; }
    QList<PurchaseInvoice> filteredPending() const;
    const QList<Account>& vendors() const { return m_vendors; }
    const QList<Account>& banks() const { return m_banks; }
    QString accountName(const QString& id) const { return m_accountNames.value(id); }
    const QList<Warehouse>& warehouses() const { return m_warehouses; }
    const QList<Currency>& currencies() const { return m_currencies; }
    const std::optional<Currency>& baseCurrency() const { return m_baseCurrency; }

    // --- Selection ---
    const QStringList& selectedInvoiceIds() const { return m_selectedInvoiceIds; }
    bool isSelected(const QString& invoiceId) const { return m_selectedInvoiceIds.contains(invoiceId); }
    void toggleInvoice(const QString& invoiceId);
    const std::optional<QString>& supplierFilter() const { return m_supplierFilter; }
    // Empties the selection, and with it the grid.
    void setSupplierFilter(std::optional<QString> vendorId);
    // Rebuilds the grid from the selection as it is now. Runs may overlap; only the latest
    // one's rows are ever shown, and a failed read keeps the rows shown.
    void loadItems();

    // --- Grid ---
    const QList<ItemRow>& items() const { return m_items; }
    void setReceivedText(int row, const QString& text);
    void setRowWarehouse(int row, std::optional<QString> warehouseId);
    // The quantity arriving now: the text as a number (0 when it is none or not finite),
    // within 0 and what is outstanding.
    static double receivedOf(const ItemRow& row);
    double sumProduct() const;
    double totalTransit() const;
    double realCost(const ItemRow& row) const;
    // Rows with something arriving now.
    int receivingCount() const;
    double totalReceived() const;
    double totalLandedValue() const;

    // --- Expense entry ---
    const std::optional<QString>& expenseVendor() const { return m_expenseVendor; }
    void setExpenseVendor(std::optional<QString> id) { m_expenseVendor = std::move(id); }
    const std::optional<QString>& expenseCurrencyId() const { return m_expenseCurrencyId; }
    void setExpenseCurrency(std::optional<QString> id) { m_expenseCurrencyId = std::move(id); }
    const QString& amountText() const { return m_amountText; }
    void setAmountText(const QString& text);
    const QString& rateText() const { return m_rateText; }
    void setRateText(const QString& text);
    const QString& rateOp() const { return m_rateOp; }
    void toggleRateOp();
    const QString& descriptionText() const { return m_descriptionText; }
    void setDescriptionText(const QString& text) { m_descriptionText = text; }
    const QString& settlementMethod() const { return m_settlementMethod; }
    void setSettlementMethod(const QString& method);
    const std::optional<QString>& bankAccountId() const { return m_bankAccountId; }
    void setBankAccount(std::optional<QString> id) { m_bankAccountId = std::move(id); }
    // The entry's amount in the base currency; 0 while it is not a usable figure.
    double expConverted() const;
    AddExpenseOutcome addExpense();
    void removeExpense(int index);
    const QList<ExpenseRow>& expenses() const { return m_expenses; }
    // A vendor made from the entry row: the vendor list is read again and the entry takes it.
    void vendorCreated(const QString& accountId);

    // --- Save ---
    bool saving() const { return m_saving; }
    // Checks the add right first (the guard tells the user itself), then hands the rows with
    // something arriving to the transit service. A failure keeps everything entered.
    SaveOutcome save(const std::function<bool(PermAction)>& guard);
    void resetAfterSave();
    // What the save hands the service: one line per row with something arriving, in grid
    // order, and every expense as added.
    std::vector<TransitLineInput> lineInputs() const;
    std::vector<TransitExpenseInput> expenseInputs() const;

    // "AFN 12.50": the base currency's symbol, a blank and two decimals.
    QString money(double amount) const;

private:
    void changed(Change change) const;
    void applyItems(QList<ItemRow> rows, quint64 run);

    StockEnvironment m_env;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::function<void(Change)> m_onChange;

    bool m_loadingPending = true;
    std::optional<QString> m_supplierFilter;
    QList<PurchaseInvoice> m_pending;
    QStringList m_selectedInvoiceIds;
    QList<ItemRow> m_items;
    quint64 m_itemRuns = 0; // the latest run of loadItems started
    QList<Account> m_vendors;
    QList<Account> m_banks;
    QHash<QString, QString> m_accountNames;
    QList<Warehouse> m_warehouses;
    QList<Currency> m_currencies;
    std::optional<Currency> m_baseCurrency;

    std::optional<QString> m_expenseVendor;
    std::optional<QString> m_expenseCurrencyId;
    QString m_amountText;
    QString m_rateText = QStringLiteral("1");
    QString m_rateOp = QStringLiteral("x");
    QString m_descriptionText;
    QString m_settlementMethod = QStringLiteral("cash");
    std::optional<QString> m_bankAccountId;
    QList<ExpenseRow> m_expenses;

    bool m_saving = false;
};
