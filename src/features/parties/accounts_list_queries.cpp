#include "features/parties/accounts_list_queries.h"

#include "database/account_list_counts.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"

#include <QStringList>

#include <algorithm>

namespace {

struct Where {
    QString sql;
    SqlArgs args;
};

// The substring index stores three-letter pieces: a shorter search cannot be asked of it.
constexpr qsizetype kIndexedSearchLength = 3;

// The search as one phrase of the index's query language, its quotes doubled.
QString searchPhrase(const QString& search)
{
    QString phrase = search;
    phrase.replace(u'"', QStringLiteral("\"\""));
    return u'"' + phrase + u'"';
}

bool isIndexedSearch(const AccountsListQuery& query)
{
    return query.search.toUcs4().size() >= kIndexedSearchLength;
}

Where listWhere(const QString& tenantId, const AccountsListQuery& query)
{
    // With the substring index the candidates come from it alone: the unary plus keeps the
    // other tests off the list's indexes, which would walk every account of the tenant.
    const bool indexed = isIndexedSearch(query);
    const QString plus = indexed ? QStringLiteral("+") : QString();
    Where where{plus + QStringLiteral("\"tenant_id\" = ? AND ") + plus + QStringLiteral("\"is_deleted\" = 0"), {tenantId}};
    if (query.typeFilter == QStringLiteral("blocked")) {
        where.sql += QStringLiteral(" AND ") + plus + QStringLiteral("\"is_blocked\" = 1");
    } else {
        where.sql += QStringLiteral(" AND ") + plus + QStringLiteral("\"is_blocked\" = 0");
        if (query.typeFilter != QStringLiteral("all")) {
            where.sql += QStringLiteral(" AND ") + plus + QStringLiteral("\"type\" = ?");
            where.args.push_back(query.typeFilter);
        }
    }
    if (!query.search.isEmpty()) {
        // Three letters or more: the substring index names the candidates, the LIKE tests
        // below still decide. Its letters fold in every script, so it answers at least every
        // row the tests keep.
        if (indexed) {
            where.sql += QStringLiteral(" AND rowid IN (SELECT rowid FROM accounts_search WHERE accounts_search MATCH ?)");
            where.args.push_back(searchPhrase(query.search));
        }
        where.sql += QStringLiteral(" AND (lower(\"name\") LIKE ? ESCAPE '\\' OR lower(\"phone\") LIKE ? ESCAPE '\\'"
                                    " OR lower(\"email\") LIKE ? ESCAPE '\\')");
        const QString pattern = containsPattern(query.search);
        for (int i = 0; i < 3; ++i)
            where.args.push_back(pattern);
    }
    return where;
}

QString listOrder(const AccountsListQuery& query)
{
    // Names compare by character code (BINARY), as the list has always sorted them. With the
    // substring index the few candidates are sorted, rather than the order walked on an index.
    const QString pinned
        = isIndexedSearch(query) ? QStringLiteral("+\"is_pinned\" DESC, ") : QStringLiteral("\"is_pinned\" DESC, ");
    if (query.sort == QStringLiteral("name_asc"))
        return pinned + QStringLiteral("lower(\"name\") ASC, rowid ASC");
    if (query.sort == QStringLiteral("name_desc"))
        return pinned + QStringLiteral("lower(\"name\") DESC, rowid ASC");
    return pinned + QStringLiteral("\"type\" ASC, \"name\" ASC, rowid ASC");
}

QList<Account> toList(const std::vector<Account>& rows)
{
    return QList<Account>(rows.begin(), rows.end());
}

} // namespace

QList<Account> accountsPageRows(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query)
{
    const Where where = listWhere(tenantId, query);
    return toList(db.accounts().select(Query{.where = where.sql,
                                             .args = where.args,
                                             .orderBy = listOrder(query),
                                             .limit = kAccountsPageSize,
                                             .offset = std::max(0, query.page) * kAccountsPageSize}));
}

int listedAccountsCount(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query)
{
    // Without a search the count is kept per type and blocked flag: a few rows are summed
    // instead of every account of the tenant.
    if (query.search.isEmpty()) {
        const bool blocked = query.typeFilter == QStringLiteral("blocked");
        QString sql = QStringLiteral("SELECT total(listed) FROM ") + kAccountListCountsTable
            + QStringLiteral(" WHERE tenant_id = ? AND is_blocked = ?");
        SqlArgs args{tenantId, qint64(blocked ? 1 : 0)};
        if (!blocked && query.typeFilter != QStringLiteral("all")) {
            sql += QStringLiteral(" AND type = ?");
            args.push_back(query.typeFilter);
        }
        return static_cast<int>(db.customSelect(sql, args).scalar().toReal());
    }
    const Where where = listWhere(tenantId, query);
    return static_cast<int>(db.accounts().count(Query{.where = where.sql, .args = where.args}));
}

AccountsPage accountsPage(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query)
{
    AccountsPage page;
    page.total = listedAccountsCount(db, tenantId, query);
    page.pageCount = std::max(1, (page.total + kAccountsPageSize - 1) / kAccountsPageSize);
    page.page = std::clamp(query.page, 0, page.pageCount - 1);
    AccountsListQuery clamped = query;
    clamped.page = page.page;
    page.rows = accountsPageRows(db, tenantId, clamped);
    return page;
}

QList<Account> allListedAccounts(AppDatabase& db, const QString& tenantId, const AccountsListQuery& query)
{
    const Where where = listWhere(tenantId, query);
    return toList(db.accounts().select(Query{.where = where.sql, .args = where.args, .orderBy = listOrder(query)}));
}

QHash<QString, QList<ListedBalance>> listedBalances(AppDatabase& db, const QString& tenantId, const QList<Account>& accounts,
                                                    const std::optional<QDateTime>& closingAt)
{
    QHash<QString, QList<ListedBalance>> result;
    if (accounts.isEmpty())
        return result;
    QHash<QString, QString> typeOf;
    QStringList marks;
    SqlArgs args{tenantId};
    for (const Account& account : accounts) {
        typeOf.insert(account.id, account.type);
        marks << QStringLiteral("?");
        args.push_back(account.id);
    }
    QString sql;
    // No ordering by rowid: it would walk the whole table in rowid order instead of the
    // party index.
    if (!closingAt) {
        sql = QStringLiteral("SELECT entity_id, entity_type, currency_id, balance FROM currency_running_balances "
                             "WHERE tenant_id = ? AND entity_id IN (%1)")
                  .arg(marks.join(QLatin1Char(',')));
    } else {
        // A credit raises the credit-normal types, a debit the others. The unary plus keeps the
        // read on the party index, fifteen parties' rows: measured over a million accounts, the
        // tenant's statement index otherwise walked every row of the tenant.
        sql = QStringLiteral(
                  "SELECT entity_id, entity_type, currency_id, "
                  "SUM(CASE WHEN (entity_type IN ('vendor', 'loan', 'shareholder', 'other_income')) = (direction = 'credit') "
                  "THEN amount ELSE -amount END) AS balance "
                  "FROM currency_ledger_entries WHERE +tenant_id = ? AND entity_id IN (%1) AND entry_date <= ? "
                  "GROUP BY entity_id, entity_type, currency_id ORDER BY entity_id, MAX(entry_date) DESC")
                  .arg(marks.join(QLatin1Char(',')));
        const qint64 closing = closingAt->toSecsSinceEpoch();
        args.emplace_back(closing);
    }
    const SqlResult found = db.customSelect(sql, args);
    for (const auto& row : found.rows) {
        const QString entityId = row[0].toText();
        if (row[1].toText() != typeOf.value(entityId))
            continue;
        const double balance = row[3].toReal();
        if (balance == 0.0)
            continue;
        result[entityId].append(ListedBalance{row[2].toText(), balance});
    }
    return result;
}
