/*
 * Stores credit limits as currency balance rows under an entity type of their own and tests credit
 * sales against them. setCreditLimit() replaces the row for a party and currency, and
 * checkCreditLimit() finds a customer's row by the same four columns and compares it with the
 * running balance.
 */
#include "domain/parties/credit_limit.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"

#include <cmath>
#include <stdexcept>

std::optional<CreditLimitViolation> checkCreditLimit(AppDatabase& db, double additional, const std::optional<QString>& currencyId,
                                                     const QString& customerId, const QString& tenantId)
{
    // The negated comparison also catches NaN, which ends here without a violation, as do 0 and
    // negative amounts.
    if (!(additional > 0.0))
        return std::nullopt;
    const Currency currency = resolveCurrency(db, tenantId, currencyId);
    const auto limitRow = db.currencyBalances().selectOne(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
              .args = {tenantId, creditLimitEntityType(PartyType::customer), customerId, currency.id},
              .limit = 1});
    const double limit = limitRow ? limitRow->amount : 0.0;
    // A missing row, a limit of 0 and a negative limit all mean that no limit applies.
    if (!(limit > 0.0))
        return std::nullopt;
    const double current = getRunningBalance(db, currency.id, customerId, PartyType::customer, tenantId);
    if (!creditSaleExceedsLimit(limit, current, additional))
        return std::nullopt;
    // The last value is the balance after the sale: a current 450 and a sale of 100 give 550
    // against a limit of 500.
    return CreditLimitViolation{currency.code, limit, current, current + additional};
}

void setCreditLimit(AppDatabase& db, const QString& tenantId, const QString& accountType, const QString& accountId,
                    const QString& currencyId, double amount)
{
    if (!std::isfinite(amount))
        throw DomainInputError(QStringLiteral("amountMustBeNumber"));
    const QString entityType = creditLimitEntityType(accountType);
    const QString id = creditLimitBalanceId(accountType, accountId, currencyId);
    const QString table = QStringLiteral("currency_balances");
    db.transaction([&] {
        // Deletes by the four columns and not by id, so a row for the same party and currency
        // stored under a different id goes too.
        db.currencyBalances().deleteWhere(
            QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
            {tenantId, entityType, accountId, currencyId});
        if (amount == 0.0) {
            queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(id), id, table, tenantId);
            return;
        }
        auto row = CurrencyBalancesCompanion::insert(id, tenantId, entityType, accountId, currencyId);
        row.amount = amount;
        db.currencyBalances().insertOnConflictUpdate(row);
        // A first limit and a changed one are both queued as "create" with the whole row, since
        // the old row has just been removed.
        queueSyncRecord(db, QStringLiteral("create"), syncPayload(row), id, table, tenantId);
    });
}
