#pragma once

#include "features/expenses/expenses_environment.h"
#include "features/expenses/expenses_screen_state.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <memory>

class ColumnFilterBar;
class ExpenseEntryForm;
class FiscalYearFilterBar;
class ListFrame;
class ListFrameReader;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ResponsiveHeaderBar;
class SortOrderButton;

// The expense vouchers tab, on the list frame: the fiscal-year bar, the three pool figures, the
// toolbar, the 15-row page read off the interface thread (a table from 900 px, cards below) and
// the entry form beside the rows or over them. Runs in the scope of "expenses.expenses".
class ExpensesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpensesScreen(ExpensesEnvironment env, QWidget* parent = nullptr);
    ~ExpensesScreen() override;

    ExpensesScreenState& state() { return *m_state; }
    bool isWideLayout() const { return m_wide; }

    // What the toolbar, the rows and the form run.
    void setSearch(const QString& text);
    void setTypeFilter(const QString& typeId);
    void setPaymentFilter(const QString& method);
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void toggleSort();
    void toggleColumn(const QString& key);
    void toggleForm();
    void chooseFiscalYear(const std::optional<FiscalYear>& year);
    void setPage(int page);
    void startEdit(const Expense& expense);
    void deleteExpense(const Expense& expense);
    void setField(const QString& key, const QString& value);
    void save();
    void resetForm();
    // Reads the page (and the types, accounts and pool figures with it) again.
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderRows();
    void syncForm();
    QWidget* tableRow(const Expense& expense, int index, QWidget* parent);
    QWidget* card(const Expense& expense, QWidget* parent);
    QWidget* poolCard(const QString& name, const QString& label, QWidget* parent);

    ExpensesEnvironment m_env;
    PermissionGuard m_rights;
    std::unique_ptr<ExpensesScreenState> m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_wide = true;

    FiscalYearFilterBar* m_yearBar = nullptr;
    QLabel* m_overall = nullptr;
    QLabel* m_used = nullptr;
    QLabel* m_available = nullptr;
    ResponsiveHeaderBar* m_header = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_dateButton = nullptr;
    QToolButton* m_clearRange = nullptr;
    QComboBox* m_typeFilter = nullptr;
    QComboBox* m_paymentFilter = nullptr;
    SortOrderButton* m_sort = nullptr;
    QToolButton* m_refresh = nullptr;
    QPushButton* m_add = nullptr;
    ColumnFilterBar* m_columns = nullptr;
    QWidget* m_tableBox = nullptr;
    QWidget* m_headerRow = nullptr;
    QWidget* m_listArea = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QVBoxLayout* m_pagerSlot = nullptr;
    QLabel* m_total = nullptr;
    ExpenseEntryForm* m_form = nullptr;
};
