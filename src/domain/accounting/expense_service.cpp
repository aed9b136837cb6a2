/*
 * Records an expense across the books it touches: the payer's currency ledger and balance, the
 * expense row, a two-line journal entry and, for a bank payer, a bank movement. The ledger posting
 * comes first, because its currency, rate and base amount feed the others. The expense id is the
 * reference that ties them together and by which a removal finds them. An edit is a removal
 * followed by a new recording under the same id, and each public call wraps its steps in one
 * transaction.
 */
#include "domain/accounting/expense_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/expense_coa_account.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"

#include <stdexcept>

namespace {

// Written with the ledger row, journal entry and bank movement, and searched for again in remove;
// the two uses must stay the same.
const QString referenceType = QStringLiteral("expense");

void queueDelete(AppDatabase& db, const QString& table, const QString& id, const QString& tenantId)
{
    queueSyncRecord(db, QStringLiteral("delete"), syncKeyPayload(id), id, table, tenantId);
}

} // namespace

ExpenseService::ExpenseService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

QString ExpenseService::recordExpense(const ExpenseRequest& request, const std::optional<QString>& reuseId)
{
    return m_db.transaction([&] { return record(request, reuseId, QStringLiteral("create")); });
}

void ExpenseService::updateExpense(const QString& expenseId, const ExpenseRequest& request)
{
    m_db.transaction([&] {
        const auto existing = m_db.expenses().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {expenseId, m_tenantId}});
        if (!existing)
            throw DomainInputError(QStringLiteral("expenseNotFoundError"));
        // An edit touches the period the expense leaves and the one it enters, so both dates are
        // checked before anything is removed.
        assertPeriodOpenForMove(m_db, m_tenantId, existing->expenseDate, request.expenseDate);
        // No delete is queued for the expense row, since record then queues an "update" under the
        // same id. If record throws, the old rows are already gone, and only the shared
        // transaction brings them back.
        remove(*existing, false);
        record(request, expenseId, QStringLiteral("update"));
    });
}

void ExpenseService::deleteExpense(const QString& expenseId)
{
    m_db.transaction([&] {
        const auto existing = m_db.expenses().selectOne(
            Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {expenseId, m_tenantId}});
        // Deleting an unknown expense does nothing, whereas updating one throws.
        if (!existing)
            return;
        assertPeriodOpen(m_db, m_tenantId, existing->expenseDate);
        remove(*existing, true);
    });
}

QString ExpenseService::record(const ExpenseRequest& request, const std::optional<QString>& reuseId, const QString& operation)
{
    // Period, amount, type and payer are checked before the ledger posting, the first step to
    // record the expense.
    assertPeriodOpen(m_db, m_tenantId, request.expenseDate);
    requirePositiveAmount(request.amount);
    // Any method other than the exact text "cash" counts as a bank payment and so needs a bank
    // account.
    const bool isBank = request.paymentMethod != QLatin1String("cash");
    if (isBank && (!request.bankAccountId || request.bankAccountId->isEmpty()))
        throw DomainInputError(QStringLiteral("expenseBankAccountRequired"));
    const auto type = m_db.expenseTypes().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {request.expenseTypeId, m_tenantId}});
    if (!type)
        throw DomainInputError(QStringLiteral("expenseTypeNotFound"));
    // A payer that does not exist would leave the money side of the entry with no account.
    Account payer;
    if (isBank) {
        payer = requireBankAccount(m_db, m_tenantId, request.bankAccountId);
    } else {
        // An empty cash account id is treated like a missing one: both fall back to the tenant's
        // default cash account.
        const QString cashId = request.cashAccountId && !request.cashAccountId->isEmpty()
            ? *request.cashAccountId
            : resolveDefaultCashAccountId(m_db, m_tenantId);
        const auto cash = findPartyAccount(m_db, m_tenantId, PartyType::cash, cashId);
        if (!cash)
            throw DomainInputError(QStringLiteral("cashAccountNotFound"));
        payer = *cash;
    }

    // An edit passes its old id here, so references to the expense stay valid.
    const QString expenseId = reuseId.value_or(AppDatabase::newId());
    const QString text = QStringLiteral("Expense: ") + type->nameEn;
    // Money leaves the payer, hence a credit. The result carries the currency and rate that were
    // actually applied, and the steps below use it instead of converting again, so their figures
    // cannot drift apart.
    const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db,
                                                                    {.amount = request.amount,
                                                                     .currencyId = request.currencyId,
                                                                     .description = text,
                                                                     .direction = QString(LedgerDirection::credit),
                                                                     .entityId = payer.id,
                                                                     .entityType = payer.type,
                                                                     .referenceType = referenceType,
                                                                     .tenantId = m_tenantId,
                                                                     .referenceId = expenseId,
                                                                     .entryDate = request.expenseDate});

    // The row keeps the amount as entered, in the expense's own currency; the rate stored below is
    // what relates it to the base currency.
    auto row = ExpensesCompanion::insert(expenseId, m_tenantId, type->id, request.amount);
    row.paymentMethod = request.paymentMethod;
    row.bankAccountId = request.bankAccountId;
    // Stores the account that really paid, so an expense on the default cash account still names
    // it after the default changes. A bank payment leaves the column empty.
    row.cashAccountId = isBank ? std::nullopt : std::optional<QString>(payer.id);
    row.notes = request.notes;
    row.referenceNo = request.referenceNo;
    row.employeeName = request.employeeName;
    row.currencyId = std::optional<QString>(posted.currencyId);
    row.exchangeRateAtEntry = std::optional<double>(posted.rate);
    row.expenseDate = request.expenseDate;
    m_db.expenses().insert(row);

    createJournalEntry(payer.id, request, expenseId, *type, posted.baseAmount, isBank);

    // Queued: a pulled book never recomputes the balance, so the other computers learn it from this change.
    moveAccountBalanceByLedger(m_db, m_tenantId, payer, LedgerDirection::credit, posted.baseAmount, true);
    // Only bank payers get this extra row, and it carries the amount as entered together with the
    // ledger result. remove deletes it again by reference type and id.
    if (isBank) {
        insertBankMovement(
            m_db, m_tenantId,
            {payer.id, request.amount, QString(CashFlowDirection::out), expenseId, referenceType, text, request.expenseDate},
            posted);
    }

    // The sync payload is built from the stored row, so it also carries columns that were not set
    // above.
    const auto stored = m_db.expenses().findByKey(expenseId);
    if (!stored)
        throw DomainInputError(QStringLiteral("expenseNotReadBack"));
    queueSyncRecord(m_db, operation, syncPayload(*stored), expenseId, QStringLiteral("expenses"), m_tenantId);
    return expenseId;
}

QString ExpenseService::createJournalEntry(const QString& payingAccountId, const ExpenseRequest& request,
                                           const QString& expenseId, const ExpenseType& type, double baseAmount, bool isBank)
{
    // Read once and used for both searches below; rowid order makes the choice by name repeatable.
    const auto chart = m_db.coaAccounts().select(
        Query{.where = QStringLiteral("\"tenant_id\" = ?"), .args = {m_tenantId}, .orderBy = QStringLiteral("rowid")});
    const CoaAccount debit = resolveExpenseCoaAccount(m_db, m_tenantId, type);

    std::optional<QString> creditId;
    // The payer's link counts only if its account is in this tenant's chart; otherwise the search
    // by name takes over.
    if (auto payer = m_db.accounts().findByKey(payingAccountId); payer && payer->coaAccountId)
        for (const CoaAccount& account : chart)
            if (account.id == *payer->coaAccountId)
                creditId = account.id;
    // Without a linked account the payer's side is found by name; never an unrelated asset
    // such as receivables, which would credit the wrong side.
    const QString word = isBank ? QStringLiteral("bank") : QStringLiteral("cash");
    if (!creditId)
        for (const CoaAccount& account : chart)
            if (account.accountType == ChartAccountType::asset && account.nameEn.toLower().contains(word)) {
                // The first match wins: for a cash payment, an asset called "Petty Cash" is taken
                // if no earlier asset has "cash" in its name.
                creditId = account.id;
                break;
            }
    // Last resort when neither link nor name gave an account, so the credit line never lacks one.
    if (!creditId)
        creditId = isBank ? getOrCreateCoaAccount(m_db, QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                  LedgerDirection::debit, m_tenantId, ChartAccountType::asset)
                                .id
                          : getOrCreateCoaAccount(m_db, QStringLiteral("1000"), QStringLiteral("Cash"), LedgerDirection::debit,
                                                  m_tenantId, ChartAccountType::asset)
                                .id;

    const QString text = QStringLiteral("Expense: ") + type.nameEn;
    // Both lines carry the same base amount, so the entry balances by construction: 30.00 is
    // debited to the expense account and 30.00 credited to the payer's.
    return writeJournalEntry(
        m_db, m_tenantId, expenseId, referenceType, text, request.expenseDate,
        {{debit.id, baseAmount, 0.0, text}, {*creditId, 0.0, baseAmount, QStringLiteral("Payment for: ") + type.nameEn}});
}

void ExpenseService::remove(const Expense& expense, bool queueExpenseDelete)
{
    // The ledger rows are undone while the expense and its journal entry still exist; the expense
    // row itself goes last.
    reverseLedgerRowsOf(m_db, m_tenantId, referenceType, expense.id);
    // The rows are read first because a sync delete is queued per row id, which one bulk delete by
    // reference would not supply.
    for (const BankAccountLedgerData& row : m_db.bankAccountLedger().select(
             Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"reference_type\" = ? AND \"reference_id\" = ?"),
   .args = {m_tenantId, referenceType, expense.id}})) {
        queueDelete(m_db, QStringLiteral("bank_account_ledger"), row.id, m_tenantId);
        m_db.bankAccountLedger().deleteByKey(row.id);
    }
    removeJournalEntriesOf(m_db, m_tenantId, referenceType, expense.id);
    m_db.expenses().deleteByKey(expense.id);
    // True for a real deletion. An edit passes false, as the other computers should change the
    // expense rather than drop it.
    if (queueExpenseDelete)
        queueDelete(m_db, QStringLiteral("expenses"), expense.id, m_tenantId);
}
