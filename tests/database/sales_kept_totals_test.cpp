/*
 * Checks totals kept in the database against sums worked out here in C++ from the plain rows, so
 * that the expected figures do not come from the code under test. Each side is read into a map
 * keyed by tenant, span, bucket and the remaining key columns, where span 1 is a day and span 32 a
 * block of 32 days. Random writes are committed in rounds, and after each round the product and
 * customer maps are built and compared. Two further tests check how a time range is split into
 * blocks, days and seconds, and how an older table is removed.
 */
#include "database/sales_kept_totals.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace {

// C++ division rounds towards zero, which would put the seconds just before 1970 into day 0. One
// is taken off when there is a remainder and the signs differ: floorDiv(-1, 86400) is 0 - 1 = -1,
// while floorDiv(-86400, 86400) has no remainder and stays -1. b must not be zero.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// The kept per-product, per-customer and per-day totals against sums taken here of the rows themselves,
// after thousands of random writes to invoices, their lines, the stock movements and the
// additional services.
class SalesKeptTotalsTest : public BusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }

    using Key = std::tuple<QString, int, qint64, QString, QString>; // tenant, span, bucket, product, warehouse
    // Members are filled by position in addAt()'s callers and in kept(), so their order here must
    // match the braces there.
    struct Sums {
        qint64 lines = 0, movements = 0;
        double quantity = 0, amount = 0, discount = 0, cost = 0;
    };

    // Adds one row's share to two buckets, its day and the block of 32 days around it, so each row
    // counts once per span. A key met for the first time starts from zeros.
    static void addAt(std::map<Key, Sums>& to, const QString& tenant, qint64 date, const QString& product, const QString& warehouse,
                      const Sums& add)
    {
        // For the date 1658880000 the day is 19200 and the block 600. Day 19231 is the last one in
        // that block, and day 19232 opens block 601.
        const qint64 day = floorDiv(date, 86400);
        for (const auto& [span, bucket] : {std::pair<int, qint64>{1, day}, std::pair<int, qint64>{32, floorDiv(day, 32)}}) {
            Sums& sums = to[{tenant, span, bucket, product, warehouse}];
            sums.lines += add.lines;
            sums.movements += add.movements;
            sums.quantity += add.quantity;
            sums.amount += add.amount;
            sums.discount += add.discount;
            sums.cost += add.cost;
        }
    }

    // Lines take tenant, date and warehouse from their invoice, and the join leaves out a line
    // whose invoice is missing or cancelled. Movements use their own tenant, date and warehouse,
    // and are left out only while a cancelled invoice with their reference id exists, so one with
    // no reference or an unknown one still counts.
    std::map<Key, Sums> summed()
    {
        std::map<Key, Sums> out;
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT s.tenant_id, s.invoice_date, i.product_id, COALESCE(s.warehouse_id, ''), "
                                                     "i.quantity, i.unit_factor, i.unit_price, i.discount_rate, "
                                                     "COALESCE(s.exchange_rate_at_invoice, 1) FROM sales_invoice_items i "
                                                     "JOIN sales_invoices s ON s.id = i.invoice_id WHERE s.payment_status <> 'cancelled'"))
                                   .rows) {
            // A unit factor of zero stands for one: a quantity of 3 gives 3 with factor 0 and 18
            // with factor 6.
            const double factor = row[5].toReal() == 0 ? 1 : row[5].toReal();
            // The price is multiplied by the quantity as sold, without the unit factor, and a
            // missing rate counts as 1. Two at 12.5 with rate 40 give 1000, and a discount rate of
            // 10 adds 100 to discount while amount stays at 1000.
            const double gross = row[4].toReal() * row[6].toReal() * row[8].toReal();
            addAt(out, row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(),
                  {1, 0, row[4].toReal() * factor, gross, gross * row[7].toReal() / 100.0, 0});
        }
        for (const auto& row : db().customSelect(QStringLiteral(
                                                     "SELECT m.tenant_id, m.movement_date, m.product_id, m.warehouse_id, m.qty_delta, "
                                                     "m.unit_cost, m.movement_type, EXISTS (SELECT 1 FROM sales_invoices c WHERE "
                                                     "c.id = m.reference_id AND c.payment_status = 'cancelled') FROM stock_movements m"))
                                   .rows) {
            const QString type = row[6].toText();
            // Of the six types the test writes, purchase and adjustment are not costed and must
            // leave no trace in the product totals.
            const bool costed = type == u"sale" || type == u"sale_edit" || type == u"sales_return" || type == u"return_cancel";
            // Goods going out have a negative quantity, so the sign is turned: -3 at 2.5 adds 7.5
            // to the cost, and 2 coming back at 2.5 take 5 off. No exchange rate is applied to it.
            if (costed && row[7].toInt() == 0)
                addAt(out, row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(),
                      {0, 1, 0, 0, 0, -row[4].toReal() * row[5].toReal()});
        }
        // The same condition as the WHERE clause in kept(), so both maps follow one rule on which
        // buckets exist.
        std::erase_if(out, [](const auto& entry) { return entry.second.lines == 0 && entry.second.movements == 0; });
        return out;
    }

    // Emptied buckets may remain as rows in the table, so those with both counts at zero are
    // skipped, as summed() has no entry for them. Any amount left in such a row is looked for by
    // the last query of expectKeptEqualsSummed().
    std::map<Key, Sums> kept()
    {
        std::map<Key, Sums> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, span, bucket, product_id, warehouse_id, lines, "
                                                                "movements, quantity, amount, discount, cost FROM sales_product_totals "
                                                                "WHERE lines <> 0 OR movements <> 0"))
                                   .rows)
            out[{row[0].toText(), int(row[1].toInt()), row[2].toInt(), row[3].toText(), row[4].toText()}]
                = {row[5].toInt(), row[6].toInt(), row[7].toReal(), row[8].toReal(), row[9].toReal(), row[10].toReal()};
        return out;
    }

    // tenant, span, bucket, customer, seller: invoices, lines, movements, services counts and the figures
    using CustomerKey = std::tuple<QString, int, qint64, QString, QString>;
    // The position in figures is what ties the two sides together: customerSummed() writes by
    // index, and customerKept() fills the same index from the order of its columns. A change of
    // order has to be made in both.
    struct CustomerSums {
        qint64 invoices = 0, lines = 0, movements = 0, services = 0;
        std::vector<double> figures = std::vector<double>(11, 0.0); // subtotal discount paid total due gross quantity cost sale servicecost
    };

    // Reads the invoices, lines, movements and services in four separate passes. A single join
    // would multiply them: an invoice with 3 lines and 2 services would come out as 6 rows and be
    // added six times. In each pass the date, customer and seller are the invoice's, even for a
    // movement with a date of its own.
    std::map<CustomerKey, CustomerSums> customerSummed()
    {
        std::map<CustomerKey, CustomerSums> out;
        // Calls add once for the day and once for the block, so the function passed in must do
        // nothing but add to the sums it is given.
        const auto addAtBoth = [&out](const QString& tenant, qint64 date, const QString& customer, const QString& seller,
                                      const std::function<void(CustomerSums&)>& add) {
            const qint64 day = floorDiv(date, 86400);
            add(out[{tenant, 1, day, customer, seller}]);
            add(out[{tenant, 32, floorDiv(day, 32), customer, seller}]);
        };
        // Put into all four queries right after the tenant, so columns 1 to 4 hold date, customer,
        // seller and rate everywhere, and each query's own columns begin at 5.
        const QString invoice = QStringLiteral("s.invoice_date, COALESCE(s.customer_id, ''), COALESCE(s.sold_by_user_id, ''), "
                                               "COALESCE(s.exchange_rate_at_invoice, 1)");
        for (const auto& row : db().customSelect(QStringLiteral("SELECT s.tenant_id, %1, s.subtotal, s.discount_amount, s.amount_paid, "
                                                                "s.total FROM sales_invoices s WHERE s.payment_status <> 'cancelled'")
                                                     .arg(invoice))
                                   .rows) {
            const double rate = row[4].toReal();
            addAtBoth(row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(), [&](CustomerSums& sums) {
                sums.invoices += 1;
                sums.figures[0] += row[5].toReal() * rate;
                sums.figures[1] += row[6].toReal() * rate;
                sums.figures[2] += row[7].toReal() * rate;
                sums.figures[3] += row[8].toReal() * rate;
                // What is due is cut at zero for each invoice before adding. At rate 1, an invoice
                // of 100 with 130 paid gives 0 and one of 50 with 20 paid gives 30: together 30,
                // not the 0 that the summed totals and payments would give.
                sums.figures[4] += std::max(row[8].toReal() - row[7].toReal(), 0.0) * rate;
            });
        }
        for (const auto& row : db().customSelect(QStringLiteral("SELECT s.tenant_id, %1, i.quantity, i.unit_price, i.unit_factor FROM "
                                                                "sales_invoice_items i JOIN sales_invoices s ON s.id = i.invoice_id "
                                                                "WHERE s.payment_status <> 'cancelled'")
                                                     .arg(invoice))
                                   .rows) {
            const double rate = row[4].toReal();
            addAtBoth(row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(), [&](CustomerSums& sums) {
                sums.lines += 1;
                sums.figures[5] += row[5].toReal() * row[6].toReal() * rate;
                // Only the quantity uses the unit factor, with zero again read as one: 3 with
                // factor 12 adds 36 here, while the gross above is taken from 3.
                sums.figures[6] += row[5].toReal() * (row[7].toReal() == 0 ? 1 : row[7].toReal());
            });
        }
        // Stricter than the product side: the movement must refer to an existing invoice, carry
        // the reference type sales_invoice and be of one of the four costed types.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT m.tenant_id, %1, m.qty_delta, m.unit_cost FROM stock_movements m "
                                                                "JOIN sales_invoices s ON s.id = m.reference_id WHERE "
                                                                "s.payment_status <> 'cancelled' AND m.reference_type = 'sales_invoice' "
                                                                "AND m.movement_type IN ('sale', 'sale_edit', 'sales_return', 'return_cancel')")
                                                     .arg(invoice))
                                   .rows)
            addAtBoth(row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(), [&](CustomerSums& sums) {
                sums.movements += 1;
                // Taken without the invoice's rate, unlike the cost of a service in the next pass,
                // which is multiplied by it.
                sums.figures[7] += -row[5].toReal() * row[6].toReal();
            });
        for (const auto& row : db().customSelect(QStringLiteral("SELECT s.tenant_id, %1, x.qty, x.sale_price, x.cost FROM "
                                                                "sale_additional_services x JOIN sales_invoices s ON s.id = x.sale_invoice_id "
                                                                "WHERE s.payment_status <> 'cancelled'")
                                                     .arg(invoice))
                                   .rows) {
            const double rate = row[4].toReal();
            addAtBoth(row[0].toText(), row[1].toInt(), row[2].toText(), row[3].toText(), [&](CustomerSums& sums) {
                sums.services += 1;
                sums.figures[8] += row[5].toReal() * row[6].toReal() * rate;
                sums.figures[9] += row[5].toReal() * row[7].toReal() * rate;
            });
        }
        return out;
    }

    // Reads the buckets that have at least one count. customerSummed() adds one to a count for
    // each row it takes in, so its map has no bucket without a count either.
    std::map<CustomerKey, CustomerSums> customerKept()
    {
        std::map<CustomerKey, CustomerSums> out;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT tenant_id, span, bucket, customer_id, seller_id, invoices, lines, "
                                                                "movements, services, subtotal, discount, paid, total, due, gross, "
                                                                "quantity, cost, service_sale, service_cost FROM sales_customer_totals "
                                                                "WHERE invoices <> 0 OR lines <> 0 OR movements <> 0 OR services <> 0"))
                                   .rows) {
            CustomerSums& sums = out[{row[0].toText(), int(row[1].toInt()), row[2].toInt(), row[3].toText(), row[4].toText()}];
            sums.invoices = row[5].toInt();
            sums.lines = row[6].toInt();
            sums.movements = row[7].toInt();
            sums.services = row[8].toInt();
            // Columns 9 to 18 become figures 0 to 9, from subtotal to service_cost. A column put
            // in before subtotal would shift them all.
            for (int f = 0; f < 10; ++f)
                sums.figures[std::size_t(f)] = row[9 + f].toReal();
        }
        return out;
    }

    // Equal sizes and every expected key being found mean that the two maps have the same keys, so
    // a bucket kept by mistake fails as well as one that is missing.
    void expectCustomerKeptEqualsSummed()
    {
        const std::map<CustomerKey, CustomerSums> expected = customerSummed();
        const std::map<CustomerKey, CustomerSums> actual = customerKept();
        ASSERT_EQ(actual.size(), expected.size());
        for (const auto& [key, sums] : expected) {
            const auto found = actual.find(key);
            ASSERT_NE(found, actual.end()) << std::get<0>(key).toStdString() << " span " << std::get<1>(key) << " bucket "
                                           << std::get<2>(key) << " " << std::get<3>(key).toStdString();
            // Counts have to agree exactly. The amounts get a tolerance, because the kept ones
            // were reached by adding and taking away over time, and the order of additions affects
            // the last digits of a double.
            EXPECT_EQ(found->second.invoices, sums.invoices);
            EXPECT_EQ(found->second.lines, sums.lines);
            EXPECT_EQ(found->second.movements, sums.movements);
            EXPECT_EQ(found->second.services, sums.services);
            for (std::size_t f = 0; f < 10; ++f)
                EXPECT_NEAR(found->second.figures[f], sums.figures[f], 1e-6) << "figure " << f;
        }
        // Looks for an amount left behind after its count went back to zero. customerKept() cannot
        // show this when all four counts are zero, and the comparison with zero has no tolerance.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_customer_totals WHERE (invoices = 0 AND (subtotal <> 0 "
                                                   "OR discount <> 0 OR paid <> 0 OR total <> 0 OR due <> 0)) OR (lines = 0 AND "
                                                   "(gross <> 0 OR quantity <> 0)) OR (movements = 0 AND cost <> 0) OR (services = 0 "
                                                   "AND (service_sale <> 0 OR service_cost <> 0))"))
                      .scalar()
                      .toInt(),
                  0);
    }

    // tenant, day, customer: invoices, lines, services, movements and subtotal discount tax total gross sale servicecost cost
    void expectKeptEqualsSummed()
    {
        // An ASSERT failing in there returns from that function only, so the product totals are
        // still compared.
        expectCustomerKeptEqualsSummed();
        const std::map<Key, Sums> expected = summed();
        const std::map<Key, Sums> actual = kept();
        ASSERT_EQ(actual.size(), expected.size());
        for (const auto& [key, sums] : expected) {
            const auto found = actual.find(key);
            ASSERT_NE(found, actual.end()) << std::get<0>(key).toStdString() << " span " << std::get<1>(key) << " bucket "
                                           << std::get<2>(key) << " " << std::get<3>(key).toStdString();
            EXPECT_EQ(found->second.lines, sums.lines);
            EXPECT_EQ(found->second.movements, sums.movements);
            EXPECT_NEAR(found->second.quantity, sums.quantity, 1e-6);
            EXPECT_NEAR(found->second.amount, sums.amount, 1e-6);
            EXPECT_NEAR(found->second.discount, sums.discount, 1e-6);
            EXPECT_NEAR(found->second.cost, sums.cost, 1e-6);
        }
        // An emptied bucket keeps no residue.
        EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_product_totals WHERE (lines = 0 AND (quantity <> 0 "
                                                   "OR amount <> 0 OR discount <> 0)) OR (movements = 0 AND cost <> 0)"))
                      .scalar()
                      .toInt(),
                  0);
    }
};

// The dates begin exactly at the start of block 600 and run for 80 days, so they reach into blocks
// 601 and 602. One in ten falls in the three days up to 1970, where days and blocks have negative
// numbers.
TEST_F(SalesKeptTotalsTest, KeptTotalsEqualASumOfTheRowsAfterRandomChanges)
{
    const quint64 seed = testSeed("KESTROVAN_SALES_KEPT_TOTALS_SEED", 20261219ULL);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The same seed gives the same draws, as the generator is fixed by the standard and braced
    // lists are evaluated in order. A draw added anywhere changes all the later ones.
    std::mt19937_64 rng(seed);
    const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QStringList tenants{QStringLiteral("t1"), QStringLiteral("t2")};
    const QStringList statuses{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("cancelled")};
    const QStringList types{QStringLiteral("sale"),         QStringLiteral("sale_edit"), QStringLiteral("sales_return"),
                            QStringLiteral("return_cancel"), QStringLiteral("purchase"), QStringLiteral("adjustment")};
    // Eighty days around a block's edge and a few before 1970, at any second.
    const auto date = [&]() -> qint64 { return pick(10) == 0 ? -qint64(pick(3 * 86400)) : 32 * 86400 * 600 + qint64(pick(80 * 86400)); };
    const auto product = [&] { return QStringLiteral("p%1").arg(pick(4)); };
    // One invoice in six has no warehouse, and summed() looks for its lines under an empty
    // warehouse id.
    const auto warehouse = [&]() -> SqlValue { return pick(6) == 0 ? SqlValue() : SqlValue(QStringLiteral("w%1").arg(pick(2))); };
    // A missing rate has to count as 1, so a third of the rates are null.
    const auto rate = [&]() -> SqlValue { return pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(80))); };
    const auto customer = [&]() -> SqlValue { return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(3))); };
    const auto seller = [&]() -> SqlValue { return pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("u%1").arg(pick(2))); };
    // The id can be null, and the updates and deletes below test it first. Using a draw from rng
    // keeps the choice of row tied to the seed.
    const auto anyId = [&](const char* table) {
        return seededRowId(db(), QLatin1String(table), rng());
    };
    // Numbers each step over all rounds, so no id is given out twice.
    int made = 0;
    for (int round = 0; round < 5; ++round) {
        db().transaction([&] {
            for (int i = 0; i < 600; ++i) {
                ++made;
                const SqlValue invoice = anyId("sales_invoices");
                const SqlValue line = anyId("sales_invoice_items");
                const SqlValue movement = anyId("stock_movements");
                switch (pick(12)) {
                case 0:
                case 1:
                    // The amount paid is drawn independently of the total, so about half of the
                    // invoices are overpaid and reach the cut at zero in what is due.
                    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, "
                                        "payment_status, exchange_rate_at_invoice, customer_id, sold_by_user_id, subtotal, "
                                        "discount_amount, total, amount_paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("s%1").arg(made), tenants[pick(2)], QStringLiteral("INV-%1").arg(made), date(), warehouse(),
                          statuses[pick(3)], rate(), customer(), seller(), (1 + pick(4000)) / 8.0, double(pick(20)),
                          (1 + pick(4000)) / 8.0, (1 + pick(4000)) / 8.0});
                    break;
                // The unit factor is 0, 6 or 12, which brings up the case of zero read as one. A
                // line may name s<made + 1>, the id that an invoice inserted on the next step
                // would get.
                case 2:
                case 3:
                    // A line whose invoice may come later, or never.
                    exec(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                                        "unit_factor, discount_rate, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                         {QStringLiteral("l%1").arg(made),
                          invoice.isNull() || pick(8) == 0 ? SqlValue(QStringLiteral("s%1").arg(made + 1)) : invoice, product(),
                          QStringLiteral("Item %1").arg(pick(3)), double(1 + pick(5)), (1 + pick(4000)) / 8.0, double(pick(3) * 6),
                          double(pick(4) * 5)});
                    break;
                // The movement's tenant is drawn apart from its invoice's. The product totals go
                // by the movement's tenant and the customer totals by the invoice's, so mixing up
                // the two shows as a difference.
                case 4:
                case 5:
                    exec(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                        "movement_type, reference_type, reference_id, movement_date) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?)"),
                         {QStringLiteral("m%1").arg(made), tenants[pick(2)], product(), QStringLiteral("w%1").arg(pick(2)),
                          double(pick(7) - 3), (1 + pick(800)) / 4.0, types[pick(6)],
                          pick(5) == 0 ? QStringLiteral("sales_return") : QStringLiteral("sales_invoice"),
                          pick(4) == 0 ? SqlValue() : invoice, date()});
                    // An additional service on an invoice, now and then changed or removed.
                    if (!invoice.isNull() && pick(2) == 0)
                        exec(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, "
                                            "qty, sale_price, cost) VALUES (?, 't1', ?, 'v', 'Fitting', ?, ?, ?)"),
                             {QStringLiteral("x%1").arg(made), invoice, double(1 + pick(3)), (1 + pick(400)) / 4.0, (1 + pick(200)) / 4.0});
                    else if (const SqlValue service = anyId("sale_additional_services"); !service.isNull()) {
                        // The numbered parameters let the id come first in the arguments although
                        // ?2 stands before ?1 in the SQL. A null for ?2 leaves the service on its
                        // invoice.
                        if (pick(2))
                            exec(QStringLiteral("DELETE FROM sale_additional_services WHERE id = ?"), {service});
                        else
                            exec(QStringLiteral("UPDATE sale_additional_services SET qty = qty + 1, sale_invoice_id = "
                                                "COALESCE(?2, sale_invoice_id) WHERE id = ?1"),
                                 {service, anyId("sales_invoices")});
                    }
                    break;
                // The customer changes in one case out of three and otherwise keeps its value,
                // while the seller is set each time, possibly to none. The tax is in neither of
                // the two tables compared here, so raising it must not alter them.
                case 6:
                    if (!invoice.isNull())
                        exec(QStringLiteral("UPDATE sales_invoices SET payment_status = ?, amount_paid = amount_paid + ?, tax_amount = tax_amount + 1, "
                                            "customer_id = CASE WHEN ? THEN ? ELSE customer_id END, sold_by_user_id = ? WHERE id = ?"),
                             {statuses[pick(3)], double(pick(50)), pick(3) == 0, customer(), seller(), invoice});
                    break;
                // Changes tenant, day, warehouse and rate of the invoice alone. Its lines are not
                // written, yet their shares have to move to other buckets, since a line takes all
                // of these from its invoice.
                case 7:
                    if (!invoice.isNull())
                        exec(QStringLiteral("UPDATE sales_invoices SET invoice_date = ?, warehouse_id = ?, exchange_rate_at_invoice = ?, "
                                            "tenant_id = ? WHERE id = ?"),
                             {date(), warehouse(), rate(), tenants[pick(2)], invoice});
                    break;
                // Quantity, product and discount change at once, and half the time the line also
                // moves to the drawn invoice. A null keeps it where it is.
                case 8:
                    if (!line.isNull())
                        exec(QStringLiteral("UPDATE sales_invoice_items SET quantity = quantity + 1, product_id = ?, discount_rate = ?, "
                                            "invoice_id = COALESCE(?, invoice_id) WHERE id = ?"),
                             {product(), double(pick(3) * 10), pick(2) ? invoice : SqlValue(), line});
                    break;
                // The new type may be costed where the old one was not, or the reverse, so the
                // movement can enter or leave the totals as well as change its day.
                case 9:
                    if (!movement.isNull())
                        exec(QStringLiteral("UPDATE stock_movements SET movement_type = ?, movement_date = ?, reference_id = ?, "
                                            "unit_cost = unit_cost + 1 WHERE id = ?"),
                             {types[pick(6)], date(), pick(3) == 0 ? SqlValue() : invoice, movement});
                    break;
                // Deleting a cancelled invoice can raise the product totals: movements that still
                // name it count again, because summed() leaves them out only while a cancelled
                // invoice with that id exists.
                case 10:
                    if (!invoice.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoices WHERE id = ?"), {invoice});
                    break;
                default:
                    if (!line.isNull())
                        exec(QStringLiteral("DELETE FROM sales_invoice_items WHERE id = ?"), {line});
                    // Tested on its own and not as an else, so one step can take away a line and a
                    // movement.
                    if (!movement.isNull() && pick(2) == 0)
                        exec(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {movement});
                }
            }
        });
        expectKeptEqualsSummed();
        // A failed ASSERT in the helpers does not end the test, so the loop stops here before
        // further rounds build on a state already known to differ.
        if (HasFailure())
            return;
    }
    // A recount from scratch gives the same.
    ensureSalesProductTotals(db(), true);
    // Compared with the rows once more, not with the kept figures of before, so a recount that
    // repeated a wrong figure would not pass.
    expectKeptEqualsSummed();
}

// The parts a range is read from cover each of its seconds exactly once, whatever its ends, and
// read no more than two blocks' worth of days and two part days from outside the blocks.
TEST(SalesKeptPartsTest, PartsCoverEachSecondOfTheRangeOnce)
{
    std::mt19937_64 rng(testSeed("KESTROVAN_SALES_KEPT_PARTS_SEED", 7ULL));
    const qint64 low = -200LL * 86400, high = 400LL * 86400; // the window open ends are looked at in
    // Half of the moments are the first or the last second of a day, where a split that is off by
    // one would show. The rest are any second of the window.
    const auto moment = [&] {
        switch (rng() % 4) {
        case 0: // midnight
            return (low / 86400 + qint64(rng() % 600)) * 86400;
        case 1: // the last second of a day
            return (low / 86400 + qint64(rng() % 600)) * 86400 + 86399;
        default:
            return low + qint64(rng() % quint64(high - low));
        }
    };
    for (int i = 0; i < 4000; ++i) {
        // Each end is left open one time in five, so about one range in twenty-five is open on
        // both sides.
        std::optional<qint64> from, to;
        if (rng() % 5)
            from = moment();
        if (rng() % 5)
            to = moment();
        if (from && to && *from > *to)
            std::swap(*from, *to);
        // Also closes an open end, so the shortest possible range is tried even where to had no
        // value.
        if (i % 97 == 0 && from)
            to = from; // one second
        const SalesKeptParts parts = salesKeptPartsWithin(from, to);
        // Blocks, days and seconds are all turned into ranges of seconds with both ends included,
        // so they can be laid side by side. Block 1, for instance, is days 32 to 63 and becomes
        // 2764800 to 5529599.
        std::vector<std::pair<qint64, qint64>> spans;
        // An open end has no last second, so it is cut 64 days outside the window, the same value
        // that first and last take below. The extreme values marking open ends are replaced before
        // the multiplication by 32 * 86400, which would overflow on them.
        const auto clamp = [&](qint64 first, qint64 last) {
            first = std::max(first, low - 86400 * 64);
            last = std::min(last, high + 86400 * 64);
            if (first <= last)
                spans.emplace_back(first, last);
        };
        qint64 looseDays = 0;
        // An open end reads every block before or after: it stands for the window's end.
        for (const auto& [a, b] : parts.blocks)
            clamp(a == std::numeric_limits<qint64>::min() ? low - 86400 * 64 : a * 32 * 86400,
                  b == std::numeric_limits<qint64>::max() ? high + 86400 * 64 : (b + 1) * 32 * 86400 - 1);
        // Both ends of a pair are included, so a pair with equal ends is one day. Day -1 becomes
        // the seconds -86400 to -1.
        for (const auto& [a, b] : parts.days) {
            looseDays += b - a + 1;
            clamp(a * 86400, b * 86400 + 86399);
        }
        for (const auto& [a, b] : parts.seconds) {
            EXPECT_LT(b - a, 2 * 86400); // no whole day between: under two days read from the rows
            clamp(a, b);
        }
        // At most 31 days can be left over on each side without filling a block. Days 1 to 62 show
        // the limit: 1 to 31 lie in block 0 and 32 to 62 in block 1, and neither block is whole.
        EXPECT_LE(looseDays, 62);
        // One part day at the start and one at the end; all between them has to come from whole
        // days or blocks.
        EXPECT_LE(parts.seconds.size(), 2u);
        // The spans were collected by kind and not by time, and the check on neighbours below
        // needs them in order.
        std::sort(spans.begin(), spans.end());
        const qint64 first = from.value_or(low - 86400 * 64), last = to.value_or(high + 86400 * 64);
        // Has to be an ASSERT, because front() and back() on an empty vector are undefined.
        ASSERT_FALSE(spans.empty()) << i;
        EXPECT_EQ(spans.front().first, first) << i;
        EXPECT_EQ(spans.back().second, last) << i;
        // Each span must begin one second after the one before it ends. A smaller start would
        // count seconds twice and a larger one would skip some; with both outer ends checked
        // above, this proves the cover exact.
        for (std::size_t k = 1; k < spans.size(); ++k)
            EXPECT_EQ(spans[k].first, spans[k - 1].second + 1) << i;
        if (HasFailure())
            return;
    }
    // The loop swaps ends that are the wrong way round, so a range that ends before it starts is
    // tried only here.
    EXPECT_TRUE(salesKeptPartsWithin(qint64(10), qint64(9)).blocks.empty());
    EXPECT_TRUE(salesKeptPartsWithin(qint64(10), qint64(9)).seconds.empty());
}

// A file from an earlier version still keeps the summary's old day totals: the open drops the
// table and its triggers, and a sale written afterwards needs neither.
TEST_F(SalesKeptTotalsTest, TheOldDayTotalsLeaveAFileAtItsOpen)
{
    // Counts tables, triggers and indexes alike. GLOB takes the underscores in the name literally,
    // while LIKE would match any character there.
    const auto count = [&](const QString& pattern) {
        return db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name GLOB ?"), {pattern}).scalar().toInt();
    };
    exec(QStringLiteral("CREATE TABLE sales_day_totals (zone_offset INTEGER, tenant_id TEXT, day INTEGER, customer_id TEXT, "
                        "invoices INTEGER)"));
    // Attached to sales_invoices and not to the old table, so dropping that table alone would
    // leave it in place. The next trigger sits on yet another table, so the removal has to reach
    // more than one.
    exec(QStringLiteral("CREATE TRIGGER sales_day_totals_invoice_insert AFTER INSERT ON sales_invoices BEGIN "
                        "INSERT INTO sales_day_totals (invoices) VALUES (1); END"));
    exec(QStringLiteral("CREATE TRIGGER sales_day_totals_movement_delete AFTER DELETE ON stock_movements BEGIN "
                        "SELECT 1; END"));
    // The table and its two triggers. Without this check, a count of 0 afterwards could mean that
    // nothing had been there to remove.
    ASSERT_EQ(count(QStringLiteral("sales_day_totals*")), 3);
    retireSalesDayTotals(db());
    EXPECT_EQ(count(QStringLiteral("sales_day_totals*")), 0);
    retireSalesDayTotals(db()); // nothing left to drop
    // Had the insert trigger outlived its table, this statement would fail on the missing
    // sales_day_totals, so the write itself is part of the check.
    exec(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date) VALUES ('s-old', 't1', 'INV-1', 0)"));
    EXPECT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sales_invoices")).scalar().toInt(), 1);
}

} // namespace
