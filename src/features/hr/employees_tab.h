#pragma once

#include "features/hr/employees_state.h"
#include "features/hr/hr_list_tab.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>

#include <memory>

class EmployeeFormPage;

// The HR hub's first tab: the tenant's staff by name, searched by name, phone, e-mail or national
// id and filtered by status and department, 15 a page, as a table from breakpoint::wide of width
// and as cards below it; the employee form on the frame's form page. Runs in the scope of
// "hr.employees": add, edit and delete follow that module's rights.
class EmployeesTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.employees");

    explicit EmployeesTab(HrEnvironment env, QWidget* parent = nullptr);

    EmployeesState& state() { return *m_state; }
    EmployeeFormPage* form() const;

    // The actions behind the controls, for the controls and for tests.
    void setSearch(const QString& text);
    void setStatusFilter(const QString& status);
    void setDepartmentFilter(const QString& departmentId);
    void setPage(int page);
    void openNew();
    void openEdit(const Employee& employee);
    void closeForm();
    void deleteEmployee(const Employee& employee);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override;

private:
    QWidget* buildTable(const PageSlice<Employee>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<Employee>& slice, QWidget* parent);
    QWidget* rowActions(const Employee& employee, QWidget* parent);
    QWidget* statusChip(const QString& status, QWidget* parent);
    QString salaryText(const Employee& employee) const;
    void openForm(std::optional<Employee> employee);

    std::unique_ptr<EmployeesState> m_state;
    QPointer<EmployeeFormPage> m_form;
};
