#include "domain/accounting/bank_ledger.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_queue.h"
#include "domain/accounting/journal_posting.h"

#include <stdexcept>

void insertBankLedgerSynced(AppDatabase& db, const QString& tenantId, const BankAccountLedgerCompanion& row)
{
    db.bankAccountLedger().insert(row);
    const auto stored = db.bankAccountLedger().findByKey(row.id.value());
    if (!stored)
        throw DomainInputError(QStringLiteral("bankLedgerRowNotReadBack"));
    OrderedJson payload = OrderedJson::object();
    payload.set(QStringLiteral("id"), stored->id);
    payload.set(QStringLiteral("bank_account_id"), stored->bankAccountId);
    payload.set(QStringLiteral("reference_id"), stored->referenceId);
    payload.set(QStringLiteral("reference_type"), stored->referenceType);
    payload.set(QStringLiteral("currency_id"), stored->currencyId);
    payload.set(QStringLiteral("amount"), stored->amount);
    payload.set(QStringLiteral("direction"), stored->direction);
    payload.set(QStringLiteral("description"), stored->description);
    payload.set(QStringLiteral("exchange_rate_at_entry"), stored->exchangeRateAtEntry);
    payload.set(QStringLiteral("base_amount"), stored->baseAmount);
    payload.set(QStringLiteral("entry_date"), payloadDateText(stored->entryDate));
    queueSyncRecord(db, QStringLiteral("create"), payload, stored->id, QStringLiteral("bank_account_ledger"), tenantId);
}
