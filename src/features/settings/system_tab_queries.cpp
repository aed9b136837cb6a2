/*
 * Reads tenant-bound facts from the database for the settings tabs: how many products have stock,
 * batches, expiry dates or serial numbers, and the list of warehouses. The four counts share one
 * helper and count products, not lots or rows.
 */
#include "features/settings/system_tab_queries.h"

#include "database/app_database.h"

namespace {

// Expects a query whose first column is the number and which needs just the tenant id as its
// argument.
int count(AppDatabase& db, const QString& sql, const QString& tenantId)
{
    const SqlResult result = db.customSelect(sql, {tenantId});
    return result.empty() ? 0 : int(result.rows.front().front().toInt());
}

} // namespace

StockDataInUse loadStockDataInUse(AppDatabase& db, const QString& tenantId)
{
    StockDataInUse inUse;
    // A product with three lots in stock counts once; lots used up do not count.
    inUse.withStock = count(
        db, QStringLiteral("SELECT COUNT(DISTINCT product_id) FROM inventory_lots WHERE tenant_id = ? AND qty_remaining > 0"), tenantId);
    // Used-up lots count here too. A batch number that is null, empty or only spaces is taken as
    // none.
    inUse.withBatches = count(db,
                              QStringLiteral("SELECT COUNT(DISTINCT product_id) FROM inventory_lots WHERE tenant_id = ? "
                                             "AND TRIM(COALESCE(batch_number, '')) <> ''"),
                              tenantId);
    // UNION removes duplicates, so a product dated both on itself and on two lots counts once. The
    // deleted filter covers only the products half: a deleted product with a dated lot still
    // counts. ?1 lets both halves use the one bound tenant id.
    inUse.withExpiry = count(db,
                             QStringLiteral("SELECT COUNT(*) FROM (SELECT id FROM products WHERE tenant_id = ?1 AND is_deleted = 0 "
                                            "AND expiry_date IS NOT NULL UNION SELECT product_id FROM inventory_lots "
                                            "WHERE tenant_id = ?1 AND expiry_date IS NOT NULL)"),
                             tenantId);
    // Built like the expiry count: the product's own flag or a recorded serial number is enough.
    inUse.withImei = count(db,
                           QStringLiteral("SELECT COUNT(*) FROM (SELECT id FROM products WHERE tenant_id = ?1 AND is_deleted = 0 "
                                          "AND track_imei = 1 UNION SELECT product_id FROM product_imeis WHERE tenant_id = ?1)"),
                           tenantId);
    return inUse;
}

std::vector<Warehouse> loadTenantWarehouses(AppDatabase& db, const QString& tenantId)
{
    return db.warehouses().select(Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("rowid")});
}
