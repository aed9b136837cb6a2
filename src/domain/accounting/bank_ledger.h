#pragma once

#include "database/schema_accounting.h"

class AppDatabase;

// Inserts a bank ledger row, reads it back and queues it with its payload keys in their fixed
// order. Runs inside the caller's transaction.
void insertBankLedgerSynced(AppDatabase& db, const QString& tenantId, const BankAccountLedgerCompanion& row);
