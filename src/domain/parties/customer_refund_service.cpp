/*
 * Pays a customer's credit back in cash or through a bank. issueCustomerRefund() runs in one
 * transaction: it checks the period, amount, customer and money side, compares the amount with
 * refundableBalance(), and only then posts. The posting goes from the currency ledger to the
 * journal entry, the account's balance and last the money side, because the later steps need the
 * base amount from the ledger and the id of the journal entry. An exception at any step undoes the
 * whole refund.
 */
#include "domain/parties/customer_refund_service.h"

#include "base/domain_input_error.h"
#include "base/localization/translate.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/currency_conversion.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/parties/refund_money_side.h"

#include <algorithm>
#include <stdexcept>

namespace {

const QString referenceType = QStringLiteral("customer_refund");

// Rounding dust of earlier postings must not refuse a refund of the whole credit.
constexpr double refundSlack = 1e-9;

} // namespace

QString refundExceedsCreditText(const QString& currencyCode, double refundableCredit)
{
    // The names in braces are filled from the list below, so a translation has to use the same
    // {balance} and {code}. The amount is written with a dot and two decimals whatever the locale,
    // 80 as 80.00.
    return kv::t(
        QStringLiteral("refundExceedsCredit"),
        QStringLiteral("The refund is more than the refundable credit of {balance} {code}. A refund pays back "
                       "only the credit the customer holds, not the balance the customer owes."),
        {{QStringLiteral("code"), currencyCode}, {QStringLiteral("balance"), QString::number(refundableCredit, 'f', 2)}});
}

RefundExceedsCreditException::RefundExceedsCreditException(const QString& currencyCode, double refundableCredit)
    : DomainException(refundExceedsCreditText(currencyCode, refundableCredit))
    , m_refundableCredit(refundableCredit)
{
}

CustomerRefundService::CustomerRefundService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
{
}

double CustomerRefundService::refundableBalance(const QString& customerId, const std::optional<QString>& currencyId)
{
    const Currency currency = resolveCurrency(m_db, m_tenantId, currencyId);
    // A customer's credit is a negative running balance: -80 yields 80 to refund, while a customer
    // who owes 30 yields 0.
    return std::max(0.0, -getRunningBalance(m_db, currency.id, customerId, PartyType::customer, m_tenantId));
}

void CustomerRefundService::issueCustomerRefund(const PartyMoneyRequest& request)
{
    m_db.transaction([&] {
        assertPeriodOpen(m_db, m_tenantId, request.date);
        requirePositiveAmount(request.amount);
        const auto customer = findPartyAccount(m_db, m_tenantId, PartyType::customer, request.partyId, true);
        if (!customer)
            throw DomainInputError(QStringLiteral("customerNotFound"));
        const bool isBank = refundUsesBank(m_db, m_tenantId, request);

        const Currency currency = resolveCurrency(m_db, m_tenantId, request.currencyId);
        // Has to be read before the ledger posting, whose debit uses up this credit. The resolved
        // currency's id is passed on, so check and posting concern the same currency.
        const double refundable = refundableBalance(request.partyId, currency.id);
        // With a credit of 99.9999999995 a refund of 100 passes, as the gap is smaller than the
        // slack; 100.01 is refused.
        if (request.amount > refundable + refundSlack)
            throw RefundExceedsCreditException(currency.code, refundable);

        // The debit moves the customer's balance back towards zero: a balance of -80 becomes -30
        // after a refund of 50. The result holds the amount in base currency, which the steps
        // below use. The reference is the customer's id, so several refunds to one customer share
        // it.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(m_db,
                                                                        {.amount = request.amount,
                                                                         .currencyId = currency.id,
                                                                         .description = request.description,
                                                                         .direction = QString(LedgerDirection::debit),
                                                                         .entityId = request.partyId,
                                                                         .entityType = QString(PartyType::customer),
                                                                         .referenceType = referenceType,
                                                                         .tenantId = m_tenantId,
                                                                         .referenceId = request.partyId,
                                                                         .entryDate = request.date});
        // An asset account that is credit by nature.
        const CoaAccount contra
            = getOrCreateCoaAccount(m_db, QStringLiteral("1101"), QStringLiteral("Accounts Receivable - Contra"),
                                    LedgerDirection::credit, m_tenantId, ChartAccountType::asset);
        // Cash and bank accounts are both fetched, or created when missing, before the journal
        // line picks one of them by isBank.
        const CoaAccount cash = getOrCreateCoaAccount(m_db, QStringLiteral("1000"), QStringLiteral("Cash"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const CoaAccount bank = getOrCreateCoaAccount(m_db, QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const QString refundTo = QStringLiteral("Refund to ") + customer->name;
        // Both lines carry the same base amount on opposite sides, so the entry balances whatever
        // the refund's currency.
        const QString entryId
            = writeJournalEntry(m_db, m_tenantId, request.partyId, referenceType, request.description, request.date,
                                {{contra.id, posted.baseAmount, 0.0, QStringLiteral("Customer refund: ") + customer->name},
                                 {isBank ? bank.id : cash.id, 0.0, posted.baseAmount, refundTo}});

        // Moves the customer's own account balance by the base amount, on the same debit side as
        // the ledger posting, to keep the two in step.
        moveAccountBalanceByLedger(m_db, m_tenantId, *customer, LedgerDirection::debit, posted.baseAmount, true);
        // Comes last because it takes the journal entry's id along with the posting result;
        // moneyIn is false as the money leaves.
        postRefundMoneySide(m_db, m_tenantId, m_userId, request, posted,
                            {referenceType, request.partyId, entryId, refundTo, /*moneyIn=*/false});
    });
}
