/*
 * Keeps the per-month sums of stock_movements in step through SQL triggers and works out how a sum
 * up to some moment can use them. The trigger bodies take the old row out of its month and put the
 * new row into its month, while recount builds the same rows from scratch; definition() hands
 * these to the shared trigger-kept-table code. All of them must build the same key, and the month
 * number must come out the same in SQL and in C++, or reports would look up the wrong months.
 */
#include "database/stock_month_totals.h"

#include "database/app_database.h"
#include "database/trigger_kept_table.h"

#include <QDateTime>

namespace {
namespace stock_month_totals {

// The statements below are fixed text: only this file's names are put in.
QString monthOf(const QString& column)
{
    // QString::arg replaces only a % followed by a digit, so the '%Y' and '%m' of strftime survive
    // this and the later substitutions.
    return stockMonthSql(column);
}

// The five key values in primary key order. Null becomes an empty string because the key columns
// refuse null, and because null never equals null in SQL, so remove() could not find the row
// again.
QString keyOf(const QString& row)
{
    return QStringLiteral("coalesce(%1.tenant_id, ''), coalesce(%1.product_id, ''), coalesce(%1.warehouse_id, ''), "
                          "coalesce(%1.movement_type, ''), %2")
        .arg(row, monthOf(row + QStringLiteral(".movement_date")));
}

QString add(const QString& row)
{
    return QStringLiteral("INSERT INTO stock_month_totals (tenant_id, product_id, warehouse_id, movement_type, month, qty, moves) "
                          "VALUES (%1, coalesce(%2.qty_delta, 0), 1) "
                          "ON CONFLICT (tenant_id, product_id, warehouse_id, movement_type, month) DO UPDATE SET "
                          "qty = qty + excluded.qty, moves = moves + 1;")
        .arg(keyOf(row), row);
}

// An emptied month goes, so that months without movements do not pile up as zeros.
QString remove(const QString& row)
{
    // Must name the same key as keyOf(), with the same coalesce, or a deleted movement would stay
    // counted.
    const QString match = QStringLiteral("tenant_id = coalesce(%1.tenant_id, '') AND product_id = coalesce(%1.product_id, '') "
                                         "AND warehouse_id = coalesce(%1.warehouse_id, '') "
                                         "AND movement_type = coalesce(%1.movement_type, '') AND month = %2")
                              .arg(row, monthOf(row + QStringLiteral(".movement_date")));
    // The count decides, not the quantity: movements of +5 and -5 leave qty 0 with moves 2, and
    // that row stays. The update runs first so that the delete sees the lowered count.
    return QStringLiteral("UPDATE stock_month_totals SET qty = qty - coalesce(%1.qty_delta, 0), moves = moves - 1 WHERE %2; "
                          "DELETE FROM stock_month_totals WHERE moves <= 0 AND %2;")
        .arg(row, match);
}

void recount(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM stock_month_totals"));
    // TOTAL gives 0 where SUM would give null for a group with only null quantities, which the qty
    // column would refuse. GROUP BY goes by the positions of the five key expressions.
    db.executor().execute(QStringLiteral("INSERT INTO stock_month_totals (tenant_id, product_id, warehouse_id, movement_type, month, "
                                         "qty, moves) SELECT coalesce(tenant_id, ''), coalesce(product_id, ''), "
                                         "coalesce(warehouse_id, ''), coalesce(movement_type, ''), %1, TOTAL(qty_delta), count(*) "
                                         "FROM stock_movements GROUP BY 1, 2, 3, 4, 5")
                              .arg(monthOf(QStringLiteral("movement_date"))));
}

const TriggerKeptTable& definition()
{
    static const TriggerKeptTable table{
        kStockMonthTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS stock_month_totals (tenant_id TEXT NOT NULL, product_id TEXT NOT NULL, "
                       "warehouse_id TEXT NOT NULL, movement_type TEXT NOT NULL, month INTEGER NOT NULL, "
                       "qty REAL NOT NULL DEFAULT 0, moves INTEGER NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (tenant_id, product_id, warehouse_id, movement_type, month)) WITHOUT ROWID"),
        {
            {QStringLiteral("stock_month_totals_insert"), QStringLiteral("AFTER INSERT ON stock_movements"), add(QStringLiteral("NEW"))},
            {QStringLiteral("stock_month_totals_delete"), QStringLiteral("AFTER DELETE ON stock_movements"),
             remove(QStringLiteral("OLD"))},
            {QStringLiteral("stock_month_totals_update"),
             QStringLiteral("AFTER UPDATE OF tenant_id, product_id, warehouse_id, movement_type, movement_date, qty_delta ON "
                            "stock_movements"),
             remove(QStringLiteral("OLD")) + u' ' + add(QStringLiteral("NEW"))},
        },
        recount,
        QStringLiteral("the stock month totals were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace stock_month_totals
} // namespace

QString stockMonthSql(const QString& column)
{
    return QStringLiteral("(CAST(strftime('%Y', %1, 'unixepoch') AS INTEGER) * 12 + CAST(strftime('%m', %1, 'unixepoch') AS INTEGER) "
                          "- 1)")
        .arg(column);
}

// The C++ twin of stockMonthSql(): March 2024 is 2024 * 12 + 2 = 24290 in both.
qint64 stockMonthOf(qint64 secondsSinceEpoch)
{
    const QDate day = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC).date();
    return qint64(day.year()) * 12 + day.month() - 1;
}

qint64 stockMonthStart(qint64 month)
{
    // Rounds down for negative months too, where plain division would round towards zero: month -1
    // gives year -1 and inYear 11, not year 0 and inYear -1.
    const qint64 year = month >= 0 ? month / 12 : (month - 11) / 12;
    const int inYear = static_cast<int>(month - year * 12);
    return QDateTime(QDate(static_cast<int>(year), inYear + 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

StockMonthCut stockMonthCut(qint64 moment)
{
    const qint64 month = stockMonthOf(moment);
    const qint64 start = stockMonthStart(month);
    const qint64 end = stockMonthStart(month + 1);
    if (moment == start)
        return {month, start, start, 1};
    // In the first half, 10 April adds the rows from 1 April to the months before April. Past the
    // middle, 25 April takes the months through April and subtracts the rows from 25 April to 1
    // May.
    if (moment - start <= end - moment)
        return {month, start, moment, 1};
    return {month + 1, moment, end, -1};
}

void ensureStockMonthTotals(AppDatabase& db, bool rebuild)
{
    using namespace stock_month_totals;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropStockMonthTotalsTriggers(AppDatabase& db)
{
    using namespace stock_month_totals;
    dropKeptTriggers(db, definition());
}
