/*
 * Gathers what a shareholder's voucher and statement show into plain structs and works out
 * balances entry by entry. Both readers first look up the requested row under the tenant and
 * refuse with "noData" before reading further. The balance walk touches no database: it works on
 * the entries handed to it, and its result depends on their order.
 */
#include "domain/parties/shareholder_statement.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "domain/accounting/currency_ledger.h"

namespace {

const QString shareholderEntity = QStringLiteral("shareholder");

} // namespace

ShareholderVoucherData readShareholderVoucher(AppDatabase& db, const QString& tenantId, const QString& entryId)
{
    auto entry = db.currencyLedgerEntries().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {entryId, tenantId}});
    if (!entry)
        throw DomainInputError(QStringLiteral("noData"));
    ShareholderVoucherData data;
    // The optional is moved from here, so the lines below read the entry through data.entry.
    data.entry = std::move(*entry);
    if (auto currency = db.currencies().findByKey(data.entry.currencyId))
        data.currencyCode = currency->code;
    data.balance = getRunningBalance(db, data.entry.currencyId, data.entry.entityId, shareholderEntity, tenantId);
    return data;
}

ShareholderStatementData readShareholderStatement(AppDatabase& db, const QString& tenantId, const QString& accountId)
{
    const auto account = db.accounts().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ? AND \"type\" = 'shareholder'"),
              .args = {accountId, tenantId}});
    if (!account)
        throw DomainInputError(QStringLiteral("noData"));
    ShareholderStatementData data;
    data.accountId = account->id;
    data.name = account->name;
    data.phone = account->phone.value_or(QString()).trimmed();
    for (const Currency& currency : db.currencies().select(Query{}))
        data.currencyCodes.insert(currency.id, currency.code);
    // The order carries meaning: shareholderBalancesAfter totals the entries as they come, so
    // another order would give other balances.
    data.entries = db.currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = 'shareholder' AND \"entity_id\" = ?"),
              .args = {tenantId, accountId},
              .orderBy = QStringLiteral("\"entry_date\", \"created_at\", rowid")});
    data.balances = loadRunningBalances(db, accountId, shareholderEntity, tenantId);
    return data;
}

QHash<QString, double> shareholderBalancesAfter(const std::vector<CurrencyLedgerEntry>& entries)
{
    QHash<QString, double> totals;
    QHash<QString, double> after;
    after.reserve(qsizetype(entries.size()));
    for (const CurrencyLedgerEntry& entry : entries) {
        double& total = totals[entry.currencyId];
        // Credits of 100 and then a debit of 30 in one currency give 100 and 70; a credit of 50 in
        // another starts its own total at 50. Rounding at each step keeps float residue from
        // building up.
        total = roundMoney(entry.direction == QStringLiteral("debit") ? total - entry.amount : total + entry.amount);
        after.insert(entry.id, total);
    }
    return after;
}
