/*
 * Keeps a table of debit and credit sums for each party, currency and day in step with
 * currency_ledger_entries. The small SQL builders at the top are shared by the triggers and by the
 * full recount, so both sort a ledger row into the same day and column. An insert adds a row to
 * its bucket, a delete takes it out, and an update does both, taking out first. Creation hands the
 * triggers and the recount to the shared helper for trigger-kept tables.
 */
#include "database/party_ledger_day_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QStringList>

#include <vector>

namespace {

// The statements below are fixed text: only the placeholders of this file are replaced.
QString dayOf(const QString& column)
{
    // SQLite divides integers towards zero, so a time before 1970 with a remainder needs one day
    // less to land on the day it belongs to. For -1 the quotient is 0 and the remainder -1, giving
    // day -1; for -86400 the remainder is 0 and the day stays -1.
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

// A row counts as a debit only when it says so, as the statement's sums count it.
QString debitOf(const QString& row)
{
    return QStringLiteral("CASE WHEN %1.direction = 'debit' THEN %1.amount ELSE 0.0 END").arg(row);
}

// The mirror of debitOf: a row whose direction is NULL or any other text falls to ELSE here and
// counts as credit, so each amount lands in exactly one of the two columns.
QString creditOf(const QString& row)
{
    return QStringLiteral("CASE WHEN %1.direction = 'debit' THEN 0.0 ELSE %1.amount END").arg(row);
}

QString addRow(const QString& row)
{
    // In the DO UPDATE part a bare column is the stored bucket and excluded is the new row. The
    // closing semicolon is needed because this text becomes a statement of a trigger body.
    return QStringLiteral("INSERT INTO party_ledger_day_totals (tenant_id, entity_type, entity_id, currency_id, day, debit, "
                          "credit, row_count) VALUES (%1.tenant_id, %1.entity_type, %1.entity_id, %1.currency_id, %2, %3, %4, 1) "
                          "ON CONFLICT (tenant_id, entity_type, entity_id, currency_id, day) DO UPDATE SET "
                          "debit = debit + excluded.debit, credit = credit + excluded.credit, row_count = row_count + 1;")
        .arg(row, dayOf(row + QStringLiteral(".entry_date")), debitOf(row), creditOf(row));
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString removeRow(const QString& row)
{
    // The SET expressions read the row as it was before the update, so row_count <= 1 means that
    // this is the last row leaving. The bucket itself stays with a count of 0, so a reader can
    // meet empty days that a recount would not create.
    return QStringLiteral("UPDATE party_ledger_day_totals SET "
                          "debit = CASE WHEN row_count <= 1 THEN 0.0 ELSE debit - (%3) END, "
                          "credit = CASE WHEN row_count <= 1 THEN 0.0 ELSE credit - (%4) END, row_count = row_count - 1 "
                          "WHERE tenant_id = %1.tenant_id AND entity_type = %1.entity_type AND entity_id = %1.entity_id "
                          "AND currency_id = %1.currency_id AND day = %2;")
        .arg(row, dayOf(row + QStringLiteral(".entry_date")), debitOf(row), creditOf(row));
}

const std::vector<KeptTrigger>& triggers()
{
    // The update trigger's column list has to name each ledger column that addRow and removeRow
    // read, or a change to it would leave the sums behind. Changing a lone debit from 100 to 150
    // first sets its bucket to 0 with count 0, then adds 150 with count 1.
    static const std::vector<KeptTrigger> all = {
        {QStringLiteral("party_ledger_day_totals_insert"), QStringLiteral("AFTER INSERT ON currency_ledger_entries"),
         addRow(QStringLiteral("NEW"))},
        {QStringLiteral("party_ledger_day_totals_delete"), QStringLiteral("AFTER DELETE ON currency_ledger_entries"),
         removeRow(QStringLiteral("OLD"))},
        {QStringLiteral("party_ledger_day_totals_update"),
         QStringLiteral("AFTER UPDATE OF tenant_id, entity_type, entity_id, currency_id, amount, direction, entry_date "
                        "ON currency_ledger_entries"),
         removeRow(QStringLiteral("OLD")) + u' ' + addRow(QStringLiteral("NEW"))},
    };
    return all;
}

} // namespace

void ensurePartyLedgerDayTotals(AppDatabase& db, bool rebuild)
{
    // The primary key is also the conflict target of addRow, so the two must list the same
    // columns.
    ensureTriggerKeptTable(
        db,
        {kPartyLedgerDayTotalsTable,
         QStringLiteral(
             "CREATE TABLE IF NOT EXISTS party_ledger_day_totals (tenant_id TEXT NOT NULL, entity_type TEXT NOT NULL, "
             "entity_id TEXT NOT NULL, currency_id TEXT NOT NULL, day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, "
             "credit REAL NOT NULL DEFAULT 0.0, row_count INTEGER NOT NULL DEFAULT 0, "
             "PRIMARY KEY (tenant_id, entity_type, entity_id, currency_id, day))"),
         triggers(), rebuildPartyLedgerDayTotals,
         QStringLiteral("the parties' running totals were incomplete and were counted again")},
        rebuild);
}

void rebuildPartyLedgerDayTotals(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM party_ledger_day_totals"));
    // total() gives 0.0 where sum() could give NULL, which the NOT NULL columns would refuse. The
    // numbers in GROUP BY are the first five selected columns, the computed day included.
    db.executor().execute(
        QStringLiteral("INSERT INTO party_ledger_day_totals (tenant_id, entity_type, entity_id, currency_id, day, "
                       "debit, credit, row_count) SELECT e.tenant_id, e.entity_type, e.entity_id, e.currency_id, %1, "
                       "total(%2), total(%3), count(*) FROM currency_ledger_entries e GROUP BY 1, 2, 3, 4, 5")
            .arg(dayOf(QStringLiteral("e.entry_date")), debitOf(QStringLiteral("e")), creditOf(QStringLiteral("e"))));
}
