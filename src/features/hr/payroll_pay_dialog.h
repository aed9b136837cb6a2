#pragma once

#include "features/hr/hr_environment.h"
#include "features/hr/payroll_pay_dialog_state.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class HrDateField;
class LaterRender;
class LiveQuery;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchablePickerField;

// What the pay-salary dialog is opened with.
struct PayrollPayRequest {
    QString currencyCode;
    QString employeeName;
    // The period label under the name.
    QString periodLabel;
    PayrollRecord payslip;
};

// The last check before a payslip is paid whole: what the employee gets and how it is made up,
// the overtime and leave recorded since (which can be applied first), the cash or bank account
// and the date. It posts no payment: the caller marks the payslip paid with the choice.
class PayrollPayDialog : public QDialog {
    Q_OBJECT
public:
    PayrollPayDialog(HrEnvironment env, PayrollPayRequest request, QWidget* parent = nullptr);
    ~PayrollPayDialog() override;

    PayrollPayDialogState& state() { return m_state; }
    const std::optional<PayrollPayDialogState::Choice>& choice() const { return m_result; }
    bool pendingLoaded() const { return m_pendingLoaded; }
    // Nothing waits on the worker: the pending figures, the date's year check, an apply.
    bool settled() const;

    void pickAccount(const QString& accountId);
    void pickDate(const std::optional<QDateTime>& date);
    // Recalculates the payslip from the overtime and leave recorded now.
    void applyAdjustments();
    void payNow();

    QPushButton* payButton() const { return m_pay; }
    SearchablePickerField* accountPicker() const { return m_picker; }
    HrDateField* dateField() const { return m_date; }

    // "1,250.00 AFN"
    static QString money(double amount, const QString& code);

protected:
    void done(int result) override;

private:
    void loadPending(std::function<void()> then = {});
    void checkDate();
    void render();
    QWidget* summaryCard(QWidget* parent);
    QWidget* staleNotice(const PayrollPendingFigures& figures, QWidget* parent);
    QWidget* breakdownRow(const QString& label, const QString& value, const std::optional<QColor>& colour, QWidget* parent,
                          const QString& name = {});
    QString typeLabel(const Account& account) const;

    HrEnvironment m_env;
    std::shared_ptr<AppDatabase> m_db;
    PayrollPayRequest m_request;
    PayrollPayDialogState m_state;
    std::optional<PayrollPayDialogState::Choice> m_result;
    std::shared_ptr<LiveQuery> m_accountsWatch;
    LaterRender* m_later = nullptr;
    bool m_open = true;
    bool m_pendingLoaded = false;
    int m_pendingReads = 0;
    QVBoxLayout* m_summary = nullptr;
    QVBoxLayout* m_tags = nullptr;
    QLabel* m_noAccounts = nullptr;
    QLabel* m_closed = nullptr;
    SearchablePickerField* m_picker = nullptr;
    HrDateField* m_date = nullptr;
    QPushButton* m_pay = nullptr;
};

// Opens the pay-salary dialog over the screen; done gets the account and date, or none when it
// is cancelled or closed. The dialog deletes itself once closed.
PayrollPayDialog* showPayrollPayDialog(QWidget* screen, const HrEnvironment& env, PayrollPayRequest request,
                                       std::function<void(std::optional<PayrollPayDialogState::Choice>)> done);
