#pragma once

#include "features/hr/hr_list_tab.h"
#include "features/hr/loans_state.h"

#include <QPointer>

#include <memory>

class LoanForm;

// The HR hub's loans tab: the tenant's loans to employees, latest first, with how much of each is
// repaid and remains (in red while owed), filtered by employee, department, type, remaining and
// loan date, 15 a page, as a table from 1000 px and as cards below; print, edit and delete by
// right. The loan form takes the list's place on the frame's form page; closing it brings the
// list back with its filters and page. Runs in the scope of "hr.loans".
class LoansTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.loans");
    static constexpr int kTableWidth = 1000;

    explicit LoansTab(HrEnvironment env, QWidget* parent = nullptr);

    LoansState& state() { return *m_state; }
    LoanForm* form() const;

    // The actions behind the controls, for the controls and for tests.
    void setEmployeeFilter(const QString& employeeId);
    void setDepartmentFilter(const QString& departmentId);
    void setTypeFilter(const QString& type);
    void setRemainingFilter(const QString& remaining);
    void setRange(std::optional<QDateTime> from, std::optional<QDateTime> to);
    void setPage(int page);
    void openNew();
    void openEdit(const HrLoan& loan);
    void closeForm();
    void deleteLoan(const HrLoan& loan);
    void printLoan(const HrLoan& loan);
    void reload() override;

protected:
    void render() override;
    bool holdsTypedInput() const override { return m_state->holdsUnsavedInput(); }

private:
    void filtersChanged();
    QWidget* buildTable(const PageSlice<LoanListRow>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<LoanListRow>& slice, QWidget* parent);
    QWidget* rowActions(const HrLoan& loan, QWidget* parent);
    void showForm(LoanFormValues values);

    std::unique_ptr<LoansState> m_state;
    QPointer<LoanForm> m_form;
};
