/*
 * Books a customer's payment or a payment to a vendor on account through one shared path, post,
 * where a flag swaps the debit and credit sides. In one transaction it checks the request, finds
 * or creates the chart accounts and posts the party's ledger row. The base amount from that
 * posting then feeds the journal entry, the cash flow row and the balance moves, while both ledger
 * postings are given the amount in the request's currency. The checks come first, so a refused
 * request has posted nothing.
 */
#include "domain/parties/payment_receipt_service.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/cash_flow_ledger.h"
#include "domain/accounting/currency_ledger.h"
#include "domain/accounting/journal_posting.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/period_lock.h"
#include "domain/accounting/system_cash_account.h"

#include <stdexcept>

PaymentReceiptService::PaymentReceiptService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
{
}

void PaymentReceiptService::receiveCustomerPayment(const PartyMoneyRequest& request)
{
    post(request, true);
}

void PaymentReceiptService::payVendor(const PartyMoneyRequest& request)
{
    post(request, false);
}

// A receipt debits cash or bank and credits receivables; a vendor payment debits payables and
// credits cash or bank. If 100 received through a bank is worth 370 in the base currency, the
// customer's ledger is credited with 100 in that currency, and the journal takes 370 on the bank
// line and 370 on the receivables line.
void PaymentReceiptService::post(const PartyMoneyRequest& request, bool isReceipt)
{
    m_db.transaction([&] {
        // Tested against the request's date, not today's, because that is the date the entries
        // below carry.
        assertPeriodOpen(m_db, m_tenantId, request.date);
        requirePositiveAmount(request.amount);
        // Any other method would be posted through the bank side without a bank behind it.
        if (request.method != QLatin1String("cash") && request.method != QLatin1String("bank"))
            throw DomainInputError(QStringLiteral("unknownReceiptMethod"),
                                   {DomainInputError::text(QStringLiteral("method"), request.method)});
        // Only two methods get this far, so from here on "not bank" means cash.
        const bool isBank = request.method == QLatin1String("bank");
        if (isBank && (!request.bankAccountId || request.bankAccountId->isEmpty()))
            throw DomainInputError(QStringLiteral("bankPaymentNeedsAccount"));
        // Money through a bank that is gone would move a ledger nobody can see.
        if (isBank)
            requireBankAccount(m_db, m_tenantId, request.bankAccountId);

        const QString partyType = isReceipt ? QString(PartyType::customer) : QString(PartyType::vendor);
        const QString referenceType = isReceipt ? QStringLiteral("customer_payment") : QStringLiteral("vendor_payment");
        // Both money accounts are looked up, and created when missing, whichever method is used: a
        // first cash receipt can also add "2500" to the chart.
        const CoaAccount cash = getOrCreateCoaAccount(m_db, QStringLiteral("1000"), QStringLiteral("Cash"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const CoaAccount bank = getOrCreateCoaAccount(m_db, QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const CoaAccount partySide = isReceipt
            ? getOrCreateCoaAccount(m_db, QStringLiteral("1200"), QStringLiteral("Accounts Receivable"), LedgerDirection::debit,
                                    m_tenantId, ChartAccountType::asset)
            : getOrCreateCoaAccount(m_db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"), LedgerDirection::credit,
                                    m_tenantId, ChartAccountType::liability);

        // Has to come before the journal and the cash flow, which need its base amount. The
        // reference is the party itself, as no document stands behind the payment.
        const CurrencyLedgerPostResult posted = postCurrencyLedgerEntry(
            m_db,
            {.amount = request.amount,
             .currencyId = request.currencyId,
             .description = request.description,
             .direction = isReceipt ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit),
             .entityId = request.partyId,
             .entityType = partyType,
             .referenceType = referenceType,
             .tenantId = m_tenantId,
             .referenceId = request.partyId,
             .entryDate = request.date});
        // One conversion serves the journal, the cash flow and the balance moves, so rounding or a
        // changed rate can't set them apart.
        const double base = posted.baseAmount;

        const QString moneyAccount = isBank ? bank.id : cash.id;
        // The debit line comes first in both cases, and the same base amount on both lines keeps
        // the entry balanced.
        writeJournalEntry(m_db, m_tenantId, request.partyId, referenceType, request.description, request.date,
                          {{isReceipt ? moneyAccount : partySide.id, base, 0.0, request.description},
                           {isReceipt ? partySide.id : moneyAccount, 0.0, base, request.description}});

        // The cash flow amount is in the base currency, unlike the bank statement row below, which
        // is given the amount as requested.
        auto flow = CashFlowCompanion::insert(AppDatabase::newId(), m_tenantId, base,
                                              isReceipt ? QString(CashFlowDirection::in) : QString(CashFlowDirection::out));
        flow.userId = m_userId;
        flow.referenceId = std::optional<QString>(request.partyId);
        flow.referenceType = std::optional<QString>(referenceType);
        flow.description = std::optional<QString>(request.description);
        flow.entryDate = request.date;
        insertCashFlowSynced(m_db, m_tenantId, flow);

        // The money side's own ledger moves with the journal's cash or bank line.
        const QString moneyDirection = isReceipt ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
        const QString moneyPartyType = isBank ? QString(PartyType::bank) : QString(PartyType::cash);
        // The dereference relies on the check above, which refuses a bank payment without an
        // account id.
        const QString moneyPartyId = isBank ? *request.bankAccountId : resolveDefaultCashAccountId(m_db, m_tenantId);
        // May find nothing. The money side's ledger row is written even then, and only the move of
        // its aggregate balance is skipped.
        const auto moneyParty = findPartyAccount(m_db, m_tenantId, moneyPartyType, moneyPartyId);
        // The bank's balance goes out right after its statement row, before its ledger row.
        if (isBank) {
            // Gets the result of the party's posting along with the amount, so the statement row
            // can draw on the conversion already made.
            insertBankMovement(m_db, m_tenantId,
                               {moneyPartyId, request.amount,
                                isReceipt ? QString(CashFlowDirection::in) : QString(CashFlowDirection::out), request.partyId,
                                referenceType, request.description, request.date},
                               posted);
            if (moneyParty)
                moveAccountBalanceByLedger(m_db, m_tenantId, *moneyParty, moneyDirection, base, true);
        }
        // Mirrors the party's row with the same amount on the opposite side: a receipt of 100
        // credits the customer and debits the cash or bank account.
        postCurrencyLedgerEntry(m_db,
                                {.amount = request.amount,
                                 .currencyId = request.currencyId,
                                 .description = request.description,
                                 .direction = moneyDirection,
                                 .entityId = moneyPartyId,
                                 .entityType = moneyPartyType,
                                 .referenceType = referenceType,
                                 .tenantId = m_tenantId,
                                 .referenceId = request.partyId,
                                 .entryDate = request.date});
        // For cash the balance moves after the ledger row; a bank's has already moved above, and
        // moving it here too would count the payment twice.
        if (moneyParty && !isBank)
            moveAccountBalanceByLedger(m_db, m_tenantId, *moneyParty, moneyDirection, base, false);

        // Uses the side and base amount of the party's own posting, so a receipt worth 370 moves
        // the customer's balance by a credit of 370. If no party account is found, the entries
        // stand without this move.
        if (auto party = findPartyAccount(m_db, m_tenantId, partyType, request.partyId, true))
            moveAccountBalanceByLedger(m_db, m_tenantId, *party,
                                       isReceipt ? QString(LedgerDirection::credit) : QString(LedgerDirection::debit), base,
                                       true);
    });
}
