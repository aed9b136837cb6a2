/*
 * Collects the data behind the printed accounts list, from the dialog's choices to rows of
 * finished text. The accounts are read first and fix the row order; their balances follow in
 * slices and are matched to them by account id.
 */
#include "features/parties/accounts_list_print_state.h"

#include "database/app_database.h"
#include "features/parties/accounts_ledger_state.h"

AccountsPdfInput accountsPdfInput(AppDatabase& db, const QString& tenantId, const QString& search,
                                  const AccountsPrintChoices& choices)
{
    // The page keeps its default and plays no part, since allListedAccounts reads without a limit.
    AccountsListQuery query;
    query.typeFilter = choices.typeFilter;
    query.search = search;
    query.sort = choices.sort;
    const QList<Account> accounts = allListedAccounts(db, tenantId, query);

    QHash<QString, QString> codes;
    for (const Currency& currency :
         db.currencies().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}}))
        codes.insert(currency.id, currency.code);

    AccountsPdfInput input;
    input.typeChoice = choices.typeFilter;
    input.sortChoice = choices.sort;
    // The balances in slices, so that a long list never binds more values than one statement takes.
    constexpr qsizetype slice = 500;
    // mid() cuts the last slice short: 1,200 accounts give 500, 500 and 200, and an empty list
    // reads no balances at all.
    for (qsizetype first = 0; first < accounts.size(); first += slice) {
        const QList<Account> part = accounts.mid(first, slice);
        // nullopt selects the running balances. An account with only zero balances is absent from
        // the result, yet still gets its row, with an empty balance list.
        const QHash<QString, QList<ListedBalance>> balances = listedBalances(db, tenantId, part, std::nullopt);
        for (const Account& account : part) {
            AccountsPdfRow row{account.name, account.type, account.phone.value_or(QString()), {}};
            for (const ListedBalance& balance : balances.value(account.id))
                row.balances.append({AccountsLedgerState::balanceText(balance.balance) + QLatin1Char(' ')
                                         + codes.value(balance.currencyId, QStringLiteral("?")),
                                     balance.balance < 0});
            input.rows.append(std::move(row));
        }
    }
    return input;
}
