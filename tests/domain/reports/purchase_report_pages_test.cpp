/*
 * Checks the purchase report queries against a random book of invoices, lines, lots and returns
 * written into a test database. A test first seeds the generator and fills the book, then draws
 * its filters from the same generator, so one seed fixes both the data and the questions. The
 * answers are held against a second way to the same figures: whole lists summed or sorted here, a
 * direct query on the returns, or the same loaders run again without the kept sums. That last
 * comparison stores its first answers before deleting the sums, because both readings come from
 * one database.
 */
#include "domain/reports/purchase_report_queries.h"

#include "database/purchase_line_day_totals.h"
#include "support/kabul_business_file.h"
#include "support/test_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace purchase_report_pages_test {


namespace {

const QString kTenant = QStringLiteral("t1");
// Invoice times, return times and filter days are counted from this day, which keeps the filters
// over the seeded period.
const QDate kFirstDay(2025, 3, 1);

// A seeded book of purchases in Kabul's time, read page by page, sorted and summed through the
// kept line sums, against the whole lists read line by line and the sums of those lists.
class PurchaseReportPagesTest : public KabulBusinessFileTest {
protected:
    void exec(const QString& sql, const SqlArgs& args = {}) { db().customStatement(sql, args); }
    // Gives 0 to n - 1. n must be above zero: zero would divide by zero, and a negative n would
    // become a huge unsigned number. A draw moves the shared generator on, so adding, dropping or
    // reordering a call changes whatever is drawn after it.
    int pick(int n) { return static_cast<int>(m_rng() % static_cast<quint64>(n)); }

    // Has to run before randomFilter, since it sets the generator that the filters are drawn from.
    // The random arguments stand in braced lists, which C++ evaluates from left to right, so a
    // seed gives the same book whatever the compiler.
    void seedBook(quint64 seed)
    {
        m_rng.seed(seed);
        // Gives NULL one time in oneIn. The value is worked out before the call, so its own draw
        // is spent even when NULL wins, and the sequence of draws stays the same either way.
        const auto maybe = [this](int oneIn, const SqlValue& value) { return pick(oneIn) == 0 ? SqlValue() : value; };
        db().transaction([&] {
            for (int c = 0; c < 3; ++c)
                exec(QStringLiteral("INSERT INTO categories (id, tenant_id, name_en) VALUES (?, 't1', ?)"),
                     {QStringLiteral("c%1").arg(c), QStringLiteral("Cat %1").arg(c)});
            for (int p = 0; p < 10; ++p)
                exec(QStringLiteral("INSERT INTO products (id, tenant_id, name_en, category_id) VALUES (?, 't1', ?, ?)"),
                     {QStringLiteral("p%1").arg(p), QStringLiteral("Product %1").arg(p),
                      maybe(4, QStringLiteral("c%1").arg(pick(3)))});
            for (int s = 0; s < 5; ++s)
                exec(QStringLiteral("INSERT INTO accounts (id, tenant_id, type, name) VALUES (?, 't1', 'vendor', ?)"),
                     {QStringLiteral("s%1").arg(s), QStringLiteral("Supplier %1").arg(s)});
            // Midnight of the first day in local time, as seconds since the epoch. Adding up to 75
            // * 86400 - 1 seconds places invoices from 1 March to 14 May 2025, at any second of
            // the day.
            const qint64 start = QDateTime(kFirstDay, QTime(0, 0)).toSecsSinceEpoch();
            int line = 0;
            for (int n = 0; n < 260; ++n) {
                const QString invoice = QStringLiteral("b%1").arg(n);
                // About one invoice in twelve belongs to another tenant and has to stay out of the
                // results for kTenant. Numbers come from 400 values for 260 invoices, so they can
                // repeat and don't identify an invoice. Amounts are whole eighths, such as 3999 /
                // 8 = 499.875, which a double holds exactly, and half the exchange rates are NULL.
                exec(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, supplier_id, warehouse_id, "
                                    "exchange_rate_at_invoice, invoice_date, subtotal, discount_amount, tax_amount, total, "
                                    "amount_paid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {invoice, pick(12) == 0 ? QStringLiteral("t2") : kTenant, QStringLiteral("PUR-%1").arg(pick(400)),
                      maybe(5, QStringLiteral("s%1").arg(pick(5))), maybe(5, QStringLiteral("w%1").arg(pick(2))),
                      maybe(2, 1 + pick(40) / 8.0), start + qint64(pick(75 * 86400)), pick(4000) / 8.0, pick(80) / 8.0,
                      pick(60) / 8.0, pick(4000) / 8.0, pick(4000) / 8.0});
                // The line count, 1 to 4, is drawn once in the loop's initializer; drawn in the
                // condition, it would change on each pass.
                for (int k = 0, lines = 1 + pick(4); k < lines; ++k) {
                    // A product now and then twice on one invoice, and one that is gone.
                    const QString product = pick(15) == 0 ? QStringLiteral("gone") : QStringLiteral("p%1").arg(pick(10));
                    // A tenth of the lines have quantity 0, which puts a zero divisor before
                    // anything that averages by quantity. The total is drawn apart from quantity,
                    // price and discount, so it can't be worked out again from them.
                    exec(QStringLiteral("INSERT INTO purchase_invoice_items (id, invoice_id, product_id, name_en, quantity, "
                                        "unit_price, unit_factor, discount_rate, total) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {QStringLiteral("l%1").arg(++line), invoice, product, QStringLiteral("Item %1").arg(pick(6)),
                          pick(10) == 0 ? 0 : 1 + pick(6), pick(200) / 4.0, pick(3) == 0 ? 12 : 1, pick(3) * 5,
                          pick(2000) / 8.0});
                    // A third of the lines get a lot, tied to them by product and invoice rather
                    // than by line id. A product bought twice on one invoice can therefore have
                    // two lots, and a query joining them carelessly would count lines double. Some
                    // lots have another reference type or no batch number.
                    if (pick(3) == 0)
                        exec(QStringLiteral("INSERT INTO inventory_lots (id, tenant_id, product_id, warehouse_id, qty_remaining, "
                                            "unit_cost, received_at, reference_type, reference_id, batch_number) VALUES (?, 't1', "
                                            "?, 'w0', 1, 1, 0, ?, ?, ?)"),
                             {QStringLiteral("lot%1").arg(line), product,
                              pick(4) == 0 ? QStringLiteral("transit") : QStringLiteral("purchase_invoice"), invoice,
                              maybe(3, QStringLiteral("B%1").arg(pick(5)))});
                }
                // The return's date is drawn apart from its invoice's date, so it may fall outside
                // a period that holds the invoice, or even before the purchase. One return in
                // eight names no invoice, and one in five is cancelled.
                if (pick(4) == 0) {
                    const QString back = QStringLiteral("r%1").arg(n);
                    exec(QStringLiteral("INSERT INTO purchase_returns (id, tenant_id, return_no, original_invoice_id, "
                                        "exchange_rate_at_return, status, return_date) VALUES (?, 't1', ?, ?, ?, ?, ?)"),
                         {back, back, maybe(8, invoice), maybe(2, 1 + pick(40) / 8.0),
                          pick(5) == 0 ? QStringLiteral("cancelled") : QStringLiteral("completed"),
                          start + qint64(pick(85 * 86400))});
                    // Copies the invoice's lines with an even rowid as returned items, so a return
                    // may cover part of an invoice or hold no items. Quantities come from the
                    // rowid: row 2 gives 1 + 2 % 3 = 3, row 4 gives 2 and row 6 gives 1. The
                    // invoice id is passed directly, so a return that names no invoice gets items
                    // too.
                    exec(QStringLiteral("INSERT INTO purchase_return_items (id, return_id, product_id, product_name, quantity, "
                                        "line_total) SELECT ? || '-' || rowid, ?, product_id, 'P', 1 + rowid % 3, unit_price "
                                        "FROM purchase_invoice_items WHERE invoice_id = ? AND rowid % 2 = 0"),
                         {back, back, invoice});
                }
            }
        });
    }

    // Leaves the start open a quarter of the time, and otherwise begins at midnight or, for a
    // quarter of all filters, at 13:00. The other fields are set independently, so a filter may
    // match nothing, which the callers must handle as an ordinary case.
    PurchaseReportFilter randomFilter()
    {
        PurchaseReportFilter filter;
        const auto day = [this] { return kFirstDay.addDays(pick(80)); };
        switch (pick(4)) {
        case 0:
            break;
        case 1:
            filter.from = QDateTime(day(), QTime(0, 0));
            break;
        default:
            // From the middle of a day: the rest of that day is read from the lines.
            filter.from = QDateTime(day(), QTime(pick(2) == 0 ? 0 : 13, 0));
            break;
        }
        // With a start set, the end is 0 to 49 days after its date, so the end date can't precede
        // the start date. Both may be the same day, with the end at midnight and the start at
        // 13:00; the end stands for its whole day.
        if (pick(4) != 0)
            filter.to = QDateTime(filter.from ? filter.from->date().addDays(pick(50)) : day(), QTime(0, 0));
        if (pick(4) == 0)
            filter.warehouseId = QStringLiteral("w%1").arg(pick(2));
        if (pick(5) == 0)
            filter.supplierId = QStringLiteral("s%1").arg(pick(5));
        if (pick(4) == 0)
            filter.categoryId = QStringLiteral("c%1").arg(pick(3));
        if (pick(6) == 0)
            filter.productId = QStringLiteral("p%1").arg(pick(10));
        return filter;
    }

    // Writes a filter as one line for failure messages, with "open" for a missing bound and "-"
    // for a missing id, so a failing round can be recognised.
    static std::string describe(const PurchaseReportFilter& f)
    {
        const auto text = [](const std::optional<QString>& v) { return v ? v->toStdString() : std::string("-"); };
        return (f.from ? f.from->toString(Qt::ISODate).toStdString() : std::string("open")) + ".."
               + (f.to ? f.to->toString(Qt::ISODate).toStdString() : std::string("open")) + " warehouse " + text(f.warehouseId)
               + " supplier " + text(f.supplierId) + " category " + text(f.categoryId) + " product " + text(f.productId);
    }

    // Line and Column have to be named by the caller, as Line appears only in the result and a
    // null column gives nothing to deduce Column from.
    template <typename Line, typename Column, typename Load>
    std::vector<Line> allPages(const PurchaseReportFilter& filter, std::optional<Column> column, bool ascending, Load load)
    {
        std::vector<Line> lines;
        // Reads 15 lines at a time until a page comes back short. When the count is a multiple of
        // 15, one more empty page ends the loop: 30 lines take reads at offsets 0, 15 and 30. A
        // loader that kept returning full pages would never let it end.
        for (int offset = 0;; offset += 15) {
            const std::vector<Line> page = load(db(), kTenant, filter, PurchaseLinePage<Column>{offset, 15, column, ascending});
            lines.insert(lines.end(), page.begin(), page.end());
            if (page.size() < 15)
                return lines;
        }
    }

    std::mt19937_64 m_rng;
};

// Sums added up in a different order can differ in their last bits, so figures are compared within
// a millionth and not for equality.
void expectNear(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-6) << what;
}

TEST_F(PurchaseReportPagesTest, PagesAndTotalsEqualTheWholeListsForRandomFilters)
{
    seedBook(testSeed("KESTROVAN_PURCHASE_PAGES_SEED", 20261219ULL));
    // Kabul is 4 hours 30 minutes ahead of UTC, and 4 * 3600 + 30 * 60 = 16200 seconds. Without
    // this check the test could pass while the kept sums were not in use for this offset.
    ASSERT_EQ(purchaseLineDaysOffset(db()), 16200);
    for (int round = 0; round < 40; ++round) {
        const PurchaseReportFilter filter = randomFilter();
        const std::string what = describe(filter);
        SCOPED_TRACE(what);

        const std::vector<PurchaseOrderLine> orders = loadPurchaseOrderLines(db(), kTenant, filter);
        PurchaseOrderTotals summed;
        for (const PurchaseOrderLine& line : orders) {
            ++summed.lines;
            summed.quantity += line.quantity;
            summed.total += line.total;
        }
        const PurchaseOrderTotals totals = loadPurchaseOrderTotals(db(), kTenant, filter);
        EXPECT_EQ(totals.lines, summed.lines);
        expectNear(totals.quantity, summed.quantity, "order quantity");
        expectNear(totals.total, summed.total, "order total");
        // No column is given, so the joined pages must follow the whole list's own order, line for
        // line. The extra parentheses keep the macro from splitting its arguments at the comma
        // between the template arguments.
        EXPECT_EQ((allPages<PurchaseOrderLine, PurchaseOrderColumn>(filter, std::nullopt, true, &loadPurchaseOrderPage)), orders);

        const std::vector<PurchaseProductSupplierLine> lines = loadPurchasesByProductSupplier(db(), kTenant, filter);
        PurchaseProductSupplierTotals lineSums;
        for (const PurchaseProductSupplierLine& line : lines) {
            ++lineSums.lines;
            lineSums.gross += line.gross;
            lineSums.net += line.net();
        }
        const PurchaseProductSupplierTotals lineTotals = loadPurchaseProductSupplierTotals(db(), kTenant, filter);
        EXPECT_EQ(lineTotals.lines, lineSums.lines);
        expectNear(lineTotals.gross, lineSums.gross, "gross");
        expectNear(lineTotals.net, lineSums.net, "net");
        EXPECT_EQ((allPages<PurchaseProductSupplierLine, PurchaseProductSupplierColumn>(filter, std::nullopt, true,
                                                                                         &loadPurchaseProductSupplierPage)),
                  lines);
    }
}

// Puts rows into one string in the order they came, so comparing two strings checks the row order
// along with the figures. Six decimals hide differences in the last bits of a double.
std::string text(const std::vector<PurchaseProductRow>& rows)
{
    std::string out;
    for (const PurchaseProductRow& row : rows)
        out += QStringLiteral("%1 %2 %3 %4 q%5 a%6 r%7 %8\n")
                   .arg(row.productId, row.name, row.code, row.category)
                   .arg(row.quantity, 0, 'f', 6)
                   .arg(row.amount, 0, 'f', 6)
                   .arg(row.returnedQuantity, 0, 'f', 6)
                   .arg(row.returnedAmount, 0, 'f', 6)
                   .toStdString();
    return out;
}

// Works like the overload for products. Purchases without a supplier have no id, and "none" marks
// that row.
std::string text(const std::vector<PurchaseSupplierRow>& rows)
{
    std::string out;
    for (const PurchaseSupplierRow& row : rows)
        out += QStringLiteral("%1 %2 n%3 p%4 t%5 d%6 x%7 paid%8\n")
                   .arg(row.supplierId.value_or(QStringLiteral("none")), row.name)
                   .arg(row.invoices)
                   .arg(row.products)
                   .arg(row.total, 0, 'f', 6)
                   .arg(row.discount, 0, 'f', 6)
                   .arg(row.tax, 0, 'f', 6)
                   .arg(row.paid, 0, 'f', 6)
                   .toStdString();
    return out;
}

// The summary, by-product and by-supplier figures read from the kept sums equal those read from
// the lines alone, which is how a file without kept sums reads them.
TEST_F(PurchaseReportPagesTest, FiguresFromTheKeptSumsEqualThoseFromTheLines)
{
    seedBook(testSeed("KESTROVAN_PURCHASE_PAGES_SEED", 20261219ULL) + 1);
    std::vector<PurchaseReportFilter> filters;
    std::vector<PurchaseSummary> kept;
    std::vector<std::string> keptProducts, keptSuppliers;
    for (int round = 0; round < 70; ++round) {
        filters.push_back(randomFilter());
        // Then filters of one category or one supplier, which read their own kept sums.
        if (round >= 40) {
            // From round 40 on, no filter names a product. Even rounds name a category and no
            // supplier; odd rounds name a supplier and keep whatever category was drawn.
            filters.back().productId.reset();
            if (round % 2 == 0) {
                filters.back().categoryId = QStringLiteral("c%1").arg(pick(3));
                filters.back().supplierId.reset();
            } else {
                filters.back().supplierId = QStringLiteral("s%1").arg(pick(5));
            }
        }
        // These answers have to be stored before the sums are deleted below, as the second reading
        // asks the same functions with the same filters.
        kept.push_back(loadPurchaseSummary(db(), kTenant, filters.back()));
        keptProducts.push_back(text(loadPurchasesByProduct(db(), kTenant, filters.back())));
        keptSuppliers.push_back(text(loadPurchasesBySupplier(db(), kTenant, filters.back())));
    }
    exec(QStringLiteral("DELETE FROM purchase_line_day_totals"));
    exec(QStringLiteral("DELETE FROM purchase_product_day_totals"));
    // Confirms that no offset is reported once the tables are empty. If one still were, the second
    // reading might use kept sums again and compare them with themselves.
    ASSERT_EQ(purchaseLineDaysOffset(db()), std::nullopt);
    for (std::size_t i = 0; i < filters.size(); ++i) {
        SCOPED_TRACE(describe(filters[i]));
        const PurchaseSummary direct = loadPurchaseSummary(db(), kTenant, filters[i]);
        // Stops here on unequal sizes, because the loop uses one index for both lists and would
        // read past the end of the shorter one.
        ASSERT_EQ(kept[i].days.size(), direct.days.size());
        for (std::size_t d = 0; d < direct.days.size(); ++d) {
            EXPECT_EQ(kept[i].days[d].day, direct.days[d].day);
            const std::string of = " of " + direct.days[d].day.toStdString();
            EXPECT_EQ(kept[i].days[d].invoices, direct.days[d].invoices) << of;
            EXPECT_EQ(kept[i].days[d].suppliers, direct.days[d].suppliers) << of;
            expectNear(kept[i].days[d].quantity, direct.days[d].quantity, "quantity" + of);
            expectNear(kept[i].days[d].gross, direct.days[d].gross, "gross" + of);
            expectNear(kept[i].days[d].discount, direct.days[d].discount, "discount" + of);
            expectNear(kept[i].days[d].tax, direct.days[d].tax, "tax" + of);
            expectNear(kept[i].days[d].net, direct.days[d].net, "net" + of);
            expectNear(kept[i].days[d].returns, direct.days[d].returns, "returns" + of);
        }
        expectNear(kept[i].totals.quantity, direct.totals.quantity, "total quantity");
        EXPECT_EQ(keptProducts[i], text(loadPurchasesByProduct(db(), kTenant, filters[i])));
        EXPECT_EQ(keptSuppliers[i], text(loadPurchasesBySupplier(db(), kTenant, filters[i])));
    }
}

// Each product's returns are the returned lines, whenever made, of the invoices the tab counts,
// read straight from the returns, and the lines' net total holds the returns their lines share,
// also after returns were cancelled, moved, changed and removed and lines taken away.
TEST_F(PurchaseReportPagesTest, ReturnsOfTheProductTabsAreThoseOfTheInvoicesTheyCount)
{
    seedBook(testSeed("KESTROVAN_PURCHASE_PAGES_SEED", 20261219ULL) + 3);
    // Works out the expected returns per product without the report loaders. The period, supplier
    // and warehouse are tested on the invoice, not on the return, whose own date plays no part.
    // Category and product are left out, as the caller looks up just the products that the report
    // lists.
    const auto expectedReturns = [this](const PurchaseReportFilter& filter) {
        std::optional<qint64> from, to;
        if (filter.from)
            from = filter.from->toSecsSinceEpoch();
        // Stretches the end to the last second of its local day: a filter ending 21 March at 00:00
        // still counts an invoice of 21 March at 18:00. The start keeps its time of day.
        if (filter.to)
            to = QDateTime(filter.to->toLocalTime().date(), QTime(23, 59, 59)).toSecsSinceEpoch();
        // A missing filter field becomes NULL, which makes its "IS NULL OR" test in the query true
        // and so lifts that condition.
        const auto bound = [](const auto& value) { return value ? SqlValue(*value) : SqlValue(); };
        std::map<QString, std::pair<double, double>> out;
        for (const auto& row :
             db().customSelect(QStringLiteral("SELECT ri.product_id, total(ri.quantity), total(ri.line_total * "
                                              "COALESCE(r.exchange_rate_at_return, 1)) FROM purchase_return_items ri JOIN "
                                              "purchase_returns r ON r.id = ri.return_id JOIN purchase_invoices p ON p.id = "
                                              "r.original_invoice_id WHERE r.status != 'cancelled' AND r.tenant_id = 't1' AND "
                                              "p.tenant_id = 't1' AND (?1 IS NULL OR p.invoice_date >= ?1) AND (?2 IS NULL OR "
                                              "p.invoice_date <= ?2) AND (?3 IS NULL OR p.supplier_id = ?3) AND (?4 IS NULL OR "
                                              "p.warehouse_id = ?4) GROUP BY 1"),
                               {bound(from), bound(to), bound(filter.supplierId), bound(filter.warehouseId)})
                 .rows)
            out[row[0].toText()] = {row[1].toReal(), row[2].toReal()};
        return out;
    };
    // Draws on from wherever the generator stands, so the second call below tries new filters on
    // the changed book.
    const auto check = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            const PurchaseReportFilter filter = randomFilter();
            SCOPED_TRACE(describe(filter));
            const auto expected = expectedReturns(filter);
            const std::vector<PurchaseProductRow> rows = loadPurchasesByProduct(db(), kTenant, filter);
            int returned = 0;
            for (const PurchaseProductRow& row : rows) {
                const auto found = expected.find(row.productId);
                // A product without an entry has no returns under this filter, and its row must
                // then show zero for both figures.
                const auto [quantity, amount] = found == expected.end() ? std::pair{0.0, 0.0} : found->second;
                expectNear(row.returnedQuantity, quantity, "returned quantity of " + row.productId.toStdString());
                expectNear(row.returnedAmount, amount, "returned amount of " + row.productId.toStdString());
                returned += found != expected.end() ? 1 : 0;
            }
            // Guards against a check that passes because nothing was returned. It applies where no
            // period, supplier or warehouse narrows the invoices.
            if (!filter.from && !filter.to && !filter.supplierId && !filter.warehouseId) {
                EXPECT_GT(returned, 0) << "the whole book has returned products";
            }
            // The lines' totals hold the returns of the pairs that still have a line.
            double net = 0;
            for (const PurchaseProductSupplierLine& line : loadPurchasesByProductSupplier(db(), kTenant, filter))
                net += line.net();
            expectNear(loadPurchaseProductSupplierTotals(db(), kTenant, filter).net, net, "net of the lines");
        }
    };
    check(30);
    // Returns cancelled, moved to another invoice, repriced and removed; an invoice moved in time
    // and to another supplier; a line taken off an invoice.
    db().transaction([&] {
        exec(QStringLiteral("UPDATE purchase_returns SET status = 'cancelled' WHERE rowid % 5 = 0"));
        // Runs after the cancelling, so a return with rowid 35, which matches both, ends up
        // completed. It also revives returns that were seeded as cancelled.
        exec(QStringLiteral("UPDATE purchase_returns SET status = 'completed' WHERE rowid % 7 = 0"));
        // The remainder stays within 0 to 259, so the new id is one of the seeded invoices: rowid
        // 5 moves to b15. Returns that named no invoice can gain one here.
        exec(QStringLiteral("UPDATE purchase_returns SET original_invoice_id = 'b' || (rowid * 3 % 260) WHERE rowid % 4 = 1"));
        exec(QStringLiteral("UPDATE purchase_returns SET exchange_rate_at_return = 2.5 WHERE rowid % 3 = 0"));
        // The new product need not be on the return's invoice, which leaves returns whose product
        // and invoice share no line. The deletion that follows takes rowids with remainder 2 by 3,
        // so it doesn't remove the items changed here.
        exec(QStringLiteral("UPDATE purchase_return_items SET line_total = line_total + 7, product_id = 'p' || (rowid % 10) "
                            "WHERE rowid % 3 = 1"));
        exec(QStringLiteral("DELETE FROM purchase_return_items WHERE rowid % 6 = 2"));
        exec(QStringLiteral("DELETE FROM purchase_returns WHERE rowid % 9 = 4"));
        // Moves an invoice by up to 19 days, and its returns must follow it into the new period,
        // supplier and warehouse. Rowid 5, for example, goes 5 days later, to s0 and w1.
        exec(QStringLiteral("UPDATE purchase_invoices SET invoice_date = invoice_date + 86400 * (rowid % 20), supplier_id = "
                            "'s' || (rowid % 5), warehouse_id = 'w' || (rowid % 2) WHERE rowid % 3 = 2"));
        exec(QStringLiteral("DELETE FROM purchase_invoice_items WHERE rowid % 11 = 3"));
    });
    check(30);
}

// Sorted by any column the pages hold every line once, in that column's order, ties newest first.
TEST_F(PurchaseReportPagesTest, SortedPagesHoldEveryLineInTheColumnsOrder)
{
    seedBook(testSeed("KESTROVAN_PURCHASE_PAGES_SEED", 20261219ULL) + 2);
    // A period from the start, then random filters: kept counts skip whole names and days where
    // they can, and the lines are sorted whole where they cannot.
    PurchaseReportFilter first;
    first.to = QDateTime(kFirstDay.addDays(20), QTime(0, 0));
    std::vector<PurchaseReportFilter> filters{first};
    for (int round = 0; round < 8; ++round)
        filters.push_back(randomFilter());
    for (const PurchaseReportFilter& filter : filters) {
    SCOPED_TRACE(describe(filter));
    using O = PurchaseOrderColumn;
    const std::vector<PurchaseOrderLine> orders = loadPurchaseOrderLines(db(), kTenant, filter);
    // Text is compared in lower case and character by character, so pur-10 comes before pur-9. The
    // key is a QVariant so that text, dates and numbers can share one comparison.
    const auto orderKey = [](const PurchaseOrderLine& line, O column) -> QVariant {
        switch (column) {
        case O::number:
            return line.orderNumber.toLower();
        case O::date:
            return line.date;
        case O::supplier:
            return line.supplier.toLower();
        case O::item:
            return line.item.toLower();
        case O::quantity:
            return line.quantity;
        case O::unitPrice:
            return line.unitPrice;
        case O::total:
            return line.total;
        }
        return {};
    };
    for (O column : {O::number, O::date, O::supplier, O::item, O::quantity, O::unitPrice, O::total})
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(column)) + (ascending ? " ascending" : " descending"));
            std::vector<PurchaseOrderLine> expected = orders;
            // A stable sort keeps lines with equal keys in the order of the whole list.
            std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
                const int order = QVariant::compare(orderKey(a, column), orderKey(b, column)) == QPartialOrdering::Less ? -1
                                  : QVariant::compare(orderKey(a, column), orderKey(b, column)) == QPartialOrdering::Greater ? 1
                                                                                                                              : 0;
                // Descending turns the comparison round instead of reversing the sorted list. Two
                // lines with quantity 3 thus keep the same order between them in both directions,
                // where a reversal would swap them.
                return ascending ? order < 0 : order > 0;
            });
            EXPECT_EQ((allPages<PurchaseOrderLine, O>(filter, column, ascending, &loadPurchaseOrderPage)), expected);
        }

    using P = PurchaseProductSupplierColumn;
    const std::vector<PurchaseProductSupplierLine> lines = loadPurchasesByProductSupplier(db(), kTenant, filter);
    // Serves the number columns; the product name is text and is checked separately below. Columns
    // without a case of their own fall to the unit price, so a new column needs a case here before
    // it joins the loop.
    const auto lineKey = [](const PurchaseProductSupplierLine& line, P column) -> double {
        switch (column) {
        case P::returnedQuantity:
            return line.returnedQuantity;
        case P::returnedAmount:
            return line.returnedAmount;
        case P::averagePrice:
            return line.averagePrice();
        case P::net:
            return line.net();
        case P::gross:
            return line.gross;
        case P::discount:
            return line.discount;
        default:
            return line.unitPrice;
        }
    };
    // By the name bought under, ties in the list's own order.
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "product ascending" : "product descending");
        std::vector<PurchaseProductSupplierLine> expected = lines;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return ascending ? a.product.toLower() < b.product.toLower() : a.product.toLower() > b.product.toLower();
        });
        EXPECT_EQ((allPages<PurchaseProductSupplierLine, P>(filter, P::product, ascending, &loadPurchaseProductSupplierPage)),
                  expected);
    }
    for (P column : {P::returnedQuantity, P::returnedAmount, P::averagePrice, P::net, P::gross, P::discount, P::unitPrice})
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(column)) + (ascending ? " ascending" : " descending"));
            // For these columns the exact order of ties is not compared. The pages are checked for
            // rising or falling keys, then for holding the same lines as the whole list.
            const std::vector<PurchaseProductSupplierLine> paged
                = allPages<PurchaseProductSupplierLine, P>(filter, column, ascending, &loadPurchaseProductSupplierPage);
            ASSERT_EQ(paged.size(), lines.size());
            // Starts at the second line to compare it with the one before, so an empty or one-line
            // result passes without a comparison.
            for (std::size_t i = 1; i < paged.size(); ++i) {
                const double before = lineKey(paged[i - 1], column), after = lineKey(paged[i], column);
                // The small allowance accepts neighbours whose computed figures, such as an
                // average price, differ just by rounding.
                EXPECT_TRUE(ascending ? before <= after + 1e-9 : before >= after - 1e-9) << "at " << i;
            }
            // Every line once, with the same figures as in the whole list.
            const auto byEverything = [](const auto& a, const auto& b) {
                return std::tie(a.invoiceNumber, a.date, a.product, a.gross, a.quantity, a.baseQuantity, a.returnedAmount)
                       < std::tie(b.invoiceNumber, b.date, b.product, b.gross, b.quantity, b.baseQuantity, b.returnedAmount);
            };
            std::vector<PurchaseProductSupplierLine> sortedPaged = paged, sortedLines = lines;
            std::sort(sortedPaged.begin(), sortedPaged.end(), byEverything);
            std::sort(sortedLines.begin(), sortedLines.end(), byEverything);
            // Equality here catches a line that was repeated on one page and lost from another,
            // which the size check alone would let through.
            EXPECT_EQ(sortedPaged, sortedLines);
        }
    }
}

} // namespace

} // namespace purchase_report_pages_test
