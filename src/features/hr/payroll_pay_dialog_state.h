#pragma once

#include "database/schema_accounting.h"
#include "database/schema_hr.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/payroll/payroll_service.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>


// What the fresh overtime and leave would make of a payslip. The projected net keeps the stored
// tax, advance and loan recoveries: basic + fresh overtime − fresh unpaid leave − recoveries, so
// that a payslip whose fresh figures are the stored ones projects its own net.
struct PayrollPendingFigures {
    double currentNet = 0.0;
    double projectedNet = 0.0;
    double difference = 0.0;
    // A change of at least half a cent.
    bool changesPay = false;
    bool overtimeChanged = false;
    bool unpaidChanged = false;
    bool isStale = false;
};
PayrollPendingFigures payrollPendingFigures(const PayrollAdjustments& fresh);

// The pay-salary dialog without widgets: the payslip shown, its pending figures, the live cash
// and bank accounts, the chosen one, the pay date and what stops the payment (busy applying the
// changes, or a date inside a closed year).
class PayrollPayDialogState {
public:
    struct Choice {
        Account account;
        QDateTime date;
    };

    PayrollPayDialogState(PayrollRecord record, QDateTime now);

    const PayrollRecord& record() const { return m_record; }
    void setRecord(PayrollRecord record) { m_record = std::move(record); }
    double net() const;

    void setPending(std::optional<PayrollAdjustments> pending) { m_pending = std::move(pending); }
    const std::optional<PayrollAdjustments>& pending() const { return m_pending; }
    // The figures of the notice; none when there is nothing to apply.
    std::optional<PayrollPendingFigures> notice() const;

    // The live list: until it arrives it counts as empty.
    void setAccounts(std::vector<Account> accounts) { m_accounts = std::move(accounts); }
    const std::vector<Account>& accounts() const { return m_accounts; }
    void selectAccount(const QString& accountId) { m_selectedId = accountId; }
    // The chosen account as the current list holds it; none when it left the list.
    std::optional<Account> selectedAccount() const;

    const QDateTime& date() const { return m_date; }
    // A cleared date keeps the previous one; a new date waits for its closed-year answer.
    void setDate(const std::optional<QDateTime>& date);
    // The answer for the date it was asked about; one for an older date is dropped.
    void setClosedYear(const QDateTime& askedFor, std::optional<QString> closedText);
    const std::optional<QString>& closedText() const { return m_closedText; }
    bool dateChecked() const { return m_dateChecked; }

    bool busy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }

    bool canPay() const;
    std::optional<Choice> choice() const;

private:
    PayrollRecord m_record;
    std::optional<PayrollAdjustments> m_pending;
    std::vector<Account> m_accounts;
    std::optional<QString> m_selectedId;
    QDateTime m_date;
    std::optional<QString> m_closedText;
    bool m_dateChecked = false;
    bool m_busy = false;
};
