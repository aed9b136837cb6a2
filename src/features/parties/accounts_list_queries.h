#pragma once

#include "database/schema_tables.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AppDatabase;

// What the accounts list asks for: the type filter ("all", a type, or "blocked"), the search
// text (already lower-cased), the sort key ("type", "name_asc", "name_desc") and the page.
struct AccountsListQuery {
    QString typeFilter = QStringLiteral("all");
    QString search;
    QString sort = QStringLiteral("type");
    int page = 0;
};

inline constexpr int kAccountsPageSize = 15;

// One page of the tenant's accounts: pinned first, then by the sort key; the page index
// clamped to the last page; the total the filter and search keep.
struct AccountsPage {
    QList<Account> rows;
    int total = 0;
    int page = 0;
    int pageCount = 1;
};
AccountsPage accountsPage(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query);
// The two reads of a page on their own: the rows at the page index as asked (no clamping) and
// the count the pager shows, which may follow the rows.
QList<Account> accountsPageRows(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query);
int listedAccountsCount(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query);
// Every account the filter and search keep, in the list's order (the printed list).
QList<Account> allListedAccounts(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query);

// One non-zero balance of an account in one currency.
struct ListedBalance {
    QString currencyId;
    double balance = 0.0;
    bool operator==(const ListedBalance&) const = default;
};
// The accounts' balances by account id: the running balances, or with a closing moment the
// sums of their ledger entries up to it (one aggregate query), signed by each type's normal
// side. Zeros are left out.
QHash<QString, QList<ListedBalance>> listedBalances(AppDatabase& db, const QString& tenantId, const QList<Account>& accounts,
                                                    const std::optional<QDateTime>& closingAt);

