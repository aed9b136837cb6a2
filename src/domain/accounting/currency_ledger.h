#pragma once

#include "database/schema_accounting.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppDatabase;
class LiveQuery;

// Each party keeps a ledger per currency: one row per movement and one running balance per
// party and currency, in that currency's own units. Rows are signed by the party type's normal
// side (signedLedgerDelta); accounts.balance is the same movement in the base currency.

struct CurrencyLedgerPosting {
    double amount = 0.0;
    std::optional<QString> currencyId; // none: the base currency
    std::optional<QString> description;
    QString direction;
    QString entityId;
    QString entityType;
    std::optional<QString> referenceType;
    QString tenantId;
    std::optional<QString> referenceId;
    std::optional<QDateTime> entryDate; // none: now
    // The rate a document fixed (a reversal or an edit of it); none: the currency's stored rate.
    std::optional<double> rate = std::nullopt;
    // The base amount kept in cents, as the journal beside the row stores it.
    bool baseInCents = false;
    // The base amount the document's journal carries for this row, already in cents; none:
    // amount × rate as it falls.
    std::optional<double> baseAmount = std::nullopt;
};

struct CurrencyLedgerPostResult {
    double baseAmount = 0.0;
    double rate = 1.0;
    QString currencyId;
};

// Writes the ledger row, moves the running balance and queues both, in one transaction.
CurrencyLedgerPostResult postCurrencyLedgerEntry(AppDatabase& db, const CurrencyLedgerPosting& posting);

// 0 when the party has no balance in the currency.
double getRunningBalance(AppDatabase& db, const QString& currencyId, const QString& entityId, const QString& entityType,
                         const QString& tenantId);
std::vector<CurrencyRunningBalance> loadRunningBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                        const QString& tenantId);

// Moves the tenant's party account's base-currency balance up (increase) or down by amount. It
// is not clamped: an overpayment or an overdraft shows as it is. The new balance is queued.
// Answers the account as it now stands, or nothing when the tenant has no such live account.
std::optional<Account> updateAccountAggregateBalance(AppDatabase& db, const QString& tenantId, const QString& accountType,
                                                     const QString& accountId, bool increase, double amount);
// The same movement as a ledger row of that party in base units: signed by its normal side.
std::optional<Account> applyLedgerMovementToBalance(AppDatabase& db, const QString& tenantId, const QString& accountType,
                                                    const QString& accountId, const QString& direction, double baseAmount);

// True when any row of any table refers to the account.
bool accountHasActivity(AppDatabase& db, const QString& accountId);

struct EntityBalance {
    double balance = 0.0;
    QString currencyId;
    bool operator==(const EntityBalance&) const = default;
};
// Live views for the ledger card; each re-runs after writes to the tables it reads.
std::shared_ptr<LiveQuery> watchRunningBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                                const QString& tenantId,
                                                std::function<void(std::vector<CurrencyRunningBalance>)> onResult);
std::shared_ptr<LiveQuery> watchLedgerEntries(AppDatabase& db, const QString& entityId, const QString& entityType,
                                              const QString& tenantId,
                                              std::function<void(std::vector<CurrencyLedgerEntry>)> onResult);
// Without a filter, the running balances; with one, the passing rows summed per currency in the
// order the currencies first appear, newest row first.
std::shared_ptr<LiveQuery> watchEntityBalances(AppDatabase& db, const QString& entityId, const QString& entityType,
                                               std::function<bool(const QDateTime&)> dateFilter, const QString& tenantId,
                                               std::function<void(std::vector<EntityBalance>)> onResult);
