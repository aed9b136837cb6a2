#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// A party's opening balance in one currency: a row of its currency ledger and a journal entry
// in base currency between the party type's parent account and Opening Balance Equity (3900).
// Yields the base amount signed by the party's normal side (+ raises the balance). An amount of
// 0 writes nothing and consults no period; a closed date throws ClosedPeriodException before
// anything is written.
double postAccountOpeningBalance(AppDatabase& db, const QString& tenantId, const QString& accountId,
                                 const QString& partyType, const std::optional<QString>& currencyId, double amount,
                                 bool isDebit, const QDateTime& date);

// Posts the opposite of each stored opening balance of the party (its currency_balances rows of
// the party type), valued at today's rates, and deletes those rows. All or nothing. Yields the
// sum of the signed base amounts posted.
double reverseAccountOpeningBalances(AppDatabase& db, const QString& tenantId, const QString& accountId,
                                     const QString& partyType, const QDateTime& date);
