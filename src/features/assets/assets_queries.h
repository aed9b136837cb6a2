#pragma once

#include "base/page_slice.h"
#include "database/schema_fixed_assets.h"

#include <QString>

class AppDatabase;

// The voucher tabs' reads, each run on the business's worker.

struct AssetVoucherFilter {
    QString tenantId;
    QString voucherType;
};

struct AssetVoucherPage {
    PageSlice<AssetVoucher> slice;
};

// The tenant's live vouchers of one type, latest date first then number descending, fifteen
// a page with the count, both in SQL.
AssetVoucherPage loadAssetVoucherPage(AppDatabase& db, const AssetVoucherFilter& filter, int page);
