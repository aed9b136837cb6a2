#pragma once

#include "database/schema_accounting.h"
#include "database/schema_fixed_assets.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// What a category form saves.
struct AssetCategoryInput {
    QString code;
    QString nameEn;
    QString depreciationMethod;
    qint64 usefulLifeMonths = 60;
    double salvagePercent = 0.0;
    double decliningFactor = 2.0;
    std::optional<QString> assetCoaAccountId;
    std::optional<QString> accumDepCoaAccountId;
    std::optional<QString> depExpenseCoaAccountId;
    std::optional<QString> description;
    bool isActive = true;
};

// What the register form saves; the code is taken on registration only (blank: the next
// "FA-" number).
struct FixedAssetInput {
    QString code;
    QString name;
    std::optional<QString> categoryId;
    QDateTime acquisitionDate;
    QDateTime putToUseDate;
    double originalCost = 0.0;
    double salvageValue = 0.0;
    QString depreciationMethod;
    qint64 usefulLifeMonths = 60;
    double wdvRatePercent = 0.0;
    std::optional<QString> locationId;
    std::optional<QString> custodianEmployeeId;
    std::optional<QString> serialNo;
    std::optional<QString> modelNo;
    std::optional<QString> manufacturer;
    std::optional<QString> narration;
};

// The module's three standard chart accounts.
struct AssetLedgerAccounts {
    CoaAccount asset;
    CoaAccount accumDep;
    CoaAccount expense;
};

// The asset categories and the register of one tenant. Every save checks its input first and
// writes its row with the outbox record (and so the audit entry) in one transaction, so a
// refusal leaves everything as it was; asking for a push afterwards is the caller's.
class FixedAssetService {
public:
    FixedAssetService(AppDatabase& db, QString tenantId);

    // Live categories by code.
    std::vector<FixedAssetCategory> categories();
    QString createCategory(const AssetCategoryInput& input);
    // An id of no category of the tenant changes nothing.
    void updateCategory(const QString& id, const AssetCategoryInput& input);
    void deleteCategory(const QString& id);

    // Live assets by code.
    std::vector<FixedAsset> assets();
    std::optional<FixedAsset> asset(const QString& id);
    // The largest trailing number of the tenant's codes, deleted ones included, plus one.
    QString nextAssetCode();
    QString registerAsset(const FixedAssetInput& input);
    void updateAsset(const QString& id, const FixedAssetInput& input);
    // A missing asset is nothing to do; only a registered one may go.
    void deleteAsset(const QString& id);
    // Queues the asset's row as it stands, for the services that change it on posting.
    void queueAsset(const QString& id);

    // 1500, 1590 and 5500, found by code or made as system accounts and queued once.
    AssetLedgerAccounts ensureLedgerAccounts();

private:
    std::optional<FixedAssetCategory> categoryOf(const QString& id);
    void assertCategoryUnique(const QString& code, const QString& name, const QString& exceptId);
    void assertAssetCodeUnique(const QString& code);
    CoaAccount ensureAccount(const QString& code, const QString& name, const QString& type, const QString& nature);
    void queueCategory(const QString& id, const QString& operation);
    void queueAssetRow(const QString& id, const QString& operation);

    AppDatabase& m_db;
    QString m_tenantId;
};
