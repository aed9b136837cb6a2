/*
 * Checks the sales lines tab and the invoice tab of the reports by computing each answer twice:
 * once through the totals and page loaders under test, once from the whole list read in one go and
 * then summed or sorted here. The main fixture fills a book from one seeded generator, and its
 * helpers draw filters, change rows between reads and compare pages with the list. Tests that
 * share the fixture differ in the orders, filters, page sizes and time zones they walk. Two
 * smaller parts stand apart: a hand-computed invoice with exact shares, and a recorder placed in
 * front of the connection that captures query plans. Changing the number or order of random draws
 * changes the book and every filter after it, so the bounds on how many rounds found lines may
 * need another look.
 */
#include "domain/reports/sales_report_lines.h"

#include "database/app_database.h"
#include "support/business_file.h"
#include "support/test_seed.h"
#include "support/time_zone_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <random>
#include <variant>

namespace {

const QString kTenant = QStringLiteral("t1");
// The apostrophe matters: a query that pasted this label into its text unescaped would not parse.
// It is also stored as a real customer's name in one test, so that a named customer and the
// walk-ins tie.
const QString kWalkIn = QStringLiteral("Walk-in's");

// The tolerance is one millionth of the expected value, but at least one millionth: for 2000 it is
// 0.002, for 0.2 it is 0.000001. Sums of the same figures added in another order differ in their
// last bits, so exact equality would fail on correct results.
void expectNear(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-6 * std::max(1.0, std::abs(expected))) << what;
}

// Texts, dates and the quantity must match exactly; the money figures go through expectNear,
// because the two reads may add them up in different orders.
void expectSameLine(const SalesLineReportRow& a, const SalesLineReportRow& e, std::size_t place)
{
    const std::string at = "place " + std::to_string(place) + " " + e.invoiceId.toStdString() + " " + e.productId.toStdString();
    // A different invoice means that the rows are out of step, so this check leaves the function;
    // comparing the other fields of two unrelated lines would only bury the cause. The later
    // checks go on after a failure, so one bad line shows each field that is wrong.
    ASSERT_EQ(a.invoiceId, e.invoiceId) << at;
    EXPECT_EQ(a.productId, e.productId) << at;
    EXPECT_EQ(a.invoiceNumber, e.invoiceNumber) << at;
    EXPECT_EQ(a.date, e.date) << at;
    EXPECT_EQ(a.customerName, e.customerName) << at;
    EXPECT_EQ(a.productName, e.productName) << at;
    EXPECT_EQ(a.category, e.category) << at;
    EXPECT_EQ(a.batches, e.batches) << at;
    EXPECT_EQ(a.unit, e.unit) << at;
    EXPECT_EQ(a.quantity, e.quantity) << at;
    expectNear(a.price, e.price, "price " + at);
    expectNear(a.discount, e.discount, "discount " + at);
    expectNear(a.returned, e.returned, "returned " + at);
    expectNear(a.cost, e.cost, "cost " + at);
    expectNear(a.netSales, e.netSales, "net " + at);
    expectNear(a.profit, e.profit, "profit " + at);
}

// A random book of four months on a real encrypted file: invoices at any second (some cancelled,
// some of another tenant), products on one or two lines of an invoice in boxes and pieces, the
// stock that left for them with batches, returns of one or more of their products (some
// cancelled), and the lines tab read through the kept figures and a page at a time against the
// whole list read at once, for random periods and filters.
class SalesReportLinesTest : public BusinessFileTest {
protected:
    void SetUp() override
    {
        BusinessFileTest::SetUp();
        // One generator serves the book, the filters and the writes. Its draws are made inside
        // braced lists, which are evaluated left to right, so the same seed gives the same run.
        m_rng.seed(testSeed("KESTROVAN_SALES_LINES_SEED", 20261220ULL));
        const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); };
        run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c0', ?1, 'Phones'), ('c1', ?1, 'Cases')"), {kTenant});
        run(QStringLiteral("INSERT INTO brands (id, tenant_id, name_en) VALUES ('b0', ?1, 'Nova')"), {kTenant});
        run(QStringLiteral("INSERT INTO units (id, tenant_id, name_en) VALUES ('pc', ?1, 'pc'), ('box', ?1, 'box')"), {kTenant});
        // The remainders spread the gaps: p2 and p5 have no category, the odd products have the
        // brand, p3 and p7 have no unit. The other even products belong to c0 and the other odd
        // ones to c1.
        for (int p = 0; p < 8; ++p)
            run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id, brand_id, unit_id) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("p%1").arg(p), kTenant, QStringLiteral("Product %1").arg(p),
                 p % 3 == 2 ? SqlValue() : SqlValue(QStringLiteral("c%1").arg(p % 2)), p % 2 ? SqlValue(QStringLiteral("b0")) : SqlValue(),
                 p % 4 == 3 ? SqlValue() : SqlValue(QStringLiteral("pc"))});
        // a0 and a3 are both named Customer 0, so an order by customer name has ties between two
        // accounts that only the invoice id can settle.
        for (int a = 0; a < 4; ++a) // a4 has no account: it reads as the walk-in label
            run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?, ?, 'customer', ?)"),
                {QStringLiteral("a%1").arg(a), kTenant, QStringLiteral("Customer %1").arg(a % 3)});
        // Local midnight in the zone in force while the fixture is set up. The tests that switch
        // zones afterwards keep this number of seconds, so there it falls at some other hour of
        // the day.
        m_start = QDateTime(QDate(2025, 1, 1), QTime(0, 0)).toSecsSinceEpoch();
        // The whole book goes in as one transaction. Without it each of the roughly three thousand
        // inserts would be committed to the file on its own.
        db().transaction([&] {
            for (int i = 0; i < 500; ++i) {
                // Padded to three digits, so s007 sorts before s010 as text just as it does as a
                // number. The writes between reads build their ids with the same padding and would
                // miss the rows without it.
                const QString id = QStringLiteral("s%1").arg(i, 3, 10, QLatin1Char('0'));
                // Every seventeenth invoice, 30 of the 500, belongs to the other tenant and must
                // not show up in any result for the first one.
                const QString tenant = i % 17 == 0 ? QStringLiteral("t2") : kTenant;
                const qint64 date = m_start + qint64(pick(120 * 86400));
                // Sixty invoice numbers for 500 invoices make many of them share a number, which
                // exercises the tie rule. A missing exchange rate stands beside rates of 1, 36 and
                // 71, and amounts are whole quarters, which a double holds exactly.
                run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, warehouse_id, customer_id, "
                                   "payment_status, exchange_rate_at_invoice, sold_by_user_id, subtotal, total, amount_paid) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, tenant, QStringLiteral("INV-%1").arg(pick(60)), date, QStringLiteral("w%1").arg(pick(2)),
                     pick(5) == 0 ? SqlValue() : SqlValue(QStringLiteral("a%1").arg(pick(5))),
                     pick(12) == 0 ? QStringLiteral("cancelled") : QStringLiteral("paid"), pick(3) == 0 ? SqlValue() : SqlValue(double(1 + pick(3) * 35)),
                     pick(4) == 0 ? SqlValue() : SqlValue(QStringLiteral("u%1").arg(pick(2))), (1 + pick(800)) / 4.0, (1 + pick(800)) / 4.0,
                     (1 + pick(800)) / 4.0});
                // Keeps the products of this invoice in line order, repeats included. The next
                // line may copy the last one, and a return picks from the list, so a product sold
                // on two lines is returned more often.
                QStringList sold;
                for (int k = 0, n = 1 + pick(4); k < n; ++k) {
                    // Now and then the product of the line before again; p8 is no product.
                    const QString product = k > 0 && pick(3) == 0 ? sold.back() : QStringLiteral("p%1").arg(pick(9));
                    sold << product;
                    // About one line in seven has quantity 0, so its share of returns and cost has
                    // to be worked out without a weight of its own. If it is the product's only
                    // line on the invoice, the weights add up to 0.
                    const double quantity = pick(7) == 0 ? 0.0 : double(1 + pick(4));
                    const bool boxes = pick(3) == 0;
                    run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, "
                                       "unit_id, unit_factor, discount_rate, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                        {id + QStringLiteral("-%1").arg(k), id, product, QStringLiteral("Line %1").arg(pick(5)), quantity,
                         (1 + pick(400)) / 4.0, boxes ? SqlValue(QStringLiteral("box")) : SqlValue(), boxes ? 12.0 : 1.0,
                         double(pick(3) * 5)});
                    // One stock movement goes with each line and refers to the invoice, not to the
                    // line, so cost and batches have to be matched by product. About one in nine
                    // carries the other tenant, and its date can be up to four days after the
                    // sale.
                    run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                       "movement_type, reference_type, reference_id, batch_number, movement_date) VALUES (?, ?, ?, "
                                       "'w0', ?, ?, ?, 'sales_invoice', ?, ?, ?)"),
                        {id + QStringLiteral("-m%1").arg(k), pick(9) == 0 ? QStringLiteral("t2") : tenant, product, -quantity,
                         (1 + pick(200)) / 4.0, pick(6) == 0 ? QStringLiteral("sale_edit") : QStringLiteral("sale"), id,
                         pick(3) == 0 ? SqlValue(QStringLiteral("B%1").arg(pick(3))) : SqlValue(), date + qint64(pick(5) * 86400)});
                }
                if (pick(4) == 0) {
                    // This id is not padded, unlike the invoice's: the return of s007 is r7. Code
                    // that looks a return up must build the number the same way.
                    const QString back = QStringLiteral("r%1").arg(i);
                    // The return can fall up to 40 days after its invoice and so outside a period
                    // that holds the invoice. Its tenant and status are drawn apart from the
                    // invoice's, so a live invoice can carry a return that must be ignored.
                    run(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, status, "
                                       "exchange_rate_at_return) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                        {back, pick(10) == 0 ? QStringLiteral("t2") : tenant, id, QStringLiteral("RET-%1").arg(i),
                         date + qint64(pick(40 * 86400)), pick(6) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"),
                         pick(2) ? SqlValue() : SqlValue(70.0)});
                    // Three times in four the product is one sold on the invoice. Otherwise it is
                    // any of p0 to p7, which may be on no line and then gives goods that the list
                    // puts after its lines.
                    for (int k = 0, n = 1 + pick(2); k < n; ++k)
                        run(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, line_total) "
                                           "VALUES (?, ?, ?, 'x', 1, ?)"),
                            {back + QStringLiteral("-%1").arg(k), back, pick(4) == 0 ? QStringLiteral("p%1").arg(pick(8)) : sold[pick(int(sold.size()))],
                             (1 + pick(120)) / 4.0});
                    // Now and then goods handed out in exchange, often of a product on no line
                    // of the invoice, with the stock that left for them; drawn apart, so that
                    // the rest of the book stays as it was.
                    std::mt19937_64 side(0x5eedULL + quint64(i));
                    const auto draw = [&side](int n) { return static_cast<int>(side() % static_cast<quint64>(n)); };
                    // Only one return in three gets an exchange. Everything in this block must use
                    // draw: a call to pick here would shift each later invoice.
                    if (draw(3) == 0) {
                        const QString product = QStringLiteral("p%1").arg(draw(8));
                        const double quantity = double(1 + draw(3));
                        run(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, unit_factor, "
                                           "line_total, tax_amount, item_type) VALUES (?, ?, ?, 'x', ?, ?, ?, ?, 'exchange')"),
                            {back + QStringLiteral("-x"), back, product, quantity, draw(3) == 0 ? 12.0 : 1.0, (1 + draw(200)) / 4.0,
                             draw(2) * 1.5});
                        run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, "
                                           "movement_type, reference_type, reference_id, batch_number, movement_date) VALUES (?, ?, ?, "
                                           "'w0', ?, ?, 'sales_return', 'sales_return', ?, ?, ?)"),
                            {back + QStringLiteral("-mx"), tenant, product, -quantity, (1 + draw(100)) / 4.0, back,
                             draw(2) == 0 ? SqlValue(QStringLiteral("B%1").arg(draw(3))) : SqlValue(), date + qint64(draw(5) * 86400)});
                    }
                }
            }
        });
    }

    // Gives 0 to n - 1 and moves the shared generator on by one step. n must be above zero, since
    // the remainder is undefined for zero.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }

    // Leaves each field unset more often than not, apart from the two ends of the period, so that
    // most filters still find lines. The values include ones without a row behind them, such as a4
    // and p8.
    SalesReportFilter randomFilter()
    {
        SalesReportFilter filter;
        // Starts up to three days before the first invoice and ends three days after the 120 days
        // of the book, so some periods begin before any sale or after the last one.
        const qint64 first = m_start - 3 * 86400 + qint64(pick(126 * 86400));
        // A third of the starts are cut back to a multiple of 86400 seconds, a midnight in UTC,
        // which puts the edge of the period on the edge of a day there.
        if (pick(6) != 0)
            filter.from = QDateTime::fromSecsSinceEpoch(pick(3) == 0 ? first - first % 86400 : first);
        // The end is counted from first, and the start is first or earlier, so the end is not
        // before the start when both are set. One end in five lies within two days, which gives
        // periods inside a single day or across one midnight.
        if (pick(6) != 0)
            filter.to = QDateTime::fromSecsSinceEpoch(first + qint64(pick(5) == 0 ? pick(2 * 86400) : pick(100 * 86400)));
        if (pick(5) == 0)
            filter.customerId = pick(3) == 0 ? QStringLiteral("__walkin__") : QStringLiteral("a%1").arg(pick(5));
        if (pick(5) == 0)
            filter.warehouseId = QStringLiteral("w%1").arg(pick(2));
        if (pick(6) == 0)
            filter.productId = QStringLiteral("p%1").arg(pick(9));
        if (pick(6) == 0)
            filter.categoryId = QStringLiteral("c%1").arg(pick(2));
        if (pick(7) == 0)
            filter.brandId = QStringLiteral("b0");
        return filter;
    }

    // Makes the text for the failure trace. The values go in through one arg call, so a percent
    // sign inside a value is not taken for a further placeholder.
    static std::string describe(const SalesReportFilter& f)
    {
        return QStringLiteral("from %1 to %2 customer %3 warehouse %4 product %5 category %6 brand %7")
            .arg(f.from ? f.from->toString(Qt::ISODate) : QStringLiteral("open"), f.to ? f.to->toString(Qt::ISODate) : QStringLiteral("open"),
                 f.customerId.value_or(u"-"_qs), f.warehouseId.value_or(u"-"_qs), f.productId.value_or(u"-"_qs),
                 f.categoryId.value_or(u"-"_qs), f.brandId.value_or(u"-"_qs))
            .toStdString();
    }

    // Writes between reads: the kept figures follow them.
    void randomWrites()
    {
        const auto run = [this](const QString& sql, const SqlArgs& args) { db().customStatement(sql, args); };
        const QString invoice = QStringLiteral("s%1").arg(pick(500), 3, 10, QLatin1Char('0'));
        // Flips the state rather than setting it, so an invoice drawn twice comes back and the
        // kept figures have to grow again as well as shrink.
        run(QStringLiteral("UPDATE sales_invoices SET payment_status = CASE payment_status WHEN 'cancelled' THEN 'paid' ELSE "
                           "'cancelled' END WHERE id = ?"),
            {invoice});
        // Moves the invoice up to twenty days later, so its figures must leave one day and join
        // another, and perhaps change warehouse at the same time. The date can end up past the 120
        // days of the book.
        run(QStringLiteral("UPDATE sales_invoices SET invoice_date = invoice_date + ?, warehouse_id = 'w1' WHERE id = ?"),
            {qint64(pick(20 * 86400)), QStringLiteral("s%1").arg(pick(500), 3, 10, QLatin1Char('0'))});
        run(QStringLiteral("UPDATE sales_invoice_items SET quantity = quantity + 1 WHERE id = ?"),
            {QStringLiteral("s%1-0").arg(pick(500), 3, 10, QLatin1Char('0'))});
        // Only about a quarter of the invoices have a return, so this often matches no row and
        // changes nothing. The same holds for the delete below once its movement is gone.
        run(QStringLiteral("UPDATE sales_returns SET status = 'cancelled' WHERE id = ?"), {QStringLiteral("r%1").arg(pick(500))});
        run(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {QStringLiteral("s%1-m0").arg(pick(500), 3, 10, QLatin1Char('0'))});
        run(QStringLiteral("UPDATE sales_invoices SET invoice_number = ? WHERE id = ?"),
            {QStringLiteral("INV-%1").arg(pick(60)), QStringLiteral("s%1").arg(pick(500), 3, 10, QLatin1Char('0'))});
        run(QStringLiteral("UPDATE sales_invoice_items SET name_en = ? WHERE id = ?"),
            {QStringLiteral("Line %1").arg(pick(7)), QStringLiteral("s%1-0").arg(pick(500), 3, 10, QLatin1Char('0'))});
    }

    using Key = std::variant<double, QString>;
    using KeyOf = std::function<Key(const SalesLineReportRow&)>;
    // Figures that differ only in their last bits become equal here and fall through to the tie
    // rule. Unrounded, 0.30000000000000004 would sort after 0.3 and the expected order would hang
    // on how a sum was added up.
    static double rounded(double value) { return std::round(value * 1e6) / 1e6; }

    // The tab read a page at a time in an order equals the whole list ordered here: by the
    // column's figure (shares and net rounded to six places, as they are ordered) or text (none:
    // the list's own order), ties by the invoice id and the line's place on it in the same
    // direction. The number of lines listed.
    std::size_t expectPagesEqualTheList(const SalesReportFilter& filter, SalesLineSort sort, const KeyOf& key, bool ascending, int limit)
    {
        const std::vector<SalesLineReportRow> list = loadSalesLineReport(db(), kTenant, filter, kWalkIn);
        // The line's place on its invoice, as the list gives its lines in their order; the goods
        // on no line of their invoice close the list, ordered among themselves by their product.
        std::vector<std::size_t> order(list.size()), place(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            order[i] = i;
            // Counts up while the invoice stays the same: rows of invoices A, A, B get places 0,
            // 1, 0. This needs the list to give the lines of one invoice next to each other.
            place[i] = i > 0 && list[i - 1].invoiceId == list[i].invoiceId ? place[i - 1] + 1 : 0;
        }
        // The number of closing rows is read separately because nothing in the list itself marks
        // where they begin.
        const std::size_t offLine = loadSalesOffLineGoods(db(), kTenant, filter, kWalkIn).size();
        EXPECT_LE(offLine, list.size());
        // The lines and the closing goods are sorted as two ranges, so the goods stay last in both
        // directions. With 10 rows and 2 such goods, positions 0 to 7 and 8 to 9 are sorted apart.
        // Without a key the positions stay as they were.
        if (key)
            for (const auto& [first, last] : {std::pair{order.begin(), order.end() - std::ptrdiff_t(offLine)},
                                              std::pair{order.end() - std::ptrdiff_t(offLine), order.end()}})
            std::stable_sort(first, last, [&](std::size_t a, std::size_t b) {
                const Key ka = key(list[a]), kb = key(list[b]);
                if (ka != kb)
                    return ascending ? ka < kb : kb < ka;
                if (list[a].invoiceId != list[b].invoiceId)
                    return ascending ? list[a].invoiceId < list[b].invoiceId : list[b].invoiceId < list[a].invoiceId;
                return ascending ? place[a] < place[b] : place[b] < place[a];
            });
        std::vector<SalesLineReportRow> paged;
        // A page shorter than the limit ends the walk. If the count is a multiple of the limit,
        // one more read is needed: 30 lines by 15 are read at offsets 0, 15 and 30, and the last
        // page must be empty.
        for (int offset = 0;; offset += limit) {
            const auto page = loadSalesLinePage(db(), kTenant, filter, kWalkIn, {sort, ascending, offset, limit});
            paged.insert(paged.end(), page.begin(), page.end());
            if (int(page.size()) < limit)
                break;
        }
        EXPECT_EQ(paged.size(), list.size());
        // A function that returns a value cannot use the ASSERT macros, so the sizes are tested
        // again by hand. Going on would index past the end of a shorter result.
        if (paged.size() != list.size())
            return list.size();
        for (std::size_t i = 0; i < list.size(); ++i)
            expectSameLine(paged[i], list[order[i]], i);
        return list.size();
    }

    std::mt19937_64 m_rng;
    qint64 m_start = 0;
};

// The filter stays the same while the totals are computed in two ways: by adding up the rows of
// the list, and by the loader that takes them from the kept figures. Every tenth round changes the
// book first, so stale figures would show.
TEST_F(SalesReportLinesTest, KeptTotalsEqualTheWholeListForRandomPeriodsAndFilters)
{
    int withLines = 0;
    for (int round = 0; round < 150; ++round) {
        const SalesReportFilter filter = randomFilter();
        if (round % 10 == 9)
            randomWrites();
        SCOPED_TRACE("round " + std::to_string(round) + " " + describe(filter));
        SalesLineTotals expected;
        for (const SalesLineReportRow& row : loadSalesLineReport(db(), kTenant, filter, kWalkIn)) {
            ++expected.lines;
            expected.net += row.netSales;
            expected.profit += row.profit;
        }
        const SalesLineTotals kept = loadSalesLineTotals(db(), kTenant, filter);
        EXPECT_EQ(kept.lines, expected.lines);
        expectNear(kept.net, expected.net, "net");
        expectNear(kept.profit, expected.profit, "profit");
        withLines += expected.lines > 0 ? 1 : 0;
        // Stops at the first bad round. The rounds after it would mostly repeat the same failure
        // and hide the filter that showed it first.
        if (HasFailure())
            return;
    }
    // Guards against an empty pass: if the filters found nothing, zero would equal zero in every
    // round.
    EXPECT_GT(withLines, 75); // most of the filters found lines
}

// Each order of the tab read a page at a time equals the whole list.
TEST_F(SalesReportLinesTest, PagesInEveryOrderEqualTheWholeList)
{
    const std::vector<std::pair<SalesLineSort, KeyOf>> orders{
        {SalesLineSort::Newest, {}},
        {SalesLineSort::Number, [](const SalesLineReportRow& r) { return Key(r.invoiceNumber); }},
        {SalesLineSort::Date, [](const SalesLineReportRow& r) { return Key(double(r.date.toSecsSinceEpoch())); }},
        {SalesLineSort::Customer, [](const SalesLineReportRow& r) { return Key(r.customerName); }},
        {SalesLineSort::Product, [](const SalesLineReportRow& r) { return Key(r.productName); }},
        {SalesLineSort::Category, [](const SalesLineReportRow& r) { return Key(r.category); }},
        {SalesLineSort::Batches, [](const SalesLineReportRow& r) { return Key(r.batches.value_or(QString())); }},
        {SalesLineSort::Quantity, [](const SalesLineReportRow& r) { return Key(r.quantity); }},
        {SalesLineSort::Price, [](const SalesLineReportRow& r) { return Key(r.price); }},
        {SalesLineSort::Discount, [](const SalesLineReportRow& r) { return Key(r.discount); }},
        {SalesLineSort::Returned, [](const SalesLineReportRow& r) { return Key(rounded(r.returned)); }},
        {SalesLineSort::Net, [](const SalesLineReportRow& r) { return Key(rounded(r.netSales)); }},
        {SalesLineSort::Profit, [](const SalesLineReportRow& r) { return Key(rounded(r.profit)); }},
    };
    int listed = 0;
    // Each order has two rounds, one over the whole book and one with a random filter. The
    // direction follows the round number by threes and the page size by twos, so an order's two
    // rounds differ in page size.
    for (int round = 0; round < 2 * int(orders.size()); ++round) {
        const auto& [sort, key] = orders[std::size_t(round) % orders.size()];
        SalesReportFilter filter = randomFilter();
        // The random filter is still drawn and then dropped.
        if (round < int(orders.size()))
            filter = {}; // every order once over the whole book
        if (round % 7 == 6)
            randomWrites();
        const bool ascending = round % 3 == 0;
        const int limit = round % 2 ? 15 : 7;
        SCOPED_TRACE("round " + std::to_string(round) + " order " + std::to_string(int(sort)) + (ascending ? " up " : " down ")
                     + describe(filter));
        listed += expectPagesEqualTheList(filter, sort, key, ascending, limit) > 0 ? 1 : 0;
        if (HasFailure())
            return;
    }
    // The 13 unfiltered rounds are expected to list lines, so passing 16 takes at least four of
    // the filtered ones as well.
    EXPECT_GT(listed, int(orders.size()) + 3) << "most rounds list lines";
}

// In the orders whose keys the invoices' kept figures bound (invoice number, customer, line
// name, quantity, price, discount, returned, net and profit), over all customers or the walk-ins, the pages walk the invoices
// along those bounds: each way, pages of one line to many, after random
// changes (names included), in zones whose local days begin at other hours.
TEST_F(SalesReportLinesTest, PagesAlongTheLineBoundsEqualTheWholeListInEveryZone)
{
    // The zone belongs to the whole process, so it is put back when this object goes out of scope,
    // also on the early returns below.
    const TimeZoneRestore restore;
    const std::vector<std::pair<SalesLineSort, KeyOf>> orders{
        {SalesLineSort::Number, [](const SalesLineReportRow& r) { return Key(r.invoiceNumber); }},
        {SalesLineSort::Customer, [](const SalesLineReportRow& r) { return Key(r.customerName); }},
        {SalesLineSort::Product, [](const SalesLineReportRow& r) { return Key(r.productName); }},
        {SalesLineSort::Quantity, [](const SalesLineReportRow& r) { return Key(r.quantity); }},
        {SalesLineSort::Price, [](const SalesLineReportRow& r) { return Key(r.price); }},
        {SalesLineSort::Discount, [](const SalesLineReportRow& r) { return Key(r.discount); }},
        {SalesLineSort::Returned, [](const SalesLineReportRow& r) { return Key(rounded(r.returned)); }},
        {SalesLineSort::Net, [](const SalesLineReportRow& r) { return Key(rounded(r.netSales)); }},
        {SalesLineSort::Profit, [](const SalesLineReportRow& r) { return Key(rounded(r.profit)); }},
    };
    int listed = 0, rounds = 0;
    // The offsets are zero, four and a half hours ahead, three and a half behind, and fourteen
    // ahead. In St John's the clocks also go forward in March, within the book's months, so one
    // local day there has only 23 hours.
    for (const char* zone : {"UTC", "Asia/Kabul", "America/St_Johns", "Pacific/Kiritimati"}) {
        qputenv("TZ", zone);
        // Setting the variable alone is not enough: the C library takes the new zone over with
        // this call.
        tzset();
        for (int round = 0; round < 9; ++round) {
            SalesReportFilter filter = randomFilter();
            // A single customer drawn by the filter is replaced here, so only all customers or the
            // walk-ins remain: the walk-ins in odd rounds, all customers in even ones. Round 3
            // gets the walk-ins even if the filter drew no customer.
            if (filter.customerId || round % 3 == 0)
                filter.customerId = round % 2 ? std::optional<QString>(QStringLiteral("__walkin__")) : std::nullopt;
            if (round % 4 == 3)
                randomWrites();
            // The counter rises by two per round, once for each direction, so half of it is the
            // number of filters done. Nine rounds and nine orders give each zone every order once;
            // a further order in the list needs a further round.
            const auto& [sort, key] = orders[std::size_t(rounds / 2) % orders.size()];
            for (const bool ascending : {false, true}) {
                // In rounds 0, 4 and 8 each line is a page of its own, so every possible place to
                // resume is tried, ties included.
                const int limit = round % 4 == 0 ? 1 : 1 + pick(16);
                SCOPED_TRACE(std::string(zone) + " round " + std::to_string(round) + " order " + std::to_string(int(sort))
                             + (ascending ? " up " : " down ") + "limit " + std::to_string(limit) + " " + describe(filter));
                listed += expectPagesEqualTheList(filter, sort, key, ascending, limit) > 0 ? 1 : 0;
                ++rounds;
                if (HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(2 * listed, rounds) << "most rounds list lines";
}

// In date order with a product, category or brand chosen the pages read only the days that
// hold them: each way, pages of one line to many and far in, with the walk-ins, a warehouse and
// periods that cut days, in zones whose local days begin at other hours, and for a brand no
// product has.
TEST_F(SalesReportLinesTest, DatePagesWithAProductChipChosenEqualTheWholeList)
{
    const TimeZoneRestore restore;
    // A case sets only its own fields on a filter that may already hold a period, so the cases and
    // the three periods combine freely.
    struct Case {
        const char* name;
        std::function<void(SalesReportFilter&)> choose;
    };
    const Case cases[] = {
        {"a product", [](SalesReportFilter& f) { f.productId = QStringLiteral("p3"); }},
        {"a category", [](SalesReportFilter& f) { f.categoryId = QStringLiteral("c1"); }},
        {"a brand", [](SalesReportFilter& f) { f.brandId = QStringLiteral("b0"); }},
        {"a brand to walk-ins", [](SalesReportFilter& f) {
             f.brandId = QStringLiteral("b0");
             f.customerId = QStringLiteral("__walkin__");
         }},
        {"a product in a warehouse to walk-ins", [](SalesReportFilter& f) {
             f.productId = QStringLiteral("p5");
             f.warehouseId = QStringLiteral("w1");
             f.customerId = QStringLiteral("__walkin__");
         }},
        {"a brand no product has", [](SalesReportFilter& f) { f.brandId = QStringLiteral("b9"); }},
    };
    const KeyOf byDate = [](const SalesLineReportRow& r) { return Key(double(r.date.toSecsSinceEpoch())); };
    int listed = 0;
    for (const char* zone : {"UTC", "America/St_Johns"}) {
        qputenv("TZ", zone);
        tzset();
        for (const Case& c : cases)
            for (int period = 0; period < 3; ++period) {
                // Period 0 stays open at both ends, period 1 covers about 105 days and period 2
                // about a week.
                SalesReportFilter filter;
                if (period > 0) {
                    // Parts of days at both ends; the second a few days only.
                    filter.from = QDateTime::fromSecsSinceEpoch(m_start + 5 * 86400 + 7000);
                    filter.to = QDateTime::fromSecsSinceEpoch(m_start + (period == 1 ? 110 : 12) * 86400 + 3000);
                }
                c.choose(filter);
                for (const auto& [sort, key] : {std::pair{SalesLineSort::Newest, KeyOf{}}, std::pair{SalesLineSort::Date, byDate}})
                    for (const bool ascending : {false, true}) {
                        if (sort == SalesLineSort::Newest && ascending)
                            continue;
                        // Single-line pages are kept for the short period, where few lines are
                        // read; over the longer ones they would multiply the number of queries.
                        const int limit = period == 2 ? 1 : (ascending ? 4 : 15);
                        SCOPED_TRACE(std::string(zone) + " " + c.name + " period " + std::to_string(period) + " order "
                                     + std::to_string(int(sort)) + (ascending ? " up" : " down") + " limit " + std::to_string(limit));
                        // Counts only the reads that list more than 60 lines, which is at least
                        // five pages of 15. The brand without products must give an empty list and
                        // adds nothing here.
                        listed += expectPagesEqualTheList(filter, sort, key, ascending, limit) > 60 ? 1 : 0;
                        if (HasFailure())
                            return;
                    }
            }
    }
    EXPECT_GT(listed, 20) << "most reads go far enough in to start from the kept counts";
}

// The orders by category, customer and batches, over all customers and the walk-ins, each way,
// pages of one line to many: with two categories of one name and a category named as the lines
// without one (their lines tie across the groups), a category with no lines, a product whose
// category is gone, a customer named as the walk-ins, and after a category is renamed, a
// product moved to another category and batch numbers changed.
TEST_F(SalesReportLinesTest, PagesByCategoryCustomerAndBatchesEqualTheWholeList)
{
    const auto run = [this](const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); };
    run(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES ('c2', ?1, 'Phones'), ('c3', ?1, 'Unused'), "
                       "('c4', ?1, '—')"),
        {kTenant});
    // p4 moves from c0 to a second category with the same name, so an order by name must merge the
    // lines of two category ids. Sorted group by group, they would come out in the wrong tie
    // order.
    run(QStringLiteral("UPDATE products SET category_id = 'c2' WHERE id = 'p4'"));
    run(QStringLiteral("UPDATE products SET category_id = 'c4' WHERE id = 'p7'"));
    // No category has this id, so the product's lines must still be listed, although a plain join
    // to the categories would drop them.
    run(QStringLiteral("UPDATE products SET category_id = 'gone' WHERE id = 'p5'"));
    run(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES ('a5', ?, 'customer', ?)"), {kTenant, kWalkIn});
    // Gives about one invoice in eleven to a customer whose name equals the walk-in label. By name
    // these tie with the walk-ins, yet a filter on the walk-ins goes by the customer and not by
    // the name.
    run(QStringLiteral("UPDATE sales_invoices SET customer_id = 'a5' WHERE rowid % 11 = 0"));
    const std::vector<std::pair<SalesLineSort, KeyOf>> orders{
        {SalesLineSort::Category, [](const SalesLineReportRow& r) { return Key(r.category); }},
        {SalesLineSort::Customer, [](const SalesLineReportRow& r) { return Key(r.customerName); }},
        {SalesLineSort::Batches, [](const SalesLineReportRow& r) { return Key(r.batches.value_or(QString())); }},
    };
    int listed = 0, rounds = 0;
    for (int round = 0; round < 8; ++round) {
        // Changes names and links after four rounds of reading, with no write to the lines
        // themselves. c3 had no lines until now and gains those of p0.
        if (round == 4) {
            run(QStringLiteral("UPDATE categories SET name_en = 'Zubehör' WHERE id = 'c1'"));
            run(QStringLiteral("UPDATE products SET category_id = 'c3' WHERE id = 'p0'"));
            // The CASE has no ELSE, so it swaps: a movement without a batch gets B9, and one that
            // had B1 loses it.
            run(QStringLiteral("UPDATE stock_movements SET batch_number = CASE WHEN batch_number IS NULL THEN 'B9' END "
                               "WHERE rowid % 5 = 0"));
            randomWrites();
        }
        SalesReportFilter filter = round % 3 == 0 ? SalesReportFilter{} : randomFilter();
        // Replaces any customer the random filter drew, so even rounds read all customers and odd
        // rounds the walk-ins.
        filter.customerId = round % 2 ? std::optional<QString>(QStringLiteral("__walkin__")) : std::nullopt;
        for (const auto& [sort, key] : orders)
            for (const bool ascending : {false, true}) {
                const int limit = round == 5 ? 1 : 2 + pick(15);
                SCOPED_TRACE("round " + std::to_string(round) + " order " + std::to_string(int(sort)) + (ascending ? " up " : " down ")
                             + "limit " + std::to_string(limit) + " " + describe(filter));
                listed += expectPagesEqualTheList(filter, sort, key, ascending, limit) > 0 ? 1 : 0;
                ++rounds;
                if (HasFailure())
                    return;
            }
    }
    EXPECT_GT(2 * listed, rounds) << "most rounds list lines";
}

// The invoice tab by date, pages far in included (the days before them are counted from the
// kept totals), and by cost, profit and margin (over the whole book along their own indexes),
// each way, for the walk-ins, a customer, a seller and a period.
TEST_F(SalesReportLinesTest, InvoicePagesByDateAndFiguresEqualTheWholeList)
{
    std::vector<SalesReportFilter> filters(6);
    filters[1].customerId = QStringLiteral("__walkin__");
    filters[2].customerId = QStringLiteral("a1");
    filters[3].salespersonId = QStringLiteral("u0");
    filters[4].salespersonId = QStringLiteral("u1");
    filters[4].customerId = QStringLiteral("a2");
    filters[5] = randomFilter();
    filters[5].from = QDateTime::fromSecsSinceEpoch(m_start + 9 * 86400 + 4000);
    filters[5].to = QDateTime::fromSecsSinceEpoch(m_start + 100 * 86400);
    // The order functions below hold this by reference, so it must stay in scope as long as they
    // are used.
    const auto rounded = [](double value) { return std::round(value * 1e6) / 1e6; };
    const std::vector<std::pair<SalesInvoiceSort, std::function<double(const SalesInvoiceReportRow&)>>> orders{
        {SalesInvoiceSort::Date, [](const SalesInvoiceReportRow& r) { return double(r.date.toSecsSinceEpoch()); }},
        {SalesInvoiceSort::Cost, [&](const SalesInvoiceReportRow& r) { return rounded(r.cost); }},
        {SalesInvoiceSort::Profit, [&](const SalesInvoiceReportRow& r) { return rounded(r.profit); }},
        {SalesInvoiceSort::Margin, [&](const SalesInvoiceReportRow& r) { return rounded(r.margin); }}};
    for (std::size_t f = 0; f < filters.size(); ++f)
        for (const auto& [sort, key] : orders)
            for (const bool ascending : {false, true}) {
                // Runs before both directions of the date order, so the days counted ahead of a
                // far page have to follow the changes. The filters after this one read the changed
                // book.
                if (f == 3 && sort == SalesInvoiceSort::Date)
                    randomWrites();
                SCOPED_TRACE("filter " + std::to_string(f) + " order " + std::to_string(int(sort)) + (ascending ? " up" : " down"));
                std::vector<SalesInvoiceReportRow> all = loadSalesInvoiceReport(db(), kTenant, filters[f], kWalkIn);
                // The invoice id settles every tie, so no two rows are equal and a sort that is
                // not stable still gives one definite order.
                std::sort(all.begin(), all.end(), [&](const SalesInvoiceReportRow& a, const SalesInvoiceReportRow& b) {
                    if (key(a) != key(b))
                        return ascending ? key(a) < key(b) : key(b) < key(a);
                    return ascending ? a.invoiceId < b.invoiceId : b.invoiceId < a.invoiceId;
                });
                std::vector<SalesInvoiceReportRow> paged;
                for (int offset = 0;; offset += 15) {
                    const auto page = loadSalesInvoicePage(db(), kTenant, filters[f], kWalkIn, {sort, ascending, offset, 15});
                    paged.insert(paged.end(), page.begin(), page.end());
                    if (page.size() < 15)
                        break;
                }
                ASSERT_EQ(paged.size(), all.size());
                // Left out are the two filters on a single customer. a1 is drawn for about 4
                // invoices in 25, near 75 of the tenant's 470, so the bound could not be relied on
                // there.
                if (f != 2 && f != 4) {
                    EXPECT_GT(all.size(), 75u) << "pages far enough in to be counted";
                }
                for (std::size_t i = 0; i < all.size(); ++i)
                    ASSERT_EQ(paged[i], all[i]) << "place " << i;
            }
}

// Two lines of one product on an invoice share its returns and cost by base quantity (a box of
// twelve weighs twelve pieces); a cancelled return and another tenant's stock do not count, and
// the shares add up to the invoice's figures on the page and in the totals.
class SalesReportLinesCaseTest : public BusinessFileTest {};

TEST_F(SalesReportLinesCaseTest, TwoLinesOfOneProductShareItsReturnsAndCost)
{
    AppDatabase& db = this->db();
    const auto run = [&db](const QString& sql) { db.customStatement(sql, {}); };
    run(QStringLiteral("INSERT INTO products (id, tenant_id, name_en) VALUES ('p1', 't1', 'Cable')"));
    // The exchange rate of 2 doubles the line amounts: 120 becomes 240 for the box, and 4 times 10
    // becomes 80 for the pieces.
    run(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, invoice_date, payment_status, exchange_rate_at_invoice) "
                       "VALUES ('s1', 't1', 'INV-1', 1750000000, 'paid', 2)"));
    run(QStringLiteral("INSERT INTO sales_invoice_items (id, invoice_id, product_id, name_en, quantity, unit_price, unit_factor, total) "
                       "VALUES ('l1', 's1', 'p1', 'Cable', 1, 120, 12, 120), ('l2', 's1', 'p1', 'Cable', 4, 10, 1, 40)"));
    // Sixteen pieces at 5 give a cost of 80. If the second movement counted, the cost would be
    // 160.
    run(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, unit_cost, movement_type, "
                       "reference_type, reference_id, movement_date) VALUES "
                       "('m1', 't1', 'p1', 'w', -16, 5, 'sale', 'sales_invoice', 's1', 1750000000), "
                       "('m2', 't2', 'p1', 'w', -16, 5, 'sale', 'sales_invoice', 's1', 1750000000)"));
    run(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, original_invoice_id, return_no, return_date, status) VALUES "
                       "('r1', 't1', 's1', 'RET-1', 1750100000, 'completed'), ('r2', 't1', 's1', 'RET-2', 1750100000, 'cancelled')"));
    // The cancelled return is large on purpose of contrast: counting its 1000 would push both
    // lines far from the expected figures.
    run(QStringLiteral("INSERT INTO sales_return_items (id, return_id, product_id, product_name, quantity, line_total) VALUES "
                       "('i1', 'r1', 'p1', 'Cable', 2, 32), ('i2', 'r2', 'p1', 'Cable', 2, 1000)"));
    const std::vector<SalesLineReportRow> page = loadSalesLinePage(db, QStringLiteral("t1"), {}, kWalkIn, {});
    ASSERT_EQ(page.size(), 2u);
    // 12 and 4 base units of 16: returns 32 → 24 and 8, cost 80 → 60 and 20.
    EXPECT_DOUBLE_EQ(page[0].returned, 24.0);
    EXPECT_DOUBLE_EQ(page[1].returned, 8.0);
    EXPECT_DOUBLE_EQ(page[0].cost, 60.0);
    EXPECT_DOUBLE_EQ(page[1].cost, 20.0);
    // The box line gives a net of 216 and a profit of 216 - 60 = 156; the piece line gives 72 and
    // 52. Together that is 288 and 208, the totals expected below.
    EXPECT_DOUBLE_EQ(page[0].netSales, 240.0 - 24.0);
    EXPECT_DOUBLE_EQ(page[1].profit, 80.0 - 8.0 - 20.0);
    EXPECT_EQ(loadSalesLineTotals(db, QStringLiteral("t1"), {}), (SalesLineTotals{2, 320.0 - 32.0, 320.0 - 32.0 - 80.0}));
    // The invoice cancelled: neither its lines nor its figures count.
    run(QStringLiteral("UPDATE sales_invoices SET payment_status = 'cancelled' WHERE id = 's1'"));
    EXPECT_TRUE(loadSalesLinePage(db, QStringLiteral("t1"), {}, kWalkIn, {}).empty());
    EXPECT_EQ(loadSalesLineTotals(db, QStringLiteral("t1"), {}), SalesLineTotals{});
}

// Passes every statement on to the file's connection and keeps the plans of the reads of
// invoices' lines by the invoices' ids.
class LinePlanRecorder : public QueryExecutor {
public:
    explicit LinePlanRecorder(QueryExecutor& inner)
        : m_inner(inner)
    {
    }
    // Picks the statements by pieces of their text, including the alias s, so rewording the
    // loader's query can leave the plans empty; the test checks for that. The plan is asked for
    // with the same arguments, and asking does not run the query, so the caller's result is
    // unaffected.
    SqlResult select(const QString& sql, const SqlArgs& args) override
    {
        if (sql.contains(QStringLiteral("FROM sales_invoices s")) && sql.contains(QStringLiteral(" s.id IN ("))) {
            QStringList steps;
            for (const auto& row : m_inner.select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, args).rows)
                steps << row.back().toText();
            plans.push_back(steps);
        }
        return m_inner.select(sql, args);
    }
    qint64 execute(const QString& sql, const SqlArgs& args) override { return m_inner.execute(sql, args); }
    QString lastError() const override { return m_inner.lastError(); }
    bool isOpen() const override { return m_inner.isOpen(); }
    // Does nothing, since the connection belongs to the fixture, which still uses it after the
    // wrapping database is gone.
    void close() override {}

    std::vector<QStringList> plans;

private:
    // Not owned: the connection must outlive the recorder.
    QueryExecutor& m_inner;
};

// On a file the engine keeps no statistics of (the program never analyses one), the walks of the
// orders by bounds, category and customer read the lines of the invoices they found by those
// invoices' ids, whatever the filter, not along the tenant's part of an invoice index.
TEST_F(SalesReportLinesTest, WalksReadTheLinesOfTheInvoicesFoundByTheirIdsOnAFileWithoutStatistics)
{
    // The engine's statistics tables would let it choose other plans, so their absence is a
    // precondition of everything checked below.
    ASSERT_EQ(db().customSelect(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name LIKE 'sqlite_stat%'")).scalar().toInt(), 0);
    LinePlanRecorder recorder(connection());
    // A second database object over the same connection, so it sees the fixture's book. It is
    // declared after the recorder and therefore destroyed before it.
    AppDatabase recorded(recorder);
    SalesReportFilter period;
    period.from = QDateTime::fromSecsSinceEpoch(m_start + 20 * 86400);
    period.to = QDateTime::fromSecsSinceEpoch(m_start + 80 * 86400);
    SalesReportFilter walkIns = period;
    walkIns.customerId = QStringLiteral("__walkin__");
    SalesReportFilter warehouse;
    warehouse.warehouseId = QStringLiteral("w1");
    SalesReportFilter category;
    category.categoryId = QStringLiteral("c0");
    const struct {
        const char* name;
        SalesReportFilter filter;
    } filters[] = {{"the whole book", {}}, {"a period", period}, {"the walk-ins of a period", walkIns},
                   {"a warehouse", warehouse}, {"a category", category}};
    for (const auto& [name, filter] : filters) {
        for (const SalesLineSort sort : {SalesLineSort::Number, SalesLineSort::Customer, SalesLineSort::Product, SalesLineSort::Category,
                                         SalesLineSort::Batches, SalesLineSort::Quantity, SalesLineSort::Price, SalesLineSort::Discount,
                                         SalesLineSort::Returned, SalesLineSort::Net, SalesLineSort::Profit}) {
            // Plans of the order before must go, or an order that recorded none would pass on the
            // strength of the last one.
            recorder.plans.clear();
            SalesLinePageRequest request;
            request.sort = sort;
            request.ascending = sort == SalesLineSort::Price;
            EXPECT_FALSE(loadSalesLinePage(recorded, kTenant, filter, kWalkIn, request).empty()) << name << " order " << int(sort);
            EXPECT_FALSE(recorder.plans.empty()) << name << " order " << int(sort);
            for (const QStringList& steps : recorder.plans) {
                // Looks for the step that searches the invoices under the alias s. A full scan
                // would begin with SCAN, match nothing and fail the check that follows.
                const auto invoices = std::find_if(steps.begin(), steps.end(),
                                                   [](const QString& step) { return step.startsWith(QStringLiteral("SEARCH s ")); });
                ASSERT_NE(invoices, steps.end()) << name << " order " << int(sort) << "\n" << steps.join(u'\n').toStdString();
                // The step must end in a lookup by id alone. A search along an index that starts
                // with the tenant would name other columns in the brackets and could read far more
                // invoices than the page needs.
                EXPECT_TRUE(invoices->endsWith(QStringLiteral("(id=?)")))
                    << name << " order " << int(sort) << "\n" << steps.join(u'\n').toStdString();
            }
        }
    }
}

} // namespace
