/*
 * Records a transfer between two banks as a chain in which later steps use the results of earlier
 * ones. The currency ledger is posted first for both sides and returns the base amounts; the
 * journal entry uses those amounts and yields an id, which the bank ledger rows then carry. The
 * aggregate balances move last, by the same base amounts. Everything runs in one transaction, so
 * these records change together.
 */
#include "domain/accounting/bank_transaction_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"

#include <stdexcept>

namespace {

const QString referenceType = QStringLiteral("bank_transfer");

// Puts the note on a second line; a note that is empty or just whitespace leaves the text
// unchanged, without a trailing line break.
QString withNote(QString text, const QString& note)
{
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty())
        text += QLatin1Char('\n') + trimmed;
    return text;
}

} // namespace

BankTransactionService::BankTransactionService(AppDatabase& db, QString tenantId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
{
}

void BankTransactionService::transferBetweenBanks(const BankTransferRequest& request)
{
    m_db.transaction([&] {
        // The checks and both account lookups come before the first posting, so a refused request
        // has written nothing.
        assertPeriodOpen(m_db, m_tenantId, request.date);
        requirePositiveAmount(request.amount);
        if (request.sourceBankAccountId == request.targetBankAccountId)
            throw DomainInputError(QStringLiteral("bankTransferSameAccounts"));
        const Account source = requireBankAccount(m_db, m_tenantId, request.sourceBankAccountId);
        const Account target = requireBankAccount(m_db, m_tenantId, request.targetBankAccountId);

        // Posts one half of the transfer. No currency is passed because the amount is in the base
        // currency, and each half refers to the other bank, so either row leads to its
        // counterpart.
        auto postSide = [&](const Account& bank, const Account& other, const QString& direction) {
            return postCurrencyLedgerEntry(m_db,
                                           {.amount = request.amount,
                                            .currencyId = std::nullopt,
                                            .description = request.note,
                                            .direction = direction,
                                            .entityId = bank.id,
                                            .entityType = QString(PartyType::bank),
                                            .referenceType = referenceType,
                                            .tenantId = m_tenantId,
                                            .referenceId = other.id,
                                            .entryDate = request.date});
        };
        // Money leaves the source as a credit and reaches the target as a debit, since banks are
        // debit accounts.
        const CurrencyLedgerPostResult out = postSide(source, target, LedgerDirection::credit);
        const CurrencyLedgerPostResult in = postSide(target, source, LedgerDirection::debit);

        const QString amount = amountText(request.amount);
        const QString label = amount + QStringLiteral(" transfer from ") + source.name + QStringLiteral(" to ") + target.name;
        const CoaAccount bankAccounts = getOrCreateCoaAccount(m_db, QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                              LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        // Both lines sit on the shared account 2500, so a transfer of 500 debits and credits it by
        // 500 and its total stays put. Which bank gained or lost is visible in the ledger rows,
        // not in the journal accounts.
        const QString entryId
            = writeJournalEntry(m_db, m_tenantId, source.id, referenceType, withNote(label, request.note), request.date,
                                {{bankAccounts.id, in.baseAmount, 0.0, label}, {bankAccounts.id, 0.0, out.baseAmount, label}});

        // Has to follow the journal entry, whose id it stores in the row.
        auto bankRow
            = [&](const Account& bank, const CurrencyLedgerPostResult& posted, const QString& direction, const QString& text) {
                  insertBankMovement(m_db, m_tenantId,
                                     {bank.id, request.amount, direction, entryId, referenceType, text, request.date}, posted);
              };
        bankRow(source, out, CashFlowDirection::out,
                withNote(amount + QStringLiteral(" transfer to ") + target.name, request.note));
        bankRow(target, in, CashFlowDirection::in,
                withNote(amount + QStringLiteral(" received from ") + source.name, request.note));

        // The directions repeat those of the ledger postings; changing one pair without the other
        // would make the aggregate balances drift from the ledgers.
        moveAccountBalanceByLedger(m_db, m_tenantId, source, LedgerDirection::credit, out.baseAmount, true);
        moveAccountBalanceByLedger(m_db, m_tenantId, target, LedgerDirection::debit, in.baseAmount, true);
    });
}
