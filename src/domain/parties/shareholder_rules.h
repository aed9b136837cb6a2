#pragma once

#include "base/shareholder_numbers.h"
#include "database/schema_accounting.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// The shareholders' ledger rules that need no database: numbers, the descriptions every row of a
// transaction carries and their read-back, the split of a profit and its shares.

// prefix + "-" + the sequence, at least five digits.
QString shareholderNumberText(const QString& prefix, qint64 sequence);

// Details first and the number last, so the number can be read back from the end.
QString investmentDescription(const QString& details, const QString& number);
QString withdrawalDescription(const QString& number, const QString& details);

struct InvestmentText {
    QString number;
    QString details;
    bool operator==(const InvestmentText&) const = default;
};
// Only the " - " the service put before the number goes; a description that does not end in
// a number is kept whole as the number.
InvestmentText readInvestmentDescription(const QString& description);

// dd/MM/yyyy – dd/MM/yyyy of the two local dates.
QString distributionPeriodText(const QDateTime& start, const QDateTime& end);
// 50%, 33.33%.
QString shareholderPercentText(double percent);
// [note - ]number - period - percent.
QString distributionDescription(const QString& note, const QString& number, const QString& period, double percent);

struct DistributionPeriod {
    QDate from;
    QDate to;
    bool operator==(const DistributionPeriod&) const = default;
};
// The last "dd/MM/yyyy – dd/MM/yyyy" of the description: the one the service wrote after the
// note, so a date typed into the note is never taken for the period.
std::optional<DistributionPeriod> distributionPeriodOf(const std::optional<QString>& description);

// The three descriptions of an other-income posting: the owner's row, the receiving account's
// row and the journal entry.
struct OtherIncomeTexts {
    QString ownerRow;
    QString accountRow;
    QString journal;
};
OtherIncomeTexts otherIncomeDescriptions(const QString& number, const QString& ownerName, const QString& accountName,
                                         const QString& note, const QString& debitedToLabel, const QString& creditedToLabel);

struct ShareholderShare {
    double amount = 0.0;
    double percent = 0.0;
    QString shareholderId;
    bool operator==(const ShareholderShare&) const = default;
};

struct ShareholderSplit {
    // Base value of each shareholder's balances, by absolute value.
    QHash<QString, double> values;
    QHash<QString, double> percentages;
    // The shareholders whose weight comes from a negative balance.
    QHash<QString, bool> negative;
};

// A negative balance weighs by its absolute value: an owner who took out more than he put in
// still gets a share, as the close and the shareholders list have always counted it.
ShareholderSplit shareholderSplitOf(const std::vector<Account>& shareholders,
                                    const std::vector<CurrencyRunningBalance>& balances, const std::vector<Currency>& currencies);
std::pair<QHash<QString, double>, QHash<QString, double>>
shareholderSplitFromBalances(const std::vector<Account>& shareholders, const std::vector<CurrencyRunningBalance>& balances,
                             const std::vector<Currency>& currencies);

// One share per shareholder with a percentage above 0, each in cents; the rounding remainder
// goes to the largest share, so the shares add up to the profit in cents.
std::vector<ShareholderShare> shareholderSharesForProfit(const std::vector<Account>& shareholders,
                                                         const QHash<QString, double>& percentages, double profit);
