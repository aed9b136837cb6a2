#pragma once

#include "features/hr/generate_payroll_dialog.h"
#include "features/hr/hr_environment.h"
#include "features/hr/hr_list_tab.h"
#include "features/hr/payroll_detail_page.h"
#include "features/hr/payroll_pay_dialog.h"
#include "features/hr/payroll_tab_state.h"
#include "ui/widgets/permission_guard.h"

#include <QPointer>

#include <memory>

class QHBoxLayout;
class QPushButton;

// The HR hub's payroll tab: the tenant's payslips, newest month first, filtered by status, month
// and employee name, 15 a page, as a table from breakpoint::toolbar of width and as cards below
// it. Generates a month through the generate dialog on the database worker, pays an unpaid
// payslip through the pay dialog, marks a paid one unpaid and deletes one. Runs in the scope of
// "hr.payroll": its rights decide the actions.
class PayrollTab : public HrListTab {
    Q_OBJECT
public:
    static inline const QString kModule = QStringLiteral("hr.payroll");

    explicit PayrollTab(HrEnvironment env, QWidget* parent = nullptr);

    PayrollTabState& state() { return *m_state; }
    bool generating() const { return m_generating; }
    GeneratePayrollDialog* generateDialog() const { return m_dialog.data(); }

    void setSearch(const QString& text);
    void setStatusFilter(const QString& status);
    void setPeriodFilter(const QString& key);
    void setPage(int page);
    // Opens the generate dialog; the chosen month is generated off the interface thread.
    void openGenerate();
    void generate(const PayrollPeriod& period);
    // Opens the pay dialog for an unpaid payslip; its choice is paid on the database worker.
    void openPay(const PayrollListRow& row);
    PayrollPayDialog* payDialog() const { return m_payDialog.data(); }
    void markPaid(const QString& payslipId, const PayrollPayDialogState::Choice& choice);
    void markUnpaid(const PayrollRecord& payslip);
    void deletePayslip(const PayrollRecord& payslip);
    // The payslip's page over the list, with a back bar titled "payslip"; back shows the list.
    void openPayslip(const QString& payslipId);
    void closePayslip();
    PayrollDetailPage* detailPage() const { return m_detail.data(); }
    void reload() override;

protected:
    void render() override;
    // The payslip page's figures and narration typed and not saved.
    bool holdsTypedInput() const override { return m_detail && m_detail->holdsUnsavedInput(); }

private:
    QWidget* buildTable(const PageSlice<PayrollListRow>& slice, QWidget* parent);
    QWidget* buildCards(const PageSlice<PayrollListRow>& slice, QWidget* parent);
    // A row's parts as layouts of its own widgets, no box of their own: each widget of a page is
    // polished when it shows, and a page holds fifteen rows.
    QHBoxLayout* rowActions(const PayrollListRow& row, QWidget* parent);
    QWidget* statusChip(const QString& status, QWidget* parent);
    QHBoxLayout* employeeCell(const PayrollListRow& row, QWidget* parent);
    QString periodText(const PayrollRecord& payslip) const;

    std::unique_ptr<PayrollTabState> m_state;
    bool m_generating = false;
    QPointer<QPushButton> m_generateButton;
    QPointer<GeneratePayrollDialog> m_dialog;
    QPointer<PayrollPayDialog> m_payDialog;
    QPointer<PayrollDetailPage> m_detail;
};
