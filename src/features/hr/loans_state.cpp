/*
 * Keeps the last delivered page of loans and answers the list's questions from it. setResult must
 * run first: it indexes the page's employees and departments by id, and the name lookups then go
 * from employee to department name through those two hashes.
 */
#include "features/hr/loans_state.h"

#include "base/money.h"
#include "domain/hr/hr_rules.h"

#include <algorithm>

LoanRowProgress loanRowProgress(double amount, double repaid)
{
    // In cents: 1,000 − 999.99 is a cent left, not 0.00999… read as settled.
    const double left = roundMoney(amount - repaid);
    // A loan of 100 repaid with 120 leaves -20, shown as 0 and not outstanding. The upper bound is
    // raised to at least 0 because std::clamp needs its bounds in order.
    return {std::clamp(left, 0.0, std::max(amount, 0.0)), loanStatusFor(left) == LoanStatus::active};
}

void LoansState::setResult(LoanListPage page)
{
    m_result = std::move(page);
    m_employees.clear();
    m_departments.clear();
    for (const Employee& row : m_result.employees)
        m_employees.insert(row.id, row);
    for (const Department& row : m_result.departments)
        m_departments.insert(row.id, row.name);
    setPage(m_result.slice.page);
    m_delivered = true;
}

QString LoansState::employeeName(const QString& employeeId) const
{
    const auto found = m_employees.constFind(employeeId);
    return found == m_employees.constEnd() ? QStringLiteral("\u2014") : found->name;
}

QString LoansState::departmentNameOf(const QString& employeeId) const
{
    const auto found = m_employees.constFind(employeeId);
    if (found == m_employees.constEnd())
        return QStringLiteral("\u2014");
    const QString name = m_departments.value(found->departmentId);
    return name.isEmpty() ? QStringLiteral("\u2014") : name;
}

QString LoansState::emptyKey() const
{
    return m_result.loanCount > 0 ? QStringLiteral("noResults") : QStringLiteral("noLoansYet");
}
