#include "domain/accounting/cash_flow_ledger.h"

#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"

#include <stdexcept>

void insertCashFlowSynced(AppDatabase& db, const QString& tenantId, const CashFlowCompanion& row)
{
    db.cashFlow().insert(row);
    const auto stored = db.cashFlow().findByKey(row.id.value());
    if (!stored)
        throw std::runtime_error("cash flow row could not be read back");
    queueSyncRecord(db, QStringLiteral("create"), syncPayload(*stored), stored->id, QStringLiteral("cash_flow"), tenantId);
}
