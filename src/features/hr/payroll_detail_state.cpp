/*
 * Keeps the rows delivered by the live queries beside the text typed on the page, and derives from
 * both what the page shows. The setters store what arrives; the text and button getters work their
 * answer out afresh on each call, so they need no refresh step but have to be asked again after a
 * change. The net line and the save check read the typed fields, while the notes, the paid line
 * and the ledger read stored payslips. An action's flag is raised by begin() and stays up until
 * end().
 */
#include "features/hr/payroll_detail_state.h"

#include "base/depot_money.h"
#include "domain/hr/hr_rules.h"
#include "domain/payroll/payroll_rules.h"
#include "domain/reports/report_format.h"
#include "domain/stock/inventory_rules.h"
#include "features/hr/advances_state.h"

namespace {

// The space belongs to the code: with an empty code the amount stands alone, without a trailing
// blank.
QString withCode(double amount, const QString& code)
{
    return code.isEmpty() ? depotMoney(amount) : depotMoney(amount) + u' ' + code;
}

} // namespace

void PayrollDetailState::setPayslip(std::optional<PayrollRecord> payslip)
{
    m_payslip = std::move(payslip);
    // Set for an empty delivery too; this is what tells a payslip that is gone from one that has
    // not arrived yet.
    m_payslipDelivered = true;
    // Filled once; later changes of the stored payslip never overwrite what was typed.
    if (m_payslip && !m_filled) {
        earningsText = depotMoney(m_payslip->earnings);
        deductionsText = depotMoney(m_payslip->deductions);
        narration = m_payslip->note.value_or(QString());
        // Raised only once a payslip was there to copy, so a first delivery of none leaves the
        // filling to a later one.
        m_filled = true;
    }
}

void PayrollDetailState::setNames(std::vector<Department> departments, std::vector<Designation> designations)
{
    m_departments = std::move(departments);
    m_designations = std::move(designations);
}

void PayrollDetailState::setCurrencies(std::vector<Currency> currencies)
{
    m_currencies = std::move(currencies);
    // Emptied first, or a currency missing from the new list would still be found by its id.
    m_currencyById.clear();
    for (const Currency& currency : m_currencies)
        m_currencyById.insert(currency.id, currency);
}

std::optional<double> PayrollDetailState::earnings() const
{
    return parseAdvanceAmount(earningsText);
}

std::optional<double> PayrollDetailState::deductions() const
{
    return parseAdvanceAmount(deductionsText);
}

std::optional<QString> PayrollDetailState::saveRefusal() const
{
    // Both fields have to parse: "1,250.50" beside letters is refused, whichever field holds the
    // letters.
    if (!earnings() || !deductions())
        return QStringLiteral("payrollAmountInvalid");
    return std::nullopt;
}

// Earnings are rebuilt from their parts, not taken from the stored earnings: a basic of 10000 with
// 500 overtime fills in 10500. The narration stays as typed.
void PayrollDetailState::applyRecalculated(const PayrollRecord& stored)
{
    earningsText = depotMoney(stored.basicSalary + stored.overtimeAmount);
    deductionsText = depotMoney(stored.deductions);
}

QString PayrollDetailState::currencyCode(const std::optional<QString>& currencyId) const
{
    return depotCurrencyCode(m_currencyById, currencyId, m_currencies);
}

// Empty without an employee, and also when no delivered department has the employee's id, as
// before the names arrive.
QString PayrollDetailState::departmentName() const
{
    if (m_employee)
        for (const Department& department : m_departments)
            if (department.id == m_employee->departmentId)
                return department.name;
    return {};
}

QString PayrollDetailState::designationName() const
{
    if (m_employee)
        for (const Designation& designation : m_designations)
            if (designation.id == m_employee->designationId)
                return designation.name;
    return {};
}

QString PayrollDetailState::netLine(const Translate& tr) const
{
    // Earnings of 1250.5 with unreadable deductions give 1250.5 - 0. The result is not held at
    // zero, so deductions above earnings show a negative net.
    const double net = earnings().value_or(0.0) - deductions().value_or(0.0);
    // Without a payslip no code is asked for, since asking with no currency id would give the base
    // currency's.
    return tr(QStringLiteral("payrollNetSalary")) + u' '
           + withCode(net, m_payslip ? currencyCode(m_payslip->currencyId) : QString());
}

QStringList PayrollDetailState::notes(const Translate& tr) const
{
    QStringList notes;
    if (!m_payslip)
        return notes;
    if (m_payslip->overtimeMinutes > 0)
        notes << tr(QStringLiteral("payrollOvertimeNote"))
                     .replace(QStringLiteral("{hours}"), payrollHoursLabel(int(m_payslip->overtimeMinutes)));
    if (m_payslip->unpaidLeaveDays > 0)
        notes << tr(QStringLiteral("payrollUnpaidLeaveNote"))
                     .replace(QStringLiteral("{days}"), QString::number(m_payslip->unpaidLeaveDays));
    if (m_payslip->taxDeduction > 0.0)
        notes << tr(QStringLiteral("payrollTaxNote"))
                     .replace(QStringLiteral("{amount}"), withCode(m_payslip->taxDeduction, currencyCode(m_payslip->currencyId)));
    return notes;
}

QString PayrollDetailState::paidLine(const Translate& tr) const
{
    // The date decides here, not the status.
    if (!m_payslip || !m_payslip->paidDate)
        return {};
    QString line = tr(QStringLiteral("payrollPaidOn")) + QStringLiteral(": ") + fmtDate(*m_payslip->paidDate);
    if (m_payslip->paidFromAccountId)
        for (const Account& account : m_accounts)
            if (account.id == *m_payslip->paidFromAccountId) {
                line += QStringLiteral("  ·  ") + tr(QStringLiteral("payrollPaidFrom")) + QStringLiteral(": ") + account.name;
                break;
            }
    return line;
}

PayrollDetailState::Buttons PayrollDetailState::buttons() const
{
    Buttons buttons;
    // Without a payslip this is false, so the toggle carries the "mark paid" key while staying
    // disabled. Being paid blocks Recalculate but not Save.
    const bool paid = m_payslip && m_payslip->status == PayrollStatus::paid;
    buttons.editShown = m_canEdit;
    buttons.recalculateEnabled = m_canEdit && m_payslip && !paid && !m_recalculating;
    buttons.printLedgerEnabled = !m_ledger.empty();
    buttons.toggleKey = paid ? QStringLiteral("payrollMarkUnpaid") : QStringLiteral("payrollMarkPaid");
    buttons.toggleEnabled = m_canEdit && m_payslip && !m_toggling;
    buttons.saveEnabled = m_canEdit && m_payslip && !m_saving;
    return buttons;
}

bool PayrollDetailState::begin(Action action)
{
    // A reference to the flag of this kind alone, so a running save does not hold up a toggle. A
    // refused call changes nothing, and its caller must not call end(), which would release the
    // run still going.
    bool& flag = action == Action::save ? m_saving : action == Action::recalculate ? m_recalculating : m_toggling;
    if (flag)
        return false;
    flag = true;
    return true;
}

void PayrollDetailState::end(Action action)
{
    (action == Action::save ? m_saving : action == Action::recalculate ? m_recalculating : m_toggling) = false;
}

bool PayrollDetailState::running(Action action) const
{
    return action == Action::save ? m_saving : action == Action::recalculate ? m_recalculating : m_toggling;
}

std::vector<PayrollDetailState::LedgerRow> PayrollDetailState::ledgerRows(bool rightToLeft, const Translate& tr) const
{
    std::vector<LedgerRow> rows;
    rows.reserve(m_ledger.size());
    // Rows keep the order of the delivered ledger, and the net comes from the stored figures, so
    // typing in the fields does not move it.
    for (const PayrollRecord& payslip : m_ledger)
        rows.push_back({payrollPeriodLabel(payrollPeriodOf(payslip), rightToLeft, tr), depotMoney(payslip.basicSalary),
                        depotMoney(payslip.earnings), depotMoney(payslip.deductions),
                        withCode(payrollNetPay(payslip.earnings, payslip.deductions), currencyCode(payslip.currencyId)),
                        payslip.status == PayrollStatus::paid});
    return rows;
}
