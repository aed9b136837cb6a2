#include "features/hr/org_names_queries.h"

#include "database/app_database.h"

#include <stdexcept>

QList<HrNameRow> loadHrNames(AppDatabase& db, const HrNameFilter& filter, int)
{
    // Only the two names are ever spliced in; anything else is a caller's fault.
    const bool known = (filter.table == QLatin1StringView("departments") && filter.employeeColumn == QLatin1StringView("department_id"))
        || (filter.table == QLatin1StringView("designations") && filter.employeeColumn == QLatin1StringView("designation_id"));
    if (!known)
        throw std::invalid_argument("no such list of names: " + filter.table.toStdString());
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT t.\"id\", t.\"name\", (SELECT COUNT(*) FROM \"employees\" e WHERE e.\"%2\" = t.\"id\" "
                       "AND e.\"tenant_id\" = t.\"tenant_id\" AND e.\"is_deleted\" = 0) FROM \"%1\" t "
                       "WHERE t.\"tenant_id\" = ? AND t.\"is_deleted\" = 0 ORDER BY t.\"name\" ASC, t.\"id\" ASC")
            .arg(filter.table, filter.employeeColumn),
        {filter.tenantId});
    QList<HrNameRow> rows;
    rows.reserve(static_cast<qsizetype>(result.rows.size()));
    for (const auto& row : result.rows)
        rows.append({row[0].toText(), row[1].toText(), static_cast<int>(row[2].toInt())});
    return rows;
}
