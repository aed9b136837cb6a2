#pragma once

#include "features/hr/leave_queries.h"
#include "ui/state/list_frame_state.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

// The leave request form's values: the ids chosen (kept when their employee or type is gone),
// the two days, the status and the note as typed.
struct LeaveRequestForm {
    std::optional<QString> editingId;
    std::optional<QString> employeeId;
    std::optional<QString> leaveTypeId;
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    QString status = QStringLiteral("pending");
    QString note;
    bool operator==(const LeaveRequestForm&) const = default;

    static LeaveRequestForm of(const LeaveRequest& request);
    // A first day after the last moves the last day to it.
    void setFrom(const std::optional<QDateTime>& day);
    // The days of the span when both days stand in order; none otherwise.
    std::optional<int> days() const;
};

// Which of a request's actions a user is offered: approve unless approved, reject unless
// rejected (both with the edit right), edit and delete whatever the status.
struct LeaveRowActions {
    bool approve = false;
    bool reject = false;
    bool edit = false;
    bool remove = false;
    bool operator==(const LeaveRowActions&) const = default;
};
LeaveRowActions leaveRowActions(const QString& status, bool mayEdit, bool mayDelete);

// The leave requests tab without widgets: the status filter is the frame's chip, the page of
// live requests, the employees' and types' names, and the form while it is open.
class LeaveRequestsState : public ListFrameState {
public:
    static const QStringList& statuses();

    QString statusFilter() const { return chip().value_or(QString()); }
    void setStatusFilter(const QString& status) { chooseChip(status.isEmpty() ? std::nullopt : std::optional<QString>(status)); }
    LeaveRequestListFilter filter(const QString& tenantId) const { return {tenantId, statusFilter()}; }

    void setResult(LeaveRequestListPage page);
    bool delivered() const { return m_delivered; }
    const LeaveRequestListPage& result() const { return m_result; }
    // "—" for an employee that is not live, or a type the book does not hold.
    QString employeeName(const QString& id) const;
    QString typeName(const QString& id) const;
    // The name the overlap refusal carries, empty when unknown.
    QString knownEmployeeName(const QString& id) const { return m_employees.value(id); }
    // The types the form offers: the live ones, and the chosen one even when deleted, in list order.
    QList<LeaveType> offeredTypes() const;
    std::optional<LeaveType> typeById(const QString& id) const;

    bool formOpen() const { return m_formOpen; }
    void openForm(LeaveRequestForm form);
    void closeForm();
    LeaveRequestForm& form() { return m_form; }
    const LeaveRequestForm& form() const { return m_form; }
    bool holdsUnsavedInput() const { return m_formOpen && m_form != m_opened; }

private:
    LeaveRequestListPage m_result;
    QHash<QString, QString> m_employees;
    QHash<QString, LeaveType> m_types;
    bool m_delivered = false;
    bool m_formOpen = false;
    LeaveRequestForm m_form;
    LeaveRequestForm m_opened;
};
