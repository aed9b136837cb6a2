/*
 * Reads currencies, groups, balances and bank accounts for one tenant and returns them as lists.
 * Opening balances and credit limits come from the same table and differ only in entity type, so
 * both go through balanceRows(). Group names are resolved to a single language here, which leaves
 * callers nothing to choose.
 */
#include "features/parties/parties_queries.h"

#include "database/app_database.h"
#include "domain/accounting/account_groups.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/parties/account_group_service.h"

namespace {

QList<CurrencyBalance> balanceRows(AppDatabase& db, const QString& tenantId, const QString& entityType, const QString& accountId)
{
    // Ordering by rowid gives the rows the same sequence on each read, and the form's rows follow
    // it.
    const auto rows = db.currencyBalances().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ?"),
              .args = {tenantId, entityType, accountId},
              .orderBy = QStringLiteral("rowid")});
    return QList<CurrencyBalance>(rows.begin(), rows.end());
}

} // namespace

QList<Currency> activePartyCurrencies(AppDatabase& db, const QString& tenantId)
{
    // Inactive currencies are left out, so a stored balance may name a currency that this list
    // lacks.
    const auto rows = db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"is_active\" = 1"),
                                                   .args = {tenantId},
                                                   .orderBy = QStringLiteral("rowid")});
    return QList<Currency>(rows.begin(), rows.end());
}

PartyGroups partyGroups(AppDatabase& db, const QString& tenantId, const QString& type, const QString& languageCode)
{
    PartyGroups result;
    AccountGroupService groups(db, tenantId);
    for (const AccountGroup& group : groups.groups(type)) {
        const auto names = groups.names(group.id);
        // Each group gets an entry here as well as in the list, so callers can test whether a
        // group was loaded by looking up its id in names.
        result.names.insert(group.id, resolveGroupName(QList<AccountGroupName>(names.begin(), names.end()), languageCode));
        result.groups.append(group);
    }
    return result;
}

QList<CurrencyBalance> storedOpeningBalances(AppDatabase& db, const QString& tenantId, const QString& type,
                                             const QString& accountId)
{
    return balanceRows(db, tenantId, type, accountId);
}

QList<CurrencyBalance> storedCreditLimits(AppDatabase& db, const QString& tenantId, const QString& type, const QString& accountId)
{
    // Only the entity type separates a limit from an opening balance; passing the plain type would
    // return the opening rows.
    return balanceRows(db, tenantId, creditLimitEntityType(type), accountId);
}

QList<Account> otherBankAccounts(AppDatabase& db, const QString& tenantId, const QString& exceptAccountId)
{
    const auto rows = db.accounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"type\" = ? AND \"is_deleted\" = 0 AND \"id\" <> ?"),
              .args = {tenantId, QString(PartyType::bank), exceptAccountId},
              .orderBy = QStringLiteral("rowid")});
    return QList<Account>(rows.begin(), rows.end());
}
