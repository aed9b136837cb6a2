#include "features/gl/gl_queries.h"

#include "database/app_database.h"
#include "domain/accounting/trial_balance.h"

#include <QStringList>

#include <algorithm>

QSet<QString> coaBalanceTables()
{
    return {QStringLiteral("journal_lines"), QStringLiteral("journal_entries")};
}

QSet<QString> journalListTables()
{
    return {QStringLiteral("journal_entries"), QStringLiteral("journal_lines")};
}

std::vector<CoaAccount> loadCoaAccounts(AppDatabase& db, const QString& tenantId)
{
    auto rows = db.coaAccounts().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}});
    std::stable_sort(rows.begin(), rows.end(), [](const CoaAccount& a, const CoaAccount& b) { return coaCodeLess(a.accountCode, b.accountCode); });
    return rows;
}

CoaBalances loadCoaBalances(AppDatabase& db, const QString& tenantId)
{
    CoaBalances balances;
    for (const AccountTotals& totals : trialBalance(db, tenantId, LedgerPeriod{}))
        balances.insert(totals.coaAccountId, totals.debit - totals.credit);
    return balances;
}

FixedAssetTotals loadFixedAssetTotals(AppDatabase& db, const QString& tenantId)
{
    FixedAssetTotals totals;
    const SqlResult assets = db.customSelect(
        QStringLiteral("SELECT count(*), TOTAL(original_cost - accumulated_depreciation) FROM fixed_assets "
                       "WHERE tenant_id = ? AND is_deleted = 0 AND status IS NOT 'disposed'"),
        {tenantId});
    totals.assetCount = int(assets.rows.front().at(0).toInt());
    totals.netBook = assets.rows.front().at(1).toReal();
    totals.maintenance = db.customSelect(QStringLiteral("SELECT TOTAL(cost) FROM asset_maintenances "
                                                        "WHERE tenant_id = ? AND is_deleted = 0 AND status = 'posted'"),
                                         {tenantId})
                             .scalar()
                             .toReal();
    return totals;
}

JournalListKey JournalListRow::key() const
{
    return {entry.entryDate.toSecsSinceEpoch(), entry.createdAt.toSecsSinceEpoch(), entry.id};
}

namespace {

QString whereOf(const JournalListFilter& filter, SqlArgs& args)
{
    QString where = QStringLiteral("tenant_id = ?");
    args.emplace_back(filter.tenantId);
    if (filter.fromSecs) {
        where += QStringLiteral(" AND entry_date >= ?");
        args.emplace_back(*filter.fromSecs);
    }
    if (filter.toSecs) {
        where += QStringLiteral(" AND entry_date <= ?");
        args.emplace_back(*filter.toSecs);
    }
    return where;
}

QString orderOf(bool ascending)
{
    return ascending ? QStringLiteral("entry_date ASC, created_at ASC, id ASC") : QStringLiteral("entry_date DESC, created_at DESC, id DESC");
}

// The page's entries in the order given, then their totals in one read over their lines.
std::vector<JournalListRow> pageOf(AppDatabase& db, const QString& where, const SqlArgs& args, const QString& order, bool reverse)
{
    auto entries = db.journalEntries().select(Query{.where = where, .args = args, .orderBy = order, .limit = kJournalPageSize});
    if (reverse)
        std::reverse(entries.begin(), entries.end());
    std::vector<JournalListRow> rows;
    rows.reserve(entries.size());
    QStringList marks;
    SqlArgs ids;
    for (JournalEntry& entry : entries) {
        marks << QStringLiteral("?");
        ids.emplace_back(entry.id);
        rows.push_back({std::move(entry)});
    }
    if (rows.empty())
        return rows;
    const SqlResult totals = db.customSelect(QStringLiteral("SELECT journal_entry_id, TOTAL(debit), TOTAL(credit), count(*) FROM journal_lines "
                                                            "WHERE journal_entry_id IN (%1) GROUP BY journal_entry_id")
                                                 .arg(marks.join(QStringLiteral(", "))),
                                             ids);
    QHash<QString, size_t> at;
    for (size_t i = 0; i < rows.size(); ++i)
        at.insert(rows[i].entry.id, i);
    for (const auto& line : totals.rows) {
        JournalListRow& row = rows[at.value(line.at(0).toText())];
        row.debit = line.at(1).toReal();
        row.credit = line.at(2).toReal();
        row.lineCount = int(line.at(3).toInt());
    }
    return rows;
}

std::vector<JournalListRow> pageBeside(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key, bool after)
{
    SqlArgs args;
    QString where = whereOf(filter, args);
    // After in ascending order and before in descending order both look at larger keys.
    const bool larger = after == filter.ascending;
    where += larger ? QStringLiteral(" AND (entry_date, created_at, id) > (?, ?, ?)") : QStringLiteral(" AND (entry_date, created_at, id) < (?, ?, ?)");
    args.emplace_back(key.entryDate);
    args.emplace_back(key.createdAt);
    args.emplace_back(key.id);
    // The page before is read backwards from the key, then turned round.
    return pageOf(db, where, args, orderOf(after ? filter.ascending : !filter.ascending), !after);
}

} // namespace

qint64 countJournalEntries(AppDatabase& db, const JournalListFilter& filter)
{
    SqlArgs args;
    const QString where = whereOf(filter, args);
    return db.customSelect(QStringLiteral("SELECT count(*) FROM journal_entries WHERE ") + where, args).scalar().toInt();
}

std::vector<JournalListRow> loadJournalPageAt(AppDatabase& db, const JournalListFilter& filter, qint64 offset)
{
    SqlArgs args;
    QString where = whereOf(filter, args);
    // The ids of the page first, from the index alone, so a deep page skips keys rather than rows.
    SqlArgs pageArgs = args;
    pageArgs.emplace_back(qint64(kJournalPageSize));
    pageArgs.emplace_back(std::max<qint64>(offset, 0));
    where = QStringLiteral("id IN (SELECT id FROM journal_entries WHERE ") + where + QStringLiteral(" ORDER BY ")
        + orderOf(filter.ascending) + QStringLiteral(" LIMIT ? OFFSET ?)");
    return pageOf(db, where, pageArgs, orderOf(filter.ascending), false);
}

std::vector<JournalListRow> loadJournalPageAfter(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key)
{
    return pageBeside(db, filter, key, true);
}

std::vector<JournalListRow> loadJournalPageBefore(AppDatabase& db, const JournalListFilter& filter, const JournalListKey& key)
{
    return pageBeside(db, filter, key, false);
}

std::vector<JournalDetailLine> loadJournalEntryLines(AppDatabase& db, const QString& tenantId, const QString& entryId)
{
    const SqlResult result = db.customSelect(QStringLiteral("SELECT ca.name_en, jl.debit, jl.credit FROM journal_lines jl "
                                                            "LEFT JOIN coa_accounts ca ON ca.id = jl.coa_account_id AND ca.tenant_id = ? "
                                                            "WHERE jl.journal_entry_id = ? ORDER BY jl.rowid"),
                                             {tenantId, entryId});
    std::vector<JournalDetailLine> lines;
    for (const auto& row : result.rows)
        lines.push_back({row.at(0).isNull() ? std::nullopt : std::optional<QString>(row.at(0).toText()), row.at(1).toReal(), row.at(2).toReal()});
    return lines;
}
