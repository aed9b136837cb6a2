// Every sales tab that shows a cost or a profit takes a return's goods back with its amount, as
// the profit and loss does, on a real encrypted business file written by the trade services.

#include "database/sales_day_slice_totals.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/reports/dashboard_metrics.h"
#include "database/sales_kept_totals.h"
#include "database/sales_line_kept_totals.h"
#include "domain/reports/inventory_report_queries.h"
#include "domain/reports/sales_report_lines.h"
#include "domain/reports/sales_report_queries.h"
#include "domain/reports/statement_queries.h"
#include "domain/stock/product_writes.h"
#include "domain/trade/sale_fixture.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <functional>
#include <map>

namespace {

// Builds a line for either side of createSaleReturn(): goods coming back or goods handed out in
// exchange. The price is per unit and before tax, so returnCostLine("p1", 1, 100, 10) stands for
// 100 of goods and 10 of tax. Leaving out taxPercent gives an untaxed line.
SaleReturnLine returnCostLine(const char* product, double quantity, double price, double taxPercent = 0.0)
{
    const QString id = QString::fromLatin1(product);
    return SaleReturnLine{id, QStringLiteral("Product ") + id, quantity, std::nullopt, 1.0, price, taxPercent, std::nullopt, {}};
}

// What one tab reads of the whole book: its net sales and its cost of sales.
struct TabFigures {
    // Before tax and after returns; goods handed out in an exchange count as sold.
    double net = 0;
    double cost = 0;
};

// A book with one credit sale: 4 p1 at 100 that cost 40 each and 2 p2 at 50 that cost 30 each, so
// net sales are 500 and cost is 220. The tests change it through returns() and compare what the
// tabs read with hand sums and with the profit and loss.
class SalesReturnCostTest : public SaleTest {
protected:
    // The invoice that SetUp() records. The returns of the cases are made against it, so it has to
    // be read when a case runs, not when its list is built.
    QString soldId;
    // SetUp() uses the value it finds here when it records the sale, so a taxed test sets it
    // before calling freshBusiness().
    double saleTax = 0; // the sale's tax percent on each line

    void SetUp() override
    {
        SaleTest::SetUp();
        // The goods must be in stock before the sale below can take them out. Their costs give the
        // 220: 4 × 40 + 2 × 30.
        stockTwoProducts();
        // 500 of goods that cost 220, to a customer on credit.
        soldId = record(sale({line(QStringLiteral("p1"), 4, 100, 0, saleTax), line(QStringLiteral("p2"), 2, 50, 0, saleTax)}, 0,
                             QStringLiteral("credit"), customer))
                     .id;
        // The seller is written after the sale and set on the invoice by a plain UPDATE. The
        // seller filter then finds the same single sale as the customer filter, which lets the
        // tests expect equal figures for both.
        db().users().insert(UsersCompanion::insert(QStringLiteral("u-seller"), tenant, QStringLiteral("Nadia")));
        db().customStatement(QStringLiteral("UPDATE sales_invoices SET sold_by_user_id = 'u-seller' WHERE id = ?"), {soldId});
    }

    // One p1 of 100 back for one p3 of 60 that cost 20, a product on no line of the sale.
    void exchangeForAThirdProduct(const QDateTime& when)
    {
        // p3 costs 20 and sells at 60. Swapping one p1 for it leaves net sales of 500 - 100 + 60 =
        // 460 and a cost of 220 - 40 + 20 = 200.
        addProduct(QStringLiteral("p3"), 20.0, 60.0);
        // Five are received and one goes out below, which leaves four for a case that hands out
        // more p3 afterwards.
        receive(QStringLiteral("p3"), QStringLiteral("w1"), 5, 20, 1);
        returns().createSaleReturn(soldId, when, {returnCostLine("p1", 1, 100)}, {returnCostLine("p3", 1, 60)}, QStringLiteral("credit_note"));
    }

    // The return written last, by rowid and not by date, because several returns in these tests
    // carry the same time. There must be at least one return on file, since front() is taken
    // without a check.
    QString lastReturnId()
    {
        return db().salesReturns().select(Query{.orderBy = QStringLiteral("rowid DESC"), .limit = 1}).front().id;
    }

    // The rows of a kept table with anything in them, each as text (figures to six places), in
    // order: an emptied bucket a trigger left behind reads as no row, as after a recount.
    QStringList keptRows(const QString& table)
    {
        // The primary key columns of the table. They are filled even in a bucket whose figures
        // have all gone back to zero, so they must not count as content below.
        QStringList keys;
        for (const auto& row : db().customSelect(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0"), {table}).rows)
            keys << row[0].toText();
        // A table name cannot be bound as an argument, so it is joined into the statement; the
        // callers pass the table name constants.
        const SqlResult all = db().customSelect(QStringLiteral("SELECT * FROM ") + table);
        QStringList out;
        for (const auto& row : all.rows) {
            QStringList cells;
            bool anything = false;
            for (std::size_t c = 0; c < row.size(); ++c) {
                const SqlValue& value = row[c];
                QString cell = value.isNull() ? QStringLiteral("null") : value.toText();
                if (value.type() == SqlValue::Type::Real || value.type() == SqlValue::Type::Integer) {
                    // Triggers reach a figure by adding and subtracting, a recount by summing
                    // afresh, so the two may differ in the last bits. Rounding to six places hides
                    // that: -0.0000001 rounds to minus zero, and adding 0.0 makes it plain zero.
                    // Integers take the same format, so a zero count also reads as 0.000000.
                    cell = QString::number(std::round(value.toReal() * 1e6) / 1e6 + 0.0, 'f', 6);
                    // A zero with a minus sign would differ as text from a plain zero and would
                    // make an emptied row look filled.
                    if (cell == u"-0.000000")
                        cell = QStringLiteral("0.000000");
                }
                // A row counts as filled once one column outside the key holds something other
                // than null, zero or empty text.
                if (!keys.contains(all.columns[c]) && !value.isNull() && cell != u"0.000000" && !cell.isEmpty())
                    anything = true;
                // The column name goes in with the value, so a failed comparison shows which
                // figure differs.
                cells << all.columns[c] + u'=' + cell;
            }
            if (anything)
                out << cells.join(u' ');
        }
        // The SELECT sets no order, and a recount may write the rows in another order than the
        // triggers did. Sorting the texts makes the two lists comparable.
        out.sort();
        return out;
    }

    // The profit and loss of the whole book: revenue after returns, and cost of goods sold.
    TabFigures statements()
    {
        // A default period sets no bounds and so reads the whole book. The function passed in
        // returns each label's key unchanged, as the tests look at figures and not at labels.
        const ProfitLossData pl = loadStatementBook(db(), tenant, StatementPeriod{}).profitLoss([](const QString& key) { return key; });
        return {pl.totalRevenue(), pl.totalCogs()};
    }

    // The taxed cases: 500 of goods at 10 % tax that cost 220, sold on credit on 1 March, and
    // what came back of it on 2 March, with the hand sums of the whole book.
    struct TaxedCase {
        const char* name;
        std::function<void()> act;
        // In each case total is net plus tax, since the sale is on credit and the returns are
        // settled by credit note: with one p1 back, 400 + 40 = 440.
        double net, cost, tax, total; // what is left sold, its cost, its tax and what the customer owes
        // For the exchange this is 100 back less 50 handed out, so 50. A cancelled return leaves
        // 0.
        double returned;              // that day's returns before tax, less what exchanges handed out
    };
    // The actions capture this and read soldId only when they run, so one list serves several
    // books, each started by freshBusiness(). The date is captured by value because the local
    // variable is gone by the time an action runs.
    std::vector<TaxedCase> taxedCases()
    {
        const QDateTime later = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        // Two cases below hold a copy of this action. It takes back 100 + 10 and hands out 50 + 5,
        // which leaves net 450, tax 45 and total 495; the cost becomes 220 - 40 + 30 = 210.
        const auto exchange = [this, later] {
            returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100, 10)}, {returnCostLine("p2", 1, 50, 10)},
                                         QStringLiteral("credit_note"));
        };
        return {
            {"the taxed sale alone", [] {}, 500, 220, 50, 550, 0},
            {"one of four p1 back with its tax",
             [this, later] {
                 returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100, 10)}, {}, QStringLiteral("credit_note"));
             },
             400, 180, 40, 440, 100},
            {"everything back",
             [this, later] {
                 returns().createSaleReturn(soldId, later, {returnCostLine("p1", 4, 100, 10), returnCostLine("p2", 2, 50, 10)}, {},
                                              QStringLiteral("credit_note"));
             },
             0, 0, 0, 0, 500},
            {"a return cancelled",
             [this, later] {
                 returns().createSaleReturn(soldId, later, {returnCostLine("p1", 2, 100, 10)}, {}, QStringLiteral("credit_note"));
                 // The id is looked up after the return has been written, so the cancellation hits
                 // the return just made and the figures go back to those of the sale alone.
                 returns().cancelReturn(lastReturnId());
             },
             500, 220, 50, 550, 0},
            {"one p1 back for one p2, both taxed", exchange, 450, 210, 45, 495, 50},
            {"that exchange cancelled",
             [this, exchange] {
                 exchange();
                 returns().cancelReturn(lastReturnId());
             },
             500, 220, 50, 550, 0},
        };
    }

    // Each tab's totals, by the name it is known by.
    // Who the tabs are read for: the book's only sale is to one customer by one seller, so read
    // for either they read the whole book.
    enum class Chosen { nobody, theCustomer, theSeller };
    // Gives a reader for each tab without reading anything yet, so a test changes the book first
    // and calls the readers afterwards. Most tabs come twice, once from kept figures and once from
    // the rows, and both must give the same sums. The filter and the helpers are captured by value
    // because the readers outlive this call.
    std::vector<std::pair<const char*, std::function<TabFigures()>>> tabs(Chosen chosen = Chosen::nobody)
    {
        SalesReportFilter all;
        if (chosen == Chosen::theCustomer)
            all.customerId = customer;
        // The id SetUp() wrote on the invoice.
        if (chosen == Chosen::theSeller)
            all.salespersonId = QStringLiteral("u-seller");
        const QString walkIn = QStringLiteral("Walk-in");
        // Adds up the customer rows and checks on the way that each row's gross profit is its net
        // sales less its cost, so a failure in a single row shows even where the sums agree.
        const auto customers = [](const std::vector<SalesByCustomerRow>& rows) {
            TabFigures sum;
            for (const SalesByCustomerRow& row : rows) {
                EXPECT_NEAR(row.grossProfit, row.netSales - row.cost, 1e-6);
                sum.net += row.netSales, sum.cost += row.cost;
            }
            return sum;
        };
        const auto products = [](const std::vector<SalesByProductRow>& rows) {
            TabFigures sum;
            for (const SalesByProductRow& row : rows)
                sum.net += row.netSales, sum.cost += row.cost;
            return sum;
        };
        return {
            {"sales summary",
             [this, all, walkIn, customers, products] {
                 const SalesSummaryDay t = loadSalesSummary(db(), tenant, all).totals;
                 return TabFigures{t.netSales, t.costOfSales};
             }},
            {"sales summary from its rows",
             [this, all, walkIn, customers, products] {
                 const SalesSummaryDay t = loadSalesSummaryFromRows(db(), tenant, all).totals;
                 return TabFigures{t.netSales, t.costOfSales};
             }},
            {"sales by customer", [this, all, walkIn, customers, products] { return customers(loadSalesByCustomer(db(), tenant, all, walkIn)); }},
            {"sales by customer from its rows", [this, all, walkIn, customers, products] { return customers(loadSalesByCustomerFromRows(db(), tenant, all, walkIn)); }},
            {"sales by product", [this, all, walkIn, customers, products] { return products(loadSalesByProduct(db(), tenant, all)); }},
            {"sales by product from its rows", [this, all, walkIn, customers, products] { return products(loadSalesByProductFromRows(db(), tenant, all)); }},
            {"sales by product and customer",
             [this, all, walkIn, customers, products] {
                 const SalesLineTotals t = loadSalesLineTotals(db(), tenant, all);
                 // The cost is worked back from the profit: for the sale alone, 500 - 280 = 220.
                 return TabFigures{t.net, t.net - t.profit};
             }},
            {"sales by product and customer, its lines",
             [this, all, walkIn, customers, products] {
                 TabFigures sum;
                 for (const SalesLineReportRow& row : loadSalesLineReport(db(), tenant, all, walkIn))
                     sum.net += row.netSales, sum.cost += row.cost;
                 return sum;
             }},
            {"sales by product and customer, a page",
             [this, all, walkIn, customers, products] {
                 TabFigures sum;
                 // The book holds one sale of two products and at most a third from an exchange,
                 // so a page of 50 takes in all its lines and its sum can be compared with the
                 // whole book.
                 for (const SalesLineReportRow& row : loadSalesLinePage(db(), tenant, all, walkIn, SalesLinePageRequest{.limit = 50}))
                     sum.net += row.netSales, sum.cost += row.cost;
                 return sum;
             }},
        };
    }
};

// Each case starts from a new book, changes it and first holds the profit and loss against the
// hand sums, then each of the nine readers for everybody, for the customer and for the seller. A
// failure at the first step points at the bookkeeping, a later one at the tab named in the trace.
TEST_F(SalesReturnCostTest, EveryTabTakesTheReturnedGoodsCostBackAsTheStatementsDo)
{
    struct Case {
        const char* name;
        std::function<void()> act;
        double net;  // hand sums: 500 sold less what came back, plus what went out in exchange
        double cost; // 4 × 40 + 2 × 30 less what came back, plus what went out in exchange
    };
    const QDateTime later = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    const std::vector<Case> cases = {
        {"the sale alone", [] {}, 500, 220},
        {"one of four p1 back",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {}, QStringLiteral("credit_note"));
         },
         400, 180},
        {"everything back",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 4, 100), returnCostLine("p2", 2, 50)}, {},
                                          QStringLiteral("credit_note"));
         },
         0, 0},
        {"a return cancelled",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 2, 100)}, {}, QStringLiteral("credit_note"));
             returns().cancelReturn(lastReturnId());
         },
         500, 220},
        {"one p1 back for one p2",
         [&] {
             // 500 - 100 + 50 = 450 net, and 220 - 40 + 30 = 210 cost.
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {returnCostLine("p2", 1, 50)},
                                          QStringLiteral("credit_note"));
         },
         450, 210},
        {"one p2 back for one p1: the customer pays the difference",
         [&] {
             // The goods handed out are worth more than those returned, so both figures rise above
             // the sale: 500 - 50 + 100 = 550 and 220 - 30 + 40 = 230.
             returns().createSaleReturn(soldId, later, {returnCostLine("p2", 1, 50)}, {returnCostLine("p1", 1, 100)},
                                          QStringLiteral("credit_note"));
         },
         550, 230},
        {"an exchange cancelled",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {returnCostLine("p2", 1, 50)},
                                          QStringLiteral("credit_note"));
             returns().cancelReturn(lastReturnId());
         },
         500, 220},
        // p3 (cost 20) is on no line of the invoice: its goods have a row of their own.
        {"one p1 back for a p3 never sold", [&] { exchangeForAThirdProduct(later); }, 460, 200},
        {"that exchange cancelled",
         [&] {
             exchangeForAThirdProduct(later);
             returns().cancelReturn(lastReturnId());
         },
         500, 220},
        {"two exchanges hand out three p3 for two p1",
         [&] {
             exchangeForAThirdProduct(later);
             // p3 is already on file from the exchange before, so this one calls the service
             // directly. Together they give 500 - 2 × 100 + 3 × 60 = 480 and 220 - 2 × 40 + 3 × 20
             // = 200. It is dated a day later, so the two exchanges fall on different days.
             returns().createSaleReturn(soldId, later.addDays(1), {returnCostLine("p1", 1, 100)}, {returnCostLine("p3", 2, 60)},
                                          QStringLiteral("credit_note"));
         },
         480, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a new book the returns of one case would still be there in the next, and the
        // hand sums start from the untouched sale.
        freshBusiness();
        c.act();
        const TabFigures books = statements();
        EXPECT_NEAR(books.net, c.net, 1e-6);
        EXPECT_NEAR(books.cost, c.cost, 1e-6);
        // The only sale belongs to both the customer and the seller, so narrowing to either must
        // not change a figure. A return has to be found through its customer or seller for that to
        // hold.
        for (const Chosen chosen : {Chosen::nobody, Chosen::theCustomer, Chosen::theSeller})
        for (const auto& [tab, read] : tabs(chosen)) {
            SCOPED_TRACE(tab);
            SCOPED_TRACE(chosen == Chosen::nobody ? "for everybody" : chosen == Chosen::theCustomer ? "for the customer" : "for the seller");
            const TabFigures figures = read();
            EXPECT_NEAR(figures.net, c.net, 1e-6);
            EXPECT_NEAR(figures.cost, c.cost, 1e-6);
        }
    }
}

// A taxed sale: a return comes off the net sales before tax, as revenue takes it, and takes its
// tax off the tax column and the total, as the tax payable and the customer's balance do.
TEST_F(SalesReturnCostTest, EveryTabTakesAReturnOffBeforeTaxAndItsTaxOffTheTax)
{
    // Must stand before freshBusiness(), because the sale takes its tax from here when it is
    // recorded. The sale is then 500 + 50.
    saleTax = 10;
    for (const TaxedCase& c : taxedCases()) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        c.act();
        EXPECT_NEAR(statements().net, c.net, 1e-6) << "the profit and loss";
        // Nothing was paid on the sale, so the balance is the whole of it less what the credit
        // notes took off, tax included: 550 - 110 = 440 with one p1 back.
        EXPECT_NEAR(getRunningBalance(db(), afn, customer, QStringLiteral("customer"), tenant), c.total, 1e-6) << "what the customer owes";
        for (const Chosen chosen : {Chosen::nobody, Chosen::theCustomer, Chosen::theSeller})
        for (const auto& [tab, read] : tabs(chosen)) {
            SCOPED_TRACE(tab);
            SCOPED_TRACE(chosen == Chosen::nobody ? "for everybody" : chosen == Chosen::theCustomer ? "for the customer" : "for the seller");
            EXPECT_NEAR(read().net, c.net, 1e-6);
        }
        SalesReportFilter all;
        // The tax and total columns are checked in both forms of the summary, as the kept figures
        // are written by triggers and the others are summed from the rows.
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(kept ? "the summary kept" : "the summary from its rows");
            const SalesSummary summary = kept ? loadSalesSummary(db(), tenant, all) : loadSalesSummaryFromRows(db(), tenant, all);
            EXPECT_NEAR(summary.totals.tax, c.tax, 1e-6);
            EXPECT_NEAR(summary.totals.total, c.total, 1e-6);
            double days = 0;
            for (const SalesSummaryDay& day : summary.days) {
                // This holds on the day of a return too, where the figures are negative: one p1
                // back gives -100 net, -10 tax and -110 in total.
                EXPECT_NEAR(day.total, day.netSales + day.tax, 1e-6) << day.day.toStdString();
                days += day.tax;
            }
            EXPECT_NEAR(days, c.tax, 1e-6) << "the days' tax";
        }
    }
}

// The dashboard on the day a taxed return comes back: its sales, returns and profits, today's,
// the period's and each day's of its chart, read as the profit and loss and the summary do.
TEST_F(SalesReturnCostTest, TheDashboardReadsAReturnAsTheStatementsAndTheSummaryDo)
{
    saleTax = 10;
    // Noon on the day the returns are made, with the sale on the day before. Today's figures thus
    // show the return without the sale, while the period's figures show both.
    const QDateTime now(QDate(2026, 3, 2), QTime(12, 0));
    // Both ends are the same midnight and the period still takes in that whole day: the returns at
    // 09:30 are expected in its figures.
    const auto dayOfStatements = [this](QDate date) {
        const StatementPeriod day{QDateTime(date, QTime(0, 0)), QDateTime(date, QTime(0, 0))};
        return loadStatementBook(db(), tenant, day).profitLoss([](const QString& key) { return key; });
    };
    for (const TaxedCase& c : taxedCases()) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        c.act();
        const TabFigures books = statements();
        // The books are the yardstick for what follows, so a wrong sum here ends the test instead
        // of causing a run of failures further down.
        ASSERT_NEAR(books.net, c.net, 1e-6) << "the profit and loss";
        ASSERT_NEAR(books.cost, c.cost, 1e-6) << "the profit and loss";
        // Keyed by the ISO date. A day the summary has no row for comes back from value() as a
        // default SalesSummaryDay, which is what a chart day without trade is compared with.
        QHash<QString, SalesSummaryDay> summary;
        for (const SalesSummaryDay& day : loadSalesSummary(db(), tenant, {}).days)
            summary.insert(day.day, day);

        // The time is passed in, so today and the chart's days do not depend on the clock of the
        // machine running the test.
        const DashboardMetrics m = computeDashboardMetrics(db(), tenant, std::nullopt, now);
        EXPECT_NEAR(m.totalSales, c.net, 1e-6) << "the period's sales";
        // For one p1 back this is 400 - 180 = 220. The same figure is expected of the profit and
        // loss tile on the next line.
        EXPECT_NEAR(m.grossProfit, c.net - c.cost, 1e-6) << "the period's gross profit";
        EXPECT_NEAR(m.plGrossProfit, c.net - c.cost, 1e-6) << "the profit and loss tile";
        const ProfitLossData today = dayOfStatements(now.date());
        const SalesSummaryDay summaryToday = summary.value(QStringLiteral("2026-03-02"));
        EXPECT_NEAR(m.todaySalesReturn, c.returned, 1e-6) << "today's returns";
        EXPECT_NEAR(m.todaySalesReturn, summaryToday.returns, 1e-6) << "today's returns, as the summary";
        EXPECT_NEAR(m.todaySales, today.totalRevenue(), 1e-6) << "today's sales, as the profit and loss of the day";
        EXPECT_NEAR(m.todaySales, summaryToday.netSales, 1e-6) << "today's sales, as the summary";
        // Today's profit is held against the net income of the day, while the chart's daily profit
        // further down is revenue less cost of goods only.
        EXPECT_NEAR(m.todayProfit, today.netIncome(), 1e-6) << "today's profit";

        // Seven days ending on 2 March take in both the sale and the returns, which is why the
        // chart's sales can be expected to add up to the whole book.
        ASSERT_EQ(m.dailySeries.size(), 7u);
        double chartSales = 0;
        for (const DailySeriesPoint& point : m.dailySeries) {
            SCOPED_TRACE(point.date.toString(Qt::ISODate).toStdString());
            const ProfitLossData day = dayOfStatements(point.date.date());
            const SalesSummaryDay shown = summary.value(point.date.date().toString(Qt::ISODate));
            EXPECT_NEAR(point.sales, day.totalRevenue(), 1e-6);
            EXPECT_NEAR(point.profit, day.totalRevenue() - day.totalCogs(), 1e-6);
            EXPECT_NEAR(point.sales, shown.netSales, 1e-6);
            EXPECT_NEAR(point.profit, shown.grossProfit, 1e-6);
            chartSales += point.sales;
        }
        EXPECT_NEAR(chartSales, c.net, 1e-6) << "the chart's days hold the whole book";
    }
}

// Row by row: the day a return is made takes back its goods' cost with its amount, and each
// product's and line's row takes back its own goods, so no returned line reads as a loss.
TEST_F(SalesReturnCostTest, EachDayProductAndLineTakesBackItsOwnReturnedGoods)
{
    struct Figures {
        double net;
        double cost;
    };
    using ByKey = std::map<QString, Figures>;
    struct Case {
        const char* name;
        std::function<void()> act;
        // Figures left per product: one p1 back turns 400 and 160 into 300 and 120 and leaves p2
        // at 100 and 60.
        ByKey products;  // the product tabs
        ByKey lines;     // the lines of the product and customer tab, by product
    };
    const QDateTime later = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    const std::vector<Case> cases = {
        {"one of four p1 back the next day",
         [&] { returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {}, QStringLiteral("credit_note")); },
         {{"p1", {300, 120}}, {"p2", {100, 60}}},
         {{"p1", {300, 120}}, {"p2", {100, 60}}}},
        {"all p2 back",
         [&] { returns().createSaleReturn(soldId, later, {returnCostLine("p2", 2, 50)}, {}, QStringLiteral("credit_note")); },
         {{"p1", {400, 160}}, {"p2", {0, 0}}},
         {{"p1", {400, 160}}, {"p2", {0, 0}}}},
        {"a return cancelled",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 2, 100)}, {}, QStringLiteral("credit_note"));
             returns().cancelReturn(lastReturnId());
         },
         {{"p1", {400, 160}}, {"p2", {100, 60}}},
         {{"p1", {400, 160}}, {"p2", {100, 60}}}},
        {"one p1 back for one p2",
         [&] {
             // p2 gains what the exchange handed out: 100 + 50 = 150 net and 60 + 30 = 90 cost,
             // while p1 loses 100 and 40.
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {returnCostLine("p2", 1, 50)},
                                          QStringLiteral("credit_note"));
         },
         {{"p1", {300, 120}}, {"p2", {150, 90}}},
         {{"p1", {300, 120}}, {"p2", {150, 90}}}},
        // p3 is on no invoice: its row holds what the exchange sold of it, and so does the
        // invoice's row of its goods on the lines tab.
        {"one p1 back for a p3 never sold", [&] { exchangeForAThirdProduct(later); },
         {{"p1", {300, 120}}, {"p2", {100, 60}}, {"p3", {60, 20}}},
         {{"p1", {300, 120}}, {"p2", {100, 60}}, {"p3", {60, 20}}}},
    };
    // Goes through the wanted keys and compares the row shown for each. A key without a row passes
    // only if zero was wanted, so a product returned in full may either show a zero row or be left
    // out.
    const auto expectFigures = [](const char* what, const ByKey& shown, const ByKey& wanted) {
        SCOPED_TRACE(what);
        for (const auto& [key, figures] : wanted) {
            SCOPED_TRACE(key.toStdString());
            const auto found = shown.find(key);
            if (found == shown.end()) {
                EXPECT_NEAR(figures.cost, 0, 1e-6) << "no row";
                EXPECT_NEAR(figures.net, 0, 1e-6) << "no row";
                continue;
            }
            EXPECT_NEAR(found->second.cost, figures.cost, 1e-6);
            EXPECT_NEAR(found->second.net, figures.net, 1e-6);
        }
    };
    const SalesReportFilter all;
    const QString walkIn = QStringLiteral("Walk-in");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshBusiness();
        c.act();
        for (const bool kept : {true, false}) {
            SCOPED_TRACE(kept ? "kept" : "from the rows");
            ByKey days, products, lines;
            for (const SalesSummaryDay& day : (kept ? loadSalesSummary(db(), tenant, all) : loadSalesSummaryFromRows(db(), tenant, all)).days)
                days[day.day] = {day.netSales, day.costOfSales};
            // The product tab has one row for a product, so the figures are assigned; the lines
            // below are added up, as one product can have several rows there.
            for (const SalesByProductRow& row :
                 kept ? loadSalesByProduct(db(), tenant, all) : loadSalesByProductFromRows(db(), tenant, all))
                products[row.productId] = {row.netSales, row.cost};
            // The kept side is read through the page and the other side through the full report.
            // The limit of 50 is well above the number of rows in this book.
            for (const SalesLineReportRow& row : kept ? loadSalesLinePage(db(), tenant, all, walkIn, SalesLinePageRequest{.limit = 50})
                                                      : loadSalesLineReport(db(), tenant, all, walkIn)) {
                EXPECT_NEAR(row.profit, row.netSales - row.cost, 1e-6);
                // A key not seen before starts at zero for both figures, so the first row of a
                // product can be added like the rest.
                Figures& line = lines[row.productId];
                line.net += row.netSales, line.cost += row.cost;
            }
            // Each day as the profit and loss of that day alone reads it.
            ByKey statements;
            // The two days of the story are compared even if the summary shows no row for them.
            // Any other day the summary does show is added, because expectFigures() looks only at
            // the keys it is told to want.
            QSet<QDate> dates{QDate(2026, 3, 1), QDate(2026, 3, 2)};
            for (const auto& shownDay : days)
                dates.insert(QDate::fromString(shownDay.first, Qt::ISODate));
            for (const QDate date : dates) {
                const StatementPeriod day{QDateTime(date, QTime(0, 0)), QDateTime(date, QTime(0, 0))};
                const ProfitLossData pl = loadStatementBook(db(), tenant, day).profitLoss([](const QString& key) { return key; });
                statements[date.toString(Qt::ISODate)] = {pl.totalRevenue(), pl.totalCogs()};
            }
            // The returns come a day later, so the day of the sale keeps its full cost of 220 in
            // each case. This also stops two empty sides from passing as equal.
            ASSERT_NEAR(statements[QStringLiteral("2026-03-01")].cost, 220, 1e-6) << "the day of the sale";
            expectFigures("the summary's days", days, statements);
            expectFigures("the product tab", products, c.products);
            expectFigures("the lines", lines, c.lines);
            // Each day alone, the day of the returns selling nothing: the product and customer
            // rows add up as that day's profit and loss.
            for (const QDate date : {QDate(2026, 3, 1), QDate(2026, 3, 2)}) {
                SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
                SalesReportFilter day;
                day.from = QDateTime(date, QTime(0, 0));
                // From and to are the same midnight, which covers the one day, as it does for the
                // statements above.
                day.to = day.from;
                Figures sum{0, 0};
                // On 2 March there are only returns and exchanges: one p1 back must read as -100
                // net and -40 cost here, although no invoice bears that date.
                for (const SalesByProductRow& row : kept ? loadSalesByProduct(db(), tenant, day) : loadSalesByProductFromRows(db(), tenant, day)) {
                    EXPECT_NEAR(row.grossProfit, row.netSales - row.cost, 1e-6);
                    sum.net += row.netSales, sum.cost += row.cost;
                }
                const Figures& books = statements[date.toString(Qt::ISODate)];
                EXPECT_NEAR(sum.net, books.net, 1e-6) << "the product tab's net sales";
                EXPECT_NEAR(sum.cost, books.cost, 1e-6) << "the product tab's cost";
                Figures customers{0, 0};
                for (const SalesByCustomerRow& row : kept ? loadSalesByCustomer(db(), tenant, day, walkIn)
                                                          : loadSalesByCustomerFromRows(db(), tenant, day, walkIn)) {
                    EXPECT_NEAR(row.grossProfit, row.netSales - row.cost, 1e-6);
                    customers.net += row.netSales, customers.cost += row.cost;
                }
                EXPECT_NEAR(customers.net, books.net, 1e-6) << "the customer tab's net sales";
                EXPECT_NEAR(customers.cost, books.cost, 1e-6) << "the customer tab's cost";
            }
        }
    }
}

TEST_F(SalesReturnCostTest, TheStockBalanceCountsReturnsAsItsLedgerDoesAndTheFormsStockAsOpening)
{
    // A product entered with 20 on hand, 7 sold, 4 back, 2 back and that return cancelled.
    addTeaFromForm(QStringLiteral("p9"));
    // Paid in full, 7 × 100, so the returns below can be settled in cash.
    const QString sold = record(sale({line(QStringLiteral("p9"), 7, 100)}, 700, QStringLiteral("cash"), customer)).id;
    const QDateTime later(QDate(2026, 3, 2), QTime(9, 30));
    returns().createSaleReturn(sold, later, {returnCostLine("p9", 4, 100)}, {}, QStringLiteral("cash"));
    returns().createSaleReturn(sold, later, {returnCostLine("p9", 2, 100)}, {}, QStringLiteral("cash"));
    // Cancels the return of 2, the one written last. What stays is 20 - 7 + 4 + 2 - 2 = 17.
    returns().cancelReturn(lastReturnId());

    InventoryReportFilter item;
    item.productId = QStringLiteral("p9");
    const StockLedger ledger = loadStockLedger(db(), tenant, item);
    // Gross movement by direction, with the opening stock counted as coming in: 20 + 4 + 2 = 26 in
    // and 7 + 2 = 9 out, which also leaves 17.
    double in = 0, out = 0;
    QStringList types;
    for (const StockLedgerMovement& move : ledger.movements) {
        (move.quantity > 0 ? in : out) += std::abs(move.quantity);
        types << move.type;
    }
    // A cancelled return keeps its own movement and gets an opposite one after it, so it counts
    // once in and once out.
    EXPECT_EQ(types, (QStringList{"opening", "sale", "sales_return", "sales_return", "return_cancel"}));

    struct Case {
        const char* name;
        std::optional<QDateTime> from;
        double opening, stockIn, stockOut;
    };
    // Whatever the start date, opening plus in less out must give 17: 20 + 6 - 9 for the whole
    // book and 13 + 6 - 2 from 2 March, where the sale of 7 has moved into the opening figure.
    const Case cases[] = {
        {"the whole book: the form's stock is opening", std::nullopt, 20, 6, 9},
        {"from the day of the sale: what stood before is opening", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 20, 6, 9},
        {"from the day of the returns: the sale is before", QDateTime(QDate(2026, 3, 2), QTime(0, 0)), 13, 6, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventoryReportFilter filter = item;
        filter.from = c.from;
        const StockBalanceReport report = loadStockBalance(db(), tenant, filter);
        // There must be exactly one line before front() is taken, and a second one would mean the
        // stock was split.
        ASSERT_EQ(report.lines.size(), 1u);
        const StockBalanceLine& l = report.lines.front();
        EXPECT_EQ((std::vector<double>{l.opening, l.stockIn, l.stockOut, l.damage, l.adjustment, l.otherMovements, l.closing}),
                  (std::vector<double>{c.opening, c.stockIn, c.stockOut, 0, 0, 0, 17}));
    }
    EXPECT_EQ(in, 26) << "the ledger's in: the opening stock and both returns";
    EXPECT_EQ(out, 9) << "the ledger's out: the sale and the cancelled return";
}

// The figures kept by triggers for the sales tabs stay those a recount takes from the rows,
// whatever the services write, one kind of change after another on one book.
TEST_F(SalesReturnCostTest, TheKeptSalesFiguresEqualARecountAfterEachKindOfChange)
{
    const QDateTime later = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    // Filled by the steps below and used by later ones. The steps share one book and build on each
    // other, so their order matters.
    QString walkInSale, partialReturn, taxedSale;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a sale to a walk-in", [&] { walkInSale = record(sale({line(QStringLiteral("p2"), 3, 50)}, 150)).id; }},
        {"a taxed sale to the customer",
         [&] {
             taxedSale = record(sale({line(QStringLiteral("p1"), 2, 100, 0, 10)}, 0, QStringLiteral("credit"), customer)).id;
         }},
        {"a taxed return",
         [&] { returns().createSaleReturn(taxedSale, later, {returnCostLine("p1", 1, 100, 10)}, {}, QStringLiteral("credit_note")); }},
        {"a taxed exchange",
         [&] {
             // The p2 handed out is taxed at 5 % while the p1 coming back is taxed at 10 %, so the
             // tax changes by -10 + 2.50. A single rate applied to the difference of 50 would give
             // another figure.
             returns().createSaleReturn(taxedSale, later, {returnCostLine("p1", 1, 100, 10)}, {returnCostLine("p2", 1, 50, 5)},
                                          QStringLiteral("credit_note"));
         }},
        {"the taxed return cancelled",
         [&] {
             // By now the exchange is the last return, so the plain return is found as the oldest
             // one of this invoice.
             const auto taxed = db().salesReturns().select(Query{.where = QStringLiteral("\"original_invoice_id\" = ?"),
                                                                 .args = {taxedSale},
                                                                 .orderBy = QStringLiteral("rowid"),
                                                                 .limit = 1});
             returns().cancelReturn(taxed.front().id);
         }},
        {"a partial return",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {}, QStringLiteral("credit_note"));
             // Kept for the last step, since the exchange that follows becomes the latest return.
             partialReturn = lastReturnId();
         }},
        {"an exchange",
         [&] {
             returns().createSaleReturn(soldId, later, {returnCostLine("p2", 1, 50)}, {returnCostLine("p1", 2, 100)},
                                          QStringLiteral("credit_note"));
         }},
        {"the exchange cancelled", [&] { returns().cancelReturn(lastReturnId()); }},
        {"a sale cancelled", [&] { returns().cancelSale(walkInSale); }},
        {"a return taken away, as a peer's delete does",
         [&] {
             // The rows are deleted straight from their tables without the return service, so the
             // kept figures can follow only through the triggers. The transaction makes the lines
             // and their return go together.
             db().transaction([&] {
                 db().salesReturnItems().deleteWhere(QStringLiteral("\"return_id\" = ?"), {partialReturn});
                 db().salesReturns().deleteWhere(QStringLiteral("\"id\" = ?"), {partialReturn});
             });
         }},
    };
    const QStringList tables{kSalesDaySliceTotalsTable, kSalesDaySliceSumsTable, kSalesLinePairsTable,    kSalesLineTotalsTable,
                             kSalesInvoiceFiguresTable, kSalesProductTotalsTable, kSalesCustomerTotalsTable};
    for (const auto& [change, act] : changes) {
        SCOPED_TRACE(change);
        act();
        // What the triggers left must be copied before the recount, which writes the same tables
        // again.
        std::vector<QStringList> kept;
        for (const QString& table : tables)
            kept.push_back(keptRows(table));
        // The recount renews the kept tables after each step, so the next change starts from
        // counted figures and a difference belongs to the change named in the trace.
        ensureSalesDaySliceTotals(db(), true);
        ensureSalesLineKeptTotals(db(), true);
        ensureSalesProductTotals(db(), true);
        ensureSalesCustomerTotals(db(), true);
        for (qsizetype t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(tables[t].toStdString());
            // Two empty lists would also be equal, so each table must hold something for the
            // comparison to mean anything.
            EXPECT_FALSE(kept[t].isEmpty());
            EXPECT_EQ(kept[t], keptRows(tables[t]));
        }
        // And the tabs read from them as from the rows.
        const SalesSummary summary = loadSalesSummary(db(), tenant, {});
        const SalesSummary rows = loadSalesSummaryFromRows(db(), tenant, {});
        // The days are compared by position below, so both lists must have the same length first.
        ASSERT_EQ(summary.days.size(), rows.days.size());
        for (std::size_t d = 0; d < rows.days.size(); ++d) {
            EXPECT_EQ(summary.days[d].day, rows.days[d].day);
            EXPECT_NEAR(summary.days[d].returns, rows.days[d].returns, 1e-6);
            EXPECT_NEAR(summary.days[d].netSales, rows.days[d].netSales, 1e-6);
            EXPECT_NEAR(summary.days[d].costOfSales, rows.days[d].costOfSales, 1e-6);
            EXPECT_NEAR(summary.days[d].tax, rows.days[d].tax, 1e-6);
            EXPECT_NEAR(summary.days[d].total, rows.days[d].total, 1e-6);
        }
    }
    // At the end the customer's sale stands whole (its return taken away, its exchange cancelled),
    // the walk-in sale is cancelled and the taxed sale of 200 + 20 keeps its exchange: one p1 of
    // 100 + 10 back, one p2 of 50 + 2.50 out.
    const SalesSummaryDay totals = loadSalesSummary(db(), tenant, {}).totals;
    // 500 from the first sale, then 200 - 100 + 50 from the taxed one.
    EXPECT_NEAR(totals.netSales, 650, 1e-6);
    // 20 of tax on the sale, 10 back with the p1 and 2.50 on the p2 handed out.
    EXPECT_NEAR(totals.tax, 12.5, 1e-6);
    EXPECT_NEAR(totals.total, 662.5, 1e-6);
}

// A file whose kept figures were written by triggers that took an exchange's whole returned
// amount off is counted again at its open, and reads the exchange as the statements do.
TEST_F(SalesReturnCostTest, AFileKeptByTheEarlierRuleCountsItsReturnsAgainAtItsOpen)
{
    // Today's trigger texts put back in the earlier rule's words, as such a file stores them.
    const std::vector<std::pair<QString, QString>> earlier = {
        {salesReturnAmountSql(QStringLiteral("NEW")), QStringLiteral("coalesce(NEW.returned_total * coalesce(NEW.exchange_rate_at_return, 1), 0)")},
        {salesReturnAmountSql(QStringLiteral("OLD")), QStringLiteral("coalesce(OLD.returned_total * coalesce(OLD.exchange_rate_at_return, 1), 0)")},
        {salesReturnAmountSql(QStringLiteral("r")), QStringLiteral("coalesce(r.returned_total * coalesce(r.exchange_rate_at_return, 1), 0)")},
        {salesReturnLineAmountSql(QStringLiteral("ri"), QStringLiteral("r")), QStringLiteral("ri.line_total * coalesce(r.exchange_rate_at_return, 1)")},
    };
    int rewritten = 0;
    // One transaction, so the triggers are exchanged together or not at all.
    db().transaction([&] {
        // SQLite stores the text a trigger was created with, so the expressions the amount
        // functions return today can be found in it word for word.
        for (const auto& row : db().customSelect(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger'")).rows) {
            QString text = row[1].toText();
            for (const auto& [today, before] : earlier)
                text.replace(today, before);
            // A trigger without any of these expressions stays as it is.
            if (text == row[1].toText())
                continue;
            // A trigger has to go before another of the same name can be created.
            db().customStatement(QStringLiteral("DROP TRIGGER ") + row[0].toText());
            db().customStatement(text);
            ++rewritten;
        }
    });
    // If no text matched, today's triggers would still be in place and the rest of the test would
    // prove nothing about the earlier rule.
    ASSERT_GT(rewritten, 0);
    const QDateTime later = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
    // Under today's rule this exchange takes 100 - 50 = 50 off. The earlier expressions take the
    // full returned total of 100 off the summary, and both line amounts, 100 and 50, off the
    // lines.
    returns().createSaleReturn(soldId, later, {returnCostLine("p1", 1, 100)}, {returnCostLine("p2", 1, 50)},
                                 QStringLiteral("credit_note"));
    // The summary's days and the lines' pages, both read from kept figures.
    const auto expectNet = [this](double summary, double lines, const char* why) {
        SCOPED_TRACE(why);
        const SalesReportFilter all;
        double shown = 0;
        for (const SalesLineReportRow& row : loadSalesLinePage(db(), tenant, all, QStringLiteral("Walk-in"), SalesLinePageRequest{.limit = 50}))
            shown += row.netSales;
        // The summary and the lines come from different kept tables, so each has its own expected
        // figure. db() is asked for again at each call, which lets the same check run before and
        // after the file is reopened.
        EXPECT_NEAR(loadSalesSummary(db(), tenant, all).totals.netSales, summary, 1e-6) << "the summary";
        EXPECT_NEAR(shown, lines, 1e-6) << "the lines";
    };
    // The summary took the whole 100 back, the lines the exchanged p2 as returned too.
    expectNet(400, 350, "the earlier triggers");
    // Closing and opening the file is the only thing done between the two checks, so the change
    // from 400 and 350 to 450 comes from the open itself.
    reopen();
    expectNet(450, 450, "counted again at the open");
    // The cancellation must add back the same 50 that the recount took off. The figures reach 500
    // only if the triggers now in the file follow the same rule as the recount, not just if the
    // sums were put right.
    returns().cancelReturn(lastReturnId());
    expectNet(500, 500, "today's triggers keep it after the open");
}

} // namespace
