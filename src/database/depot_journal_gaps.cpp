/*
 * Keeps a table of the depot records that no journal entry names, in step with both sides.
 * Triggers on the two depot tables note a new record without a journal and forget a deleted one;
 * triggers on journal_entries forget a record once an entry names it and note it again when its
 * last entry goes. A recount finds the same rows from scratch. All of these statements are built
 * from one list of sources and handed as one definition to the shared trigger-kept-table
 * functions.
 */
#include "database/depot_journal_gaps.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

namespace {

// The strings go into SQL and trigger names as they are, so they must hold no quotes or percent
// marks.
struct DepotGapSource {
    QString referenceType; // of the record's journal entry
    QString table;
    QString name; // in the triggers' names
};

// The row triggers, the recount and noteRecordOfEntry() follow this list, but namesDepot() spells
// the types out: a kind added here must be added there too.
const std::vector<DepotGapSource>& depotGapSources()
{
    static const std::vector<DepotGapSource> sources{
        {QStringLiteral("depot_in"), QStringLiteral("depot_stock_ins"), QStringLiteral("in")},
        {QStringLiteral("depot_out"), QStringLiteral("depot_stock_outs"), QStringLiteral("out")},
    };
    return sources;
}

// The statements below are fixed text: only this file's names are put in.

QString noJournalFor(const DepotGapSource& source, const QString& recordId)
{
    // `recordId` is an SQL expression such as NEW.id or s.id, not a value, so it stands unquoted.
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM journal_entries e WHERE e.reference_id = %1 AND e.reference_type = '%2')")
        .arg(recordId, source.referenceType);
}

// The record `row` (NEW or OLD of its depot table) noted when no journal names it.
QString noteRecord(const DepotGapSource& source, const QString& row)
{
    return QStringLiteral("INSERT OR IGNORE INTO depot_journal_gaps (reference_type, record_id) SELECT '%1', %2.id WHERE %3;")
        .arg(source.referenceType, row, noJournalFor(source, row + QStringLiteral(".id")));
}

// Does nothing when the record isn't listed, so callers needn't know whether a journal named it.
QString forgetRecord(const DepotGapSource& source, const QString& row)
{
    return QStringLiteral("DELETE FROM depot_journal_gaps WHERE reference_type = '%1' AND record_id = %2.id;")
        .arg(source.referenceType, row);
}

// The record an entry `row` of journal_entries named, noted again when no other entry names it.
QString noteRecordOfEntry(const QString& row)
{
    // Runs after the change, so NOT EXISTS sees only the entries that remain. Selecting from the
    // depot table keeps out a record that is itself gone.
    QString statements;
    for (const DepotGapSource& source : depotGapSources())
        statements += QStringLiteral("INSERT OR IGNORE INTO depot_journal_gaps (reference_type, record_id) SELECT '%1', s.id "
                                     "FROM %2 s WHERE %3.reference_type = '%1' AND s.id = %3.reference_id AND %4;")
                          .arg(source.referenceType, source.table, row, noJournalFor(source, QStringLiteral("s.id")));
    return statements;
}

// No look at other entries is needed: a single one naming the record closes its gap.
QString forgetRecordOfEntry(const QString& row)
{
    return QStringLiteral("DELETE FROM depot_journal_gaps WHERE reference_type = %1.reference_type AND record_id = %1.reference_id;")
        .arg(row);
}

// A null reference_type makes this null, which a condition doesn't take as true.
QString namesDepot(const QString& row)
{
    return QStringLiteral("%1.reference_type IN ('depot_in', 'depot_out')").arg(row);
}

std::vector<KeptTrigger> depotGapTriggers()
{
    std::vector<KeptTrigger> triggers;
    for (const DepotGapSource& source : depotGapSources()) {
        const QString prefix = QStringLiteral("depot_journal_gaps_") + source.name;
        triggers.push_back({prefix + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + source.table,
                            noteRecord(source, QStringLiteral("NEW"))});
        triggers.push_back({prefix + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + source.table,
                            forgetRecord(source, QStringLiteral("OLD"))});
        // Forget comes before note: an update that sets id to its own value would otherwise delete
        // the gap it should keep.
        triggers.push_back({prefix + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF id ON ") + source.table,
                            forgetRecord(source, QStringLiteral("OLD")) + u' ' + noteRecord(source, QStringLiteral("NEW"))});
    }
    // Only entries of the depot run a statement: a sale's journal costs the condition alone.
    triggers.push_back({QStringLiteral("depot_journal_gaps_entry_insert"), QStringLiteral("AFTER INSERT ON journal_entries"),
                        forgetRecordOfEntry(QStringLiteral("NEW")), namesDepot(QStringLiteral("NEW"))});
    triggers.push_back({QStringLiteral("depot_journal_gaps_entry_delete"), QStringLiteral("AFTER DELETE ON journal_entries"),
                        noteRecordOfEntry(QStringLiteral("OLD")), namesDepot(QStringLiteral("OLD"))});
    // An entry moved from record A to B notes A, unless another entry names it, and forgets B.
    // Either side may be the depot's, hence the OR.
    triggers.push_back({QStringLiteral("depot_journal_gaps_entry_update"),
                        QStringLiteral("AFTER UPDATE OF reference_id, reference_type ON journal_entries"),
                        noteRecordOfEntry(QStringLiteral("OLD")) + u' ' + forgetRecordOfEntry(QStringLiteral("NEW")),
                        namesDepot(QStringLiteral("OLD")) + QStringLiteral(" OR ") + namesDepot(QStringLiteral("NEW"))});
    return triggers;
}

void recountDepotGaps(AppDatabase& db)
{
    // Emptied first, because INSERT OR IGNORE would leave in place records that have a journal by
    // now.
    db.executor().execute(QStringLiteral("DELETE FROM depot_journal_gaps"));
    for (const DepotGapSource& source : depotGapSources())
        db.executor().execute(QStringLiteral("INSERT OR IGNORE INTO depot_journal_gaps (reference_type, record_id) "
                                             "SELECT '%1', s.id FROM %2 s WHERE %3")
                                  .arg(source.referenceType, source.table, noJournalFor(source, QStringLiteral("s.id"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kDepotJournalGapsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS depot_journal_gaps (reference_type TEXT NOT NULL, record_id TEXT NOT NULL, "
                       "PRIMARY KEY (reference_type, record_id)) WITHOUT ROWID"),
        depotGapTriggers(),
        recountDepotGaps,
        QStringLiteral("the depot records without a journal were incomplete and were found again"),
    };
    return table;
}

} // namespace

void ensureDepotJournalGaps(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, definition(), rebuild);
}

// Changes made while the triggers are gone reach the list only through a recount.
void dropDepotJournalGapsTriggers(AppDatabase& db)
{
    dropKeptTriggers(db, definition());
}
