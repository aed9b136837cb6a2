/*
 * Turns a delivered page into what the employees tab shows. setResult() keeps the page and
 * rebuilds the id-to-name lookups from it, so rows and names come from the same delivery. The
 * salary line is built from an employee alone, with the currency code and the translation passed
 * in.
 */
#include "features/hr/employees_state.h"

#include "base/depot_money.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/stock/inventory_rules.h"

#include <algorithm>

EmployeeLookups::EmployeeLookups(const QList<Department>& departments, const QList<Designation>& designations,
                                 const QList<Shift>& shifts, std::vector<Currency> currencies)
    : m_currencies(std::move(currencies))
{
    for (const Department& row : departments)
        m_departments.insert(row.id, row.name);
    for (const Designation& row : designations)
        m_designations.insert(row.id, row.name);
    for (const Shift& row : shifts)
        m_shifts.insert(row.id, row.name);
    // Reads m_currencies, since the parameter was already moved from in the initialiser list.
    for (const Currency& currency : m_currencies)
        m_currencyById.insert(currency.id, currency);
}

QString EmployeeLookups::currencyCode(const std::optional<QString>& currencyId) const
{
    return depotCurrencyCode(m_currencyById, currencyId, m_currencies);
}

QString employeeSalaryText(const Employee& employee, const QString& currencyCode,
                           const std::function<QString(const QString&)>& translate)
{
    QString text = depotMoney(employee.salary) + u' ' + currencyCode + QStringLiteral(" / ") + translate(employee.payslipType);
    const double tax = employeeTaxAmount(employee.taxType, employee.salary, employee.taxValue);
    // A tax of zero or less adds nothing. The percentage goes through the money format too, so 10
    // reads 10.00%.
    if (tax > 0.0) {
        text += QStringLiteral(" \u00B7 ") + translate(QStringLiteral("tax")) + u' ' + depotMoney(tax);
        if (employee.taxType != SalaryTaxType::fixed)
            text += QStringLiteral(" (") + depotMoney(employee.taxValue) + QStringLiteral("%)");
    }
    return text;
}

void EmployeesState::setResult(EmployeeListPage page)
{
    m_result = std::move(page);
    // Built from m_result because page was moved from above; the currencies are copied, so
    // m_result keeps its own.
    m_lookups = EmployeeLookups(m_result.departments, m_result.designations, m_result.shifts, m_result.currencies);
    setPage(m_result.slice.page);
    m_delivered = true;
}

QList<Department> EmployeesState::liveDepartments() const
{
    QList<Department> live;
    for (const Department& row : m_result.departments)
        if (!row.isDeleted)
            live.append(row);
    return live;
}

QString EmployeesState::emptyKey() const
{
    // employeeCount ignores the filters: 12 employees and a search that matches none give
    // "noResults". Before the first delivery it is 0, so render() checks delivered() first.
    return m_result.employeeCount > 0 ? QStringLiteral("noResults") : QStringLiteral("noEmployeesYet");
}
