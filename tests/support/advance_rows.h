/*
 * Builds INSERT statements as text for advances, payslips, recoveries and currency ledger rows,
 * and leaves running them to the caller. A recovery ties an advance to a payslip by their ids, so
 * a test passes the same ids across calls. Texts are put between quotes unescaped, so arguments
 * must not contain a single quote.
 */
#pragma once

#include "support/business_file.h"
#include "support/kept_table_drop.h"

#include <QString>
#include <QStringList>

// The rows an advance's figures come from, as bare inserts, for the tests of the tables kept
// from them.
namespace advance_rows {

inline QString advance(const char* id, const char* tenant, const char* employee, double amount, const char* currency = nullptr)
{
    // %1 stands twice, so the id also serves as the advance number.
    return QStringLiteral("INSERT INTO employee_advances (id, tenant_id, advance_number, advance_date, employee_id, amount, currency_id, paid_by)"
                          " VALUES ('%1', '%2', '%1', 0, '%3', %4, %5, 'cash')")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(employee))
        .arg(amount)
        .arg(currency ? QStringLiteral("'%1'").arg(QLatin1String(currency)) : QStringLiteral("NULL"));
}

inline QString payslip(const char* id, const char* tenant, const char* status)
{
    return QStringLiteral("INSERT INTO payroll_records (id, tenant_id, employee_id, calendar, period_year, period_month, period_start,"
                          " period_end, payslip_type, basic_salary, earnings, deductions, status) VALUES ('%1', '%2', 'e1', 'gregorian',"
                          " 2026, 1, 0, 0, 'monthly', 100, 100, 0, '%3')")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(status));
}

inline QString recovery(const char* id, const char* tenant, const char* advanceId, const char* payslipId, double amount)
{
    return QStringLiteral("INSERT INTO employee_advance_recoveries (id, tenant_id, advance_id, payroll_record_id, amount)"
                          " VALUES ('%1', '%2', '%3', '%4', %5)")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(advanceId), QLatin1String(payslipId))
        .arg(amount);
}

// A ledger row of the given reference type (an advance's posting: "employee_advance").
inline QString ledger(const char* id, const char* tenant, const char* type, const char* reference, double rate)
{
    // %5 comes before %3 and %4 in the statement, but arg fills by number: the four texts take %1
    // to %4 and the rate takes what is left.
    return QStringLiteral("INSERT INTO currency_ledger_entries (id, tenant_id, entity_type, entity_id, currency_id, amount, direction,"
                          " exchange_rate_at_entry, base_amount, reference_type, reference_id) VALUES ('%1', '%2', 'cash', 'cash1', 'usd',"
                          " 1, 'credit', %5, 1, '%3', '%4')")
        .arg(QLatin1String(id), QLatin1String(tenant), QLatin1String(type), QLatin1String(reference))
        .arg(rate);
}

} // namespace advance_rows
