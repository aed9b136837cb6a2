/*
 * Checks the kept tables of purchase sums by day, month, product, supplier, category and warehouse
 * against sums taken afresh from invoices, lines and returns. Writes go to the source tables as
 * plain SQL, triggers carry them into the kept ones, and both sides are read as sorted lines of
 * text. Two tables are compared with queries written out here, the others with what
 * ensurePurchaseLineDayTotals makes in their place, so a kept state must be read before the
 * recount replaces it. Further tests cover returns arriving out of order, a change of time zone
 * and files with older table forms.
 */
#include "database/purchase_line_day_totals.h"

#include "support/kabul_business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>


namespace {

// The kept purchase line sums against a recount of the lines themselves, after thousands of
// random changes to invoices, lines and products, in Kabul's time (4:30 east of UTC), so that a
// kept day is not a UTC day.
class PurchaseLineDayTotalsTest : public KabulBusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // A kept table of invoices and lines put back as a file made before held it (the create).
    void earlierForm(const QString& table, const QString& create)
    {
        // The six triggers are named after the table and the event, and SQLite refuses to drop one
        // that is not there, so this works only for a table that has all six. They go before the
        // table so that none is left to write into the older form created below.
        for (const char* event : {"line_insert", "line_delete", "line_update", "invoice_insert", "invoice_delete", "invoice_update"})
            exec(QStringLiteral("DROP TRIGGER %1_%2").arg(table, QLatin1String(event)));
        exec(QStringLiteral("DROP TABLE ") + table);
        // The table comes back empty, so whatever a test reads from it after reopening was summed
        // from the lines.
        exec(create);
    }

    // The rows by their key, their sums rounded to a millionth (sums kept by adding and taking
    // away differ from a fresh sum in the last bits).
    QStringList rows(const QString& sql)
    {
        QStringList out;
        for (const auto& row : db().customSelect(sql).rows) {
            QStringList cells;
            // The first six columns are printed as they are and the rest as numbers, so a query
            // must place its sums from the seventh column on. Adding 0.0 turns a negative zero
            // into a plain one: a leftover of -0.0000000001 rounds to -0 and would print as
            // -0.000000 against 0.000000.
            for (std::size_t i = 0; i < row.size(); ++i)
                cells << (i < 6 ? row[i].toText() : QString::number(std::round(row[i].toReal() * 1e6) / 1e6 + 0.0, 'f', 6));
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList kept()
    {
        // A row may stay behind with a count of 0 after its last line has gone, while the recount
        // has no group for it, so only rows with lines are read. The sort leaves out column 2, the
        // offset, which the recount expects to be 16200 throughout.
        return rows(QStringLiteral("SELECT tenant_id, zone_offset, day, warehouse_id, has_product, category_id, lines, "
                                   "base_quantity, line_total, gross, discount FROM purchase_line_day_totals WHERE lines <> 0 "
                                   "ORDER BY 1, 3, 4, 5, 6"));
    }
    QStringList keptProducts()
    {
        // Supplier, product and name are joined into one column to stay within the six that rows()
        // prints as text.
        return rows(QStringLiteral("SELECT tenant_id, zone_offset, span, bucket, warehouse_id, supplier_id || '|' || product_id "
                                   "|| '|' || name_en, lines, base_quantity, amount FROM purchase_product_day_totals WHERE lines "
                                   "<> 0 ORDER BY 1, 3, 4, 5, 6"));
    }
    QStringList recountedProducts()
    {
        // 16200 is 4.5 hours in seconds, and the whole-number division gives the local day since
        // 1970. The moment 1700000000 falls on day 19675 in UTC, but 1700016200 / 86400 makes it
        // 19676 in Kabul.
        const QString day = QStringLiteral("(p.invoice_date + 16200) / 86400");
        // Crossing with the two spans counts a line once under its day and once under its month:
        // day 19676 becomes 202311. Here arg() replaces only the %1, so strftime's %Y and %m pass
        // through it. The inner join leaves out lines whose invoice is not there, a missing
        // exchange rate counts as 1, and total() gives 0.0 where sum() would give null.
        return rows(QStringLiteral("SELECT p.tenant_id, 16200, s.span, CASE s.span WHEN 0 THEN %1 ELSE CAST(strftime('%Y%m', "
                                   "%1 * 86400, 'unixepoch') AS INTEGER) END, coalesce(p.warehouse_id, ''), "
                                   "coalesce(p.supplier_id, '') || '|' || i.product_id || '|' || i.name_en, count(*), "
                                   "total(i.quantity * i.unit_factor), total(i.quantity * i.unit_price * "
                                   "coalesce(p.exchange_rate_at_invoice, 1)) FROM purchase_invoice_items i JOIN purchase_invoices "
                                   "p ON p.id = i.invoice_id, (SELECT 0 AS span UNION ALL SELECT 1) s GROUP BY 1, 3, 4, 5, 6 "
                                   "ORDER BY 1, 3, 4, 5, 6")
                        .arg(day));
    }
    QStringList recounted()
    {
        const QString rate = QStringLiteral("coalesce(p.exchange_rate_at_invoice, 1)");
        // The left join keeps a line whose product is not there, under has_product 0 and an empty
        // category; a product without a category has the same empty text but has_product 1, so the
        // two do not mix. The discount is worked out from quantity, price and percentage, not from
        // the line's total: 2 pieces at 5 with 10 percent give 1, times the invoice's rate.
        return rows(QStringLiteral("SELECT p.tenant_id, 16200, (p.invoice_date + 16200) / 86400, coalesce(p.warehouse_id, ''), "
                                   "pr.id IS NOT NULL, coalesce(pr.category_id, ''), count(*), total(i.quantity * i.unit_factor), "
                                   "total(i.total * %1), total(i.quantity * i.unit_price * %1), "
                                   "total(i.quantity * i.unit_price * i.discount_rate / 100.0 * %1) FROM purchase_invoice_items i "
                                   "JOIN purchase_invoices p ON p.id = i.invoice_id LEFT JOIN products pr ON pr.id = i.product_id "
                                   "GROUP BY 1, 3, 4, 5, 6 ORDER BY 1, 3, 4, 5, 6")
                        .arg(rate));
    }


    // The kept tables read whole from their rows that count, sums rounded as above: as the
    // triggers left them, then as a recount from the lines makes them.
    QStringList otherKept()
    {
        struct Kept {
            const char* table;
            const char* columns;
            const char* counted;
        };
        // Every list needs at least seven columns, because the query below sorts by the first
        // seven; purchase_line_nets has four of its own and is filled up with zeros. A condition
        // of 1 reads the table whole, so there a row left behind after its line or return has gone
        // shows up as a difference.
        static const Kept tables[] = {
            {"purchase_product_totals",
             "tenant_id, zone_offset, span, bucket, warehouse_id, product_id, name_en, lines, round(base_quantity, 6), "
             "round(amount, 6), round(line_total, 6), round(discount, 6)",
             "lines <> 0"},
            {"purchase_invoice_day_totals",
             "tenant_id, zone_offset, day, every_warehouse, warehouse_id, invoices, suppliers, round(subtotal, 6), "
             "round(discount, 6), round(tax, 6), round(total, 6)",
             "invoices <> 0"},
            {"purchase_supplier_totals",
             "tenant_id, zone_offset, span, bucket, has_supplier, supplier_id, invoices, lines, round(discount, 6), round(tax, 6), "
             "round(total, 6), round(paid, 6)",
             "invoices <> 0 OR lines <> 0"},
            {"purchase_supplier_products",
             "tenant_id, zone_offset, span, has_supplier, supplier_id, product_id, bucket, lines, first_day, last_day",
             "lines <> 0"},
            {"purchase_line_nets", "line_id, tenant_id, invoice_date, round(net, 6), 0, 0, 0", "1"},
            {"purchase_returned_pairs",
             "invoice_id, product_id, tenant_id, invoice_date, warehouse_id, supplier_id, lines, round(quantity, 6), "
             "round(amount, 6)",
             "1"},
            {"purchase_supplier_line_totals",
             "tenant_id, zone_offset, has_supplier, supplier_id, span, bucket, warehouse_id, has_product, category_id, lines, "
             "round(base_quantity, 6), round(line_total, 6), round(gross, 6), round(discount, 6)",
             "lines <> 0"},
            {"purchase_category_invoices",
             "tenant_id, category_id, day, has_supplier, supplier_id, warehouse_id, zone_offset, invoices, round(subtotal, 6), "
             "round(discount, 6), round(tax, 6), round(total, 6)",
             "invoices <> 0"},
            {"purchase_category_days",
             "tenant_id, category_id, day, every_warehouse, warehouse_id, zone_offset, invoices, suppliers, round(subtotal, 6), "
             "round(discount, 6), round(tax, 6), round(total, 6)",
             "invoices <> 0"},
        };
        QStringList out;
        for (const Kept& kept : tables)
            for (const auto& row : db().customSelect(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY 1, 2, 3, 4, 5, 6, 7")
                                                         .arg(QLatin1String(kept.columns), QLatin1String(kept.table),
                                                              QLatin1String(kept.counted)))
                                       .rows) {
                // The table's name opens each line, so that a difference tells which table it is
                // in.
                QStringList cells{QLatin1String(kept.table)};
                // The number of key columns differs between the tables, so the value's type
                // decides what is printed as a decimal, not its place as in rows().
                for (const SqlValue& value : row)
                    cells << (value.type() == SqlValue::Type::Real ? QString::number(value.toReal() + 0.0, 'f', 6)
                                                                   : value.toText());
                out << cells.join(u'|');
            }
        return out;
    }
    QStringList otherRecounted()
    {
        // The sums are made again in the same tables, so after this call what the triggers had
        // left can no longer be read.
        db().transaction([&] { ensurePurchaseLineDayTotals(db(), true); });
        return otherKept();
    }
};

TEST_F(PurchaseLineDayTotalsTest, KeptSumsEqualARecountAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_PURCHASE_LINE_SUMS_SEED", 20261219ULL);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const qint64 start = 1700000000;
    // Ten days of seconds touch eleven local days, 19676 to 19686, because the start already lies
    // 9800 seconds into its day in Kabul.
    const auto date = [&] { return start + qint64(pick(10 * 86400)); };
    const auto warehouse = [&]() -> SqlValue { return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("w%1").arg(pick(2))); };
    // Rates run from 1 to 20.75 in quarters, and about one in three is null, which the sums take
    // as 1.
    const auto rate = [&]() -> SqlValue { return pick(3) == 0 ? SqlValue() : SqlValue(1 + pick(80) / 4.0); };
    const auto supplier = [&]() -> SqlValue { return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("s%1").arg(pick(3))); };
    const auto category = [&]() -> SqlValue { return pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("c%1").arg(pick(3))); };
    int made = 0;
    // made grows with every step, whatever the step writes, so the ids in a table have gaps and a
    // row is looked up instead of its id being drawn. Where the result is null, WHERE id = ?
    // matches nothing and the statement changes no row.
    const auto anyId = [&](const QString& table) {
        return seededRowId(db(), table, rng());
    };
    // An invoice that holds lines, mostly.
    const auto lineInvoice = [&] {
        return seededRowId(db(), QStringLiteral("purchase_invoice_items"), rng(), QStringLiteral("invoice_id"));
    };
    // Lines draw from p0 to p13 while only p0 to p11 are made here, so some lines begin without a
    // product and may get one later.
    for (int i = 0; i < 12; ++i)
        exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', 'P', ?)"),
             {QStringLiteral("p%1").arg(i), category()});
    // The last rounds change only returns and their items: a change of a line, invoice or
    // product makes its nets again and would hide a return's share taken or given wrongly.
    for (int round = 0; round < 8; ++round) {
        // Rounds 5, 6 and 7 send every step to the default case, 2100 of the 5600 steps.
        const bool returnsOnly = round >= 5;
        db().transaction([&] {
            for (int step = 0; step < 700; ++step) {
                ++made;
                switch (returnsOnly ? 15 : pick(16)) {
                case 0:
                case 1:
                    exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, warehouse_id, "
                                        "exchange_rate_at_invoice, invoice_date, supplier_id, subtotal, discount_amount, tax_amount, "
                                        "total, amount_paid) VALUES (?, ?, 'PUR', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("b%1").arg(made), pick(4) == 0 ? QStringLiteral("t2") : QStringLiteral("t1"), warehouse(),
                          rate(), date(), supplier(), pick(900) / 4.0, pick(40) / 4.0, pick(30) / 4.0, pick(1000) / 4.0,
                          pick(1000) / 4.0});
                    break;
                case 2:
                case 3:
                case 4: {
                    // Now and then a line before its invoice, as a pull may bring them.
                    SqlValue invoice = pick(8) == 0 ? SqlValue() : anyId(QStringLiteral("purchase_invoices"));
                    // This is the id the next step would give an invoice. With made at 40 the line
                    // names b41, and if step 41 makes no invoice, the line stays without one and
                    // must not appear in the sums that join lines to invoices.
                    if (invoice.isNull())
                        invoice = SqlValue(QStringLiteral("b%1").arg(made + 1));
                    // The total is drawn apart from quantity, price and discount, so a sum of
                    // totals cannot pass for a sum worked out from prices. The factor of 12 on
                    // about one line in three does the same for quantity and base quantity.
                    exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, "
                                        "unit_price, unit_factor, discount_rate, total) VALUES (?, ?, ?, 'L', ?, ?, ?, ?, ?)"),
                         {QStringLiteral("l%1").arg(made), invoice, QStringLiteral("p%1").arg(pick(14)), 1 + pick(9), pick(400) / 4.0,
                          pick(3) == 0 ? 12 : 1, pick(3) * 5, pick(1000) / 8.0});
                    break;
                }
                case 5:
                    // Product and name are both part of the key of the product sums, so the line
                    // may have to leave one row and join another while its price changes too. A
                    // quantity of 0 still counts as a line.
                    exec(QStringLiteral("UPDATE purchase_invoice_items SET quantity = ?, unit_price = unit_price + 1, product_id = ?, "
                                        "name_en = ? WHERE id = ?"),
                         {pick(7), QStringLiteral("p%1").arg(pick(14)), pick(2) == 0 ? QStringLiteral("L") : QStringLiteral("M"),
                          anyId(QStringLiteral("purchase_invoice_items"))});
                    break;
                case 6:
                    // Date, warehouse and supplier are keys of kept rows while the rate multiplies
                    // the amounts, so the old rows must lose the old values and the new rows gain
                    // the new ones. The bulk update after it moves dates by 0, 12 or 24 hours on
                    // every second, third or fourth rowid. Only odd rowids are given the drawn
                    // supplier: with 3, rows 3 and 9 are, and row 6 keeps its own.
                    exec(QStringLiteral("UPDATE purchase_invoices SET invoice_date = ?, warehouse_id = ?, exchange_rate_at_invoice = ?, "
                                        "supplier_id = ?, subtotal = ?, discount_amount = ?, tax_amount = ?, total = ?, "
                                        "amount_paid = ? WHERE id = ?"),
                         {date(), warehouse(), rate(), supplier(), pick(900) / 4.0, pick(40) / 4.0, pick(30) / 4.0,
                          pick(1000) / 4.0, pick(1000) / 4.0, anyId(QStringLiteral("purchase_invoices"))});
                    // Now and then many invoices at once, so that each row's change sees the others half done.
                    if (pick(6) == 0)
                        exec(QStringLiteral("UPDATE purchase_invoices SET invoice_date = invoice_date + ?, supplier_id = CASE WHEN "
                                            "rowid % 2 = 0 THEN supplier_id ELSE ? END WHERE rowid % ? = 0"),
                             {qint64(pick(3) * 43200), supplier(), 2 + pick(3)});
                    break;
                // SQLite runs an UPDATE OF trigger for a column that is merely named in SET, so
                // tenant_id = tenant_id can set off work that has to come out even.
                case 7:
                    // A save that writes every column again changes nothing.
                    exec(QStringLiteral("UPDATE purchase_invoices SET tenant_id = tenant_id, notes = 'n' WHERE id = ?"),
                         {anyId(QStringLiteral("purchase_invoices"))});
                    break;
                case 8:
                    exec(pick(2) == 0 ? QStringLiteral("DELETE FROM purchase_invoice_items WHERE id = ?")
                                      : QStringLiteral("DELETE FROM purchase_invoices WHERE id = ?"),
                         {anyId(pick(2) == 0 ? QStringLiteral("purchase_invoice_items") : QStringLiteral("purchase_invoices"))});
                    break;
                case 9:
                    // The sums by category must follow the product to its new category, but its
                    // new name must change nothing there or in the product sums, which carry the
                    // name written on the line.
                    exec(QStringLiteral("UPDATE products SET category_id = ?, name_en = 'Q' WHERE id = ?"),
                         {category(), anyId(QStringLiteral("products"))});
                    break;
                case 10:
                    // A product goes and comes back, or comes under a new id.
                    if (pick(2) == 0) {
                        const SqlValue id = anyId(QStringLiteral("products"));
                        // Lines that still name the deleted product have to pass to has_product 0,
                        // and back again when it returns, perhaps in another category.
                        exec(QStringLiteral("DELETE FROM products WHERE id = ?"), {id});
                        if (!id.isNull() && pick(2) == 0)
                            exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', 'P', ?)"),
                                 {id, category()});
                    } else {
                        exec(QStringLiteral("INSERT OR IGNORE INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', "
                                            "'P', ?)"),
                             {QStringLiteral("p%1").arg(pick(14)), category()});
                    }
                    break;
                case 11:
                    // OR IGNORE leaves the product alone when the new id is taken. A free id gives
                    // a product to lines that already name it and takes one from lines still
                    // naming the old id.
                    exec(QStringLiteral("UPDATE OR IGNORE products SET id = ? WHERE id = ?"),
                         {QStringLiteral("p%1").arg(pick(14)), anyId(QStringLiteral("products"))});
                    break;
                default:
                    // Returns of some invoice's products, made, changed, cancelled, moved and taken away.
                    switch (pick(7)) {
                    case 0:
                        // About one in four starts out cancelled, and the return's tenant is drawn
                        // without regard to that of its invoice.
                        exec(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, original_invoice_id, "
                                            "exchange_rate_at_return, status) VALUES (?, ?, 'R', ?, ?, ?)"),
                             {QStringLiteral("r%1").arg(made), pick(5) == 0 ? QStringLiteral("t2") : QStringLiteral("t1"),
                              lineInvoice(), rate(),
                              pick(4) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed")});
                        break;
                    case 1: {
                        // Mostly a product its invoice holds.
                        const SqlValue back = anyId(QStringLiteral("purchase_returns"));
                        // Nothing is inserted when the return is null or its invoice has no lines.
                        // The multiplier shuffles the lines: with 500000, rowids 1, 2 and 3 give
                        // 500000, 1000000 and 499997, so the third is taken.
                        exec(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, "
                                            "line_total) SELECT ?, r.id, i.product_id, 'R', 2, ? FROM purchase_returns r JOIN "
                                            "purchase_invoice_items i ON i.invoice_id = r.original_invoice_id WHERE r.id = ? "
                                            "ORDER BY (i.rowid * ?) % 1000003 LIMIT 1"), // a line in an order the seed decides
                             {QStringLiteral("ri%1").arg(made), pick(400) / 4.0, back, qint64(1 + pick(1000000))});
                        break;
                    }
                    case 2: {
                        // Now and then an item pulled before its return, which a later round may make.
                        SqlValue back = pick(3) == 0 ? SqlValue() : anyId(QStringLiteral("purchase_returns"));
                        // With made at 500 the item names one of r501 to r504, and such a return
                        // comes into being only if the step of that number makes one. Until then
                        // the item must stay out of the returned sums.
                        if (back.isNull())
                            back = SqlValue(QStringLiteral("r%1").arg(made + 1 + pick(4)));
                        exec(QStringLiteral(
                                 "INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, "
                                 "line_total) VALUES (?, ?, ?, 'R', 1, ?)"),
                             {QStringLiteral("ri%1").arg(made), back, QStringLiteral("p%1").arg(pick(14)), pick(400) / 4.0});
                        break;
                    }
                    case 3:
                        // A null for the invoice keeps the present one through coalesce. In about
                        // one case of three the return may go to another invoice, and what it
                        // returned must then be given back to the lines of the first, at the old
                        // rate and status.
                        exec(QStringLiteral("UPDATE purchase_returns SET status = ?, exchange_rate_at_return = ?, "
                                            "original_invoice_id = coalesce(?, original_invoice_id) WHERE id = ?"),
                             {pick(2) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"), rate(),
                              pick(3) == 0 ? lineInvoice() : SqlValue(),
                              anyId(QStringLiteral("purchase_returns"))});
                        if (pick(4) == 0)
                            exec(QStringLiteral("DELETE FROM purchase_returns WHERE id = ?"),
                                 {anyId(QStringLiteral("purchase_returns"))});
                        break;
                    case 4: {
                        // An item moved to another return, or to one not pulled yet.
                        SqlValue to = pick(4) == 0 ? SqlValue() : anyId(QStringLiteral("purchase_returns"));
                        if (to.isNull())
                            to = SqlValue(QStringLiteral("r%1").arg(made + 1 + pick(4)));
                        // An item counts at its return's rate and only while that return is not
                        // cancelled, so a move can change its worth although its own amount stays
                        // the same.
                        exec(QStringLiteral("UPDATE purchase_return_items SET return_id = ? WHERE id = ?"),
                             {to, anyId(QStringLiteral("purchase_return_items"))});
                        break;
                    }
                    // The bulk form reaches all returns that share the invoice of the one drawn,
                    // so the same pair of invoice and product may be worked on several times
                    // within one statement.
                    case 5:
                        // Every return of an invoice cancelled or put back at once, or one saved again as it was.
                        if (pick(2) == 0)
                            exec(QStringLiteral("UPDATE purchase_returns SET status = ? WHERE original_invoice_id = (SELECT "
                                                "original_invoice_id FROM purchase_returns WHERE id = ?)"),
                                 {pick(2) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"),
                                  seededRowId(db(), QStringLiteral("purchase_returns"), rng())});
                        else
                            exec(QStringLiteral("UPDATE purchase_returns SET id = id, tenant_id = tenant_id, status = status, "
                                                "exchange_rate_at_return = exchange_rate_at_return, notes = 'n' WHERE id = ?"),
                                 {anyId(QStringLiteral("purchase_returns"))});
                        break;
                    // With a new product the old pair has to lose the old amount and the new pair
                    // gain the raised one: before the rate, an item of 10 leaves with 10 and
                    // arrives with 13.
                    default:
                        // Changed in its amount, now and then its quantity, often under another product too, or taken away.
                        if (pick(2) == 0)
                            exec(QStringLiteral("UPDATE purchase_return_items SET line_total = line_total + 3, quantity = "
                                                "quantity + ?, product_id = coalesce(?, product_id) WHERE id = ?"),
                                 {pick(2), pick(2) == 0 ? SqlValue() : SqlValue(QStringLiteral("p%1").arg(pick(14))),
                                  anyId(QStringLiteral("purchase_return_items"))});
                        else
                            exec(QStringLiteral("DELETE FROM purchase_return_items WHERE id = ?"),
                                 {anyId(QStringLiteral("purchase_return_items"))});
                        break;
                    }
                    break;
                }
            }
        });
        // Joined into one string, the lists let a failure show the lines that differ. ASSERT ends
        // the test at the first round that does not agree, since later rounds would carry the same
        // error on.
        ASSERT_EQ(kept().join(u'\n').toStdString(), recounted().join(u'\n').toStdString()) << "after round " << round;
        ASSERT_EQ(keptProducts().join(u'\n').toStdString(), recountedProducts().join(u'\n').toStdString())
            << "after round " << round;
        // Held in a variable before the recount below rewrites the tables; read afterwards, they
        // would be compared with themselves.
        const QStringList keptByTriggers = otherKept();
        // Nearly empty tables would agree as well, so a fair number of rows is required.
        ASSERT_GT(keptByTriggers.size(), 100);
        // The recount stays in place, so the next round starts from fresh sums and a difference
        // belongs to the round it is reported for.
        ASSERT_EQ(keptByTriggers.join(u'\n').toStdString(), otherRecounted().join(u'\n').toStdString()) << "after round " << round;
    }
    EXPECT_EQ(purchaseLineDaysOffset(db()), 16200);
}

TEST_F(PurchaseLineDayTotalsTest, ReturnedPairsAndNetsComeOutTheSameWhicheverOfAReturnAndItsItemsArrivesFirst)
{
    exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES ('p1', 't1', 'P')"));
    exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, invoice_date, supplier_id, total) "
                        "VALUES ('b1', 't1', 'PUR', 1700000000, 's1', 100)"));
    // Both lines hold the same product with 5 pieces and a total of 50, so whatever is returned is
    // split into halves.
    for (const char* line : {"l1", "l2"})
        exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                            "total) VALUES (?, 'b1', 'p1', 'L', 5, 10, 50)"),
             {QString::fromLatin1(line)});
    const auto returnOf = [&](const QString& id, double rate, const char* status) {
        exec(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, original_invoice_id, exchange_rate_at_return, "
                            "status) VALUES (?, 't1', 'R', 'b1', ?, ?)"),
             {id, rate, QString::fromLatin1(status)});
    };
    const auto itemOf = [&](const QString& id, const QString& back, double quantity, double total) {
        exec(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, line_total) "
                            "VALUES (?, ?, 'p1', 'R', ?, ?)"),
             {id, back, quantity, total});
    };
    returnOf(QStringLiteral("r1"), 2.0, "completed"); // the order the desk writes
    itemOf(QStringLiteral("i1"), QStringLiteral("r1"), 1, 10);
    itemOf(QStringLiteral("i2"), QStringLiteral("r2"), 2, 20); // pulled before its return
    returnOf(QStringLiteral("r2"), 1.0, "completed");
    itemOf(QStringLiteral("i3"), QStringLiteral("r3"), 4, 40); // a cancelled return counts nothing
    returnOf(QStringLiteral("r3"), 1.0, "cancelled");
    itemOf(QStringLiteral("i4"), QStringLiteral("r3"), 8, 80);
    // Two items count: i1 with 10 at rate 2 and i2 with 20 at rate 1, which makes 1 + 2 pieces and
    // 20 + 20 in amount. i3 came before its cancelled return and i4 after it, and neither is in.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT lines || '|' || quantity || '|' || amount FROM purchase_returned_pairs "
                                               "WHERE invoice_id = 'b1' AND product_id = 'p1'"))
                  .scalar()
                  .toText(),
              QStringLiteral("2|3.0|40.0"));
    // A line's net is its total less its share of what was returned of its product on its invoice,
    // shared by the lines' quantities: 50 - 40 * 5 / 10 = 30. The pieces returned play no part in
    // the share.
    const auto nets = [&] {
        return db()
            .customSelect(QStringLiteral("SELECT group_concat(net, '|') FROM (SELECT net FROM purchase_line_nets ORDER BY "
                                         "line_id)"))
            .scalar()
            .toText();
    };
    EXPECT_EQ(nets(), QStringLiteral("30.0|30.0")); // 40 returned, shared by the two lines' quantities
    // The cancelled return's second item moves to the first return, at its rate of 2, then that
    // return is cancelled: the second return alone is left.
    exec(QStringLiteral("UPDATE purchase_return_items SET return_id = 'r1' WHERE id = 'i4'"));
    // i4 brings 80 at rate 2, so 40 + 160 = 200 is returned and each line gives up 100. The net is
    // not held at zero.
    EXPECT_EQ(nets(), QStringLiteral("-50.0|-50.0"));
    exec(QStringLiteral("UPDATE purchase_returns SET status = 'cancelled' WHERE id = 'r1'"));
    // With r1 go both i1 and i4; the 20 of i2 is left, 10 for each line.
    EXPECT_EQ(nets(), QStringLiteral("40.0|40.0"));
    EXPECT_EQ(otherKept().join(u'\n').toStdString(), otherRecounted().join(u'\n').toStdString());
}

TEST_F(PurchaseLineDayTotalsTest, AFileOpenedInAnotherZoneIsSummedAgainForItsOffset)
{
    // The start of the UTC day plus 80000 seconds is 22:13:20, and 80000 + 16200 passes 86400, so
    // this one invoice lies on day 19675 in UTC and on day 19676 in Kabul.
    exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, invoice_date) VALUES ('b1', 't1', 'P', ?)"),
         {qint64(1700000000 - 1700000000 % 86400 + 80000)});
    exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                        "VALUES ('l1', 'b1', 'p', 'L', 2, 5, 10)"));
    const qint64 utcDay = 1700000000 / 86400;
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT day FROM purchase_line_day_totals")).scalar().toInt(), utcDay + 1)
        << "22:13 UTC is the next day in Kabul";
    // One invoice with one line leaves a single row for each query, so scalar() is enough. The
    // conditions pick the row over all warehouses and the rows by day from tables that keep other
    // kinds beside them.
    const auto days = [this] {
        QStringList out;
        for (const char* sql : {"SELECT day FROM purchase_invoice_day_totals WHERE every_warehouse = 1",
                                "SELECT bucket FROM purchase_supplier_totals WHERE span = 0",
                                "SELECT bucket FROM purchase_supplier_products WHERE span = 0",
                                "SELECT bucket FROM purchase_product_totals WHERE span = 0"})
            out << db().customSelect(QString::fromLatin1(sql)).scalar().toText();
        return out.join(u' ').toStdString();
    };
    const QString kabul = QString::number(utcDay + 1);
    EXPECT_EQ(days(), QStringList({kabul, kabul, kabul, kabul}).join(u' ').toStdString());
    // The zone has to change before the file is opened again, because the opening is what brings
    // the recorded offset and the days to the new zone.
    setZone("UTC");
    reopen();
    EXPECT_EQ(purchaseLineDaysOffset(db()), 0);
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT day FROM purchase_line_day_totals")).scalar().toInt(), utcDay);
    const QString utc = QString::number(utcDay);
    EXPECT_EQ(days(), QStringList({utc, utc, utc, utc}).join(u' ').toStdString()) << "every kept day is the UTC day now";
    const QStringList kept = otherKept();
    EXPECT_EQ(kept.join(u'\n').toStdString(), otherRecounted().join(u'\n').toStdString());
    // A forced recount must keep to the zone now in force and not bring back the earlier offset.
    EXPECT_EQ(purchaseLineDaysOffset(db()), 0);
}

// A file made before the product sums kept the lines' totals and discounts has its table made
// again with them when it is opened, summed from the lines.
TEST_F(PurchaseLineDayTotalsTest, ProductSumsOfAnEarlierFileAreMadeAgainWithTheLinesTotals)
{
    // At rate 2, two pieces at 5 with 10 percent off and a total of 9 give an amount of 20, a line
    // total of 18 and a discount of 2.
    exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, invoice_date, exchange_rate_at_invoice) "
                        "VALUES ('b1', 't1', 'P', 1700000000, 2)"));
    exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                        "discount_rate, total) VALUES ('l1', 'b1', 'p', 'L', 2, 5, 10, 9)"));
    db().transaction([&] {
        earlierForm(QStringLiteral("purchase_product_totals"),
                    QStringLiteral("CREATE TABLE purchase_product_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT NULL, "
                                   "span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, product_id "
                                   "TEXT NOT NULL, name_en TEXT NOT NULL, lines INTEGER NOT NULL DEFAULT 0, base_quantity "
                                   "REAL NOT NULL DEFAULT 0.0, amount REAL NOT NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, "
                                   "span, bucket, warehouse_id, product_id, name_en)) WITHOUT ROWID"));
    });
    reopen();
    // The empty text is there as the sixth column, so that the amount comes seventh and rows()
    // prints it as a number; it shows as the two bars side by side in the expected rows. With a
    // single line, the day's row and the month's row hold the same sums.
    EXPECT_EQ(rows(QStringLiteral("SELECT tenant_id, span, product_id, name_en, lines, '', amount, line_total, discount FROM "
                                  "purchase_product_totals ORDER BY span")),
              (QStringList{QStringLiteral("t1|0|p|L|1||20.000000|18.000000|2.000000"),
                           QStringLiteral("t1|1|p|L|1||20.000000|18.000000|2.000000")}));
    // 20 percent of 10 is 2, which is 4 at rate 2, and the total of 8 becomes 16. The amount is
    // taken before the discount and stays at 20.
    exec(QStringLiteral("UPDATE purchase_invoice_items SET discount_rate = 20, total = 8 WHERE id = 'l1'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT tenant_id, span, product_id, name_en, lines, '', amount, line_total, discount FROM "
                                  "purchase_product_totals WHERE span = 0")),
              QStringList{QStringLiteral("t1|0|p|L|1||20.000000|16.000000|4.000000")})
        << "the triggers made again keep the new columns";
}

// A file made before the supplier products kept their first and last day, and before the product
// sums per supplier were keyed by supplier first, has those tables made again when it is opened,
// and the triggers made again keep them as lines come and go.
TEST_F(PurchaseLineDayTotalsTest, SupplierSumsOfAnEarlierFileAreMadeAgainInTheirNewForm)
{
    const qint64 day = 1700000000 - 1700000000 % 86400 + 3600; // 05:30 in Kabul
    // The invoices lie ten days apart, b0 on day 19675, b1 on 19685 and b2 on 19695, so the pair
    // of supplier and product has a first day, a last day and one between them.
    for (int n = 0; n < 3; ++n)
        exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, invoice_date, supplier_id) VALUES (?, "
                            "'t1', 'P', ?, 's1')"),
             {QStringLiteral("b%1").arg(n), day + n * 10 * 86400});
    for (int n = 0; n < 3; ++n)
        exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                            "VALUES (?, ?, 'p', 'L', 1, 1, 1)"),
             {QStringLiteral("l%1").arg(n), QStringLiteral("b%1").arg(n)});
    db().transaction([&] {
        earlierForm(QStringLiteral("purchase_supplier_products"),
                    QStringLiteral("CREATE TABLE purchase_supplier_products (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                                   "NULL, span INTEGER NOT NULL, has_supplier INTEGER NOT NULL, supplier_id TEXT NOT NULL, "
                                   "product_id TEXT NOT NULL, bucket INTEGER NOT NULL, lines INTEGER NOT NULL DEFAULT 0, "
                                   "PRIMARY KEY (tenant_id, span, has_supplier, supplier_id, product_id, bucket)) WITHOUT "
                                   "ROWID"));
        earlierForm(QStringLiteral("purchase_product_day_totals"),
                    QStringLiteral("CREATE TABLE purchase_product_day_totals (tenant_id TEXT NOT NULL, zone_offset INTEGER NOT "
                                   "NULL, span INTEGER NOT NULL, bucket INTEGER NOT NULL, warehouse_id TEXT NOT NULL, "
                                   "supplier_id TEXT NOT NULL, product_id TEXT NOT NULL, name_en TEXT NOT NULL, lines "
                                   "INTEGER NOT NULL DEFAULT 0, base_quantity REAL NOT NULL DEFAULT 0.0, amount REAL NOT "
                                   "NULL DEFAULT 0.0, PRIMARY KEY (tenant_id, span, bucket, warehouse_id, supplier_id, "
                                   "product_id, name_en))"));
    });
    reopen();
    // pk is the column's place in the primary key, counted from 1. supplier_id is fifth in the
    // form created above, so a 2 shows that the table itself was made again and not merely filled.
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT pk FROM pragma_table_info('purchase_product_day_totals') WHERE name = "
                                               "'supplier_id'"))
                  .scalar()
                  .toInt(),
              2);
    EXPECT_EQ(keptProducts().join(u'\n').toStdString(), recountedProducts().join(u'\n').toStdString());
    const qint64 first = (day + 16200) / 86400;
    // In this table span 1 is one row for the whole time, not a month: the three invoices reach
    // from November into December and still give a single row. The query has just six columns, so
    // rows() prints the days as whole numbers.
    const auto allTime = [this] {
        return rows(QStringLiteral("SELECT tenant_id, supplier_id, product_id, lines, first_day, last_day FROM "
                                   "purchase_supplier_products WHERE span = 1"))
            .join(u' ')
            .toStdString();
    };
    EXPECT_EQ(allTime(), QStringLiteral("t1|s1|p|3|%1|%2").arg(first).arg(first + 20).toStdString());
    // The last day's line goes: the pair's last day is the one before; a line on a new day
    // widens them again.
    exec(QStringLiteral("DELETE FROM purchase_invoice_items WHERE id = 'l2'"));
    EXPECT_EQ(allTime(), QStringLiteral("t1|s1|p|2|%1|%2").arg(first).arg(first + 10).toStdString());
    // b1 goes from first + 10 to first - 30, so both ends move at once: the first day to b1's new
    // day, and the last back to b0's.
    exec(QStringLiteral("UPDATE purchase_invoices SET invoice_date = invoice_date - 40 * 86400 WHERE id = 'b1'"));
    EXPECT_EQ(allTime(), QStringLiteral("t1|s1|p|2|%1|%2").arg(first - 30).arg(first).toStdString())
        << "an invoice moved before the first day";
    EXPECT_EQ(keptProducts().join(u'\n').toStdString(), recountedProducts().join(u'\n').toStdString());
    EXPECT_EQ(otherKept().join(u'\n').toStdString(), otherRecounted().join(u'\n').toStdString());
}

} // namespace
