#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

// The sales by product per tenant, product and warehouse, in two spans: whole UTC days (span 1)
// and blocks of 32 such days (span 32, block = floor(day / 32)). From the invoice lines of
// invoices not cancelled, under the invoice's date and warehouse: the lines, their quantity in
// base units, their amount and line discount in the base currency; from the stock movements of
// the cost of goods sold that do not belong to a cancelled invoice, under the movement's date and
// warehouse: the movements and their cost. Local derived data kept by triggers in the
// transaction of every change, whoever writes; not in the registry, so never synchronised or
// exported. A product's year reads about a dozen blocks and a few days instead of its lines.
inline const QString kSalesProductTotalsTable = QStringLiteral("sales_product_totals");

// The stock movements whose cost is the cost of goods sold, as an SQL list: sales, edits' and
// returns' goods back, returns cancelled, and exchanged goods back when their return is cancelled.
inline const QString kSalesCostMovementTypes
    = QStringLiteral("('sale', 'sale_edit', 'sales_return', 'return_cancel', 'sales_return_cancel')");

// What a range of whole seconds (both ends included; none: open) is read from: whole blocks and
// whole days from the kept totals, the parts of a day at either end from the rows themselves.
struct SalesKeptParts {
    std::vector<std::pair<qint64, qint64>> blocks;
    std::vector<std::pair<qint64, qint64>> days;
    std::vector<std::pair<qint64, qint64>> seconds;
};
SalesKeptParts salesKeptPartsWithin(std::optional<qint64> from, std::optional<qint64> to);
// The bucket of a column of whole seconds in a span (1: its UTC day, 32: its block), as SQL.
QString salesKeptBucket(int span, const QString& column);

// Creates the table and its triggers where missing; when any was missing, or when rebuild is
// set, the totals are taken again from the lines and movements.
void ensureSalesProductTotals(AppDatabase& db, bool rebuild);
// Drops its triggers before a table they watch is rebuilt.
void dropSalesProductTotalsTriggers(AppDatabase& db);

// The sales by customer (the walk-ins under "") and seller ("" without one) per tenant, in the
// same two spans, all under the date of invoices not cancelled: the invoices with their
// subtotal, discount, paid amount, total and what is due (none below 0), their lines' amount
// and quantity in base units, the cost of the stock that left for them and their additional
// services' sale and cost; amounts in the base currency. Kept like the product totals.
inline const QString kSalesCustomerTotalsTable = QStringLiteral("sales_customer_totals");

void ensureSalesCustomerTotals(AppDatabase& db, bool rebuild);
void dropSalesCustomerTotalsTriggers(AppDatabase& db);

// The offset at which the summary's kept day totals count local days on this computer: the
// zone's standard offset, the totals taken again when it changes.
int salesDayTotalsOffset();

// Earlier versions kept the summary's day totals per customer in sales_day_totals; the sliced
// day sums hold them now, so an old file loses that table and its triggers at the open.
void retireSalesDayTotals(AppDatabase& db);

// Drops the triggers of the product and customer totals, of the sliced summary totals and of the currency totals, before an upgrade writes to the tables they watch.
void dropSalesKeptTotalsTriggers(AppDatabase& db);
