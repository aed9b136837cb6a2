#pragma once

#include <QString>

class AppDatabase;

// One row per journal entry, beside it what a list of entries orders and sums by without
// reading the entry's lines: the entry's tenant, date, kind and description folded to lower
// case as the engine folds (ASCII only; `folds` marks a description with a character the
// interface folds otherwise, or one that sorts differently in UTF-16), the first debit line and
// the first credit line not on the exchange difference account 4300 (in line order) with their
// chart accounts, and the sums of the shown rows: every line with a debit is shown, then every
// line with a credit, each carrying its debit and its credit when above zero. Kept by triggers
// on journal_lines, journal_entries and coa_accounts, whatever order the rows arrive in. Local
// derived data: not in the registry, so never synchronised or exported.
inline const QString kJournalEntrySidesTable = QStringLiteral("journal_entry_sides");

// Per tenant, UTC day and pair of side accounts (each kept as '' for none, else "=" and its id):
// the entries, their shown sums and how many fold otherwise; kept by triggers on
// journal_entry_sides.
inline const QString kJournalSideDaysTable = QStringLiteral("journal_side_days");

// The characters of a description that the engine's lower() and binary order do not treat as
// the interface does, as a GLOB class: every cased letter beyond ASCII and everything from the
// private use area up. A description free of them orders in SQL exactly as on screen.
const QString& journalFoldingClass();

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, its rows are derived again from the journal.
void ensureJournalEntrySides(AppDatabase& db, bool rebuild);

// Drops its triggers before journal_lines, journal_entries or coa_accounts is rebuilt.
void dropJournalEntrySidesTriggers(AppDatabase& db);
