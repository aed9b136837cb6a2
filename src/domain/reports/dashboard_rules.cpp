/*
 * Decides which dates and which chart accounts the dashboard's figures are taken over, without
 * touching the database. The window is built from a year's dates and a given moment, and its
 * methods compare instants or local calendar days. The account selections filter one list of
 * accounts by code, by code with children, or by type, each keeping the list's order.
 */
#include "domain/reports/dashboard_rules.h"

#include <algorithm>

// Without a start everything is in the period, whatever end holds. Otherwise both ends are
// inclusive.
bool DashboardWindow::inPeriod(const QDateTime& moment) const
{
    if (!start)
        return true;
    return moment >= *start && (!end || moment <= *end);
}

bool DashboardWindow::asOfEnd(const QDateTime& moment) const
{
    return !end || moment <= *end;
}

// False on the current day too when the period does not hold now.
bool DashboardWindow::isToday(const QDateTime& moment) const
{
    return todayInPeriod() && moment.toLocalTime().date() == now.toLocalTime().date();
}

QDateTime DashboardWindow::todayStart() const
{
    return QDateTime(now.toLocalTime().date(), QTime(0, 0));
}

QDateTime DashboardWindow::todayEnd() const
{
    return QDateTime(now.toLocalTime().date(), QTime(23, 59, 59, 999));
}

DashboardWindow dashboardWindow(const std::optional<QDateTime>& startDate, const std::optional<QDateTime>& endDate,
                                const QDateTime& now)
{
    DashboardWindow window;
    window.now = now;
    // Both dates are needed; one alone leaves the window open. The end is stretched to the last
    // millisecond of its local day so that the whole day counts.
    if (startDate && endDate) {
        window.start = *startDate;
        window.end = QDateTime(endDate->toLocalTime().date(), QTime(23, 59, 59, 999));
    }
    return window;
}

namespace {

using Accounts = std::vector<DashboardChartAccount>;

std::vector<QString> byCode(const Accounts& accounts, const QString& code)
{
    std::vector<QString> ids;
    for (const DashboardChartAccount& account : accounts)
        if (account.code == code)
            ids.push_back(account.id);
    return ids;
}

std::vector<QString> byCodeTree(const Accounts& accounts, const QString& code)
{
    // The dash keeps unrelated codes out: "1000-3" belongs to "1000", "10001" does not.
    const QString childPrefix = code + u'-';
    std::vector<QString> ids;
    for (const DashboardChartAccount& account : accounts)
        if (account.code == code || account.code.startsWith(childPrefix))
            ids.push_back(account.id);
    return ids;
}

// Only the account's type is lowered, so the type passed in must be lower case already.
std::vector<QString> byType(const Accounts& accounts, const QString& type)
{
    std::vector<QString> ids;
    for (const DashboardChartAccount& account : accounts)
        if (account.type.toLower() == type)
            ids.push_back(account.id);
    return ids;
}

} // namespace

DashboardSelections dashboardSelections(const Accounts& accounts)
{
    DashboardSelections s;
    s.revenue = byCode(accounts, QStringLiteral("4000"));
    const std::vector<QString> service = byCode(accounts, QStringLiteral("4100"));
    s.revenue.insert(s.revenue.end(), service.begin(), service.end());
    s.income = byType(accounts, QStringLiteral("income"));
    s.costOfGoods = byCode(accounts, QStringLiteral("5000"));
    s.allExpense = byType(accounts, QStringLiteral("expense"));
    // Relies on costOfGoods and allExpense being filled above. An expense account "5000-1" stays
    // in operating expense, as only the exact "5000" is removed.
    for (const QString& id : s.allExpense)
        if (std::find(s.costOfGoods.begin(), s.costOfGoods.end(), id) == s.costOfGoods.end())
            s.operatingExpense.push_back(id);
    s.cash = byCodeTree(accounts, QStringLiteral("1000"));
    s.bank = byCodeTree(accounts, QStringLiteral("1100"));
    s.salesReturns = byCode(accounts, QStringLiteral("4900"));
    s.otherIncome = byCode(accounts, QStringLiteral("4200"));
    s.inventory = byCode(accounts, QStringLiteral("1300"));
    s.goodsInTransit = byCode(accounts, QStringLiteral("1350"));
    s.fixedAssets = byCode(accounts, QStringLiteral("1500"));
    s.receivables = byCode(accounts, QStringLiteral("1200"));
    s.payables = byCode(accounts, QStringLiteral("2000"));
    return s;
}
