#include "domain/assets/asset_ledgers.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/assets/fixed_asset_service.h"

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

void changeAsset(AppDatabase& db, const QString& tenantId, const QString& assetId, FixedAssetsCompanion change)
{
    change.updatedAt = assetStampNow();
    db.fixedAssets().update(change, QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), {assetId, tenantId});
    FixedAssetService(db, tenantId).queueAsset(assetId);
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
