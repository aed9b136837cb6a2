#include "domain/parties/credit_limit.h"

#include "database/app_database.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/accounting_rules.h"

std::optional<CreditLimitViolation> checkCreditLimit(AppDatabase& db, double additional,
                                                     const std::optional<QString>& currencyId, const QString& customerId,
                                                     const QString& tenantId)
{
    if (!(additional > 0.0))
        return std::nullopt;
    const Currency currency = resolveCurrency(db, tenantId, currencyId);
    const auto limitRow = db.currencyBalances().selectOne(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
              .args = {tenantId, creditLimitEntityType(PartyType::customer), customerId, currency.id},
              .limit = 1});
    const double limit = limitRow ? limitRow->amount : 0.0;
    if (!(limit > 0.0))
        return std::nullopt;
    const double current = getRunningBalance(db, currency.id, customerId, PartyType::customer, tenantId);
    if (!creditSaleExceedsLimit(limit, current, additional))
        return std::nullopt;
    return CreditLimitViolation{currency.code, limit, current, current + additional};
}
