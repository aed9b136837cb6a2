#include "domain/assets/asset_ledgers.h"

#include "base/money.h"
#include "database/app_database.h"
#include "domain/assets/fixed_asset_service.h"

#include <algorithm>
#include <utility>

CoaAccount assetLedgerOf(AppDatabase& db, const QString& tenantId, const FixedAsset& asset, AssetLedger which)
{
    if (asset.categoryId && !asset.categoryId->isEmpty()) {
        // A deleted category still names its assets' ledgers.
        if (const auto category = db.fixedAssetCategories().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {*asset.categoryId, tenantId}})) {
            const std::optional<QString>& own = which == AssetLedger::cost          ? category->assetCoaAccountId
                                                : which == AssetLedger::accumulated ? category->accumDepCoaAccountId
                                                                                    : category->depExpenseCoaAccountId;
            if (auto account = tenantCoaAccount(db, tenantId, own))
                return *account;
        }
    }
    const AssetLedgerAccounts standard = FixedAssetService(db, tenantId).ensureLedgerAccounts();
    return which == AssetLedger::cost ? standard.asset : which == AssetLedger::accumulated ? standard.accumDep : standard.expense;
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
