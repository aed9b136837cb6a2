#include "domain/accounting/cash_flow_ledger.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"

#include <stdexcept>

void insertCashFlowSynced(AppDatabase& db, const QString& tenantId, const CashFlowCompanion& row)
{
    db.cashFlow().insert(row);
    const auto stored = db.cashFlow().findByKey(row.id.value());
    if (!stored)
        throw DomainInputError(QStringLiteral("cashFlowRowNotReadBack"));
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), stored->id);
    payload.set(QStringLiteral("user_id"), stored->userId);
    payload.set(QStringLiteral("reference_id"), stored->referenceId);
    payload.set(QStringLiteral("reference_type"), stored->referenceType);
    payload.set(QStringLiteral("amount"), stored->amount);
    payload.set(QStringLiteral("direction"), stored->direction);
    payload.set(QStringLiteral("description"), stored->description);
    payload.set(QStringLiteral("currency_id"), stored->currencyId);
    payload.set(QStringLiteral("exchange_rate_at_entry"), stored->exchangeRateAtEntry);
    payload.set(QStringLiteral("entry_date"), payloadDateText(stored->entryDate));
    queueSyncRecord(db, QStringLiteral("create"), payload, stored->id, QStringLiteral("cash_flow"), tenantId);
}
