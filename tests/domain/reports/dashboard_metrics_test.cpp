/*
 * Checks the dashboard figures, and the time windows and account roles beneath them, against
 * hand-worked values and against a second calculation in plain loops. The fixture sets the time
 * zone and a chart of accounts, and its helpers write journal entries, invoices, returns and
 * adjustments for computeDashboardMetrics to read. The reference calculation shares
 * dashboardWindow and dashboardSelections with the rest, so an error in those would not show in
 * the comparison; the two tests that check them directly cover that. Local dates depend on the
 * zone, which is set before the first test and must stay in place until the last.
 */
#include "domain/reports/dashboard_metrics.h"

#include "base/money.h"
#include "database/schema_accounting.h"
#include "support/business_file.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QTimeZone>

#include <cstdlib>
#include <ctime>
#include <map>
#include <random>

namespace {

const QString kTenant = QStringLiteral("t1");
// A second tenant whose rows must never reach the figures of the first.
const QString kOther = QStringLiteral("t2");

// Kabul is four and a half hours off UTC, so the local day and the ledger's UTC day differ at
// both ends of every day.
class DashboardMetricsTest : public BusinessFileTest {
protected:
    // Runs once before the suite's tests. Changing the variable is not enough; tzset makes the C
    // library read it again.
    static void SetUpTestSuite()
    {
        qputenv("TZ", "Asia/Kabul");
        tzset();
    }
    // The zone belongs to the whole process, so suites that run later would otherwise get Kabul
    // time as well.
    static void TearDownTestSuite()
    {
        qunsetenv("TZ");
        tzset();
    }

    void SetUp() override
    {
        // The base class goes first, because the chart below is written through db().
        BusinessFileTest::SetUp();
        // 4.5 hours are 16200 seconds. If the zone had not taken effect, local and UTC midnight
        // could coincide and the day tests would prove little, so the test stops here.
        ASSERT_EQ(QDateTime(QDate(2025, 6, 1), QTime(0, 0)).offsetFromUtc(), 16200) << "the zone did not take";
        // Codes with a suffix such as 1000-2 or 5000-1 sit beside their plain parents, and some
        // types are written "Income" or "EXPENSE", so that matching by code and by type is put to
        // the test.
        const struct {
            const char* id;
            const char* code;
            const char* type;
        } chart[] = {
            {"cash", "1000", "asset"},         {"till", "1000-2", "asset"},      {"bank", "1100", "asset"},
            {"bank1", "1100-1", "asset"},      {"ar", "1200", "asset"},          {"ar3", "1200-3", "asset"},
            {"stock", "1300", "asset"},        {"transit", "1350", "asset"},     {"fixed", "1500", "asset"},
            {"ap", "2000", "liability"},       {"ap2", "2000-2", "liability"},   {"sales", "4000", "Income"},
            {"service", "4100", "income"},     {"other", "4200", "income"},      {"returns", "4900", "expense"},
            {"cogs", "5000", "expense"},       {"cogs1", "5000-1", "EXPENSE"},   {"rent", "6000", "expense"},
        };
        for (const auto& account : chart)
            addAccount(kTenant, QString::fromLatin1(account.id), QString::fromLatin1(account.code),
                       QString::fromLatin1(account.type));
    }

    void addAccount(const QString& tenant, const QString& id, const QString& code, const QString& type)
    {
        // The id is the tenant joined to the short name, "t1sales" or "t2sales", so both tenants
        // can own an account of the same short name. The code also serves as the account's name.
        db().customStatement(QStringLiteral("INSERT INTO coa_accounts (id, tenant_id, account_code, name_en, account_type) "
                                            "VALUES (?, ?, ?, ?, ?)"),
                             {tenant + id, tenant, code, code, type});
    }

    // One two-line entry: debit one account, credit another.
    void post(const QDateTime& when, const char* debitAccount, const char* creditAccount, double amount,
              const QString& tenant = kTenant)
    {
        // The serial is shared by the helpers, so an id stays unique within a test whatever the
        // order of calls.
        const QString id = QStringLiteral("je%1").arg(++m_serial);
        db().customStatement(QStringLiteral("INSERT INTO journal_entries (id, tenant_id, entry_date) VALUES (?, ?, ?)"),
                             {id, tenant, when.toSecsSinceEpoch()});
        // A line stores no tenant of its own; it belongs to one through its entry. The account id
        // gets the same tenant prefix that addAccount gives it.
        const auto line = [&](const char* account, double debit, double credit) {
            db().customStatement(QStringLiteral("INSERT INTO journal_lines (id, journal_entry_id, coa_account_id, debit, credit) "
                                                "VALUES (?, ?, ?, ?, ?)"),
                                 {QStringLiteral("jl%1").arg(++m_serial), id, tenant + QString::fromLatin1(account), debit, credit});
        };
        // The same amount on both sides keeps the entry balanced.
        line(debitAccount, amount, 0.0);
        line(creditAccount, 0.0, amount);
    }

    void sale(const QDateTime& when, double total, double paid, double rate, const char* status = "paid")
    {
        // Values in a braced list are evaluated from left to right, so the serial raised for the
        // id is the one used in the number: "s5" goes with "INV-5". The other helpers rely on this
        // too.
        db().customStatement(QStringLiteral("INSERT INTO sales_invoices (id, tenant_id, invoice_number, total, subtotal, amount_paid, "
                                            "exchange_rate_at_invoice, payment_status, invoice_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {QStringLiteral("s%1").arg(++m_serial), kTenant, QStringLiteral("INV-%1").arg(m_serial), total, total,
                              paid, rate, QString::fromLatin1(status), when.toSecsSinceEpoch()});
    }

    // Total and paid are in the invoice's currency; the figures multiply them by the rate to reach
    // the base currency.
    void purchase(const QDateTime& when, double total, double paid, double rate, const char* transit = "received")
    {
        db().customStatement(QStringLiteral("INSERT INTO purchase_invoices (id, tenant_id, invoice_number, total, amount_paid, "
                                            "exchange_rate_at_invoice, transit_status, invoice_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {QStringLiteral("p%1").arg(++m_serial), kTenant, QStringLiteral("PUR-%1").arg(m_serial), total, paid,
                              rate, QString::fromLatin1(transit), when.toSecsSinceEpoch()});
    }

    // Goods of a subtotal taken back with 10 % tax, less goods of another handed out in exchange.
    void salesReturn(const QDateTime& when, double subtotal, double rate, const char* status = "completed", double exchanged = 0)
    {
        // Total, subtotal and tax are stored apart: a subtotal of 30 is saved with a tax of 3 and
        // a total of 33. A figure that took the total by mistake would therefore differ.
        db().customStatement(QStringLiteral("INSERT INTO sales_returns (id, tenant_id, return_no, returned_total, returned_subtotal, "
                                            "returned_tax, exchange_subtotal, exchange_rate_at_return, status, return_date) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {QStringLiteral("r%1").arg(++m_serial), kTenant, QStringLiteral("RET-%1").arg(m_serial), subtotal * 1.1,
                              subtotal, subtotal * 0.1, exchanged, rate, QString::fromLatin1(status), when.toSecsSinceEpoch()});
    }

    // The impact keeps its sign, negative for a loss of value.
    void adjustment(const QDateTime& when, const char* type, double impact)
    {
        db().customStatement(QStringLiteral("INSERT INTO stock_adjustments (id, tenant_id, warehouse_id, adjustment_no, "
                                            "adjustment_type, total_value_impact, adjustment_date) VALUES (?, ?, 'w', ?, ?, ?, ?)"),
                             {QStringLiteral("a%1").arg(++m_serial), kTenant, QStringLiteral("ADJ-%1").arg(m_serial),
                              QString::fromLatin1(type), impact, when.toSecsSinceEpoch()});
    }

    void movement(const QDateTime& when, const char* type, double qty, double cost)
    {
        db().customStatement(QStringLiteral("INSERT INTO stock_movements (id, tenant_id, product_id, warehouse_id, qty_delta, "
                                            "unit_cost, movement_type, movement_date) VALUES (?, ?, 'p', 'w', ?, ?, ?, ?)"),
                             {QStringLiteral("m%1").arg(++m_serial), kTenant, qty, cost, QString::fromLatin1(type),
                              when.toSecsSinceEpoch()});
    }

    // The end is stored as midnight at the start of the last day, so the rest of that day counts
    // only because dashboardWindow extends it.
    static FiscalYear year(QDate start, QDate end)
    {
        FiscalYear y;
        y.id = QStringLiteral("fy");
        y.tenantId = kTenant;
        y.startDate = QDateTime(start, QTime(0, 0));
        y.endDate = QDateTime(end, QTime(0, 0));
        return y;
    }

    // Starts at 0 for each test, since GoogleTest creates a new fixture object every time.
    int m_serial = 0;
};

// 10:30 in Kabul is 06:00 UTC, so at this moment both calendars agree on the date; the edges of
// the day are tested with other moments.
const QDateTime kNow(QDate(2025, 6, 15), QTime(10, 30));

TEST_F(DashboardMetricsTest, TheWindowsTakeTheLastDayWholeAndTodayOnlyInsideThePeriod)
{
    const FiscalYear june = year(QDate(2025, 6, 1), QDate(2025, 6, 30));
    // The window answers three separate questions: whether a moment lies in the period, whether it
    // is no later than the period's end, and whether it is today.
    const DashboardWindow w = dashboardWindow(june.startDate, june.endDate, kNow);
    struct Case {
        const char* name;
        QDateTime moment;
        bool inPeriod;
        // Has no lower limit, as balances carry everything booked before the year: 31 May is
        // outside the period but still counts here.
        bool asOfEnd;
        bool today;
    };
    // Today runs to 23:59:59 although now is 10:30, so an entry dated later the same day is
    // included. The upper limit of the period is the midnight after 30 June, which itself is out.
    const Case cases[] = {
        {"the first instant of the year", QDateTime(QDate(2025, 6, 1), QTime(0, 0)), true, true, false},
        {"a second before the year", QDateTime(QDate(2025, 5, 31), QTime(23, 59, 59)), false, true, false},
        {"23:00 on the last day", QDateTime(QDate(2025, 6, 30), QTime(23, 0)), true, true, false},
        {"00:00 after the last day", QDateTime(QDate(2025, 7, 1), QTime(0, 0)), false, false, false},
        {"today at midnight", QDateTime(QDate(2025, 6, 15), QTime(0, 0)), true, true, true},
        {"today's last second", QDateTime(QDate(2025, 6, 15), QTime(23, 59, 59)), true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.inPeriod(c.moment), c.inPeriod) << c.name;
        EXPECT_EQ(w.asOfEnd(c.moment), c.asOfEnd) << c.name;
        EXPECT_EQ(w.isToday(c.moment), c.today) << c.name;
    }
    const DashboardWindow may = dashboardWindow(QDateTime(QDate(2025, 5, 1), QTime(0, 0)),
                                                QDateTime(QDate(2025, 5, 31), QTime(0, 0)), kNow);
    EXPECT_FALSE(may.isToday(kNow)) << "a year without today has no today";
    // Without dates the period is open at both ends, while today still follows the given moment.
    const DashboardWindow all = dashboardWindow(std::nullopt, std::nullopt, kNow);
    EXPECT_TRUE(all.inPeriod(QDateTime(QDate(1990, 1, 1), QTime(0, 0))));
    EXPECT_TRUE(all.isToday(kNow));
}

TEST_F(DashboardMetricsTest, AccountRolesTakeChildrenOnlyForCashAndBank)
{
    // Account "f" shares its first digits with cash but has no dash after 1000, so comparing the
    // bare beginning of the code would wrongly take it in.
    const DashboardSelections s = dashboardSelections({{"a", "1000-2", "asset"},
                                                       {"b", "1200-3", "asset"},
                                                       {"c", "5000-1", "expense"},
                                                       {"d", "5000", "Expense"},
                                                       {"e", "1100", "asset"},
                                                       {"f", "10000", "asset"}});
    EXPECT_EQ(s.cash, std::vector<QString>{"a"}) << "1000-2 is cash, 10000 is not";
    EXPECT_TRUE(s.receivables.empty()) << "1200-3 is not receivables";
    // The child 5000-1 is not cost of goods, so it falls to operating expense, while the plain
    // 5000 is kept out of it.
    EXPECT_EQ(s.operatingExpense, std::vector<QString>{"c"}) << "only the exact 5000 is cost of goods";
    EXPECT_EQ(s.allExpense, (std::vector<QString>{"c", "d"})) << "the type is read without its letter case";
    EXPECT_EQ(s.bank, std::vector<QString>{"e"});
}

TEST_F(DashboardMetricsTest, FiguresOfTheEdgeCases)
{
    // 09:30 local time, well inside today.
    const QDateTime today = kNow.addSecs(-3600);
    post(today, "till", "sales", 500);          // 1000-2 counts as cash
    post(today, "ar3", "service", 200);         // 1200-3 is not receivables
    post(today, "cogs1", "bank1", 40);          // 5000-1 is operating expense, 1100-1 is bank
    post(today, "cogs", "stock", 100);
    post(today, "ar", "sales", 50, kOther);     // another tenant's entry
    sale(today, 100, 100, 3);                   // 300 in base
    sale(today, 80, 80, 1, "cancelled");
    purchase(today, 60, 20, 2, "partial");
    salesReturn(kNow.addDays(-2), 30, 1);       // 33 with its tax
    salesReturn(today, 40, 2, "completed", 15); // 25 net of the exchange, at rate 2
    salesReturn(today, 70, 1, "cancelled");
    adjustment(kNow.addDays(-1), "damage", -120);
    adjustment(kNow.addDays(-1), "adjustment", -999);

    // No fiscal year is given, so the period is open and the period figures equal today's for the
    // entries above.
    const DashboardMetrics m = computeDashboardMetrics(db(), kTenant, std::nullopt, kNow);
    // 500 credited to sales and 200 to service; the other tenant's 50 is missing from the sum.
    EXPECT_DOUBLE_EQ(m.todaySales, 700);
    // Both expenses count against profit: 100 of cost of goods and 40 on 5000-1.
    EXPECT_DOUBLE_EQ(m.todayProfit, 700 - 140);
    EXPECT_DOUBLE_EQ(m.todayExpenses, 40);
    EXPECT_DOUBLE_EQ(m.todayCashIn, 500);
    EXPECT_DOUBLE_EQ(m.todayBankOut, 40);
    EXPECT_DOUBLE_EQ(m.accountReceivable, 0) << "1200-3 and the other tenant's 1200 stay out";
    // The paid 100 at rate 3. The sale of 80 at rate 1 would make it 380 if it were not cancelled.
    EXPECT_DOUBLE_EQ(m.todayCustomerReceipts, 300) << "converted by its rate; the cancelled sale left out";
    // (40 - 15) * 2 = 50.
    EXPECT_DOUBLE_EQ(m.todaySalesReturn, 50) << "before tax, less the exchange, by its rate; the cancelled one left out";
    // The invoice total at its rate, 60 * 2; the paid part, 20 * 2 = 40, is the separate figure
    // below.
    EXPECT_DOUBLE_EQ(m.todayPurchases, 120);
    EXPECT_DOUBLE_EQ(m.todayPaidToSuppliers, 40);
    EXPECT_DOUBLE_EQ(m.damageStock, 120) << "a damage counts by its magnitude, other adjustments not at all";
    // Stock was credited 100 without ever being debited; the balance is reported as it is, below
    // zero, and not raised to 0.
    EXPECT_DOUBLE_EQ(m.inventoryValue, -100);
    // Gross profit takes off the plain 5000 alone; the 40 on 5000-1 is deducted later, in net
    // profit.
    EXPECT_DOUBLE_EQ(m.grossProfit, 700 - 100);
    EXPECT_DOUBLE_EQ(m.plGrossProfit, 700 - 100);
    EXPECT_DOUBLE_EQ(m.plNetProfit, 600 - 40);
    // Checked before indexing. The series runs from the oldest day to today, so 0 is 9 June, 4 is
    // 13 June and 6 is 15 June.
    ASSERT_EQ(m.dailySeries.size(), 7u);
    EXPECT_DOUBLE_EQ(m.dailySeries[6].sales, 300 - 50) << "today's sale at rate 3 less today's return, the cancelled ones left out";
    EXPECT_DOUBLE_EQ(m.dailySeries[6].purchases, 120);
    // The purchase has the transit status "partial", and its full amount of 60 * 2 counts, not a
    // share of it.
    EXPECT_DOUBLE_EQ(m.dailySeries[6].transit, 120);
    EXPECT_DOUBLE_EQ(m.dailySeries[4].sales, -30) << "a return on a day without sales, without its tax";
    EXPECT_EQ(m.dailySeries[0].date, QDateTime(QDate(2025, 6, 9), QTime(0, 0)));

    // A year that ends before today: no today figures, days after the year are 0.
    const DashboardMetrics may = computeDashboardMetrics(db(), kTenant, year(QDate(2025, 5, 1), QDate(2025, 6, 13)), kNow);
    EXPECT_DOUBLE_EQ(may.todaySales, 0);
    EXPECT_DOUBLE_EQ(may.todayCustomerReceipts, 0);
    EXPECT_DOUBLE_EQ(may.totalSales, 0);
    // The series still ends today and not at the year's end, so index 4 stays the 13th.
    EXPECT_DOUBLE_EQ(may.dailySeries[4].sales, -30) << "the 13th is inside the year";
    EXPECT_DOUBLE_EQ(may.dailySeries[6].sales, 0);
    // A tenant without any rows gets zeros, not an error.
    EXPECT_EQ(computeDashboardMetrics(db(), QStringLiteral("nobody"), std::nullopt, kNow).totalSales, 0.0);
}

// What the figures must be, read from every row in memory as a plain scan would.
DashboardMetrics reference(AppDatabase& db, const QString& tenant, const DashboardWindow& w)
{
    // The tenant is filtered here in code and not in the SQL, so a wrong tenant condition in the
    // tested queries cannot be repeated by the reference.
    std::vector<DashboardChartAccount> chart;
    for (const auto& r : db.customSelect(QStringLiteral("SELECT id, account_code, account_type, tenant_id FROM coa_accounts")).rows)
        if (r[3].toText() == tenant)
            chart.push_back({r[0].toText(), r[1].toText(), r[2].toText()});
    const DashboardSelections s = dashboardSelections(chart);
    // First letter for the window, second for the side: p is the period, a is everything up to its
    // end, t is today; d is debit and c is credit.
    struct Agg {
        double pd = 0, pc = 0, ad = 0, ac = 0, td = 0, tc = 0;
    };
    QHash<QString, Agg> agg;
    // Holds this tenant's entries only, so a line whose entry is not found belongs to another
    // tenant and is skipped below.
    QHash<QString, QDateTime> entries;
    for (const auto& r : db.customSelect(QStringLiteral("SELECT id, entry_date, tenant_id FROM journal_entries")).rows)
        if (r[2].toText() == tenant)
            entries.insert(r[0].toText(), QDateTime::fromSecsSinceEpoch(r[1].toInt()));
    // Each line counts to the cent by the engine's own rounding, as the books sum it: the
    // program's rounding nudges amounts a hair below a half cent up, which a line stored with
    // more decimals may be, so it would disagree by a cent now and then.
    for (const auto& r : db.customSelect(QStringLiteral("SELECT journal_entry_id, coa_account_id, round(debit, 2), round(credit, 2) "
                                                        "FROM journal_lines"))
                             .rows) {
        const auto entry = entries.constFind(r[0].toText());
        if (entry == entries.constEnd())
            continue;
        Agg& a = agg[r[1].toText()];
        const double debit = r[2].toReal();
        const double credit = r[3].toReal();
        // Three independent checks, since one line can count in several windows: an entry of today
        // inside the year adds to all three pairs.
        if (w.inPeriod(*entry)) {
            a.pd += debit;
            a.pc += credit;
        }
        if (w.asOfEnd(*entry)) {
            a.ad += debit;
            a.ac += credit;
        }
        if (w.isToday(*entry)) {
            a.td += debit;
            a.tc += credit;
        }
    }
    // value() returns zeros for an account without lines and leaves the hash unchanged, so unused
    // accounts add nothing.
    const auto sum = [&](const std::vector<QString>& ids, auto pick) {
        double total = 0;
        for (const QString& id : ids)
            total += pick(agg.value(id));
        return total;
    };
    DashboardMetrics m;
    // Sales return accounts join the revenue list, so with credit minus debit their debits lower
    // the sales.
    std::vector<QString> netRevenue = s.revenue;
    netRevenue.insert(netRevenue.end(), s.salesReturns.begin(), s.salesReturns.end());
    // Income accounts grow on the credit side, expense and asset accounts on the debit side; the
    // order of the subtraction follows that, so a normal balance comes out positive.
    m.todaySales = sum(netRevenue, [](const Agg& a) { return a.tc - a.td; });
    m.todayProfit = sum(s.income, [](const Agg& a) { return a.tc - a.td; }) - sum(s.allExpense, [](const Agg& a) { return a.td - a.tc; });
    m.todayExpenses = sum(s.operatingExpense, [](const Agg& a) { return a.td - a.tc; });
    // Money in is the plain sum of debits, not a net balance: 500 received and 40 paid out give
    // 500 in and 40 out.
    m.todayCashIn = sum(s.cash, [](const Agg& a) { return a.td; });
    m.todayCashOut = sum(s.cash, [](const Agg& a) { return a.tc; });
    m.todayOtherIncome = sum(s.otherIncome, [](const Agg& a) { return a.tc - a.td; });
    m.todayBankIn = sum(s.bank, [](const Agg& a) { return a.td; });
    m.todayBankOut = sum(s.bank, [](const Agg& a) { return a.tc; });
    // Flows such as sales and expenses use the period sums, whereas balances such as stock, cash
    // and receivables use the sums up to the period's end, including earlier years.
    m.totalSales = sum(netRevenue, [](const Agg& a) { return a.pc - a.pd; });
    m.grossProfit = m.totalSales - sum(s.costOfGoods, [](const Agg& a) { return a.pd - a.pc; });
    m.inventoryValue = sum(s.inventory, [](const Agg& a) { return a.ad - a.ac; });
    m.stockInTransit = sum(s.goodsInTransit, [](const Agg& a) { return a.ad - a.ac; });
    m.cashInHand = sum(s.cash, [](const Agg& a) { return a.ad - a.ac; });
    m.bankBalance = sum(s.bank, [](const Agg& a) { return a.ad - a.ac; });
    m.totalExpenses = sum(s.operatingExpense, [](const Agg& a) { return a.pd - a.pc; });
    m.fixedAssets = sum(s.fixedAssets, [](const Agg& a) { return a.ad - a.ac; });
    m.accountReceivable = sum(s.receivables, [](const Agg& a) { return a.ad - a.ac; });
    // Credit minus debit, because a payable is a liability; the other balances here are assets and
    // are taken the other way round.
    m.accountsPayable = sum(s.payables, [](const Agg& a) { return a.ac - a.ad; });
    m.plGrossProfit = sum(s.income, [](const Agg& a) { return a.pc - a.pd; }) - sum(s.costOfGoods, [](const Agg& a) { return a.pd - a.pc; });
    m.plExpenses = m.totalExpenses;
    m.plNetProfit = m.plGrossProfit - m.plExpenses;
    for (const auto& r : db.customSelect(QStringLiteral("SELECT invoice_date, total, amount_paid, exchange_rate_at_invoice, tenant_id "
                                                        "FROM purchase_invoices")).rows) {
        if (r[4].toText() != tenant)
            continue;
        const QDateTime d = QDateTime::fromSecsSinceEpoch(r[0].toInt());
        // A missing rate means the base currency, so the amount counts at 1 and is not dropped.
        const double rate = r[3].isNull() ? 1.0 : r[3].toReal();
        // Purchases are taken whatever their transit status. Today and the period are separate
        // checks because one invoice may count in both.
        if (w.isToday(d)) {
            m.todayPurchases += r[1].toReal() * rate;
            m.todayPaidToSuppliers += r[2].toReal() * rate;
        }
        if (w.inPeriod(d))
            m.totalPurchases += r[1].toReal() * rate;
    }
    for (const auto& r : db.customSelect(QStringLiteral("SELECT invoice_date, amount_paid, exchange_rate_at_invoice, payment_status, "
                                                        "tenant_id FROM sales_invoices")).rows)
        if (r[4].toText() == tenant && r[3].toText() != QLatin1String("cancelled")
            && w.isToday(QDateTime::fromSecsSinceEpoch(r[0].toInt())))
            m.todayCustomerReceipts += r[1].toReal() * (r[2].isNull() ? 1.0 : r[2].toReal());
    for (const auto& r : db.customSelect(QStringLiteral("SELECT return_date, returned_subtotal, exchange_rate_at_return, status, tenant_id, "
                                                        "exchange_subtotal FROM sales_returns")).rows)
        if (r[4].toText() == tenant && r[3].toText() != QLatin1String("cancelled")
            && w.isToday(QDateTime::fromSecsSinceEpoch(r[0].toInt())))
            m.todaySalesReturn += (r[1].toReal() - r[5].toReal()) * (r[2].isNull() ? 1.0 : r[2].toReal());
    // The magnitude is taken row by row before adding, so damages of -100 and +40 give 140 and do
    // not offset each other.
    for (const auto& r : db.customSelect(QStringLiteral("SELECT adjustment_date, adjustment_type, total_value_impact, tenant_id "
                                                        "FROM stock_adjustments")).rows)
        if (r[3].toText() == tenant && r[1].toText() == QLatin1String("damage")
            && w.inPeriod(QDateTime::fromSecsSinceEpoch(r[0].toInt())))
            m.damageStock += std::abs(r[2].toReal());
    // The daily series is left empty, so the comparison below does not cover it; the edge case
    // test checks it.
    return m;
}

void expectSameFigures(const DashboardMetrics& a, const DashboardMetrics& e, const std::string& what)
{
    // Pointers to members let one loop compare the figures. A new figure is compared only once it
    // is added here.
    const double DashboardMetrics::*fields[] = {
        &DashboardMetrics::todaySales,        &DashboardMetrics::todayProfit,        &DashboardMetrics::todaySalesReturn,
        &DashboardMetrics::todayPurchases,    &DashboardMetrics::todayExpenses,      &DashboardMetrics::todayPaidToSuppliers,
        &DashboardMetrics::todayCustomerReceipts, &DashboardMetrics::todayCashIn,    &DashboardMetrics::todayCashOut,
        &DashboardMetrics::todayOtherIncome,  &DashboardMetrics::todayBankIn,        &DashboardMetrics::todayBankOut,
        &DashboardMetrics::totalSales,        &DashboardMetrics::grossProfit,        &DashboardMetrics::totalPurchases,
        &DashboardMetrics::inventoryValue,    &DashboardMetrics::stockInTransit,     &DashboardMetrics::damageStock,
        &DashboardMetrics::cashInHand,        &DashboardMetrics::bankBalance,        &DashboardMetrics::totalExpenses,
        &DashboardMetrics::fixedAssets,       &DashboardMetrics::accountReceivable,  &DashboardMetrics::accountsPayable,
        &DashboardMetrics::plGrossProfit,     &DashboardMetrics::plExpenses,         &DashboardMetrics::plNetProfit,
    };
    // The two calculations may add the same numbers in a different order, which changes the last
    // binary digits; the tolerance allows for that. The number in the message counts from 1 in the
    // order of the list above.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_NEAR(a.*fields[i], e.*fields[i], 1e-6) << what << ", figure " << i + 1;
}

TEST_F(DashboardMetricsTest, FiguresEqualAFullScanOnARandomBookAcrossLocalMidnights)
{
    // Every run gets a new book, and the trace prints the seed with a failure so that it can be
    // put here to repeat the run. C++ leaves the order of draws within one call's arguments open,
    // so another compiler may build a different book from the same seed.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The short names of the chart made in SetUp; post adds the tenant prefix.
    const char* accounts[] = {"cash", "till", "bank", "bank1", "ar",  "ar3",  "stock",  "transit", "fixed",
                              "ap",   "ap2",  "sales", "service", "other", "returns", "cogs", "cogs1", "rent"};
    // The other tenant needs a sales account with the same code 4000, so that mixing up tenants
    // would change the sales figure.
    addAccount(kOther, QStringLiteral("sales"), QStringLiteral("4000"), QStringLiteral("income"));
    // Moments cluster on both sides of local and UTC midnights around the year's ends and today.
    const QDateTime anchors[] = {QDateTime(QDate(2025, 6, 1), QTime(0, 0)), QDateTime(QDate(2025, 6, 30), QTime(23, 59, 59)),
                                 QDateTime(QDate(2025, 6, 15), QTime(0, 0)), QDateTime(QDate(2025, 6, 15), QTime(23, 59, 59)),
                                 QDateTime(QDate(2025, 6, 15), QTime(4, 30)), QDateTime(QDate(2025, 6, 10), QTime(4, 30))};
    // Both ends of the range are included, hence the - 1. The coin gives 0 in one draw of four,
    // and offsets reach three days to either side. The anchors at 04:30 local time are midnight in
    // UTC.
    std::uniform_int_distribution<int> pickAnchor(0, std::size(anchors) - 1), pickAccount(0, std::size(accounts) - 1),
        offset(-3 * 86400, 3 * 86400), nearEdge(-2, 2), coin(0, 3);
    // These amounts have far more than two decimals, which is what makes the rounding of each
    // journal line matter.
    std::uniform_real_distribution<double> amount(0.01, 1000.0), rate(0.5, 4.0);
    // Groups the inserts into one transaction: 600 entries of three statements and 150 rounds of
    // four more rows, 2400 in all.
    db().transaction([&] {
        for (int i = 0; i < 600; ++i) {
            // One moment in four lands within two seconds of an anchor, where a limit that is off
            // by one second would show.
            const QDateTime when = anchors[pickAnchor(random)].addSecs(coin(random) == 0 ? nearEdge(random) : offset(random));
            // Both sides may draw the same account. Its balance then stays the same, yet cash in
            // and cash out each still rise by the amount.
            post(when, accounts[pickAccount(random)], accounts[pickAccount(random)], amount(random), coin(random) == 0 ? kOther : kTenant);
            if (i % 4 == 0) {
                sale(when, amount(random), amount(random), rate(random), coin(random) == 0 ? "cancelled" : "partial");
                purchase(when, amount(random), amount(random), rate(random), coin(random) == 0 ? "none" : "received");
                salesReturn(when, amount(random), rate(random), coin(random) == 0 ? "cancelled" : "completed",
                            coin(random) == 0 ? amount(random) / 4 : 0.0);
                // The impact runs from about -500 to 500, so damages of either sign occur and the
                // magnitude rule is exercised.
                adjustment(when, coin(random) == 0 ? "damage" : "adjustment", amount(random) - 500);
            }
        }
    });
    const struct {
        const char* name;
        std::optional<FiscalYear> year;
        // The moments near midnight separate the two calendars: 00:00:01 on 15 June in Kabul is
        // still 19:30:01 on 14 June in UTC, so taking the UTC day as today would fail.
        QDateTime now;
    } cases[] = {
        {"no year, now midday", std::nullopt, kNow},
        {"June, now midday", year(QDate(2025, 6, 1), QDate(2025, 6, 30)), kNow},
        {"June, now a second after local midnight", year(QDate(2025, 6, 1), QDate(2025, 6, 30)),
         QDateTime(QDate(2025, 6, 15), QTime(0, 0, 1))},
        {"June, now at the last local second of a day", year(QDate(2025, 6, 1), QDate(2025, 6, 30)),
         QDateTime(QDate(2025, 6, 15), QTime(23, 59, 59))},
        {"a year without today", year(QDate(2025, 6, 1), QDate(2025, 6, 12)), kNow},
    };
    for (const auto& c : cases) {
        // The window is built from the same dates that are passed to the tested function, so both
        // sides work with equal limits.
        const DashboardWindow w = c.year ? dashboardWindow(c.year->startDate, c.year->endDate, c.now)
                                         : dashboardWindow(std::nullopt, std::nullopt, c.now);
        expectSameFigures(computeDashboardMetrics(db(), kTenant, c.year, c.now), reference(db(), kTenant, w), c.name);
    }
}

} // namespace
