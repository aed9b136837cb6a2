#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

// A local table of figures derived from other tables, kept exact by triggers in the
// transaction of every change, whoever writes.
struct KeptTrigger {
    QString name;
    QString event; // "AFTER INSERT ON journal_lines"
    QString body;  // the statements, each ending in ";"
    // A condition on the row (WHEN …), so the engine runs no statement for rows it does not keep.
    QString when = {};
};

struct TriggerKeptTable {
    QString name;
    QString createSql; // CREATE TABLE IF NOT EXISTS …
    std::vector<KeptTrigger> triggers;
    std::function<void(AppDatabase&)> recount;
    QString incompleteNote; // logged when only part of it was found
    QStringList indexSql;   // CREATE INDEX IF NOT EXISTS …, made with the table
    // Run when an open checks the table (not when nothing changed since the last): to take away
    // a table of an earlier form before it is made again.
    std::function<void(AppDatabase&)> prepare;
    // Earlier texts of its triggers that kept the same figures as today's, each as
    // keptTriggerTextMark() of the stored text: such a trigger is made again in today's words
    // without taking the figures again (a big book's recount takes half a minute).
    QStringList rewordedFrom;
};

// A WHEN for a journal line trigger (row "NEW" or "OLD"): its entry is stored. The writer adds a
// new entry after its lines, so their triggers stop here and the entry's own takes them all.
QString keptLineHasEntry(const QString& row);
// The table with its triggers as files made before stored them, their "_line_insert" without
// that WHEN, added to rewordedFrom: the same figures.
TriggerKeptTable withEarlierLineInserts(TriggerKeptTable table);

// A short mark of a trigger's stored text (CREATE TRIGGER … END, as the engine keeps it), and
// that of a trigger as it is stored.
QString keptTriggerTextMark(const QString& storedSql);
QString keptTriggerMark(const KeptTrigger& trigger);
// The marks of an earlier form's triggers, for rewordedFrom.
QStringList keptTriggerMarks(const std::vector<KeptTrigger>& triggers);

// The UTC day of a column of whole seconds, as SQL (days before 1970 count down from -1).
QString keptUtcDay(const QString& column);

// A period of whole seconds (both ends included; none: open) as kept UTC day buckets answer
// it: the whole days inside it (firstDay..lastDay, none: open; absent when it holds no whole
// day) and the parts of a day at either end, to be read from the rows themselves.
struct KeptDayParts {
    bool empty = false;
    bool wholeDays = true;
    std::optional<qint64> firstDay;
    std::optional<qint64> lastDay;
    std::vector<std::pair<qint64, qint64>> edges;
};
KeptDayParts keptDayParts(std::optional<qint64> from, std::optional<qint64> to);

// The three triggers of a watched table, named name + "_insert", "_delete" and "_update": an
// insert adds the new row (row("NEW", 1)), a delete takes the old one away (row("OLD", -1)), an
// update of the watched columns does both.
void addKeptRowTriggers(std::vector<KeptTrigger>& out, const QString& name, const QString& table, const QString& watched,
                        const std::function<QString(const QString& row, int sign)>& row);

// The same three, each run only for a row it keeps (when(row) holds): an update of the watched
// columns takes the old row's part away and brings the new row's, when either is kept.
void addKeptRowTriggers(std::vector<KeptTrigger>& out, const QString& name, const QString& table, const QString& watched,
                        const std::function<QString(const QString& row)>& statement, const std::function<QString(const QString& row)>& when);

// The merge of a count and the figures it counts: an emptied count sets its figures to exactly
// zero so that no rounding residue stays behind.
QString keptSumsMerge(const QString& count, const QStringList& figures);

// Creates the table and its triggers where missing. When any of them was missing (they go with
// the table they watch when it is rebuilt, and what changed meanwhile is unknown), or differs
// from today's and the stored set is no earlier form keeping the same rows, or when rebuild is
// set, the figures are taken again.
void ensureTriggerKeptTable(AppDatabase& db, const TriggerKeptTable& table, bool rebuild);

// Drops the table's triggers, so a table they name can be rebuilt (the engine refuses the
// rename while a trigger names a missing table); the next ensure makes them again and recounts.
void dropKeptTriggers(AppDatabase& db, const TriggerKeptTable& table);

// A kept table as files made before kept it, without the column named (or without it at that
// place of the primary key, when one is given): taken away with its triggers, to be made again.
void dropEarlierKeptForm(AppDatabase& db, const TriggerKeptTable& table, const QString& column, qint64 keyPlace = 0);
