#include "features/services/services_queries.h"

#include "base/text_fold.h"
#include "database/app_database.h"
#include "database/row_counts.h"
#include "ui/state/list_frame_state.h"

ServicesPage loadServicesPage(AppDatabase& db, const ServicesFilter& filter, int page)
{
    ServicesPage result;
    result.allCount = int(countedRows(db, serviceStatusCounts(), {filter.tenantId, QStringLiteral("0")}, {}));
    ListWhere where(QStringLiteral("tenant_id = ? AND is_deleted = 0"), {filter.tenantId});
    int total = result.allCount;
    const QString needle = foldForSearch(filter.search.trimmed());
    if (!needle.isEmpty()) {
        // instr() takes the text as typed: a "%" or "_" in it is a letter like any other.
        where.add(QStringLiteral("instr(fold_search(name), ?) > 0"), {needle});
        total = int(db.customSelect(QStringLiteral("SELECT count(*) FROM services WHERE ") + where.sql, where.args).scalar().toInt());
    }
    result.slice = listPageWindow<Service>(total, page);
    if (total > 0) {
        const auto rows = db.services().select(Query{.where = where.sql,
                                                     .args = where.args,
                                                     .orderBy = QStringLiteral("name, rowid"),
                                                     .limit = result.slice.pageSize,
                                                     .offset = result.slice.start});
        result.slice.rows = QList<Service>(rows.begin(), rows.end());
    }
    return result;
}

std::shared_ptr<LiveQuery> watchServiceUnits(AppDatabase& db, const QString& tenantId,
                                             std::function<void(std::vector<Unit>)> onUnits)
{
    return db.watch(
        {QStringLiteral("units")},
        [tenantId](AppDatabase& database) {
            return database.units().select(
                Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {tenantId}, .orderBy = QStringLiteral("\"name_en\", rowid")});
        },
        std::move(onUnits));
}

std::shared_ptr<LiveQuery> watchServiceCurrencies(AppDatabase& db, std::function<void(std::vector<Currency>)> onCurrencies)
{
    return db.watch(
        {QStringLiteral("currencies")}, [](AppDatabase& database) { return database.currencies().select(Query{.orderBy = QStringLiteral("rowid")}); },
        std::move(onCurrencies));
}
