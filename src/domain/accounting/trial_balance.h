#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class AppDatabase;

// A stretch of the book; both ends are included, and a missing end is open.
struct LedgerPeriod {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
};

// One chart account's base-currency movement over a period. The code and name are empty when
// the lines name an account the chart no longer has.
struct AccountTotals {
    QString coaAccountId;
    QString accountCode;
    QString nameEn;
    double debit = 0.0;
    double credit = 0.0;
};

// The tenant's accounts that moved in the period, ordered by code then id, read from the
// running totals: whole days from the day sums, the partial days at either end from the lines.
std::vector<AccountTotals> trialBalance(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period);

// One account's movement over the period, the same way.
AccountTotals accountBalance(AppDatabase& db, const QString& tenantId, const QString& coaAccountId, const LedgerPeriod& period);

// The same trial balance summed over every line of the period, for checking the totals.
std::vector<AccountTotals> trialBalanceFromLines(AppDatabase& db, const QString& tenantId, const LedgerPeriod& period);
