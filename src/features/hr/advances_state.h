#pragma once

#include "features/hr/advances_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QString>

#include <optional>

// An advance amount as typed: "," taken out and blanks trimmed; none for text that is not a
// finite number, which the form refuses rather than save as 0.
std::optional<double> parseAdvanceAmount(const QString& typed);

// The advance form's values while it is open.
struct AdvanceFormValues {
    std::optional<QString> editingId;
    QString number = QStringLiteral("\u2026");
    std::optional<QString> employeeId;
    std::optional<QString> accountId;
    QDateTime date;
    double previousDue = 0.0;
    QString amountText;
    QString notes;

    static AdvanceFormValues fresh(const QDateTime& now);
    // The row's values, the amount written as money ("1,250.00").
    static AdvanceFormValues of(const AdvanceRow& row);
    // The same typed input; the number and the previous due are the form's own reading.
    bool sameInput(const AdvanceFormValues& other) const
    {
        return editingId == other.editingId && employeeId == other.employeeId && accountId == other.accountId
               && date == other.date && amountText == other.amountText && notes == other.notes;
    }
};

// The advances tab without widgets, on the list frame's state: the employee and department
// filters in the filter key (a change goes back to the first page), the page delivered by
// loadAdvancePage, and the form.
class AdvancesState : public ListFrameState {
public:
    const QString& employeeFilter() const { return m_employee; }
    void setEmployeeFilter(const QString& id) { m_employee = id; }
    const QString& departmentFilter() const { return m_department; }
    void setDepartmentFilter(const QString& id) { m_department = id; }
    AdvanceListFilter filter(const QString& tenantId) const { return {tenantId, m_employee, m_department}; }

    void setResult(AdvanceListPage page);
    bool delivered() const { return m_delivered; }
    const AdvanceListPage& result() const { return m_result; }

    bool formOpen() const { return m_formOpen; }
    void openForm(AdvanceFormValues values)
    {
        m_form = std::move(values);
        m_opened = m_form;
        m_formOpen = true;
    }
    void closeForm() { m_formOpen = false; }
    AdvanceFormValues& form() { return m_form; }
    const AdvanceFormValues& form() const { return m_form; }
    // Another employee picked: the previous due waits for that employee's outstanding amount.
    void pickEmployee(const QString& employeeId);
    // An answer for an employee no longer picked is dropped.
    void outstandingArrived(const QString& employeeId, double outstanding);
    // Whether closing would lose what the user typed or picked since the form opened.
    bool holdsUnsavedInput() const { return m_formOpen && !m_form.sameInput(m_opened); }
    double totalDue() const { return m_form.previousDue + parseAdvanceAmount(m_form.amountText).value_or(0.0); }

protected:
    QStringList filterKeyParts() const override { return {m_employee, m_department}; }

private:
    QString m_employee;
    QString m_department;
    AdvanceListPage m_result;
    bool m_delivered = false;
    bool m_formOpen = false;
    AdvanceFormValues m_form;
    AdvanceFormValues m_opened;
};
