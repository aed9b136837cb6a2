/*
 * Keeps sales figures summed per tenant, product and warehouse, by UTC day and by block of 32
 * days, and splits a time range into the parts such sums can answer. Triggers on invoices, their
 * lines and stock movements add or take off signed amounts through one upsert, so a row must be
 * taken off with the same expressions that added it. The recount empties the table and builds the
 * same sums from the rows. Lines are dated by their invoice and costs by their movement, and a
 * cancelled invoice counts with neither.
 */
#include "database/sales_product_totals.h"

#include "database/app_database.h"
#include "database/ledger_day_totals.h"
#include "database/trigger_kept_table.h"

#include <limits>

namespace {

// The statements below are fixed text: only this file's names and expressions are put in.

constexpr qint64 kBlockDays = 32;

// Put into the SQL as a ready list after IN. The triggers and the recount share it, so sums taken
// under another list stay as they were until they are recounted.
const QString kCostTypes = QStringLiteral("('sale', 'sale_edit', 'sales_return', 'return_cancel')");

// The block of the day a column of whole seconds falls in (floor(day / 32), also before 1970).
QString blockOf(const QString& column)
{
    // SQLite divides integers towards zero, so 31 is taken off a negative day first: day -1 gives
    // -32 / 32 = -1, day -32 gives -63 / 32 = -1 and day -33 gives -64 / 32 = -2, while day 31
    // gives 0.
    const QString day = keptUtcDay(column);
    return QStringLiteral("((%1 - (%1 < 0) * 31) / 32)").arg(day);
}

QString bucketOf(int span, const QString& column)
{
    return span == 1 ? keptUtcDay(column) : blockOf(column);
}

// An emptied bucket is set to exactly zero so that no rounding residue stays behind; the name is
// that of any line counted, kept from the lines added.
const QString kMerge = QStringLiteral(
    " ON CONFLICT (tenant_id, span, bucket, product_id, warehouse_id) DO UPDATE SET "
    "quantity = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE quantity + excluded.quantity END, "
    "amount = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE amount + excluded.amount END, "
    "discount = CASE WHEN lines + excluded.lines = 0 THEN 0.0 ELSE discount + excluded.discount END, "
    "name = CASE WHEN excluded.lines > 0 AND coalesce(excluded.name, '') > coalesce(name, '') THEN excluded.name ELSE name END, "
    "lines = lines + excluded.lines, "
    "cost = CASE WHEN movements + excluded.movements = 0 THEN 0.0 ELSE cost + excluded.cost END, "
    "movements = movements + excluded.movements;");

// The selects below must yield their columns in this order, as they are matched by position. A
// missing product or warehouse is written as '', because the key columns refuse NULL and two NULLs
// would not meet as a conflict.
const QString kColumns = QStringLiteral(
    "INSERT INTO sales_product_totals (tenant_id, span, bucket, product_id, warehouse_id, lines, quantity, amount, discount, "
    "name, movements, cost) ");

// The upsert of one span, of the select made for the span's number and its bucket of a date column.
template <typename Select>
QString spanUpsert(int span, const QString& dateColumn, Select&& select)
{
    // Each select passed in ends with a WHERE clause or a GROUP BY after one. SQLite needs that
    // WHERE in an upsert from a select, or it may read ON CONFLICT as the ON of a join.
    return kColumns + select(QString::number(span), bucketOf(span, dateColumn)) + kMerge;
}

template <typename Select>
QString forBothSpans(const QString& dateColumn, Select&& select)
{
    // Gives two statements, each closed by the semicolon of the merge text, so the result suits a
    // trigger body.
    return spanUpsert(1, dateColumn, select) + u' ' + spanUpsert(32, dateColumn, select);
}

// The figures of the lines of an invoice row (NEW or OLD) with a sign, when it is not cancelled.
QString invoiceLines(const QString& row, int sign)
{
    return forBothSpans(row + QStringLiteral(".invoice_date"), [&](const QString& span, const QString& bucket) {
        // Reads the lines as they stand when the trigger runs, so an invoice without lines changes
        // nothing. A line of 2 with a unit_factor of 12 adds 24 to the quantity, and a factor of
        // NULL or 0 counts as 1. The amount is before the line discount, which is summed apart.
        return QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(i.product_id, ''), coalesce(%1.warehouse_id, ''), %4 * count(*), "
                              "%4 * total(i.quantity * coalesce(nullif(i.unit_factor, 0), 1)), "
                              "%4 * total(i.quantity * i.unit_price * coalesce(%1.exchange_rate_at_invoice, 1)), "
                              "%4 * total(i.quantity * i.unit_price * i.discount_rate / 100.0 * coalesce(%1.exchange_rate_at_invoice, 1)), "
                              "max(i.name_en), 0, 0.0 FROM sales_invoice_items i WHERE i.invoice_id = %1.id "
                              "AND %1.payment_status <> 'cancelled' GROUP BY coalesce(i.product_id, '')")
            .arg(row, span, bucket, QString::number(sign));
    });
}

// The cost of the movements of a cancelled invoice row, which do not count while it is so.
QString cancelledMovements(const QString& row, int sign)
{
    return forBothSpans(QStringLiteral("m.movement_date"), [&](const QString& span, const QString& bucket) {
        // The sign is turned round, because cancelling takes cost away. When an invoice becomes
        // cancelled, its NEW row gives -1 and its movements leave the sums; when it is reopened or
        // deleted, its OLD row gives +1 and they come back. Span is constant within a select, so
        // column 2 is left out of the grouping.
        return QStringLiteral("SELECT m.tenant_id, %2, %3, coalesce(m.product_id, ''), coalesce(m.warehouse_id, ''), 0, 0.0, 0.0, 0.0, "
                              "NULL, %4 * count(*), %4 * total(-m.qty_delta * m.unit_cost) FROM stock_movements m "
                              "WHERE m.reference_id = %1.id AND %1.payment_status = 'cancelled' AND m.movement_type IN %5 "
                              "GROUP BY 1, 3, 4, 5")
            .arg(row, span, bucket, QString::number(-sign), kCostTypes);
    });
}

QString invoiceRow(const QString& row, int sign)
{
    return invoiceLines(row, sign) + u' ' + cancelledMovements(row, sign);
}

// An invoice line row with a sign, under its invoice when that is not cancelled.
QString lineRow(const QString& row, int sign)
{
    return forBothSpans(QStringLiteral("s.invoice_date"), [&](const QString& span, const QString& bucket) {
        // A line whose invoice is not there yet yields no row; the invoice's insert trigger counts
        // it later. A product with a NULL in it becomes 0, since the sums refuse NULL, but the
        // line is still counted.
        return QStringLiteral("SELECT s.tenant_id, %2, %3, coalesce(%1.product_id, ''), coalesce(s.warehouse_id, ''), %4, "
                              "%4 * coalesce(%1.quantity * coalesce(nullif(%1.unit_factor, 0), 1), 0), "
                              "%4 * coalesce(%1.quantity * %1.unit_price * coalesce(s.exchange_rate_at_invoice, 1), 0), "
                              "%4 * coalesce(%1.quantity * %1.unit_price * %1.discount_rate / 100.0 * coalesce(s.exchange_rate_at_invoice, 1), 0), "
                              "%1.name_en, 0, 0.0 FROM sales_invoices s WHERE s.id = %1.invoice_id AND s.payment_status <> 'cancelled'")
            .arg(row, span, bucket, QString::number(sign));
    });
}

// A stock movement row with a sign, when it is of the cost of goods sold and not of a cancelled
// invoice.
QString movementRow(const QString& row, int sign)
{
    return forBothSpans(row + QStringLiteral(".movement_date"), [&](const QString& span, const QString& bucket) {
        // Without a FROM this gives one row or none. Stock going out has a negative qty_delta, so
        // 3 units sold at a cost of 5 add 15, and 1 of them returned takes off 5. A movement that
        // refers to no invoice passes the NOT EXISTS and counts.
        return QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(%1.product_id, ''), coalesce(%1.warehouse_id, ''), 0, 0.0, 0.0, "
                              "0.0, NULL, %4, %4 * coalesce(-%1.qty_delta * %1.unit_cost, 0) WHERE %1.movement_type IN %5 AND NOT EXISTS "
                              "(SELECT 1 FROM sales_invoices c WHERE c.id = %1.reference_id AND c.payment_status = 'cancelled')")
            .arg(row, span, bucket, QString::number(sign), kCostTypes);
    });
}

// An update takes the OLD row off before it adds the NEW one, so a bucket's only line brings its
// count to 0 and its sums to exact zero before the new values go in. A column newly read by the
// row expressions must also join the matching UPDATE OF list, or changes to it would not reach the
// sums.
std::vector<KeptTrigger> triggers()
{
    const QString prefix = QStringLiteral("sales_product_totals_");
    const QString neu = QStringLiteral("NEW");
    const QString old = QStringLiteral("OLD");
    return {
        {prefix + QStringLiteral("invoice_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"), invoiceRow(neu, 1)},
        {prefix + QStringLiteral("invoice_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"), invoiceRow(old, -1)},
        {prefix + QStringLiteral("invoice_update"),
         QStringLiteral("AFTER UPDATE OF id, tenant_id, invoice_date, warehouse_id, payment_status, exchange_rate_at_invoice "
                        "ON sales_invoices"),
         invoiceRow(old, -1) + u' ' + invoiceRow(neu, 1)},
        {prefix + QStringLiteral("line_insert"), QStringLiteral("AFTER INSERT ON sales_invoice_items"), lineRow(neu, 1)},
        {prefix + QStringLiteral("line_delete"), QStringLiteral("AFTER DELETE ON sales_invoice_items"), lineRow(old, -1)},
        {prefix + QStringLiteral("line_update"),
         QStringLiteral("AFTER UPDATE OF invoice_id, product_id, quantity, unit_factor, unit_price, discount_rate, name_en "
                        "ON sales_invoice_items"),
         lineRow(old, -1) + u' ' + lineRow(neu, 1)},
        {prefix + QStringLiteral("movement_insert"), QStringLiteral("AFTER INSERT ON stock_movements"), movementRow(neu, 1)},
        {prefix + QStringLiteral("movement_delete"), QStringLiteral("AFTER DELETE ON stock_movements"), movementRow(old, -1)},
        {prefix + QStringLiteral("movement_update"),
         QStringLiteral("AFTER UPDATE OF tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, reference_id, "
                        "movement_date ON stock_movements"),
         movementRow(old, -1) + u' ' + movementRow(neu, 1)},
    };
}

void recount(AppDatabase& db)
{
    // The upserts below add to what they find, so without this the old figures would be counted
    // twice.
    db.executor().execute(QStringLiteral("DELETE FROM sales_product_totals"));
    // Must give the same figures as the line triggers, or a later delete would take off something
    // other than what was added here.
    const auto lines = [](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT s.tenant_id, %1, %2, coalesce(i.product_id, ''), coalesce(s.warehouse_id, ''), count(*), "
                              "total(i.quantity * coalesce(nullif(i.unit_factor, 0), 1)), "
                              "total(i.quantity * i.unit_price * coalesce(s.exchange_rate_at_invoice, 1)), "
                              "total(i.quantity * i.unit_price * i.discount_rate / 100.0 * coalesce(s.exchange_rate_at_invoice, 1)), "
                              "max(i.name_en), 0, 0.0 FROM sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id "
                              "WHERE s.payment_status <> 'cancelled' GROUP BY 1, 3, 4, 5")
            .arg(span, bucket);
    };
    const auto movements = [](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT m.tenant_id, %1, %2, coalesce(m.product_id, ''), coalesce(m.warehouse_id, ''), 0, 0.0, 0.0, 0.0, "
                              "NULL, count(*), total(-m.qty_delta * m.unit_cost) FROM stock_movements m WHERE m.movement_type IN %3 "
                              "AND NOT EXISTS (SELECT 1 FROM sales_invoices c WHERE c.id = m.reference_id AND "
                              "c.payment_status = 'cancelled') GROUP BY 1, 3, 4, 5")
            .arg(span, bucket, kCostTypes);
    };
    // One statement a call.
    for (const int span : {1, 32}) {
        db.executor().execute(spanUpsert(span, QStringLiteral("s.invoice_date"), lines));
        // Meets the rows the lines have just made: it brings a line count of 0 and zero sums, so
        // only the cost and the movement count change. A product with movements but no lines in a
        // bucket gets a row of its own with no name.
        db.executor().execute(spanUpsert(span, QStringLiteral("m.movement_date"), movements));
    }
}

const TriggerKeptTable& definition()
{
    // The primary key has to be the conflict target of the merge, column for column, or SQLite
    // rejects the upsert.
    static const TriggerKeptTable table{
        kSalesProductTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_product_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                       "bucket INTEGER NOT NULL, product_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, "
                       "lines INTEGER NOT NULL DEFAULT 0, quantity REAL NOT NULL DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, "
                       "discount REAL NOT NULL DEFAULT 0.0, name TEXT, movements INTEGER NOT NULL DEFAULT 0, "
                       "cost REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, span, bucket, product_id, warehouse_id))"),
        triggers(),
        recount,
        QStringLiteral("the sales by product totals were incomplete and were taken again"),
        {}};
    return table;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division drops the fraction towards zero, so 1 is taken off when there is a remainder
    // and the signs differ: -1 by 32 gives -1, -32 by 32 gives -1 and 33 by 32 gives 1.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace

// Both bounds are inclusive seconds, a missing one leaves that side open, and the parts do not
// overlap. From 100000 to 6000000 the whole days are 2 to 68: the seconds are 100000 to 172799 and
// 5961600 to 6000000, the block is 1 (days 32 to 63), and the days are 2 to 31 and 64 to 68.
SalesKeptParts salesKeptPartsWithin(std::optional<qint64> from, std::optional<qint64> to)
{
    SalesKeptParts parts;
    if (from && to && *from > *to)
        return parts;
    const WholeDays days = wholeDaysWithin(from, to);
    if (days.empty()) {
        // Reads both bounds, so it relies on an empty result coming only from a range closed on
        // both sides.
        parts.seconds.emplace_back(*from, *to);
        return parts;
    }
    if (from && *from < days.first * 86400)
        parts.seconds.emplace_back(*from, days.first * 86400 - 1);
    if (to && *to >= (days.last + 1) * 86400)
        parts.seconds.emplace_back((days.last + 1) * 86400, *to);
    // These stand for an open side in the block range. The day and block arithmetic on that side
    // is skipped by the checks on from and to, which keeps it from overflowing.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Rounds up to the first block that starts inside the range, and the next line takes the last
    // one that ends inside it: a last day of 63 gives block 1, but 62 gives block 0.
    const qint64 firstBlock = from ? floorDiv(days.first + kBlockDays - 1, kBlockDays) : lowest;
    const qint64 lastBlock = to ? floorDiv(days.last + 1, kBlockDays) - 1 : highest;
    // No whole block fits, as with days 2 to 40, where the first is 1 and the last 0. This needs
    // both bounds, as an open side is never past the other, so both day numbers are real here.
    if (firstBlock > lastBlock) {
        parts.days.emplace_back(days.first, days.last);
        return parts;
    }
    parts.blocks.emplace_back(firstBlock, lastBlock);
    if (from && days.first < firstBlock * kBlockDays)
        parts.days.emplace_back(days.first, firstBlock * kBlockDays - 1);
    // At most 31 days are left over on either side of the blocks.
    if (to && (lastBlock + 1) * kBlockDays <= days.last)
        parts.days.emplace_back((lastBlock + 1) * kBlockDays, days.last);
    return parts;
}

void ensureSalesProductTotals(AppDatabase& db, bool rebuild)
{
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropSalesProductTotalsTriggers(AppDatabase& db)
{
    // While the triggers are gone, writes to the invoices, lines and movements do not reach the
    // sums.
    dropKeptTriggers(db, definition());
}
