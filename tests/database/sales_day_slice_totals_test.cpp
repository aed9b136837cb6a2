/*
 * Runs a seeded stream of random writes against a business database and, after each batch commits,
 * compares the totals kept so far with a fresh count. Each comparison reads a table into a map
 * from bucket key to figures, calls the matching ensure function with true, reads the table again
 * and lets expectSame() match the two maps. That call remakes the figures, so the first read has
 * to come before it, and the next batch goes on from recounted totals. A second test puts older
 * table forms into the file, reopens it, and looks at the schema and at one return's amount.
 */
#include "database/sales_currency_totals.h"
#include "database/sales_day_slice_totals.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// The sliced summary totals, their day sums and the currency totals kept by triggers against the same tables
// taken again from the rows, after thousands of random writes to invoices, lines, stock
// movements, additional services, returns and the products' categories.
class SalesDaySliceTotalsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    // Every bucket with anything counted, by its key, and whether an emptied one kept a residue.
    std::map<QString, std::vector<double>> snapshot()
    {
        // Column 0 is the seven key columns joined by '|' and the rest are figures in the order of
        // the SELECT, so "figure 0" in a failure message is invoices and "figure 1" is subtotal.
        std::map<QString, std::vector<double>> out;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT zone_offset || '|' || tenant_id || '|' || category_id || '|' || day || '|' || "
                                                     "customer_id || '|' || seller_id || '|' || warehouse_id, invoices, subtotal, discount, "
                                                     "tax, total, lines, gross, services, service_sale, service_cost, movements, cost, "
                                                     "returns, returned, returned_tax FROM sales_day_slice_totals WHERE invoices <> 0 OR lines <> 0 OR "
                                                     "services <> 0 OR movements <> 0 OR returns <> 0"))
                                   .rows) {
            // The WHERE clause looks at the counts alone. A row whose counts are all zero but
            // which still holds an amount does not get into the map, and residues() is what finds
            // it.
            std::vector<double>& figures = out[row[0].toText()];
            for (std::size_t f = 1; f < row.size(); ++f)
                figures.push_back(row[f].toReal());
        }
        return out;
    }

    // Counts rows in which one group's count is back at zero while an amount of that group is not.
    // Each count answers for its own amounts: a row with movements = 0 and cost = 0.25 is counted
    // even if its invoices are 3. The comparison with zero is exact, without the 1e-6 that
    // expectSame() allows.
    int residues()
    {
        return static_cast<int>(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_day_slice_totals WHERE (invoices = 0 AND "
                                                                 "(subtotal <> 0 OR discount <> 0 OR tax <> 0 OR total <> 0)) OR "
                                                                 "(lines = 0 AND gross <> 0) OR (services = 0 AND (service_sale <> 0 "
                                                                 "OR service_cost <> 0)) OR (movements = 0 AND cost <> 0) OR "
                                                                 "(returns = 0 AND (returned <> 0 OR returned_tax <> 0))"))
                                    .scalar()
                                    .toInt());
    }

    // Unlike snapshot(), the filter also lets through a row whose invoices are zero but whose
    // rates, native or base are not. Such a leftover stays in the kept map and fails the size
    // comparison when the recount has no bucket for it, so this table needs no residue query of
    // its own.
    std::map<QString, std::vector<double>> currencySnapshot()
    {
        std::map<QString, std::vector<double>> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id || '|' || span || '|' || bucket || '|' || currency_id, "
                                                                "invoices, rates, native, base FROM sales_currency_totals WHERE "
                                                                "invoices <> 0 OR rates <> 0 OR native <> 0 OR base <> 0"))
                                   .rows)
            out[row[0].toText()] = {row[1].toReal(), row[2].toReal(), row[3].toReal(), row[4].toReal()};
        return out;
    }

    // Equal sizes together with every recounted key being found mean that both maps hold the same
    // keys, so a kept bucket too many fails just as a missing one does. Both vectors must come
    // from the same query: that gives them the same length and makes found->second[f] valid. A
    // failing ASSERT leaves only this function, and the caller goes on.
    static void expectSame(const std::map<QString, std::vector<double>>& kept, const std::map<QString, std::vector<double>>& recounted)
    {
        ASSERT_EQ(kept.size(), recounted.size());
        for (const auto& [key, figures] : recounted) {
            const auto found = kept.find(key);
            ASSERT_NE(found, kept.end()) << key.toStdString();
            for (std::size_t f = 0; f < figures.size(); ++f)
                EXPECT_NEAR(found->second[f], figures[f], 1e-6) << key.toStdString() << " figure " << f;
        }
    }

    // Reads the day sums in the same manner, with the day last in the key and the number of
    // customers as figure 0. A row is present when customers or one of the five other counts is
    // not zero.
    std::map<QString, std::vector<double>> sumsSnapshot()
    {
        std::map<QString, std::vector<double>> out;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT zone_offset || '|' || tenant_id || '|' || category_id || '|' || seller_id || '|' || "
                                                     "warehouse_id || '|' || day, customers, invoices, subtotal, discount, tax, total, lines, "
                                                     "gross, services, service_sale, service_cost, movements, cost, returns, returned, returned_tax FROM "
                                                     "sales_day_slice_sums WHERE customers <> 0 OR invoices <> 0 OR lines <> 0 OR "
                                                     "services <> 0 OR movements <> 0 OR returns <> 0"))
                                   .rows) {
            std::vector<double>& figures = out[row[0].toText()];
            for (std::size_t f = 1; f < row.size(); ++f)
                figures.push_back(row[f].toReal());
        }
        return out;
    }

    // Works from the derived table back to its source. The day sums are read and made again while
    // the slices are still as the triggers left them, and the slices are recounted last.
    // Recounting the slices first would compare the day sums with rows the triggers never wrote.
    void expectKeptEqualsRecount()
    {
        // The day sums follow the slices: the same as summed again from them.
        const auto sums = sumsSnapshot();
        ensureSalesDaySliceSums(db(), true);
        expectSame(sums, sumsSnapshot());
        const auto currencies = currencySnapshot();
        ensureSalesCurrencyTotals(db(), true);
        expectSame(currencies, currencySnapshot());
        // The slices are read, and searched for leftovers, before their recount, because it is the
        // rows written by the triggers that may carry a residue.
        const auto kept = snapshot();
        EXPECT_EQ(residues(), 0);
        ensureSalesDaySliceTotals(db(), true);
        expectSame(kept, snapshot());
    }
};

TEST_F(SalesDaySliceTotalsTest, KeptSlicesEqualARecountAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_SALES_DAY_SLICE_SEED", 20261219ULL);
    // Puts the seed into the failure messages, so that a failing run can be repeated with the same
    // number.
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The standard fixes the numbers this generator yields for a seed, and the braced argument
    // lists below are evaluated from left to right, so one seed gives one sequence of draws.
    // Adding, removing or moving a draw changes everything that follows it.
    std::mt19937_64 rng(seed);
    // Gives 0 to n - 1. n must be above zero, since a remainder by zero is undefined.
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("cancelled")};
    const QStringList types{QStringLiteral("sale"), QStringLiteral("sale_edit"), QStringLiteral("sales_return"),
                            QStringLiteral("return_cancel"), QStringLiteral("purchase")};
    // One date in ten lies at 0 or before, down to -259199, where a division that rounds towards
    // zero would land on the wrong day: second -1 belongs to day -1, not to day 0. The others
    // spread over twenty days from 1750000000.
    const auto date = [&]() -> qint64 { return pick(10) == 0 ? -qint64(pick(3 * 86400)) : 1750000000 + qint64(pick(20 * 86400)); };
    const auto category = [&]() -> SqlValue { return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("c%1").arg(pick(3))); };
    const auto product = [&] { return QStringLiteral("p%1").arg(pick(7)); }; // p6 is never a product
    // Null one time in four, otherwise the prefix and a number below n: maybe("w", 2) gives null,
    // w0 or w1. The ranges are small so that many rows meet in one bucket.
    const auto maybe = [&](const char* prefix, int n) -> SqlValue {
        return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(pick(n)));
    };
    // The row is chosen by a fresh draw, so the choice follows from the seed too. The id can be
    // null, which is why the cases below test it before they update or delete.
    const auto anyId = [&](const char* table) {
        return seededRowId(db(), QLatin1String(table), rng());
    };
    // Only p0 to p4 have a row at the start. product() also returns p5 and p6, so lines and
    // movements can name a product that has no row until case 10 inserts it.
    for (int p = 0; p < 5; ++p)
        exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', 'P', ?)"),
             {QStringLiteral("p%1").arg(p), category()});
    // Goes up once per step and is never reset between rounds, so an id such as s41 or l41 is
    // given out once in the whole run.
    int made = 0;
    for (int round = 0; round < 5; ++round) {
        // The 500 writes of a round commit together, and the totals are compared after the commit.
        db().transaction([&] {
            for (int i = 0; i < 500; ++i) {
                ++made;
                // Both ids are drawn on each step, whether or not the chosen case uses them.
                const SqlValue invoice = anyId("sales_invoices");
                const SqlValue line = anyId("sales_invoice_items");
                // The value 12 has no label and ends in default, which therefore takes one step in
                // sixteen.
                switch (pick(16)) {
                case 0:
                case 1:
                    // Subtotal, discount, tax and total are drawn independently and need not add
                    // up, so a total fed from the wrong column shows. The amounts are whole
                    // eighths, from 0.125 to 500, which a double holds exactly. One invoice in
                    // three has no exchange rate.
                    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, "
                                        "payment_status, exchange_rate_at_invoice, customer_id, sold_by_user_id, subtotal, "
                                        "discount_amount, tax_amount, total, currency_id, amount_paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, 0)"),
                         {QStringLiteral("s%1").arg(made), pick(5) ? QStringLiteral("t1") : QStringLiteral("t2"),
                          QStringLiteral("INV-%1").arg(made), date(), maybe("w", 2), statuses[pick(3)],
                          pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(80))), maybe("a", 3), maybe("u", 2),
                          (1 + pick(4000)) / 8.0, double(pick(20)), double(pick(9)), (1 + pick(4000)) / 8.0, maybe("cur", 3)});
                    break;
                // A line can come before its invoice: with made = 41, line l41 may name s42, which
                // exists only if the next step inserts an invoice or renames one to that id.
                case 2:
                case 3:
                    // Now and then a second line of a product or of its category on the same invoice.
                    exec(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, total) "
                                        "VALUES (?, ?, ?, 'Item', ?, ?, 0)"),
                         {QStringLiteral("l%1").arg(made),
                          invoice.isNull() || pick(8) == 0 ? SqlValue(QStringLiteral("s%1").arg(made + 1)) : invoice, product(),
                          double(1 + pick(5)), (1 + pick(4000)) / 8.0});
                    break;
                // The quantity runs from -3 to 3, so a movement of zero occurs as well: it counts
                // as a movement but adds no cost. The reference type is drawn apart from the id,
                // so one marked sales_return can still carry an invoice's id.
                case 4:
                case 5:
                    exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                        "movement_type, reference_type, reference_id, movement_date) VALUES (?, 't1', ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("m%1").arg(made), product(), QStringLiteral("w%1").arg(pick(2)), double(pick(7) - 3), (1 + pick(800)) / 4.0,
                          types[pick(5)], pick(5) == 0 ? QStringLiteral("sales_return") : QStringLiteral("sales_invoice"),
                          pick(4) == 0 ? SqlValue() : invoice, date()});
                    break;
                case 6:
                    if (!invoice.isNull())
                        exec(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, "
                                            "qty, sale_price, cost) VALUES (?, 't1', ?, 'v', 'Fitting', ?, ?, ?)"),
                             {QStringLiteral("x%1").arg(made), invoice, double(1 + pick(3)), (1 + pick(400)) / 4.0, (1 + pick(200)) / 4.0});
                    break;
                // Customer, seller and warehouse change in the same statement as the status, so an
                // invoice can leave one bucket and enter another while it is being cancelled or
                // put back. The tax changes with them, so the old amount has to leave the old
                // bucket and the new amount enter the new one.
                case 7:
                    if (!invoice.isNull())
                        exec(QStringLiteral("UPDATE sales_invoices SET payment_status = ?, customer_id = ?, sold_by_user_id = ?, "
                                            "warehouse_id = ?, tax_amount = tax_amount + 1 WHERE id = ?"),
                             {statuses[pick(3)], maybe("a", 3), maybe("u", 2), maybe("w", 2), invoice});
                    break;
                // Moves an invoice to another day and currency while its rate and total change,
                // which touches the slices and the currency totals at once.
                case 8:
                    if (!invoice.isNull())
                        exec(QStringLiteral("UPDATE sales_invoices SET invoice_date = ?, exchange_rate_at_invoice = ?, currency_id = ?, "
                                            "total = total + 1 WHERE id = ?"),
                             {date(), pick(4) == 0 ? SqlValue() : SqlValue(double(1 + pick(80))), maybe("cur", 3), invoice});
                    break;
                // Half the time null is passed for the invoice, and COALESCE then keeps the line
                // where it is. Otherwise the line moves to the drawn invoice with a new product
                // and quantity.
                case 9:
                    if (!line.isNull())
                        exec(QStringLiteral("UPDATE sales_invoice_items SET quantity = quantity + 1, product_id = ?, "
                                            "invoice_id = COALESCE(?, invoice_id) WHERE id = ?"),
                             {product(), pick(2) ? invoice : SqlValue(), line});
                    break;
                case 10: {
                    // A product changes category, is saved unchanged, or goes and comes back.
                    const QString id = product();
                    // Four equal chances. Deleting a product that is not there changes no row, and
                    // INSERT OR IGNORE leaves an existing one as it is, so neither needs to know
                    // which products exist at the moment.
                    const int how = pick(4);
                    if (how == 0)
                        exec(QStringLiteral("DELETE FROM products WHERE id = ?"), {id});
                    else if (how == 1)
                        exec(QStringLiteral("INSERT OR IGNORE INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', 'P', ?)"),
                             {id, category()});
                    else if (how == 2)
                        exec(QStringLiteral("UPDATE products SET category_id = category_id, name_en = 'Q' WHERE id = ?"), {id});
                    else
                        exec(QStringLiteral("UPDATE products SET category_id = ? WHERE id = ?"), {category(), id});
                    break;
                }
                // Changes what the movement refers to together with its warehouse and date. The
                // invoice may be null here, which leaves the movement without a reference.
                case 11:
                    if (const SqlValue movement = anyId("stock_movements"); !movement.isNull())
                        exec(QStringLiteral("UPDATE stock_movements SET reference_type = ?, reference_id = ?, warehouse_id = ?, "
                                            "movement_date = ? WHERE id = ?"),
                             {pick(3) ? QStringLiteral("sales_invoice") : QStringLiteral("sales_return"), invoice,
                              QStringLiteral("w%1").arg(pick(2)), date(),
                              movement});
                    break;
                // The return's own customer, warehouse and date are drawn apart from those of its
                // invoice, so the two often disagree. An invoice not there yet is one of the next
                // three step numbers: r41 may name s42, s43 or s44.
                case 13:
                    // A return of an invoice there, of one not pulled yet, or of none; now and then
                    // an exchange, which hands out goods too (more, or less, than it took back);
                    // now and then taxed.
                    exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, "
                                        "customer_id, warehouse_id, returned_subtotal, exchange_rate_at_return, status, "
                                        "exchange_subtotal, returned_tax, exchange_tax) VALUES (?, ?, ?, 'R', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("r%1").arg(made), pick(5) ? QStringLiteral("t1") : QStringLiteral("t2"),
                          pick(5) == 0 ? SqlValue() : (invoice.isNull() || pick(4) == 0 ? SqlValue(QStringLiteral("s%1").arg(made + 1 + pick(3))) : invoice),
                          date(), maybe("a", 3), maybe("w", 2), (1 + pick(800)) / 8.0,
                          pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(80))), pick(4) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"),
                          pick(3) == 0 ? (1 + pick(800)) / 8.0 : 0.0, pick(2) == 0 ? pick(80) / 8.0 : 0.0,
                          pick(3) == 0 ? pick(40) / 8.0 : 0.0});
                    break;
                case 14:
                    // A return changed, cancelled or put back, moved to another invoice, or taken away.
                    if (const SqlValue back = anyId("sales_returns"); !back.isNull()) {
                        // A quarter of these steps delete the return. A third of the remaining
                        // three quarters, again a quarter of all, change only its exchange, and
                        // the other half rewrite the rest.
                        if (pick(4) == 0)
                            exec(QStringLiteral("DELETE FROM sales_returns WHERE id = ?"), {back});
                        else if (pick(3) == 0)
                            exec(QStringLiteral("UPDATE sales_returns SET exchange_subtotal = ?, exchange_tax = exchange_tax + 0.5 WHERE id = ?"),
                                 {pick(4) == 0 ? 0.0 : (1 + pick(800)) / 8.0, back});
                        else
                            exec(QStringLiteral("UPDATE sales_returns SET status = ?, original_invoice_id = coalesce(?, original_invoice_id), "
                                                "customer_id = ?, warehouse_id = ?, returned_subtotal = returned_subtotal + 1, returned_tax = "
                                                "returned_tax + 0.125, return_date = ? "
                                                "WHERE id = ?"),
                                 {pick(3) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"), pick(2) ? invoice : SqlValue(),
                                  maybe("a", 3), maybe("w", 2), date(), back});
                    }
                    break;
                case 15:
                    // An invoice's seller alone changed, saved unchanged, or its id changed.
                    if (!invoice.isNull()) {
                        // A quarter rename the invoice, a quarter write the seller back unchanged,
                        // which must leave the totals as they were, and half set a new seller or
                        // none. The new id s<made> cannot collide, because this step inserts no
                        // invoice.
                        if (pick(4) == 0)
                            // Its new id is one no invoice has had, which a return may name already.
                            exec(QStringLiteral("UPDATE sales_invoices SET id = ? WHERE id = ?"), {QStringLiteral("s%1").arg(made), invoice});
                        else if (pick(3) == 0)
                            exec(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = sold_by_user_id WHERE id = ?"), {invoice});
                        else
                            exec(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = ? WHERE id = ?"), {maybe("u", 2), invoice});
                    }
                    break;
                default:
                    // When the coin falls the other way, or no invoice was drawn, a line is
                    // deleted instead.
                    if (pick(2) == 0 && !invoice.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {invoice});
                    else if (!line.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoice_items WHERE id = ?"), {line});
                }
            }
        });
        expectKeptEqualsRecount();
        // The ASSERTs inside the helpers return from the helpers only, so the loop has to stop
        // itself here. Otherwise later rounds would go on after the first difference.
        if (HasFailure())
            return;
    }
}

// A file made before kept the slices by day before customer beside a customer index, and both
// tables without the returns: at its open both are made again in today's form and counted from
// the rows, and their triggers made again keep the returns.
TEST_F(SalesDaySliceTotalsTest, SlicesOfAnEarlierFileAreMadeAgainWithTheReturns)
{
    // The return names no seller. It is dated an hour after the invoice, and its 15 differs from
    // the invoice's 40, so a returned figure of 15 cannot be the sale counted by mistake.
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, customer_id, sold_by_user_id, "
                        "subtotal, total) VALUES ('s1', 't1', 'INV-1', 1750000000, 'a1', 'u1', 40, 40)"));
    exec(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, customer_id, "
                        "returned_subtotal, status) VALUES ('r1', 't1', 's1', 'R', 1750003600, 'a1', 15, 'completed')"));
    // Shared by both older tables. It ends at cost, without the columns returns, returned and
    // returned_tax that the snapshots read.
    const QString figures = QStringLiteral("invoices INTEGER NOT NULL DEFAULT 0, subtotal REAL NOT NULL DEFAULT 0.0, discount REAL NOT "
                                           "NULL DEFAULT 0.0, tax REAL NOT NULL DEFAULT 0.0, total REAL NOT NULL DEFAULT 0.0, lines "
                                           "INTEGER NOT NULL DEFAULT 0, gross REAL NOT NULL DEFAULT 0.0, services INTEGER NOT NULL "
                                           "DEFAULT 0, service_sale REAL NOT NULL DEFAULT 0.0, service_cost REAL NOT NULL DEFAULT 0.0, "
                                           "movements INTEGER NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0.0");
    db().transaction([&] {
        // The triggers go before the tables. SQLite drops with a table only the triggers attached
        // to it, so those on the invoices and other tables would stay and write to a table that is
        // gone.
        dropSalesDaySliceTotalsTriggers(db());
        exec(QStringLiteral("DROP TABLE sales_day_slice_sums"));
        exec(QStringLiteral("DROP TABLE sales_day_slice_totals"));
        // Created empty and left so: whatever figures are found after the reopening were counted
        // from the rows, not carried over.
        exec(QStringLiteral("CREATE TABLE sales_day_slice_totals (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, category_id "
                            "TEXT NOT NULL, day INTEGER NOT NULL, customer_id TEXT NOT NULL, seller_id TEXT NOT NULL, warehouse_id "
                            "TEXT NOT NULL, %1, PRIMARY KEY (zone_offset, tenant_id, category_id, day, customer_id, seller_id, "
                            "warehouse_id))")
                 .arg(figures));
        exec(QStringLiteral("CREATE INDEX idx_sales_day_slice_totals_customer ON sales_day_slice_totals (zone_offset, tenant_id, "
                            "category_id, customer_id, day)"));
        exec(QStringLiteral("CREATE TABLE sales_day_slice_sums (zone_offset INTEGER NOT NULL, tenant_id TEXT NOT NULL, category_id "
                            "TEXT NOT NULL, seller_id TEXT NOT NULL, warehouse_id TEXT NOT NULL, day INTEGER NOT NULL, customers "
                            "INTEGER NOT NULL DEFAULT 0, %1, PRIMARY KEY (zone_offset, tenant_id, category_id, seller_id, "
                            "warehouse_id, day))")
                 .arg(figures));
    });
    // No ensure function is called between here and the checks on the schema, so it is the open
    // itself that has to remake the tables.
    reopen();
    // sqlite_master keeps the text of each CREATE statement under the object's name. No row with
    // that name gives null, which is how the index is seen to be gone.
    const auto stored = [&](const char* name) {
        return db().customSelect(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(name)}).scalar();
    };
    EXPECT_TRUE(stored("idx_sales_day_slice_totals_customer").isNull());
    // The older tables above were created without this ending, and SQLite cannot add it to an
    // existing table, so finding it proves that the table was created anew.
    for (const char* table : {"sales_day_slice_totals", "sales_day_slice_sums"})
        EXPECT_TRUE(stored(table).toText().endsWith(QStringLiteral("WITHOUT ROWID"))) << table;
    // total() gives 0.0 where sum() would give null for no rows, so a seller without any bucket
    // compares equal to 0.0. Category and warehouse are each held to one value, as the query adds
    // up every row it finds.
    const auto returned = [&](const char* seller) {
        return db().customSelect(QStringLiteral("SELECT total(returned) FROM sales_day_slice_sums WHERE category_id = '' AND "
                                                "warehouse_id = '*' AND seller_id = ?"),
                                 {QString::fromLatin1(seller)})
            .scalar()
            .toReal();
    };
    EXPECT_EQ(returned("u1"), 15.0) << "the return counted under its invoice's seller";
    // Only the invoice is written. The return's row stays as it was, so its 15 can move from u1 to
    // u2 only through a trigger on the invoices.
    exec(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = 'u2' WHERE id = 's1'"));
    EXPECT_EQ(returned("u1"), 0.0);
    EXPECT_EQ(returned("u2"), 15.0) << "the triggers made again move it with the seller";
    expectKeptEqualsRecount();
}

} // namespace
