/*
 * Reads the party and the bank accounts for the payment and refund forms. The one-off read and the
 * watch share bankAccountsQuery, so both follow the same filter.
 */
#include "features/parties/party_money_queries.h"

#include "database/app_database.h"
#include "domain/accounting/money_movement.h"

namespace {

Query bankAccountsQuery(const QString& tenantId)
{
    // The tenant is bound as an argument and not written into the SQL text.
    return Query{.where = QStringLiteral("\"type\" = 'bank' AND \"tenant_id\" = ? AND \"is_deleted\" = 0"), .args = {tenantId}};
}

} // namespace

std::optional<Account> partyForMoney(AppDatabase& db, const QString& tenantId, const QString& type, const QString& id)
{
    return findPartyAccount(db, tenantId, type, id, true);
}

QList<Account> moneyBankAccounts(AppDatabase& db, const QString& tenantId)
{
    const std::vector<Account> rows = db.accounts().select(bankAccountsQuery(tenantId));
    return QList<Account>(rows.begin(), rows.end());
}

std::shared_ptr<LiveQuery> watchMoneyBankAccounts(AppDatabase& db, const QString& tenantId,
                                                  std::function<void(QList<Account>)> onResult)
{
    // The query is captured by value because the read can run again long after tenantId, a
    // reference, has gone. "accounts" is the only table it selects from.
    return db.watch(
        {QStringLiteral("accounts")},
        [query = bankAccountsQuery(tenantId)](AppDatabase& d) { return d.accounts().select(query); },
        [onResult = std::move(onResult)](const std::vector<Account>& rows) {
            onResult(QList<Account>(rows.begin(), rows.end()));
        });
}
