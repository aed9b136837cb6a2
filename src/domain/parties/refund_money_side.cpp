/*
 * Checks how a refund is to be paid, then books its cash or bank side. The check has to come
 * first, because the posting treats every method other than "bank" as cash. The result of an
 * earlier ledger posting supplies the currency and the base amount, so the movement, the ledger
 * row and the balance agree with what was already booked.
 */
#include "domain/parties/refund_money_side.h"

#include "base/domain_input_error.h"
#include "database/app_database.h"
#include "domain/accounting/accounting_rules.h"
#include "domain/accounting/cash_flow_ledger.h"
#include "domain/accounting/money_movement.h"
#include "domain/accounting/system_cash_account.h"

#include <stdexcept>

bool refundUsesBank(AppDatabase& db, const QString& tenantId, const PartyMoneyRequest& request)
{
    if (request.method == QLatin1String("cash"))
        return false;
    if (request.method != QLatin1String("bank"))
        throw DomainInputError(QStringLiteral("unknownPaymentMethod"));
    if (!request.bankAccountId || request.bankAccountId->isEmpty())
        throw DomainInputError(QStringLiteral("bankPaymentNeedsAccount"));
    // Called here for its refusal only; the posting looks the account up again to get its id.
    requireBankAccount(db, tenantId, request.bankAccountId);
    return true;
}

void postRefundMoneySide(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                         const PartyMoneyRequest& request, const CurrencyLedgerPostResult& posted, const RefundMoneySide& side)
{
    const bool isBank = request.method == QLatin1String("bank");
    // Money in is a debit of the cash or bank account and money out a credit: 50.00 refunded to a
    // customer gives an outgoing movement and a credit row.
    const QString flowDirection = side.moneyIn ? QString(CashFlowDirection::in) : QString(CashFlowDirection::out);
    const QString ledgerDirection = side.moneyIn ? QString(LedgerDirection::debit) : QString(LedgerDirection::credit);
    QString partyType;
    QString partyId;
    if (isBank) {
        const Account bank = requireBankAccount(db, tenantId, request.bankAccountId);
        partyType = PartyType::bank;
        partyId = bank.id;
        insertBankMovement(
            db, tenantId,
            {bank.id, request.amount, flowDirection, side.journalEntryId, side.referenceType, side.movementText, request.date},
            posted);
    } else {
        partyType = PartyType::cash;
        partyId = resolveDefaultCashAccountId(db, tenantId);
        // The cash flow row takes the base amount, while the bank movement above takes the amount
        // as requested together with the posting result.
        auto flow = CashFlowCompanion::insert(AppDatabase::newId(), tenantId, posted.baseAmount, flowDirection);
        flow.userId = userId;
        flow.referenceId = std::optional<QString>(side.partyId);
        flow.referenceType = std::optional<QString>(side.referenceType);
        flow.description = std::optional<QString>(side.movementText);
        flow.entryDate = request.date;
        insertCashFlowSynced(db, tenantId, flow);
    }
    postCurrencyLedgerEntry(db,
                            {.amount = request.amount,
                             .currencyId = posted.currencyId,
                             .description = request.description,
                             .direction = ledgerDirection,
                             .entityId = partyId,
                             .entityType = partyType,
                             .referenceType = side.referenceType,
                             .tenantId = tenantId,
                             .referenceId = side.partyId,
                             .entryDate = request.date});
    // The aggregate moves by the base amount and in the direction of the ledger row; with no
    // account found, only the rows are written.
    if (auto account = findPartyAccount(db, tenantId, partyType, partyId))
        moveAccountBalanceByLedger(db, tenantId, *account, ledgerDirection, posted.baseAmount, true);
}
