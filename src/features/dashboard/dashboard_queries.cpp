#include "features/dashboard/dashboard_queries.h"

#include "database/app_database.h"

DashboardProductCounts countDashboardProducts(AppDatabase& db, const QString& tenantId)
{
    // One statement, so both counts come from one state of the file: the total from the list's
    // status index, the low stock from its partial index.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT (SELECT count(*) FROM products p WHERE p.tenant_id = ? AND p.is_deleted = 0), "
                       "(SELECT count(*) FROM products p INDEXED BY idx_products_list_low_name WHERE p.tenant_id = ? AND "
                       "p.is_deleted = 0 AND p.low_quantity_threshold > 0 AND p.quantity < p.low_quantity_threshold)"),
        {tenantId, tenantId});
    DashboardProductCounts counts;
    if (result.empty())
        return counts;
    counts.products = int(result.rows.front()[0].toInt());
    counts.lowStock = int(result.rows.front()[1].toInt());
    return counts;
}
