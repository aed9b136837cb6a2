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
double postAccountOpeningBalance(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                 const std::optional<QString>& currencyId, double amount, bool isDebit, const QDateTime& date);

// What names a movement of a party's balance against Opening Balance Equity: the ledger row's
// reference and text, and the journal entry's (its text followed by " — " and the parent's name).
struct EquityMovementLabels {
    QString referenceType;
    std::optional<QString> referenceId;
    QString ledgerDescription;
    QString journalDescription;
};
// The same posting under other labels (an opening balance, a balance adjustment): the period
// checked first, then the ledger row and the balanced entry on the party's parent account and
// 3900 in one transaction. Yields the signed base amount; 0 writes nothing.
double postPartyBalanceAgainstEquity(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                     const std::optional<QString>& currencyId, double amount, bool isDebit, const QDateTime& date,
                                     const EquityMovementLabels& labels);

// Posts the opposite of each stored opening balance of the party (its currency_balances rows of
// the party type), valued at today's rates, and deletes those rows. All or nothing. Yields the
// sum of the signed base amounts posted.
double reverseAccountOpeningBalances(AppDatabase& db, const QString& tenantId, const QString& accountId, const QString& partyType,
                                     const QDateTime& date);
