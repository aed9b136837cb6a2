#pragma once

#include "features/hr/advances_state.h"
#include "features/hr/hr_list_tab.h"

#include <QPointer>

#include <memory>

class HrSearchSelect;
class QLabel;
class QLineEdit;
class QPushButton;

// The HR hub's salary advances tab: the tenant's advances newest first with each employee's
// previous and total due and whether salary took it back, filtered by employee and department,
// 15 a page, as a table from 1000 px and as cards below; the entry form on the frame's form page
// pays a new advance or corrects one through EmployeeAdvanceService on the database worker.
// Runs in the scope of "hr.advances".
class AdvancesTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.advances");
    static constexpr int kTableWidth = 1000;

    explicit AdvancesTab(HrEnvironment env, QWidget* parent = nullptr);

    AdvancesState& state() { return *m_state; }
    bool saving() const { return busy(); }
    bool formReady() const { return m_formReady; }

    void setEmployeeFilter(const QString& employeeId);
    void setDepartmentFilter(const QString& departmentId);
    void setPage(int page);
    void openNew();
    void openEdit(const AdvanceRow& row);
    void closeForm();
    void pickEmployee(const QString& employeeId);
    void pickAccount(const QString& accountId);
    void setAmountText(const QString& typed);
    void save();
    void deleteAdvance(const AdvanceRow& row, QAbstractButton* pressed = nullptr);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }

private:
    void showForm(AdvanceFormValues values);
    void buildForm();
    void refreshForm();
    QWidget* buildTable(const PageSlice<AdvanceRow>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<AdvanceRow>& slice, QWidget* parent);
    QWidget* rowActions(const AdvanceRow& row, QWidget* parent);
    QLabel* statusChip(AdvanceStatus status, QWidget* parent);
    QString currencySymbol() const;

    std::unique_ptr<AdvancesState> m_state;
    bool m_formReady = false;
    AdvanceFormLookups m_lookups;
    QPointer<HrSearchSelect> m_employeePick;
    QPointer<HrSearchSelect> m_accountPick;
    QPointer<QLabel> m_department;
    QPointer<QLabel> m_previousDue;
    QPointer<QLabel> m_total;
    QPointer<QLabel> m_currency;
    QPointer<QLineEdit> m_amount;
    QPointer<QPushButton> m_saveButton;
};
