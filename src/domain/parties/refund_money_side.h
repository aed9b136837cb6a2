#pragma once

#include "domain/accounting/currency_ledger.h"
#include "domain/parties/payment_receipt_service.h"

// The money side of a refund: paid out to a customer or brought in from a vendor, through the
// system cash account or a bank account, with its movement row, its ledger row and its
// aggregate balance. Runs inside the caller's transaction.
struct RefundMoneySide {
    QString referenceType;
    QString partyId;
    QString journalEntryId;
    QString movementText;
    bool moneyIn = false;
};
void postRefundMoneySide(AppDatabase& db, const QString& tenantId, const std::optional<QString>& userId,
                         const PartyMoneyRequest& request, const CurrencyLedgerPostResult& posted, const RefundMoneySide& side);

// Refuses a method other than "cash" and "bank", and a bank that is not the tenant's undeleted
// bank account, before anything is written.
bool refundUsesBank(AppDatabase& db, const QString& tenantId, const PartyMoneyRequest& request);
