/*
 * Books goods returned to a vendor and the money the vendor pays back for them. Both public
 * operations run in one transaction, start with the same checks, and then write the vendor's
 * ledger row, a two-line journal entry and the move of the vendor's account balance. The two take
 * opposite directions on the vendor and on Accounts Payable, so a payment undoes what a return
 * left open there. A payment also posts the cash or bank side, and is capped by the vendor's
 * negative running balance in the currency paid.
 */
#include "domain/parties/vendor_refund_service.h"

#include "base/domain_input_error.h"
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

// Room for float residue when a payment is compared with the refundable balance: 120 against
// 119.9999999999 passes, while a whole cent too much is still refused.
constexpr double refundSlack = 1e-9;

CoaAccount payableAccount(AppDatabase& db, const QString& tenantId)
{
    return getOrCreateCoaAccount(db, QStringLiteral("2000"), QStringLiteral("Accounts Payable"), LedgerDirection::credit,
                                 tenantId, ChartAccountType::liability);
}

// Takes the credit side of a goods return, so that the return balances in the journal without
// touching cash or bank.
CoaAccount payableContraAccount(AppDatabase& db, const QString& tenantId)
{
    return getOrCreateCoaAccount(db, QStringLiteral("2101"), QStringLiteral("Accounts Payable - Contra"), LedgerDirection::debit,
                                 tenantId, ChartAccountType::liability);
}

} // namespace

VendorRefundService::VendorRefundService(AppDatabase& db, QString tenantId, std::optional<QString> userId)
    : m_db(db)
    , m_tenantId(std::move(tenantId))
    , m_userId(std::move(userId))
{
}

// The running balance is negative when the vendor owes the business, so the sign is turned: -120
// gives 120 refundable, while 40 still owed to the vendor gives 0.
double VendorRefundService::refundableBalance(const QString& vendorId, const std::optional<QString>& currencyId)
{
    const Currency currency = resolveCurrency(m_db, m_tenantId, currencyId);
    return std::max(0.0, -getRunningBalance(m_db, currency.id, vendorId, PartyType::vendor, m_tenantId));
}

// Both operations call this first inside their transaction, so a refusal comes before any ledger
// row is posted. The vendor it returns supplies the name for the journal texts and the account
// whose balance is moved.
Account VendorRefundService::requireVendorRequest(const PartyMoneyRequest& request)
{
    assertPeriodOpen(m_db, m_tenantId, request.date);
    requirePositiveAmount(request.amount);
    const auto vendor = findPartyAccount(m_db, m_tenantId, PartyType::vendor, request.partyId, true);
    if (!vendor)
        throw DomainInputError(QStringLiteral("vendorNotFound"));
    return *vendor;
}

// The reference id is the vendor's own id, so reference type and id together point to a vendor's
// refunds of one kind, not to a single refund.
CurrencyLedgerPostResult VendorRefundService::postVendorLedgerRow(const PartyMoneyRequest& request,
                                                                  const std::optional<QString>& currencyId,
                                                                  QLatin1String direction, const QString& referenceType)
{
    return postCurrencyLedgerEntry(m_db,
                                   {.amount = request.amount,
                                    .currencyId = currencyId,
                                    .description = request.description,
                                    .direction = QString(direction),
                                    .entityId = request.partyId,
                                    .entityType = QString(PartyType::vendor),
                                    .referenceType = referenceType,
                                    .tenantId = m_tenantId,
                                    .referenceId = request.partyId,
                                    .entryDate = request.date});
}

void VendorRefundService::recordVendorRefund(const PartyMoneyRequest& request)
{
    m_db.transaction([&] {
        const Account vendor = requireVendorRequest(request);
        const QString referenceType = QStringLiteral("vendor_refund");
        const CurrencyLedgerPostResult posted
            = postVendorLedgerRow(request, request.currencyId, LedgerDirection::debit, referenceType);
        // Journal and account balance use the base amount the ledger posting returned, not the
        // amount of the request, which is in the request's currency. A return worth 80 in base
        // debits 2000 by 80 and credits 2101 by 80.
        const CoaAccount payable = payableAccount(m_db, m_tenantId);
        const CoaAccount contra = payableContraAccount(m_db, m_tenantId);
        writeJournalEntry(m_db, m_tenantId, request.partyId, referenceType, request.description, request.date,
                          {{payable.id, posted.baseAmount, 0.0, QStringLiteral("Goods returned to ") + vendor.name},
                           {contra.id, 0.0, posted.baseAmount, QStringLiteral("Refund from ") + vendor.name}});
        moveAccountBalanceByLedger(m_db, m_tenantId, vendor, LedgerDirection::debit, posted.baseAmount, true);
    });
}

void VendorRefundService::payVendorRefund(const PartyMoneyRequest& request)
{
    m_db.transaction([&] {
        const Account vendor = requireVendorRequest(request);
        const bool isBank = refundUsesBank(m_db, m_tenantId, request);

        // The currency is resolved once and its id used for both the balance check and the ledger
        // row, so the payment is measured against the same currency it is posted in.
        const Currency currency = resolveCurrency(m_db, m_tenantId, request.currencyId);
        const double refundable = refundableBalance(request.partyId, currency.id);
        // Nothing to refund has its own refusal, ahead of the cap; otherwise the user would be
        // told that the amount exceeds 0.
        if (refundable <= 0.0)
            throw DomainInputError(QStringLiteral("noRefundableBalance"),
                                   {DomainInputError::text(QStringLiteral("currency"), currency.code)});
        if (request.amount > refundable + refundSlack)
            throw DomainInputError(QStringLiteral("refundExceedsRefundable"),
                                   {DomainInputError::text(QStringLiteral("currency"), currency.code),
                                    DomainInputError::text(QStringLiteral("amount"), amountText(refundable))});

        const QString referenceType = QStringLiteral("vendor_refund_payment");
        // A credit raises the vendor's balance back towards zero: at -120, a payment of 50 leaves
        // -70, and 70 can still be refunded.
        const CurrencyLedgerPostResult posted = postVendorLedgerRow(request, currency.id, LedgerDirection::credit, referenceType);
        // The vendor's debt to the business is settled on Accounts Payable, where the goods
        // return put it; the money comes in.
        const CoaAccount payable = payableAccount(m_db, m_tenantId);
        const CoaAccount cash = getOrCreateCoaAccount(m_db, QStringLiteral("1000"), QStringLiteral("Cash"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const CoaAccount bank = getOrCreateCoaAccount(m_db, QStringLiteral("2500"), QStringLiteral("Bank Accounts"),
                                                      LedgerDirection::debit, m_tenantId, ChartAccountType::asset);
        const QString receivedFrom = QStringLiteral("Refund received from ") + vendor.name;
        const QString entryId
            = writeJournalEntry(m_db, m_tenantId, request.partyId, referenceType, request.description, request.date,
                                {{isBank ? bank.id : cash.id, posted.baseAmount, 0.0, receivedFrom},
                                 {payable.id, 0.0, posted.baseAmount, QStringLiteral("Refund payment from ") + vendor.name}});

        moveAccountBalanceByLedger(m_db, m_tenantId, vendor, LedgerDirection::credit, posted.baseAmount, true);
        // Comes after the journal is written because the money side is handed that entry's id. The
        // text is the one on the journal's cash or bank line, so both read alike.
        postRefundMoneySide(m_db, m_tenantId, m_userId, request, posted,
                            {referenceType, request.partyId, entryId, receivedFrom, /*moneyIn=*/true});
    });
}
