#include "features/hr/overtime_state.h"

#include "base/depot_money.h"
#include "domain/hr/hr_exceptions.h"
#include "domain/hr/hr_rules.h"
#include "features/hr/employee_form_state.h"
#include "domain/reports/report_format.h"

namespace {

double numberOf(const QString& text, const char* refusal)
{
    const std::optional<double> value = EmployeeFormState::readAmount(text);
    if (!value)
        throw OvertimeValidationException(QString::fromLatin1(refusal));
    return *value;
}

} // namespace

OvertimeForm OvertimeForm::fresh(const QDateTime& now)
{
    OvertimeForm form;
    form.date = now;
    return form;
}

OvertimeForm OvertimeForm::of(const OvertimeEntry& entry)
{
    OvertimeForm form;
    form.editingId = entry.id;
    form.employeeId = entry.employeeId;
    form.date = entry.date;
    form.mode = entry.mode;
    const bool fixed = entry.mode == OvertimeMode::fixed;
    if (!fixed) {
        form.hoursText = fmtQty(entry.hours);
        form.rateText = depotMoney(entry.rate);
    } else {
        form.amountText = depotMoney(entry.amount);
    }
    form.description = entry.description.value_or(QString());
    return form;
}

OvertimeForm::Numbers OvertimeForm::checkedNumbers() const
{
    // Only what the mode counts is read: hours left in a fixed entry's disabled field are not.
    if (mode == OvertimeMode::fixed)
        return {0.0, 0.0, numberOf(amountText, "overtimeAmountRequired")};
    return {numberOf(hoursText, "overtimeHoursRequired"), numberOf(rateText, "overtimeRateRequired"), 0.0};
}

double OvertimeForm::preview() const
{
    const auto read = [](const QString& text) { return EmployeeFormState::readAmount(text).value_or(0.0); };
    return overtimeAmountOf(mode, read(hoursText), read(rateText), read(amountText));
}

void OvertimeState::setResult(OvertimeListPage page)
{
    m_result = std::move(page);
    m_employees.clear();
    for (const Employee& row : m_result.employees)
        m_employees.insert(row.id, row.name);
    setPage(m_result.slice.page);
    m_delivered = true;
}

QString OvertimeState::employeeName(const QString& id) const
{
    const auto found = m_employees.constFind(id);
    return found == m_employees.constEnd() ? QStringLiteral("\u2014") : *found;
}

void OvertimeState::openForm(OvertimeForm form)
{
    m_form = form;
    m_opened = std::move(form);
    m_formOpen = true;
}

void OvertimeState::closeForm()
{
    m_formOpen = false;
    m_form = {};
    m_opened = {};
}
