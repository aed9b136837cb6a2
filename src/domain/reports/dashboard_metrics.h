#pragma once

#include "domain/reports/dashboard_rules.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;
struct FiscalYear;

// One day of the dashboard's seven-day chart, in the base currency (each document converted
// by its own rate).
struct DailySeriesPoint {
    QDateTime date;
    double sales = 0.0; // the day's net sales, before tax and after its returns, as the sales summary reads them
    double profit = 0.0; // sales less the cost of the goods sold and taken back that day
    double purchases = 0.0;
    double transit = 0.0; // the day's purchases still in transit

    bool operator==(const DailySeriesPoint&) const = default;
};

// The dashboard's key figures: twelve of today, twelve of the reporting period, three of the
// profit and loss, and the last seven days. Ledger figures are base-currency balances of
// chosen chart accounts; document sums are converted by each document's stored rate. Sales
// (today's and the period's) are revenue after sales returns, as the profit and loss reads it;
// today's returns are the goods taken back before tax less those handed out in exchange.
struct DashboardMetrics {
    double todaySales = 0.0;
    double todayProfit = 0.0;
    double todaySalesReturn = 0.0;
    double todayPurchases = 0.0;
    double todayExpenses = 0.0;
    double todayPaidToSuppliers = 0.0;
    double todayCustomerReceipts = 0.0;
    double todayCashIn = 0.0;
    double todayCashOut = 0.0;
    double todayOtherIncome = 0.0;
    double todayBankIn = 0.0;
    double todayBankOut = 0.0;
    double totalSales = 0.0;
    double grossProfit = 0.0;
    double totalPurchases = 0.0;
    double inventoryValue = 0.0;
    double stockInTransit = 0.0;
    double damageStock = 0.0;
    double cashInHand = 0.0;
    double bankBalance = 0.0;
    double totalExpenses = 0.0;
    double fixedAssets = 0.0;
    double accountReceivable = 0.0;
    double accountsPayable = 0.0;
    double plGrossProfit = 0.0;
    double plExpenses = 0.0;
    double plNetProfit = 0.0;
    std::vector<DailySeriesPoint> dailySeries;

    bool operator==(const DashboardMetrics&) const = default;
};

// The record of every figure 0 and no series: what a business without a reporting year shows.
const DashboardMetrics& zeroDashboardMetrics();

// The tenant's figures for the year (none: all history is the period) at the moment now.
// Ledger balances come from the journal's day totals, documents from grouped sums: nothing is
// read whole. A failing series is logged and left empty; any other failure raises.
DashboardMetrics computeDashboardMetrics(AppDatabase& db, const QString& tenantId, const std::optional<FiscalYear>& year,
                                         const QDateTime& now);

// The seven days ending today, oldest first; days outside the period are 0.
std::vector<DailySeriesPoint> computeDailySeries(AppDatabase& db, const QString& tenantId, const DashboardWindow& window);
