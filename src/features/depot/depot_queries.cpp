#include "features/depot/depot_queries.h"

#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

DepotItemsPage loadDepotItemsPage(AppDatabase& db, const DepotItemsFilter& filter, int page)
{
    DepotItemsPage result;
    const int total = int(countedRows(db, depotItemStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    result.slice = listPageWindow<DepotItem>(total, page);
    if (total > 0) {
        const auto rows = db.depotItems().select(Query{.where = QStringLiteral("tenant_id = ? AND is_deleted = 0"),
                                                       .args = {filter.tenantId},
                                                       .orderBy = QStringLiteral("name, rowid"),
                                                       .limit = result.slice.pageSize,
                                                       .offset = result.slice.start});
        result.slice.rows = QList<DepotItem>(rows.begin(), rows.end());
    }
    return result;
}
