#pragma once

#include "database/schema_accounting.h"
#include "domain/accounting/currency_ledger.h"

#include <QDateTime>
#include <QString>

#include <optional>

class AppDatabase;

// Building blocks of the stand-alone money services (receipts, refunds, transfers, expenses and
// exchange vouchers). Every one runs inside the caller's transaction.

// Refuses an amount that is not a finite number above zero: "Amount must be positive", or the
// refusal under the key a screen shows for it.
void requirePositiveAmount(double amount, const QString& refusalKey = QStringLiteral("amountNotPositive"));

// The tenant's party account of that type; deleted ones only when asked for.
std::optional<Account> findPartyAccount(AppDatabase& db, const QString& tenantId, const QString& type, const QString& id,
                                        bool includeDeleted = false);
// The tenant's undeleted bank account, or std::invalid_argument "Bank account not found".
Account requireBankAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id);

// Writes accounts.balance and queues it as {"id", "balance"}.
void writeAccountBalanceQueued(AppDatabase& db, const QString& tenantId, const QString& accountId, double balance);
// Moves accounts.balance by the ledger movement of a party (signed by its normal side), as the
// ledger rows move its running balance; queued when asked.
void moveAccountBalanceByLedger(AppDatabase& db, const QString& tenantId, const Account& account, const QString& direction,
                                double baseAmount, bool queue);

// Undoes the ledger rows a document posted: every running balance and aggregate balance they
// moved goes back, the rows are deleted, each queued. Yields how many rows it removed.
int reverseLedgerRowsOf(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& referenceId);

// Sets a running balance row to the balance and queues it.
void writeRunningBalanceQueued(AppDatabase& db, const QString& tenantId, const CurrencyRunningBalance& running, double balance);

// A bank ledger row carrying the ledger post's currency, rate and base amount.
struct BankMovement {
    QString bankAccountId;
    double amount = 0.0;
    QString direction; // "in" or "out"
    QString referenceId;
    QString referenceType;
    QString description;
    QDateTime date;
};
void insertBankMovement(AppDatabase& db, const QString& tenantId, const BankMovement& movement,
                        const CurrencyLedgerPostResult& posted);

// A number in its shortest round-trip form with at least one decimal ("250.0").
QString amountText(double amount);
