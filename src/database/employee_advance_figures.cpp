/*
 * Keeps one row of figures per tenant and salary advance: how many recoveries it has, their sum,
 * the part on paid payslips, and the exchange rate of its first ledger row. Triggers on recoveries
 * and payslips add signed differences to the counts, while those on the ledger look the rate up
 * afresh. A recount fills both halves from the source tables and must agree with what the triggers
 * keep. The SQL pieces at the end turn the stored cents back into amounts for queries.
 */
#include "database/employee_advance_figures.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace employee_advance_figures {

// The statements below are fixed text: only this file's names are put in.

// Money in whole cents, so that sums kept step by step equal a recount in any order.
QString cents(const QString& amount)
{
    // Rounding comes before the cast, which cuts off: 19.99 * 100 is slightly below 1999 in
    // floating point and would become 1998. A null amount counts as 0.
    return QStringLiteral("CAST(round(coalesce(%1, 0) * 100) AS INTEGER)").arg(amount);
}

// posted_rate is left out, so a row first made by a recovery has a null rate, and an existing rate
// stays as it is.
const QString kColumns = QStringLiteral("INSERT INTO employee_advance_figures (tenant_id, advance_id, recoveries, recovered_cents, paid_cents) ");
// The added values may be negative. The SELECT before this text needs a WHERE, or SQLite reads ON
// as the start of a join condition.
const QString kAddCounts = QStringLiteral(
    " ON CONFLICT (tenant_id, advance_id) DO UPDATE SET recoveries = recoveries + excluded.recoveries,"
    " recovered_cents = recovered_cents + excluded.recovered_cents, paid_cents = paid_cents + excluded.paid_cents;");

// The tenant must match too. A recovery with no payslip, or one whose payslip isn't there, counts
// as unpaid.
QString paidPayslip(const QString& payslip, const QString& tenant)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM payroll_records p WHERE p.id = %1 AND p.tenant_id = %2 AND p.status = 'paid')")
        .arg(payslip, tenant);
}

// One recovery row added (sign 1) or taken away (-1), paid when its payslip is.
QString recovery(const QString& row, int sign)
{
    // A paid recovery of 50.00 adds 1, 5000 and 5000; taken away it adds -1, -5000 and -5000. The
    // row stays when its counts return to zero.
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return kColumns
           + QStringLiteral("SELECT %1.tenant_id, %1.advance_id, %2 1, %2 %3, CASE WHEN %4 THEN %2 %3 ELSE 0 END WHERE %1.tenant_id IS NOT NULL"
                            " AND %1.advance_id IS NOT NULL")
                 .arg(row, by, cents(row + QStringLiteral(".amount")),
                      paidPayslip(row + QStringLiteral(".payroll_record_id"), row + QStringLiteral(".tenant_id")))
           + kAddCounts;
}

// A paid payslip row's recoveries counted paid (sign 1) or no longer (-1), each on its own: a
// payslip recovers an advance once, and a merge adds whatever comes twice.
QString payslip(const QString& row, int sign)
{
    // Moves paid_cents alone, as the recoveries themselves don't change. Together with recovery()
    // this holds in either order: a recovery stored before its payslip counts unpaid until the
    // payslip arrives, and one deleted after its payslip finds no paid payslip and takes nothing
    // more from paid_cents.
    const QString by = sign > 0 ? QString() : QStringLiteral("-");
    return kColumns
           + QStringLiteral("SELECT v.tenant_id, v.advance_id, 0, 0, %2 %3 FROM employee_advance_recoveries v"
                            " WHERE v.payroll_record_id = %1.id AND v.tenant_id = %1.tenant_id AND %1.status = 'paid'"
                            " AND v.advance_id IS NOT NULL")
                 .arg(row, by, cents(QStringLiteral("v.amount")))
           + kAddCounts;
}

// The rate of an advance's first ledger row (least rowid), as the report always took it.
QString firstRate(const QString& advance, const QString& tenant)
{
    // With a single min(), SQLite takes the bare rate column from the row holding the minimum.
    // With no ledger row left the aggregate still returns one row, whose rate is null.
    return QStringLiteral("(SELECT rate FROM (SELECT c.exchange_rate_at_entry AS rate, min(c.rowid) FROM currency_ledger_entries c"
                          " WHERE c.reference_id = %1 AND c.reference_type = 'employee_advance' AND c.tenant_id = %2))")
        .arg(advance, tenant);
}

// The advance a ledger row names given its rate again, from the rows as they now stand.
QString rate(const QString& row)
{
    // The rate can't be kept by differences: when the first ledger row is deleted, the next one's
    // rate takes over, or null if none is left. The counts are untouched, and start at 0 in a new
    // row.
    return QStringLiteral("INSERT INTO employee_advance_figures (tenant_id, advance_id, posted_rate) SELECT %1.tenant_id, %1.reference_id, %2"
                          " WHERE %1.reference_type = 'employee_advance' AND %1.tenant_id IS NOT NULL AND %1.reference_id IS NOT NULL"
                          " ON CONFLICT (tenant_id, advance_id) DO UPDATE SET posted_rate = excluded.posted_rate;")
        .arg(row, firstRate(row + QStringLiteral(".reference_id"), row + QStringLiteral(".tenant_id")));
}

QString isAdvanceRow(const QString& row)
{
    return QStringLiteral("%1.reference_type = 'employee_advance'").arg(row);
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM employee_advance_figures"));
    // This insert has no conflict clause, so it needs the emptied table and must run before the
    // rates. The LEFT JOIN keeps recoveries without a payslip: they count in the sum but not as
    // paid.
    db.executor().execute(kColumns
                          + QStringLiteral("SELECT v.tenant_id, v.advance_id, count(*), sum(%1), sum(CASE WHEN p.status = 'paid' THEN %1"
                                           " ELSE 0 END) FROM employee_advance_recoveries v LEFT JOIN payroll_records p"
                                           " ON p.id = v.payroll_record_id AND p.tenant_id = v.tenant_id WHERE v.tenant_id IS NOT NULL"
                                           " AND v.advance_id IS NOT NULL GROUP BY v.tenant_id, v.advance_id")
                                .arg(cents(QStringLiteral("v.amount"))));
    // Adds the rate to the rows just made and makes rows for advances that have ledger rows but no
    // recoveries. WHERE true is there for the parser, so that ON CONFLICT isn't read as a join.
    db.executor().execute(QStringLiteral(
        "INSERT INTO employee_advance_figures (tenant_id, advance_id, posted_rate) SELECT tenant_id, reference_id, rate FROM"
        " (SELECT c.tenant_id, c.reference_id, c.exchange_rate_at_entry AS rate, min(c.rowid) FROM currency_ledger_entries c"
        " WHERE c.reference_type = 'employee_advance' AND c.tenant_id IS NOT NULL AND c.reference_id IS NOT NULL"
        " GROUP BY c.tenant_id, c.reference_id) WHERE true"
        " ON CONFLICT (tenant_id, advance_id) DO UPDATE SET posted_rate = excluded.posted_rate"));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        TriggerKeptTable t{
            kEmployeeAdvanceFiguresTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS employee_advance_figures (tenant_id TEXT NOT NULL, advance_id TEXT NOT NULL, "
                           "recoveries INTEGER NOT NULL DEFAULT 0, recovered_cents INTEGER NOT NULL DEFAULT 0, "
                           "paid_cents INTEGER NOT NULL DEFAULT 0, posted_rate REAL, PRIMARY KEY (tenant_id, advance_id)) WITHOUT ROWID"),
            {},
            recount,
            QStringLiteral("the salary advances' recovered figures were incomplete and were taken again"),
            {}};
        // The listed columns are those recovery() reads from its row.
        addKeptRowTriggers(t.triggers, QStringLiteral("employee_advance_figures_recovery"), QStringLiteral("employee_advance_recoveries"),
                           QStringLiteral("tenant_id, advance_id, payroll_record_id, amount"), recovery);
        // Only a payslip that is, or was, paid runs a statement.
        const QString wasOrIsPaid = QStringLiteral("(OLD.status = 'paid' OR NEW.status = 'paid')");
        t.triggers.push_back({QStringLiteral("employee_advance_figures_payslip_insert"), QStringLiteral("AFTER INSERT ON payroll_records"),
                              payslip(QStringLiteral("NEW"), 1), QStringLiteral("NEW.status = 'paid'")});
        t.triggers.push_back({QStringLiteral("employee_advance_figures_payslip_delete"), QStringLiteral("AFTER DELETE ON payroll_records"),
                              payslip(QStringLiteral("OLD"), -1), QStringLiteral("OLD.status = 'paid'")});
        // Going from unpaid to paid, the OLD half selects nothing and the NEW half adds each
        // recovery. A changed id on a paid payslip takes away the recoveries under the old id and
        // adds those under the new one. IS NOT also compares nulls.
        t.triggers.push_back({QStringLiteral("employee_advance_figures_payslip_update"),
                              QStringLiteral("AFTER UPDATE OF id, tenant_id, status ON payroll_records"),
                              payslip(QStringLiteral("OLD"), -1) + u' ' + payslip(QStringLiteral("NEW"), 1),
                              wasOrIsPaid + QStringLiteral(" AND (OLD.status IS NOT NEW.status OR OLD.id IS NOT NEW.id"
                                                           " OR OLD.tenant_id IS NOT NEW.tenant_id)")});
        // Only an advance's ledger rows run a statement: another posting costs the condition alone.
        addKeptRowTriggers(t.triggers, QStringLiteral("employee_advance_figures_ledger"), QStringLiteral("currency_ledger_entries"),
                           QStringLiteral("tenant_id, reference_type, reference_id, exchange_rate_at_entry"), rate, isAdvanceRow);
        return t;
    }();
    return table;
}

} // namespace employee_advance_figures
} // namespace

QString employeeAdvanceRecoveredSql(const QString& figures)
{
    // `figures` is the table's name or alias in the query. The coalesce gives 0 for an advance
    // without a row in an outer join. Dividing by 100.0 keeps the cents: 1999 gives 19.99, where
    // an integer 100 would give 19.
    return QStringLiteral("(coalesce(%1.recovered_cents, 0) / 100.0)").arg(figures);
}

QString employeeAdvancePaidSql(const QString& figures)
{
    return QStringLiteral("(coalesce(%1.paid_cents, 0) / 100.0)").arg(figures);
}

void ensureEmployeeAdvanceFigures(AppDatabase& db, bool rebuild)
{
    using namespace employee_advance_figures;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// What changes while the triggers are gone reaches the figures only through a recount.
void dropEmployeeAdvanceFiguresTriggers(AppDatabase& db)
{
    using namespace employee_advance_figures;
    dropKeptTriggers(db, definition());
}
