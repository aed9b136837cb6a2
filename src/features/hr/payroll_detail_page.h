#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/payroll_detail_state.h"
#include "print/payroll_pdf.h"
#include "ui/state/permission_guard.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AppDatabase;
class DepotTextArea;
class DepotTextField;
class LaterRender;
class LiveQuery;
class PayrollPayDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One payslip with its employee, opened by id from the payroll tab: the corrected earnings,
// deductions and narration with the live net, the notes, Save, Recalculate, pay or unpay, both
// prints, and below the employee's payslips as a ledger. Everything follows the live tables;
// the fields are filled once and then only by Recalculate. Each write runs on the database
// worker, one at a time of each kind; a page closed meanwhile is left alone.
class PayrollDetailPage : public QWidget {
    Q_OBJECT
public:
    PayrollDetailPage(HrEnvironment env, QString payslipId, PermissionGuard rights, QWidget* parent = nullptr);
    ~PayrollDetailPage() override;

    const QString& payslipId() const { return m_payslipId; }
    PayrollDetailState& state() { return m_state; }
    // The body is on view (the payslip and its employee's rows have arrived).
    bool bodyShown() const { return m_bodyBuilt && !m_state.showsNoResults(); }
    // Typed figures or narration that differ from the stored payslip.
    bool holdsUnsavedInput() const;

    void save();
    void recalculate();
    // Unpays a paid payslip; opens the pay dialog for an unpaid one.
    void togglePaid();
    void printThisPayslip();
    void printLedger();

    DepotTextField* earningsField() const { return m_earnings; }
    DepotTextField* deductionsField() const { return m_deductions; }
    DepotTextArea* narrationField() const { return m_narration; }
    QLabel* netLabel() const { return m_net; }
    PayrollPayDialog* payDialog() const { return m_payDialog.data(); }

private:
    void startEmployeeWatches(const QString& employeeId);
    bool ready() const;
    void render();
    void buildBody();
    void refresh();
    QWidget* employeeSection(QWidget* parent);
    QWidget* amountsSection(QWidget* parent);
    QWidget* ledgerSection(QWidget* parent);
    void fillLedger();
    void refreshNet();
    void refreshButtons();
    QPushButton* actionButton(const QString& name, const QString& key, QWidget* parent);
    PayrollPrintEmployee printEmployee() const;
    QString periodText(const PayrollRecord& payslip) const;
    void markPaid(const QString& payslipId, const Account& account, const QDateTime& date);
    void finish(PayrollDetailState::Action action);

    HrEnvironment m_env;
    QString m_payslipId;
    PermissionGuard m_rights;
    std::shared_ptr<AppDatabase> m_db;
    PayrollDetailState m_state;
    LaterRender* m_later = nullptr;

    std::shared_ptr<LiveQuery> m_payslipWatch;
    std::shared_ptr<LiveQuery> m_employeeWatch;
    std::shared_ptr<LiveQuery> m_ledgerWatch;
    std::shared_ptr<LiveQuery> m_namesWatch;
    std::shared_ptr<LiveQuery> m_currenciesWatch;
    std::shared_ptr<LiveQuery> m_accountsWatch;
    QString m_watchedEmployee;
    bool m_employeeDelivered = false;
    bool m_ledgerDelivered = false;
    bool m_namesDelivered = false;
    bool m_bodyBuilt = false;

    QStackedWidget* m_stack = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_chip = nullptr;
    QVBoxLayout* m_avatarBox = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_place = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_paid = nullptr;
    DepotTextField* m_basic = nullptr;
    QLabel* m_basicCode = nullptr;
    DepotTextField* m_earnings = nullptr;
    DepotTextField* m_deductions = nullptr;
    DepotTextArea* m_narration = nullptr;
    QVBoxLayout* m_notes = nullptr;
    QLabel* m_net = nullptr;
    QPushButton* m_recalculate = nullptr;
    QPushButton* m_printPayslip = nullptr;
    QPushButton* m_printLedger = nullptr;
    QPushButton* m_toggle = nullptr;
    QPushButton* m_save = nullptr;
    QVBoxLayout* m_ledger = nullptr;
    QPointer<PayrollPayDialog> m_payDialog;
};
