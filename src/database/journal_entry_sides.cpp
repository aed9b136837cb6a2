#include "database/journal_entry_sides.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <functional>

namespace {
namespace journal_entry_sides {

// The statements below are fixed text: only this file's expressions are put in.

QString notExchangeDifference(const QString& line)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM coa_accounts c WHERE c.id = %1.coa_account_id AND c.account_code = '4300')")
        .arg(line);
}

// The first line of the entry on the side named ("debit" or "credit"), as (account, line id).
QString firstOnSide(const char* side, const QString& entryId)
{
    return QStringLiteral("(SELECT l.coa_account_id, l.id FROM journal_lines l WHERE l.journal_entry_id = %1 AND l.%2 > 0 AND %3 "
                          "ORDER BY l.rowid LIMIT 1)")
        .arg(entryId, QLatin1String(side), notExchangeDifference(QStringLiteral("l")));
}

// One column of the first line of a side, as a value.
QString firstOnSideColumn(const char* side, const char* column, const QString& entryId)
{
    return QStringLiteral("(SELECT l.%1 FROM journal_lines l WHERE l.journal_entry_id = %2 AND l.%3 > 0 AND %4 "
                          "ORDER BY l.rowid LIMIT 1)")
        .arg(QLatin1String(column), entryId, QLatin1String(side), notExchangeDifference(QStringLiteral("l")));
}

QString pickSides(const QString& condition)
{
    return QStringLiteral("UPDATE journal_entry_sides SET (debit_account, debit_line) = %1, (credit_account, credit_line) = %2 "
                          "WHERE %3;")
        .arg(firstOnSide("debit", QStringLiteral("journal_entry_sides.entry_id")),
             firstOnSide("credit", QStringLiteral("journal_entry_sides.entry_id")), condition);
}

// What a line adds to the shown rows' sums: it stands on the debit rows when it has a debit and
// on the credit rows when it has a credit, carrying both amounts each time.
QString shownDebit(const QString& line)
{
    return QStringLiteral("(CASE WHEN %1.debit > 0 THEN %1.debit * (1 + (%1.credit > 0)) ELSE 0.0 END)").arg(line);
}

QString shownCredit(const QString& line)
{
    return QStringLiteral("(CASE WHEN %1.credit > 0 THEN %1.credit * (1 + (%1.debit > 0)) ELSE 0.0 END)").arg(line);
}

QString folded(const QString& entry)
{
    return QStringLiteral("lower(coalesce(%1.description, '')), coalesce(%1.description, '') GLOB '*[%2]*'")
        .arg(entry, journalFoldingClass());
}

// The entry's row going first and the head of the statement that writes it again: a row
// replaced would leave the day counts unaware of what it held.
QString rowOfEntry(const QString& entryId)
{
    return QStringLiteral("DELETE FROM journal_entry_sides WHERE entry_id = %1; ").arg(entryId)
        + QStringLiteral("INSERT INTO journal_entry_sides (entry_id, tenant_id, entry_date, reference_type, desc_key, "
                         "folds, lines, shown_debit, shown_credit, debit_account, debit_line, credit_account, credit_line) ");
}

// The row of the entry whose id is given, its sides and sums taken from its lines in the same
// statement, so that the row and its day are written once. One pass over the entry's lines in
// the index by entry gives the count, the sums and the row ids of each side's first line; only
// those two lines are then read from the table.
QString deriveEntry(const QString& entryId)
{
    const QString line = QStringLiteral("l");
    const QString firstRow = QStringLiteral("min(CASE WHEN l.%1 > 0 AND %2 THEN l.rowid END)");
    return rowOfEntry(entryId)
        + QStringLiteral("SELECT e.id, e.tenant_id, e.entry_date, e.reference_type, %1, s.n, s.d, s.c, fd.coa_account_id, "
                         "fd.id, fc.coa_account_id, fc.id FROM journal_entries e, "
                         "(SELECT count(*) AS n, total(%2) AS d, total(%3) AS c, %4 AS fd, %5 AS fc "
                         "FROM journal_lines l WHERE l.journal_entry_id = %6) AS s "
                         "LEFT JOIN journal_lines fd ON fd.rowid = s.fd LEFT JOIN journal_lines fc ON fc.rowid = s.fc "
                         "WHERE e.id = %6;")
              .arg(folded(QStringLiteral("e")), shownDebit(line), shownCredit(line),
                   firstRow.arg(QStringLiteral("debit"), notExchangeDifference(line)),
                   firstRow.arg(QStringLiteral("credit"), notExchangeDifference(line)), entryId);
}

// The same row as files made before derived it, a subquery for each figure and side: the same
// figures, so such a trigger is only made again in today's words.
QString deriveEntryAsBefore(const QString& entryId)
{
    const QString entry = QStringLiteral("e.id");
    return rowOfEntry(entryId)
        + QStringLiteral("SELECT e.id, e.tenant_id, e.entry_date, e.reference_type, %1, "
                         "(SELECT count(*) FROM journal_lines l WHERE l.journal_entry_id = e.id), "
                         "(SELECT total(%2) FROM journal_lines l WHERE l.journal_entry_id = e.id), "
                         "(SELECT total(%3) FROM journal_lines l WHERE l.journal_entry_id = e.id), %4, %5, %6, %7 "
                         "FROM journal_entries e WHERE e.id = %8;")
              .arg(folded(QStringLiteral("e")), shownDebit(QStringLiteral("l")), shownCredit(QStringLiteral("l")),
                   firstOnSideColumn("debit", "coa_account_id", entry), firstOnSideColumn("debit", "id", entry),
                   firstOnSideColumn("credit", "coa_account_id", entry), firstOnSideColumn("credit", "id", entry), entryId);
}

QString addLine(const QString& row)
{
    const QString firstOf = QStringLiteral("%1_line IS NULL AND %2.%1 > 0 AND ") + notExchangeDifference(row);
    const QString debitFirst = firstOf.arg(QStringLiteral("debit"), row);
    const QString creditFirst = firstOf.arg(QStringLiteral("credit"), row);
    // A new line comes after every line of its entry, so it is the first of a side only when the
    // side has none yet.
    return QStringLiteral("UPDATE journal_entry_sides SET lines = lines + 1, shown_debit = shown_debit + %2, "
                          "shown_credit = shown_credit + %3, "
                          "debit_account = CASE WHEN %4 THEN %1.coa_account_id ELSE debit_account END, "
                          "debit_line = CASE WHEN %4 THEN %1.id ELSE debit_line END, "
                          "credit_account = CASE WHEN %5 THEN %1.coa_account_id ELSE credit_account END, "
                          "credit_line = CASE WHEN %5 THEN %1.id ELSE credit_line END WHERE entry_id = %1.journal_entry_id;")
        .arg(row, shownDebit(row), shownCredit(row), debitFirst, creditFirst);
}

// An emptied entry is set to exactly zero so that no rounding residue stays behind.
QString removeLine(const QString& row)
{
    return QStringLiteral("UPDATE journal_entry_sides SET shown_debit = CASE WHEN lines <= 1 THEN 0.0 ELSE shown_debit - %2 END, "
                          "shown_credit = CASE WHEN lines <= 1 THEN 0.0 ELSE shown_credit - %3 END, lines = lines - 1 "
                          "WHERE entry_id = %1.journal_entry_id;")
        .arg(row, shownDebit(row), shownCredit(row));
}

QString linesOnAccount(const QString& account)
{
    return QStringLiteral("entry_id IN (SELECT journal_entry_id FROM journal_lines WHERE coa_account_id = %1)").arg(account);
}

const TriggerKeptTable& definition();
const TriggerKeptTable& dayDefinition();

// Every row derived again in one pass. The day counts go first (they are counted again from
// these rows right after), and the indexes are made after the rows: kept up row by row, a
// book of a million lines took minutes.
void recount(AppDatabase& db)
{
    dropKeptTriggers(db, dayDefinition());
    db.executor().execute(QStringLiteral("DROP TABLE IF EXISTS journal_side_days"));
    for (const char* index : {"idx_journal_entry_sides_day", "idx_journal_entry_sides_order", "idx_journal_entry_sides_order_az"})
        db.executor().execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
    db.executor().execute(QStringLiteral("DELETE FROM journal_entry_sides"));
    // The first line of a side: the engine takes the other columns from the row of the minimum.
    const QString first = QStringLiteral("(SELECT l.journal_entry_id AS entry, l.coa_account_id AS account, l.id AS line, "
                                         "min(l.rowid) FROM journal_lines l WHERE l.%1 > 0 AND %2 GROUP BY l.journal_entry_id)");
    db.executor().execute(
        QStringLiteral("INSERT INTO journal_entry_sides (entry_id, tenant_id, entry_date, reference_type, desc_key, folds, lines, "
                       "shown_debit, shown_credit, debit_account, debit_line, credit_account, credit_line) SELECT e.id, "
                       "e.tenant_id, e.entry_date, e.reference_type, %1, coalesce(s.n, 0), coalesce(s.d, 0.0), "
                       "coalesce(s.c, 0.0), fd.account, fd.line, fc.account, fc.line FROM journal_entries e LEFT JOIN "
                       "(SELECT journal_entry_id AS id, count(*) AS n, total(%2) AS d, total(%3) AS c FROM journal_lines l "
                       "GROUP BY journal_entry_id) s ON s.id = e.id LEFT JOIN %4 fd ON fd.entry = e.id LEFT JOIN %5 fc "
                       "ON fc.entry = e.id")
            .arg(folded(QStringLiteral("e")), shownDebit(QStringLiteral("l")), shownCredit(QStringLiteral("l")),
                 first.arg(QStringLiteral("debit"), notExchangeDifference(QStringLiteral("l"))),
                 first.arg(QStringLiteral("credit"), notExchangeDifference(QStringLiteral("l")))));
    for (const QString& index : definition().indexSql)
        db.executor().execute(index);
}

// The triggers keeping the rows, an entry's row derived by `derive`.
std::vector<KeptTrigger> sideTriggers(const std::function<QString(const QString&)>& derive)
{
    return {
        // A new entry's lines are written before it: no side to join yet, so nothing runs.
        {QStringLiteral("journal_entry_sides_line_insert"), QStringLiteral("AFTER INSERT ON journal_lines"),
         addLine(QStringLiteral("NEW")),
         QStringLiteral("EXISTS (SELECT 1 FROM journal_entry_sides WHERE entry_id = NEW.journal_entry_id)")},
        {QStringLiteral("journal_entry_sides_line_delete"), QStringLiteral("AFTER DELETE ON journal_lines"),
         removeLine(QStringLiteral("OLD")) + u' '
             + pickSides(QStringLiteral("entry_id = OLD.journal_entry_id AND OLD.id IN (debit_line, credit_line)"))},
        // A line moved or changed may change the order of its sides: both entries pick again.
        {QStringLiteral("journal_entry_sides_line_update"),
         QStringLiteral("AFTER UPDATE OF id, journal_entry_id, coa_account_id, debit, credit ON journal_lines"),
         removeLine(QStringLiteral("OLD")) + u' '
             + QStringLiteral("UPDATE journal_entry_sides SET lines = lines + 1, shown_debit = shown_debit + %1, "
                              "shown_credit = shown_credit + %2 WHERE entry_id = NEW.journal_entry_id; ")
                   .arg(shownDebit(QStringLiteral("NEW")), shownCredit(QStringLiteral("NEW")))
             + pickSides(QStringLiteral("entry_id IN (OLD.journal_entry_id, NEW.journal_entry_id)"))},
        // An entry may arrive after its lines (a pulled page keeps no order).
        {QStringLiteral("journal_entry_sides_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
         derive(QStringLiteral("NEW.id"))},
        {QStringLiteral("journal_entry_sides_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
         QStringLiteral("DELETE FROM journal_entry_sides WHERE entry_id = OLD.id;")},
        {QStringLiteral("journal_entry_sides_entry_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, entry_date, reference_type, description ON journal_entries"),
         QStringLiteral("DELETE FROM journal_entry_sides WHERE entry_id = OLD.id; ") + derive(QStringLiteral("NEW.id"))},
        // So may the exchange difference account, whose lines take no side.
        {QStringLiteral("journal_entry_sides_account_insert"), QStringLiteral("AFTER INSERT ON coa_accounts"),
         pickSides(QStringLiteral("NEW.account_code = '4300' AND ") + linesOnAccount(QStringLiteral("NEW.id")))},
        {QStringLiteral("journal_entry_sides_account_delete"), QStringLiteral("AFTER DELETE ON coa_accounts"),
         pickSides(QStringLiteral("OLD.account_code = '4300' AND ") + linesOnAccount(QStringLiteral("OLD.id")))},
        {QStringLiteral("journal_entry_sides_account_update"), QStringLiteral("AFTER UPDATE OF id, account_code ON coa_accounts"),
         pickSides(QStringLiteral("'4300' IN (OLD.account_code, NEW.account_code) AND (%1 OR %2)")
                       .arg(linesOnAccount(QStringLiteral("OLD.id")), linesOnAccount(QStringLiteral("NEW.id"))))},
    };
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = withEarlierLineInserts({
        kJournalEntrySidesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS journal_entry_sides (entry_id TEXT NOT NULL PRIMARY KEY, tenant_id TEXT, "
                       "entry_date INTEGER, reference_type TEXT, desc_key TEXT NOT NULL DEFAULT '', folds INTEGER NOT NULL "
                       "DEFAULT 0, debit_account TEXT, debit_line TEXT, credit_account TEXT, credit_line TEXT, lines INTEGER "
                       "NOT NULL DEFAULT 0, shown_debit REAL NOT NULL DEFAULT 0.0, shown_credit REAL NOT NULL DEFAULT 0.0)"),
        sideTriggers(deriveEntry),
        recount,
        QStringLiteral("the journal list's entry sides were incomplete and were made again"),
        {// A range's entries of one pair of sides. The day counts answer the whole days of a range:
         // its sums, read from the rows only for the part of a day at either end, stay out.
         QStringLiteral("CREATE INDEX IF NOT EXISTS idx_journal_entry_sides_day ON journal_entry_sides (tenant_id, entry_date, "
                        "debit_account, credit_account)"),
         // The entries of one pair of sides in the order of their descriptions: Z-A walks it
         // backwards, A-Z walks the descriptions forwards and each one's entries backwards.
         QStringLiteral(
             "CREATE INDEX IF NOT EXISTS idx_journal_entry_sides_order ON journal_entry_sides (tenant_id, debit_account, "
             "credit_account, desc_key, entry_date, entry_id)")},
        // Files made before kept the range with its sides and sums in one wide index, and the
        // order a second time for A-Z.
        [](AppDatabase& db) {
            for (const char* index : {"idx_journal_entry_sides_range", "idx_journal_entry_sides_order_az"})
                db.executor().execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(index)));
        },
        keptTriggerMarks(sideTriggers(deriveEntryAsBefore)),
    });
    return table;
}

// Per tenant, UTC day and pair of side accounts: the entries, their shown
// sums and how many of them fold otherwise, so that a year's pairs read a day a row.
// A side kept here: '' for none, else "=" and the account's id, so that an empty id stays apart.
QString sideKey(const QString& column)
{
    return QStringLiteral("(CASE WHEN %1 IS NULL THEN '' ELSE '=' || %1 END)").arg(column);
}

QString addToDay(const QString& row)
{
    return QStringLiteral("INSERT INTO journal_side_days (tenant_id, day, debit_account, credit_account, entries, folds, "
                          "shown_debit, shown_credit) VALUES (coalesce(%1.tenant_id, ''), %2, %3, %4, 1, %1.folds, "
                          "%1.shown_debit, %1.shown_credit) "
                          "ON CONFLICT (tenant_id, day, debit_account, credit_account) DO UPDATE SET entries = entries + 1, "
                          "folds = folds + excluded.folds, shown_debit = shown_debit + excluded.shown_debit, "
                          "shown_credit = shown_credit + excluded.shown_credit;")
        .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")), sideKey(row + QStringLiteral(".debit_account")),
             sideKey(row + QStringLiteral(".credit_account")));
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString removeFromDay(const QString& row)
{
    return QStringLiteral("UPDATE journal_side_days SET shown_debit = CASE WHEN entries <= 1 THEN 0.0 ELSE shown_debit - "
                          "%1.shown_debit END, shown_credit = CASE WHEN entries <= 1 THEN 0.0 ELSE shown_credit - %1.shown_credit "
                          "END, folds = folds - %1.folds, entries = entries - 1 WHERE tenant_id = coalesce(%1.tenant_id, '') AND "
                          "day = %2 AND debit_account = %3 AND credit_account = %4;")
        .arg(row, keptUtcDay(row + QStringLiteral(".entry_date")), sideKey(row + QStringLiteral(".debit_account")),
             sideKey(row + QStringLiteral(".credit_account")));
}

const TriggerKeptTable& dayDefinition()
{
    static const TriggerKeptTable table{
        kJournalSideDaysTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS journal_side_days (tenant_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "debit_account TEXT NOT NULL, credit_account TEXT NOT NULL, entries INTEGER NOT NULL DEFAULT 0, folds "
                       "INTEGER NOT NULL DEFAULT 0, shown_debit REAL NOT NULL DEFAULT 0.0, shown_credit REAL NOT NULL DEFAULT "
                       "0.0, PRIMARY KEY (tenant_id, day, debit_account, credit_account))"),
        {
            {QStringLiteral("journal_side_days_insert"), QStringLiteral("AFTER INSERT ON journal_entry_sides"),
             addToDay(QStringLiteral("NEW"))},
            {QStringLiteral("journal_side_days_delete"), QStringLiteral("AFTER DELETE ON journal_entry_sides"),
             removeFromDay(QStringLiteral("OLD"))},
            {QStringLiteral("journal_side_days_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, entry_date, debit_account, credit_account, folds, shown_debit, "
                            "shown_credit ON journal_entry_sides"),
             removeFromDay(QStringLiteral("OLD")) + u' ' + addToDay(QStringLiteral("NEW"))},
        },
        [](AppDatabase& db) {
            db.executor().execute(QStringLiteral("DELETE FROM journal_side_days"));
            db.executor().execute(
                QStringLiteral("INSERT INTO journal_side_days (tenant_id, day, debit_account, credit_account, entries, folds, "
                               "shown_debit, shown_credit) SELECT coalesce(tenant_id, ''), %1, %2, %3, count(*), total(folds), "
                               "total(shown_debit), total(shown_credit) FROM journal_entry_sides GROUP BY 1, 2, 3, 4")
                    .arg(keptUtcDay(QStringLiteral("entry_date")), sideKey(QStringLiteral("debit_account")),
                         sideKey(QStringLiteral("credit_account"))));
        },
        QStringLiteral("the journal list's day counts were incomplete and were counted again"),
        {}};
    return table;
}

} // namespace journal_entry_sides
} // namespace

const QString& journalFoldingClass()
{
    static const QString characters = [] {
        // Ranges of code points, each holding every cased letter of a script beyond ASCII, and
        // the private use area on: there UTF-16 and code points order differently.
        const char32_t ranges[][2] = {{0x00C0, 0x058F}, {0x10A0, 0x10FF}, {0x13A0, 0x13FF}, {0x1C80, 0x1CBF}, {0x1E00, 0x1FFF}, {0x2100, 0x218F},
                                      {0x24B6, 0x24E9}, {0x2C00, 0x2D2F}, {0xA640, 0xA7FF}, {0xE000, 0x10FFFF}};
        QString text;
        for (const auto& range : ranges) {
            text += QString::fromUcs4(&range[0], 1);
            text += u'-';
            text += QString::fromUcs4(&range[1], 1);
        }
        return text;
    }();
    return characters;
}

void ensureJournalEntrySides(AppDatabase& db, bool rebuild)
{
    using namespace journal_entry_sides;
    ensureTriggerKeptTable(db, definition(), rebuild);
    // After the sides: a recount of theirs has fed these already, and these count theirs again.
    ensureTriggerKeptTable(db, dayDefinition(), rebuild);
}

void dropJournalEntrySidesTriggers(AppDatabase& db)
{
    using namespace journal_entry_sides;
    dropKeptTriggers(db, definition());
    dropKeptTriggers(db, dayDefinition());
}
