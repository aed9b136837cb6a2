#include "database/return_day_counts.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace return_day_counts {

struct Source {
    QString kind; // the key of the book's rows
    QString table;
    bool creditNotes = false; // its rows carry credit notes
};

// 1 for a row with a credit note, else 0.
QString creditedOf(const Source& source, const QString& row)
{
    return source.creditNotes ? QStringLiteral("(coalesce(%1.credit_note_no, '') <> '')").arg(row) : QStringLiteral("0");
}

const Source& sourceOf(ReturnBook book)
{
    static const Source sales{QStringLiteral("sale"), QStringLiteral("sales_returns"), true};
    static const Source purchases{QStringLiteral("purchase"), QStringLiteral("purchase_returns"), false};
    return book == ReturnBook::sales ? sales : purchases;
}

// 1 for a return still standing, 0 for a cancelled one: the lists' figures count only the first,
// their pages both.
QString liveOf(const QString& row)
{
    return QStringLiteral("(coalesce(%1.status, '') <> 'cancelled')").arg(row);
}

// The statements below are fixed text: only this file's names are put in.

QString addRow(const Source& source, const QString& row)
{
    const QString credited = creditedOf(source, row);
    return QStringLiteral("INSERT INTO return_day_counts (kind, tenant_id, day, live, returns, returned_total, credit_notes, "
                          "credit_note_total) VALUES ('%1', %2.tenant_id, %3, %5, 1, coalesce(%2.returned_total, 0.0), %4, "
                          "CASE WHEN %4 THEN coalesce(%2.returned_total, 0.0) ELSE 0.0 END) "
                          "ON CONFLICT (kind, tenant_id, day, live) DO UPDATE SET returns = returns + 1, "
                          "returned_total = returned_total + excluded.returned_total, "
                          "credit_notes = credit_notes + excluded.credit_notes, "
                          "credit_note_total = credit_note_total + excluded.credit_note_total;")
        .arg(source.kind, row, keptUtcDay(row + QStringLiteral(".return_date")), credited, liveOf(row));
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind.
QString removeRow(const Source& source, const QString& row)
{
    const QString credited = creditedOf(source, row);
    return QStringLiteral("UPDATE return_day_counts SET returned_total = CASE WHEN returns <= 1 THEN 0.0 ELSE returned_total - "
                          "coalesce(%2.returned_total, 0.0) END, credit_note_total = CASE WHEN credit_notes - %4 <= 0 THEN 0.0 "
                          "ELSE credit_note_total - CASE WHEN %4 THEN coalesce(%2.returned_total, 0.0) ELSE 0.0 END END, "
                          "credit_notes = credit_notes - %4, returns = returns - 1 "
                          "WHERE kind = '%1' AND tenant_id = %2.tenant_id AND day = %3 AND live = %5;")
        .arg(source.kind, row, keptUtcDay(row + QStringLiteral(".return_date")), credited, liveOf(row));
}

std::vector<KeptTrigger> triggersOf(const Source& source)
{
    const QString prefix = QStringLiteral("return_day_counts_") + source.kind;
    QString watched = QStringLiteral("tenant_id, return_date, returned_total, status");
    if (source.creditNotes)
        watched += QStringLiteral(", credit_note_no");
    return {
        {prefix + QStringLiteral("_insert"), QStringLiteral("AFTER INSERT ON ") + source.table, addRow(source, QStringLiteral("NEW"))},
        {prefix + QStringLiteral("_delete"), QStringLiteral("AFTER DELETE ON ") + source.table,
         removeRow(source, QStringLiteral("OLD"))},
        {prefix + QStringLiteral("_update"), QStringLiteral("AFTER UPDATE OF %1 ON %2").arg(watched, source.table),
         removeRow(source, QStringLiteral("OLD")) + u' ' + addRow(source, QStringLiteral("NEW"))},
    };
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM return_day_counts"));
    for (const ReturnBook book : {ReturnBook::sales, ReturnBook::purchases}) {
        const Source& source = sourceOf(book);
        const QString credited = creditedOf(source, QStringLiteral("r"));
        db.executor().execute(
            QStringLiteral("INSERT INTO return_day_counts (kind, tenant_id, day, live, returns, returned_total, credit_notes, "
                           "credit_note_total) SELECT '%1', r.tenant_id, %2, %5, count(*), total(r.returned_total), total(%3), "
                           "total(CASE WHEN %3 THEN r.returned_total END) FROM %4 r GROUP BY 2, 3, 4")
                .arg(source.kind, keptUtcDay(QStringLiteral("r.return_date")), credited, source.table, liveOf(QStringLiteral("r"))));
    }
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table = [] {
        std::vector<KeptTrigger> triggers = triggersOf(sourceOf(ReturnBook::sales));
        for (KeptTrigger& trigger : triggersOf(sourceOf(ReturnBook::purchases)))
            triggers.push_back(std::move(trigger));
        return TriggerKeptTable{
            kReturnDayCountsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS return_day_counts (kind TEXT NOT NULL, tenant_id TEXT NOT NULL, "
                           "day INTEGER NOT NULL, live INTEGER NOT NULL, returns INTEGER NOT NULL DEFAULT 0, "
                           "returned_total REAL NOT NULL DEFAULT 0.0, credit_notes INTEGER NOT NULL DEFAULT 0, "
                           "credit_note_total REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (kind, tenant_id, day, live))"),
            std::move(triggers),
            recount,
            QStringLiteral("the returns lists' counts were incomplete and were taken again"),
            {},
            // Counts of the form before cancelled returns were told apart are taken again.
            [](AppDatabase& db) { dropEarlierKeptForm(db, definition(), QStringLiteral("live"), 4); }};
    }();
    return table;
}

void add(ReturnFigures& figures, const SqlResult& rows)
{
    for (const auto& row : rows.rows) {
        figures.returns += row[0].toInt();
        figures.returnedTotal += row[1].toReal();
        figures.creditNotes += row[2].toInt();
        figures.standing.returns += row[3].toInt();
        figures.standing.returnedTotal += row[4].toReal();
        figures.standing.creditNotes += row[5].toInt();
    }
}

} // namespace return_day_counts
} // namespace

ReturnFigures returnFiguresBetween(AppDatabase& db, ReturnBook book, const QString& tenantId, std::optional<qint64> from,
                                   std::optional<qint64> to, bool creditNotesOnly)
{
    using namespace return_day_counts;
    const Source& source = sourceOf(book);
    ReturnFigures figures;
    if (from && to && *from > *to)
        return figures;
    const QString credited = creditedOf(source, QStringLiteral("r"));
    const QString live = liveOf(QStringLiteral("r"));
    const auto direct = [&](qint64 first, qint64 last) {
        add(figures, db.customSelect(QStringLiteral("SELECT count(*), total(r.returned_total), total(%1), total(%4), "
                                                    "total(CASE WHEN %4 THEN r.returned_total END), total(%4 AND %1) FROM %2 r WHERE "
                                                    "r.tenant_id = ? AND r.return_date BETWEEN ? AND ?%3")
                                         .arg(credited, source.table,
                                              creditNotesOnly ? QStringLiteral(" AND ") + credited : QString(), live),
                                     {tenantId, first, last}));
    };
    const WholeDays days = wholeDaysWithin(from, to);
    if (days.empty()) {
        direct(*from, *to);
    } else {
        add(figures,
            db.customSelect(creditNotesOnly ? QStringLiteral("SELECT total(credit_notes), total(credit_note_total), "
                                                             "total(credit_notes), total(live * credit_notes), "
                                                             "total(live * credit_note_total), total(live * credit_notes) "
                                                             "FROM return_day_counts WHERE kind = ? AND "
                                                             "tenant_id = ? AND day BETWEEN ? AND ?")
                                            : QStringLiteral("SELECT total(returns), total(returned_total), total(credit_notes), "
                                                             "total(live * returns), total(live * returned_total), "
                                                             "total(live * credit_notes) "
                                                             "FROM return_day_counts WHERE kind = ? AND tenant_id = ? AND day "
                                                             "BETWEEN ? AND ?"),
                            {source.kind, tenantId, days.first, days.last}));
        if (from && *from < days.first * 86400)
            direct(*from, days.first * 86400 - 1);
        if (to && *to >= (days.last + 1) * 86400)
            direct((days.last + 1) * 86400, *to);
    }
    return figures;
}

void ensureReturnDayCounts(AppDatabase& db, bool rebuild)
{
    using namespace return_day_counts;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropReturnDayCountsTriggers(AppDatabase& db)
{
    using namespace return_day_counts;
    dropKeptTriggers(db, definition());
}
