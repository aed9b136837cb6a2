#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The three date windows the dashboard's figures are taken over: the reporting period, every
// date up to the period's end, and today (only while the period holds today).
struct DashboardWindow {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end; // the last instant of the period's last day
    QDateTime now;

    bool inPeriod(const QDateTime& moment) const;
    bool asOfEnd(const QDateTime& moment) const;
    bool todayInPeriod() const { return inPeriod(now); }
    bool isToday(const QDateTime& moment) const;
    // Local midnight of today and the last second of today.
    QDateTime todayStart() const;
    QDateTime todayEnd() const;
};

// The window of a year from its start and end dates (none: all history is the period).
DashboardWindow dashboardWindow(const std::optional<QDateTime>& startDate, const std::optional<QDateTime>& endDate,
                                const QDateTime& now);

// A chart account as the selections see it.
struct DashboardChartAccount {
    QString id;
    QString code;
    QString type;
};

// Chart-account ids by role. Only cash and bank take in their child accounts ("1000-3");
// every other role is the exact code alone, and operating expense is every expense account
// but the exact cost of goods.
struct DashboardSelections {
    std::vector<QString> revenue;
    std::vector<QString> income;
    std::vector<QString> costOfGoods;
    std::vector<QString> allExpense;
    std::vector<QString> operatingExpense;
    std::vector<QString> cash;
    std::vector<QString> bank;
    std::vector<QString> salesReturns;
    std::vector<QString> otherIncome;
    std::vector<QString> inventory;
    std::vector<QString> goodsInTransit;
    std::vector<QString> fixedAssets;
    std::vector<QString> receivables;
    std::vector<QString> payables;
};

DashboardSelections dashboardSelections(const std::vector<DashboardChartAccount>& accounts);
