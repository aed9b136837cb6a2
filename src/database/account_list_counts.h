#pragma once

#include <QString>

class AppDatabase;

// How many accounts the list shows, per tenant, type and blocked flag: the accounts not deleted.
// Local derived data like the ledgers' totals: not in the registry, never synchronised or
// exported; triggers on accounts keep it exact in the transaction of every change, whoever
// writes. The list's pager reads a few rows instead of counting every account of the tenant.
inline const QString kAccountListCountsTable = QStringLiteral("account_list_counts");

// Creates the table and its triggers where missing. When any of them was missing, or when
// rebuild is set, the counts are taken again from the accounts.
void ensureAccountListCounts(AppDatabase& db, bool rebuild);

// Counts every tenant's accounts again.
void rebuildAccountListCounts(AppDatabase& db);
