/*
 * Checks that sales reports read through kept totals give the same figures as the same reports
 * computed from the stored rows. The fixture fills a database with a random book of sales; each
 * test then draws periods and filters, loads both readings and compares them row by row. Every
 * tenth round of these tests changes the data first, so the kept totals must follow writes and not
 * just the first fill. One random generator serves the book, the filters and the writes, which
 * makes each draw depend on all earlier ones. The invoice test compares pages with the whole list
 * instead, and the last test changes the zone offset of kept figures and expects the results to
 * stay the same.
 */
#include "domain/reports/sales_report_queries.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/seeded_row.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace {

// The tenant whose reports are read. Some invoices are written for another one, so a reading that
// forgot the tenant would give different figures.
const QString kTenant = QStringLiteral("t1");

// The two readings add the same amounts in different orders, so their doubles may differ in the
// last digits. The tolerance grows with the figure but has a floor: 0.05 for an expected 50000,
// and 0.000001 for anything up to 1.
void expectNear(double actual, double expected, const char* what, const QString& key)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::abs(expected))) << what << " of " << key.toStdString();
}

// A summary day's figures, compared whole.
std::string summaryDayText(const SalesSummaryDay& d)
{
    // Amounts are written with four decimals, so a tiny difference from the order of adding rarely
    // shows, while one of a hundredth does. Comparing one text lets a failure print all the
    // figures of the day together.
    return QStringLiteral("%1 %2 invoices %3 customers gross %4 discount %5 returns %6 net %7 tax %8 total %9 cost %10 margin %11")
        .arg(d.day)
        .arg(d.invoices)
        .arg(d.customers)
        .arg(d.grossSales, 0, 'f', 4)
        .arg(d.discount, 0, 'f', 4)
        .arg(d.returns, 0, 'f', 4)
        .arg(d.netSales, 0, 'f', 4)
        .arg(d.tax, 0, 'f', 4)
        .arg(d.total, 0, 'f', 4)
        .arg(d.costOfSales, 0, 'f', 4)
        .arg(d.margin, 0, 'f', 4)
        .toStdString();
}

// A random book of four months on a real encrypted file (invoices at any second, cancelled ones,
// three currencies, two warehouses, lines of boxes and pieces, the stock that left for them and
// returns), and the tabs read through the kept totals against the same tabs read from the rows,
// for random periods and filters.
class SalesKeptReportsTest : public BusinessFileTest {
protected:
    // Fills the book before each test. The amounts need not fit together as in real accounts:
    // subtotal, total and paid are drawn apart from each other, because the tests ask whether two
    // readings agree and not whether the book makes sense.
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // Everything random in a test comes from this one seed, so adding or removing a single
        // draw changes the whole book and all later filters. Draws inside a braced list run from
        // left to right by the rules of C++, which keeps their order fixed.
        std::mt19937_64 rng(testSeed("KESTROVAN_SALES_KEPT_REPORTS_SEED", 20261219ULL));
        m_rng = rng;
        const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); };
        // The numbered placeholder ?1 is used in both rows, so one bound value is enough for the
        // two of them.
        run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Phones'), ('c1', ?1, 'Cases')"), {kTenant});
        run(QStringLiteral("INSERT INTO brands (id, tenant_id, name_en) VALUES ('b0', ?1, 'Nova')"), {kTenant});
        // The remainders spread the gaps over the products. For example p7 has category c1, brand
        // b0 and a SKU, while p8 has no category, no brand and no SKU. p11 is marked deleted but
        // can still be sold, so reports meet deleted products too.
        for (int p = 0; p < 12; ++p)
            run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id, brand_id, sku, is_deleted) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Product %1").arg(p),
                 p % 3 == 2 ? SqlValue() : SqlValue(QStringLiteral("c%1").arg(p % 2)), p % 2 ? SqlValue(QStringLiteral("b0")) : SqlValue(),
                 p % 4 == 0 ? SqlValue() : SqlValue(QStringLiteral("SKU-%1").arg(p)), p == 11 ? 1 : 0});
        run(QStringLiteral("INSERT INTO account_groups (id, tenant_id, type) VALUES ('g1', ?1, 'customer')"), {kTenant});
        // Only a1 and a3 belong to the group g1; the others have none, so a filter by group has
        // customers to leave out.
        for (int a = 0; a < 5; ++a) // a5 has no account: it reads as the walk-in label
            run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name, group_id) VALUES (?, ?, 'customer', ?, ?)"),
                {QStringLiteral("a%1").arg(a), kTenant, QStringLiteral("Customer %1").arg(a),
                 a % 2 ? SqlValue(QStringLiteral("g1")) : SqlValue()});
        // The book starts at local midnight, and all its dates are offsets in seconds from here.
        m_start = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        // One transaction holds the whole fill, which saves a commit for each of the several
        // thousand statements.
        db().transaction([&] {
            for (int i = 0; i < 900; ++i) {
                // Ids run from s0 to s899 without gaps, and the ids of lines, movements and
                // services are built from them, so later writes can name a row by drawing a
                // number.
                const QString id = QStringLiteral("s%1").arg(i);
                const QString tenant = i % 17 == 0 ? QStringLiteral("t2") : kTenant; // the other tenant's sales are never counted
                const qint64 date = m_start + qint64(pick(120 * 86400));
                // About one in five has no customer, and one in twelve is cancelled. The exchange
                // rate is missing in a third of them, else 1, 36 or 71. Amounts are quarters from
                // 0.25 to 200, which a double holds exactly, so the fill itself brings in no
                // rounding.
                run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, customer_id, "
                                   "payment_status, exchange_rate_at_invoice, sold_by_user_id, subtotal, discount_amount, total, amount_paid) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, tenant, QStringLiteral("INV-%1").arg(i), date,
                     QStringLiteral("w%1").arg(pick(2)), pick(5) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(6))),
                     pick(12) == 0 ? QStringLiteral("cancelled") : QStringLiteral("paid"), pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(3) * 35)),
                     QStringLiteral("u%1").arg(pick(3)), (1 + pick(800)) / 4.0, double(pick(10)), (1 + pick(800)) / 4.0,
                     (1 + pick(800)) / 4.0});
                // The number of lines, one to four, is drawn once in the loop's first part; drawn
                // in the condition it would change on each pass. Every invoice therefore has a
                // line -0 and a movement -m0, on which randomWrites relies.
                for (int k = 0, n = 1 + pick(4); k < n; ++k) {
                    const QString product = QStringLiteral("p%1").arg(pick(13)); // p12 is no product any more
                    const double quantity = 1 + pick(4);
                    // The line's own total is stored as 0 and its name is not that of the product,
                    // so a reading that used either would stand out. About a third of the lines
                    // are sold in a unit of 12.
                    run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                                       "unit_factor, discount_rate, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {id + QStringLiteral("-%1").arg(k), id, product, QStringLiteral("Line name"), quantity, (1 + pick(400)) / 4.0,
                         pick(3) == 0 ? 12.0 : 1.0, double(pick(3) * 5)});
                    // The stock that left, and now and then an edit's days later.
                    run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                       "movement_type, reference_type, reference_id, movement_date) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                       "'sales_invoice', ?, ?)"),
                        {id + QStringLiteral("-m%1").arg(k), tenant, product, QStringLiteral("w%1").arg(pick(2)), -quantity,
                         (1 + pick(200)) / 4.0, pick(6) == 0 ? QStringLiteral("sale_edit") : QStringLiteral("sale"), id,
                         date + (pick(6) == 0 ? qint64(pick(5 * 86400)) : 0)});
                }
                // A quarter of the invoices also carry a service with its own price and cost. It
                // is written for kTenant even when the invoice belongs to t2, so both readings
                // have to treat such a pair alike.
                if (pick(4) == 0)
                    run(QStringLiteral("INSERT INTO sale_additional_services (id, tenant_id, sale_invoice_id, vendor_id, description, "
                                       "qty, sale_price, cost) VALUES (?, ?, ?, 'v', 'Fitting', ?, ?, ?)"),
                        {id + QStringLiteral("-x"), kTenant, id, double(1 + pick(2)), (1 + pick(200)) / 4.0, (1 + pick(100)) / 4.0});
                // About one invoice in eight has a return, dated less than nine days after it.
                // Some returns thus fall in a period that does not hold their invoice, and some
                // are dated past the last invoice.
                if (pick(8) == 0) {
                    const QString back = QStringLiteral("r%1").arg(i);
                    // The amounts are fixed at 25 + 5 = 30. Status, warehouse and customer are
                    // drawn anew and may differ from those of the invoice, so it matters from
                    // which of the two a reading takes them.
                    run(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, "
                                       "returned_subtotal, returned_tax, returned_total, status, warehouse_id, customer_id) VALUES (?, ?, ?, ?, ?, 25, "
                                       "5, 30, ?, ?, ?)"),
                        {back, kTenant, id, QStringLiteral("RET-%1").arg(i), date + qint64(pick(9 * 86400)),
                         pick(6) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"), QStringLiteral("w%1").arg(pick(2)),
                         pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(6)))});
                    // The product is drawn without looking at the invoice's lines, so a product
                    // can have returns in a period in which it had no sale.
                    run(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, unit_factor, "
                                       "tax_amount, line_total) VALUES (?, ?, ?, 'x', 1, ?, 5, 30)"),
                        {back + QStringLiteral("-1"), back, QStringLiteral("p%1").arg(pick(12)), pick(2) ? 12.0 : 1.0});
                    // The goods come back at a cost of 7 into w0. Product and date are drawn
                    // again, so they need not match the return item or the date of the return.
                    run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                       "movement_type, reference_type, reference_id, movement_date) VALUES (?, ?, ?, 'w0', 1, 7, "
                                       "'sales_return', 'sales_return', ?, ?)"),
                        {back + QStringLiteral("-m"), kTenant, QStringLiteral("p%1").arg(pick(12)), back, date + qint64(pick(9 * 86400))});
                }
            }
        });
    }

    // Gives a number from 0 to n - 1 and moves the generator on by one. n must be above zero,
    // since it is the divisor; the largest used here, 126 days in seconds, is 10,886,400 and fits
    // an int.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }

    // A period of the book: open ends now and then, else any second of a day for the start and
    // any day for the end, from one day to the whole book.
    SalesReportFilter randomPeriod()
    {
        SalesReportFilter filter;
        // The start lies between three days before the book and 123 days after its first moment,
        // so some periods begin before the first sale and some after the last.
        const qint64 first = m_start - 3 * 86400 + qint64(pick(126 * 86400));
        // One start in six stays open. Of the others a third are cut back to a full day in UTC, as
        // 200000 becomes 172800; this is local midnight only where the zone has no offset.
        if (pick(6) != 0)
            filter.from = QDateTime::fromSecsSinceEpoch(pick(3) == 0 ? first - first % 86400 : first);
        // The end is counted from first even if the start was left open, and the added part is
        // zero or more, so a period never ends before it starts. One in five spans less than two
        // days, the rest up to a hundred.
        if (pick(6) != 0)
            filter.to = QDateTime::fromSecsSinceEpoch(first + qint64(pick(5) == 0 ? pick(2 * 86400) : pick(100 * 86400)));
        return filter;
    }

    // Writes between reads: the kept totals follow them.
    void randomWrites()
    {
        // Switches one invoice between cancelled and paid, so its figures must leave the kept
        // totals or come back into them. Running it twice on one invoice restores the status.
        db().customStatement(QStringLiteral("UPDATE sales_invoices SET payment_status = CASE payment_status WHEN 'cancelled' THEN "
                                            "'paid' ELSE 'cancelled' END WHERE id = ?"),
                             {QStringLiteral("s%1").arg(pick(900))});
        // The paid amount and the customer change in one statement: the old customer must lose the
        // invoice as it was before, and the new one gain it with the 7 added.
        db().customStatement(QStringLiteral("UPDATE sales_invoices SET amount_paid = amount_paid + 7, customer_id = ? WHERE id = ?"),
                             {pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(6))), QStringLiteral("s%1").arg(pick(900))});
        // The number of the first line of any invoice can be drawn safely, as each invoice has at
        // least one.
        db().customStatement(QStringLiteral("UPDATE sales_invoice_items SET quantity = quantity + 1 WHERE id = ?"),
                             {QStringLiteral("s%1-0").arg(pick(900))});
        // Takes away stock that left for a sale, and with it part of the cost. A number drawn a
        // second time matches nothing, and then the statement changes no row.
        db().customStatement(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {QStringLiteral("s%1-m0").arg(pick(900))});
        // Most invoices have no service, so this often deletes nothing; when it does hit, both the
        // sales and the cost side of the invoice change.
        db().customStatement(QStringLiteral("DELETE FROM sale_additional_services WHERE id = ?"), {QStringLiteral("s%1-x").arg(pick(900))});
    }

    // Returns written between reads: a new one, one cancelled or put back, moved to another
    // invoice, customer or warehouse, and an invoice's seller changed under its returns.
    void randomReturnWrites()
    {
        // The number may belong to a return that already exists. INSERT OR IGNORE then keeps the
        // old row, and the call goes on with the changes below. A new return gets no item rows, so
        // it has amounts of its own but no products.
        const QString back = QStringLiteral("r%1").arg(pick(900));
        db().customStatement(QStringLiteral("INSERT OR IGNORE INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, "
                                            "returned_subtotal, returned_tax, exchange_rate_at_return, status, warehouse_id, customer_id) "
                                            "VALUES (?, ?, ?, 'RET-N', ?, ?, ?, ?, 'completed', ?, ?)"),
                             {back, kTenant, QStringLiteral("s%1").arg(pick(900)), m_start + qint64(pick(120 * 86400)), (1 + pick(400)) / 4.0,
                              pick(40) / 8.0,
                              pick(2) ? SqlValue() : SqlValue(70.0), QStringLiteral("w%1").arg(pick(2)),
                              pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(6)))});
        // Returns exist for just some of the numbers, so the row is chosen by seededRowId from the
        // table with a random number, instead of by a drawn id that would mostly miss.
        db().customStatement(QStringLiteral("UPDATE sales_returns SET status = CASE status WHEN 'cancelled' THEN 'completed' ELSE "
                                            "'cancelled' END WHERE id = ?"),
                             {seededRowId(db(), QStringLiteral("sales_returns"), m_rng())});
        // Moves a return between three groupings at once. Its amounts must be taken from the old
        // invoice, customer and warehouse and added to the new ones.
        db().customStatement(QStringLiteral("UPDATE sales_returns SET original_invoice_id = ?, customer_id = ?, warehouse_id = ? WHERE id = ?"),
                             {QStringLiteral("s%1").arg(pick(900)), pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(6))),
                              QStringLiteral("w%1").arg(pick(2)), seededRowId(db(), QStringLiteral("sales_returns"), m_rng())});
        // No return is written here, yet figures of returns by seller can change, because the
        // seller stands on the invoice. Kept totals that watched just the returns table would miss
        // it.
        db().customStatement(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = ? WHERE id = (SELECT original_invoice_id FROM "
                                            "sales_returns WHERE id = ?)"),
                             {QStringLiteral("u%1").arg(pick(3)), seededRowId(db(), QStringLiteral("sales_returns"), m_rng())});
    }

    // Holds a default state until SetUp puts the seeded generator in its place, so pick must not
    // be used before that.
    std::mt19937_64 m_rng;
    // First moment of the book in seconds since the epoch, set by SetUp before any date is drawn.
    qint64 m_start = 0;
};

TEST_F(SalesKeptReportsTest, ByProductEqualsTheRowsForRandomPeriodsAndFilters)
{
    // Each round reads both ways over the same data and compares them; the kept totals left by one
    // round are carried into the next.
    for (int round = 0; round < 120; ++round) {
        SalesReportFilter filter = randomPeriod();
        if (pick(4) == 0)
            filter.warehouseId = QStringLiteral("w%1").arg(pick(2));
        // The range of 13 includes p12, which has sale lines but no row in products, so the filter
        // is also tried with a product that is gone.
        if (pick(5) == 0)
            filter.productId = QStringLiteral("p%1").arg(pick(13));
        if (pick(5) == 0)
            filter.categoryId = QStringLiteral("c%1").arg(pick(2));
        if (pick(6) == 0)
            filter.brandId = QStringLiteral("b0");
        // Writes come in rounds 9, 19, 29 and so on, before the two readings. The nine rounds
        // between them show that repeated readings of unchanged data agree as well.
        if (round % 10 == 9)
            randomWrites();
        // The trace is printed with any failure below and holds what is needed to repeat the
        // round. The texts go into one call of arg, which fills their places in a single pass, so
        // a value holding a percent sign and a digit is not filled again.
        SCOPED_TRACE(QStringLiteral("round %1 from %2 to %3 warehouse %4 product %5 category %6 brand %7")
                         .arg(round)
                         .arg(filter.from ? filter.from->toString(Qt::ISODate) : QStringLiteral("open"),
                              filter.to ? filter.to->toString(Qt::ISODate) : QStringLiteral("open"), filter.warehouseId.value_or(u"-"_qs),
                              filter.productId.value_or(u"-"_qs), filter.categoryId.value_or(u"-"_qs), filter.brandId.value_or(u"-"_qs))
                         .toStdString());
        const auto kept = loadSalesByProduct(db(), kTenant, filter);
        auto rows = loadSalesByProductFromRows(db(), kTenant, filter);
        // Brings the second list into the order expected of the first: highest sales amount first,
        // equal amounts by product id. So 500 for p3, 500 for p1 and 800 for p2 become p2, p1, p3.
        // The amounts are compared exactly, as a tolerance would break the ordering rule that
        // sorting needs.
        std::stable_sort(rows.begin(), rows.end(), [](const SalesByProductRow& a, const SalesByProductRow& b) {
            return a.salesAmount != b.salesAmount ? a.salesAmount > b.salesAmount : a.productId < b.productId;
        });
        // Has to stop the test at once, since the loop below uses one index for both lists.
        ASSERT_EQ(kept.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SalesByProductRow& a = kept[i];
            const SalesByProductRow& e = rows[i];
            // If the products differ at one place, the figures after it would compare unrelated
            // rows, so the test ends here and names the place.
            ASSERT_EQ(a.productId, e.productId) << "place " << i;
            EXPECT_EQ(a.code, e.code);
            EXPECT_EQ(a.name, e.name);
            EXPECT_EQ(a.category, e.category);
            expectNear(a.quantity, e.quantity, "quantity", e.productId);
            expectNear(a.salesAmount, e.salesAmount, "sales amount", e.productId);
            expectNear(a.discount, e.discount, "discount", e.productId);
            expectNear(a.returnedQuantity, e.returnedQuantity, "returned quantity", e.productId);
            expectNear(a.returnedAmount, e.returnedAmount, "returned amount", e.productId);
            expectNear(a.netSales, e.netSales, "net sales", e.productId);
            expectNear(a.cost, e.cost, "cost", e.productId);
            expectNear(a.margin, e.margin, "margin", e.productId);
        }
        // The expectations let a round finish, so all wrong figures of it are shown; after that
        // the test ends instead of repeating the same fault in later rounds.
        if (HasFailure())
            return;
    }
}

TEST_F(SalesKeptReportsTest, ByCustomerEqualsTheRowsForRandomPeriodsAndFilters)
{
    // The apostrophe is there on purpose: it would end a quoted text if the label were written
    // straight into a statement. The label is given to both readings.
    const QString walkIn = QStringLiteral("Walk-in's");
    for (int round = 0; round < 120; ++round) {
        SalesReportFilter filter = randomPeriod();
        // A third of the chosen customers are the walk-in choice, which means invoices without a
        // customer. The others run to a5, an id that invoices use but accounts does not hold.
        if (pick(5) == 0)
            filter.customerId = pick(3) == 0 ? QStringLiteral("__walkin__") : QStringLiteral("a%1").arg(pick(6));
        if (pick(4) == 0)
            filter.salespersonId = QStringLiteral("u%1").arg(pick(3));
        if (pick(5) == 0)
            filter.customerGroupId = QStringLiteral("g1");
        // The writes can give an invoice another customer or none, so a whole row may appear in
        // this report or vanish from it between two rounds.
        if (round % 10 == 9)
            randomWrites();
        SCOPED_TRACE(QStringLiteral("round %1 from %2 to %3 customer %4 seller %5 group %6")
                         .arg(round)
                         .arg(filter.from ? filter.from->toString(Qt::ISODate) : QStringLiteral("open"),
                              filter.to ? filter.to->toString(Qt::ISODate) : QStringLiteral("open"), filter.customerId.value_or(u"-"_qs),
                              filter.salespersonId.value_or(u"-"_qs), filter.customerGroupId.value_or(u"-"_qs))
                         .toStdString());
        const auto kept = loadSalesByCustomer(db(), kTenant, filter, walkIn);
        // Unlike the product test, nothing is sorted here: both readings have to give the
        // customers in the same order by themselves.
        const auto rows = loadSalesByCustomerFromRows(db(), kTenant, filter, walkIn);
        ASSERT_EQ(kept.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const SalesByCustomerRow& a = kept[i];
            const SalesByCustomerRow& e = rows[i];
            // Rows without a customer id need a readable name in the failure messages; the
            // comparison itself uses the optional id.
            const QString key = e.customerId.value_or(QStringLiteral("walk-in"));
            ASSERT_EQ(a.customerId, e.customerId) << "place " << i;
            EXPECT_EQ(a.name, e.name);
            EXPECT_EQ(a.invoices, e.invoices);
            expectNear(a.quantity, e.quantity, "quantity", key);
            expectNear(a.grossSales, e.grossSales, "gross sales", key);
            expectNear(a.discount, e.discount, "discount", key);
            expectNear(a.returns, e.returns, "returns", key);
            expectNear(a.netSales, e.netSales, "net sales", key);
            expectNear(a.cost, e.cost, "cost", key);
            expectNear(a.margin, e.margin, "margin", key);
            expectNear(a.paid, e.paid, "paid", key);
            expectNear(a.outstanding, e.outstanding, "outstanding", key);
        }
        if (HasFailure())
            return;
    }
}

TEST_F(SalesKeptReportsTest, SummaryEqualsTheRowsForRandomPeriods)
{
    const auto text = summaryDayText;
    for (int round = 0; round < 80; ++round) {
        SalesReportFilter filter = randomPeriod();
        // A filter the kept days do not know reads the rows.
        if (pick(8) == 0)
            filter.warehouseId = QStringLiteral("w%1").arg(pick(2));
        // Returns are changed here as well, since a summary day takes its returns into net sales
        // and margin. A return can also bring in a day that had no sales.
        if (round % 10 == 9) {
            randomWrites();
            randomReturnWrites();
        }
        SCOPED_TRACE(QStringLiteral("round %1 from %2 to %3")
                         .arg(round)
                         .arg(filter.from ? filter.from->toString(Qt::ISODate) : QStringLiteral("open"),
                              filter.to ? filter.to->toString(Qt::ISODate) : QStringLiteral("open"))
                         .toStdString());
        const SalesSummary kept = loadSalesSummary(db(), kTenant, filter);
        const SalesSummary rows = loadSalesSummaryFromRows(db(), kTenant, filter);
        // Days are compared by place, so both lists need the same length; the day number is part
        // of the text, which shows a day that is shifted or swapped.
        ASSERT_EQ(kept.days.size(), rows.days.size());
        for (std::size_t i = 0; i < rows.days.size(); ++i)
            EXPECT_EQ(text(kept.days[i]), text(rows.days[i]));
        // The totals are compared apart from the days, so a mistake made only in bringing the days
        // together is also seen.
        EXPECT_EQ(text(kept.totals), text(rows.totals));
        if (HasFailure())
            return;
    }
}

// The sales by currency read through the kept totals equal the same read from the invoices, for
// random periods, with invoices in two known currencies, one no longer known and none, their
// currencies and totals changing between reads.
TEST_F(SalesKeptReportsTest, ByCurrencyEqualsTheRowsForRandomPeriods)
{
    // Two currencies get a row here. The third id used below, gone, has none, so invoices refer to
    // a currency whose code and symbol cannot be looked up.
    db().customStatement(QStringLiteral("INSERT INTO currencies (id, tenant_id, code, symbol, name_en, is_base) VALUES "
                                        "('usd', ?1, 'USD', '$', 'Dollar', 0), ('eur', ?1, 'EUR', 'E', 'Euro', 0)"),
                         {kTenant});
    const QStringList currencies{QStringLiteral("usd"), QStringLiteral("eur"), QStringLiteral("gone")};
    // No currency and each of the three ids come up equally often: one in four is empty, and the
    // other three quarters are split in three.
    const auto anyCurrency = [&]() { return pick(4) == 0 ? SqlValue() : SqlValue(currencies[pick(3)]); };
    // SetUp writes no currency, so all 900 invoices get one here before the first reading. These
    // updates are themselves a change that the kept totals have to follow.
    for (int i = 0; i < 900; ++i)
        db().customStatement(QStringLiteral("UPDATE sales_invoices SET currency_id = ? WHERE id = ?"), {anyCurrency(), QStringLiteral("s%1").arg(i)});
    for (int round = 0; round < 80; ++round) {
        const SalesReportFilter filter = randomPeriod();
        if (round % 10 == 9) {
            randomWrites();
            // Currency and total change together, so the old currency must lose the former total
            // and the new one gain the total with 3 added. Taking the new total from the old
            // currency would leave it 3 short.
            db().customStatement(QStringLiteral("UPDATE sales_invoices SET currency_id = ?, total = total + 3 WHERE id = ?"),
                                 {anyCurrency(), QStringLiteral("s%1").arg(pick(900))});
        }
        SCOPED_TRACE(QStringLiteral("round %1 from %2 to %3")
                         .arg(round)
                         .arg(filter.from ? filter.from->toString(Qt::ISODate) : QStringLiteral("open"),
                              filter.to ? filter.to->toString(Qt::ISODate) : QStringLiteral("open"))
                         .toStdString());
        const auto kept = loadSalesByCurrency(db(), kTenant, filter);
        const auto rows = loadSalesByCurrencyFromRows(db(), kTenant, filter);
        ASSERT_EQ(kept.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Currencies are matched by place, so both readings must list them in the same order;
            // an invoice moved to another currency may change that order.
            EXPECT_EQ(kept[i].code, rows[i].code) << "place " << i;
            EXPECT_EQ(kept[i].symbol, rows[i].symbol);
            EXPECT_EQ(kept[i].invoices, rows[i].invoices);
            expectNear(kept[i].rate, rows[i].rate, "rate", rows[i].code);
            expectNear(kept[i].nativeTotal, rows[i].nativeTotal, "total", rows[i].code);
            expectNear(kept[i].baseTotal, rows[i].baseTotal, "base total", rows[i].code);
        }
        if (HasFailure())
            return;
    }
}

// The summary with a warehouse, customer (the walk-ins too), seller or category chosen, alone or
// together, read from the kept slices equals the summary read from the rows, day by day, while
// invoices, lines, stock, returns, the sellers of invoices with returns and the products'
// categories change between reads.
TEST_F(SalesKeptReportsTest, SummaryWithFiltersEqualsTheRows)
{
    const auto text = summaryDayText;
    for (int round = 0; round < 160; ++round) {
        // The period is drawn before the filters, so that each combination of filters meets open,
        // short and long periods alike.
        SalesReportFilter filter = randomPeriod();
        // One filter most times, now and then two or all four.
        const int chosen = pick(6);
        // The drawn number decides which filters are sure to be set: 0 to 3 one each, 4 warehouse
        // and category, 5 all four. Any other filter still has a chance of one in five, and that
        // second draw happens only if the first test did not already decide.
        if (chosen == 0 || chosen >= 4 || pick(5) == 0)
            filter.warehouseId = QStringLiteral("w%1").arg(pick(2));
        if (chosen == 1 || chosen == 5 || pick(5) == 0)
            filter.customerId = pick(3) == 0 ? QStringLiteral("__walkin__") : QStringLiteral("a%1").arg(pick(6));
        if (chosen == 2 || chosen == 5 || pick(5) == 0)
            filter.salespersonId = QStringLiteral("u%1").arg(pick(3));
        // A category belongs to the lines of an invoice, while the other three filters belong to
        // the invoice as a whole, so with this one a single invoice can count in part.
        if (chosen == 3 || chosen >= 4 || pick(5) == 0)
            filter.categoryId = QStringLiteral("c%1").arg(pick(2));
        if (round % 10 == 9) {
            randomWrites();
            randomReturnWrites();
            const QString product = QStringLiteral("p%1").arg(pick(12));
            // Moving a product to another category or to none also moves its past sales, although
            // no invoice or line is written. The range of 12 leaves out p12, which has no row to
            // update.
            db().customStatement(QStringLiteral("UPDATE products SET category_id = ? WHERE id = ?"),
                                 {pick(3) == 0 ? SqlValue() : SqlValue(QStringLiteral("c%1").arg(pick(2))), product});
            // Seller and warehouse change at once, so the invoice leaves two slices and enters two
            // others. Its returns keep their own warehouse.
            db().customStatement(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = ?, warehouse_id = ? WHERE id = ?"),
                                 {QStringLiteral("u%1").arg(pick(3)), QStringLiteral("w%1").arg(pick(2)), QStringLiteral("s%1").arg(pick(900))});
        }
        SCOPED_TRACE(QStringLiteral("round %1 from %2 to %3 warehouse %4 customer %5 seller %6 category %7")
                         .arg(round)
                         .arg(filter.from ? filter.from->toString(Qt::ISODate) : QStringLiteral("open"),
                              filter.to ? filter.to->toString(Qt::ISODate) : QStringLiteral("open"), filter.warehouseId.value_or(u"-"_qs),
                              filter.customerId.value_or(u"-"_qs), filter.salespersonId.value_or(u"-"_qs),
                              filter.categoryId.value_or(u"-"_qs))
                         .toStdString());
        const SalesSummary kept = loadSalesSummary(db(), kTenant, filter);
        const SalesSummary rows = loadSalesSummaryFromRows(db(), kTenant, filter);
        // A day without matching sales or returns must be treated alike by both, either listed or
        // left out; a length that differs ends the test before the days are compared by index.
        ASSERT_EQ(kept.days.size(), rows.days.size());
        for (std::size_t i = 0; i < rows.days.size(); ++i)
            EXPECT_EQ(text(kept.days[i]), text(rows.days[i]));
        EXPECT_EQ(text(kept.totals), text(rows.totals));
        if (HasFailure())
            return;
    }
}

// The invoice tab read a page at a time in each order equals the whole list read at once and
// ordered here the same way (ties by the invoice id); its totals equal the sums of that list.
TEST_F(SalesKeptReportsTest, InvoicePagesAndTotalsEqualTheWholeList)
{
    // The label is what an invoice without a known customer shows as its name, so it also takes
    // part in the order by customer name.
    const QString walkIn = QStringLiteral("Walk-in's");
    using Key = std::function<double(const SalesInvoiceReportRow&)>;
    // Pairs an order asked of the loader with the figure by which the test itself sorts. An empty
    // key means that the customer's name is compared, as text has no number to sort by.
    struct Order {
        SalesInvoiceSort sort;
        Key key; // none: by the customer's name
    };
    const std::vector<Order> orders{
        {SalesInvoiceSort::Date, [](const SalesInvoiceReportRow& r) { return double(r.date.toSecsSinceEpoch()); }},
        {SalesInvoiceSort::Total, [](const SalesInvoiceReportRow& r) { return r.total; }},
        {SalesInvoiceSort::Due, [](const SalesInvoiceReportRow& r) { return r.due; }},
        {SalesInvoiceSort::Cost, [](const SalesInvoiceReportRow& r) { return r.cost; }},
        {SalesInvoiceSort::Paid, [](const SalesInvoiceReportRow& r) { return r.paid; }},
        {SalesInvoiceSort::Profit, [](const SalesInvoiceReportRow& r) { return r.profit; }},
        // Ordered at six places, as the kept figures are.
        {SalesInvoiceSort::Margin, [](const SalesInvoiceReportRow& r) { return std::round(r.margin * 1e6) / 1e6; }},
        {SalesInvoiceSort::CustomerName, {}},
    };
    // Each round tries one order in one direction, with a newly drawn period and filters, rather
    // than all orders on the same list.
    for (int round = 0; round < 60; ++round) {
        SalesReportFilter filter = randomPeriod();
        if (pick(4) == 0)
            filter.customerId = pick(3) == 0 ? QStringLiteral("__walkin__") : QStringLiteral("a%1").arg(pick(6));
        if (pick(4) == 0)
            filter.salespersonId = QStringLiteral("u%1").arg(pick(3));
        // Asks for cancelled invoices as well as paid ones, the two states in the book. Without
        // this filter the status is left open.
        if (pick(5) == 0)
            filter.paymentStatus = pick(2) ? QStringLiteral("cancelled") : QStringLiteral("paid");
        if (round % 10 == 9)
            randomWrites();
        const Order& order = orders[std::size_t(pick(int(orders.size())))];
        const bool ascending = pick(2) == 0;
        SCOPED_TRACE(QStringLiteral("round %1 order %2 %3").arg(round).arg(int(order.sort)).arg(ascending).toStdString());
        // Reads the list without paging as the standard for this round. It comes after the writes,
        // and nothing is written until the pages and totals have been read.
        std::vector<SalesInvoiceReportRow> all = loadSalesInvoiceReport(db(), kTenant, filter, walkIn);
        // Invoices with equal figures follow their ids, and the direction applies to the ids too.
        // With equal totals for s1, s10 and s2, ascending gives s1, s10, s2, compared as text, and
        // descending the exact reverse. Without this rule equal rows could swap between two pages
        // and be shown twice or not at all.
        std::sort(all.begin(), all.end(), [&](const SalesInvoiceReportRow& a, const SalesInvoiceReportRow& b) {
            if (order.key ? order.key(a) != order.key(b) : a.customerName != b.customerName) {
                const bool less = order.key ? order.key(a) < order.key(b) : a.customerName < b.customerName;
                // Turning the answer round is correct only because equal keys were ruled out
                // above; for equal ones it would call each smaller than the other, which std::sort
                // does not allow.
                return ascending ? less : !less;
            }
            return ascending ? a.invoiceId < b.invoiceId : a.invoiceId > b.invoiceId;
        });
        std::vector<SalesInvoiceReportRow> paged;
        // Reads pages of 15 until one comes back short. A list of exactly 30 needs a third, empty
        // page to end, and an empty list ends after its first.
        for (int offset = 0;; offset += 15) {
            const auto page = loadSalesInvoicePage(db(), kTenant, filter, walkIn, {order.sort, ascending, offset, 15});
            paged.insert(paged.end(), page.begin(), page.end());
            if (page.size() < 15)
                break;
        }
        // A row given twice or left out at the edge of a page shows here as a different length, or
        // else as a wrong id at its place below.
        ASSERT_EQ(paged.size(), all.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            ASSERT_EQ(paged[i].invoiceId, all[i].invoiceId) << "place " << i;
            // The full row is compared exactly, without a tolerance, so a page has to carry the
            // same values as the whole list and not just the same invoices.
            EXPECT_EQ(paged[i], all[i]) << "place " << i;
        }

        // The sums are built from the rows already loaded, so they do not depend on either of the
        // two functions that load totals.
        SalesInvoiceTotals sums;
        for (const SalesInvoiceReportRow& row : all) {
            ++sums.invoices;
            sums.total += row.total;
            sums.paid += row.paid;
            sums.due += row.due;
            sums.net += row.net;
            sums.cost += row.cost;
        }
        // Both ways of loading totals are held against the same sums, so a mistake they share is
        // found as well. The sums need the tolerance, since their order of adding follows the
        // drawn sort order.
        for (const SalesInvoiceTotals& totals :
             {loadSalesInvoiceTotals(db(), kTenant, filter), loadSalesInvoiceTotalsFromRows(db(), kTenant, filter)}) {
            EXPECT_EQ(totals.invoices, sums.invoices);
            expectNear(totals.total, sums.total, "total", {});
            expectNear(totals.paid, sums.paid, "paid", {});
            expectNear(totals.due, sums.due, "due", {});
            expectNear(totals.net, sums.net, "net", {});
            expectNear(totals.cost, sums.cost, "cost", {});
        }
        if (HasFailure())
            return;
    }
}

// The kept slices count days at one zone offset (a file kept in another zone holds others):
// while any of them is kept at another offset, earlier or later, the summary is read from the
// rows and equals them. The slices' own triggers move their day sums along.
TEST_F(SalesKeptReportsTest, SummaryReadsTheRowsWhileAnyKeptSliceIsAtAnotherOffset)
{
    // One filter is left empty and the other names a customer, so both a plain and a filtered
    // summary are tried at each step.
    SalesReportFilter whole;
    SalesReportFilter customer;
    customer.customerId = QStringLiteral("a1");
    const auto same = [&](const SalesReportFilter& filter) {
        const SalesSummary kept = loadSalesSummary(db(), kTenant, filter);
        const SalesSummary rows = loadSalesSummaryFromRows(db(), kTenant, filter);
        // Two empty summaries would be equal without proving anything, so the rows must give at
        // least one day. The number of days and the totals are compared here, not each single day.
        return !rows.days.empty() && kept.days.size() == rows.days.size() && summaryDayText(kept.totals) == summaryDayText(rows.totals);
    };
    // The two readings must agree before any offset is changed; otherwise the later checks would
    // say nothing about the offset.
    ASSERT_TRUE(same(whole));
    // The offset the slices were written with. It is read from the table, not assumed, as it
    // depends on the zone of the computer running the test.
    const qint64 kept = db().customSelect(QStringLiteral("SELECT MIN(zone_offset) FROM sales_day_slice_totals")).scalar().toInt();
    // Halfway between the first and last kept day, so that a change limited to days before it
    // reaches some of the slices and leaves the others.
    const qint64 middle = db().customSelect(QStringLiteral("SELECT (MIN(day) + MAX(day)) / 2 FROM sales_day_slice_totals")).scalar().toInt();
    struct Case {
        const char* name;
        const char* rows;
    };
    // With half the slices moved an hour back the lowest offset is wrong and the highest right;
    // moved an hour forward it is the other way round. A check that looked at one slice or at one
    // end of the range would miss one of these.
    const Case cases[] = {{"every slice", "1"}, {"the slices of the first half of the days", "day < ?2"}};
    for (const Case& c : cases)
        for (const int shift : {-3600, 3600}) {
            // The condition comes from the fixed cases above, so it can be joined to the
            // statement; the figures are bound.
            const QString move = QStringLiteral("UPDATE sales_day_slice_totals SET zone_offset = zone_offset + ?1 WHERE ") + QString::fromLatin1(c.rows);
            // The first case has no ?2 in its statement, so it is given one value, and the second
            // case gets two. The number of values has to match the statement.
            const SqlArgs args = QString::fromLatin1(c.rows) == u"1" ? SqlArgs{SqlValue(qint64(shift))} : SqlArgs{SqlValue(qint64(shift)), SqlValue(middle)};
            db().customStatement(move, args);
            EXPECT_TRUE(same(whole)) << c.name << " at " << shift;
            EXPECT_TRUE(same(customer)) << c.name << " at " << shift;
            // Puts back just the slices at the shifted offset. In the second case the others still
            // stand at the kept one and are not touched, so each step starts from the same state.
            db().customStatement(QStringLiteral("UPDATE sales_day_slice_totals SET zone_offset = ?1 WHERE zone_offset = ?2"),
                                 {SqlValue(kept), SqlValue(kept + shift)});
        }
    // With all offsets restored the readings must still agree, which shows that moving the slices
    // there and back did not damage the kept figures.
    EXPECT_TRUE(same(whole));
}

} // namespace
