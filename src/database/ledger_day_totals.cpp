/*
 * Keeps two tables of journal sums per tenant, chart account and UTC day: one rounds each line to
 * cents, the other takes lines as stored and skips entries of one kind. A DaySumsForm holds what
 * differs, and the SQL builders turn it into trigger bodies that add or subtract one line or a
 * whole entry, and into the full recount. A line counts only while its entry exists, so it is
 * added by whichever of the two arrives last and taken out by whichever goes first. Triggers and
 * recount share the same day, amount and kind expressions; changing one of them alone would make
 * the kept sums drift from a recount.
 */
#include "database/ledger_day_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QStringList>

#include <vector>

namespace {

// The statements below are fixed text: only the placeholders of this file are replaced.

// The two forms of the journal's day sums share their statements: the ledger's in cents, the
// period profit's unrounded and without the entries of one kind.
struct DaySumsForm {
    QString table;
    // Begins the trigger names, so that both forms can have their own set on the same two journal
    // tables.
    QString triggerPrefix;
    // Rounding is per line, before summing: two lines of 10.006 give 20.02 with it and 20.012
    // without.
    bool cents;
    // An entry of this kind counts nowhere in the form (none: every entry counts).
    QString leftOutKind;

    // Reports sum in cents: a line stored with more decimals counts as its amount to the cent, so
    // a figure summed per account and one summed per total agree.
    QString amount(const QString& column) const { return cents ? QStringLiteral("round(%1, 2)").arg(column) : column; }
    // Opens with AND, so it can only follow a condition that is already there. IS NOT, unlike <>,
    // also holds for an entry whose reference_type is NULL, which therefore counts.
    QString counted(const QString& entry) const
    {
        return leftOutKind.isEmpty() ? QString() : QStringLiteral(" AND %1.reference_type IS NOT '%2'").arg(entry, leftOutKind);
    }
    // The same test without the leading AND, to stand alone as a trigger's condition.
    QString whenCounted(const QString& entry) const
    {
        return leftOutKind.isEmpty() ? QString() : QStringLiteral("%1.reference_type IS NOT '%2'").arg(entry, leftOutKind);
    }
};

const DaySumsForm& ledgerForm()
{
    static const DaySumsForm form{kLedgerDayTotalsTable, QStringLiteral("ledger_day_totals"), true, {}};
    return form;
}

const DaySumsForm& profitForm()
{
    static const DaySumsForm form{kProfitDaySumsTable, QStringLiteral("profit_day_sums"), false, kProfitLeftOutKind};
    return form;
}

// SQL twin of ledgerDayOf, and the two must agree or readers would look in the wrong bucket.
// Integer division cuts toward zero, so a negative remainder takes one more day off: -1 gives 0 -
// 1 = day -1, while -86400 divides evenly and stays day -1. The space after the percent sign
// matters, as arg() would read %86 as a placeholder.
QString dayOf(const QString& column)
{
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

// Adds to the bucket when it exists already. The SELECT placed before this needs a WHERE clause,
// because SQLite would otherwise read ON as the start of a join condition. The conflict columns
// match the primary key of both tables, although the profit table orders them differently.
QString upsertTail()
{
    return QStringLiteral(" ON CONFLICT (tenant_id, coa_account_id, day) DO UPDATE SET debit = debit + excluded.debit, "
                          "credit = credit + excluded.credit, line_count = line_count + excluded.line_count;");
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString subtractSet(const QString& debit, const QString& credit, const QString& count)
{
    // Every right-hand side sees the row as it was before the update, so the CASE tests the old
    // line_count. Taking one line of 30 from a debit of 100 over 3 lines leaves 70 over 2; taking
    // the last line leaves 0.0 over 0, and the empty row stays in the table.
    return QStringLiteral("debit = CASE WHEN line_count <= %3 THEN 0.0 ELSE debit - %1 END, "
                          "credit = CASE WHEN line_count <= %3 THEN 0.0 ELSE credit - %2 END, "
                          "line_count = line_count - %3")
        .arg(debit, credit, count);
}

// One line joins the bucket of its entry, when the entry exists.
QString addLine(const DaySumsForm& form, const QString& row)
{
    return QStringLiteral("INSERT INTO %6 (tenant_id, coa_account_id, day, debit, credit, line_count) "
                          "SELECT e.tenant_id, %1.coa_account_id, %2, %3, %4, 1 FROM journal_entries e "
                          "WHERE e.id = %1.journal_entry_id%5")
               .arg(row, dayOf(QStringLiteral("e.entry_date")), form.amount(row + QStringLiteral(".debit")),
                    form.amount(row + QStringLiteral(".credit")), form.counted(QStringLiteral("e")), form.table)
        + upsertTail();
}

// Finds the bucket through the entry as it stands now. When the entry is already gone the subquery
// gives no row, the comparison is NULL and nothing changes; removeEntry has by then subtracted the
// line, so it is not taken out twice.
QString removeLine(const DaySumsForm& form, const QString& row)
{
    return QStringLiteral(
               "UPDATE %5 SET %1 WHERE (tenant_id, coa_account_id, day) = "
               "(SELECT e.tenant_id, %2.coa_account_id, %3 FROM journal_entries e WHERE e.id = %2.journal_entry_id%4);")
        .arg(subtractSet(form.amount(row + QStringLiteral(".debit")), form.amount(row + QStringLiteral(".credit")),
                         QStringLiteral("1")),
             row, dayOf(QStringLiteral("e.entry_date")), form.counted(QStringLiteral("e")), form.table);
}

// All lines of one entry join or leave the buckets of the entry's tenant and day.
QString addEntry(const DaySumsForm& form, const QString& row)
{
    // GROUP BY gives one row per account, and none for an entry without lines, where a bare
    // count(*) would still return a row. This also picks up lines that were written before their
    // entry.
    return QStringLiteral("INSERT INTO %6 (tenant_id, coa_account_id, day, debit, credit, line_count) "
                          "SELECT %1.tenant_id, l.coa_account_id, %2, total(%3), total(%4), count(*) "
                          "FROM journal_lines l WHERE l.journal_entry_id = %1.id%5 GROUP BY l.coa_account_id")
               .arg(row, dayOf(row + QStringLiteral(".entry_date")), form.amount(QStringLiteral("l.debit")),
                    form.amount(QStringLiteral("l.credit")), form.counted(row), form.table)
        + upsertTail();
}

// The lines are first summed per account, since an entry may have several lines on one account and
// the bucket must be updated once with their total. The aliases keep the bare column names in SET
// and WHERE pointing at the kept table.
QString removeEntry(const DaySumsForm& form, const QString& row)
{
    return QStringLiteral("UPDATE %6 SET %1 FROM (SELECT coa_account_id AS account, total(%4) AS d, "
                          "total(%5) AS c, count(*) AS n FROM journal_lines WHERE journal_entry_id = %2.id "
                          "GROUP BY coa_account_id) AS s WHERE tenant_id = %2.tenant_id AND coa_account_id = s.account "
                          "AND day = %3%7;")
        .arg(subtractSet(QStringLiteral("s.d"), QStringLiteral("s.c"), QStringLiteral("s.n")), row,
             dayOf(row + QStringLiteral(".entry_date")), form.amount(QStringLiteral("debit")),
             form.amount(QStringLiteral("credit")), form.table, form.counted(row));
}

std::vector<KeptTrigger> triggersOf(const DaySumsForm& form)
{
    const QString& p = form.triggerPrefix;
    // A changed id alters which lines belong to the entry, and a changed tenant or date moves them
    // to other buckets. The kind matters only to a form that leaves one out: an entry changed to
    // that kind has its lines subtracted and not added back.
    const QString entryWatched = form.leftOutKind.isEmpty() ? QStringLiteral("id, tenant_id, entry_date")
                                                            : QStringLiteral("id, tenant_id, entry_date, reference_type");
    // The update triggers subtract the OLD state before adding the NEW one, which covers a move
    // between buckets as well as a new amount in the same bucket. They carry no condition of their
    // own, because each half tests the kind on its own row.
    return {
        // A new entry's lines are written before it: such a line has no bucket to join and runs nothing.
        {p + QStringLiteral("_line_insert"), QStringLiteral("AFTER INSERT ON journal_lines"),
         addLine(form, QStringLiteral("NEW")), keptLineHasEntry(QStringLiteral("NEW"))},
        {p + QStringLiteral("_line_delete"), QStringLiteral("AFTER DELETE ON journal_lines"),
         removeLine(form, QStringLiteral("OLD"))},
        {p + QStringLiteral("_line_update"),
         QStringLiteral("AFTER UPDATE OF journal_entry_id, coa_account_id, debit, credit ON journal_lines"),
         removeLine(form, QStringLiteral("OLD")) + u' ' + addLine(form, QStringLiteral("NEW"))},
        {p + QStringLiteral("_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
         addEntry(form, QStringLiteral("NEW")), form.whenCounted(QStringLiteral("NEW"))},
        {p + QStringLiteral("_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
         removeEntry(form, QStringLiteral("OLD")), form.whenCounted(QStringLiteral("OLD"))},
        {p + QStringLiteral("_entry_update"), QStringLiteral("AFTER UPDATE OF %1 ON journal_entries").arg(entryWatched),
         removeEntry(form, QStringLiteral("OLD")) + u' ' + addEntry(form, QStringLiteral("NEW"))},
    };
}

const std::vector<KeptTrigger>& ledgerTriggers()
{
    static const std::vector<KeptTrigger> all = triggersOf(ledgerForm());
    return all;
}

const std::vector<KeptTrigger>& profitTriggers()
{
    static const std::vector<KeptTrigger> all = triggersOf(profitForm());
    return all;
}

// The key order decides which reads are quick: with the account before the day, one account's
// range of days lies together; with the day first, all accounts of a range of days do.
QString createSqlOf(const DaySumsForm& form, const QString& key)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tenant_id TEXT NOT NULL, coa_account_id TEXT NOT NULL, "
                          "day INTEGER NOT NULL, debit REAL NOT NULL DEFAULT 0.0, credit REAL NOT NULL DEFAULT 0.0, "
                          "line_count INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (%2))")
        .arg(form.table, key);
}

// Emptying comes first because the INSERT has no conflict clause and would fail on a bucket still
// present. It also clears the rows that subtraction left at zero lines.
void rebuildForm(AppDatabase& db, const DaySumsForm& form)
{
    // Fixed names of this file only.
    db.executor().execute(QStringLiteral("DELETE FROM ") + form.table);
    // The inner join leaves out lines without an entry, as the triggers do. WHERE 1 is there only
    // so that the text from counted(), which opens with AND, has a condition to follow.
    db.executor().execute(
        QStringLiteral("INSERT INTO %1 (tenant_id, coa_account_id, day, debit, credit, line_count) "
                       "SELECT e.tenant_id, l.coa_account_id, %2, total(%3), total(%4), "
                       "count(*) FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id%5 GROUP BY 1, 2, 3")
            .arg(form.table, dayOf(QStringLiteral("e.entry_date")), form.amount(QStringLiteral("l.debit")),
                 form.amount(QStringLiteral("l.credit")),
                 form.leftOutKind.isEmpty() ? QString() : QStringLiteral(" WHERE 1") + form.counted(QStringLiteral("e"))));
}

} // namespace

void ensureLedgerDayTotals(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db,
                           withEarlierLineInserts({kLedgerDayTotalsTable, createSqlOf(ledgerForm(), QStringLiteral("tenant_id, coa_account_id, day")),
                            ledgerTriggers(), rebuildLedgerDayTotals,
                            QStringLiteral("the journal's running totals were incomplete and were counted again")}),
                           rebuild);
}

// Only the triggers go; both tables keep their rows, which no longer follow the journal. Both
// ensure functions have to run afterwards, as each restores one form.
void dropLedgerDayTotalsTriggers(AppDatabase& db)
{
    for (const std::vector<KeptTrigger>* all : {&ledgerTriggers(), &profitTriggers()})
        for (const KeptTrigger& trigger : *all)
            db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger.name));
}

void rebuildLedgerDayTotals(AppDatabase& db)
{
    rebuildForm(db, ledgerForm());
}

void ensureProfitDaySums(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db,
                           withEarlierLineInserts({kProfitDaySumsTable, createSqlOf(profitForm(), QStringLiteral("tenant_id, day, coa_account_id")),
                            profitTriggers(), rebuildProfitDaySums,
                            QStringLiteral("the period profit's day sums were incomplete and were counted again")}),
                           rebuild);
}

void rebuildProfitDaySums(AppDatabase& db)
{
    rebuildForm(db, profitForm());
}
