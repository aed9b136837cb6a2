#include "database/payslip_valuations.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace payslip_valuations {

// The statements below are fixed text: only this file's names are put in.

// The payslip's columns the reports read, copied under the same names.
const QString kCopied = QStringLiteral(
    "employee_id, calendar, status, period_year, period_month, period_start, period_end, paid_date, paid_from_account_id, currency_id,"
    " basic_salary, overtime_amount, earnings, deductions, advance_recovered, loan_deduction, unpaid_leave_days");

// The accrual's entry of payslip id (an expression) and the rate its first line in the payslip's
// currency posted at, from idx_journal_lines_foreign_rate.
QString postedRate(const QString& entry, const QString& currency)
{
    return QStringLiteral("(SELECT jl.exchange_rate_at_entry FROM journal_lines jl WHERE jl.journal_entry_id = %1 AND jl.currency_id = %2"
                          " AND +jl.exchange_rate_at_entry > 0 ORDER BY jl.rowid LIMIT 1)")
        .arg(entry, currency);
}
QString accrualOf(const QString& payslipId)
{
    return QStringLiteral("'je_payroll_accrual_' || ") + payslipId;
}

// The base amount of the payslip's latest payment (latest date, then latest row), from
// idx_currency_ledger_entries_payroll.
QString paidBase(const QString& payslipId, const QString& tenant)
{
    return QStringLiteral("(SELECT cl.base_amount FROM currency_ledger_entries cl WHERE cl.reference_id = %1 AND cl.tenant_id = %2"
                          " AND cl.reference_type = 'payroll' AND cl.direction = 'credit' ORDER BY cl.entry_date DESC, cl.rowid DESC LIMIT 1)")
        .arg(payslipId, tenant);
}

// The row of payslip `row` (NEW, or p of payroll_records) as it now stands.
QString valuationOf(const QString& row)
{
    QStringList copied;
    for (const QString& column : kCopied.split(QStringLiteral(", ")))
        copied << row + u'.' + column.trimmed();
    return QStringLiteral("INSERT INTO payslip_valuations (tenant_id, payslip_id, ") + kCopied
           + QStringLiteral(", paid_on, posted_rate, paid_base) SELECT %1.tenant_id, %1.id, ").arg(row) + copied.join(QStringLiteral(", "))
           + QStringLiteral(", COALESCE(%1.paid_date, %1.period_end), ").arg(row)
           + postedRate(accrualOf(row + QStringLiteral(".id")), row + QStringLiteral(".currency_id")) + QStringLiteral(", ")
           + paidBase(row + QStringLiteral(".id"), row + QStringLiteral(".tenant_id"));
}

// A payslip written: its old row (a replaced one keeps its key) taken away and the new one made.
QString payslipWritten(const QString& old)
{
    return QStringLiteral("DELETE FROM payslip_valuations WHERE tenant_id = %1.tenant_id AND period_end = %1.period_end AND payslip_id = %1.id; ")
               .arg(old)
           + valuationOf(QStringLiteral("NEW")) + QStringLiteral(" WHERE NEW.tenant_id IS NOT NULL AND NEW.id IS NOT NULL AND NEW.period_end IS NOT NULL;");
}

// A line of an accrual entry changed: its payslip's rate read again from the lines as they stand.
QString lineWritten(const QString& row)
{
    return QStringLiteral("UPDATE payslip_valuations SET posted_rate = ")
           + postedRate(row + QStringLiteral(".journal_entry_id"), QStringLiteral("payslip_valuations.currency_id"))
           + QStringLiteral(" WHERE (tenant_id, period_end, payslip_id) IN (SELECT p.tenant_id, p.period_end, p.id FROM payroll_records p"
                            " WHERE p.id = substr(%1.journal_entry_id, 20));")
                 .arg(row);
}
// Only a line in a currency of an accrual's entry can carry a payslip's rate.
QString isAccrualLine(const QString& row)
{
    return QStringLiteral("(%1.currency_id IS NOT NULL AND %1.journal_entry_id GLOB 'je_payroll_accrual_*')").arg(row);
}

// A payroll ledger row changed: its payslip's payment read again from the rows as they stand.
QString paymentWritten(const QString& row)
{
    return QStringLiteral("UPDATE payslip_valuations SET paid_base = ") + paidBase(row + QStringLiteral(".reference_id"), row + QStringLiteral(".tenant_id"))
           + QStringLiteral(" WHERE (tenant_id, period_end, payslip_id) IN (SELECT p.tenant_id, p.period_end, p.id FROM payroll_records p"
                            " WHERE p.id = %1.reference_id AND p.tenant_id = %1.tenant_id);")
                 .arg(row);
}
QString isPayment(const QString& row)
{
    return QStringLiteral("(%1.reference_type = 'payroll' AND %1.direction = 'credit')").arg(row);
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM payslip_valuations"));
    db.executor().execute(valuationOf(QStringLiteral("p")) + QStringLiteral(" FROM payroll_records p WHERE p.tenant_id IS NOT NULL AND p.id IS NOT NULL"
                                                                       " AND p.period_end IS NOT NULL"));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        TriggerKeptTable t{
            kPayslipValuationsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS payslip_valuations (tenant_id TEXT NOT NULL, payslip_id TEXT NOT NULL, employee_id TEXT,"
                           " calendar TEXT, status TEXT, period_year INTEGER, period_month INTEGER, period_start INTEGER, period_end INTEGER NOT NULL,"
                           " paid_date INTEGER, paid_from_account_id TEXT, currency_id TEXT, basic_salary REAL, overtime_amount REAL,"
                           " earnings REAL, deductions REAL, advance_recovered REAL, loan_deduction REAL, unpaid_leave_days INTEGER,"
                           " paid_on INTEGER, posted_rate REAL, paid_base REAL, PRIMARY KEY (tenant_id, period_end, payslip_id)) WITHOUT ROWID"),
            {},
            recount,
            QStringLiteral("the payslips' valuations were incomplete and were taken again"),
            // Kept in the order of the periods' ends (each month's payslips are written together, so
            // a range reads pages side by side); the paid ones by the day they were paid (their
            // period's end without one), the unpaid ones of a month or two alone.
            {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payslip_valuations_paid ON payslip_valuations (tenant_id, paid_on)"
                            " WHERE status = 'paid'"),
             QStringLiteral("CREATE INDEX IF NOT EXISTS idx_payslip_valuations_unpaid ON payslip_valuations (tenant_id, employee_id)"
                            " WHERE status <> 'paid'")}};
        QStringList changed;
        for (const QString& column : (QStringLiteral("id, tenant_id, ") + kCopied).split(QStringLiteral(", ")))
            changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(column.trimmed());
        t.triggers.push_back({QStringLiteral("payslip_valuations_payslip_insert"), QStringLiteral("AFTER INSERT ON payroll_records"),
                              payslipWritten(QStringLiteral("NEW"))});
        t.triggers.push_back({QStringLiteral("payslip_valuations_payslip_delete"), QStringLiteral("AFTER DELETE ON payroll_records"),
                              QStringLiteral("DELETE FROM payslip_valuations WHERE tenant_id = OLD.tenant_id AND period_end = OLD.period_end AND payslip_id = OLD.id;")});
        // A note or the updater changed runs nothing.
        t.triggers.push_back({QStringLiteral("payslip_valuations_payslip_update"),
                              QStringLiteral("AFTER UPDATE OF id, tenant_id, ") + kCopied + QStringLiteral(" ON payroll_records"),
                              payslipWritten(QStringLiteral("OLD")), changed.join(QStringLiteral(" OR "))});
        // A line in the base currency, or of any other entry, costs the condition alone.
        addKeptRowTriggers(t.triggers, QStringLiteral("payslip_valuations_line"), QStringLiteral("journal_lines"),
                           QStringLiteral("journal_entry_id, currency_id, exchange_rate_at_entry"), lineWritten, isAccrualLine);
        // Only a payroll credit runs a statement: another posting costs the condition alone.
        addKeptRowTriggers(t.triggers, QStringLiteral("payslip_valuations_payment"), QStringLiteral("currency_ledger_entries"),
                           QStringLiteral("tenant_id, reference_type, reference_id, direction, entry_date, base_amount"), paymentWritten,
                           isPayment);
        return t;
    }();
    return table;
}

} // namespace payslip_valuations
} // namespace

QString payslipValuationRateSql(const QString& row)
{
    return QStringLiteral("(CASE WHEN %1.currency_id IS NULL THEN 1 ELSE COALESCE(%1.posted_rate, (SELECT CASE WHEN c.exchange_rate > 0"
                          " THEN c.exchange_rate ELSE 1 END FROM currencies c WHERE c.id = %1.currency_id AND c.tenant_id = %1.tenant_id), 1) END)")
        .arg(row);
}

QString payslipValuationPaidBaseSql(const QString& row)
{
    return QStringLiteral("(CASE WHEN %1.status = 'paid' THEN %1.paid_base END)").arg(row);
}

void ensurePayslipValuations(AppDatabase& db, bool rebuild)
{
    using namespace payslip_valuations;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropPayslipValuationsTriggers(AppDatabase& db)
{
    using namespace payslip_valuations;
    dropKeptTriggers(db, definition());
}
