/*
 * Reads one page of a fixed-asset list at a time for a single tenant, plus the employees offered
 * as custodians. The page loaders follow one path: count the matching rows, let listPageWindow
 * turn count and page into a window, stop if there is nothing, then select that window. Where a
 * list shows text from another table, a second query reads the same window with LEFT JOINs, and
 * the two results are paired by position. That pairing holds only while both queries keep the same
 * filter, order, limit and offset, so change them together.
 */
#include "features/assets/assets_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

// Vouchers need no joined text, so this loader gets by with a count and one select.
AssetVoucherPage loadAssetVoucherPage(AppDatabase& db, const AssetVoucherFilter& filter, int page)
{
    // The placeholders are filled by position from args: tenant first, voucher type second. The
    // count and the select share both, so the total describes the same set of rows the page is cut
    // from.
    const QString where = QStringLiteral("\"tenant_id\" = ? AND \"voucher_type\" = ? AND \"is_deleted\" = 0");
    const SqlArgs args{filter.tenantId, filter.voucherType};
    const qint64 total = db.assetVouchers().count(Query{.where = where, .args = args});
    AssetVoucherPage result;
    result.slice = listPageWindow<AssetVoucher>(int(total), page);
    // With nothing to show the select is skipped, and the caller still gets the window built from
    // a total of zero, with no rows added here.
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

namespace {

// A LEFT JOIN without a match yields NULL, which becomes no value here. An empty text that is
// really stored stays a text, so callers can tell the two apart.
std::optional<QString> textOrNone(const SqlValue& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toText();
}

// Takes exactly one argument, the tenant id. The joined queries below repeat this condition with a
// table alias, so a change here has to be made there as well.
const QString liveOfTenant = QStringLiteral("\"tenant_id\" = ? AND \"is_deleted\" = 0");

} // namespace

// Two reads make one list: the category rows through the table, then the codes of their three
// accounts through joins that also match on tenant, so an account of another tenant is never
// shown.
AssetCategoryPage loadAssetCategoryPage(AppDatabase& db, const AssetListFilter& filter, int page)
{
    const SqlArgs args{filter.tenantId};
    const qint64 total = db.fixedAssetCategories().count(Query{.where = liveOfTenant, .args = args});
    AssetCategoryPage result;
    result.slice = listPageWindow<AssetCategoryListRow>(int(total), page);
    if (total == 0)
        return result;
    // The rowid settles the order of categories with equal codes. Without it the two queries could
    // return such rows in different orders, and a category would get another one's account codes.
    const QString order = QStringLiteral("\"code\" ASC, rowid ASC");
    const auto rows = db.fixedAssetCategories().select(
        Query{.where = liveOfTenant, .args = args, .orderBy = order, .limit = result.slice.pageSize, .offset = result.slice.start});
    // The same window again with the account codes joined, so the page needs no per-row reads.
    const SqlResult codes = db.customSelect(
        QStringLiteral("SELECT a.account_code, d.account_code, e.account_code FROM fixed_asset_categories c "
                       "LEFT JOIN coa_accounts a ON a.id = c.asset_coa_account_id AND a.tenant_id = c.tenant_id "
                       "LEFT JOIN coa_accounts d ON d.id = c.accum_dep_coa_account_id AND d.tenant_id = c.tenant_id "
                       "LEFT JOIN coa_accounts e ON e.id = c.dep_expense_coa_account_id AND e.tenant_id = c.tenant_id "
                       "WHERE c.tenant_id = ? AND c.is_deleted = 0 ORDER BY c.code ASC, c.rowid ASC LIMIT ? OFFSET ?"),
        {filter.tenantId, result.slice.pageSize, result.slice.start});
    for (size_t i = 0; i < rows.size(); ++i) {
        AssetCategoryListRow row{rows[i], std::nullopt, std::nullopt, std::nullopt};
        // Row i of the codes belongs to row i of the categories. Should the second result be
        // shorter, say 14 rows against 15, the row with i = 14 keeps its three codes empty and
        // nothing is read past the end.
        if (i < codes.rows.size()) {
            row.assetAccountCode = textOrNone(codes.rows[i][0]);
            row.accumDepAccountCode = textOrNone(codes.rows[i][1]);
            row.expenseAccountCode = textOrNone(codes.rows[i][2]);
        }
        result.slice.rows.append(row);
    }
    return result;
}

// The category name comes from a second query over the same window. The deleted test on the
// category sits in the join condition and not in WHERE, so an asset of a deleted category stays in
// the list, only without a name.
AssetRegisterPage loadAssetRegisterPage(AppDatabase& db, const AssetListFilter& filter, int page)
{
    const SqlArgs args{filter.tenantId};
    const qint64 total = db.fixedAssets().count(Query{.where = liveOfTenant, .args = args});
    AssetRegisterPage result;
    result.slice = listPageWindow<AssetRegisterRow>(int(total), page);
    if (total == 0)
        return result;
    // Date, code and rowid together give a fixed order, which the joined query below must repeat
    // for the names to fall on the right assets.
    const auto rows = db.fixedAssets().select(Query{.where = liveOfTenant,
                                                    .args = args,
                                                    .orderBy = QStringLiteral("\"acquisition_date\" DESC, \"code\" DESC, rowid DESC"),
                                                    .limit = result.slice.pageSize,
                                                    .offset = result.slice.start});
    const SqlResult names = db.customSelect(
        QStringLiteral("SELECT c.name_en FROM fixed_assets f "
                       "LEFT JOIN fixed_asset_categories c ON c.id = f.category_id AND c.tenant_id = f.tenant_id AND c.is_deleted = 0 "
                       "WHERE f.tenant_id = ? AND f.is_deleted = 0 "
                       "ORDER BY f.acquisition_date DESC, f.code DESC, f.rowid DESC LIMIT ? OFFSET ?"),
        {filter.tenantId, result.slice.pageSize, result.slice.start});
    for (size_t i = 0; i < rows.size(); ++i)
        result.slice.rows.append(AssetRegisterRow{rows[i], i < names.rows.size() ? textOrNone(names.rows[i][0]) : std::nullopt});
    return result;
}

// Names are sorted without regard to ASCII case, and equal names by rowid. A kept employee takes
// its place by name among the others and carries the deleted flag.
std::vector<AssetCustodian> loadAssetCustodians(AppDatabase& db, const QString& tenantId, const std::optional<QString>& keepId)
{
    // Without a keepId a NULL is bound. In SQL a comparison with NULL is never true, so the second
    // half of the OR then adds no one. The tenant test stands outside the OR and holds for the
    // kept employee too.
    const SqlResult found = db.customSelect(
        QStringLiteral("SELECT id, name, is_deleted FROM employees WHERE tenant_id = ? AND (is_deleted = 0 OR id = ?) "
                       "ORDER BY name COLLATE NOCASE, rowid"),
        {tenantId, keepId ? SqlValue(*keepId) : SqlValue()});
    std::vector<AssetCustodian> result;
    result.reserve(found.rows.size());
    for (const auto& row : found.rows)
        result.push_back(AssetCustodian{row[0].toText(), row[1].toText(), row[2].toInt() != 0});
    return result;
}

// Works like the category loader, except that the total is taken from a kept count and not from
// counting the rows.
AssetMaintenancePage loadAssetMaintenancePage(AppDatabase& db, const AssetListFilter& filter, int page)
{
    const SqlArgs args{filter.tenantId};
    // The kept count: counting a million live records through the index took longer than the page.
    const qint64 total = countedRows(db, assetMaintenanceCounts(), {filter.tenantId, QStringLiteral("0")}, {});
    AssetMaintenancePage result;
    result.slice = listPageWindow<AssetMaintenanceListRow>(int(total), page);
    if (total == 0)
        return result;
    // Several records can share a date, so the rowid fixes their order in both queries. The joined
    // query must keep the same two sort terms.
    const QString order = QStringLiteral("\"maintenance_date\" DESC, rowid DESC");
    const auto rows = db.assetMaintenances().select(
        Query{.where = liveOfTenant, .args = args, .orderBy = order, .limit = result.slice.pageSize, .offset = result.slice.start});
    // The same window again with the live asset's code and name joined.
    const SqlResult names = db.customSelect(
        QStringLiteral("SELECT f.code, f.name FROM asset_maintenances m "
                       "LEFT JOIN fixed_assets f ON f.id = m.asset_id AND f.tenant_id = m.tenant_id AND f.is_deleted = 0 "
                       "WHERE m.tenant_id = ? AND m.is_deleted = 0 ORDER BY m.maintenance_date DESC, m.rowid DESC LIMIT ? OFFSET ?"),
        {filter.tenantId, result.slice.pageSize, result.slice.start});
    for (size_t i = 0; i < rows.size(); ++i) {
        // A record whose asset is deleted or missing still has a row in the joined result, with
        // NULL in both columns, so the positions of the rows after it do not shift.
        AssetMaintenanceListRow row{rows[i], std::nullopt, std::nullopt};
        if (i < names.rows.size()) {
            row.assetCode = textOrNone(names.rows[i][0]);
            row.assetName = textOrNone(names.rows[i][1]);
        }
        result.slice.rows.append(row);
    }
    return result;
}
