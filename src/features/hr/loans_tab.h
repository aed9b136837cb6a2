#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/loans_state.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class LaterRender;
class ListFrame;
class ListFrameReader;
class LoanForm;

// The HR hub's loans tab: the tenant's loans to employees, latest first, with how much of each is
// repaid and remains (in red while owed), filtered by employee, department, type, remaining and
// loan date, 15 a page, as a table from 1000 px and as cards below; print, edit and delete by
// right. The loan form takes the list's place on the frame's form page; closing it brings the
// list back with its filters and page. Runs in the scope of "hr.loans".
class LoansTab : public QWidget {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.loans");
    static constexpr int kTableWidth = 1000;

    explicit LoansTab(HrEnvironment env, QWidget* parent = nullptr);
    ~LoansTab() override;

    LoansState& state() { return *m_state; }
    const PermissionGuard& rights() const { return m_rights; }
    bool isWide() const { return m_wide; }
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
    void reload();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    void filtersChanged();
    QWidget* buildTable(const PageSlice<LoanListRow>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<LoanListRow>& slice, QWidget* parent);
    QWidget* rowActions(const HrLoan& loan, QWidget* parent);
    void showForm(LoanFormValues values);

    HrEnvironment m_env;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    std::unique_ptr<LoansState> m_state;
    std::unique_ptr<ListFrame> m_frame;
    std::unique_ptr<ListFrameReader> m_reader;
    LaterRender* m_later = nullptr;
    bool m_wide = true;
    QPointer<LoanForm> m_form;
};
