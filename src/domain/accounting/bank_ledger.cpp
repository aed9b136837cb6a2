/*
 * Stores a bank ledger row and queues the version read back from the database, so the payload
 * reflects the stored columns and not just the fields set on the companion.
 */
#include "domain/accounting/bank_ledger.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

void insertBankLedgerSynced(AppDatabase& db, const QString& tenantId, const BankAccountLedgerCompanion& row)
{
    db.bankAccountLedger().insert(row);
    const auto stored = db.bankAccountLedger().findByKey(row.id.value());
    if (!stored)
        throw DomainInputError(QStringLiteral("bankLedgerRowNotReadBack"));
    queueSyncRecord(db, QStringLiteral("create"), syncPayload(*stored), stored->id, QStringLiteral("bank_account_ledger"), tenantId);
}
