/*
 * Checks the amount and the accounts of a money movement, shifts balances, books bank rows and
 * undoes posted ledger rows. A party's position is held twice, as a running balance per currency
 * and as a base-amount balance on its account, and signedLedgerDelta gives the signed change for
 * both. New balances are written as absolute values computed from a row read beforehand, so a
 * stale read would overwrite an earlier step. The queued writers change the local table first and
 * then queue a sync record. No function here opens a transaction itself, so grouping the writes is
 * up to the caller.
 */
#include "domain/accounting/money_movement.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "base/ordered_json.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/bank_ledger.h"

#include <stdexcept>

// The finite check has to stand beside the comparison, because NaN <= 0.0 is false and would pass
// it alone. Zero is refused and 0.01 accepted; the caller's key becomes the error.
void requirePositiveAmount(double amount, const QString& refusalKey)
{
    if (!isFiniteAmount(amount) || amount <= 0.0)
        throw DomainInputError(refusalKey);
}

// The type must match as well as the id, so a customer's id looked up as a bank gives nothing.
std::optional<Account> findPartyAccount(AppDatabase& db, const QString& tenantId, const QString& type, const QString& id,
                                        bool includeDeleted)
{
    return db.accounts().selectOne(Query{
        .where = includeDeleted ? QStringLiteral("\"id\" = ? AND \"type\" = ? AND \"tenant_id\" = ?")
                                : QStringLiteral("\"id\" = ? AND \"type\" = ? AND \"tenant_id\" = ? AND \"is_deleted\" = 0"),
        .args = {id, type, tenantId}});
}

// A null id, an empty one and one that matches no bank of the tenant all end in the same error, so
// callers get a real account or an exception.
Account requireBankAccount(AppDatabase& db, const QString& tenantId, const std::optional<QString>& id)
{
    std::optional<Account> bank;
    if (id && !id->isEmpty())
        bank = findPartyAccount(db, tenantId, PartyType::bank, *id);
    if (!bank)
        throw DomainInputError(QStringLiteral("bankAccountNotFoundError"));
    return *bank;
}

void writeAccountBalanceQueued(AppDatabase& db, const QString& tenantId, const QString& accountId, double balance)
{
    AccountsCompanion change;
    change.balance = balance;
    db.accounts().update(change, QStringLiteral("\"id\" = ?"), {accountId});
    // The id is set only after the local update, which finds its row through the where clause; the
    // queued record needs it to name the account.
    change.id = accountId;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(change), accountId, QStringLiteral("accounts"), tenantId);
}

// Only the id of the passed account is used. If it was read at 100 and an earlier step made it
// 150, a delta of 20 gives 170, not 120.
void moveAccountBalanceByLedger(AppDatabase& db, const QString& tenantId, const Account& account, const QString& direction,
                                double baseAmount, bool queue)
{
    // Read again: an earlier step of the same operation may have moved it.
    const auto current = db.accounts().findByKey(account.id);
    // An account that no longer exists is skipped without an error.
    if (!current)
        return;
    const double balance = current->balance + signedLedgerDelta(current->type, direction, baseAmount);
    if (queue) {
        writeAccountBalanceQueued(db, tenantId, current->id, balance);
        return;
    }
    AccountsCompanion change;
    change.balance = balance;
    db.accounts().update(change, QStringLiteral("\"id\" = ?"), {current->id});
}

// Returns the number of rows undone. The rows are deleted as they are reversed, so a repeated call
// finds none, changes nothing and returns 0. Balances are read again on each turn: with 100
// running and rows of +30 and +20 for one party, it goes to 70, then 50.
int reverseLedgerRowsOf(AppDatabase& db, const QString& tenantId, const QString& referenceType, const QString& referenceId)
{
    const auto rows = db.currencyLedgerEntries().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"reference_id\" = ?"),
              .args = {tenantId, referenceType, referenceId},
              .orderBy = QStringLiteral("rowid")});
    for (const CurrencyLedgerEntry& row : rows) {
        // The row's own amount undoes the running balance in its currency, the base amount undoes
        // the account balance; the two must not be swapped.
        const double signedAmount = signedLedgerDelta(row.entityType, row.direction, row.amount);
        const double signedBase = signedLedgerDelta(row.entityType, row.direction, row.baseAmount);
        if (auto running = db.currencyRunningBalances().selectOne(
                Query{.where
                      = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? AND \"currency_id\" = ?"),
                      .args = {row.tenantId, row.entityType, row.entityId, row.currencyId},
                      .orderBy = QStringLiteral("\"id\" ASC"),
                      .limit = 1})) {
            writeRunningBalanceQueued(db, tenantId, *running, running->balance - signedAmount);
        } else {
            // A balance row that went missing is made again from the party's other rows in the
            // currency, so what remains is still told by one row.
            double remaining = 0.0;
            // The row being reversed is still in the table, hence the exclusion by id. Later rows
            // of the same reference are counted here and taken off in their own turn: with others
            // of 50 and 20, the new balance is 70, and reversing the 20 leaves 50.
            for (const CurrencyLedgerEntry& other : db.currencyLedgerEntries().select(
                     Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"entity_type\" = ? AND \"entity_id\" = ? "
                                                   "AND \"currency_id\" = ? AND \"id\" <> ?"),
                           .args = {row.tenantId, row.entityType, row.entityId, row.currencyId, row.id}}))
                remaining += signedLedgerDelta(other.entityType, other.direction, other.amount);
            const QString balanceId = currencyRunningBalanceId(row.entityType, row.entityId, row.currencyId);
            auto created
                = CurrencyRunningBalancesCompanion::insert(balanceId, row.tenantId, row.entityType, row.entityId, row.currencyId);
            created.balance = remaining;
            db.currencyRunningBalances().insert(created);
            auto sent
                = CurrencyRunningBalancesCompanion::insert(balanceId, row.tenantId, row.entityType, row.entityId, row.currencyId);
            sent.balance = remaining;
            queueSyncRecord(db, QStringLiteral("create"), syncPayload(sent), balanceId, QStringLiteral("currency_running_balances"),
                            tenantId);
        }
        // A row whose party has no account in this tenant still has its running balance undone and
        // is still deleted.
        if (auto account = db.accounts().selectOne(
                Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {row.entityId, tenantId}}))
            writeAccountBalanceQueued(db, tenantId, account->id, account->balance - signedBase);
        queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(row.id), row.id, QStringLiteral("currency_ledger_entries"), tenantId);
        db.currencyLedgerEntries().deleteByKey(row.id);
    }
    return static_cast<int>(rows.size());
}

// The local update touches just the balance and its time, while the queued record starts from the
// values of the row passed in, with the new balance put over the old.
void writeRunningBalanceQueued(AppDatabase& db, const QString& tenantId, const CurrencyRunningBalance& running, double balance)
{
    CurrencyRunningBalancesCompanion change;
    change.balance = balance;
    change.updatedAt = QDateTime::currentDateTime();
    db.currencyRunningBalances().update(change, QStringLiteral("\"id\" = ?"), {running.id});
    CurrencyRunningBalancesCompanion sent = valuesOf(running);
    sent.balance = balance;
    queueSyncRecord(db, QStringLiteral("update"), syncPayload(sent), running.id, QStringLiteral("currency_running_balances"), tenantId);
}

// The ledger posting must come first: currency, rate and base amount are taken from its result, so
// the bank row carries the same conversion as the ledger.
void insertBankMovement(AppDatabase& db, const QString& tenantId, const BankMovement& movement,
                        const CurrencyLedgerPostResult& posted)
{
    auto row = BankAccountLedgerCompanion::insert(AppDatabase::newId(), movement.bankAccountId, tenantId, movement.amount,
                                                  movement.direction);
    row.referenceId = std::optional<QString>(movement.referenceId);
    row.referenceType = std::optional<QString>(movement.referenceType);
    row.currencyId = std::optional<QString>(posted.currencyId);
    row.description = std::optional<QString>(movement.description);
    row.exchangeRateAtEntry = std::optional<double>(posted.rate);
    row.baseAmount = std::optional<double>(posted.baseAmount);
    row.entryDate = movement.date;
    insertBankLedgerSynced(db, tenantId, row);
}

QString amountText(double amount)
{
    return OrderedJson::formatNumber(amount);
}
