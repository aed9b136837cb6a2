/*
 * Finds the ledger accounts an asset posts to, and writes asset rows and asset journals. Account
 * lookups go from the asset's category to the tenant's standard accounts and are remembered in the
 * AssetLedgers object. Asset changes are laid over the row the caller already read, and that
 * merged row, not a fresh read, feeds the sync record. A single change and a batch follow the same
 * steps, but the batch shares one timestamp and groups its updates into few statements.
 */
#include "domain/assets/asset_ledgers.h"

#include "base/money.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/audit_look_ahead.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/assets/fixed_asset_service.h"

#include <QSet>

#include <algorithm>
#include <utility>

AssetLedgers::AssetLedgers(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

// The category's own account wins. The standard one serves when the asset has no category, the
// category is not found, it names no account for this ledger, or the account it names is not the
// tenant's.
CoaAccount AssetLedgers::of(const FixedAsset& asset, AssetLedger which)
{
    if (asset.categoryId && !asset.categoryId->isEmpty()) {
        // Misses are stored too, as empty optionals, so a category that is not found costs one
        // query for the life of this object. The account cache below works the same way.
        auto category = m_categories.constFind(*asset.categoryId);
        if (category == m_categories.cend())
            // A deleted category still names its assets' ledgers.
            category = m_categories.insert(*asset.categoryId,
                                           m_db.fixedAssetCategories().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"),
                                                                                      .args = {*asset.categoryId, m_tenantId}}));
        if (*category) {
            const std::optional<QString>& own = which == AssetLedger::cost          ? (*category)->assetCoaAccountId
                                                : which == AssetLedger::accumulated ? (*category)->accumDepCoaAccountId
                                                                                    : (*category)->depExpenseCoaAccountId;
            if (own && !own->isEmpty()) {
                auto account = m_accounts.constFind(*own);
                if (account == m_accounts.cend())
                    account = m_accounts.insert(*own, tenantCoaAccount(m_db, m_tenantId, own));
                if (*account)
                    return **account;
            }
        }
    }
    // Looked up only once an asset needs the fallback, then reused for all three ledgers.
    if (!m_standard) {
        const AssetLedgerAccounts standard = FixedAssetService(m_db, m_tenantId).ensureLedgerAccounts();
        m_standard = std::vector<CoaAccount>{standard.asset, standard.accumDep, standard.expense};
    }
    // The positions must match the order of the vector built above: asset, accumulated
    // depreciation, expense.
    return (*m_standard)[which == AssetLedger::cost ? 0 : which == AssetLedger::accumulated ? 1 : 2];
}

std::optional<CoaAccount> tenantCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    // Matching the tenant as well as the id means another tenant's account is reported as none.
    return db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, tenantId}});
}

std::optional<FixedAsset> tenantAsset(AppDatabase& db, const QString& tenantId, const QString& id)
{
    return db.fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, tenantId}});
}

// Ids with no row for this tenant are absent from the result, so callers must check each lookup.
// An id given twice yields one entry.
QHash<QString, FixedAsset> tenantAssetsById(AppDatabase& db, const QString& tenantId, const QStringList& ids)
{
    QHash<QString, FixedAsset> byId;
    if (ids.isEmpty())
        return byId;
    // The ids travel as one bound JSON array, however many there are; each is looked up by its
    // key ("+" keeps the engine off the tenant's index, which would walk the whole register).
    // Written straight to text: through a QJsonDocument the ids were copied three times over.
    OrderedJson::Array items(ids.cbegin(), ids.cend());
    const QString wanted = OrderedJson::array(std::move(items)).toJson();
    const std::vector<FixedAsset> rows = db.fixedAssets().select(
        Query{.where = QStringLiteral("+\"tenant_id\" = ? AND \"id\" IN (SELECT value FROM json_each(?))"), .args = {tenantId, wanted}});
    byId.reserve(qsizetype(rows.size()));
    for (const FixedAsset& row : rows)
        byId.insert(row.id, row);
    return byId;
}

namespace {

// The asset as it stands once the change is written, nothing read back.
FixedAsset laidOver(const FixedAsset& standing, const FixedAssetsCompanion& change)
{
    // Only the timestamp and the four columns below are carried over. A change that sets a further
    // column needs a branch here, because the sync record is built from this row.
    FixedAsset now = standing;
    // Read without a presence check: the change must be stamped before it gets here, as both
    // callers do.
    now.updatedAt = change.updatedAt.value();
    if (change.originalCost.present())
        now.originalCost = change.originalCost.value();
    if (change.accumulatedDepreciation.present())
        now.accumulatedDepreciation = change.accumulatedDepreciation.value();
    if (change.status.present())
        now.status = change.status.value();
    if (change.disposedDate.present())
        now.disposedDate = change.disposedDate.value();
    return now;
}

// Writes the change with updated_at at stamp; answers the row read with the change laid over it.
FixedAsset writeAssetChange(AppDatabase& db, const FixedAsset& standing, FixedAssetsCompanion change, const QDateTime& stamp)
{
    change.updatedAt = stamp;
    db.fixedAssets().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {standing.id, standing.tenantId});
    return laidOver(standing, change);
}

} // namespace

FixedAsset changeAsset(AppDatabase& db, const FixedAsset& standing, FixedAssetsCompanion change)
{
    const FixedAsset now = writeAssetChange(db, standing, std::move(change), assetStampNow());
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(now), now.id, QStringLiteral("fixed_assets"), now.tenantId);
    return now;
}

namespace {

// Rows whose changes set the same columns go in one statement, up to 64 at a time (a power of
// two, so the statement texts stay few), each row's own values bound: a statement a row made a
// long voucher pay a round through the engine for each asset.
void writeChangesTogether(AppDatabase& db, const std::vector<AssetChange>& changes, const QDateTime& stamp)
{
    constexpr size_t kMostRows = 64;
    const TableInfo& table = db.fixedAssets().info();
    std::vector<ColumnValues> columns;
    columns.reserve(changes.size());
    for (const AssetChange& each : changes) {
        FixedAssetsCompanion change = each.change;
        // Stamped on a copy, as the input is const; changeAssets puts the same stamp on its own
        // changes, so table and sync record agree.
        change.updatedAt = stamp;
        columns.push_back(change.toColumns());
    }
    // Both the columns and their positions must match, since one SET list, built from the group's
    // first row, serves the whole group.
    const auto sameColumns = [&](size_t a, size_t b) {
        if (columns[a].size() != columns[b].size())
            return false;
        for (size_t c = 0; c < columns[a].size(); ++c)
            if (columns[a][c].column != columns[b][c].column)
                return false;
        return true;
    };
    const QSet<QString> touched{table.sqlName};
    std::vector<bool> done(changes.size(), false);
    for (size_t first = 0; first < changes.size(); ++first) {
        if (done[first])
            continue;
        std::vector<size_t> group;
        // Gathers later rows of the same shape even when others lie between: shapes A, B, A give
        // the groups {0, 2} and {1}.
        for (size_t i = first; i < changes.size(); ++i)
            if (!done[i] && sameColumns(first, i)) {
                group.push_back(i);
                done[i] = true;
            }
        const ColumnValues& shape = columns[first];
        // "k" and "t" hold the row's id and tenant; the new values follow as "c0", "c1" and so on.
        QString names = QStringLiteral("\"k\", \"t\"");
        QString sets;
        QString marks = QStringLiteral("(?, ?");
        // Names, assignments and marks grow in step. For two columns the names end in "c0", "c1"
        // and each row has four marks.
        for (size_t c = 0; c < shape.size(); ++c) {
            names += QStringLiteral(", \"c%1\"").arg(c);
            if (c)
                sets += QStringLiteral(", ");
            sets += QLatin1Char('"') + table.columns[size_t(shape[c].column)].sqlName + QStringLiteral("\" = \"v\".\"c%1\"").arg(c);
            marks += QStringLiteral(", ?");
        }
        marks += QLatin1Char(')');
        size_t at = 0;
        while (at < group.size()) {
            // Takes the largest power of two that still fits: a group of 100 rows goes out as 64,
            // 32 and 4.
            size_t count = 1;
            while (count * 2 <= std::min(group.size() - at, kMostRows))
                count *= 2;
            QString sql = QStringLiteral("WITH \"v\"(%1) AS (VALUES ").arg(names);
            SqlArgs args;
            args.reserve(count * (shape.size() + 2));
            for (size_t k = 0; k < count; ++k) {
                const size_t row = group[at + k];
                if (k)
                    sql += QStringLiteral(", ");
                sql += marks;
                // The binding order must follow the marks: id, tenant, then the values in column
                // order, row after row.
                args.push_back(changes[row].standing.id);
                args.push_back(changes[row].standing.tenantId);
                for (const ColumnValue& value : columns[row])
                    args.push_back(value.value);
            }
            // Each asset row takes the values of the "v" row with its id and tenant; rows without
            // a partner stay untouched.
            sql += QStringLiteral(") UPDATE \"fixed_assets\" SET %1 FROM \"v\" WHERE \"fixed_assets\".\"id\" = \"v\".\"k\" "
                                  "AND \"fixed_assets\".\"tenant_id\" = \"v\".\"t\"")
                       .arg(sets);
            db.customStatement(sql, args, touched);
            at += count;
        }
    }
}

} // namespace

void changeAssets(AppDatabase& db, std::vector<AssetChange> changes)
{
    // Taken once, so all rows of the batch carry the same moment in the table and in the queue.
    const QDateTime stamp = assetStampNow();
    writeChangesTogether(db, changes, stamp);
    std::vector<FixedAsset> written;
    written.reserve(changes.size());
    QStringList ids;
    ids.reserve(qsizetype(changes.size()));
    // The merged rows are built in memory from what the caller read, which spares a read per asset
    // after the update.
    for (AssetChange& each : changes) {
        each.change.updatedAt = stamp;
        written.push_back(laidOver(each.standing, each.change));
        ids.append(each.standing.id);
    }
    // Built before the queueing loop and alive until the function ends, so it spans every record
    // queued below.
    const AuditLookAhead ahead(db, QStringLiteral("fixed_assets"), ids);
    for (const FixedAsset& now : written)
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(now), now.id, QStringLiteral("fixed_assets"), now.tenantId);
}

std::optional<QString> writeAssetJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType,
                                         const QString& referenceId, const QString& description, const QDateTime& entryDate,
                                         std::vector<JournalLineWrite> lines)
{
    // Judged after rounding: a line of 0.004 on one side and nothing on the other is dropped,
    // while a line with an amount on either side stays.
    std::erase_if(lines, [](const JournalLineWrite& line) { return roundMoney(line.debit) == 0.0 && roundMoney(line.credit) == 0.0; });
    // With no line left no entry is written, and the empty result tells the caller there is no
    // journal id to store.
    if (lines.empty())
        return std::nullopt;
    // A line's own description is kept; only lines without one take the entry's.
    for (JournalLineWrite& line : lines)
        if (!line.description)
            line.description = description;
    return writeJournal(db, JournalEntryWrite{.tenantId = tenantId,
                                              .referenceId = referenceId,
                                              .referenceType = referenceType,
                                              .description = description,
                                              .entryDate = entryDate,
                                              .lines = std::move(lines)});
}

QDateTime assetStampNow()
{
    // In UTC: it is stored in seconds and queued as UTC text, and a local moment asks the C
    // library for the zone's rules at each of those (a long voucher's thousands of rows).
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}
