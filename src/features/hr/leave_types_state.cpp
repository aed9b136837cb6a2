/*
 * Fills and checks the leave type form's values and holds what the tab shows. A stored type
 * becomes text through of, and checkedDays turns the text back into a number or throws.
 */
#include "features/hr/leave_types_state.h"

#include "domain/hr/hr_exceptions.h"
#include "features/hr/employee_form_state.h"

#include <algorithm>
#include <cmath>

LeaveTypeForm LeaveTypeForm::of(const LeaveType& type)
{
    LeaveTypeForm form;
    form.editingId = type.id;
    form.name = type.name;
    form.daysText = QString::number(type.defaultDays);
    form.description = type.description.value_or(QString());
    form.paid = type.isPaid;
    return form;
}

int LeaveTypeForm::readDays(const QString& text)
{
    const std::optional<double> value = EmployeeFormState::readAmount(text);
    if (!value)
        throw LeaveValidationException(QStringLiteral("leaveDefaultDaysRange"), QStringLiteral("leaveDefaultDays"));
    // A part of a day counts as no default; a whole number far out of range is the service's to refuse.
    if (*value != std::trunc(*value))
        return 0;
    // Casting a double that int cannot hold is undefined, so the value is clamped first:
    // 5000000000 becomes 1000000.
    return static_cast<int>(std::clamp(*value, -1.0e6, 1.0e6));
}

int LeaveTypeForm::checkedDays() const
{
    if (name.trimmed().isEmpty())
        throw LeaveValidationException(QStringLiteral("nameRequired"), QStringLiteral("name"));
    return readDays(daysText);
}

void LeaveTypesState::setResult(LeaveTypeListPage page)
{
    m_result = std::move(page);
    setPage(m_result.slice.page);
    m_delivered = true;
}

void LeaveTypesState::openForm(LeaveTypeForm form)
{
    // Copied before the move empties the argument. Both copies start equal, so a form just opened
    // holds no unsaved input.
    m_form = form;
    m_opened = std::move(form);
    m_formOpen = true;
}

void LeaveTypesState::closeForm()
{
    m_formOpen = false;
    m_form = {};
    m_opened = {};
}
