#pragma once

#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "features/hr/employees_queries.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

// The names and codes the employee rows show, from the lookups of a page.
class EmployeeLookups {
public:
    EmployeeLookups() = default;
    EmployeeLookups(const QList<Department>& departments, const QList<Designation>& designations, const QList<Shift>& shifts,
                    std::vector<Currency> currencies);

    // Empty for an id not found.
    QString departmentName(const QString& id) const { return m_departments.value(id); }
    QString designationName(const QString& id) const { return m_designations.value(id); }
    QString shiftName(const QString& id) const { return m_shifts.value(id); }
    // The base currency's code for none, "?" for a currency that is gone.
    QString currencyCode(const std::optional<QString>& currencyId) const;

private:
    QHash<QString, QString> m_departments;
    QHash<QString, QString> m_designations;
    QHash<QString, QString> m_shifts;
    QHash<QString, Currency> m_currencyById;
    std::vector<Currency> m_currencies;
};

// "25,000.00 AFN / Monthly · Tax 2,500.00 (10.00%)": the salary, its code and unit, then the tax
// when there is one (with its percentage unless fixed). translate gives a key's text.
QString employeeSalaryText(const Employee& employee, const QString& currencyCode,
                           const std::function<QString(const QString&)>& translate);

// The employees tab without widgets, on the list frame's state: the search, the status and
// department filters (both part of the filter key, so a change goes back to the first page) and
// the page delivered by loadEmployeePage.
class EmployeesState : public ListFrameState {
public:
    const QString& statusFilter() const { return m_status; }
    void setStatusFilter(const QString& status) { m_status = status; }
    const QString& departmentFilter() const { return m_department; }
    void setDepartmentFilter(const QString& departmentId) { m_department = departmentId; }

    EmployeeListFilter filter(const QString& tenantId) const { return {tenantId, search(), m_status, m_department}; }

    void setResult(EmployeeListPage page);
    bool delivered() const { return m_delivered; }
    const EmployeeListPage& result() const { return m_result; }
    const EmployeeLookups& lookups() const { return m_lookups; }
    // The departments the filter offers: the live ones, by name.
    QList<Department> liveDepartments() const;
    // The empty-list text's key: "noResults" when the business has employees, else "noEmployeesYet".
    QString emptyKey() const;

protected:
    QStringList filterKeyParts() const override { return {m_status, m_department}; }

private:
    QString m_status;
    QString m_department;
    EmployeeListPage m_result;
    EmployeeLookups m_lookups;
    bool m_delivered = false;
};
