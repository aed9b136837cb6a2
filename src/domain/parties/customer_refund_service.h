#pragma once

#include "domain/parties/payment_receipt_service.h"

// Pays money back to a customer who holds a credit with the business (a negative running
// balance in the currency), at most that credit. One transaction: the customer's ledger row
// (a debit, bringing the credit back towards zero), the journal entry on "1101" against cash or
// bank, and the money side paid out.
class CustomerRefundService {
public:
    CustomerRefundService(AppDatabase& db, QString tenantId, std::optional<QString> userId = std::nullopt);

    void issueCustomerRefund(const PartyMoneyRequest& request);

    // What can be refunded in the currency: the customer's credit, 0 when there is none.
    double refundableBalance(const QString& customerId, const std::optional<QString>& currencyId);

private:
    AppDatabase& m_db;
    QString m_tenantId;
    std::optional<QString> m_userId;
};
