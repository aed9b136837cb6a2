#include "database/general_ledger_lines.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <functional>

namespace {
namespace general_ledger_lines {

QString quotedList(const QStringList& values)
{
    QStringList quoted;
    for (const QString& value : values)
        quoted.append(u'\'' + value + u'\'');
    return quoted.join(u',');
}

// The rows of the lines that `lines` (a condition on l, e and c) picks, their amounts to the
// cent as reports sum them. The statements are fixed text: only this file's conditions are put in.
QString deriveFor(const QString& lines)
{
    return QStringLiteral(
               "INSERT OR REPLACE INTO general_ledger_lines (line_id, coa_account_id, tenant_id, entry_date, journal_no, "
               "line_order, debit, credit, entry_id) "
               "SELECT l.id, l.coa_account_id, e.tenant_id, e.entry_date, upper(substr(replace(e.id, '-', ''), -8)), l.rowid, "
               "round(l.debit, 2), round(l.credit, 2), e.id FROM journal_lines l JOIN journal_entries e ON e.id = l.journal_entry_id "
               "JOIN coa_accounts c ON c.id = l.coa_account_id "
               "WHERE (%1) AND (e.reference_type IS NULL OR e.reference_type IN (%2)) "
               "AND (CASE WHEN instr(c.account_code, '-') > 0 THEN substr(c.account_code, 1, instr(c.account_code, '-') - 1) "
               "ELSE c.account_code END) IN (%3);")
        .arg(lines, quotedList(generalLedgerJournalKinds()), quotedList(generalLedgerCodeRoots()));
}

// The rows of an entry are those of its lines (a line moved to another entry is derived again
// by its own trigger), found through the journal's index of lines by entry: an index of the
// rows by entry would cost every posting a page.
QString forgetEntry(const QString& entryId)
{
    return QStringLiteral("DELETE FROM general_ledger_lines WHERE line_id IN (SELECT id FROM journal_lines WHERE "
                          "journal_entry_id = %1);")
        .arg(entryId);
}

QString forgetAccount(const QString& accountId)
{
    return QStringLiteral("DELETE FROM general_ledger_lines WHERE coa_account_id = %1;").arg(accountId);
}

// Whether a new entry may have rows to forget or to derive: an entry of a kind the ledger does
// not list, none of whose lines has a row, has neither, and its trigger then runs nothing. The
// kinds are looked up in one text: an IN list builds its table again at every run of a trigger.
// A kind holding a comma may pass where it need not; the trigger then only does what it did.
QString entryMayHaveRows(const QString& entry)
{
    return QStringLiteral("%1.reference_type IS NULL OR instr(',%2,', ',' || %1.reference_type || ',') > 0 OR EXISTS "
                          "(SELECT 1 FROM journal_lines l JOIN general_ledger_lines g ON g.line_id = l.id WHERE "
                          "l.journal_entry_id = %1.id)")
        .arg(entry, generalLedgerJournalKinds().join(u','));
}

// The triggers keeping the rows, an entry's rows found by `forget`; gated: a new entry's trigger
// runs only for an entry that may have rows (files made before ran it for every entry).
std::vector<KeptTrigger> ledgerLineTriggers(const std::function<QString(const QString&)>& forget, bool gated = true)
{
    return {
        // A replaced line fires no delete: what it was is forgotten first.
        // A new entry's lines are written before it: nothing to derive, and nothing to forget
        // unless the line replaced one of the same id.
        {QStringLiteral("general_ledger_lines_line_insert"), QStringLiteral("AFTER INSERT ON journal_lines"),
         QStringLiteral("DELETE FROM general_ledger_lines WHERE line_id = NEW.id; ")
             + deriveFor(QStringLiteral("l.id = NEW.id")),
         keptLineHasEntry(QStringLiteral("NEW"))
             + QStringLiteral(" OR EXISTS (SELECT 1 FROM general_ledger_lines WHERE line_id = NEW.id)")},
        {QStringLiteral("general_ledger_lines_line_delete"), QStringLiteral("AFTER DELETE ON journal_lines"),
         QStringLiteral("DELETE FROM general_ledger_lines WHERE line_id = OLD.id;")},
        {QStringLiteral("general_ledger_lines_line_update"),
         QStringLiteral("AFTER UPDATE OF id, journal_entry_id, coa_account_id, debit, credit ON journal_lines"),
         QStringLiteral("DELETE FROM general_ledger_lines WHERE line_id = OLD.id OR line_id = NEW.id; ")
             + deriveFor(QStringLiteral("l.id = NEW.id"))},
        // An entry may arrive after its lines (a pulled page keeps no order).
        {QStringLiteral("general_ledger_lines_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
         forget(QStringLiteral("NEW.id")) + u' ' + deriveFor(QStringLiteral("e.id = NEW.id")),
         gated ? entryMayHaveRows(QStringLiteral("NEW")) : QString()},
        {QStringLiteral("general_ledger_lines_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
         forget(QStringLiteral("OLD.id"))},
        {QStringLiteral("general_ledger_lines_entry_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, entry_date, reference_type ON journal_entries"),
         forget(QStringLiteral("OLD.id")) + u' ' + forget(QStringLiteral("NEW.id")) + u' '
             + deriveFor(QStringLiteral("e.id = NEW.id"))},
        // So may the account, and its code decides whether its lines are listed.
        {QStringLiteral("general_ledger_lines_account_insert"), QStringLiteral("AFTER INSERT ON coa_accounts"),
         forgetAccount(QStringLiteral("NEW.id")) + u' ' + deriveFor(QStringLiteral("l.coa_account_id = NEW.id"))},
        {QStringLiteral("general_ledger_lines_account_delete"), QStringLiteral("AFTER DELETE ON coa_accounts"),
         forgetAccount(QStringLiteral("OLD.id"))},
        {QStringLiteral("general_ledger_lines_account_update"),
         QStringLiteral("AFTER UPDATE OF id, account_code ON coa_accounts"),
         forgetAccount(QStringLiteral("OLD.id")) + u' ' + forgetAccount(QStringLiteral("NEW.id")) + u' '
             + deriveFor(QStringLiteral("l.coa_account_id = NEW.id"))},
    };
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = withEarlierLineInserts({
        kGeneralLedgerLinesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS general_ledger_lines (line_id TEXT NOT NULL PRIMARY KEY, "
                       "coa_account_id TEXT NOT NULL, tenant_id TEXT NOT NULL, entry_date INTEGER NOT NULL, "
                       "journal_no TEXT NOT NULL, line_order INTEGER NOT NULL, debit REAL NOT NULL, credit REAL NOT NULL, "
                       "entry_id TEXT NOT NULL)"),
        ledgerLineTriggers(forgetEntry),
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM general_ledger_lines"));
            db.executor().execute(deriveFor(QStringLiteral("1")));
        },
        QStringLiteral("the general ledger's lines were incomplete and were made again"),
        {// The ledger's order within one account, covering: a page and the sums read the index alone.
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_general_ledger_lines_order ON general_ledger_lines "
                        "(coa_account_id, tenant_id, entry_date, journal_no, line_order, debit, credit)")},
        // Files made before kept an index of the rows by entry.
        [](AppDatabase& db) { db.executor().execute(QStringLiteral("DROP INDEX IF EXISTS idx_general_ledger_lines_entry")); },
        // Those files found an entry's rows by that index: the same rows, another path. Those and
        // later ones ran a new entry's trigger for every entry: the same rows again.
        keptTriggerMarks(ledgerLineTriggers(
            [](const QString& entryId) {
                return QStringLiteral("DELETE FROM general_ledger_lines WHERE entry_id = %1;").arg(entryId);
            },
            false))
            + keptTriggerMarks(ledgerLineTriggers(forgetEntry, false)),
    });
    return table;
}

// The day totals: per account, tenant and UTC day, every line's count and sums, and those of
// the lines with a debit and of the lines with a credit (the ledger's side filters).
QString dayOf(const QString& column)
{
    return QStringLiteral("(%1 / 86400 - (%1 % 86400 < 0))").arg(column);
}

QString addToDay(const QString& row)
{
    return QStringLiteral(
               "INSERT INTO general_ledger_day_totals (coa_account_id, tenant_id, day, lines, debit, credit, debit_lines, "
               "debit_lines_debit, debit_lines_credit, credit_lines, credit_lines_debit, credit_lines_credit) VALUES "
               "(%1.coa_account_id, %1.tenant_id, %2, 1, %1.debit, %1.credit, %1.debit > 0, "
               "CASE WHEN %1.debit > 0 THEN %1.debit ELSE 0.0 END, CASE WHEN %1.debit > 0 THEN %1.credit ELSE 0.0 END, "
               "%1.credit > 0, CASE WHEN %1.credit > 0 THEN %1.debit ELSE 0.0 END, "
               "CASE WHEN %1.credit > 0 THEN %1.credit ELSE 0.0 END) ON CONFLICT (coa_account_id, tenant_id, day) DO UPDATE SET "
               "lines = lines + 1, debit = debit + excluded.debit, credit = credit + excluded.credit, "
               "debit_lines = debit_lines + excluded.debit_lines, debit_lines_debit = debit_lines_debit + "
               "excluded.debit_lines_debit, debit_lines_credit = debit_lines_credit + excluded.debit_lines_credit, "
               "credit_lines = credit_lines + excluded.credit_lines, credit_lines_debit = credit_lines_debit + "
               "excluded.credit_lines_debit, credit_lines_credit = credit_lines_credit + excluded.credit_lines_credit;")
        .arg(row, dayOf(row + QStringLiteral(".entry_date")));
}

// An emptied day is set to exactly zero so that no rounding residue stays behind.
QString removeFromDay(const QString& row)
{
    const QString less = QStringLiteral("CASE WHEN lines <= 1 THEN 0.0 ELSE %1 - %2 END");
    const auto onSide = [&](const char* side, const char* amount) {
        return QStringLiteral("CASE WHEN %1.%2 > 0 THEN %1.%3 ELSE 0.0 END").arg(row, QLatin1String(side), QLatin1String(amount));
    };
    return QStringLiteral("UPDATE general_ledger_day_totals SET debit = %2, credit = %3, debit_lines = debit_lines - "
                          "(%1.debit > 0), debit_lines_debit = %4, debit_lines_credit = %5, credit_lines = credit_lines - "
                          "(%1.credit > 0), credit_lines_debit = %6, credit_lines_credit = %7, lines = lines - 1 "
                          "WHERE coa_account_id = %1.coa_account_id AND tenant_id = %1.tenant_id AND day = %8;")
        .arg(row, less.arg(QStringLiteral("debit"), row + QStringLiteral(".debit")),
             less.arg(QStringLiteral("credit"), row + QStringLiteral(".credit")),
             less.arg(QStringLiteral("debit_lines_debit"), onSide("debit", "debit")),
             less.arg(QStringLiteral("debit_lines_credit"), onSide("debit", "credit")),
             less.arg(QStringLiteral("credit_lines_debit"), onSide("credit", "debit")),
             less.arg(QStringLiteral("credit_lines_credit"), onSide("credit", "credit")),
             dayOf(row + QStringLiteral(".entry_date")));
}

const TriggerKeptTable& dayTotalsDefinition()
{
    static const TriggerKeptTable table{
        kGeneralLedgerDayTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS general_ledger_day_totals (coa_account_id TEXT NOT NULL, tenant_id TEXT NOT "
                       "NULL, day INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, debit REAL NOT NULL DEFAULT 0.0, credit "
                       "REAL NOT NULL DEFAULT 0.0, debit_lines INTEGER NOT NULL DEFAULT 0, debit_lines_debit REAL NOT NULL "
                       "DEFAULT 0.0, debit_lines_credit REAL NOT NULL DEFAULT 0.0, credit_lines INTEGER NOT NULL DEFAULT 0, "
                       "credit_lines_debit REAL NOT NULL DEFAULT 0.0, credit_lines_credit REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (coa_account_id, tenant_id, day))"),
        {
            {QStringLiteral("general_ledger_day_totals_insert"), QStringLiteral("AFTER INSERT ON general_ledger_lines"),
             addToDay(QStringLiteral("NEW"))},
            {QStringLiteral("general_ledger_day_totals_delete"), QStringLiteral("AFTER DELETE ON general_ledger_lines"),
             removeFromDay(QStringLiteral("OLD"))},
            {QStringLiteral("general_ledger_day_totals_update"), QStringLiteral("AFTER UPDATE ON general_ledger_lines"),
             removeFromDay(QStringLiteral("OLD")) + u' ' + addToDay(QStringLiteral("NEW"))},
        },
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM general_ledger_day_totals"));
            db.executor().execute(
                QStringLiteral("INSERT INTO general_ledger_day_totals SELECT coa_account_id, tenant_id, %1, count(*), "
                               "total(debit), total(credit), total(debit > 0), total(CASE WHEN debit > 0 THEN debit END), "
                               "total(CASE WHEN debit > 0 THEN credit END), total(credit > 0), "
                               "total(CASE WHEN credit > 0 THEN debit END), total(CASE WHEN credit > 0 THEN credit END) "
                               "FROM general_ledger_lines GROUP BY 1, 2, 3")
                    .arg(dayOf(QStringLiteral("entry_date"))));
        },
        QStringLiteral("the general ledger's day totals were incomplete and were counted again"),
        {}};
    return table;
}

} // namespace general_ledger_lines
} // namespace

const QStringList& generalLedgerJournalKinds()
{
    static const QStringList kinds{
        QStringLiteral("exchange_journal"),      QStringLiteral("sales_invoice"),     QStringLiteral("sale_edit"),
        QStringLiteral("sale_cancel"),           QStringLiteral("customer_payment"),  QStringLiteral("customer_refund"),
        QStringLiteral("sales_return"),          QStringLiteral("purchase_invoice"),  QStringLiteral("purchase_edit"),
        QStringLiteral("purchase_delete"),       QStringLiteral("vendor_payment"),    QStringLiteral("vendor_refund"),
        QStringLiteral("vendor_refund_payment"), QStringLiteral("depot_in"),          QStringLiteral("purchase_return"),
        QStringLiteral("purchase_return_cancel"), QStringLiteral("asset_acquisition"), QStringLiteral("asset_disposal"),
        QStringLiteral("asset_maintenance")};
    return kinds;
}

const QStringList& generalLedgerCodeRoots()
{
    static const QStringList roots{QStringLiteral("1000"), QStringLiteral("1100"), QStringLiteral("1200"),
                                   QStringLiteral("2000"), QStringLiteral("3000")};
    return roots;
}

void ensureGeneralLedgerLines(AppDatabase& db, bool rebuild)
{
    using namespace general_ledger_lines;
    ensureTriggerKeptTable(db, definition(), rebuild);
    // After the lines: a recount of theirs has fed these already, and these count theirs again.
    ensureTriggerKeptTable(db, dayTotalsDefinition(), rebuild);
}

void dropGeneralLedgerLinesTriggers(AppDatabase& db)
{
    using namespace general_ledger_lines;
    dropKeptTriggers(db, definition());
}
