/*
 * Counts in one table which numbers the shareholders' ledger rows hold, so that numbering need not
 * scan the ledger. Triggers run countRow's SQL when a numbered row is inserted, deleted or
 * changed, and recountNumbers fills the table afresh with the same condition and the same marks.
 * definition() bundles both for the shared trigger-kept-table code. The two lookups at the end
 * only read, and rely on a row being there exactly while its count is above 0.
 */
#include "database/shareholder_number_marks.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {
namespace shareholder_number_marks {

// The statements below are fixed text: only this file's names are put in.

const QString numberedTypes
    = QStringLiteral("('shareholder_investment', 'shareholder_withdrawal', 'profit_distribution', 'other_income')");

// The condition for a row to count, for the row name NEW, OLD or a table alias. Triggers and
// recount must share it, or a recount would give other totals than the triggers kept.
QString numbered(const QString& row)
{
    return QStringLiteral("%1.entity_type = 'shareholder' AND %1.reference_type IN %2 AND %1.description IS NOT NULL")
        .arg(row, numberedTypes);
}

// One SQL row per mark of the description; each m.value is a pair whose element 0 is placed and
// element 1 the sequence. The SQL function shares its name with the table and must be registered
// on the connection, as openHandle does.
QString marksOf(const QString& row)
{
    return QStringLiteral("json_each(shareholder_number_marks(%1.reference_type, %1.description))").arg(row);
}

// The row's numbers counted in (sign 1) or out (sign -1); a count that reaches 0 goes, so the
// highest is always one a row holds.
QString countRow(const QString& row, int sign)
{
    // The WHERE does two jobs: the update trigger may fire when only one of OLD and NEW counts,
    // and SQLite needs it to read ON CONFLICT after a SELECT as an upsert and not as a join. With
    // n at 2 and sign -1, the conflict branch leaves 1.
    QString statements = QStringLiteral(
        "INSERT INTO shareholder_number_marks (tenant_id, reference_type, placed, sequence, n) "
        "SELECT %1.tenant_id, %1.reference_type, json_extract(m.value, '$[0]'), json_extract(m.value, '$[1]'), %2 "
        "FROM %3 m WHERE %4 ON CONFLICT (tenant_id, reference_type, placed, sequence) DO UPDATE SET n = n + excluded.n;")
                             .arg(row)
                             .arg(sign)
                             .arg(marksOf(row), numbered(row));
    // Only counting out can bring a count to 0, so only then is the second statement added. It
    // looks at the marks of this row alone, not at the whole table.
    if (sign < 0)
        statements += QStringLiteral(
            " DELETE FROM shareholder_number_marks WHERE tenant_id = %1.tenant_id AND reference_type = %1.reference_type "
            "AND (placed, sequence) IN (SELECT json_extract(m.value, '$[0]'), json_extract(m.value, '$[1]') FROM %2 m) "
            "AND n <= 0;")
                          .arg(row, marksOf(row));
    return statements;
}

// An update counts OLD out before it counts NEW in. A number held once and left unchanged goes
// from 1 to 0, is deleted, and comes back as 1. Updates of columns that are not listed do not fire
// the trigger, so a column that numbered() or marksOf() starts to read must be added to that list.
std::vector<KeptTrigger> numberTriggers()
{
    const QString table = QStringLiteral("currency_ledger_entries");
    return {
        {QStringLiteral("shareholder_number_marks_insert"), QStringLiteral("AFTER INSERT ON ") + table,
         countRow(QStringLiteral("NEW"), 1), numbered(QStringLiteral("NEW"))},
        {QStringLiteral("shareholder_number_marks_delete"), QStringLiteral("AFTER DELETE ON ") + table,
         countRow(QStringLiteral("OLD"), -1), numbered(QStringLiteral("OLD"))},
        {QStringLiteral("shareholder_number_marks_update"),
         QStringLiteral("AFTER UPDATE OF tenant_id, entity_type, reference_type, description ON ") + table,
         countRow(QStringLiteral("OLD"), -1) + u' ' + countRow(QStringLiteral("NEW"), 1),
         QStringLiteral("(%1) OR (%2)").arg(numbered(QStringLiteral("OLD")), numbered(QStringLiteral("NEW")))},
    };
}

void recountNumbers(AppDatabase& db)
{
    // The table must be empty first: the insert has no conflict clause, so a row left over would
    // break the primary key.
    db.executor().execute(QStringLiteral("DELETE FROM shareholder_number_marks"));
    db.executor().execute(
        QStringLiteral("INSERT INTO shareholder_number_marks (tenant_id, reference_type, placed, sequence, n) "
                       "SELECT c.tenant_id, c.reference_type, json_extract(m.value, '$[0]'), json_extract(m.value, '$[1]'), "
                       "COUNT(*) FROM currency_ledger_entries c, %1 m WHERE %2 GROUP BY 1, 2, 3, 4")
            .arg(marksOf(QStringLiteral("c")), numbered(QStringLiteral("c"))));
}

// Built once, on first use. The last member calls definition() again, which works only because it
// runs after the table has been built.
const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kShareholderNumberMarksTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS shareholder_number_marks (tenant_id TEXT NOT NULL, reference_type TEXT "
                       "NOT NULL, placed INTEGER NOT NULL, sequence INTEGER NOT NULL, n INTEGER NOT NULL, "
                       "PRIMARY KEY (tenant_id, reference_type, sequence, placed)) WITHOUT ROWID"),
        numberTriggers(),
        recountNumbers,
        QStringLiteral("the shareholders' numbers in use were incomplete and were read again"),
        {},
        // A number's two marks (where the service wrote it, and held as text) sit side by side, so
        // a posting writes one page of them; a file of the earlier order is counted again.
        [](AppDatabase& db) { dropEarlierKeptForm(db, definition(), QStringLiteral("sequence"), 3); },
    };
    return table;
}

} // namespace shareholder_number_marks
} // namespace

// The connection must already know the SQL function that marksOf names, since both the recount and
// the triggers call it.
void ensureShareholderNumberMarks(AppDatabase& db, bool rebuild)
{
    using namespace shareholder_number_marks;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// Until ensureShareholderNumberMarks has run again, ledger changes are not counted; it finds the
// triggers missing and recounts.
void dropShareholderNumberMarksTriggers(AppDatabase& db)
{
    using namespace shareholder_number_marks;
    dropKeptTriggers(db, definition());
}

// Gives nothing when no row has placed = 1. With a mark of 90 at placed 0 and one of 12 at placed
// 1, the answer is 12.
std::optional<qint64> highestShareholderSequence(AppDatabase& db, const QString& tenantId, const QString& referenceType)
{
    // From the highest sequence down: the first is nearly always one the service wrote.
    const SqlResult found = db.customSelect(QStringLiteral("SELECT sequence FROM shareholder_number_marks WHERE tenant_id = ? "
                                                           "AND reference_type = ? AND placed = 1 ORDER BY sequence DESC LIMIT 1"),
                                            {tenantId, referenceType});
    if (found.rows.empty())
        return std::nullopt;
    if (found.scalar().isNull())
        return std::nullopt;
    return found.scalar().toInt();
}

// The four conditions name the whole primary key, so this is a single lookup. The count need not
// be read, as a row at 0 does not stay.
bool shareholderSequenceHeld(AppDatabase& db, const QString& tenantId, const QString& referenceType, qint64 sequence)
{
    return !db.customSelect(QStringLiteral("SELECT 1 FROM shareholder_number_marks WHERE tenant_id = ? AND "
                                           "reference_type = ? AND placed = 0 AND sequence = ?"),
                            {tenantId, referenceType, sequence})
                .rows.empty();
}
