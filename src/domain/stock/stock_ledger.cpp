/*
 * Reads a product's stock movements from the database and turns them into ledger lines with a
 * running balance. Loading and adding up are separate steps, and the sum knows nothing of stock
 * before its first step, so a list that starts midway shows balances relative to that point.
 */
#include "domain/stock/stock_ledger.h"

#include "database/app_database.h"

QList<StockLedgerLine> runningStockBalance(const QList<StockMovementStep>& ascending)
{
    QList<StockLedgerLine> lines;
    lines.reserve(ascending.size());
    double balance = 0.0;
    for (const StockMovementStep& step : ascending) {
        StockLedgerLine line;
        line.date = step.date;
        line.movementType = step.movementType;
        line.referenceType = step.referenceType;
        line.referenceId = step.referenceId;
        line.before = balance;
        // Exactly one side is filled and the other stays unset. Deltas of +10 and -3 give a line
        // with 10 in and balance 10, then one with before 10, 3 out and balance 7.
        if (step.qtyDelta >= 0.0)
            line.qtyIn = step.qtyDelta;
        else
            line.qtyOut = -step.qtyDelta;
        balance += step.qtyDelta;
        line.balance = balance;
        lines.append(line);
    }
    return lines;
}

QList<StockMovementStep> loadStockMovementSteps(AppDatabase& db, const QString& productId,
                                                const std::optional<QString>& warehouseId)
{
    // The rows are read by position below, so the column order here and the indexes there must
    // change together.
    QString sql = QStringLiteral(
        "SELECT movement_date, movement_type, qty_delta, reference_type, reference_id FROM stock_movements WHERE product_id = ?");
    SqlArgs args{productId};
    if (warehouseId) {
        sql += QStringLiteral(" AND warehouse_id = ?");
        args.push_back(*warehouseId);
    }
    // rowid last: two movements of one instant keep the order they were written in.
    sql += QStringLiteral(" ORDER BY movement_date ASC, created_at ASC, rowid ASC");
    const SqlResult result = db.customSelect(sql, args);
    QList<StockMovementStep> steps;
    steps.reserve(qsizetype(result.rows.size()));
    const auto optionalText
        = [](const SqlValue& value) { return value.isNull() ? std::nullopt : std::optional<QString>(value.toText()); };
    for (const auto& row : result.rows)
        steps.append({QDateTime::fromSecsSinceEpoch(row[0].toInt()), row[1].toText(), row[2].toReal(), optionalText(row[3]),
                      optionalText(row[4])});
    return steps;
}
