/*
 * Works out whether fresh overtime and leave would change a payslip, and whether its payment may
 * go ahead. A new date withdraws permission until setClosedYear answers for that same date. canPay
 * joins that answer with the busy flag and an account still in the current list, and choice gives
 * a result only when canPay agrees.
 */
#include "features/hr/payroll_pay_dialog_state.h"

#include "base/money.h"
#include "domain/hr/hr_rules.h"

#include <cmath>

PayrollPendingFigures payrollPendingFigures(const PayrollAdjustments& fresh)
{
    const PayrollRecord& stored = fresh.record;
    PayrollPendingFigures figures;
    figures.currentNet = stored.earnings - stored.deductions;
    const double recoveries = stored.taxDeduction + stored.advanceRecovered + stored.loanDeduction;
    figures.projectedNet = fresh.basicPay + fresh.overtimeAmount - fresh.unpaidDeduction - recoveries;
    figures.difference = figures.projectedNet - figures.currentNet;
    // Rounded in cents so floating-point residue is no change: 0.004 gives 0.4 and rounds to 0,
    // while -0.006 gives -0.6, rounds to -1 and counts.
    figures.changesPay = std::abs(roundHalfAwayFromZero(figures.difference * 100.0, 0)) > 0.0;
    figures.overtimeChanged = fresh.overtimeMinutes != stored.overtimeMinutes;
    figures.unpaidChanged = fresh.unpaidDays != stored.unpaidLeaveDays
        || roundMoney(fresh.unpaidDeduction) != roundMoney(payrollStoredUnpaidLeave(stored));
    // Minutes and days are tested beside the pay because changes can cancel out: 50 more overtime
    // and 50 more unpaid leave give a difference of 0.
    figures.isStale = figures.changesPay || figures.overtimeChanged || fresh.unpaidDays != stored.unpaidLeaveDays;
    return figures;
}

PayrollPayDialogState::PayrollPayDialogState(PayrollRecord record, QDateTime now)
    : m_record(std::move(record))
    , m_date(std::move(now))
{
}

double PayrollPayDialogState::net() const
{
    return m_record.earnings - m_record.deductions;
}

std::optional<PayrollPendingFigures> PayrollPayDialogState::notice() const
{
    if (!m_pending)
        return std::nullopt;
    const PayrollPendingFigures figures = payrollPendingFigures(*m_pending);
    if (!figures.isStale)
        return std::nullopt;
    return figures;
}

std::optional<Account> PayrollPayDialogState::selectedAccount() const
{
    if (!m_selectedId)
        return std::nullopt;
    for (const Account& account : m_accounts)
        if (account.id == *m_selectedId)
            return account;
    return std::nullopt;
}

void PayrollPayDialogState::setDate(const std::optional<QDateTime>& date)
{
    if (!date || *date == m_date)
        return;
    m_date = *date;
    // The previous closed text stays until the new answer replaces it; this flag alone blocks
    // payment meanwhile.
    m_dateChecked = false;
}

void PayrollPayDialogState::setClosedYear(const QDateTime& askedFor, std::optional<QString> closedText)
{
    if (askedFor != m_date)
        return;
    m_closedText = std::move(closedText);
    m_dateChecked = true;
}

bool PayrollPayDialogState::canPay() const
{
    return !m_busy && m_dateChecked && !m_closedText && selectedAccount().has_value();
}

std::optional<PayrollPayDialogState::Choice> PayrollPayDialogState::choice() const
{
    if (!canPay())
        return std::nullopt;
    return Choice{*selectedAccount(), m_date};
}
