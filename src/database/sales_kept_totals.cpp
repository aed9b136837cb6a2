/*
 * Keeps two tables of sales sums in SQLite, one by product and warehouse and one by customer and
 * seller, each per tenant in buckets of one day and of 32 days. Row functions write the upserts
 * that triggers run, with +1 for a new row and -1 for an old one; a recount fills the emptied
 * table from the source rows and has to count just as they do. The ensure functions hand both to
 * ensureTriggerKeptTable. salesKeptPartsWithin splits a time range into blocks, days and leftover
 * seconds, with salesKeptBucket giving the matching bucket expression. The rest finds the day
 * offset and removes the table sales_day_totals.
 */
#include "database/sales_kept_totals.h"

#include "database/app_database.h"
#include "database/schema_marks.h"
#include "database/ledger_day_totals.h"
#include "database/sales_currency_totals.h"
#include "database/sales_day_slice_totals.h"
#include "database/trigger_kept_table.h"

#include <QDateTime>
#include <QTimeZone>

#include <initializer_list>
#include <limits>

namespace {
namespace sales_kept_totals {

// The statements below are fixed text: only this file's names and expressions are put in.

constexpr qint64 kBlockDays = 32;

const QString kCostTypes = kSalesCostMovementTypes;

// The block of the day a column of whole seconds falls in (floor(day / 32), also before 1970).
QString blockOf(const QString& column)
{
    // SQLite's integer division cuts towards zero, so 31 is taken off a negative day first: day -1
    // gives -32 / 32 = -1 and day -33 gives -64 / 32 = -2, where a plain division would put day -1
    // into block 0 beside day 1.
    const QString day = keptUtcDay(column);
    return QStringLiteral("((%1 - (%1 < 0) * 31) / 32)").arg(day);
}

// Span 1 means days; any other span gives blocks of 32 days. The number itself is stored in the
// span column, so day rows and block rows share one table, and a read has to fix the span or it
// would count each sale twice.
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

// The column order here is the order every select below has to return: five key columns, four line
// figures, the name, then the movement count and the cost.
const QString kColumns = QStringLiteral(
    "INSERT INTO sales_product_totals (tenant_id, span, bucket, product_id, warehouse_id, lines, quantity, amount, discount, "
    "name, movements, cost) ");

// The upsert of one span, of the select made for the span's number and its bucket of a date column.
template <typename Select>
QString spanUpsert(int span, const QString& dateColumn, Select&& select)
{
    // The select has to carry a WHERE clause: without one SQLite's parser may take the ON of the
    // upsert that follows for a join condition. The merge ends the statement with a semicolon.
    return kColumns + select(QString::number(span), bucketOf(span, dateColumn)) + kMerge;
}

// Gives two statements in one text, which suits a trigger body; recount calls spanUpsert for each
// span instead. The select is called twice, so it must not use itself up and is passed on as it
// is.
template <typename Select>
QString forBothSpans(const QString& dateColumn, Select&& select)
{
    return spanUpsert(1, dateColumn, select) + u' ' + spanUpsert(32, dateColumn, select);
}

// The figures of the lines of an invoice row (NEW or OLD) with a sign, when it is not cancelled.
QString invoiceLines(const QString& row, int sign)
{
    // The bucket comes from the invoice's date, so moving an invoice to another day carries all
    // its lines along. GROUP BY also makes an invoice without lines give no row, where a bare
    // count would give one of zeros. A factor of null or 0 counts as 1. A line of quantity 3,
    // factor 12, price 10, discount 5 and rate 2 brings quantity 36, amount 3 * 10 * 2 = 60 and
    // discount 3.
    return forBothSpans(row + QStringLiteral(".invoice_date"), [&](const QString& span, const QString& bucket) {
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
    // The sign is turned round because movementRow counts a movement unless a cancelled invoice
    // owns it: a cancelled row coming in (+1) takes the cost away, and one leaving (-1) gives it
    // back. Movements keep their own date, tenant and warehouse, which may differ from the
    // invoice's, hence the grouping by all of them. The match is on reference_id alone, as in
    // movementRow and recount; the three have to agree.
    return forBothSpans(QStringLiteral("m.movement_date"), [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT m.tenant_id, %2, %3, coalesce(m.product_id, ''), coalesce(m.warehouse_id, ''), 0, 0.0, 0.0, 0.0, "
                              "NULL, %4 * count(*), %4 * total(-m.qty_delta * m.unit_cost) FROM stock_movements m "
                              "WHERE m.reference_id = %1.id AND %1.payment_status = 'cancelled' AND m.movement_type IN %5 "
                              "GROUP BY 1, 3, 4, 5")
            .arg(row, span, bucket, QString::number(-sign), kCostTypes);
    });
}

// The two halves exclude each other by payment status. When a live invoice with quantity 36 and
// cost 10 is cancelled, the old row takes the 36 away through invoiceLines and the new row takes
// the 10 away through cancelledMovements.
QString invoiceRow(const QString& row, int sign)
{
    return invoiceLines(row, sign) + u' ' + cancelledMovements(row, sign);
}

// An invoice line row with a sign, under its invoice when that is not cancelled.
QString lineRow(const QString& row, int sign)
{
    // A line whose invoice is not there selects nothing and so counts nothing; invoiceLines picks
    // it up when the invoice row comes in. Tenant, warehouse, date and rate are read from the
    // invoice as it stands when the trigger runs.
    return forBothSpans(QStringLiteral("s.invoice_date"), [&](const QString& span, const QString& bucket) {
        // The products are wrapped in coalesce because a single row has no total() to turn null
        // into zero, and a null would break the NOT NULL columns.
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
    // The date is the movement's own, so the cost may lie in another bucket than the sale it
    // belongs to. Goods going out have a negative qty_delta: -4 at a unit cost of 2.5 gives a cost
    // of 10, and goods coming back lessen it. NOT EXISTS lets movements that name no invoice count
    // too.
    return forBothSpans(row + QStringLiteral(".movement_date"), [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1.tenant_id, %2, %3, coalesce(%1.product_id, ''), coalesce(%1.warehouse_id, ''), 0, 0.0, 0.0, "
                              "0.0, NULL, %4, %4 * coalesce(-%1.qty_delta * %1.unit_cost, 0) WHERE %1.movement_type IN %5 AND NOT EXISTS "
                              "(SELECT 1 FROM sales_invoices c WHERE c.id = %1.reference_id AND c.payment_status = 'cancelled')")
            .arg(row, span, bucket, QString::number(sign), kCostTypes);
    });
}

// A table watched by kept totals: its name in the triggers' names, the columns an update is
// watched on, and its row's statements for a sign.
struct WatchedTable {
    // Becomes part of the trigger names after the table's prefix, so it has to differ between the
    // sources of one table.
    const char* name;
    const char* table;
    // Has to list every column of the table that the row function reads; an update of a column
    // left out would change the source without changing the totals.
    const char* watched;
    // A plain function pointer, so a lambda with captures cannot be used. The first argument is
    // NEW or OLD, the second +1 or -1.
    QString (*row)(const QString&, int);
};

// Insert adds the new row, delete takes the old one away, an update does both.
std::vector<KeptTrigger> triggersOf(const QString& prefix, std::initializer_list<WatchedTable> sources)
{
    // The order of the sources carries no meaning for the sums, since each adds or takes away its
    // own share.
    std::vector<KeptTrigger> out;
    for (const WatchedTable& source : sources)
        addKeptRowTriggers(out, prefix + QLatin1String(source.name), QLatin1String(source.table), QLatin1String(source.watched),
                           source.row);
    return out;
}

std::vector<KeptTrigger> triggers()
{
    // The invoice, its lines and the movements each need their own entry, since a change in one of
    // them alone already alters the sums. The invoice's id is watched as well because its lines
    // and movements are found through it.
    return triggersOf(QStringLiteral("sales_product_totals_"),
                      {{"invoice", "sales_invoices", "id, tenant_id, invoice_date, warehouse_id, payment_status, exchange_rate_at_invoice",
                        invoiceRow},
                       {"line", "sales_invoice_items", "invoice_id, product_id, quantity, unit_factor, unit_price, discount_rate, name_en",
                        lineRow},
                       {"movement", "stock_movements",
                        "tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, reference_id, movement_date",
                        movementRow}});
}

// Counts everything from the source rows, with the same conditions and expressions as the row
// functions; a change to one of them has to be made here too, or the table would jump at the next
// recount.
void recount(AppDatabase& db)
{
    // The upserts add to what they find, so rows left in the table would be counted a second time.
    db.executor().execute(QStringLiteral("DELETE FROM sales_product_totals"));
    // Grouped by tenant, bucket, product and warehouse by their place in the select, which takes
    // the coalesced values, so null and an empty id fall into one group as the key demands. The
    // span in second place is a constant and needs no grouping.
    const auto lines = [](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT s.tenant_id, %1, %2, coalesce(i.product_id, ''), coalesce(s.warehouse_id, ''), count(*), "
                              "total(i.quantity * coalesce(nullif(i.unit_factor, 0), 1)), "
                              "total(i.quantity * i.unit_price * coalesce(s.exchange_rate_at_invoice, 1)), "
                              "total(i.quantity * i.unit_price * i.discount_rate / 100.0 * coalesce(s.exchange_rate_at_invoice, 1)), "
                              "max(i.name_en), 0, 0.0 FROM sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id "
                              "WHERE s.payment_status <> 'cancelled' GROUP BY 1, 3, 4, 5")
            .arg(span, bucket);
    };
    // The join to the invoices is missing on purpose: a movement without an invoice still counts,
    // and only those of a cancelled one are kept out.
    const auto movements = [](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT m.tenant_id, %1, %2, coalesce(m.product_id, ''), coalesce(m.warehouse_id, ''), 0, 0.0, 0.0, 0.0, "
                              "NULL, count(*), total(-m.qty_delta * m.unit_cost) FROM stock_movements m WHERE m.movement_type IN %3 "
                              "AND NOT EXISTS (SELECT 1 FROM sales_invoices c WHERE c.id = m.reference_id AND "
                              "c.payment_status = 'cancelled') GROUP BY 1, 3, 4, 5")
            .arg(span, bucket, kCostTypes);
    };
    // One statement a call.
    for (const int span : {1, 32}) {
        // Lines and movements of one product, warehouse and bucket meet in the same row. The
        // second upsert brings 0 lines, so with 5 lines there the sum stays 5 and the line figures
        // get 0.0 added.
        db.executor().execute(spanUpsert(span, QStringLiteral("s.invoice_date"), lines));
        db.executor().execute(spanUpsert(span, QStringLiteral("m.movement_date"), movements));
    }
}

// Built once, at the first call, and shared by ensuring and dropping. The primary key has to name
// the same five columns as the conflict target in kMerge, or SQLite refuses the upsert. With
// tenant and span fixed, a range of buckets lies together in it.
const TriggerKeptTable& definition()
{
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

// C++ division cuts towards zero, so one is taken off when there is a remainder and the signs
// differ: -33 by 32 gives -1 and then -2, while -32 by 32 stays -1. It has to agree with blockOf,
// which does the same in SQL.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

} // namespace sales_kept_totals
} // namespace

QString salesKeptBucket(int span, const QString& column)
{
    using namespace sales_kept_totals;
    return bucketOf(span, column);
}

// Both ends are counted in whole seconds and belong to the range; a missing one leaves that side
// open. The parts do not overlap and together cover the range, so their sums can be added. From
// day 10 at 01:00 to day 100 at 12:00 gives blocks 1 to 2 (days 32 to 95), days 11 to 31 and 96 to
// 99, and the seconds 867600 to 950399 and 8640000 to 8683200.
SalesKeptParts salesKeptPartsWithin(std::optional<qint64> from, std::optional<qint64> to)
{
    using namespace sales_kept_totals;
    SalesKeptParts parts;
    // A range that ends before it starts gives no parts at all, so a sum over them is zero.
    if (from && to && *from > *to)
        return parts;
    const WholeDays days = wholeDaysWithin(from, to);
    // No whole day fits, so the source rows have to be read for the full range. Both ends are
    // dereferenced here, which relies on an open side never giving empty days.
    if (days.empty()) {
        parts.seconds.emplace_back(*from, *to);
        return parts;
    }
    // The piece before the first whole day ends one second short of it. When the range starts
    // exactly at midnight there is no such piece.
    if (from && *from < days.first * 86400)
        parts.seconds.emplace_back(*from, days.first * 86400 - 1);
    // The piece after the last whole day. An end at the last second of a day, such as 86399 for
    // day 0, already closes that day and leaves nothing over.
    if (to && *to >= (days.last + 1) * 86400)
        parts.seconds.emplace_back((days.last + 1) * 86400, *to);
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    // Rounded up to the first block that starts within the days: day 11 gives 42 / 32 = 1, while
    // day 32 gives 63 / 32 = 1 and day 0 gives 0. An open side takes the lowest number instead of
    // a computed block.
    const qint64 firstBlock = from ? floorDiv(days.first + kBlockDays - 1, kBlockDays) : lowest;
    // Rounded down to the last block that ends within the days: last day 99 gives 100 / 32 - 1 =
    // 2, and last day 95 gives 96 / 32 - 1 = 2 as well, with no days left over.
    const qint64 lastBlock = to ? floorDiv(days.last + 1, kBlockDays) - 1 : highest;
    // No block fits whole, as with days 11 to 40, where the first would be 1 and the last 0. An
    // open side cannot come here, because its limit is the lowest or highest number.
    if (firstBlock > lastBlock) {
        parts.days.emplace_back(days.first, days.last);
        return parts;
    }
    parts.blocks.emplace_back(firstBlock, lastBlock);
    // The test for from comes first so that the lowest number is never multiplied by 32, which
    // would overflow; the same holds for to and the highest number below.
    if (from && days.first < firstBlock * kBlockDays)
        parts.days.emplace_back(days.first, firstBlock * kBlockDays - 1);
    if (to && (lastBlock + 1) * kBlockDays <= days.last)
        parts.days.emplace_back((lastBlock + 1) * kBlockDays, days.last);
    return parts;
}

void ensureSalesProductTotals(AppDatabase& db, bool rebuild)
{
    using namespace sales_kept_totals;
    ensureTriggerKeptTable(db, definition(), rebuild);
}

void dropSalesProductTotalsTriggers(AppDatabase& db)
{
    using namespace sales_kept_totals;
    dropKeptTriggers(db, definition());
}

namespace {
namespace sales_kept_totals {

// The customer totals: the upsert's columns and merge, an emptied group of figures set to
// exactly zero.
const QString kCustomerColumns = QStringLiteral(
    "INSERT INTO sales_customer_totals (tenant_id, span, bucket, customer_id, seller_id, invoices, subtotal, discount, paid, "
    "total, due, lines, gross, quantity, movements, cost, services, service_sale, service_cost) ");

const auto zeroedWith = keptSumsMerge;

// Four groups of figures, each with its own count, share a row. A group is zeroed when its own
// count comes to 0, so losing the last movement clears the cost and leaves the invoice figures
// alone.
const QString kCustomerMerge = QStringLiteral(" ON CONFLICT (tenant_id, span, bucket, customer_id, seller_id) DO UPDATE SET ")
    + zeroedWith(QStringLiteral("invoices"), {QStringLiteral("subtotal"), QStringLiteral("discount"), QStringLiteral("paid"),
                                              QStringLiteral("total"), QStringLiteral("due")})
    + QStringLiteral(", ") + zeroedWith(QStringLiteral("lines"), {QStringLiteral("gross"), QStringLiteral("quantity")})
    + QStringLiteral(", ") + zeroedWith(QStringLiteral("movements"), {QStringLiteral("cost")})
    + QStringLiteral(", ") + zeroedWith(QStringLiteral("services"), {QStringLiteral("service_sale"), QStringLiteral("service_cost")})
    + QLatin1Char(';');

// The key columns of an invoice row s (or NEW/OLD) for a span: tenant (given), span, bucket,
// customer, seller.
QString customerKey(const QString& invoice, const QString& tenant, const QString& span, const QString& bucket)
{
    // Stands for five columns wherever it is put in, which is why the recount groups by 1, 3, 4
    // and 5. The tenant is given apart because movements bring their own, while lines and services
    // take the invoice's.
    return QStringLiteral("%1, %2, %3, coalesce(%4.customer_id, ''), coalesce(%4.sold_by_user_id, '')").arg(tenant, span, bucket, invoice);
}

template <typename Select>
QString customerUpsert(int span, const QString& invoice, Select&& select)
{
    // The bucket is that of the invoice's date for movements and services too. The cost here
    // therefore lies under the day of the sale, unlike in the product totals, which go by the
    // movement's date.
    return kCustomerColumns + select(QString::number(span), bucketOf(span, invoice + QStringLiteral(".invoice_date"))) + kCustomerMerge;
}

template <typename Select>
QString customerBothSpans(const QString& invoice, Select&& select)
{
    return customerUpsert(1, invoice, select) + u' ' + customerUpsert(32, invoice, select);
}

QString rateOf(const QString& invoice)
{
    return QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(invoice);
}

// Fillers for the groups a select does not bring, a count of 0 and then its sums, in the order of
// kCustomerColumns. With a count of 0 the merge leaves a filled group as it was.
const QString kNoInvoice = QStringLiteral("0, 0.0, 0.0, 0.0, 0.0, 0.0");
const QString kNoLines = QStringLiteral("0, 0.0, 0.0");
const QString kNoMovements = QStringLiteral("0, 0.0");
const QString kNoServices = QStringLiteral("0, 0.0, 0.0");

// What one invoice row brings with a sign while it is not cancelled: its own figures, its lines,
// its stock and its services.
QString customerInvoiceRow(const QString& row, int sign)
{
    const QString n = QString::number(sign);
    const QString rate = rateOf(row);
    const QString live = row + QStringLiteral(".payment_status <> 'cancelled'");
    // The invoice's own figures, one row without grouping. The max with two arguments is SQLite's
    // scalar one: total 100, paid 30 and rate 2 give 140 due, while an invoice paid with 120 gives
    // 0 and not a negative sum.
    return customerBothSpans(row, [&](const QString& span, const QString& bucket) {
               return QStringLiteral("SELECT %1, %2, %3 * %4.subtotal * %5, %3 * %4.discount_amount * %5, %3 * %4.amount_paid * %5, "
                                     "%3 * %4.total * %5, %3 * max(%4.total - %4.amount_paid, 0) * %5, %6, %7, %8 WHERE %9")
                   .arg(customerKey(row, row + QStringLiteral(".tenant_id"), span, bucket), n, n, row, rate, kNoLines, kNoMovements,
                        kNoServices, live);
           })
        + u' ' + customerBothSpans(row, [&](const QString& span, const QString& bucket) {
              // The gross is quantity times unit price before the line's discount, without the
              // unit factor, which goes into the quantity only: 3 at price 10 with factor 12 give
              // gross 30 and quantity 36, at rate 1.
              return QStringLiteral("SELECT %1, %2, %3 * count(*), %3 * total(i.quantity * i.unit_price * %4), "
                                    "%3 * total(i.quantity * coalesce(nullif(i.unit_factor, 0), 1)), %5, %6 FROM sales_invoice_items i "
                                    "WHERE i.invoice_id = %7.id AND %8 GROUP BY i.invoice_id")
                  .arg(customerKey(row, row + QStringLiteral(".tenant_id"), span, bucket), kNoInvoice, n, rate, kNoMovements, kNoServices,
                       row, live);
          })
        + u' ' + customerBothSpans(row, [&](const QString& span, const QString& bucket) {
              // Needs no counterpart to cancelledMovements: a movement counts here only under a
              // live invoice, so taking the old row away already removes its cost. Grouping by the
              // movement's tenant matches the tenant in the key.
              return QStringLiteral("SELECT %1, %2, %3, %4 * count(*), %4 * total(-m.qty_delta * m.unit_cost), %5 FROM stock_movements m "
                                    "WHERE m.reference_id = %6.id AND m.reference_type = 'sales_invoice' AND m.movement_type IN %7 "
                                    "AND %8 GROUP BY m.tenant_id")
                  .arg(customerKey(row, QStringLiteral("m.tenant_id"), span, bucket), kNoInvoice, kNoLines, n, kNoServices, row,
                       kCostTypes, live);
          })
        + u' ' + customerBothSpans(row, [&](const QString& span, const QString& bucket) {
              return QStringLiteral("SELECT %1, %2, %3, %4, %5 * count(*), %5 * total(x.qty * x.sale_price * %6), "
                                    "%5 * total(x.qty * x.cost * %6) FROM sale_additional_services x WHERE x.sale_invoice_id = %7.id "
                                    "AND %8 GROUP BY x.sale_invoice_id")
                  .arg(customerKey(row, row + QStringLiteral(".tenant_id"), span, bucket), kNoInvoice, kNoLines, kNoMovements, n, rate,
                       row, live);
          });
}

// A line, stock movement or service row with a sign, under its invoice while that is not
// cancelled.
QString customerLineRow(const QString& row, int sign)
{
    const QString n = QString::number(sign);
    // The invoice gives customer, seller, date and rate, so without it nothing is counted until
    // customerInvoiceRow sweeps up the rows that name it.
    return customerBothSpans(QStringLiteral("s"), [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, %3, %3 * coalesce(%4.quantity * %4.unit_price * %5, 0), "
                              "%3 * coalesce(%4.quantity * coalesce(nullif(%4.unit_factor, 0), 1), 0), %6, %7 FROM sales_invoices s "
                              "WHERE s.id = %4.invoice_id AND s.payment_status <> 'cancelled'")
            .arg(customerKey(QStringLiteral("s"), QStringLiteral("s.tenant_id"), span, bucket), kNoInvoice, n, row, rateOf(QStringLiteral("s")),
                 kNoMovements, kNoServices);
    });
}

QString customerMovementRow(const QString& row, int sign)
{
    const QString n = QString::number(sign);
    // Unlike movementRow this asks for the reference type as well and needs the invoice to exist,
    // so the cost in the two tables can differ.
    return customerBothSpans(QStringLiteral("s"), [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, %3, %4, %4 * coalesce(-%5.qty_delta * %5.unit_cost, 0), %6 FROM sales_invoices s "
                              "WHERE s.id = %5.reference_id AND %5.reference_type = 'sales_invoice' AND %5.movement_type IN %7 "
                              "AND s.payment_status <> 'cancelled'")
            .arg(customerKey(QStringLiteral("s"), row + QStringLiteral(".tenant_id"), span, bucket), kNoInvoice, kNoLines, n, row,
                 kNoServices, kCostTypes);
    });
}

QString customerServiceRow(const QString& row, int sign)
{
    const QString n = QString::number(sign);
    // Sale and cost of a service are both turned into the base currency at the invoice's rate,
    // whereas the unit cost of a movement is taken without a rate.
    return customerBothSpans(QStringLiteral("s"), [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, %3, %4, %5, %5 * coalesce(%6.qty * %6.sale_price * %7, 0), "
                              "%5 * coalesce(%6.qty * %6.cost * %7, 0) FROM sales_invoices s WHERE s.id = %6.sale_invoice_id "
                              "AND s.payment_status <> 'cancelled'")
            .arg(customerKey(QStringLiteral("s"), QStringLiteral("s.tenant_id"), span, bucket), kNoInvoice, kNoLines, kNoMovements, n, row,
                 rateOf(QStringLiteral("s")));
    });
}

std::vector<KeptTrigger> customerTriggers()
{
    // The movement's date is not watched because the bucket does not depend on it, and the line's
    // discount_rate is not because no figure here reads it.
    return triggersOf(QStringLiteral("sales_customer_totals_"),
                      {{"invoice", "sales_invoices",
                        "id, tenant_id, invoice_date, customer_id, sold_by_user_id, payment_status, exchange_rate_at_invoice, subtotal, "
                        "discount_amount, amount_paid, total",
                        customerInvoiceRow},
                       {"line", "sales_invoice_items", "invoice_id, quantity, unit_price, unit_factor", customerLineRow},
                       {"movement", "stock_movements", "tenant_id, qty_delta, unit_cost, movement_type, reference_type, reference_id",
                        customerMovementRow},
                       {"service", "sale_additional_services", "sale_invoice_id, qty, sale_price, cost", customerServiceRow}});
}

// The same sums as the four row functions, taken in one pass over each source table for each span.
// Conditions and expressions have to stay equal to theirs.
void recountCustomers(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM sales_customer_totals"));
    const QString live = QStringLiteral("s.payment_status <> 'cancelled'");
    const QString rate = rateOf(QStringLiteral("s"));
    const auto key = [](const QString& tenant, const QString& span, const QString& bucket) {
        return customerKey(QStringLiteral("s"), tenant, span, bucket);
    };
    // The amount due is cut at zero for each invoice before it is summed: one of 100 paid with 120
    // and one of 50 unpaid give 50, not 30.
    const auto invoices = [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, count(*), total(s.subtotal * %2), total(s.discount_amount * %2), total(s.amount_paid * %2), "
                              "total(s.total * %2), total(max(s.total - s.amount_paid, 0) * %2), %3, %4, %5 FROM sales_invoices s "
                              "WHERE %6 GROUP BY 1, 3, 4, 5")
            .arg(key(QStringLiteral("s.tenant_id"), span, bucket), rate, kNoLines, kNoMovements, kNoServices, live);
    };
    const auto lines = [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, count(*), total(i.quantity * i.unit_price * %3), "
                              "total(i.quantity * coalesce(nullif(i.unit_factor, 0), 1)), %4, %5 FROM sales_invoice_items i "
                              "JOIN sales_invoices s ON s.id = i.invoice_id WHERE %6 GROUP BY 1, 3, 4, 5")
            .arg(key(QStringLiteral("s.tenant_id"), span, bucket), kNoInvoice, rate, kNoMovements, kNoServices, live);
    };
    // An inner join, so movements without an invoice stay out, as they do in customerMovementRow.
    const auto movements = [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, %3, count(*), total(-m.qty_delta * m.unit_cost), %4 FROM stock_movements m "
                              "JOIN sales_invoices s ON s.id = m.reference_id WHERE m.reference_type = 'sales_invoice' "
                              "AND m.movement_type IN %5 AND %6 GROUP BY 1, 3, 4, 5")
            .arg(key(QStringLiteral("m.tenant_id"), span, bucket), kNoInvoice, kNoLines, kNoServices, kCostTypes, live);
    };
    const auto services = [&](const QString& span, const QString& bucket) {
        return QStringLiteral("SELECT %1, %2, %3, %4, count(*), total(x.qty * x.sale_price * %5), total(x.qty * x.cost * %5) "
                              "FROM sale_additional_services x JOIN sales_invoices s ON s.id = x.sale_invoice_id WHERE %6 "
                              "GROUP BY 1, 3, 4, 5")
            .arg(key(QStringLiteral("s.tenant_id"), span, bucket), kNoInvoice, kNoLines, kNoMovements, rate, live);
    };
    // The four upserts fill different groups of the same rows, so their order does not matter;
    // whichever comes first makes the row and the others add to its zeros.
    for (const int span : {1, 32}) {
        db.executor().execute(customerUpsert(span, QStringLiteral("s"), invoices));
        db.executor().execute(customerUpsert(span, QStringLiteral("s"), lines));
        db.executor().execute(customerUpsert(span, QStringLiteral("s"), movements));
        db.executor().execute(customerUpsert(span, QStringLiteral("s"), services));
    }
}

// The primary key has to match the conflict target in kCustomerMerge, and the defaults play no
// part in the upserts, which give every column.
const TriggerKeptTable& customerDefinition()
{
    static const TriggerKeptTable table{
        kSalesCustomerTotalsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_customer_totals (tenant_id TEXT NOT NULL, span INTEGER NOT NULL, "
                       "bucket INTEGER NOT NULL, customer_id TEXT NOT NULL, seller_id TEXT NOT NULL, "
                       "invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, discount REAL NOT NULL DEFAULT 0.0, "
                       "paid REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, due REAL NOT NULL DEFAULT 0.0, "
                       "lines INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, quantity REAL NOT NULL DEFAULT 0.0, "
                       "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, "
                       "service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (tenant_id, span, bucket, customer_id, seller_id))"),
        customerTriggers(),
        recountCustomers,
        QStringLiteral("the sales by customer totals were incomplete and were taken again"),
        {}};
    return table;
}

} // namespace sales_kept_totals
} // namespace

void ensureSalesCustomerTotals(AppDatabase& db, bool rebuild)
{
    using namespace sales_kept_totals;
    ensureTriggerKeptTable(db, customerDefinition(), rebuild);
}

void dropSalesCustomerTotalsTriggers(AppDatabase& db)
{
    using namespace sales_kept_totals;
    dropKeptTriggers(db, customerDefinition());
}

// Seconds east of UTC in standard time, without daylight saving: a zone at +2 that goes to +3 in
// summer gives 7200 all year, so days do not shift with the season. Without a valid system zone
// days are counted in UTC.
int salesDayTotalsOffset()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone.standardTimeOffset(QDateTime::currentDateTimeUtc()) : 0;
}

void retireSalesDayTotals(AppDatabase& db)
{
    // Marked once gone, so an open of an unchanged file asks nothing of the schema.
    const QString part = QStringLiteral("sales_day_totals");
    const QByteArray gone = QByteArrayLiteral("retired");
    SchemaMarks* marks = db.schemaMarks();
    // The marks may be missing, in which case the schema is asked each time. The part is reported
    // as checked on both paths, also when nothing had changed.
    if (marks && marks->unchanged(part, gone)) {
        marks->checked(part, gone);
        return;
    }
    if (marks)
        marks->checked(part, gone);
    if (db.customSelect(QStringLiteral("SELECT 1 FROM pragma_table_info('sales_day_totals') LIMIT 1")).rows.empty())
        return;
    // Dropping a table takes along only the triggers set on it. Triggers on other tables that
    // write to it would stay and make each change there fail, so the twelve names, such as
    // sales_day_totals_invoice_insert, go first.
    for (const char* source : {"invoice", "line", "movement", "service"})
        for (const char* change : {"insert", "update", "delete"})
            db.executor().execute(
                QStringLiteral("DROP TRIGGER IF EXISTS sales_day_totals_%1_%2").arg(QLatin1String(source), QLatin1String(change)));
    db.executor().execute(QStringLiteral("DROP TABLE IF EXISTS sales_day_totals"));
}

// While the triggers are gone, changes to the sales rows no longer reach these totals, so the
// tables can be relied on again only after the triggers are back and the sums have been recounted.
void dropSalesKeptTotalsTriggers(AppDatabase& db)
{
    dropSalesProductTotalsTriggers(db);
    dropSalesCustomerTotalsTriggers(db);
    dropSalesDaySliceTotalsTriggers(db);
    dropSalesCurrencyTotalsTriggers(db);
}
