#pragma once

#include "features/hr/loan_form_state.h"
#include "features/hr/loans_queries.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

// What a loan row shows of its progress: the remaining amount within 0 and the amount, and whether
// it is still owed by the rule the stored status follows (loanStatusFor).
struct LoanRowProgress {
    double remaining = 0.0;
    bool outstanding = false;
};
LoanRowProgress loanRowProgress(double amount, double repaid);

// The loans tab without widgets, on the list frame's state: the employee, department, type and
// remaining filters and the date range (all in the filter key, so a change goes back to the first
// page), the page delivered by loadLoanPage, and the form's values while it is open.
class LoansState : public ListFrameState {
public:
    const QString& employeeFilter() const { return m_employee; }
    void setEmployeeFilter(const QString& id) { m_employee = id; }
    const QString& departmentFilter() const { return m_department; }
    void setDepartmentFilter(const QString& id) { m_department = id; }
    const QString& typeFilter() const { return m_type; }
    void setTypeFilter(const QString& type) { m_type = type; }
    const QString& remainingFilter() const { return m_remaining; }
    void setRemainingFilter(const QString& remaining) { m_remaining = remaining; }

    LoanListFilter filter(const QString& tenantId) const
    {
        return {tenantId, m_employee, m_department, m_type, m_remaining, rangeFrom(), rangeTo()};
    }

    void setResult(LoanListPage page);
    bool delivered() const { return m_delivered; }
    const LoanListPage& result() const { return m_result; }
    // "—" for an employee or department not found.
    QString employeeName(const QString& employeeId) const;
    QString departmentNameOf(const QString& employeeId) const;
    // The empty-list text's key: "noResults" when the tenant has loans, else "noLoansYet".
    QString emptyKey() const;

    // The form: open or not, and its values (kept when it closes until it opens again).
    bool formOpen() const { return m_formOpen; }
    void openForm(LoanFormValues values)
    {
        m_form = std::move(values);
        m_formOpen = true;
    }
    void closeForm()
    {
        m_formOpen = false;
        m_form.editingId.reset();
    }
    LoanFormValues& form() { return m_form; }
    const LoanFormValues& form() const { return m_form; }
    // The values as the form stands once drawn (its default payout account filled in): what was
    // typed or picked after it is unsaved input.
    void markFormDrawn() { m_drawn = m_form; }
    bool holdsUnsavedInput() const { return m_formOpen && m_form != m_drawn; }

protected:
    QStringList filterKeyParts() const override { return {m_employee, m_department, m_type, m_remaining}; }

private:
    QString m_employee;
    QString m_department;
    QString m_type;
    QString m_remaining;
    LoanListPage m_result;
    QHash<QString, Employee> m_employees;
    QHash<QString, QString> m_departments;
    bool m_delivered = false;
    bool m_formOpen = false;
    LoanFormValues m_form;
    LoanFormValues m_drawn;
};
