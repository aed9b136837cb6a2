#pragma once

#include <QString>
#include <QStringList>

class AppDatabase;

// The general ledger's lines: every journal line on a cash, bank, customer, vendor or
// shareholder chart account (by the code's root before any "-") whose entry is of a kind the
// ledger lists, with its entry's tenant, date and number beside it. The journal keeps no date
// on a line, so a date-ordered page of one account would read every line of that account;
// this table holds them in the ledger's own order. Kept by triggers on journal_lines,
// journal_entries and coa_accounts, whatever order the rows arrive in. Local derived data:
// not in the registry, so never synchronised, exported or wiped into payloads.
inline const QString kGeneralLedgerLinesTable = QStringLiteral("general_ledger_lines");

// Per chart account, tenant and UTC day of those lines: their count and sums, and the same of
// the lines with a debit and of those with a credit (columns lines, debit, credit,
// debit_lines, debit_lines_debit, debit_lines_credit, credit_lines, credit_lines_debit,
// credit_lines_credit), kept by triggers on general_ledger_lines, so that the ledger's totals
// and opening balances read a day a row.
inline const QString kGeneralLedgerDayTotalsTable = QStringLiteral("general_ledger_day_totals");

// The entry kinds the ledger lists; an entry without a kind is listed too.
const QStringList& generalLedgerJournalKinds();
// The code roots of the accounts the ledger lists.
const QStringList& generalLedgerCodeRoots();

// Creates the tables and their triggers where missing; when any was missing, or when rebuild is
// set, its rows are derived again from the journal.
void ensureGeneralLedgerLines(AppDatabase& db, bool rebuild);

// Drops its triggers before journal_lines, journal_entries or coa_accounts is rebuilt.
void dropGeneralLedgerLinesTriggers(AppDatabase& db);
