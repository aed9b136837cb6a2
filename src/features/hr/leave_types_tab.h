#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/leave_types_state.h"

#include "ui/widgets/depot_form.h"

#include <QCheckBox>

#include <QPointer>


// The leave hub's types tab: the tenant's live leave types by name, 15 a page, as a table from
// 700 px and as blocks below, with the add, edit and delete the rights leave; the form takes the
// list's place on the frame's form page. Runs in the scope of "hr.leave".
class LeaveTypesTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.leave");
    static constexpr int kTableWidth = 700;

    explicit LeaveTypesTab(HrEnvironment env, QWidget* parent = nullptr);

    LeaveTypesState& state() { return *m_state; }
    DepotTextField* nameField() const { return m_name; }
    DepotTextField* daysField() const { return m_days; }
    DepotTextField* descriptionField() const { return m_description; }
    QCheckBox* paidBox() const { return m_paid; }
    DepotSaveCancel* buttons() const { return m_buttons; }

    void setPage(int page);
    void openNew();
    void startEdit(const LeaveType& type);
    void closeForm();
    void save();
    void deleteType(const LeaveType& type, QAbstractButton* pressed = nullptr);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }

private:
    void showForm(LeaveTypeForm form);
    QWidget* buildTable(const PageSlice<LeaveType>& slice, QWidget* parent);
    QWidget* buildBlocks(const PageSlice<LeaveType>& slice, QWidget* parent);
    QWidget* rowButtons(const LeaveType& type, QWidget* parent);
    QLabel* paidTag(bool paid, QWidget* parent) const;

    std::unique_ptr<LeaveTypesState> m_state;
    QPointer<DepotTextField> m_name;
    QPointer<DepotTextField> m_days;
    QPointer<DepotTextField> m_description;
    QPointer<QCheckBox> m_paid;
    QPointer<DepotSaveCancel> m_buttons;
};
