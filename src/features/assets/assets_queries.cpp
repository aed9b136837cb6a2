#include "features/assets/assets_queries.h"

#include "database/app_database.h"
#include "ui/state/list_frame_state.h"

AssetVoucherPage loadAssetVoucherPage(AppDatabase& db, const AssetVoucherFilter& filter, int page)
{
    const QString where = QStringLiteral("\"tenant_id\" = ? AND \"voucher_type\" = ? AND \"is_deleted\" = 0");
    const SqlArgs args{filter.tenantId, filter.voucherType};
    const qint64 total = db.assetVouchers().count(Query{.where = where, .args = args});
    AssetVoucherPage result;
    result.slice = listPageWindow<AssetVoucher>(int(total), page);
    if (total == 0)
        return result;
    const auto rows = db.assetVouchers().select(Query{.where = where,
                                                      .args = args,
                                                      .orderBy = QStringLiteral("\"voucher_date\" DESC, \"voucher_no\" DESC"),
                                                      .limit = result.slice.pageSize,
                                                      .offset = result.slice.start});
    for (const AssetVoucher& row : rows)
        result.slice.rows.append(row);
    return result;
}
