/*
 * Keeps the leave requests tab's data and rules apart from its widgets: the delivered page with
 * its name lookups, and the open form beside a copy of its first values.
 */
#include "features/hr/leave_requests_state.h"

#include "domain/hr/hr_rules.h"

namespace {

const QString kDash = QStringLiteral("\u2014");

} // namespace

LeaveRequestForm LeaveRequestForm::of(const LeaveRequest& request)
{
    LeaveRequestForm form;
    form.editingId = request.id;
    form.employeeId = request.employeeId;
    form.leaveTypeId = request.leaveTypeId;
    form.from = request.fromDate;
    form.to = request.toDate;
    form.status = request.status;
    form.note = request.note.value_or(QString());
    return form;
}

// With a last day of 5 March, choosing 10 March moves the last day to 10 March; a last day of 12
// March stays. Clearing the first day leaves the last one alone.
void LeaveRequestForm::setFrom(const std::optional<QDateTime>& day)
{
    from = day;
    if (from && to && *to < *from)
        to = from;
}

std::optional<int> LeaveRequestForm::days() const
{
    if (!from || !to || *to < *from)
        return std::nullopt;
    return leaveDaysBetween(*from, *to);
}

// A pending request offers both approve and reject, an approved one just reject, a rejected one
// just approve.
LeaveRowActions leaveRowActions(const QString& status, bool mayEdit, bool mayDelete)
{
    return {mayEdit && status != QLatin1StringView("approved"), mayEdit && status != QLatin1StringView("rejected"), mayEdit,
            mayDelete};
}

const QStringList& LeaveRequestsState::statuses()
{
    static const QStringList all{QStringLiteral("pending"), QStringLiteral("approved"), QStringLiteral("rejected")};
    return all;
}

void LeaveRequestsState::setResult(LeaveRequestListPage page)
{
    m_result = std::move(page);
    // The lookups are cleared first, or names from the former page's result would linger.
    m_employees.clear();
    m_types.clear();
    for (const Employee& row : m_result.employees)
        m_employees.insert(row.id, row.name);
    for (const LeaveType& row : m_result.types)
        m_types.insert(row.id, row);
    // The slice's own page number is taken over, so the state follows the page that was really
    // read.
    setPage(m_result.slice.page);
    m_delivered = true;
}

QString LeaveRequestsState::employeeName(const QString& id) const
{
    const auto found = m_employees.constFind(id);
    return found == m_employees.constEnd() ? kDash : *found;
}

QString LeaveRequestsState::typeName(const QString& id) const
{
    const auto found = m_types.constFind(id);
    return found == m_types.constEnd() ? kDash : found->name;
}

std::optional<LeaveType> LeaveRequestsState::typeById(const QString& id) const
{
    const auto found = m_types.constFind(id);
    return found == m_types.constEnd() ? std::nullopt : std::optional<LeaveType>(*found);
}

QList<LeaveType> LeaveRequestsState::offeredTypes() const
{
    QList<LeaveType> offered;
    // An unset chosen type equals no id, so a new form gets the live types alone.
    for (const LeaveType& type : m_result.types)
        if (!type.isDeleted || type.id == m_form.leaveTypeId)
            offered.append(type);
    return offered;
}

void LeaveRequestsState::openForm(LeaveRequestForm form)
{
    // The copy must come before the move. Both forms start equal, so nothing counts as unsaved
    // until a value differs; typing something and taking it back counts as unchanged again.
    m_form = form;
    m_opened = std::move(form);
    m_formOpen = true;
}

void LeaveRequestsState::closeForm()
{
    m_formOpen = false;
    m_form = {};
    m_opened = {};
}
