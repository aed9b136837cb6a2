#pragma once

#include "database/app_database.h"
#include "domain/reports/production_report_queries.h"

#include <QStringList>

#include <cmath>
#include <tuple>

// A movement total as compared: lines, in and out in millionths, cost in cents.
using MovementFigures = std::tuple<qint64, qint64, qint64, qint64>;

inline MovementFigures movementFigures(const ProductionMovementTotals& t)
{
    return {t.lines, std::llround(t.in * 1e6), std::llround(t.out * 1e6), std::llround(t.cost * 100)};
}

// What the report's rows of the filter add up to, read a thousand at most.
inline MovementFigures movementRowFigures(AppDatabase& db, const QString& tenant, const ProductionReportFilter& filter)
{
    ProductionMovementTotals rows;
    for (const ProductionMovementLine& line : loadProductionMovementPage(db, tenant, filter, {0, 1000})) {
        ++rows.lines;
        rows.in += line.quantity > 0 ? line.quantity : 0;
        rows.out += line.quantity < 0 ? -line.quantity : 0;
        rows.cost += std::abs(line.quantity) * line.unitCost;
    }
    return movementFigures(rows);
}

// The kept run sums as text, the figures rounded: each bucket adds and takes away its run's
// movements, so to the last bits a recount may differ.
inline QStringList movementRunSumRows(AppDatabase& db)
{
    QStringList rows;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT tenant_id, day, run_key, lines, round(qty_in, 9), round(qty_out, 9), "
                                                          "round(cost, 6) FROM production_movement_run_sums ORDER BY 1, 2, 3"))
                               .rows) {
        QStringList cells;
        for (const SqlValue& cell : row)
            cells << cell.toText();
        rows << cells.join(u'|');
    }
    return rows;
}
