/*
 * Grows a generated book by repeating one posted document. The callback given to extendedBookCopy
 * looks up a template entry once and returns a writer, which fills four tables for a range of copy
 * numbers. The tables stay linked because ids and references get the same suffix for the same copy
 * number.
 */
#pragma once

#include "book_row_copies.h"

#include <stdexcept>

// The generated book with `copies` more posted documents: copies of one sale's journal entry,
// its lines, its ledger rows and its (long sent) outbox record, a day apart over two years.
inline QString extendedJournalBook(const QString& bookPath, qint64 copies)
{
    return extendedBookCopy(bookPath, QStringLiteral(".j") + QString::number(copies), copies, "posted documents", [](AppDatabase& db) {
        // The EXISTS test passes over entries without ledger rows, such as those with a null
        // reference. Ordering by rowid picks the same template each time for the same book.
        const SqlResult found = db.customSelect(QStringLiteral(
            "SELECT e.id, e.reference_id, e.reference_type FROM journal_entries e WHERE EXISTS "
            "(SELECT 1 FROM currency_ledger_entries c WHERE c.reference_id = e.reference_id) ORDER BY e.rowid LIMIT 1"));
        if (found.empty())
            throw std::runtime_error("the generated book holds no posted document to copy");
        const QString entry = found.rows.front()[0].toText();
        const QString reference = found.rows.front()[1].toText();
        const QString type = found.rows.front()[2].toText();
        // The strings are captured by value because the writer is used after this callback has
        // returned.
        return BookCopyWriter([entry, reference, type](AppDatabase& db, qint64 first, qint64 end) {
            // SQL text, not a value: copy 42 of id X becomes X-00000042.
            const QString suffix = QStringLiteral(" || printf('-%08d', n.i)");
            // Moves a date back by whole days and wraps after 730: copy 1 lies one day back, copy
            // 730 on the original date, copy 731 one day back again.
            const QString older = QStringLiteral(" - (n.i % 730) * 86400");
            copyBookRows(db, QStringLiteral("journal_entries"), QStringLiteral("id = ?"), {entry}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                          {QStringLiteral("reference_id"), QStringLiteral("t.reference_id") + suffix},
                          {QStringLiteral("entry_date"), QStringLiteral("t.entry_date") + older}});
            // Lines get no date of their own here; the suffixed journal_entry_id ties them to the
            // copied entry.
            copyBookRows(db, QStringLiteral("journal_lines"), QStringLiteral("journal_entry_id = ?"), {entry}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                          {QStringLiteral("journal_entry_id"), QStringLiteral("t.journal_entry_id") + suffix}});
            copyBookRows(db, QStringLiteral("currency_ledger_entries"), QStringLiteral("reference_type = ? AND reference_id = ?"),
                         {type, reference}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                          {QStringLiteral("reference_id"), QStringLiteral("t.reference_id") + suffix},
                          {QStringLiteral("entry_date"), QStringLiteral("t.entry_date") + older}});
            // The status is set outright, so copies count as sent whatever the template's record
            // says.
            copyBookRows(db, QStringLiteral("sync_records"), QStringLiteral("entity_table = 'journal_entries' AND record_id = ?"),
                         {entry}, first, end,
                         {{QStringLiteral("id"), QStringLiteral("t.id") + suffix},
                          {QStringLiteral("record_id"), QStringLiteral("t.record_id") + suffix},
                          {QStringLiteral("status"), QStringLiteral("'synced'")}});
        });
    });
}
