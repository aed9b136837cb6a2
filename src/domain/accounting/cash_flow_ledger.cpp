/*
 * Stores a cash flow row and queues it as read back by its id, which the caller must have set; a
 * failed read throws before anything is queued.
 */
#include "domain/accounting/cash_flow_ledger.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

void insertCashFlowSynced(AppDatabase& db, const QString& tenantId, const CashFlowCompanion& row)
{
    db.cashFlow().insert(row);
    const auto stored = db.cashFlow().findByKey(row.id.value());
    if (!stored)
        throw DomainInputError(QStringLiteral("cashFlowRowNotReadBack"));
    queueSyncRecord(db, QStringLiteral("create"), syncPayload(*stored), stored->id, QStringLiteral("cash_flow"), tenantId);
}
