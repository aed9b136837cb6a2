#include "domain/assets/asset_ledgers.h"

#include "base/money.h"
#include "database/app_database.h"
#include "database/audit_look_ahead.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/assets/fixed_asset_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <utility>

AssetLedgers::AssetLedgers(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

CoaAccount AssetLedgers::of(const FixedAsset& asset, AssetLedger which)
{
    if (asset.categoryId && !asset.categoryId->isEmpty()) {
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
    if (!m_standard) {
        const AssetLedgerAccounts standard = FixedAssetService(m_db, m_tenantId).ensureLedgerAccounts();
        m_standard = std::vector<CoaAccount>{standard.asset, standard.accumDep, standard.expense};
    }
    return (*m_standard)[which == AssetLedger::cost ? 0 : which == AssetLedger::accumulated ? 1 : 2];
}

std::optional<CoaAccount> tenantCoaAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id)
{
    if (!id || id->isEmpty())
        return std::nullopt;
    return db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*id, tenantId}});
}

std::optional<FixedAsset> tenantAsset(AppDatabase& db, const QString& tenantId, const QString& id)
{
    return db.fixedAssets().selectOne(Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, tenantId}});
}

QHash<QString, FixedAsset> tenantAssetsById(AppDatabase& db, const QString& tenantId, const QStringList& ids)
{
    QHash<QString, FixedAsset> byId;
    if (ids.isEmpty())
        return byId;
    // The ids travel as one bound JSON array, however many there are; each is looked up by its
    // key ("+" keeps the engine off the tenant's index, which would walk the whole register).
    const QString wanted = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ids)).toJson(QJsonDocument::Compact));
    const std::vector<FixedAsset> rows = db.fixedAssets().select(
        Query{.where = QStringLiteral("+\"tenant_id\" = ? AND \"id\" IN (SELECT value FROM json_each(?))"), .args = {tenantId, wanted}});
    byId.reserve(qsizetype(rows.size()));
    for (const FixedAsset& row : rows)
        byId.insert(row.id, row);
    return byId;
}

namespace {

// Writes the change with updated_at at stamp; answers the row read with the change laid over it.
FixedAsset writeAssetChange(AppDatabase& db, const FixedAsset& standing, FixedAssetsCompanion change, const QDateTime& stamp)
{
    change.updatedAt = stamp;
    db.fixedAssets().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {standing.id, standing.tenantId});
    FixedAsset now = standing;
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

} // namespace

FixedAsset changeAsset(AppDatabase& db, const FixedAsset& standing, FixedAssetsCompanion change)
{
    const FixedAsset now = writeAssetChange(db, standing, std::move(change), assetStampNow());
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(now), now.id, QStringLiteral("fixed_assets"), now.tenantId);
    return now;
}

void changeAssets(AppDatabase& db, std::vector<AssetChange> changes)
{
    const QDateTime stamp = assetStampNow();
    std::vector<FixedAsset> written;
    written.reserve(changes.size());
    QStringList ids;
    ids.reserve(qsizetype(changes.size()));
    for (AssetChange& each : changes) {
        written.push_back(writeAssetChange(db, each.standing, std::move(each.change), stamp));
        ids.append(each.standing.id);
    }
    const AuditLookAhead ahead(db, QStringLiteral("fixed_assets"), ids);
    for (const FixedAsset& now : written)
        queueSyncRecord(db, QStringLiteral("update"), syncPayload(now), now.id, QStringLiteral("fixed_assets"), now.tenantId);
}

std::optional<QString> writeAssetJournal(AppDatabase& db, const QString& tenantId, const QString& referenceType,
                                         const QString& referenceId, const QString& description, const QDateTime& entryDate,
                                         std::vector<JournalLineWrite> lines)
{
    std::erase_if(lines, [](const JournalLineWrite& line) { return roundMoney(line.debit) == 0.0 && roundMoney(line.credit) == 0.0; });
    if (lines.empty())
        return std::nullopt;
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
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}
