/*
 * Posts a currency exchange as one journal entry: a debit line, a credit line and, when the two
 * base amounts differ enough, a gain or loss line that closes the gap. The same pass posts a
 * currency ledger row and moves the balance for a side whose chart account belongs to a party. The
 * voucher id serves as journal entry id and as reference of the ledger rows, which is how a
 * reversal finds what a posting wrote. A voucher that has lines must be reversed before it is
 * posted again, and an update does both in that order.
 */
#include "domain/accounting/exchange_journal_service.h"

#include "base/domain_input_error.h"
#include "base/money.h"
#include "database/app_database.h"
#include "database/sync_payloads.h"
#include "database/sync_queue.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/fx_gain_loss.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"

#include <cmath>
#include <stdexcept>

namespace {

// Shared by the journal entry, the party ledger rows and the reversal; if these differed,
// reverseInside would not find the rows that postPartyLeg wrote.
const QString referenceType = QStringLiteral("exchange_journal");

} // namespace

ExchangeJournalService::ExchangeJournalService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
{
}

GainLossAccount ExchangeJournalService::ensureGainLossAccount()
{
    return m_db.transaction([&] {
        // The code alone decides, whatever name or type the account has. With several "4300" rows
        // the oldest wins and the id breaks ties, so repeated calls settle on the same account.
        if (auto existing
            = m_db.coaAccounts().selectOne(Query{.where = QStringLiteral("\"tenant_id\" = ? AND \"account_code\" = '4300'"),
                                                 .args = {m_tenantId},
                                                 .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                 .limit = 1}))
            return GainLossAccount{*existing, false};
        // Reached only when the tenant has no "4300" row; the true flag lets post hand the new
        // account back to its caller.
        return GainLossAccount{getOrCreateCoaAccount(m_db, QStringLiteral("4300"), QStringLiteral("Exchange Gain/Loss"),
                                                     LedgerDirection::credit, m_tenantId, ChartAccountType::income),
                               true};
    });
}

ExchangeJournalPosted ExchangeJournalService::update(const QString& voucherId, const ExchangeVoucher& voucher)
{
    return m_db.transaction([&] {
        // The reversal has to come first, because post refuses a voucher that still has lines. It
        // checks the period of the stored date and post that of the new date, so moving a voucher
        // needs both periods open.
        reverse(voucherId);
        return post(voucher);
    });
}

ExchangeJournalPosted ExchangeJournalService::post(const ExchangeVoucher& voucher)
{
    return m_db.transaction([&] {
        // The checks down to the line count run before the entry and the ledger rows are written,
        // so a refused voucher fails early.
        assertPeriodOpen(m_db, m_tenantId, voucher.date);
        requirePositiveAmount(voucher.debit.amount);
        requirePositiveAmount(voucher.credit.amount);
        // Both accounts must belong to this tenant; an id from another tenant's chart is refused
        // just like an unknown one.
        for (const QString& id : {voucher.debit.coaAccountId, voucher.credit.coaAccountId})
            if (!m_db.coaAccounts().selectOne(
                    Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {id, m_tenantId}}))
                throw DomainInputError(QStringLiteral("chartAccountNotFound"));
        // Posting over lines still in place would count the voucher twice.
        if (m_db.journalLines().count(Query{.where = QStringLiteral("\"journal_entry_id\" = ?"), .args = {voucher.voucherId}})
            > 0)
            throw DomainInputError(QStringLiteral("voucherPostedReverseFirst"));

        // A side without a currency gets a concrete one here. The resolved id then goes to the
        // conversion, the journal line and the party ledger alike, so the three agree on the
        // currency.
        const Currency debitCurrency = resolveCurrency(m_db, m_tenantId, voucher.debit.currencyId);
        const Currency creditCurrency = resolveCurrency(m_db, m_tenantId, voucher.credit.currencyId);
        const BaseAmount debitBase = toBaseAmount(m_db, voucher.debit.amount, debitCurrency.id, m_tenantId);
        const BaseAmount creditBase = toBaseAmount(m_db, voucher.credit.amount, creditCurrency.id, m_tenantId);
        // The journal holds cents: the gain or loss is the difference of the two sides as stored.
        const double difference = roundMoney(debitBase.baseAmount) - roundMoney(creditBase.baseAmount);

        // An empty memo is written as no description at all, not as an empty text.
        const std::optional<QString> memo = voucher.memo.isEmpty() ? std::nullopt : std::optional<QString>(voucher.memo);
        JournalEntryWrite entry{.tenantId = m_tenantId,
                                .entryId = voucher.voucherId,
                                .referenceId = std::nullopt,
                                .referenceType = referenceType,
                                .description = memo,
                                .entryDate = voucher.date,
                                .userId = m_userId,
                                .edited = !voucher.isNew};
        // The debit and credit columns hold base amounts; the currency, rate and original amount
        // travel along on the same line, so the entered figure stays readable beside the converted
        // one.
        entry.lines.push_back({voucher.debit.coaAccountId, debitBase.baseAmount, 0.0, memo, debitCurrency.id, debitBase.rate,
                               voucher.debit.amount});
        entry.lines.push_back({voucher.credit.coaAccountId, 0.0, creditBase.baseAmount, memo, creditCurrency.id, creditBase.rate,
                               voucher.credit.amount});

        // The difference is reported even when it is too small to get a line of its own.
        ExchangeJournalPosted result{difference, std::nullopt};
        // The gain or loss line is what balances the entry; it needs no other row.
        // Compared at a micro-unit so that a difference of 0.004 written as such is not beyond it.
        if (std::fabs(roundHalfAwayFromZero(difference, 6)) > exchangeGainLossMinimum) {
            // Looked up only when a line is needed, so an exchange without a notable difference
            // does not create the account.
            const GainLossAccount gainLoss = ensureGainLossAccount();
            if (gainLoss.created)
                result.createdGainLossAccount = gainLoss.account;
            // accountLabel may be unset, and calling an empty std::function throws; the
            // description then gets empty labels.
            const auto label = [&](const QString& id) { return voucher.accountLabel ? voucher.accountLabel(id) : QString(); };
            const bool isGain = difference > 0.0;
            // A gain is credited, a loss debited, always as a positive figure. Debit base 100.00
            // against credit base 99.50 gives 0.50 on the credit side, so both columns total
            // 100.00. With the sides swapped the difference is -0.50 and 0.50 goes to the debit
            // side.
            entry.lines.push_back({gainLoss.account.id, isGain ? 0.0 : -difference, isGain ? difference : 0.0,
                                   fxLineDescription(voucher.voucherId, label(voucher.credit.coaAccountId), isGain,
                                                     label(voucher.debit.coaAccountId)),
                                   std::nullopt, std::nullopt, std::nullopt});
        }
        // The ledger gets the amount in the side's own currency, not the base amount of the
        // journal line.
        postPartyLeg(voucher, {voucher.debit.coaAccountId, debitCurrency.id, voucher.debit.amount}, LedgerDirection::debit);
        postPartyLeg(voucher, {voucher.credit.coaAccountId, creditCurrency.id, voucher.credit.amount}, LedgerDirection::credit);
        // The entry leaves after the party rows it settles, so a receiver never holds the
        // journal of a voucher whose ledgers have not arrived.
        writeJournal(m_db, std::move(entry));
        return result;
    });
}

void ExchangeJournalService::postPartyLeg(const ExchangeVoucher& voucher, const ExchangeVoucherSide& side,
                                          const QString& direction)
{
    // Deleted parties count too: their chart account still moves with the journal line.
    const auto party = m_db.accounts().selectOne(Query{.where = QStringLiteral("\"coa_account_id\" = ? AND \"tenant_id\" = ?"),
                                                       .args = {side.coaAccountId, m_tenantId},
                                                       .orderBy = QStringLiteral("\"created_at\" ASC, \"id\" ASC"),
                                                       .limit = 1});
    // A chart account without a party, such as a plain income account, is moved by its journal
    // line alone.
    if (!party)
        return;
    const CurrencyLedgerPostResult posted
        = postCurrencyLedgerEntry(m_db,
                                  {.amount = side.amount,
                                   .currencyId = side.currencyId,
                                   .description = voucher.memo.isEmpty() ? std::nullopt : std::optional<QString>(voucher.memo),
                                   .direction = direction,
                                   .entityId = party->id,
                                   .entityType = party->type,
                                   .referenceType = referenceType,
                                   .tenantId = m_tenantId,
                                   .referenceId = voucher.voucherId,
                                   .entryDate = voucher.date});
    // Uses the base amount the ledger posting returned, so the party's balance moves by what its
    // ledger row recorded.
    moveAccountBalanceByLedger(m_db, m_tenantId, *party, direction, posted.baseAmount, false);
}

void ExchangeJournalService::reverseInside(const QString& voucherId)
{
    const auto entry = m_db.journalEntries().selectOne(
        Query{.where = QStringLiteral("\"id\" = ? AND \"tenant_id\" = ?"), .args = {voucherId, m_tenantId}});
    if (!entry)
        throw DomainInputError(QStringLiteral("exchangeVoucherNotFound"));
    // The stored entry date counts here, not a date from the caller: undoing a voucher changes the
    // period it was posted in.
    assertPeriodOpen(m_db, m_tenantId, entry->entryDate);
    reverseLedgerRowsOf(m_db, m_tenantId, referenceType, voucherId);
    // With the lines gone the count in post is zero again, which lets an edited voucher be posted
    // under the same id.
    m_db.journalLines().deleteWhere(QStringLiteral("\"journal_entry_id\" = ?"), {voucherId});
}

void ExchangeJournalService::reverse(const QString& voucherId)
{
    m_db.transaction([&] { reverseInside(voucherId); });
}

void ExchangeJournalService::deleteVoucher(const QString& voucherId)
{
    m_db.transaction([&] {
        // The entry is removed last, since reverseInside reads its date and throws when it cannot
        // find it.
        reverseInside(voucherId);
        removeJournalEntry(m_db, m_tenantId, voucherId);
    });
}
