/*
 * Keeps a flat copy of the journal lines that belong to expense entries, joined once at writing
 * time from the entry, its lines and its expense. deriveFor is the one statement that makes rows;
 * the triggers and the full retake differ only in the condition on the entry they hand it. A row
 * needs all three sources, so whichever of them arrives last completes the join and its trigger
 * writes the row. Deriving is a plain insert, so the rows it would make again have to be deleted
 * first.
 */
#include "database/expense_journal_lines.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace expense_journal_lines {

// The rows of the lines of the entries that `entries` (a condition on e) picks.
QString deriveFor(const QString& entries)
{
    // CROSS JOIN makes SQLite keep the written order: the picked entries first, then their lines,
    // then the expense by id. Each side is rounded to two places before the subtraction, so a
    // debit of 120.50 gives 120.5 and a credit of 30 gives -30. An expense whose payment_method is
    // NULL fails the comparison with 'depot' and gives no rows.
    return QStringLiteral(
               "INSERT INTO expense_journal_lines (line_id, entry_id, tenant_id, entry_date, coa_account_id, "
               "expense_type_id, amount, line_order) "
               "SELECT l.id, e.id, e.tenant_id, e.entry_date, l.coa_account_id, x.expense_type_id, round(l.debit, 2) - round(l.credit, 2), "
               "l.rowid FROM journal_entries e CROSS JOIN journal_lines l ON l.journal_entry_id = e.id "
               "CROSS JOIN expenses x ON x.id = e.reference_id "
               "WHERE (%1) AND e.reference_type = 'expense' AND x.payment_method <> 'depot';")
        .arg(entries);
}

QString forgetEntry(const QString& entryId)
{
    // Works on the kept rows alone, so it can still clear an entry that has already left
    // journal_entries.
    return QStringLiteral("DELETE FROM expense_journal_lines WHERE entry_id = %1;").arg(entryId);
}

// The entries that name an expense, found through the reference index.
QString entriesOf(const QString& expenseId)
{
    // The reference type is not tested here. deriveFor tests it itself, and a delete by these ids
    // finds no kept rows for entries of another type.
    return QStringLiteral("SELECT id FROM journal_entries WHERE reference_id = %1").arg(expenseId);
}

// In each trigger that derives, the delete comes first; in the other order the insert would meet
// the old line_id on the primary key. Updates that can change an id clear both the OLD and the NEW
// one, so nothing stays under the former id. When an expense's payment_method changes to 'depot',
// the delete removes its rows and the derive picks none, which is how they leave the table.
const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = withEarlierLineInserts({
        kExpenseJournalLinesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS expense_journal_lines (line_id TEXT NOT NULL PRIMARY KEY, "
                       "entry_id TEXT NOT NULL, tenant_id TEXT NOT NULL, entry_date INTEGER NOT NULL, "
                       "coa_account_id TEXT NOT NULL, expense_type_id TEXT NOT NULL, amount REAL NOT NULL, "
                       "line_order INTEGER NOT NULL)"),
        {
            // A new entry's lines are written before it: nothing to derive, and nothing to forget
            // unless the line replaced one of the same id.
            {QStringLiteral("expense_journal_lines_line_insert"), QStringLiteral("AFTER INSERT ON journal_lines"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE line_id = NEW.id; ")
                 + deriveFor(QStringLiteral("e.id = NEW.journal_entry_id AND l.id = NEW.id")),
             keptLineHasEntry(QStringLiteral("NEW"))
                 + QStringLiteral(" OR EXISTS (SELECT 1 FROM expense_journal_lines WHERE line_id = NEW.id)")},
            {QStringLiteral("expense_journal_lines_line_delete"), QStringLiteral("AFTER DELETE ON journal_lines"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE line_id = OLD.id;")},
            {QStringLiteral("expense_journal_lines_line_update"),
             QStringLiteral("AFTER UPDATE OF id, journal_entry_id, coa_account_id, debit, credit ON journal_lines"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE line_id = OLD.id OR line_id = NEW.id; ")
                 + deriveFor(QStringLiteral("e.id = NEW.journal_entry_id AND l.id = NEW.id"))},
            // An entry may arrive after its lines (a pulled page keeps no order).
            {QStringLiteral("expense_journal_lines_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
             forgetEntry(QStringLiteral("NEW.id")) + u' ' + deriveFor(QStringLiteral("e.id = NEW.id"))},
            {QStringLiteral("expense_journal_lines_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
             forgetEntry(QStringLiteral("OLD.id"))},
            {QStringLiteral("expense_journal_lines_entry_update"),
             QStringLiteral("AFTER UPDATE OF id, tenant_id, entry_date, reference_id, reference_type ON journal_entries"),
             forgetEntry(QStringLiteral("OLD.id")) + u' ' + forgetEntry(QStringLiteral("NEW.id")) + u' '
                 + deriveFor(QStringLiteral("e.id = NEW.id"))},
            // So may the expense, and its type or payment may change after posting.
            {QStringLiteral("expense_journal_lines_expense_insert"), QStringLiteral("AFTER INSERT ON expenses"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE entry_id IN (%1); ").arg(entriesOf(QStringLiteral("NEW.id")))
                 + deriveFor(QStringLiteral("e.id IN (%1)").arg(entriesOf(QStringLiteral("NEW.id"))))},
            {QStringLiteral("expense_journal_lines_expense_delete"), QStringLiteral("AFTER DELETE ON expenses"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE entry_id IN (%1);")
                 .arg(entriesOf(QStringLiteral("OLD.id")))},
            {QStringLiteral("expense_journal_lines_expense_update"),
             QStringLiteral("AFTER UPDATE OF id, expense_type_id, payment_method ON expenses"),
             QStringLiteral("DELETE FROM expense_journal_lines WHERE entry_id IN (%1) OR entry_id IN (%2); ")
                     .arg(entriesOf(QStringLiteral("OLD.id")), entriesOf(QStringLiteral("NEW.id")))
                 + deriveFor(QStringLiteral("e.id IN (%1)").arg(entriesOf(QStringLiteral("NEW.id"))))},
        },
        [](AppDatabase& db) {
            // The table has to be empty before the full derive, as every line still kept would
            // clash on line_id.
            db.executor().execute(QStringLiteral("DELETE FROM expense_journal_lines"));
            // The condition 1 is true for every entry, so only the tests on reference type and
            // payment method narrow the result.
            db.executor().execute(deriveFor(QStringLiteral("1")));
        },
        QStringLiteral("the expense lines were incomplete and were made again"),
        {// Covering: a period's sums read the index alone.
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expense_journal_lines_period ON expense_journal_lines "
                        "(tenant_id, entry_date, coa_account_id, expense_type_id, amount, line_order)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_expense_journal_lines_entry ON expense_journal_lines (entry_id)")},
    });
    return table;
}

} // namespace expense_journal_lines
} // namespace

void ensureExpenseJournalLines(AppDatabase& db, bool rebuild)
{
    using namespace expense_journal_lines;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// Changes made after this are not followed until ensureExpenseJournalLines runs again, finds the
// triggers missing and derives the rows anew.
void dropExpenseJournalLinesTriggers(AppDatabase& db)
{
    using namespace expense_journal_lines;
    dropKeptTriggers(db, definition());
}
