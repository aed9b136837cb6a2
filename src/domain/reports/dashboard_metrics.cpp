/*
 * Turns the tenant's ledger and documents into the dashboard's tiles and its seven-day chart. The
 * date window and the account ids by role come first, since every later figure is a choice of one
 * window and one role. Ledger figures take the account movements of a window and add up the ids of
 * a role; document figures are summed straight in SQL within the same bounds. The chart is read
 * last and apart, through the sales summary and two grouped purchase queries joined on a local day
 * text.
 */
#include "domain/reports/dashboard_metrics.h"

#include "base/log.h"
#include "database/app_database.h"
#include "database/sales_line_kept_totals.h"
#include "database/schema_accounting.h"
#include "domain/accounting/trial_balance.h"
#include "domain/reports/sales_report_queries.h"

#include <QHash>

#include <exception>

namespace {

constexpr qint64 kSeriesDays = 7;
constexpr qint64 kDaySeconds = 86400;

// Both sides are kept apart so that one read of the ledger serves net balances as well as gross
// ins and outs.
struct Movement {
    double debit = 0.0;
    double credit = 0.0;
};
using Movements = QHash<QString, Movement>;

// Reads the trial balance of the window once and keys it by account id, so the tiles below look
// accounts up without further queries. A period with no start gives the running balance up to its
// end.
Movements movements(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period)
{
    Movements result;
    for (const AccountTotals& totals : trialBalance(db, tenantId, period))
        result.insert(totals.coaAccountId, {totals.debit, totals.credit});
    return result;
}

// Net balance in the debit direction: debits of 500 and credits of 120 give 380. An id with no
// movement in the window is looked up as a zero Movement, so it adds nothing and needs no check.
double debitBal(const Movements& window, const std::vector<QString>& ids)
{
    double sum = 0.0;
    for (const QString& id : ids) {
        const Movement m = window.value(id);
        sum += m.debit - m.credit;
    }
    return sum;
}

// The same balance seen from the credit side. Over revenue and returns accounts together, 1000
// credited to revenue and 150 debited to returns give 850.
double creditBal(const Movements& window, const std::vector<QString>& ids)
{
    return -debitBal(window, ids);
}

// One side only, without netting: cash receiving 300 and paying 100 shows 300 here and 100 from
// grossCredit.
double grossDebit(const Movements& window, const std::vector<QString>& ids)
{
    double sum = 0.0;
    for (const QString& id : ids)
        sum += window.value(id).debit;
    return sum;
}

double grossCredit(const Movements& window, const std::vector<QString>& ids)
{
    double sum = 0.0;
    for (const QString& id : ids)
        sum += window.value(id).credit;
    return sum;
}

// One base-currency sum of documents of the tenant dated in [from, to]; an open bound reads
// no bound. The expression and the condition are fixed text of this file.
double documentSum(AppDatabase& db, const QString& tenantId, const char* table, const char* dateColumn,
                   const QString& amount, const char* condition, std::optional<QDateTime> from, std::optional<QDateTime> to)
{
    // SQLite's total() gives 0.0 when no row matches, where sum() would give NULL. The arguments
    // must be pushed in the order of the placeholders: tenant, then from, then to.
    QString sql = QStringLiteral("SELECT total(%1) FROM %2 WHERE tenant_id = ?").arg(amount, QLatin1String(table));
    SqlArgs args{tenantId};
    if (condition && *condition)
        sql += QStringLiteral(" AND ") + QLatin1String(condition);
    if (from) {
        sql += QStringLiteral(" AND %1 >= ?").arg(QLatin1String(dateColumn));
        args.push_back(from->toSecsSinceEpoch());
    }
    if (to) {
        sql += QStringLiteral(" AND %1 <= ?").arg(QLatin1String(dateColumn));
        // Bounds are bound as whole seconds, so a day end of 23:59:59.999 becomes 23:59:59 and,
        // with <=, still takes in documents of that last second.
        args.push_back(to->toSecsSinceEpoch());
    }
    const SqlResult result = db.customSelect(sql, args);
    return result.rows.empty() ? 0.0 : result.rows.front()[0].toReal();
}

// A document amount in the base currency: a document without a stored rate counts at 1.
const QString kSaleAmountPaid = QStringLiteral("amount_paid * COALESCE(exchange_rate_at_invoice, 1)");
const QString kInvoiceTotal = QStringLiteral("total * COALESCE(exchange_rate_at_invoice, 1)");
const QString kPurchasePaid = QStringLiteral("amount_paid * COALESCE(exchange_rate_at_invoice, 1)");

// The statement must take the tenant and the first second, in that order, and answer a day text
// and a sum. Rows whose date gives no day are skipped.
QHash<QString, double> byDay(AppDatabase& db, const QString& sql, const QString& tenantId, qint64 first)
{
    QHash<QString, double> days;
    for (const auto& row : db.customSelect(sql, {tenantId, first}).rows) {
        if (row[0].isNull())
            continue;
        days.insert(row[0].toText(), row[1].isNull() ? 0.0 : row[1].toReal());
    }
    return days;
}

// Must spell the day as SQLite's date(..., 'localtime') does, or the chart's look-ups would miss
// and show 0.
QString dayKey(const QDateTime& day)
{
    return day.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

const DashboardMetrics& zeroDashboardMetrics()
{
    static const DashboardMetrics zero;
    return zero;
}

std::vector<DailySeriesPoint> computeDailySeries(AppDatabase& db, const QString& tenantId, const DashboardWindow& window)
{
    const QDateTime today = window.todayStart();
    // Six days back, as today is itself the seventh point.
    const QDateTime first = today.addSecs(-(kSeriesDays - 1) * kDaySeconds);
    const qint64 firstSeconds = first.toMSecsSinceEpoch() / 1000;

    // The sales and their profit by the summary's own reading of the days, so a return comes off
    // before tax, less what its exchange handed out, with its goods' cost, as the statements take it.
    SalesReportFilter days;
    days.from = first;
    days.to = QDateTime(today.date(), QTime(23, 59, 59, 999));
    QHash<QString, SalesSummaryDay> sales;
    for (const SalesSummaryDay& day : loadSalesSummary(db, tenantId, days).days)
        sales.insert(day.day, day);
    const auto purchases = byDay(
        db,
        QStringLiteral("SELECT date(p.invoice_date,'unixepoch','localtime') AS d, "
                       "COALESCE(SUM(p.total * COALESCE(p.exchange_rate_at_invoice,1)),0) AS v FROM purchase_invoices p "
                       "WHERE p.tenant_id = ? AND p.invoice_date >= ? GROUP BY d"),
        tenantId, firstSeconds);
    // A subset of the purchases above: the same amounts, limited to invoices whose transit status
    // is 'none' or 'partial'. A NULL status does not match.
    const auto inTransit = byDay(
        db,
        QStringLiteral("SELECT date(p.invoice_date,'unixepoch','localtime') AS d, "
                       "COALESCE(SUM(p.total * COALESCE(p.exchange_rate_at_invoice,1)),0) AS v FROM purchase_invoices p "
                       "WHERE p.tenant_id = ? AND p.transit_status IN ('none','partial') AND p.invoice_date >= ? GROUP BY d"),
        tenantId, firstSeconds);

    std::vector<DailySeriesPoint> points;
    points.reserve(kSeriesDays);
    for (qint64 i = 0; i < kSeriesDays; ++i) {
        DailySeriesPoint point;
        point.date = first.addSecs(i * kDaySeconds);
        // Each day gets a point even when it is outside the period, so the chart keeps seven. With
        // a period starting 1 July and today 3 July, 27 to 30 June stay 0 and the last three days
        // are filled.
        if (window.inPeriod(point.date)) {
            const QString key = dayKey(point.date);
            const SalesSummaryDay day = sales.value(key);
            point.sales = day.netSales;
            point.profit = day.grossProfit;
            point.purchases = purchases.value(key);
            point.transit = inTransit.value(key);
        }
        points.push_back(point);
    }
    return points;
}

DashboardMetrics computeDashboardMetrics(AppDatabase& db, const QString& tenantId, const std::optional<FiscalYear>& year,
                                         const QDateTime& now)
{
    const DashboardWindow window = year ? dashboardWindow(year->startDate, year->endDate, now)
                                        : dashboardWindow(std::nullopt, std::nullopt, now);

    std::vector<DashboardChartAccount> chart;
    for (const auto& row : db.customSelect(QStringLiteral("SELECT id, account_code, account_type FROM coa_accounts "
                                                          "WHERE tenant_id = ?"),
                                           {tenantId})
                               .rows)
        chart.push_back({row[0].toText(), row[1].toText(), row[2].toText()});
    const DashboardSelections s = dashboardSelections(chart);

    // Flows such as sales and expenses use the period's movements; balances such as cash, stock
    // and payables use everything up to its end, including what was posted before the period
    // began.
    const Movements period = movements(db, tenantId, LedgerPeriod{window.start, window.end});
    const Movements asOfEnd = movements(db, tenantId, LedgerPeriod{std::nullopt, window.end});
    const bool today = window.todayInPeriod();
    // When the period does not hold today the map stays empty, which makes every ledger figure of
    // today 0.
    const Movements todays = today ? movements(db, tenantId, LedgerPeriod{window.todayStart(), window.todayEnd()}) : Movements{};
    std::optional<QDateTime> todayFrom;
    std::optional<QDateTime> todayTo;
    if (today) {
        todayFrom = window.todayStart();
        todayTo = window.todayEnd();
    }
    // The check on today matters: with both bounds unset, documentSum would add up the whole
    // history instead of giving 0.
    const auto todaySum = [&](const char* table, const char* dateColumn, const QString& amount, const char* condition) {
        return today ? documentSum(db, tenantId, table, dateColumn, amount, condition, todayFrom, todayTo) : 0.0;
    };

    // Sales are revenue after returns, as the profit and loss and the summary's net sales read
    // them; the returns tile is what came back before tax less what exchanges handed out.
    std::vector<QString> netRevenue = s.revenue;
    netRevenue.insert(netRevenue.end(), s.salesReturns.begin(), s.salesReturns.end());

    DashboardMetrics m;
    m.todaySales = creditBal(todays, netRevenue);
    // Takes every income account less every expense account, cost of goods included, while
    // todayExpenses below leaves the cost of goods out.
    m.todayProfit = creditBal(todays, s.income) - debitBal(todays, s.allExpense);
    // IS NOT, unlike <>, also keeps returns whose status is NULL. The receipts' condition below
    // works the same way.
    m.todaySalesReturn
        = todaySum("sales_returns", "return_date", salesReturnAmountSql(QStringLiteral("sales_returns")), "status IS NOT 'cancelled'");
    m.todayPurchases = todaySum("purchase_invoices", "invoice_date", kInvoiceTotal, nullptr);
    m.todayExpenses = debitBal(todays, s.operatingExpense);
    m.todayPaidToSuppliers = todaySum("purchase_invoices", "invoice_date", kPurchasePaid, nullptr);
    m.todayCustomerReceipts = todaySum("sales_invoices", "invoice_date", kSaleAmountPaid, "payment_status IS NOT 'cancelled'");
    m.todayCashIn = grossDebit(todays, s.cash);
    m.todayCashOut = grossCredit(todays, s.cash);
    m.todayOtherIncome = creditBal(todays, s.otherIncome);
    m.todayBankIn = grossDebit(todays, s.bank);
    m.todayBankOut = grossCredit(todays, s.bank);
    m.totalSales = creditBal(period, netRevenue);
    // Starts from the net sales accounts alone; plGrossProfit further down starts from every
    // income account, so the two differ as soon as other income is posted.
    m.grossProfit = m.totalSales - debitBal(period, s.costOfGoods);
    m.totalPurchases
        = documentSum(db, tenantId, "purchase_invoices", "invoice_date", kInvoiceTotal, nullptr, window.start, window.end);
    m.inventoryValue = debitBal(asOfEnd, s.inventory);
    m.stockInTransit = debitBal(asOfEnd, s.goodsInTransit);
    // abs() is applied per row, so each damage adjustment adds to the figure whatever its sign.
    m.damageStock = documentSum(db, tenantId, "stock_adjustments", "adjustment_date", QStringLiteral("abs(total_value_impact)"),
                                "adjustment_type = 'damage'", window.start, window.end);
    m.cashInHand = debitBal(asOfEnd, s.cash);
    m.bankBalance = debitBal(asOfEnd, s.bank);
    m.totalExpenses = debitBal(period, s.operatingExpense);
    m.fixedAssets = debitBal(asOfEnd, s.fixedAssets);
    m.accountReceivable = debitBal(asOfEnd, s.receivables);
    // Payables grow on the credit side, so creditBal shows an amount owed as positive.
    m.accountsPayable = creditBal(asOfEnd, s.payables);
    m.plGrossProfit = creditBal(period, s.income) - debitBal(period, s.costOfGoods);
    m.plExpenses = m.totalExpenses;
    // Income of 1000, cost of goods of 600 and operating expense of 250 give a gross profit of 400
    // and a net of 150. The cost of goods is not taken twice because operatingExpense excludes
    // those ids.
    m.plNetProfit = m.plGrossProfit - m.plExpenses;

    // All other figures are already set here, so a std::exception from the series costs only the
    // chart.
    try {
        m.dailySeries = computeDailySeries(db, tenantId, window);
    } catch (const std::exception& error) {
        logDebug("Dashboard", QStringLiteral("daily series failed, showing panels without charts: %1")
                                  .arg(QString::fromUtf8(error.what())));
        m.dailySeries.clear();
    }
    return m;
}
