#include "database/ledger_day_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QStringList>

#include <vector>

namespace {

// The statements below are fixed text: only the placeholders of this file are replaced.

// Reports sum in cents: a line stored with more decimals counts as its amount to the cent, so
// a figure summed per account and one summed per total agree.
QString cents(const QString& column)
{
    return QStringLiteral("round(%1, 2)").arg(column);
}

QString dayOf(const QString& column)
{
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

const QString kUpsertTail
    = QStringLiteral(" ON CONFLICT (tenant_id, coa_account_id, day) DO UPDATE SET debit = debit + excluded.debit, "
                     "credit = credit + excluded.credit, line_count = line_count + excluded.line_count;");

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString subtractSet(const QString& debit, const QString& credit, const QString& count)
{
    return QStringLiteral("debit = CASE WHEN line_count <= %3 THEN 0.0 ELSE debit - %1 END, "
                          "credit = CASE WHEN line_count <= %3 THEN 0.0 ELSE credit - %2 END, "
                          "line_count = line_count - %3")
        .arg(debit, credit, count);
}

// One line joins the bucket of its entry, when the entry exists.
QString addLine(const QString& row)
{
    return QStringLiteral("INSERT INTO ledger_day_totals (tenant_id, coa_account_id, day, debit, credit, line_count) "
                          "SELECT e.tenant_id, %1.coa_account_id, %2, %3, %4, 1 FROM journal_entries e "
                          "WHERE e.id = %1.journal_entry_id")
               .arg(row, dayOf(QStringLiteral("e.entry_date")), cents(row + QStringLiteral(".debit")),
                    cents(row + QStringLiteral(".credit")))
        + kUpsertTail;
}

QString removeLine(const QString& row)
{
    return QStringLiteral("UPDATE ledger_day_totals SET %1 WHERE (tenant_id, coa_account_id, day) = "
                          "(SELECT e.tenant_id, %2.coa_account_id, %3 FROM journal_entries e WHERE e.id = %2.journal_entry_id);")
        .arg(subtractSet(cents(row + QStringLiteral(".debit")), cents(row + QStringLiteral(".credit")), QStringLiteral("1")), row,
             dayOf(QStringLiteral("e.entry_date")));
}

// All lines of one entry join or leave the buckets of the entry's tenant and day.
QString addEntry(const QString& row)
{
    return QStringLiteral("INSERT INTO ledger_day_totals (tenant_id, coa_account_id, day, debit, credit, line_count) "
                          "SELECT %1.tenant_id, l.coa_account_id, %2, total(round(l.debit, 2)), total(round(l.credit, 2)), count(*) "
                          "FROM journal_lines l WHERE l.journal_entry_id = %1.id GROUP BY l.coa_account_id")
               .arg(row, dayOf(row + QStringLiteral(".entry_date")))
        + kUpsertTail;
}

QString removeEntry(const QString& row)
{
    return QStringLiteral("UPDATE ledger_day_totals SET %1 FROM (SELECT coa_account_id AS account, total(round(debit, 2)) AS d, "
                          "total(round(credit, 2)) AS c, count(*) AS n FROM journal_lines WHERE journal_entry_id = %2.id "
                          "GROUP BY coa_account_id) AS s WHERE tenant_id = %2.tenant_id AND coa_account_id = s.account "
                          "AND day = %3;")
        .arg(subtractSet(QStringLiteral("s.d"), QStringLiteral("s.c"), QStringLiteral("s.n")), row,
             dayOf(row + QStringLiteral(".entry_date")));
}

const std::vector<KeptTrigger>& triggers()
{
    static const std::vector<KeptTrigger> all = {
        {QStringLiteral("ledger_day_totals_line_insert"), QStringLiteral("AFTER INSERT ON journal_lines"),
         addLine(QStringLiteral("NEW"))},
        {QStringLiteral("ledger_day_totals_line_delete"), QStringLiteral("AFTER DELETE ON journal_lines"),
         removeLine(QStringLiteral("OLD"))},
        {QStringLiteral("ledger_day_totals_line_update"),
         QStringLiteral("AFTER UPDATE OF journal_entry_id, coa_account_id, debit, credit ON journal_lines"),
         removeLine(QStringLiteral("OLD")) + u' ' + addLine(QStringLiteral("NEW"))},
        {QStringLiteral("ledger_day_totals_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
         addEntry(QStringLiteral("NEW"))},
        {QStringLiteral("ledger_day_totals_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
         removeEntry(QStringLiteral("OLD"))},
        {QStringLiteral("ledger_day_totals_entry_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, entry_date ON journal_entries"),
         removeEntry(QStringLiteral("OLD")) + u' ' + addEntry(QStringLiteral("NEW"))},
    };
    return all;
}

} // namespace

void ensureLedgerDayTotals(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(
        db,
        {kLedgerDayTotalsTable,
         QStringLiteral("CREATE TABLE IF NOT EXISTS ledger_day_totals (tenant_id TEXT NOT NULL, coa_account_id TEXT NOT NULL, "
                        "day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, credit REAL NOT NULL DEFAULT 0.0, "
                        "line_count INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tenant_id, coa_account_id, day))"),
         triggers(), rebuildLedgerDayTotals,
         QStringLiteral("the journal's running totals were incomplete and were counted again")},
        rebuild);
}

void dropLedgerDayTotalsTriggers(AppDatabase& db)
{
    for (const KeptTrigger& trigger : triggers())
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
}

void rebuildLedgerDayTotals(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM ledger_day_totals"));
    db.executor().execute(
        QStringLiteral("INSERT INTO ledger_day_totals (tenant_id, coa_account_id, day, debit, credit, line_count) "
                       "SELECT e.tenant_id, l.coa_account_id, %1, total(round(l.debit, 2)), total(round(l.credit, 2)), "
                       "count(*) FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id GROUP BY 1, 2, 3")
            .arg(dayOf(QStringLiteral("e.entry_date"))));
}
