/*
 * Reads one tenant's shifts in a single SELECT and turns each result row into a ShiftRow.
 */
#include "features/hr/shifts_queries.h"

#include "database/app_database.h"

QList<ShiftRow> loadShiftRows(AppDatabase& db, const ShiftListFilter& filter, int)
{
    // The count is a subquery per shift, so a shift without employees still gives a row, with 0.
    // The id ends the ordering to keep shifts with equal check-in and name in a stable order.
    const SqlResult result = db.customSelect(
        QStringLiteral("SELECT s.\"id\", s.\"name\", s.\"check_in_minutes\", s.\"check_out_minutes\", "
                       "(SELECT COUNT(*) FROM \"employees\" e WHERE e.\"shift_id\" = s.\"id\" AND e.\"tenant_id\" = s.\"tenant_id\" "
                       "AND e.\"is_deleted\" = 0) FROM \"shifts\" s WHERE s.\"tenant_id\" = ? AND s.\"is_deleted\" = 0 "
                       "ORDER BY s.\"check_in_minutes\" ASC, s.\"name\" ASC, s.\"id\" ASC"),
        {filter.tenantId});
    QList<ShiftRow> rows;
    rows.reserve(static_cast<qsizetype>(result.rows.size()));
    // Cells are taken by position, so the SELECT's column order must match ShiftRow's field order.
    for (const auto& row : result.rows)
        rows.append({row[0].toText(), row[1].toText(), static_cast<int>(row[2].toInt()), static_cast<int>(row[3].toInt()),
                     static_cast<int>(row[4].toInt())});
    return rows;
}
