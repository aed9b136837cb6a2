/*
 * Sets up tables whose figures SQLite triggers keep current, and repairs them when the schema
 * found in the database differs from the one described. The stored trigger texts are compared with
 * those built here: an unknown difference has the trigger made again and the figures recounted,
 * while a known earlier wording only replaces the trigger. The comparison is literal, so even a
 * changed space in a trigger counts as a difference. The other helpers build trigger lists, SQL
 * conditions and the day arithmetic that such tables need.
 */
#include "database/trigger_kept_table.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/schema_marks.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>

#include <algorithm>

namespace {

// The text the engine keeps for a trigger made below, to tell a trigger of an earlier version.
QString storedTriggerSql(const KeptTrigger& trigger, const QString& ifNotExists = {})
{
    // SQLite leaves IF NOT EXISTS out of the text it stores, so comparisons use the form without
    // it. END follows the body directly, so the body must close its last statement with a
    // semicolon. All parts go in through one arg call, so a %1 inside a body is not replaced.
    const QString when = trigger.when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + trigger.when;
    return QStringLiteral("CREATE TRIGGER %1%2 %3 FOR EACH ROW%4 BEGIN %5 END")
        .arg(ifNotExists, trigger.name, trigger.event, when, trigger.body);
}

// Covers the table, index and trigger texts. A change in prepare, recount or rewordedFrom alone
// leaves the fingerprint as it was.
QByteArray fingerprintOf(const TriggerKeptTable& table)
{
    QStringList texts{table.name, table.createSql};
    texts += table.indexSql;
    for (const KeptTrigger& trigger : table.triggers)
        texts.append(storedTriggerSql(trigger));
    return schemaFingerprint(texts);
}

} // namespace

// The first 16 hex digits of the SHA-256 stand for the whole text, so an earlier wording can be
// recognised without keeping it.
QString keptTriggerTextMark(const QString& storedSql)
{
    return QString::fromLatin1(QCryptographicHash::hash(storedSql.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString keptTriggerMark(const KeptTrigger& trigger)
{
    return keptTriggerTextMark(storedTriggerSql(trigger));
}

QStringList keptTriggerMarks(const std::vector<KeptTrigger>& triggers)
{
    QStringList marks;
    for (const KeptTrigger& trigger : triggers)
        marks << keptTriggerMark(trigger);
    return marks;
}

QString keptLineHasEntry(const QString& row)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM journal_entries WHERE id = %1.journal_entry_id)").arg(row);
}

// Adds the marks the triggers would have if those named "_line_insert" had no WHEN. A database
// holding that form then gets the trigger replaced without a recount. Only the copy loses its
// condition; the table's own triggers keep theirs.
TriggerKeptTable withEarlierLineInserts(TriggerKeptTable table)
{
    std::vector<KeptTrigger> earlier = table.triggers;
    for (KeptTrigger& trigger : earlier)
        if (trigger.name.endsWith(QLatin1StringView("_line_insert")))
            trigger.when.clear();
    table.rewordedFrom += keptTriggerMarks(earlier);
    return table;
}

// SQLite's integer division cuts toward zero, so a negative time that is not on a day boundary
// needs one day less: -1 gives 0 - 1 = -1, while -86400 gives -1 - 0 = -1. floorDay in
// keptDayParts follows the same rule, and the two must agree.
QString keptUtcDay(const QString& column)
{
    return QStringLiteral("(CAST(%1 AS INTEGER) / 86400 - (CAST(%1 AS INTEGER) % 86400 < 0))").arg(column);
}

// Splits a range of seconds, both ends included, into whole UTC days and the leftover edges. From
// 100000 to 300000 gives day 2 as first and last whole day, with the edges 100000 to 172799 and
// 259200 to 300000. An open end has no day bound and no edge; a reversed range is only marked
// empty.
KeptDayParts keptDayParts(std::optional<qint64> from, std::optional<qint64> to)
{
    const auto floorDay = [](qint64 seconds) { return seconds / 86400 - (seconds % 86400 < 0 ? 1 : 0); };
    KeptDayParts parts;
    if (from && to && *from > *to) {
        parts.empty = true;
        return parts;
    }
    // Rounds up to the first day that starts within the range: 86400 gives day 1, 86401 gives day
    // 2.
    parts.firstDay = from ? std::optional<qint64>(floorDay(*from + 86399)) : std::nullopt;
    // The end is included, so a day is whole when its last second is reached: 86399 gives day 0,
    // 86398 gives -1.
    parts.lastDay = to ? std::optional<qint64>(floorDay(*to + 1) - 1) : std::nullopt;
    // No whole day fits, as with 100 to 200, where the first day is 1 and the last is -1. The
    // range becomes a single edge, because the two edges below would reach beyond it.
    if (parts.firstDay && parts.lastDay && *parts.firstDay > *parts.lastDay) {
        parts.wholeDays = false;
        parts.edges.emplace_back(*from, *to);
        return parts;
    }
    if (from && *from < *parts.firstDay * 86400)
        parts.edges.emplace_back(*from, *parts.firstDay * 86400 - 1);
    if (to && *to >= (*parts.lastDay + 1) * 86400)
        parts.edges.emplace_back((*parts.lastDay + 1) * 86400, *to);
    return parts;
}

// An update takes the old row out and puts the new one in, within one trigger. It fires only for
// the watched columns, so these must include every column the row's statement depends on.
void addKeptRowTriggers(std::vector<KeptTrigger>& out, const QString& name, const QString& table, const QString& watched,
                        const std::function<QString(const QString& row, int sign)>& row)
{
    out.push_back({name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, row(QStringLiteral("NEW"), 1)});
    out.push_back({name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, row(QStringLiteral("OLD"), -1)});
    out.push_back({name + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(watched, table),
                   row(QStringLiteral("OLD"), -1) + u' ' + row(QStringLiteral("NEW"), 1)});
}

void addKeptRowTriggers(std::vector<KeptTrigger>& out, const QString& name, const QString& table, const QString& watched,
                        const std::function<QString(const QString& row)>& statement, const std::function<QString(const QString& row)>& when)
{
    out.push_back({name + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + table, statement(QStringLiteral("NEW")),
                   when(QStringLiteral("NEW"))});
    out.push_back({name + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + table, statement(QStringLiteral("OLD")),
                   when(QStringLiteral("OLD"))});
    // Fires when the condition holds for either the old or the new row, and then runs the
    // statement for both. The statement must therefore cope with a row that does not meet the
    // condition.
    out.push_back({name + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(watched, table),
                   statement(QStringLiteral("OLD")) + u' ' + statement(QStringLiteral("NEW")),
                   u'(' + when(QStringLiteral("OLD")) + QStringLiteral(" OR ") + when(QStringLiteral("NEW")) + u')'});
}

// Builds the SET list of an upsert that adds the incoming figures to the stored ones. When the
// count comes to 0, the figures are set to 0.0, since sums of doubles can leave a remainder: 0.1 +
// 0.2 - 0.3 is not exactly 0. The right-hand sides read the row as it was before the update, so
// each figure sees the old count.
QString keptSumsMerge(const QString& count, const QStringList& figures)
{
    QStringList sets;
    for (const QString& figure : figures)
        sets << QStringLiteral("%1 = CASE WHEN %2 + excluded.%2 = 0 THEN 0.0 ELSE %1 + excluded.%1 END").arg(figure, count);
    sets << QStringLiteral("%1 = %1 + excluded.%1").arg(count);
    return sets.join(QStringLiteral(", "));
}

void ensureTriggerKeptTable(AppDatabase& db, const TriggerKeptTable& table, bool rebuild)
{
    // Checked with these very texts at the last complete open, and no trigger or table made or
    // dropped since: nothing can be missing or stale.
    SchemaMarks* schemaMarks = db.schemaMarks();
    const QByteArray fingerprint = schemaMarks ? fingerprintOf(table) : QByteArray();
    const auto noteChecked = [&] {
        if (schemaMarks)
            schemaMarks->checked(table.name, fingerprint);
    };
    if (schemaMarks && !rebuild && schemaMarks->unchanged(table.name, fingerprint)) {
        noteChecked();
        return;
    }
    // Runs before the schema is read, so anything it drops counts as missing below.
    if (table.prepare)
        table.prepare(db);
    // Indexes are not in this list, so a missing index alone causes no recount.
    QStringList names{table.name};
    for (const KeptTrigger& trigger : table.triggers)
        names.append(trigger.name);
    QStringList marks;
    SqlArgs args;
    for (const QString& name : names) {
        marks.append(QStringLiteral("?"));
        args.push_back(name);
    }
    QHash<QString, QString> stored;
    for (const auto& row :
         db.customSelect(QStringLiteral("SELECT name, COALESCE(sql, '') FROM sqlite_master WHERE type IN ('table', 'trigger') "
                                        "AND name IN (%1)")
                             .arg(marks.join(u',')),
                         args)
             .rows)
        stored.insert(row[0].toText(), row[1].toText());
    // A trigger whose text differs from today's counts as missing: it is made again and the
    // figures it kept are taken again by today's rule.
    // One in earlier words of the same rule is only made again.
    QStringList stale, reworded;
    for (const KeptTrigger& trigger : table.triggers)
        if (stored.contains(trigger.name) && stored.value(trigger.name) != storedTriggerSql(trigger))
            (table.rewordedFrom.contains(keptTriggerTextMark(stored.value(trigger.name))) ? reworded : stale).append(trigger.name);
    // The figures were kept by the same rule, so they stand and only the text is replaced.
    for (const KeptTrigger& trigger : table.triggers)
        if (reworded.contains(trigger.name)) {
            db.executor().execute(QStringLiteral("DROP TRIGGER ") + trigger.name);
            db.executor().execute(storedTriggerSql(trigger));
        }
    // Reworded triggers count as present, stale ones do not. With a table and three triggers, one
    // of them stale, 3 of 4 names are present and the figures are recounted.
    const qsizetype present = stored.size() - stale.size();
    if (present == names.size() && !rebuild) {
        // An index added to a table kept already is made without taking the figures again.
        for (const QString& index : table.indexSql)
            db.executor().execute(index);
        noteChecked();
        return;
    }

    // Fixed text of the callers only: no outside input reaches these statements.
    for (const QString& name : stale)
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + name);
    // Also reached when the table exists and only a trigger was stale, or on a rebuild, so the
    // create text must accept a table that is already there.
    db.executor().execute(table.createSql);
    for (const QString& index : table.indexSql)
        db.executor().execute(index);
    for (const KeptTrigger& trigger : table.triggers)
        db.executor().execute(storedTriggerSql(trigger, QStringLiteral("IF NOT EXISTS ")));
    // The table may still hold earlier figures, so the recount has to replace them, not add to
    // them.
    table.recount(db);
    // With nothing present the table is simply new, so the note is logged only when some parts
    // were found and others were not.
    if (present > 0 && present < names.size())
        logDebug("AppDatabase", table.incompleteNote);
    // Noted last, so a step that throws leaves the table unmarked by this call.
    noteChecked();
}

// The table and its rows stay, but its figures no longer follow changes.
void dropKeptTriggers(AppDatabase& db, const TriggerKeptTable& table)
{
    for (const KeptTrigger& trigger : table.triggers)
        db.executor().execute(QStringLiteral("DROP TRIGGER IF EXISTS ") + trigger.name);
}

void dropEarlierKeptForm(AppDatabase& db, const TriggerKeptTable& table, const QString& column, qint64 keyPlace)
{
    const SqlResult columns
        = db.customSelect(QStringLiteral("SELECT name, pk FROM pragma_table_info(?)"), {SqlValue(table.name)});
    if (columns.rows.empty() || std::any_of(columns.rows.begin(), columns.rows.end(), [&](const auto& row) {
            return row[0].toText() == column && (keyPlace == 0 || row[1].toInt() == keyPlace);
        }))
        return;
    // SQLite drops only the triggers attached to the dropped table itself. Those on other tables
    // would stay and make writes there fail, so they go first.
    dropKeptTriggers(db, table);
    // Fixed names of the callers only.
    db.executor().execute(QStringLiteral("DROP TABLE ") + table.name);
}
