/*
 * Keeps the sales summary's figures in two tables filled by SQLite triggers: slice rows per zone
 * offset, tenant, category, day, customer, seller and warehouse, and day sums over them without
 * the customer. Changes of invoices, lines, services, stock movements, returns and products become
 * signed upserts of slice rows, and these writes in turn fire the triggers that carry each
 * difference into the day sums. Category '' holds everything, a named category only what belongs
 * to it. The recounts repeat the triggers' conditions as whole-table queries, slice rows first,
 * since the sums are counted from them.
 */
#include "database/sales_day_slice_totals.h"

#include "database/app_database.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"
#include "database/trigger_kept_table.h"

namespace {
namespace sales_day_slice_totals {

// The statements below are fixed text: only this file's names and expressions are put in.

const QString kCostTypes = kSalesCostMovementTypes;

// The selects fill these columns by position: seven of the key, five of the invoice, two of the
// lines, three of the services, two of the movements. A part without figures for a group puts a
// kNo constant there, so a new column also has to enter those constants, kSummedParts, kMerge and
// the selects.
const QString kColumns = QStringLiteral(
    "INSERT INTO sales_day_slice_totals (zone_offset, tenant_id, category_id, day, customer_id, seller_id, warehouse_id, invoices, "
    "subtotal, discount, tax, total, lines, gross, services, service_sale, service_cost, movements, cost) ");

// Returns enter with a column list of their own; the figures they leave out stay 0.
const QString kReturnColumns = QStringLiteral(
    "INSERT INTO sales_day_slice_totals (zone_offset, tenant_id, category_id, day, customer_id, seller_id, warehouse_id, returns, "
    "returned, returned_tax) ");

// Serves both column lists: a column that an insert leaves out reaches excluded with its default
// 0. The conflict columns must be those of the primary key; they are matched by name, so their
// order need not follow the insert's.
const QString kMerge = QStringLiteral(" ON CONFLICT (zone_offset, tenant_id, category_id, customer_id, day, seller_id, warehouse_id) "
                                      "DO UPDATE SET ")
    + keptSumsMerge(QStringLiteral("invoices"), {QStringLiteral("subtotal"), QStringLiteral("discount"), QStringLiteral("tax"),
                                                 QStringLiteral("total")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("gross")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("services"), {QStringLiteral("service_sale"), QStringLiteral("service_cost")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("movements"), {QStringLiteral("cost")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("returns"), {QStringLiteral("returned"), QStringLiteral("returned_tax")}) + QLatin1Char(';');

const QString kNoInvoice = QStringLiteral("0, 0.0, 0.0, 0.0, 0.0");
const QString kNoLines = QStringLiteral("0, 0.0");
const QString kNoServices = QStringLiteral("0, 0.0, 0.0");
const QString kNoMovements = QStringLiteral("0, 0.0");
const QString kKeyColumns = QStringLiteral("1, 2, 3, 4, 5, 6, 7");

// A column newly read by invoiceParts belongs here too, or its changes would leave the old figure
// standing. The id is watched because lines, services and stock are found by it.
const QString kInvoiceWatched = QStringLiteral("id, tenant_id, invoice_date, customer_id, sold_by_user_id, warehouse_id, payment_status, "
                                                "exchange_rate_at_invoice, subtotal, discount_amount, tax_amount, total");

// Rows of the columns above (after a first that only names them) summed per key: each group's
// figures come from one of the rows, the others add exactly nothing.
const QString kSummedParts = QStringLiteral(
    "SELECT z, t, g, d, c, s, w, sum(n1), total(f1), total(f2), total(f3), total(f4), sum(n2), total(f5), sum(n3), total(f6), "
    "total(f7), sum(n4), total(f8) FROM (SELECT 0 AS z, '' AS t, '' AS g, 0 AS d, '' AS c, '' AS s, '' AS w, 0 AS n1, 0.0 AS f1, "
    "0.0 AS f2, 0.0 AS f3, 0.0 AS f4, 0 AS n2, 0.0 AS f5, 0 AS n3, 0.0 AS f6, 0.0 AS f7, 0 AS n4, 0.0 AS f8 WHERE 0 UNION ALL %1) "
    "WHERE 1 GROUP BY 1, 2, 3, 4, 5, 6, 7");

// A row counted once for everything (k = 0) and once more under its product's category (k = 1),
// when it has one; p is its product.
QString bothSlices(const QString& productColumn)
{
    // The text starts with a join, so it needs a table before it in FROM. A line whose product has
    // category A gives two rows, k = 0 and k = 1; one without a category, or whose product is not
    // found, gives only k = 0, because the left join leaves p null.
    return QStringLiteral(" LEFT JOIN products p ON p.id = %1 JOIN (SELECT 0 AS k UNION ALL SELECT 1) k ON k.k = 0 OR "
                          "p.category_id IS NOT NULL ")
        .arg(productColumn);
}
const QString kSliceCategory = QStringLiteral("CASE k.k WHEN 0 THEN '' ELSE p.category_id END");

QString rateOf(const QString& invoice)
{
    return QStringLiteral("coalesce(%1.exchange_rate_at_invoice, 1)").arg(invoice);
}

QString liveOf(const QString& invoice)
{
    // With a null status the comparison is null and WHERE drops the row, so such an invoice brings
    // no figures, lines or services, while its stock, tested with cancelledOf, still counts under
    // its customer.
    return invoice + QStringLiteral(".payment_status <> 'cancelled'");
}

// A cancelled invoice's stock does not count; an invoice without a status is not cancelled.
QString cancelledOf(const QString& invoice)
{
    return QStringLiteral("coalesce(%1.payment_status = 'cancelled', 0)").arg(invoice);
}

// The reference type is not looked at, so any movement whose reference is a cancelled invoice's id
// stays out. The last of invoiceParts follows the same rule with its test of cancelled or type.
const QString kNotOfCancelled = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM sales_invoices c WHERE c.id = %1.reference_id AND c.payment_status = 'cancelled')");

// The statements of the sliced totals at one zone offset.
struct Slices {
    QString offset;

    // The offset is added before the day is cut: an offset of 3600 gives (s.invoice_date + 3600),
    // so a time near the end of a UTC day can fall in the next one.
    QString dayOf(const QString& column) const { return keptUtcDay(QStringLiteral("(%1 + %2)").arg(column, offset)); }

    // The key of an invoice row's figures in a category slice.
    QString invoiceKey(const QString& invoice, const QString& category) const
    {
        // The order is that of kColumns. Key columns are NOT NULL, so missing values get a text:
        // '__walkin__' for the customer, which keeps walk-in sales apart from stock without an
        // invoice (customer ''), and '' for seller and warehouse.
        return QStringLiteral("%1, %2.tenant_id, %3, %4, coalesce(%2.customer_id, '__walkin__'), coalesce(%2.sold_by_user_id, ''), "
                              "coalesce(%2.warehouse_id, '')")
            .arg(offset, invoice, category, dayOf(invoice + QStringLiteral(".invoice_date")));
    }
    // The key of a movement under its invoice's customer and seller, or "" and "" when invoice
    // is NULL.
    QString movementKey(const QString& movement, const QString& invoice, const QString& category) const
    {
        // Tenant, day and warehouse are the movement's own, customer and seller the invoice's.
        // Stock that left on another day or from another warehouse than its invoice names
        // therefore lands in another slice row than the invoice's figures.
        return QStringLiteral("%1, %2.tenant_id, %3, %4, CASE WHEN %5.id IS NULL THEN '' ELSE coalesce(%5.customer_id, '__walkin__') END, "
                              "coalesce(%5.sold_by_user_id, ''), coalesce(%2.warehouse_id, '')")
            .arg(offset, movement, category, dayOf(movement + QStringLiteral(".movement_date")), invoice);
    }
    // Must equal what movementKey gives when no invoice is joined, for invoiceParts takes away
    // under this key what movementRow added under that one.
    QString unattributedKey(const QString& movement, const QString& category) const
    {
        return QStringLiteral("%1, %2.tenant_id, %3, %4, '', '', coalesce(%2.warehouse_id, '')")
            .arg(offset, movement, category, dayOf(movement + QStringLiteral(".movement_date")));
    }

    static QString invoiceFigures(const QString& n, const QString& invoice)
    {
        // Amounts are converted at the invoice's own rate: with n = -1, subtotal 200 and rate 1.5
        // the count changes by -1 and the subtotal by -300.
        return QStringLiteral("%1, %1 * %2.subtotal * %3, %1 * %2.discount_amount * %3, %1 * %2.tax_amount * %3, %1 * %2.total * %3")
            .arg(n, invoice, rateOf(invoice));
    }

    static QString upsert(const QString& select) { return kColumns + select + kMerge; }

    // An invoice row with a sign: its figures everywhere and in the slice of each category it has
    // a line of, its lines and services, and the stock that left for it moved from no customer to
    // its customer and seller (or, while it is cancelled, not counted at all). One write of each
    // slice row it touches: its figures, lines, services and stock of a day are summed first, so
    // the day sums follow each row once.
    QString invoiceRow(const QString& row, int sign) const
    {
        return upsert(kSummedParts.arg(invoiceParts(row, sign).join(QStringLiteral(" UNION ALL "))));
    }
    // The same as files made before wrote it, a write of each part.
    QString invoiceRowInEarlierWords(const QString& row, int sign) const
    {
        // Made of the same parts, so a change to invoiceParts changes this text too, and with it
        // the marks meant to match triggers already stored.
        QStringList writes;
        for (const QString& part : invoiceParts(row, sign))
            writes << upsert(part);
        return writes.join(u' ');
    }
    // Six selects of nineteen columns each: the invoice's figures for everything, figures and
    // lines per category, all lines, all services, stock entering the customer's rows and stock
    // leaving the unattributed ones. They look up what is already stored for the invoice, so it
    // does not matter whether the invoice or its lines were saved first: lines that come later add
    // themselves through lineRow.
    QStringList invoiceParts(const QString& row, int sign) const
    {
        // The last part takes the opposite sign. Stock booked before its invoice sits under
        // customer '' and seller ''; when the invoice arrives with sign 1, the fifth part adds it
        // under the customer and the sixth subtracts it from ''. For a cancelled invoice only the
        // sixth writes, so the stock counts nowhere, and sign -1 gives it back to ''.
        const QString n = QString::number(sign);
        const QString live = liveOf(row);
        const QString rate = rateOf(row);
        // The third and fourth parts group by the one invoice's id because an aggregate without
        // GROUP BY returns a row even for no input, which would write an empty slice row. In the
        // second, grouping by category gives the invoice's own figures once per category, however
        // many lines it has there. In the last two, %10 is filled by a second arg call, which
        // takes the lowest marker left, so the first nine arguments must not bring markers of
        // their own.
        return {
            QStringLiteral("SELECT %1, %2, %3, %4, %5 WHERE %6")
                .arg(invoiceKey(row, QStringLiteral("''")), invoiceFigures(n, row), kNoLines, kNoServices, kNoMovements, live),
            QStringLiteral("SELECT %1, %2, %3 * count(*), %3 * total(i.quantity * i.unit_price * %4), %5, %6 FROM "
                           "sales_invoice_items i JOIN products p ON p.id = i.product_id WHERE i.invoice_id = %7.id AND "
                           "p.category_id IS NOT NULL AND %8 GROUP BY p.category_id")
                .arg(invoiceKey(row, QStringLiteral("p.category_id")), invoiceFigures(n, row), n, rate, kNoServices, kNoMovements, row, live),
            QStringLiteral("SELECT %1, %2, %3 * count(*), %3 * total(i.quantity * i.unit_price * %4), %5, %6 FROM "
                           "sales_invoice_items i WHERE i.invoice_id = %7.id AND %8 GROUP BY i.invoice_id")
                .arg(invoiceKey(row, QStringLiteral("''")), kNoInvoice, n, rate, kNoServices, kNoMovements, row, live),
            QStringLiteral("SELECT %1, %2, %3, %4 * count(*), %4 * total(x.qty * x.sale_price * %5), "
                           "%4 * total(x.qty * x.cost * %5), %6 FROM sale_additional_services x WHERE x.sale_invoice_id = %7.id "
                           "AND %8 GROUP BY x.sale_invoice_id")
                .arg(invoiceKey(row, QStringLiteral("''")), kNoInvoice, kNoLines, n, rate, kNoMovements, row, live),
            QStringLiteral("SELECT %1, %2, %3, %4, %5 * count(*), %5 * total(-m.qty_delta * m.unit_cost) FROM stock_movements m "
                           "%6 WHERE m.reference_id = %7.id AND m.reference_type = 'sales_invoice' AND m.movement_type IN %8 "
                           "AND NOT %9 GROUP BY %10")
                .arg(movementKey(QStringLiteral("m"), row, kSliceCategory), kNoInvoice, kNoLines, kNoServices, n,
                     bothSlices(QStringLiteral("m.product_id")), row, kCostTypes, cancelledOf(row))
                .arg(kKeyColumns),
            QStringLiteral("SELECT %1, %2, %3, %4, %5 * count(*), %5 * total(-m.qty_delta * m.unit_cost) FROM stock_movements m "
                           "%6 WHERE m.reference_id = %7.id AND m.movement_type IN %8 AND (%9 OR m.reference_type = "
                           "'sales_invoice') GROUP BY %10")
                .arg(unattributedKey(QStringLiteral("m"), kSliceCategory), kNoInvoice, kNoLines, kNoServices, QString::number(-sign),
                     bothSlices(QStringLiteral("m.product_id")), row, kCostTypes, cancelledOf(row))
                .arg(kKeyColumns)};
    }

    // A line with a sign under its invoice while that is not cancelled, everywhere and in its
    // product's category; the invoice's own figures enter that category with its first line of it.
    QString lineRow(const QString& row, int sign) const
    {
        const QString n = QString::number(sign);
        // The line enters both slices, then the invoice's figures enter its category. Of two lines
        // of category A, the first inserted finds no other and adds the invoice to A, the second
        // finds one and adds nothing; on deletion only the last one left takes the invoice out.
        // Excluding the row itself by x.id makes the test work for an inserted row, already in the
        // table, and a deleted one alike. Without its invoice a line writes nothing until
        // invoiceRow counts it.
        return upsert(QStringLiteral("SELECT %1, %2, %3, %3 * coalesce(%4.quantity * %4.unit_price * %5, 0), %6, %7 FROM sales_invoices s "
                                     "%8 WHERE s.id = %4.invoice_id AND %9")
                          .arg(invoiceKey(QStringLiteral("s"), kSliceCategory), kNoInvoice, n, row, rateOf(QStringLiteral("s")),
                               kNoServices, kNoMovements, bothSlices(row + QStringLiteral(".product_id")), liveOf(QStringLiteral("s"))))
            + u' '
            + upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM sales_invoices s JOIN products p ON p.id = %6.product_id WHERE "
                                    "s.id = %6.invoice_id AND %7 AND p.category_id IS NOT NULL AND NOT EXISTS (SELECT 1 FROM "
                                    "sales_invoice_items x JOIN products q ON q.id = x.product_id WHERE x.invoice_id = s.id AND "
                                    "x.id IS NOT %6.id AND q.category_id = p.category_id)")
                         .arg(invoiceKey(QStringLiteral("s"), QStringLiteral("p.category_id")), invoiceFigures(n, QStringLiteral("s")),
                              kNoLines, kNoServices, kNoMovements, row, liveOf(QStringLiteral("s"))));
    }

    QString serviceRow(const QString& row, int sign) const
    {
        const QString n = QString::number(sign);
        const QString rate = rateOf(QStringLiteral("s"));
        // Services enter slice '' only, not a category. No total() stands around a single row to
        // skip nulls, hence the coalesce: a service without a quantity or price still counts as
        // one, with amount 0.
        return upsert(QStringLiteral("SELECT %1, %2, %3, %4, %4 * coalesce(%5.qty * %5.sale_price * %6, 0), "
                                     "%4 * coalesce(%5.qty * %5.cost * %6, 0), %7 FROM sales_invoices s WHERE s.id = %5.sale_invoice_id "
                                     "AND %8")
                          .arg(invoiceKey(QStringLiteral("s"), QStringLiteral("''")), kNoInvoice, kNoLines, n, row, rate, kNoMovements,
                               liveOf(QStringLiteral("s"))));
    }

    // The key of a return row under a seller: everything's slice only (a category's returns are
    // read from the rows), its own customer and warehouse.
    QString returnKey(const QString& back, const QString& seller) const
    {
        return QStringLiteral("%1, %2.tenant_id, '', %3, coalesce(%2.customer_id, '__walkin__'), %4, coalesce(%2.warehouse_id, '')")
            .arg(offset, back, dayOf(back + QStringLiteral(".return_date")), seller);
    }
    static QString returnFigures(const QString& n, const QString& back)
    {
        return QStringLiteral("%1, %1 * %2, %1 * %3").arg(n, salesReturnAmountSql(back), salesReturnTaxSql(back));
    }
    static QString returnUpsert(const QString& select) { return kReturnColumns + select + kMerge; }

    // A return not cancelled with a sign, under the seller of the invoice it names ("" while
    // that invoice is not there), so that a seller's day reads its returns with its sales.
    QString returnRow(const QString& row, int sign) const
    {
        // The seller is looked up at the moment of the write. When the invoice later gets another
        // seller or disappears, invoiceReturnsRow moves the figures, so deleting the return finds
        // them under the seller looked up then. The invoice's status plays no part: returns of a
        // cancelled invoice still count.
        return returnUpsert(QStringLiteral("SELECT %1, %2 WHERE %3.status != 'cancelled'")
                                .arg(returnKey(row, QStringLiteral("coalesce((SELECT s.sold_by_user_id FROM sales_invoices s WHERE "
                                                                   "s.id = %1.original_invoice_id), '')")
                                                        .arg(row)),
                                     returnFigures(QString::number(sign), row), row));
    }

    // An invoice row with a sign moves the returns naming it from no seller to its seller (or
    // back); an invoice without a seller moves nothing.
    QString invoiceReturnsRow(const QString& row, int sign, const QString& guard) const
    {
        const auto moved = [&](const QString& seller, int n) {
            return returnUpsert(QStringLiteral("SELECT %1, %2 FROM sales_returns r WHERE r.original_invoice_id = %3.id AND "
                                               "r.status != 'cancelled' AND coalesce(%3.sold_by_user_id, '') <> '' AND %4 GROUP BY %5")
                                    .arg(returnKey(QStringLiteral("r"), seller),
                                         QStringLiteral("%1 * count(*), %1 * total(%2), %1 * total(%3)")
                                             .arg(QString::number(n), salesReturnAmountSql(QStringLiteral("r")),
                                                  salesReturnTaxSql(QStringLiteral("r"))),
                                         row, guard, kKeyColumns));
        };
        // Changing the seller from u1 to u2 runs this twice: OLD with -1 adds the returns to ''
        // and takes them from u1, NEW with 1 takes them from '' and adds them to u2. The '' row
        // ends where it began.
        return moved(QStringLiteral("''"), -sign) + u' ' + moved(QStringLiteral("coalesce(%1.sold_by_user_id, '')").arg(row), sign);
    }

    // A movement of the cost of goods sold with a sign, not of a cancelled invoice, under its
    // invoice's customer and seller when it names one.
    QString movementRow(const QString& row, int sign) const
    {
        const QString n = QString::number(sign);
        // NEW and OLD cannot stand in FROM, so a one-row select comes first; the invoice is joined
        // from the left, and without one the movement still gives its row. Cost is the negated
        // quantity times the unit cost: a delta of -3 at 10 adds 30, a delta of 1 coming back
        // takes off 10.
        return upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5, %5 * coalesce(-%6.qty_delta * %6.unit_cost, 0) FROM (SELECT 1) one "
                                     "LEFT JOIN sales_invoices s ON s.id = %6.reference_id AND %6.reference_type = 'sales_invoice' %7 "
                                     "WHERE %6.movement_type IN %8 AND %9")
                          .arg(movementKey(row, QStringLiteral("s"), kSliceCategory), kNoInvoice, kNoLines, kNoServices, n, row,
                               bothSlices(row + QStringLiteral(".product_id")), kCostTypes, kNotOfCancelled.arg(row)));
    }

    // A product's lines, the invoices with them and its stock, entering (sign 1) or leaving (-1)
    // the slice of category when that is not NULL. Another product's line of the category keeps
    // an invoice in it.
    QString productRow(const QString& product, const QString& category, int sign, const QString& guard) const
    {
        // Slice '' is not touched: lines, invoices and stock count there whatever category the
        // product has. A product moved from A to B runs this with A and -1, then with B and 1.
        const QString n = QString::number(sign);
        const QString when = QStringLiteral("%1 AND %2 IS NOT NULL").arg(guard, category);
        // Lines are grouped per invoice because the key comes from the invoice. The second write
        // brings each invoice's own figures once, and only when no other product of the category
        // is on it: an invoice with products P and Q, both in A, stays in A when P leaves. The
        // test goes by product and not by line as in lineRow, since all lines of P leave together.
        return upsert(QStringLiteral("SELECT %1, %2, %3 * count(*), %3 * total(i.quantity * i.unit_price * %4), %5, %6 FROM "
                                     "sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id WHERE %7 AND i.product_id = %8 "
                                     "AND %9 GROUP BY s.id")
                          .arg(invoiceKey(QStringLiteral("s"), category), kNoInvoice, n, rateOf(QStringLiteral("s")), kNoServices,
                               kNoMovements, when, product, liveOf(QStringLiteral("s"))))
            + u' '
            + upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM sales_invoices s WHERE %6 AND %7 AND s.id IN (SELECT i.invoice_id "
                                    "FROM sales_invoice_items i WHERE i.product_id = %8) AND NOT EXISTS (SELECT 1 FROM "
                                    "sales_invoice_items x JOIN products q ON q.id = x.product_id WHERE x.invoice_id = s.id AND "
                                    "x.product_id IS NOT %8 AND q.category_id = %9)")
                         .arg(invoiceKey(QStringLiteral("s"), category), invoiceFigures(n, QStringLiteral("s")), kNoLines, kNoServices,
                              kNoMovements, when, liveOf(QStringLiteral("s")), product, category))
            + u' '
            + upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5 * count(*), %5 * total(-m.qty_delta * m.unit_cost) FROM stock_movements m "
                                    "LEFT JOIN sales_invoices s ON s.id = m.reference_id AND m.reference_type = 'sales_invoice' "
                                    "WHERE %6 AND m.product_id = %7 AND m.movement_type IN %8 AND %9 GROUP BY %10")
                         .arg(movementKey(QStringLiteral("m"), QStringLiteral("s"), category), kNoInvoice, kNoLines, kNoServices, n, when,
                              product, kCostTypes, kNotOfCancelled.arg(QStringLiteral("m")))
                         .arg(kKeyColumns));
    }

    // The marks of the invoice rows' triggers as files made before stored them.
    QStringList invoiceTriggersInEarlierWords() const
    {
        // Names, table and watched columns must stay those of the invoice triggers in triggers();
        // only the form of the statements differs.
        std::vector<KeptTrigger> earlier;
        addKeptRowTriggers(earlier, QStringLiteral("sales_day_slice_totals_invoice"), QStringLiteral("sales_invoices"), kInvoiceWatched,
                           [this](const QString& r, int sign) { return invoiceRowInEarlierWords(r, sign); });
        return keptTriggerMarks(earlier);
    }

    std::vector<KeptTrigger> triggers() const
    {
        const QString prefix = QStringLiteral("sales_day_slice_totals_");
        std::vector<KeptTrigger> out;
        // The watched list must hold each column that the row builder reads, since an update of a
        // column left out fires no trigger and the kept figure goes stale.
        const auto add = [&](const char* name, const char* table, const char* watched, auto row) {
            addKeptRowTriggers(out, prefix + QLatin1String(name), QLatin1String(table), QLatin1String(watched), row);
        };
        addKeptRowTriggers(out, prefix + QStringLiteral("invoice"), QStringLiteral("sales_invoices"), kInvoiceWatched,
                           [this](const QString& r, int sign) { return invoiceRow(r, sign); });
        add("line", "sales_invoice_items", "invoice_id, product_id, quantity, unit_price",
            [this](const QString& r, int sign) { return lineRow(r, sign); });
        add("movement", "stock_movements",
            "tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, reference_type, reference_id, movement_date",
            [this](const QString& r, int sign) { return movementRow(r, sign); });
        add("service", "sale_additional_services", "sale_invoice_id, qty, sale_price, cost",
            [this](const QString& r, int sign) { return serviceRow(r, sign); });
        // An insert trigger has no OLD and a delete trigger no NEW, so guards that compare the two
        // can stand only in the update triggers; the others get this constant.
        const QString always = QStringLiteral("1");
        add("return", "sales_returns",
            "tenant_id, original_invoice_id, return_date, customer_id, warehouse_id, returned_subtotal, returned_tax, exchange_subtotal, "
            "exchange_tax, exchange_rate_at_return, status",
            [this](const QString& r, int sign) { return returnRow(r, sign); });
        // An invoice saved with its id and seller unchanged moves no return.
        const QString moves = QStringLiteral("(OLD.id IS NOT NEW.id OR OLD.sold_by_user_id IS NOT NEW.sold_by_user_id)");
        out.push_back({prefix + QStringLiteral("return_seller_insert"), QStringLiteral("AFTER INSERT ON sales_invoices"),
                       invoiceReturnsRow(QStringLiteral("NEW"), 1, always)});
        out.push_back({prefix + QStringLiteral("return_seller_delete"), QStringLiteral("AFTER DELETE ON sales_invoices"),
                       invoiceReturnsRow(QStringLiteral("OLD"), -1, always)});
        // SQLite fires UPDATE OF for a column named in SET even when its value stays the same; the
        // guard then leaves nothing to write.
        out.push_back({prefix + QStringLiteral("return_seller_update"), QStringLiteral("AFTER UPDATE OF id, sold_by_user_id ON sales_invoices"),
                       invoiceReturnsRow(QStringLiteral("OLD"), -1, moves) + u' ' + invoiceReturnsRow(QStringLiteral("NEW"), 1, moves)});
        // A product saved with its category unchanged moves nothing.
        const QString changed = QStringLiteral("(OLD.id IS NOT NEW.id OR OLD.category_id IS NOT NEW.category_id)");
        // A product may arrive after lines and stock that name it. Until then they count only in
        // slice '', and this adds them to its category.
        out.push_back({prefix + QStringLiteral("product_insert"), QStringLiteral("AFTER INSERT ON products"),
                       productRow(QStringLiteral("NEW.id"), QStringLiteral("NEW.category_id"), 1, always)});
        out.push_back({prefix + QStringLiteral("product_delete"), QStringLiteral("AFTER DELETE ON products"),
                       productRow(QStringLiteral("OLD.id"), QStringLiteral("OLD.category_id"), -1, always)});
        // IS NOT compares nulls as values, so a product's first category passes the guard: OLD,
        // without a category, writes nothing, and NEW adds the lines to the new one.
        out.push_back({prefix + QStringLiteral("product_update"), QStringLiteral("AFTER UPDATE OF id, category_id ON products"),
                       productRow(QStringLiteral("OLD.id"), QStringLiteral("OLD.category_id"), -1, changed) + u' '
                           + productRow(QStringLiteral("NEW.id"), QStringLiteral("NEW.category_id"), 1, changed)});
        return out;
    }

    void recount(AppDatabase& db) const
    {
        // The day sums follow each change of these rows; taken again as a whole once these are.
        dropSalesDaySliceSumsTriggers(db);
        db.executor().execute(QStringLiteral("DELETE FROM sales_day_slice_totals"));
        // Conditions and keys must stay those of the triggers. If a recount took in a row that
        // they leave out, a later delete would not take it off again.
        const QString rate = rateOf(QStringLiteral("s"));
        const QString live = liveOf(QStringLiteral("s"));
        const QString figures = QStringLiteral("count(*), total(s.subtotal * %1), total(s.discount_amount * %1), total(s.tax_amount * %1), "
                                               "total(s.total * %1)")
                                    .arg(rate);
        db.executor().execute(upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM sales_invoices s WHERE %6 GROUP BY %7")
                                         .arg(invoiceKey(QStringLiteral("s"), QStringLiteral("''")), figures, kNoLines, kNoServices,
                                              kNoMovements, live, kKeyColumns)));
        // DISTINCT keeps an invoice with three lines of category A from counting three times
        // there. With lines in A and B it counts once in each, so the categories added up can
        // exceed slice ''.
        db.executor().execute(upsert(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM sales_invoices s JOIN (SELECT DISTINCT i.invoice_id, "
                                                    "p.category_id FROM sales_invoice_items i JOIN products p ON p.id = i.product_id "
                                                    "WHERE p.category_id IS NOT NULL) c ON c.invoice_id = s.id WHERE %6 GROUP BY %7")
                                         .arg(invoiceKey(QStringLiteral("s"), QStringLiteral("c.category_id")), figures, kNoLines,
                                              kNoServices, kNoMovements, live, kKeyColumns)));
        db.executor().execute(upsert(QStringLiteral("SELECT %1, %2, count(*), total(i.quantity * i.unit_price * %3), %4, %5 FROM "
                                                    "sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id %6 WHERE %7 "
                                                    "GROUP BY %8")
                                         .arg(invoiceKey(QStringLiteral("s"), kSliceCategory), kNoInvoice, rate, kNoServices, kNoMovements,
                                              bothSlices(QStringLiteral("i.product_id")), live, kKeyColumns)));
        db.executor().execute(upsert(QStringLiteral("SELECT %1, %2, %3, count(*), total(x.qty * x.sale_price * %4), "
                                                    "total(x.qty * x.cost * %4), %5 FROM sale_additional_services x JOIN sales_invoices s "
                                                    "ON s.id = x.sale_invoice_id WHERE %6 GROUP BY %7")
                                         .arg(invoiceKey(QStringLiteral("s"), QStringLiteral("''")), kNoInvoice, kNoLines, rate,
                                              kNoMovements, live, kKeyColumns)));
        // The left join keeps stock without an invoice, which movementKey puts under customer ''
        // and seller ''; an inner join would lose its cost.
        db.executor().execute(upsert(QStringLiteral("SELECT %1, %2, %3, %4, count(*), total(-m.qty_delta * m.unit_cost) FROM "
                                                    "stock_movements m LEFT JOIN sales_invoices s ON s.id = m.reference_id AND "
                                                    "m.reference_type = 'sales_invoice' %5 WHERE m.movement_type IN %6 AND %7 GROUP BY %8")
                                         .arg(movementKey(QStringLiteral("m"), QStringLiteral("s"), kSliceCategory), kNoInvoice, kNoLines,
                                              kNoServices, bothSlices(QStringLiteral("m.product_id")), kCostTypes,
                                              kNotOfCancelled.arg(QStringLiteral("m")), kKeyColumns)));
        db.executor().execute(returnUpsert(QStringLiteral("SELECT %1, count(*), total(%3), total(%4) FROM sales_returns r LEFT JOIN "
                                                          "sales_invoices s ON s.id = r.original_invoice_id WHERE r.status != 'cancelled' "
                                                          "GROUP BY %2")
                                               .arg(returnKey(QStringLiteral("r"), QStringLiteral("coalesce(s.sold_by_user_id, '')")),
                                                    kKeyColumns, salesReturnAmountSql(QStringLiteral("r")),
                                                    salesReturnTaxSql(QStringLiteral("r")))));
        // Makes the triggers dropped above anew and counts the day sums from the finished slice
        // rows. Left out, the sums would stand still while the slices move on.
        ensureSalesDaySliceSums(db, true);
    }

    TriggerKeptTable definition() const
    {
        // The lambdas hold copies, so the definition does not depend on the object it was built
        // from, a temporary in the functions below. The second asks for the definition when it
        // runs, not while this one is built, so the call does not recurse. WITHOUT ROWID makes the
        // primary key the storage order: a customer's days in a category lie side by side.
        return TriggerKeptTable{
            kSalesDaySliceTotalsTable,
            QStringLiteral("CREATE TABLE IF NOT EXISTS sales_day_slice_totals (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, "
                           "category_id TEXT NOT NULL, day INTEGER NOT NULL, customer_id TEXT NOT NULL, seller_id TEXT NOT NULL, "
                           "warehouse_id TEXT NOT NULL, invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, "
                           "discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
                           "lines INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, "
                           "service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
                           "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, "
                           "returns INTEGER NOT NULL DEFAULT 0, returned REAL NOT NULL DEFAULT 0.0, returned_tax REAL NOT NULL DEFAULT 0.0, "
                           "PRIMARY KEY (zone_offset, tenant_id, category_id, customer_id, day, seller_id, warehouse_id)) WITHOUT ROWID"),
            triggers(),
            [copy = *this](AppDatabase& db) { copy.recount(db); },
            QStringLiteral("the sliced sales summary totals were incomplete or of another zone and were taken again"),
            {},
            // Files made before kept the slices by day before customer, in rows of their own
            // beside a customer index, without the returns, or without their tax.
            [copy = *this](AppDatabase& db) { dropEarlierKeptForm(db, copy.definition(), QStringLiteral("returned_tax")); },
            invoiceTriggersInEarlierWords()};
    }
};

} // namespace sales_day_slice_totals
} // namespace

void ensureSalesDaySliceTotals(AppDatabase& db, bool rebuild)
{
    using namespace sales_day_slice_totals;
    // The offset goes into the triggers' text and into the day of each row. Another offset
    // therefore needs a recount, since days already cut cannot be shifted.
    ensureTriggerKeptTable(db, Slices{QString::number(salesDayTotalsOffset())}.definition(), rebuild);
}

void dropSalesDaySliceTotalsTriggers(AppDatabase& db)
{
    using namespace sales_day_slice_totals;
    // Trigger names do not contain the offset, so triggers made under an earlier one bear the same
    // names.
    dropKeptTriggers(db, Slices{QString::number(salesDayTotalsOffset())}.definition());
    dropSalesDaySliceSumsTriggers(db);
}

namespace {
namespace sales_day_slice_totals {

// Serves as the insert list, as the slice row's column names in sliceChange and inside total() in
// recountSums. The last two split it at comma and space, so the separators must stay exactly that,
// and each name must exist in both tables.
const QString kSumFigures = QStringLiteral("invoices, subtotal, discount, tax, total, lines, gross, services, service_sale, service_cost, "
                                           "movements, cost, returns, returned, returned_tax");

const QString kSumColumns = QStringLiteral("INSERT INTO sales_day_slice_sums (zone_offset, tenant_id, category_id, seller_id, "
                                           "warehouse_id, day, customers, ")
    + kSumFigures + QStringLiteral(") ");

const QString kSumMerge = QStringLiteral(" ON CONFLICT (zone_offset, tenant_id, category_id, seller_id, warehouse_id, day) DO UPDATE SET "
                                         "customers = customers + excluded.customers, ")
    + keptSumsMerge(QStringLiteral("invoices"), {QStringLiteral("subtotal"), QStringLiteral("discount"), QStringLiteral("tax"),
                                                 QStringLiteral("total")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("lines"), {QStringLiteral("gross")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("services"), {QStringLiteral("service_sale"), QStringLiteral("service_cost")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("movements"), {QStringLiteral("cost")})
    + QStringLiteral(", ") + keptSumsMerge(QStringLiteral("returns"), {QStringLiteral("returned"), QStringLiteral("returned_tax")}) + QLatin1Char(';');

// The four ways a day is read without a customer: any seller and warehouse ("*"), one
// warehouse, one seller, or both. Another of the day's slice rows of the same customer that the
// way reads too keeps that customer counted.
struct Way {
    const char* seller;
    const char* warehouse;
    // Finds another row o that falls into the same sums row; %1 stands for the changed row. With
    // seller and warehouse both fixed none can exist, because together with the other key columns
    // and the customer they complete the primary key.
    const char* sharing; // NULL: the row alone
};
// Each slice row feeds four sums rows: one of seller u1 and warehouse w1 goes to (*, *), (*, w1),
// (u1, *) and (u1, w1). A reader has to pick one way, for adding them would count a sale four
// times. An empty seller means rows without one, not any seller.
constexpr Way kWays[] = {
    {"'*'", "'*'", "(o.seller_id IS NOT %1.seller_id OR o.warehouse_id IS NOT %1.warehouse_id)"},
    {"'*'", "%1.warehouse_id", "o.warehouse_id = %1.warehouse_id AND o.seller_id IS NOT %1.seller_id"},
    {"%1.seller_id", "'*'", "o.seller_id = %1.seller_id AND o.warehouse_id IS NOT %1.warehouse_id"},
    {"%1.seller_id", "%1.warehouse_id", nullptr},
};

// A way's column for the slice row (or table) named key.
QString wayColumn(const char* column, const QString& key)
{
    // Uses replace because some of the texts have no %1, and arg warns about a missing marker.
    QString text = QString::fromLatin1(column);
    return text.replace(QStringLiteral("%1"), key);
}

// What a slice row's change brings to the day sums: the change of each figure (after less
// before; a missing side counts nothing) and of whether the customer bought that day.
QString sliceChange(const QString& key, const QString& after, const QString& before)
{
    // In an update key is NEW alone: the slice upserts set only figures, so OLD and NEW share
    // their key. A statement changing a key column in place would leave the old key's sums
    // uncorrected.
    const QStringList figures = kSumFigures.split(QStringLiteral(", "));
    const auto side = [](const QString& row, const QString& column) { return row.isEmpty() ? QStringLiteral("0") : row + u'.' + column; };
    // This is 1 when the row's invoices rise from 0, -1 when they fall back to 0 and otherwise 0:
    // from 2 to 1 the customer still bought that day.
    const QString bought = QStringLiteral("((%1 > 0) - (%2 > 0))").arg(side(after, QStringLiteral("invoices")), side(before, QStringLiteral("invoices")));
    // Another row of the customer is looked for only when the row's own count of buying changed
    // (a slice row's stock or lines alone leave it).
    QStringList ways;
    for (const Way& way : kWays) {
        // A customer with invoices in w1 and w2 on one day who loses the one in w1 gives -1 for
        // that warehouse but 0 for (*, *), where the w2 row is found. When a single invoice moves
        // from w1 to w2, the first slice write takes the customer off and the second adds them
        // again, so (*, *) ends unchanged.
        QString customers = bought;
        if (way.sharing)
            customers = QStringLiteral("CASE WHEN %3 = 0 THEN 0 WHEN EXISTS (SELECT 1 FROM sales_day_slice_totals o WHERE "
                                       "o.zone_offset = %1.zone_offset AND o.tenant_id = %1.tenant_id AND o.category_id = %1.category_id "
                                       "AND o.day = %1.day AND o.customer_id = %1.customer_id AND o.invoices > 0 AND %2) THEN 0 ELSE %3 END")
                            .arg(key, wayColumn(way.sharing, key), bought);
        QStringList deltas;
        for (const QString& figure : figures)
            deltas << QStringLiteral("%1 - %2").arg(side(after, figure), side(before, figure));
        ways << QStringLiteral("SELECT %1.zone_offset, %1.tenant_id, %1.category_id, %2, %3, %1.day, %4, %5")
                    .arg(key, wayColumn(way.seller, key), wayColumn(way.warehouse, key), customers, deltas.join(QStringLiteral(", ")));
    }
    QString out;
    for (const QString& way : ways)
        out += kSumColumns + way + kSumMerge + u' ';
    out.chop(1);
    return out;
}

void recountSums(AppDatabase& db)
{
    db.executor().execute(QStringLiteral("DELETE FROM sales_day_slice_sums"));
    QStringList sums;
    // total() returns a real even for the counts; the INTEGER columns store 3.0 as 3.
    for (const QString& figure : kSumFigures.split(QStringLiteral(", ")))
        sums << QStringLiteral("total(%1)").arg(figure);
    for (const Way& way : kWays) {
        const QString seller = wayColumn(way.seller, QStringLiteral("f"));
        const QString warehouse = wayColumn(way.warehouse, QStringLiteral("f"));
        // The CASE gives null for rows without an invoice, and count(DISTINCT) skips nulls, so
        // stock or returns alone make no customer. The walk-in sales of a day share '__walkin__'
        // and count as one customer. Someone buying on two days counts on each, so adding
        // customers over days does not give a distinct number.
        db.executor().execute(kSumColumns
                              + QStringLiteral("SELECT f.zone_offset, f.tenant_id, f.category_id, %1, %2, f.day, count(DISTINCT CASE WHEN "
                                               "f.invoices > 0 THEN f.customer_id END), %3 FROM sales_day_slice_totals f GROUP BY 1, 2, 3, "
                                               "4, 5, 6")
                                    .arg(seller, warehouse, sums.join(QStringLiteral(", ")))
                              + kSumMerge);
    }
}

const TriggerKeptTable& sumsDefinition()
{
    // A slice upsert fires the insert trigger when its key is new and the update trigger when the
    // key exists, so both have to carry the change. The lambda calls sumsDefinition again and may
    // run only once this static is built. With the day last in the key, a range of days for one
    // seller and warehouse is one stretch of the table.
    static const TriggerKeptTable table{
        kSalesDaySliceSumsTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS sales_day_slice_sums (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, "
                       "category_id TEXT NOT NULL, seller_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, day INTEGER NOT NULL, "
                       "customers INTEGER NOT NULL DEFAULT 0, invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, "
                       "discount REAL NOT NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, "
                       "lines INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL DEFAULT 0, "
                       "service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
                       "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0, "
                       "returns INTEGER NOT NULL DEFAULT 0, returned REAL NOT NULL DEFAULT 0.0, returned_tax REAL NOT NULL DEFAULT 0.0, "
                       "PRIMARY KEY (zone_offset, tenant_id, category_id, seller_id, warehouse_id, day)) WITHOUT ROWID"),
        {{QStringLiteral("sales_day_slice_sums_slice_insert"), QStringLiteral("AFTER INSERT ON sales_day_slice_totals"),
          sliceChange(QStringLiteral("NEW"), QStringLiteral("NEW"), QString())},
         {QStringLiteral("sales_day_slice_sums_slice_delete"), QStringLiteral("AFTER DELETE ON sales_day_slice_totals"),
          sliceChange(QStringLiteral("OLD"), QString(), QStringLiteral("OLD"))},
         {QStringLiteral("sales_day_slice_sums_slice_update"), QStringLiteral("AFTER UPDATE ON sales_day_slice_totals"),
          sliceChange(QStringLiteral("NEW"), QStringLiteral("NEW"), QStringLiteral("OLD"))}},
        recountSums,
        QStringLiteral("the sliced sales summary day sums were incomplete and were taken again"),
        {},
        // Files made before kept the sums in rows of their own, without the returns or their tax.
        [](AppDatabase& db) { dropEarlierKeptForm(db, sumsDefinition(), QStringLiteral("returned_tax")); },
        // The slice rows' triggers before, which looked for the customer's other rows at every change.
        {QStringLiteral("1a0fb4e77432d8b3"), QStringLiteral("a073aaf34561a26c"), QStringLiteral("d3fab6c5703a4408")}};
    return table;
}

} // namespace sales_day_slice_totals
} // namespace

void ensureSalesDaySliceSums(AppDatabase& db, bool rebuild)
{
    using namespace sales_day_slice_totals;
    // The slice table must exist before this, since the triggers are made on it and the recount
    // reads it.
    ensureTriggerKeptTable(db, sumsDefinition(), rebuild);
}

void dropSalesDaySliceSumsTriggers(AppDatabase& db)
{
    using namespace sales_day_slice_totals;
    // Until the sums are ensured again with rebuild set, changes of slice rows do not reach them.
    dropKeptTriggers(db, sumsDefinition());
}
