#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class AppDatabase;

struct PeriodProfit {
    double expenses = 0.0;
    double netProfit = 0.0;
    double revenue = 0.0;
};

struct ShareholderShare {
    double amount = 0.0;
    double percent = 0.0;
    QString shareholderId;
};

struct DistributionPosted {
    QString number;
    QString referenceId;
};

// What the year-end close needs of the shareholders: their split and the ledger rows of a
// profit distribution, posted and removed.
class ShareholderService {
public:
    ShareholderService(AppDatabase& db, QString tenantId);

    std::vector<Account> loadShareholders();
    std::vector<CurrencyRunningBalance> loadAllShareholderBalances();
    std::vector<Currency> loadCurrencies();
    // Income minus expense lines of the entries dated from start to the end of end's day.
    PeriodProfit profitForPeriod(const QDateTime& start, const QDateTime& end);
    // One ledger row per share of at least 0.005, credit for a profit and debit for a loss.
    DistributionPosted postDistribution(const std::optional<QString>& currencyId, const QDateTime& date, const QString& note,
                                        const QDateTime& periodStart, const QDateTime& periodEnd,
                                        const std::vector<ShareholderShare>& shares);
    // Deletes the distribution's rows and recomputes the balances they touched from what is left.
    void removeDistribution(const QString& referenceId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
};

// Base value of each shareholder's balances, then each one's percentage of the total.
std::pair<QHash<QString, double>, QHash<QString, double>>
shareholderSplitFromBalances(const std::vector<Account>& shareholders, const std::vector<CurrencyRunningBalance>& balances,
                             const std::vector<Currency>& currencies);
std::vector<ShareholderShare> shareholderSharesForProfit(const std::vector<Account>& shareholders,
                                                         const QHash<QString, double>& percentages, double profit);
