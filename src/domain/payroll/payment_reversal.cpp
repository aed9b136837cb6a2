/*
 * Takes back a payment in three steps (ledger rows, bank-ledger rows, journal entries), all
 * matched by the same tenant, reference type and reference id.
 */
#include "domain/payroll/payment_reversal.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"

void reverseCashPaymentPostings(AppDatabase& db, const QString& tenantId, const QString& referenceId,
                                const QString& referenceType)
{
    reverseLedgerRowsOf(db, tenantId, referenceType, referenceId);
    const auto bankRows = db.bankAccountLedger().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"reference_id\" = ?"),
              .args = {tenantId, referenceType, referenceId},
              .orderBy = QStringLiteral("rowid")});
    // A reference without bank rows passes straight through; otherwise each deletion is queued
    // under the row's own id before the row goes.
    for (const BankAccountLedgerData& row : bankRows) {
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, QStringLiteral("bank_account_ledger"), tenantId);
        db.bankAccountLedger().deleteByKey(row.id);
    }
    removeJournalEntriesOf(db, tenantId, referenceType, referenceId);
}
