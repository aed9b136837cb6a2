#pragma once

#include <QString>

class AppDatabase;

// The depot records (stock ins and outs) that have no journal entry naming them, kept by
// triggers on the depot tables and the journal in the transaction of every change, whoever
// writes. The opening repair reads this short list instead of every depot record of the file.
// Local derived data: not in the registry, never synchronised or exported.
inline const QString kDepotJournalGapsTable = QStringLiteral("depot_journal_gaps");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the gaps are found again from the depot records.
void ensureDepotJournalGaps(AppDatabase& db, bool rebuild);

// Drops its triggers before a depot table or journal_entries is rebuilt.
void dropDepotJournalGapsTriggers(AppDatabase& db);
