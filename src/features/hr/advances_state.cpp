/*
 * Turns typed amounts into numbers, fills the advance form from a row, and takes in results that
 * arrive from outside. Picking an employee clears the previous due, which a later answer for that
 * same employee fills in.
 */
#include "features/hr/advances_state.h"

#include "base/depot_money.h"

#include <cmath>

std::optional<double> parseAdvanceAmount(const QString& typed)
{
    QString plain = typed;
    plain.remove(u',');
    plain = plain.trimmed();
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

AdvanceFormValues AdvanceFormValues::fresh(const QDateTime& now)
{
    AdvanceFormValues values;
    values.date = now;
    return values;
}

AdvanceFormValues AdvanceFormValues::of(const AdvanceRow& row)
{
    AdvanceFormValues values;
    values.editingId = row.advance.id;
    values.number = row.advance.advanceNumber;
    values.employeeId = row.advance.employeeId;
    values.accountId = row.advance.paidFromAccountId;
    values.date = row.advance.advanceDate;
    values.previousDue = row.previousDue;
    values.amountText = depotMoney(row.advance.amount);
    values.notes = row.advance.notes.value_or(QString());
    return values;
}

void AdvancesState::setResult(AdvanceListPage page)
{
    m_result = std::move(page);
    // The list frame takes over the page number the result was cut for, keeping both in step.
    setPage(m_result.slice.page);
    m_delivered = true;
}

void AdvancesState::pickEmployee(const QString& employeeId)
{
    m_form.employeeId = employeeId;
    m_form.previousDue = 0.0;
}

void AdvancesState::outstandingArrived(const QString& employeeId, double outstanding)
{
    if (m_form.employeeId == employeeId)
        m_form.previousDue = outstanding;
}
