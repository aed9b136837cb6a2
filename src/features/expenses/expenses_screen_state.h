#pragma once

#include "domain/accounting/expense_service.h"
#include "features/expenses/expenses_queries.h"
#include "session/fiscal_year_view.h"
#include "ui/state/hidden_columns.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The expenses tab without widgets, on the list frame's state: the type, payment and range
// filters, the untrimmed lower-cased search, the order by type name, the page (all read in SQL,
// see loadExpenseListPage), the chosen closed year, the two stored preferences and the entry
// form's values with its checks.
class ExpensesScreenState : public ListFrameState {
public:
    // The preference keys carry the state's name as the other devices of the business know it.
    static inline const QString kStateClass = QStringLiteral("_ExpensesScreenState");
    static inline const QStringList kColumns{QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Amount"),
                                             QStringLiteral("Payment"), QStringLiteral("Notes")};
    static QString colPrefKey() { return HiddenColumns::prefKey(kStateClass); }
    static QString sortPrefKey() { return QStringLiteral("sort_asc_") + kStateClass; }

    ExpensesScreenState(HiddenColumns::Load load, HiddenColumns::Save save, QDateTime now);

    // Filters. An empty type or payment filter shows all.
    const QString& typeFilter() const { return m_typeFilter; }
    void setTypeFilter(const QString& typeId) { m_typeFilter = typeId; }
    // The drop-down shows the filter only while its type is active; the list stays filtered.
    QString shownTypeFilter() const { return findType(m_typeFilter) ? m_typeFilter : QString(); }
    const QString& paymentFilter() const { return m_paymentFilter; }
    void setPaymentFilter(const QString& method) { m_paymentFilter = method; }
    // "dd/MM/yyyy – dd/MM/yyyy" with both ends, else "dateRange".
    QString rangeLabel() const;
    // Flips the order and answers the value the preference takes ("1" or "0").
    QString flipSort();

    // The fiscal year: a closed one chosen for looking back, read-only; choosing one hides the form.
    const std::optional<FiscalYear>& selectedYear() const { return m_selectedYear; }
    void chooseFiscalYear(std::optional<FiscalYear> year);
    // The view of this build; a chosen year no longer closed is dropped first.
    void setFiscalYearView(FiscalYearView view);
    const FiscalYearView& fiscalYearView() const { return m_view; }
    bool readOnly() const { return m_selectedYear.has_value(); }

    ExpenseListFilter filter(const QString& tenantId) const;
    void setResult(ExpenseListPage page);
    bool loaded() const { return m_loaded; }
    const PageSlice<Expense>& paged() const { return m_result.slice; }
    const ExpensePoolFigures& pool() const { return m_result.pool; }
    // Every expense of the tenant, whatever the filters.
    int allCount() const { return int(m_result.pool.expenses); }
    const QList<ExpenseType>& activeTypes() const { return m_activeTypes; }
    const QList<Account>& bankAccounts() const { return m_result.bankAccounts; }
    const QList<Account>& cashAccounts() const { return m_result.cashAccounts; }
    // The cash account the form shows and the save pays from: the chosen one while it is among
    // the cash accounts, else the one a posting without a choice takes; empty when there is none.
    QString shownCashId() const;
    // Among the active types; among the bank accounts not deleted.
    std::optional<ExpenseType> findType(const QString& id) const;
    std::optional<Account> findBank(const std::optional<QString>& id) const;
    // The type's name, or "—" for an inactive or missing one.
    QString typeName(const Expense& expense) const;
    // "depot", "cash", the bank account's name, else "bank" (translated).
    QString paymentLabel(const Expense& expense) const;
    // The note column: "—" when empty, a depot issue's own note in the interface language.
    QString notesText(const Expense& expense) const;
    // A depot row belongs to the depot's own records: listed, never edited or deleted here.
    static bool isDepot(const Expense& expense) { return expense.paymentMethod == u"depot"; }
    bool rowActions(const Expense& expense) const { return !readOnly() && !isDepot(expense); }

    // Columns: the hidden ids kept in the order they were hidden, and stored so.
    QSet<QString> hiddenColumns() const { return QSet<QString>(m_hidden.begin(), m_hidden.end()); }
    const QStringList& hiddenOrder() const { return m_hidden; }
    bool isHidden(const QString& key) const { return m_hidden.contains(key); }
    // The last visible column stays.
    void toggleColumn(const QString& key);

    // The entry form.
    struct Form {
        bool open = false;
        bool saving = false;
        std::optional<QString> editingId;
        QString typeId;
        QString amount;
        QString method = QStringLiteral("cash");
        QString bankId;
        QString cashId;
        QDateTime date;
        QString employee;
        QString notes;
        QString refNo;
        std::optional<QString> currencyId;
    };
    const Form& form() const { return m_form; }
    Form& form() { return m_form; }
    // The add button: shows or hides the form, values and edited id kept.
    void toggleForm() { m_form.open = !m_form.open; }
    // One edited value from the form by its key; unknown keys change nothing. A new method
    // clears both account choices.
    void setField(const QString& key, const QString& value);
    void setCurrency(std::optional<QString> id) { m_form.currencyId = std::move(id); }
    void setDate(const QDateTime& date) { m_form.date = date; }
    void startEdit(const Expense& expense);
    void resetForm(const QDateTime& now);
    // The first broken rule as its translation key, in the order the form checks them.
    std::optional<QString> check() const;
    // The form's values for the service: texts trimmed, blanks as none.
    ExpenseRequest request() const;
    // A decimal that is finite and above zero; none otherwise.
    static std::optional<double> parseAmount(const QString& text);
    // The amount with two decimals ("100.00"); one that two decimals would change, the shortest
    // text that reads back as the number.
    static QString amountText(double amount);
    // The journal preview's lines ("Dr  5600-1  Fuel", "Cr  1000 Cash" or "Cr  1100-x Bank"),
    // none when the chosen type is not active or has no chart account.
    struct Preview {
        QString debit;
        QString credit;
    };
    std::optional<Preview> preview() const;

    // "deleteThisExpense (25.00 — Fuel)?" and the reversal note on the next line.
    QString deleteMessage(const Expense& expense) const;
    // The closed year's refusal when a closed year holds the date, none otherwise.
    std::optional<QString> lockedText(const QDateTime& date) const;

protected:
    QStringList filterKeyParts() const override;

private:
    QString m_typeFilter;
    QString m_paymentFilter;
    std::optional<FiscalYear> m_selectedYear;
    FiscalYearView m_view;
    ExpenseListPage m_result;
    QList<ExpenseType> m_activeTypes;
    bool m_loaded = false;
    QStringList m_hidden;
    HiddenColumns::Save m_save;
    Form m_form;
};

// The service's refusals in the user's language: a closed period's own text, a known key's
// translation, else the text as it came.
QString expenseErrorText(const std::exception& error);
