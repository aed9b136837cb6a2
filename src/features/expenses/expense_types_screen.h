#pragma once

#include "features/expenses/expense_types_state.h"
#include "features/expenses/expenses_environment.h"
#include "ui/widgets/permission_guard.h"

#include <QWidget>

#include <memory>

class ListFrameReader;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class ResponsiveHeaderBar;

// The expense types tab: the tenant's types with a search and pages of 15, and a side panel to
// create a type or change its name and description; each row switches its type on or off or
// deletes it. Runs in the scope of "expenses.types".
class ExpenseTypesScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseTypesScreen(ExpensesEnvironment env, QWidget* parent = nullptr);
    ~ExpenseTypesScreen() override;

    ExpenseTypesState& state() { return m_state; }
    bool isWideLayout() const { return m_wide; }

    void setSearch(const QString& text);
    void openCreate();
    void openEdit(const ExpenseType& type);
    void closePanel();
    void save();
    void toggleActive(const ExpenseType& type);
    void deleteType(const ExpenseType& type);
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void renderRows();
    QWidget* tableRow(const ExpenseType& type, QWidget* parent);
    QWidget* headerRow(QWidget* parent);

    ExpensesEnvironment m_env;
    PermissionGuard m_rights;
    ExpenseTypesState m_state;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<ListFrameReader> m_reader;
    bool m_wide = true;

    ResponsiveHeaderBar* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_listBox = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QWidget* m_panel = nullptr;
    QLabel* m_panelTitle = nullptr;
    QLineEdit* m_name = nullptr;
    QTextEdit* m_description = nullptr;
    QPushButton* m_save = nullptr;
};
