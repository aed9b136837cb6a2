/*
 * Writes the padding with two SQL statements in one transaction, entries first and then their
 * lines, joined by ids built from the same counter. The ids start at pad-1 on each call, so a
 * second call on one database would produce them again.
 */
#pragma once

#include "database/app_database.h"

// Balanced journal lines added by SQL, four to an entry on the chart's oldest account, dated
// through 2025: they stand in for a bigger book's journal where none was generated.
inline void padJournal(AppDatabase& db, const QString& tenant, qint64 lines)
{
    // The recursive query yields its first row before testing the limit, so a count of zero would
    // still add an entry without this return.
    if (lines <= 0)
        return;
    // The tenant needs at least one account, since front() takes the first row.
    const QString account = db.coaAccounts().select(Query{.where = QStringLiteral("tenant_id = ?"), .args = {tenant},
                                                          .orderBy = QStringLiteral("created_at, id"), .limit = 1})
                                .front()
                                .id;
    // Rounds up to whole entries: 5 lines become 2 entries, so 8 lines.
    const qint64 entries = (lines + 3) / 4;
    db.transaction([&] {
        db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                          "INSERT INTO journal_entries (id, tenant_id, reference_type, description, entry_date) "
                                          "SELECT 'pad-' || i, ?, 'pad', 'padding', 1735700000 + i * 120 FROM n"),
                           {entries, tenant}, {QStringLiteral("journal_entries")});
        db.customStatement(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
                                          "k(j) AS (VALUES (0), (1), (2), (3)) "
                                          "INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                          "SELECT 'pad-' || i || '-' || j, 'pad-' || i, ?, CASE WHEN j < 2 THEN 10.0 ELSE 0 END, "
                                          "CASE WHEN j < 2 THEN 0 ELSE 10.0 END FROM n, k"),
                           {entries, account}, {QStringLiteral("journal_lines")});
    });
}
