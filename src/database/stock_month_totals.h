#pragma once

#include <QString>

#include <optional>

class AppDatabase;

// Running totals of the stock movements: per tenant, product, warehouse, movement type and
// calendar month (UTC, counted from January 1970), the sum of the quantities and the number of
// movements. Local derived data: not in the registry, so never synchronised, exported or shown;
// triggers on stock_movements keep it exact in the transaction of every change, whoever writes.
// A report sums whole months here and reads the part of a month at either end of its range
// from the movements themselves.
inline const QString kStockMonthTotalsTable = QStringLiteral("stock_month_totals");

// The month a stored movement date falls in, as the totals key it; in SQL, of a column.
QString stockMonthSql(const QString& column);
qint64 stockMonthOf(qint64 secondsSinceEpoch);
// The first second of that month.
qint64 stockMonthStart(qint64 month);

// How the movements dated before a moment are summed: the months before cutMonth from the
// totals, and sign times the movements dated in [rawFrom, rawUntil) from the rows; the shorter
// part of the moment's month is the one read from the rows.
struct StockMonthCut {
    qint64 cutMonth = 0;
    qint64 rawFrom = 0;
    qint64 rawUntil = 0; // rawFrom == rawUntil: nothing to read
    double sign = 1;
};
StockMonthCut stockMonthCut(qint64 moment);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the totals are taken again from the movements.
void ensureStockMonthTotals(AppDatabase& db, bool rebuild);
// Drops the triggers, before stock_movements is rebuilt under a new name.
void dropStockMonthTotalsTriggers(AppDatabase& db);
