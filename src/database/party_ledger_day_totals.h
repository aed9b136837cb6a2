#pragma once

#include <QString>

class AppDatabase;

// Running totals of the parties' currency ledgers: per tenant, party (type and id), currency and
// day (whole UTC days since 1970, as the journal's totals count them), the sums of the rows'
// debit amounts and of their other amounts, and their count. Local derived data like the
// journal's totals: not in the registry, never synchronised or exported; triggers on
// currency_ledger_entries keep it exact in the transaction of every change, whoever writes.
// A statement opened at a date far inside a large ledger sums a few thousand days instead of
// every row on one side of it.
inline const QString kPartyLedgerDayTotalsTable = QStringLiteral("party_ledger_day_totals");

// Creates the table and its triggers where missing. When any of them was missing, or when
// rebuild is set, the totals are recomputed from the ledger.
void ensurePartyLedgerDayTotals(AppDatabase& db, bool rebuild);

// Recomputes every total from the ledger.
void rebuildPartyLedgerDayTotals(AppDatabase& db);
