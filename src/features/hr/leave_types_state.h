#pragma once

#include "features/hr/leave_queries.h"
#include "ui/state/list_frame_state.h"

#include <QString>

#include <optional>

// The leave type form's values as typed.
struct LeaveTypeForm {
    std::optional<QString> editingId;
    QString name;
    QString daysText = QStringLiteral("0");
    QString description;
    bool paid = true;
    bool operator==(const LeaveTypeForm&) const = default;

    static LeaveTypeForm of(const LeaveType& type);
    // The default days the save passes: empty reads 0, a whole number as it is, a decimal 0; a
    // text that is no number at all is refused (LeaveValidationException), never saved as 0.
    static int readDays(const QString& text);
    // The checks before the service is asked: the name (trimmed), then the days.
    int checkedDays() const;
};

// The leave types tab without widgets: the page of live types, the form while it is open and
// what it opened with (typing since then is input a close must not drop).
class LeaveTypesState : public ListFrameState {
public:
    LeaveTypeListFilter filter(const QString& tenantId) const { return {tenantId}; }
    void setResult(LeaveTypeListPage page);
    bool delivered() const { return m_delivered; }
    const LeaveTypeListPage& result() const { return m_result; }

    bool formOpen() const { return m_formOpen; }
    void openForm(LeaveTypeForm form);
    void closeForm();
    LeaveTypeForm& form() { return m_form; }
    const LeaveTypeForm& form() const { return m_form; }
    bool holdsUnsavedInput() const { return m_formOpen && m_form != m_opened; }

private:
    LeaveTypeListPage m_result;
    bool m_delivered = false;
    bool m_formOpen = false;
    LeaveTypeForm m_form;
    LeaveTypeForm m_opened;
};
