#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/leave_requests_state.h"

#include "ui/widgets/depot_form.h"
#include "ui/widgets/hr_controls.h"
#include "ui/widgets/hr_date_field.h"

#include <QLabel>
#include <QPointer>

class QPushButton;

// The leave hub's requests tab: the tenant's live leave requests, latest first day first,
// filtered by status, 15 a page, as a table from 900 px and as blocks below; approve, reject,
// edit and delete by right and status. The form takes the list's place on the frame's form page
// and shows the days of the span as they are chosen. Runs in the scope of "hr.leave".
class LeaveRequestsTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.leave");
    static constexpr int kTableWidth = 900;

    explicit LeaveRequestsTab(HrEnvironment env, QWidget* parent = nullptr);

    LeaveRequestsState& state() { return *m_state; }
    HrSearchSelect* employeePicker() const { return m_employee; }
    HrSearchSelect* typePicker() const { return m_type; }
    HrDateField* fromField() const { return m_from; }
    HrDateField* toField() const { return m_to; }
    DepotTextField* noteField() const { return m_note; }
    QLabel* daysLine() const { return m_days; }
    DepotSaveCancel* buttons() const { return m_buttons; }

    void setStatusFilter(const QString& status);
    void setPage(int page);
    void openNew();
    void startEdit(const LeaveRequest& request);
    void closeForm();
    // The form's choices, as the pickers make them.
    void chooseEmployee(const QString& id);
    void chooseType(const QString& id);
    void chooseFrom(const std::optional<QDateTime>& day);
    void chooseTo(const std::optional<QDateTime>& day);
    void chooseStatus(const QString& status);
    void save();
    void setStatus(const LeaveRequest& request, const QString& status, QAbstractButton* pressed = nullptr);
    void deleteRequest(const LeaveRequest& request, QAbstractButton* pressed = nullptr);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }

private:
    void showForm(LeaveRequestForm form);
    void refreshPickers();
    void refreshDays();
    QWidget* buildTable(const PageSlice<LeaveRequest>& slice, QWidget* parent);
    QWidget* buildBlocks(const PageSlice<LeaveRequest>& slice, QWidget* parent);
    QWidget* rowActions(const LeaveRequest& request, QWidget* parent);
    QLabel* statusChip(const QString& status, QWidget* parent) const;

    std::unique_ptr<LeaveRequestsState> m_state;
    QPointer<HrSearchSelect> m_employee;
    QPointer<HrSearchSelect> m_type;
    QPointer<HrDateField> m_from;
    QPointer<HrDateField> m_to;
    QPointer<HrSearchSelect> m_status;
    QPointer<DepotTextField> m_note;
    QPointer<QLabel> m_days;
    QPointer<DepotSaveCancel> m_buttons;
};
