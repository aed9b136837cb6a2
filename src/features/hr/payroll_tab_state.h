#pragma once

#include "features/hr/payroll_queries.h"
#include "ui/state/list_frame_state.h"

#include <QHash>
#include <QString>

#include <functional>

// The payroll tab without widgets, on the list frame's state: the status as the frame's chip,
// the period and the name search in the filter key (a change goes back to the first page), the
// page delivered by loadPayrollPage and the texts its rows show.
class PayrollTabState : public ListFrameState {
public:
    const QString& periodFilter() const { return m_period; }
    void setPeriodFilter(const QString& key) { m_period = key; }
    QString statusFilter() const { return chip().value_or(QString()); }
    void setStatusFilter(const QString& status);

    PayrollListFilter filter(const QString& tenantId) const { return {tenantId, search(), statusFilter(), m_period}; }

    void setResult(PayrollListPage page);
    bool delivered() const { return m_delivered; }
    const PayrollListPage& result() const { return m_result; }

    // "noResults" when the tenant has payslips, else "payrollNothingYet".
    QString emptyKey() const;
    // The period keys the picker offers, newest first, with the filter's key kept first when it
    // names no payslip any more (the list then reads empty).
    QStringList periodKeys() const;
    // The payslip's currency code: none is the base's, one the rows do not hold is "?".
    QString currencyCode(const std::optional<QString>& currencyId) const;
    // "26,500.00 AFN": the net with its code.
    QString netText(const PayrollRecord& payslip) const;
    // The name shown for the row, "—" when its employee is missing.
    static QString employeeName(const PayrollListRow& row);
    // "Sales - Clerk": the department and designation that are present.
    static QString placeLine(const PayrollListRow& row);

protected:
    QStringList filterKeyParts() const override { return {m_period}; }

private:
    QString m_period;
    PayrollListPage m_result;
    QHash<QString, Currency> m_currencyById;
    bool m_delivered = false;
};
