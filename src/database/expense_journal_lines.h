#pragma once

#include <QString>

class AppDatabase;

// The journal lines of expense entries that are not paid from the depot, each with its entry's
// tenant and date, its expense's type and its amount (debit less credit). Reading a period's
// typed expense sums from the journal walks a line, an expense and a type per entry at random
// places of a big file; this table holds them together in date order. Kept by triggers on
// journal_lines, journal_entries and expenses, whatever order the rows of an entry arrive in.
inline const QString kExpenseJournalLinesTable = QStringLiteral("expense_journal_lines");

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, its rows are derived again from the journal.
void ensureExpenseJournalLines(AppDatabase& db, bool rebuild);

// Drops its triggers before journal_lines, journal_entries or expenses is rebuilt: they name
// those tables, and the engine refuses the rename while a trigger names a missing table.
void dropExpenseJournalLinesTriggers(AppDatabase& db);
