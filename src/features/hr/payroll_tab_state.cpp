/*
 * Turns one delivered payslip page into what the payroll tab draws: setResult replaces the page,
 * its currencies by id and the page number together, and the text methods then read from them. The
 * status filter lives in the frame's chip, where no chip means no status.
 */
#include "features/hr/payroll_tab_state.h"

#include "base/depot_money.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/stock/inventory_rules.h"

void PayrollTabState::setStatusFilter(const QString& status)
{
    // An empty status becomes no chip, and statusFilter() reads that back as an empty string.
    chooseChip(status.isEmpty() ? std::nullopt : std::optional<QString>(status));
}

void PayrollTabState::setResult(PayrollListPage page)
{
    m_result = std::move(page);
    m_currencyById.clear();
    for (const Currency& currency : m_result.currencies)
        m_currencyById.insert(currency.id, currency);
    // The page that was read wins over the one asked for, so the pager and the rows agree.
    setPage(m_result.slice.page);
    m_delivered = true;
}

QString PayrollTabState::emptyKey() const
{
    // payslipCount, not the rows of this page, tells a filter without matches from a tenant
    // without payslips.
    return m_result.payslipCount > 0 ? QStringLiteral("noResults") : QStringLiteral("payrollNothingYet");
}

QStringList PayrollTabState::periodKeys() const
{
    QStringList keys;
    for (const PayrollPeriod& period : m_result.periods)
        keys << period.key();
    return keys;
}

QString PayrollTabState::currencyCode(const std::optional<QString>& currencyId) const
{
    return depotCurrencyCode(m_currencyById, currencyId, m_result.currencies);
}

QString PayrollTabState::netText(const PayrollRecord& payslip) const
{
    const QString code = currencyCode(payslip.currencyId);
    const QString money = depotMoney(payrollNet(payslip));
    return code.isEmpty() ? money : money + u' ' + code;
}

QString PayrollTabState::employeeName(const PayrollListRow& row)
{
    return row.employeeName && !row.employeeName->trimmed().isEmpty() ? *row.employeeName : QStringLiteral("\u2014");
}

QString PayrollTabState::placeLine(const PayrollListRow& row)
{
    QStringList parts;
    for (const QString& part : {row.departmentName, row.designationName})
        if (!part.trimmed().isEmpty())
            parts << part;
    return parts.join(QStringLiteral(" - "));
}
