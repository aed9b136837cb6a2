#pragma once

#include "base/perm_action.h"
#include "domain/depot/depot_service.h"
#include "features/depot/depot_queries.h"
#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// What the stock-in and stock-out tabs share: the fiscal year in view (a closed year picked
// makes the tab read-only), the column choice, the rows being deleted, the currencies.
class DepotMovesStateBase : public ListFrameState {
public:
    DepotMovesStateBase(const QString& stateClass, QStringList columns, HiddenColumns::Load load, HiddenColumns::Save save);

    const QStringList& columns() const { return m_columnKeys; }
    const QSet<QString>& hiddenColumns() const { return m_columns.hidden(); }
    QStringList visibleColumns() const;
    void toggleColumn(const QString& key) { m_columns.toggle(key); }

    // The year bar: none for the working year, else a closed year, which makes the tab read-only.
    const std::optional<FiscalYear>& selectedYear() const { return m_selectedYear; }
    // Picks a year; a closed year closes the form and keeps what it holds.
    void chooseFiscalYear(const std::optional<FiscalYear>& year);
    // A fresh view of the years; a picked year no longer closed is dropped.
    void setFiscalYearView(FiscalYearView view);
    const FiscalYearView& fiscalYearView() const { return m_view; }
    bool readOnly() const { return m_selectedYear.has_value(); }
    DepotMovesFilter filter(const QString& tenantId) const { return {tenantId, FiscalYearWindow::of(m_view)}; }

    bool formOpen() const { return m_formOpen; }
    bool saving() const { return m_saving; }

    // A delete runs once per row: a second press while it runs does nothing.
    bool beginDelete(const QString& id);
    void finishDelete(const QString& id) { m_deleting.remove(id); }
    bool isDeleting(const QString& id) const { return m_deleting.contains(id); }

    void setCurrencies(std::vector<Currency> currencies);
    QString currencyCode(const std::optional<QString>& currencyId) const;
    const std::vector<Currency>& currencies() const { return m_currencies; }

    // A typed number: blanks around it allowed, anything else is 0.
    static double typedNumber(const QString& text);

protected:
    QStringList filterKeyParts() const override;
    virtual void onReadOnly() { m_formOpen = false; }

    bool m_formOpen = false;
    bool m_saving = false;

private:
    QStringList m_columnKeys;
    HiddenColumns m_columns;
    std::optional<FiscalYear> m_selectedYear;
    FiscalYearView m_view;
    QSet<QString> m_deleting;
    std::vector<Currency> m_currencies;
    QHash<QString, Currency> m_currencyById;
};

// The stock-in tab without widgets.
class DepotInTabState : public DepotMovesStateBase {
public:
    static inline const QString kStateClass = QStringLiteral("_DepotInTabState");
    static const QStringList kColumns; // "Date", "Item", "Account", "Currency", "Bill #", "Unit", "In/Qty", "Cost", "Total", "Details"

    DepotInTabState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now);

    void setResult(DepotInPage page);
    bool delivered() const { return m_delivered; }
    const DepotInPage& result() const { return m_result; }
    // The cell of a column for a row (the names as the read joined them).
    QString cellFor(const QString& column, const DepotInLine& line) const;

    // The form.
    const QDateTime& entryDate() const { return m_entryDate; }
    void setEntryDate(const QDateTime& date) { m_entryDate = date; }
    const std::optional<QString>& supplierId() const { return m_supplierId; }
    void setSupplierId(std::optional<QString> id) { m_supplierId = std::move(id); }
    const std::optional<QString>& itemId() const { return m_itemId; }
    const std::optional<QString>& currencyId() const { return m_currencyId; }
    void setCurrencyId(std::optional<QString> id) { m_currencyId = std::move(id); }
    QString billNo, unit, qty, cost, details;
    const std::optional<QString>& editingId() const { return m_editingId; }

    // Sets the item; a listed item gives its unit and currency. True when the bill number is next.
    bool pickItem(const QString& itemId);
    void openForm() { m_formOpen = true; }
    void startEdit(const DepotStockIn& row);
    // Empties the form and closes it; the date becomes now.
    void clearForm(const QDateTime& now);

    struct SaveStart {
        std::optional<DepotStockInEntry> entry;
        std::optional<QString> refusalKey;
    };
    // guard checks add or edit and tells the user of a refusal itself.
    SaveStart beginSave(const std::function<bool(PermAction)>& guard);
    // A success empties and closes the form; a failure keeps it as typed. Both end saving.
    void finishSave(bool succeeded, const QDateTime& now);

    // The shortest text that reads back as the number; a whole number keeps ".0".
    static QString editText(double value);

private:
    DepotInPage m_result;
    bool m_delivered = false;
    QDateTime m_entryDate;
    std::optional<QString> m_supplierId;
    std::optional<QString> m_itemId;
    std::optional<QString> m_currencyId;
    std::optional<QString> m_editingId;
};

// The stock-out tab without widgets.
class DepotOutTabState : public DepotMovesStateBase {
public:
    static inline const QString kStateClass = QStringLiteral("_DepotOutTabState");
    static const QStringList kColumns; // "Date", "Item", "Out/Qty", "Expense Type", "Details"

    DepotOutTabState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now);

    void setResult(DepotOutPage page);
    bool delivered() const { return m_delivered; }
    const DepotOutPage& result() const { return m_result; }
    QString cellFor(const QString& column, const DepotOutLine& line) const;
    // What the depot holds of an item by the last read; 0 for one not listed.
    double available(const QString& itemId) const;

    const QDateTime& entryDate() const { return m_entryDate; }
    void setEntryDate(const QDateTime& date) { m_entryDate = date; }
    const std::optional<QString>& itemId() const { return m_itemId; }
    void setItemId(std::optional<QString> id) { m_itemId = std::move(id); }
    const std::optional<QString>& expenseTypeId() const { return m_expenseTypeId; }
    void setExpenseTypeId(std::optional<QString> id) { m_expenseTypeId = std::move(id); }
    QString qty, details;

    void openForm() { m_formOpen = true; }
    void clearForm(const QDateTime& now);

    struct SaveStart {
        std::optional<DepotStockOutEntry> entry;
        std::optional<QString> refusalKey;
        double available = 0.0; // for "onlyQtyAvailableForItem"
    };
    SaveStart beginSave(const std::function<bool(PermAction)>& guard);
    void finishSave(bool succeeded, const QDateTime& now);

private:
    DepotOutPage m_result;
    bool m_delivered = false;
    QHash<QString, double> m_available;
    QDateTime m_entryDate;
    std::optional<QString> m_itemId;
    std::optional<QString> m_expenseTypeId;
};
