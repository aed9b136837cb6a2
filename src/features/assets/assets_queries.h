#pragma once

#include "base/page_slice.h"
#include "database/schema_fixed_assets.h"

#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// The voucher tabs' reads, each run on the business's worker.

struct AssetVoucherFilter {
    QString tenantId;
    QString voucherType;
};

struct AssetVoucherPage {
    PageSlice<AssetVoucher> slice;
};

// The categories and the register: the tenant's live rows, fifteen a page with the count.
struct AssetListFilter {
    QString tenantId;
};

// A category with the codes of its three accounts, none for an account not in the tenant's chart.
struct AssetCategoryListRow {
    FixedAssetCategory category;
    std::optional<QString> assetAccountCode;
    std::optional<QString> accumDepAccountCode;
    std::optional<QString> expenseAccountCode;
};
struct AssetCategoryPage {
    PageSlice<AssetCategoryListRow> slice;
};
// By code.
AssetCategoryPage loadAssetCategoryPage(AppDatabase& db, const AssetListFilter& filter, int page);

// An asset with its category's name, none when the category is deleted or missing.
struct AssetRegisterRow {
    FixedAsset asset;
    std::optional<QString> categoryName;
};
struct AssetRegisterPage {
    PageSlice<AssetRegisterRow> slice;
};
// Latest acquisition first, then code descending.
AssetRegisterPage loadAssetRegisterPage(AppDatabase& db, const AssetListFilter& filter, int page);

// A custodian as the register offers it; a deleted one is only shown on the asset it keeps.
struct AssetCustodian {
    QString id;
    QString name;
    bool deleted = false;
};
// The tenant's live employees by name, and the one of keepId even when deleted.
std::vector<AssetCustodian> loadAssetCustodians(AppDatabase& db, const QString& tenantId, const std::optional<QString>& keepId = {});

// The tenant's live vouchers of one type, latest date first then number descending, fifteen
// a page with the count, both in SQL.
AssetVoucherPage loadAssetVoucherPage(AppDatabase& db, const AssetVoucherFilter& filter, int page);

// A maintenance record with its asset's code and name, none when the asset is deleted or missing.
struct AssetMaintenanceListRow {
    AssetMaintenance record;
    std::optional<QString> assetCode;
    std::optional<QString> assetName;
};
struct AssetMaintenancePage {
    PageSlice<AssetMaintenanceListRow> slice;
};
// The tenant's live maintenance records, latest date first, fifteen a page with the count, in SQL.
AssetMaintenancePage loadAssetMaintenancePage(AppDatabase& db, const AssetListFilter& filter, int page);
